// libFuzzer entry for the desk's own decoder of grey PNG files with a
// transparent grey, which every ".png" of a user gobo library reaches. The
// input's chunks get their checksums put right first, so that the decoder's
// own steps (header, transparency, inflating, unfiltering, interlacing) are
// what the fuzzer explores rather than the checksum test.
//
// Checks: a decoded image has a size of 1..5120 on each side and every pixel
// is fully transparent or fully opaque with red, green and blue equal; an
// input that is refused leaves the image as it was.

#include "FuzzSupport.h"

#include "utils/colour/ColourRgba.h"
#include "utils/image/GreyPngFile.h"
#include "utils/image/QuorvixImage.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Writes the right checksum behind every whole chunk after the signature.
void MendChecksums(std::string& bytes)
{
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = BigEndian32(data + at);
        if (length > bytes.size() - at - 12)
            return;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), data + at + 4, length + 4);
        unsigned char* out = data + at + 8 + length;
        out[0] = static_cast<unsigned char>(crc >> 24);
        out[1] = static_cast<unsigned char>(crc >> 16);
        out[2] = static_cast<unsigned char>(crc >> 8);
        out[3] = static_cast<unsigned char>(crc);
        at += std::size_t(length) + 12;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Most inputs keep the signature: the decoder refuses the rest at once.
    if (bytes.size() >= 8 && (bytes[0] & 1) == 0)
        std::memcpy(bytes.data(), kSignature, 8);
    MendChecksums(bytes);

    CQuorvixImage image(3, 2);
    image.GetPixels()[0] = CColourRgba(1, 2, 3, 4);
    if (!ReadGreyPngWithTransparentGrey(bytes, image)) {
        fuzz::Check(image.GetWidth() == 3 && image.GetHeight() == 2, "a refused file changed the size");
        fuzz::Check(image.GetPixels()[0] == CColourRgba(1, 2, 3, 4), "a refused file changed the pixels");
        return 0;
    }
    fuzz::Check(image.GetWidth() >= 1 && image.GetHeight() >= 1, "an empty image was decoded");
    fuzz::Check(image.GetWidth() <= CQuorvixImage::kMaxSide && image.GetHeight() <= CQuorvixImage::kMaxSide,
                "a side beyond the limit");
    const CColourRgba* pixels = image.GetPixels();
    for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i) {
        const CColourRgba& pixel = pixels[i];
        fuzz::Check(pixel.GetAlpha() == 0 || pixel.GetAlpha() == 255, "alpha other than 0 and 255");
        fuzz::Check(pixel.GetRed() == pixel.GetGreen() && pixel.GetGreen() == pixel.GetBlue(), "a pixel not grey");
    }
    return 0;
}
