#pragma once
#include "gui/Area2.h"
#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The drawn fader of attribute views and colour and number dialogs: a track,
// a segmented level graph, a square knob, the level in percent and a caption.
// It shows several levels at once as the spread between the lowest and the
// highest, the knob at the highest. Pointer and wheel set the requested
// level and tell the owner; the display follows when the owner sets the
// levels back, or at once when the fader is direct.
class CAreaFaderSoft : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaFaderSoft* fader);

    CAreaFaderSoft(CArea2* parent, bool direct, bool horizontal);
    static CAreaFaderSoft* CreateInto(CArea2* parent, bool direct, bool horizontal)
    {
        return new CAreaFaderSoft(parent, direct, horizontal);
    }

    virtual void SetLevel(float level);
    void SetLevels(std::vector<float>& levels);
    float GetMaxLevel() const;
    void SetMinimum(float minimum);
    void SetMaximum(float maximum);
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    void SetDirect(bool direct) { m_direct = direct; }
    void SetGraphColour(const CColourRgba& colour);
    const CColourRgba& GetGraphColour() const { return m_graphColour; }
    void SetText(const std::string& text, bool translate, bool upperCase);
    const std::string& GetText() const { return m_caption; }
    void SetOnChange(void* owner, Callback function);
    void SetResetLevel(float level) { m_resetLevel = level; }
    // The pointer coordinates of level 0 and level 1 along the axis.
    virtual void GetTrackRange(std::int32_t& start, std::int32_t& end) const;
    const std::vector<float>& GetDisplayedLevels() const { return m_displayedLevels; }
    const std::vector<float>& GetRequestedLevels() const { return m_requestedLevels; }
    const CRect& GetKnobRect() const { return m_knobRect; }
    const CQuorvixImage& GetLevelImage() const { return m_levelImage; }
    bool IsHorizontal() const { return m_horizontal; }
    // The strength a segment is drawn at: 1, 0.6 or 0.3.
    float SegmentStrength(std::int32_t index, std::int32_t count) const;

    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

protected:
    virtual void DrawCaption(CBaseImage& target);
    virtual void DrawLevel(CBaseImage& target, const CPoint& origin);

private:
    std::int32_t Length() const { return m_horizontal ? GetWidth() : GetHeight(); }
    std::int32_t Thickness() const { return m_horizontal ? GetHeight() : GetWidth(); }
    void RebuildLevelImage();
    // Takes the track's panel at the present size in the text colour.
    void MakeTrack();
    void ApplyPoint(const CPoint& point);
    void Request(float level);
    void Changed();
    float HighestDisplayed() const;

    bool m_horizontal;
    // An upright track and the knobs are shared with every fader of their
    // size and colour; a lying track is turned, so it is the fader's own.
    std::shared_ptr<const CQuorvixImage> m_trackImage;
    CQuorvixImage m_levelImage;
    std::shared_ptr<const CQuorvixImage> m_knobImage;
    std::shared_ptr<const CQuorvixImage> m_knobPressedImage;
    CQuorvixImage m_segmentImage;
    void* m_changeOwner = nullptr;
    Callback m_change = nullptr;
    std::string m_caption;
    CRect m_knobRect;
    CColourRgba m_graphColour;
    std::vector<float> m_requestedLevels;
    float m_resetLevel = 0;
    float m_minimum = 0;
    float m_maximum = 1;
    bool m_pressed = false;
    bool m_onKnob = false;
    bool m_direct;
    std::int32_t m_segmentMargin = 18;
    std::vector<float> m_displayedLevels;
};
