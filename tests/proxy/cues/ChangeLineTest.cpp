// A change line: empty as made, filled from a cue change with all six
// fields and from a programmer change with attribute and value only, and
// turned into the four macros of its change address.
#include "CueCopyRig.h"

#include "proxy/cues/ChangeLine.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

// Flattens a batch into text in batch order, so that one comparison checks the number of macros,
// their order, their addresses and their values.
std::vector<std::string> LinesOf(const CMacroBatch& batch)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < batch.GetCount(); ++i)
        lines.push_back(Line(batch.Get(i)));
    return lines;
}

// No palette is written as -1, since 0 is a palette of its own. A value not yet set shows as kind
// Unknown.
TEST(ChangeLineTest, AnEmptyLineHoldsZeroTimesAnEmptyValueAndNoPalette)
{
    const CChangeLine line;
    EXPECT_TRUE(line.GetDelay().Equals(CTime()));
    EXPECT_TRUE(line.GetFadeIn().Equals(CTime()));
    EXPECT_TRUE(line.GetFadeOut().Equals(CTime()));
    EXPECT_EQ(line.GetValue().GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(line.GetPalette(), -1);
}

TEST(ChangeLineTest, TheFourMacrosCarryTheTimesAndThePaletteAtTheChangesAddress)
{
    struct Case
    {
        const char* name;
        int32_t palette;
        std::string paletteText;
    };
    // A line without a palette still sends its palette macro, with -1 as the value. The rows 0 and
    // 255 make sure that 0 is not taken for none.
    const Case cases[] = {{"own value", -1, "-1"}, {"palette 0", 0, "0"}, {"palette 255", 255, "255"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Delay, fade in and fade out get 1, 2 and 3 seconds, so two swapped times would show in
        // the expected text.
        const CChangeLine line(3, CArgument::CArgumentOfFloat(0.5f), c.palette, CTime(0, 0, 1), CTime(0, 0, 2),
                               CTime(0, 0, 3));
        CMacroBatch batch;
        line.AddMacros(batch, 4, 5, 6, 7);
        EXPECT_EQ(LinesOf(batch), (std::vector<std::string>{
                                      "51/81@4.5.6.7 " + TimeText(1),
                                      "51/83@4.5.6.7 " + TimeText(2),
                                      "51/85@4.5.6.7 " + TimeText(3),
                                      "51/146@4.5.6.7 " + c.paletteText,
                                  }));
        EXPECT_FALSE(batch.IsUndoable());
    }
}

TEST(ChangeLineTest, ACueChangeGivesAllSixFields)
{
    CueRig rig;
    rig.Build(1, 1, 1, 1);
    // The second change names only attribute and value, so it is fed with palette -1 and zero
    // times. That makes it the right one to show old fields being replaced.
    FeedChanges(rig, 0, 0, 0, {{14, CArgument::CArgumentOfFloat(0.25f), 7, 1, 2, 3}, {3, CArgument::CArgumentOfFloat(0.75f)}});
    CChangeLine line;
    line.FromCueChange(*rig.StreamAt(0, 0, 0).GetChange(0));
    EXPECT_EQ(line.GetAttribute(), 14);
    EXPECT_FLOAT_EQ(line.GetValue().GetFloat(), 0.25f);
    EXPECT_EQ(line.GetPalette(), 7);
    EXPECT_TRUE(line.GetDelay().Equals(CTime(0, 0, 1)));
    EXPECT_TRUE(line.GetFadeIn().Equals(CTime(0, 0, 2)));
    EXPECT_TRUE(line.GetFadeOut().Equals(CTime(0, 0, 3)));

    // Filling again replaces every field, the palette included.
    line.FromCueChange(*rig.StreamAt(0, 0, 0).GetChange(1));
    EXPECT_EQ(line.GetAttribute(), 3);
    EXPECT_EQ(line.GetPalette(), -1);
    // The delay of 1 second from the first change must not linger: a zero time overwrites like any
    // other.
    EXPECT_TRUE(line.GetDelay().Equals(CTime()));

    // The line stays when the change goes.
    FeedChanges(rig, 0, 0, 0, {});
    // An empty list sets the stream's count to 0. The line holds its own values, so 0.75 can still
    // be copied from it afterwards.
    CChangeLine copy;
    copy.Assign(line);
    EXPECT_FLOAT_EQ(copy.GetValue().GetFloat(), 0.75f);
}

TEST(ChangeLineTest, AProgrammerChangeGivesAttributeAndValueAndLeavesTimesAndPalette)
{
    CueRig rig;
    CPrxProgrammer& programmer = *rig.hub.GetProgrammer();
    // The replies run from the outside in: the count of streams, then the count of changes in
    // stream 0, then the fields of change 0, which need that change to be there.
    rig.FromEngine(Reply(EObjectType::Programmer, ECommand::GetCount, {}, Number(1)));
    rig.FromEngine(Reply(EObjectType::ProgrammerStream, ECommand::GetCount, {0}, Number(1)));
    rig.FromEngine(Reply(EObjectType::ProgrammerChange, ECommand::GetAttribute, {0, 0}, Number(9)));
    rig.FromEngine(Reply(EObjectType::ProgrammerChange, ECommand::GetValue, {0, 0}, CArgument::CArgumentOfFloat(0.4f)));
    // Stops the test before GetChange(0) is dereferenced on a stream without changes.
    ASSERT_EQ(programmer.GetStream(0)->GetCount(), 1u);

    // The line starts with non-zero times and palette 5, so anything the fill wrongly reset would
    // show. Attribute 2 becomes 9 and the empty value becomes 0.4.
    CChangeLine line(2, CArgument(), 5, CTime(0, 0, 4), CTime(0, 0, 5), CTime(0, 0, 6));
    line.FromProgrammerChange(*programmer.GetStream(0)->GetChange(0));
    EXPECT_EQ(line.GetAttribute(), 9);
    EXPECT_FLOAT_EQ(line.GetValue().GetFloat(), 0.4f);
    EXPECT_EQ(line.GetPalette(), 5);
    EXPECT_TRUE(line.GetDelay().Equals(CTime(0, 0, 4)));
    EXPECT_TRUE(line.GetFadeOut().Equals(CTime(0, 0, 6)));
}

} // namespace
