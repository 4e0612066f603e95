// The split read of a big XML file against TinyXML's whole parse, which is
// the reference: the split read takes exactly the texts the whole parse
// takes, and each part parsed alone gives the nodes the whole parse gave.
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlParseJob.h"
#include "utils/text/XmlSplitText.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads are compared through this printed form, so a difference in value, attribute, child or
// order fails a test, and nothing compared points into a document that has since been destroyed.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

// What a read made of the text: whether it was taken, and for each element
// child of the root the element and each of its child nodes, printed.
struct SRead
{
    bool taken = false;
    std::vector<std::string> names;
    std::vector<std::string> sections;
    // Kept in step with names and sections: entry i lists the child nodes of section i, with texts
    // and comments as well as elements, and stays empty for a section without children.
    std::vector<std::vector<std::string>> children;

    bool operator==(const SRead& other) const
    {
        return taken == other.taken && names == other.names && sections == other.sections &&
               children == other.children;
    }
};

// GoogleTest finds this by argument-dependent lookup when an EXPECT_EQ fails, so it has to stay in
// the namespace of SRead. It shows the outcome and the sections only; names and children are
// compared but not printed.
void PrintTo(const SRead& read, std::ostream* out)
{
    *out << (read.taken ? "taken" : "refused");
    for (std::size_t i = 0; i < read.sections.size(); ++i)
        *out << "\n  " << read.sections[i];
}

SRead ReadWhole(const std::string& text)
{
    SRead read;
    TiXmlDocument document;
    // A refused text returns an SRead with taken false and empty lists. ReadSplit returns the same
    // for a refusal, so two refusals compare equal without any special case.
    if (!ParseXmlText(document, text, SXmlLimits(), "test", std::string()))
        return read;
    // Only the first "show" directly under the document counts. One nested in another element is
    // not found, a second one is ignored, and a well-formed text without one is reported as
    // refused, which is what ReadText is expected to do when given the root name "show".
    const TiXmlElement* show = document.FirstChildElement("show");
    if (!show)
        return read;
    read.taken = true;
    for (const TiXmlElement* section = show->FirstChildElement(); section; section = section->NextSiblingElement()) {
        read.names.push_back(section->ValueStr());
        read.sections.push_back(Print(*section));
        read.children.emplace_back();
        for (const TiXmlNode* child = section->FirstChild(); child; child = child->NextSibling())
            read.children.back().push_back(Print(*child));
    }
    return read;
}

// Whether the items from `a` to `b` lie in one inner element.
bool InOneInner(const CXmlSplitText::SInside& child, std::size_t a, std::size_t b)
{
    // The kWhole test is needed because two neighbouring items that are both whole nodes carry
    // equal inner values too; without it they would pass for parts of one inner element.
    return child.items[a].inner != CXmlSplitText::SItem::kWhole && child.items[a].inner == child.items[b].inner;
}

