// The communication options: the tabs and their pages, the MIDI device
// slots over mirrors filled as the engine would, the timecode source group,
// and the OSC and UDP page over the engine's options and managers.
#include "../WindowRig.h"
#include "OptionsTestParts.h"
#include "../../../proxy/ProxyTestSupport.h"
#include "../../widgets/WidgetTestSupport.h"

#include "engine/options/Options.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogNumber.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/options/GroupTimecodeSource.h"
#include "gui/windows/options/OptionsLinks.h"
#include "gui/windows/options/ViewOptionsMidiDevice.h"
#include "gui/windows/options/WindowOptionsComm.h"
#include "gui/windows/options/WindowOptionsCommAudio.h"
#include "gui/windows/options/WindowOptionsCommMidi.h"
#include "gui/windows/options/WindowOptionsCommOsc.h"
#include "gui/windows/options/WindowOptionsCommTimecode.h"
#include "proxy/midi/PrxMidiDevice.h"
#include "proxy/midi/PrxMidiManager.h"
#include "proxy/midi/PrxMidiSlot.h"
#include "proxy/network/PrxOscManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/timecode/PrxTimecodeManager.h"
#include "utils/net/AddressTexts.h"

#include "../../../engine/audio/AudioInputRig.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiManagerSlot.h"
#include "linux/MidiLoopback.h"
#include "proxy/audio/PrxAudioInManager.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using proxytest::MakeMacro;

// Sends both halves of a click, so a test does not depend on which half the button acts on. The
// check boxes in these tests get only the press.
void Press(CAreaButton* button)
{
    button->SimulatePress();
    button->SimulateRelease();
}

TEST(GroupTimecodeSource, ShowsTheSourceAndTellsTheOwnerOfEveryClick)
{
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 800, 600);
    auto* group = new CGroupTimecodeSource(&root);
    root.AddChild(group);
    EXPECT_EQ(group->GetWidth(), 400);
    EXPECT_EQ(group->GetHeight(), 70);
    // Gathers the indexes of the lit buttons, so one comparison with {2} proves both that button 2
    // is on and that the other three are off.
    const auto lit = [&] {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i)
            if (group->GetButton(i)->IsOn())
                on.push_back(i);
        return on;
    };
    EXPECT_EQ(group->GetSource(), CGroupTimecodeSource::kNone);
    EXPECT_TRUE(lit().empty());
    std::vector<std::int32_t> heard;
    struct Owner
    {
        // The callback is a plain function pointer, so the lambda can capture nothing and gets its
        // state through the void pointer. Both owner and heard must therefore live as long as
        // clicks can arrive.
        std::vector<std::int32_t>* heard;
    } owner{&heard};
    group->SetCallback(&owner, [](void* o, CGroupTimecodeSource* g) {
        static_cast<Owner*>(o)->heard->push_back(g->GetSource());
    });
    // Setting the source from code moves the light but does not call the owner, as the check on
    // heard below shows. An owner can thus copy a reported source into the group without hearing
    // its own change come back.
    group->SetSource(2);
    EXPECT_EQ(lit(), std::vector<int>{2});
    // 7 lies outside the four buttons 0 to 3. The group then lights none of them, and the light of
    // source 2 goes out.
    group->SetSource(7);
    EXPECT_TRUE(lit().empty());
    EXPECT_TRUE(heard.empty());
    Press(group->GetButton(3));
    // The second click hits a button that is already lit and is still reported, which gives {3,
    // 3}. Dropping an unchanged source is left to the owner; the timecode page does so, as its own
    // test checks.
    Press(group->GetButton(3));
    EXPECT_EQ(heard, (std::vector<std::int32_t>{3, 3}));
    EXPECT_EQ(lit(), std::vector<int>{3});
    EXPECT_EQ(group->GetButton(3)->GetText(), "Art-Net");
}

