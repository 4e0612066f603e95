#pragma once
#include "gui/Area2.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <string>

// A skin-image button with a small lamp, mirroring states such as a button
// held down on a remote panel. It has only press and release callbacks, and
// they come in pairs: a disabled button ignores presses, and a press it
// reported always gets its release, even when the button was disabled in
// between. The lamp is not drawn until SetLed is first called; then it shows
// "led_off" or "led_on" tinted red.
class CAreaButtonLed : public CArea2
{
public:
    using PressCallback = void (*)(void* owner, CAreaButtonLed* button, int pointerButton);
    using ReleaseCallback = void (*)(void* owner, CAreaButtonLed* button);

    static constexpr CColourRgba kLedOn = CColourRgba(255, 0, 0, 255);
    static constexpr CColourRgba kLedOff = CColourRgba(0, 0, 0, 255);

    // The looks "button_up"/"button_down", or with wide "button_wide_...",
    // or with menu "button_menu_..."; the area takes the down image's size.
    CAreaButtonLed(CArea2* parent, bool wide, bool menu);
    static CAreaButtonLed* CreateInto(CArea2* parent, bool wide, bool menu);

    void SetOnPress(void* owner, PressCallback function)
    {
        m_pressOwner = owner;
        m_press = function;
    }
    void SetOnRelease(void* owner, ReleaseCallback function)
    {
        m_releaseOwner = owner;
        m_release = function;
    }

    // The held-down look from code; no callback.
    void SetPressed(bool pressed);
    bool IsPressed() const { return m_pressed; }
    void SetLed(bool on);
    const CColourRgba& GetLedColour() const { return m_ledColour; }
    void SetText(const std::string& text, bool translate);
    const std::string& GetText() const { return m_caption; }
    virtual void SetIcon(const CQuorvixImage& icon);

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void Draw(CBaseImage& target) override;

private:
    // The vertical centre of the caption's line, clear of a lamp at lampTop.
    std::int32_t CaptionCentre(std::int32_t lampTop) const;

    void* m_pressOwner = nullptr;
    PressCallback m_press = nullptr;
    void* m_releaseOwner = nullptr;
    ReleaseCallback m_release = nullptr;
    std::string m_caption;
    CQuorvixImage m_icon;
    CQuorvixImage m_upImage;
    CQuorvixImage m_downImage;
    CQuorvixImage m_ledOnImage;
    CQuorvixImage m_ledOffImage;
    bool m_pressed = false;
    CColourRgba m_ledColour = CColourRgba(0u);
    // A press callback ran and its release is still owed.
    bool m_pressReported = false;
};
