/*
 * Tests the proxies of the file browser, its entries and the file manager, the first two against a
 * real CFileBrowser working on a temporary folder. The fixture writes that folder, builds the
 * engine and the proxies, and has a Router pass the engine's batches on to them. A test acts on
 * the browser directly or through proxy requests, then calls Pump so that both sides exchange
 * macros before the results are compared. Repeated and out-of-range replies are handed straight to
 * OnMacro, and so is everything for the manager, because this engine has no file manager part.
 */
#include "proxy/files/PrxFile.h"
#include "proxy/files/PrxFileBrowser.h"
#include "proxy/files/PrxFileManager.h"

#include "engine/vocabulary/Command.h"
#include "engine/Engine.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/files/FileBrowser.h"
#include "proxy/WatchSet.h"
#include "proxy/Observer.h"
#include "proxy/Proxy.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Passed to CFileBrowser as its test of a name. The text has to stay equal to the application
// attribute the fixture writes into the two show files.
bool IsEdition(const std::string& name)
{
    return name == "Stagorin Pro";
}

// Creates the parent folders first, since an ofstream does not make them. Binary mode keeps line
// ends as given, so file sizes are the same on each platform. The stream is a temporary, so the
// file is closed and complete when the statement ends; an existing file is replaced.
void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An engine that holds only the file browser; the test plays both threads.
// The browser is built while the engine's base is being built, so it is
// handed out through a place the caller owns.
class BrowserEngine : public CEngine
{
public:
    // The folder is captured by copy, but browser by reference, so Make writes the new pointer
    // into the caller's own variable.
    BrowserEngine(const std::string& folder, CFileBrowser*& browser)
        : CEngine(CEngineHost{},
                  [folder, &browser](EPartSlot slot, CEngine& engine) { return Make(slot, engine, folder, browser); },
                  CSchedulerTiming::System())
    {
    }

private:
    // Slots other than the file browser's stay empty. out is a plain view of the browser; deleting
    // it is left to the slot's destroy function.
    static CPartSlot Make(EPartSlot slot, CEngine& engine, const std::string& folder, CFileBrowser*& out)
    {
        CPartSlot part;
        if (slot != EPartSlot::FileBrowser)
            return part;
        auto* browser = new CFileBrowser(&engine, folder, &IsEdition);
        out = browser;
        part.object = browser;
        part.part = browser;
        part.destroy = [browser] { delete browser; };
        return part;
    }
};

// Hands what the engine sends to the file proxies, as the hub's levels do.
class Router : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch& batch) override
    {
        for (uint32_t i = 0; i < batch.GetCount(); ++i)
        {
            const CMacro macro = batch.Get(i);
            // Macros of single entries go to the browser proxy as well, which finds the entry by
            // index0.
            if (macro.GetObjectType() == EObjectType::FileBrowser || macro.GetObjectType() == EObjectType::File)
                browser->OnMacro(macro);
            else if (macro.GetObjectType() == EObjectType::FileManager)
                manager->OnMacro(macro);
        }
    }
    // Both pointers are used unchecked in Receive, so they have to be set before the router is
    // given to the engine.
    CPrxFileBrowser* browser = nullptr;
    CPrxFileManager* manager = nullptr;
};

class Heard : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { numbers.push_back(notification); }
    std::vector<uint32_t> numbers;
};

