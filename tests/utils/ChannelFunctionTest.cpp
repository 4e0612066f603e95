/*
 * Checks a record that holds a function id, a channel offset, a span from min to max and a flag
 * telling whether it has been defined. The setters clamp, while the constructor and the XML reader
 * keep offsets as given, so out-of-range values are sent through each path separately. Two
 * conversions map a byte or a float level onto the span, which may rise or fall. Writing takes the
 * function's name from its id, and reading looks the id up again from the name, so the round trip
 * depends on both sides agreeing. The tests share no state; each builds its own records and
 * TinyXML elements.
 */
#include "utils/ChannelFunction.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A null argument leaves that attribute or the text out altogether, so a case can tell a missing
// part from an empty one.
std::unique_ptr<TiXmlElement> RangeElement(const char* function, const char* offset, const char* text)
{
    auto element = std::make_unique<TiXmlElement>("range");
    if (function != nullptr)
        element->SetAttribute("function", function);
    if (offset != nullptr)
        element->SetAttribute("offset", offset);
    // LinkEndChild takes ownership of the new text node, which is freed together with the element.
    if (text != nullptr)
        element->LinkEndChild(new TiXmlText(text));
    return element;
}

std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    // Stream printing leaves out indentation and line breaks, so the expected XML can be compared
    // as one plain string.
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.CStr();
}

} // namespace

TEST(ChannelFunction, DefaultsAndConstruction)
{
    const CChannelFunction range;
    EXPECT_EQ(range.GetOffset(), 0);
    EXPECT_EQ(range.GetMin(), 0);
    EXPECT_EQ(range.GetMax(), 255);
    EXPECT_FALSE(range.IsDefined());
    // 63 is the id named "Unknown", which the name lookup also returns for text it does not
    // recognise.
    EXPECT_EQ(range.GetFunction(), 63);
    // The same values, but given: defined, so not equal.
    EXPECT_FALSE(range.Equals(CChannelFunction(63, 0, 0, 255)));
    // Giving only the function does not define the record, so this one matches the default in the
    // flag as well.
    EXPECT_TRUE(range.Equals(CChannelFunction(63)));

    const CChannelFunction red(16);
    EXPECT_EQ(red.GetFunction(), 16);
    EXPECT_FALSE(red.IsDefined());
    EXPECT_EQ(red.GetMax(), 255);

    // A min above max is kept in that order: 200 to 10 is a falling span, not a mistake to be
    // swapped.
    const CChannelFunction full(38, 7, 200, 10);
    EXPECT_EQ(full.GetFunction(), 38);
    EXPECT_EQ(full.GetOffset(), 7);
    EXPECT_EQ(full.GetMin(), 200);
    EXPECT_EQ(full.GetMax(), 10);
    EXPECT_TRUE(full.IsDefined());

    CChannelFunction copy;
    EXPECT_EQ(&copy.Assign(full), &copy);
    EXPECT_TRUE(copy.Equals(full));
}

TEST(ChannelFunction, EqualityLooksAtEveryField)
{
    const CChannelFunction base(13, 4, 10, 20);
    // Each copy is changed in its own way, so a comparison that skips a field fails under that
    // variant's index.
    std::vector<CChannelFunction> others(5, base);
    others[0].SetFunction(14);
    others[1].SetOffset(5);
    others[2].SetMin(11);
    others[3].SetMax(21);
    // Offset, min and max fall back to their defaults here too. The flag on its own is told apart
    // in the construction test, where 63, 0, 0, 255 is compared with the default record.
    others[4] = CChannelFunction(13); // same function, not defined
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_FALSE(base.Equals(others[i])) << "variant " << i;
}

