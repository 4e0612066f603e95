/*
 * Keeps a scroll position within a range and shows it as a thumb on a track. Wheel steps, presses
 * beside the thumb and drags each change m_position, rebuild the thumb image, ask for a redraw and
 * tell the owner through Changed(). GetThumbRect() turns the position into pixels for both hit
 * testing and drawing, and DragThumbTo() goes the other way. The track is built in Layout() only,
 * so whatever is painted into it needs a new layout to change, while the thumb follows every move.
 */
#include "gui/widgets/AreaScrollbar.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cstdint>

namespace {

// Bounds the thumb's length and with it the size of the image BuildThumb() asks for.
constexpr std::int32_t kLongestThumb = 4096;

} // namespace

CAreaScrollbar::CAreaScrollbar(CArea2* parent, bool separator) : CArea2(parent, false, 40, 100), m_separator(separator)
{
}

std::uint32_t CAreaScrollbar::GetLastPosition() const
{
    return m_total > m_page ? m_total - m_page : 0;
}

void CAreaScrollbar::Changed()
{
    if (m_change)
        m_change(m_changeOwner, this);
}

void CAreaScrollbar::SetRange(std::uint32_t total, std::uint32_t page, std::uint32_t position)
{
    m_total = total;
    m_page = page;
    m_position = position;
    // With 20 items and a page of 10 the last position is 10, so a given 15 becomes 10. It is
    // corrected before Changed(), so that the callback reads the valid position; one that fits is
    // not reported.
    if (GetLastPosition() < m_position) {
        m_position = GetLastPosition();
        Changed();
    }
    BuildThumb();
    Invalidate();
}

bool CAreaScrollbar::CanScrollForward() const
{
    // Added in 64 bits, since position plus page could wrap in 32 and make the end of the list
    // look far away.
    return static_cast<std::uint64_t>(m_total) > static_cast<std::uint64_t>(m_position) + m_page;
}

void CAreaScrollbar::Step(float delta)
{
    if (!IsEnabled())
        return;
    if (delta >= 1) {
        if (m_position == 0)
            return;
        --m_position;
    } else {
        if (!CanScrollForward())
            return;
        ++m_position;
    }
    Changed();
    BuildThumb();
    Invalidate();
}

void CAreaScrollbar::SetOnChange(void* owner, Callback function)
{
    m_changeOwner = owner;
    m_change = function;
}

void CAreaScrollbar::SetSeparatorOffset(std::int32_t offset)
{
    if (offset == m_separatorOffset)
        return;
    m_separatorOffset = offset;
    // The separator is painted into the track, so moving it takes a new track.
    Layout();
    Invalidate();
}

void CAreaScrollbar::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    Layout();
    Invalidate();
}

CRect CAreaScrollbar::GetThumbRect() const
{
    const CRect client = GetClientRect();
    const bool vertical = IsVertical();
    const double length = vertical ? client.GetHeight() : client.GetWidth();
    double start = 0;
    double size = 0;
    if (m_total != 0) {
        // A page that holds the whole list pins the thumb to the start.
        const double p = m_page < m_total ? m_position : 0;
        // On a length of 100 with 50 items, a page of 10 and position 20, the thumb starts at 40
        // and its size is 20, raised below to the minimum of 30.
        start = length * p / m_total;
        size = length * m_page / m_total;
        // With 5 items and a page of 10 the size comes to twice the length and is cut to the bar.
        if (start + size > length)
            size = length - start;
        size = std::max(size, static_cast<double>(kMinimumThumb));
    }
    // A thumb raised to the minimum size must still end on the bar: at position 40 of the example
    // above it would start at 80, and is moved back to 70.
    const auto begin = std::min(static_cast<std::int32_t>(length) - kMinimumThumb, static_cast<std::int32_t>(start));
    const auto extent = std::clamp(static_cast<std::int32_t>(size), 0, kLongestThumb);
    if (vertical)
        return CRect(client.GetX(), begin, client.GetWidth(), extent);
    return CRect(begin, client.GetY(), extent, client.GetHeight());
}

