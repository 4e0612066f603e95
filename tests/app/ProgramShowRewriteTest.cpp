// Runs the built desk program on shows it writes back by itself: a show
// without some of its sections is written in full by the automatic save, and what the desk could
// not resolve (palette numbers no palette has, fixtures not patched) is in
// the file as it was read; a show read without some of its items (the
// actionlists beyond 64, the stack lists it never reads) is not written over,
// so they stay in the file. Each run has a home, data and cache folder of
// its own, and the desk runs under timeout.
#include "ProgramRun.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

const std::string kHead = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n";
const std::string kFixtures = "<fixtures>\n<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer\" "
                              "mode=\"1 channel\" label=\"Spot 1\" address=\"1:1\" />\n</fixtures>\n";

class ProgramShowRewrite : public ProgramFaults
{
protected:
    fs::path Show() const { return Data() / "show01.xml"; }

    // Starts the desk on the show, waits until `done` holds (or the desk
    // ends, or two minutes pass), and asks it to end.
    template <typename Done>
    SEnd RunUntil(const Done& done, const std::string& name)
    {
        CDesk desk(Program(), Environment(), Output(name), {"/usr/bin/timeout", "-k", "10", "150"});
        EXPECT_TRUE(desk.WaitUntilReady());
        const auto deadline = Clock::now() + kGiveUpAfter;
        while (desk.Running() && !done() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(done());
        return desk.Stop(SIGTERM);
    }

    // What xmllint's xpath query prints for the file, without its last newlines.
    static std::string Query(const fs::path& file, const std::string& xpath)
    {
        std::string answer;
        EXPECT_TRUE(RunCommand("xmllint --xpath '" + xpath + "' '" + file.string() + "'", &answer)) << xpath;
        while (!answer.empty() && answer.back() == '\n')
            answer.pop_back();
        return answer;
    }

    static void ExpectXml(const fs::path& file)
    {
        std::string output;
        EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "' 2>&1", &output)) << output;
    }

    std::size_t CountLogged(const std::string& line) const
    {
        const std::vector<std::string> texts = LogTexts();
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), line));
    }
};

// The show lacks most sections, so the desk's first automatic save writes
// it in full (its earlier form goes to the history). Every reference it could not
// resolve is in the written file byte for byte as it was read: palette
// numbers beyond an index, that are no number or that no palette has, with
// the value a change plays while its palette is missing; a cue target and
// a palette stream of a fixture that is not patched.
TEST_F(ProgramShowRewrite, ReferencesTheDeskCannotResolveAreWrittenBackAsTheyWereRead)
{
    if (!RunCommand("command -v xmllint >/dev/null"))
        GTEST_SKIP() << "xmllint is not installed";
    const std::string show =
        kHead + kFixtures +
        "<palettes><palette label=\"Warm\" index=\"3\"><stream fixture=\"Ghost\"><change attribute=\"Dimmer\">"
        "<argument type=\"Float\">0.5000</argument></change></stream><stream fixture=\"Spot 1\">"
        "<change attribute=\"Dimmer\"><argument type=\"Float\">0.2500</argument></change></stream></palette>"
        "</palettes>\n"
        "<cuelists><cuelist label=\"Look\"><targets><target>Spot 1</target><target>Ghost</target></targets><cues>"
        "<cue number=\"1\"><stream><change attribute=\"Dimmer\" palette=\"4294967296\"><argument type=\"Float\">"
        "0.7500</argument></change><change attribute=\"Shutter\" palette=\"abc\" /></stream>"
        "<stream><change attribute=\"Dimmer\" palette=\"-5\" /><change attribute=\"Shutter\" palette=\"3 \" />"
        "</stream></cue></cues></cuelist></cuelists>\n</show>\n";
    WriteText(Show(), show);
    // The automatic save, ten seconds after the start, writes the show.
    ExpectCleanEnd(RunUntil([&] { return ReadWholeFile(Show()) != show; }, "references"));
    ASSERT_NE(ReadWholeFile(Show()), show) << "the show was not written";
    EXPECT_EQ(ReadWholeFile(Data() / "History" / "show01" / "show01.xml"), show);
    ExpectXml(Show());
    const std::string cue = "//cuelist[@label=\"Look\"]/cues/cue";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {cue + "/stream[1]/change[@attribute=\"Dimmer\"]/@palette", "4294967296"},
        {cue + "/stream[1]/change[@attribute=\"Dimmer\"]/argument", "0.7500"},
        {cue + "/stream[1]/change[@attribute=\"Shutter\"]/@palette", "abc"},
        {cue + "/stream[2]/change[@attribute=\"Dimmer\"]/@palette", "-5"},
        {cue + "/stream[2]/change[@attribute=\"Shutter\"]/@palette", "3 "},
        {"//cuelist[@label=\"Look\"]/targets/target[1]", "Spot 1"},
        {"//cuelist[@label=\"Look\"]/targets/target[2]", "Ghost"},
        {"//palette[@index=\"3\"]/stream[1]/@fixture", "Ghost"},
        {"//palette[@index=\"3\"]/stream[1]/change/@attribute", "Dimmer"},
        {"//palette[@index=\"3\"]/stream[2]/@fixture", "Spot 1"},
    };
    for (const auto& [xpath, expected] : rows)
        EXPECT_EQ(Query(Show(), "string(" + xpath + ")"), expected) << xpath;
    // Nothing else became a reference or a value.
    EXPECT_EQ(Query(Show(), "count(" + cue + "/stream/change)"), "4");
    EXPECT_EQ(Query(Show(), "count(" + cue + "/stream/change/argument)"), "1");
    EXPECT_EQ(Query(Show(), "count(//palette/stream/change)"), "2");
    EXPECT_FALSE(HasPrefix(LogTexts(), "FileManager|The show was read without"));
}

// Items the desk does not hold after a read are kept in the file: the
// show, which lacks most sections and would be written in full by the save
// at the end, is left as it was, its 65th actionlist and its stack lists in it.
TEST_F(ProgramShowRewrite, ItemsTheDeskDoesNotHoldStayInTheFile)
{
    if (!RunCommand("command -v xmllint >/dev/null"))
        GTEST_SKIP() << "xmllint is not installed";
    std::string show = kHead + kFixtures + "<stacklists><stacklist label=\"Old\" /></stacklists>\n<actions>\n";
    for (int i = 1; i <= 65; ++i)
        show += "<actionlist enabled=\"true\" label=\"List " + std::to_string(i) + "\" source=\"UDP\" />\n";
    show += "</actions>\n</show>\n";
    WriteText(Show(), show);
    const std::string held = "FileManager|The show was read without 2 of its items; it is not written over until "
                             "it is saved: " +
                             Show().string();
    // Asked to end once the show is read: the save at the end would write
    // the show in full, as it does a show read whole.
    ExpectCleanEnd(RunUntil([&] { return HasPrefix(LogTexts(), held); }, "actionlists"));
    EXPECT_EQ(ReadWholeFile(Show()), show);
    EXPECT_EQ(Query(Show(), "string(//actionlist[65]/@label)"), "List 65");
    ExpectXml(Show());
    EXPECT_EQ(CountLogged(held), 1u);
    EXPECT_EQ(CountLogged("ActionManager|The show holds more than 64 actionlists; the rest are skipped (1)"), 1u);
    EXPECT_EQ(CountLogged("FileManager|The section \"stacklists\" is not read; its 1 item was skipped"), 1u);
}

} // namespace
