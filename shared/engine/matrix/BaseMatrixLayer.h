#pragma once
#include "utils/geometry/Point.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>

// What a matrix layer shares with its mirror: the cell its top-left pixel
// lies on, what it shows (its size is the layer's size) and its mask image.
class CBaseMatrixLayer
{
public:
    // Content opaque black and mask opaque white, both of the size.
    CBaseMatrixLayer(uint32_t width, uint32_t height);
    virtual ~CBaseMatrixLayer() = default;

    CPoint GetPosition() const { return m_position; }
    int32_t GetWidth() const { return m_content.GetWidth(); }
    int32_t GetHeight() const { return m_content.GetHeight(); }
    CQuorvixImage GetMaskImage() const { return m_mask; }
    const CQuorvixImage& GetContentImage() const { return m_content; }

protected:
    CPoint m_position;
    CQuorvixImage m_content;
    CQuorvixImage m_mask;
};
