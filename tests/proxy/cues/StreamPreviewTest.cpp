// A stream preview: taken from a cue stream with its target's label and
// every change, or from a programmer stream with zero times, read past its
// end, assigned to itself, and turned into the label macro and five macros
// per line.
#include "CueCopyRig.h"

#include "proxy/cues/StreamPreview.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerStream.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

// Renders the batch in order, one text per macro through the rig's Line, so that a single
// comparison checks content and order together.
std::vector<std::string> LinesOf(const CMacroBatch& batch)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < batch.GetCount(); ++i)
        lines.push_back(Line(batch.Get(i)));
    return lines;
}

// One cuelist with targets "Spot" and "Wash" and one cue: Spot's stream
// has three changes, Wash's none.
class StreamPreviewTest : public ::testing::Test
{
protected:
    // GoogleTest builds the fixture anew for each test, so a test may empty or rebuild the rig
    // without touching the others.
    StreamPreviewTest()
    {
        rig.Build(1, 1, 0, 2);
        FeedTargets(rig, 0, {"Spot", "Wash"});
        // Each entry reads attribute, value, palette, delay, fade in, fade out, and times left out
        // count as zero. The entry for 27 therefore has palette -1, delay 0, fade in 5 and fade
        // out 0.
        FeedChanges(rig, 0, 0, 0,
                    {{3, CArgument::CArgumentOfFloat(0.5f), -1, 1, 2, 3},
                     {14, CArgument::CArgumentOfFloat(0.25f), 4},
                     {27, CArgument::CArgumentOfUnsigned(2), -1, 0, 5}});
    }

    CueRig rig;
};

TEST_F(StreamPreviewTest, AStreamOfThreeChangesPastesAsSixteenMacros)
{
    CStreamPreview preview;
    preview.FromCueStream(rig.StreamAt(0, 0, 0));
    EXPECT_EQ(preview.GetLabel(), "Spot");
    ASSERT_EQ(preview.GetCount(), 3u);
    EXPECT_EQ(preview.GetLine(1).GetPalette(), 4);

    CMacroBatch batch;
    // The three numbers become the address @2.3.1 of the macros. They name the place to paste to
    // and are independent of the 0, 0, 0 the stream was read from.
    preview.AddMacros(batch, 2, 3, 1);
    // Gives the four macros that follow a change's 50/20 line. They need a fourth index, j, the
    // change's place in the preview, while the 50/20 line carries only the stream's three.
    auto change = [](int j, const std::string& delay, const std::string& fadeIn, const std::string& fadeOut,
                     const std::string& palette) {
        const std::string at = "@2.3.1." + std::to_string(j) + " ";
        return std::vector<std::string>{"51/81" + at + delay, "51/83" + at + fadeIn, "51/85" + at + fadeOut,
                                        "51/146" + at + palette};
    };
    std::vector<std::string> expected = {"50/16@2.3.1 \"Spot\"", "50/20@2.3.1 3 | 0.5"};
    for (const std::string& line : change(0, TimeText(1), TimeText(2), TimeText(3), "-1"))
        expected.push_back(line);
    expected.push_back("50/20@2.3.1 14 | 0.25");
    for (const std::string& line : change(1, TimeText(0), TimeText(0), TimeText(0), "4"))
        expected.push_back(line);
    expected.push_back("50/20@2.3.1 27 | 2");
    for (const std::string& line : change(2, TimeText(0), TimeText(5), TimeText(0), "-1"))
        expected.push_back(line);
    EXPECT_EQ(LinesOf(batch), expected);
    // One label and three changes of five macros each: 1 + 3 * 5 = 16.
    EXPECT_EQ(batch.GetCount(), 16u);
    EXPECT_FALSE(batch.IsUndoable());
}

TEST_F(StreamPreviewTest, AStreamWithoutChangesPastesOnlyItsLabel)
{
    CStreamPreview preview;
    preview.FromCueStream(rig.StreamAt(0, 0, 0));
    // This read goes into a preview that still holds Spot's three lines, so the count of zero
    // below shows that reading replaces lines and does not append.
    preview.FromCueStream(rig.StreamAt(0, 0, 1));
    EXPECT_EQ(preview.GetLabel(), "Wash");
    EXPECT_EQ(preview.GetCount(), 0u);
    CMacroBatch batch;
    preview.AddMacros(batch, 0, 0, 1);
    EXPECT_EQ(LinesOf(batch), (std::vector<std::string>{"50/16@0.0.1 \"Wash\""}));
}

