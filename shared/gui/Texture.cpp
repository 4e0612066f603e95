#include "gui/Texture.h"

#include "gui/TextureAdapter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::atomic<unsigned> g_texturesMade{0};
std::atomic<unsigned> g_uploads{0};

constexpr CColourRgba kTransparentBlack(0, 0, 0, 0);

// Sides beyond the image size fields are refused here; SDL judges the rest.
bool FitsSizeField(int side)
{
    return side <= std::numeric_limits<std::uint16_t>::max();
}

} // namespace

CTexture::CTexture() = default;

CTexture::CTexture(Uint32 format)
    : m_format(IsOpaqueFormat(format) ? format : kPixelFormat)
{
}

bool CTexture::IsOpaqueFormat(Uint32 format)
{
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_BGR888;
}

CTexture::CTexture(SDL_Renderer* renderer, const CBaseImage& image)
{
    if (renderer == nullptr || image.GetWidth() == 0 || image.GetHeight() == 0)
        return;
    m_texture = MakeTexture(image.GetWidth(), image.GetHeight(), renderer);
    if (m_texture == nullptr)
        return;
    SetSize(image.GetWidth(), image.GetHeight());
    if (!Lock())
        return;
    CopyImageRows(*this, image);
    Unlock();
}

CTexture::~CTexture()
{
    DestroyTexture();
}

bool CTexture::Create(int width, int height, SDL_Renderer* renderer)
{
    if (m_texture != nullptr) {
        int textureWidth = 0;
        int textureHeight = 0;
        if (SDL_QueryTexture(m_texture, nullptr, nullptr, &textureWidth, &textureHeight) == 0 &&
            textureWidth == width && textureHeight == height)
            return false;
    }
    DestroyTexture();
    if (width == 0 || height == 0 || renderer == nullptr) {
        SetSize(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
        return false;
    }
    if (!FitsSizeField(width) || !FitsSizeField(height)) {
        SetSize(0, 0);
        return false;
    }
    m_texture = MakeTexture(width, height, renderer);
    if (m_texture == nullptr) {
        SetSize(0, 0);
        return false;
    }
    SetSize(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    ++g_texturesMade;
    return true;
}

bool CTexture::Lock()
{
    if (m_texture == nullptr || !IsBlended()) {
        DetachPixels();
        return false;
    }
    if (IsLocked())
        return true;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) {
        DetachPixels();
        return false;
    }
    if (!AttachPixels(pixels, pitch)) {
        SDL_UnlockTexture(m_texture);
        return false;
    }
    return true;
}

void CTexture::Unlock()
{
    if (m_texture != nullptr && IsLocked())
        SDL_UnlockTexture(m_texture);
    DetachPixels();
}

namespace {

// One pixel into an opaque format whose red sits at the shift given and
// blue at the other end of the three bytes, each channel as the software
// renderer blends it over black: value times alpha over 256, the value
// itself when opaque (taken as alpha 256, which needs no branch). Red and
// blue are scaled together in one product (each stays below 16 bits, so
// neither reaches the other), green in another.
std::uint32_t OpaquePixel(std::uint32_t pixel, bool swapRedBlue)
{
    // Red in the low byte, alpha in the high one.
    const std::uint32_t alpha = (pixel >> 24) + ((pixel >> 24) == 255 ? 1u : 0u);
    std::uint32_t redBlue = ((pixel & 0x00ff00ffu) * alpha >> 8) & 0x00ff00ffu;
    const std::uint32_t green = ((pixel & 0x0000ff00u) * alpha >> 8) & 0x0000ff00u;
    if (swapRedBlue)
        redBlue = (redBlue >> 16) | ((redBlue & 0xffu) << 16);
    return 0xff000000u | redBlue | green;
}

#if defined(__SSE2__)
// Four pixels at a time by the same rule: each channel widened to 16 bits,
// times its pixel's alpha (256 when opaque), the high byte kept.
template <bool SwapRedBlue>
std::uint32_t WriteOpaqueQuads(const CColourRgba* from, std::uint32_t* to, std::uint32_t count)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const auto scaled = [&](__m128i channels) {
        // Each pixel's alpha in all four of its lanes, 255 raised to 256.
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xff), 0xff);
        alpha = _mm_sub_epi16(alpha, _mm_cmpeq_epi16(alpha, full));
        channels = _mm_srli_epi16(_mm_mullo_epi16(channels, alpha), 8);
        if constexpr (SwapRedBlue)
            channels = _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, _MM_SHUFFLE(3, 0, 1, 2)),
                                           _MM_SHUFFLE(3, 0, 1, 2));
        return channels;
    };
    const __m128i green = _mm_set1_epi32(0x0000ff00);
    const __m128i low8 = _mm_set1_epi32(0x000000ff);
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Four opaque pixels, as most of a screen is: their bytes as they
        // are, red and blue traded where the format asks.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, opaque), opaque)) == 0xffff) {
            __m128i shown = pixels;
            if constexpr (SwapRedBlue)
                shown = _mm_or_si128(_mm_or_si128(_mm_and_si128(pixels, _mm_or_si128(green, opaque)),
                                                  _mm_and_si128(_mm_srli_epi32(pixels, 16), low8)),
                                     _mm_slli_epi32(_mm_and_si128(pixels, low8), 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), shown);
            continue;
        }
        const __m128i low = scaled(_mm_unpacklo_epi8(pixels, zero));
        const __m128i high = scaled(_mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
    return i;
}

