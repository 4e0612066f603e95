// A change's value held inline or whole answers exactly what the value it
// was given would: copies, assignments over every other value, edits in
// place, the storage text, the file's element and the digests the mirror
// compares with.
#include "CueRig.h"
#include "engine/Macro.h"
#include "engine/cues/ChangeValue.h"
#include "engine/vocabulary/Command.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/FxValue.h"
#include "utils/time/Timecode.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace cuetest;

namespace {

// Every byte a copy of the value holds: the kind, the four floats by their
// bits and the whole value area.
std::string PlainBytes(const CArgument& value)
{
    CArgument::SPlain plain;
    value.GetPlain(plain);
    std::string bytes(reinterpret_cast<const char*>(&plain.kind), sizeof plain.kind);
    for (const float number : {plain.value, plain.minimum, plain.maximum, plain.third})
        bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
    bytes.append(reinterpret_cast<const char*>(plain.area.data()), plain.area.size());
    return bytes;
}

std::string Written(const CArgument& value)
{
    TiXmlElement element("change");
    value.WriteXml(&element);
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.CStr();
}

// What a copy of the value gives, and what the value itself shows.
void ExpectSame(const CArgument& got, const CArgument& expected)
{
    EXPECT_EQ(got.GetKind(), expected.GetKind());
    EXPECT_EQ(PlainBytes(got), PlainBytes(CArgument(expected)));
    // A value that is not a number equals no value, itself included.
    EXPECT_EQ(CArgument::Equals(got, expected), CArgument::Equals(expected, expected));
    EXPECT_EQ(got.ToText(), expected.ToText());
    EXPECT_EQ(Written(got), Written(expected));
    EXPECT_EQ(got.GetPath(), CArgument(expected).GetPath());
    EXPECT_EQ(got.GetActionReference(), CArgument(expected).GetActionReference());
}

struct Row
{
    const char* name;
    CArgument value;
};

std::vector<Row> Values()
{
    CFxValue shape;
    shape.SetShape(2);
    shape.SetSize(0.5f);
    CArgument fourColours = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    for (int i = 0; i < CArgument::kColourSlots; ++i)
        fourColours.AddColour(CColourValue(CColourRgba(10 * i + 1, 20, 30, 255)));
    CArgument twoColours = CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3, 255));
    twoColours.AddColour(CColourValue(CColourRgba(4, 5, 6, 255)));
    CArgument rotation = CArgument::CArgumentOfFloat(-0.5f);
    rotation.SetMinimum(-1.0f);
    CArgument bounded = CArgument::CArgumentOfFloat(0.25f);
    bounded.SetMaximum(255.0f);
    CArgument textWithFloats = CArgument::CArgumentOfString("a text");
    textWithFloats.SetMinimum(-3.0f);
    return {
        {"blank", CArgument()},
        {"level", CArgument::CArgumentOfFloat(0.25f)},
        {"negative zero", CArgument::CArgumentOfFloat(-0.0f)},
        {"not a number", CArgument::CArgumentOfFloat(std::numeric_limits<float>::quiet_NaN())},
        {"rotation range", rotation},
        {"wider range", bounded},
        {"one colour", CArgument::CArgumentOfColourRgba(CColourRgba(16, 32, 255))},
        {"two colours", twoColours},
        {"four colours", fourColours},
        {"unsigned", CArgument::CArgumentOfUnsigned(4294967295u)},
        {"bool", CArgument::CArgumentOfBool(true)},
        {"coordinate", CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, 0.75f))},
        {"time", CArgument::CArgumentOfTime(CTime(1, 2, 3))},
        {"negative time", CArgument::CArgumentOfTime(CTime(-2.5))},
        {"shape", CArgument::CArgumentOfShape(shape)},
        {"date and time", CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 25), CTime(20, 0, 0)))},
        {"cue number", CArgument::CArgumentOfCueNumber(CCueNumber(12, 5))},
        {"timecode", CArgument::CArgumentOfTimecode(CTimecode())},
        {"digest", CArgument::CArgumentOfDigest(CDigestBuilder().GetDigest())},
        {"text", CArgument::CArgumentOfString("a text")},
        {"text with floats", textWithFloats},
        {"empty text", CArgument::CArgumentOfString("")},
        {"path", CArgument::CArgumentOfPath("/a/b")},
    };
}

CDigest DigestOf(uint32_t attribute, const CArgument& value)
{
    CDigestBuilder builder;
    builder.AddInt(static_cast<int32_t>(attribute));
    builder.AddString(value.ToText());
    return builder.GetDigest();
}

} // namespace

