/*
 * Range-checked index writes and the reset of both values for CMacro.
 */
#include "engine/Macro.h"

void CMacro::SetIndex(int n, std::int32_t index)
{
    if (n < 0 || n >= kIndexCount)
        return;
    m_indexes[static_cast<std::size_t>(n)] = index;
}

void CMacro::ClearValues()
{
    m_value = CArgument();
    m_value2 = CArgument();
}
