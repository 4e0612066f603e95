/*
 * Checks that a CArgument of each sampled kind turns into storage text, display text and XML, and
 * that what can be read back gives the same value. The kind tests loop over AllKindSamples(),
 * which supplies a maker, the expected texts and a payload check per kind; the others run small
 * tables of input and expected result. FromText and ReadXml are tested for two things: the bool
 * they return, and what the value holds afterwards, since refused input must leave it unchanged.
 * LogCapture redirects the log into one static list, so a test that counts log lines must create
 * it before reading.
 */
#include "utils/argument/Argument.h"

#include "ArgumentSamples.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <mutex>
#include <string>
#include <vector>

using namespace argument_samples;

namespace {

// Collects what the argument reports to the log while a test runs.
class LogCapture
{
public:
    // Clears the list before installing the sink, because the lines are static and would otherwise
    // still hold what an earlier capture collected.
    LogCapture()
    {
        Lines().clear();
        SetLogSink(&LogCapture::Receive);
    }
    // Removes the sink so that later tests no longer write into the list. Captures must not
    // overlap: they share one list and one sink, and the first to end would cut off the other.
    ~LogCapture() { SetLogSink(nullptr); }
    const std::vector<std::string>& Get() const { return Lines(); }

private:
    // The sink is a static function with no object to write to, so the lines live in a function
    // static that both Receive and Get reach. Get returns a reference to this list, not a
    // snapshot, so it grows as further messages arrive.
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Receive(const std::string& source, const std::string& text, int level)
    {
        // Flattens source, text and level into one string, so a test can compare a whole message
        // at once, as in "Argument: Skipped ... (1)".
        Lines().push_back(source + ": " + text + " (" + std::to_string(level) + ")");
    }
};

// The returned element belongs to the parent and is valid only as long as the parent lives. It is
// the last child, whatever that is: if WriteXml appended nothing, an earlier child comes back, so
// callers check the element's name as well.
const TiXmlElement* WrittenElement(const CArgument& value, TiXmlElement& parent)
{
    value.WriteXml(&parent);
    return parent.LastChild() ? parent.LastChild()->ToElement() : nullptr;
}

// A parent holding one "argument" element of the type with the text.
TiXmlElement ElementWith(const std::string& type, const char* text)
{
    TiXmlElement element("argument");
    element.SetAttribute("type", type.c_str());
    // A null text leaves the element without any child, which is how the tests build an argument
    // that has a type but no content. The returned element is itself the "argument" element, ready
    // to pass to ReadXml.
    if (text)
        element.InsertEndChild(TiXmlText(text));
    return element;
}

} // namespace

TEST(ArgumentTexts, EveryKindHasItsStorageAndDisplayText)
{
    for (const KindSample& sample : AllKindSamples()) {
        SCOPED_TRACE(ArgumentKindName(sample.kind));
        const CArgument value = sample.make();
        EXPECT_EQ(value.ToText(), sample.storageText);
        EXPECT_EQ(value.ToDisplayText(), sample.displayText);
    }
    // Kind numbers may be arbitrary integers here: 38 and -4 must yield empty texts instead of
    // failing.
    EXPECT_EQ(CArgument::CArgumentOfKind(38).ToText(), "");
    EXPECT_EQ(CArgument::CArgumentOfKind(38).ToDisplayText(), "");
    EXPECT_EQ(CArgument::CArgumentOfKind(-4).ToDisplayText(), "");
}

TEST(ArgumentTexts, StorageTextsReadBack)
{
    for (const KindSample& sample : AllKindSamples()) {
        SCOPED_TRACE(ArgumentKindName(sample.kind));
        const CArgument value = sample.make();
        if (sample.readsBack) {
            // Starts from a value that has only the kind, so a match with the sample proves that
            // the payload came out of the text and was not there before.
            CArgument read = CArgument::CArgumentOfKind(sample.kind);
            EXPECT_TRUE(read.FromText(sample.storageText));
            EXPECT_EQ(read.GetKind(), sample.kind);
            EXPECT_TRUE(CArgument::Equals(read, value)) << read.ToText();
            sample.check(read);
        } else {
            // Kinds without a storage text keep their payload whatever is read.
            CArgument kept = sample.make();
            // True here means that the text was not refused, not that it was used. Both a
            // plausible number and an empty text must leave the payload alone.
            EXPECT_TRUE(kept.FromText("17"));
            EXPECT_TRUE(kept.FromText(""));
            EXPECT_TRUE(CArgument::Equals(kept, value));
            sample.check(kept);
        }
    }
}

