// Runs the built desk program on show files with awkward names and places:
// a name that is not UTF-8, one without a folder, one as long as the file
// system allows, one of dots only, and the temporary files a cut-short save
// leaves. Checks that the desk reads and writes the very file the options
// name, and what it leaves in the data folder.
#include "ProgramRun.h"

#include "utils/text/Utf8Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

std::string OptionsNamingShow(const std::string& show)
{
    return "<?xml version=\"1.0\" ?>\n<quorvix application=\"Stagorin\" version=\"1.4.39\"><options><show_file>" +
           show + "</show_file></options></quorvix>\n";
}

const std::string kShow = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<groups>\n"
                          "<group index=\"3\" label=\"Kept\" />\n</groups>\n</show>\n";

// The names of the files (not folders) directly in the folder.
std::set<std::string> FileNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!entry.is_directory())
            names.insert(entry.path().filename().string());
    return names;
}

// The text of the "show_file" element of the options file, as bytes.
std::string ShowFileOfOptions(const fs::path& options)
{
    const std::string text = ReadWholeFile(options);
    const std::size_t begin = text.find("<show_file>");
    const std::size_t end = text.find("</show_file>");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return {};
    return text.substr(begin + 11, end - begin - 11);
}

class ProgramNames : public ProgramFaults
{
};

TEST_F(ProgramNames, TheShowFileNamedByTheOptionsIsTheOneReadAndWritten)
{
    struct Case
    {
        const char* name;
        std::string fileName;     // the show's name in the data folder
        std::string optionsText;  // "show_file" as the options hold it
        bool exists;              // the show is there before the start
    };
    const std::string latin1 = "Th\xe9" "atre.xml";
    // With ".xml", 250 bytes: the temporary name a save needs must still fit.
    const std::string longName = std::string(246, 'n') + ".xml";
    const std::vector<Case> cases = {
        {"a name in Latin-1", latin1, (Data() / latin1).string(), true},
        {"a name without a folder", "relative.xml", "relative.xml", true},
        {"a name of 250 bytes, made at the start", longName, (Data() / longName).string(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        fs::remove_all(m_home / "elsewhere");
        fs::create_directories(m_home / "elsewhere");
        WriteText(Data() / "options.xml", OptionsNamingShow(c.optionsText));
        if (c.exists)
            WriteText(Data() / c.fileName, kShow);
        // Started from another folder: a name without a folder is still the data folder's.
        CDesk desk(Program(), Environment(), Output("names"),
                   {"/bin/sh", "-c", "cd '" + (m_home / "elsewhere").string() + "' && exec \"$0\""});
        ASSERT_TRUE(desk.Started());
        desk.WaitUntilReady();
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (desk.Running() && !fs::exists(Data() / c.fileName) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Time for the show to load (it is read a section per tick).
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ExpectCleanEnd(desk.Stop(SIGTERM));

        EXPECT_TRUE(fs::is_empty(m_home / "elsewhere")) << "nothing was made in the folder the desk started from";
        const std::set<std::string> names = FileNames(Data());
        EXPECT_EQ(names, (std::set<std::string>{"desk.lock", "options.xml", c.fileName}));
        const std::string show = ReadWholeFile(Data() / c.fileName);
        EXPECT_NE(show.find("<show"), std::string::npos);
        if (c.exists)
        {
            EXPECT_NE(show.find("label=\"Kept\""), std::string::npos) << "the show was read, not replaced";
        }
        // The options still name that file: by its bytes, or, written as
        // UTF-8, by the characters a stray byte is read as.
        const std::string named = ShowFileOfOptions(Data() / "options.xml");
        const std::string full = (Data() / c.fileName).string();
        EXPECT_TRUE(named == c.optionsText || named == full || named == WithStrayBytesAsLatin1(full)) << named;
        EXPECT_FALSE(HasPrefix(LogTexts(), "FileManager|Could not save showfile"));
        if (named != c.optionsText && named != full)
        {
            // Started again on those options, the desk reads the same file
            // and makes no other.
            CDesk again(Program(), Environment(), Output("names-again"));
            ASSERT_TRUE(again.Started());
            again.WaitUntilReady();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            ExpectCleanEnd(again.Stop(SIGTERM));
            EXPECT_EQ(FileNames(Data()), names);
            EXPECT_NE(ReadWholeFile(Data() / c.fileName).find("label=\"Kept\""), std::string::npos);
        }
    }
}

TEST_F(ProgramNames, LeftoverTemporaryFilesOfTheDeskAreRemovedAtTheStartAndNothingElse)
{
    // Every one of the thousand temporary names taken: without the clean-up
    // no show could be saved.
    const fs::path show = Data() / "fresh.xml";
    for (int n = 0; n < 1000; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "fresh_temp%03d.xml", n);
        if (n == 500)
            continue;
        WriteText(Data() / name, "a cut-short save");
    }
    WriteText(m_home / "outside" / "kept.xml", "someone else's");
    fs::create_symlink(m_home / "outside" / "kept.xml", Data() / "fresh_temp500.xml");
    WriteText(Data() / "fresh_temp.xml", "not the desk's pattern");
    WriteText(Data() / "other_temp001.xml", "another show's");
    WriteText(Data() / "options.xml", OptionsNamingShow(show.string()));

    ExpectCleanEnd(RunUntilLogged({"FileManager|Removed a leftover temporary file: "}));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) {
                                return text.rfind("FileManager|Removed a leftover temporary file: ", 0) == 0;
                            }),
              999);
    EXPECT_NE(ReadWholeFile(show).find("<show"), std::string::npos) << "the new show was saved";
    EXPECT_EQ(FileNames(Data()), (std::set<std::string>{"desk.lock", "options.xml", "fresh.xml",
                                                        "fresh_temp500.xml", "fresh_temp.xml", "other_temp001.xml"}));
    EXPECT_TRUE(fs::is_symlink(Data() / "fresh_temp500.xml"));
    EXPECT_EQ(ReadWholeFile(m_home / "outside" / "kept.xml"), "someone else's");
}

