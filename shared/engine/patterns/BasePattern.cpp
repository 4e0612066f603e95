/*
 * Starts a pattern with its type and that type's display name.
 */
#include "engine/patterns/BasePattern.h"

CBasePattern::CBasePattern(std::int32_t type)
    : m_type(type)
    , m_label(PatternTypeName(type))
{
}
