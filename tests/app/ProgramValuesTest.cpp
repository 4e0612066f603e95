// Runs the built desk program on show and personality files that hold values
// out of range or files it skips, and checks that each is refused with one
// line (a few of each kind, and a line that counts them, for a show of
// thousands) and that what the desk writes back never holds such a value.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

std::string Fixture(const std::string& label, const std::string& address)
{
    return "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer\" mode=\"1 channel\" label=\"" + label +
           "\" address=\"" + address + "\" />\n";
}

class ProgramValues : public ProgramFaults
{
};

TEST_F(ProgramValues, OutOfRangeValuesOfAShowAreRefusedWithOneLineEach)
{
    std::string show = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<universes>\n";
    show += "<universe label=\"First\" ip=\"127.0.1.300\" />\n";
    for (int i = 2; i <= 100; ++i)
        show += "<universe label=\"U" + std::to_string(i) + "\" />\n";
    show += "</universes>\n<fixtures>\n";
    show += Fixture("Wrapped universe", "257.100") + Fixture("Wrapped channel", "2.65736") +
            Fixture("Exponent", "1e309") + Fixture("No such universe", "71:1") + Fixture("Last universe", "70:9") +
            Fixture("Good", "3:10");
    show += "</fixtures>\n</show>\n";
    WriteText(Data() / "show01.xml", show);

    const std::vector<std::string> lines = {
        "UniverseManager|Ignored 30 universe(s) beyond the first 70",
        "UniverseManager|Ignored the IP address \"127.0.1.300\" of First",
        "FixtureManager|Ignored the address \"257.100\" of Wrapped universe",
        "FixtureManager|Ignored the address \"2.65736\" of Wrapped channel",
        "FixtureManager|Ignored the address \"1e309\" of Exponent",
        "FixtureManager|Ignored the address 71:1 of No such universe",
    };
    ExpectCleanEnd(RunUntilLogged(lines));
    const std::vector<std::string> texts = LogTexts();
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
    EXPECT_FALSE(HasPrefix(texts, "FixtureManager|Ignored the address 70:9 of "));
    EXPECT_FALSE(HasPrefix(texts, "FixtureManager|Ignored the address \"3:10\" of "));
}

// A show of thousands of bad values: each kind names its first few items,
// one line each as above, and says in one more line how many there were.
TEST_F(ProgramValues, AShowOfThousandsOfBadValuesWritesAFewLinesOfEachKind)
{
    std::string show = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<universes>\n";
    for (int i = 0; i < 70; ++i)
        show += "<universe label=\"U" + std::to_string(i) + "\" ip=\"300.0.0." + std::to_string(i) + "\" />\n";
    show += "</universes>\n<fixtures>\n";
    for (int i = 0; i < 500; ++i)
        show += Fixture("F" + std::to_string(i), "x:" + std::to_string(i));
    show += "</fixtures>\n<matrix width=\"8\" height=\"8\"><members>\n";
    for (int i = 0; i < 2000; ++i)
        show += "<member rotation=\"r" + std::to_string(i) + "\">F1</member>\n";
    show += "</members></matrix>\n<cuelists>\n";
    for (int i = 0; i < 2000; ++i)
        show += "<cuelist label=\"C" + std::to_string(i) + "\"><cues><cue number=\"-5\"/><cue number=\"nan\"/></cues>"
                "</cuelist>\n";
    show += "</cuelists>\n</show>\n";
    WriteText(Data() / "show01.xml", show);

    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"UniverseManager|Ignored the IP address \"", "UniverseManager|Ignored 70 IP addresses of universes in all"},
        {"FixtureManager|Ignored the address \"x:", "FixtureManager|Ignored 500 addresses of fixtures in all"},
        {"Matrix|Ignored the rotation \"r", "Matrix|Ignored 2000 attributes of matrix members in all"},
        {"Cue|Refused 2 cue numbers of cuelist \"C",
         "Cue|Refused 4000 cue numbers of cuelists in all: not a number 0 to 65535 with an optional part after a dot"},
    };
    std::vector<std::string> counted;
    for (const auto& kind : kinds)
        counted.push_back(kind.second);
    ExpectCleanEnd(RunUntilLogged(counted));
    const std::vector<std::string> texts = LogTexts();
    for (const auto& [item, count] : kinds) {
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [&](const std::string& text) { return text.rfind(item, 0) == 0; }),
                  8)
            << item;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), count), 1) << count;
    }
    // The first ones in the words of a single one.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "FixtureManager|Ignored the address \"x:0\" of F0"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "UniverseManager|Ignored the IP address \"300.0.0.7\" of U7"), 1);
    EXPECT_LT(texts.size(), 200u);
}

TEST_F(ProgramValues, PersonalityFilesTheLibrarySkipsAreLoggedOneLineEach)
{
    const fs::path user = Common() / "Personalities" / "User";
    WriteText(user / "Misspelt.xml", "<?xml version=\"1.0\" ?>\n<personalites><manufacturer label=\"Misspelt\" "
                                     "/></personalites>\n");
    WriteText(user / "Acme.xml", "<?xml version=\"1.0\" ?>\n<personalities><manufacturer label=\"Acme\" "
                                 "/></personalities>\n");
    WriteText(user / "Acme Copy.xml", "<?xml version=\"1.0\" ?>\n<personalities><manufacturer label=\"ACME\" "
                                      "/></personalities>\n");
    const std::string misspelt = "PersonalityManager|No \"personalities\" element in \"" + (user / "Misspelt.xml").string() +
                                 "\" (its root is \"personalites\"); the file is skipped";
    ExpectCleanEnd(RunUntilLogged({misspelt, "PersonalityManager|The manufacturer \""}));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), misspelt), 1);
    // The folder is read in the order of its names: "Acme Copy.xml" first,
    // so "Acme.xml" is the one that clashes, whatever the file system lists.
    const std::string clash = "PersonalityManager|The manufacturer \"Acme\" in \"" + (user / "Acme.xml").string() +
                              "\" clashes with \"ACME\" of another file and is skipped";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), clash), 1);
}

} // namespace
