/*
 * Writes gobo library folders into a temporary resource folder, loads them through CGoboManager
 * and checks names, order, limits, key lookup and log messages. Every test puts its files on disk
 * before it calls Load(), because the results come from what the folder holds at that moment. The
 * fixture owns the folder and a log capture, so messages can be compared word for word. Sort order
 * and line reading are also compared with shell commands, which gives a reference that shares no
 * code with the program.
 */
#include "engine/libraries/GoboManager.h"

#include "LibraryTestSupport.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/text/TextFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace librarytest;
namespace fs = std::filesystem;

namespace {

// GoogleTest makes a new fixture object for each test, so every test starts with its own folder
// and an emptied log. The log is declared last and destroyed first, so the sink is gone before the
// folder is.
class GoboManagerTest : public ::testing::Test
{
protected:
    // The manager gets only the resource folder and looks in "glyphs/gobo" below it. Nothing is
    // created here: the helpers that write files make the folder, so a test that writes none runs
    // without it.
    fs::path Gobos() const { return resources.Path() / "glyphs" / "gobo"; }
    std::vector<std::string> Names(const CGoboManager& manager) const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < manager.GetLibraryCount(); ++i)
            names.push_back(manager.GetLibrary(i)->GetName());
        return names;
    }
    std::vector<std::string> GoboNames(const CGoboLibrary& library) const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < library.GetCountGobo(); ++i)
            names.push_back(library.GetGobo(i)->GetName());
        return names;
    }

    TemporaryFolder resources{"stagorin-gobos-"};
    LogCapture log;
};

} // namespace

TEST_F(GoboManagerTest, LibrariesInNameOrderAsSortFoldsThem)
{
    // "A" and "a", and ".svn" and ".SVN", differ only in case, so this needs a file system that
    // tells them apart; otherwise the pairs would fall together into one folder. Only the exact
    // ".svn" is left out by the load.
    for (const char* name : {"b", "A", "c", "a", "B_x", ".svn", ".SVN"})
        MakeGoboLibrary(Gobos() / name, std::string(name) + "_", name, {});
    // A plain file among the folders still counts as an entry, which makes the seventh library.
    WriteFile(Gobos() / "notes.txt", "not a library");

    CGoboManager manager(resources.Path().string());
    manager.Load();

    // The reference order is that of the C locale's case-folding sort.
    std::string sorted;
    // "ls -A" keeps names that start with a dot but not "." and "..". "grep -vx" drops only lines
    // that are ".svn" as a whole, so ".SVN" stays. "sort -f" compares as upper case and settles
    // ties by bytes.
    ASSERT_TRUE(RunCommand("ls -A '" + Gobos().string() + "' | grep -vx .svn | LC_ALL=C sort -f", &sorted));
    std::istringstream lines(sorted);
    std::vector<std::string> expected;
    for (std::string line; std::getline(lines, line);)
        expected.push_back(line);
    EXPECT_EQ(Names(manager), expected);
    // The written list holds even if the command changes. "A" and "a" are equal when folded, so
    // the byte order decides: 65 comes before 97. "b" comes before "B_x" because it is the shorter
    // beginning of it.
    EXPECT_EQ(Names(manager), (std::vector<std::string>{".SVN", "A", "a", "b", "B_x", "c", "notes.txt"}));

    const std::string folder = Gobos().string();
    // The whole list is compared, so a third message from this source would fail the test as well.
    EXPECT_EQ(log.Texts("GoboManager"),
              (std::vector<std::string>{"Loading gobos from \"" + folder + "\"", "7 libraries loaded (0 gobos)"}));
    // The plain file is a library without gobos, after its message.
    EXPECT_TRUE(log.Has("GoboLibrary", "Could not find corresponding \"library.txt\"."));
    EXPECT_EQ(manager.GetLibrary(6)->GetCountGobo(), 0u);
}

TEST_F(GoboManagerTest, AtMost64LibrariesWithTheMessage)
{
    // 65 folders, "L00" to "L64". The two padded digits make name order equal to number order, so
    // the one beyond the limit is known to be "L64".
    for (int i = 0; i < 65; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "L%02d", i);
        MakeGoboLibrary(Gobos() / name, std::string(name) + "_", name, {"g.gif"});
    }
    CGoboManager manager(resources.Path().string());
    manager.Load();
    ASSERT_EQ(manager.GetLibraryCount(), 64u);
    EXPECT_EQ(manager.GetLibrary(63)->GetName(), "L63");
    // The search is by prefix, and "L64_" is the prefix of the library that was left out.
    EXPECT_EQ(manager.FindLibrary("L64_"), nullptr);
    EXPECT_TRUE(log.Has("GoboManager", "The maximum number of gobo libaries is 64.\nTherefor one or more libaries "
                                       "are not loaded from \"" + Gobos().string() + "\"."));
    // One file per library, so 64 x 1 gobos; the file of "L64" is not in the sum.
    EXPECT_TRUE(log.Has("GoboManager", "64 libraries loaded (64 gobos)"));
}

