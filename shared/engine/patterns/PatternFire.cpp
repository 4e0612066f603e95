/*
 * Simulates heat in a grid of bytes and blends its colours into the picture. Each draw first makes
 * sure that the grid fits the picture, then seeds row 2 with random hot runs, spreads the heat
 * towards higher rows and finally maps rows 3 and up to the picture from its bottom line upwards.
 * Grid, palette and row count all live in the render state, so the static helpers rely on
 * StartOver having filled them.
 */
#include "engine/patterns/PatternFire.h"

#include "engine/patterns/GeneratorInputs.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>

namespace {

constexpr std::int32_t kFireType = 25;
// The hottest value used. Spread only averages, so no cell rises above it and palette entry 255,
// which stays black, is not reached.
constexpr std::uint8_t kHot = 254;
// The spread reads two cells beyond the ends of a row; for a field one cell
// wide the last row read would reach past the field, so zeros follow it.
constexpr std::size_t kPadding = 2;

// The channel's value j steps along the way. From red to yellow in 255 steps, step 100 gives green
// 0 + 100 * (255 / 255) = 100, while red, with difference 0, stays 255.
std::uint8_t Channel(std::uint8_t first, int difference, std::uint32_t j, std::uint32_t steps)
{
    const float value = static_cast<float>(first) +
                        static_cast<float>(j) * (static_cast<float>(difference) / static_cast<float>(steps));
    return static_cast<std::uint8_t>(static_cast<int>(std::trunc(value)));
}

// Writes one segment from a to b, entry j at base + trunc(j * (span / steps)).
void WriteSegment(std::array<CColourRgba, 256>& palette, const CColourRgba& a, const CColourRgba& b, int base,
                  float span)
{
    const int dr = int(b.GetRed()) - a.GetRed();
    const int dg = int(b.GetGreen()) - a.GetGreen();
    const int db = int(b.GetBlue()) - a.GetBlue();
    // The channel that changes most moves by one per step. Two equal colours give no steps and
    // write nothing.
    const auto steps = static_cast<std::uint32_t>(std::max({std::abs(dr), std::abs(dg), std::abs(db)}));
    if (steps == 0)
        return;
    for (std::uint32_t j = 0; j < steps; ++j) {
        // Several steps can share an entry and the last one stays: with 255 steps over a span of
        // 85, steps 30, 31 and 32 all land on entry 10, which ends up with red 32.
        const int index =
            base + static_cast<int>(std::trunc(static_cast<float>(j) * (span / static_cast<float>(steps))));
        if (index > 254)
            continue;
        palette[static_cast<std::size_t>(index)] =
            CColourRgba(Channel(a.GetRed(), dr, j, steps), Channel(a.GetGreen(), dg, j, steps),
                        Channel(a.GetBlue(), db, j, steps));
    }
}

} // namespace

CPatternFire::CPatternFire(CPatternPage* page)
    : CPattern(page, kFireType)
{
}

void CPatternFire::BuildPalette(CPatternRenderState& state)
{
    state.Palette.fill(CColourRgba());
    // The three segments start at entries 0, 85 and 170, and the last one ends at 254.
    for (int i = 1; i <= 3; ++i)
        WriteSegment(state.Palette, state.KeyColours[std::size_t(i - 1)], state.KeyColours[std::size_t(i)],
                     (i - 1) * 85, 85.0f);
    // Cells that have cooled below 50 show as black; this has to come after the first segment,
    // which wrote those entries.
    std::fill(state.Palette.begin(), state.Palette.begin() + 50, CColourRgba());
    // The black-to-red segment again, compressed into 58..92.
    WriteSegment(state.Palette, state.KeyColours[0], state.KeyColours[1], 58, 35.0f);
}

void CPatternFire::StartOver(CPatternRenderState& state, std::uint32_t width, std::uint32_t height)
{
    state.CachedWidth = static_cast<std::int32_t>(width);
    state.CachedHeight = static_cast<std::int32_t>(height);
    state.KeyColours = {CColourRgba(), CColourRgba(255, 0, 0), CColourRgba(255, 255, 0), CColourRgba(255, 255, 255)};
    // Three rows more than the picture: the seeded row is row 2 and the first visible one is row
    // 3.
    const std::size_t rows = std::size_t(height) + 3;
    state.HeatBuffer.assign(rows * width + kPadding, 0);
    state.ScratchCount = static_cast<std::int32_t>(rows);
    // Reads KeyColours, so those must be set before this call.
    BuildPalette(state);
    state.SourceName.clear();
    state.Source.reset();
}

