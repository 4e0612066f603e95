/*
 * Ties a control to one dashboard playback at a time: SetPlayback moves the observation from the
 * old playback to the new one, and both a new binding and a report from the bound playback lead to
 * ShowPlayback.
 */
#include "gui/windows/playbacks/AreaPlaybackControl.h"

#include "proxy/dashboards/PrxDashboardPlayback.h"

CAreaPlaybackControl::CAreaPlaybackControl(CArea2* parent, std::int32_t width, std::int32_t height,
                                           std::int32_t position)
    : CArea2(parent, false, width, height), m_position(position)
{
}

void CAreaPlaybackControl::SetPlayback(CPrxDashboardPlayback* playback)
{
    if (playback == m_playback)
        return;
    if (m_playback)
        Unobserve(m_playback);
    m_playback = playback;
    if (m_playback)
        Observe(m_playback);
    ShowPlayback();
}

void CAreaPlaybackControl::OnNotify(CSubject* subject, std::uint32_t)
{
    if (subject && subject == m_playback)
        ShowPlayback();
}

void CAreaPlaybackControl::ReleaseGo()
{
    // Both presses are let go, since the caller does not say which one was made.
    if (m_playback) {
        m_playback->SetPressed(1, false);
        m_playback->SetPressed(2, false);
    }
}
