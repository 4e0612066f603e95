/*
 * Couples a beat display and two LED buttons to the tempo dashboard in both directions. Widget
 * callbacks meet in OnControl, which recognises the widget by its address and writes its present
 * value to the dashboard; a notification leads to Refresh, which copies the dashboard's state back
 * to the widgets. Tab and Pause take a separate way through m_heldKeys. Without a dashboard,
 * OnControl does nothing and Refresh only turns the two lamps off.
 */
#include "gui/windows/playbacks/AreaTempo.h"

#include "gui/widgets/AreaButtonLed.h"
#include "gui/windows/playbacks/DisplayBeat.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardTempo.h"

#include <SDL.h>

namespace {

constexpr std::int32_t kCaptionFontSize = 9;

} // namespace

CAreaTempo::CAreaTempo(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false), m_dashboard(hub ? hub->GetDashboardTempo() : nullptr)
{
    SetName("CAreaTempo");
    m_tempo = CAreaButtonLed::CreateInto(this, false, false);
    m_tempo->SetText("Tempo", true);
    m_break = CAreaButtonLed::CreateInto(this, false, false);
    m_break->SetText("Break", true);
    for (CAreaButtonLed* button : {m_tempo, m_break}) {
        // "Tempo" fits a standard LED button only a size smaller.
        button->SetFontSize(kCaptionFontSize);
        button->SetOnPress(this, &CAreaTempo::OnButtonPress);
        button->SetOnRelease(this, &CAreaTempo::OnButtonRelease);
    }
    m_beat = CDisplayBeat::CreateInto(this);
    m_beat->SetOnChange(this, &CAreaTempo::OnBeatChange);
    if (m_dashboard)
        Observe(m_dashboard);
    // Refresh uses the three widgets unchecked, so it can't run before they exist.
    Refresh();
    // The 3 is the gap between display and buttons, and must match the one in Layout.
    SetSize(m_tempo->GetWidth() + m_break->GetWidth(), m_beat->GetHeight() + m_break->GetHeight() + 3);
}

CAreaTempo* CAreaTempo::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* area = new CAreaTempo(parent, hub);
    if (parent)
        parent->AddChild(area);
    return area;
}

void CAreaTempo::OnButtonPress(void* owner, CAreaButtonLed* button, int)
{
    static_cast<CAreaTempo*>(owner)->OnControl(button);
}

void CAreaTempo::OnButtonRelease(void* owner, CAreaButtonLed* button)
{
    static_cast<CAreaTempo*>(owner)->OnControl(button);
}

void CAreaTempo::OnBeatChange(void* owner, CDisplayBeat* display)
{
    static_cast<CAreaTempo*>(owner)->OnControl(display);
}

void CAreaTempo::OnControl(CArea2* control)
{
    if (!m_dashboard)
        return;
    // The same code runs for press and release, because each button is asked for its state instead
    // of being told it.
    if (control == m_beat)
        m_dashboard->SetBpm(static_cast<std::uint32_t>(m_beat->GetBpm()));
    else if (control == m_tempo)
        m_dashboard->SetPressed(0, m_tempo->IsPressed());
    else if (control == m_break)
        m_dashboard->SetPressed(1, m_break->IsPressed());
}

void CAreaTempo::OnNotify(CSubject* subject, std::uint32_t)
{
    if (subject == m_dashboard)
        Refresh();
}

void CAreaTempo::Refresh()
{
    if (!m_dashboard) {
        m_tempo->SetLed(false);
        m_break->SetLed(false);
        return;
    }
    // Dashboard button 0 is Tempo and 1 is Break, here as in OnControl and ButtonOfKey; the three
    // must change together.
    m_tempo->SetPressed(m_dashboard->IsPressed(0));
    // The tap button's lamp stays dark; the beat shows on the display.
    m_tempo->SetLed(false);
    m_break->SetPressed(m_dashboard->IsPressed(1));
    m_break->SetLed(m_dashboard->IsLit(1));
    m_beat->SetMidiClock(m_dashboard->IsFollowingMidi());
    m_beat->SetBpm(m_dashboard->GetBpm());
    // While lamp 0 is dark no beat is passed on, so the display isn't given a new one by this
    // refresh.
    if (m_dashboard->IsLit(0))
        m_beat->SetBeat(m_dashboard->GetBeat());
}

int CAreaTempo::ButtonOfKey(int key)
{
    if (key == SDLK_TAB)
        return 0;
    if (key == SDLK_PAUSE)
        return 1;
    return -1;
}

void CAreaTempo::OnKeyDown(int key, bool& handled)
{
    // The widget isn't touched here; its pressed look follows from the dashboard in Refresh. Other
    // keys are passed on too, as button -1.
    m_heldKeys.Pass(ButtonOfKey(key), true, handled, m_dashboard);
}

void CAreaTempo::OnKeyUp(int key, bool& handled)
{
    m_heldKeys.Pass(ButtonOfKey(key), false, handled, m_dashboard);
}

std::int32_t CAreaTempo::GetBeatDisplayWidth() const
{
    return m_beat->GetWidth();
}

void CAreaTempo::Layout()
{
    // Each step builds on the one before: the display's bottom edge gives the buttons' row, and
    // the right edge of the placed Tempo button gives the left edge of Break.
    m_beat->SetRect(CRect(0, m_beat->GetY(), m_beat->GetWidth(), m_beat->GetHeight()));
    const std::int32_t y = m_beat->GetBottom() + 3;
    m_tempo->SetRect(CRect(m_tempo->GetX(), y, m_tempo->GetWidth(), m_tempo->GetHeight()));
    m_break->SetRect(CRect(m_tempo->GetRect().GetRight(), y, m_break->GetWidth(), m_break->GetHeight()));
}
