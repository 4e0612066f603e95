/*
 * Edits one level that lives in m_fader; the dialog keeps no copy of it. Setters, buttons and keys
 * change the fader, and Update copies its range and level back into the button texts and the edit
 * field. Levels are fractions while the texts are percentages, so 0.25 shows as 25. While digits
 * are typed, the field's text is the number being built, and m_digitCount and m_minusPending
 * decide how the next digit joins it until OnTick resets them after a pause.
 */
#include "gui/dialogs/DialogFloat.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaFaderSoft.h"

#include <SDL.h>

#include <cstdio>

namespace {

// The format must take exactly one double. snprintf cuts the text at 63 characters and still
// terminates it.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

CDialogFloat::CDialogFloat(CArea2* parent) : CArea2(parent, false, 500, 250)
{
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("set value", true, true);
    m_fader = new CAreaFaderSoft(this, true, true);
    m_fader->SetOnChange(this, &CDialogFloat::OnFader);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_min = new CAreaButtonSoft(this, false);
    m_mid = new CAreaButtonSoft(this, false);
    m_max = new CAreaButtonSoft(this, false);
    m_field = new CAreaEditField(this, false, true);
    // One handler serves all five buttons and tells them apart by pointer, so they must all exist
    // before this loop.
    for (CAreaButtonSoft* button : {m_ok, m_cancel, m_min, m_mid, m_max})
        button->SetOnClick(this, &CDialogFloat::OnButton);
    AddChild(m_captionBar);
    AddChild(m_fader);
    AddChild(m_ok);
    AddChild(m_cancel);
    AddChild(m_min);
    AddChild(m_mid);
    AddChild(m_max);
    AddChild(m_field);
    // Reads the fader and writes to the field and the three range buttons, so it has to follow
    // their creation.
    Update();
}

float CDialogFloat::GetValue() const
{
    return m_fader ? m_fader->GetMaxLevel() : 0.0f;
}

void CDialogFloat::SetValue(float value)
{
    if (value == GetValue())
        return;
    m_fader->SetLevel(value);
    Update();
}

void CDialogFloat::SetMinimum(float value)
{
    m_fader->SetMinimum(value);
    Update();
}

void CDialogFloat::SetMaximum(float value)
{
    m_fader->SetMaximum(value);
    Update();
}

void CDialogFloat::SetCaption(const std::string& text)
{
    m_captionBar->SetCaption(text, true, true);
}

void CDialogFloat::Update()
{
    const float minimum = m_fader->GetMinimum();
    const float maximum = m_fader->GetMaximum();
    m_min->SetText(Format("%.0f%%", static_cast<double>(minimum) * 100), false);
    m_max->SetText(Format("%.0f%%", static_cast<double>(maximum) * 100), false);
    m_mid->SetText(Format("%.0f%%", (static_cast<double>(minimum) + (maximum - minimum) * 0.5) * 100), false);
    m_field->SetText(Format("%.0f", static_cast<double>(m_fader->GetMaxLevel()) * 100), false);
}

// The owner is cast back without a check, so it must be the dialog that was registered with
// SetOnClick. The closing Update brings the field in line with a level set here.
void CDialogFloat::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogFloat*>(owner);
    const float minimum = self->m_fader->GetMinimum();
    const float maximum = self->m_fader->GetMaximum();
    if (button == self->m_ok)
        self->SetDialogResult(1);
    else if (button == self->m_cancel)
        self->SetDialogResult(2);
    else if (button == self->m_min)
        self->m_fader->SetLevel(minimum);
    else if (button == self->m_max)
        self->m_fader->SetLevel(maximum);
    else if (button == self->m_mid)
        self->m_fader->SetLevel(minimum + (maximum - minimum) * 0.5f);
    self->Update();
}

void CDialogFloat::OnFader(void* owner, CAreaFaderSoft*)
{
    static_cast<CDialogFloat*>(owner)->Update();
}

