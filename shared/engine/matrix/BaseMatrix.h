#pragma once
#include "engine/matrix/MatrixMixNames.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>

// What the matrix shares with its mirror in the user interface: the composed
// image (its size is the grid's size in cells), the mix and the indicate flag.
class CBaseMatrix
{
public:
    virtual ~CBaseMatrix() = default;

    int32_t GetWidth() const { return m_image.GetWidth(); }
    int32_t GetHeight() const { return m_image.GetHeight(); }
    CQuorvixImage GetImage() const { return m_image; }
    int32_t GetMix() const { return m_mix; }
    bool GetIndicate() const { return m_indicate; }

protected:
    CQuorvixImage m_image;
    int32_t m_mix = MatrixMix::Blend;
    bool m_indicate = false;
};
