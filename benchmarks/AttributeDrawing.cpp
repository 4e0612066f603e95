// The attribute value pictures as the fixture and programmer windows draw
// them: 64 tiles of 64 x 64 through DrawAttributeValue (dimmer bars with
// their number, signed bars, two- and four-colour swatches, position
// crosses, glyphs and texts, in turn), beside 64 plain fills of the same
// tiles in the same run. Goal: the 64 pictures under 4 ms. Also the wheel
// belt of a 60-slot colour wheel at 200 pixels rebuilt from its personality
// (entries drawn, scaled and laid out), beside the belt's plain redraw.
// Goal: the rebuild under 5 ms.
#include "gui/windows/MainScreenEngine.h"

#include "gui/AreaServices.h"
#include "gui/windows/programmer/AreaBelt.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersWheel.h"
#include "gui/FontManager.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AttributeDrawing.h"
#include "proxy/personality/PrxPersReference.h"
#include "support/SourcePaths.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Loads the fonts and glyphs and hands the area services a pointer to its own glyph manager. The
// object must therefore outlive whatever draws through those services, which is why Shared keeps
// it in a static.
struct Resources
{
    Resources()
    {
        const std::string resources = std::string(STAGORIN_SOURCE_DIR) + "/resources";
        CFontManager::Get().Load(resources);
        glyphs.Load(resources);
        CAreaServices::SetGlyphManager(&glyphs);
    }
    CGlyphManager glyphs;
};

Resources& Shared()
{
    static Resources resources;
    return resources;
}

// Eight rounds of eight features give the 64 values, one for each tile.
std::vector<std::pair<std::uint32_t, CArgument>> Values()
{
    std::vector<std::pair<std::uint32_t, CArgument>> values;
    CArgument two;
    two.AddColour(CColourValue(CColourRgba(255, 0, 0, 255)));
    two.AddColour(CColourValue(CColourRgba(0, 0, 255, 255)));
    // Starts as a copy of the two colours, so the additions below make it red, blue, green and
    // yellow while two keeps its pair.
    CArgument four(two);
    four.AddColour(CColourValue(CColourRgba(0, 255, 0, 255)));
    four.AddColour(CColourValue(CColourRgba(255, 255, 0, 255)));
    CArgument on;
    on.SetBool(true);
    for (int n = 0; n < 8; ++n) {
        values.emplace_back(Feature::Dimmer, CArgument::CArgumentOfFloat(0.1f * float(n)));
        // Runs from -0.5 at n = 0 to about 0.2 at n = 7, so the signed bar is drawn on both sides
        // of its centre.
        values.emplace_back(Feature::Gobo1Rotation, CArgument::CArgumentOfFloat(-0.5f + 0.1f * float(n)));
        values.emplace_back(Feature::Colour1, two);
        values.emplace_back(Feature::Colour2, four);
        values.emplace_back(Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(0.1f * float(n), 0.2f)));
        values.emplace_back(Feature::Shutter, on);
        values.emplace_back(Feature::Prism, CArgument::CArgumentOfUnsigned(std::uint32_t(n)));
        values.emplace_back(Feature::Macro, CArgument::CArgumentOfUnsigned(std::uint32_t(n)));
    }
    return values;
}

void BM_PlainTileFills(benchmark::State& state)
{
    // The count matches the 64 values of Values, which keeps the two benchmarks comparable.
    std::vector<CQuorvixImage> tiles(64, CQuorvixImage(64, 64));
    for (auto _ : state)
        for (CQuorvixImage& tile : tiles)
            tile.Fill(CColourRgba(10, 20, 30, 255), false);
    benchmark::DoNotOptimize(tiles.front().GetPixels());
}
BENCHMARK(BM_PlainTileFills)->Unit(benchmark::kMillisecond);

void BM_AttributeValueTiles(benchmark::State& state)
{
    // Called for its effect alone: the fonts and glyphs have to be loaded before the first picture
    // is drawn.
    Shared();
    const auto values = Values();
    // One image for each value, so the index n below serves both vectors.
    std::vector<CQuorvixImage> tiles(values.size(), CQuorvixImage(64, 64));
    const CPrxPersReference none;
    for (auto _ : state)
        for (std::size_t n = 0; n < values.size(); ++n)
            DrawAttributeValue(values[n].first, values[n].second, CColourRgba(220, 220, 220, 255),
                               CColourRgba(0, 0, 0, 255), none, tiles[n], nullptr);
    benchmark::DoNotOptimize(tiles.front().GetPixels());
}
BENCHMARK(BM_AttributeValueTiles)->Unit(benchmark::kMillisecond);

// The 60-slot test wheel, mirrored by the program's hub.
struct BeltRig
{
    BeltRig()
    {
        Shared();
        const char* text = "\"Test Belts\" \"Wheel 60\" \"-\" \"-1\"";
        // Adding one fixture of this personality makes the engine load it, after which the hub can
        // mirror its wheel.
        rig.hub.GetFixtureManager()->AddFixtures(CPrxPersonalityName(text, false), 1, -1);
        // The wheel may be there before all its slots are, so a reference is kept only once it
        // counts 60. Until then personality stays empty, and BM_BeltRebuild60 tells that case by
        // its entry count.
        rig.FramesUntil([&] {
            CPrxPersReference reference;
            if (!reference.SetText(text, rig.hub.GetPersManager(), false))
                return false;
            const CPrxPersWheel* wheel = reference.FindWheel(Feature::Colour1);
            if (wheel == nullptr || wheel->GetCountSlot() < 60)
                return false;
            personality = reference;
            return true;
        });
        root.SetVisible(true);
    }
    mainscreen_test::MainScreenEngine rig;
    CPrxPersReference personality;
    CArea2 root{nullptr, false, 400, 800};
};

BeltRig& SharedBelt()
{
    static BeltRig rig;
    return rig;
}

void BM_BeltRebuild60(benchmark::State& state)
{
    static BeltRig& shared = SharedBelt();
    // Made anew for each run of the function and deleted at its end, so the shared root does not
    // gather belts as the library repeats the run.
    CAreaBelt* belt = CAreaBelt::CreateInto(&shared.root, &shared.rig.hub, Feature::Colour1);
    belt->SetRect(CRect(0, 0, 200, 600));
    for (auto _ : state) {
        // Clearing first makes the second call build all 60 entries from nothing in each pass; the
        // time of the clearing is included.
        belt->SetPersonality(CPrxPersReference());
        belt->SetPersonality(shared.personality);
    }
    // Checked after the loop, whose last step leaves the real personality set, so a full belt must
    // have 60 entries.
    if (belt->GetEntryCount() != 60)
        state.SkipWithError("the wheel was not mirrored");
    shared.root.DeleteChild(belt);
}
BENCHMARK(BM_BeltRebuild60)->Unit(benchmark::kMillisecond);

void BM_BeltRedraw60(benchmark::State& state)
{
    static BeltRig& shared = SharedBelt();
    CAreaBelt* belt = CAreaBelt::CreateInto(&shared.root, &shared.rig.hub, Feature::Colour1);
    belt->SetRect(CRect(0, 0, 200, 600));
    // The entries are built here, before the loop, so only the drawing is timed.
    belt->SetPersonality(shared.personality);
    // As large as the belt's rectangle, so the whole belt is drawn.
    CQuorvixImage view(200, 600);
    for (auto _ : state)
        belt->Draw(view);
    shared.root.DeleteChild(belt);
}
BENCHMARK(BM_BeltRedraw60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
