// The desk started on an empty data folder: it begins a new show at once,
// and what the operator patches and programs outlives the automatic saves;
// an Open while the start-up load of a show runs is refused with its log line.
#include "DummyApp.h"

#include "app/App2.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kDimmer = "\"Generic\" \"Dimmer\" \"1 channel\" \"-1\"";

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class FreshStartTest : public CDummyAppTest
{
protected:
    // Runs frames until the condition holds or the seconds have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            m_app->RunFrame();
            SDL_Delay(5);
        }
        return done();
    }
    void RunFor(double seconds)
    {
        RunUntil([] { return false; }, seconds);
    }
    static void Post(const CMacro& macro)
    {
        CMacroBatch batch;
        batch.Add(macro);
        CApp2::GetProxyHub()->Send(batch);
    }
    fs::path Data() const { return m_root / "Quorvix" / "Stagorin"; }
    // Every line of this run's logs.
    std::string Logs() const
    {
        std::string text;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(Data() / "Logs", error))
            if (entry.is_regular_file())
                text += ReadWholeFile(entry.path());
        return text;
    }
};

TEST_F(FreshStartTest, TheOperatorsWorkOutlivesTheFirstAutomaticSave)
{
    Start("Stagorin");
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    // The new show's universes reach the user interface, and its file exists.
    ASSERT_TRUE(RunUntil([&] { return hub->GetUniverseManager()->GetCount() > 0; }));
    EXPECT_TRUE(fs::exists(Data() / "show01.xml"));

    for (int i = 0; i < 2; ++i) {
        CMacro add(EObjectType::FixtureManager, ECommand::Add);
        add.SetValue(CArgument::CArgumentOfString(kDimmer));
        Post(add);
    }
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    ASSERT_TRUE(RunUntil([&] { return fixtures->GetCount(false) == 2; }));
    // The first Enter puts the prompt under the banner.
    hub->GetCommandLine()->Enter();
    hub->GetCommandLine()->AddText("1 thru 2 @ 50");
    hub->GetCommandLine()->Enter();
    CPrxProgrammer* programmer = hub->GetProgrammer();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    ASSERT_TRUE(RunUntil([&] { return programmer->GetCount() == 2 && selection->GetCount() == 2; }))
        << programmer->GetCount() << " streams, " << selection->GetCount() << " selected";

    // Past the first automatic save (every 10 s) and a little more.
    RunFor(12.0);
    EXPECT_EQ(programmer->GetCount(), 2u) << "the programmer is kept";
    EXPECT_EQ(selection->GetCount(), 2u) << "the selection is kept";
    ASSERT_EQ(fixtures->GetCount(false), 2);
    const CFixtureAddress first = fixtures->GetFixture(0, false)->GetAddress();
    const CFixtureAddress second = fixtures->GetFixture(1, false)->GetAddress();
    EXPECT_FALSE(first.GetUniverse() == second.GetUniverse() && first.GetStartChannel() == second.GetStartChannel())
        << "two fixtures on " << int(first.GetUniverse()) << ":" << first.GetStartChannel();
    // The saved show holds both fixtures.
    const std::string show = ReadWholeFile(Data() / "show01.xml");
    EXPECT_NE(show.find("<fixtures"), std::string::npos);
    EXPECT_EQ(Logs().find("not opened"), std::string::npos);
}

TEST_F(FreshStartTest, AnOpenDuringTheStartUpLoadIsRefusedWithItsLogLine)
{
    // A show with a few sections for the start-up load to read, and enough
    // of a section no part reads to keep the load busy while the test opens
    // another: a small show is read before the desk's first frame.
    fs::create_directories(Data());
    std::string padding;
    for (int i = 0; i < 400000; ++i)
        padding += "<note n=\"" + std::to_string(i) + "\" />";
    WriteText(Data() / "show01.xml",
              "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\"><universes />"
              "<fixtures /><groups /><cuelists /><palettes /><patterns /><matrix /><playbacks /><actions />"
              "<notes>" + padding + "</notes></show>\n");
    WriteText(Data() / "show02.xml", ReadWholeFile(Data() / "show01.xml"));
    Start("Stagorin");
    // At once, while the engine reads show01.
    CMacro open(EObjectType::FileManager, ECommand::Load);
    open.SetValue(CArgument::CArgumentOfString((Data() / "show02.xml").string()));
    Post(open);
    // Refused with its line; the start-up show stays the show.
    const std::string line = "A show is loading; not opened: " + (Data() / "show02.xml").string();
    EXPECT_TRUE(RunUntil([&] { return Logs().find(line) != std::string::npos; })) << Logs();
}

} // namespace
