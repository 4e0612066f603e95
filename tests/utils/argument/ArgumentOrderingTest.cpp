/*
 * Pins down how CArgument compares, calculates, matches trigger patterns, reports times and keeps
 * references to actionlists and actions, mostly through tables in which a row holds a name, the
 * inputs and the expected result. Small builders turn plain numbers into arguments of one kind, so
 * that a row varies just the part under test. Arithmetic runs on a copy of the table value and is
 * judged by CArgument::Equals, with the row name printed on a failure. Fades are checked as a
 * chain of subtract, scale and add rather than as one call. The reference tests share a fixture
 * whose finder callbacks log the labels they are asked for, so that the lookups themselves can be
 * checked along with the pointers they yield.
 */
#include "utils/argument/Argument.h"

#include "ArgumentSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace argument_samples;

namespace {

// Sets the red channel and leaves the others as a default CColourValue has them, so two results
// differ in red alone and a brightness comparison comes down to that byte.
CArgument ColourOfRed(std::uint8_t red)
{
    CColourValue colour;
    colour.SetRedByte(red);
    return CArgument::CArgumentOfColour(colour);
}

// Takes the fields from the largest to the smallest. The arithmetic rows further down fix 30
// frames to the second, so frames run from 0 to 29 before they carry.
CArgument TimecodeOf(unsigned hours, unsigned minutes, unsigned seconds, unsigned frames)
{
    CTimecode timecode;
    timecode.SetHours(hours);
    timecode.SetMinutes(minutes);
    timecode.SetSeconds(seconds);
    timecode.SetFrames(frames);
    return CArgument::CArgumentOfTimecode(timecode);
}

// One blade carries the value and the rotation is written as zero, so the sum that orders frames
// follows the blade, and adding or scaling two such frames leaves the rotation at zero.
CArgument FrameOf(float blade)
{
    CFrame frame;
    frame.SetBlade1A(blade);
    frame.SetRotation(0.0f);
    return CArgument::CArgumentOfFrame(frame);
}

// The number says which shape it is and the size is the part that arithmetic changes; ordering
// looks at the number instead.
CArgument ShapeOf(std::int32_t number, float size)
{
    CFxValue shape;
    shape.SetShape(number);
    shape.SetSize(size);
    return CArgument::CArgumentOfShape(shape);
}

// Builds an empty argument of the kind first, because FromText reads the text by the rules of the
// kind the argument already has. The check is an EXPECT since a googletest ASSERT can't be used in
// a function that returns a value; after a failed parse the argument is still returned and the row
// that uses it runs on.
CArgument Read(std::int32_t kind, const std::string& text)
{
    CArgument value = CArgument::CArgumentOfKind(kind);
    EXPECT_TRUE(value.FromText(text)) << text;
    return value;
}

// start + (target - start) * fraction, built the way fades build it.
CArgument Faded(const CArgument& start, const CArgument& target, float fraction)
{
    // Starts from a copy of the target, so the result has the target's kind. The order matters:
    // the difference has to be scaled before the start is added back. From 100 to 200 at 0.5 this
    // gives 200 - 100 = 100, then 50, then 150.
    CArgument result(target);
    result.Subtract(start);
    result.Scale(fraction);
    result.Add(start);
    return result;
}

} // namespace

