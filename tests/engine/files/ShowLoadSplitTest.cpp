// A show read a part at a time, big sections a run of their children at a
// time, against the same show read from one whole document: the owners are
// handed the same, the same items are counted as left out, the show written
// afterwards is the same to the byte, and a file that does not read changes
// nothing and is refused with the whole parser's reason.
#include "engine/files/ShowLoad.h"
#include "engine/files/ShowSections.h"
#include "FakeShowOwners.h"
#include "FilesTestSupport.h"
#include "utils/text/XmlLoading.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace filestest;

namespace {

std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

// Owners that keep every element they are handed and write it back. The
// cuelists' owner also reads in runs, gathering the runs into one element.
class KeepingOwners
{
public:
    explicit KeepingOwners(CShowSections& sections)
    {
        for (const std::string& name : kOwned) {
            CShowSection calls;
            calls.empty = [this, name] {
                events.push_back("empty " + name);
                kept.erase(name);
            };
            calls.read = [this, name](const TiXmlElement& element) {
                kept[name].reset(static_cast<TiXmlElement*>(element.Clone()));
                events.push_back("read " + name + " " + Print(element));
            };
            if (name == "cuelists") {
                calls.readBegin = [this, name] {
                    gathering = std::make_unique<TiXmlElement>(name);
                    ++begins;
                };
                calls.readRun = [this, name](const TiXmlElement& run) {
                    ++runs;
                    if (!gathering)
                        return;
                    for (const TiXmlAttribute* a = run.FirstAttribute(); a; a = a->Next())
                        gathering->SetAttribute(a->NameTStr(), a->ValueStr());
                    for (const TiXmlNode* child = run.FirstChild(); child; child = child->NextSibling()) {
                        gathering->InsertEndChild(*child);
                        ++runChildren;
                    }
                };
                // A cuelist bigger than a run comes in pieces, put
                // together again here: each piece's nodes go to the
                // cuelist, the first "cues" of a piece into the last "cues"
                // of the piece before when it goes on from there.
                calls.splitAt = "cues";
                calls.readPiece = [this](const TiXmlElement& run, const SShowPiece& piece) {
                    ++pieces;
                    pieceFlags.push_back(std::string(piece.first ? "F" : "") + (piece.continued ? "C" : "") +
                                         (piece.goesOn ? "G" : "") + (piece.last ? "L" : ""));
                    const TiXmlElement* child = run.FirstChildElement();
                    if (!gathering || !child || run.FirstChild() != child || child->NextSibling()) {
                        ADD_FAILURE() << "a piece holds one element";
                        return;
                    }
                    if (piece.first) {
                        std::unique_ptr<TiXmlElement> empty(static_cast<TiXmlElement*>(child->Clone()));
                        empty->Clear();
                        inPieces = gathering->InsertEndChild(*empty);
                        ++runChildren;
                    }
                    if (!inPieces) {
                        ADD_FAILURE() << "a piece without a first";
                        return;
                    }
                    const TiXmlNode* node = child->FirstChild();
                    if (piece.continued) {
                        TiXmlNode* open = inPieces->LastChild();
                        if (!node || !open || node->ValueStr() != "cues" || open->ValueStr() != "cues") {
                            ADD_FAILURE() << "a piece goes on from no cues";
                            return;
                        }
                        for (const TiXmlNode* cue = node->FirstChild(); cue; cue = cue->NextSibling())
                            open->InsertEndChild(*cue);
                        node = node->NextSibling();
                    }
                    for (; node; node = node->NextSibling())
                        inPieces->InsertEndChild(*node);
                    if (piece.goesOn && (!child->LastChild() || child->LastChild()->ValueStr() != "cues"))
                        ADD_FAILURE() << "a piece goes on in no cues";
                    if (piece.last)
                        inPieces = nullptr;
                };
                calls.readEnd = [this, name] {
                    if (!gathering)
                        return;
                    events.push_back("read " + name + " " + Print(*gathering));
                    kept[name] = std::move(gathering);
                };
            }
            calls.write = [this, name](TiXmlElement& element) {
                const auto found = kept.find(name);
                if (found == kept.end())
                    return;
                for (const TiXmlAttribute* a = found->second->FirstAttribute(); a; a = a->Next())
                    element.SetAttribute(a->NameTStr(), a->ValueStr());
                for (const TiXmlNode* child = found->second->FirstChild(); child; child = child->NextSibling())
                    element.InsertEndChild(*child);
            };
            calls.isChanged = [] { return false; };
            calls.markChanged = [] {};
            calls.reset = [this, name] { kept.erase(name); };
            // Each element counts as one item left out, so the sums show.
            calls.skipped = [this, name] { return kept.count(name) ? std::size_t{1} : std::size_t{0}; };
            EXPECT_TRUE(sections.Attach(name, calls)) << name;
        }
    }

