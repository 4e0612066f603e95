// Runs the built desk program on data folders a careless user or a hostile
// tester leaves behind, and as two desks at once, and checks that it never
// ends by a signal, that it says what went wrong and that nothing the
// operator keeps is lost. Each run has a home, data and cache folder of its own.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

// Builds well-formed XML of depth elements, each inside the one before, so a depth of 2 gives
// <a><a></a></a>. As every tag is closed in order, the depth is the only reason a reader has to
// refuse it.
std::string NestedXml(std::size_t depth)
{
    std::string text;
    // A level costs three characters to open and four to close, so this is the exact final size:
    // 700000 bytes for a depth of 100000.
    text.reserve(depth * 7);
    for (std::size_t i = 0; i < depth; ++i)
        text += "<a>";
    for (std::size_t i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

TEST_F(ProgramFaults, FilesNestedTooDeepAreLoggedAndTheDeskRuns)
{
    // One text serves every file, and it is kept for the whole test because the files and their
    // copies are compared with it byte for byte at the end.
    const std::string nested = NestedXml(100000);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the desk starts.
    std::ofstream(Data() / "options.xml") << nested;
    std::ofstream(Data() / "show01.xml") << nested;
    std::ofstream(Data() / "other.xml") << nested;
    // An ofstream does not create missing folders; without this step the language file would
    // silently not be written.
    fs::create_directories(Common() / "Languages" / "User");
    std::ofstream(Common() / "Languages" / "User" / "Klingon.xml") << nested;

    const std::string why = ": nested deeper than 256 levels";
    ExpectCleanEnd(RunUntilLogged({"FileManager|Could not load showfile " + (Data() / "show01.xml").string() + why}));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "Options|Could not read " + (Data() / "options.xml").string() + why));
    EXPECT_TRUE(HasPrefix(texts, "FileManager|Could not load showfile " + (Data() / "show01.xml").string() + why));
    // The file browser reads a file's root element only, never the whole of
    // it: a file whose body is too deep is simply not a show to it.
    EXPECT_FALSE(HasPrefix(texts, "FileBrowser|Could not read " + (Data() / "other.xml").string()));
    // The language loader quotes the path and gives the reason in a field of its own, so the
    // shared ending in why does not fit here.
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|Error loading file \"" +
                                     (Common() / "Languages" / "User" / "Klingon.xml").string() +
                                     "\", error = \"nested deeper than 256 levels\""));
    // Every language of the resources still loads.
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|3 langauges loaded"));
    // What could not be read was kept before the desk wrote over it.
    EXPECT_EQ(ReadWholeFile(Data() / "other.xml"), nested);
    // The copies end in a part not known beforehand, so the folder is searched by prefix. Both
    // flags start false: a missing copy counts the same as one with different contents.
    bool optionsKept = false;
    bool showKept = false;
    for (const auto& entry : fs::directory_iterator(Data()))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("options.xml.damaged-", 0) == 0)
            optionsKept = ReadWholeFile(entry.path()) == nested;
        if (name.rfind("show01.xml.damaged-", 0) == 0)
            showKept = ReadWholeFile(entry.path()) == nested;
    }
    EXPECT_TRUE(optionsKept);
    // The show is written only when something in it changed.
    EXPECT_TRUE(showKept || ReadWholeFile(Data() / "show01.xml") == nested);
}

TEST_F(ProgramFaults, OptionsAndShowThatAreFoldersAreLoggedAndTheDeskRuns)
{
    // A folder under the file's name can be neither read as a file nor replaced by renaming a file
    // over it, so both the load and the later save of the options have to fail.
    fs::create_directories(Data() / "options.xml");
    fs::create_directories(Data() / "show01.xml");
    const std::string optionsLine = "Options|Could not read " + (Data() / "options.xml").string() + ": is a folder";
    const std::string showLine =
        "FileManager|Could not load showfile " + (Data() / "show01.xml").string() + ": is a folder";
    // The options could not be saved: the exit status says so.
    ExpectCleanEnd(RunUntilLogged({optionsLine, showLine}), 2);
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, optionsLine));
    EXPECT_TRUE(HasPrefix(texts, showLine));
    EXPECT_TRUE(HasPrefix(texts, "Options|Failed to save (" + (Data() / "options.xml").string() + "): "));
    // The failed save has to appear in the program's own output as well as in the log. The text is
    // searched for anywhere, since other lines may come before it.
    EXPECT_NE(ReadWholeFile(Output("run")).find("Cannot save " + (Data() / "options.xml").string() + ": "),
              std::string::npos);
    // A save must not clear the folders away to make room for its file.
    EXPECT_TRUE(fs::is_directory(Data() / "options.xml"));
    EXPECT_TRUE(fs::is_directory(Data() / "show01.xml"));
}