TEST_F(StreamPreviewTest, ReadsPastTheEndGiveEmptyLinesAndSelfAssignmentKeepsEverything)
{
    CStreamPreview preview;
    preview.FromCueStream(rig.StreamAt(0, 0, 0));
    // Three lines have the indexes 0 to 2, so 3 is the first one past the end. 0xffffffff is the
    // largest index and would wrap to 0 in a bounds check that adds one.
    for (uint32_t index : {3u, 4u, 0xffffffffu}) {
        const CChangeLine line = preview.GetLine(index);
        EXPECT_EQ(line.GetValue().GetKind(), ArgumentKind::Unknown) << index;
        EXPECT_TRUE(line.GetDelay().Equals(CTime())) << index;
        EXPECT_TRUE(line.GetFadeIn().Equals(CTime())) << index;
    }
    // An Assign that emptied its target before copying would lose the lines here.
    preview.Assign(preview);
    EXPECT_EQ(preview.GetCount(), 3u);
    EXPECT_EQ(preview.GetLabel(), "Spot");

    // A copy is deep: it outlives the stream it was taken from.
    CStreamPreview copy;
    copy.Assign(preview);
    // The source first loses its changes, then Build(0) leaves no cuelist, so the copy has to
    // answer from its own storage.
    FeedChanges(rig, 0, 0, 0, {});
    rig.Build(0);
    EXPECT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(copy.GetLine(2).GetValue().GetUnsigned(), 2u);
}

TEST_F(StreamPreviewTest, AProgrammerStreamGivesItsFixturesLabelAndZeroTimes)
{
    rig.FromEngine(Reply(EObjectType::FixtureManager, ECommand::GetCount, {}, Number(1)));
    rig.FromEngine(Reply(EObjectType::Fixture, ECommand::GetLabel, {0}, Text("Spot")));
    // There are two streams, but only stream 0 gets a fixture and changes below. Stream 1 stays
    // bare for the last part of the test.
    rig.FromEngine(Reply(EObjectType::Programmer, ECommand::GetCount, {}, Number(2)));
    rig.FromEngine(Reply(EObjectType::ProgrammerStream, ECommand::GetFixture, {0}, Text("Spot")));
    rig.FromEngine(Reply(EObjectType::ProgrammerStream, ECommand::GetCount, {0}, Number(2)));
    for (int32_t c = 0; c < 2; ++c) {
        rig.FromEngine(Reply(EObjectType::ProgrammerChange, ECommand::GetAttribute, {0, c}, Number(c == 0 ? 3u : 14u)));
        rig.FromEngine(Reply(EObjectType::ProgrammerChange, ECommand::GetValue, {0, c}, CArgument::CArgumentOfFloat(0.1f * (c + 1))));
    }
    CPrxProgrammer& programmer = *rig.hub.GetProgrammer();

    // A preview that held a cue stream's lines with times.
    CStreamPreview preview;
    preview.FromCueStream(rig.StreamAt(0, 0, 0));
    preview.FromProgrammerStream(*programmer.GetStream(0));
    EXPECT_EQ(preview.GetLabel(), "Spot");
    ASSERT_EQ(preview.GetCount(), 2u);
    EXPECT_EQ(preview.GetLine(1).GetAttribute(), 14);
    EXPECT_FLOAT_EQ(preview.GetLine(1).GetValue().GetFloat(), 0.2f);
    for (uint32_t j = 0; j < 2; ++j) {
        EXPECT_TRUE(preview.GetLine(j).GetDelay().Equals(CTime())) << j;
        EXPECT_TRUE(preview.GetLine(j).GetFadeIn().Equals(CTime())) << j;
        EXPECT_TRUE(preview.GetLine(j).GetFadeOut().Equals(CTime())) << j;
    }

    // Without a fixture the label stays as it was.
    CStreamPreview kept("Before", {CChangeLine(1, CArgument(), -1)});
    // The line given to the constructor goes although the label stays: the lines are replaced by
    // the stream's, here none, while the label is overwritten only when there is a fixture.
    kept.FromProgrammerStream(*programmer.GetStream(1));
    EXPECT_EQ(kept.GetLabel(), "Before");
    EXPECT_EQ(kept.GetCount(), 0u);
}

} // namespace