// The child read in pieces of `run` items, put together again: each
// piece's nodes appended to the child, a piece's first inner element
// appended to the last one of the piece before when it goes on from it.
std::string ReadInPieces(const CXmlSplitText& split, std::size_t section, std::size_t inside, std::size_t run)
{
    const CXmlSplitText::SInside& child = split.GetSections()[section].inside[inside];
    std::unique_ptr<TiXmlElement> gathered;
    for (std::size_t first = 0; first < child.items.size(); first += run) {
        // The last piece may be shorter: five items in runs of two are read as 0 to 2, 2 to 4 and
        // 4 to 5, the end being exclusive.
        const std::size_t last = std::min(first + run, child.items.size());
        TiXmlDocument piece;
        EXPECT_TRUE(split.ParsePiece(section, inside, first, last, piece)) << child.name << " " << first;
        const TiXmlElement* root = piece.RootElement();
        if (!root)
            return "(none)";
        EXPECT_EQ(root->ValueStr(), split.GetSections()[section].name);
        // A piece is expected as the section's element holding just the one child, and that child
        // holding the piece's items. Comparing the first and the last node with the same pointer
        // shows that no blank text or other sibling slipped in, and also covers a root left empty,
        // where all of them are null.
        const TiXmlElement* element = root->FirstChildElement();
        EXPECT_EQ(root->FirstChild(), element) << "the child alone";
        EXPECT_EQ(root->LastChild(), element) << "the child alone";
        if (!element)
            return "(none)";
        if (!gathered) {
            // Clone copies the child's attributes along with its nodes, and Clear then drops only
            // the nodes. What remains is the bare start tag, ready to take the nodes of each piece
            // in turn, this first one included.
            gathered.reset(static_cast<TiXmlElement*>(element->Clone()));
            gathered->Clear();
        }
        const TiXmlNode* node = element->FirstChild();
        // A run can end in the middle of an inner element, and the next piece then opens that
        // element again. With items targets, cue, cue and a run of one, the third piece holds a
        // second "cues", whose cue belongs in the "cues" already gathered. When the items belong
        // to different inner elements, the new one is appended as a node of its own by the loop
        // below.
        if (first > 0 && InOneInner(child, first - 1, first) && node) {
            TiXmlNode* open = gathered->LastChild();
            EXPECT_NE(open, nullptr);
            // InsertEndChild adds a copy, which matters because the piece and its nodes are
            // destroyed at the end of each turn. The test of `open` is in the condition because
            // the expectation above reports a null but does not leave the function.
            for (const TiXmlNode* inner = node->FirstChild(); open && inner; inner = inner->NextSibling())
                open->InsertEndChild(*inner);
            // The reopened inner element has been merged, so it is skipped; appending it as well
            // would give its children twice.
            node = node->NextSibling();
        }
        for (; node; node = node->NextSibling())
            gathered->InsertEndChild(*node);
    }
    return gathered ? Print(*gathered) : "(none)";
}

// The split read; each section's children are parsed one run of `run`
// children at a time. In pieces, every child of "cuelists" whose "cues"
// hold children is parsed `run` items at a time instead.
SRead ReadSplit(const std::string& text, std::size_t run, bool inPieces = false)
{
    SRead read;
    CXmlSplitText split;
    // The request has to come before ReadText, which notes the inner items while it scans. A least
    // size of 0 lets even the smallest child qualify, so short test texts are enough to reach the
    // piecewise read.
    if (inPieces)
        split.SplitInside("cuelists", "cues", 0);
    if (!split.ReadText(text, SXmlLimits(), "show"))
        return read;
    read.taken = true;
    for (std::size_t i = 0; i < split.GetSections().size(); ++i) {
        const CXmlSplitText::SSection& section = split.GetSections()[i];
        read.names.push_back(section.name);
        TiXmlDocument whole;
        // Each section is read twice, once whole here and once in runs below, so both ways are
        // held against the same reference parse.
        EXPECT_TRUE(split.ParseSection(i, whole)) << section.name;
        read.sections.push_back(whole.RootElement() ? Print(*whole.RootElement()) : "(none)");
        read.children.emplace_back();
        std::size_t elements = 0;
        for (std::size_t first = 0; first < section.children.size(); first += run) {
            const std::size_t last = std::min(first + run, section.children.size());
            TiXmlDocument part;
            EXPECT_TRUE(split.ParseChildren(i, first, last, part)) << section.name << " " << first;
            const TiXmlElement* root = part.RootElement();
            if (!root)
                continue;
            EXPECT_EQ(root->ValueStr(), section.name);
            std::size_t count = 0;
            for (const TiXmlNode* child = root->FirstChild(); child; child = child->NextSibling(), ++count) {
                read.children.back().push_back(Print(*child));
                // Texts, comments and CDATA are children as well but not elements, so
                // section.elements can be smaller than the number of children. It is checked
                // against this count after the last run.
                if (child->ToElement())
                    ++elements;
            }
            // Each noted child has to become exactly one node. If the scan cut a text in two, or
            // noted blanks the parser drops, the count would differ from the length of the run.
            EXPECT_EQ(count, last - first) << section.name << " " << first;
        }
        EXPECT_EQ(section.elements, elements) << section.name;
        EXPECT_TRUE(inPieces || section.inside.empty());
        for (std::size_t inside = 0; inside < section.inside.size(); ++inside) {
            const std::size_t child = section.inside[inside].child;
            // The children that can be read in pieces are expected in document order and without
            // duplicates, so each of them replaces a different entry below.
            EXPECT_TRUE(inside == 0 || child > section.inside[inside - 1].child);
            EXPECT_EQ(section.name, "cuelists");
            // The print from the ordinary run is overwritten with the one put together from
            // pieces, so the comparison with the whole parse judges the piecewise read. The index
            // fits because there is one print for each child, in order; the bound matters only
            // when an expectation above has already failed.
            if (child < read.children.back().size())
                read.children.back()[child] = ReadInPieces(split, i, inside, run);
        }
    }
    return read;
}

