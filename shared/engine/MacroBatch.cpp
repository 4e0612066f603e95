/*
 * Hands out forward macros by copy and empties both lists, swapping an outgrown one with an empty
 * temporary to free its storage.
 */
#include "engine/MacroBatch.h"

CMacro CMacroBatch::Get(std::uint32_t i) const
{
    if (i >= m_forward.size())
        return CMacro();
    return m_forward[i];
}

void CMacroBatch::Clear(std::uint32_t keep)
{
    if (m_forward.capacity() > keep)
        std::vector<CMacro>().swap(m_forward);
    else
        m_forward.clear();
    if (m_undo.capacity() > keep)
        std::vector<CMacro>().swap(m_undo);
    else
        m_undo.clear();
}
