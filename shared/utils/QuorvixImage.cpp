/*
 * Holds an image in a vector of pixels and edits it in place: sizing, filling, fading, flipping
 * and turning. The base class reads pixels through a pointer and two sides, so every replacement
 * of the vector goes through TakeBuffer, which renews them together. Operations that need the old
 * pixels while writing new ones build a second image and bring it back with Assign. Colour
 * operations walk the vector directly and leave the size alone.
 */
#include "utils/QuorvixImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace {

constexpr CColourRgba kTransparentBlack(0, 0, 0, 0);

std::uint16_t LimitSide(std::uint32_t side)
{
    // Limited before narrowing, because a bare cast to 16 bits would wrap a side of 65537 to 1.
    return static_cast<std::uint16_t>(side < CQuorvixImage::kMaxSide ? side : CQuorvixImage::kMaxSide);
}

// A computed side: truncated, a negative or not-a-number result counts as 0.
std::uint32_t SideFromFloat(float side)
{
    if (!(side > 0.0f))
        return 0;
    // Tested before the cast, since converting a float too large for the integer type is
    // undefined.
    if (side >= static_cast<float>(CQuorvixImage::kMaxSide))
        return CQuorvixImage::kMaxSide;
    return static_cast<std::uint32_t>(side);
}

} // namespace

CQuorvixImage::CQuorvixImage(std::uint32_t width, std::uint32_t height)
{
    const std::uint16_t w = LimitSide(width);
    const std::uint16_t h = LimitSide(height);
    // The product is formed in size_t; two 16-bit sides would otherwise multiply as int, which
    // large sides can overflow.
    TakeBuffer(std::vector<CColourRgba>(std::size_t(w) * h, CColourRgba()), w, h);
}

CQuorvixImage::CQuorvixImage(const CRect& rect)
    : CQuorvixImage(static_cast<std::uint32_t>(rect.GetWidth()), static_cast<std::uint32_t>(rect.GetHeight()))
{
}

// The base is built empty rather than copied, so this image never points at the other's pixels;
// CopyFrom then gives it a buffer of its own.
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
        // The sides are read before the other image is reset, since that sets them to 0. The
        // source ends as a valid empty image with no storage.
        const std::uint16_t width = other.GetWidth();
        const std::uint16_t height = other.GetHeight();
        std::vector<CColourRgba> buffer = std::move(other.m_buffer);
        other.TakeBuffer(std::vector<CColourRgba>(), 0, 0);
        TakeBuffer(std::move(buffer), width, height);
    }
    return *this;
}

// Moving a vector in changes the address of the pixels, so the base's pointer must be renewed in
// the same step. An empty buffer is announced as null, yet the sides are kept: a 0 by 5 image
// still reports height 5.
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
    // An unchanged size returns here even with discard set, so the old pixels stay. Callers that
    // need a blank image must fill it themselves.
    if (newWidth == GetWidth() && newHeight == GetHeight())
        return;

    const std::size_t newCount = std::size_t(newWidth) * newHeight;
    std::vector<CColourRgba> buffer(newCount, kTransparentBlack);
    // Going from 4 by 2 to 2 by 2 keeps the first four pixels, so the old top row becomes both new
    // rows. Pixels added behind kept content get the default colour, while a discarded or formerly
    // empty image is transparent black throughout.
    if (!discard && !m_buffer.empty() && newCount > 0) {
        // Kept in memory order, not row by row: a change of width moves
        // content between rows.
        const std::size_t kept = std::min(newCount, m_buffer.size());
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
    // The copy is complete before TakeBuffer runs, so a failed allocation leaves this image as it
    // was.
    TakeBuffer(std::vector<CColourRgba>(other.m_buffer), other.GetWidth(), other.GetHeight());
}

void CQuorvixImage::Assign(const CBaseImage& source)
{
    if (this == &source)
        return;
    const std::uint16_t sourceWidth = source.GetWidth();
    const std::uint16_t sourceHeight = source.GetHeight();
    // Resize may limit the sides, which is why they are compared with the source's again below
    // before copying in one block.
    Resize(sourceWidth, sourceHeight, true);
    const CColourRgba* from = source.GetPixels();
    if (from == nullptr || m_buffer.empty())
        return;
    if (GetWidth() == sourceWidth && GetHeight() == sourceHeight) {
        std::copy_n(from, m_buffer.size(), m_buffer.begin());
        return;
    }
    // A source beyond the side limit: keep its top-left part, row by row, so
    // that nothing is read or written past either buffer.
    for (std::size_t y = 0; y < GetHeight(); ++y)
        std::copy_n(from + y * sourceWidth, GetWidth(), m_buffer.begin() + std::ptrdiff_t(y * GetWidth()));
}

bool CQuorvixImage::Differs(const CBaseImage& other) const
{
    if (GetWidth() != other.GetWidth() || GetHeight() != other.GetHeight())
        return true;
    const CColourRgba* mine = GetPixels();
    const CColourRgba* theirs = other.GetPixels();
    // Two images without pixels count as equal once their sides match; if just one lacks pixels,
    // they differ.
    if (mine == nullptr || theirs == nullptr)
        return (mine == nullptr) != (theirs == nullptr);
    return std::memcmp(mine, theirs, m_buffer.size() * sizeof(CColourRgba)) != 0;
}

CPoint CQuorvixImage::GetCentre() const
{
    return CPoint(GetWidth() / 2, GetHeight() / 2);
}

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

// The ratio is height over width, and only one side is ever reduced. A 200 by 100 image has r =
// 0.5: ratio 1 cuts the width to 0.5 / 1 * 200 = 100, ratio 0.25 cuts the height to 0.25 / 0.5 *
// 100 = 50. The content is discarded when the size changes.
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
    } else {
        std::fill(m_buffer.begin(), m_buffer.end(), colour);
    }
}

