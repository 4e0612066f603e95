/*
 * Tests the way from raw bytes to a TinyXML document: measuring the nesting, refusing unfit files
 * with a reason, repairing line ends and bytes that are not UTF-8, and parsing. The file tests
 * write their input into a temporary folder and load it back, while the others pass text straight
 * to the function under test. Expected results are written out by hand, except for long base64
 * texts, where a plain TinyXML parse of the same text supplies them.
 */
#include "utils/text/XmlLoading.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>

namespace {

// Builds elements nested exactly `levels` deep at 7 bytes a level: 2 gives "<a><a></a></a>", and 0
// gives an empty text.
std::string Nested(std::size_t levels)
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += "<a>";
    for (std::size_t i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

// Binary mode keeps line ends and odd bytes as given. The stream closes on return, so the file is
// complete before a test loads it.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(XmlDepthTest, CountsElementsOnly)
{
    // Depth is the largest number of elements open at once, so siblings do not add up and an
    // unfinished tag still counts. In the case expecting 3, the tags in the comment are skipped
    // and the "/>" inside the quoted value does not close b, leaving a, b and c.
    struct Case { const char* text; std::size_t depth; };
    const Case cases[] = {
        {"", 0},
        {"<a/>", 1},
        {"<a></a>", 1},
        {"<?xml version=\"1.0\"?><!-- <b><c><d> --><a><b x=\"/>\"><c/></b></a>", 3},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<a><b></b><b><c></c></b></a>", 3},
        {"<a><b", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureXmlDepth(c.text, 1000), c.depth) << c.text;
}

TEST(XmlDepthTest, StopsOncePastTheLimit)
{
    // Counting ends one level past the limit: 100000 levels against a limit of 10 give 11, which
    // tells that the text is too deep but not how deep it is.
    EXPECT_EQ(MeasureXmlDepth(Nested(100000), 10), 11u);
}

TEST(XmlLoadingTest, ReadsAWellFormedFile)
{
    TemporaryFolder folder("xmlload");
    WriteFile(folder / "ok.xml", "<quorvix><options a=\"1\"/></quorvix>");
    TiXmlDocument document;
    std::string reason;
    ASSERT_TRUE(LoadXmlFile(document, (folder / "ok.xml").string(), SXmlLimits{}, "", &reason)) << reason;
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_EQ(document.RootElement()->ValueStr(), "quorvix");
}

TEST(XmlLoadingTest, RefusesWhatCouldCrashOrIsNotXml)
{
    TemporaryFolder folder("xmlload");
    std::filesystem::create_directory(folder / "folder.xml");
    // 100000 levels take 700000 bytes, below the byte limit set further down, so this file is
    // refused for its depth and not for its size.
    WriteFile(folder / "deep.xml", Nested(100000));
    WriteFile(folder / "big.xml", "<a>" + std::string(2000000, 'x') + "</a>");
    WriteFile(folder / "empty.xml", "");
    // The end tag that does not match the open b stands on the third line, hence the "row 3"
    // expected below.
    WriteFile(folder / "broken.xml", "<a>\n<b>\n</a>");
    // The explicit length is needed because the first byte is zero, which would otherwise end the
    // string at once.
    WriteFile(folder / "binary.xml", std::string("\x00\x01\x02\xff", 4));
    struct Case { const char* name; const char* reason; };
    const Case cases[] = {
        {"missing.xml", "No such file or directory"},
        {"folder.xml", "is a folder"},
        {"deep.xml", "nested deeper than 256 levels"},
        {"big.xml", "larger than 1000000 bytes"},
        {"empty.xml", "empty file"},
        {"broken.xml", "row 3"},
        {"binary.xml", ""},
    };
    // Only the byte limit is lowered; the depth limit keeps its default, the 256 levels named in
    // the expected reason.
    SXmlLimits limits;
    limits.maxBytes = 1000000;
    for (const Case& c : cases) {
        TiXmlDocument document;
        std::string reason;
        EXPECT_FALSE(LoadXmlFile(document, (folder / c.name).string(), limits, "", &reason)) << c.name;
        // The expected reason need only occur somewhere in the message, so the wording around it
        // may change freely.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_EQ(document.RootElement(), nullptr) << c.name;
    }
}

TEST(XmlLoadingTest, AllowsNestingUpToTheLimit)
{
    TiXmlDocument document;
    SXmlLimits limits;
    // The limit is inclusive: 50 levels still parse and 51 do not.
    limits.maxDepth = 50;
    EXPECT_TRUE(ParseXmlText(document, Nested(50), limits, "text", ""));
    EXPECT_FALSE(ParseXmlText(document, Nested(51), limits, "text", ""));
}

TEST(XmlLoadingTest, NormalisesLineEndsAndStrayBytes)
{
    // The stray count is in bytes, not sequences: a cut sequence of two bytes counts 2. Each such
    // byte becomes the two-byte UTF-8 form of its own value, as E9 becomes C3 A9.
    struct Case { std::string text; std::string normalised; std::size_t stray; };
    const Case cases[] = {
        {"plain <a/>", "plain <a/>", 0},
        {"a\r\nb\rc\n", "a\nb\nc\n", 0},
        // Well-formed UTF-8 of every length stays, the byte order mark too.
        {"\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", 0},
        // Latin-1 bytes, a lead byte before markup, a cut sequence, overlong
        // forms, a surrogate and bytes that never start a sequence.
        {"Caf\xE9", "Caf\xC3\xA9", 1},
        {"\xC4&amp;", "\xC3\x84&amp;", 1},
        {"\xE2\x82", "\xC3\xA2\xC2\x82", 2},
        {"\xC0\xAF\xE0\x80\xAF", "\xC3\x80\xC2\xAF\xC3\xA0\xC2\x80\xC2\xAF", 5},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", 3},
        {"\xF5\xFF", "\xC3\xB5\xC3\xBF", 2},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a count that was never written shows up as a failure.
        std::size_t stray = 99;
        EXPECT_EQ(NormaliseXmlText(c.text, &stray), c.normalised) << c.text;
        EXPECT_EQ(stray, c.stray) << c.text;
    }
}

// A stray lead byte must not swallow the markup after it: the value reads
// as written, and written again it reads the same.
TEST(XmlLoadingTest, StrayBytesDoNotSwallowMarkup)
{
    // C4 announces a sequence of two bytes and E0 one of three, so the ampersand and the closing
    // quote stand where continuation bytes would be expected.
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlText(document, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><a map=\"x\xC4&amp;y\" b=\"\xE0\">t\xC4&gt;</a>",
                             SXmlLimits{}, "text", ""));
    const TiXmlElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("map"), "x\xC3\x84&y");
    EXPECT_STREQ(root->Attribute("b"), "\xC3\xA0");
    EXPECT_STREQ(root->GetText(), "t\xC3\x84>");

    TiXmlPrinter printer;
    document.Accept(&printer);
    TiXmlDocument again;
    ASSERT_TRUE(ParseXmlText(again, printer.Str(), SXmlLimits{}, "text", ""));
    EXPECT_STREQ(again.RootElement()->Attribute("map"), "x\xC3\x84&y");
    EXPECT_STREQ(again.RootElement()->GetText(), "t\xC3\x84>");
}


// Long base64 texts are lifted out around the parser and put back into their
// text nodes: every document must read exactly as TinyXML reads the text
// itself, lifted or not (the parser is the reference here).
TEST(XmlLoadingTest, LongBase64TextsReadAsTheParserReadsThem)
{
    // The runs differ on purpose: one letter repeated, one ending in the signs base64 has besides
    // letters and digits, and one split by a line break into two shorter halves.
    const std::string run(70000, 'Q');
    const std::string other = std::string(69999, 'A') + "+/=";
    const std::string wrapped = std::string(40000, 'B') + "\n" + std::string(40000, 'C');
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The text "&#76;iftedRun0" becomes "LiftedRun0" only once parsed, as 76 is the letter L, so a
    // search of the raw text for that name would not find it. All texts are plain ASCII without
    // carriage returns, so normalising leaves them as they are and both parsers see the same
    // input.
    const Case cases[] = {
        {"one stream", "<vessa><tracks><track index=\"1\">" + run + "</track></tracks></vessa>"},
        {"two streams and a short text", "<v><a x=\"1\">" + run + "</a><b>short</b><a>" + other + "</a></v>"},
        {"mixed content", "<v>" + run + "<br/>" + other + "</v>"},
        {"line breaks in the text", "<v><a>" + wrapped + "</a></v>"},
        {"blanks around the text", "<v><a> " + run + " </a></v>"},
        {"an entity in the text", "<v><a>" + run + "&amp;" + run + "</a></v>"},
        {"a character by number", "<v><a>" + run + "</a><b>&#76;iftedRun0</b></v>"},
        {"the stand-in's name in the file", "<v><b>LiftedRun0</b><a>" + run + "</a><c>LiftedRun</c></v>"},
        {"in a comment", "<v><!-- <a>" + run + " --><a>x</a></v>"},
        {"in a CDATA section", "<v><a><![CDATA[<b>" + run + "]]></a></v>"},
        {"a '>' in an attribute", "<v><a t=\"a>" + run + "\">" + run + "</a></v>"},
        {"in an attribute", "<v><a t=\"" + run + "\"/></v>"},
        {"after an empty element", "<v><a/>" + run + "</v>"},
        {"after a declaration", "<?xml version=\"1.0\" ?>\n<!DOCTYPE v>\n<v>\n<a>" + run + "</a>\n</v>"},
        {"a broken document after it", "<v>\n<a>" + run + "</a>\n<b>\n</v>"},
        {"a broken document before it", "<v>\n<b x=>\n<a>" + run + "</a></v>"},
        {"unclosed", "<v><a>" + run},
    };
    for (const Case& c : cases) {
        TiXmlDocument reference;
        reference.Parse(c.text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
        TiXmlDocument read;
        const bool ok = ParseXmlText(read, c.text, SXmlLimits{}, "text", "");
        EXPECT_EQ(ok, !reference.Error() && reference.RootElement() != nullptr) << c.what;
        // A failure must carry TinyXML's own description and, where it gives one, the same row, so
        // lifting a run out must not shift the line count.
        if (reference.Error()) {
            std::string reason;
            TiXmlDocument again;
            ParseXmlText(again, c.text, SXmlLimits{}, "text", "", &reason);
            EXPECT_NE(reason.find(reference.ErrorDesc()), std::string::npos) << c.what << ": " << reason;
            if (reference.ErrorRow() > 0) {
                EXPECT_NE(reason.find("in row " + std::to_string(reference.ErrorRow())), std::string::npos)
                    << c.what << ": " << reason;
            }
            continue;
        }
        TiXmlPrinter expected;
        reference.Accept(&expected);
        TiXmlPrinter printed;
        read.Accept(&printed);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, each over 70000
        // characters long.
        EXPECT_TRUE(printed.Str() == expected.Str()) << c.what;
    }
}

}
