/*
 * Checks an effect value made of a shape id, a speed, a size and an offset, whose arithmetic
 * changes the size alone. The setters clamp, but the text and XML readers store numbers as they
 * come, so a value that was read may lie outside the setters' ranges. The text form splits its
 * fields with bars and carries enough digits to restore a float, while the XML form uses child
 * elements with two decimals. The two readers also treat bad input differently: text reading stops
 * at the first bad field, and XML reading skips it and goes on.
 */
#include "utils/FxValue.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {
// Building through the setters means the result is clamped. Tests that need a value outside the
// ranges get it from FromText or ReadXml instead.
CFxValue Make(int32_t shape, float speed, float size, float offset)
{
    CFxValue value;
    value.SetShape(shape);
    value.SetSpeed(speed);
    value.SetSize(size);
    value.SetOffset(offset);
    return value;
}

void ExpectFields(const CFxValue& v, int32_t shape, float speed, float size, float offset, const std::string& context)
{
    EXPECT_EQ(v.GetShape(), shape) << context;
    // The float comparison allows for tiny rounding differences but is never true for a value that
    // is not a number, so one that slipped through a clamp would fail here.
    EXPECT_FLOAT_EQ(v.GetSpeed(), speed) << context;
    EXPECT_FLOAT_EQ(v.GetSize(), size) << context;
    EXPECT_FLOAT_EQ(v.GetOffset(), offset) << context;
}

// Flattens the direct children to "name=text;" in document order, so one string comparison covers
// names, values and order.
std::string Children(const TiXmlElement& element)
{
    std::string out;
    // GetText returns null for an element without text, and a std::string must not be built from
    // null, so such a child counts as empty.
    for (const TiXmlElement* c = element.FirstChildElement(); c; c = c->NextSiblingElement())
        out += std::string(c->Value()) + "=" + (c->GetText() ? c->GetText() : "") + ";";
    return out;
}

TiXmlElement Parse(const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    EXPECT_FALSE(doc.Error()) << xml;
    // The root is returned as a copy with its children, because the document and its nodes are
    // destroyed when this function ends.
    return *doc.RootElement();
}
}

TEST(FxValue, DefaultAndClearAreNoEffect)
{
    // All four fields start away from zero, so a field that Clear forgets would be noticed.
    CFxValue value = Make(4, 0.5f, 0.5f, 0.5f);
    value.Clear();
    ExpectFields(value, 0, 0, 0, 0, "clear");
    ExpectFields(CFxValue(), 0, 0, 0, 0, "default");
}

