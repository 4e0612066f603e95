#pragma once
#include "utils/image/BaseImage.h"

#include <SDL.h>

#include <cstdint>

// An image whose pixels are those of an SDL streaming texture while it is
// locked: the user interface draws straight into the memory the window
// shows. Between Lock and Unlock the inherited pixel operations read and
// write the locked memory, honouring the row length SDL reports (which may be
// longer than the visible row); while unlocked the texture has no pixels and
// every access falls back as on an empty image.
//
// The pixel format is SDL_PIXELFORMAT_ABGR8888, which on a little-endian
// machine holds the bytes red, green, blue, alpha: the layout of CColourRgba,
// so pixels go in without conversion. Such a texture is blended over what
// lies under it.
//
// A texture may instead be made in an opaque format of the window's own
// (SDL_PIXELFORMAT_RGB888 or SDL_PIXELFORMAT_BGR888), which the software
// renderer copies into the window without converting or blending anything.
// It cannot be locked for drawing: images reach it through Upload, each pixel
// as it shows blended over black.
//
// User-interface thread only.
class CTexture : public CBaseImage
{
public:
    static constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ABGR8888;

    // No texture, 0 x 0.
    CTexture();
    // The same, in the pixel format given: kPixelFormat, or one of the
    // opaque formats when IsOpaqueFormat says so (any other gives kPixelFormat).
    explicit CTexture(Uint32 format);
    // A texture of the image's size holding the image's pixels. With a null
    // renderer, or when SDL cannot make the texture, it stays empty (0 x 0).
    CTexture(SDL_Renderer* renderer, const CBaseImage& image);
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;
    ~CTexture() override;

    // Makes a texture of the size, replacing the one held. True only when a
    // new texture was made: an existing texture of that size is kept (false,
    // nothing changes); a zero size or a null renderer leave no texture but
    // take the size (false); a size SDL cannot make leaves no texture and
    // 0 x 0 (false).
    bool Create(int width, int height, SDL_Renderer* renderer);
    SDL_Texture* GetTexture() const { return m_texture; }
    Uint32 GetPixelFormat() const { return m_format; }
    // Whether the texture is blended (kPixelFormat) rather than copied.
    bool IsBlended() const { return m_format == kPixelFormat; }
    // Whether a texture can be made in the format to be copied opaque.
    static bool IsOpaqueFormat(Uint32 format);

    // Writes the rectangle of the image (clipped to both sizes) into the same
    // rectangle of the texture: as it is in kPixelFormat, as it shows over
    // black in an opaque format. False when there is no texture, it is locked
    // or SDL refuses the lock.
    bool Upload(const CBaseImage& image, const CRect& rect);

    // Locks the whole texture for drawing. False when there is no texture, it
    // is in an opaque format, or SDL gives no usable memory: the texture then has no pixels, so the
    // caller skips the frame and nothing is written through an old pointer.
    virtual bool Lock();
    // Hands the pixels back to SDL; they must not be used until the next Lock.
    virtual void Unlock();
    bool IsLocked() const { return GetPixels() != nullptr; }
    // Row length in bytes reported by the last successful lock.
    int GetPitch() const { return m_pitch; }

    // How many textures Create has made in this process.
    static unsigned GetCreatedCount();
    // How many uploads in this process copied pixels into a texture.
    static unsigned GetUploadCount();

    CColourRgba GetPixelAtPoint(const CPoint& point) const override;
    CColourRgba GetPixelXY(std::uint32_t x, std::uint32_t y) const override;
    CColourRgba GetPixelAt(std::uint32_t index) const override;
    void SetPixelXY(std::uint32_t x, std::uint32_t y, const CColourRgba& colour) override;
    void SetPixelAt(std::uint32_t index, const CColourRgba& colour) override;
    void SetPixelAtPoint(const CPoint& point, const CColourRgba& colour) override;
    const CColourRgba* GetRowConst(std::uint32_t row) const override;
    CColourRgba* GetRow(std::uint32_t row) override;

protected:
    // Makes the locked memory the texture's pixels, rows pitch bytes apart.
    // Memory that cannot hold rows of the texture's width (a null pointer, a
    // pitch shorter than the row or not a whole number of pixels) is refused:
    // the texture is left without pixels and the answer is false.
    bool AttachPixels(void* pixels, int pitch);
    void DetachPixels();
    // Keeps the size, drops any pixel memory.
    void SetSize(std::uint16_t width, std::uint16_t height);

private:
    SDL_Texture* MakeTexture(int width, int height, SDL_Renderer* renderer);
    void DestroyTexture();
    CColourRgba* PixelAddress(std::uint32_t x, std::uint32_t y) const;

    SDL_Texture* m_texture = nullptr;
    int m_pitch = 0;
    Uint32 m_format = kPixelFormat;
};