// The MIDI slots over the mirrors alone: the engine's replies are handed to
// the hub, and what the views ask is recorded.
class MidiSlots : public ::testing::Test
{
protected:
    // Builds the engine first and the hub on top of it, then fills the mirrors by hand and only
    // then creates the page. There is no MIDI manager behind the mirrors that would answer, so
    // what a view shows comes from the replies given here.
    MidiSlots()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  // An empty slot means that the engine gets no such part. Only the MIDI manager's
                  // slot is filled.
                  CPartSlot made;
                  if (slot != EPartSlot::MidiManager)
                      return made;
                  // The recording part takes the manager's place, so a request ends up as a line
                  // of text the test can compare instead of being carried out.
                  part = new proxytest::CRecordingPart(&owner, EObjectType::MidiManager);
                  made.object = part;
                  made.part = part;
                  // Clearing the pointer after the delete lets Posted() return an empty list once
                  // the engine has destroyed the part, instead of calling into freed memory.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine,
              [](EProxySlot slot, CProxy& owner) {
                  return slot == EProxySlot::MidiManager ? MakeMidiManagerProxySlot(owner) : CProxySlot{};
              })
        , root(nullptr, false, 1280, 700)
    {
        // The counts come first: 1 device, 3 inputs, 2 outputs and 2 maps. The labels that follow
        // use indexes inside these counts, for example 0 to 2 for the inputs.
        Manager().Receive(Count(ECommand::GetCount, 1));
        Manager().Receive(Count(ECommand::GetCountInput, 3));
        Manager().Receive(Count(ECommand::GetCountOutput, 2));
        Manager().Receive(Count(ECommand::GetCountMap, 2));
        const char* inputs[] = {"Pad In", "Keys \xFF In", "Fader In"};
        for (int i = 0; i < 3; ++i)
            Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiInput, 15, i, inputs[i]));
        const char* outputs[] = {"Pad Out", "Fader Out"};
        for (int i = 0; i < 2; ++i)
            Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiOutput, 15, i, outputs[i]));
        const char* maps[] = {"Pads", "Faders"};
        for (int i = 0; i < 2; ++i)
            Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiMap, 15, i, maps[i]));
        // The device's names differ from the ports' only in case.
        Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiDevice, 534, 0, "PAD IN"));
        Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiDevice, 536, 0, "PAD OUT"));
        // The map name matches map 1 exactly, so a map row is marked although maps compare with
        // case. "PAD OUT" above has no exact match and marks no output.
        Manager().Receive(proxytest::MakeLabelMacro(EObjectType::MidiDevice, 538, 0, "Faders"));
        // Created after the replies, so the views find filled mirrors from the start.
        page = new CWindowOptionsCommMidi(&root, &hub);
        page->SetRect(CRect(0, 0, 1280, 700));
        root.AddChild(page);
        root.SetVisible(true);
        // Throws away whatever building the page has posted, so a test starts with an empty
        // record.
        Posted();
    }

    // Makes a reply about the manager as a whole: the index is -1, where the labels carry the
    // index of a port, map or device.
    static CMacro Count(std::int32_t command, std::uint32_t count)
    {
        CMacro macro = MakeMacro(EObjectType::MidiManager, command, -1);
        macro.SetValue(CArgument::CArgumentOfUnsigned(count));
        return macro;
    }
    CPrxMidiManager& Manager() { return *hub.GetMidiManager(); }
    // The inbox has to be drained first, since a request waits there until the engine hands it to
    // the part. The tests rely on getting only what was posted since the last call, so a call
    // whose result is ignored clears the record.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return part ? part->Take() : std::vector<std::string>{};
    }
    std::string Cell(CViewOptionsMidiDevice* view, CViewOptionsMidiDevice::EList list, int row, bool& marked)
    {
        std::string text;
        CColourRgba colour;
        // Reset before the call, so a mark left from an earlier cell cannot pass for this one. The
        // colour is fetched but not returned.
        marked = false;
        view->GetCell(list, row, text, colour, marked);
        return text;
    }

    widget_test::InstalledResources resources;
    // Must stay above engine: the part maker writes this pointer and the destroy function clears
    // it, so it has to be initialised before the engine and outlive it.
    proxytest::CRecordingPart* part = nullptr;
    proxytest::TestEngine engine;
    proxytest::TestHub hub;
    // Declared after the hub, so on destruction it goes first, while the hub that the page was
    // given still exists.
    CArea2 root;
    CWindowOptionsCommMidi* page = nullptr;
};

