/*
 * Lets the user pick a number, with the spinner holding the value and the dialog only steering it.
 * Setters and GetValue pass straight to the spinner, while OnKeyDown turns arrows and digits into
 * spinner calls and Return and Escape into button presses. The buttons close the dialog through
 * the shared callbacks.
 */
#include "gui/dialogs/DialogUnsigned.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaUpDownDual.h"

#include <SDL.h>

CDialogUnsigned::CDialogUnsigned(CArea2* parent) : CArea2(parent, false, 400, 250)
{
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Set Value", true, true);
    m_spinner = CAreaUpDownDual::CreateInto(this);
    // The change handler does nothing, since the value is fetched with GetValue when it is wanted.
    m_spinner->SetOnChange(nullptr, [](void*, CAreaUpDownSingle*) {});
    // Starting range of 1 to 32, until the caller sets other limits.
    m_spinner->SetMinimum(1);
    m_spinner->SetMaximum(32);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_ok->SetOnClick(this, &dialog_look::CloseWithOk);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &dialog_look::CloseWithCancel);
    AddChild(m_captionBar);
    AddChild(m_spinner);
    AddChild(m_ok);
    AddChild(m_cancel);
}

std::uint32_t CDialogUnsigned::GetValue() const
{
    return m_spinner->GetValue();
}

void CDialogUnsigned::SetValue(std::uint32_t value)
{
    m_spinner->SetValue(value);
}

void CDialogUnsigned::SetMinimum(std::int32_t value)
{
    m_spinner->SetMinimum(value);
}

void CDialogUnsigned::SetMaximum(std::int32_t value)
{
    m_spinner->SetMaximum(value);
}

void CDialogUnsigned::SetWrap(bool wrap)
{
    m_spinner->SetWrap(wrap);
}

void CDialogUnsigned::SetCaption(const std::string& text)
{
    m_captionBar->SetCaption(text, true, true);
}

void CDialogUnsigned::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_RETURN) {
        m_ok->SimulatePress();
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
    } else if (key == SDLK_DOWN) {
        m_spinner->PressDown();
    } else if (key == SDLK_UP) {
        m_spinner->PressUp();
    } else if (key >= SDLK_0 && key <= SDLK_9) {
        const std::uint32_t d = static_cast<std::uint32_t>(key - SDLK_0);
        // The first digit replaces the value and the next two are appended: 1, 2, 5 ask for 1,
        // then 1 * 10 + 2 = 12, then 12 * 10 + 5 = 125, if the raw value is what was last set. The
        // count runs 0, 1, 2 and back to 0.
        m_spinner->SetValue(m_digitCount == 0 ? d : m_spinner->GetRawValue() * 10 + d);
        m_digitCount = m_digitCount >= 2 ? 0 : m_digitCount + 1;
    } else {
        // Leaves handled as it came, so other keys are not claimed.
        return;
    }
    handled = true;
}

// Arrows and digits act entirely on the press; only the two buttons need a release.
void CDialogUnsigned::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_RETURN) {
        m_ok->SimulateRelease();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulateRelease();
        handled = true;
    }
}

void CDialogUnsigned::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t x0 = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    const std::int32_t c = static_cast<std::int32_t>(static_cast<std::uint32_t>(h - 16) / 5);
    // Ok sits above Cancel. At 400 x 250 both are (250 - 16) / 5 = 46 high, with Cancel at y 203
    // and Ok at 203 - 46 - 4 = 153.
    m_cancel->SetRect(CRect(w - 101, h - c - 1, 100, c));
    m_ok->SetRect(CRect(m_cancel->GetX(), m_cancel->GetY() - c - 4, 100, c));
    m_spinner->SetRect(CRect(x0, 1, m_ok->GetX() - x0 - 4, h - 2));
}
