/*
 * Implements an image that owns its pixels: construction and copying, resizing, colour and alpha
 * changes, turning, drawing, and loading from files or stored bytes. The pixels live in m_buffer,
 * while the base class holds the address and size that the access methods use; TakeBuffer sets
 * both together, so size changes end there. Operations that move pixels about build a second image
 * and bring it back through Assign. LoadFile chooses between the GIF reader, the grey PNG reader
 * and SDL_image by file extension and content.
 */
#include "utils/image/QuorvixImage.h"

#include "utils/image/GreyPngFile.h"

#include "utils/image/Base64.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FileExtension.h"
#include "utils/text/FileReading.h"
#include "utils/image/GifFile.h"
#include "utils/image/GifImageBlock.h"
#include "utils/log/LogMessage.h"
#include "utils/image/Surface.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <system_error>
#include <utility>

namespace {

// Not the same as CColourRgba(), which is opaque black; the code below uses both on purpose for
// different kinds of empty pixel.
constexpr CColourRgba kTransparentBlack(0, 0, 0, 0);

// Limited before the cast, which alone would turn 65536 into 0.
std::uint16_t LimitSide(std::uint32_t side)
{
    return static_cast<std::uint16_t>(side < CQuorvixImage::kMaxSide ? side : CQuorvixImage::kMaxSide);
}

// A computed side: truncated, a negative or not-a-number result counts as 0.
std::uint32_t SideFromFloat(float side)
{
    if (!(side > 0.0f))
        return 0;
    // Tested before the cast, because converting a float too large for the target type is
    // undefined.
    if (side >= static_cast<float>(CQuorvixImage::kMaxSide))
        return CQuorvixImage::kMaxSide;
    return static_cast<std::uint32_t>(side);
}

} // namespace

// New pixels are opaque black here, while Resize with discard makes them transparent black. Rotate
// relies on this for the part of its square it does not paint.
CQuorvixImage::CQuorvixImage(std::uint32_t width, std::uint32_t height)
{
    const std::uint16_t w = LimitSide(width);
    const std::uint16_t h = LimitSide(height);
    TakeBuffer(std::vector<CColourRgba>(std::size_t(w) * h, CColourRgba()), w, h);
}

CQuorvixImage::CQuorvixImage(const CRect& rect)
    : CQuorvixImage(static_cast<std::uint32_t>(rect.GetWidth()), static_cast<std::uint32_t>(rect.GetHeight()))
{
}

// The base is made empty instead of copied: its storage must point at this object's own buffer,
// which CopyFrom arranges.
CQuorvixImage::CQuorvixImage(const CQuorvixImage& other)
    : CBaseImage()
{
    CopyFrom(other);
}