TEST(FxValue, SettersClampAndShapeIsUnchecked)
{
    struct Case {
        float in, speed, size, offset;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Speed and offset are held to -1..1 and size to 0..1, which is why -0.5 survives in two of
    // them and becomes 0 in the size. NaN fails every ordinary comparison, so the way a clamp is
    // written decides its result; here it must be the lower end.
    const std::vector<Case> cases = {
        {0.25f, 0.25f, 0.25f, 0.25f},
        {1.5f, 1.0f, 1.0f, 1.0f},
        {-1.5f, -1.0f, 0.0f, -1.0f},
        {-0.5f, -0.5f, 0.0f, -0.5f},
        {nan, -1.0f, 0.0f, -1.0f},  // not a number never gets through
    };
    for (const Case& c : cases) {
        CFxValue value;
        value.SetSpeed(c.in);
        value.SetSize(c.in);
        value.SetOffset(c.in);
        ExpectFields(value, 0, c.speed, c.size, c.offset, std::to_string(c.in));
    }
    CFxValue value;
    // Any number is accepted as a shape. An id without a name is dealt with when the name is asked
    // for, where it becomes "None".
    value.SetShape(-7);
    EXPECT_EQ(value.GetShape(), -7);
}

TEST(FxValue, ArithmeticChangesOnlyTheSizeWithinRange)
{
    struct Case {
        const char* what;
        float size, other, expected;
    };
    const std::vector<Case> adds = {{"add", 0.25f, 0.5f, 0.75f}, {"add over", 0.75f, 0.5f, 1.0f}};
    const std::vector<Case> subtracts = {{"sub", 0.75f, 0.5f, 0.25f}, {"sub under", 0.25f, 0.5f, 0.0f}};
    // The product is clamped as well: 0.5 * 4 = 2 becomes 1, and 0.5 * -1 = -0.5 becomes 0.
    const std::vector<Case> scales = {
        {"scale", 0.5f, 0.5f, 0.25f}, {"scale up", 0.5f, 4.0f, 1.0f}, {"scale neg", 0.5f, -1.0f, 0.0f}};
    for (const Case& c : adds) {
        CFxValue v = Make(3, 0.5f, c.size, -0.25f);
        // The other operand has a different shape, speed and offset, so anything taken from it
        // besides the size would show.
        v.AddSize(Make(9, -1.0f, c.other, 1.0f));
        ExpectFields(v, 3, 0.5f, c.expected, -0.25f, c.what);
        CFxValue w = Make(3, 0.5f, c.size, -0.25f);
        // AddInPlace must match AddSize exactly. The same pairing is checked for subtracting and
        // scaling below.
        w.AddInPlace(Make(9, -1.0f, c.other, 1.0f));
        EXPECT_FALSE(w.Differs(v)) << c.what;
    }
    for (const Case& c : subtracts) {
        CFxValue v = Make(3, 0.5f, c.size, -0.25f);
        v.SubtractSize(Make(9, -1.0f, c.other, 1.0f));
        ExpectFields(v, 3, 0.5f, c.expected, -0.25f, c.what);
        CFxValue w = Make(3, 0.5f, c.size, -0.25f);
        w.SubtractInPlace(Make(9, -1.0f, c.other, 1.0f));
        EXPECT_FALSE(w.Differs(v)) << c.what;
    }
    for (const Case& c : scales) {
        CFxValue v = Make(3, 0.5f, c.size, -0.25f);
        v.ScaleSize(c.other);
        ExpectFields(v, 3, 0.5f, c.expected, -0.25f, c.what);
        CFxValue w = Make(3, 0.5f, c.size, -0.25f);
        w.Scale(c.other);
        EXPECT_FALSE(w.Differs(v)) << c.what;
    }
}

TEST(FxValue, FadeStepsInterpolateTheSize)
{
    // A fade makes start + (target - start) x fraction from a copy of the target.
    const CFxValue start = Make(1, 0.5f, 0.2f, 0.0f);
    // With these numbers the step is 0.8 - 0.2 = 0.6, halved to 0.3, and 0.2 + 0.3 gives 0.5. The
    // target is the larger size, so no step is altered by the clamp.
    CFxValue step = Make(1, 0.5f, 0.8f, 0.0f);
    step.SubtractInPlace(start);
    step.Scale(0.5f);
    CFxValue result = start;
    result.AddInPlace(step);
    EXPECT_FLOAT_EQ(result.GetSize(), 0.5f);
}

TEST(FxValue, DiffersComparesEveryFieldAndOrderUsesTheShapeOnly)
{
    const CFxValue base = Make(2, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(base.Differs(Make(2, 0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(base.Differs(Make(3, 0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(base.Differs(Make(2, 0.25f, 0.5f, 0.5f)));
    EXPECT_TRUE(base.Differs(Make(2, 0.5f, 0.25f, 0.5f)));
    EXPECT_TRUE(base.Differs(Make(2, 0.5f, 0.5f, 0.25f)));

    EXPECT_TRUE(Make(1, 1, 1, 1).IsLess(Make(2, 0, 0, 0)));
    // Values with the same shape rank as equal in this order even when Differs tells them apart,
    // so ordering cannot stand in for a comparison of the whole value.
    EXPECT_FALSE(Make(2, 0, 0, 0).IsLess(Make(2, 1, 1, 1)));
    EXPECT_TRUE(Make(-1, 0, 0, 0).IsShapeLess(Make(0, 0, 0, 0)));  // signed
}

TEST(FxValue, ShapeNamesAndLookup)
{
    // The position in this list is the shape id, from 0 to 12. Inserting a name in the middle
    // would shift the ids behind it.
    const std::vector<std::string> names = {"None", "Circle", "Eight", "Infinity", "Square", "Pan", "Tilt",
                                            "Random", "Sinus", "Step", "Ramp", "Inverse Ramp", "Rainbow"};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(CFxValue::ShapeName(static_cast<int32_t>(i)), names[i]);
        EXPECT_EQ(CFxValue::GetShapeName(static_cast<int32_t>(i)), names[i]);
        EXPECT_EQ(CFxValue::ShapeOfName(names[i]), static_cast<int32_t>(i));
    }
    // The two directions fail differently: an id without a name gives "None", but an unknown name
    // gives 13, so a failed lookup is not confused with shape 0.
    EXPECT_EQ(CFxValue::ShapeName(13), "None");
    EXPECT_EQ(CFxValue::ShapeName(-1), "None");
    EXPECT_EQ(CFxValue::ShapeOfName("inverse RAMP"), 11);
    // The whole name has to match; the first word of "Inverse Ramp" is not enough.
    EXPECT_EQ(CFxValue::ShapeOfName("Inverse"), 13);
    EXPECT_EQ(CFxValue::ShapeOfName(""), 13);
}

TEST(FxValue, ToText)
{
    struct Case {
        CFxValue value;
        std::string text;
    };
    CFxValue negativeShape;
    negativeShape.SetShape(-1);
    CFxValue unclamped;
    // The setters would clamp these numbers, so the value is filled from text. The third field,
    // inf, is replaced by the fourth, -inf.
    unclamped.FromText("2|nan|inf|-inf|0.1");
    // The size is written twice, as third and fourth field. Nine significant digits are used, so
    // 0.1f appears as 0.100000001, and a negative shape is written as its unsigned 32-bit value.
    const std::vector<Case> cases = {
        {Make(1, 0.5f, 1.0f, 0.0f), "1|0.5|1|1|0"},
        {CFxValue(), "0|0|0|0|0"},
        {Make(4, -0.1f, 0.25f, 0.75f), "4|-0.100000001|0.25|0.25|0.75"},
        {negativeShape, "4294967295|0|0|0|0"},
        {unclamped, "2|nan|-inf|-inf|0.100000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToText(), c.text);
}

TEST(FxValue, FromTextReadsFieldsUntilOneFails)
{
    struct Case {
        std::string text;
        int32_t shape;
        float speed, size, offset;
    };
    // The third field sets the size until a readable fourth one replaces it: "3|0.5|0.75" gives
    // 0.75, while "2|3|4|5|6" gives 5. A shape of 4294967295 wraps to -1, and one more no longer
    // fits, so reading stops there.
    const std::vector<Case> cases = {
        {"4|0.5|1|0.25|0", 4, 0.5f, 0.25f, 0.0f},        // the fourth field is the size
        {"1|0.5|1|1|0", 1, 0.5f, 1.0f, 0.0f},
        {"7", 7, 0, 0, 0},
        {"3|0.5", 3, 0.5f, 0, 0},
        {"3|0.5|0.75", 3, 0.5f, 0.75f, 0},
        {"3|0.5|0.75|x|0.5", 3, 0.5f, 0.75f, 0},           // stops at the bad field
        {"3|bad|0.75|0.75|0.5", 3, 0, 0, 0},
        {"x|0.5|0.5|0.5|0.5", 0, 0, 0, 0},                  // nothing readable: all zero
        {"-1|0.5|0.5|0.5|0.5", 0, 0, 0, 0},                 // the shape is unsigned text
        {"4294967295|0|0|0|0", -1, 0, 0, 0},
        {"4294967296|0|0|0|0", 0, 0, 0, 0},
        {"2|3|4|5|6|7|8", 2, 3, 5, 6},                      // not clamped; extra fields ignored
        {"2||0.5|0.5|0.5", 2, 0, 0, 0},
        {"2|0.5 |0.5|0.5|0.5", 2, 0, 0, 0},                 // a blank is not part of a number
        {"|", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The fields start at 9 and 0.9, yet those that are not reached come out as 0, so the old
        // value is cleared before reading begins.
        CFxValue value = Make(9, 0.9f, 0.9f, 0.9f);
        value.FromText(c.text);
        ExpectFields(value, c.shape, c.speed, c.size, c.offset, c.text);
    }
}

TEST(FxValue, FromEmptyTextChangesNothing)
{
    CFxValue value = Make(9, 0.9f, 0.9f, 0.9f);
    // Empty text is the exception to that clearing: the old value stays, whereas a lone "|" resets
    // it.
    value.FromText("");
    ExpectFields(value, 9, 0.9f, 0.9f, 0.9f, "empty");
}

TEST(FxValue, TextRoundTripKeepsEveryBit)
{
    // Fractions without an exact binary form and a very small speed are the values that a writer
    // with too few digits would change.
    for (const CFxValue& original : {Make(12, -0.333333343f, 0.1f, 0.7f), Make(0, 1, 1, -1), Make(5, 1e-7f, 0, 0)}) {
        CFxValue copy;
        copy.FromText(original.ToText());
        EXPECT_FALSE(copy.Differs(original)) << original.ToText();
    }
}

TEST(FxValue, WriteXmlAppendsFourChildrenInOrder)
{
    TiXmlElement element("argument");
    element.InsertEndChild(TiXmlElement("existing"));
    // 0.125 lies exactly between two results with two decimals and is rounded to the even digit,
    // giving 0.12.
    Make(11, -0.5f, 0.125f, 1.0f).WriteXml(&element);
    EXPECT_EQ(Children(element), "existing=;algorithm=Inverse Ramp;speed=-0.50;size=0.12;offset=1.00;");

    TiXmlElement unknown("argument");
    CFxValue odd;
    // Shape 40 has no name and is written as "None", so its number does not survive in the XML.
    odd.SetShape(40);
    odd.WriteXml(&unknown);
    EXPECT_EQ(Children(unknown), "algorithm=None;speed=0.00;size=0.00;offset=0.00;");

    odd.WriteXml(nullptr);  // nothing to write into
}

TEST(FxValue, ReadXml)
{
    // Children are taken in document order under the current or the older name, so whichever of
    // size and size_x comes last decides.
    struct Case {
        const char* what;
        std::string xml;
        int32_t shape;
        float speed, size, offset;
    };
    // Each read starts from shape 9, speed/size/offset 0.9.
    const std::vector<Case> cases = {
        {"written form",
         "<a><algorithm>Circle</algorithm><speed>0.50</speed><size>0.25</size><offset>-0.75</offset></a>", 1, 0.5f,
         0.25f, -0.75f},
        {"older names",
         "<a><shape>tilt</shape><speed>1</speed><size_x>0.5</size_x><phase>0.25</phase></a>", 6, 1.0f, 0.5f, 0.25f},
        {"later size wins", "<a><size>0.5</size><size_x>0.75</size_x></a>", 9, 0.9f, 0.75f, 0.9f},
        {"missing children keep their fields", "<a><speed>0.1</speed></a>", 9, 0.1f, 0.9f, 0.9f},
        {"unknown shape name keeps the shape", "<a><algorithm>Spiral</algorithm></a>", 9, 0.9f, 0.9f, 0.9f},
        {"empty shape keeps the shape", "<a><algorithm/></a>", 9, 0.9f, 0.9f, 0.9f},
        {"not clamped", "<a><speed>3</speed><size>-2</size><offset>5</offset></a>", 9, 3.0f, -2.0f, 5.0f},
        {"bad number keeps its field, the rest is read",
         "<a><speed>fast</speed><size>0.5x</size><offset>0.5</offset></a>", 9, 0.9f, 0.9f, 0.5f},
        {"blanks around a number", "<a><speed> 0.5 </speed></a>", 9, 0.5f, 0.9f, 0.9f},
        {"other children ignored", "<a><colour>1</colour><speed>0.2</speed></a>", 9, 0.2f, 0.9f, 0.9f},
        {"nested children are not read", "<a><x><speed>0.2</speed></x></a>", 9, 0.9f, 0.9f, 0.9f},
    };
    for (const Case& c : cases) {
        const TiXmlElement element = Parse(c.xml);
        // Unlike FromText, ReadXml clears nothing first. A child that is missing or unreadable
        // leaves its own field at the starting value, and the children after it are still read.
        CFxValue value = Make(9, 0.9f, 0.9f, 0.9f);
        value.ReadXml(&element);
        ExpectFields(value, c.shape, c.speed, c.size, c.offset, c.what);
    }
    CFxValue value = Make(9, 0.9f, 0.9f, 0.9f);
    value.ReadXml(nullptr);
    ExpectFields(value, 9, 0.9f, 0.9f, 0.9f, "null");
}

TEST(FxValue, XmlRoundTripAtTwoDecimals)
{
    // These numbers are exact with two decimals. One such as 0.125 would come back changed.
    const CFxValue original = Make(8, 0.25f, 0.5f, -0.75f);
    TiXmlElement element("argument");
    original.WriteXml(&element);
    CFxValue copy;
    copy.ReadXml(&element);
    EXPECT_FALSE(copy.Differs(original));
}

TEST(FxValue, IsAPlainSixteenByteRecord)
{
    // Both conditions are checked at compile time. A virtual function, a string member or a
    // further field would stop the build, and so would padding between the shape and the three
    // floats.
    static_assert(std::is_trivially_copyable_v<CFxValue>);
    static_assert(sizeof(CFxValue) == 4 * sizeof(float));
}
