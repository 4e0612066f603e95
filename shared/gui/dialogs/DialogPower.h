#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CAreaCaptionBar;
class CAreaLabel;
class CAreaProgressBar;

// The shut-down dialog shown while the operator holds the Power button: its
// bar fills over the four seconds its text promises, and once full the
// program is asked to quit (an SDL quit event at every tick until the
// dialog is removed). Releasing the button earlier removes it, and nothing
// happens.
class CDialogPower : public CArea2
{
public:
    // The bar fills at this rate per second.
    static constexpr float kFillPerSecond = 0.25f;

    explicit CDialogPower(CArea2* parent);

    CAreaProgressBar* GetProgressBar() const { return m_bar; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaLabel* GetHoldLabel() const { return m_hold; }
    CAreaLabel* GetReleaseLabel() const { return m_release; }
    // The quit events posted so far.
    std::int32_t GetQuitRequests() const { return m_quitRequests; }

    void OnTick(double seconds) override;
    void Layout() override;

private:
    CAreaCaptionBar* m_captionBar;
    CAreaLabel* m_hold;
    CAreaLabel* m_release;
    CAreaProgressBar* m_bar;
    std::int32_t m_quitRequests = 0;
};