// A posted text ends with the device index and the name, as in "68 535 0 Fader In" for device 0.
// An empty name leaves just the trailing blank, which the comparisons need.
TEST_F(MidiSlots, ListsThePortsWithTheCaseRulesAndSendsChoices)
{
    using V = CViewOptionsMidiDevice;
    V* first = page->GetDeviceView(0);
    V* second = page->GetDeviceView(1);
    // Captions and headers count the slots from 1, while GetDeviceView counts from 0, so view 0 is
    // "MIDI 1".
    EXPECT_EQ(first->GetCaptionBar()->GetCaption(), "MIDI 1");
    EXPECT_EQ(second->GetCaptionBar()->GetCaption(), "MIDI 2");
    EXPECT_EQ(first->GetList(V::kInputs)->GetHeaderTitle(0), "Input device 1");
    EXPECT_EQ(second->GetList(V::kMaps)->GetHeaderTitle(0), "Map 2");
    EXPECT_EQ(first->GetList(V::kInputs)->GetRowCount(), 3u);
    EXPECT_EQ(first->GetList(V::kOutputs)->GetRowCount(), 2u);
    EXPECT_EQ(first->GetList(V::kMaps)->GetRowCount(), 2u);

    bool marked = false;
    // Inputs ignore case, outputs and maps do not.
    EXPECT_EQ(Cell(first, V::kInputs, 0, marked), "Pad In");
    // The device holds "PAD IN" and the row reads "Pad In": equal when case is ignored, so the row
    // is marked.
    EXPECT_TRUE(marked);
    EXPECT_EQ(Cell(first, V::kOutputs, 0, marked), "Pad Out");
    // The same difference in case, "PAD OUT" against "Pad Out", leaves the output row unmarked.
    EXPECT_FALSE(marked);
    EXPECT_EQ(Cell(first, V::kMaps, 1, marked), "Faders");
    EXPECT_TRUE(marked);
    // A port name that is not UTF-8 is drawn with the bad byte replaced.
    EXPECT_EQ(Cell(first, V::kInputs, 1, marked), "Keys \xEF\xBF\xBD In");

    // The second slot has no device: its rows are counted but empty.
    EXPECT_EQ(second->GetDevice(), nullptr);
    // The row count follows the manager's ports and not the device, so it is 3 even for a slot
    // without one. Only the texts stay empty.
    EXPECT_EQ(second->GetList(V::kInputs)->GetRowCount(), 3u);
    EXPECT_EQ(Cell(second, V::kInputs, 0, marked), "");
    Posted();
    // Without a device there is no index to address, so the press must post nothing. The record
    // was cleared just before to make that check sharp.
    second->PressRow(V::kInputs, 0);
    EXPECT_TRUE(Posted().empty());

    // The current input sends nothing; another row sends its name; below
    // the last row sends an empty name.
    first->PressRow(V::kInputs, 0);
    // The stored "PAD IN" counts as the current input because case is ignored here too, so
    // choosing "Pad In" again is not sent.
    EXPECT_TRUE(Posted().empty());
    first->PressRow(V::kInputs, 2);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"68 535 0 Fader In"}));
    // The list has rows 0 to 2, so 7 stands for a press on the free space below them.
    first->PressRow(V::kInputs, 7);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"68 535 0 "}));
    // This row is sent although the device holds "PAD OUT". The exact comparison makes "Pad Out" a
    // new choice, unlike the input case above.
    first->PressRow(V::kOutputs, 0);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"68 537 0 Pad Out"}));
    first->PressRow(V::kMaps, 0);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"68 539 0 Pads"}));

    // A second device makes the second slot live.
    Manager().Receive(Count(ECommand::GetCount, 2));
    // The count going from 1 to 2 is enough: the view finds its device without the page being
    // built again.
    EXPECT_NE(second->GetDevice(), nullptr);

    Press(page->GetRefreshButton());
    const std::vector<std::string> posted = Posted();
    // Searched for rather than compared as a whole, because the record may also hold requests
    // caused by the second device, which were not cleared before the press.
    EXPECT_NE(std::find(posted.begin(), posted.end(), "67 44 -1 "), posted.end());
}