    std::vector<std::string> events;
    std::map<std::string, std::unique_ptr<TiXmlElement>> kept;
    std::unique_ptr<TiXmlElement> gathering;
    int begins = 0;
    int runs = 0;
    int runChildren = 0;
    int pieces = 0;
    std::vector<std::string> pieceFlags;
    // The cuelist the pieces are put together in.
    TiXmlNode* inPieces = nullptr;
};

// What one load did: how it ended, what the owners were handed, what it
// logged and counted, and the show written afterwards.
struct SLoad
{
    CShowLoad::EStep end = CShowLoad::EStep::Idle;
    std::string error;
    std::size_t skipped = 0;
    std::vector<std::string> events;
    std::vector<std::string> log;
    std::string written;
};

class ShowLoadSplit : public ::testing::Test
{
protected:
    ~ShowLoadSplit() override { CShowLoad::SetSplitSizes(CShowLoad::kSplitFromBytes, CShowLoad::kRunBytes); }

    // Loads the file as the file manager does, one step per tick; split
    // from `splitFrom` bytes on, in runs of `runBytes`.
    SLoad Load(const std::string& text, std::size_t splitFrom, std::size_t runBytes, KeepingOwners& owners)
    {
        WriteText(path, text);
        CShowLoad::SetSplitSizes(splitFrom, runBytes);
        owners.events.clear();
        LogCapture capture;
        SLoad result;
        CShowLoad load(sections);
        EXPECT_TRUE(load.Start(path.string(), CShowSections::kAllLetters));
        result.end = CShowLoad::EStep::Running;
        for (int i = 0; i < 100000 && result.end == CShowLoad::EStep::Running; ++i) {
            result.end = load.Step();
            // A big show is read aside: its first step lasts until the read is done.
            while (result.end == CShowLoad::EStep::Running && load.GetStep() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                result.end = load.Step();
            }
        }
        result.error = load.GetError();
        result.skipped = load.GetSkipped();
        result.events = owners.events;
        result.log = capture.TakeOfAnySource();
        result.written = sections.BuildText("Stagorin Pro", "1.4.39");
        return result;
    }
    SLoad LoadWhole(const std::string& text) { return Load(text, kNever, CShowLoad::kRunBytes, owners); }

    static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

