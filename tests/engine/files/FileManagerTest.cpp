/*
 * Drives one file manager through new, open, save, save-as, import and start-up in a temporary
 * folder, then checks the disk, the log and what reaches its parent. The fixture joins real
 * options, browser and manager to fake section owners, whose content and changed maps stand for
 * the desk's data. Tests send commands or call the manager directly, then tick it by hand, because
 * loads and delayed work advance with the ticks. The parent and the log keep what they recorded
 * from the fixture's start, so counts are running totals unless a test clears the parent. Until a
 * show has been opened or begun, saves leave the file named by the options alone.
 */
#include "engine/files/FileManager.h"

#include "FakeShowOwners.h"
#include "FilesTestSupport.h"
#include "../RecordingParent.h"
#include "engine/vocabulary/Command.h"
#include "engine/files/FileBrowser.h"
#include "engine/files/ShowHistory.h"
#include "engine/options/Options.h"
#include "utils/argument/Argument.h"
#include "utils/system/FreedMemory.h"
#include "support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

using namespace filestest;
using enginetest::RecordingParent;

namespace {

// The members are declared in the order they depend on each other: the manager holds plain
// pointers to the options, the browser and the parent, so it has to be destroyed before them. The
// fake owners come after the manager because they are built on its show sections.
class FileManager : public ::testing::Test
{
protected:
    FileManager()
    {
        // The data folder already exists here, because the member initialisers, including the one
        // that creates it, run before this body.
        COptionsHost optionsHost;
        optionsHost.dataDirectory = data.string();
        options = std::make_unique<COptions>(&parent, optionsHost);
        browser = std::make_unique<CFileBrowser>(&parent, data.string(), &IsProEdition);

        CFileManagerHost host;
        SetProHost(host, data);
        // The manager reads its clock from the fixture's fixed time, so names of dated copies can
        // be predicted. Waiting times are a separate matter: they come from the periods given to
        // Tick.
        host.now = [this] { return now; };
        manager = std::make_unique<CFileManager>(&parent, options.get(), browser.get(), host);
        owners = std::make_unique<FakeOwners>(manager->GetShowSections(), kOwned);
    }

    void Send(int32_t command, const std::string& text = std::string())
    {
        CMacro macro(EObjectType::FileManager, command);
        // A command sent without text carries no value set here, so an empty string can't be
        // passed through this helper.
        if (!text.empty())
            macro.SetValue(CArgument::CArgumentOfString(text));
        manager->OnMacro(macro);
    }
    // Ticks the engine until the load ends; the number of ticks.
    int RunLoad()
    {
        int ticks = 0;
        // The cap of 1000 ticks, 25 seconds at 40 ticks a second, turns a load that never ends
        // into a failed check instead of a hang. After reaching it the manager is still loading,
        // so a test that depends on the end must check for it.
        while (manager->IsLoading() && ticks < 1000)
        {
            manager->Tick(1.0 / 40.0);
            ++ticks;
        }
        return ticks;
    }
    std::vector<float> Progress() const
    {
        // Progress travels as notifications with command 391 and a float value, kept in the order
        // sent. Other notifications of the file manager, such as those with command 0, are left
        // out.
        std::vector<float> values;
        for (const CMacro& macro : parent.notified)
        {
            if (macro.GetObjectType() == EObjectType::FileManager && macro.GetCommand() == 391)
                values.push_back(macro.GetValue().GetFloat());
        }
        return values;
    }
    std::string Show() const { return options->GetShowFile(); }
    // How often the user interface was asked for the command of the engine's object type.
    int Asked(int32_t command) const
    {
        // Counts over the batches sent so far, so a test that needs the effect of one step
        // compares with an earlier count or clears the parent first.
        int count = 0;
        for (const CMacro& macro : parent.Replies())
        {
            if (macro.GetObjectType() == EObjectType::Engine && macro.GetCommand() == command)
                ++count;
        }
        return count;
    }
    int Successes() const { return Asked(ECommand::ccBeepSuccess); }
    int Failures() const { return Asked(ECommand::ccBeepFailure); }

