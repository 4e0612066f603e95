// Runs the built desk program on big show, personality and colour files and
// checks that it can still be asked to quit while it reads them, that its
// exit saves happen, and that a show it cannot read for lack of memory is
// left as it is. Each run has a home, data and cache folder of its own.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

// Writes a file of about `bytes`: the head, the line repeated, the tail.
void WriteBigFile(const fs::path& path, const std::string& head, const std::string& line, const std::string& tail,
                  std::size_t bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (std::size_t written = head.size(); written < bytes; written += line.size())
        out << line;
    out << tail;
    out.close();
    // On disk before the desk starts: its own saves flush the disk, and would
    // otherwise wait for this file too.
    ::sync();
}

constexpr std::size_t kMegabyte = 1024 * 1024;

void WriteBigShow(const fs::path& path, std::size_t bytes)
{
    WriteBigFile(path, "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<notes>\n",
                 "<note label=\"abcdefghijklmnopqrstuvwxyz0123456789\" value=\"12345678901234567890\" other=\"x\" />\n",
                 "</notes>\n<groups><group index=\"3\" label=\"Kept\" /></groups>\n</show>\n", bytes);
}

std::vector<fs::path> DamagedCopies(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(it->path());
    return found;
}

class ProgramLoads : public ProgramFaults
{
};

TEST_F(ProgramLoads, SigtermEndsTheDeskSoonWhileItReadsABigFile)
{
    struct Case
    {
        const char* name;
        fs::path file;
        std::size_t megabytes;
        std::string aside;       // the line that says the file's parse is under way
        std::string abandoned;   // the line of a load given up; empty: none is logged
    };
    const fs::path show = Data() / "show01.xml";
    const fs::path personality = Common() / "Personalities" / "User" / "Big.xml";
    const fs::path colours = Common() / "Colours" / "User" / "Big.xml";
    const std::vector<Case> cases = {
        {"a show of 150 MB", show, 150, "FileManager|Reading the show aside: " + show.string(), ""},
        {"a personality file of 60 MB", personality, 60,
         "PersonalityManager|Reading the file aside: " + personality.string(),
         "PersonalityManager|Error loading file \"" + personality.string() +
             "\", error = \"not read, the desk is closing\""},
        {"a colour library of 60 MB", colours, 60, "ColourManager|Reading the file aside: " + colours.string(),
         "ColourManager|Error loading file \"" + colours.string() + "\", error = \"not read, the desk is closing\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(Data());
        fs::remove_all(Common());
        fs::create_directories(Data());
        if (c.file == personality)
            WriteBigFile(c.file, "<?xml version=\"1.0\" ?>\n<personalities>\n<manufacturer label=\"Big\">\n",
                         "<model label=\"Dimmer\" class=\"Dimmer\"><part attribute=\"Dimmer\"><range "
                         "function=\"Dimmer\" offset=\"0\">0,255</range></part></model>\n",
                         "</manufacturer>\n</personalities>\n", c.megabytes * kMegabyte);
        else if (c.file == colours)
            WriteBigFile(c.file, "<?xml version=\"1.0\" ?>\n<show>\n<libraries>\n<library label=\"Big\">\n",
                         "<colour label=\"Moonlight\">#C8D8FF</colour>\n", "</library>\n</libraries>\n</show>\n",
                         c.megabytes * kMegabyte);
        else
            WriteBigShow(c.file, c.megabytes * kMegabyte);
        const auto size = fs::file_size(c.file);
        const auto written = fs::last_write_time(c.file);

        CDesk desk(Program(), Environment(), Output("big"));
        ASSERT_TRUE(desk.WaitUntilReady());
        // The libraries are read as the engine starts ticking, the show once
        // they are in. The signal comes while the big file is still being
        // parsed, which a fast machine ends in a second or two.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (desk.Running() && !HasPrefix(LogTexts(), c.aside) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(HasPrefix(LogTexts(), c.aside)) << "the big file is read aside";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const SEnd end = desk.Stop(SIGTERM);
        ExpectCleanEnd(end);
        EXPECT_LT(end.afterSignal, std::chrono::milliseconds(5000)) << "the desk took long to end";
        std::printf("[ %s ] ended %lld ms after SIGTERM\n", c.name, static_cast<long long>(end.afterSignal.count()));

        const std::vector<std::string> texts = LogTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "Logger|Close");
        EXPECT_TRUE(HasPrefix(texts, "EngineThread|Close"));
        // The show and the libraries are parsed aside: the engine ticked on meanwhile.
        EXPECT_TRUE(HasPrefix(texts, "Schedular|Schedular average was "));
        EXPECT_FALSE(HasPrefix(texts, "Schedular|Schedular average was 0 Hz"));
        if (!c.abandoned.empty()) {
            EXPECT_TRUE(HasPrefix(texts, c.abandoned)) << "the signal came after the load";
        }
        EXPECT_FALSE(HasPrefix(texts, "FileManager|Could not load showfile"));
        // The exit saves: the options (new on a first start) are there; the big file is as it was.
        EXPECT_NE(ReadWholeFile(Data() / "options.xml").find("<options>"), std::string::npos);
        EXPECT_EQ(fs::file_size(c.file), size);
        EXPECT_EQ(fs::last_write_time(c.file), written);
        EXPECT_TRUE(DamagedCopies(Data()).empty());
        EXPECT_TRUE(DamagedCopies(Common()).empty());
    }
}

