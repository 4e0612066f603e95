#include "engine/MacroBatch.h"

CMacro CMacroBatch::Get(std::uint32_t i) const
{
    if (i >= m_forward.size())
        return CMacro();
    return m_forward[i];
}