void CAreaScrollbar::OnPointerDown(const CPoint& point, int, bool& handled)
{
    m_pressed = true;
    const CRect thumb = GetThumbRect();
    if (thumb.Contains(point)) {
        m_dragging = true;
        // Remembers where inside the thumb the press fell, so that the thumb does not jump to the
        // pointer when the drag begins.
        m_grabOffset = CPoint(point.GetX() - thumb.GetX(), point.GetY() - thumb.GetY());
    } else {
        m_dragging = false;
        const bool before = IsVertical() ? point.GetY() < thumb.GetY() : point.GetX() < thumb.GetX();
        // Paging stops at both ends: back from 7 by a page of 10 gives 0 rather than an unsigned
        // wrap, and forward from 35 in a list of 50 gives 40. The forward sum is made in 64 bits
        // for the same reason.
        if (before)
            m_position = m_position < m_page ? 0 : m_position - m_page;
        else
            m_position = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(static_cast<std::uint64_t>(m_position) + m_page, GetLastPosition()));
        BuildThumb();
        Invalidate();
        Changed();
    }
    handled = true;
}

void CAreaScrollbar::OnPointerMove(const CPoint& point)
{
    if (!m_pressed || !m_dragging)
        return;
    const std::int32_t d =
        IsVertical() ? point.GetY() - m_grabOffset.GetY() : point.GetX() - m_grabOffset.GetX();
    // This is the coordinate the start of the thumb would have if it followed the pointer exactly.
    DragThumbTo(d);
    BuildThumb();
    Invalidate();
    Changed();
}

void CAreaScrollbar::DragThumbTo(std::int32_t d)
{
    // From 2 on, d - 2 below is not negative, so the cast to unsigned holds; smaller values mean
    // the start of the list.
    if (d > 1 && m_page < m_total) {
        const std::int32_t length = IsVertical() ? GetHeight() : GetWidth();
        const double r = std::min(1.0, static_cast<double>(m_page) / m_total);
        const double t = (length - 4) * r;
        // The start coordinate from which the list counts as fully scrolled. For a length of 100,
        // 50 items and a page of 10, t is 19.2 and g is 79; a drag to 40 then gives 40 * 38 / 77,
        // truncated to 19, and 79 or more gives 40.
        const std::int32_t g = length - (static_cast<std::int32_t>(t) + 2);
        const std::uint32_t range = GetLastPosition();
        // The second test also keeps the divisor g - 2 above zero.
        if (d < g && g > 2)
            m_position = static_cast<std::uint32_t>(static_cast<double>(range) * (d - 2) / (g - 2));
        else
            m_position = range;
        return;
    }
    m_position = 0;
}

void CAreaScrollbar::OnPointerUp(const CPoint&, bool& handled)
{
    m_pressed = false;
    m_dragging = false;
    handled = true;
}

const CQuorvixImage& CAreaScrollbar::GetTrack() const
{
    // Gives callers a valid reference to an empty image while there is no track.
    static const CQuorvixImage kNone;
    return m_track ? *m_track : kNone;
}

