// The universe manager in its engine slot beside the program's file
// manager: its section is written by the saves, read by the loads and reset
// by a new show.

#include "../TestEngineParts.h"
#include "../files/FilesTestSupport.h"
#include "engine/files/FileBrowser.h"
#include "engine/files/FileManager.h"
#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"

#include <gtest/gtest.h>

using namespace filestest;
using enginetest::TestEngine;

namespace {

class UniverseFileEngine : public ::testing::Test
{
protected:
    UniverseFileEngine()
    {
        // The folder and the host have to be ready before the engine is made, because the slot
        // function below hands the host to the browser and file manager slots.
        fs::create_directories(data);
        SetProHost(host, data);
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (slot == EPartSlot::UniverseManager) {
                    part = MakeUniverseManagerSlot(owner);
                    universes = static_cast<CUniverseManager*>(part.object);
                } else if (slot == EPartSlot::Options) {
                    COptionsHost optionsHost;
                    optionsHost.dataDirectory = host.dataDirectory;
                    auto* options = new COptions(&owner, optionsHost);
                    part.object = options;
                    part.part = options;
                    part.destroy = [options] { delete options; };
                    part.ask = [options](EEngineQuery query) {
                        // Automatic saving is read from the options at each ask. Any other query
                        // gets 0.0.
                        return query == EEngineQuery::AutoSave && options->GetAutoSave() ? 1.0 : 0.0;
                    };
                } else if (slot == EPartSlot::FileBrowser) {
                    part = MakeFileBrowserSlot(owner, host);
                    browser = static_cast<CFileBrowser*>(part.object);
                } else if (slot == EPartSlot::FileManager) {
                    // The browser pointer is passed on here, so the browser slot has to be built
                    // before this one; in the other order the file manager would be given null.
                    part = MakeFileManagerSlot(owner, browser, host);
                    files = static_cast<CFileManager*>(part.object);
                }
                return part;
            },
            false);
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }

    // Sends one macro as a batch of its own. An index0 of -1 stands for no position, as with Add
    // and Load; SetLabel passes 0 to name the first universe.
    void Post(int32_t objectType, int32_t command, const CArgument& value, int32_t index0 = -1)
    {
        CMacro macro(objectType, command);
        macro.SetIndex0(index0);
        macro.SetValue(value);
        CMacroBatch batch;
        batch.Add(macro);
        engine->Post(batch);
    }

    // The order of these members matters: data is built from dir, and the engine comes last so
    // that it is destroyed while the folder and the host still exist.
    TemporaryFolder dir{"stagorin-universes-"};
    fs::path data = dir / "data";
    CFileManagerHost host;
    CFileBrowser* browser = nullptr;
    CFileManager* files = nullptr;
    CUniverseManager* universes = nullptr;
    std::unique_ptr<TestEngine> engine;
};

TEST_F(UniverseFileEngine, TheSectionIsSavedLoadedAndResetThroughTheFileManager)
{
    // The section already has its owner before RunStart, so the first show finds the universe
    // manager connected.
    ASSERT_NE(files->GetShowSections().Find("universes"), nullptr);
    EXPECT_TRUE(files->GetShowSections().Find("universes")->HasOwner());
    EXPECT_EQ(engine->GetUniverseManager(), universes);

    engine->RunStart();
    // A first start begins a new show: its two universes are there at once.
    ASSERT_EQ(universes->GetCount(), 2u);
    Post(EObjectType::UniverseManager, ECommand::Add, CArgument());
    Post(EObjectType::Universe, ECommand::SetLabel, CArgument::CArgumentOfString("Front"), 0);
    // These ticks carry out the two posted macros and reach the ten-second save, so the file holds
    // three universes with the first one named Front.
    Ticks(401);
    ASSERT_TRUE(fs::exists(data / "show01.xml")) << "the ten-second save wrote the show";
    EXPECT_NE(ReadWholeFile(data / "show01.xml").find("<universe label=\"Front\" vessa=\"-\""), std::string::npos);
    // The modified flag is checked only after more ticks, not at the moment the file appears.
    Ticks(40);
    EXPECT_FALSE(universes->IsModified());

    // These changes go straight to the objects, so memory and file now differ in a label and in
    // the count, four against three. The load has to undo both.
    universes->GetUniverse(0)->SetLabel("Changed");
    universes->Add(false);
    Post(EObjectType::FileManager, ECommand::Load, CArgument::CArgumentOfString((data / "show01.xml").string()));
    Ticks(40);
    ASSERT_EQ(universes->GetCount(), 3u);
    EXPECT_EQ(universes->GetUniverse(0)->GetLabel(), "Front");

    Post(EObjectType::FileManager, ECommand::New, CArgument());
    Ticks(2);
    // A new show drops the three loaded universes for two with default labels, so neither Front
    // nor the third one survives.
    ASSERT_EQ(universes->GetCount(), 2u);
    EXPECT_EQ(universes->GetUniverse(0)->GetLabel(), "universe01");
    EXPECT_EQ(universes->GetUniverse(1)->GetLabel(), "universe02");
}

} // namespace