// Whitespace kept between nodes (as the desk reads every file) and condensed
// (TinyXML's own default).
class XmlSplitRead : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The setting is static in TinyXML and shared by all documents in the process. It is saved
        // here and put back in TearDown, so other tests do not depend on the order in which they
        // run.
        m_condensed = TiXmlBase::IsWhiteSpaceCondensed();
        TiXmlBase::SetCondenseWhiteSpace(GetParam());
    }
    void TearDown() override { TiXmlBase::SetCondenseWhiteSpace(m_condensed); }

private:
    bool m_condensed = true;
};

struct STricky
{
    const char* name;
    std::string text;
};

// A show whose one cuelist nests `levels` elements.
std::string NestedShow(int levels)
{
    // The show, cuelists and cuelist elements add three levels of their own: 250 makes 253 nested
    // elements and 300 makes 303. The refusal test needs the latter to be beyond the default
    // limits.
    std::string text = "<show><cuelists><cuelist>";
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    text += "x";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text + "</cuelist></cuelists></show>";
}

std::vector<STricky> TrickyTexts()
{
    // No expected result stands beside a text, since ReadWhole supplies it. Texts that count as
    // refused belong here too, such as those where no "show" stands at the top level. The table of
    // broken texts is stricter: there the whole parser itself must fail.
    return {
        {"comments, CDATA, entities, text and a byte order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- <show> in a comment -->\n"
         "<show application=\"x\" version=\"1\">\n  <!-- </show> -->\n"
         "  <universes a=\"1 > 0\" b='it&apos;s'><universe label=\"A &amp; B\"/></universes>\n"
         "  text in the show\n"
         "  <cuelists>\n    <cuelist label=\"&lt;one&gt;\"><![CDATA[</cuelists>]]></cuelist>\n"
         "    <!-- </cuelists> -->\n    <cuelist label=\"two\">x &#65; &#x42; &unknown;</cuelist>\n"
         "    loose text &amp; more\n  </cuelists>\n"
         "  <notes/>\n  <groups></groups>\n</show>\n<!-- after -->\n"},
        {"attributes holding markup", "<show><palettes a=\"</palettes>\" b='<x/>' c=\"'\" d='\"'>"
                                      "<palette label=\"/>\"/></palettes><groups z=\"&gt;&#62;\"/></show>"},
        {"a Latin-1 declaration and bytes that are not UTF-8",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><show><palettes><palette label=\"caf\xE9\"/>"
         "<palette label=\"\xC3\xA9t\xE9\"/></palettes></show>"},
        {"a declaration without an encoding after a comment",
         "<!-- first --><?xml version=\"1.0\"?><show><fixtures><fixture label=\"\xC3\xA9\"/></fixtures></show>"},
        {"a declaration naming UTF8", "<?xml version='1.0' encoding='utf8'?><show><cuelists/></show>"},
        {"line ends of every kind", "<show>\r\n<cuelists>\r\n<cuelist label=\"a\r\nb\">\rtext\r\n</cuelist>\r"
                                    "</cuelists>\r\n</show>\r\n"},
        {"a document type, processing instructions and unknown markup",
         "<!DOCTYPE show><?style sheet?><show><?pi in the show?>"
         "<fixtures><!ELEMENT nothing><?xml version=\"1.0\"?><fixture/></fixtures><!odd></show><!after>"},
        {"other elements before and after the show, and a second show",
         "<other><show><cuelists><cuelist label=\"inner\"/></cuelists></show></other>"
         "<show><cuelists><cuelist label=\"outer\"/></cuelists></show><show><fixtures/></show><tail a='1'/>"},
        {"unquoted attribute values", "<show a=b><cuelists c=d><cuelist x=1/><cuelist y=2 /></cuelists></show>"},
        {"blanks inside tags", "<show ><cuelists  x = \"1\" ><cuelist ></cuelist ></cuelists  ></show >"},
        {"an empty show", "<show/>"},
        {"a show without sections", "<show>\n  \n</show>"},
        {"names sharing a beginning", "<show><cuelistsX/><cuelists></cuelists><cue/><cuelists/></show>"},
        {"empty sections of both forms", "<show><cuelists/><cuelists></cuelists><cuelists>  </cuelists></show>"},
        {"the deepest nesting allowed", NestedShow(250)},
        {"a section of loose text only", "<show><cuelists>just &lt;text&gt; here</cuelists></show>"},
        {"no show at all", "<showx><cuelists/></showx>"},
        {"a show only inside another element", "<a><show><cuelists/></show></a>"},
        {"text after the root", "<show><cuelists/></show> trailing text <and more"},
        {"an unclosed comment after the root", "<show><cuelists/></show><!-- never closed"},
        {"an unclosed declaration after the root", "<show><cuelists/></show><?xml version='1.0'"},
        {"cuelists whose cues hold every kind of node",
         "<show><cuelists a=\"1\">\n  <cuelist label=\"one\">\n    <targets><target>A</target></targets>\n"
         "    <cues b=\"2\">\n      <cue number=\"1\"><stream/></cue>\n      <!-- between -->\n"
         "      text &amp; more\n      <![CDATA[<cue/>]]>\n      <cue number=\"2\"><cues><cue/></cues></cue>\n"
         "    </cues>\n    <note/>\n    <cues/>\n    <cues>  </cues>\n    <cues><cue number=\"3\"/></cues>\n"
         "    tail text\n  </cuelist>\n  <cuelist><cues><cue/></cues><cues><cue/><cue/></cues></cuelist>\n"
         "  <cuelist/>\n  <cuelist label=\"no cues\"><targets/></cuelist>\n"
         "  <cuelist><cues><cue/></cues>after</cuelist>\n</cuelists><groups><cues><cue/></cues></groups></show>"},
    };
}

