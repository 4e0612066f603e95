#pragma once
#include <string>

class CQuorvixImage;

// Reads a grey PNG (colour type 0) that names a transparent grey in a "tRNS"
// chunk, which SDL_image turns into a 16-bit colour-keyed surface with every
// grey level changed. Every bit depth and Adam7 interlacing are read; the
// pixels of the transparent grey get alpha 0, the others 255, and 16-bit
// samples are scaled to 8 bits with rounding. True when the bytes were such a
// file and were decoded into the image; false, the image unchanged, for any
// other file (left to SDL_image) and for a damaged one.
bool ReadGreyPngWithTransparentGrey(const std::string& bytes, CQuorvixImage& image);