TEST(ArgumentTexts, EveryKindIsWrittenAndReadAsXml)
{
    for (const KindSample& sample : AllKindSamples()) {
        SCOPED_TRACE(ArgumentKindName(sample.kind));
        const CArgument value = sample.make();
        TiXmlElement parent("parameter");
        // An existing child shows that writing appends after what is there. It would also expose a
        // WriteXml that adds nothing, as the name "before" would then fail the comparison below.
        parent.InsertEndChild(TiXmlElement("before"));
        const TiXmlElement* element = WrittenElement(value, parent);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(std::string(element->Value()), "argument");
        ASSERT_NE(element->Attribute("type"), nullptr);
        EXPECT_EQ(std::string(element->Attribute("type")), ArgumentKindName(sample.kind));
        // A Shape spreads its payload over child elements, so it has no direct text to compare
        // with the storage text. The other samples carry exactly their storage text. The ASSERT
        // lines guard the std::string constructions, which must not receive a null pointer.
        if (sample.kind == ArgumentKind::Shape) {
            EXPECT_EQ(element->GetText(), nullptr);
            ASSERT_NE(element->FirstChildElement("algorithm"), nullptr);
            ASSERT_NE(element->FirstChildElement("size"), nullptr);
            EXPECT_EQ(std::string(element->FirstChildElement("size")->GetText()), "0.25");
        } else {
            ASSERT_NE(element->GetText(), nullptr);
            EXPECT_EQ(std::string(element->GetText()), sample.storageText);
        }

        // Through a printed document and back, as a show file travels.
        TiXmlDocument document;
        // TinyXML inserts a copy, so the document has its own tree and the element pointer above
        // still refers to the one in parent.
        document.InsertEndChild(parent);
        TiXmlPrinter printer;
        document.Accept(&printer);
        TiXmlDocument reread;
        reread.Parse(printer.CStr());
        ASSERT_FALSE(reread.Error()) << printer.CStr();
        const TiXmlElement* stored = reread.RootElement()->FirstChildElement("argument");
        ASSERT_NE(stored, nullptr);

        CArgument read;
        if (sample.kind == ArgumentKind::Unknown) {
            // Unknown elements are not read at all.
            EXPECT_FALSE(read.ReadXml(stored));
            continue;
        }
        EXPECT_TRUE(read.ReadXml(stored));
        EXPECT_EQ(read.GetKind(), sample.kind);
        // Equality is required only where the payload travels in the XML. A Shape is included
        // whatever its readsBack flag says, because its children are read; for the remaining kinds
        // only the restored kind is checked.
        if (sample.readsBack || sample.kind == ArgumentKind::Shape) {
            EXPECT_TRUE(CArgument::Equals(read, value)) << read.ToText();
        }
    }
}

TEST(ArgumentTexts, FloatsAndPercentages)
{
    const CArgument value = CArgument::CArgumentOfFloat(0.12345f);
    // Storage keeps four decimals and display whole percents, so 0.12345 is stored as "0.1235" and
    // shown as "12%". The round trip is therefore lossy: reading the stored text gives 0.1235, not
    // the original value.
    EXPECT_EQ(value.ToText(), "0.1235");
    EXPECT_EQ(value.ToDisplayText(), "12%");
    CArgument read = CArgument::CArgumentOfKind(ArgumentKind::Float);
    ASSERT_TRUE(read.FromText(value.ToText()));
    EXPECT_EQ(read.GetFloat(), 0.1235f);

    struct Case
    {
        std::int32_t kind;
        std::string text;
        float expected;
    };
    // The percent sign, not the kind, decides the scaling: "50%" gives 0.5 for both kinds, while a
    // bare "50" read into a Percentage stays 50. A doubled sign still divides by 100 only once.
    const std::vector<Case> cases = {
        {ArgumentKind::Percentage, "50%", 0.5f},   {ArgumentKind::Percentage, "50", 50.0f},
        {ArgumentKind::Percentage, "-25%", -0.25f}, {ArgumentKind::Float, "50%", 0.5f},
        {ArgumentKind::Float, "+1.5", 1.5f},       {ArgumentKind::Float, "1e2", 100.0f},
        {ArgumentKind::Float, "50%%", 0.5f},       {ArgumentKind::Float, ".5", 0.5f},
    };
    for (const Case& c : cases) {
        CArgument number = CArgument::CArgumentOfKind(c.kind);
        EXPECT_TRUE(number.FromText(c.text)) << c.text;
        EXPECT_EQ(number.GetFloat(), c.expected) << c.text;
    }
    EXPECT_EQ(PercentageOf(1.0f).ToDisplayText(), "100%");
    EXPECT_EQ(CArgument::CArgumentOfFloat(-0.005f).ToText(), "-0.0050");
}

