/*
 * Resets and compares shape settings; Clear assigns a default-made object, whose fields are all 0.
 */
#include "gui/windows/programmer/ShapeSetting.h"

void CShapeSetting::Clear()
{
    *this = CShapeSetting();
}

bool CShapeSetting::Equals(const CShapeSetting& other) const
{
    return m_shape == other.m_shape && m_first == other.m_first && m_second == other.m_second &&
           m_third == other.m_third;
}