TEST(ChannelFunction, SettersClampAndDefine)
{
    struct Case {
        const char* name;
        // The setters take an int, so values such as 300 or -1 reach the clamp whole instead of
        // being cut to a byte first.
        void (CChannelFunction::*set)(int);
        int value;
        int (*read)(const CChannelFunction&);
        int expected;
    };
    auto offset = [](const CChannelFunction& r) { return r.GetOffset(); };
    // The cast fixes the return type at int. A lambda without captures converts only to a function
    // pointer with its own return type, and the field in Case returns int.
    auto minimum = [](const CChannelFunction& r) { return int(r.GetMin()); };
    auto maximum = [](const CChannelFunction& r) { return int(r.GetMax()); };
    // Offsets are held to 0..511 and span ends to 0..255. The cases at 511 and 17 show that a
    // value within the limits passes through unchanged.
    const std::vector<Case> cases = {
        {"offset 600", &CChannelFunction::SetOffset, 600, offset, 511},
        {"offset -4", &CChannelFunction::SetOffset, -4, offset, 0},
        {"offset 511", &CChannelFunction::SetOffset, 511, offset, 511},
        {"min 300", &CChannelFunction::SetMin, 300, minimum, 255},
        {"min -1", &CChannelFunction::SetMin, -1, minimum, 0},
        {"max 256", &CChannelFunction::SetMax, 256, maximum, 255},
        {"max 17", &CChannelFunction::SetMax, 17, maximum, 17},
    };
    for (const Case& c : cases) {
        // A fresh record for each case means the flag can only have been set by the one setter
        // called on it.
        CChannelFunction range;
        (range.*c.set)(c.value);
        EXPECT_EQ(c.read(range), c.expected) << c.name;
        EXPECT_TRUE(range.IsDefined()) << c.name;
    }

    CChannelFunction range;
    // Setting the function alone leaves the record undefined, and 70 is kept although the names
    // end at id 63.
    range.SetFunction(70);
    EXPECT_EQ(range.GetFunction(), 70);
    EXPECT_FALSE(range.IsDefined());
}

TEST(ChannelFunction, SpanInEitherDirection)
{
    // Both ends belong to the span, and a falling span covers the same values as the rising one
    // further down.
    const CChannelFunction down(0, 0, 200, 100);
    for (int value : {100, 150, 200})
        EXPECT_TRUE(down.Contains(value)) << value;
    for (int value : {99, 201, -1, 256})
        EXPECT_FALSE(down.Contains(value)) << value;
    EXPECT_EQ(down.GetHighest(), 200);
    EXPECT_EQ(down.GetLowest(), 100);

    const CChannelFunction up(0, 0, 100, 200);
    EXPECT_TRUE(up.Contains(150));
    EXPECT_FALSE(up.Contains(99));
    EXPECT_EQ(up.GetHighest(), 200);
    EXPECT_EQ(up.GetLowest(), 100);
}

TEST(ChannelFunction, ValueOfByte)
{
    // Over the full span each byte must map to itself, so the scaling may not lose a step to
    // rounding.
    const CChannelFunction full(0, 0, 0, 255);
    for (int b = 0; b <= 255; ++b)
        EXPECT_EQ(full.ValueOfByte(b), b) << "byte " << b;

    struct Case {
        uint8_t min, max;
        int byte;
        int expected;
    };
    // The fraction is dropped: byte 128 on 0..127 gives 127 * 128 / 255 = 63.75, hence 63. A
    // falling span counts down from min, so on 255..0 the same byte gives 255 - 128 = 127.
    const std::vector<Case> cases = {
        {0, 127, 255, 127}, {0, 127, 128, 63}, {0, 127, 0, 0},
        {255, 0, 0, 255},   {255, 0, 255, 0},  {255, 0, 128, 127},
        {10, 20, 300, 20}, // above 255 counts as the whole span
    };
    // The int casts in the message are needed because a uint8_t would be printed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(CChannelFunction(0, 0, c.min, c.max).ValueOfByte(c.byte), c.expected)
            << int(c.min) << ".." << int(c.max) << " byte " << c.byte;
}

