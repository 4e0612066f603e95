// The MIDI map library: folders, file format, order, the log lines and what
// a selected map loads into a device; the factory maps the desk ships,
// loaded from the resources and played through a loopback port.
#include "MidiMapRig.h"
#include "engine/actions/Action.h"
#include "engine/actions/Actionlist.h"
#include "engine/midi/MidiMap.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/SourcePaths.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/midi/MidiEvent.h"

#include <gtest/gtest.h>

#include <algorithm>

using miditest::MidiMapRig;

namespace {

namespace fs = std::filesystem;

std::string MapFile(const std::string& maps)
{
    return "<?xml version=\"1.0\"?>\n<show><midimaps>" + maps + "</midimaps></show>\n";
}

// A list with one action, fired by a note on channel 0: note 36 gives the trigger text "Channel 0
// - Message 9 - Index 36".
std::string MidiList(const std::string& source, const std::string& label, int note)
{
    return "<actionlist source=\"" + source + "\" label=\"" + label + "\"><action label=\"a\">"
           "<trigger type=\"Message\" flank=\"Change\">Channel 0 - Message 9 - Index " + std::to_string(note) +
           "</trigger></action></actionlist>";
}

CMacroBatch MacroBatchOf(const CMacro& macro)
{
    CMacroBatch batch;
    batch.Add(macro);
    return batch;
}

// Keeps the values of command 0 messages of one object type, in the order sent; other commands and
// types are passed over.
std::vector<uint32_t> Notifications(const std::vector<CMacro>& macros, int32_t type)
{
    std::vector<uint32_t> ids;
    for (const CMacro& macro : macros)
        if (macro.GetObjectType() == type && macro.GetCommand() == 0)
            ids.push_back(macro.GetValue().GetUnsigned());
    return ids;
}

TEST(MidiMapLibrary, AnEmptyLibraryHoldsOnlyNoneAndSaysSo)
{
    MidiMapRig rig;
    // Drops what the engine sent while starting, so the check below sees only what Open caused.
    rig.TakeSent();
    rig.Open((rig.folder / "no resources").string());
    EXPECT_EQ(rig.ShownNames(), (std::vector<std::string>{"None"}));
    EXPECT_TRUE(rig.Logged("MidiManager|Loading maps from \"" + rig.Library().string() + "\"|1"));
    EXPECT_TRUE(rig.Logged("MidiManager|0 maps loaded|1"));
    const auto notes = Notifications(rig.TakeSent(), EObjectType::MidiManager);
    // With no map loaded, notification 122 must not be sent; the next test expects it once when
    // maps are loaded.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), 122u), 0);
    // "None" names a file that does not exist: selecting it loads nothing.
    EXPECT_FALSE(fs::exists(rig.Manager().GetMap(0)->GetPath()));
}

TEST(MidiMapLibrary, NamesOrderAndFilesAsTheFormatSays)
{
    MidiMapRig rig;
    // Two user maps: one labelled, whose source is in lower case, and one without a label, which
    // is shown as the bare "[USER]".
    rig.Write(rig.Library() / "User" / "mine.xml",
              MapFile("<midimap label=\"Pads\">" + MidiList("midi", "P", 36) + "</midimap>"
                      "<midimap>" + MidiList("MIDI", "Q", 37) + "</midimap>"));
    // Four factory maps, two of them sharing the label "Pads". The list with source "Nowhere" has
    // no known kind and must be left out when the map is selected.
    rig.Write(rig.Library() / "Factory" / "shipped.xml",
              MapFile("<midimap label=\"Pads\">" + MidiList("MIDI", "F1", 38) + MidiList("Nowhere", "X", 1) +
                      "</midimap><midimap label=\"Pads\">" + MidiList("GPI", "F2", 39) + "</midimap>"
                      "<midimap label=\"Alpha\"/><midimap label=\"AAA before None\"/>"));
    // The XML breaks off early: the file must add no map and be logged as an error, without
    // stopping the others from loading.
    rig.Write(rig.Library() / "Factory" / "broken.xml", "<show><midimaps><midimap label=\"B\">");
    // Valid content under another extension: "Text" must not appear among the names.
    rig.Write(rig.Library() / "Factory" / "notes.txt", MapFile("<midimap label=\"Text\"/>"));
    rig.TakeSent();
    rig.Open((rig.folder / "no resources").string());

    // User maps first, then by shown name ignoring case; "None" stays first.
    EXPECT_EQ(rig.ShownNames(), (std::vector<std::string>{"None", "[USER]", "[USER]Pads", "AAA before None", "Alpha",
                                                          "Pads", "Pads"}));
    EXPECT_EQ(rig.Manager().GetMap(5)->GetPath(), rig.Manager().GetMap(6)->GetPath()) << "two maps of one file";
    EXPECT_TRUE(rig.Manager().GetMap(2)->IsUser());
    // Two user maps and four factory maps make 6; the built-in "None" is not counted here, though
    // it is in the map count of 7 asked for below.
    EXPECT_TRUE(rig.Logged("MidiManager|6 maps loaded|1"));
    const std::string broken = (rig.Library() / "Factory" / "broken.xml").string();
    bool errorLogged = false;
    for (const std::string& line : miditest::LogLines())
        errorLogged |= line.rfind("MidiManager|Error loading file \"" + broken + "\", error = \"", 0) == 0;
    EXPECT_TRUE(errorLogged);
    EXPECT_EQ(Notifications(rig.TakeSent(), EObjectType::MidiManager), (std::vector<uint32_t>{122}));

    // Selecting a map: a lower-case "midi" list is a MIDI list answering its
    // own device; an unknown source is skipped; both "Pads" of the factory
    // file load, whichever is chosen.
    CMidiDevice& device = rig.Device(1);
    // Device 1 rather than 0, so the identifier checked below shows that the list took its own
    // device's number and not a default.
    device.SetMap("[USER]Pads");
    ASSERT_EQ(device.GetActionlistCount(), 1u);
    EXPECT_EQ(device.GetActionlist(0)->GetSourceKind(), 3);
    EXPECT_EQ(device.GetActionlist(0)->GetIdentifier(), CArgument::CArgumentOfUnsigned(1));
    device.SetMap("Pads");
    // F1 comes from the first "Pads" and F2 from the second; X is skipped, so two lists remain of
    // three.
    ASSERT_EQ(device.GetActionlistCount(), 2u);
    EXPECT_EQ(device.GetActionlist(0)->GetLabel(), "F1");
    EXPECT_EQ(device.GetActionlist(1)->GetSourceKind(), 6);
    // Whether the manager listens to kind 6 follows the loaded lists: true while the GPI list F2
    // is there, false once "None" has removed it.
    EXPECT_TRUE(rig.Manager().Listens(6));
    device.SetMap("no such map");
    EXPECT_EQ(device.GetActionlistCount(), 2u) << "an unknown name keeps the lists";
    device.SetMap("None");
    EXPECT_EQ(device.GetActionlistCount(), 0u);
    EXPECT_FALSE(rig.Manager().Listens(6));

    // The manager answers the map count and each map's shown name.
    rig.TakeSent();
    CMacro count(EObjectType::MidiManager, 4);
    rig.engine->Post(MacroBatchOf(count));
    CMacro label(EObjectType::MidiMap, 15);
    // Index 2 is the third entry of the sorted names, "[USER]Pads".
    label.SetIndex0(2);
    rig.engine->Post(MacroBatchOf(label));
    // The posted questions are answered in the tick, so the replies are taken only after it.
    rig.engine->RunTick();
    const std::vector<CMacro> replies = rig.TakeSent();
    // The flags gather over all replies, so their order and other messages in between do not
    // matter.
    bool counted = false, named = false;
    for (const CMacro& reply : replies) {
        counted |= reply.GetObjectType() == EObjectType::MidiManager && reply.GetCommand() == 4 &&
                   reply.GetValue().GetUnsigned() == 7;
        named |= reply.GetObjectType() == EObjectType::MidiMap && reply.GetValue().GetString() == "[USER]Pads";
    }
    EXPECT_TRUE(counted);
    EXPECT_TRUE(named);
}

TEST(MidiMapLibrary, TheFactoryFolderIsRefilledOnlyFromResourcesThatExist)
{
    MidiMapRig rig;
    // Stands for what an earlier installation left in the factory folder.
    rig.Write(rig.Library() / "Factory" / "old.xml", MapFile("<midimap label=\"Old\"/>"));
    // No resources: the factory folder keeps what it has and is not marked current.
    rig.Open((rig.folder / "missing").string());
    EXPECT_EQ(rig.ShownNames(), (std::vector<std::string>{"None", "Old"}));
    EXPECT_FALSE(fs::exists(rig.Library() / "version.txt"));
    EXPECT_TRUE(fs::is_directory(rig.Library() / "User"));

    rig.Write(rig.Source() / "new.xml", MapFile("<midimap label=\"New\"/>"));
    rig.Open(rig.Source().string());
    // "Old" is gone: the refill replaces the folder's content and does not add to it.
    EXPECT_EQ(rig.ShownNames(), (std::vector<std::string>{"None", "New"}));
    EXPECT_TRUE(fs::exists(rig.Library() / "version.txt"));
    // Current now: a second start copies nothing.
    rig.Write(rig.Source() / "newer.xml", MapFile("<midimap label=\"Newer\"/>"));
    // The version matches the one recorded by the refill, so newer.xml stays in the resources and
    // the names do not change.
    rig.Open(rig.Source().string());
    EXPECT_EQ(rig.ShownNames(), (std::vector<std::string>{"None", "New"}));
}

// The desk's own maps, as the resources hold them: every action's trigger
// is the key of its control, and playing the controls fires every list.
TEST(MidiMapLibrary, TheFactoryMapsLoadAndEveryListFires)
{
    MidiMapRig rig;
    rig.Open((fs::path(STAGORIN_SOURCE_DIR) / "resources" / "midimaps").string());
    EXPECT_EQ(rig.ShownNames(), (std::vector<std::string>{"None", "Generic 8 Buttons", "Generic 8 Faders"}));
    CMidiDevice& device = rig.Device(0);
    // One port serves as input and output, so the test can both play controls and read back what
    // the map sends to the device.
    device.SetInput("Pads");
    device.SetOutput("Pads");

    // What a map must hold: eight controls with consecutive indexes from firstIndex, all of one
    // message kind (11 control change, 9 note on). echoes tells whether playing them sends
    // anything back to the port.
    struct Case
    {
        const char* map;
        uint32_t message;
        uint32_t firstIndex;
        bool echoes;
    };
    const Case cases[] = {
        {"Generic 8 Faders", 11, 1, false},
        {"Generic 8 Buttons", 9, 36, true},
    };
    for (const Case& c : cases) {
        device.SetMap(c.map);
        ASSERT_EQ(device.GetActionlistCount(), 1u) << c.map;
        CActionlist* list = device.GetActionlist(0);
        ASSERT_EQ(list->GetActionCount(), 8u) << c.map;
        for (uint32_t n = 0; n < 8; ++n) {
            // The trigger's value must equal the control's key; for the fourth button that is
            // message 9, channel 0, index 39.
            const CActionTrigger& trigger = list->GetAction(static_cast<int32_t>(n))->GetTrigger();
            EXPECT_EQ(trigger.GetValue(), CArgument::CArgumentOfMidiAddress(CMidiKey(c.message, 0, c.firstIndex + n)))
                << c.map << " " << n;
        }
        // Empties the port of anything written while the map was selected, so that only answers to
        // the fed words are counted.
        rig.loopback.TakeWritten("Pads");
        EXPECT_FALSE(list->GetActive());
        // Each control of the map, at value 100.
        std::vector<uint32_t> words;
        // A word holds the status in its low byte, then the index, then the value. The first
        // button gives 0x90, 0x24 and 0x64, that is 0x642490.
        for (uint32_t n = 0; n < 8; ++n)
            words.push_back(c.message << 4 | (c.firstIndex + n) << 8 | 100u << 16);
        rig.loopback.Feed("Pads", words);
        // One tick must handle all eight words fed above.
        rig.engine->RunTick();
        EXPECT_TRUE(list->GetActive()) << c.map;
        const std::vector<uint32_t> written = rig.loopback.TakeWritten("Pads");
        if (c.echoes) {
            ASSERT_EQ(written.size(), 8u) << c.map;
            // The buttons come back as the same notes at the same velocity, in the order played.
            for (uint32_t n = 0; n < 8; ++n)
                EXPECT_EQ(written[n], 0x90u | (c.firstIndex + n) << 8 | 100u << 16) << n;
        } else {
            EXPECT_TRUE(written.empty()) << c.map;
        }
    }
}

} // namespace