// The MIDI slots over the program's MIDI manager on ports of the loopback
// layer: the lists are the ports the manager found, a choice reaches the
// engine's device, and "Refresh" makes the manager look for ports again.
TEST(MidiSlotsOverTheEngine, ListTheLoopbackPortsAndRefreshFindsNewOnes)
{
    widget_test::InstalledResources resources;
    // The manager's slot takes the loopback by reference, so it is declared before the engine and
    // destroyed after it.
    CMidiLoopback loopback;
    // The two flags say whether the port is an input and whether it is an output: "Pad In" is
    // listed only among the inputs, "Pad Out" only among the outputs.
    loopback.AddPort("Pad In", true, false);
    loopback.AddPort("Fader In", true, false);
    loopback.AddPort("Pad Out", false, true);
    proxytest::TestEngine engine(
        [&](EPartSlot slot, CEngine& owner) {
            return slot == EPartSlot::MidiManager ? MakeMidiManagerSlot(owner, loopback) : CPartSlot{};
        },
        false);
    proxytest::TestHub hub(&engine, [](EProxySlot slot, CProxy& owner) {
        return slot == EProxySlot::MidiManager ? MakeMidiManagerProxySlot(owner) : CProxySlot{};
    });
    // Lets the engine's replies travel to the hub. The hub is destroyed before the engine, so the
    // link is taken away again at the end of the test.
    engine.SetProxy(&hub);
    // One round carries the engine's messages to the hub and then the hub's requests to the
    // engine. An answer to a request arrives a round later at the earliest, and may cause further
    // requests, so six rounds are run to let such a chain settle.
    const auto pump = [&] {
        for (int i = 0; i < 6; ++i) {
            engine.DeliverToProxy();
            engine.DrainInbox();
        }
    };
    CPrxMidiManager& mirror = *hub.GetMidiManager();
    CMacro notify = MakeMacro(EObjectType::MidiManager, ECommand::Notify, -1);
    notify.SetValue(CArgument::CArgumentOfUnsigned(0));
    // The notification is handed to the mirror directly, and the exchange is pumped before the
    // page exists, so the page starts with the ports already known.
    mirror.Receive(notify);
    pump();
    CArea2 root(nullptr, false, 1280, 700);
    auto* page = new CWindowOptionsCommMidi(&root, &hub);
    page->SetRect(CRect(0, 0, 1280, 700));
    root.AddChild(page);
    root.SetVisible(true);
    pump();
    CMidiManager& manager = *engine.GetMidiManager();
    // Stops the test here if a device is missing, since the code below uses devices 0 and 1
    // without further checks.
    ASSERT_EQ(mirror.GetDeviceCount(), 2u);

    using V = CViewOptionsMidiDevice;
    // Adds " *" to a marked row, so one comparison covers the texts, their order and the marks, as
    // in {"Pad In", "Fader In *"}.
    const auto rows = [](V* view, V::EList list) {
        std::vector<std::string> texts;
        for (std::uint32_t row = 0; row < view->GetList(list)->GetRowCount(); ++row) {
            std::string text;
            CColourRgba colour;
            bool marked = false;
            view->GetCell(list, std::int32_t(row), text, colour, marked);
            texts.push_back(text + (marked ? " *" : ""));
        }
        return texts;
    };
    // Nothing has been chosen yet, so both slots list the same ports and no row carries a mark.
    for (std::uint32_t slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        V* view = page->GetDeviceView(slot);
        EXPECT_EQ(view->GetDevice(), mirror.GetDevice(slot));
        EXPECT_EQ(rows(view, V::kInputs), (std::vector<std::string>{"Pad In", "Fader In"}));
        EXPECT_EQ(rows(view, V::kOutputs), (std::vector<std::string>{"Pad Out"}));
    }

    // Chosen through the slots: the engine's devices open the ports.
    V* first = page->GetDeviceView(0);
    V* second = page->GetDeviceView(1);
    // Works on the second slot, so a choice sent with the wrong device index would show up as a
    // failure on device 1.
    second->PressRow(V::kInputs, 1);
    second->PressRow(V::kOutputs, 0);
    pump();
    // Looks at the result from both ends: the engine's device has a stream, and the loopback says
    // the port is open. The marks in the view are checked separately afterwards.
    EXPECT_TRUE(manager.GetDevice(1)->HasInputStream());
    EXPECT_TRUE(loopback.IsOpen("Fader In"));
    EXPECT_TRUE(loopback.IsOpen("Pad Out"));
    EXPECT_EQ(rows(second, V::kInputs), (std::vector<std::string>{"Pad In", "Fader In *"}));
    EXPECT_EQ(rows(second, V::kOutputs), (std::vector<std::string>{"Pad Out *"}));

    // Names stored in another case: an input is still found, an output not.
    mirror.GetDevice(0)->SetInput("PAD IN");
    // Set through the mirror because pressing a row sends the listed spelling and could not store
    // a name in another case.
    mirror.GetDevice(0)->SetOutput("PAD OUT");
    pump();
    EXPECT_EQ(rows(first, V::kInputs), (std::vector<std::string>{"Pad In *", "Fader In"}));
    EXPECT_EQ(rows(first, V::kOutputs), (std::vector<std::string>{"Pad Out"}));

    // A press below the last row clears the slot's input.
    second->PressRow(V::kInputs, 5);
    pump();
    // Row 5 is below the two listed rows, so an empty name was sent. It has to reach the device,
    // end its stream, close the port and remove the mark.
    EXPECT_EQ(manager.GetDevice(1)->GetInput(), "");
    EXPECT_FALSE(manager.GetDevice(1)->HasInputStream());
    EXPECT_FALSE(loopback.IsOpen("Fader In"));
    EXPECT_EQ(rows(second, V::kInputs), (std::vector<std::string>{"Pad In", "Fader In"}));

    // A port plugged in later is listed once "Refresh" (command 44) has the
    // manager start its ports afresh.
    loopback.AddPort("Keys In", true, false);
    // Starting the manager has already initialised the layer, so the test counts from here and
    // does not assume a fixed number.
    const int initialised = loopback.GetInitialiseCount();
    pump();
    // Messages alone do not bring in the new port: the list still has 2 rows until the button is
    // pressed.
    EXPECT_EQ(rows(first, V::kInputs).size(), 2u);
    Press(page->GetRefreshButton());
    pump();
    // Exactly one more start: a press that restarted the ports twice would fail here.
    EXPECT_EQ(loopback.GetInitialiseCount(), initialised + 1);
    for (std::uint32_t slot = 0; slot < 2; ++slot) {
        const std::vector<std::string> inputs = rows(page->GetDeviceView(slot), V::kInputs);
        EXPECT_EQ(inputs.size(), 3u) << slot;
        // Looks the port up by name, so the test does not depend on where a new port is placed in
        // the list.
        EXPECT_NE(std::find(inputs.begin(), inputs.end(), "Keys In"), inputs.end()) << slot;
    }
    // Locals are destroyed in reverse order, the hub before the engine. Without this the engine
    // would be left with a pointer to a hub that is gone.
    engine.SetProxy(nullptr);
}

