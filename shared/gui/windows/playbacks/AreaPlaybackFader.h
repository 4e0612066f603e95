#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CAreaButton;
class CAreaFader;
class CProxyStagorin;
class CPrxDashboardPlayback;

// One playback fader of the fader strip: the go button on top, the fader
// and, when the area is at least 201 pixels high, the number button (the
// flash button) at the bottom. It works the playback dashboard it is bound
// to, which stands for the playback at its position in the current bank,
// and shows that playback's level, held buttons and run state colour.
class CAreaPlaybackFader : public CArea2
{
public:
    static constexpr std::int32_t kButtonSide = 40;
    static constexpr std::int32_t kNumberButtonHeight = 201;

    CAreaPlaybackFader(CArea2* parent, CProxyStagorin* hub, std::int32_t position);
    static CAreaPlaybackFader* CreateInto(CArea2* parent, CProxyStagorin* hub, std::int32_t position);

    // Binds the dashboard (or none) and shows it.
    void SetPlayback(CPrxDashboardPlayback* playback);
    CPrxDashboardPlayback* GetPlayback() const { return m_playback; }
    std::int32_t GetPosition() const { return m_position; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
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
    void Refresh();

    std::int32_t m_position;
    CAreaFader* m_fader = nullptr;
    CAreaButton* m_go = nullptr;
    CAreaButton* m_number = nullptr;
    CPrxDashboardPlayback* m_playback = nullptr;
    // The pointer holds the button: a refresh must not end the press,
    // or its release would never be sent.
    bool m_goHeld = false;
    bool m_numberHeld = false;
};
