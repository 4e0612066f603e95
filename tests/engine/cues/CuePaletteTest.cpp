// A cue change that names a palette takes the value of the palette's change
// for its fixture, found through the engine's palette-manager slot, and
// falls back to its own value when nothing answers there.
#include "../TestEngineParts.h"
#include "CueRig.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/ProgrammerLinks.h"

#include <gtest/gtest.h>

using namespace cuetest;
using enginetest::TestEngine;

namespace {

class FakePaletteChange : public CPaletteChangeLink
{
public:
    uint32_t GetAttribute() const override { return 3; }
    CArgument GetValue() const override { return value; }
    int32_t GetPaletteIndex() const override { return 4; }
    CArgument value = CArgument::CArgumentOfFloat(1.0f);
};

class FakePaletteStream : public CPaletteStreamLink
{
public:
    uint32_t GetCount() const override { return 1; }
    CPaletteChangeLink* GetChange(uint32_t position) const override { return position == 0 ? change : nullptr; }
    CPaletteChangeLink* FindChange(uint32_t attribute) const override { return attribute == 3 ? change : nullptr; }
    FakePaletteChange* change = nullptr;
};

// Palette 4 of the slot: one stream for every fixture, holding a dimmer.
class FakePalette : public CEnginePart, public CPaletteLink
{
public:
    FakePalette() : CEnginePart(nullptr, EObjectType::Palette) { stream.change = &change; }
    void OnMacro(const CMacro&) override {}
    CPaletteStreamLink* FindStreamOrFirst(const CFixtureSub*) const override { return const_cast<FakePaletteStream*>(&stream); }
    FakePaletteChange change;
    FakePaletteStream stream;
};

TEST(CuePalette, EmptySlotLeavesTheOwnValue)
{
    TestEngine engine([](EPartSlot, CEngine&) { return CPartSlot(); }, false);
    CueRig rig;
    auto cuelist = std::make_unique<CCuelist>(&engine, &rig.manager, nullptr, &rig.options, "P", EObjectType::CueList);
    CCue* cue = cuelist->AddCue(-1, false, true);
    cuelist->AddTarget("Spot 1", true);
    CCueChange* change = cue->GetStream(0)->GetOrAddChange(3, true);
    change->SetValue(CArgument::CArgumentOfFloat(0.3f));
    change->SetPalette(4);
    EXPECT_FLOAT_EQ(change->GetTargetValue().GetFloat(), 0.3f);
    cuelist.reset();
}

TEST(CuePalette, FilledSlotGivesThePaletteValueAndItsDirection)
{
    FakePalette palette;
    TestEngine engine(
        [&](EPartSlot slot, CEngine&) {
            CPartSlot part;
            if (slot == EPartSlot::PaletteManager) {
                part.object = &palette;
                part.find = [&palette](const CMacro& macro) -> CEnginePart* {
                    return macro.GetObjectType() == EObjectType::Palette && macro.GetIndex0() == 4 ? &palette : nullptr;
                };
            }
            return part;
        },
        false);
    CueRig rig;
    auto cuelist = std::make_unique<CCuelist>(&engine, &rig.manager, nullptr, &rig.options, "P", EObjectType::CueList);
    CCue* cue = cuelist->AddCue(-1, false, true);
    cue->SetFadeIn(CTime(1.0), true);
    cue->SetFadeOut(CTime(4.0), true);
    cuelist->AddTarget("Spot 1", true);
    CCueTarget* target = cuelist->GetTarget(0);
    CCueChange* change = cue->GetStream(0)->GetOrAddChange(3, true);
    change->SetPalette(4); // recorded from a palette: no value of its own
    EXPECT_FLOAT_EQ(change->GetTargetValue().GetFloat(), 1.0f);
    const_cast<CArgument&>(change->GetStartValue()) = CArgument::CArgumentOfFloat(0.2f);
    // Rising towards the palette's 1.0: the fade-in of 1 s decides.
    change->Tick(target, 0.5);
    EXPECT_FLOAT_EQ(target->FindValue(3)->GetFloat(), 0.6f);
    EXPECT_EQ(change->Tick(target, 1.0), 3u);
    EXPECT_FLOAT_EQ(target->FindValue(3)->GetFloat(), 1.0f);
    // A palette that does not answer leaves the own value.
    change->SetPalette(5);
    EXPECT_EQ(change->GetTargetValue().GetKind(), ArgumentKind::Unknown);
    cuelist.reset();
}

} // namespace
