/*
 * Lets the user switch sACN output on or off and pick a universe number by spinner, typed digits
 * or held arrow keys. The spinner holds the number while it is edited, and the keyboard paths
 * write into it; reading goes through GetUniverse, which applies the range. Key presses only arm
 * the hold timers, OnTick does the repeated stepping and counts down the digit pause, and
 * releasing an arrow adds a final single step. The number can be edited by key only while the box
 * is checked.
 */
#include "gui/windows/universes/DialogSAcn.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/widgets/SoftButtons.h"

#include <SDL.h>

#include <algorithm>

namespace {

// A held arrow key waits this long, steps by one until 1 second is left,
// then by ten.
constexpr float kHoldStart = 3.5f;
// Counted down from 3.5, so a held key rests for 0.5 seconds, steps by one for the next 2 seconds
// (3.0 to 1.0), then by ten until it is released.
constexpr float kHoldSingle = 3.0f;
constexpr float kHoldTens = 1.0f;
constexpr float kDigitPause = 2.0f;
// A number has at most five digits; the sixth starts a new one.
constexpr std::uint32_t kMaxDigits = 5;

} // namespace

CDialogSAcn::CDialogSAcn(CArea2* parent) : CArea2(parent, false, 400, 230)
{
    SetName("CDialogSAcn");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("sACN Settings", true, true);
    AddChild(m_captionBar);
    m_enabled = new CAreaCheckbox(this, true);
    m_enabled->SetText("Enabled", true);
    m_enabled->SetName("Enabled");
    // The callback uses m_spinner, which is created further down, so nothing before that may
    // toggle the box.
    m_enabled->SetOnChange(this, [](void* owner, CAreaCheckbox*) { static_cast<CDialogSAcn*>(owner)->FollowEnabled(); });
    AddChild(m_enabled);
    m_spinner = new CAreaUpDownTriple(this);
    m_spinner->SetName("universe");
    m_spinner->SetFontSize(14);
    m_spinner->SetMinimum(std::int32_t(kMinimum));
    m_spinner->SetMaximum(std::int32_t(kMaximum));
    m_spinner->SetValue(kMinimum);
    AddChild(m_spinner);
    m_ok = soft_buttons::Add(this, "Ok", true, "Ok", &dialog_look::CloseWithOk);
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &dialog_look::CloseWithCancel);
    FollowEnabled();
}

void CDialogSAcn::SetEnabled(bool enabled)
{
    m_enabled->SetChecked(enabled);
    // Called directly, so the spinner's state does not depend on whether SetChecked runs the
    // change callback.
    FollowEnabled();
}

bool CDialogSAcn::GetEnabled() const
{
    return m_enabled->IsChecked();
}

void CDialogSAcn::SetUniverse(std::uint32_t universe)
{
    m_spinner->SetValue(std::clamp(universe, kMinimum, kMaximum));
}

std::uint32_t CDialogSAcn::GetUniverse() const
{
    // The spinner can briefly hold a typed 0; clamping here makes it read as 1.
    return std::clamp(m_spinner->GetValue(), kMinimum, kMaximum);
}

void CDialogSAcn::FollowEnabled()
{
    m_spinner->SetEnabled(GetEnabled());
}

void CDialogSAcn::Step(std::int32_t delta)
{
    // Signed 64-bit arithmetic lets a step pass below zero before it is clamped: 1 - 10 gives -9
    // and becomes 1, where unsigned arithmetic would wrap to a huge number.
    const std::int64_t value = std::int64_t(GetUniverse()) + delta;
    SetUniverse(std::uint32_t(std::clamp<std::int64_t>(value, kMinimum, kMaximum)));
}

void CDialogSAcn::TypeDigit(std::uint32_t digit)
{
    const bool fresh = m_digits == 0 || m_digitTimeout <= 0 || m_digits >= kMaxDigits;
    m_digitTimeout = kDigitPause;
    if (!GetEnabled())
        return;
    if (fresh) {
        m_digits = 0;
        // The spinner's floor would turn a typed 0 into 1 at once; the
        // number it starts is kept as typed until it is read.
        m_spinner->SetValue(digit);
    } else {
        // Appends the digit in decimal: 12 followed by 3 gives 12 * 10 + 3 = 123. Typing 7, 0, 0,
        // 0, 0 reaches 70000, which is capped at 63999.
        const std::uint64_t value = std::uint64_t(m_spinner->GetRawValue()) * 10 + digit;
        SetUniverse(std::uint32_t(std::min<std::uint64_t>(value, kMaximum)));
    }
    ++m_digits;
}

void CDialogSAcn::OnKeyDown(int key, bool& handled)
{
    if (key >= SDLK_0 && key <= SDLK_9) {
        TypeDigit(std::uint32_t(key - SDLK_0));
        handled = true;
        return;
    }
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel)) {
        handled = true;
        return;
    }
    switch (key) {
    case SDLK_UP:
        // Repeated key-down events must not restart the countdown, or a held key would never get
        // past its first wait.
        if (m_upHold < 0)
            m_upHold = kHoldStart;
        handled = true;
        break;
    case SDLK_DOWN:
        if (m_downHold < 0)
            m_downHold = kHoldStart;
        handled = true;
        break;
    default:
        break;
    }
}

void CDialogSAcn::OnKeyUp(int key, bool& handled)
{
    if (key >= SDLK_0 && key <= SDLK_9) {
        handled = true;
        return;
    }
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel)) {
        handled = true;
        return;
    }
    switch (key) {
    case SDLK_UP:
        m_upHold = -1;
        if (GetEnabled())
            Step(1);
        handled = true;
        break;
    case SDLK_DOWN:
        m_downHold = -1;
        if (GetEnabled())
            Step(-1);
        handled = true;
        break;
    default:
        break;
    }
}

void CDialogSAcn::OnTick(double seconds)
{
    if (m_digitTimeout > 0)
        m_digitTimeout = std::max(0.0f, m_digitTimeout - float(seconds));
    // Up wins when both arrows are held, and the Down timer stands still meanwhile. A timer that
    // has run down stays at 0, which still counts as held, so stepping goes on until the release
    // sets it to -1.
    float* hold = m_upHold >= 0 ? &m_upHold : (m_downHold >= 0 ? &m_downHold : nullptr);
    if (!hold)
        return;
    const std::int32_t sign = hold == &m_upHold ? 1 : -1;
    if (*hold < kHoldSingle && GetEnabled())
        Step(sign * (*hold < kHoldTens ? 10 : 1));
    *hold = std::max(0.0f, *hold - float(seconds));
}

void CDialogSAcn::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t caption = m_captionBar->GetWidth();
    const std::int32_t bw = (w - caption - 16) / 3;
    // Four rows with five gaps of 4: a height of 230 gives (230 - 20) / 4 = 52 each. The spinner
    // takes the upper three rows and the width of both buttons.
    const std::int32_t bh = (h - 20) / 4;
    m_cancel->SetRect(CRect(w - 4 - bw, h - 4 - bh, bw, bh));
    m_ok->SetRect(CRect(m_cancel->GetX() - 4 - bw, m_cancel->GetY(), bw, bh));
    m_spinner->SetRect(CRect(m_ok->GetX(), 4, 2 * bw + 4, 3 * bh + 8));
    m_enabled->SetRect(CRect(caption + 4, 4, bw, bh));
}
