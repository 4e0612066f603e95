/*
 * Lets the operator type a whole number and keeps Ok in step with the text. ReadValue is the
 * single judge of a text: GetValue and Validate both go through it, so an enabled Ok and a usable
 * value agree. Typing, the field callbacks, a new value, a new range and the tick all end in
 * Validate, which sets the error text and the Ok state together. Keys and clicks reach the same
 * two buttons, whose callback sets the result.
 */
#include "gui/dialogs/DialogNumber.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

CDialogNumber::CDialogNumber(CArea2* parent) : CArea2(parent, false, 600, 250)
{
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Set Number", true, true);
    m_field = new CAreaEditField(this, false, true);
    m_field->SetFocused(true);
    m_field->SetOnPress(this, &CDialogNumber::OnField);
    m_field->SetOnChange(this, &CDialogNumber::OnField);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_ok->SetOnClick(this, &CDialogNumber::OnButton);
    m_errorLabel = new CAreaLabel(this, true, false);
    m_errorLabel->SetTextColour(CColourRgba(255, 0, 0, 255));
    m_errorLabel->SetDimColour(CColourRgba(255, 0, 0, 255));
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &CDialogNumber::OnButton);
    AddChild(m_captionBar);
    AddChild(m_field);
    AddChild(m_ok);
    AddChild(m_errorLabel);
    AddChild(m_cancel);
    SetFocus(m_field);
    Validate();
}

bool CDialogNumber::ReadValue(const std::string& text, std::uint32_t& value) const
{
    // Ten digits are enough for 4294967295, and the largest ten-digit number still fits 64 bits,
    // so the sum below cannot wrap. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Compared in 64 bits before the narrowing: 4294967296 is refused here instead of becoming 0.
    if (number < m_minimum || number > m_maximum)
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

std::uint32_t CDialogNumber::GetValue() const
{
    std::uint32_t value = 0;
    // A typed 0 and a refused text both give 0; ReadValue tells them apart.
    return ReadValue(m_field->GetText(), value) ? value : 0;
}

void CDialogNumber::SetValue(std::uint32_t value)
{
    // The value is not clamped: one outside the range is shown as it is and leaves Ok disabled.
    m_field->SetText(std::to_string(value), false);
    Validate();
}

void CDialogNumber::SetCaption(const std::string& text)
{
    m_captionBar->SetCaption(text, true, true);
}

void CDialogNumber::SetRange(std::uint32_t minimum, std::uint32_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // The text already in the field may have become valid or invalid under the new limits.
    Validate();
}

void CDialogNumber::Validate()
{
    std::uint32_t value = 0;
    const bool valid = ReadValue(m_field->GetText(), value);
    m_errorLabel->SetText(valid ? "" : "Invalid value", !valid, false);
    m_errorLabel->SetVisible(!valid && IsVisible());
    m_ok->SetEnabled(valid);
}

void CDialogNumber::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogNumber*>(owner);
    if (button == self->m_ok)
        self->SetDialogResult(1);
    else if (button == self->m_cancel)
        self->SetDialogResult(2);
}

void CDialogNumber::OnField(void* owner, CAreaEditField*)
{
    static_cast<CDialogNumber*>(owner)->Validate();
}

void CDialogNumber::OnKeyDown(int key, bool& handled)
{
    std::string text = m_field->GetText();
    bool applied = false;
    // The key edits a copy of the text, which is written back below and then checked.
    ApplyKeyToText(key, text, applied);
    if (key == SDLK_BACKSPACE) {
        m_backspaceTimer = 0;
        m_backspaceHeld = true;
    } else if (key == SDLK_RETURN) {
        m_ok->SimulatePress();
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
    }
    m_field->SetText(text, false);
    Validate();
    handled = true;
}

void CDialogNumber::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_BACKSPACE)
        m_backspaceHeld = false;
    else if (key == SDLK_RETURN)
        m_ok->SimulateRelease();
    else if (key == SDLK_ESCAPE)
        m_cancel->SimulateRelease();
    handled = true;
}

void CDialogNumber::OnTick(double seconds)
{
    // Validate reads IsVisible, so this also brings the error label in line after the dialog is
    // shown or hidden while the field holds text.
    if (!m_field->GetText().empty())
        Validate();
    // Counts only until the timer reaches 1, so one hold empties the field once. Ticks of 0.4, 0.4
    // and 0.3 seconds bring it to 1.1 and clear on the third; the next key down starts again from
    // 0.
    if (m_backspaceHeld && m_backspaceTimer < 1) {
        m_backspaceTimer += static_cast<float>(seconds);
        if (m_backspaceTimer >= 1) {
            m_field->SetText("", false);
            Validate();
        }
    }
}

void CDialogNumber::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t x0 = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    // A height of 250 gives 234 / 5 = 46, so the buttons start at y 204 and end on the bottom
    // edge.
    const std::int32_t c = static_cast<std::int32_t>(static_cast<std::uint32_t>(h - 16) / 5);
    m_cancel->SetRect(CRect(w - 100, h - c, 100, c));
    m_ok->SetRect(CRect(m_cancel->GetX() - 104, m_cancel->GetY(), 100, c));
    m_field->SetRect(CRect(x0, h / 2 - m_field->GetHeight() / 2, w - x0, m_field->GetHeight()));
    m_errorLabel->SetRect(CRect(x0, m_cancel->GetY() + c / 2 - m_errorLabel->GetHeight() / 2, m_ok->GetWidth(),
                                m_errorLabel->GetHeight()));
}
