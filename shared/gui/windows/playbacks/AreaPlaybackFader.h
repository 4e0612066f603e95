#pragma once
#include "gui/windows/playbacks/AreaPlaybackControl.h"

#include <cstdint>

class CAreaButton;
class CAreaFader;
class CProxyStagorin;

// One playback fader of the fader strip: the go button on top, the fader
// and, when the area is at least 201 pixels high, the number button (the
// flash button) at the bottom. It works the playback dashboard it is bound
// to, which stands for the playback at its position in the current bank,
// and shows that playback's level, held buttons and run state colour.
class CAreaPlaybackFader : public CAreaPlaybackControl
{
public:
    static constexpr std::int32_t kButtonSide = 40;
    static constexpr std::int32_t kNumberButtonHeight = 201;

    CAreaPlaybackFader(CArea2* parent, CProxyStagorin* hub, std::int32_t position);
    static CAreaPlaybackFader* CreateInto(CArea2* parent, CProxyStagorin* hub, std::int32_t position);

    void Layout() override;

    CAreaFader* GetFader() const { return m_fader; }
    CAreaButton* GetGoButton() const { return m_go; }
    // Null while the area is lower than 201 pixels.
    CAreaButton* GetNumberButton() const { return m_number; }

private:
    static void OnFaderChange(void* owner, CAreaFader* fader);
    static void OnButtonPress(void* owner, CAreaButton* button);
    static void OnButtonRelease(void* owner, CAreaButton* button);
    void Press(CAreaButton* button);
    void Release(CAreaButton* button);
    void ShowPlayback() override;

    CAreaFader* m_fader = nullptr;
    CAreaButton* m_go = nullptr;
    CAreaButton* m_number = nullptr;
    // The pointer holds the button: a refresh must not end the press,
    // or its release would never be sent.
    bool m_goHeld = false;
    bool m_numberHeld = false;
};
