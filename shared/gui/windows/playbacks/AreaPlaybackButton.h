#pragma once
#include "gui/windows/playbacks/AreaPlaybackControl.h"

#include <cstdint>

class CAreaButton;
class CProxyStagorin;

// One playback button of the button strip, captioned with its position + 1,
// working the playback dashboard it is bound to and coloured by that
// playback's run state.
class CAreaPlaybackButton : public CAreaPlaybackControl
{
public:
    static constexpr std::int32_t kButtonSide = 40;

    CAreaPlaybackButton(CArea2* parent, CProxyStagorin* hub, std::int32_t position);
    static CAreaPlaybackButton* CreateInto(CArea2* parent, CProxyStagorin* hub, std::int32_t position);

    CAreaButton* GetButton() const { return m_button; }

    void Layout() override;

private:
    static void OnButtonPress(void* owner, CAreaButton* button);
    static void OnButtonRelease(void* owner, CAreaButton* button);
    void ShowPlayback() override;

    CAreaButton* m_button = nullptr;
    // The pointer holds the button (see CAreaPlaybackFader).
    bool m_held = false;
};