CQuorvixImage& CQuorvixImage::operator=(const CQuorvixImage& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CQuorvixImage::CQuorvixImage(CQuorvixImage&& other) noexcept
    : CBaseImage()
{
    *this = std::move(other);
}

CQuorvixImage& CQuorvixImage::operator=(CQuorvixImage&& other) noexcept
{
    if (this != &other) {
        // The size is read before the other image is emptied, since TakeBuffer sets it to 0 x 0
        // there. The moved-from image stays usable, with no pixels.
        const std::uint16_t width = other.GetWidth();
        const std::uint16_t height = other.GetHeight();
        std::vector<CColourRgba> buffer = std::move(other.m_buffer);
        other.TakeBuffer(std::vector<CColourRgba>(), 0, 0);
        TakeBuffer(std::move(buffer), width, height);
    }
    return *this;
}

// Replaces the buffer and the base's view of it in one step; changing the size of m_buffer
// elsewhere would leave the base with a stale address. An empty buffer is passed on as nullptr,
// which is what the GetPixels checks in this class look for, although the sides may still be
// non-zero, as in 0 x 5.
void CQuorvixImage::TakeBuffer(std::vector<CColourRgba>&& buffer, std::uint16_t width, std::uint16_t height)
{
    m_buffer = std::move(buffer);
    if (m_buffer.empty())
        SetStorage(nullptr, width, height);
    else
        SetStorage(m_buffer.data(), width, height);
}

void CQuorvixImage::Resize(std::uint32_t width, std::uint32_t height, bool discard)
{
    const std::uint16_t newWidth = LimitSide(width);
    const std::uint16_t newHeight = LimitSide(height);
    // An unchanged size returns before anything is cleared, so the old pixels stay even with
    // discard. Callers that need fresh contents must overwrite every pixel.
    if (newWidth == GetWidth() && newHeight == GetHeight())
        return;

    const std::size_t newCount = std::size_t(newWidth) * newHeight;
    std::vector<CColourRgba> buffer(newCount, kTransparentBlack);
    if (!discard && !m_buffer.empty() && newCount > 0) {
        // Kept in memory order, not row by row: a change of width moves
        // content between rows.
        const std::size_t kept = std::min(newCount, m_buffer.size());
        // Growing a 2 x 2 image a b / c d to 3 x 2 gives a b c / d followed by two opaque black
        // pixels.
        std::copy_n(m_buffer.begin(), kept, buffer.begin());
        std::fill(buffer.begin() + std::ptrdiff_t(kept), buffer.end(), CColourRgba());
    }
    TakeBuffer(std::move(buffer), newWidth, newHeight);
}

int CQuorvixImage::GetSourceKind() const
{
    return 0;
}

void CQuorvixImage::CopyFrom(const CQuorvixImage& other)
{
    if (this == &other)
        return;
    if (!other.m_buffer.empty() && other.GetWidth() == GetWidth() && other.GetHeight() == GetHeight() &&
        other.m_buffer.size() == m_buffer.size()) {
        // The same size: the pixels go into the buffer this image has.
        std::copy(other.m_buffer.begin(), other.m_buffer.end(), m_buffer.begin());
        return;
    }
    // The copy is complete before this image is touched, so running out of memory leaves it as it
    // was.
    TakeBuffer(std::vector<CColourRgba>(other.m_buffer), other.GetWidth(), other.GetHeight());
}

void CQuorvixImage::Assign(const CBaseImage& source)
{
    if (this == &source)
        return;
    const std::uint16_t sourceWidth = source.GetWidth();
    const std::uint16_t sourceHeight = source.GetHeight();
    Resize(sourceWidth, sourceHeight, true);
    // A source without pixels passes on its size alone.
    if (source.GetPixels() == nullptr || m_buffer.empty())
        return;
    // Row by row through the source's own row access: a locked texture's
    // rows lie its pitch apart, which may be more than its width. A source
    // beyond the side limit gives its top-left part.
    for (std::uint32_t y = 0; y < GetHeight(); ++y) {
        const CColourRgba* from = source.GetRowConst(y);
        if (from == nullptr)
            return;
        std::copy_n(from, GetWidth(), m_buffer.begin() + std::ptrdiff_t(std::size_t(y) * GetWidth()));
    }
}

bool CQuorvixImage::Differs(const CBaseImage& other) const
{
    if (GetWidth() != other.GetWidth() || GetHeight() != other.GetHeight())
        return true;
    const CColourRgba* mine = GetPixels();
    const CColourRgba* theirs = other.GetPixels();
    // Two images of the same size that both lack pixels count as equal.
    if (mine == nullptr || theirs == nullptr)
        return (mine == nullptr) != (theirs == nullptr);
    // Compared row by row: the other image's rows may lie further apart.
    for (std::uint32_t y = 0; y < GetHeight(); ++y) {
        // The bytes of whole pixels are compared, so a different colour counts even where both
        // pixels are fully transparent.
        const CColourRgba* row = other.GetRowConst(y);
        if (row == nullptr ||
            std::memcmp(mine + std::size_t(y) * GetWidth(), row, std::size_t(GetWidth()) * sizeof(CColourRgba)) != 0)
            return true;
    }
    return false;
}

CPoint CQuorvixImage::GetCentre() const
{
    return CPoint(GetWidth() / 2, GetHeight() / 2);
}

// Contents are not kept: a new width leaves transparent black, while the present width changes
// nothing.
void CQuorvixImage::SetWidth(std::uint16_t width)
{
    Resize(width, GetHeight(), true);
}

void CQuorvixImage::SetHeight(std::uint16_t height)
{
    Resize(GetWidth(), height, true);
}

void CQuorvixImage::ResizeToRect(const CRect& rect, bool discard)
{
    Resize(static_cast<std::uint16_t>(rect.GetWidth()), static_cast<std::uint16_t>(rect.GetHeight()), discard);
}

// The ratio is height divided by width, and one side shrinks to reach it. For 200 x 100 (r = 0.5),
// a ratio of 1 gives 100 x 100 and a ratio of 0.25 gives 200 x 50. The contents are lost when the
// size changes.
void CQuorvixImage::ShrinkToAspect(float ratio)
{
    if (GetWidth() == 0)
        return;
    const float width = GetWidth();
    const float height = GetHeight();
    const float r = height / width;
    if (ratio > r)
        Resize(SideFromFloat(r / ratio * width), GetHeight(), true);
    else if (ratio < r)
        Resize(GetWidth(), SideFromFloat(ratio / r * height), true);
}

void CQuorvixImage::Fill(const CColourRgba& colour, bool keepAlpha)
{
    if (keepAlpha) {
        for (CColourRgba& pixel : m_buffer)
            pixel.SetRgbKeepAlpha(colour);
    } else if (!m_buffer.empty()) {
        // By doubling copies, many pixels at a time.
        CColourRgba* pixels = m_buffer.data();
        const std::size_t count = m_buffer.size();
        const std::size_t first = std::min<std::size_t>(count, 16);
        std::fill(pixels, pixels + first, colour);
        for (std::size_t done = first; done < count;) {
            // Never more than is already filled, so source and target cannot overlap as memcpy
            // demands. For 100 pixels, 16 are filled and then 16, 32 and 36 are copied.
            const std::size_t part = std::min(done, count - done);
            std::memcpy(static_cast<void*>(pixels + done), pixels, part * sizeof(CColourRgba));
            done += part;
        }
    }
}

// Gives all pixels the same alpha, whatever they had before; FadeAlpha scales the existing values
// instead. The fraction is turned into a byte once, through a scratch colour.
void CQuorvixImage::SetAlpha(float fraction)
{
    CColourRgba alpha;
    alpha.SetAlphaFraction(fraction);
    const std::uint8_t value = alpha.GetAlpha();
    for (CColourRgba& pixel : m_buffer)
        pixel.SetAlpha(value);
}

// Overwrites the whole image: rows 0, 2, 4 and so on become opaque black, the rows between them
// transparent black.
void CQuorvixImage::FillAlternateRows()
{
    const std::size_t width = GetWidth();
    for (std::size_t y = 0; y < GetHeight(); ++y) {
        const CColourRgba colour = (y % 2 == 0) ? CColourRgba() : kTransparentBlack;
        std::fill_n(m_buffer.begin() + std::ptrdiff_t(y * width), width, colour);
    }
}

void CQuorvixImage::Saturate(float amount)
{
    // Written as a negated range so that a value that is not a number is turned away too.
    if (!(amount > 0.0f && amount <= 1.0f))
        return;
    for (CColourRgba& pixel : m_buffer)
        pixel.AddSaturation(amount);
}

void CQuorvixImage::Dim(float level)
{
    // At 0 or below the pixels become opaque black, so their alpha is lost as well. A level of 1
    // or more, or one that is not a number, changes nothing.
    if (level <= 0.0f) {
        std::fill(m_buffer.begin(), m_buffer.end(), CColourRgba());
    } else if (level < 1.0f) {
        for (CColourRgba& pixel : m_buffer)
            pixel = pixel.Scaled(level);
    }
}

void CQuorvixImage::FadeAlpha(float level)
{
    // Colours survive a level of 0 here, unlike in Dim.
    if (level <= 0.0f) {
        for (CColourRgba& pixel : m_buffer)
            pixel.SetAlpha(0);
    } else if (level < 1.0f) {
        for (CColourRgba& pixel : m_buffer)
            pixel.MultiplyAlpha(level);
    }
}

// Works through the pixel access of the base class, so it can fade any kind of image, not just one
// that owns a buffer.
void CQuorvixImage::FadeRectAlpha(CBaseImage& image, const CRect& rect, float level)
{
    if (!(level < 1.0f))
        return;
    // Only the part of the rectangle that lies on the image can change
    // anything, so the walk is limited to it.
    const std::int64_t left = std::max<std::int64_t>(rect.GetX(), 0);
    const std::int64_t top = std::max<std::int64_t>(rect.GetY(), 0);
    // Added in 64 bits, so a rectangle near the integer limit cannot overflow. X = -5 with width
    // 20 on a 10 pixel wide image covers columns 0 to 9.
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(rect.GetX()) + rect.GetWidth(), image.GetWidth());
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t(rect.GetY()) + rect.GetHeight(), image.GetHeight());
    for (std::int64_t y = top; y < bottom; ++y) {
        for (std::int64_t x = left; x < right; ++x) {
            const auto px = static_cast<std::uint32_t>(x);
            const auto py = static_cast<std::uint32_t>(y);
            CColourRgba pixel = image.GetPixelXY(px, py);
            pixel.MultiplyAlpha(level);
            image.SetPixelXY(px, py, pixel);
        }
    }
}

