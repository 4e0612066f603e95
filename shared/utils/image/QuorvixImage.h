#pragma once
#include "utils/image/BaseImage.h"
#include "utils/geometry/Rect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The owning, resizable software image that the rest of the program creates,
// copies and stores: the user interface paints into these, and they carry
// glyphs, gobo pictures and the frames of pixel patterns. Copies are deep, so
// copies that travel between the engine and the user interface are
// independent. No side exceeds kMaxSide; larger sizes are limited silently.
//
// The buffer is replaced as a whole when the size changes; pixel and row
// pointers stay valid until then.
class CQuorvixImage : public CBaseImage
{
public:
    static constexpr std::uint32_t kMaxSide = 5120;

    // Empty: 0 x 0, no pixels.
    CQuorvixImage() = default;
    // Each side limited to kMaxSide; every pixel opaque black.
    CQuorvixImage(std::uint32_t width, std::uint32_t height);
    // The rectangle's width and height taken as unsigned numbers and limited
    // the same way; every pixel opaque black.
    explicit CQuorvixImage(const CRect& rect);
    CQuorvixImage(const CQuorvixImage& other);
    CQuorvixImage& operator=(const CQuorvixImage& other);
    CQuorvixImage(CQuorvixImage&& other) noexcept;
    CQuorvixImage& operator=(CQuorvixImage&& other) noexcept;
    ~CQuorvixImage() override = default;

    static CQuorvixImage CQuorvixImageOfSize(std::uint32_t width, std::uint32_t height)
    {
        return CQuorvixImage(width, height);
    }
    static CQuorvixImage CQuorvixImageOfRect(const CRect& rect) { return CQuorvixImage(rect); }

    // Changes the size; see the definition for what happens to the pixels.
    virtual void Resize(std::uint32_t width, std::uint32_t height, bool discard);
    // Turns the image about its centre by a fraction of a full circle; the
    // result is square, with the larger side.
    virtual void RotateByTurn(double turn);
    // 0 for a plain image; a video source answers its own nonzero kind.
    virtual int GetSourceKind() const;

    // Fills the image from an image file; a file that cannot be read leaves
    // the image as it was.
    void LoadFile(const std::string& path);
    // The base64 text of the whole pixel memory (empty without pixels).
    std::string PixelsToBase64() const;
    // Decodes into the pixel memory from its start; bytes the text does not
    // reach keep their values and the size never changes.
    void PixelsFromBase64(const std::string& text);
    // Becomes length / 4 pixels wide and 1 high holding a copy of the bytes.
    void SetRawBytes(const std::uint8_t* bytes, std::size_t length);

    // The same size and a copy of the pixels.
    void CopyFrom(const CQuorvixImage& other);
    // Takes the size (with discard) and the pixels of any image.
    void Assign(const CBaseImage& source);
    // True when the sizes, the presence of pixels or any pixel byte differ.
    bool Differs(const CBaseImage& other) const;
    bool Equals(const CBaseImage& other) const { return !Differs(other); }

    std::uint32_t GetPixelCount() const { return std::uint32_t(GetWidth()) * GetHeight(); }
    // (width / 2, height / 2), halves truncated.
    CPoint GetCentre() const;

    // Resize to the new width and the current height with discard; SetHeight likewise.
    void SetWidth(std::uint16_t width);
    void SetHeight(std::uint16_t height);
    // The rectangle's width and height, each taken as an unsigned 16-bit number.
    void ResizeToRect(const CRect& rect, bool discard);
    // Makes the image narrower or lower so that height / width becomes the
    // ratio; whenever the size changes the content is cleared to transparent black.
    void ShrinkToAspect(float ratio);

    void Fill(const CColourRgba& colour, bool keepAlpha);
    // The alpha of every pixel becomes the fraction (clamped to 0..1) times 255, truncated.
    void SetAlpha(float fraction);
    // Even rows opaque black, odd rows transparent black.
    void FillAlternateRows();
    // Only for 0 < amount <= 1: raises the saturation of every pixel.
    void Saturate(float amount);
    // At or below 0 every pixel becomes opaque black; below 1 red, green and
    // blue are scaled by the level; at or above 1 nothing changes.
    void Dim(float level);
    // At or below 0 every alpha becomes 0; below 1 the alphas are scaled by
    // the level; at or above 1 nothing changes.
    void FadeAlpha(float level);
    // Below 1, scales the alpha of every pixel of image inside rect by the
    // level; positions outside the image are left alone.
    static void FadeRectAlpha(CBaseImage& image, const CRect& rect, float level);
    // Multiplies every pixel by the colour; opaque white changes nothing.
    void MultiplyByColour(const CColourRgba& colour);
    // Weighs red, green and blue of every pixel by its alpha and makes it opaque.
    void FlattenAlpha();

    // Turns the image upside down.
    void FlipVertical();
    // Turns the image clockwise on screen by whole degrees. Quarter turns keep
    // every pixel; other angles give a square image with the larger side.
    void Rotate(std::uint32_t degrees);

    // Places the source at the point (see CBaseImage::CopyImageAt); a covered
    // pixel takes the source pixel when the source's alpha is at least its own.
    void DrawImageByAlpha(const CPoint& point, const CBaseImage& source);
    // CopyImageAt without keeping alpha, centred on this image (halves
    // truncated); the position may be negative.
    void CopyImageCentred(const CBaseImage& source);
    // Every pixel (x, y) becomes the byte-wise smaller of itself and the
    // source pixel (x, y), or opaque black where (x, y) is off the source.
    void DarkenWith(const CBaseImage& source);
    // The pixel at (x + j, y + i) gets as alpha the brightness of mask pixel
    // (j, i); its red, green and blue stay. Positions off this image are skipped.
    void AlphaFromBrightness(std::int32_t x, std::int32_t y, const CBaseImage& mask);
    // A one-pixel midpoint circle about (cx, cy).
    void DrawCircle(std::int32_t cx, std::int32_t cy, std::int32_t radius, const CColourRgba& colour);
    // Gives the colour to the four-connected area of pixels that have the
    // colour of (x, y) and includes it. Nothing happens when that pixel is
    // off the image or already has the colour.
    void FloodFill(std::int32_t x, std::int32_t y, const CColourRgba& colour);

private:
    // Replaces the buffer and the size at once.
    void TakeBuffer(std::vector<CColourRgba>&& buffer, std::uint16_t width, std::uint16_t height);
    // The rotation shared by Rotate and RotateByTurn: result (x, y) for x below
    // width and y below height is the source pixel at the position turned by
    // theta about the source's centre.
    void RotateInto(CQuorvixImage& result, double theta, std::uint32_t width, std::uint32_t height) const;
    // The points of the circle about (cx, cy) that the octant point (x, y)
    // stands for.
    void PlotCirclePoints(std::int64_t cx, std::int64_t cy, std::int64_t x, std::int64_t y,
                          const CColourRgba& colour);

    std::vector<CColourRgba> m_buffer;
};
