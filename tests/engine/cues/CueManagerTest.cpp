// The cue manager over a recording parent: unique labels, where new
// cuelists go, moves and removals by macro, the "cuelists" section read and
// written (byte for byte, xmllint) and one run of a cuelist per tick.
#include "../RecordingParent.h"
#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// Test bench that drives a real cue manager through macros, the way the rest of the program talks
// to it. Send builds a macro and hands it straight to OnMacro, so the effect is there when the
// call returns. Whatever the manager sends out collects in the recording parent, and a test
// empties that record before the step it wants to check.
struct ManagerRig
{
    ManagerRig()
    {
        options.SetDelayTime(CTime());
        options.SetFadeInTime(CTime());
        options.SetFadeOutTime(CTime());
    }

    // The index carries a position for Add and the cuelist to move for Move. Remove leaves it at
    // -1 and names its target in the value instead.
    void Send(int32_t command, const CArgument& value, int32_t index0 = -1)
    {
        CMacro macro(EObjectType::CueManager, command);
        macro.SetIndex0(index0);
        macro.SetValue(value);
        manager.OnMacro(macro);
    }
    void Add(const std::string& label, int32_t position = -1)
    {
        Send(ECommand::Add, CArgument::CArgumentOfString(label), position);
    }

    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int32_t i = 0; i < manager.GetCount(); ++i)
            labels.push_back(manager.GetCuelist(i)->GetLabel());
        return labels;
    }

    // Returns the text by value, because the printer that owns the characters ends with this
    // method.
    std::string Section()
    {
        TiXmlElement section("cuelists");
        manager.WriteXml(&section);
        TiXmlPrinter printer;
        section.Accept(&printer);
        return printer.CStr();
    }

    // Declaration order matters: options and manager take the address of parent, and manager that
    // of options, so each must be built after what it points to and destroyed before it.
    enginetest::RecordingParent parent;
    COptions options{&parent, COptionsHost{}};
    CCueManager manager{&parent, nullptr, &options};
};

using Labels = std::vector<std::string>;

TEST(CueManager, LabelsAreMadeUniqueIgnoringCase)
{
    ManagerRig rig;
    for (int i = 0; i < 3; ++i)
        rig.Add("");
    EXPECT_EQ(rig.Labels(), (Labels{"CueList01", "CueList02", "CueList03"}));
    // Takes out the second place, CueList02. The next empty label reuses the lowest free number
    // but still goes to the end, hence 01, 03, 02.
    rig.Send(ECommand::Remove, CArgument::CArgumentOfUnsigned(1));
    rig.Add("");
    EXPECT_EQ(rig.Labels(), (Labels{"CueList01", "CueList03", "CueList02"}));
    EXPECT_EQ(rig.manager.GetDefaultLabel(), "CueList04");

    rig.Add("Front");
    rig.Add("front");
    rig.Add("FRONT");
    const Labels labels = rig.Labels();
    // A copy keeps its own spelling while clashes ignore case. "front" meets "Front" and becomes
    // "front - Copy"; "FRONT" meets "Front", then "FRONT - Copy" meets "front - Copy", so it goes
    // on to "(2)".
    EXPECT_EQ(Labels(labels.end() - 3, labels.end()), (Labels{"Front", "front - Copy", "FRONT - Copy (2)"}));
    EXPECT_EQ(rig.manager.FindCuelist("FRONT - COPY"), rig.manager.GetCuelist(4));
    // A lookup needs the whole label; a leading part finds nothing.
    EXPECT_EQ(rig.manager.FindCuelist("Fron"), nullptr);
    // A hundredth default label takes three digits.
    ManagerRig many;
    for (int i = 0; i < 100; ++i)
        many.manager.CreateCuelist("", -1, true);
    EXPECT_EQ(many.manager.GetCuelist(99)->GetLabel(), "CueList100");
}