void CQuorvixImage::MultiplyByColour(const CColourRgba& colour)
{
    if (colour.Equals(CColourRgba(255, 255, 255, 255)))
        return;
    for (CColourRgba& pixel : m_buffer)
        pixel.Multiply(colour);
}

void CQuorvixImage::FlattenAlpha()
{
    for (CColourRgba& pixel : m_buffer)
        pixel.FlattenAlpha();
}

// Built in a second image, because writing in place would overwrite rows that are still to be
// read.
void CQuorvixImage::FlipVertical()
{
    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    CQuorvixImage result(width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            result.SetPixelXY(x, y, GetPixelXY(x, height - 1 - y));
    Assign(result);
}

// Walks the target and looks up where each pixel came from, which leaves no holes as moving source
// pixels forward would. Both images turn about the source's centre. A positive theta turns the
// picture anticlockwise on screen: at a quarter turn, the pixel right of the centre is read from
// below it. The two sizes say how much of the result is painted.
void CQuorvixImage::RotateInto(CQuorvixImage& result, double theta, std::uint32_t width,
                               std::uint32_t height) const
{
    const float s = static_cast<float>(std::sin(theta));
    const float c = static_cast<float>(std::cos(theta));
    const float cx = static_cast<float>(GetWidth() / 2);
    const float cy = static_cast<float>(GetHeight() / 2);
    // A position outside the source reads as transparent black.
    const auto ReadTurned = [this](float sx, float sy) {
        if (!(sx >= 0.0f && sy >= 0.0f && sx < float(GetWidth()) && sy < float(GetHeight())))
            return kTransparentBlack;
        return GetPixelXY(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy));
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) - cx;
            const float dy = static_cast<float>(y) - cy;
            // Truncation towards zero, kept in float: every value here is far
            // below 2^24, and a turn that is not a number lands outside.
            const float rx = std::trunc(dx * c - dy * s);
            const float ry = std::trunc(dy * c + dx * s);
            result.SetPixelXY(x, y, ReadTurned(std::trunc(rx + cx), std::trunc(ry + cy)));
        }
    }
}