// Each row is checked through IsLess and through IsGreaterOrEqual. Rows come in reversed or equal
// variants where a comparison that is stuck on one answer, or that is signed where it should be
// unsigned, would otherwise pass.
TEST(ArgumentOrdering, IsLessByKind)
{
    struct Case
    {
        std::string name;
        CArgument a;
        CArgument b;
        bool less;
    };
    // Several rows are built so that the wrong field would give the opposite answer. In "midi by
    // channel" the first and third numbers are larger on the left, yet channel 1 against 2
    // decides; channel -1, meaning any, sorts before channel 0. Strings compare as unsigned bytes:
    // "z" is 0x7A and comes before 0xC3, which a signed char would treat as negative. The value
    // 4000000000 would likewise be negative as a signed 32-bit number. An unknown argument is less
    // even than another unknown one.
    const std::vector<Case> cases = {
        {"float", CArgument::CArgumentOfFloat(0.25f), CArgument::CArgumentOfFloat(0.5f), true},
        {"float reversed", CArgument::CArgumentOfFloat(0.5f), CArgument::CArgumentOfFloat(0.25f), false},
        {"float equal", CArgument::CArgumentOfFloat(0.5f), CArgument::CArgumentOfFloat(0.5f), false},
        {"percentage", PercentageOf(-1.0f), PercentageOf(0.0f), true},
        {"unsigned is unsigned", CArgument::CArgumentOfUnsigned(1), CArgument::CArgumentOfUnsigned(4000000000u), true},
        {"unsigned reversed", CArgument::CArgumentOfUnsigned(4000000000u), CArgument::CArgumentOfUnsigned(1), false},
        {"command", NumberOfKind(ArgumentKind::Command, 1), NumberOfKind(ArgumentKind::Command, 2), true},
        {"cue condition", CArgument::CArgumentOfCueCondition(1), CArgument::CArgumentOfCueCondition(2), true},
        {"cue state", CArgument::CArgumentOfCueState(3), CArgument::CArgumentOfCueState(2), false},
        {"playback function", NumberOfKind(ArgumentKind::PlaybackFunction, 1),
         NumberOfKind(ArgumentKind::PlaybackFunction, 2), true},
        {"tempo divider", CArgument::CArgumentOfTempoDivider(1), CArgument::CArgumentOfTempoDivider(2), true},
        {"string", CArgument::CArgumentOfString("abc"), CArgument::CArgumentOfString("abd"), true},
        {"string prefix", CArgument::CArgumentOfString("ab"), CArgument::CArgumentOfString("abc"), true},
        {"string longer", CArgument::CArgumentOfString("abc"), CArgument::CArgumentOfString("ab"), false},
        {"string bytes", CArgument::CArgumentOfString("B"), CArgument::CArgumentOfString("a"), true},
        {"string high bytes", CArgument::CArgumentOfString("z"), CArgument::CArgumentOfString("\xC3\xA9"), true},
        {"colour brightness", ColourOfRed(10), ColourOfRed(200), true},
        {"colour brighter", ColourOfRed(200), ColourOfRed(10), false},
        {"bool off on", CArgument::CArgumentOfBool(false), CArgument::CArgumentOfBool(true), true},
        {"bool on off", CArgument::CArgumentOfBool(true), CArgument::CArgumentOfBool(false), false},
        {"bool on on", CArgument::CArgumentOfBool(true), CArgument::CArgumentOfBool(true), false},
        {"time", CArgument::CArgumentOfTime(CTime(0, 0, 10)), CArgument::CArgumentOfTime(CTime(0, 0, 11)), true},
        {"time against timecode", CArgument::CArgumentOfTime(CTime(0, 0, 10)), TimecodeOf(0, 0, 11, 0), true},
        {"time against earlier timecode", CArgument::CArgumentOfTime(CTime(0, 0, 12)), TimecodeOf(0, 0, 11, 0),
         false},
        {"midi by channel", CArgument::CArgumentOfMidiAddress(CMidiKey(9, 1, 100)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(8, 2, 0)), true},
        {"midi channel only", CArgument::CArgumentOfMidiAddress(CMidiKey(8, 2, 0)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(9, 2, 100)), false},
        {"midi any channel", CArgument::CArgumentOfMidiAddress(CMidiKey(9, -1, 0)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(9, 0, 0)), true},
        {"shape by number", ShapeOf(1, 1.0f), ShapeOf(2, 0.0f), true},
        {"shape number only", ShapeOf(2, 0.0f), ShapeOf(2, 1.0f), false},
        {"frame by sum", FrameOf(0.25f), FrameOf(0.5f), true},
        {"date", CArgument::CArgumentOfDate(CDate(2012, 3, 5)), CArgument::CArgumentOfDate(CDate(2012, 3, 6)), true},
        {"date later", CArgument::CArgumentOfDate(CDate(2013, 1, 1)), CArgument::CArgumentOfDate(CDate(2012, 12, 31)),
         false},
        {"timecode", TimecodeOf(1, 0, 0, 0), TimecodeOf(1, 0, 0, 1), true},
        {"timecode later", TimecodeOf(1, 0, 1, 0), TimecodeOf(1, 0, 0, 29), false},
        {"unknown", CArgument(), CArgument(), true},
        {"unknown before float", CArgument(), CArgument::CArgumentOfFloat(-1.0f), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsLess(c.b), c.less) << c.name;
        // The two calls have to be exact opposites for every row. For two unknown arguments this
        // means IsGreaterOrEqual is false although neither differs from the other.
        EXPECT_EQ(c.a.IsGreaterOrEqual(c.b), !c.less) << c.name;
    }
}