TEST(CueManager, WhereAddPutsTheNewCuelistAndItBecomesTheSelection)
{
    struct Case
    {
        int32_t position;
        Labels expected;
    };
    // Only positions 1 and 2 insert before the cuelist standing there. Zero does not mean the
    // front: it appends, just like -1, the count itself (3) and anything beyond it (7).
    const Case cases[] = {
        {0, {"A", "B", "C", "N"}},
        {-1, {"A", "B", "C", "N"}},
        {1, {"A", "N", "B", "C"}},
        {2, {"A", "B", "N", "C"}},
        {3, {"A", "B", "C", "N"}},
        {7, {"A", "B", "C", "N"}},
    };
    for (const Case& c : cases) {
        ManagerRig rig;
        for (const char* label : {"A", "B", "C"})
            rig.Add(label);
        rig.parent.Clear();
        rig.Add("N", c.position);
        EXPECT_EQ(rig.Labels(), c.expected) << "position " << c.position;
        // The first three adds have already set the modified state, and emptying the record does
        // not reset it, so the fourth add reports only the list change.
        EXPECT_EQ(rig.parent.Notifications(EObjectType::CueManager), (std::vector<uint32_t>{NOTIFY_LIST}))
            << "modified was already set";
    }
}

TEST(CueManager, MovesByWholePlacesWithinTheList)
{
    struct Case
    {
        int32_t from;
        float places;
        Labels expected;
        bool notified;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fraction is cut toward zero: -0.9 is no move, and 2.7 takes A from 0 to 2. Small
    // overshoots stop at the ends, so 1 by 5 lands on 3 and 2 by -5 on 0. 600 is refused outright
    // instead of being clamped to the last place. NaN, infinity and 1e30 must be caught before
    // conversion, since casting them to an integer is undefined in C++. Index 9 names no cuelist.
    const Case cases[] = {
        {0, -0.9f, {"A", "B", "C", "D"}, false},
        {0, 2.7f, {"B", "C", "A", "D"}, true},
        {3, -1.0f, {"A", "B", "D", "C"}, true},
        {1, 5.0f, {"A", "C", "D", "B"}, true},
        {2, -5.0f, {"C", "A", "B", "D"}, true},
        {3, 1.0f, {"A", "B", "C", "D"}, false},
        {0, 600.0f, {"A", "B", "C", "D"}, false},
        {0, -512.0f, {"A", "B", "C", "D"}, false},
        {0, nan, {"A", "B", "C", "D"}, false},
        {0, 1e30f, {"A", "B", "C", "D"}, false},
        {0, std::numeric_limits<float>::infinity(), {"A", "B", "C", "D"}, false},
        {9, 1.0f, {"A", "B", "C", "D"}, false},
    };
    for (const Case& c : cases) {
        ManagerRig rig;
        for (const char* label : {"A", "B", "C", "D"})
            rig.Add(label);
        // The adds left the manager modified. Resetting that here means a modified state seen
        // later can only come from the move.
        rig.manager.SetModified(false);
        rig.parent.Clear();
        rig.Send(ECommand::Move, CArgument::CArgumentOfFloat(c.places), c.from);
        EXPECT_EQ(rig.Labels(), c.expected) << c.from << " by " << c.places;
        EXPECT_EQ(!rig.parent.Notifications(EObjectType::CueManager).empty(), c.notified) << c.from << " by " << c.places;
        EXPECT_EQ(rig.manager.IsModified(), c.notified);
    }
}

TEST(CueManager, RemovesByPositionOrLabelAndTellsTheFormerPosition)
{
    ManagerRig rig;
    for (const char* label : {"A", "Front", "C"})
        rig.Add(label);
    rig.parent.Clear();
    rig.Send(ECommand::Remove, CArgument::CArgumentOfString("fRONT"));
    EXPECT_EQ(rig.Labels(), (Labels{"A", "C"}));
    // Without this flag the test would pass if the notification never came, as the loop would then
    // check nothing.
    bool told = false;
    for (const CMacro& macro : rig.parent.notified)
        if (macro.GetObjectType() == EObjectType::CueManager && macro.GetValue().GetUnsigned() == 113) {
            told = true;
            // The index is the place Front held before removal; by now C stands there.
            EXPECT_EQ(macro.GetIndex0(), 1);
        }
    EXPECT_TRUE(told);
    rig.Send(ECommand::Remove, CArgument::CArgumentOfString("nobody"));
    rig.Send(ECommand::Remove, CArgument::CArgumentOfUnsigned(5));
    // A float is not accepted as a position: 0.0 leaves A alone, while the unsigned 0 below
    // removes it.
    rig.Send(ECommand::Remove, CArgument::CArgumentOfFloat(0.0f));
    EXPECT_EQ(rig.Labels(), (Labels{"A", "C"}));
    rig.Send(ECommand::Remove, CArgument::CArgumentOfUnsigned(0));
    EXPECT_EQ(rig.Labels(), (Labels{"C"}));

    // Global types and unknown commands change nothing and get no answer.
    rig.parent.Clear();
    // Walks the object types as a range of integers, so it relies on the global cue types being
    // numbered without foreign types in between.
    for (int32_t type = EObjectType::CueListGlobal; type <= EObjectType::CueChangeGlobal; ++type) {
        CMacro macro(type, ECommand::Clear);
        // Index 0 names an existing cuelist, so the macros are not ignored merely for lacking a
        // target.
        macro.SetIndex0(0);
        rig.manager.OnMacro(macro);
    }
    EXPECT_EQ(rig.Labels(), (Labels{"C"}));
    EXPECT_TRUE(rig.parent.batches.empty());

    rig.Send(ECommand::GetCount, CArgument());
    // An assertion that ends the test, because the next line reads the first reply.
    ASSERT_EQ(rig.parent.Replies().size(), 1u);
    EXPECT_EQ(rig.parent.Replies()[0].GetValue().GetUnsigned(), 1u);
    rig.Send(ECommand::Clear, CArgument());
    EXPECT_EQ(rig.manager.GetCount(), 0);
    EXPECT_EQ(rig.parent.Notifications(EObjectType::CueManager).front(), NOTIFY_CLEAR);
}

TEST(CueManager, SectionReadsEveryNodeAndWritesBackByteForByte)
{
    const std::string section =
        "<cuelists><cuelist label=\"X\" loop=\"true\" bounce=\"false\" random=\"false\" chase=\"false\">"
        "<targets><target label=\"Spot 1\" /></targets><cues><cue number=\"1.0\"><stream>"
        "<change attribute=\"Dimmer\" value=\"0.5\" /></stream><action label=\"\"><tasks>"
        "<task type=\"Programmer\" feature=\"Clear\" function=\"Set\" /></tasks></action></cue></cues></cuelist>"
        "<!-- between --><cuelist label=\"X\" /></cuelists>";
    TiXmlDocument document;
    document.Parse(section.c_str());
    ManagerRig rig;
    rig.Add("Old");
    rig.manager.Clear();
    rig.manager.ReadXml(document.RootElement());
    // Each child node makes a cuelist, even the XML comment, which has no label and so gets the
    // default one. The second X is then renamed as a copy.
    EXPECT_EQ(rig.Labels(), (Labels{"X", "CueList01", "X - Copy"}));
    EXPECT_FALSE(rig.manager.IsModified());
    EXPECT_EQ(rig.manager.GetCuelist(0)->GetCue(0)->GetAction()->GetTaskCount(), 1u);

    const std::string first = rig.Section();
    ManagerRig again;
    TiXmlDocument written;
    written.Parse(first.c_str());
    again.manager.ReadXml(written.RootElement());
    // Compares two written sections, not the input: after the first pass the XML comment has
    // become an ordinary cuelist, so only written text can come back unchanged.
    EXPECT_EQ(again.Section(), first);
    EXPECT_FALSE(again.manager.IsModified()) << "writing clears the modified state";

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "cue-manager-section.xml";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // xmllint opens the file.
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<show>" << first << "</show>\n";
    EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "'"));
    std::string count;
    EXPECT_TRUE(RunCommand("xmllint --xpath 'count(/show/cuelists/cuelist)' '" + file.string() + "'", &count));
    // Strips the trailing newline. With no output the search gives npos, adding 1 wraps to 0, and
    // an empty string fails the comparison without throwing.
    EXPECT_EQ(count.substr(0, count.find_last_not_of("\n") + 1), "3");
    std::filesystem::remove(file);

    // A section without children only clears the modified state.
    TiXmlElement empty("cuelists");
    // Sets the modified state again so that the empty read has something to clear. Y stays, next
    // to the three cuelists read before.
    again.Add("Y");
    again.manager.ReadXml(&empty);
    EXPECT_EQ(again.manager.GetCount(), 4);
    EXPECT_FALSE(again.manager.IsModified());
}

