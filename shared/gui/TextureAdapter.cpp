/*
 * Gives an area of an image its own coordinates by keeping an origin and a clip, both measured in
 * the underlying image, and no pixels. Nested views take the same image pointer and shrink the
 * clip, so a deep view still reaches its pixels in one step. Single-pixel calls go through
 * PixelAddress and row calls through RowIsWhole, both of which test against the size and clip
 * fixed at construction. Painting is reported separately: nothing here calls MarkPainted when
 * pixels are written.
 */
#include "gui/TextureAdapter.h"

#include "gui/PaintedRegion.h"

#include <algorithm>
#include <limits>

namespace {

constexpr CColourRgba kTransparentBlack(0, 0, 0, 0);
constexpr std::int64_t kMaxSizeField = std::numeric_limits<std::uint16_t>::max();

// The common part of two rectangles, empty (at the first one's origin) when
// they do not overlap; sides below zero count as zero.
CRect Intersection(const CRect& a, const CRect& b)
{
    // The edges are summed in 64 bits, since an origin plus a side can exceed the 32-bit range.
    const std::int64_t left = std::max<std::int64_t>(a.GetX(), b.GetX());
    const std::int64_t top = std::max<std::int64_t>(a.GetY(), b.GetY());
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(a.GetX()) + std::max(a.GetWidth(), 0),
                                                      std::int64_t(b.GetX()) + std::max(b.GetWidth(), 0));
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(a.GetY()) + std::max(a.GetHeight(), 0),
                                                       std::int64_t(b.GetY()) + std::max(b.GetHeight(), 0));
    if (right <= left || bottom <= top)
        return CRect(a.GetX(), a.GetY(), 0, 0);
    return CRect(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                 static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top));
}

std::uint16_t SizeField(std::int64_t side)
{
    // Clamping comes before the narrowing, which would otherwise wrap: 70000 would become 4464.
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(side, 0, kMaxSizeField));
}

} // namespace

CTextureAdapter::CTextureAdapter(CBaseImage& image)
    : m_image(&image), m_origin(0, 0), m_clip(0, 0, image.GetWidth(), image.GetHeight())
{
    // The base is built without a texture, so only the size is stored there; its pixel pointer
    // stays null and the overrides below reach the image instead.
    SetSize(image.GetWidth(), image.GetHeight());
}

CTextureAdapter::CTextureAdapter(const CRect& rect, const CTextureAdapter& parent)
    : m_image(parent.m_image)
    , m_origin(rect.GetOrigin())
    , m_clip(Intersection(rect, parent.m_clip))
    , m_painted(parent.m_painted)
    , m_region(parent.m_region)
{
    // An empty clip must give a 0 x 0 view, because both access checks rely on the size to refuse
    // everything.
    if (m_clip.GetWidth() == 0 || m_clip.GetHeight() == 0) {
        SetSize(0, 0);
        return;
    }
    // The clip ends no further right or lower than the rectangle, so these
    // are at most the rectangle's own width and height.
    SetSize(SizeField(std::int64_t(m_clip.GetX()) + m_clip.GetWidth() - m_origin.GetX()),
            SizeField(std::int64_t(m_clip.GetY()) + m_clip.GetHeight() - m_origin.GetY()));
}

void CTextureAdapter::MarkPainted() const
{
    if (m_clip.GetWidth() <= 0 || m_clip.GetHeight() <= 0)
        return;
    if (m_region != nullptr)
        m_region->Add(m_clip);
    if (m_painted == nullptr)
        return;
    // An empty rectangle is replaced, not grown, or its own origin would stretch the result. From
    // empty, a clip at (40, 30) sized 10 x 10 is taken as it is; a second at (60, 10) sized 5 x 5
    // gives (40, 10) sized 25 x 30.
    if (m_painted->GetWidth() <= 0 || m_painted->GetHeight() <= 0) {
        *m_painted = m_clip;
        return;
    }
    const std::int32_t left = std::min(m_painted->GetX(), m_clip.GetX());
    const std::int32_t top = std::min(m_painted->GetY(), m_clip.GetY());
    // Both lie within the underlying image, whose sides fit 16 bits.
    const std::int32_t right =
        std::max(m_painted->GetX() + m_painted->GetWidth(), m_clip.GetX() + m_clip.GetWidth());
    const std::int32_t bottom =
        std::max(m_painted->GetY() + m_painted->GetHeight(), m_clip.GetY() + m_clip.GetHeight());
    *m_painted = CRect(left, top, right - left, bottom - top);
}

CRect CTextureAdapter::GetRegion() const
{
    return CRect(m_origin.GetX(), m_origin.GetY(), m_image->GetWidth(), m_image->GetHeight());
}

