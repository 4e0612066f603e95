/*
 * Keeps two lists of levels, the requested and the displayed, and draws the displayed ones as a
 * segmented graph, a knob and a percentage. Pointer and wheel input ends in Request, which
 * replaces the requested levels and calls the owner; SetLevel and SetLevels bring both lists into
 * step when the display changes. Layout makes the track, knob and segment pictures for the present
 * size, and RebuildLevelImage composes the graph from the segment, the range and the displayed
 * levels. Draw puts these together and records the knob's rectangle, which the next pointer press
 * is tested against.
 */
#include "gui/widgets/AreaFaderSoft.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t kInset = 3;

// Negative sizes become 0, because a plain cast would turn them into huge unsigned sides.
std::uint32_t Side(std::int32_t value)
{
    return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
}

} // namespace

// The graph colour takes the text colour once, here; a later SetTextColour leaves it alone.
CAreaFaderSoft::CAreaFaderSoft(CArea2* parent, bool direct, bool horizontal)
    : CArea2(parent, false, horizontal ? 180 : 70, horizontal ? 70 : 180), m_horizontal(horizontal),
      m_graphColour(GetTextColour()), m_direct(direct)
{
    SetName("CAreaFaderSoft");
    SetFontSize(8);
}

void CAreaFaderSoft::SetLevel(float level)
{
    level = std::clamp(level, m_minimum, m_maximum);
    if (m_displayedLevels.size() == 1 && m_displayedLevels[0] == level)
        return;
    m_displayedLevels = {level};
    m_requestedLevels = m_displayedLevels;
    RebuildLevelImage();
    Invalidate();
}

// Clamps the caller's own vector in place and shows each level once, in first-seen order. In a
// range of 0 to 1, {0.2, 1.5, 0.2, 1} becomes {0.2, 1, 0.2, 1} for the caller and {0.2, 1} here.
// The same levels in another order count as a change.
void CAreaFaderSoft::SetLevels(std::vector<float>& levels)
{
    std::vector<float> distinct;
    for (float& level : levels) {
        level = std::clamp(level, m_minimum, m_maximum);
        if (std::find(distinct.begin(), distinct.end(), level) == distinct.end())
            distinct.push_back(level);
    }
    if (distinct == m_displayedLevels)
        return;
    m_displayedLevels = distinct;
    m_requestedLevels = m_displayedLevels;
    RebuildLevelImage();
    Invalidate();
}

// Reads the requested levels, not the displayed ones, so wheel steps that follow each other
// quickly add up before the owner has answered.
float CAreaFaderSoft::GetMaxLevel() const
{
    if (m_requestedLevels.empty())
        return 0;
    return *std::max_element(m_requestedLevels.begin(), m_requestedLevels.end());
}

float CAreaFaderSoft::HighestDisplayed() const
{
    if (m_displayedLevels.empty())
        return 0;
    return *std::max_element(m_displayedLevels.begin(), m_displayedLevels.end());
}

void CAreaFaderSoft::SetMinimum(float minimum)
{
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    RebuildLevelImage();
    Invalidate();
}

void CAreaFaderSoft::SetMaximum(float maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    RebuildLevelImage();
    Invalidate();
}

void CAreaFaderSoft::SetGraphColour(const CColourRgba& colour)
{
    if (colour == m_graphColour)
        return;
    m_graphColour = colour;
    // The colour is baked into the segment picture, so the whole layout runs again; rebuilding the
    // graph alone would reuse the old tint.
    Layout();
    Invalidate();
}

void CAreaFaderSoft::SetText(const std::string& text, bool translate, bool upperCase)
{
    const std::string caption = translate ? CAreaServices::Translate(text, upperCase) : text;
    if (caption == m_caption)
        return;
    m_caption = caption;
    Invalidate();
}

void CAreaFaderSoft::SetOnChange(void* owner, Callback function)
{
    m_changeOwner = owner;
    m_change = function;
}

