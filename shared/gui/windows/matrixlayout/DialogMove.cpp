/*
 * Lets the user set two bounded numbers by digits, arrows or spinner and answer with Ok or Cancel.
 * Keys go by m_yFocused to one of the two spinners; Type builds a number while m_digits counts its
 * digits, and OnTick ends the entry once m_idle reaches the pause. The spinners hold the values
 * themselves, so SetValues presets them and GetX and GetY read them back.
 */
#include "gui/windows/matrixlayout/DialogMove.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/widgets/SoftButtons.h"

#include <SDL.h>

#include <algorithm>

namespace {

const CColourRgba kFocused(255, 255, 255, 255);
const CColourRgba kUnfocused(127, 127, 127, 255);
constexpr uint32_t kDigitsPerEntry = 3;
constexpr double kPause = 1.0;
constexpr int32_t kSpinnerHeight = 150;

} // namespace

CDialogMove::CDialogMove(CArea2* parent) : CArea2(parent, false, 550, 300)
{
    SetName("CDialogMove");
    SetBackgroundColour(dialog_look::Background());
    m_caption = new CAreaCaptionBar(this, false);
    AddChild(m_caption);
    // Each value is set before its change handler is attached, because RefreshColours uses both
    // spinners and m_y is still null while m_x is being set up.
    for (CAreaUpDownTriple** spinner : {&m_x, &m_y}) {
        *spinner = CAreaUpDownTriple::CreateInto(this);
        (*spinner)->SetMinimum(0);
        (*spinner)->SetMaximum(static_cast<int32_t>(kMaximum));
        (*spinner)->SetValue(0);
        (*spinner)->SetOnChange(this, [](void* owner, CAreaUpDownSingle*) { static_cast<CDialogMove*>(owner)->RefreshColours(); });
        AddChild(*spinner);
    }
    m_x->SetName("X");
    m_y->SetName("Y");
    for (CAreaLabel** label : {&m_xLabel, &m_yLabel}) {
        *label = CAreaLabel::CreateInto(this, false, false);
        (*label)->SetAlignment(2);
        AddChild(*label);
    }
    m_caption->SetCaption("Move Members", true, true);
    m_xLabel->SetText("Move X", true, false);
    m_yLabel->SetText("Move Y", true, false);
    m_ok = soft_buttons::Add(this, "Ok", true, "Ok", &dialog_look::CloseWithOk);
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &dialog_look::CloseWithCancel);
    SetFocus(m_x);
    RefreshColours();
}

void CDialogMove::SetCaption(const std::string& text)
{
    m_caption->SetCaption(text, true, true);
    // "SET POSITION MEMBERS" gives "SET X" and "SET Y". A caption without a blank leaves the
    // labels as they were.
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return;
    const std::string word = text.substr(0, blank);
    m_xLabel->SetText(word + " X", false, false);
    m_yLabel->SetText(word + " Y", false, false);
}

void CDialogMove::SetValues(uint32_t x, uint32_t y)
{
    m_x->SetValue(std::min(x, kMaximum));
    m_y->SetValue(std::min(y, kMaximum));
    RefreshColours();
}

uint32_t CDialogMove::GetX() const
{
    return std::min(m_x->GetValue(), kMaximum);
}

uint32_t CDialogMove::GetY() const
{
    return std::min(m_y->GetValue(), kMaximum);
}

// Digits and arrows follow m_yFocused, not the input focus, so the two change together here.
// Clearing the digit count makes the next digit start a fresh number.
void CDialogMove::Focus(bool y)
{
    m_yFocused = y;
    m_digits = 0;
    SetFocus(y ? static_cast<CArea2*>(m_y) : static_cast<CArea2*>(m_x));
    RefreshColours();
}

void CDialogMove::RefreshColours()
{
    m_x->SetTextColour(m_yFocused ? kUnfocused : kFocused);
    m_y->SetTextColour(m_yFocused ? kFocused : kUnfocused);
}