TEST_P(XmlSplitRead, TrickyTextsReadAsTheWholeParserReadsThem)
{
    for (const STricky& tricky : TrickyTexts()) {
        SCOPED_TRACE(tricky.name);
        const SRead whole = ReadWhole(tricky.text);
        // One child at a time puts a boundary between all neighbours, two makes runs that can end
        // short, and 1000 is more than any section here holds, so everything falls into a single
        // run.
        for (const std::size_t run : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
            SCOPED_TRACE(run);
            EXPECT_EQ(ReadSplit(tricky.text, run), whole);
            EXPECT_EQ(ReadSplit(tricky.text, run, true), whole) << "in pieces";
        }
    }
}

// Files broken in one place: before the show, in its start tag, in the
// first, a middle or the last section, in a section's tag, after the root.
TEST_P(XmlSplitRead, TextsTheWholeParserRefusesAreRefused)
{
    const std::vector<STricky> broken = {
        {"an unclosed element before the show", "<a><show><cuelists/></show>"},
        {"a bad attribute in the show's tag", "<show a=\"1><cuelists/></show>"},
        {"a doubled attribute in the show's tag", "<show a=\"1\" a=\"2\"><cuelists/></show>"},
        {"the first section", "<show><universes><universe></universes><cuelists/><groups/></show>"},
        {"a middle section", "<show><universes/><cuelists><cuelist label=\"a\"></cuelists><groups/></show>"},
        {"the last section", "<show><universes/><cuelists/><groups><group a=1 a=2/></groups></show>"},
        {"a doubled attribute in a section's tag", "<show><universes/><cuelists x=\"1\" x=\"2\"/></show>"},
        {"a section's end tag", "<show><universes/><cuelists></cuelistsX></show>"},
        {"an unclosed comment in a section", "<show><cuelists><!-- open </cuelists></show>"},
        {"an unclosed CDATA section", "<show><cuelists><![CDATA[ open </cuelists></show>"},
        {"a cut in the show's end tag", "<show><cuelists/></sho"},
        {"no end tag of the show", "<show><cuelists/>"},
        {"a wrong end tag of the show", "<show><cuelists/></shows>"},
        {"an unclosed element after the root", "<show><cuelists/></show><after>"},
        {"a bad element after the root", "<show><cuelists/></show><after a=\"1></after>"},
        {"an attribute without a value", "<show><cuelists><a b/></cuelists></show>"},
        {"nesting deeper than allowed", NestedShow(300)},
        {"nothing but blanks", "  \n "},
    };
    for (const STricky& item : broken) {
        SCOPED_TRACE(item.name);
        TiXmlDocument document;
        // An entry the whole parser accepts would make the refusals below meaningless, so the test
        // stops at once instead of going on with the next entry.
        ASSERT_FALSE(ParseXmlText(document, item.text, SXmlLimits(), "test", std::string()))
            << "the table holds texts the whole parser refuses";
        CXmlSplitText split;
        EXPECT_FALSE(split.ReadText(item.text, SXmlLimits(), "show"));
        EXPECT_TRUE(split.GetSections().empty());
        // A second object is used so that the first is read with no SplitInside request at all;
        // noting inner items must not make the scan more lenient.
        CXmlSplitText inPieces;
        inPieces.SplitInside("cuelists", "cues", 0);
        EXPECT_FALSE(inPieces.ReadText(item.text, SXmlLimits(), "show"));
    }
}

