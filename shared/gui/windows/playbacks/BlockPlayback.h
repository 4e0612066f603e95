#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <functional>
#include <string>

class CAreaLabel;
class CBaseCuelist;
class CProxyStagorin;
class CPrxDashboardDisplay;
class CPrxDashboardPlayback;

// One block of a playback display: the playback's name on a bar in its run
// state colour, four level bars (the fader, the speed around its middle,
// level 2 and level 3 around the middle), and a line that gives the current
// cue, or for a moment after a change the level that changed. A change of
// the run state shows its icon instead of the bars for a moment. The wheel
// over the block sets the speed (level 1), with Ctrl level 2 and with Alt
// level 3; a double click opens the playback window for it.
class CBlockPlayback : public CArea2
{
public:
    // The modes of the block: what the info line and the middle show.
    static constexpr std::int32_t kModeNormal = 0;
    static constexpr std::int32_t kModeIcon = 5;
    static constexpr float kLevelSeconds = 2.0f;
    static constexpr float kIconSeconds = 0.7f;
    static constexpr float kTimerTolerance = 1e-4f;
    static constexpr std::int32_t kNameHeight = 14;
    static constexpr std::int32_t kInfoHeight = 16;
    static constexpr std::int32_t kPlaybackWindowPage = 17;

    // The cuelist of a label (compared without regard to case), or null.
    // The blocks look cuelists up in the hub's cue-manager mirror; a finder
    // installed here takes its place (tests give cuelists of their own).
    using CuelistFinder = std::function<const CBaseCuelist*(const std::string& label)>;
    static void SetCuelistFinder(CuelistFinder finder);

    CBlockPlayback(CArea2* parent, CProxyStagorin* hub, CPrxDashboardPlayback* playback);
    static CBlockPlayback* CreateInto(CArea2* parent, CProxyStagorin* hub, CPrxDashboardPlayback* playback);

    CPrxDashboardPlayback* GetPlayback() const { return m_playback; }
    std::int32_t GetMode() const { return m_mode; }
    float GetTimer() const { return m_timer; }
    bool HasLabel() const { return m_hasLabel; }
    CAreaLabel* GetNameLabel() const { return m_name; }
    CAreaLabel* GetInfoLabel() const { return m_info; }
    const CQuorvixImage& GetBarsImage() const { return m_bars; }
    const CQuorvixImage& GetIconImage() const { return m_icon; }
    // Sets the mode; an unchanged mode keeps its timer running.
    void SetMode(std::int32_t mode);

    // The info text for a mode, as the block builds it.
    static std::string LevelText(float value);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void SetVisible(bool visible) override;
    void SetDimColour(const CColourRgba& colour) override;
    void OnDoubleClick(const CPoint& point, int button, bool& handled) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    CRect GetContentRect() const override;

private:
    void UpdateText();
    void UpdateBars();
    void UpdateIcon();
    std::string InfoText() const;

    CProxyStagorin* m_hub;
    CPrxDashboardPlayback* m_playback;
    CPrxDashboardDisplay* m_display;
    CAreaLabel* m_name = nullptr;
    CAreaLabel* m_info = nullptr;
    CQuorvixImage m_bars;
    CQuorvixImage m_icon;
    std::int32_t m_mode = kModeNormal;
    float m_timer = 0.0f;
    bool m_hasLabel = false;
};