CColourRgba* CTextureAdapter::PixelAddress(std::int64_t x, std::int64_t y) const
{
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return nullptr;
    const std::int64_t imageX = x + m_origin.GetX();
    const std::int64_t imageY = y + m_origin.GetY();
    // Only the left and top need testing here, as the size already ends at the clip's right and
    // bottom. With origin x -3 and clip x 0, columns 0 to 2 are refused and column 3 is image
    // column 0.
    if (imageX < m_clip.GetX() || imageY < m_clip.GetY())
        return nullptr;
    CColourRgba* row = m_image->GetRow(static_cast<std::uint32_t>(imageY));
    return row != nullptr ? row + imageX : nullptr;
}

bool CTextureAdapter::RowIsWhole(std::int64_t row) const
{
    // A cut on the right does not matter, since the width is already shortened to it.
    return row >= 0 && row < GetHeight() && GetWidth() > 0 && m_origin.GetX() >= m_clip.GetX() &&
           row + m_origin.GetY() >= m_clip.GetY();
}

CColourRgba CTextureAdapter::GetPixelAtPoint(const CPoint& point) const
{
    const CColourRgba* pixel = PixelAddress(point.GetX(), point.GetY());
    return pixel != nullptr ? *pixel : kTransparentBlack;
}

CColourRgba CTextureAdapter::GetPixelXY(std::uint32_t x, std::uint32_t y) const
{
    const CColourRgba* pixel = PixelAddress(x, y);
    return pixel != nullptr ? *pixel : kTransparentBlack;
}

CColourRgba CTextureAdapter::GetPixelAt(std::uint32_t index) const
{
    // The product is taken in 64 bits because two 16-bit sides can exceed a signed int.
    if (GetWidth() == 0 || index >= std::uint64_t(GetWidth()) * GetHeight())
        return CColourRgba();
    const CColourRgba* pixel = PixelAddress(index % GetWidth(), index / GetWidth());
    return pixel != nullptr ? *pixel : kTransparentBlack;
}

void CTextureAdapter::SetPixelXY(std::uint32_t x, std::uint32_t y, const CColourRgba& colour)
{
    if (CColourRgba* pixel = PixelAddress(x, y))
        *pixel = colour;
}

void CTextureAdapter::SetPixelAt(std::uint32_t index, const CColourRgba& colour)
{
    if (GetWidth() == 0)
        return;
    // An index past the end needs no test: in a 10 x 5 view, 57 gives row 5, which PixelAddress
    // refuses.
    if (CColourRgba* pixel = PixelAddress(index % GetWidth(), index / GetWidth()))
        *pixel = colour;
}

void CTextureAdapter::SetPixelAtPoint(const CPoint& point, const CColourRgba& colour)
{
    if (CColourRgba* pixel = PixelAddress(point.GetX(), point.GetY()))
        *pixel = colour;
}

const CColourRgba* CTextureAdapter::GetRowConst(std::uint32_t row) const
{
    if (!RowIsWhole(row))
        return nullptr;
    const CBaseImage* image = m_image;
    // A negative origin wraps when cast, but the unsigned sum wraps back: row 5 with origin y -2
    // gives 3. RowIsWhole has already ensured that the true sum is not negative.
    const CColourRgba* first = image->GetRowConst(row + static_cast<std::uint32_t>(m_origin.GetY()));
    return first != nullptr ? first + m_origin.GetX() : nullptr;
}

CColourRgba* CTextureAdapter::GetRow(std::uint32_t row)
{
    if (!RowIsWhole(row))
        return nullptr;
    CColourRgba* first = m_image->GetRow(row + static_cast<std::uint32_t>(m_origin.GetY()));
    return first != nullptr ? first + m_origin.GetX() : nullptr;
}

void CopyImageRows(CBaseImage& target, const CBaseImage& source)
{
    const std::uint32_t columns = std::min(target.GetWidth(), source.GetWidth());
    const std::uint32_t rows = std::min(target.GetHeight(), source.GetHeight());
    for (std::uint32_t y = 0; y < rows; ++y) {
        const CColourRgba* from = source.GetRowConst(y);
        if (from == nullptr)
            continue;
        if (CColourRgba* to = target.GetRow(y)) {
            std::copy_n(from, columns, to);
            continue;
        }
        for (std::uint32_t x = 0; x < columns; ++x)
            target.SetPixelXY(x, y, from[x]);
    }
}

void FillImageRows(CBaseImage& target, const CColourRgba& colour)
{
    target.FillRows(colour, false);
}