TEST_F(GoboManagerTest, AtMost2048GobosPerLibraryWithTheMessage)
{
    std::vector<std::string> files;
    // 2049 names, "g0000.gif" to "g2048.gif", padded to four digits so that the last by name is
    // also the last by number and falls off at the limit.
    for (int i = 0; i < 2049; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "g%04d.gif", i);
        files.push_back(name);
    }
    MakeGoboLibrary(Gobos() / "Many", "MA_", "Many", files);
    CGoboManager manager(resources.Path().string());
    manager.Load();
    ASSERT_EQ(manager.GetLibraryCount(), 1u);
    EXPECT_EQ(manager.GetLibrary(0)->GetCountGobo(), 2048u);
    // A key is the prefix and the file name without its extension: "MA_" and "g2047" give
    // "MA_G2047", found in spite of the different case.
    EXPECT_NE(manager.FindGobo("MA_G2047"), nullptr);
    EXPECT_EQ(manager.FindGobo("MA_G2048"), nullptr);
    EXPECT_TRUE(log.Has("GoboLibrary", "The maximum number of gobos loaded per library is 2048.\nTherefor one or "
                                       "more gobos are not loaded from \"" + (Gobos() / "Many").string() + "\"."));
    EXPECT_TRUE(log.Has("GoboManager", "1 libraries loaded (2048 gobos)"));
}

TEST_F(GoboManagerTest, ImagesGroupedByExtensionEachGroupByName)
{
    // The groups come as bmp, gif, jpg, whatever the case of the extension: "a", "x", then "A",
    // "b", "y", then "c", "z". The png and jpeg files give no gobo.
    MakeGoboLibrary(Gobos() / "Mixed", "MX_", "Mixed",
                    {"x.BMP", "y.gif", "z.Jpg", "w.png", "v.jpeg", "gif", "b.gif", "a.bmp", "A.gif", "c.jpg"});
    fs::create_directories(Gobos() / "Mixed" / "sub.gif");
    CGoboManager manager(resources.Path().string());
    manager.Load();
    ASSERT_EQ(manager.GetLibraryCount(), 1u);
    // A file "gif" without a dot is no gobo; folders are none either.
    EXPECT_EQ(GoboNames(*manager.GetLibrary(0)),
              (std::vector<std::string>{"a", "x", "A", "b", "y", "c", "z"}));
}

TEST_F(GoboManagerTest, KeysSplitAfterTheFirstUnderscore)
{
    // "dot.gif" and "Dot.jpg" lead to the same key, "GB_DOT", so the order of the groups decides
    // which one a search finds.
    MakeGoboLibrary(Gobos() / "Standard", "GB_", "Standard", {"Open.gif", "closed.gif", "dot.gif", "Dot.jpg"});
    MakeGoboLibrary(Gobos() / "Bad", "A_B_", "Bad prefix", {"x.gif"});
    MakeGoboLibrary(Gobos() / "Bare", "", "No prefix", {"plain.gif", "with_under.gif"});
    // "library.txt" of one line: an empty prefix too, after its message.
    fs::create_directories(Gobos() / "Short");
    WriteFile(Gobos() / "Short" / "library.txt", "Prefix = \"SH_\"\n");
    WriteFile(Gobos() / "Short" / "plain.gif", "");
    WriteFile(Gobos() / "Short" / "short.gif", "");

    CGoboManager manager(resources.Path().string());
    manager.Load();
    EXPECT_TRUE(log.Has("GoboLibrary", "Error reading \"library.txt\"."));

    CGobo* open = manager.FindGobo("GB_OPEN");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetKey(), "GB_OPEN");
    // Pointers are compared, so each spelling must lead to the very same object and not to an
    // equal one.
    EXPECT_EQ(manager.FindGobo("gb_open"), open);
    EXPECT_EQ(manager.FindGobo("Gb_OpEn"), open);
    EXPECT_EQ(manager.GetOpenGobo(), open);
    EXPECT_EQ(manager.GetClosedGobo(), manager.FindGobo("GB_CLOSED"));
    EXPECT_EQ(manager.FindStandardOpenGobo(), open);
    // dot.gif before Dot.jpg: the gif group comes first.
    EXPECT_EQ(manager.FindGobo("GB_DOT")->GetFile().GetPath(), (Gobos() / "Standard" / "dot.gif").string());

    // A prefix with an inner "_" cannot be reached by key.
    EXPECT_EQ(manager.FindGobo("A_B_X"), nullptr);
    // The library is still reachable in two steps: first by its full prefix, then by the bare name
    // inside it.
    ASSERT_NE(manager.FindLibrary("a_b_"), nullptr);
    EXPECT_NE(manager.FindLibrary("a_b_")->FindGobo("x"), nullptr);

    // Without "_" the key is all name, found in the first library without
    // prefix ("Bare" sorts before "Short").
    EXPECT_EQ(manager.FindGobo("PLAIN")->GetLibrary()->GetName(), "Bare");
    // "short.gif" exists only in "Short". The search ends at "Bare", the first library with an
    // empty prefix, and does not go on to the next one.
    EXPECT_EQ(manager.FindGobo("SHORT"), nullptr);
    // A name with "_" in a library without prefix: the key splits at it.
    EXPECT_EQ(manager.FindGobo("WITH_UNDER"), nullptr);
    EXPECT_EQ(manager.FindGobo(""), nullptr);
    // 4 + 1 + 2 + 2 = 9: gobos that no key reaches are counted too, such as the second "dot" and
    // the one in "Bad".
    EXPECT_EQ(manager.GetCountGobo(), 4u + 1u + 2u + 2u);
}