    TemporaryFolder dir{"stagorin-files-"};
    fs::path data = dir / "data";
    LogCapture log;
    RecordingParent parent;
    std::unique_ptr<COptions> options;
    std::unique_ptr<CFileBrowser> browser;
    std::unique_ptr<CFileManager> manager;
    std::unique_ptr<FakeOwners> owners;
    CDateAndTime now = At(2024, 3, 5, 14, 7, 9);

private:
    // Initialised for its effect: it creates the data folder. It must stay below the folder paths,
    // since members are initialised in declaration order.
    bool made = fs::create_directories(data);
};

TEST_F(FileManager, AnEmptyShowIsMadeSavedAndLoadedBack)
{
    Send(ECommand::New);
    EXPECT_EQ(fs::path(Show()), data / "show01.xml");
    EXPECT_EQ(Asked(ECommand::Clear), 1);
    // The file must exist before the test goes on, since the load below reads it back.
    ASSERT_TRUE(fs::exists(data / "show01.xml"));
    EXPECT_FALSE(fs::exists(data / "History")) << "a new show has no previous version";
    EXPECT_EQ(parent.Notifications(EObjectType::FileManager), std::vector<uint32_t>{0});
    EXPECT_EQ(owners->Only("reset ").size(), 9u);

    Send(ECommand::Load, (data / "show01.xml").string());
    // The load is spread over ticks: 34 of them, or 0.85 seconds at 40 a second. A change to the
    // number of load steps or to their pacing shows up here.
    EXPECT_EQ(RunLoad(), 34);
    EXPECT_EQ(Successes(), 1);
    const auto progress = Progress();
    // Guards the index size() - 3 below, which would wrap round on a shorter list. The last three
    // values are checked from the end, so the number of steps in between may vary.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress[progress.size() - 3], 4.0f);
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], -1.0f);
    EXPECT_FLOAT_EQ(progress.back(), -0.1f);

    // show01.xml is taken by now, so the search for a name moves on to show02.xml.
    Send(ECommand::New);
    EXPECT_EQ(fs::path(Show()), data / "show02.xml") << "the next free name";
}

TEST_F(FileManager, ASaveMovesThePreviousVersionIntoTheHistoryAndArmsTheDatedCopy)
{
    Send(ECommand::New);
    // Kept to prove later that the history receives the bytes from before the save, not the new
    // ones.
    const std::string first = ReadWholeFile(data / "show01.xml");
    manager->Save();
    EXPECT_FALSE(fs::exists(data / "History")) << "nothing changed, nothing written";

    // Content and mark are set separately: the content is what a save would write, the mark is
    // what makes Save write at all.
    owners->content["groups"] = "two groups";
    owners->changed["groups"] = true;
    manager->Save();
    const fs::path history = data / "History" / "show01";
    EXPECT_EQ(ReadWholeFile(history / "show01.xml"), first);
    EXPECT_NE(ReadWholeFile(data / "show01.xml").find("two groups"), std::string::npos);
    EXPECT_FALSE(owners->changed["groups"]);
    EXPECT_EQ(FileNames(data), (std::vector<std::string>{"History", "show01.xml"})) << "no temporary file is left";

    // The dated copy is due 900 seconds after the save. Ticks of one second make 899 still too
    // early, and the next one writes it, named after the fixture's fixed time.
    for (int i = 0; i < 899; ++i)
        manager->Tick(1.0);
    EXPECT_FALSE(fs::exists(history / "show01 2024-03-05 14-07-09.xml"));
    manager->Tick(1.0);
    EXPECT_EQ(ReadWholeFile(history / "show01 2024-03-05 14-07-09.xml"), ReadWholeFile(data / "show01.xml"));
    EXPECT_FALSE(manager->IsHistoryPending());
}

