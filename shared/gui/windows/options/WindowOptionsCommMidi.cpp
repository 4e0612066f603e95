/*
 * Places a Refresh button to the left of two MIDI device views, one for slot 0 and one for slot 1,
 * and passes its press to the MIDI manager. The views get the hub and their slot number.
 */
#include "gui/windows/options/WindowOptionsCommMidi.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/options/ViewOptionsMidiDevice.h"
#include "proxy/ProxyCue.h"
#include "proxy/midi/PrxMidiManager.h"

CWindowOptionsCommMidi::CWindowOptionsCommMidi(CArea2* parent, CProxyCue* hub)
    : CArea2(parent, false, 300, 200)
    , m_manager(hub ? hub->GetMidiManager() : nullptr)
{
    SetName("CWindowOptionsCommMidi");
    for (std::uint32_t slot = 0; slot < 2; ++slot) {
        m_views[slot] = new CViewOptionsMidiDevice(this, hub, slot);
        AddChild(m_views[slot]);
    }
    m_refresh = soft_buttons::Add(this, "Refresh", true, "Refresh", &CWindowOptionsCommMidi::OnRefresh);
}

void CWindowOptionsCommMidi::OnRefresh(void* owner, CAreaButton*)
{
    auto* page = static_cast<CWindowOptionsCommMidi*>(owner);
    // The manager is null when the page was built without a hub; the press then does nothing.
    if (page->m_manager)
        page->m_manager->Refresh();
}

void CWindowOptionsCommMidi::Layout()
{
    m_refresh->SetRect(CRect(0, 0, 100, 100));
    // Read from the button's rectangle, so the button must be placed first.
    const std::int32_t x = m_refresh->GetRect().GetRight() + 4;
    DistributeAreas({m_views[0], m_views[1]}, CRect(x, 0, GetWidth() - x, GetHeight()), 4, false);
}
