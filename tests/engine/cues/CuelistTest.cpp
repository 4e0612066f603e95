// The cuelist's lists, numbering, commands and its "cuelist" element.
#include "CueRig.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdio>
#include <fstream>
#include <functional>

using namespace cuetest;

namespace {

// Flattens the list to text in row order, so that one comparison checks the numbers, their order
// and the count of cues together.
std::vector<std::string> Numbers(const CCuelist& cuelist)
{
    std::vector<std::string> numbers;
    for (uint32_t i = 0; i < cuelist.GetCount(); ++i)
        numbers.push_back(cuelist.GetCue(i)->GetNumber().ToText());
    return numbers;
}

// Each row starts from an empty cuelist. In "insert between", three appends give 1.0, 2.0 and 3.0;
// the insert at row 2 then lands between 2.0 and 3.0 and takes 2.1, while its neighbours keep
// their numbers. At the front, the cue before 1.0 gets 0.0.
TEST(Cuelist, AddingNumbersCues)
{
    struct Row
    {
        const char* name;
        std::vector<int32_t> positions; // each an Add at that position
        std::vector<std::string> numbers;
        int32_t added;                  // where the last one went
    };
    const Row rows[] = {
        {"appends", {-1, -1, -1, -1}, {"1.0", "2.0", "3.0", "4.0"}, 3},
        {"insert between", {-1, -1, -1, 2}, {"1.0", "2.0", "2.1", "3.0"}, 2},
        {"insert at the front", {-1, -1, 0}, {"0.0", "1.0", "2.0"}, 0},
        {"past the end appends", {-1, 7}, {"1.0", "2.0"}, 1},
    };
    for (const Row& row : rows) {
        CueRig rig;
        // Only the last Add's place is checked, so a row needs at least one position; otherwise
        // this stays null.
        CCue* last = nullptr;
        for (int32_t position : row.positions)
            last = rig.cuelist->AddCue(position, false, false);
        EXPECT_EQ(Numbers(*rig.cuelist), row.numbers) << row.name;
        EXPECT_EQ(rig.cuelist->IndexOfCue(last), row.added) << row.name;
    }
    // Inserting into a run of minor numbers moves the ones it meets up.
    CueRig rig;
    CCue* a = rig.cuelist->AddCue(-1, false, true);
    CCue* b = rig.cuelist->AddCue(-1, false, true);
    CCue* c = rig.cuelist->AddCue(-1, false, true);
    // Renumbered by hand to 1.0, 1.1, 1.2, which leaves no free number between the first two cues.
    b->SetNumber(CCueNumber(1, 1));
    c->SetNumber(CCueNumber(1, 2));
    // The new cue goes in after 1.0 and takes 1.1, so the old 1.1 becomes 1.2 and the old 1.2
    // becomes 1.3.
    CCue* inserted = rig.cuelist->AddCue(1, false, false);
    EXPECT_EQ(Numbers(*rig.cuelist), (std::vector<std::string>{"1.0", "1.1", "1.2", "1.3"}));
    // The texts alone would not tell which cue holds which number; the pointers show that the new
    // cue took row 1 and that b was pushed to row 2 instead of being replaced.
    EXPECT_EQ(rig.cuelist->GetCue(1), inserted);
    EXPECT_EQ(rig.cuelist->GetCue(0), a);
    EXPECT_EQ(rig.cuelist->GetCue(2), b);
    // Past the last whole number a cue added at the end follows on the part
    // after the dot: never numbered 0, which no cue has.
    CueRig top;
    // 65535 is the largest whole part a cue number takes, so the next cue cannot be 65536.0 and
    // becomes 65535.5.
    top.cuelist->AddCue(-1, false, true)->SetNumber(CCueNumber(65535, 4));
    top.cuelist->AddCue(-1, false, true);
    EXPECT_EQ(Numbers(*top.cuelist), (std::vector<std::string>{"65535.4", "65535.5"}));
}

// The order in which features are set matters: 36 then 27 gives 36, while 27 then 36 gives 27. It
// is not simply the first one that wins, since 0, 9, 3 gives 3. A cue without any feature gives
// 60.
TEST(Cuelist, DominantFeature)
{
    struct Row
    {
        std::vector<uint32_t> features;
        uint32_t dominant;
    };
    for (const Row& row : {Row{{0, 16}, 16}, Row{{36, 27}, 36}, Row{{27, 36}, 27}, Row{{0, 9, 3}, 3}, Row{{}, 60}}) {
        CueRig rig;
        CCue* cue = rig.AddCue();
        for (uint32_t feature : row.features)
            rig.Set(cue, 0, feature, Float(1.0f));
        EXPECT_EQ(rig.cuelist->GetDominantFeature(), row.dominant);
    }
}

// Builds a command addressed to the cuelist at index 0. Index 1 and the value are left for the
// caller to set where the command reads them, such as the row of an Add or the label of an
// AddTarget.
CMacro ListMacro(int32_t command)
{
    CMacro macro(EObjectType::CueList, command);
    macro.SetIndex0(0);
    return macro;
}

// A new mirror asks for the whole cuelist with one request: the answers are
// those of each read asked alone, in the order a mirror used to ask them.
TEST(Cuelist, OneRequestForTheWholeCuelistAnswersAsEachReadAlone)
{
    CueRig rig;
    rig.AddCue();
    rig.AddCue();
    // The values set from here on are ones the checks at the end can recognise, so that an answer
    // in the wrong place shows up.
    rig.cuelist->AddTarget("Spot 1", true);
    rig.cuelist->SetLabel("Big");
    rig.cuelist->SetRepeat(2);
    rig.cuelist->SetPrecedence(0);
    rig.cuelist->SetChase(true);
    rig.cuelist->SetReleaseTime(CTime(4.0), true);
    rig.cuelist->SetTempoDivider(5);
    // Clears the manager before the command runs, so the replies returned belong to this one
    // command and not to the setup or an earlier read.
    const auto ask = [&](int32_t command) {
        rig.manager.Clear();
        rig.cuelist->OnMacro(ListMacro(command));
        return rig.manager.Replies();
    };
    const std::vector<CMacro> whole = ask(ECommand::ccGetInitialInfo);
    std::vector<CMacro> each;
    // The order of this list is part of the expectation: the replies are compared by position with
    // those of the single request. A read added to the whole-cuelist answer has to be added here
    // at the same place, and the counts below raised.
    for (int32_t command : {static_cast<int32_t>(ECommand::GetLabel), static_cast<int32_t>(ECommand::GetCount),
                            static_cast<int32_t>(ECommand::GetCountTarget), static_cast<int32_t>(ECommand::ccGetReleaseTime),
                            186, 594, 596, 194, static_cast<int32_t>(ECommand::GetState), 196})
        for (const CMacro& reply : ask(command))
            each.push_back(reply);
    // Both sizes are asserted before the loop, because it indexes the two vectors with the same i.
    ASSERT_EQ(whole.size(), 10u);
    ASSERT_EQ(each.size(), 10u);
    for (size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(whole[i].GetObjectType(), EObjectType::CueList);
        EXPECT_EQ(whole[i].GetCommand(), each[i].GetCommand());
        EXPECT_EQ(whole[i].GetIndex0(), 0);
        // Values are compared as arguments, whatever type each reply carries, so one loop serves
        // labels, counts, times and flags.
        EXPECT_TRUE(CArgument::Equals(whole[i].GetValue(), each[i].GetValue()));
    }
    // Agreement between the two ways of asking would not notice both being wrong, so some answers
    // are also checked against what was set above: two cues, one target, a release time of 4
    // seconds, repeat 2 and chase on.
    EXPECT_EQ(whole[0].GetValue().GetString(), "Big");
    EXPECT_EQ(whole[1].GetValue().GetUnsigned(), 2u);
    EXPECT_EQ(whole[2].GetValue().GetUnsigned(), 1u);
    EXPECT_TRUE(whole[3].GetValue().GetClockTime().Equals(CTime(4.0)));
    EXPECT_EQ(whole[5].GetValue().GetUnsigned(), 2u);
    EXPECT_TRUE(whole[7].GetValue().GetBool());
}

TEST(Cuelist, CommandsAndTheirEdgeCases)
{
    CueRig rig;
    rig.manager.Clear();
    rig.cuelist->OnMacro(ListMacro(186));
    ASSERT_EQ(rig.manager.Replies().size(), 1u);
    // The index is sent unsigned, so "none" arrives as -1 wrapped to 4294967295.
    EXPECT_EQ(rig.manager.Replies()[0].GetValue().GetUnsigned(), 4294967295u) << "a new cuelist has no current cue";

    // Lowers the flag first; otherwise it could still be up from earlier and the check below would
    // say nothing about the command.
    rig.cuelist->SetModified(false);
    rig.manager.Clear();
    CMacro repeat = ListMacro(595);
    // A new cuelist already repeats with 0, so this command changes nothing and must neither
    // notify nor mark the cuelist modified.
    repeat.SetValue(CArgument::CArgumentOfUnsigned(0));
    rig.cuelist->OnMacro(repeat);
    EXPECT_TRUE(rig.manager.notified.empty());
    EXPECT_FALSE(rig.cuelist->IsModified());
    repeat.SetValue(CArgument::CArgumentOfUnsigned(1));
    rig.cuelist->OnMacro(repeat);
    // The manager has been empty since the clear above, so these two come from the change to 1
    // alone: first the notification for the repeat, then the one for the modified state.
    EXPECT_EQ(rig.manager.Notifications(EObjectType::CueList), (std::vector<uint32_t>{291, NOTIFY_MODIFIED}));

    CMacro add = ListMacro(ECommand::AddTarget);
    add.SetValue(CArgument::CArgumentOfString("Spot 1"));
    rig.cuelist->OnMacro(add);
    // Differs from the target already there in case only, so labels are matched without regard to
    // case.
    add.SetValue(CArgument::CArgumentOfString("SPOT 1"));
    rig.cuelist->OnMacro(add);
    EXPECT_EQ(rig.cuelist->GetCountTarget(), 1u) << "a label already there is not added again";

    // RemoveTarget accepts a label or an index, told apart by the type of the value. A label
    // nobody has and index 3 in a list of one both leave the target there; "spot 1" then finds
    // "Spot 1".
    CMacro remove = ListMacro(ECommand::RemoveTarget);
    remove.SetValue(CArgument::CArgumentOfString("nobody"));
    rig.cuelist->OnMacro(remove);
    EXPECT_EQ(rig.cuelist->GetCountTarget(), 1u);
    remove.SetValue(CArgument::CArgumentOfUnsigned(3));
    rig.cuelist->OnMacro(remove);
    EXPECT_EQ(rig.cuelist->GetCountTarget(), 1u);
    remove.SetValue(CArgument::CArgumentOfString("spot 1"));
    rig.cuelist->OnMacro(remove);
    EXPECT_EQ(rig.cuelist->GetCountTarget(), 0u);

    CMacro cue = ListMacro(ECommand::Add);
    // Index 1 is the row to insert at, and -1 appends.
    cue.SetIndex1(-1);
    rig.cuelist->OnMacro(cue);
    CMacro drop = ListMacro(ECommand::Remove);
    drop.SetValue(CArgument::CArgumentOfUnsigned(5));
    // Cleared after the Add, so that the empty list below speaks for the Remove only.
    rig.manager.Clear();
    rig.cuelist->OnMacro(drop);
    EXPECT_TRUE(rig.manager.notified.empty()) << "an index out of range does nothing";
    EXPECT_EQ(rig.cuelist->GetCount(), 1u);

    CMacro release = ListMacro(ECommand::ccSetReleaseTime);
    // Whatever becomes of a negative time, the stored release time has to stay positive.
    release.SetValue(CArgument::CArgumentOfTime(CTime(-3.0)));
    rig.cuelist->OnMacro(release);
    EXPECT_TRUE(rig.cuelist->GetReleaseTime().IsPositive());
    release.SetValue(CArgument::CArgumentOfTime(CTime(3.0)));
    rig.cuelist->OnMacro(release);
    // The command writes the time to the options as well as to this cuelist.
    EXPECT_DOUBLE_EQ(rig.options.GetReleaseTime().GetTotalSeconds(), 3.0) << "the next cuelist starts with it";
}

TEST(Cuelist, RenamedTargetLeavesWithItsStreams)
{
    // Three targets; B is renamed to C's label, so B goes and C stays with its
    // own values, getting B's where C had none.
    CueRig rig;
    CCue* cue = rig.AddCue();
    rig.cuelist->AddTarget("A", true);
    rig.cuelist->AddTarget("B", true);
    rig.cuelist->AddTarget("C", true);
    // Stream i of a cue belongs to target i. B holds features 3 and 9, C only feature 3, so the
    // merge meets one feature that both have and one that is missing in C.
    rig.Set(cue, 0, 3, Float(0.1f));
    rig.Set(cue, 1, 3, Float(0.2f));
    rig.Set(cue, 1, 9, Float(0.25f));
    rig.Set(cue, 2, 3, Float(0.3f));
    // Setting the label on the target itself leaves two targets called C in the list; the
    // duplicate goes only with the RemoveDuplicateTargets call that follows, which returns true
    // because it removed one.
    rig.cuelist->GetTarget(1)->SetLabel("C", true);
    EXPECT_TRUE(rig.cuelist->RemoveDuplicateTargets());
    ASSERT_EQ(rig.cuelist->GetCountTarget(), 2u);
    // The cue must lose a stream along with the target. If it kept three, the streams after the
    // removed one would belong to the wrong targets.
    ASSERT_EQ(cue->GetStreamCount(), 2u);
    EXPECT_EQ(rig.cuelist->GetTarget(1)->GetLabel(), "C");
    EXPECT_FLOAT_EQ(cue->GetStream(0)->FindChange(3)->GetValue().GetFloat(), 0.1f);
    // Both had feature 3: C's 0.3 stays and B's 0.2 is dropped.
    EXPECT_FLOAT_EQ(cue->GetStream(1)->FindChange(3)->GetValue().GetFloat(), 0.3f);
    // Asserted before the value is read through the pointer. C had no feature 9, so B's 0.25 has
    // moved over.
    ASSERT_NE(cue->GetStream(1)->FindChange(9), nullptr);
    EXPECT_FLOAT_EQ(cue->GetStream(1)->FindChange(9)->GetValue().GetFloat(), 0.25f);
}

// One cuelist element and what reading it into an empty cuelist gives. The name becomes part of
// the test's name, so it may hold only letters, digits and underscores and must be unique in the
// table.
struct ReadRow
{
    const char* name;
    const char* xml;
    // The repeat attribute wins over the older flags: "Bounce" gives 1 and an unknown word 4.
    // Without it, loop counts as true when absent and gives 0. Loop is true only when spelled
    // exactly so; "TRUE" falls through to random, which gives 2. With neither loop nor random the
    // result is 3, and the bounce flag does not change that.
    uint32_t repeat;
    // In list order after sorting. A cue without a number takes the next whole one, so 6.0 follows
    // 5.3. The part after the dot counts as a whole number and not as a decimal fraction, which is
    // why 65535.100 follows 65535.99.
    std::vector<std::string> numbers;
    // Of two equal labels the later place stays: A, B, A becomes B, A. The streams move along: B
    // keeps its Zoom, feature 9, and the remaining A has its own Iris, 6, followed by the Dimmer,
    // 3, of the A that went.
    std::vector<std::string> targets;
    // Per target, the features of the first cue's stream.
    std::vector<std::vector<uint32_t>> firstCueFeatures;
};

// Adds nothing of its own; it exists to carry the row as gtest's parameter.
class CuelistReading : public ::testing::TestWithParam<ReadRow>
{
};

TEST_P(CuelistReading, Reads)
{
    const ReadRow& row = GetParam();
    CueRig rig;
    // The root element belongs to the document, so the document has to stay alive until ReadXml
    // returns.
    auto document = Parse(row.xml);
    rig.cuelist->ReadXml(document->RootElement());
    EXPECT_EQ(rig.cuelist->GetRepeat(), row.repeat);
    EXPECT_EQ(Numbers(*rig.cuelist), row.numbers);
    std::vector<std::string> targets;
    for (uint32_t i = 0; i < rig.cuelist->GetCountTarget(); ++i)
        targets.push_back(rig.cuelist->GetTarget(static_cast<int32_t>(i))->GetLabel());
    EXPECT_EQ(targets, row.targets);
    // An empty expectation skips the streams, which also covers the rows without any cue, where
    // there would be no row 0 to look at.
    if (!row.firstCueFeatures.empty()) {
        const CCue* cue = rig.cuelist->GetCue(0);
        // Asserted because the loop uses s to index the expected features too.
        ASSERT_EQ(cue->GetStreamCount(), row.firstCueFeatures.size());
        for (uint32_t s = 0; s < cue->GetStreamCount(); ++s) {
            std::vector<uint32_t> features;
            for (uint32_t c = 0; c < cue->GetStream(s)->GetChangeCount(); ++c)
                features.push_back(cue->GetStream(s)->GetChange(c)->GetAttribute());
            EXPECT_EQ(features, row.firstCueFeatures[s]) << "stream " << s;
        }
    }
    // Reading must end with this notification, after any others it sends for the cuelist. Calling
    // back() relies on at least one having been sent.
    EXPECT_EQ(rig.manager.Notifications(EObjectType::CueList).back(), NOTIFY_UNKNOWN);
}

// Besides attributes and numbering, the table feeds in XML that is not made of elements alone: a
// comment within a stream, and the line breaks and indentation of a pretty-printed file. Neither
// may turn into an extra cue, target, stream or change. The last argument names each test after
// its row.
INSTANTIATE_TEST_SUITE_P(
    Table, CuelistReading,
    ::testing::Values(
        ReadRow{"NumberAfterFiveThree",
                "<cuelist><cues><cue number=\"5.3\"/><cue/></cues></cuelist>", 0, {"5.3", "6.0"}, {}, {}},
        // Past the last whole number on the part after the dot, and past the
        // very last number a duplicate: never 0, which reads back as no number.
        ReadRow{"NumberAfterTheLastWholeNumber",
                "<cuelist><cues><cue number=\"65535.99\"/><cue/><cue number=\"65535.65535\"/><cue/></cues></cuelist>",
                0, {"65535.99", "65535.100", "65535.65535", "65535.65535"}, {}, {}},
        ReadRow{"NoRepeatNoLoopNoRandomIsOff", "<cuelist loop=\"false\" random=\"false\"/>", 3, {}, {}, {}},
        ReadRow{"BounceFlagAloneIsOff", "<cuelist loop=\"false\" bounce=\"true\"/>", 3, {}, {}, {}},
        ReadRow{"RandomFlag", "<cuelist loop=\"false\" random=\"true\"/>", 2, {}, {}, {}},
        ReadRow{"LoopByDefault", "<cuelist/>", 0, {}, {}, {}},
        ReadRow{"LoopOnlyForExactTrue", "<cuelist loop=\"TRUE\" random=\"true\"/>", 2, {}, {}, {}},
        ReadRow{"RepeatWins", "<cuelist loop=\"true\" random=\"true\" repeat=\"Bounce\"/>", 1, {}, {}, {}},
        ReadRow{"UnknownRepeat", "<cuelist repeat=\"Ping\"/>", 4, {}, {}, {}},
        ReadRow{"SortedByNumber",
                "<cuelist><cues><cue number=\"3.0\"/><cue number=\"1.5\"/><cue number=\"2.0\"/></cues></cuelist>", 0,
                {"1.5", "2.0", "3.0"}, {}, {}},
        ReadRow{"DuplicateTargetsKeepTheLaterWithStreamsAligned",
                "<cuelist><targets><target>A</target><target>B</target><target>A</target></targets><cues>"
                "<cue number=\"1.0\"><stream><change attribute=\"Dimmer\"/></stream>"
                "<stream><change attribute=\"Zoom\"/></stream>"
                "<stream><change attribute=\"Iris\"/></stream></cue></cues></cuelist>",
                0, {"1.0"}, {"B", "A"}, {{9}, {6, 3}}},
        ReadRow{"CommentInAStream",
                "<cuelist><targets><target>A</target></targets><cues><cue number=\"1.0\"><stream><!-- x -->"
                "<change attribute=\"Dimmer\"/></stream></cue></cues></cuelist>",
                0, {"1.0"}, {"A"}, {{3}}},
        ReadRow{"PrettyPrintedMakesNoExtraObjects",
                "<cuelist label=\"L\">\n  <targets>\n    <target>A</target>\n  </targets>\n  <cues>\n"
                "    <cue number=\"1.0\">\n      <stream>\n        <change attribute=\"Dimmer\">\n"
                "          <argument type=\"Float\">0.5</argument>\n        </change>\n      </stream>\n"
                "    </cue>\n  </cues>\n</cuelist>\n",
                0, {"1.0"}, {"A"}, {{3}}}),
    [](const ::testing::TestParamInfo<ReadRow>& info) { return std::string(info.param.name); });

TEST(Cuelist, ReadingATakenLabelAsksForAUniqueOne)
{
    CueRig rig;
    rig.cuelist->SetUniqueLabel([](const std::string& label) { return label + " - Copy"; });
    auto document = Parse("<cuelist label=\"Chase\"/>");
    rig.cuelist->ReadXml(document->RootElement());
    EXPECT_EQ(rig.cuelist->GetLabel(), "Chase - Copy");
}

TEST(Cuelist, WritesAttributesInOrderAndRoundTripsByteForByte)
{
    CueRig rig;
    // Repeat 1 is written twice: as the word "Bounce" and as the older loop, bounce and random
    // flags, here false, true, false.
    rig.cuelist->SetRepeat(1);
    rig.cuelist->SetPrecedence(0);
    // Written as 00-00-02-50: the last field holds hundredths, so 2.5 seconds becomes 02-50.
    rig.cuelist->SetReleaseTime(CTime(2.5), true);
    CCue* first = rig.AddCue(0.5, 1.0, 2.0, 1);
    // Holds the characters that must be escaped in an attribute. Because of the double quotes in
    // the label, TinyXML puts single quotes around the value, which the expected cue text below
    // repeats.
    first->SetLabel("Open & \"shut\"");
    CCue* second = rig.AddCue(0, 3.0, 3.0);
    second->SetLink(CCueNumber(1, 0));
    rig.Set(first, 0, 3, Float(0.75f));
    rig.Set(first, 1, 14, CArgument::CArgumentOfColourRgba(CColourRgba(10, 20, 30, 255)));
    // A change that refers to a palette is written without its argument, so the 2 set here does
    // not appear in the text and the element closes itself.
    rig.Set(second, 0, 27, CArgument::CArgumentOfUnsigned(2))->SetPalette(4);
    const std::string text = rig.Xml();
    // Cuts the text after the first '>', which leaves the opening tag of the cuelist; comparing it
    // whole pins the order of the attributes as well as their values.
    EXPECT_EQ(text.substr(0, text.find('>') + 1),
              "<cuelist label=\"List\" loop=\"false\" bounce=\"true\" random=\"false\" repeat=\"Bounce\" "
              "precedence=\"HTP\" chase=\"false\" release_time=\"00-00-02-50\">");
    EXPECT_NE(text.find("<cue number=\"1.0\" label='Open &amp; &quot;shut&quot;' condition=\"Follow\" "
                        "wait=\"00-00-00-00\" delay=\"00-00-00-50\" fade_in=\"00-00-01-00\" fade_out=\"00-00-02-00\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<change attribute=\"Gobo 1\" palette=\"4\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("link=\"1.0\""), std::string::npos);

    // Reads the text into a fresh rig and writes it again. Any attribute that is lost, reordered
    // or formatted differently on the way makes the two texts differ.
    CueRig copy;
    auto document = Parse(text);
    copy.cuelist->ReadXml(document->RootElement());
    EXPECT_EQ(copy.Xml(), text);

    const std::string path = testing::TempDir() + "cuelist_round_trip.xml";
    {
        // The inner block closes the stream, and with that flushes the file, before xmllint opens
        // it.
        std::ofstream file(path);
        file << "<?xml version=\"1.0\" ?>\n" << text << "\n";
    }
    // An independent parser has to accept the text too, as TinyXML could be lenient about its own
    // output. This needs xmllint on the machine running the tests.
    EXPECT_TRUE(RunCommand("xmllint --noout " + path + " 2>&1")) << text;
    std::remove(path.c_str());
}

TEST(Cuelist, ClearingTargetsKeepsEmptiedStreams)
{
    CueRig rig;
    CCue* cue = rig.AddCue();
    // Setting a feature on stream 1 gives the cue streams 0 and 1, although no target has been
    // added.
    rig.Set(cue, 1, 3, Float(1.0f));
    rig.cuelist->ClearTargets();
    EXPECT_EQ(rig.cuelist->GetCountTarget(), 0u);
    // Clearing the targets empties the streams but does not take them away, so the cue still has
    // two.
    ASSERT_EQ(cue->GetStreamCount(), 2u);
    EXPECT_EQ(cue->GetStream(1)->GetChangeCount(), 0u);
    rig.cuelist->AddTarget("New", true);
    // The new target appends a stream of its own instead of taking over an empty one: 2 + 1 = 3.
    EXPECT_EQ(cue->GetStreamCount(), 3u);
    EXPECT_EQ(rig.cuelist->GetTarget(0)->GetLabel(), "New");
}

TEST(Cuelist, ModifiedStateClearsDownAndRisesUp)
{
    CueRig rig;
    CCue* cue = rig.AddCue();
    CCueChange* change = rig.Set(cue, 0, 3, Float(1.0f));
    // Called on the cuelist only; the three checks after it show that the cleared flag reaches the
    // cue and its change.
    rig.cuelist->SetModified(false);
    EXPECT_FALSE(rig.cuelist->IsModified());
    EXPECT_FALSE(cue->IsModified());
    EXPECT_FALSE(change->IsModified());
    // The opposite direction: a new value, 0.5 after 1.0, set on the innermost object marks the
    // cuelist as modified.
    change->SetValue(Float(0.5f));
    EXPECT_TRUE(rig.cuelist->IsModified());
}

// A cue knows its place without a search: the cuelist keeps it as cues are
// added, inserted, removed, put back by an undo, moved by their numbers,
// read from a file and cleared. After each step every cue's place is its
// row, the labels are in the expected order and a cue's report carries its
// row; a cue outside the list (another list's) has none.
TEST(Cuelist, EveryCueKnowsItsPlaceThroughEachEditOfTheList)
{
    CueRig rig;
    // A command for a cue goes through the cuelist: index 0 names the list and index 1 the row
    // within it.
    const auto cueMacro = [](int32_t command, int32_t row) {
        CMacro macro(EObjectType::Cue, command);
        macro.SetIndex0(0);
        macro.SetIndex1(row);
        return macro;
    };
    // Adds a cue and then labels it by its row, since the Add command hands nothing back.
    const auto add = [&](int32_t row, const std::string& label) {
        CMacro macro = ListMacro(ECommand::Add);
        macro.SetIndex1(row);
        rig.cuelist->OnMacro(macro);
        // Works out where the cue went, from the count after the Add: a negative row, or one past
        // the end, means the last row. The sign is tested first, because a negative row cast to
        // unsigned would be huge.
        const auto at = row < 0 || static_cast<uint32_t>(row) >= rig.cuelist->GetCount()
                            ? static_cast<int32_t>(rig.cuelist->GetCount()) - 1
                            : row;
        CMacro name = cueMacro(ECommand::SetLabel, at);
        name.SetValue(CArgument::CArgumentOfString(label));
        rig.cuelist->OnMacro(name);
    };
    const auto remove = [&](uint32_t row) {
        CMacro macro = ListMacro(ECommand::Remove);
        macro.SetValue(CArgument::CArgumentOfUnsigned(row));
        rig.cuelist->OnMacro(macro);
    };
    // Gives the cue a number. The steps that expect it to move send the command to the list
    // afterwards as well.
    const auto number = [&](int32_t row, const CCueNumber& value) {
        CMacro macro = cueMacro(231, row);
        macro.SetValue(CArgument::CArgumentOfCueNumber(value));
        rig.cuelist->OnMacro(macro);
    };
    // The same command number sent to the cuelist instead of a cue; this is what puts the rows in
    // the order of their numbers.
    const auto sortByNumber = [&] {
        CMacro macro = ListMacro(231);
        macro.SetValue(CArgument::CArgumentOfCueNumber(CCueNumber(1, 0)));
        rig.cuelist->OnMacro(macro);
    };
    // An edit and the labels expected from top to bottom after it. The edits build on each other,
    // so a step cannot be moved or left out without changing the expectations that follow.
    struct Step
    {
        const char* name;
        std::function<void()> edit;
        std::vector<std::string> labels;
    };
    // A to D start as 1.0 to 4.0, E goes in front as 0.0 and F between 1.0 and 2.0 as 1.1. D
    // renumbered to 0.5 therefore belongs between E and A, and E renumbered to 9.0 belongs after
    // C.
    const Step steps[] = {
        {"appended", [&] { for (const char* label : {"A", "B", "C", "D"}) add(-1, label); }, {"A", "B", "C", "D"}},
        {"inserted at the front", [&] { add(0, "E"); }, {"E", "A", "B", "C", "D"}},
        {"inserted in the middle", [&] { add(2, "F"); }, {"E", "A", "F", "B", "C", "D"}},
        {"removed from the middle", [&] { remove(1); }, {"E", "F", "B", "C", "D"}},
        // An undo of the removal puts a cue back at its row with its number.
        {"the removal undone", [&] { add(1, "A"); number(1, CCueNumber(1, 0)); }, {"E", "A", "F", "B", "C", "D"}},
        {"the last moved up by its number", [&] { number(5, CCueNumber(0, 5)); sortByNumber(); },
         {"E", "D", "A", "F", "B", "C"}},
        {"the first moved down by its number", [&] { number(0, CCueNumber(9, 0)); sortByNumber(); },
         {"D", "A", "F", "B", "C", "E"}},
        {"removed the last", [&] { remove(5); }, {"D", "A", "F", "B", "C"}},
        {"removed the first", [&] { remove(0); }, {"A", "F", "B", "C"}},
        {"read from a file out of order",
         [&] {
             // Reading adds to the cues already there. H at 0.2 sorts before A at 1.0 and G at
             // 30.0 after C at 3.0, so rows change for old and new cues alike.
             auto document = Parse("<cuelist><cues><cue number=\"30.0\" label=\"G\"/><cue number=\"0.2\" label=\"H\"/>"
                                   "</cues></cuelist>");
             rig.cuelist->ReadXml(document->RootElement());
         },
         {"H", "A", "F", "B", "C", "G"}},
        {"cleared", [&] { rig.cuelist->ClearCues(); }, {}},
        {"appended after the clear", [&] { add(-1, "I"); add(-1, "J"); }, {"I", "J"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        std::vector<std::string> labels;
        for (uint32_t row = 0; row < rig.cuelist->GetCount(); ++row) {
            CCue* cue = rig.cuelist->GetCue(row);
            labels.push_back(cue->GetLabel());
            // The place is asked both of the cue and of the list, and the two have to agree with
            // the row the cue was fetched from.
            EXPECT_EQ(cue->GetIndex(), static_cast<int32_t>(row)) << cue->GetLabel();
            EXPECT_EQ(rig.cuelist->IndexOfCue(cue), static_cast<int32_t>(row)) << cue->GetLabel();
            rig.manager.Clear();
            // The label must really change for a report to be sent, hence the added mark. The
            // report's index 1 then shows which row the cue believes it has.
            cue->SetLabel(cue->GetLabel() + "'");
            // Asserted because back() on an empty vector is undefined.
            ASSERT_FALSE(rig.manager.notified.empty());
            EXPECT_EQ(rig.manager.notified.back().GetCommand(), ECommand::GetLabel);
            EXPECT_EQ(rig.manager.notified.back().GetIndex1(), static_cast<int32_t>(row)) << cue->GetLabel();
            // Puts the label back, or the next step would find the mark in its labels.
            cue->SetLabel(labels.back());
        }
        EXPECT_EQ(labels, step.labels);
    }
    CueRig other;
    // Row 0 exists in both lists, so looking at the cue's own place without checking that the list
    // holds this cue there would give 0.
    CCue* stranger = other.AddCue();
    EXPECT_EQ(rig.cuelist->IndexOfCue(stranger), -1) << "a cue of another list at a row this list has";
    EXPECT_EQ(rig.cuelist->IndexOfCue(nullptr), -1);
}

} // namespace

// A cue number of the file that is no cue number is refused with a line that
// counts them and names the first, never wrapped or rounded into another: the cue takes the
// number after the one before, as a cue without a number does. A link that
// is no cue number leaves the cue without one.
TEST(Cuelist, CueNumbersOutOfRangeAreRefusedWithALogLine)
{
    // Static, so that the sink below can reach it without a capture. It therefore outlives the
    // test and is emptied first in case the test runs more than once in a process.
    static std::vector<std::string> lines;
    lines.clear();
    // Keeps only the lines logged under "Cue", so that messages from other sources cannot upset
    // the comparison.
    SetLogSink([](const std::string& source, const std::string& text, int) {
        if (source == "Cue")
            lines.push_back(text);
    });
    CueRig rig;
    auto document = Parse("<cuelist><cues>"
                          "<cue number=\"4.0\"/><cue number=\"-5\"/><cue number=\"nan\"/><cue number=\"1e309\"/>"
                          "<cue number=\"65536.0\"/><cue number=\"9.70000\"/><cue number=\"20.5\" link=\"-1\"/>"
                          "</cues></cuelist>");
    rig.cuelist->ReadXml(document->RootElement());
    // Takes the sink out again, so that later tests do not log into this vector.
    SetLogSink(nullptr);
    // After 4.0 the five refused numbers continue as 5.0 to 9.0. 65536.0 is one past the range,
    // and 9.70000 fails on its part after the dot, as 70000 is above 65535; the 9.0 in the result
    // comes from counting on and not from that text. With the link of -1 this makes six refusals.
    EXPECT_EQ(Numbers(*rig.cuelist),
              (std::vector<std::string>{"4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "20.5"}));
    // The cue keeps its valid number 20.5; only the link is dropped and equals a
    // default-constructed number.
    EXPECT_EQ(rig.cuelist->GetCue(6)->GetLink(), CCueNumber());
    // One line for the cuelist counts them and shows the first.
    EXPECT_EQ(lines, std::vector<std::string>{"Refused 6 cue numbers of cuelist \"" + rig.cuelist->GetLabel() +
                                              "\" (the first: \"number\" \"-5\"): not a number 0 to 65535 with "
                                              "an optional part after a dot"});
}
