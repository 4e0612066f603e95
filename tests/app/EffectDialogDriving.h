#pragma once
// The programmer view's effect dialog driven as an operator drives it: the
// Position page's FX button opens it, "Circle" is clicked in its list and
// the "Size" and "Speed" faders are clicked well up their tracks, so that
// the selected heads run a circle that shows on the wire.
#include "DeskRun.h"

#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "gui/windows/programmer/DialogFx.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace desktest {

// Opens the effect dialog from the Position page's FX button and picks a
// circle with the size and speed well up; the dialog stays open.
inline void PickCircle(DeskRun& desk, CAreaViewProgrammer* view)
{
    CArea2* shapeFx = view->FindControl(1, Feature::Shape, CAreaViewProgrammer::kEffect);
    ASSERT_NE(shapeFx, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return shapeFx->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(shapeFx)));
    ASSERT_TRUE(desk.RunUntil([&] { return view->GetShapeDialog() != nullptr; }));
    CDialogFx* effect = view->GetShapeDialog();
    std::int32_t circleRow = -1;
    for (std::size_t row = 0; row < effect->GetShapes().size(); ++row)
        if (effect->GetShapes()[row] == 1)
            circleRow = static_cast<std::int32_t>(row);
    ASSERT_GE(circleRow, 0);
    desk.Frames(0.2);
    ASSERT_TRUE(desk.Click(CellMiddle(effect->GetGrid(), 0, circleRow)));
    ASSERT_TRUE(desk.RunUntil([&] { return effect->GetValue().GetShape() == 1; }));
    // A size well up the "Size" fader, so that the circle shows.
    for (CAreaFaderSoft* fader : {effect->GetSizeFader(), effect->GetSpeedFader()}) {
        const bool across = fader->IsHorizontal();
        ASSERT_TRUE(desk.Click(InWindow(fader, across ? fader->GetWidth() * 3 / 4 : fader->GetWidth() / 2,
                                        across ? fader->GetHeight() / 2 : fader->GetHeight() / 4)));
        desk.Frames(0.2);
    }
}

} // namespace desktest
