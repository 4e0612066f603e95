/*
 * Connects a group of timecode source choices to the timecode manager. A choice goes through
 * OnSource to the manager, and a change of source there comes back through OnNotify into the
 * group. The manager is observed only while the page is visible.
 */
#include "gui/windows/options/WindowOptionsCommTimecode.h"

#include "engine/vocabulary/Notification.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/windows/options/GroupTimecodeSource.h"
#include "proxy/ProxyCue.h"
#include "proxy/timecode/PrxTimecodeManager.h"

CWindowOptionsCommTimecode::CWindowOptionsCommTimecode(CArea2* parent, CProxyCue* hub)
    : CArea2(parent, false)
    , m_timecode(hub ? hub->GetTimecodeManager() : nullptr)
{
    SetName("CWindowOptionsCommTimecode");
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Communication", true, false);
    AddChild(m_captionBar);
    m_group = new CGroupTimecodeSource(this);
    m_group->SetCallback(this, &CWindowOptionsCommTimecode::OnSource);
    AddChild(m_group);
}

void CWindowOptionsCommTimecode::OnSource(void* owner, CGroupTimecodeSource* group)
{
    auto* page = static_cast<CWindowOptionsCommTimecode*>(owner);
    if (page->m_timecode)
        page->m_timecode->SetSource(group->GetSource());
}

void CWindowOptionsCommTimecode::OnVisibilityChanged()
{
    // With no hub, or after a release, there is nothing to observe.
    if (!m_timecode)
        return;
    if (IsVisible() && !m_watching) {
        m_watching = true;
        Observe(m_timecode);
        // Fetches the source anew, since changes made while hidden were not notified.
        m_group->SetSource(m_timecode->GetSource());
    } else if (!IsVisible() && m_watching) {
        m_watching = false;
        Unobserve(m_timecode);
    }
}

void CWindowOptionsCommTimecode::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject || subject != m_timecode)
        return;
    if (notification == NOTIFY_RELEASE) {
        m_timecode = nullptr;
        // The manager is the only subject, so its release ends the watching altogether.
        m_watching = false;
        return;
    }
    if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_SOURCE)
        m_group->SetSource(m_timecode->GetSource());
}

void CWindowOptionsCommTimecode::Layout()
{
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), GetHeight()));
    // The group keeps its own size and sits at the bottom: a group 200 high on a page of 600
    // starts at 400.
    m_group->SetRect(CRect(m_captionBar->GetWidth() + 4, GetHeight() - m_group->GetHeight(), m_group->GetWidth(),
                           m_group->GetHeight()));
}
