/*
 * Forwards the lookups to the fixture manager, and the sub lookups to the fixture itself. Without
 * a manager the manager lookups answer with 0, null or -1, so an empty lookup reads like an empty
 * patch.
 */
#include "engine/selection/FixtureManagerLookup.h"

#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"

int32_t CFixtureManagerLookup::GetCount() const
{
    return m_manager ? m_manager->GetCount() : 0;
}

CFixtureSub* CFixtureManagerLookup::GetFixture(int32_t position) const
{
    return m_manager ? m_manager->GetFixture(position) : nullptr;
}

int32_t CFixtureManagerLookup::GetIndex(const CFixtureSub* fixture) const
{
    // The cast gives null both for a null pointer and for an entry that is not a CFixture, so
    // either one gets -1 here.
    const auto* whole = dynamic_cast<const CFixture*>(fixture);
    return m_manager && whole ? m_manager->GetIndex(whole) : -1;
}

int32_t CFixtureManagerLookup::GetSubCount(const CFixtureSub* fixture) const
{
    // The manager plays no part here, so the subs of a fixture are counted even when the lookup
    // has none.
    const auto* whole = dynamic_cast<const CFixture*>(fixture);
    return whole ? whole->GetSubCount() : 0;
}

CFixtureSub* CFixtureManagerLookup::GetSub(const CFixtureSub* fixture, int32_t position) const
{
    const auto* whole = dynamic_cast<const CFixture*>(fixture);
    return whole ? whole->GetSub(position) : nullptr;
}

int32_t CFixtureManagerLookup::GetAllCount() const
{
    return m_manager ? m_manager->GetAllCount() : 0;
}

CFixtureSub* CFixtureManagerLookup::GetAllItem(int32_t position) const
{
    return m_manager ? m_manager->GetAllItem(position) : nullptr;
}

int32_t CFixtureManagerLookup::GetAllIndex(const CFixtureSub* entry) const
{
    return m_manager ? m_manager->GetAllIndex(entry) : -1;
}

CFixtureSub* CFixtureManagerLookup::FindByLabel(const std::string& label) const
{
    return m_manager ? m_manager->FindByLabel(label) : nullptr;
}