TEST_F(ProgramNames, ADamagedShowNamedOfDotsIsKeptLikeAnyOther)
{
    const std::string damaged = "<?xml version=\"1.0\" ?>\n<show><groups><group index=\"3\" label=\"Cut";
    const fs::path show = Data() / "...xml";
    WriteText(show, damaged);
    WriteText(Data() / "options.xml", OptionsNamingShow(show.string()));
    WriteText(Data() / "History" / "other" / "kept.xml", "another show's copy");

    ExpectCleanEnd(RunUntilLogged({"FileManager|Could not load showfile " + show.string() + ": "}));
    bool kept = ReadWholeFile(show) == damaged;
    for (const auto& entry : fs::directory_iterator(Data()))
        if (entry.path().filename().string().rfind("...xml.damaged-", 0) == 0)
            kept = kept || ReadWholeFile(entry.path()) == damaged;
    EXPECT_TRUE(kept) << "the damaged show is neither there nor kept";
    EXPECT_TRUE(fs::exists(Data() / "options.xml"));
    EXPECT_EQ(ReadWholeFile(Data() / "History" / "other" / "kept.xml"), "another show's copy");
}

TEST_F(ProgramNames, GroupsWithoutAnIndexAreCountedInOneLinePerLoad)
{
    std::string show = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<groups>\n";
    for (int i = 0; i < 5000; ++i)
        show += "<group label=\"No index " + std::to_string(i) + "\" />\n";
    show += "<group index=\"x\" label=\"Bad index\" />\n<group index=\"4\" label=\"Good\" />\n</groups>\n</show>\n";
    WriteText(Data() / "show01.xml", show);
    const std::string line = "Groups|5001 groups without a usable index are skipped, the first: \"\"";
    ExpectCleanEnd(RunUntilLogged({line}));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.rfind("Groups|", 0) == 0; }),
              1);
}

// A missing show named in bytes that are not UTF-8: the options are read as
// UTF-8, each stray byte as its Latin-1 character, so the name the desk reads
// is not the name given. The desk says so in the log, makes no show under
// either name at its automatic saves nor at its end, and keeps the name in
// the options; every file it writes is UTF-8 and XML.
TEST_F(ProgramNames, AMissingShowNamedInBytesThatAreNotUtf8IsNotMadeUnderAnotherName)
{
    const std::string given = (Data() / "F\xeate.xml").string();
    const std::string read = WithStrayBytesAsLatin1(given);
    WriteText(Data() / "options.xml",
              "<?xml version=\"1.0\" ?>\n<quorvix application=\"Stagorin\" version=\"1.4.39\"><options><show_file>" +
                  given + "</show_file><auto_save>on</auto_save></options></quorvix>\n");
    const std::map<fs::path, std::string> before = DataFiles();
    const std::string line =
        "FileManager|The show " + read + " is missing and its name may stand for bytes that are not UTF-8";
    CDesk desk(Program(), Environment(), Output("not-utf8"));
    ASSERT_TRUE(desk.WaitUntilReady());
    ASSERT_TRUE(WaitUntilLogged(desk, line)) << line;
    // An automatic save comes every ten seconds.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    ExpectCleanEnd(desk.Stop(SIGTERM));
    EXPECT_EQ(FileNames(Data()), (std::set<std::string>{"desk.lock", "options.xml"}));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& text) { return text.rfind(line, 0) == 0; }),
              1);
    EXPECT_EQ(ShowFileOfOptions(Data() / "options.xml"), read);
    if (RunCommand("command -v xmllint >/dev/null"))
        ExpectWrittenFilesValid(before);
}

} // namespace