TEST_F(ProgramLoads, AShowThatCannotBeReadForLackOfMemoryIsNeitherDamagedNorWrittenOver)
{
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "prlimit is not installed";
    // The desk itself starts well within the limit (its address space at rest
    // is under 300 MB); the show is read a part at a time, but its text alone
    // does not fit beside it.
    WriteBigShow(Data() / "show01.xml", 400 * kMegabyte);
    const auto size = fs::file_size(Data() / "show01.xml");
    const auto written = fs::last_write_time(Data() / "show01.xml");
    std::vector<std::string> environment = Environment();
    environment.push_back("MALLOC_ARENA_MAX=2");
    CDesk desk(Program(), environment, Output("limited"), {"/usr/bin/prlimit", "--as=520000000"});
    ASSERT_TRUE(desk.WaitUntilReady());
    const std::string show = (Data() / "show01.xml").string();
    const std::string line = "FileManager|Could not load showfile " + show + ": not enough memory";
    const auto deadline = Clock::now() + kGiveUpAfter;
    while (desk.Running() && !HasPrefix(LogTexts(), line) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // What was changed in the desk meanwhile could not be saved: it says so.
    ExpectCleanEnd(desk.Stop(SIGTERM), 2);

    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, line));
    EXPECT_TRUE(HasPrefix(texts, "FileManager|The show could not be read for lack of memory and is not written over: " +
                                     show));
    EXPECT_NE(ReadWholeFile(Output("limited")).find("Cannot save " + show + ": it could not be read for lack of memory"),
              std::string::npos);
    EXPECT_EQ(fs::file_size(Data() / "show01.xml"), size);
    EXPECT_EQ(fs::last_write_time(Data() / "show01.xml"), written);
    EXPECT_TRUE(DamagedCopies(Data()).empty()) << "the show is not damaged";
    EXPECT_FALSE(HasPrefix(texts, "FileManager|Could not read " + show));
    EXPECT_NE(ReadWholeFile(Data() / "options.xml").find(show), std::string::npos) << "it stays the show file";
}

TEST_F(ProgramLoads, TwoEditionsStartedTogetherOnAFreshCommonFolderBothFindEveryFactoryFile)
{
    // Another edition of the same brand: the same program under its name,
    // its own data folder beside this one's, the Common folder shared.
    fs::copy_file(Program(), m_home / "bin" / "StagorinPro");
    fs::remove_all(Common());
    CDesk first(Program(), Environment(), Output("first"));
    CDesk second(m_home / "bin" / "StagorinPro", Environment(), Output("second"));
    ASSERT_TRUE(first.WaitUntilReady());
    ASSERT_TRUE(second.WaitUntilReady());
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    const fs::path otherLogs = m_home / "data" / "Quorvix" / "StagorinPro" / "Logs";
    const auto bothLoaded = [&] {
        std::size_t found = 0;
        for (const fs::path& folder : {Data() / "Logs", otherLogs})
        {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error))
                for (const std::string& text : LogLines(entry.path()))
                    found += text.rfind("PersonalityManager|", 0) == 0 &&
                             text.find("Manufacturer(s) found") != std::string::npos;
        }
        return found >= 2;
    };
    while (!bothLoaded() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ExpectCleanEnd(first.Stop(SIGTERM));
    ExpectCleanEnd(second.Stop(SIGTERM));

    const fs::path resources = fs::path(STAGORIN_SOURCE_DIR) / "resources";
    struct Library
    {
        const char* folder;
        const char* resources;
    };
    for (const Library& library : {Library{"Colours", "colours"}, Library{"Languages", "languages"},
                                   Library{"Personalities", "personalities"}})
    {
        SCOPED_TRACE(library.folder);
        EXPECT_EQ(ReadWholeFile(Common() / library.folder / "version.txt"), "1.4.39");
        for (const auto& entry : fs::directory_iterator(resources / library.resources))
        {
            if (entry.path().extension() == ".xml")
            {
                EXPECT_EQ(ReadWholeFile(Common() / library.folder / "Factory" / entry.path().filename()),
                          ReadWholeFile(entry.path()))
                    << entry.path().filename();
            }
        }
    }
}

} // namespace