// Every cut of a tricky show and every byte of it turned into markup: the
// split read takes a text exactly when the whole parser does, and then
// reads the same nodes.
TEST_P(XmlSplitRead, EveryCutAndEveryChangedByteIsTakenOrRefusedAsTheWholeParserDoes)
{
    // The text is short because the work grows with its length: every position is tried with every
    // listed byte, and each variant is read three times. It still holds a declaration, comments,
    // CDATA, an entity, both kinds of quotes, a ">" inside an attribute and cues that can be read
    // in pieces.
    const std::string text =
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<show a=\"1\">\n <universes x='>'><u l=\"a&amp;b\"/></universes>\n"
        " <cuelists>\n  <cuelist label=\"one\"><cues><cue n=\"1\"/>\n<!-- y --><cue/></cues></cuelist>\n  <!-- x -->\n"
        "  <cuelist label=\"two\"><![CDATA[<]]>t</cuelist>\n </cuelists>\n <groups/>\n</show>\n";
    int taken = 0;
    int refused = 0;
    // A run of one is enough here, since it parses each child by itself and so puts the most
    // weight on the boundaries the scan found.
    const auto check = [&](const std::string& changed, const std::string& what) {
        const SRead whole = ReadWhole(changed);
        const SRead split = ReadSplit(changed, 1);
        EXPECT_EQ(split, whole) << what;
        EXPECT_EQ(ReadSplit(changed, 1, true), whole) << what << ", in pieces";
        (whole.taken ? taken : refused) += 1;
    };
    // Both ends are included: a cut at 0 gives the empty text, and a cut at text.size() gives the
    // unchanged one.
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        check(text.substr(0, cut), "cut at " + std::to_string(cut));
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (const char byte : std::string("<>/\"'&!-?= x]")) {
            // Each variant starts from the original, so it differs from it in one byte at most.
            // Where the byte is already the listed one the text stays as it was, which is simply
            // one more accepted case.
            std::string changed = text;
            changed[at] = byte;
            check(changed, "byte " + std::to_string(at) + " made '" + std::string(1, byte) + "'");
        }
    }
    // Both kinds were met many times over.
    EXPECT_GT(taken, 100);
    EXPECT_GT(refused, 100);
}