// A show's load lets each cuelist's element go once read: the cuelists are
// the same as a plain read makes, and the section is left without children.
TEST(CueManager, ReadingThatFreesMakesTheSameCuelistsAndEmptiesTheSection)
{
    std::string section = "<cuelists><cuelist label=\"A\"><targets><target label=\"Spot 1\" /></targets><cues>";
    for (int cue = 1; cue <= 2100; ++cue)
        section += "<cue number=\"" + std::to_string(cue) + ".0\"><stream><change attribute=\"Dimmer\" value=\"0.5\" />"
                   "</stream></cue>";
    section += "</cues></cuelist><!-- between --><cuelist label=\"B\" /><cuelist label=\"A\" /></cuelists>";
    TiXmlDocument plain;
    plain.Parse(section.c_str());
    ManagerRig read;
    read.manager.ReadXml(plain.RootElement());
    EXPECT_NE(plain.RootElement()->FirstChild(), nullptr) << "a plain read leaves the section alone";

    TiXmlDocument freed;
    freed.Parse(section.c_str());
    ManagerRig freeing;
    freeing.manager.ReadXmlFreeing(freed.RootElement());
    EXPECT_EQ(freeing.Labels(), (Labels{"A", "CueList01", "B", "A - Copy"}));
    EXPECT_EQ(freeing.manager.GetCuelist(0)->GetCount(), 2100u);
    // Comparing the written text covers labels, targets and cues at once, without walking both
    // managers.
    EXPECT_EQ(freeing.Section(), read.Section());
    EXPECT_EQ(freed.RootElement()->FirstChild(), nullptr);
}