// Quarter and half turns move pixels exactly, and 90 and 270 swap the sides. Other angles are
// sampled into a square with the longer side, where corners that swing outside are cut off.
void CQuorvixImage::Rotate(std::uint32_t degrees)
{
    const std::uint32_t d = degrees % 360;
    if (d == 0)
        return;
    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    CQuorvixImage result;
    switch (d) {
    case 90: // a quarter turn clockwise on screen
        result = CQuorvixImage(height, width);
        for (std::uint32_t x = 0; x < height; ++x)
            for (std::uint32_t y = 0; y < width; ++y)
                result.SetPixelXY(x, y, GetPixelXY(y, height - 1 - x));
        break;
    case 180:
        result = CQuorvixImage(width, height);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                result.SetPixelXY(x, y, GetPixelXY(width - 1 - x, height - 1 - y));
        break;
    case 270:
        result = CQuorvixImage(height, width);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                result.SetPixelXY(y, width - 1 - x, GetPixelXY(x, y));
        break;
    default: {
        const std::uint32_t side = std::max(width, height);
        result = CQuorvixImage(side, side);
        // Degrees count clockwise while RotateInto turns the other way, hence the angle taken from
        // 360.
        const double theta = double(360 - d) * std::numbers::pi / 180.0;
        // Only the part of the square that the source covers is turned; the
        // rest stays opaque black.
        RotateInto(result, theta, width, height);
        break;
    }
    }
    Assign(result);
}