// Half a thickness is kept free at both ends for the knob's middle: a fader of 180 by 70 runs from
// 35 to 145. On an upright fader the start is the top, which ApplyPoint turns round.
void CAreaFaderSoft::GetTrackRange(std::int32_t& start, std::int32_t& end) const
{
    if (m_horizontal) {
        start = GetHeight() / 2;
        end = GetWidth() - GetHeight() / 2;
    } else {
        start = GetWidth() / 2;
        end = GetHeight() - GetWidth() / 2;
    }
}

void CAreaFaderSoft::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    // Before the first layout there is no track to tint again; Layout uses the text colour then in
    // force.
    if (m_trackImage)
        MakeTrack();
}

void CAreaFaderSoft::MakeTrack()
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (!glyphs)
        return;
    if (m_horizontal) {
        auto track = std::make_shared<CQuorvixImage>();
        // The panel is made upright, with width and height swapped, and then turned to lie along
        // the fader.
        glyphs->GetPanelImage(*track, GetHeight(), GetWidth(), false, false);
        track->Rotate(90);
        track->Fill(GetTextColour(), true);
        m_trackImage = std::move(track);
    } else {
        m_trackImage = glyphs->ShareTintedPanel(GetWidth(), GetHeight(), false, false, GetTextColour());
    }
}

void CAreaFaderSoft::Changed()
{
    if (m_change)
        m_change(m_changeOwner, this);
}

void CAreaFaderSoft::Request(float level)
{
    m_requestedLevels = {std::clamp(level, m_minimum, m_maximum)};
    if (m_direct) {
        // SetLevels clamps its argument in place and assigns m_requestedLevels, so it is given a
        // copy. A direct fader has the new level on display before the owner is called.
        std::vector<float> levels = m_requestedLevels;
        SetLevels(levels);
    }
    Changed();
}

void CAreaFaderSoft::ApplyPoint(const CPoint& point)
{
    const std::int32_t p = m_horizontal ? point.GetX() : point.GetY();
    std::int32_t a = 0;
    std::int32_t b = 0;
    GetTrackRange(a, b);
    // A track no longer than its knob has no travel: the level stays.
    if (a == b)
        return;
    // On an upright track from 35 to 145, y 57 gives 22/110 = 0.2, flipped to 0.8 since the top is
    // the maximum. Points beyond the ends are clamped to them.
    float f = static_cast<float>(p - a) / static_cast<float>(b - a);
    if (!m_horizontal)
        f = 1 - f;
    Request(m_minimum + (m_maximum - m_minimum) * std::clamp(f, 0.0f, 1.0f));
}

void CAreaFaderSoft::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    if (!IsEnabled())
        return;
    // The reset returns before m_pressed is set, so moving the pointer afterwards drags nothing.
    if (button == 3) {
        SetLevel(m_resetLevel);
        Changed();
        return;
    }
    m_pressed = true;
    handled = true;
    // This only chooses the knob's pressed picture; a press anywhere on the fader moves the level.
    m_onKnob = m_knobRect.Contains(point);
    ApplyPoint(point);
}

void CAreaFaderSoft::OnPointerMove(const CPoint& point)
{
    if (m_pressed)
        ApplyPoint(point);
}

void CAreaFaderSoft::OnPointerUp(const CPoint&, bool& handled)
{
    m_pressed = false;
    m_onKnob = false;
    handled = true;
}

void CAreaFaderSoft::OnWheel(const CPoint&, int amount, bool& handled)
{
    const bool fine = CAreaServices::IsShiftDown() || CAreaServices::IsControlDown();
    const float step = fine ? 1.0f / 3000.0f : 0.01f;
    Request(GetMaxLevel() + static_cast<float>(amount) * step);
    handled = true;
}