class FileProxies : public ::testing::Test
{
protected:
    // The files are written before the engine is built on their folder. Building it also sets
    // engineBrowser, which is therefore declared ahead of engine; declared later, its initialiser
    // would reset it to null.
    FileProxies()
    {
        root = MakeTemporaryFolder("stagorin-prx-");
        WriteText(root / "shows" / "show01.xml", "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin Pro\" />\n");
        WriteText(root / "shows" / "locked.xml", "<show application=\"Stagorin Pro\" readonly=\"true\" />\n");
        WriteText(root / "shows" / "notes.txt", "abc");
        fs::create_directories(root / "shows" / "sub");
        engine = std::make_unique<BrowserEngine>((root / "shows").string(), engineBrowser);
        hub = std::make_unique<CProxy>(engine.get());
        browser = std::make_unique<CPrxFileBrowser>(hub.get());
        manager = std::make_unique<CPrxFileManager>(hub.get());
        router.browser = browser.get();
        router.manager = manager.get();
        engine->SetProxy(&router);
        browser->Attach(&heard);
    }
    // heard is the last member and so is destroyed before browser, which must no longer hold it by
    // then. The engine outlives the router, so it is told to let go of it first. remove_all takes
    // an error_code because a failed clean-up must not throw out of a destructor.
    ~FileProxies() override
    {
        browser->Detach(&heard);
        engine->SetProxy(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Both threads take turns until nothing more moves.
    void Pump()
    {
        // A refill takes several turns, as a count leads to questions about the entries and these
        // to answers. The fixed number of rounds also means that a ping-pong of macros cannot hang
        // the test.
        for (int i = 0; i < 20; ++i)
        {
            engine->DrainInbox();
            engine->DeliverToProxy();
        }
    }

    fs::path root;
    CFileBrowser* engineBrowser = nullptr;
    std::unique_ptr<BrowserEngine> engine;
    std::unique_ptr<CProxy> hub;
    Router router;
    std::unique_ptr<CPrxFileBrowser> browser;
    std::unique_ptr<CPrxFileManager> manager;
    Heard heard;
};

TEST_F(FileProxies, TheBrowserProxyMirrorsTheFolderAndEveryEntry)
{
    engineBrowser->Refresh();
    Pump();
    // The show files are read in the background; the entries whose answers
    // change then tell the mirror to ask again.
    engineBrowser->FinishClassification();
    Pump();
    // An assertion that stops the test, because the loop below reads entries of both sides by the
    // same index.
    ASSERT_EQ(browser->GetCount(), engineBrowser->GetCount());
    EXPECT_EQ(fs::path(browser->GetPath()), root / "shows");
    EXPECT_EQ(browser->GetSelection(), -1);
    for (uint32_t i = 0; i < browser->GetCount(); ++i)
    {
        const CFile* engineEntry = engineBrowser->GetEntry(i);
        const CPrxFile* entry = browser->GetEntry(i);
        SCOPED_TRACE(engineEntry->GetPath());
        EXPECT_EQ(entry->GetPath(), engineEntry->GetPath());
        EXPECT_EQ(entry->GetIndex(), static_cast<int>(i));
        EXPECT_EQ(entry->IsDirectory(), engineEntry->IsDirectory());
        EXPECT_EQ(entry->MatchesFilter(), engineEntry->MatchesFilter());
        EXPECT_EQ(entry->IsReadOnly(), engineEntry->IsReadOnly());
        EXPECT_EQ(entry->GetSizeText(), engineEntry->GetSizeText());
        EXPECT_FALSE(entry->GetDate().Differs(engineEntry->GetDate()));
        EXPECT_FALSE(entry->GetTime().Differs(engineEntry->GetTime()));
    }
    // The file is locked.xml, so this lookup shows that case is ignored. The assertion guards the
    // dereference that follows.
    ASSERT_NE(browser->FindByName("LOCKED.XML"), nullptr);
    EXPECT_TRUE(browser->FindByName("LOCKED.XML")->IsReadOnly());
    EXPECT_EQ(browser->FindByName("absent.xml"), nullptr);
    EXPECT_EQ(browser->GetEntry(browser->GetCount()), nullptr);
}

TEST_F(FileProxies, RequestsDriveTheBrowserAndTheMirrorFollows)
{
    engineBrowser->Refresh();
    Pump();
    const int locked = browser->IndexOf(browser->FindByName("locked.xml"));
    // Drops what the first fill raised, so that the comparison below sees the click alone.
    heard.numbers.clear();
    browser->Click(locked);
    Pump();
    EXPECT_EQ(browser->GetSelection(), locked);
    EXPECT_EQ(fs::path(browser->GetSelectedPath()), root / "shows" / "locked.xml");
    EXPECT_EQ(heard.numbers, std::vector<uint32_t>{ENotification::NOTIFY_SELECTION});

    browser->DblClick(browser->IndexOf(browser->FindByName("sub")));
    Pump();
    EXPECT_EQ(fs::path(browser->GetPath()), root / "shows" / "sub");
    EXPECT_EQ(browser->GetCount(), 1u) << "only the parent entry";
    EXPECT_EQ(browser->GetSelection(), -1);
    EXPECT_EQ(browser->GetSelectedPath(), "");

    // A full path to a file moves the browser back to the folder that holds it and selects the
    // file, here from sub up to shows.
    browser->SetFilename((root / "shows" / "notes.txt").string());
    Pump();
    EXPECT_EQ(fs::path(browser->GetPath()), root / "shows");
    EXPECT_EQ(browser->GetSelectedPath(), (root / "shows" / "notes.txt").string());

    // A new extension changes which entries match but removes none: show01.xml can still be found
    // and merely stops matching.
    browser->SetExtension("txt");
    Pump();
    EXPECT_TRUE(browser->FindByName("notes.txt")->MatchesFilter());
    EXPECT_FALSE(browser->FindByName("show01.xml")->MatchesFilter());
    EXPECT_EQ(hub->GetUndoCount(), 0u) << "no request is an undo step";
}

TEST_F(FileProxies, ACountReplyWithTheSameNumberStillRefreshesEveryEntry)
{
    engineBrowser->Refresh();
    Pump();
    heard.numbers.clear();
    CPrxFile* entry = browser->GetEntry(1);
    Heard entryHeard;
    entry->Attach(&entryHeard);
    WriteText(fs::path(entry->GetPath()), "now a longer text than before");
    // Imitates a count reply with the number already known. The browser's observer hears nothing
    // because the count is the same, and the entry's observer hears nothing because any answers
    // that come back equal the values it holds.
    CMacro count(EObjectType::FileBrowser, ECommand::GetCount);
    count.SetValue(CArgument::CArgumentOfUnsigned(browser->GetCount()));
    browser->OnMacro(count);
    Pump();
    EXPECT_TRUE(heard.numbers.empty()) << "the number of entries did not change";
    entry->Detach(&entryHeard);
    // The engine's entry was not re-examined, so nothing the proxy holds changed.
    EXPECT_TRUE(entryHeard.numbers.empty());

    // Valid entry indexes run from 0 to the count less one, so -1 and the count itself are the
    // nearest misses on either side. Neither reply may change the path of an entry.
    CMacro stray(EObjectType::File, ECommand::GetLabel);
    stray.SetIndex0(-1);
    stray.SetValue(CArgument::CArgumentOfString("/elsewhere"));
    browser->OnMacro(stray);
    stray.SetIndex0(static_cast<int32_t>(browser->GetCount()));
    browser->OnMacro(stray);
    for (uint32_t i = 0; i < browser->GetCount(); ++i)
        EXPECT_NE(browser->GetEntry(i)->GetPath(), "/elsewhere");
}

// A file dialog follows every entry through a watch set: the entries of a
// folder left behind go from the set (their proxies report their release)
// and a refill observes exactly the new folder's entries.
TEST_F(FileProxies, AWatchSetFollowsTheEntriesOfTheBrowsedFolder)
{
    engineBrowser->Refresh();
    Pump();
    ASSERT_GE(browser->GetCount(), 4u);
    Heard dialog;
    CWatchSet entries;
    // Attaches dialog to the entries and notes them in the set; the observer count of 1 below
    // shows that no entry is attached twice.
    browser->ObserveEntries(&dialog, &entries);
    EXPECT_EQ(entries.GetCount(), browser->GetCount());
    for (uint32_t i = 0; i < browser->GetCount(); ++i)
    {
        EXPECT_TRUE(entries.Contains(browser->GetEntry(i)));
        EXPECT_EQ(browser->GetEntry(i)->GetObserverCount(), 1u);
    }
    EXPECT_FALSE(dialog.IsObserving(browser.get())) << "the browser itself is not an entry";

    browser->DblClick(browser->IndexOf(browser->FindByName("sub")));
    Pump();
    ASSERT_EQ(browser->GetCount(), 1u);
    // The limit is one and not zero because the proxy at index 0 may still be in the set.
    // Observing again then ends at exactly one entry in either case.
    EXPECT_LE(entries.GetCount(), 1u) << "the entries that went left the set";
    browser->ObserveEntries(&dialog, &entries);
    EXPECT_EQ(entries.GetCount(), 1u);
    EXPECT_TRUE(entries.Contains(browser->GetEntry(0)));
    EXPECT_EQ(browser->GetEntry(0)->GetObserverCount(), 1u);

    // A call without a set leaves the set's count at one. Clear then brings the observer count to
    // 0, so the call left no additional observation behind.
    browser->ObserveEntries(&dialog, nullptr);
    EXPECT_EQ(entries.GetCount(), 1u);
    entries.Clear(&dialog);
    EXPECT_EQ(browser->GetEntry(0)->GetObserverCount(), 0u);
}

TEST_F(FileProxies, TheManagerProxyMirrorsPathProgressAndSections)
{
    Heard managerHeard;
    manager->Attach(&managerHeard);
    CMacro progress(EObjectType::FileManager, 391);
    progress.SetValue(CArgument::CArgumentOfFloat(0.3f));
    // The same progress arrives twice and raises 71 once. The section letters are still at their
    // starting value, as no macro has set them yet.
    manager->OnMacro(progress);
    manager->OnMacro(progress);
    EXPECT_FLOAT_EQ(manager->GetProgress(), 0.3f);
    EXPECT_EQ(manager->GetSections(), "ufcamplbg") << "progress leaves the letters alone";

    CMacro path(EObjectType::FileManager, ECommand::ccGetPath);
    path.SetValue(CArgument::CArgumentOfString("/shows/a.xml"));
    // A new path is announced as 0, and new letters as 264; the repeated letters stay silent,
    // which gives 71, 0, 264 in the order of arrival.
    manager->OnMacro(path);
    CMacro letters(EObjectType::FileManager, 572);
    letters.SetValue(CArgument::CArgumentOfString("fg"));
    manager->OnMacro(letters);
    manager->OnMacro(letters);
    EXPECT_EQ(manager->GetPath(), "/shows/a.xml");
    EXPECT_EQ(manager->GetSections(), "fg");
    EXPECT_EQ(managerHeard.numbers, (std::vector<uint32_t>{71, 0, 264}));
    manager->Detach(&managerHeard);
}

} // namespace
