#pragma once
#include "engine/EnginePart.h"

#include <cstdint>
#include <string>

class CFixtureLookup;
class CFixtureSub;
class CGroup;

// One member of a group: a fixture or sub-fixture named by its label, and
// the link to the one that bears the label now (null while none does).
// Object type GroupMember, addressed by the group's index and its position.
//
// Engine thread only.
class CGroupMember : public CEnginePart
{
public:
    CGroupMember(CGroup* group, CFixtureLookup* fixtures);
    ~CGroupMember() override;

    void OnMacro(const CMacro& macro) override;

    CFixtureSub* GetFixture() const { return m_fixture; }
    std::string GetLabel() const { return m_label; }
    void SetLabel(const std::string& label);
    void ClearFixture() { m_fixture = nullptr; }
    void SetFixtureLookup(CFixtureLookup* fixtures) { m_fixtures = fixtures; }
    // Linked: takes the fixture's label; unlinked: looks the label up.
    void Resolve();
    void Notify(uint32_t number);
    using CEnginePart::Notify;

private:
    CGroup* m_group;
    CFixtureLookup* m_fixtures;
    CFixtureSub* m_fixture = nullptr;
    std::string m_label;
};