// The whole suite runs once for each setting: false gives the runs named "Kept", true those named
// "Condensed".
INSTANTIATE_TEST_SUITE_P(Whitespace, XmlSplitRead, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Condensed" : "Kept";
                         });

TEST(XmlSplitText, TextGivenBackIsNeverParsedAgainAndWhatFollowsStillIs)
{
    std::string text = "<show><first>";
    for (int i = 0; i < 20000; ++i)
        text += "<item n=\"" + std::to_string(i) + "\"/>";
    text += "</first><second a=\"b\"><item/><item/></second></show>";
    CXmlSplitText split;
    ASSERT_TRUE(split.ReadText(text, SXmlLimits(), "show"));
    ASSERT_EQ(split.GetSections().size(), 2u);
    const CXmlSplitText::SSection& first = split.GetSections()[0];
    ASSERT_EQ(first.children.size(), 20000u);
    // The range is half open, so 0 to 2 covers two items of 13 bytes each, 26 in all.
    EXPECT_EQ(split.GetChildrenBytes(0, 0, 2), std::string("<item n=\"0\"/><item n=\"1\"/>").size());

    TiXmlDocument document;
    ASSERT_TRUE(split.ParseChildren(0, 0, 10000, document));
    // The position given is the end of item 9999, and item 10000 starts right there, so the cut
    // falls exactly between what was parsed and what is still to come.
    split.ReturnTextBefore(first.children[9999].end);
    EXPECT_FALSE(split.ParseChildren(0, 0, 1, document)) << "given back";
    EXPECT_FALSE(split.ParseSection(0, document)) << "its start lies in the text given back";
    // The start tag of the section lies in the text given back, yet its later children still parse
    // under a root of the same section. Positions noted by the scan also stay valid after text is
    // returned, as the use of first.whole.end below relies on.
    ASSERT_TRUE(split.ParseChildren(0, 10000, 20000, document));
    const TiXmlElement* run = document.RootElement();
    ASSERT_NE(run, nullptr);
    EXPECT_STREQ(run->FirstChildElement()->Attribute("n"), "10000");
    EXPECT_STREQ(run->LastChild()->ToElement()->Attribute("n"), "19999");
    split.ReturnTextBefore(first.whole.end);
    ASSERT_TRUE(split.ParseSection(1, document));
    EXPECT_EQ(Print(*document.RootElement()), "<second a=\"b\">\n    <item />\n    <item />\n</second>\n");
}

