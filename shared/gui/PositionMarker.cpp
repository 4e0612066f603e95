/*
 * Draws a position, with both coordinates running from -1 to 1, as a small coloured cross over a
 * backdrop with two centre lines. The backdrop is built once by the constructor, and SetColour
 * rebuilds the cross only when the colour changes. Draw copies the backdrop into the target and
 * then blends the cross over it.
 */
#include "gui/PositionMarker.h"

namespace {

// The backdrop never takes the marker's colour, so it is drawn once.
CQuorvixImage MakeBackdrop()
{
    CQuorvixImage backdrop(CPositionMarker::kBackdropSide, CPositionMarker::kBackdropSide);
    const auto w = static_cast<std::int32_t>(backdrop.GetWidth());
    const auto h = static_cast<std::int32_t>(backdrop.GetHeight());
    const auto halfW = static_cast<std::int32_t>(static_cast<float>(w) * 0.5f);
    const auto halfH = static_cast<std::int32_t>(static_cast<float>(h) * 0.5f);
    backdrop.DrawLine(0, halfH, w - 1, halfH, CPositionMarker::kLineColour);
    backdrop.DrawLine(halfW, 0, halfW, h - 1, CPositionMarker::kLineColour);
    return backdrop;
}

} // namespace

CPositionMarker::CPositionMarker() : m_backdrop(MakeBackdrop())
{
    SetColour(kDefaultColour);
}

CPositionMarker& CPositionMarker::Get()
{
    static CPositionMarker marker;
    return marker;
}

void CPositionMarker::SetColour(const CColourRgba& colour)
{
    if (colour.Equals(m_colour))
        return;
    m_colour = colour;
    // The surround gets the marker's own red, green and blue at alpha 0, so only the two opaque
    // lines show when Draw blends by alpha.
    CColourRgba clear = colour;
    clear.SetAlpha(0);
    CColourRgba opaque = colour;
    opaque.SetAlpha(255);
    m_marker = CQuorvixImage(kMarkerSide, kMarkerSide);
    m_marker.Fill(clear, false);
    m_marker.DrawLine(0, 2, 4, 2, opaque);
    m_marker.DrawLine(2, 0, 2, 4, opaque);
}

void CPositionMarker::Draw(CQuorvixImage& target, const CCoordinate& position) const
{
    target.CopyFrom(m_backdrop);
    const float width = static_cast<float>(target.GetWidth());
    const float height = static_cast<float>(target.GetHeight());
    // Maps -1 to 1 onto 0 to the width, then steps back half the marker so that its middle lies on
    // the point. On a target 100 wide, 0 gives 50 before that step.
    const auto x = static_cast<std::int32_t>((position.GetX() + 1.0f) * 0.5f * width) -
                   static_cast<std::int32_t>(m_marker.GetWidth() / 2);
    // The vertical axis is turned over, so 1 is the top edge and -1 the bottom. On a target 100
    // high, 0.5 gives (1.5 * -0.5 + 1) * 100 = 25.
    const auto y = static_cast<std::int32_t>(((position.GetY() + 1.0f) * -0.5f + 1.0f) * height) -
                   static_cast<std::int32_t>(m_marker.GetHeight() / 2);
    target.DrawImageByAlpha(CPoint(x, y), m_marker);
}
