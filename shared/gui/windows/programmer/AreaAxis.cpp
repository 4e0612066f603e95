/*
 * Draws a position pad and turns presses, drags and nudges on it into changes of one shared list
 * of points. Pointer positions become coordinates in PointToCoordinate, MoveAllTo writes them to
 * the list and finally calls the owner through Changed. The two handles sit at the centre of the
 * points' bounding box, so their pictures and rectangles are a cache derived from the points, the
 * pad size and the text colour. SetValueAt merely marks that cache stale, and UpdateStaleHandles
 * has to run before the rectangles are read. Layout builds the pad and grid pictures that Draw
 * blends with handles and markers.
 */
#include "gui/windows/programmer/AreaAxis.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const CColourRgba kLineGrey(104, 104, 104, 255);
const CColourRgba kHandleText(255, 255, 255, 255);

// A hit rectangle holds both its corners.
bool HitsHandle(const CRect& rect, const CPoint& point)
{
    return point.GetX() >= rect.GetX() && point.GetX() <= rect.GetX() + rect.GetWidth() &&
           point.GetY() >= rect.GetY() && point.GetY() <= rect.GetY() + rect.GetHeight();
}

void PanelImage(CQuorvixImage& image, std::int32_t width, std::int32_t height, bool down)
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (glyphs && width > 0 && height > 0) {
        glyphs->GetPanelImage(image, width, height, false, down);
        return;
    }
    // Without a glyph manager or a usable size the picture is left fully transparent. The clamp to
    // 0 matters here: a negative size cast to unsigned would ask for a huge picture.
    image.Resize(static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0)), true);
    image.FillRows(CColourRgba(0, 0, 0, 0), false);
}

} // namespace

CAreaAxis::CAreaAxis(CArea2* parent, bool followNudges)
    : CArea2(parent, true, 200, 200), m_followNudges(followNudges)
{
    SetName("CAreaAxis");
    SetFontSize(10);
    // The colour has to be set before the handles and the marker are rendered, since both are
    // filled from it. The marker is not rendered again later, so it keeps this grey when the
    // highlight changes.
    SetTextColour(CColourRgba(104, 104, 104, 255));
    RenderHandles();
    PlaceHandles();
    RenderMarker();
}

void CAreaAxis::SetValues(const std::vector<CTaggedValue>& values)
{
    if (values.size() == m_values.size()) {
        bool same = true;
        for (std::size_t i = 0; i < values.size() && same; ++i)
            same = m_values[i].Equals(values[i]);
        if (same)
            return;
    }
    m_values = values;
    // Cleared because the handles are brought up to date right below; left set, the next draw
    // would repeat the work.
    m_handlesStale = false;
    RenderHandlesIfRenumbered();
    PlaceHandles();
    Invalidate();
}

void CAreaAxis::SetValueAt(std::size_t position, const CTaggedValue& value)
{
    if (position >= m_values.size() || m_values[position].Equals(value))
        return;
    m_values[position] = value;
    // Hundreds of points set one by one in a frame: the handles follow
    // once, when next drawn, hit or asked for.
    m_handlesStale = true;
    Invalidate();
}

void CAreaAxis::UpdateStaleHandles()
{
    if (!m_handlesStale)
        return;
    m_handlesStale = false;
    RenderHandlesIfRenumbered();
    PlaceHandles();
}

const CRect& CAreaAxis::GetXHandleRect() const
{
    // A cache brought up to date: the handles are the pad's own drawing state.
    const_cast<CAreaAxis*>(this)->UpdateStaleHandles();
    return m_xHandleRect;
}

const CRect& CAreaAxis::GetYHandleRect() const
{
    const_cast<CAreaAxis*>(this)->UpdateStaleHandles();
    return m_yHandleRect;
}

void CAreaAxis::SetValue(const CCoordinate& coordinate)
{
    SetValues({CTaggedValue(coordinate)});
}

