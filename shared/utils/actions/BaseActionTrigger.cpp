#include "utils/actions/BaseActionTrigger.h"

CBaseActionTrigger::CBaseActionTrigger() : m_specifier(CArgument::CArgumentOfUnsigned(0)) {}

CBaseActionTrigger::CBaseActionTrigger(std::int32_t type, std::int32_t flank)
    : m_type(type), m_flank(flank), m_specifier(CArgument::CArgumentOfUnsigned(0))
{
}

bool CBaseActionTrigger::Differs(const CBaseActionTrigger& other) const
{
    return m_type != other.m_type || m_flank != other.m_flank || CArgument::Differs(m_value, other.m_value);
}