TEST(ChannelFunction, ValueOfLevel)
{
    struct Case {
        uint8_t min, max;
        float level;
        int expected;
    };
    // Level 0.5 on 0..255 is 127.5 and becomes 127, while on 200..100 it goes half way down to
    // 150. Levels outside 0..1, infinity included, are held to the nearest end, and a level that
    // is not a number gives min.
    const std::vector<Case> cases = {
        {0, 255, 0.5f, 127},   {0, 255, 1.0f, 255},  {0, 255, 0.0f, 0},
        {10, 20, 0.5f, 15},    {200, 100, 0.5f, 150}, {200, 100, 1.0f, 100},
        {0, 255, 2.0f, 255},   {0, 255, -1.0f, 0},   {10, 20, std::numeric_limits<float>::quiet_NaN(), 10},
        {0, 255, std::numeric_limits<float>::infinity(), 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CChannelFunction(0, 0, c.min, c.max).ValueOfLevel(c.level), c.expected)
            << int(c.min) << ".." << int(c.max) << " level " << c.level;
}

TEST(ChannelFunction, Names)
{
    EXPECT_EQ(ChannelFunctionName(0), "On");
    EXPECT_EQ(ChannelFunctionName(22), "Cold White");
    EXPECT_EQ(ChannelFunctionName(49), "Function Scroll and Rotation CW");
    EXPECT_EQ(ChannelFunctionName(63), "Unknown");
    // Id 15 lies within the table but has an empty name, so an empty result does not prove that an
    // id is out of range.
    EXPECT_EQ(ChannelFunctionName(15), "");
    EXPECT_EQ(ChannelFunctionName(64), "");
    EXPECT_EQ(ChannelFunctionName(-1), "");

    // Every name but the empty one reads back to its own id.
    for (int id = 0; id < 64; ++id) {
        // Two ids sharing a name would fail here, since a lookup can return only one of them. The
        // empty name is covered in the next test, where it gives 15.
        if (id != 15) {
            EXPECT_EQ(ChannelFunctionFromName(ChannelFunctionName(id)), id) << ChannelFunctionName(id);
        }
    }
}

TEST(ChannelFunction, FromName)
{
    struct Case {
        const char* text;
        int expected;
    };
    // Case is ignored and several spellings lead to one id: "Pan MSB" and "pan" both give 38,
    // while "LSB" selects a separate id, such as 23 beside 22. Blanks are not trimmed, so "Red "
    // is unknown, and a failed lookup gives the same 63 as the real name "Unknown".
    const std::vector<Case> cases = {
        {"function index", 43}, {"Function Manual", 43}, {"white", 22},    {"COLD", 22},
        {"White MSB", 22},      {"Cold White", 22},      {"COLD LSB", 23}, {"white lsb", 23},
        {"Cold White LSB", 23}, {"Pan MSB", 38},         {"pan", 38},      {"Warm LSB", 25},
        {"Warm MSB", 24},       {"control msb", 4},      {"Red MSB", 16},  {"UV MSB", 28},
        {"Unknown", 63},        {"Laser", 63},           {"Red ", 63},     {"", 15},
        {"rotate ccw", 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelFunctionFromName(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ChannelFunction, WritesRangeElement)
{
    TiXmlElement parent("wheel");
    // An existing child shows that WriteXml appends behind what is already there instead of
    // replacing it.
    parent.LinkEndChild(new TiXmlElement("slot"));
    // Id 22 is written as "White" although ChannelFunctionName calls it "Cold White", so the
    // written name has to stay among the spellings the lookup accepts.
    CChannelFunction(22, 3, 10, 200).WriteXml(&parent);
    // The constructor does not clamp, so -2 reaches the XML as it is.
    CChannelFunction(23, -2, 0, 255).WriteXml(&parent);
    CChannelFunction(42, 511, 255, 0).WriteXml(&parent);
    // An id beyond the table has no name, and the attribute is still written, but empty.
    CChannelFunction(70, 0, 1, 2).WriteXml(&parent);
    EXPECT_EQ(Print(parent), "<wheel><slot /><range function=\"White\" offset=\"3\">10,200</range>"
                             "<range function=\"White LSB\" offset=\"-2\">0,255</range>"
                             "<range function=\"Scroll\" offset=\"511\">255,0</range>"
                             "<range function=\"\" offset=\"0\">1,2</range></wheel>");

    CChannelFunction().WriteXml(nullptr); // nothing to append to
}

TEST(ChannelFunction, WriteThenReadGivesTheSameRecord)
{
    const CChannelFunction original(22, 3, 10, 200);
    TiXmlElement parent("wheel");
    original.WriteXml(&parent);
    CChannelFunction read;
    read.ReadXml(parent.FirstChildElement("range"));
    EXPECT_TRUE(read.Equals(original));
}

TEST(ChannelFunction, ReadsRangeElement)
{
    // Function, offset and text are read independently: a part that is missing or unreadable keeps
    // its old value while the others are still taken.
    struct Case {
        const char* name;
        const char* function;
        const char* offset;
        const char* text;
        int function_after, offset_after, min_after, max_after;
    };
    // Each case starts from the record Pan, offset 5, span 40..50.
    const std::vector<Case> cases = {
        {"all given", "Tilt LSB", "9", "1,2", 41, 9, 1, 2},
        {"older name", "white", "0", "0,255", 22, 0, 0, 255},
        {"unknown function keeps it", "Laser", "9", "1,2", 38, 9, 1, 2},
        {"Unknown keeps it too", "Unknown", "9", "1,2", 38, 9, 1, 2},
        {"no function", nullptr, "9", "1,2", 38, 9, 1, 2},
        {"no offset", "Red", nullptr, "1,2", 16, 5, 1, 2},
        {"offset unclamped", "Red", "-4", "1,2", 16, -4, 1, 2},
        {"offset 900", "Red", "900", "1,2", 16, 900, 1, 2},
        {"offset no number", "Red", "abc", "1,2", 16, 5, 1, 2},
        {"offset too large", "Red", "99999999999", "1,2", 16, 5, 1, 2},
        {"low 8 bits", "Red", "0", "300,20", 16, 0, 44, 20},
        {"blank after comma", "Red", "0", "3, 4", 16, 0, 3, 4},
        {"no text", "Red", "0", nullptr, 16, 0, 40, 50},
        {"one number", "Red", "0", "7", 16, 0, 40, 50},
        {"missing second", "Red", "0", "7,", 16, 0, 40, 50},
        {"no comma", "Red", "0", "7 8", 16, 0, 40, 50},
        {"words", "Red", "0", "low,high", 16, 0, 40, 50},
    };
    for (const Case& c : cases) {
        // The starting values differ from the inputs, so a kept field can be told from one that
        // was read. The two numbers of the text count only as a pair: "7," leaves both 40 and 50.
        // Unlike SetMin, reading keeps the low 8 bits, so 300 becomes 300 - 256 = 44.
        CChannelFunction range(38, 5, 40, 50);
        auto element = RangeElement(c.function, c.offset, c.text);
        range.ReadXml(element.get());
        EXPECT_EQ(range.GetFunction(), c.function_after) << c.name;
        EXPECT_EQ(range.GetOffset(), c.offset_after) << c.name;
        EXPECT_EQ(range.GetMin(), c.min_after) << c.name;
        EXPECT_EQ(range.GetMax(), c.max_after) << c.name;
        // The constructor had already defined the record, so this shows only that reading does not
        // undo it. The next test starts from an undefined one.
        EXPECT_TRUE(range.IsDefined()) << c.name;
    }
}

TEST(ChannelFunction, ReadingDefinesEvenAnEmptyElement)
{
    CChannelFunction range;
    auto element = RangeElement(nullptr, nullptr, nullptr);
    range.ReadXml(element.get());
    EXPECT_TRUE(range.IsDefined());
    EXPECT_EQ(range.GetFunction(), 63);
    EXPECT_EQ(range.GetMax(), 255);

    CChannelFunction untouched;
    // A null element is ignored completely, so even the flag stays as it was.
    untouched.ReadXml(nullptr);
    EXPECT_FALSE(untouched.IsDefined());
}