CCoordinate CAreaAxis::GetCentre() const
{
    if (m_values.empty())
        return CCoordinate(0, 0);
    // The seeds are the opposite ends of the -1 to 1 range, so the first point replaces them.
    // Points at x -0.5 and 0.3 give -0.5 + 0.8 / 2 = -0.1; how many points lie on either side does
    // not matter.
    float minX = 1, minY = 1, maxX = -1, maxY = -1;
    for (const CTaggedValue& value : m_values) {
        const CCoordinate& c = value.GetCoordinate();
        minX = std::min(minX, c.GetX());
        minY = std::min(minY, c.GetY());
        maxX = std::max(maxX, c.GetX());
        maxY = std::max(maxY, c.GetY());
    }
    return CCoordinate(minX + (maxX - minX) / 2, minY + (maxY - minY) / 2);
}

void CAreaAxis::SetCallback(void* owner, Callback function)
{
    m_owner = owner;
    // Without an owner the function is dropped too, so Changed needs to test just m_callback.
    m_callback = owner ? function : nullptr;
}

void CAreaAxis::SetHighlight(bool highlight)
{
    SetTextColour(highlight ? CColourRgba(255, 0, 0, 255) : CColourRgba(104, 104, 104, 255));
}

void CAreaAxis::Nudge(float dx, float dy)
{
    // Fine mode takes a fifth of the step: 0.025 becomes 0.005. The points are shifted by the same
    // amount and keep their spacing, unlike in a drag, which gathers them.
    if (m_fine) {
        dx /= 5;
        dy /= 5;
    }
    if (dx == 0 && dy == 0)
        return;
    for (CTaggedValue& value : m_values) {
        if (value.GetKind() != CTaggedValue::kCoordinate)
            continue;
        const CCoordinate& c = value.GetCoordinate();
        value = CTaggedValue(CCoordinate(c.GetX() + dx, c.GetY() + dy));
    }
    if (m_followNudges) {
        m_handlesStale = false;
        RenderHandles();
        PlaceHandles();
        Invalidate();
    }
    Changed();
}

CCoordinate CAreaAxis::PointToCoordinate(const CPoint& point) const
{
    // The floor of 1 keeps a tiny pad from dividing by zero. On a 200 x 200 pad the content starts
    // at 3 and is 179 wide, so x 3 gives -1 and x 182 gives 1; y is turned over, so y 3 gives 1.
    const CRect content = GetContentRect();
    const float w = static_cast<float>(std::max(content.GetWidth(), 1));
    const float h = static_cast<float>(std::max(content.GetHeight(), 1));
    const float x = 2.0f * static_cast<float>(point.GetX() - content.GetX()) / w - 1.0f;
    const float y = 1.0f - 2.0f * static_cast<float>(point.GetY() - content.GetY()) / h;
    return CCoordinate(x, y);
}

std::string CAreaAxis::HandleText(float component)
{
    // Handles show rounded hundredths: 0.256 reads "26", and -0.003 would print as "-0".
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(component * 100.0f));
    // "-0" reads as 0 on a handle.
    return std::string(text) == "-0" ? "0" : text;
}

CPoint CAreaAxis::MarkerCentre(const CCoordinate& c) const
{
    // With a pad 185 wide, x -1 lands on pixel 2, 0 on 92 and 1 on 182. y runs the other way, so 1
    // lands on 2 at the top.
    const float pw = static_cast<float>(m_pad.GetWidth());
    const float ph = static_cast<float>(m_pad.GetHeight());
    return CPoint(static_cast<std::int32_t>((c.GetX() + 1) * 0.5f * (pw - 5) + 2),
                  static_cast<std::int32_t>((1 - (c.GetY() + 1) * 0.5f) * (ph - 5) + 2));
}

void CAreaAxis::SetTextColour(const CColourRgba& colour)
{
    // The pad is filled with the text colour: the same colour again changes
    // no pixel.
    if (m_pad.GetWidth() > 0 && colour == GetTextColour())
        return;
    CArea2::SetTextColour(colour);
    // Before the first Layout there is no pad picture to tint. The handles are not redrawn here;
    // m_drawnColour lets RenderHandlesIfRenumbered notice the new colour later.
    if (m_pad.GetWidth() > 0)
        m_pad.FillRows(colour, true);
    Invalidate();
}