TEST(XmlSplitText, OnlyTheSectionsNamedHaveTheirChildrenNoted)
{
    const std::string text = "<show><notes><n/><n/><n/></notes><cuelists><c/><c/></cuelists></show>";
    const std::vector<std::string> split = {"cuelists"};
    CXmlSplitText read;
    // The list is passed by pointer. Calls that leave it out, as in ReadSplit, get the children of
    // every section noted.
    ASSERT_TRUE(read.ReadText(text, SXmlLimits(), "show", nullptr, &split));
    ASSERT_EQ(read.GetSections().size(), 2u);
    const CXmlSplitText::SSection& notes = read.GetSections()[0];
    EXPECT_FALSE(notes.noted);
    EXPECT_TRUE(notes.children.empty());
    TiXmlDocument document;
    // Even an empty run is refused here, so a caller can tell a section whose children were not
    // noted from one that has none.
    EXPECT_FALSE(read.ParseChildren(0, 0, 0, document)) << "its children are not known";
    ASSERT_TRUE(read.ParseSection(0, document)) << "it is still read whole";
    EXPECT_EQ(Print(*document.RootElement()), "<notes>\n    <n />\n    <n />\n    <n />\n</notes>\n");
    const CXmlSplitText::SSection& cuelists = read.GetSections()[1];
    EXPECT_TRUE(cuelists.noted);
    EXPECT_EQ(cuelists.children.size(), 2u);
}

// Only the children of the section named, of the size given and more, that
// hold an inner element with children can be read in pieces; their items
// are the child's nodes with each such inner element's children in its
// place, and text given back is never parsed again.
TEST(XmlSplitText, OnlyBigChildrenWithInnerChildrenCanBeReadInPieces)
{
    // Written out, this child takes 145 bytes, the small one 52 and the one without cues 152. With
    // a least size of 70 the small one is too short and the last has no inner "cues", which leaves
    // this one alone.
    const std::string big = "<cuelist label=\"big\"><targets><target>A</target></targets><cues n=\"1\">"
                            "<cue number=\"1\"/><cue number=\"2\"/><cue number=\"3\"/></cues><note/></cuelist>";
    const std::string text = "<show><cuelists><cuelist label=\"small\"><cues><cue/></cues></cuelist>" + big +
                             "<cuelist label=\"big but no cues\"><targets><target>A</target><target>B</target>"
                             "<target>C</target><target>D</target><target>E</target></targets></cuelist>"
                             "</cuelists><notes><cuelist><cues><cue/><cue/><cue/><cue/><cue/><cue/><cue/></cues>"
                             "</cuelist></notes></show>";
    CXmlSplitText split;
    split.SplitInside("cuelists", "cues", 70);
    // With a least size of 0 the cuelist in "notes" would qualify, but that section is missing
    // from the list of noted ones, and the list decides.
    split.SplitInside("notes", "cues", 0);
    const std::vector<std::string> noted = {"cuelists"};
    ASSERT_TRUE(split.ReadText(text, SXmlLimits(), "show", nullptr, &noted));
    ASSERT_EQ(split.GetSections().size(), 2u);
    EXPECT_TRUE(split.GetSections()[1].inside.empty()) << "its children are not noted";
    const CXmlSplitText::SSection& cuelists = split.GetSections()[0];
    ASSERT_EQ(cuelists.children.size(), 3u);
    ASSERT_EQ(cuelists.inside.size(), 1u);
    const CXmlSplitText::SInside& child = cuelists.inside[0];
    // This is the position among all children of the section, counted from 0, and not among those
    // that can be read in pieces: the small cuelist is child 0.
    EXPECT_EQ(child.child, 1u);
    EXPECT_EQ(child.name, "cuelist");
    EXPECT_EQ(child.startTag, "<cuelist label=\"big\">");
    ASSERT_EQ(child.inners.size(), 1u);
    EXPECT_EQ(child.inners[0].name, "cues");
    EXPECT_EQ(child.inners[0].startTag, "<cues n=\"1\">");
    // The items are targets, the three cues and note. The element "cues" is no item itself; its
    // children stand in its place and point to it through inner, an index into child.inners.
    ASSERT_EQ(child.items.size(), 5u);
    constexpr std::size_t kWhole = CXmlSplitText::SItem::kWhole;
    EXPECT_EQ(child.items[0].inner, kWhole);
    EXPECT_EQ(child.items[1].inner, 0u);
    EXPECT_EQ(child.items[3].inner, 0u);
    EXPECT_EQ(child.items[4].inner, kWhole);
    // Items 1 and 2 take 17 bytes each, 34 in all; the start tag of "cues" before them is not
    // counted.
    EXPECT_EQ(split.GetItemsBytes(0, 0, 1, 3), std::string("<cue number=\"1\"/><cue number=\"2\"/>").size());

    TiXmlDocument piece;
    ASSERT_TRUE(split.ParsePiece(0, 0, 0, 2, piece));
    EXPECT_EQ(Print(*piece.RootElement()),
              "<cuelists>\n    <cuelist label=\"big\">\n        <targets>\n            <target>A</target>\n"
              "        </targets>\n        <cues n=\"1\">\n            <cue number=\"1\" />\n        </cues>\n"
              "    </cuelist>\n</cuelists>\n");
    split.ReturnTextBefore(child.items[1].span.end);
    EXPECT_FALSE(split.ParsePiece(0, 0, 1, 2, piece)) << "given back";
    EXPECT_FALSE(split.ParsePiece(0, 0, 3, 3, piece)) << "no items";
    EXPECT_FALSE(split.ParsePiece(0, 0, 4, 6, piece)) << "beyond the items";
    EXPECT_FALSE(split.ParsePiece(0, 1, 0, 1, piece)) << "no such child";
    // The start tags of the cuelist and of "cues" lie before the point given back, yet the piece
    // below still carries label and n. Only the text of the items themselves has to be there
    // still.
    ASSERT_TRUE(split.ParsePiece(0, 0, 3, 5, piece));
    EXPECT_EQ(Print(*piece.RootElement()),
              "<cuelists>\n    <cuelist label=\"big\">\n        <cues n=\"1\">\n            <cue number=\"3\" />\n"
              "        </cues>\n        <note />\n    </cuelist>\n</cuelists>\n");
}