// A row of at least four pixels whole: the quads, then the last four
// pixels once more as one quad, which writes the ones left over (and again
// what it overlaps, to the same values). Narrow rectangles, as the tiles of
// a fixture view paint, then take no pixel one by one.
template <bool SwapRedBlue>
std::uint32_t WriteOpaqueRowQuads(const CColourRgba* from, std::uint32_t* to, std::uint32_t count)
{
    if (count < 4)
        return 0;
    const std::uint32_t done = WriteOpaqueQuads<SwapRedBlue>(from, to, count);
    if (done < count)
        WriteOpaqueQuads<SwapRedBlue>(from + count - 4, to + count - 4, 4);
    return count;
}
#endif

// One row into an opaque format, by OpaquePixel.
void WriteOpaqueRow(const CColourRgba* from, std::uint32_t* to, std::uint32_t count, int redShift)
{
    const bool swapRedBlue = redShift != 0;
    std::uint32_t i = 0;
#if defined(__SSE2__)
    i = swapRedBlue ? WriteOpaqueRowQuads<true>(from, to, count) : WriteOpaqueRowQuads<false>(from, to, count);
#endif
    for (; i < count; ++i)
        to[i] = OpaquePixel(from[i].GetValue(), swapRedBlue);
}

} // namespace

bool CTexture::Upload(const CBaseImage& image, const CRect& rect)
{
    if (m_texture == nullptr || IsLocked())
        return false;
    const std::int32_t left = std::max(rect.GetX(), 0);
    const std::int32_t top = std::max(rect.GetY(), 0);
    const std::int32_t right = std::min({rect.GetRight(), std::int32_t(GetWidth()), std::int32_t(image.GetWidth())});
    const std::int32_t bottom =
        std::min({rect.GetBottom(), std::int32_t(GetHeight()), std::int32_t(image.GetHeight())});
    if (right <= left || bottom <= top)
        return true;
    const SDL_Rect area{left, top, right - left, bottom - top};
    g_uploads.fetch_add(1, std::memory_order_relaxed);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_texture, &area, &pixels, &pitch) != 0 || pixels == nullptr || pitch < area.w * 4)
        return false;
    const auto count = static_cast<std::uint32_t>(area.w);
    for (std::int32_t y = 0; y < area.h; ++y) {
        const CColourRgba* from = image.GetRowConst(std::uint32_t(top + y));
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + std::ptrdiff_t(y) * pitch);
        if (from == nullptr)
            continue;
        from += left;
        if (IsBlended())
            std::memcpy(to, from, std::size_t(count) * sizeof(CColourRgba));
        else
            WriteOpaqueRow(from, to, count, m_format == SDL_PIXELFORMAT_RGB888 ? 16 : 0);
    }
    SDL_UnlockTexture(m_texture);
    return true;
}

