#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;
class CAreaLabel;

// Asks for an unsigned whole number typed into a field, checked while it is
// typed: digits only, within the range the opener sets (0..4294967295 until
// then). Ok stays disabled, with "Invalid value" shown, for any other text.
// Holding Backspace for a second empties the field.
class CDialogNumber : public CArea2
{
public:
    explicit CDialogNumber(CArea2* parent);
    static CDialogNumber* CreateInto(CArea2* parent) { return new CDialogNumber(parent); }

    // 0 for a text Validate refuses.
    std::uint32_t GetValue() const;
    void SetValue(std::uint32_t value);
    void SetCaption(const std::string& text);
    void SetRange(std::uint32_t minimum, std::uint32_t maximum);
    // The number of the text: digits only, within the range.
    bool ReadValue(const std::string& text, std::uint32_t& value) const;
    void Validate();

    CAreaEditField* GetField() const { return m_field; }
    CAreaLabel* GetErrorLabel() const { return m_errorLabel; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnField(void* owner, CAreaEditField* field);

    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaEditField* m_field = nullptr;
    CAreaLabel* m_errorLabel = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    float m_backspaceTimer = 0;
    bool m_backspaceHeld = false;
    std::uint32_t m_minimum = 0;
    std::uint32_t m_maximum = 4294967295u;
};