void CAreaAxis::OnPointerDown(const CPoint& point, int, bool& handled)
{
    handled = true;
    if (!IsEnabled())
        return;
    // A pad without points gets one in the middle, so that the press has something to move and the
    // owner something to read back.
    if (m_values.empty())
        m_values.emplace_back(CCoordinate(0, 0));
    // The hit tests below read the rectangles directly, past the getters that would refresh them.
    UpdateStaleHandles();
    CCoordinate c = PointToCoordinate(point);
    const CCoordinate centre = GetCentre();
    // The y handle is tested first and wins where the two squares overlap near the bottom-right
    // corner. The locked axis takes the centre, so a handle press gathers the points as well: x
    // 0.2 and 0.6 both become 0.4.
    if (HitsHandle(m_yHandleRect, point)) {
        m_yPressed = true;
        c = CCoordinate(centre.GetX(), c.GetY());
    } else if (HitsHandle(m_xHandleRect, point)) {
        m_xPressed = true;
        c = CCoordinate(c.GetX(), centre.GetY());
    }
    MoveAllTo(c);
    // Set after MoveAllTo, so the callback for the press itself still sees IsDragging() as false.
    m_dragging = true;
}

void CAreaAxis::OnPointerMove(const CPoint& point)
{
    CCoordinate c = PointToCoordinate(point);
    // The handle flags are tested before m_dragging because OnPointerDown sets m_dragging for
    // handle presses too.
    if (m_yPressed)
        MoveAllTo(CCoordinate(GetCentre().GetX(), c.GetY()));
    else if (m_xPressed)
        MoveAllTo(CCoordinate(c.GetX(), GetCentre().GetY()));
    else if (m_dragging)
        MoveAllTo(c);
}

void CAreaAxis::OnPointerUp(const CPoint&, bool& handled)
{
    m_dragging = false;
    const bool wasPressed = m_xPressed || m_yPressed;
    m_xPressed = false;
    m_yPressed = false;
    if (wasPressed) {
        UpdateStaleHandles();
        RenderHandles();
        Invalidate();
    }
    handled = true;
}

void CAreaAxis::MoveAllTo(const CCoordinate& coordinate)
{
    // Copied first, so that a reference into m_values would not change under the loop. Empty
    // points are overwritten as well: a press or drag gives them a coordinate.
    const CCoordinate c(coordinate.GetX(), coordinate.GetY());
    for (CTaggedValue& value : m_values)
        value = CTaggedValue(c);
    m_handlesStale = false;
    RenderHandles();
    PlaceHandles();
    Invalidate();
    Changed();
}

void CAreaAxis::Changed()
{
    if (m_callback)
        m_callback(m_owner, this);
}

void CAreaAxis::RenderHandles()
{
    const CCoordinate centre = GetCentre();
    const CPoint middle(kHandleSize / 2, kHandleSize / 2);
    const std::string xText = HandleText(centre.GetX());
    const std::string yText = HandleText(centre.GetY());
    // Both looks are drawn ahead, so a press or release just makes Draw pick the other picture.
    PanelImage(m_xHandle, kHandleSize, kHandleSize, false);
    PanelImage(m_xHandlePressed, kHandleSize, kHandleSize, true);
    PanelImage(m_yHandle, kHandleSize, kHandleSize, false);
    PanelImage(m_yHandlePressed, kHandleSize, kHandleSize, true);
    m_xHandle.FillRows(GetTextColour(), true);
    m_xHandlePressed.FillRows(GetTextColour(), true);
    m_yHandle.FillRows(GetTextColour(), true);
    m_yHandlePressed.FillRows(GetTextColour(), true);
    DrawText(m_xHandle, xText, kHandleText, middle, 2, 2);
    DrawText(m_xHandlePressed, xText, kHandleText, middle, 2, 2);
    DrawText(m_yHandle, yText, kHandleText, middle, 2, 2);
    DrawText(m_yHandlePressed, yText, kHandleText, middle, 2, 2);
    // Kept for RenderHandlesIfRenumbered, which compares texts, not coordinates: a move from 0.251
    // to 0.252 reads "25" both times and needs no new pictures.
    m_drawnX = xText;
    m_drawnY = yText;
    m_drawnColour = GetTextColour();
    m_handlesDrawn = true;
}