TEST_F(FileManager, AFailedSaveKeepsTheOwnersChangedAndSaysWhy)
{
    Send(ECommand::New);
    // The path is changed in the options alone, after New has made the desk ready to save. The
    // save therefore really tries to write, and fails on the missing folder.
    options->SetShowFile((dir / "gone" / "show.xml").string());
    owners->changed["cuelists"] = true;
    manager->Save();
    EXPECT_TRUE(owners->changed["cuelists"]);
    // Only "cuelists" was marked by the test. The whole show is written in one go, so after a
    // failure the other owners must count as unsaved too, or their data could be skipped by the
    // next save.
    EXPECT_TRUE(owners->changed["fixtures"]) << "every owner wrote into the lost file";
    EXPECT_EQ(Failures(), 1);
    EXPECT_EQ(log.CountStarting("Could not save showfile. "), 1u);
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(FileManager, AReadOnlyShowIsNeitherSavedNorCopiedAndSaidOnce)
{
    const std::string locked = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin Pro\" readonly=\"True\">\n"
                               "<groups />\n</show>\n";
    WriteText(data / "locked.xml", locked);
    options->SetShowFile((data / "locked.xml").string());
    manager->OpenLastShow();
    RunLoad();
    // Three attempts with a fresh change each time show that the log line appears once per show
    // and not once per save.
    for (int i = 0; i < 3; ++i)
    {
        owners->changed["groups"] = true;
        manager->Save();
    }
    EXPECT_EQ(ReadWholeFile(data / "locked.xml"), locked);
    EXPECT_FALSE(fs::exists(data / "History"));
    EXPECT_EQ(log.CountStarting("The show is read-only and is not saved: "), 1u);
    EXPECT_TRUE(owners->changed["groups"]);

    // The load has already sounded a success, so the save-as is judged by the difference and not
    // by the total.
    const int loaded = Successes();
    Send(ECommand::SaveAs, (data / "locked.xml").string());
    EXPECT_EQ(Successes(), loaded) << "saving as a read-only show does nothing";
}

TEST_F(FileManager, AShowThatDoesNotParseEndsTheLoadAndKeepsTheLoadedShow)
{
    Send(ECommand::New);
    const std::string loaded = Show();
    // The groups element is still open when show closes, so the text is not well-formed XML.
    WriteText(data / "broken.xml", "<show application=\"Stagorin Pro\"><groups></show>");
    owners->content["groups"] = "mine";
    Send(ECommand::Load, (data / "broken.xml").string());
    // The path changes as soon as the load begins, before the file has been parsed. A save at this
    // moment would hit the file being loaded, which is why saves are held back until the load
    // ends.
    EXPECT_EQ(Show(), (data / "broken.xml").string());
    owners->changed["groups"] = true;
    manager->Save();
    EXPECT_EQ(ReadWholeFile(data / "broken.xml"), "<show application=\"Stagorin Pro\"><groups></show>")
        << "no save while a load runs";

    RunLoad();
    // The failed load puts the previous path back. The owners weren't emptied either, so path and
    // content still belong together and the next save goes to the right file.
    EXPECT_EQ(Show(), loaded);
    EXPECT_EQ(Failures(), 1);
    EXPECT_EQ(Successes(), 0);
    EXPECT_EQ(log.CountStarting("Could not load showfile " + (data / "broken.xml").string()), 1u);
    EXPECT_EQ(owners->content["groups"], "mine");
    EXPECT_FLOAT_EQ(manager->GetProgress(), -0.1f);
}

// A loaded show's first seconds (playbacks starting, the user interface
// asking for what it shows) free memory after the load's own returns: many
// small blocks with a few kept among them, so the allocator cannot give the
// pages back by itself. They go back once the show has settled, whether the
// load ended well or not.
TEST_F(FileManager, WhatIsFreedAfterALoadGoesBackOnceTheShowHasSettled)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"a show that loads", "<show application=\"Stagorin Pro\"><groups>mine</groups></show>"},
        {"a show that does not parse", "<show application=\"Stagorin Pro\"><groups></show>"},
    };
    // Gives the second, failing case a loaded show to fall back to, and lets the loads below start
    // from a running desk.
    Send(ECommand::New);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteText(data / "next.xml", test.text);
        Send(ECommand::Load, (data / "next.xml").string());
        RunLoad();
        ASSERT_FALSE(manager->IsLoading());
        // Hands back what the load itself freed, so the baseline holds only memory in use and the
        // later growth comes from the blocks below.
        ReturnFreedMemory();
        const std::size_t before = ResidentBytes();

        // Declared outside the inner scope so that the kept blocks outlive the others and stay
        // scattered over the heap during both measurements.
        std::vector<std::unique_ptr<char[]>> kept;
        {
            std::vector<std::unique_ptr<char[]>> blocks;
            blocks.reserve(40000);
            // 40000 blocks of 1500 bytes make about 57 MiB. make_unique zeroes each array, which
            // touches its pages, so they count as resident.
            for (int i = 0; i < 40000; ++i)
                blocks.push_back(std::make_unique<char[]>(1500));
            // One block in 64 stays: indexes 63, 127 and so on, 625 in all and under 1 MiB
            // together. The rest is freed at the end of this scope, yet the survivors pin the heap
            // from within.
            for (std::size_t i = 63; i < blocks.size(); i += 64)
                kept.push_back(std::move(blocks[i]));
        }
        const int ticksPerSecond = 40;
        const double period = 1.0 / ticksPerSecond;
        // Stops one second short of the settling time, where over 40 MiB must still be resident.
        // The two seconds of ticks after that pass the mark by a second, and then less than 10 MiB
        // may remain above the baseline.
        const int settling = static_cast<int>((CFileManager::kSettledReturnSeconds - 1.0) * ticksPerSecond);
        for (int tick = 0; tick < settling; ++tick)
            manager->Tick(period);
        ASSERT_GT(ResidentBytes(), before + 40 * kMiB) << "given back before the show settled";
        for (int tick = 0; tick < 2 * ticksPerSecond; ++tick)
            manager->Tick(period);
        EXPECT_LT(ResidentBytes(), before + 10 * kMiB);
    }
    // Both cases share one fixture, so the totals are one success from the first show and one
    // failure from the second.
    EXPECT_EQ(Successes(), 1);
    EXPECT_EQ(Failures(), 1);
}