TEST(ChangeValue, HoldsEveryKindOfValueAsACopyWould)
{
    for (const Row& row : Values()) {
        SCOPED_TRACE(row.name);
        const CChangeValue held(row.value);
        ExpectSame(held.Get(), row.value);
        EXPECT_EQ(held.GetKind(), row.value.GetKind());
        EXPECT_EQ(held.Differs(row.value), CArgument::Differs(row.value, row.value));
        held.With([&](const CArgument& value) { ExpectSame(value, row.value); });

        const CChangeValue copy(held);
        ExpectSame(copy.Get(), row.value);
        CChangeValue moved(std::move(CChangeValue(held)));
        ExpectSame(moved.Get(), row.value);
        CChangeValue assigned;
        assigned = held;
        ExpectSame(assigned.Get(), row.value);
        assigned = std::move(moved);
        ExpectSame(assigned.Get(), row.value);
    }
    // Levels and single colours, nearly every value of a show, stay inline.
    EXPECT_FALSE(CChangeValue(CArgument::CArgumentOfFloat(0.5f)).IsHeldWhole());
    EXPECT_FALSE(CChangeValue(CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3))).IsHeldWhole());
    EXPECT_TRUE(CChangeValue(CArgument::CArgumentOfString("x")).IsHeldWhole());
    EXPECT_LE(sizeof(CChangeValue), sizeof(CArgument) / 2);
}

// Assigning any value over any other leaves what assigning it to the value
// itself leaves, whichever form each was held in.
TEST(ChangeValue, AssigningOverEveryOtherValueMatchesTheValueItself)
{
    const std::vector<Row> rows = Values();
    for (const Row& before : rows)
        for (const Row& after : rows) {
            SCOPED_TRACE(std::string(before.name) + " then " + after.name);
            CArgument reference = before.value;
            reference = after.value;
            CChangeValue held(before.value);
            held = after.value;
            ExpectSame(held.Get(), reference);
            held.With([&](const CArgument& value) {
                EXPECT_EQ(value.ToText(), reference.ToText());
                EXPECT_EQ(Written(value), Written(reference));
            });
            // And back again.
            reference = before.value;
            held = before.value;
            ExpectSame(held.Get(), reference);
        }
}

// Reading an element and setting the minimum work in place, as on the value.
TEST(ChangeValue, EditsInPlaceMatchTheValueItself)
{
    const std::vector<Row> rows = Values();
    for (const Row& before : rows)
        for (const Row& read : rows) {
            SCOPED_TRACE(std::string(before.name) + " reads " + read.name);
            TiXmlElement element("change");
            read.value.WriteXml(&element);
            const TiXmlElement* argument = element.FirstChildElement("argument");
            ASSERT_NE(argument, nullptr);
            CArgument reference = before.value;
            reference.ReadXml(argument);
            reference.SetMinimum(-1.0f);
            CChangeValue held(before.value);
            held.Change([&](CArgument& value) { value.ReadXml(argument); });
            held.SetMinimum(-1.0f);
            ExpectSame(held.Get(), reference);
            EXPECT_EQ(held.Get().GetMinimum(), CArgument(reference).GetMinimum());
        }
}

// The engine's change answers the value it was given, and its digest is
// the one of the attribute and the value's text, for every kind of value.
TEST(ChangeValue, ChangesKeepTheirDigestsAndValues)
{
    for (const Row& row : Values()) {
        SCOPED_TRACE(row.name);
        CueRig rig;
        CCue* cue = rig.AddCue(0.0, 1.0, 1.0);
        constexpr uint32_t kGobo1Rotation = 28;
        for (const uint32_t feature : {3u, 14u, kGobo1Rotation}) {
            CCueChange* change = rig.Set(cue, 0, feature, row.value);
            ASSERT_NE(change, nullptr);
            CArgument expected = row.value;
            if (CBaseChange::IsRotationFeature(feature))
                expected.SetMinimum(-1.0f);
            ExpectSame(change->GetValue(), expected);
            ExpectSame(change->GetTargetValue(), expected);
            EXPECT_TRUE(change->ComputeDigest().Equals(DigestOf(feature, row.value)));
            // The mirror's read of the value answers it as it was given.
            rig.manager.Clear();
            change->OnMacro(CMacro(EObjectType::CueChange, ECommand::GetArgument));
            const std::vector<CMacro> replies = rig.manager.Replies();
            ASSERT_EQ(replies.size(), 1u);
            ExpectSame(replies[0].GetValue(), expected);
        }
    }
}
