// The program's own engine and proxy hub, built from their tables with the
// engine thread running: the parts that exist so far answer their mirrors.
#include "engine/Engine.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/files/PrxFile.h"
#include "proxy/files/PrxFileBrowser.h"
#include "proxy/files/PrxFileManager.h"
#include "proxy/options/PrxOptions.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class ProgramHub : public ::testing::Test
{
protected:
    ProgramHub()
    {
        folder = MakeTemporaryFolder("stagorin-program-hub-");
        std::ofstream(folder / "show02.xml") << "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" />\n";

        CEngineHost host;
        host.options.dataDirectory = folder.string();
        host.options.editionName = "Stagorin";
        host.files.dataDirectory = folder.string();
        host.files.editionName = "Stagorin";
        host.files.isEditionName = [](const std::string& name) { return name == "Stagorin"; };
        engine = std::make_unique<CEngine>(host);
        hub = std::make_unique<CProxyStagorin>(engine.get());
        engine->SetProxy(hub.get());
    }
    ~ProgramHub() override
    {
        if (engine)
            engine->SetProxy(nullptr);
        hub.reset();
        engine.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Plays the user-interface side until the condition holds; false when it
    // never does within a time no machine needs.
    bool DeliverUntil(const std::function<bool()>& done)
    {
        for (int round = 0; round < 4000; ++round) {
            engine->DeliverToProxy();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    fs::path folder;
    std::unique_ptr<CEngine> engine;
    std::unique_ptr<CProxyStagorin> hub;
};

TEST_F(ProgramHub, TheOptionsMirrorHearsTheEnginesOptions)
{
    CPrxOptions* options = hub->GetOptions();
    ASSERT_NE(options, nullptr);
    const std::string show = (folder / "show01.xml").string();
    ASSERT_TRUE(DeliverUntil([&] { return options->GetShowFile() == show; })) << options->GetShowFile();

    options->SetLanguage("Deutsch");
    ASSERT_TRUE(DeliverUntil([&] { return options->GetLanguage() == "Deutsch"; }));

    // The engine's last save keeps the operator's change.
    engine->SetProxy(nullptr);
    hub.reset();
    engine.reset();
    EXPECT_NE(ReadWholeFile(folder / "options.xml").find("<language>Deutsch</language>"), std::string::npos);
}

TEST_F(ProgramHub, TheFileMirrorsFollowTheBrowserAndTheManager)
{
    CPrxFileBrowser* browser = hub->GetFileBrowser();
    CPrxFileManager* manager = hub->GetFileManager();
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(manager, nullptr);

    // The browser starts in the data folder and lists the show made here.
    browser->Refresh();
    ASSERT_TRUE(DeliverUntil([&] { return browser->FindByName("show02.xml") != nullptr; }));
    EXPECT_EQ(fs::path(browser->GetPath()), folder);
    // The show is read in the background; the mirror hears when it is.
    EXPECT_TRUE(DeliverUntil([&] {
        const CPrxFile* show = browser->FindByName("show02.xml");
        return show && show->MatchesFilter();
    }));

    // A new show takes the first free show name and is written at once.
    manager->New();
    const fs::path made = folder / "show01.xml";
    ASSERT_TRUE(DeliverUntil([&] { return fs::exists(made) && hub->GetOptions()->GetShowFile() == made.string(); }));
    EXPECT_NE(ReadWholeFile(made).find("application=\"Stagorin\""), std::string::npos) << ReadWholeFile(made);
}

} // namespace