TEST(ArgumentTexts, Numbers)
{
    struct Case
    {
        std::string text;
        bool reads;
        std::uint32_t expected;
    };
    // Accepted numbers run from -2147483648 to 4294967295. Negative ones wrap modulo 2^32, so "-1"
    // becomes 4294967295 and "-2147483648" becomes 2147483648. One step beyond either end is
    // refused, as are surrounding spaces, hexadecimal, fractions and the empty text.
    const std::vector<Case> cases = {
        {"0", true, 0u},
        {"-1", true, 4294967295u},
        {"4294967295", true, 4294967295u},
        {"2147483648", true, 2147483648u},
        {"-2147483648", true, 2147483648u},
        {"+12", true, 12u},
        {"4294967296", false, 0u},
        {"-2147483649", false, 0u},
        {" 5", false, 0u},
        {"5 ", false, 0u},
        {"0x10", false, 0u},
        {"1.5", false, 0u},
        {"", false, 0u},
    };
    for (const std::int32_t kind : {ArgumentKind::Unsigned, ArgumentKind::CueCondition, ArgumentKind::CueState,
                                    ArgumentKind::PlaybackFunction, ArgumentKind::TempoDivider}) {
        for (const Case& c : cases) {
            // 99 is not among the expected numbers, so finding it after a refused text proves that
            // the payload was not touched, and finding it after an accepted one would show that
            // nothing was stored.
            CArgument number = NumberOfKind(kind, 99);
            EXPECT_EQ(number.FromText(c.text), c.reads) << ArgumentKindName(kind) << " " << c.text;
            EXPECT_EQ(number.GetUnsigned(), c.reads ? c.expected : 99u) << ArgumentKindName(kind) << " " << c.text;
            EXPECT_EQ(number.GetKind(), kind);
        }
    }
}

TEST(ArgumentTexts, BoolReadsOnlyOn)
{
    struct Case
    {
        std::string text;
        bool set;
    };
    const std::vector<Case> cases = {{"on", true},   {"On", true},     {"ON", true},  {"oN", true}, {"Off", false},
                                     {"true", false}, {"1", false},     {"", false},   {"on ", false}};
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected result, so a read that did nothing would
        // fail. No text is refused: anything other than "on" in some letter case, even "on " with
        // a trailing space or "true", reads as false and still returns true.
        CArgument flag = CArgument::CArgumentOfBool(!c.set);
        EXPECT_TRUE(flag.FromText(c.text));
        EXPECT_EQ(flag.GetBool(), c.set) << '"' << c.text << '"';
    }
    EXPECT_EQ(CArgument::CArgumentOfBool(false).ToText(), "Off");
}

TEST(ArgumentTexts, ColourTextsCarryEveryUsedSlot)
{
    CColourValue colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i].SetRedByte(static_cast<std::uint8_t>(0x10 * (i + 1)));

    // Fills all four slots: the first through the constructor function, the rest through
    // AddColour. The red bytes 0x10 to 0x40 appear as the first digit pair after each "rgbcwau"
    // prefix, which makes the slot order visible in the text.
    CArgument gap = CArgument::CArgumentOfColour(colours[0]);
    gap.AddColour(colours[1]);
    gap.AddColour(colours[2]);
    gap.AddColour(colours[3]);
    EXPECT_EQ(gap.ToText(), "rgbcwau10000000000000 rgbcwau20000000000000 rgbcwau30000000000000 rgbcwau40000000000000");

    // The first free slot ends the text.
    CArgument two = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    ASSERT_TRUE(two.FromText("rgbcwau10000000000000 rgbcwau20000000000000"));
    EXPECT_EQ(two.GetColourCount(), 2);
    EXPECT_EQ(two.ToText(), "rgbcwau10000000000000 rgbcwau20000000000000");
    // The added colour must land in slot 2, the first free one, and so appear third in the text.
    two.AddColour(colours[2]);
    EXPECT_EQ(two.ToText(), "rgbcwau10000000000000 rgbcwau20000000000000 rgbcwau30000000000000");

    // Slot 0 is always written, even when free.
    EXPECT_EQ(CArgument::CArgumentOfKind(ArgumentKind::Colour).ToText(), "rgbcwau00000000000000");

    // Four colours are written as four and read back as four.
    CArgument four = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    ASSERT_TRUE(four.FromText(gap.ToText()));
    EXPECT_EQ(four.GetColourCount(), 4);
    EXPECT_TRUE(CArgument::Equals(four, gap));

    // A shorter text frees the slots it does not name.
    CArgument shorter = gap;
    // Reading replaces the whole set of colours and does not merge: one colour read over four
    // leaves a count of 1, and slot 3 equals the colour of value 0 again. The six hexadecimal
    // digits become the first three pairs.
    ASSERT_TRUE(shorter.FromText("0x123456"));
    EXPECT_EQ(shorter.GetColourCount(), 1);
    EXPECT_TRUE(shorter.GetColourAt(3).Equals(CColourValue::CColourValueOfValue(0)));
    EXPECT_EQ(shorter.ToText(), "rgbcwau12345600000000");

    // The older forms of one colour still read.
    CArgument older = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    // Both forms may be mixed in one text. The pairs of the five-part form are rearranged, not
    // copied in sequence: from 10 20 30 40 50, the 50 is written as the fourth pair and the 40 as
    // the sixth, with zeros in the fifth and seventh.
    ASSERT_TRUE(older.FromText("0x102030 rgbaw1020304050"));
    EXPECT_EQ(older.GetColourCount(), 2);
    EXPECT_EQ(older.GetColourAt(1).ToRgbcwauText(), "rgbcwau10203050004000");
}