TEST(CueManager, ACuelistRunsOncePerTick)
{
    ManagerRig rig;
    CCuelist* list = rig.manager.CreateCuelist("Run", -1, true);
    for (int i = 0; i < 3; ++i) {
        CCue* cue = list->AddCue(-1, false, true);
        // One second of fade is far longer than the 0.1 seconds run below, so the first cue is
        // still fading in when its position is read.
        cue->SetFadeIn(CTime(1.0), true);
    }
    list->Go();
    // Two playbacks tick it in one engine tick: it advances once.
    for (int tick = 0; tick < 4; ++tick) {
        // Opens a new engine tick. Within one round the second Tick call adds no time, and only
        // after this reset does the list advance again.
        rig.manager.ResetFrameFlags(false);
        list->Tick(false, 0.025, 0.5f, 1.0f, 0.0f);
        list->Tick(false, 0.025, 0.5f, 1.0f, 0.0f);
    }
    // Four ticks of 0.025 make 0.1 seconds; counting both calls would give 0.2. The tolerance is
    // there because 0.025 has no exact binary form.
    EXPECT_NEAR(list->GetCue(0)->GetPosition().GetTotalSeconds(), 0.1, 1e-9);

    // Removed while nothing runs, it goes at once.
    rig.manager.RemoveCuelist(list);
    EXPECT_EQ(rig.manager.GetCount(), 0);
}

} // namespace
