/*
 * Declares a coloured panel that reports presses, with the button number, through a plain function
 * pointer. The tinted panel image is kept between draws, so size and colour changes must update
 * it.
 */
#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

// A pressable panel in a colour, the area's text colour.
class CAreaColourSample : public CArea2
{
public:
    using PressCallback = void (*)(void* owner, CAreaColourSample* sample, int button);

    explicit CAreaColourSample(CArea2* parent);

    void SetOnPress(void* owner, PressCallback function);

    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    PressCallback m_press = nullptr;
    // Handed back as the callback's first argument and not otherwise used.
    void* m_pressOwner = nullptr;
    CQuorvixImage m_panelImage;
};