// The turn is a fraction of a full circle, clockwise: 0.25 gives theta of three quarters of a
// circle, as 90 degrees would in Rotate. The result is always a square of the longer side, even
// for a turn of 0, and since all of it is painted, parts the source does not reach are transparent
// black.
void CQuorvixImage::RotateByTurn(double turn)
{
    const std::uint32_t side = std::max<std::uint32_t>(GetWidth(), GetHeight());
    CQuorvixImage result(side, side);
    if (turn < 0.0)
        turn += 1.0;
    if (turn > 1.0)
        turn -= 1.0;
    const double theta = (1.0 - turn) * 2.0 * std::numbers::pi;
    RotateInto(result, theta, side, side);
    Assign(result);
}

// Pixels are replaced whole, never blended, and a tie goes to the source: alpha 128 replaces 128,
// while 127 leaves it.
void CQuorvixImage::DrawImageByAlpha(const CPoint& point, const CBaseImage& source)
{
    PlaceRows(point, source, [](CColourRgba* to, const CColourRgba* from, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (from[i].GetAlpha() >= to[i].GetAlpha())
                to[i] = from[i];
    });
}

void CQuorvixImage::CopyImageCentred(const CBaseImage& source)
{
    // The halves are cut separately, so a 5 wide source on a 10 wide image starts at 5 - 2 = 3. A
    // larger source gets a negative start.
    const std::int32_t x = GetWidth() / 2 - source.GetWidth() / 2;
    const std::int32_t y = GetHeight() / 2 - source.GetHeight() / 2;
    CopyImageAt(CPoint(x, y), source, false);
}

void CQuorvixImage::DarkenWith(const CBaseImage& source)
{
    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    // Columns and rows beyond the source become opaque black.
    const std::uint32_t shared = std::min<std::uint32_t>(width, source.GetWidth());
    for (std::uint32_t y = 0; y < height; ++y) {
        CColourRgba* row = m_buffer.data() + std::size_t(y) * width;
        if (y >= source.GetHeight()) {
            std::fill_n(row, width, CColourRgba());
            continue;
        }
        // Sources that offer no row pointer are read pixel by pixel below.
        const CColourRgba* from = source.GetRowConst(y);
        for (std::uint32_t x = 0; x < shared; ++x)
            row[x].MinInPlace(from != nullptr ? from[x] : source.GetPixelXY(x, y));
        std::fill(row + shared, row + width, CColourRgba());
    }
}

// Changes alpha alone: a bright mask pixel makes the one under it more opaque, and the colours
// stay.
void CQuorvixImage::AlphaFromBrightness(std::int32_t x, std::int32_t y, const CBaseImage& mask)
{
    PlaceRows(CPoint(x, y), mask, [](CColourRgba* to, const CColourRgba* from, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            CColourRgba alpha;
            alpha.SetAlphaFraction(from[i].GetBrightness());
            to[i].SetAlpha(alpha.GetAlpha());
        }
    });
}