    TemporaryFolder dir{"stagorin-split-"};
    fs::path path = dir / "show01.xml";
    CShowSections sections;
    KeepingOwners owners{sections};
};

void ExpectSameLoad(const SLoad& split, const SLoad& whole)
{
    EXPECT_EQ(split.end, whole.end);
    EXPECT_EQ(split.error, whole.error);
    EXPECT_EQ(split.skipped, whole.skipped);
    EXPECT_EQ(split.events, whole.events);
    EXPECT_EQ(split.log, whole.log);
    EXPECT_EQ(split.written, whole.written);
}

std::string Cuelists(int count)
{
    std::string text = "<cuelists>\n";
    for (int i = 0; i < count; ++i)
        text += "    <cuelist label=\"List " + std::to_string(i) + "\"><cues><cue number=\"" + std::to_string(i + 1) +
                "\"/></cues></cuelist>\n";
    return text + "</cuelists>";
}

// A cuelist of `count` cues in two "cues" beside its targets, an element
// it does not know, comments, text, CDATA and blanks of both kinds.
std::string BigCuelist(const std::string& label, int count)
{
    std::string text = "<cuelist label=\"" + label + "\" repeat=\"Loop\">\n  <targets><target>A</target></targets>\n"
                       "  <cues kind=\"first\">\n";
    for (int i = 0; i < count; ++i) {
        text += "    <cue number=\"" + std::to_string(i + 1) + "\"><stream><change attribute=\"Dimmer\">"
                "<argument type=\"Float\">0.5</argument></change></stream></cue>\n";
        if (i % 7 == 3)
            text += "    <!-- cue " + std::to_string(i) + " --> text &amp; more <![CDATA[<x/>]]>\n";
    }
    text += "  </cues>\n  <note/>\n  <cues/>\n  <cues>";
    for (int i = 0; i < count / 2; ++i)
        text += "<cue/>";
    return text + "</cues>\n  tail\n</cuelist>";
}

struct SShow
{
    const char* name;
    std::string text;
};

std::vector<SShow> TrickyShows()
{
    std::string deep = "<cuelist>";
    for (int i = 0; i < 240; ++i)
        deep += "<a>";
    for (int i = 0; i < 240; ++i)
        deep += "</a>";
    deep += "</cuelist>";
    return {
        {"comments, CDATA, entities, a byte order mark and text in the show",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- <show> -->\n<show application=\"Stagorin Pro\">\n"
         "  <!-- </show> -->\n  <universes a=\"1 > 0\"><universe label=\"A &amp; B\"/></universes>\n  loose text\n"
         "  <cuelists kind='all'>\n    <cuelist label=\"&lt;one&gt;\"><![CDATA[</cuelists>]]></cuelist>\n"
         "    <!-- </cuelists> -->\n    <cuelist label=\"two\">x &#65; &#x42;</cuelist>\n  </cuelists>\n"
         "  <groups></groups>\n</show>\n<!-- after -->\n"},
        {"attributes holding markup",
         "<show><palettes a=\"</palettes>\" b='<x/>'><palette label=\"/>\"/></palettes>"
         "<cuelists c=\"</cuelists>\"><cuelist label=\"<cuelist>\"/></cuelists></show>"},
        {"unknown sections, one", "<show><fixtures/><notes><note/></notes><cuelists/></show>"},
        {"unknown sections, three",
         "<show><notes/><cuelists>" + deep + "</cuelists><notes>a</notes><extras x=\"1\"/><stacklists/></show>"},
        {"empty sections of every form",
         "<show><universes/><fixtures></fixtures><cuelists/><cuelists></cuelists><cuelists> \n </cuelists>"
         "<groups> </groups></show>"},
        {"deep nesting in a cuelist", "<show><cuelists>" + deep + deep + "</cuelists></show>"},
        {"line ends and bytes that are not UTF-8",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<show>\r\n<palettes><palette label=\"caf\xE9\"/>"
         "</palettes>\r\n<cuelists>\r\n<cuelist label=\"a\r\nb\"/>\r\n</cuelists>\r\n</show>\r\n"},
        {"many cuelists", "<show>\n" + Cuelists(300) + "\n<groups/>\n</show>\n"},
        {"cuelists of many cues and every kind of node",
         "<show>\n<cuelists>\n" + BigCuelist("one", 40) + "\n<!-- between -->\n" + BigCuelist("two", 3) +
             "\n<cuelist label=\"small\"><cues><cue/></cues></cuelist>\n" + BigCuelist("&lt;three&gt;", 25) +
             "</cuelists>\n<groups/>\n</show>\n"},
        {"a file without a show", "<other><cuelists/></other>"},
        {"a show after another element", "<other/><show><cuelists><cuelist label=\"x\"/></cuelists></show><tail/>"},
    };
}

// Whitespace as the desk keeps it and as TinyXML condenses it by default.
class ShowLoadSplitWhitespace : public ShowLoadSplit, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        m_condensed = TiXmlBase::IsWhiteSpaceCondensed();
        TiXmlBase::SetCondenseWhiteSpace(GetParam());
    }
    void TearDown() override { TiXmlBase::SetCondenseWhiteSpace(m_condensed); }

private:
    bool m_condensed = true;
};