void CAreaAxis::RenderHandlesIfRenumbered()
{
    const CCoordinate centre = GetCentre();
    if (m_handlesDrawn && m_drawnColour == GetTextColour() && HandleText(centre.GetX()) == m_drawnX &&
        HandleText(centre.GetY()) == m_drawnY)
        return;
    RenderHandles();
}

void CAreaAxis::PlaceHandles()
{
    const CCoordinate centre = GetCentre();
    const float pw = static_cast<float>(m_pad.GetWidth());
    const float ph = static_cast<float>(m_pad.GetHeight());
    // At a size of 200 the pad is 185 wide, so a centre of 0 puts the x handle's left edge at 92 -
    // 25 = 67. Its top is fixed at 200 - 51 = 149.
    const std::int32_t xLeft = static_cast<std::int32_t>((centre.GetX() + 1) / 2 * pw) - kHandleSize / 2;
    const std::int32_t yTop = static_cast<std::int32_t>((1 - (centre.GetY() + 1) / 2) * ph) - kHandleSize / 2;
    m_xHandleRect = CRect(xLeft, GetHeight() - kHandleSize - 1, kHandleSize, kHandleSize);
    m_yHandleRect = CRect(GetWidth() - kHandleSize - 1, yTop, kHandleSize, kHandleSize);
}

void CAreaAxis::RenderMarker()
{
    m_marker.Resize(13, 13, true);
    m_marker.FillRows(CColourRgba(0, 0, 0, 0), false);
    const CColourRgba& text = GetTextColour();
    const CColourRgba colour(text.GetRed(), text.GetGreen(), text.GetBlue(), 225);
    m_marker.FillRect(colour, CRect(5, 0, 3, 13));
    m_marker.FillRect(colour, CRect(0, 5, 13, 3));
}

void CAreaAxis::Layout()
{
    const std::int32_t pw = std::max(GetWidth() - 15, 1);
    const std::int32_t ph = std::max(GetHeight() - 15, 1);
    PanelImage(m_pad, pw, ph, false);
    m_pad.FillRows(GetTextColour(), true);
    m_grid.Resize(static_cast<std::uint32_t>(pw), static_cast<std::uint32_t>(ph), true);
    m_grid.FillRows(CColourRgba(0, 0, 0, 0), false);
    for (float part : {0.25f, 0.5f, 0.75f}) {
        // For a pad of 185 the lines fall on 46, 92 and 138, the fractions being cut off.
        const auto row = static_cast<std::int32_t>(part * static_cast<float>(ph));
        const auto column = static_cast<std::int32_t>(part * static_cast<float>(pw));
        m_grid.DrawLine(3, row, pw - 4, row, kLineGrey);
        m_grid.DrawLine(column, 3, column, ph - 4, kLineGrey);
    }
    // This does nothing when no point was changed, yet the rectangles depend on the new size, so
    // they are placed in either case.
    UpdateStaleHandles();
    PlaceHandles();
}

void CAreaAxis::Draw(CBaseImage& view)
{
    ++m_draws;
    UpdateStaleHandles();
    view.BlendImageAt(CPoint(0, 0), m_pad);
    // A disabled pad shows its bare panel, without grid, handles or markers.
    if (!IsEnabled())
        return;
    view.BlendImageAt(CPoint(0, 0), m_grid);
    view.BlendImageAt(m_yHandleRect.GetOrigin(), m_yPressed ? m_yHandlePressed : m_yHandle);
    view.BlendImageAt(m_xHandleRect.GetOrigin(), m_xPressed ? m_xHandlePressed : m_xHandle);
    for (const CTaggedValue& value : m_values) {
        if (value.GetKind() == CTaggedValue::kNone)
            continue;
        // The marker is 13 pixels wide, so 6 pixels back puts its middle pixel on the point.
        const CPoint at = MarkerCentre(value.GetCoordinate());
        view.BlendImageAt(CPoint(at.GetX() - 6, at.GetY() - 6), m_marker);
    }
}

CRect CAreaAxis::GetContentRect() const
{
    // At a size of 200 this runs from 3 to 182, the pixel on which MarkerCentre puts a component
    // of 1.
    return CRect(3, 3, GetWidth() - 21, GetHeight() - 21);
}