TEST(ArgumentTexts, TimecodesKeepTheRateOfTheValueReadInto)
{
    CTimecode thirty;
    // Pins the starting rate, since the text has only four time fields and none for the rate. The
    // type 3 found after reading must therefore come from the value read into.
    ASSERT_EQ(thirty.GetRateType(), 3);
    CArgument value = CArgument::CArgumentOfTimecode(thirty);
    ASSERT_TRUE(value.FromText("00:00:10:15"));
    EXPECT_EQ(value.GetTimecode().GetRateType(), 3);
    EXPECT_EQ(value.GetTimecode().GetSeconds(), 10u);
    EXPECT_EQ(value.GetTimecode().GetFrames(), 15u);
}

TEST(ArgumentTexts, DateAndTimeTextsNameTheWholeValue)
{
    // A new value holds a zero time, which reads as negative; the text's
    // time is positive all the same.
    CArgument value = CArgument::CArgumentOfKind(ArgumentKind::DateAndTime);
    ASSERT_TRUE(value.FromText("2012-12-25 20:00:00"));
    EXPECT_TRUE(value.GetDateAndTime().GetTime().IsPositive());
    EXPECT_EQ(value.ToText(), "2012-12-25 20:00:00");
    ASSERT_TRUE(value.FromText("XXXX-XX-01 XX:XX:00"));
    EXPECT_EQ(value.ToText(), "XXXX-XX-01 XX:XX:00");
}

TEST(ArgumentTexts, CoordinateTexts)
{
    CArgument value = CArgument::CArgumentOfKind(ArgumentKind::Coordinate);
    // The second number lies below the range and is expected as -1, so it is limited instead of
    // refused. The next text shows that extra spaces around and between the numbers are accepted,
    // unlike for the plain number kinds.
    ASSERT_TRUE(value.FromText("0.5 -2"));
    EXPECT_TRUE(value.GetCoordinate().Equals(CCoordinate(0.5f, -1.0f)));
    ASSERT_TRUE(value.FromText("  -0.25   0.75 "));
    EXPECT_TRUE(value.GetCoordinate().Equals(CCoordinate(-0.25f, 0.75f)));
}

TEST(ArgumentTexts, DmxAddressTexts)
{
    EXPECT_EQ(CArgument::CArgumentOfDmxAddress(CFixtureAddress(0, 1)).ToText(), "1:1");
    struct Case
    {
        std::string text;
        std::uint8_t universe;
        std::uint16_t channel;
    };
    // Universes count from 1 in the text and from 0 in the value, so "2.17" gives universe 1,
    // channel 17. Without a channel the old one stays: "5" gives universe 4 and keeps 100. "0:1"
    // wraps to 255 in the 8-bit universe. Fields after the second are dropped, but they must be
    // numeric, since "1:2:x" is refused in the malformed texts.
    const std::vector<Case> cases = {
        {"2.17", 1, 17}, {"5", 4, 100}, {"0:1", 255, 1}, {"3:512", 2, 512}, {"1:2:3:4:5", 0, 2}};
    for (const Case& c : cases) {
        CArgument value = CArgument::CArgumentOfDmxAddress(CFixtureAddress(9, 100));
        EXPECT_TRUE(value.FromText(c.text)) << c.text;
        EXPECT_EQ(value.GetDmxAddress().GetUniverse(), c.universe) << c.text;
        EXPECT_EQ(value.GetDmxAddress().GetStartChannel(), c.channel) << c.text;
    }
}