// For these kinds IsLess is false in both directions, so IsGreaterOrEqual is true whichever side a
// value stands on. A false IsLess therefore says nothing about whether two such values are equal.
TEST(ArgumentOrdering, KindsWithoutOrderAreNeverLess)
{
    const std::vector<std::int32_t> unordered = {
        ArgumentKind::PlayState,  ArgumentKind::Coordinate, ArgumentKind::DateAndTime, ArgumentKind::WeekdayAndTime,
        ArgumentKind::Action,     ArgumentKind::Actionlist, ArgumentKind::IpAddress,   ArgumentKind::Version,
        ArgumentKind::Digest,     ArgumentKind::DmxAddress, ArgumentKind::Range,       ArgumentKind::MacAddress,
        ArgumentKind::Path,       ArgumentKind::Money,      ArgumentKind::Image,       ArgumentKind::Point,
        ArgumentKind::CueNumber,  ArgumentKind::UdpMessage, ArgumentKind::MidiMessage, ArgumentKind::Connection};
    const std::vector<KindSample> samples = AllKindSamples();
    for (const std::int32_t kind : unordered) {
        // The kind number serves as the index, so AllKindSamples has to return its samples in kind
        // order without gaps; operator[] does no range check.
        const KindSample& sample = samples[kind];
        const CArgument value = sample.make();
        // A sample may come without a second value, in which case an argument freshly made for the
        // same kind takes its place. Both sides share the kind either way, so the result isn't
        // decided by a difference in kind.
        const CArgument other = sample.makeOther ? sample.makeOther() : CArgument::CArgumentOfKind(kind);
        EXPECT_FALSE(value.IsLess(other)) << ArgumentKindName(kind);
        EXPECT_FALSE(other.IsLess(value)) << ArgumentKindName(kind);
        EXPECT_TRUE(value.IsGreaterOrEqual(other)) << ArgumentKindName(kind);
    }
    // Cue numbers order by their own rule elsewhere; as arguments they are never less.
    EXPECT_FALSE(CArgument::CArgumentOfCueNumber(CCueNumber(1, 0)).IsLess(CArgument::CArgumentOfCueNumber(CCueNumber(2, 0))));
}