void CQuorvixImage::SetAlpha(float fraction)
{
    // A scratch colour converts the fraction once, so each pixel gets the same byte.
    CColourRgba alpha;
    alpha.SetAlphaFraction(fraction);
    const std::uint8_t value = alpha.GetAlpha();
    for (CColourRgba& pixel : m_buffer)
        pixel.SetAlpha(value);
}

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
    // Zero, negative, above 1 and not-a-number amounts all leave the image untouched.
    if (!(amount > 0.0f && amount <= 1.0f))
        return;
    for (CColourRgba& pixel : m_buffer)
        pixel.AddSaturation(amount);
}

// A level of 1 or more changes nothing, and neither does one that is not a number, as it fails
// both comparisons. At 0 or below whole pixels are replaced, alpha included.
void CQuorvixImage::Dim(float level)
{
    if (level <= 0.0f) {
        std::fill(m_buffer.begin(), m_buffer.end(), CColourRgba());
    } else if (level < 1.0f) {
        for (CColourRgba& pixel : m_buffer)
            pixel = pixel.Scaled(level);
    }
}

// Works on the current alpha, so calls add up: 0.5 twice leaves about a quarter. The colour
// channels stay, even at level 0.
void CQuorvixImage::FadeAlpha(float level)
{
    if (level <= 0.0f) {
        for (CColourRgba& pixel : m_buffer)
            pixel.SetAlpha(0);
    } else if (level < 1.0f) {
        for (CColourRgba& pixel : m_buffer)
            pixel.MultiplyAlpha(level);
    }
}

void CQuorvixImage::FadeRectAlpha(CBaseImage& image, const CRect& rect, float level)
{
    if (!(level < 1.0f))
        return;
    // Only the part of the rectangle that lies on the image can change
    // anything, so the walk is limited to it.
    const std::int64_t left = std::max<std::int64_t>(rect.GetX(), 0);
    const std::int64_t top = std::max<std::int64_t>(rect.GetY(), 0);
    // Summed in 64 bits so that a far-off rectangle cannot overflow. With x = -10 and width 30 on
    // an image 100 wide, columns 0 to 19 are walked; a rectangle wholly outside gives left >=
    // right and no step.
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
    // Opaque white is treated as the neutral factor and skips the walk.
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

void CQuorvixImage::FlipVertical()
{
    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    // A second image is needed because writing in place would overwrite rows still to be read:
    // with height 3, row 0 comes from row 2 and row 2 from row 0.
    CQuorvixImage result(width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            result.SetPixelXY(x, y, GetPixelXY(x, height - 1 - y));
    Assign(result);
}

// Works backwards: for each target pixel it looks up the source pixel that lands there, so the
// turned picture has no holes. The pivot is the source's centre in both images. The result must be
// another image, since the source is read throughout, and must cover at least width by height.
void CQuorvixImage::RotateInto(CQuorvixImage& result, double theta, std::uint32_t width,
                               std::uint32_t height) const
{
    const float s = static_cast<float>(std::sin(theta));
    const float c = static_cast<float>(std::cos(theta));
    const float cx = static_cast<float>(GetWidth() / 2);
    const float cy = static_cast<float>(GetHeight() / 2);
    // A position outside the source reads as transparent black.
    const auto ReadTurned = [this](float sx, float sy) {
        // Checked before the casts, because turning a negative float into an unsigned integer is
        // undefined; the negated form also catches not-a-number.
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

void CQuorvixImage::Rotate(std::uint32_t degrees)
{
    // Whole turns drop out, so 450 is handled as 90. The quarter turns below move pixels exactly,
    // without sines or rounding.
    const std::uint32_t d = degrees % 360;
    if (d == 0)
        return;
    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    CQuorvixImage result;
    switch (d) {
    case 90: // a quarter turn clockwise on screen
        result = CQuorvixImage(height, width);
        // For a source 3 wide and 2 high the result is 2 wide and 3 high, and the source's
        // top-left pixel lands at x = 1, y = 0, the top right.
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
        // Here the loops run over the source: its top-left pixel goes to x = 0, y = width - 1, the
        // bottom left.
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                result.SetPixelXY(y, width - 1 - x, GetPixelXY(x, y));
        break;
    default: {
        const std::uint32_t side = std::max(width, height);
        result = CQuorvixImage(side, side);
        // RotateInto looks up sources, so the angle is taken as 360 - d to turn clockwise like the
        // 90 case. A 40 by 20 image at 45 degrees gives a 40 by 40 square whose rows 20 to 39 are
        // not written.
        const double theta = double(360 - d) * std::numbers::pi / 180.0;
        // Only the part of the square that the source covers is turned; the
        // rest stays opaque black.
        RotateInto(result, theta, width, height);
        break;
    }
    }
    Assign(result);
}

// Takes the angle as a fraction of a full turn, and the result is square even for a turn of 0.
// Unlike Rotate, it fills the whole square, so places without a source pixel become transparent
// black.
void CQuorvixImage::RotateByTurn(double turn)
{
    const std::uint32_t side = std::max<std::uint32_t>(GetWidth(), GetHeight());
    CQuorvixImage result(side, side);
    // One turn is added or removed at most: -0.25 becomes 0.75 and 1.25 becomes 0.25. Values
    // further out still work, as sine and cosine repeat.
    if (turn < 0.0)
        turn += 1.0;
    if (turn > 1.0)
        turn -= 1.0;
    // A turn of 0.25 gives 270 degrees, the same angle Rotate's formula yields for 90, so positive
    // turns run clockwise.
    const double theta = (1.0 - turn) * 2.0 * std::numbers::pi;
    RotateInto(result, theta, side, side);
    Assign(result);
}