TEST(ArgumentTexts, TextsOfOtherPayloads)
{
    struct Case
    {
        CArgument value;
        std::string text;
        std::string expected;  // the storage text after reading
    };
    // Many of these texts are shorter or looser than what is written back, which pins the normal
    // form. Missing parts are filled in ("2.10" becomes "2.10.0", an address without a port gets
    // ":0", "7" becomes "7.0"), separators are unified and hexadecimal digits become upper case.
    // "1:30" fills the time from the left, giving "01-30-00-00".
    const std::vector<Case> cases = {
        {CArgument::CArgumentOfKind(ArgumentKind::MidiAddress), "Channel -1 - Message 9 - Index 60",
         "Channel -1 - Message 9 - Index 60"},
        {CArgument::CArgumentOfKind(ArgumentKind::MidiAddress), "channel 3", "Channel 3 - Message 8 - Index 0"},
        {CArgument::CArgumentOfKind(ArgumentKind::Date), "XXXX-12-25", "XXXX-12-25"},
        {CArgument::CArgumentOfKind(ArgumentKind::DateAndTime), "XXXX-12-25 XX:00:00", "XXXX-12-25 XX:00:00"},
        {CArgument::CArgumentOfKind(ArgumentKind::WeekdayAndTime), "MoWe 12:XX:XX", "MoWe 12:XX:XX"},
        {CArgument::CArgumentOfKind(ArgumentKind::WeekdayAndTime), "Monday 22:00:00", "Monday 22:00:00"},
        {CArgument::CArgumentOfKind(ArgumentKind::WeekdayAndTime), "Never 22:00:00", "Never 22:00:00"},
        {CArgument::CArgumentOfKind(ArgumentKind::Version), "2.10", "2.10.0"},
        {CArgument::CArgumentOfKind(ArgumentKind::Digest), "0123456789abcdefdeadbeef00000001ffffffff",
         "0123456789ABCDEFDEADBEEF00000001FFFFFFFF"},
        {CArgument::CArgumentOfKind(ArgumentKind::IpAddress), "10.0.0.1", "10.0.0.1:0"},
        {CArgument::CArgumentOfKind(ArgumentKind::MacAddress), "00-1a-2b-3c-4d-5e", "00:1A:2B:3C:4D:5E"},
        {CArgument::CArgumentOfKind(ArgumentKind::CueNumber), "7", "7.0"},
        {CArgument::CArgumentOfKind(ArgumentKind::CueNumber), "7.25", "7.25"},
        {CArgument::CArgumentOfKind(ArgumentKind::Time), "1:30", "01-30-00-00"},
        {CArgument::CArgumentOfKind(ArgumentKind::Shape), "2", "2|0|0|0|0"},
        {CArgument::CArgumentOfKind(ArgumentKind::Frame), "0.5 0.5", "0.5 0.5 0 0 0 0 0 0 0"},
        {CArgument::CArgumentOfKind(ArgumentKind::Timecode), "10.20.30.15", "10:20:30:15"},
    };
    // Each case is copied because the table is const and FromText changes the value.
    for (Case c : cases) {
        SCOPED_TRACE(ArgumentKindName(c.value.GetKind()) + " " + c.text);
        EXPECT_TRUE(c.value.FromText(c.text));
        EXPECT_EQ(c.value.ToText(), c.expected);
    }
}

