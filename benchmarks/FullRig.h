// The full rig the tick and hub benchmarks share: 512 fixtures over 64
// universes, on each universe 4 moving heads of 24 channels and 4 pixel bars
// of 6 cells, patched straight into the engine's parts. Held in the
// programmer, each head gets dimmer, position, colour and a circle, each cell
// dimmer, colour, a dimmer sinus and a rainbow.
#pragma once

#include "engine/PatchedEngineRig.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/universes/UniverseManager.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/FxValue.h"
#include "utils/fixtures/PersReference.h"
#include "utils/geometry/Coordinate.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace full_rig {

constexpr int32_t kUniverses = 64;
constexpr int32_t kHeadsPerUniverse = 4;
constexpr int32_t kBarsPerUniverse = 4;
constexpr int32_t kHeadChannels = 24;
constexpr int32_t kBarChannels = 24;

inline const char* const kHead = "\"Test Units B\" \"Rig Head\" \"-\" \"-1\"";
inline const char* const kBar = "\"Test Units B\" \"Rig Bar\" \"6 Cells\" \"-1\"";

inline CArgument Effect(const char* shape, float speed, float size)
{
    CFxValue effect;
    effect.SetShape(CFxValue::ShapeOfName(shape));
    effect.SetSpeed(speed);
    effect.SetSize(size);
    return CArgument::CArgumentOfShape(effect);
}

// Patches the rig into `patched` and, given a programmer, holds the values of
// every head and every cell in it. Returns the items held; a fixture the
// library cannot patch is left out (the caller's counts tell).
inline long PatchAndHold(enginetest::PatchedParts& patched, CProgrammer* programmer)
{
    while (patched.universes->GetCount() < static_cast<uint32_t>(kUniverses))
        patched.universes->Add(false);
    CPersReference head;
    head.SetText(kHead, patched.library->Get(), false);
    CPersReference bar;
    bar.SetText(kBar, patched.library->Get(), false);
    CColourValue amber;
    amber.SetRed(1.0f);
    amber.SetGreen(0.5f);
    long items = 0;
    const auto hold = [&](CFixtureSub* item, const std::vector<std::pair<int32_t, CArgument>>& values) {
        if (!programmer)
            return;
        ++items;
        for (const auto& [attribute, value] : values)
            programmer->SetValueForFixture(item, attribute, value);
    };
    for (int32_t universe = 0; universe < kUniverses; ++universe) {
        int32_t start = 1;
        for (int32_t i = 0; i < kHeadsPerUniverse; ++i, start += kHeadChannels) {
            CFixture* fixture = patched.fixtures->AddFixture(head, "", -1, true);
            if (!fixture)
                continue;
            fixture->SetAddress(CFixtureAddress(static_cast<uint8_t>(universe), static_cast<uint16_t>(start)), true);
            hold(fixture, {{Feature::Dimmer, CArgument::CArgumentOfFloat(0.8f)},
                           {Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.5f))},
                           {Feature::Shape, Effect("Circle", 60.0f, 0.5f)},
                           {Feature::ColourRgb, CArgument::CArgumentOfColour(amber)}});
        }
        for (int32_t i = 0; i < kBarsPerUniverse; ++i, start += kBarChannels) {
            CFixture* fixture = patched.fixtures->AddFixture(bar, "D", -1, true);
            if (!fixture)
                continue;
            fixture->SetAddress(CFixtureAddress(static_cast<uint8_t>(universe), static_cast<uint16_t>(start)), true);
            for (int32_t cell = 0; cell < fixture->GetSubCount(); ++cell)
                hold(fixture->GetSub(cell), {{Feature::Dimmer, CArgument::CArgumentOfFloat(0.6f)},
                                             {Feature::IntensityFx, Effect("Sinus", 30.0f, 0.4f)},
                                             {Feature::ColourRgb, CArgument::CArgumentOfColour(amber)},
                                             {Feature::ColourMixFx, Effect("Rainbow", 20.0f, 1.0f)}});
        }
    }
    return items;
}

} // namespace full_rig
