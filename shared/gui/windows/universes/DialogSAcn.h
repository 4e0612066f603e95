#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaUpDownTriple;

// Edits the sACN output of universes: whether it is on and the sACN
// universe number, 1 to 63999. Digits typed compose the number (a pause of
// 2 seconds starts a new one); the Up and Down keys step it once on release
// and faster while held.
//
// Result 1 for Ok, 2 for Cancel. User-interface thread only.
class CDialogSAcn : public CArea2
{
public:
    static constexpr std::uint32_t kMinimum = 1;
    static constexpr std::uint32_t kMaximum = 63999;

    explicit CDialogSAcn(CArea2* parent);

    // Also enables or disables the spinner.
    void SetEnabled(bool enabled);
    bool GetEnabled() const;
    void SetUniverse(std::uint32_t universe);
    std::uint32_t GetUniverse() const;

    CAreaCheckbox* GetEnabledBox() const { return m_enabled; }
    CAreaUpDownTriple* GetSpinner() const { return m_spinner; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    void FollowEnabled();
    // Steps the value, kept within the range.
    void Step(std::int32_t delta);
    void TypeDigit(std::uint32_t digit);

    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaCheckbox* m_enabled = nullptr;
    CAreaUpDownTriple* m_spinner = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    // Seconds left before a held arrow key steps faster; -1 while idle.
    float m_upHold = -1;
    float m_downHold = -1;
    std::uint32_t m_digits = 0;
    float m_digitTimeout = 0;
};