// Malformed texts: rejected, the value as it was, nothing thrown.
TEST(ArgumentTexts, MalformedTextsAreRejected)
{
    struct Case
    {
        std::int32_t kind;
        std::vector<std::string> texts;
    };
    // Several entries aim at one rule each. Colours must be separated by exactly one space, with
    // none trailing, and number at most four. A digest needs exactly 40 hexadecimal digits: the
    // entries with 39 and 41 fail on length, while the last two have 40 characters and can fail
    // only on the "G" or the leading space.
    const std::vector<Case> cases = {
        {ArgumentKind::Float, {"", "abc", "0.5x", " 0.5", "0.5 ", "%", "x%", "0,5"}},
        {ArgumentKind::Percentage, {"", "abc%", "%50"}},
        {ArgumentKind::Unsigned, {"", "12a", "4294967296", "1.5", "-"}},
        {ArgumentKind::CueCondition, {"x"}},
        {ArgumentKind::CueState, {"x"}},
        {ArgumentKind::PlaybackFunction, {"x"}},
        {ArgumentKind::TempoDivider, {"x"}},
        {ArgumentKind::Colour,
         {"", "0xFF00", "0xFF0000 nonsense", "0xFF0000  0x00FF00", "0xFF0000 ",
          "0x010101 0x020202 0x030303 0x040404 0x050505"}},
        {ArgumentKind::Coordinate, {"", "0.5", "0.5 x", "0.5 0.5 junk", "x 0.5"}},
        {ArgumentKind::Time, {"", "abc", "soon"}},
        {ArgumentKind::MidiAddress, {"", "Note 5", "Chan 1", "Channel x"}},
        {ArgumentKind::Shape, {"", "x|0.5", "|0.5", "-1|0.5"}},
        {ArgumentKind::Frame, {"", "abc"}},
        {ArgumentKind::Date, {"", "abc", "2012/03/05", "2012-03-05x", "2012--05", "-03-05"}},
        {ArgumentKind::DateAndTime, {"", "abc", "2012-12-25 abc", "2012-12-25 ", "25.12.2012 20:00:00"}},
        {ArgumentKind::WeekdayAndTime, {"", "Xy 12:00:00", "Weekdays abc", "12:00:00", "Weekdays12", "Weekdays "}},
        {ArgumentKind::IpAddress, {"", "300.1.1.1", "1.2.3", "1.2.3.4:70000", "host"}},
        {ArgumentKind::Version, {"", "v1.2.3", ".1"}},
        {ArgumentKind::Digest,
         {"", std::string(39, 'A'), std::string(41, 'A'), std::string(39, 'A') + "G", " " + std::string(39, 'A')}},
        {ArgumentKind::DmxAddress, {"", "a:1", "1:b", "1:2:x", "1:"}},
        {ArgumentKind::MacAddress, {"", "00:1A:2B:3C:4D", ":00:1A:2B:3C:4D:5E", "00::1A:2B:3C:4D:5E"}},
        {ArgumentKind::CueNumber, {"", "abc", "1.2.3", "-1", "1.x"}},
        {ArgumentKind::Timecode, {"", "25:00:00:00", "01:02:03", "garbage"}},
    };
    const std::vector<KindSample> samples = AllKindSamples();
    for (const Case& c : cases) {
        // Uses the kind number as an index, so AllKindSamples() must list its samples in kind
        // order, starting at 0 and without gaps.
        const KindSample& sample = samples[c.kind];
        for (const std::string& text : c.texts) {
            SCOPED_TRACE(ArgumentKindName(c.kind) + " \"" + text + "\"");
            CArgument value = sample.make();
            // Starts as true so that a throwing FromText also fails the check for false below,
            // since the assignment would then never happen.
            bool read = true;
            EXPECT_NO_THROW(read = value.FromText(text));
            EXPECT_FALSE(read);
            EXPECT_TRUE(CArgument::Equals(value, sample.make()));
            EXPECT_EQ(value.ToText(), sample.storageText);
        }
    }
}

TEST(ArgumentXml, MalformedContentIsLoggedAndSkipped)
{
    LogCapture log;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Float", "half"}, {"Unsigned", "-"}, {"Digest", "00"}, {"DmxAddress", "x:y"}, {"Colour", "red"},
        {"Cue Number", "one"}};
    for (const auto& [type, text] : cases) {
        SCOPED_TRACE(type);
        // The value begins as a String, a kind that none of the elements name. It must still be
        // that String afterwards, so the kind may change only once the text has been accepted.
        CArgument value = CArgument::CArgumentOfString("before");
        const TiXmlElement element = ElementWith(type, text.c_str());
        bool read = true;
        EXPECT_NO_THROW(read = value.ReadXml(&element));
        EXPECT_FALSE(read);
        EXPECT_EQ(value.GetKind(), ArgumentKind::String);
        EXPECT_EQ(value.GetString(), "before");
    }
    // Exactly one log line per refused element. The ASSERT also protects the access to the first
    // entry that follows.
    ASSERT_EQ(log.Get().size(), cases.size());
    EXPECT_EQ(log.Get()[0], "Argument: Skipped the Float value \"half\", which does not read as one (1)");

    // A line break in the text does not break the log line.
    CArgument value;
    // The line break is set in memory because parsing XML would, by TinyXML's default, condense it
    // to a space first. The log must show it as "?", so "1\n2" appears as "1?2".
    const TiXmlElement element = ElementWith("Float", "1\n2");
    EXPECT_FALSE(value.ReadXml(&element));
    EXPECT_EQ(log.Get().back(), "Argument: Skipped the Float value \"1?2\", which does not read as one (1)");
}