// The files of the data folder kept as damaged copies of the show.
std::vector<fs::path> DamagedShows(const fs::path& folder)
{
    // The paths are gathered before the caller deletes anything, so no folder is changed while it
    // is being walked.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("show01.xml.damaged-", 0) == 0)
            kept.push_back(entry.path());
    return kept;
}

TEST_F(FileManager, AShowThatCannotBeReadAtStartIsKeptBeforeTheFirstSaveReplacesIt)
{
    // 100000 open tags, none of them closed: the parser has to refuse such depth with an error and
    // not exhaust the stack.
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    // Four ways to be unreadable as a show: badly formed, nested too deeply, empty, and
    // well-formed XML with another root element.
    const std::string cases[] = {
        "<show application=\"Stagorin Pro\"><groups></show>",
        nested,
        "",
        "<options />",
    };
    for (const std::string& text : cases)
    {
        // Each case uses the same show name, so copies from the case before would spoil the count
        // of one.
        for (const fs::path& old : DamagedShows(data))
            fs::remove(old);
        const fs::path path = data / "show01.xml";
        WriteText(path, text);
        options->SetShowFile(path.string());
        manager->OpenLastShow();
        RunLoad();
        // At start there is no earlier show to return to, so the path stays on the unreadable
        // file. That makes the next save dangerous to its content, hence the copy.
        EXPECT_EQ(Show(), path.string());
        EXPECT_TRUE(DamagedShows(data).empty()) << "nothing is copied before a save";

        // Taken after the load and compared after the save, so the added line must come from the
        // save. Earlier cases logged the same path, which rules out a fixed number.
        const std::size_t reported = log.CountStarting("Could not read " + path.string() + ": ");
        owners->changed["groups"] = true;
        manager->Save();
        const std::vector<fs::path> kept = DamagedShows(data);
        // The cut to 40 characters keeps a failure message short, since the nested case is 300000
        // bytes long.
        ASSERT_EQ(kept.size(), 1u) << text.substr(0, 40);
        EXPECT_EQ(ReadWholeFile(kept[0]), text);
        EXPECT_EQ(log.CountStarting("Could not read " + path.string() + ": "), reported + 1);
        EXPECT_NE(ReadWholeFile(path).find("<show"), std::string::npos);

        // The next save writes over the desk's own file and keeps nothing more.
        owners->changed["groups"] = true;
        manager->Save();
        EXPECT_EQ(DamagedShows(data).size(), 1u);
    }
}

