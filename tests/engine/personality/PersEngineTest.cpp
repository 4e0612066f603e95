// The personality library inside the real engine, over temporary folders
// and the shipped resources.
#include "engine/Engine.h"

#include "../libraries/LibraryTestSupport.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "support/TestFiles.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

// Start order is judged from the log, since the managers report under their own names while the
// engine loads.
TEST(PersEngine, TheEngineLoadsColoursGobosAndPersonalitiesInOrderBeforeItsFirstTick)
{
    TemporaryFolder common("stagorin-engine-common-");
    TemporaryFolder data("stagorin-engine-data-");
    // Must exist before the engine does, or the lines logged during loading would be missed.
    librarytest::LogCapture log;
    CEngineHost host;
    host.libraries.commonDirectory = common.Path().string();
    host.libraries.dataDirectory = data.Path().string();
    host.libraries.resourceDirectory = (fs::path(STAGORIN_SOURCE_DIR) / "resources").string();
    host.libraries.version = CVersionNumber(9, 9, 9);
    // The show the engine saves as it closes goes to the test's folder.
    host.files.dataDirectory = data.Path().string();
    host.options.dataDirectory = data.Path().string();
    {
        CEngine engine(host);
        // An empty batch serves as a marker: once it is counted as received, loading is over. The
        // wait gives up after 2000 steps of 5 ms, about ten seconds.
        engine.Post(CMacroBatch());
        for (int i = 0; i < 2000 && engine.GetReceivedBatchCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(engine.GetReceivedBatchCount(), 1u);
        CPersManager* manager = engine.GetPersManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetCount(), 3);
        for (int i = 0; i < manager->GetCount(); ++i)
        {
            // The three manufacturers are known, but their models have not been read at this
            // point.
            EXPECT_EQ(manager->GetManufacturer(i)->GetState(), 0u);
            EXPECT_EQ(manager->GetManufacturer(i)->GetCountModel(), 0);
        }
    }
    std::vector<std::string> sources;
    // Runs of lines from one source shrink to a single item, which leaves the order in which the
    // sources spoke.
    for (const auto& line : log.Take())
        if (sources.empty() || sources.back() != line.source)
            sources.push_back(line.source);
    // Gives the first position of a source. One that is absent gets the size of the list and so
    // ranks behind the others.
    auto at = [&](const std::string& source) {
        return std::find(sources.begin(), sources.end(), source) - sources.begin();
    };
    EXPECT_LT(at("ColourManager"), at("GoboManager"));
    EXPECT_LT(at("GoboManager"), at("PersonalityManager"));
    EXPECT_TRUE(log.Has("PersonalityManager", "3 Manufacturer(s) found"));
    // The common folder started empty, so this file was put there while the engine ran.
    EXPECT_TRUE(fs::exists(common.Path() / "Personalities" / "Factory" / "Quorvix.xml"));
}