// Kinds treat the limits of their range differently. Unsigned addition and subtraction wrap modulo
// 2^32: 10 + 4294967295 gives 9, and 10 - 11 gives 4294967295. Kinds for which an operation has no
// meaning, such as strings, dates or play states, come out unchanged rather than reporting an
// error.
TEST(ArgumentArithmetic, AddSubtractAndScaleByKind)
{
    enum Operation
    {
        Add,
        Subtract,
        Scale
    };
    struct Case
    {
        std::string name;
        CArgument value;
        Operation operation;
        CArgument operand;  // for Add and Subtract
        // Rows for Add and Subtract put 0 here and rows for Scale leave the operand as a default
        // argument; the switch below reads just the one its operation needs.
        float factor;       // for Scale
        CArgument expected;
    };
    CColourValue white;
    white.SetRedByte(255);
    white.SetGreenByte(255);
    white.SetBlueByte(255);
    // Adding white to this gives 128 + 255 = 383 in red, which has to stop at 255. Wrapped into a
    // byte it would be 127, so the row tells capping from overflow.
    CColourValue halfRed;
    halfRed.SetRedByte(128);
    // Unlike its addition, unsigned scaling stays in range: 10 * 0.25 = 2.5 is cut to 2, a
    // negative product becomes 0, 4000000000 * 2 becomes 4294967295 and a factor that is not a
    // number gives 0. Shapes keep their own number and hold the size between 0 and 1, so 0.75 +
    // 0.5 ends at 1, while percentages may pass 1. Timecodes carry at 30 frames: 1 s 20 + 20
    // frames is 40 frames past the second, hence 2 s 10. A bool survives scaling from a factor of
    // 0.5 upwards.
    const std::vector<Case> cases = {
        {"float add", CArgument::CArgumentOfFloat(0.25f), Add, CArgument::CArgumentOfFloat(0.5f), 0,
         CArgument::CArgumentOfFloat(0.75f)},
        {"float subtract", CArgument::CArgumentOfFloat(0.25f), Subtract, CArgument::CArgumentOfFloat(0.5f), 0,
         CArgument::CArgumentOfFloat(-0.25f)},
        {"float scale", CArgument::CArgumentOfFloat(0.25f), Scale, {}, 3.0f, CArgument::CArgumentOfFloat(0.75f)},
        {"percentage add", PercentageOf(0.5f), Add, PercentageOf(0.75f), 0, PercentageOf(1.25f)},
        {"percentage scale", PercentageOf(0.5f), Scale, {}, 0.5f, PercentageOf(0.25f)},
        {"unsigned add wraps", CArgument::CArgumentOfUnsigned(10), Add, CArgument::CArgumentOfUnsigned(4294967295u), 0,
         CArgument::CArgumentOfUnsigned(9)},
        {"unsigned subtract wraps", CArgument::CArgumentOfUnsigned(10), Subtract, CArgument::CArgumentOfUnsigned(11), 0,
         CArgument::CArgumentOfUnsigned(4294967295u)},
        {"unsigned scale truncates", CArgument::CArgumentOfUnsigned(10), Scale, {}, 0.25f,
         CArgument::CArgumentOfUnsigned(2)},
        {"unsigned scale below zero", CArgument::CArgumentOfUnsigned(10), Scale, {}, -1.0f,
         CArgument::CArgumentOfUnsigned(0)},
        {"unsigned scale beyond range", CArgument::CArgumentOfUnsigned(4000000000u), Scale, {}, 2.0f,
         CArgument::CArgumentOfUnsigned(4294967295u)},
        {"unsigned scale not a number", CArgument::CArgumentOfUnsigned(10), Scale, {},
         std::numeric_limits<float>::quiet_NaN(), CArgument::CArgumentOfUnsigned(0)},
        {"colour add caps", CArgument::CArgumentOfColour(halfRed), Add, CArgument::CArgumentOfColour(white), 0,
         CArgument::CArgumentOfColour(white)},
        {"colour subtract", CArgument::CArgumentOfColour(white), Subtract, CArgument::CArgumentOfColour(white), 0,
         CArgument::CArgumentOfColour(CColourValue())},
        {"colour scale", ColourOfRed(255), Scale, {}, 0.0f, CArgument::CArgumentOfColour(CColourValue())},
        {"bool scale below half clears", CArgument::CArgumentOfBool(true), Scale, {}, 0.49f,
         CArgument::CArgumentOfBool(false)},
        {"bool scale half keeps", CArgument::CArgumentOfBool(true), Scale, {}, 0.5f, CArgument::CArgumentOfBool(true)},
        {"bool scale never sets", CArgument::CArgumentOfBool(false), Scale, {}, 1.0f,
         CArgument::CArgumentOfBool(false)},
        {"bool add nothing", CArgument::CArgumentOfBool(false), Add, CArgument::CArgumentOfBool(true), 0,
         CArgument::CArgumentOfBool(false)},
        {"coordinate add", CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, 0.5f)), Add,
         CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, -0.25f)), 0,
         CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.25f))},
        {"coordinate scale", CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, -0.5f)), Scale, {}, 0.5f,
         CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, -0.25f))},
        {"time add", CArgument::CArgumentOfTime(CTime(0, 0, 5)), Add, CArgument::CArgumentOfTime(CTime(0, 1, 0)), 0,
         CArgument::CArgumentOfTime(CTime(0, 1, 5))},
        {"time add timecode", CArgument::CArgumentOfTime(CTime(0, 0, 5)), Add, TimecodeOf(0, 0, 1, 0), 0,
         CArgument::CArgumentOfTime(CTime(0, 0, 6))},
        {"time subtract", CArgument::CArgumentOfTime(CTime(0, 0, 5)), Subtract,
         CArgument::CArgumentOfTime(CTime(0, 0, 2)), 0, CArgument::CArgumentOfTime(CTime(0, 0, 3))},
        {"time scale nothing", CArgument::CArgumentOfTime(CTime(0, 0, 5)), Scale, {}, 0.5f,
         CArgument::CArgumentOfTime(CTime(0, 0, 5))},
        {"shape add size", ShapeOf(3, 0.75f), Add, ShapeOf(1, 0.5f), 0, ShapeOf(3, 1.0f)},
        {"shape subtract size", ShapeOf(3, 0.25f), Subtract, ShapeOf(1, 0.5f), 0, ShapeOf(3, 0.0f)},
        {"shape scale size", ShapeOf(3, 0.5f), Scale, {}, 0.5f, ShapeOf(3, 0.25f)},
        {"frame add", FrameOf(0.25f), Add, FrameOf(0.5f), 0, FrameOf(0.75f)},
        {"frame scale", FrameOf(0.5f), Scale, {}, 0.5f, FrameOf(0.25f)},
        {"timecode add", TimecodeOf(0, 0, 1, 20), Add, TimecodeOf(0, 0, 0, 20), 0, TimecodeOf(0, 0, 2, 10)},
        {"timecode subtract", TimecodeOf(0, 0, 2, 0), Subtract, TimecodeOf(0, 0, 0, 1), 0, TimecodeOf(0, 0, 1, 29)},
        {"timecode scale nothing", TimecodeOf(0, 0, 2, 0), Scale, {}, 0.0f, TimecodeOf(0, 0, 2, 0)},
        {"string nothing", CArgument::CArgumentOfString("a"), Add, CArgument::CArgumentOfString("b"), 0,
         CArgument::CArgumentOfString("a")},
        {"date nothing", CArgument::CArgumentOfDate(CDate(2012, 1, 1)), Scale, {}, 0.0f,
         CArgument::CArgumentOfDate(CDate(2012, 1, 1))},
        {"play state nothing", CArgument::CArgumentOfPlayState(2), Add, CArgument::CArgumentOfPlayState(2), 0,
         CArgument::CArgumentOfPlayState(2)},
    };
    for (const Case& c : cases) {
        // The operations change the argument in place and the table is const, so each row works on
        // its own copy.
        CArgument value = c.value;
        switch (c.operation) {
        case Add:
            value.Add(c.operand);
            break;
        case Subtract:
            value.Subtract(c.operand);
            break;
        case Scale:
            value.Scale(c.factor);
            break;
        }
        EXPECT_TRUE(CArgument::Equals(value, c.expected))
            << c.name << ": " << value.ToText() << " instead of " << c.expected.ToText();
    }
}