TEST_P(ShowLoadSplitWhitespace, TrickyShowsReachTheOwnersAsTheWholeReadHandsThem)
{
    for (const SShow& show : TrickyShows()) {
        SCOPED_TRACE(show.name);
        const SLoad whole = LoadWhole(show.text);
        for (const std::size_t run : {std::size_t{1}, std::size_t{100}, CShowLoad::kRunBytes}) {
            SCOPED_TRACE("runs of " + std::to_string(run) + " bytes");
            ExpectSameLoad(Load(show.text, 0, run, owners), whole);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Whitespace, ShowLoadSplitWhitespace, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Condensed" : "Kept";
                         });

TEST_F(ShowLoadSplit, ABigSectionReachesItsOwnerARunAtATime)
{
    const std::string text = "<show><universes/>" + Cuelists(500) + "<groups/></show>";
    const SLoad whole = LoadWhole(text);
    EXPECT_EQ(owners.begins, 0) << "the whole read hands the section over whole";

    const SLoad split = Load(text, 0, 2000, owners);
    ExpectSameLoad(split, whole);
    EXPECT_EQ(owners.begins, 1);
    // The 500 cuelists (the line ends between them are no nodes), about 2,000 bytes a run.
    EXPECT_EQ(owners.runChildren, 500);
    EXPECT_GE(owners.runs, static_cast<int>(text.size() / 2000));
    EXPECT_LE(owners.runs, static_cast<int>(text.size() / 2000) * 2 + 2);

    // A section no bigger than a run is handed over whole.
    const int runs = owners.runs;
    ExpectSameLoad(Load(text, 0, text.size(), owners), whole);
    EXPECT_EQ(owners.runs, runs);
    EXPECT_EQ(owners.pieces, 0) << "each cuelist fits in a run";
}

// A cuelist bigger than a run comes in pieces of about a run each, its cues
// split between them, between the runs of the cuelists before and after it.
TEST_F(ShowLoadSplit, ACuelistBiggerThanARunReachesItsOwnerAPieceAtATime)
{
    std::string small;
    for (int i = 0; i < 20; ++i)
        small += "<cuelist label=\"List " + std::to_string(i) + "\"><cues><cue number=\"1\"/></cues></cuelist>\n";
    const std::string big = BigCuelist("Big", 2000);
    const std::string text = "<show><universes/><cuelists>" + small + big + "\n" + small + "</cuelists><groups/></show>";
    const SLoad whole = LoadWhole(text);
    const SLoad split = Load(text, 0, 4000, owners);
    ExpectSameLoad(split, whole);
    EXPECT_EQ(owners.runChildren, 41);
    // About 4,000 bytes a piece.
    EXPECT_GE(owners.pieces, static_cast<int>(big.size() / 4000));
    EXPECT_LE(owners.pieces, static_cast<int>(big.size() / 4000) * 2 + 2);
    // The first piece opens the cuelist and its first "cues", the last
    // ends its second "cues" and the cuelist; each between goes on from the
    // piece before and in the next, the one between the two "cues" too.
    ASSERT_GE(owners.pieceFlags.size(), 3u);
    EXPECT_EQ(owners.pieceFlags.front(), "FG");
    EXPECT_EQ(owners.pieceFlags.back(), "CL");
    EXPECT_EQ(std::count(owners.pieceFlags.begin(), owners.pieceFlags.end(), "CG"),
              static_cast<std::ptrdiff_t>(owners.pieceFlags.size()) - 2);
}

// A file broken anywhere is refused before anything of the show in memory
// is emptied, with the reason the whole parser gives.
TEST_F(ShowLoadSplit, AFileThatDoesNotReadChangesNothingAndIsRefusedWithTheWholeParsersReason)
{
    const std::string good = "<show><universes><universe label=\"U\"/></universes>" + Cuelists(3) +
                             "<groups><group index=\"1\"/></groups></show>";
    const std::string big = Cuelists(30000);
    ASSERT_GT(big.size(), 2u * 1024u * 1024u) << "read aside";
    const std::vector<SShow> broken = {
        {"in the show's tag", "<show a=\"1\" a=\"2\"><universes/>" + Cuelists(3) + "</show>"},
        {"in the first section", "<show><universes><universe></universes>" + Cuelists(3) + "<groups/></show>"},
        {"in a middle section",
         "<show><universes/><cuelists><cuelist label=\"a\"><cues></cuelist></cuelists><groups/></show>"},
        {"in the last section", "<show><universes/>" + Cuelists(3) + "<groups><group a=1 a=2/></groups></show>"},
        {"in a section's end tag", "<show><universes/>" + Cuelists(3) + "</cuelistsX><groups/></show>"},
        {"after the root", "<show><universes/>" + Cuelists(3) + "<groups/></show><after>"},
        {"the show's end tag missing", "<show><universes/>" + Cuelists(3) + "<groups/>"},
        {"a big show broken in its last section",
         "<show>\n<universes/>\n" + big + "\n<groups><group a=\"1></groups>\n</show>\n"},
        {"a big show broken after its root", "<show>\n<universes/>\n" + big + "\n</show>\n<!-- -->\n<x>\n"},
    };
    std::map<std::string, std::vector<std::string>> wholeLogs;
    for (const std::size_t splitFrom : {kNever, std::size_t{0}}) {
        for (const SShow& show : broken) {
            SCOPED_TRACE(std::string(show.name) + (splitFrom == 0 ? ", split" : ", whole"));
            const SLoad before = Load(good, kNever, CShowLoad::kRunBytes, owners);
            ASSERT_EQ(before.end, CShowLoad::EStep::Finished);
            ASSERT_EQ(owners.kept.count("cuelists"), 1u);

            const SLoad load = Load(show.text, splitFrom, 64, owners);
            EXPECT_EQ(load.end, CShowLoad::EStep::Failed);
            EXPECT_TRUE(load.events.empty()) << "nothing emptied or read: " << load.events.front();
            EXPECT_EQ(load.written, before.written) << "the show in memory is as it was";
            std::string reason;
            TiXmlDocument document;
            ASSERT_FALSE(LoadXmlFile(document, path.string(), SXmlLimits{kXmlShowMaxBytes, 256}, "", &reason));
            EXPECT_FALSE(reason.empty());
            EXPECT_EQ(load.error, reason);
            // The same lines as the whole read, "Reading the show aside" once for a big file.
            if (splitFrom == kNever)
                wholeLogs[show.name] = load.log;
            else
                EXPECT_EQ(load.log, wholeLogs[show.name]);
        }
    }
}

} // namespace
