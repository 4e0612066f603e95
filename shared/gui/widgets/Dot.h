#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

// A lamp that is on or off, drawn from the skin images "beat_led_on" and
// "beat_led_off" at the area's size. Pointer moves pass on to the parent.
class CDot : public CArea2
{
public:
    explicit CDot(CArea2* parent);

    void SetOn(bool on);
    bool IsOn() const { return m_on; }

    void OnPointerMove(const CPoint& point) override { ForwardPointerMoveToParent(point); }
    void Layout() override { m_loaded = false; }
    void Draw(CBaseImage& view) override;

private:
    bool m_on = false;
    bool m_loaded = false;
    CQuorvixImage m_onImage;
    CQuorvixImage m_offImage;
};