void CAreaFaderSoft::Layout()
{
    const std::int32_t t = Thickness();
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    const CQuorvixImage graph = glyphs ? glyphs->GetImage("display", "graph", 32) : CQuorvixImage();
    // The segment is ten pixels narrower than the fader, so a thinner fader gets an empty segment,
    // and with it an empty graph.
    if (graph.GetPixelCount() != 0 && t > 10) {
        m_segmentImage.Resize(Side(t - 10), graph.GetHeight(), true);
        m_segmentImage.ScaleImageFrom(graph, true);
        if (m_horizontal)
            m_segmentImage.Rotate(90);
        m_segmentImage.Fill(m_graphColour, true);
    } else {
        m_segmentImage.Resize(0, 0, true);
    }
    if (glyphs) {
        MakeTrack();
        const CColourRgba white(255, 255, 255, 255);
        m_knobImage = glyphs->ShareTintedPanel(t, t, false, false, white);
        m_knobPressedImage = glyphs->ShareTintedPanel(t, t, false, true, white);
    }
    // Comes last because the graph is composed from the segment picture made above.
    RebuildLevelImage();
}

float CAreaFaderSoft::SegmentStrength(std::int32_t i, std::int32_t n) const
{
    float lo = 0;
    float hi = 0;
    if (!m_displayedLevels.empty()) {
        lo = *std::min_element(m_displayedLevels.begin(), m_displayedLevels.end());
        hi = HighestDisplayed();
    }
    if (m_minimum >= 0) {
        // In a range of 0 to 1 with ten segments and levels 0.3 and 0.6, segments 0 to 2 are full,
        // 3 to 5 at 0.6 and the rest at 0.3.
        const float f = static_cast<float>(i) / static_cast<float>(n);
        return f < lo ? 1.0f : (f < hi ? 0.6f : 0.3f);
    }
    // With a negative minimum the graph grows from zero outwards. For -1 to 1, ten segments and a
    // level of 0.5, the segments at 0.2 and 0.4 are full; for -0.5 those at -0.4, -0.2 and 0 are.
    const float u = m_minimum + (m_maximum - m_minimum) * static_cast<float>(i) / static_cast<float>(n);
    // The comparisons below are strict, so without this case the end segment would stay dim when
    // the lowest level is at the minimum.
    if (u == lo && u == m_minimum)
        return 1.0f;
    if (u > 0)
        return u < lo ? 1.0f : (u < hi ? 0.6f : 0.3f);
    return u > hi ? 1.0f : (u > lo ? 0.6f : 0.3f);
}

void CAreaFaderSoft::RebuildLevelImage()
{
    const std::int32_t along = m_horizontal ? m_segmentImage.GetWidth() : m_segmentImage.GetHeight();
    // One pixel more than the segment leaves a gap between neighbours. A segment 4 high on an
    // upright fader of 70 by 180 gives (180 - 70) / 5 = 22 segments.
    const std::int32_t d = along + 1;
    const std::int32_t c = Length() - Thickness();
    // This also ensures n is at least 1, so SegmentStrength never divides by zero from here.
    if (m_segmentImage.GetPixelCount() == 0 || c < d) {
        m_levelImage.Resize(0, 0, true);
        return;
    }
    const std::int32_t n = c / d;
    if (m_horizontal)
        m_levelImage.Resize(Side(n * d), m_segmentImage.GetHeight(), true);
    else
        m_levelImage.Resize(Side(GetWidth() - m_segmentMargin), Side(n * d), true);
    m_levelImage.Fill(CColourRgba(0, 0, 0, 0), false);
    CQuorvixImage dim60 = m_segmentImage;
    dim60.Dim(0.6f);
    CQuorvixImage dim30 = m_segmentImage;
    dim30.Dim(0.3f);
    for (std::int32_t i = 0; i < n; ++i) {
        const float strength = SegmentStrength(i, n);
        // Comparing floats exactly works because SegmentStrength returns these same constants.
        const CQuorvixImage& segment = strength == 1.0f ? m_segmentImage : (strength == 0.6f ? dim60 : dim30);
        // Segment 0 is the low end, so upright segments are placed from the bottom up.
        const CPoint at = m_horizontal ? CPoint(i * d, 0) : CPoint(0, n * d - (i + 1) * d);
        m_levelImage.CopyImageAt(at, segment, false);
    }
}

