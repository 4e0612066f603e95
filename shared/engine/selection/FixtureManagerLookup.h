/*
 * Adapts a fixture manager to the fixture lookup interface, so that code written against the
 * interface can read the patch without knowing the manager. Nothing is cached; the answers come
 * from the manager or the fixture at the time of the call.
 */
#pragma once
#include "engine/selection/FixtureLookup.h"

class CFixtureManager;

// The patch as the fixture manager keeps it.
class CFixtureManagerLookup : public CFixtureLookup
{
public:
    explicit CFixtureManagerLookup(CFixtureManager* manager) : m_manager(manager) {}

    int32_t GetCount() const override;
    CFixtureSub* GetFixture(int32_t position) const override;
    int32_t GetIndex(const CFixtureSub* fixture) const override;
    int32_t GetSubCount(const CFixtureSub* fixture) const override;
    CFixtureSub* GetSub(const CFixtureSub* fixture, int32_t position) const override;
    int32_t GetAllCount() const override;
    CFixtureSub* GetAllItem(int32_t position) const override;
    int32_t GetAllIndex(const CFixtureSub* entry) const override;
    CFixtureSub* FindByLabel(const std::string& label) const override;

private:
    // Borrowed and fixed at construction: it may be null, and otherwise has to outlive this
    // lookup.
    CFixtureManager* m_manager;
};
