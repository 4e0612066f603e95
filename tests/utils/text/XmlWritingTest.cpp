#include "utils/text/XmlWriting.h"

#include "utils/system/FileSaving.h"
#include "utils/text/XmlLoading.h"

#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

// Texts that are not valid UTF-8 or hold characters XML does not allow, and
// what the desk's reader takes from the file written with them.
struct SBadText
{
    const char* name;
    std::string text;
    std::string readBack;
};

const std::vector<SBadText>& BadTexts()
{
    static const std::vector<SBadText> texts = {
        {"a lone continuation byte", "a\x80z", "a\xC2\x80z"},
        {"an overlong slash", "a\xC0\xAFz", "a\xC3\x80\xC2\xAFz"},
        {"an overlong three-byte form", "a\xE0\x80\xAFz", "a\xC3\xA0\xC2\x80\xC2\xAFz"},
        {"a surrogate", "a\xED\xA0\x80z", "a\xC3\xAD\xC2\xA0\xC2\x80z"},
        {"a sequence cut short", "a\xE2\x82z", "a\xC3\xA2\xC2\x82z"},
        {"a sequence cut short at the end", "a\xF0\x9F\x98", "a\xC3\xB0\xC2\x9F\xC2\x98"},
        {"the byte 0xFF", "a\xFFz", "a\xC3\xBFz"},
        {"Latin-1", "Caf\xE9 Fran\xE7" "ais", "Caf\xC3\xA9 Fran\xC3\xA7" "ais"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80z", "a\xC3\xB4\xC2\x90\xC2\x80\xC2\x80z"},
        {"a control character", "a\x01z\x1F", "a" + kReplacement + "z" + kReplacement},
        {"U+FFFE and U+FFFF", "a\xEF\xBF\xBEz\xEF\xBF\xBF", "a" + kReplacement + "z" + kReplacement},
        // What is valid stays as it is.
        {"tab, line feed, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"characters of every length", "\x7F\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD",
         "\x7F\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD"},
        {"markup", "<a href=\"x\">&amp; &#x41; ]]>'", "<a href=\"x\">&amp; &#x41; ]]>'"},
    };
    return texts;
}

class XmlWriting : public ::testing::Test
{
protected:
    // The desk reads its files keeping their spaces.
    void SetUp() override { TiXmlBase::SetCondenseWhiteSpace(false); }
    void TearDown() override { TiXmlBase::SetCondenseWhiteSpace(true); }

    TemporaryFolder dir{"stagorin-xml-writing-"};
};

// Every bad text, as an attribute and as an element's text, is written
// through the shared printer and the file writer: xmllint takes the file,
// and the desk's reader reads back the text as expected.
TEST_F(XmlWriting, EveryFileWrittenIsValidXmlAndReadsBackAsTheDeskTakesIt)
{
    const bool haveXmllint = RunCommand("command -v xmllint >/dev/null 2>&1");
    for (const SBadText& bad : BadTexts()) {
        SCOPED_TRACE(bad.name);
        TiXmlDocument document;
        document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
        auto* root = new TiXmlElement("show");
        root->SetAttribute("label", bad.text);
        root->LinkEndChild(new TiXmlText(bad.text));
        document.LinkEndChild(root);

        const std::string text = PrintXmlDocument(document);
        const auto file = dir / "written.xml";
        std::string reason;
        ASSERT_TRUE(ReplaceFileSafely(file.string(), text, SFileReplace{}, &reason)) << reason;
        EXPECT_EQ(ReadWholeFile(file), text) << "the printed text is written as it is";
        if (haveXmllint) {
            std::string output;
            EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "' 2>&1", &output)) << output;
        }
        TiXmlDocument back;
        ASSERT_TRUE(LoadXmlFile(back, file.string(), SXmlLimits{}, std::string(), &reason)) << reason;
        const TiXmlElement* element = back.RootElement();
        ASSERT_NE(element, nullptr);
        ASSERT_NE(element->Attribute("label"), nullptr);
        EXPECT_EQ(std::string(element->Attribute("label")), bad.readBack);
        ASSERT_NE(element->GetText(), nullptr);
        EXPECT_EQ(std::string(element->GetText()), bad.readBack);
    }
    if (!haveXmllint)
        GTEST_SKIP() << "xmllint is not installed: only the desk's reader checked the files";
}

// What the printer may hand over, made writable piece by piece: references
// to characters XML does not allow, an "&" that begins none, stray bytes.
TEST_F(XmlWriting, PrintedTextIsMadeWritablePieceByPiece)
{
    struct Case
    {
        std::string text;
        std::string writable;
        std::size_t changed;
    };
    const std::vector<Case> cases = {
        {"<a b='x'>y</a>", "<a b='x'>y</a>", 0},
        {"&amp;&lt;&gt;&quot;&apos;&#x9;&#xA;&#xD;&#x41;&#65;&#x1F600;&#xFFFD;",
         "&amp;&lt;&gt;&quot;&apos;&#x9;&#xA;&#xD;&#x41;&#65;&#x1F600;&#xFFFD;", 0},
        {"&#x01;&#x1F;&#0;&#xD800;&#xFFFE;&#xFFFF;&#x110000;&#99999999999;",
         kReplacement + kReplacement + kReplacement + kReplacement + kReplacement + kReplacement + kReplacement +
             kReplacement,
         8},
        {"&#xZZ; &#x; &# &foo; & &amp", "&amp;#xZZ; &amp;#x; &amp;# &amp;foo; &amp; &amp;amp", 6},
        {"\x01\x7F\xC3", kReplacement + "\x7F\xC3\x83", 2},
        {"&#x1", "&amp;#x1", 1},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(MakeXmlTextWritable(text), c.changed) << c.text;
        EXPECT_EQ(text, c.writable) << c.text;
    }
}

} // namespace