// An unknown argument takes part in Add, which changes its stored float without giving it a kind,
// but ignores Subtract and Scale.
TEST(ArgumentArithmetic, UnknownAddsItsFloatOnly)
{
    CArgument value;
    value.Add(CArgument::CArgumentOfFloat(2.0f));
    EXPECT_EQ(value.GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(value.GetFloat(), 2.0f);
    value.Subtract(CArgument::CArgumentOfFloat(2.0f));
    value.Scale(0.0f);
    // One check covers both calls before it: a subtraction that took effect would leave 0, and so
    // would a scaling by 0.
    EXPECT_EQ(value.GetFloat(), 2.0f);
}

TEST(ArgumentArithmetic, FadesInterpolate)
{
    struct Case
    {
        std::string name;
        CArgument start;
        CArgument target;
        float fraction;
        CArgument expected;
    };
    // The bool row reaches true because 0.75 is at least one half, where scaling keeps a set bool,
    // and adding the false start changes nothing. For the time rows the difference of 5 s passes
    // through Scale as it is, so adding the start of 5 s gives the full 10 s even at fraction 0.
    const std::vector<Case> cases = {
        {"float quarter", CArgument::CArgumentOfFloat(0.0f), CArgument::CArgumentOfFloat(1.0f), 0.25f,
         CArgument::CArgumentOfFloat(0.25f)},
        {"float down", CArgument::CArgumentOfFloat(1.0f), CArgument::CArgumentOfFloat(0.5f), 0.5f,
         CArgument::CArgumentOfFloat(0.75f)},
        {"unsigned half", CArgument::CArgumentOfUnsigned(100), CArgument::CArgumentOfUnsigned(200), 0.5f,
         CArgument::CArgumentOfUnsigned(150)},
        {"colour half", ColourOfRed(0), ColourOfRed(200), 0.5f, ColourOfRed(100)},
        {"coordinate half", CArgument::CArgumentOfCoordinate(CCoordinate(-0.5f, 0.0f)),
         CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.5f)), 0.5f,
         CArgument::CArgumentOfCoordinate(CCoordinate(0.0f, 0.25f))},
        {"shape size", ShapeOf(2, 0.0f), ShapeOf(2, 1.0f), 0.25f, ShapeOf(2, 0.25f)},
        {"frame", FrameOf(0.0f), FrameOf(1.0f), 0.5f, FrameOf(0.5f)},
        // Times are not scaled: the fade reaches the target at once.
        {"time at a quarter", CArgument::CArgumentOfTime(CTime(0, 0, 5)), CArgument::CArgumentOfTime(CTime(0, 0, 10)),
         0.25f, CArgument::CArgumentOfTime(CTime(0, 0, 10))},
        {"time at zero", CArgument::CArgumentOfTime(CTime(0, 0, 5)), CArgument::CArgumentOfTime(CTime(0, 0, 10)), 0.0f,
         CArgument::CArgumentOfTime(CTime(0, 0, 10))},
        {"bool", CArgument::CArgumentOfBool(false), CArgument::CArgumentOfBool(true), 0.75f,
         CArgument::CArgumentOfBool(true)},
    };
    for (const Case& c : cases) {
        const CArgument result = Faded(c.start, c.target, c.fraction);
        EXPECT_TRUE(CArgument::Equals(result, c.expected))
            << c.name << ": " << result.ToText() << " instead of " << c.expected.ToText();
    }
}