// Both numbers follow one rule: a digit starts an entry or adds to it, and
// the spinner keeps what it can hold; 0 is a place like any other.
void CDialogMove::Type(uint32_t digit)
{
    CAreaUpDownTriple* spinner = m_yFocused ? m_y : m_x;
    // Typing 1, 2, 3, 4 gives 1, 12, 123 and then 4, since the count wraps to 0 after the third
    // digit. An arrow key leaves the count alone: 5, a step to 6, then 7 gives 67.
    const uint32_t value = m_digits == 0 ? digit : spinner->GetValue() * 10 + digit;
    spinner->SetValue(std::min(value, kMaximum));
    m_digits = (m_digits + 1) % kDigitsPerEntry;
    RefreshColours();
}

void CDialogMove::OnKeyDown(int key, bool& handled)
{
    m_idle = 0.0;
    if (key == SDLK_ESCAPE) {
        soft_buttons::WorkByKey(m_cancel, true, handled);
        return;
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        Type(static_cast<uint32_t>(key - SDLK_0));
        handled = true;
        return;
    }
    // SDL numbers the keypad keys 1 to 9 and then 0, so 0 closes the range and needs its own case.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_0) {
        Type(key == SDLK_KP_0 ? 0 : static_cast<uint32_t>(key - SDLK_KP_1 + 1));
        handled = true;
        return;
    }
    CAreaUpDownTriple* spinner = m_yFocused ? m_y : m_x;
    switch (key) {
    case SDLK_TAB:
        Focus(!m_yFocused);
        handled = true;
        break;
    case SDLK_RIGHT:
        // Focus is called only on a real change, as it would otherwise cut short a number being
        // typed.
        if (!m_yFocused)
            Focus(true);
        handled = true;
        break;
    case SDLK_LEFT:
        if (m_yFocused)
            Focus(false);
        handled = true;
        break;
    case SDLK_UP:
    case SDLK_DOWN:
        spinner->StepBy(key == SDLK_UP ? 1 : -1);
        RefreshColours();
        handled = true;
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // In X the press is only swallowed and the release moves on to Y. Moving on the press
        // would let the release of the same key reach Ok.
        if (m_yFocused)
            soft_buttons::WorkByKey(m_ok, true, handled);
        handled = true;
        break;
    default:
        break;
    }
}

void CDialogMove::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_ESCAPE) {
        soft_buttons::WorkByKey(m_cancel, false, handled);
        return;
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (m_yFocused)
            soft_buttons::WorkByKey(m_ok, false, handled);
        else
            Focus(true);
        handled = true;
    }
}

void CDialogMove::OnTick(double seconds)
{
    // Counting stops at the pause, so the digits are cleared once per pause and not on each tick.
    // With ticks of 0.4 s the third, at 1.2, clears them.
    if (m_idle < kPause) {
        m_idle += seconds;
        if (m_idle >= kPause)
            m_digits = 0;
    }
}

void CDialogMove::Layout()
{
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), h));
    const int32_t cw = m_caption->GetWidth();
    const int32_t bh = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 4 - 100, h - 4 - bh, 100, bh));
    m_ok->SetRect(CRect(m_cancel->GetX() - 4 - 100, m_cancel->GetY(), 100, bh));
    const int32_t sw = m_x->GetWidth();
    const int32_t y = (h - kSpinnerHeight) / 2;
    // The centres lie evenly about the middle of the space right of the caption: with w 550 and cw
    // 50 they are 180 and 420, around 300.
    m_x->SetRect(CRect(static_cast<int32_t>(0.3 * (w + cw) - sw / 2.0), y, sw, kSpinnerHeight));
    m_y->SetRect(CRect(static_cast<int32_t>(0.7 * (w + cw) - sw / 2.0), y, sw, kSpinnerHeight));
    m_xLabel->SetRect(CRect(m_x->GetX(), y - 30, sw, 20));
    m_yLabel->SetRect(CRect(m_y->GetX(), y - 30, sw, 20));
}
