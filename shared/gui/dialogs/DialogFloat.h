#pragma once
#include "gui/Area2.h"

#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;
class CAreaFaderSoft;

// Asks for a level on a horizontal soft fader, with buttons for the minimum,
// the middle and the maximum, arrow keys stepping 1 % and typed percentages
// (up to three digits, each within 2 seconds of the last; a minus first
// makes the number negative).
class CDialogFloat : public CArea2
{
public:
    explicit CDialogFloat(CArea2* parent);
    static CDialogFloat* CreateInto(CArea2* parent) { return new CDialogFloat(parent); }

    float GetValue() const;
    void SetValue(float value);
    void SetMinimum(float value);
    void SetMaximum(float value);
    void SetCaption(const std::string& text);
    void Update();

    CAreaFaderSoft* GetFader() const { return m_fader; }
    CAreaEditField* GetField() const { return m_field; }
    CAreaButtonSoft* GetMinButton() const { return m_min; }
    CAreaButtonSoft* GetMidButton() const { return m_mid; }
    CAreaButtonSoft* GetMaxButton() const { return m_max; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnFader(void* owner, CAreaFaderSoft* fader);

    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_min = nullptr;
    CAreaButtonSoft* m_mid = nullptr;
    CAreaButtonSoft* m_max = nullptr;
    CAreaFaderSoft* m_fader = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaEditField* m_field = nullptr;
    std::int32_t m_digitCount = 0;
    float m_digitTimer = 0;
    bool m_minusPending = false;
};