TEST_F(GoboManagerTest, BuiltInsNeedALibraryNamedStandardExactly)
{
    // Prefix and file names would fit the built-in gobos; only the folder name differs, by its
    // first letter.
    MakeGoboLibrary(Gobos() / "standard", "GB_", "lower case", {"OPEN.gif", "CLOSED.gif"});
    CGoboManager manager(resources.Path().string());
    manager.Load();
    EXPECT_EQ(manager.GetOpenGobo(), nullptr);
    EXPECT_EQ(manager.GetClosedGobo(), nullptr);
    EXPECT_EQ(manager.FindStandardOpenGobo(), nullptr);
    // The gobo is loaded and found by key, so the null results above come from the library's name
    // alone.
    EXPECT_NE(manager.FindGobo("GB_OPEN"), nullptr);
}

TEST_F(GoboManagerTest, NoFolderGivesNoLibraries)
{
    CGoboManager manager(resources.Path().string());
    manager.Load();
    EXPECT_EQ(manager.GetLibraryCount(), 0u);
    EXPECT_TRUE(log.Has("GoboManager", "0 libraries loaded (0 gobos)"));

    CGoboManager none("");
    none.Load();
    EXPECT_EQ(none.GetLibraryCount(), 0u);
}

TEST_F(GoboManagerTest, LibraryTextReadAsNonEmptyLines)
{
    // CRLF line ends, empty lines between; the value lies between the last
    // two quotes, so a carriage return after the closing quote changes nothing.
    fs::create_directories(Gobos() / "Crlf");
    // Split at the line feeds this gives "\r", an empty line, the key line, two empty lines and
    // the label line: three lines that are not empty.
    const std::string text = "\r\n\nKey = \"CR_\"\r\n\n\n\"Label \"with\" quotes\"\r\n";
    WriteFile(Gobos() / "Crlf" / "library.txt", text);
    CGoboManager manager(resources.Path().string());
    manager.Load();
    ASSERT_EQ(manager.GetLibraryCount(), 1u);
    // The reference: awk keeps the lines that are not empty ("\r" is not).
    std::string awk;
    ASSERT_TRUE(RunCommand("awk 'length>0' '" + (Gobos() / "Crlf" / "library.txt").string() + "'", &awk));
    std::vector<std::string> lines;
    ReadTextLines((Gobos() / "Crlf" / "library.txt").string(), lines);
    std::string joined;
    // awk ends each line it prints with a line feed, so one is added here to make the two texts
    // comparable.
    for (const std::string& line : lines)
        joined += line + "\n";
    EXPECT_EQ(joined, awk);
    EXPECT_EQ(lines.size(), 3u);
    // The first non-empty line is "\r": an empty prefix; the label is the
    // quoted text of the second.
    EXPECT_EQ(manager.GetLibrary(0)->GetPrefix(), "");
    EXPECT_EQ(manager.GetLibrary(0)->GetLabel(), "CR_");

    // Empty lines that are only a line feed do not count.
    fs::create_directories(Gobos() / "Plain");
    // The first two non-empty lines give prefix and label; the third, "more", has no effect on
    // either.
    WriteFile(Gobos() / "Plain" / "library.txt", "\n\nKey = \"PL_\"\r\n\n\nLabel = \"Plain one\"\r\nmore\n");
    WriteFile(Gobos() / "Plain" / "one.gif", "");
    // The second Load() on the same manager replaces the first result: "Crlf" and "Plain" make 2,
    // where adding to the old list would make 3.
    manager.Load();
    ASSERT_EQ(manager.GetLibraryCount(), 2u);
    EXPECT_EQ(manager.GetLibrary(1)->GetPrefix(), "PL_");
    EXPECT_EQ(manager.GetLibrary(1)->GetLabel(), "Plain one");
    EXPECT_NE(manager.FindGobo("PL_ONE"), nullptr);
}
