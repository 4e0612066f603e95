// A layer keeps the picture of a pattern that draws from its inputs alone
// while those stay as they are, and draws it again as soon as any moves.
#include "MatrixRig.h"

#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternPage.h"
#include "engine/patterns/PatternParameter.h"
#include "utils/patterns/PatternRenderState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace matrixtest;

namespace {

// Compares the picture a layer holds with one drawn afresh from the same inputs, after a series of
// changes to colour, level, size, pattern and more. The pattern is rendered directly into a new
// image, past any picture the layer has kept, so a stale one shows up as a difference. The changes
// add up from step to step, and each is followed by two ticks.
constexpr int32_t kStaticFill = 0;
constexpr int32_t kGradientRadial = 3;

TEST(MatrixLayerRedraw, AStillPatternIsDrawnAgainWheneverItsInputsMove)
{
    MatrixRig rig;
    rig.matrix->SetWidth(16);
    rig.matrix->SetHeight(12);
    CMatrixLayer* layer = rig.AddLayer(kGradientRadial, CColourRgba(255, 80, 0));
    CPattern* radial = rig.patterns->GetPage(0)->GetPattern(kGradientRadial);
    ASSERT_NE(radial, nullptr);
    // The test has a meaning only for a pattern whose picture may be kept, so this is made sure of
    // first.
    ASSERT_TRUE(radial->DrawsFromInputsAlone());
    CPatternParameter* background = radial->FindParameter("Background");
    ASSERT_NE(background, nullptr);

    // What the pattern draws on a new picture from the layer's inputs now.
    const auto expectFresh = [&](const std::string& when) {
        const CPatternRenderState& held = layer->GetRenderState();
        // Starts from a default state and takes over the inputs by name. An input added to the
        // render state later must be copied here too, or the two pictures may differ for that
        // reason alone.
        CPatternRenderState state;
        state.Period = held.Period;
        state.Time = held.Time;
        state.Intensity = held.Intensity;
        state.Custom1 = held.Custom1;
        state.Custom2 = held.Custom2;
        state.Custom3 = held.Custom3;
        state.Turn = held.Turn;
        state.TurnSpeed = held.TurnSpeed;
        state.Zoom = held.Zoom;
        state.Blur = held.Blur;
        state.Colour = held.Colour;
        state.Position = held.Position;
        CQuorvixImage picture(static_cast<uint32_t>(layer->GetWidth()), static_cast<uint32_t>(layer->GetHeight()));
        radial->Render(state, picture);
        EXPECT_FALSE(picture.Differs(layer->GetContentImage())) << when;
    };
    rig.Tick();
    expectFresh("the first picture");
    // A copy and not a reference, as it has to outlast the redraws until the last line.
    const CQuorvixImage first = layer->GetContentImage();
    rig.Tick(3);
    expectFresh("nothing moved");

    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const auto set = [&](int32_t attribute, const CArgument& value) { rig.Set(layer, attribute, value); };
    const std::vector<Step> steps = {
        {"the colour", [&] { set(14, CArgument::CArgumentOfColourRgba(CColourRgba(0, 120, 255))); }},
        {"the level", [&] { set(3, CArgument::CArgumentOfFloat(0.5f)); }},
        {"Custom 2", [&] { set(53, CArgument::CArgumentOfFloat(0.6f)); }},
        {"Custom 3", [&] { set(54, CArgument::CArgumentOfFloat(0.3f)); }},
        {"the zoom", [&] { set(9, CArgument::CArgumentOfFloat(0.8f)); }},
        {"the frost", [&] { set(10, CArgument::CArgumentOfFloat(0.5f)); }},
        {"the background", [&] { background->SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(0, 40, 0))); }},
        {"the size", [&] { layer->SetWidth(10); }},
        {"a size taken and given back before the next tick", [&] {
             // The width ends where it began, so comparing sizes at the tick would show no change,
             // yet the picture has to be right again.
             layer->SetWidth(6);
             layer->SetWidth(10);
         }},
        {"another pattern drawn in between", [&] {
             set(29, CArgument::CArgumentOfUnsigned(kStaticFill));
             // The tick in between makes the layer draw the fill, so the radial picture held
             // before is gone when the pattern returns.
             rig.Tick();
             set(29, CArgument::CArgumentOfUnsigned(kGradientRadial));
         }},
        // Last: the turn then moves on every tick, towards its target.
        {"the turn", [&] { set(34, CArgument::CArgumentOfFloat(0.3f)); }},
    };
    for (const Step& step : steps) {
        step.change();
        rig.Tick();
        expectFresh(step.name);
        // The first tick has to notice the change, and this second one must still show the right
        // picture when nothing else was touched.
        rig.Tick();
        expectFresh(std::string(step.name) + ", a tick later");
    }
    // Shows that the steps did alter the picture.
    EXPECT_TRUE(layer->GetContentImage().Differs(first));
}

} // namespace
