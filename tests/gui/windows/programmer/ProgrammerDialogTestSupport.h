#pragma once
// What the tests of the programmer's dialogs share: moving a fader the way
// a pointer does, and clicking an area through the tree that holds it.
#include "gui/Area2.h"
#include "gui/widgets/AreaFaderSoft.h"

#include <cstdint>

namespace programmer_dialog_test {

// Presses the fader's track where the level lies and lets go.
inline void MoveFader(CAreaFaderSoft& fader, float level)
{
    std::int32_t start = 0;
    std::int32_t end = 0;
    fader.GetTrackRange(start, end);
    float share = (level - fader.GetMinimum()) / (fader.GetMaximum() - fader.GetMinimum());
    // An upright fader has its top at level 1.
    if (!fader.IsHorizontal())
        share = 1 - share;
    const auto along = static_cast<std::int32_t>(static_cast<float>(start) + share * static_cast<float>(end - start));
    const CPoint at = fader.IsHorizontal() ? CPoint(along, fader.GetHeight() / 2) : CPoint(fader.GetWidth() / 2, along);
    bool handled = false;
    fader.OnPointerDown(at, 1, handled);
    fader.OnPointerUp(at, handled);
}

// The area's centre in the root's coordinates.
inline CPoint CentreIn(const CArea2& area, const CArea2& root)
{
    CPoint point = area.GetRect().GetCentre();
    for (const CArea2* up = area.GetParent(); up && up != &root; up = up->GetParent())
        point = CPoint(point.GetX() + up->GetX(), point.GetY() + up->GetY());
    return point;
}

// A press and release at the area's centre, routed from the root.
inline void ClickOn(CArea2& root, const CArea2& target)
{
    const CPoint at = CentreIn(target, root);
    bool pressed = false;
    root.PointerDown(0, at, 1, pressed);
    bool released = false;
    root.PointerUp(0, at, released);
}

} // namespace programmer_dialog_test
