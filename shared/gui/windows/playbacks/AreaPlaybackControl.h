#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CPrxDashboardPlayback;

// A strip's control for the playback at one position of its bank: bound to
// that position's playback dashboard (or none), it shows the dashboard
// again whenever it changes.
class CAreaPlaybackControl : public CArea2
{
public:
    CAreaPlaybackControl(CArea2* parent, std::int32_t width, std::int32_t height, std::int32_t position);

    // Binds the dashboard (or none) and shows it.
    void SetPlayback(CPrxDashboardPlayback* playback);
    CPrxDashboardPlayback* GetPlayback() const { return m_playback; }
    std::int32_t GetPosition() const { return m_position; }

    // Any notification of the bound dashboard shows it again.
    void OnNotify(CSubject* subject, std::uint32_t notification) override;

protected:
    // The dashboard's state (or none) on the control's buttons.
    virtual void ShowPlayback() = 0;
    // A released go button ends both its presses, whichever pointer button
    // pressed it.
    void ReleaseGo();

    std::int32_t m_position;
    CPrxDashboardPlayback* m_playback = nullptr;
};
