/*
 * Reads values through the virtual FillValue and outputs again only when the highlight flag
 * changes.
 */
#include "engine/units/Unit.h"

CArgument CUnit::GetValue(int32_t attribute)
{
    CArgument value;
    FillValue(attribute, value);
    return value;
}

void CUnit::SetHighlight(bool highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    Output();
}
