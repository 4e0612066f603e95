#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaUpDownDual;

// Asks for a whole number on a two-digit spinner, set with its buttons, the
// arrow keys or up to three typed digits (a fourth starts a new number).
class CDialogUnsigned : public CArea2
{
public:
    explicit CDialogUnsigned(CArea2* parent);
    static CDialogUnsigned* CreateInto(CArea2* parent) { return new CDialogUnsigned(parent); }

    std::uint32_t GetValue() const;
    void SetValue(std::uint32_t value);
    void SetMinimum(std::int32_t value);
    void SetMaximum(std::int32_t value);
    void SetWrap(bool wrap);
    void SetCaption(const std::string& text);
    CAreaUpDownDual* GetSpinner() const { return m_spinner; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    CAreaUpDownDual* m_spinner = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    std::int32_t m_digitCount = 0;
};
