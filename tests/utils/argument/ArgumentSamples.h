/*
 * Builds ready-made payloads and a table with one row for each argument kind, so that tests can
 * loop over the kinds instead of spelling each one out. Small builders make the payloads, a few
 * helpers wrap them in CArgument values of the right kind, and AllKindSamples combines both into
 * KindSample rows. A test takes a row, calls make for a fresh value, passes it to check, and
 * compares it with makeOther where that is set. The rows stand in kind order, because tests use
 * the kind number as the index into the vector.
 */
#pragma once
// One sample value of every argument kind, with what it must read back as and
// how it is written, shared by the argument tests.
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the global
// namespace beside CArgument; inside argument_samples it would not be found. A failed comparison
// then shows the kind name and the text of the value.
inline void PrintTo(const CArgument& value, std::ostream* os)
{
    *os << "[" << ArgumentKindName(value.GetKind()) << " " << value.ToText() << "]";
}

namespace argument_samples {

// Stand-ins for references: the argument only keeps and compares the
// addresses, it never follows them.
inline CAction* ActionAt(int slot)
{
    // The static array gives each slot one non-null address that stays the same for the whole run,
    // so ActionAt(0) equals a second ActionAt(0) and differs from ActionAt(1). The slot has to be
    // 0 to 3.
    static char storage[4];
    return reinterpret_cast<CAction*>(&storage[slot]);
}

inline CActionlist* ActionlistAt(int slot)
{
    // A separate array from the one in ActionAt, so an actionlist address never coincides with an
    // action address. The slots again run from 0 to 3.
    static char storage[4];
    return reinterpret_cast<CActionlist*>(&storage[slot]);
}

inline CColourValue RedAmber()
{
    // The storage text of this colour is rgbcwauFF000000008000: seven bytes in the order of the
    // letters, with FF first for red and 80 sixth for amber.
    CColourValue colour;
    colour.SetRedByte(255);
    colour.SetAmberByte(0x80);
    return colour;
}

inline CColourValue Teal()
{
    // Has no non-zero byte in common with RedAmber, so a mix-up of two colour slots shows at once.
    CColourValue colour;
    colour.SetGreenByte(0x80);
    colour.SetBlueByte(0x80);
    colour.SetUvByte(0x10);
    return colour;
}

inline CFxValue SampleShape()
{
    // The fractions are exact in binary and print without rounding. The storage text
    // 3|0.5|0.25|0.25|0.75 has five fields although four setters run here, so a change to these
    // values has to be matched in the Shape row.
    CFxValue shape;
    shape.SetShape(3);
    shape.SetSpeed(0.5f);
    shape.SetSize(0.25f);
    shape.SetOffset(0.75f);
    return shape;
}

inline CFrame SampleFrame()
{
    // The six values all differ, so a swapped blade would show in the text. 2B, 3A and 4A are left
    // alone and appear there as 0.
    CFrame frame;
    frame.SetBlade1A(0.125f);
    frame.SetBlade1B(0.25f);
    frame.SetBlade2A(0.375f);
    frame.SetBlade3B(0.5f);
    frame.SetBlade4B(0.75f);
    frame.SetRotation(0.625f);
    return frame;
}

inline CIpAddress Endpoint(const std::string& text)
{
    CIpAddress address;
    // A text that does not parse is reported with its wording, but the address is still returned:
    // a fatal ASSERT cannot be used in a function that returns a value. The port may be left out.
    EXPECT_TRUE(address.Parse(text)) << text;
    return address;
}

inline CDigest SampleDigest()
{
    // The fourth word is 00000001, so the text has to keep leading zeros to reach its 40 hex
    // digits.
    const uint32_t words[5] = {0x01234567u, 0x89ABCDEFu, 0xDEADBEEFu, 0x00000001u, 0xFFFFFFFFu};
    return CDigest(words);
}

inline CTimecode SampleTimecode()
{
    CTimecode timecode;
    timecode.SetHours(1);
    timecode.SetMinutes(2);
    timecode.SetSeconds(3);
    timecode.SetFrames(4);
    // The text does not carry the rate; a value read from it keeps the rate
    // of the value it was read into, which for a new value is 0.
    timecode.SetRateType(0);
    return timecode;
}

inline CUniverseAddress SampleConnection()
{
    CUniverseAddress connection;
    EXPECT_TRUE(connection.Parse("10.0.0.5:B"));
    return connection;
}

// A number kind without a constructor of its own.
inline CArgument NumberOfKind(std::int32_t kind, std::uint32_t number)
{
    CArgument value = CArgument::CArgumentOfKind(kind);
    value.SetUnsigned(number);
    // SetUnsigned also turns the kind into Unsigned, so the wanted kind is put back last. SetKind
    // leaves the stored number alone.
    value.SetKind(kind);
    return value;
}

inline CArgument PercentageOf(float fraction)
{
    CArgument value = CArgument::CArgumentOfKind(ArgumentKind::Percentage);
    value.SetFloat(fraction);
    // SetFloat makes the value a Float, so the kind is restored here. Without this step the sample
    // would equal a plain Float of the same fraction.
    value.SetKind(ArgumentKind::Percentage);
    return value;
}

inline CArgument ActionNamed(const std::string& text, CAction* action)
{
    CArgument value = CArgument::CArgumentOfAction(action);
    // AssignString stores the text without touching the kind, so the value stays an Action. The
    // action may be null, as in the "Main - Stop" sample.
    value.AssignString(text);
    return value;
}

inline CArgument ActionlistNamed(const std::string& text)
{
    // Carries the name alone; a test that needs the actionlist reference has to call
    // ResolveReferences on the result.
    CArgument value = CArgument::CArgumentOfKind(ArgumentKind::Actionlist);
    value.AssignString(text);
    return value;
}

// One row of the kind table. The values come from functions, so each call gives a new object and a
// test can change or move from one without spoiling the row.
struct KindSample
{
    std::int32_t kind;
    // Runs several times in one test, so two calls have to give equal values.
    std::function<CArgument()> make;
    // A value of the same kind with another payload; empty where the kind
    // cannot hold another payload, or compares none.
    std::function<CArgument()> makeOther;
    // Checks the payload through the getters.
    std::function<void(const CArgument&)> check;
    // The two texts may differ for one value: the float 0.25 is stored as 0.2500 and displayed as
    // 25%.
    std::string storageText;
    std::string displayText;
    // Whether the storage text read into a fresh value of the kind gives an
    // equal value.
    bool readsBack;
};

// The vector needs exactly ArgumentKind::Count rows, with each row at the index of its kind. A new
// kind therefore needs its row at the matching position, not at the end, or the lookups by kind
// number pick the wrong sample.
inline std::vector<KindSample> AllKindSamples()
{
    using namespace ArgumentKind;
    // The second value of a row mostly differs in one small thing, so a comparison that skips that
    // part is caught: "Main Stage" against "main stage" tests case, and 1h2m3s against 1h2m4s
    // tests the seconds. The unsigned sample 4000000000 lies above 2147483647, the largest signed
    // 32-bit number.
    return {
        {Float, [] { return CArgument::CArgumentOfFloat(0.25f); }, [] { return CArgument::CArgumentOfFloat(0.5f); },
         [](const CArgument& v) { EXPECT_EQ(v.GetFloat(), 0.25f); }, "0.2500", "25%", true},
        {Unsigned, [] { return CArgument::CArgumentOfUnsigned(4000000000u); },
         [] { return CArgument::CArgumentOfUnsigned(7); },
         [](const CArgument& v) { EXPECT_EQ(v.GetUnsigned(), 4000000000u); }, "4000000000", "4000000000", true},
        {String, [] { return CArgument::CArgumentOfString("Main Stage"); },
         [] { return CArgument::CArgumentOfString("main stage"); },
         [](const CArgument& v) { EXPECT_EQ(v.GetString(), "Main Stage"); }, "Main Stage", "Main Stage", true},
        {Colour,
         [] {
             // The first colour takes slot 0 and AddColour fills slot 1. The other value holds the
             // first colour alone, so equality has to look past slot 0. Storage writes both
             // colours, while the display text 0xFF0000 shows just red, green and blue of the
             // first.
             CArgument value = CArgument::CArgumentOfColour(RedAmber());
             value.AddColour(Teal());
             return value;
         },
         [] { return CArgument::CArgumentOfColour(RedAmber()); },
         [](const CArgument& v) {
             EXPECT_TRUE(v.GetColour().Equals(RedAmber()));
             EXPECT_TRUE(v.GetColourAt(1).Equals(Teal()));
             EXPECT_EQ(v.GetColourCount(), 2);
         },
         "rgbcwauFF000000008000 rgbcwau00808000000010", "0xFF0000", true},
        {PlayState, [] { return CArgument::CArgumentOfPlayState(3); },
         [] { return CArgument::CArgumentOfPlayState(4); },
         [](const CArgument& v) { EXPECT_EQ(v.GetPlayState(), 3u); }, "3", "", false},
        {Bool, [] { return CArgument::CArgumentOfBool(true); }, [] { return CArgument::CArgumentOfBool(false); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetBool()); }, "On", "On", true},
        {Coordinate, [] { return CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, -0.5f)); },
         [] { return CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, 0.5f)); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetCoordinate().Equals(CCoordinate(0.25f, -0.5f))); },
         "0.2500 -0.5000", "25% : -50%", true},
        {Time, [] { return CArgument::CArgumentOfTime(CTime(1, 2, 3)); },
         [] { return CArgument::CArgumentOfTime(CTime(1, 2, 4)); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetTime().Equals(CTime(1, 2, 3))); }, "01-02-03-00", "1h2m", true},
        {MidiAddress, [] { return CArgument::CArgumentOfMidiAddress(CMidiKey(11, 2, 64)); },
         [] { return CArgument::CArgumentOfMidiAddress(CMidiKey(11, 3, 64)); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetMidiAddress().Equals(CMidiKey(11, 2, 64))); },
         "Channel 2 - Message 11 - Index 64", "Control Change - Index 64", true},
        {Command, [] { return NumberOfKind(Command, 42); }, [] { return NumberOfKind(Command, 43); },
         [](const CArgument& v) { EXPECT_EQ(v.GetUnsigned(), 42u); }, "", "", false},
        {CueCondition, [] { return CArgument::CArgumentOfCueCondition(2); },
         [] { return CArgument::CArgumentOfCueCondition(1); },
         [](const CArgument& v) { EXPECT_EQ(v.GetUnsigned(), 2u); }, "2", "2", true},
        {CueState, [] { return CArgument::CArgumentOfCueState(5); }, [] { return CArgument::CArgumentOfCueState(0); },
         [](const CArgument& v) { EXPECT_EQ(v.GetUnsigned(), 5u); }, "5", "5", true},
        {PlaybackFunction, [] { return NumberOfKind(PlaybackFunction, 6); },
         [] { return NumberOfKind(PlaybackFunction, 60); },
         [](const CArgument& v) { EXPECT_EQ(v.GetUnsigned(), 6u); }, "6", "6", true},
        {Shape, [] { return CArgument::CArgumentOfShape(SampleShape()); },
         [] {
             // Only the offset moves, from 0.75 to 0. The display text would still be 3, so the
             // difference has to come from the payload.
             CFxValue other = SampleShape();
             other.SetOffset(0.0f);
             return CArgument::CArgumentOfShape(other);
         },
         [](const CArgument& v) { EXPECT_FALSE(v.GetShape().Differs(SampleShape())); }, "3|0.5|0.25|0.25|0.75",
         "3", true},
        {Frame, [] { return CArgument::CArgumentOfFrame(SampleFrame()); },
         [] { return CArgument::CArgumentOfFrame(CFrame()); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetFrame().Equals(SampleFrame())); },
         "0.125 0.25 0.375 0 0 0.5 0 0.75 0.625", "0.125 0.25 0.375 0 0 0.5 0 0.75 0.625", true},
        {Date, [] { return CArgument::CArgumentOfDate(CDate(2012, 3, 5)); },
         [] { return CArgument::CArgumentOfDate(CDate(2012, 3, 6)); },
         [](const CArgument& v) { EXPECT_FALSE(v.GetDate().Differs(CDate(2012, 3, 5))); }, "2012-03-05",
         "2012-03-05", true},
        {DateAndTime,
         [] { return CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 25), CTime(20, 0, 0))); },
         [] { return CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 25), CTime(21, 0, 0))); },
         [](const CArgument& v) {
             EXPECT_FALSE(v.GetDateAndTime().GetDate().Differs(CDate(2012, 12, 25)));
             EXPECT_TRUE(v.GetDateAndTime().GetTime().Equals(CTime(20, 0, 0)));
         },
         "2012-12-25 20:00:00", "2012-12-25 20:00:00", true},
        {WeekdayAndTime,
         [] { return CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(7, 30, 0), CWeekdayAndTime::kWeekdays)); },
         [] { return CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(CTime(7, 30, 0), CWeekdayAndTime::kWeekend)); },
         [](const CArgument& v) {
             EXPECT_TRUE(v.GetWeekdayAndTime() == CWeekdayAndTime(CTime(7, 30, 0), CWeekdayAndTime::kWeekdays));
         },
         "Weekdays 07:30:00", "Weekdays 07:30:00", true},
        {TempoDivider, [] { return CArgument::CArgumentOfTempoDivider(4); },
         [] { return CArgument::CArgumentOfTempoDivider(2); },
         [](const CArgument& v) { EXPECT_EQ(v.GetUnsigned(), 4u); }, "4", "4", true},
        {Action, [] { return ActionNamed("Main - Go", ActionAt(0)); }, [] { return ActionNamed("Main - Stop", nullptr); },
         [](const CArgument& v) { EXPECT_EQ(v.GetString(), "Main - Go"); },
         "Main - Go", "Main - Go", true},
        {Actionlist, [] { return ActionlistNamed("Main"); }, [] { return ActionlistNamed("Encore"); },
         [](const CArgument& v) { EXPECT_EQ(v.GetString(), "Main"); }, "Main", "Main", true},
        {IpAddress, [] { return CArgument::CArgumentOfIpAddress(Endpoint("192.168.1.20:6454")); },
         [] { return CArgument::CArgumentOfIpAddress(Endpoint("192.168.1.20:6455")); },
         [](const CArgument& v) {
             EXPECT_TRUE(v.GetIpAddress().Equals(Endpoint("192.168.1.20")));
             EXPECT_EQ(v.GetIpAddress().GetPort(), 6454);
         },
         "192.168.1.20:6454", "192.168.1.20:6454", true},
        {Version, [] { return CArgument::CArgumentOfVersion(CVersionNumber(1, 4, 39)); },
         [] { return CArgument::CArgumentOfVersion(CVersionNumber(1, 4, 40)); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetVersion() == CVersionNumber(1, 4, 39)); }, "1.4.39", "1.4.39",
         true},
        {Digest, [] { return CArgument::CArgumentOfDigest(SampleDigest()); },
         [] { return CArgument::CArgumentOfDigest(CDigest()); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetDigest().Equals(SampleDigest())); },
         "0123456789ABCDEFDEADBEEF00000001FFFFFFFF", "0123456789ABCDEFDEADBEEF00000001FFFFFFFF", true},
        {DmxAddress, [] { return CArgument::CArgumentOfDmxAddress(CFixtureAddress(2, 17)); },
         [] { return CArgument::CArgumentOfDmxAddress(CFixtureAddress(2, 18)); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetDmxAddress() == CFixtureAddress(2, 17)); }, "3:17", "3:17", true},
        {Range, [] { return CArgument::CArgumentOfKind(Range); }, nullptr,
         [](const CArgument& v) {
             // A value given just the kind reads back as a range of zeros that does not count as
             // defined.
             const CChannelFunction range = v.GetRange();
             EXPECT_EQ(range.GetOffset(), 0);
             EXPECT_EQ(range.GetMin(), 0);
             EXPECT_EQ(range.GetMax(), 0);
             EXPECT_EQ(range.GetFunction(), 0);
             EXPECT_FALSE(range.IsDefined());
         },
         "", "", false},
        {MacAddress, [] { return CArgument::CArgumentOfMacAddress({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}); },
         [] { return CArgument::CArgumentOfMacAddress({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F}); },
         [](const CArgument& v) { EXPECT_EQ(v.GetMacAddress(), (MacAddressOctets{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E})); },
         "00:1A:2B:3C:4D:5E", "00:1A:2B:3C:4D:5E", true},
        {Path, [] { return CArgument::CArgumentOfPath("/shows/a.xml"); },
         [] { return CArgument::CArgumentOfPath("/shows/b.xml"); },
         [](const CArgument& v) { EXPECT_EQ(v.GetPath(), "/shows/a.xml"); }, "/shows/a.xml", "/shows/a.xml", true},
        {Money, [] { return CArgument::CArgumentOfKind(Money); }, nullptr, [](const CArgument&) {}, "", "", false},
        {Image, [] { return CArgument::CArgumentOfImage(CQuorvixImage(2, 3)); }, nullptr,
         [](const CArgument& v) {
             // Two Image values compare equal whatever they hold, so the row offers no second
             // value and checks the size through the getters.
             EXPECT_EQ(v.GetImage().GetWidth(), 2);
             EXPECT_EQ(v.GetImage().GetHeight(), 3);
         },
         "", "", false},
        {Percentage, [] { return PercentageOf(0.75f); }, [] { return PercentageOf(0.5f); },
         [](const CArgument& v) { EXPECT_EQ(v.GetFloat(), 0.75f); }, "0.7500", "75%", true},
        {Point, [] { return CArgument::CArgumentOfPoint(CPoint(-3, 7)); },
         [] { return CArgument::CArgumentOfPoint(CPoint(3, 7)); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetPoint() == CPoint(-3, 7)); }, "", "", false},
        {CueNumber, [] { return CArgument::CArgumentOfCueNumber(CCueNumber(12, 5)); },
         [] { return CArgument::CArgumentOfCueNumber(CCueNumber(12, 0)); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetCueNumber() == CCueNumber(12, 5)); }, "12.5", "12.5", true},
        {UdpMessage,
         [] { return CArgument::CArgumentOfUdpMessage(CUdpMessage(CTime(1, 2, 3), Endpoint("127.0.0.1:7000"), "go 1")); },
         [] { return CArgument::CArgumentOfUdpMessage(CUdpMessage(CTime(1, 2, 3), Endpoint("127.0.0.1:7000"), "go 2")); },
         [](const CArgument& v) {
             // Text, port and time are checked one by one; the other message differs in its text
             // alone.
             EXPECT_EQ(v.GetUdpMessage().GetText(), "go 1");
             EXPECT_EQ(v.GetUdpMessage().GetPort(), 7000);
             EXPECT_TRUE(v.GetUdpMessage().GetTime().Equals(CTime(1, 2, 3)));
         },
         "", "", false},
        {MidiMessage,
         [] { return CArgument::CArgumentOfMidiMessage(CMidiEvent(100, CMidiKey(9, 1, 60), CTime(0, 0, 5))); },
         [] { return CArgument::CArgumentOfMidiMessage(CMidiEvent(101, CMidiKey(9, 1, 60), CTime(0, 0, 5))); },
         [](const CArgument& v) {
             EXPECT_EQ(v.GetMidiMessage().GetValue(), 100);
             EXPECT_TRUE(v.GetMidiMessage().GetKey().Equals(CMidiKey(9, 1, 60)));
             EXPECT_TRUE(v.GetMidiMessage().GetTime().Equals(CTime(0, 0, 5)));
         },
         "", "", false},
        {Connection, [] { return CArgument::CArgumentOfConnection(SampleConnection()); },
         [] { return CArgument::CArgumentOfConnection(CUniverseAddress()); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetConnection() == SampleConnection()); }, "", "", false},
        {Timecode, [] { return CArgument::CArgumentOfTimecode(SampleTimecode()); },
         [] { return CArgument::CArgumentOfTimecode(CTimecode()); },
         [](const CArgument& v) { EXPECT_TRUE(v.GetTimecode().Equals(SampleTimecode())); }, "01:02:03:04",
         "01:02:03:04", true},
        {Unknown, [] { return CArgument(); },
         [] {
             // Unknown values compare their whole value area, so what an
             // earlier kind left there counts.
             CArgument value = CArgument::CArgumentOfUnsigned(5);
             // SetKind changes the kind alone, so the 5 stays in the value area, where a default
             // value has 0.
             value.SetKind(Unknown);
             return value;
         },
         [](const CArgument&) {}, "-", "-", false},
    };
}

} // namespace argument_samples