// Mirrors one point of an eighth of the circle into the others. Points on an axis or a diagonal
// have four distinct mirror images instead of eight and get their own cases. When x has passed y
// nothing is drawn, since that point belongs to an eighth already covered.
void CQuorvixImage::PlotCirclePoints(std::int64_t cx, std::int64_t cy, std::int64_t x, std::int64_t y,
                                     const CColourRgba& colour)
{
    if (x == 0) {
        SetPixelWide(cx, cy + y, colour);
        SetPixelWide(cx, cy - y, colour);
        SetPixelWide(cx + y, cy, colour);
        SetPixelWide(cx - y, cy, colour);
    } else if (x == y) {
        SetPixelWide(cx + x, cy + y, colour);
        SetPixelWide(cx - x, cy + y, colour);
        SetPixelWide(cx + x, cy - y, colour);
        SetPixelWide(cx - x, cy - y, colour);
    } else if (x < y) {
        SetPixelWide(cx + x, cy + y, colour);
        SetPixelWide(cx - x, cy + y, colour);
        SetPixelWide(cx + x, cy - y, colour);
        SetPixelWide(cx - x, cy - y, colour);
        SetPixelWide(cx + y, cy + x, colour);
        SetPixelWide(cx - y, cy + x, colour);
        SetPixelWide(cx + y, cy - x, colour);
        SetPixelWide(cx - y, cy - x, colour);
    }
}

void CQuorvixImage::DrawCircle(std::int32_t cx, std::int32_t cy, std::int32_t radius, const CColourRgba& colour)
{
    std::int64_t x = 0;
    std::int64_t y = radius;
    PlotCirclePoints(cx, cy, x, y, colour);
    // Radius 0 sets just the centre, and a negative radius just the four points on the axes.
    if (radius <= 0)
        return;
    // The sign of p tells whether the next point may stay on the same y or must step inwards.
    // Radius 3 starts with p = -1 and visits (0,3), (1,3) and (2,2), with p going to 2 and then 3.
    std::int64_t p = (5 - 4 * y) / 4;
    while (x < y) {
        ++x;
        if (p < 0) {
            p += 2 * x + 1;
        } else {
            --y;
            p += 2 * (x - y) + 1;
        }
        PlotCirclePoints(cx, cy, x, y, colour);
    }
}

void CQuorvixImage::FloodFill(std::int32_t x, std::int32_t y, const CColourRgba& colour)
{
    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    if (x < 0 || y < 0 || std::uint32_t(x) >= width || std::uint32_t(y) >= height)
        return;
    CColourRgba* pixels = m_buffer.data();
    const CColourRgba target = pixels[std::size_t(y) * width + std::uint32_t(x)];
    // Needed for the loop to end: a pixel painted in its own colour would still match the target
    // and join the queue again and again.
    if (target == colour)
        return;
    // A pixel takes the colour as it joins the queue, so that it can never
    // join twice; the area filled is the same as filling on the way out.
    std::vector<std::uint32_t> queue;
    const auto visit = [&](std::uint32_t index) {
        if (pixels[index] == target) {
            pixels[index] = colour;
            queue.push_back(index);
        }
    };
    visit(std::uint32_t(y) * width + std::uint32_t(x));
    // Goes by position, not iterator, because visit may make the vector move its storage as it
    // grows.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const std::uint32_t index = queue[next];
        const std::uint32_t column = index % width;
        const std::uint32_t row = index / width;
        // Without the column checks the fill would wrap round to the end of the row above or the
        // start of the row below.
        if (column > 0)
            visit(index - 1);
        if (column < width - 1)
            visit(index + 1);
        if (row > 0)
            visit(index - width);
        if (row < height - 1)
            visit(index + width);
    }
}