TEST(WindowOptionsComm, TabsShowOnePageAndKeepTheirChoice)
{
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1280, 700);
    // The hub is null here, so the page and its four sub pages have to be built and shown without
    // one.
    auto* page = new CWindowOptionsComm(&root, nullptr);
    page->SetRect(CRect(0, 0, 1280, 700));
    root.AddChild(page);
    root.SetVisible(true);
    // Asks the four pages in a fixed order and returns the names of the visible ones. A list of
    // one name therefore also proves that the other three are hidden.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (CArea2* sub : {static_cast<CArea2*>(page->GetMidiPage()), static_cast<CArea2*>(page->GetOscPage()),
                            static_cast<CArea2*>(page->GetTimecodePage()), static_cast<CArea2*>(page->GetAudioPage())})
            if (sub->IsVisible())
                names.push_back(sub->GetName());
        return names;
    };
    EXPECT_EQ(shown(), std::vector<std::string>{"CWindowOptionsCommMidi"});
    EXPECT_TRUE(page->GetTabButton(CWindowOptionsComm::kMidi)->IsOn());
    Press(page->GetTabButton(CWindowOptionsComm::kTimecode));
    EXPECT_EQ(shown(), std::vector<std::string>{"CWindowOptionsCommTimecode"});
    // Hiding the outer page makes its sub page count as hidden too. Showing it again must bring
    // back the tab chosen last, not the MIDI tab it starts with.
    page->SetVisible(false);
    EXPECT_TRUE(shown().empty());
    page->SetVisible(true);
    EXPECT_EQ(shown(), std::vector<std::string>{"CWindowOptionsCommTimecode"});
    EXPECT_TRUE(page->GetTabButton(CWindowOptionsComm::kTimecode)->IsOn());
    EXPECT_FALSE(page->GetTabButton(CWindowOptionsComm::kMidi)->IsOn());
    // The tabs stand in a column at the right edge, the pages left of it.
    EXPECT_EQ(page->GetTabButton(CWindowOptionsComm::kMidi)->GetRect().GetRight(), 1280);
    EXPECT_EQ(page->GetTabButton(CWindowOptionsComm::kOsc)->GetY(), 108);
    // The tab column takes 104 off the right side of the 1280 wide page, which leaves 1176 for a
    // sub page.
    EXPECT_EQ(page->GetMidiPage()->GetWidth(), 1280 - 104);
}

// The OSC & UDP page and the timecode and audio pages over the engine's
// options, OSC and UDP managers and timecode manager.
struct CommTaps
{
    // Held in a base of the rig and not in CommRig itself. The part maker is handed to the base
    // constructor and uses this host, and CommRig's own members do not exist yet at that point.
    COptionsHost optionsHost;
};

// The options come from the test's own maker and the three managers are the program's, so a value
// shown on a page has made the way through the engine. No MIDI manager is supplied, so the MIDI
// tab has nothing behind it.
class CommRig : public windowrig_test::WindowRig<CommTaps>
{
public:
    CommRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  if (slot == EPartSlot::Options) {
                      part = optionstest::MakeOptionsPart(owner, optionsHost);
                  } else if (slot == EPartSlot::OscManager || slot == EPartSlot::UdpManager ||
                             slot == EPartSlot::TimecodeManager) {
                      part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  }
                  return part;
              },
              {EObjectType::Options, EObjectType::OscManager, EObjectType::UdpManager, EObjectType::TimecodeManager})
        , options(*hub.GetOptions())
    {
        page = new CWindowOptionsComm(&root, &hub);
        page->SetRect(CRect(0, 0, 1280, 700));
        root.AddChild(page);
        root.SetVisible(true);
    }

    // Can be bound only after the base is built, since the hub belongs to it.
    CPrxOptions& options;
    CWindowOptionsComm* page = nullptr;
};

