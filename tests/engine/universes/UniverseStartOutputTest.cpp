// What the universes hand to the network outputs while a show is opened:
// the program's universe, fixture and file managers in an engine ticked by
// the test. A universe is handed over only once its fixtures have written
// their state, so the first frame after a show is opened (at start, or later
// over another show) already carries the fixtures' defaults and never a
// frame of zeros.
#include "../PatchedEngineRig.h"
#include "../files/FilesTestSupport.h"
#include "../files/ShowFileParts.h"
#include "engine/files/FileManager.h"
#include "engine/fixtures/Fixture.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseSnapshot.h"
#include "engine/universes/UniverseSnapshotStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

using namespace filestest;
using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";

class UniverseStartOutput : public ::testing::Test, protected ShowFileParts
{
protected:
    UniverseStartOutput()
        : ShowFileParts("stagorin-start-output-")
    {
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (patched.BuildPatchPart(slot, owner, part))
                    return part;
                BuildShowFilePart(slot, owner, part);
                return part;
            },
            false);
    }
    ~UniverseStartOutput() override { engine.reset(); }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }

    // Two spots on the first universe, sent over Art-Net, saved as the show;
    // the levels they settle at.
    std::array<uint8_t, kDmxChannelCount> SaveShowOfTwoSpots(const fs::path& show)
    {
        enginetest::PostFixtures(*engine, kCmySpot, 2);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 2); ++i)
            Ticks(1);
        EXPECT_TRUE(enginetest::FixturesPatched(patched, 2));
        patched.universes->GetUniverse(0)->SetArtNetEnabled(true);
        Ticks(5);
        files->SaveAs(show.string());
        Ticks(2);
        return patched.universes->GetUniverse(0)->GetLevels();
    }

    // Opens the show and ticks until it is in and its fixtures have ticked;
    // every frame of the first universe handed over meanwhile, in order.
    std::vector<std::array<uint8_t, kDmxChannelCount>> FramesWhileOpening(const fs::path& show)
    {
        const std::shared_ptr<CUniverseSnapshotStore> store = patched.universes->GetSnapshotStore();
        CUniverseSnapshot seen;
        store->CopyChanged(seen);
        files->Open(show.string(), true);
        std::vector<std::array<uint8_t, kDmxChannelCount>> frames;
        for (int i = 0; i < 200; ++i) {
            Ticks(1);
            if (store->CopyChanged(seen)[0] && seen.universes[0].present)
                frames.push_back(seen.universes[0].levels);
            if (!files->IsLoading() && patched.fixtures->GetCount() == 2 && i > 20)
                break;
        }
        return frames;
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
};

TEST_F(UniverseStartOutput, TheFirstFrameOfAnOpenedShowCarriesItsFixturesState)
{
    const fs::path show = data / "spots.xml";
    const std::array<uint8_t, kDmxChannelCount> settled = SaveShowOfTwoSpots(show);
    ASSERT_TRUE(std::any_of(settled.begin(), settled.end(), [](uint8_t level) { return level != 0; }))
        << "the spots' defaults are not all 0";

    // As at a start: a new show without fixtures first, then the saved one.
    files->New();
    Ticks(5);
    ASSERT_EQ(patched.fixtures->GetCount(), 0);
    const auto frames = FramesWhileOpening(show);
    ASSERT_FALSE(frames.empty()) << "the universe is sent once its fixtures have written";
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], settled) << "frame " << i;

    // Opened again over itself: still no frame of zeros between the two.
    const auto again = FramesWhileOpening(show);
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i], settled) << "frame " << i << " of the second open";
}

} // namespace