// The first argument of Matches is the pattern and the second the value that arrived. Both must be
// of the same kind: an unsigned 1 does not match a float 1.0, nor does a MIDI pattern match a
// plain number. Kinds without wildcards, such as floats and strings, match by equality, and case
// counts.
TEST(ArgumentMatching, TriggerPatterns)
{
    struct Case
    {
        std::string name;
        CArgument pattern;
        CArgument value;
        bool matches;
    };
    // As a pattern the day mask names the days on which the time applies; as a value it holds the
    // single day on which something happened.
    const CWeekdayAndTime weekdaysAtHalfPastSeven(CTime(7, 30, 0), CWeekdayAndTime::kWeekdays);
    // Days are bits of a mask, with Monday at bit 1 (value 2) and Saturday at bit 6 (value 64).
    const std::uint8_t monday = 1u << 1;
    const std::uint8_t saturday = 1u << 6;
    // A MIDI channel of -1 matches on either side, but the type and the index must still agree. An
    // X field in a date or time text accepts any number while written fields stay strict, so
    // "XXXX-12-25 XX:00:00" takes 14:00:00 in any year and refuses 14:30:00. "Never" names no day,
    // so it matches nothing even with a time made up of wildcards.
    const std::vector<Case> cases = {
        {"midi any channel", CArgument::CArgumentOfMidiAddress(CMidiKey(9, -1, 60)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(9, 5, 60)), true},
        {"midi same channel", CArgument::CArgumentOfMidiAddress(CMidiKey(9, 5, 60)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(9, 5, 60)), true},
        {"midi other channel", CArgument::CArgumentOfMidiAddress(CMidiKey(9, 3, 60)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(9, 5, 60)), false},
        {"midi value on any channel", CArgument::CArgumentOfMidiAddress(CMidiKey(9, 3, 60)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(9, -1, 60)), true},
        {"midi other index", CArgument::CArgumentOfMidiAddress(CMidiKey(9, -1, 60)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(9, 5, 61)), false},
        {"midi other type", CArgument::CArgumentOfMidiAddress(CMidiKey(9, -1, 60)),
         CArgument::CArgumentOfMidiAddress(CMidiKey(8, 5, 60)), false},
        {"christmas full hour", Read(ArgumentKind::DateAndTime, "XXXX-12-25 XX:00:00"),
         CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 25), CTime(14, 0, 0))), true},
        {"christmas midnight", Read(ArgumentKind::DateAndTime, "XXXX-12-25 XX:00:00"),
         CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2030, 12, 25), CTime(0, 0, 0))), true},
        {"christmas half hour", Read(ArgumentKind::DateAndTime, "XXXX-12-25 XX:00:00"),
         CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 25), CTime(14, 30, 0))), false},
        {"christmas eve", Read(ArgumentKind::DateAndTime, "XXXX-12-25 XX:00:00"),
         CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 24), CTime(14, 0, 0))), false},
        {"exact date and time", Read(ArgumentKind::DateAndTime, "2012-03-05 10:00:00"),
         CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 3, 5), CTime(10, 0, 0))), true},
        {"weekday on monday", CArgument::CArgumentOfWeekdayAndTime(weekdaysAtHalfPastSeven),
         CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(7, 30, 0), monday)), true},
        {"weekday on saturday", CArgument::CArgumentOfWeekdayAndTime(weekdaysAtHalfPastSeven),
         CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(7, 30, 0), saturday)), false},
        {"weekday other time", CArgument::CArgumentOfWeekdayAndTime(weekdaysAtHalfPastSeven),
         CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(7, 31, 0), monday)), false},
        {"every minute of every day", Read(ArgumentKind::WeekdayAndTime, "Everyday XX:XX:00"),
         CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(13, 14, 0), saturday)), true},
        {"never", Read(ArgumentKind::WeekdayAndTime, "Never XX:XX:XX"),
         CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(13, 14, 0), saturday)), false},
        {"float equal", CArgument::CArgumentOfFloat(1.0f), CArgument::CArgumentOfFloat(1.0f), true},
        {"float other", CArgument::CArgumentOfFloat(1.0f), CArgument::CArgumentOfFloat(0.5f), false},
        {"string equal only", CArgument::CArgumentOfString("Go"), CArgument::CArgumentOfString("go"), false},
        {"other kinds", CArgument::CArgumentOfUnsigned(1), CArgument::CArgumentOfFloat(1.0f), false},
        {"midi against unsigned", CArgument::CArgumentOfMidiAddress(CMidiKey(9, -1, 1)), CArgument::CArgumentOfUnsigned(1),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CArgument::Matches(c.pattern, c.value), c.matches) << c.name;
}

// Checks that a time can be read out of the kinds that contain one, and that filling an argument
// through a setter gives the same value as building it through the factory.
TEST(ArgumentTimes, TimeViews)
{
    // GetTime works across kinds: a timecode answers with its hours, minutes and seconds.
    EXPECT_TRUE(TimecodeOf(0, 1, 2, 0).GetTime().Equals(CTime(0, 1, 2)));
    EXPECT_TRUE(CArgument::CArgumentOfTime(CTime(3, 4, 5)).GetTime().Equals(CTime(3, 4, 5)));

    const CArgument weekday =
        CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(7, 30, 0), CWeekdayAndTime::kWeekend));
    // GetClockTime gives the time part of a combined value without its days or date, and the last
    // line of this test shows that it also accepts a plain time.
    EXPECT_TRUE(weekday.GetClockTime().Equals(CTime(7, 30, 0)));
    EXPECT_EQ(weekday.GetWeekdayAndTime().GetDays(), CWeekdayAndTime::kWeekend);

    const CArgument dated = CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 3, 5), CTime(20, 15, 0)));
    EXPECT_TRUE(dated.GetClockTime().Equals(CTime(20, 15, 0)));
    EXPECT_FALSE(dated.GetDateAndTime().GetDate().Differs(CDate(2012, 3, 5)));

    // The kind is set before the value here. Equality with the factory result covers both the date
    // and the time part.
    CArgument setLater = CArgument::CArgumentOfKind(ArgumentKind::DateAndTime);
    setLater.SetDateAndTime(CDateAndTime(CDate(2012, 3, 5), CTime(20, 15, 0)));
    EXPECT_TRUE(CArgument::Equals(setLater, dated));
    CArgument weekdaySet = CArgument::CArgumentOfKind(ArgumentKind::WeekdayAndTime);
    weekdaySet.SetWeekdayAndTime(CWeekdayAndTime(CTime(7, 30, 0), CWeekdayAndTime::kWeekend));
    EXPECT_TRUE(CArgument::Equals(weekdaySet, weekday));

    EXPECT_TRUE(CArgument::CArgumentOfTime(CTime(1, 0, 0)).GetClockTime().Equals(CTime(1, 0, 0)));
}