void CAreaFaderSoft::DrawLevel(CBaseImage& target, const CPoint& origin)
{
    if (!IsEnabled())
        return;
    target.BlendImageAt(origin, m_levelImage);
    const std::int32_t t = Thickness();
    const std::int32_t boxWidth = m_horizontal ? t / 2 : t - 6;
    const std::int32_t boxHeight = m_horizontal ? t - 6 : t / 2;
    if (boxWidth <= 0 || boxHeight <= 0)
        return;
    const CPoint at = m_horizontal ? CPoint(GetWidth() - kInset - boxWidth, 3) : CPoint(3, GetHeight() - kInset - boxHeight);
    CQuorvixImage box(Side(boxWidth), Side(boxHeight));
    // The text is drawn over a copy of what is already there, and the box's edges keep it from
    // spreading along the fader.
    target.CopyRegionInto(box, at);
    char text[32];
    // Rounds to a whole number, so 0.756 is shown as 76.
    std::snprintf(text, sizeof text, "%0.f", static_cast<double>(HighestDisplayed() * 100));
    DrawText(box, text, GetDimColour(), CPoint(boxWidth / 2, boxHeight / 2), 2, 2);
    target.CopyImageAt(at, box, false);
}

void CAreaFaderSoft::DrawCaption(CBaseImage& target)
{
    if (m_caption.empty())
        return;
    const std::int32_t t = Thickness();
    const std::int32_t boxWidth = m_horizontal ? t / 2 : t - 6;
    const std::int32_t boxHeight = m_horizontal ? t - 6 : t / 2;
    if (boxWidth <= 0 || boxHeight <= 0)
        return;
    // The caption sits at the left or top end, opposite the percentage.
    const CPoint at = m_horizontal ? CPoint(6 - kInset, 3) : CPoint(3, kInset);
    CQuorvixImage box(Side(boxWidth), Side(boxHeight));
    target.CopyRegionInto(box, at);
    DrawText(box, m_caption, GetDimColour(), CPoint(boxWidth / 2, boxHeight / 2), 2, 2);
    target.CopyImageAt(at, box, false);
}

void CAreaFaderSoft::Draw(CBaseImage& view)
{
    const float v = HighestDisplayed();
    view.BlendImageAt(CPoint(0, 0), CGlyphManager::PanelOrEmpty(m_trackImage));
    const std::int32_t t = Thickness();
    const std::int32_t l = Length();
    const CPoint origin = m_horizontal ? CPoint(t / 2, t / 2 - m_levelImage.GetHeight() / 2)
                                       : CPoint(t / 2 - m_levelImage.GetWidth() / 2, t / 2);
    // The graph and texts are drawn before the knob so that the knob covers them.
    DrawLevel(view, origin);
    DrawCaption(view);
    const float span = m_maximum - m_minimum;
    // Equal range ends put the knob at the start rather than dividing by zero.
    const float r = span != 0 ? (v - m_minimum) / span : 0.0f;
    const std::int32_t travel = std::max(l - t, 0);
    const CQuorvixImage& knobImage = CGlyphManager::PanelOrEmpty(m_knobImage);
    const CQuorvixImage& knobPressed = CGlyphManager::PanelOrEmpty(m_knobPressedImage);
    // For a range of -1 to 1 and a level of 0.5, r is 0.75; with a travel of 110 an upright knob's
    // top is at 27.
    const CPoint knob = m_horizontal ? CPoint(static_cast<std::int32_t>(r * travel), t / 2 - knobImage.GetHeight() / 2)
                                     : CPoint(t / 2 - knobImage.GetWidth() / 2,
                                              static_cast<std::int32_t>(travel - r * travel));
    if (IsEnabled())
        view.BlendImageAt(knob, m_pressed && m_onKnob ? knobPressed : knobImage);
    m_knobRect = CRect(knob.GetX(), knob.GetY(), knobImage.GetWidth(), knobImage.GetHeight());
}