// The UDP ports this process listens on, as `ss -uln` lists its sockets.
std::set<std::uint16_t> UdpPortsOfThisProcess()
{
    std::string listing;
    // A failing command fails the test, but the function still goes on and returns an empty set.
    EXPECT_TRUE(RunCommand("ss -Hulnp", &listing));
    // The comma closes the number: without it, process 12 would also match the lines of process
    // 123.
    const std::string mine = "pid=" + std::to_string(getpid()) + ",";
    // A set, so a port listed for two addresses counts once and count() gives 0 or 1.
    std::set<std::uint16_t> ports;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(mine) == std::string::npos)
            continue;
        // State, queues, then the local address: "127.0.0.1:8000" or "*:8000".
        std::istringstream fields(line);
        std::string state, received, sent, local;
        fields >> state >> received >> sent >> local;
        // The last colon is the one before the port. An IPv6 address has colons of its own:
        // "[::]:8000" still gives 8000. A line with too few fields leaves local empty and is
        // passed over.
        const std::size_t colon = local.rfind(':');
        if (colon != std::string::npos)
            ports.insert(std::uint16_t(std::atoi(local.c_str() + colon + 1)));
    }
    return ports;
}

TEST(WindowOptionsCommOsc, OutputListsPortsAndTheirLimits)
{
    // Checked before the rig is built. The socket checks at the end depend on this tool, so
    // without it the test is skipped and not failed.
    if (!RunCommand("command -v ss >/dev/null 2>&1"))
        GTEST_SKIP() << "ss (iproute2) is not installed";
    CommRig rig;
    Press(rig.page->GetTabButton(CWindowOptionsComm::kOsc));
    CWindowOptionsCommOsc* osc = rig.page->GetOscPage();
    ASSERT_TRUE(osc->IsVisible());
    using O = CWindowOptionsCommOsc;
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetOscForwardCount() == 0; }));
    EXPECT_FALSE(osc->GetMinusButton(O::kOsc)->IsEnabled());

    Press(osc->GetPlusButton(O::kOsc));
    // Waits for the row in the view, not just for the option, because the cell is read right
    // afterwards.
    ASSERT_TRUE(rig.Until([&] { return osc->GetList(O::kOsc)->GetRowCount() == 1; }));
    EXPECT_TRUE(osc->GetMinusButton(O::kOsc)->IsEnabled());
    std::string text;
    CColourRgba colour;
    bool marked = false;
    const CColourRgba red(255, 0, 0, 255);
    osc->GetCell(O::kOsc, 0, text, colour, marked);
    EXPECT_EQ(text, "0.0.0.0:0");
    // A fresh entry has neither address nor port, so the OSC list draws it red until it is edited.
    EXPECT_EQ(colour, red);

    osc->DoubleClickRow(O::kOsc, 0);
    CDialogIp* dialog = osc->GetAddressDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->GetField()->SetText("127.0.0.1:9100", false);
    // Called by hand after the text is set, so the state of the OK button matches the new text
    // before it is pressed.
    dialog->Validate();
    Press(dialog->GetOkButton());
    // Read back from the options and not from the dialog, which shows that the address was really
    // stored.
    ASSERT_TRUE(rig.Until([&] { return FormatIpv4WithPort(rig.options.GetOscForwardAddress(0)) == "127.0.0.1:9100"; }));
    osc->GetCell(O::kOsc, 0, text, colour, marked);
    EXPECT_NE(colour, red);

    // 10.0.0.255 is red in the OSC list only.
    CIpAddress broadcast;
    ASSERT_TRUE(broadcast.Parse("10.0.0.255:8000"));
    EXPECT_TRUE(O::IsUnusableOscEntry(broadcast));
    rig.options.AddUdpForwardAddress();
    // The entry is needed before its address can be set: index 0 is usable only once the count has
    // become 1.
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetUdpForwardCount() == 1; }));
    rig.options.SetUdpForwardAddress(0, broadcast);
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetUdpForwardAddress(0).GetPort() == 8000; }));
    osc->GetCell(O::kUdp, 0, text, colour, marked);
    EXPECT_EQ(text, "10.0.0.255:8000");
    // The same address passed IsUnusableOscEntry above, yet this cell is not red, so the rule is
    // applied to one list only.
    EXPECT_NE(colour, red);

    // Minus without a selection removes nothing; with one, that entry.
    Press(osc->GetMinusButton(O::kUdp));
    // That nothing happens cannot be waited for. Five frames give an unwanted removal time to show
    // in the count.
    rig.Frames(5);
    EXPECT_EQ(rig.options.GetUdpForwardCount(), 1u);
    osc->PressRow(O::kUdp, 0);
    Press(osc->GetMinusButton(O::kUdp));
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetUdpForwardCount() == 0; }));
    // The selection goes with its entry, otherwise the next minus would act on a row that is no
    // longer the chosen one.
    EXPECT_EQ(osc->GetSelectedRow(O::kUdp), -1);

    // Forward follows its box.
    const bool forward = rig.options.GetForwardOsc();
    // Compared with the value found at the start, so the test holds whichever way the option is
    // set by default.
    osc->GetForwardBox(O::kOsc)->SimulatePress();
    EXPECT_TRUE(rig.Until([&] { return rig.options.GetForwardOsc() != forward; }));

    // Ports: only 1 to 65535, and a new one follows the manager's report.
    CPrxOscManager& manager = *rig.hub.GetOscManager();
    // The field must first show the manager's port, because the value saved as before is taken
    // from the manager and used to find the socket.
    ASSERT_TRUE(rig.Until([&] { return osc->GetPortField(1)->GetText() == std::to_string(manager.GetPort()); }));
    // Covers both ends and the format: 65536 is the first value above the range and would become 0
    // in 16 bits, 0 and -1 lie below it, and "9a" is not a plain number.
    for (const char* refused : {"70000", "0", "65536", "-1", "9a"}) {
        SCOPED_TRACE(refused);
        osc->OpenPortDialog(1);
        CDialogNumber* port = osc->GetPortDialog();
        ASSERT_NE(port, nullptr);
        port->GetField()->SetText(refused, false);
        port->Validate();
        EXPECT_FALSE(port->GetOkButton()->IsEnabled());
        Press(port->GetCancelButton());
        // Gives the cancelled dialog time to close before the next round opens a new one.
        rig.Frames(2);
    }
    const std::uint16_t before = manager.GetPort();
    // If the port were 9001 already, the change below would prove nothing.
    ASSERT_NE(before, 9001);
    // Makes sure the old socket was really open, so that its absence later means it was closed.
    EXPECT_TRUE(rig.Until([&] { return UdpPortsOfThisProcess().count(before) == 1; }));
    osc->OpenPortDialog(1);
    CDialogNumber* port = osc->GetPortDialog();
    port->GetField()->SetText("9001", false);
    port->Validate();
    Press(port->GetOkButton());
    EXPECT_TRUE(rig.Until([&] { return manager.GetPort() == 9001 && osc->GetPortField(1)->GetText() == "9001"; }));
    // The desk's OSC socket is open on the new port, and the old one closed,
    // as the kernel lists them.
    EXPECT_TRUE(rig.Until([&] {
        // Both ports are looked up in one listing, so the new one is open and the old one closed
        // at the same moment. Each retry takes a new listing.
        const std::set<std::uint16_t> ports = UdpPortsOfThisProcess();
        return ports.count(9001) == 1 && ports.count(before) == 0;
    }));
}

