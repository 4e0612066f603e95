/*
 * Builds the fader strip, binds its eight faders to the items of the fader bank and passes Page Up
 * and Page Down to that bank as held buttons. Each bank notification, whatever its number, binds
 * the faders again and refreshes the paging buttons. KeyDown and KeyUp are empty in this class, so
 * keys enter through OfferKey, and OnKeyDown and OnKeyUp then feed m_heldKeys.
 */
#include "gui/windows/playbacks/AreaBankFader.h"

#include "gui/windows/playbacks/PageButtons.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/windows/playbacks/AreaSelection.h"
#include "gui/windows/playbacks/AreaTempo.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardBank.h"

#include <SDL.h>

#include <algorithm>

CAreaBankFader::CAreaBankFader(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 700, 389), m_dashboard(hub ? hub->GetDashboardFaderBank() : nullptr)
{
    SetName("CAreaBankFader");
    m_display = CAreaDisplayPlayback::CreateInto(this, hub, 0);
    m_pages.Make(this, m_dashboard);
    m_up = m_pages.GetUp();
    m_down = m_pages.GetDown();
    m_tempo = CAreaTempo::CreateInto(this, hub);
    m_selection = CAreaSelection::CreateInto(this, hub);
    for (std::int32_t position = 0; position < 8; ++position)
        m_faders.push_back(CAreaPlaybackFader::CreateInto(this, hub, position));
    {
        // Made only to be measured: the skin decides its size.
        CAreaButtonLed probe(this, false, false);
        // Only the width outlives this block; Layout compares the strip's width with it.
        m_ledWidth = probe.GetWidth();
    }
    if (m_dashboard) {
        Observe(m_dashboard);
        // Fills the faders once without waiting for the bank to report. The number does not
        // matter, as OnNotify ignores it.
        OnNotify(m_dashboard, 0);
    }
}

CAreaBankFader* CAreaBankFader::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* strip = new CAreaBankFader(parent, hub);
    if (parent)
        parent->AddChild(strip);
    return strip;
}

CAreaPlaybackFader* CAreaBankFader::GetFader(int position) const
{
    return position >= 0 && position < static_cast<int>(m_faders.size()) ? m_faders[std::size_t(position)] : nullptr;
}

void CAreaBankFader::OnNotify(CSubject*, std::uint32_t)
{
    for (std::size_t i = 0; i < m_faders.size(); ++i)
        m_faders[i]->SetPlayback(m_dashboard ? m_dashboard->GetItem(std::int32_t(i)) : nullptr);
    m_pages.ShowHeld();
}

int CAreaBankFader::ButtonOfKey(int key)
{
    if (key == SDLK_PAGEUP)
        return 0;
    if (key == SDLK_PAGEDOWN)
        return 1;
    return -1;
}

void CAreaBankFader::OfferKey(int key, bool down, bool& handled)
{
    // The base class is named on purpose: a plain KeyDown or KeyUp call would run this class's
    // empty override and the key would be lost.
    if (down)
        CArea2::KeyDown(key, handled);
    else
        CArea2::KeyUp(key, handled);
}

bool CAreaBankFader::HoldsKey(int key) const
{
    // One holder is enough for a yes. Keys other than the paging pair reach m_heldKeys as -1, here
    // and in the two handlers below, so it has to cope with that value.
    return m_heldKeys.IsHeld(ButtonOfKey(key)) || m_selection->HoldsKey(key) || m_tempo->HoldsKey(key);
}

void CAreaBankFader::OnKeyDown(int key, bool& handled)
{
    m_heldKeys.Pass(ButtonOfKey(key), true, handled, m_dashboard);
}

void CAreaBankFader::OnKeyUp(int key, bool& handled)
{
    m_heldKeys.Pass(ButtonOfKey(key), false, handled, m_dashboard);
}

void CAreaBankFader::Layout()
{
    if (m_faders.size() != 8)
        return;
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    m_display->SetRect(CRect(0, 0, width, m_display->GetHeight()));
    const CRect r(m_display->GetX() + 3, m_display->GetBottom() + 3, m_display->GetWidth() - 6,
                  height - 4 - (m_display->GetBottom() + 3));
    // The leading null slots keep the left column free for the paging buttons, the selection strip
    // and the tempo area, which are placed by hand below. A third one is added from eleven LED
    // button widths on: with a width of 40, from 440.
    std::vector<CArea2*> slots{nullptr, nullptr};
    if (m_ledWidth > 0 && width >= 11 * m_ledWidth)
        slots.push_back(nullptr);
    for (CAreaPlaybackFader* fader : m_faders)
        slots.push_back(fader);
    DistributeAreas(slots, r, 2, true);
    const std::int32_t side = m_down->GetWidth();
    // With the display at x 0 and a side of 40, down starts at 3 and up at 43, so the span below
    // is 80.
    m_down->SetRect(CRect(r.GetX(), r.GetY(), side, side));
    m_up->SetRect(CRect(m_down->GetRect().GetRight(), r.GetY(), side, side));
    const std::int32_t left = m_down->GetX();
    const std::int32_t span = m_up->GetRect().GetRight() - left;
    // This and the tempo area hang from the bottom edge, so a taller strip moves them down, away
    // from the paging buttons. At height 389 with paging buttons of 40, the selection starts at
    // 389 - 200 - 4 = 185.
    m_selection->SetRect(CRect(left, height - 5 * m_up->GetHeight() - 4, span, span));
    // The beat display is wider than the two paging buttons: the tempo area
    // takes its width, over the empty slot beside the column.
    const std::int32_t tempoWidth = std::max(span, m_tempo->GetBeatDisplayWidth());
    m_tempo->SetRect(CRect(left, height - 2 - m_tempo->GetHeight(), tempoWidth, m_tempo->GetHeight()));
}
