/*
 * Stacks four sub-pages on one rectangle and lets the tab buttons choose which of them is seen. A
 * press reaches OnTab, which finds the button's index and hands it to SelectTab; that stores the
 * tab, lights its button and calls ShowPages. ShowPages also runs when the whole page is shown or
 * hidden, so a sub-page's visibility depends on both the tab and the page.
 */
#include "gui/windows/options/WindowOptionsComm.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/options/WindowOptionsCommAudio.h"
#include "gui/windows/options/WindowOptionsCommMidi.h"
#include "gui/windows/options/WindowOptionsCommOsc.h"
#include "gui/windows/options/WindowOptionsCommTimecode.h"
#include "proxy/ProxyStagorin.h"

#include <algorithm>

CWindowOptionsComm::CWindowOptionsComm(CArea2* parent, CProxyStagorin* hub) : CArea2(parent, false)
{
    SetName("CWindowOptionsComm");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    static constexpr const char* kTabs[4] = {"MIDI", "OSC & UDP", "Timecode", "Audio"};
    // The index doubles as the ETab value, so the order of kTabs must match the enum.
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i] = soft_buttons::Add(this, kTabs[i], false, kTabs[i], &CWindowOptionsComm::OnTab);
    m_osc = new CWindowOptionsCommOsc(this, hub);
    AddChild(m_osc, true);
    m_midi = new CWindowOptionsCommMidi(this, hub);
    AddChild(m_midi, true);
    m_timecode = new CWindowOptionsCommTimecode(this, hub);
    AddChild(m_timecode, true);
    m_audio = new CWindowOptionsCommAudio(this, hub);
    AddChild(m_audio, true);
    // Comes last because ShowPages dereferences all four sub-pages.
    SelectTab(kMidi);
}

void CWindowOptionsComm::SelectTab(ETab tab)
{
    m_tab = tab;
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->SetOn(ETab(i) == tab);
    ShowPages();
}

void CWindowOptionsComm::ShowPages()
{
    const bool shown = IsVisible();
    m_midi->SetVisible(shown && m_tab == kMidi);
    m_osc->SetVisible(shown && m_tab == kOsc);
    m_timecode->SetVisible(shown && m_tab == kTimecode);
    m_audio->SetVisible(shown && m_tab == kAudio);
}

void CWindowOptionsComm::SetVisible(bool visible)
{
    // The base call goes first, since ShowPages reads IsVisible().
    CArea2::SetVisible(visible);
    ShowPages();
}

void CWindowOptionsComm::OnTab(void* owner, CAreaButton* button)
{
    auto* page = static_cast<CWindowOptionsComm*>(owner);
    for (std::size_t i = 0; i < page->m_tabs.size(); ++i)
        if (page->m_tabs[i] == button)
            page->SelectTab(ETab(i));
}

void CWindowOptionsComm::Layout()
{
    const std::int32_t w = GetWidth();
    // 100 x 100 each where the page is high enough, lower where it is not.
    const std::int32_t side = std::max<std::int32_t>(0, std::min<std::int32_t>(100, (GetHeight() - 4 - 3 * 4) / 4));
    // A height of 416 gives (416 - 16) / 4 = 100 per tab, a height of 216 gives 50.
    std::int32_t y = 4;
    for (CAreaButtonSoft* tab : m_tabs) {
        tab->SetRect(CRect(w - 100, y, 100, side));
        y += side + 4;
    }
    const CRect rest(0, 0, std::max<std::int32_t>(0, w - 104), GetHeight());
    for (CArea2* page : {static_cast<CArea2*>(m_osc), static_cast<CArea2*>(m_midi),
                         static_cast<CArea2*>(m_timecode), static_cast<CArea2*>(m_audio)})
        page->SetRect(rest);
}
