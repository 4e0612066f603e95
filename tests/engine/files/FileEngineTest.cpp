/*
 * Runs the file manager, the file browser and the options inside a test engine and checks the life
 * of a show across ticks: first start, timed save, save as, load and import. The fixture builds
 * the engine, then attaches fake section owners to the manager. Tests change the owners' content,
 * post messages or call the manager, advance the ticks, and compare the files and the content that
 * result.
 */
#include "engine/files/FileManager.h"

#include "../TestEngineParts.h"
#include "FakeShowOwners.h"
#include "FilesTestSupport.h"
#include "engine/files/FileBrowser.h"
#include "engine/files/FileParts.h"
#include "engine/options/Options.h"

#include <gtest/gtest.h>

using namespace filestest;
using enginetest::TestEngine;

namespace {

// The parts the show needs, built in the engine's slots as the program
// builds them; every other slot stays empty.
struct FileParts
{
    CFileManagerHost host;
    COptions* options = nullptr;
    CFileBrowser* browser = nullptr;
    CFileManager* manager = nullptr;

    // The factory keeps this object's address and fills in the pointers above as slots are built.
    // The browser slot must be built before the manager slot, which is given the browser pointer
    // and would otherwise get null.
    TestEngine::PartFactory Factory()
    {
        return [this](EPartSlot slot, CEngine& engine) {
            CPartSlot part;
            if (slot == EPartSlot::Options)
            {
                COptionsHost optionsHost;
                optionsHost.dataDirectory = host.dataDirectory;
                options = new COptions(&engine, optionsHost);
                part.object = options;
                part.part = options;
                // The engine deletes the options through this call, so the pointers in this struct
                // are borrowed and end with the engine.
                part.destroy = [o = options] { delete o; };
                part.ask = [o = options](EEngineQuery query) {
                    return query == EEngineQuery::AutoSave && o->GetAutoSave() ? 1.0 : 0.0;
                };
            }
            else if (slot == EPartSlot::FileBrowser)
            {
                part = MakeFileBrowserSlot(engine, host);
                browser = static_cast<CFileBrowser*>(part.object);
            }
            else if (slot == EPartSlot::FileManager)
            {
                part = MakeFileManagerSlot(engine, browser, host);
                manager = static_cast<CFileManager*>(part.object);
            }
            return part;
        };
    }
};

class FileEngine : public ::testing::Test
{
protected:
    // The order matters: the host must be set up before the factory uses it, and the manager
    // exists only once the engine has been built.
    FileEngine()
    {
        fs::create_directories(data);
        SetProHost(parts.host, data);
        engine = std::make_unique<TestEngine>(parts.Factory(), false);
        owners = std::make_unique<FakeOwners>(parts.manager->GetShowSections(), kOwned);
    }
    // Members are destroyed in reverse order, which would remove the owners first while the
    // sections still hold callbacks into them. Ending the engine here prevents that.
    ~FileEngine() override { engine.reset(); }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }
    void Post(int32_t command, const std::string& text)
    {
        CMacro macro(EObjectType::FileManager, command);
        macro.SetValue(CArgument::CArgumentOfString(text));
        CMacroBatch batch;
        batch.Add(macro);
        engine->Post(batch);
    }

    TemporaryFolder dir{"stagorin-files-"};
    fs::path data = dir / "data";
    FileParts parts;
    std::unique_ptr<TestEngine> engine;
    std::unique_ptr<FakeOwners> owners;
};

TEST_F(FileEngine, TheFirstStartBeginsANewShowAndNeverReadsItBackOverTheOperatorsWork)
{
    engine->RunStart();
    EXPECT_FALSE(parts.manager->IsLoading()) << "nothing to wait for";
    EXPECT_TRUE(fs::exists(data / "show01.xml")) << "the new show is written at once";
    // One reset for each of the nine names in kOwned.
    EXPECT_EQ(owners->Only("reset ").size(), 9u);
    Ticks(40);

    owners->content["groups"] = "first groups";
    owners->changed["groups"] = true;
    Ticks(400);
    EXPECT_NE(ReadWholeFile(data / "show01.xml").find("first groups"), std::string::npos)
        << "the ten-second save wrote the operator's work";
    Ticks(40);
    EXPECT_FALSE(parts.manager->IsLoading());
    EXPECT_TRUE(owners->Only("empty ").empty()) << "nothing was emptied";
    EXPECT_TRUE(owners->Only("read ").empty()) << "nothing was read back";
    EXPECT_EQ(owners->content["groups"], "first groups");
}

TEST_F(FileEngine, LoadSaveAsAndImportTravelAsMessagesAndRunOnTheTicks)
{
    engine->RunStart();
    owners->content = {{"fixtures", "rig A"}, {"groups", "groups A"}};
    // Only fixtures is marked, yet "groups A" must come back from show01.xml later, so one change
    // has to save the other section too.
    owners->changed["fixtures"] = true;
    Ticks(401);
    ASSERT_TRUE(fs::exists(data / "show01.xml"));
    Ticks(40);

    Post(ECommand::SaveAs, (data / "b.xml").string());
    Ticks(1);
    EXPECT_EQ(fs::path(parts.options->GetShowFile()), data / "b.xml");

    owners->content = {{"fixtures", "rig B"}, {"groups", "groups B"}};
    owners->changed["fixtures"] = true;
    // Writes the B texts to b.xml, the current file since the save as. The A version it replaces
    // goes to History, as checked at the end.
    parts.manager->Save();
    Post(ECommand::Load, (data / "show01.xml").string());
    // One tick starts the load but must not finish it; the 40 ticks after the check do.
    Ticks(1);
    EXPECT_TRUE(parts.manager->IsReadingShow());
    Ticks(40);
    EXPECT_EQ(owners->content["fixtures"], "rig A");
    EXPECT_EQ(owners->content["groups"], "groups A");

    // These two messages together take the groups from b.xml. The fixtures keep "rig A", and
    // show01.xml remains the current show.
    Post(573, "g");
    Post(575, (data / "b.xml").string());
    Ticks(40);
    EXPECT_EQ(owners->content["fixtures"], "rig A");
    EXPECT_EQ(owners->content["groups"], "groups B");
    EXPECT_EQ(fs::path(parts.options->GetShowFile()), data / "show01.xml");
    EXPECT_TRUE(fs::exists(data / "History" / "b" / "b.xml")) << "the save of b kept its previous version";
}

} // namespace