TEST_F(ProgramFaults, ADamagedOptionsFileIsKeptUnderADatedNameAndAPlantedLinkIsNotFollowed)
{
    // The text breaks off inside a closing tag, so it is not well-formed. Its port, 7100, differs
    // from the 7000 expected in the new file at the end, which shows that nothing was taken over
    // from the damaged one.
    const std::string damaged = "<quorvix><options><udp_port>7100</udp_";
    std::ofstream(Data() / "options.xml") << damaged;
    std::ofstream(m_home / "victim.txt") << "precious";
    // The link sits at the name options.xml.tmp. A save that opened that name and followed the
    // link would overwrite victim.txt, so its unchanged contents are the proof.
    fs::create_symlink(m_home / "victim.txt", Data() / "options.xml.tmp");

    ExpectCleanEnd(RunOnce());
    EXPECT_EQ(ReadWholeFile(m_home / "victim.txt"), "precious");
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(Data()))
        if (std::regex_match(entry.path().filename().string(),
                             std::regex("options\\.xml\\.damaged-[0-9]{8}-[0-9]{6}")))
            kept.push_back(entry.path());
    // Exactly one copy is expected, and the test must stop here otherwise, because kept[0] is read
    // next.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadWholeFile(kept[0]), damaged);
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "Options|Could not read " + (Data() / "options.xml").string() + ": "));
    // The copy's name is known only after the run, so the log is searched for the path really
    // found on disk; this ties the message to that file.
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [&](const std::string& text) {
                               return text.find("; kept it as " + kept[0].string()) != std::string::npos;
                           }),
              texts.end());
    EXPECT_NE(ReadWholeFile(Data() / "options.xml").find("<udp_port>7000</udp_port>"), std::string::npos);
}

TEST_F(ProgramFaults, TheLogOfAKilledDeskHoldsItsStartUpReport)
{
    CDesk desk(Program(), Environment(), Output("killed"));
    ASSERT_TRUE(desk.WaitUntilReady());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // SIGKILL cannot be caught, so no closing code runs in the desk. Whatever the log holds
    // afterwards had been written out while it was still running.
    const SEnd end = desk.Stop(SIGKILL);
    EXPECT_EQ(end.signal, SIGKILL);
    const std::vector<std::string> texts = LogTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Logger|Open");
    EXPECT_TRUE(HasPrefix(texts, "App|Platform: Linux"));
    EXPECT_TRUE(HasPrefix(texts, "App|Application Data path: " + Data().string()));
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|3 langauges loaded"));
    EXPECT_TRUE(HasPrefix(texts, "EngineThread|Open"));
    EXPECT_TRUE(HasPrefix(texts, "App|Failed to create a hardware renderer"));
}

TEST_F(ProgramFaults, ASecondDeskOnTheSameFolderEndsWithStatusOneAndLeavesTheFirstAlone)
{
    CDesk first(Program(), Environment(), Output("first"));
    ASSERT_TRUE(first.WaitUntilReady());
    // The pause lets the first desk finish its own start-up writes. A write after the snapshot
    // would otherwise look like the second desk's doing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string optionsBefore = ReadWholeFile(Data() / "options.xml");

    CDesk second(Program(), Environment(), Output("second"));
    // No signal is sent here: the second desk has to end by itself while the first still runs.
    const SEnd secondEnd = second.Wait();
    EXPECT_TRUE(secondEnd.exited);
    EXPECT_EQ(secondEnd.exitCode, 1);
    const std::string message = "Another desk is running on the data folder " + Data().string() + "; this one ends";
    // The whole output is compared, so one extra line fails the test.
    EXPECT_EQ(ReadWholeFile(Output("second")), message + "\n");
    EXPECT_EQ(ReadWholeFile(Data() / "options.xml"), optionsBefore) << "the second desk wrote nothing";

    ExpectCleanEnd(first.Stop(SIGTERM));

    // Two log files: the first desk's, whole, and the second's with its message.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Data() / "Logs"))
        files.push_back(entry.path());
    // A directory iterator gives no fixed order. The checks below take the file whose name sorts
    // first as the first desk's log.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    const std::vector<std::string> firstLog = LogLines(files[0]);
    const std::vector<std::string> secondLog = LogLines(files[1]);
    ASSERT_FALSE(firstLog.empty());
    EXPECT_EQ(firstLog.front(), "Logger|Open");
    EXPECT_EQ(firstLog.back(), "Logger|Close");
    EXPECT_TRUE(HasPrefix(firstLog, "EngineThread|Close"));
    EXPECT_FALSE(HasPrefix(firstLog, "App|Another desk"));
    // Exactly these three lines are allowed, which shows that the second desk logged no engine or
    // language start before it gave up.
    EXPECT_EQ(secondLog, (std::vector<std::string>{"Logger|Open", "App|" + message, "Logger|Close"}));
}

