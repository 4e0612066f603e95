#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CAreaButton;
class CProxyStagorin;
class CPrxDashboardPlayback;

// One playback button of the button strip, captioned with its position + 1,
// working the playback dashboard it is bound to and coloured by that
// playback's run state.
class CAreaPlaybackButton : public CArea2
{
public:
    static constexpr std::int32_t kButtonSide = 40;

    CAreaPlaybackButton(CArea2* parent, CProxyStagorin* hub, std::int32_t position);
    static CAreaPlaybackButton* CreateInto(CArea2* parent, CProxyStagorin* hub, std::int32_t position);

    void SetPlayback(CPrxDashboardPlayback* playback);
    CPrxDashboardPlayback* GetPlayback() const { return m_playback; }
    std::int32_t GetPosition() const { return m_position; }
    CAreaButton* GetButton() const { return m_button; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;

private:
    static void OnButtonPress(void* owner, CAreaButton* button);
    static void OnButtonRelease(void* owner, CAreaButton* button);
    void Refresh();

    std::int32_t m_position;
    CAreaButton* m_button = nullptr;
    CPrxDashboardPlayback* m_playback = nullptr;
    // The pointer holds the button (see CAreaPlaybackFader).
    bool m_held = false;
};