// The file and stored forms: image files (GIF through the program's own reader,
// every other format through SDL2_image), the base64 text of the pixel memory
// kept in show files, and raw byte blocks carried as images.

void CQuorvixImage::LoadFile(const std::string& path)
{
    // The folder part is dropped first, so a dot in a folder name cannot be taken for an
    // extension.
    const std::string name = std::filesystem::path(path).filename().string();
    if (CompareNoCase(GetFileExtension(name), "gif") == 0) {
        // Files the reader cannot use leave the image as it was.
        CGifFile gif;
        gif.ReadFile(path);
        // The first image alone is used, in its own size and not that of the screen. The block
        // belongs to gif and must be drawn before gif goes away.
        if (const CGifImageBlock* first = gif.GetBlock(0))
            first->RenderInto(*this);
        return;
    }

    // Read as every file is: never blocking on a FIFO, never more than an
    // image may hold. A missing file or a folder leaves the image quietly.
    std::string bytes;
    std::string reason;
    bool missing = false;
    if (!ReadFileSafely(path, kImageFileMaxBytes, bytes, &reason, &missing)) {
        if (!missing && reason != "is a folder")
            LogMessage("Image", "Cannot load " + path + ": " + reason, 1);
        return;
    }

    // Grey files with a transparent grey come out of SDL_image with every
    // level changed: those are read here.
    if (CompareNoCase(GetFileExtension(name), "png") == 0 && ReadGreyPngWithTransparentGrey(bytes, *this))
        return;

    // The stream reads straight from bytes without a copy, so bytes must stay unchanged until
    // decoding is done.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The extension names the kind for the formats that carry no signature.
    const std::string extension = GetFileExtension(name);
    // The 1 hands the stream to SDL_image, which closes it on failure too.
    SDL_Surface* surface = memory ? IMG_LoadTyped_RW(memory, 1, extension.c_str()) : nullptr;
    if (!surface) {
        std::printf("IMG_Load error for %s: %s\n", path.c_str(), SDL_GetError());
        return;
    }
    // Palette files with one transparent entry come as a colour-keyed surface,
    // and reading its pixels through the format alone would make the
    // transparent parts opaque. Converting to RGBA turns the key into alpha.
    if (SDL_HasColorKey(surface)) {
        // If the conversion fails, the original surface is still used.
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
            SDL_FreeSurface(surface);
            surface = rgba;
        }
    }
    CSurface::CopyToImage(surface, *this);
    SDL_FreeSurface(surface);
}

// Encodes the pixel memory alone, without the size. Whoever reads the text back must first give
// the image its old size, since PixelsFromBase64 does nothing when there are no pixels.
std::string CQuorvixImage::PixelsToBase64() const
{
    if (!GetPixels())
        return {};
    return Base64Encode(reinterpret_cast<const std::uint8_t*>(GetPixels()), std::size_t(GetPixelCount()) * 4);
}

void CQuorvixImage::PixelsFromBase64(const std::string& text)
{
    if (!GetPixels())
        return;
    // Texts shorter than the pixel memory (as older show files hold) replace
    // only its first bytes; longer ones fill it with the groups that fit.
    (void)Base64DecodeInto(text, reinterpret_cast<std::uint8_t*>(GetPixels()), int(GetPixelCount()) * 4);
}

void CQuorvixImage::SetRawBytes(const std::uint8_t* bytes, std::size_t length)
{
    if (!bytes)
        length = 0;
    // Four bytes make one pixel of a single row: 10 bytes give a 2 x 1 image and the last two are
    // dropped. Fewer than 4 bytes, or a null pointer, give an empty image, and data beyond
    // kMaxSide pixels is cut off.
    Resize(std::uint32_t(std::min<std::size_t>(length / 4, kMaxSide)), length >= 4 ? 1 : 0, true);
    // The amount follows the limited size, not length, so it fits the buffer and never reads past
    // the input.
    if (GetPixels())
        std::memcpy(GetPixels(), bytes, std::size_t(GetPixelCount()) * 4);
}