void CDialogFloat::OnKeyDown(int key, bool& handled)
{
    // Return and Escape only press their button here; OnKeyUp gives the matching release.
    if (key == SDLK_RETURN) {
        m_ok->SimulatePress();
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
    } else if (key == SDLK_RIGHT || key == SDLK_UP) {
        m_fader->SetLevel(m_fader->GetMaxLevel() + 0.01f);
    } else if (key == SDLK_LEFT || key == SDLK_DOWN) {
        m_fader->SetLevel(m_fader->GetMaxLevel() - 0.01f);
    } else if (key == SDLK_MINUS || key == SDLK_KP_MINUS) {
        // A minus changes no level by itself. It waits for the digit that starts a number, so
        // minus and then 5 gives -5 and the level -0.05.
        m_minusPending = true;
        return;
    } else if ((key >= SDLK_0 && key <= SDLK_9) || (key >= SDLK_KP_1 && key <= SDLK_KP_0)) {
        int d = 0;
        // SDL orders the keypad codes 1 to 9 and then 0, which is why the range above ends at
        // SDLK_KP_0 and why 0 needs its own case.
        if (key >= SDLK_0 && key <= SDLK_9)
            d = key - SDLK_0;
        else
            d = key == SDLK_KP_0 ? 0 : key - SDLK_KP_1 + 1;
        int v = 0;
        if (m_digitCount != 0) {
            std::sscanf(m_field->GetText().c_str(), "%i", &v);
            const float low = m_fader->GetMinimum() * 100;
            const float high = m_fader->GetMaximum() * 100;
            // Limits the number typed so far to the fader's range before another digit is added.
            // The longer number is not limited again here.
            if (static_cast<float>(v) < low)
                v = static_cast<int>(low);
            if (static_cast<float>(v) > high)
                v = static_cast<int>(high);
            // The digit moves away from zero on both sides: 7 then 5 gives 75, and -1 then 2 gives
            // -10 - 2 = -12.
            v = v * 10 + (v < 0 ? -d : d);
        } else if (m_minusPending) {
            v = -d;
            m_minusPending = false;
        } else {
            v = d;
        }
        m_field->SetText(std::to_string(v), false);
        int back = 0;
        // The level is taken from the text the field now holds, so 75 becomes 0.75.
        std::sscanf(m_field->GetText().c_str(), "%i", &back);
        m_fader->SetLevel(static_cast<float>(back) / 100.0f);
        // Runs 0, 1, 2 and back to 0, so a fourth digit starts a new number. Each digit also
        // restarts the two second wait.
        m_digitCount = m_digitCount >= 2 ? 0 : m_digitCount + 1;
        m_digitTimer = 2;
    } else {
        return;
    }
    handled = true;
}

void CDialogFloat::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_RETURN) {
        m_ok->SimulateRelease();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulateRelease();
        handled = true;
    }
}

void CDialogFloat::OnTick(double seconds)
{
    if (m_digitTimer > 0) {
        m_digitTimer -= static_cast<float>(seconds);
        // After the pause the next digit replaces the number instead of extending it, and a
        // waiting minus is dropped.
        if (m_digitTimer <= 0) {
            m_digitCount = 0;
            m_minusPending = false;
        }
    }
}

// The order matters: Ok is placed from Cancel, and the middle button and the field from the fader.
// Buttons take a fifth of the height less 16, so a height of 250 gives 46.
void CDialogFloat::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t x0 = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    const std::int32_t c = static_cast<std::int32_t>(static_cast<std::uint32_t>(h - 16) / 5);
    m_cancel->SetRect(CRect(w - m_cancel->GetWidth() - 4, h - c - 4, m_cancel->GetWidth(), c));
    m_ok->SetRect(CRect(m_cancel->GetX() - m_cancel->GetWidth() - 4, m_cancel->GetY(), m_cancel->GetWidth(), c));
    m_fader->SetRect(CRect(x0, h / 2 - m_fader->GetHeight() / 2, w - x0 - 1, m_fader->GetHeight()));
    m_min->SetRect(CRect(x0, 4, 60, 60));
    m_mid->SetRect(CRect(m_fader->GetX() + m_fader->GetWidth() / 2 - 30, 4, 60, 60));
    m_max->SetRect(CRect(w - 60 - 4, 4, 60, 60));
    m_field->SetRect(CRect(m_fader->GetX(), m_cancel->GetY(), m_ok->GetWidth(), c));
}