// A scan asked to stop ends there, refusing the text with the stopped
// load's reason; one never asked reads the text as a scan without a stop.
TEST(XmlSplitText, ScanEndsWhenItsStopSaysSo)
{
    std::string text = "<?xml version=\"1.0\" ?><!-- a --><show><first>";
    for (int i = 0; i < 100; ++i)
        text += "<item n=\"" + std::to_string(i) + "\"/>";
    text += "</first><second><item/></second></show>";
    int asked = 0;
    int stopAt = 0;
    // The counter starts at 1 on the first question, so a stopAt of 0 never matches and the first
    // read runs to its end while the questions are counted.
    const CXmlSplitText::Stop stop = [&] { return ++asked == stopAt; };
    CXmlSplitText split;
    ASSERT_TRUE(split.ReadText(text, SXmlLimits(), "show", nullptr, nullptr, stop));
    const int questions = asked;
    EXPECT_GT(questions, 100) << "asked once a node at least";
    ASSERT_EQ(split.GetSections().size(), 2u);
    EXPECT_EQ(split.GetSections()[0].children.size(), 100u);
    EXPECT_EQ(split.GetSections()[0].elements, 100u);
    // The same text leads to the same questions, so a number picks a fixed place in the scan. The
    // last value is the final question of the full read: a stop there must still refuse the text.
    for (const int at : {1, 2, 3, 50, questions}) {
        SCOPED_TRACE("stopped at question " + std::to_string(at));
        // The stop holds both variables by reference, so the count has to start again before each
        // read; otherwise it would already be past the number to stop at.
        asked = 0;
        stopAt = at;
        std::string reason;
        EXPECT_FALSE(split.ReadText(text, SXmlLimits(), "show", &reason, nullptr, stop));
        EXPECT_EQ(reason, kXmlLoadStopped);
        // The same object took the text in the read before the loop, so this also shows that a
        // stopped read leaves nothing of an earlier result behind.
        EXPECT_TRUE(split.GetSections().empty());
        EXPECT_EQ(split.GetTextSize(), 0u);
    }
}

} // namespace
