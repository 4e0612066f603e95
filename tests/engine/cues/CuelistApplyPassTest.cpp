// A cuelist leaves its pass over the targets out while no target is marked
// and the level and speed offset stay. Each row plays one cuelist on patched
// spots beside a reference whose targets are all applied at every tick (the
// pass made whatever happened): every fixture's stacks must hold the same
// contributions, in the same order, at every tick, while the row goes to
// cues, fades, moves the level and the speed offset, edits a target's value
// between ticks, adds a target and releases the list.
#include "../PatchedEngineRig.h"
#include "CueRig.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/AttributeSources.h"
#include "engine/fixtures/AttributeStacks.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/fixtures/SourceContribution.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kSpot = "\"Test Fixtures\" \"Spot 16\" \"-\" \"-1\"";
constexpr double kPeriod = 0.025;
constexpr int kSpots = 3;
constexpr int kTicks = 160;
// Dimmer, zoom and the effect of the dimmer.
constexpr uint32_t kFeatures[] = {3, 9, 4};

// One engine with its spots and a cuelist of two cues on the first two.
struct Side
{
    Side()
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::SelectionCuelist, EPartSlot::CueManager}), false);
        enginetest::PostFixtures(*engine, kSpot, kSpots);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, kSpots); ++i)
            engine->RunTick();
        for (int i = 0; i < kSpots; ++i)
            spots.push_back(patched.fixtures->GetFixture(i));
        cuelist = engine->GetCueManager()->CreateCuelist("Pass", -1, false);
        cuelist->AddTargetOfFixture(spots[0], true);
        cuelist->AddTargetOfFixture(spots[1], true);
        CCue* first = cuelist->AddCue(-1, false, true);
        first->SetFadeIn(CTime(0.5), true);
        first->SetFadeOut(CTime(0.5), true);
        Set(first, 0, 3, CArgument::CArgumentOfFloat(1.0f));
        Set(first, 1, 3, CArgument::CArgumentOfFloat(0.6f));
        Set(first, 1, 9, CArgument::CArgumentOfFloat(0.3f));
        CCue* second = cuelist->AddCue(-1, false, true);
        second->SetFadeIn(CTime(1.0), true);
        second->SetFadeOut(CTime(1.0), true);
        Set(second, 0, 3, CArgument::CArgumentOfFloat(0.2f));
        Set(second, 1, 9, CArgument::CArgumentOfFloat(0.9f));
    }

    static void Set(CCue* cue, uint32_t target, uint32_t feature, const CArgument& value)
    {
        cue->GetStream(target)->GetOrAddChange(feature, true)->SetValue(value);
    }

    void Tick(float level, float speedOffset)
    {
        cuelist->SetTicked(false);
        cuelist->Tick(false, kPeriod, 0.5f, level, speedOffset);
    }

    // What the spots' stacks hold of the features, contribution by contribution.
    std::string Held() const
    {
        std::string text;
        for (const CFixtureSub* spot : spots) {
            for (uint32_t feature : kFeatures) {
                text += std::to_string(feature) + ":";
                if (const CAttributeSources* stack = spot->GetStacks().Find(static_cast<int32_t>(feature)))
                    for (const CSourceContribution& contribution : stack->GetQueue())
                        text += " " + contribution.value.ToText() + "/" +
                                std::to_string(contribution.precedence);
                text += "; ";
            }
            text += "| ";
        }
        return text;
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    std::vector<CFixtureSub*> spots;
    CCuelist* cuelist = nullptr;
};

struct PassRow
{
    const char* name;
    // Run on each side before the tick of that number (from 1).
    std::function<void(Side&, int tick, float& level, float& speedOffset)> before;
};

const PassRow kPassRows[] = {
    {"a go and its fade, then the list at rest",
     [](Side& side, int tick, float&, float&) {
         if (tick == 1)
             side.cuelist->Go();
     }},
    {"the level down and up again at rest, and a fade under a lower level",
     [](Side& side, int tick, float& level, float&) {
         if (tick == 1)
             side.cuelist->Go();
         if (tick == 40)
             level = 0.5f;
         if (tick == 41)
             level = 0.25f;
         if (tick == 70)
             side.cuelist->Go();
         if (tick == 120)
             level = 1.0f;
     }},
    {"the speed offset moved while resting",
     [](Side& side, int tick, float&, float& speedOffset) {
         if (tick == 1)
             side.cuelist->Go();
         if (tick == 50)
             speedOffset = 0.25f;
         if (tick == 90)
             speedOffset = 0.0f;
     }},
    {"a target's value edited between ticks while the list rests",
     [](Side& side, int tick, float&, float&) {
         if (tick == 1)
             side.cuelist->Go();
         if (tick == 60)
             side.cuelist->GetTarget(1)->SetValue(9, CArgument::CArgumentOfFloat(0.75f));
         if (tick == 61)
             side.cuelist->GetTarget(0)->EditValue(3) = CArgument::CArgumentOfFloat(0.4f);
     }},
    {"a target added and given a value while the list rests",
     [](Side& side, int tick, float&, float&) {
         if (tick == 1)
             side.cuelist->Go();
         if (tick == 60) {
             CCueTarget* added = side.cuelist->AddTargetOfFixture(side.spots[2], true);
             added->SetValue(3, CArgument::CArgumentOfFloat(0.8f));
         }
     }},
    {"the list released while resting, then gone to again",
     [](Side& side, int tick, float&, float&) {
         if (tick == 1 || tick == 100)
             side.cuelist->Go();
         if (tick == 60)
             side.cuelist->Release();
     }},
};

void PrintTo(const PassRow& row, std::ostream* out)
{
    *out << row.name;
}

class CuelistApplyPass : public ::testing::TestWithParam<PassRow>
{
};

TEST_P(CuelistApplyPass, HoldsWhatAFullPassAtEveryTickHolds)
{
    const PassRow& row = GetParam();
    Side played;
    Side reference;
    float playedLevel = 1.0f;
    float playedOffset = 0.0f;
    float referenceLevel = 1.0f;
    float referenceOffset = 0.0f;
    bool moved = false;
    std::string before = played.Held();
    for (int tick = 1; tick <= kTicks; ++tick) {
        row.before(played, tick, playedLevel, playedOffset);
        row.before(reference, tick, referenceLevel, referenceOffset);
        played.Tick(playedLevel, playedOffset);
        reference.Tick(referenceLevel, referenceOffset);
        // The reference's targets all apply, marked or not.
        for (uint32_t i = 0; i < reference.cuelist->GetCountTarget(); ++i)
            reference.cuelist->GetTarget(static_cast<int32_t>(i))
                ->Apply(CCueTarget::kAllFeatures, referenceLevel, referenceOffset);
        const std::string held = played.Held();
        ASSERT_EQ(held, reference.Held()) << row.name << ", tick " << tick;
        moved = moved || held != before;
        before = held;
    }
    EXPECT_TRUE(moved) << row.name << ": the cuelist never reached the spots";
}

INSTANTIATE_TEST_SUITE_P(Rows, CuelistApplyPass, ::testing::ValuesIn(kPassRows),
                         [](const ::testing::TestParamInfo<PassRow>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