// The separator is a hyphen with a space on each side, which lets labels such as "Pre-show" or
// "Go-Back" contain a bare hyphen. As the first one wins, "A - B - C" gives "A" and "B - C": an
// action label may contain the separator, but an actionlist label may not if it is to be found
// again. Either side may be empty.
TEST(ArgumentReferences, ActionTextsSplitAtTheFirstSeparator)
{
    struct Case
    {
        std::string text;
        bool splits;
        std::string actionlist;
        std::string action;
    };
    const std::vector<Case> cases = {
        {"Main - Go", true, "Main", "Go"},
        {"Pre-show - Go", true, "Pre-show", "Go"},
        {"Pre-show - Go-Back", true, "Pre-show", "Go-Back"},
        {"A - B - C", true, "A", "B - C"},
        {" - Go", true, "", "Go"},
        {"Main - ", true, "Main", ""},
        {"Main-Go", false, "", ""},
        {"Main -Go", false, "", ""},
        {"Main- Go", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        // The outputs start with a marker text to show that a failed split leaves both of them
        // untouched, rather than clearing them.
        std::string actionlist = "unchanged";
        std::string action = "unchanged";
        EXPECT_EQ(CArgument::SplitActionText(c.text, actionlist, action), c.splits) << c.text;
        EXPECT_EQ(actionlist, c.splits ? c.actionlist : "unchanged") << c.text;
        EXPECT_EQ(action, c.splits ? c.action : "unchanged") << c.text;
        if (c.splits) {
            // Joining the two parts has to restore the exact text, including rows where one part
            // is empty.
            EXPECT_EQ(CArgument::JoinActionText(actionlist, action), c.text);
        }
    }
}

// Show control looks actionlists up by label and actions within them.
class ArgumentReferencesTest : public ::testing::Test
{
protected:
    // The callback captures the fixture, so it may be used just as long as the test runs. It logs
    // the label before searching, which puts labels that aren't found in the log too, and it
    // answers those with null.
    CArgument::ActionlistFinder FindActionlist()
    {
        return [this](const std::string& label) -> CActionlist* {
            lookedUpActionlists.push_back(label);
            const auto found = actionlists.find(label);
            return found == actionlists.end() ? nullptr : found->second;
        };
    }
    // Searches by actionlist and label together, since the same action label can occur in several
    // actionlists. The log keeps the label alone.
    CArgument::ActionFinder FindAction()
    {
        return [this](CActionlist* actionlist, const std::string& label) -> CAction* {
            lookedUpActions.push_back(label);
            const auto found = actions.find({actionlist, label});
            return found == actions.end() ? nullptr : found->second;
        };
    }

    // The map keys and the expectations compare pointers, so ActionlistAt and ActionAt must return
    // the same pointer each time they are given the same index.
    std::map<std::string, CActionlist*> actionlists = {{"Main", ActionlistAt(0)}, {"Pre-show", ActionlistAt(1)}};
    // Both actionlists own an action called "Go", but they lead to different actions. A lookup
    // that ignored the actionlist would be noticed.
    std::map<std::pair<CActionlist*, std::string>, CAction*> actions = {{{ActionlistAt(0), "Go"}, ActionAt(0)},
                                                                        {{ActionlistAt(1), "Go"}, ActionAt(1)}};
    // Both logs begin empty in each test, because googletest constructs a new fixture object for
    // every TEST_F.
    std::vector<std::string> lookedUpActionlists;
    std::vector<std::string> lookedUpActions;
};

// Resolving an action splits its text, finds the actionlist by the first part and then asks for
// the action within it. The text itself is left as it was.
TEST_F(ArgumentReferencesTest, ActionsResolveThroughTheirActionlist)
{
    struct Case
    {
        std::string text;
        CActionlist* actionlist;
        CAction* action;
    };
    const std::vector<Case> cases = {
        {"Main - Go", ActionlistAt(0), ActionAt(0)},
        {"Pre-show - Go", ActionlistAt(1), ActionAt(1)},
        {"Main - Stop", ActionlistAt(0), nullptr},
        {"Encore - Go", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The argument starts out referring to an unrelated action, so the rows that expect null
        // prove that a failed lookup clears an old reference instead of keeping it.
        CArgument value = ActionNamed(c.text, ActionAt(3));
        value.ResolveReferences(FindActionlist(), FindAction());
        EXPECT_EQ(value.GetActionlistReference(), c.actionlist) << c.text;
        EXPECT_EQ(value.GetActionReference(), c.action) << c.text;
        EXPECT_EQ(value.GetString(), c.text);
    }
    EXPECT_EQ(lookedUpActionlists, (std::vector<std::string>{"Main", "Pre-show", "Main", "Encore"}));
    // Four rows lead to three action lookups: "Encore" yields no actionlist, so the action finder
    // isn't called for it and is not handed a null actionlist.
    EXPECT_EQ(lookedUpActions, (std::vector<std::string>{"Go", "Go", "Stop"}));
}

// What resolving does depends on the kind: an actionlist argument uses its whole text as the
// label, and a plain string is not looked up at all.
TEST_F(ArgumentReferencesTest, OtherValuesResolveAsTheySay)
{
    CArgument actionlist = ActionlistNamed("Pre-show");
    actionlist.ResolveReferences(FindActionlist(), FindAction());
    EXPECT_EQ(actionlist.GetActionlistReference(), ActionlistAt(1));
    // The reference found before must give way to null once the new label isn't found, so that the
    // argument doesn't go on pointing at an actionlist it no longer names.
    actionlist.AssignString("Gone");
    actionlist.ResolveReferences(FindActionlist(), FindAction());
    EXPECT_EQ(actionlist.GetActionlistReference(), nullptr);

    // Without " - " an action text names nothing, and the references stay.
    CArgument unsplit = ActionNamed("Main-Go", ActionAt(2));
    unsplit.ResolveReferences(FindActionlist(), FindAction());
    EXPECT_EQ(unsplit.GetActionReference(), ActionAt(2));

    // The text would split well and both labels exist in the fixture, so it is the kind alone that
    // keeps the references null.
    CArgument text = CArgument::CArgumentOfString("Main - Go");
    text.ResolveReferences(FindActionlist(), FindAction());
    EXPECT_EQ(text.GetActionlistReference(), nullptr);
    EXPECT_EQ(text.GetActionReference(), nullptr);
    // Just the two actionlist labels were asked for, which shows that the unsplit action text and
    // the plain string didn't reach the finder.
    EXPECT_EQ(lookedUpActionlists, (std::vector<std::string>{"Pre-show", "Gone"}));
}

// Forgetting is called with the pointer that goes away and the labels it has at that moment. An
// argument that refers to it drops the pointer and keeps the labels as text, which leaves a
// readable name behind.
TEST_F(ArgumentReferencesTest, ForgettingKeepsTheCurrentLabels)
{
    CArgument value = ActionNamed("Main - Go", nullptr);
    value.ResolveReferences(FindActionlist(), FindAction());
    // An ASSERT, because the rest of the test means nothing unless the reference was set.
    ASSERT_EQ(value.GetActionReference(), ActionAt(0));

    // Another action or actionlist changes nothing.
    value.ForgetAction(ActionAt(1), "Other", "Thing");
    value.ForgetActionlist(ActionlistAt(1), "Other");
    EXPECT_EQ(value.GetString(), "Main - Go");
    EXPECT_EQ(value.GetActionReference(), ActionAt(0));

    // The action goes: the text takes the labels as they are now.
    value.ForgetAction(ActionAt(0), "Main Stage", "Go Now");
    // The text is built from the labels passed in, not from the earlier "Main - Go", and uses the
    // same separator, so it can be split and resolved again. Both references go, although just the
    // action was named.
    EXPECT_EQ(value.GetString(), "Main Stage - Go Now");
    EXPECT_EQ(value.GetActionReference(), nullptr);
    EXPECT_EQ(value.GetActionlistReference(), nullptr);

    // The actionlist goes: its label replaces the text, the action stays.
    CArgument list = ActionNamed("Main - Go", nullptr);
    list.ResolveReferences(FindActionlist(), FindAction());
    list.ForgetActionlist(ActionlistAt(0), "Main Renamed");
    EXPECT_EQ(list.GetString(), "Main Renamed");
    EXPECT_EQ(list.GetActionlistReference(), nullptr);
    // The new text has no separator, so resolving this argument again would find nothing to split
    // and would leave the action reference in place.
    EXPECT_EQ(list.GetActionReference(), ActionAt(0));

    // Nothing refers to none.
    CArgument none = ActionNamed("Text", nullptr);
    // The argument's own references are null here, so comparing pointers alone would count as a
    // hit and replace "Text" with "A - B". Null has to be ruled out first, and the same goes for
    // the actionlist call.
    none.ForgetAction(nullptr, "A", "B");
    none.ForgetActionlist(nullptr, "A");
    EXPECT_EQ(none.GetString(), "Text");
}