TEST(ArgumentXml, ElementsThatNameNoKindChangeNothing)
{
    const CArgument before = CArgument::CArgumentOfUnsigned(12);

    CArgument value = before;
    EXPECT_FALSE(value.ReadXml(nullptr));

    TiXmlElement untyped("argument");
    untyped.InsertEndChild(TiXmlText("5"));
    EXPECT_FALSE(value.ReadXml(&untyped));

    // The name of the Unknown kind is treated like a name that does not exist. The text "5" would
    // be valid for the Unsigned held here, so falling back to the current kind when the type is
    // not recognised would turn 12 into 5 and be noticed.
    for (const char* type : {"Unknown", "unknown", "Pointer", ""}) {
        const TiXmlElement element = ElementWith(type, "5");
        EXPECT_FALSE(value.ReadXml(&element)) << type;
    }
    EXPECT_TRUE(CArgument::Equals(value, before));
    EXPECT_EQ(value.GetKind(), ArgumentKind::Unsigned);
}

TEST(ArgumentXml, ReadingSetsTheKindAndKeepsUnreadPayloads)
{
    // A type in other letter case still names its kind.
    CArgument number;
    const TiXmlElement lower = ElementWith("unsigned", "7");
    EXPECT_TRUE(number.ReadXml(&lower));
    EXPECT_EQ(number.GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(number.GetUnsigned(), 7u);

    // An element without text sets the kind and keeps the payload.
    CArgument text = CArgument::CArgumentOfString("kept");
    const TiXmlElement empty = ElementWith("String", nullptr);
    EXPECT_TRUE(text.ReadXml(&empty));
    EXPECT_EQ(text.GetString(), "kept");

    // Kinds that are not read from text keep what they held.
    CArgument state = CArgument::CArgumentOfPlayState(3);
    const TiXmlElement playState = ElementWith("Play State", "9");
    // Returns true although the "9" is ignored: the result tells that the kind was recognised, not
    // that the payload was replaced.
    EXPECT_TRUE(state.ReadXml(&playState));
    EXPECT_EQ(state.GetPlayState(), 3u);

    CQuorvixImage image(3, 1);
    CArgument picture = CArgument::CArgumentOfImage(image);
    TiXmlElement parent("parent");
    picture.WriteXml(&parent);
    // The target has a different size from the written image, so a width of 5 afterwards shows
    // that the XML passes on the kind but not the picture.
    CArgument pictureRead = CArgument::CArgumentOfImage(CQuorvixImage(5, 5));
    EXPECT_TRUE(pictureRead.ReadXml(parent.FirstChildElement("argument")));
    EXPECT_EQ(pictureRead.GetKind(), ArgumentKind::Image);
    EXPECT_EQ(pictureRead.GetImage().GetWidth(), 5);

    // A Shape reads its children, the older names too.
    TiXmlElement shape("argument");
    shape.SetAttribute("type", "Shape");
    // WriteXml names this child "algorithm", as the test of all kinds expects; here the same
    // content arrives under "shape" and must be found too.
    TiXmlElement algorithm("shape");
    algorithm.InsertEndChild(TiXmlText("Circle"));
    shape.InsertEndChild(algorithm);
    TiXmlElement size("size");
    size.InsertEndChild(TiXmlText("0.75"));
    shape.InsertEndChild(size);
    CArgument effect;
    EXPECT_TRUE(effect.ReadXml(&shape));
    EXPECT_EQ(effect.GetKind(), ArgumentKind::Shape);
    EXPECT_EQ(effect.GetShape().GetShape(), CFxValue::ShapeOfName("Circle"));
    EXPECT_EQ(effect.GetShape().GetSize(), 0.75f);

    // Only kind and payload travel: bounds stay what the reader held.
    CArgument bounded = CArgument::CArgumentOfFloat(0.0f);
    bounded.SetMinimum(-1.0f);
    const TiXmlElement half = ElementWith("Float", "0.5000");
    EXPECT_TRUE(bounded.ReadXml(&half));
    EXPECT_EQ(bounded.GetFloat(), 0.5f);
    EXPECT_EQ(bounded.GetMinimum(), -1.0f);
}

TEST(ArgumentXml, WritingAppendsOneElement)
{
    // A null parent must be tolerated without a crash; there is nothing further to check.
    CArgument::CArgumentOfBool(true).WriteXml(nullptr);

    TiXmlElement parent("trigger");
    CArgument::CArgumentOfBool(true).WriteXml(&parent);
    CArgument::CArgumentOfFloat(0.5f).WriteXml(&parent);
    const TiXmlElement* first = parent.FirstChildElement();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->Attribute("type")), "Bool");
    EXPECT_EQ(std::string(first->GetText()), "On");
    // Walks the siblings to show that repeated writes keep their order and that each call adds a
    // single element, with nothing after the second.
    const TiXmlElement* second = first->NextSiblingElement();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->Attribute("type")), "Float");
    EXPECT_EQ(std::string(second->GetText()), "0.5000");
    EXPECT_EQ(second->NextSiblingElement(), nullptr);
}

