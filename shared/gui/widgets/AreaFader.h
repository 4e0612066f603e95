#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>

// The vertical skin fader of the master and playback faders: a track with a
// cap sliding between a top and a bottom position. Pointer and wheel set the
// level and tell the owner; the cap stands at the level the owner last set,
// so it shows what the owner's proxy reports.
class CAreaFader : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaFader* fader);

    explicit CAreaFader(CArea2* parent);
    static CAreaFader* CreateInto(CArea2* parent) { return new CAreaFader(parent); }

    // Style 0, the track style, moves the top to 15 and the bottom to the
    // height less the cap. The fader always draws straight into its parent.
    virtual void SetStyle(std::int32_t style);
    std::int32_t GetStyle() const { return m_style; }
    void SetOnChange(void* owner, Callback function);
    float GetLevel() const { return m_level; }
    // The level at which the cap is drawn, clamped to 0..1.
    void SetLevel(float level);
    float GetDisplayedLevel() const { return m_displayedLevel; }
    std::int32_t GetTop() const { return m_top; }
    std::int32_t GetBottom() const { return m_bottom; }
    std::int32_t GetCapHeight() const;
    // The cap's top edge for a level.
    std::int32_t CapY(float level) const;
    bool HitCap(const CPoint& point) const;

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    // The level for a pointer y; the level as it was while the travel is empty.
    float LevelAt(std::int32_t y) const;
    void Changed();

    std::unique_ptr<CQuorvixImage> m_trackImage;
    const CQuorvixImage* m_capImage = nullptr;
    std::int32_t m_top = -9;
    std::int32_t m_bottom = 112;
    std::int32_t m_style = 5;
    void* m_changeOwner = nullptr;
    Callback m_change = nullptr;
    float m_level = 0;
    float m_displayedLevel = 0;
    bool m_pressed = false;
    std::int32_t m_grabOffset = 0;
};