TEST_F(FileManager, AShowThatIsAFolderEndsItsLoadAndIsNeverReplaced)
{
    const fs::path path = data / "show01.xml";
    // Makes a folder that bears the show's file name, so the path exists but can't be read or
    // replaced as a file.
    fs::create_directories(path);
    options->SetShowFile(path.string());
    manager->OpenLastShow();
    RunLoad();
    EXPECT_EQ(Failures(), 1);
    EXPECT_EQ(log.CountStarting("Could not load showfile " + path.string() + ": is a folder"), 1u);
    owners->changed["groups"] = true;
    manager->Save();
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(FileManager, AMissingShowIsWaitedForAndALoadIgnoresAnotherLoad)
{
    const std::string path = (data / "show01.xml").string();
    // The file doesn't exist yet. With true as the second argument the load is quiet and goes on
    // waiting over the ticks below.
    manager->Open(path, true);
    for (int i = 0; i < 5; ++i)
        manager->Tick(1.0 / 40.0);
    EXPECT_TRUE(manager->IsLoading());
    Send(ECommand::Load, (data / "other.xml").string());
    EXPECT_EQ(Show(), path) << "a load while one runs is refused";
    EXPECT_EQ(log.CountStarting("A show is loading; not opened: " + (data / "other.xml").string()), 1u);
    EXPECT_EQ(Failures(), 1) << "the operator hears it";
    // Command 575, the import, is refused in the same way, and its failure adds to the one already
    // counted.
    Send(575, (data / "other.xml").string());
    EXPECT_EQ(log.CountStarting("A show is loading; not imported: "), 1u);
    EXPECT_EQ(Failures(), 2);

    owners->content["actions"] = "saved";
    owners->changed["actions"] = true;
    // Write puts the show on disk although a load is running, a state in which Save writes
    // nothing. This supplies the file the load is waiting for.
    ASSERT_TRUE(manager->Write());
    // Emptied so that "saved" can only come back by way of the file.
    owners->content.clear();
    RunLoad();
    EXPECT_EQ(owners->content["actions"], "saved");
    EXPECT_TRUE(Progress().empty()) << "a quiet load reports no progress";
}

// A first start has no show file: the desk starts on a new show under the
// name the options give, written at once, and never reads it back over what
// the operator did meanwhile.
TEST_F(FileManager, AFirstStartBeginsANewShowAndKeepsWhatIsDoneAfterIt)
{
    const fs::path path = data / "show01.xml";
    ASSERT_FALSE(fs::exists(path));
    manager->OpenLastShow();
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(fs::path(Show()), path);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(owners->Only("reset ").size(), 9u) << "the sections start as a new show makes them";

    // The operator works; automatic saves follow; nothing is emptied or read.
    owners->content["fixtures"] = "patched";
    owners->changed["fixtures"] = true;
    for (int i = 0; i < 3; ++i)
    {
        // 400 ticks are ten seconds, so each of the three saves follows a stretch in which a
        // delayed load would have had time to start.
        for (int t = 0; t < 400; ++t)
            manager->Tick(1.0 / 40.0);
        manager->Save();
    }
    // The owners' record holds neither an "empty" nor a "read" entry, which shows that no load
    // ran, even one that would have restored equal content.
    EXPECT_TRUE(owners->Only("empty ").empty());
    EXPECT_TRUE(owners->Only("read ").empty());
    EXPECT_EQ(owners->content["fixtures"], "patched");
    EXPECT_NE(ReadWholeFile(path).find("patched"), std::string::npos);

    // An Open now runs at once.
    Send(ECommand::Load, path.string());
    EXPECT_TRUE(manager->IsLoading());
    RunLoad();
    EXPECT_EQ(owners->content["fixtures"], "patched");
}

// A show whose folder is missing (a stick not mounted yet) is not made anew
// there: the desk says so on the command line and in the log, its automatic
// and closing saves write nothing, also once the folder is back, and the
// options keep the show. The operator's save writes it.
TEST_F(FileManager, AShowWhoseFolderIsMissingIsNotWrittenUntilTheOperatorSaves)
{
    const fs::path stick = dir / "stick";
    const fs::path path = stick / "gig.xml";
    options->SetShowFile(path.string());
    std::vector<std::string> printed;
    manager->SetPrinter([&printed](const std::string& text) { printed.push_back(text); });
    manager->OpenLastShow();
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(Show(), path.string());
    EXPECT_EQ(log.CountStarting("The show " + path.string() + " is missing and its folder " + stick.string() +
                                " is missing: the desk starts on an empty show and writes nothing until the show "
                                "is saved"),
              1u);
    EXPECT_EQ(printed, std::vector<std::string>{"Show missing: \"gig.xml\""});
    EXPECT_EQ(Failures(), 1);

    owners->content["fixtures"] = "patched";
    owners->changed["fixtures"] = true;
    // The folder is still missing here. The second save, after it has appeared, shows that the
    // hold depends on the operator and not on whether the path can be written.
    manager->Save();
    // The stick comes: still nothing is written there by the desk itself.
    fs::create_directories(stick);
    for (int t = 0; t < 400; ++t)
        manager->Tick(1.0 / 40.0);
    manager->Save();
    EXPECT_TRUE(fs::is_empty(stick));
    EXPECT_EQ(Show(), path.string());

    // Saving under the very same path is enough to lift the hold, so the plain save after it
    // writes again.
    Send(ECommand::SaveAs, path.string());
    EXPECT_NE(ReadWholeFile(path).find("patched"), std::string::npos);
    owners->content["fixtures"] = "more";
    owners->changed["fixtures"] = true;
    manager->Save();
    EXPECT_NE(ReadWholeFile(path).find("more"), std::string::npos) << "saves go on after the operator's";
}

// A missing show whose name may stand for bytes that are not UTF-8 (the
// reader took them as Latin-1 characters) is not made under the UTF-8 name;
// one that is not UTF-8 is made under the bytes given.
TEST_F(FileManager, AMissingShowNamedInOtherBytesIsRefusedOrMadeUnderThoseBytes)
{
    // The bytes C3 AA are the UTF-8 form of the character that Latin-1 writes as the single byte
    // EA. A file with the EA name may therefore be the one meant, and making a second one would
    // hide that.
    const fs::path latin1 = data / "f\xc3\xaate.xml";
    options->SetShowFile(latin1.string());
    manager->OpenLastShow();
    EXPECT_EQ(log.CountStarting("The show " + latin1.string() +
                                " is missing and its name may stand for bytes that are not UTF-8: "),
              1u);
    owners->changed["groups"] = true;
    manager->Save();
    EXPECT_FALSE(fs::exists(latin1));
    EXPECT_EQ(FileNames(data), std::vector<std::string>{});

    // The lone byte EA followed by a letter is not valid UTF-8, so this name leaves no doubt and
    // is used byte for byte.
    const fs::path bytes = data / "f\xeate.xml";
    options->SetShowFile(bytes.string());
    manager->OpenLastShow();
    EXPECT_TRUE(fs::exists(bytes));
    EXPECT_FALSE(fs::exists(latin1));
    EXPECT_EQ(Show(), bytes.string());
}

TEST_F(FileManager, ImportReadsOnlyTheChosenSectionsIntoTheCurrentShow)
{
    Send(ECommand::New);
    const std::string current = Show();
    owners->content = {{"fixtures", "theirs"}, {"groups", "theirs"}};
    // The file to import is built by the manager's own sections from the owners' present content,
    // which is why that content is set to "theirs" first and to "mine" afterwards.
    WriteText(dir / "other.xml", manager->GetShowSections().BuildText("Stagorin Pro", "1.0.0"));
    owners->content = {{"fixtures", "mine"}, {"groups", "mine"}};
    // The desk's owners take what they read as unchanged: the merge is
    // still written.
    owners->readClearsMark = true;
    parent.Clear();

    // The same choice is sent twice but announced once: setting an unchanged value sends no second
    // notification.
    Send(573, "f");
    Send(573, "f");
    EXPECT_EQ(parent.Notifications(EObjectType::FileManager), std::vector<uint32_t>{264});
    Send(572);
    ASSERT_FALSE(parent.Replies().empty());
    EXPECT_EQ(parent.Replies().back().GetValue().GetString(), "f");

    Send(575, (dir / "other.xml").string());
    RunLoad();
    // The choice "f" lets the fixtures in and leaves the groups out, though the file holds both.
    EXPECT_EQ(owners->content["fixtures"], "theirs");
    EXPECT_EQ(owners->content["groups"], "mine");
    EXPECT_EQ(Show(), current);
    // Reading cleared the owner's mark, so the import has to set it again. Otherwise the merged
    // data would be lost at the next start.
    EXPECT_TRUE(owners->changed["fixtures"]) << "the next save writes the merged show";
    manager->Save();
    EXPECT_NE(ReadWholeFile(current).find("theirs"), std::string::npos);
}

TEST_F(FileManager, AShowOpenedAsItsFileHoldsItIsNotWrittenAgain)
{
    Send(ECommand::New);
    owners->content["groups"] = "two groups";
    owners->changed["groups"] = true;
    manager->Save();
    // The save above created this folder. With it gone, its return is the sign that a later save
    // wrote the file.
    fs::remove_all(data / "History");
    const std::string saved = ReadWholeFile(data / "show01.xml");

    owners->readClearsMark = true;
    Send(ECommand::Load, (data / "show01.xml").string());
    RunLoad();
    ASSERT_EQ(Successes(), 1);
    EXPECT_EQ(owners->content["groups"], "two groups");
    manager->Save();
    EXPECT_FALSE(fs::exists(data / "History")) << "nothing changed since the load, nothing written";
    EXPECT_EQ(ReadWholeFile(data / "show01.xml"), saved);

    // A change after the load is the operator's: written.
    owners->changed["groups"] = true;
    manager->Save();
    EXPECT_TRUE(fs::exists(data / "History" / "show01" / "show01.xml"));
}

TEST_F(FileManager, SaveAsWritesTheNewPathAndLeavesTheOldOne)
{
    Send(ECommand::New);
    const std::string old = ReadWholeFile(data / "show01.xml");
    // No changed mark is set: save-as writes the full show whether or not an owner reports a
    // change.
    owners->content["palettes"] = "new palettes";
    parent.Clear();
    Send(ECommand::SaveAs, (data / "gig.xml").string());
    EXPECT_EQ(fs::path(Show()), data / "gig.xml");
    EXPECT_NE(ReadWholeFile(data / "gig.xml").find("new palettes"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(data / "show01.xml"), old);
    EXPECT_FALSE(fs::exists(data / "History"));
    EXPECT_EQ(Successes(), 1);
    EXPECT_EQ(parent.Notifications(EObjectType::FileManager), std::vector<uint32_t>{0});

    Send(ECommand::ccGetPath);
    EXPECT_EQ(parent.Replies().back().GetValue().GetString(), (data / "gig.xml").string());

    owners->changed["palettes"] = true;
    manager->Save();
    // The history folder follows the new show's name, so versions of gig.xml don't mix with those
    // of show01.xml.
    EXPECT_TRUE(fs::exists(data / "History" / "gig" / "gig.xml"));
}

TEST_F(FileManager, InitPrunesEveryHistoryFolder)
{
    const fs::path sub = data / "History" / "show01";
    // Seven days before the fixture's time, in seconds. The three files are 100, 99 and 98 seconds
    // older than that, so age alone would remove them all, and c2.xml stays for being the newest.
    const std::int64_t threshold = WallClockSeconds(now) - 7 * 86400;
    for (int i = 0; i < 3; ++i)
    {
        const fs::path path = sub / ("c" + std::to_string(i) + ".xml");
        WriteText(path, "x");
        fs::last_write_time(path, std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point{
                                      std::chrono::seconds(threshold - 100 + i)}));
    }
    manager->Init();
    EXPECT_EQ(FileNames(sub), std::vector<std::string>{"c2.xml"});
}

} // namespace

// The libraries may still be loading when an automatic or a closing save
// comes: the show file named by the options has not been read yet, and an
// owner marked changed by the start-up must not write it over.
TEST_F(FileManager, NoSaveWritesOverAShowBeforeItIsTakenUp)
{
    const std::string unread = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin Pro\">\n"
                               "<groups>the operator's groups</groups>\n</show>\n";
    WriteText(data / "show01.xml", unread);
    options->SetShowFile((data / "show01.xml").string());
    owners->changed["groups"] = true;
    // The options name the file, but nothing has opened it yet. Writing now would replace the
    // operator's groups with the empty state of the start-up.
    manager->Save();
    EXPECT_EQ(ReadWholeFile(data / "show01.xml"), unread);
    EXPECT_FALSE(fs::exists(data / "History"));

    // Once the desk has opened it, saves go on as before.
    manager->OpenLastShow();
    RunLoad();
    EXPECT_EQ(Successes(), 1);
    owners->content["groups"] = "two groups";
    owners->changed["groups"] = true;
    manager->Save();
    EXPECT_NE(ReadWholeFile(data / "show01.xml").find("two groups"), std::string::npos);
}