TEST(ArgumentTexts, DigestsAreFedTheDisplayText)
{
    for (const KindSample& sample : AllKindSamples()) {
        SCOPED_TRACE(ArgumentKindName(sample.kind));
        CDigestBuilder fedArgument;
        // The digest depends on the display text alone, so changing how a kind is displayed
        // changes its digests, and values that share a display text feed the same data.
        AddArgument(fedArgument, sample.make());
        CDigestBuilder fedText;
        fedText.AddString(sample.displayText);
        EXPECT_TRUE(fedArgument.GetDigest().Equals(fedText.GetDigest()));
    }
    // The display text, not the storage text: a Float feeds "50%".
    CDigestBuilder half;
    AddArgument(half, CArgument::CArgumentOfFloat(0.5f));
    CDigestBuilder stored;
    stored.AddString("0.5000");
    EXPECT_FALSE(half.GetDigest().Equals(stored.GetDigest()));
}

// Every text a writer can produce, wildcards and signs included, reads back
// to the same value: a show keeps its triggers and times across a reload.
TEST(ArgumentTexts, WildcardsAndSignsReadBackForEveryKindThatWritesThem)
{
    const auto timecode = [](unsigned h, unsigned m, unsigned s, unsigned f) {
        CTimecode value;
        value.SetHours(h);
        value.SetMinutes(m);
        value.SetSeconds(s);
        value.SetFrames(f);
        return value;
    };
    const CTime negative = CTime(-90.5);
    const CTime anyHour("XX-30-00-00");
    // Places wildcards in different fields, alone and together, and negative times both on their
    // own and inside a date and time, since a sign or wildcard could be lost in one position and
    // survive in another.
    const std::vector<CArgument> values = {
        CArgument::CArgumentOfTimecode(timecode(CTimecode::kAnyHour, 30, 0, 0)),
        CArgument::CArgumentOfTimecode(timecode(1, CTimecode::kAnyMinute, 0, 12)),
        CArgument::CArgumentOfTimecode(timecode(CTimecode::kAnyHour, CTimecode::kAnyMinute, CTimecode::kAnySecond, 29)),
        CArgument::CArgumentOfTime(negative),
        CArgument::CArgumentOfTime(CTime(-3600.0)),
        CArgument::CArgumentOfTime(anyHour),
        CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 25), CTime(-90.0))),
        CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2012, 12, 25), CTime(-45.0))),
        CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(CDate::kAnyYear, 12, 25), anyHour)),
        CArgument::CArgumentOfDate(CDate(CDate::kAnyYear, CDate::kAnyMonth, 5)),
        CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime(anyHour, 0x41)),
        CArgument::CArgumentOfFloat(-0.25f),
    };
    for (const CArgument& value : values) {
        const std::string text = value.ToText();
        SCOPED_TRACE(ArgumentKindName(value.GetKind()) + " " + text);
        // A timecode's rate is not in its text: it stays that of the value read into.
        CArgument read = value.GetKind() == ArgumentKind::Timecode ? CArgument::CArgumentOfTimecode(CTimecode())
                                                                   : CArgument::CArgumentOfKind(value.GetKind());
        EXPECT_TRUE(read.FromText(text));
        // Both comparisons are needed: equal texts alone would miss a difference that the text
        // does not show, while Equals compares the values themselves.
        EXPECT_EQ(read.ToText(), text);
        EXPECT_TRUE(CArgument::Equals(read, value));
    }
}