unsigned CTexture::GetCreatedCount()
{
    return g_texturesMade.load();
}

unsigned CTexture::GetUploadCount()
{
    return g_uploads.load(std::memory_order_relaxed);
}

bool CTexture::AttachPixels(void* pixels, int pitch)
{
    const auto rowBytes = static_cast<std::int64_t>(GetWidth()) * 4;
    if (pixels == nullptr || pitch < rowBytes || pitch % 4 != 0) {
        DetachPixels();
        return false;
    }
    m_pitch = pitch;
    SetStorage(static_cast<CColourRgba*>(pixels), GetWidth(), GetHeight());
    return true;
}

void CTexture::DetachPixels()
{
    SetStorage(nullptr, GetWidth(), GetHeight());
}

void CTexture::SetSize(std::uint16_t width, std::uint16_t height)
{
    SetStorage(nullptr, width, height);
}

SDL_Texture* CTexture::MakeTexture(int width, int height, SDL_Renderer* renderer)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, m_format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture != nullptr)
        SDL_SetTextureBlendMode(texture, IsBlended() ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return texture;
}

void CTexture::DestroyTexture()
{
    if (m_texture == nullptr)
        return;
    Unlock();
    SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
}

CColourRgba* CTexture::PixelAddress(std::uint32_t x, std::uint32_t y) const
{
    CColourRgba* pixels = const_cast<CColourRgba*>(GetPixels());
    if (pixels == nullptr || x >= GetWidth() || y >= GetHeight())
        return nullptr;
    // Pixels exist only after a lock whose pitch held whole pixels.
    return pixels + std::size_t(y) * (std::size_t(m_pitch) / sizeof(CColourRgba)) + x;
}

CColourRgba CTexture::GetPixelAtPoint(const CPoint& point) const
{
    if (point.GetX() < 0 || point.GetY() < 0)
        return CColourRgba();
    const CColourRgba* pixel =
        PixelAddress(static_cast<std::uint32_t>(point.GetX()), static_cast<std::uint32_t>(point.GetY()));
    return pixel != nullptr ? *pixel : CColourRgba();
}

CColourRgba CTexture::GetPixelXY(std::uint32_t x, std::uint32_t y) const
{
    const CColourRgba* pixel = PixelAddress(x, y);
    return pixel != nullptr ? *pixel : kTransparentBlack;
}

CColourRgba CTexture::GetPixelAt(std::uint32_t index) const
{
    if (GetWidth() == 0)
        return CColourRgba();
    const CColourRgba* pixel = PixelAddress(index % GetWidth(), index / GetWidth());
    return pixel != nullptr ? *pixel : CColourRgba();
}

void CTexture::SetPixelXY(std::uint32_t x, std::uint32_t y, const CColourRgba& colour)
{
    if (CColourRgba* pixel = PixelAddress(x, y))
        *pixel = colour;
}

void CTexture::SetPixelAt(std::uint32_t index, const CColourRgba& colour)
{
    if (GetWidth() == 0)
        return;
    if (CColourRgba* pixel = PixelAddress(index % GetWidth(), index / GetWidth()))
        *pixel = colour;
}

void CTexture::SetPixelAtPoint(const CPoint& point, const CColourRgba& colour)
{
    if (point.GetX() < 0 || point.GetY() < 0)
        return;
    if (CColourRgba* pixel =
            PixelAddress(static_cast<std::uint32_t>(point.GetX()), static_cast<std::uint32_t>(point.GetY())))
        *pixel = colour;
}

const CColourRgba* CTexture::GetRowConst(std::uint32_t row) const
{
    return PixelAddress(0, row);
}

CColourRgba* CTexture::GetRow(std::uint32_t row)
{
    return PixelAddress(0, row);
}