void CAreaScrollbar::Layout()
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    if (HoldsNoImages())
        return;
    // The lists of every window have bars of a few sizes: a plain track is
    // shared rather than held by each.
    if (glyphs && !m_edgeShading) {
        // This image may belong to other bars too, so it is held as const and must not be painted
        // on. The edge shading is looked at in this method only, so switching it shows after the
        // next layout.
        m_track = glyphs->ShareTintedPanel(width, height, false, false, GetTextColour());
        BuildThumb();
        return;
    }
    auto track = std::make_shared<CQuorvixImage>();
    if (glyphs)
        glyphs->GetPanelImage(*track, width, height, false, false);
    if (glyphs && m_edgeShading) {
        const CQuorvixImage piece = glyphs->GetImage("display", IsDragging() ? "side_off_down" : "side_off_up", 32);
        if (!IsVertical()) {
            CQuorvixImage turned = piece;
            turned.Rotate(180);
            for (std::int32_t k = 0; k < 10; ++k)
                track->DrawImageByAlpha(CPoint(width - k, height - turned.GetHeight()), turned);
            // Rotates the copy that is already turned by 180, so this end gets 270 in total.
            turned.Rotate(90);
            for (std::int32_t k = 0; k < 10; ++k)
                track->DrawImageByAlpha(CPoint(0, k), turned);
        } else {
            for (std::int32_t k = 0; k < 10; ++k)
                track->DrawImageByAlpha(CPoint(k, 0), piece);
            // The separator appears only on a vertical bar with shaded edges; the other paths do
            // not paint it. At the default offset of 35 it starts in row 34.
            if (m_separator) {
                track->DrawImageByAlpha(CPoint(0, m_separatorOffset - 1), piece);
                track->DrawImageByAlpha(CPoint(1, m_separatorOffset - 1), piece);
            }
            CQuorvixImage turned = piece;
            turned.Rotate(180);
            for (std::int32_t k = 0; k < 10; ++k)
                track->DrawImageByAlpha(CPoint(k, height - turned.GetHeight()), turned);
        }
    }
    // Tinted last, so that the panel and the shading pieces drawn on it both take the text colour.
    track->Fill(GetTextColour(), true);
    m_track = std::move(track);
    BuildThumb();
}

void CAreaScrollbar::ReleaseImages()
{
    CArea2::ReleaseImages();
    // Lets go of this bar's hold only; a shared track lives on while others use it.
    m_track.reset();
    m_thumbImage = CQuorvixImage();
}

std::size_t CAreaScrollbar::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(GetTrack()) + BytesOf(m_thumbImage);
}

void CAreaScrollbar::BuildThumb()
{
    const CRect thumb = GetThumbRect();
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (!glyphs || thumb.GetWidth() <= 0 || thumb.GetHeight() <= 0 || HoldsNoImages()) {
        m_thumbImage = CQuorvixImage();
        return;
    }
    glyphs->GetFillPanelImage(m_thumbImage, thumb.GetWidth(), thumb.GetHeight(), false);
    CQuorvixImage grip = glyphs->GetImage("display", "grip_up", 32);
    if (!IsVertical())
        grip.Rotate(90);
    // The grip goes on before the tint so that it is coloured together with the thumb.
    m_thumbImage.CopyImageCentred(grip);
    m_thumbImage.Fill(GetTextColour(), true);
}

void CAreaScrollbar::Draw(CBaseImage& view)
{
    // A copy, because the thumb is drawn onto it and the track may be shared.
    CQuorvixImage work = GetTrack();
    const CRect thumb = GetThumbRect();
    if (m_total != 0)
        work.DrawImageByAlpha(thumb.GetOrigin(), m_thumbImage);
    view.BlendImageAt(CPoint(0, 0), work);
    if (IsEnabled())
        return;
    // Clipped on all sides because SetPixelXY takes unsigned coordinates, and on a bar shorter
    // than kMinimumThumb the thumb starts below 0.
    const std::int32_t right = std::min<std::int32_t>(thumb.GetX() + thumb.GetWidth(), view.GetWidth());
    const std::int32_t bottom = std::min<std::int32_t>(thumb.GetY() + thumb.GetHeight(), view.GetHeight());
    for (std::int32_t y = std::max(0, thumb.GetY()); y < bottom; ++y) {
        // Paints every second pixel, shifted by one from row to row, which gives a disabled thumb
        // a checkerboard: from x = 0, row 0 takes 1, 3, 5 and row 1 takes 0, 2, 4.
        for (std::int32_t x = std::max(0, thumb.GetX()) + ((y + 1) & 1); x < right; x += 2)
            view.SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), GetBackgroundColour());
    }
}