TEST(WindowOptionsCommTimecode, FollowsTheManagersSourceAndItsUndo)
{
    CommRig rig;
    Press(rig.page->GetTabButton(CWindowOptionsComm::kTimecode));
    CWindowOptionsCommTimecode* page = rig.page->GetTimecodePage();
    CPrxTimecodeManager& timecode = *rig.hub.GetTimecodeManager();
    ASSERT_TRUE(rig.Until([&] { return page->GetGroup()->GetSource() == timecode.GetSource(); }));
    const std::int32_t before = timecode.GetSource();
    // The undo count serves as the measure of what was sent: a real change adds one step, a
    // dropped click adds none.
    const std::size_t steps = rig.hub.GetUndoCount();
    // The source in force sends nothing.
    Press(page->GetGroup()->GetButton(before));
    rig.Frames(3);
    // The group reports a click on the lit button as well, so it is the page that holds it back.
    // Otherwise the undo list would gain a step that changes nothing.
    EXPECT_EQ(rig.hub.GetUndoCount(), steps);
    // Picks a source that surely differs from the one in force: 0 if that is 3, and 3 in the other
    // cases.
    const std::int32_t other = before == 3 ? 0 : 3;
    Press(page->GetGroup()->GetButton(other));
    ASSERT_TRUE(rig.Until([&] { return timecode.GetSource() == other; }));
    EXPECT_EQ(rig.hub.GetUndoCount(), steps + 1);
    rig.hub.Undo();
    // Undo has to reach the group as well as the mirror, so both are part of the condition.
    EXPECT_TRUE(rig.Until([&] { return timecode.GetSource() == before && page->GetGroup()->GetSource() == before; }));
    EXPECT_TRUE(page->GetGroup()->GetButton(before)->IsOn());
}