TEST_F(ProgramFaults, WithoutADisplayTheDeskSaysSoAndEndsWithStatusOne)
{
    // The big library test adds a video driver and the display variables to this same environment;
    // here nothing is added.
    CDesk desk(Program(), Environment(false), Output("headless"));
    const SEnd end = desk.Wait();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitCode, 1);
    const std::string output = ReadWholeFile(Output("headless"));
    // The search may match only at position 0, so the message must be the very start of the
    // output. The reason in parentheses is left open.
    EXPECT_EQ(output.rfind("No display to show the window on (", 0), 0u) << output;
    EXPECT_TRUE(HasPrefix(LogTexts(), "App|No display to show the window on ("));
    EXPECT_FALSE(fs::exists(Data() / "options.xml")) << "nothing was started";
}

TEST_F(ProgramFaults, AStartWithoutResourcesAndOneWithThemEndWithEveryLanguage)
{
    // Both runs share the same folders. The first must leave no version.txt, and the second must
    // then install the factory languages over what the first left behind.
    PutResources(false);
    ExpectCleanEnd(RunOnce("without"));
    std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "VersionFile|No factory files (*.xml) in "));
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|0 langauges loaded"));
    EXPECT_FALSE(fs::exists(Common() / "Languages" / "version.txt"));

    // The first run's logs go, so that the lines read next can come only from the second run.
    fs::remove_all(Data() / "Logs");
    PutResources(true);
    ExpectCleanEnd(RunOnce("with"));
    texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "LanguageManager|3 langauges loaded"));
    for (const char* name : {"Deutsch.xml", "English.xml", "Nederlands.xml"})
        EXPECT_TRUE(fs::exists(Common() / "Languages" / "Factory" / name)) << name;
    EXPECT_EQ(ReadWholeFile(Common() / "Languages" / "version.txt"), "1.4.39");
}

// Not a timed assertion: the time is reported for the record. The desk is
// asked to quit as soon as it can be; the run's length bounds the time to
// its window from above.
TEST_F(ProgramFaults, FiveThousandShowsDoNotHoldUpTheStart)
{
    std::string show = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n";
    // Each cue line is 56 bytes, so the loop passes 40960 bytes by at most 55 before the closing
    // tag is added. The 5000 files then take about 200 MB of disk.
    while (show.size() < 40 * 1024)
        show += "<cue number=\"1\" label=\"a cue of the show\" fade=\"2.5\" />\n";
    show += "</show>\n";
    for (int i = 0; i < 5000; ++i)
    {
        char name[32];
        // The names run from gig0000.xml to gig4999.xml, 11 characters and the terminator, well
        // within the buffer.
        std::snprintf(name, sizeof name, "gig%04d.xml", i);
        std::ofstream(Data() / name) << show;
    }
    const SEnd end = RunOnce();
    ExpectCleanEnd(end);
    std::printf("[ report ] start to the end of a run asked to quit at once, 5000 shows of 40 KB: %lld ms\n",
                static_cast<long long>(end.took.count()));
}

TEST_F(ProgramFaults, AHangUpEndsTheDeskAsATerminationDoesWithItsExitSaves)
{
    CDesk desk(Program(), Environment(), Output("hangup"));
    ASSERT_TRUE(desk.WaitUntilReady());
    const auto deadline = Clock::now() + kGiveUpAfter;
    // The signal waits for the engine's opening line, so that the closing line checked below
    // belongs to an engine that had started. The loop also ends when the desk does or the deadline
    // passes, and the checks after it then decide.
    while (desk.Running() && !HasPrefix(LogTexts(), "EngineThread|Open") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Left unhandled, SIGHUP ends a process by the signal itself, so a clean end shows that the
    // desk handles it.
    ExpectCleanEnd(desk.Stop(SIGHUP));
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(HasPrefix(texts, "EngineThread|Close"));
    ASSERT_FALSE(texts.empty());
    // The logger's closing line must come last: nothing may be logged after it.
    EXPECT_EQ(texts.back(), "Logger|Close");
}

} // namespace
