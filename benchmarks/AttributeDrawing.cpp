// The attribute value pictures as the fixture and programmer windows draw
// them: 64 tiles of 64 x 64 through DrawAttributeValue (dimmer bars with
// their number, signed bars, two- and four-colour swatches, position
// crosses, glyphs and texts, in turn), beside 64 plain fills of the same
// tiles in the same run. Goal: the 64 pictures under 4 ms.
#include "gui/AreaServices.h"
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

std::vector<std::pair<std::uint32_t, CArgument>> Values()
{
    std::vector<std::pair<std::uint32_t, CArgument>> values;
    CArgument two;
    two.AddColour(CColourValue(CColourRgba(255, 0, 0, 255)));
    two.AddColour(CColourValue(CColourRgba(0, 0, 255, 255)));
    CArgument four(two);
    four.AddColour(CColourValue(CColourRgba(0, 255, 0, 255)));
    four.AddColour(CColourValue(CColourRgba(255, 255, 0, 255)));
    CArgument on;
    on.SetBool(true);
    for (int n = 0; n < 8; ++n) {
        values.emplace_back(Feature::Dimmer, CArgument::CArgumentOfFloat(0.1f * float(n)));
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
    std::vector<CQuorvixImage> tiles(64, CQuorvixImage(64, 64));
    for (auto _ : state)
        for (CQuorvixImage& tile : tiles)
            tile.Fill(CColourRgba(10, 20, 30, 255), false);
    benchmark::DoNotOptimize(tiles.front().GetPixels());
}
BENCHMARK(BM_PlainTileFills)->Unit(benchmark::kMillisecond);

void BM_AttributeValueTiles(benchmark::State& state)
{
    Shared();
    const auto values = Values();
    std::vector<CQuorvixImage> tiles(values.size(), CQuorvixImage(64, 64));
    const CPrxPersReference none;
    for (auto _ : state)
        for (std::size_t n = 0; n < values.size(); ++n)
            DrawAttributeValue(values[n].first, values[n].second, CColourRgba(220, 220, 220, 255),
                               CColourRgba(0, 0, 0, 255), none, tiles[n], nullptr);
    benchmark::DoNotOptimize(tiles.front().GetPixels());
}
BENCHMARK(BM_AttributeValueTiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