TEST(WindowOptionsCommAudio, OutputBoxAgreesWithTheSoundsOption)
{
    CommRig rig;
    Press(rig.page->GetTabButton(CWindowOptionsComm::kAudio));
    CWindowOptionsCommAudio* audio = rig.page->GetAudioPage();
    ASSERT_TRUE(rig.Until([&] { return audio->GetOutputBox()->IsChecked() == rig.options.GetEnableSounds(); }));
    const bool before = rig.options.GetEnableSounds();
    audio->GetOutputBox()->SimulatePress();
    EXPECT_TRUE(rig.Until([&] { return rig.options.GetEnableSounds() != before; }));
    // Now the other direction: the option changes without the page, and the box has to follow. It
    // also puts the option back to its first value.
    rig.options.SetEnableSounds(before);
    EXPECT_TRUE(rig.Until([&] { return audio->GetOutputBox()->IsChecked() == before; }));
}

// The audio page over the program's audio input, fed from a file through
// ALSA's file PCM as the audio input's own tests feed it.
struct AudioTaps
{
    // Inherited by the rig like the options host, so it is ready before AudioRig's own members are
    // made and is taken down after them.
    audiotest::AudioInputHome home;
    COptionsHost optionsHost;
};

// Supplies just the options and the audio input, so the other three tabs have no manager behind
// them.
class AudioRig : public windowrig_test::WindowRig<AudioTaps>
{
public:
    AudioRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  if (slot == EPartSlot::Options)
                      part = optionstest::MakeOptionsPart(owner, optionsHost);
                  else if (slot == EPartSlot::AudioInManager)
                      part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  return part;
              },
              {EObjectType::Options, EObjectType::AudioInManager})
        , options(*hub.GetOptions())
        , audio(*hub.GetAudioInManager())
    {
        page = new CWindowOptionsComm(&root, &hub);
        page->SetRect(CRect(0, 0, 1280, 700));
        root.AddChild(page);
        root.SetVisible(true);
    }

    CPrxOptions& options;
    CPrxAudioInManager& audio;
    CWindowOptionsComm* page = nullptr;
};

TEST(WindowOptionsCommAudio, ListsTheFileFedInputAndChoosesIt)
{
    AudioRig rig;
    Press(rig.page->GetTabButton(CWindowOptionsComm::kAudio));
    CWindowOptionsCommAudio* page = rig.page->GetAudioPage();
    ASSERT_TRUE(page->IsVisible());
    // The quotes are part of the search text, so a device whose longer name merely contains this
    // one is not taken for it.
    const std::string name = std::string("\"") + audiotest::kPcmName + "\"";
    std::int32_t found = -1;
    // Used as a waiting condition: it scans the list again on each try, because rows can arrive
    // later. The index stays -1 until a row matches, and with several matches the last one wins.
    const auto find = [&] {
        for (std::uint32_t row = 0; row < page->GetList()->GetRowCount(); ++row) {
            std::string text;
            CColourRgba colour;
            bool marked = false;
            page->GetCell(std::int32_t(row), text, colour, marked);
            if (text.find(name) != std::string::npos)
                found = std::int32_t(row);
        }
        return found >= 0;
    };
    ASSERT_TRUE(rig.Until(find)) << "the file-fed input is not listed";
    page->PressRow(found);
    // The row number doubles as the device number, so the mirror must report the same index that
    // was pressed.
    ASSERT_TRUE(rig.Until([&] { return rig.audio.GetDevice() == found; }));
    std::string text;
    CColourRgba colour;
    bool marked = false;
    page->GetCell(found, text, colour, marked);
    EXPECT_TRUE(marked);
    // A press below the last row leaves no device chosen.
    page->PressRow(std::int32_t(page->GetList()->GetRowCount()) + 3);
    // The press lands three rows past the first free one, and the mirror then reports -1 for no
    // device.
    EXPECT_TRUE(rig.Until([&] { return rig.audio.GetDevice() == -1; }));

    // "Enable Audio Output" and the sounds option agree both ways.
    ASSERT_TRUE(rig.Until([&] { return page->GetOutputBox()->IsChecked() == rig.options.GetEnableSounds(); }));
    const bool before = rig.options.GetEnableSounds();
    page->GetOutputBox()->SimulatePress();
    EXPECT_TRUE(rig.Until([&] { return rig.options.GetEnableSounds() != before; }));
    rig.options.SetEnableSounds(before);
    EXPECT_TRUE(rig.Until([&] { return page->GetOutputBox()->IsChecked() == before; }));
}

} // namespace
