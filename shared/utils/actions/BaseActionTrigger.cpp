#include "utils/actions/BaseActionTrigger.h"

#include <atomic>

namespace {

// Triggers are changed on the engine's thread and mirrored on the user
// interface's: one counter serves both.
std::atomic<std::uint64_t> g_generation{0};

} // namespace

CBaseActionTrigger::CBaseActionTrigger() : m_specifier(CArgument::CArgumentOfUnsigned(0))
{
    Touch();
}

CBaseActionTrigger::CBaseActionTrigger(std::int32_t type, std::int32_t flank)
    : m_type(type), m_flank(flank), m_specifier(CArgument::CArgumentOfUnsigned(0))
{
    Touch();
}

void CBaseActionTrigger::Touch()
{
    m_generation = g_generation.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t CBaseActionTrigger::LatestGeneration()
{
    return g_generation.load(std::memory_order_relaxed);
}

bool CBaseActionTrigger::Differs(const CBaseActionTrigger& other) const
{
    return m_type != other.m_type || m_flank != other.m_flank || CArgument::Differs(m_value, other.m_value);
}
