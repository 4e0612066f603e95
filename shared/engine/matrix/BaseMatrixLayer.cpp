/*
 * Starts a layer at cell 0,0 with a fully white mask.
 */
#include "engine/matrix/BaseMatrixLayer.h"

CBaseMatrixLayer::CBaseMatrixLayer(uint32_t width, uint32_t height)
    : m_position(0, 0), m_content(width, height), m_mask(width, height)
{
    m_mask.Fill(CColourRgba(255, 255, 255, 255), false);
}