void CPatternFire::Seed(CPatternRenderState& state, std::uint32_t width)
{
    std::uint8_t* row = state.HeatBuffer.data() + 2 * std::size_t(width);
    std::fill(row, row + width, 0);
    std::uint32_t x = 0;
    while (x < width) {
        // About one cell in ten, 10 of 101 values, starts a hot run of 1 to 35 cells; the width
        // cuts a run short.
        if (std::rand() % 101 > 9) {
            ++x;
            continue;
        }
        const int run = std::rand() % 35 + 1;
        for (int n = 0; n < run && x < width; ++n, ++x)
            row[x] = kHot;
        // Leaves at least one cold cell after a run, so two runs do not join.
        ++x;
    }
}

void CPatternFire::Spread(CPatternRenderState& state, std::uint32_t width)
{
    const std::size_t rows = static_cast<std::size_t>(state.ScratchCount);
    // A picture of height 0 has just three rows and nothing to spread into.
    if (rows < 4)
        return;
    std::uint8_t* heat = state.HeatBuffer.data();
    const std::size_t w = width;
    // One column after the other: columns to the left already hold this
    // render's values when the next is worked out. The two cells either
    // side of a row's ends are the neighbouring rows' ends.
    for (std::size_t x = 0; x < w; ++x)
        for (std::size_t j = 2; j < rows - 1; ++j) {
            const std::size_t at = j * w + x;
            // Seven cells are averaged, the cell itself not among them, and the result goes one
            // row further. A cell in row 2 with four hot neighbours beside it and no other heat
            // gives 4 * 254 / 7 = 145 to row 3. The look-ahead of seven rows stops at the last
            // row.
            const unsigned sum = heat[at - w] + heat[at + w] + heat[at + 1] + heat[at - 1] + heat[at + 2] +
                                 heat[at - 2] + heat[std::min(j + 7, rows - 1) * w + x];
            heat[at + w] = static_cast<std::uint8_t>(sum / 7);
        }
}

void CPatternFire::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::uint32_t width = image.GetWidth();
    const std::uint32_t height = image.GetHeight();
    if (static_cast<std::int32_t>(height) != state.CachedHeight ||
        static_cast<std::int32_t>(width) != state.CachedWidth || state.HeatBuffer.empty() ||
        state.HeatBuffer.size() != (std::size_t(height) + 3) * width + kPadding || state.LastType != kFireType)
        StartOver(state, width, height);
    Seed(state, width);
    Spread(state, width);
    if (height == 0)
        return;
    // The weight of the new colour in 256ths, from 1 to 100. At 100, an old channel of 100 and a
    // hot one of 200 give (100 * 156 + 200 * 100) / 256 = 139.
    const auto l = static_cast<unsigned>(std::trunc(UnitControl(state.Custom2) * 99.0f + 1.0f));
    const std::uint8_t* heat = state.HeatBuffer.data();
    for (std::uint32_t c = 0; c < height; ++c) {
        const std::uint8_t* heatRow = heat + (std::size_t(c) + 3) * width;
        // Turned upside down: grid row 3 becomes the bottom line, so heat moving to higher rows
        // rises in the picture.
        CColourRgba* row = image.GetRow(height - 1 - c);
        for (std::uint32_t x = 0; x < width; ++x) {
            const CColourRgba old = row[x];
            const CColourRgba hot = state.Palette[heatRow[x]];
            const auto blend = [l](unsigned from, unsigned to) { return (from * (256 - l) + to * l) / 256; };
            const CColourRgba mixed(static_cast<std::uint8_t>(blend(old.GetRed(), hot.GetRed())),
                                    static_cast<std::uint8_t>(blend(old.GetGreen(), hot.GetGreen())),
                                    static_cast<std::uint8_t>(blend(old.GetBlue(), hot.GetBlue())));
            row[x] = mixed.Scaled(state.Intensity);
        }
    }
}
