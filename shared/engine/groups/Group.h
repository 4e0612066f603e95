#pragma once
#include "engine/EnginePart.h"
#include "engine/groups/BaseGroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFixtureLookup;
class CFixtureSub;
class CGridCells;
class CGroupManager;
class CSkippedItems;
class CGroupMember;
class TiXmlElement;

// One of the 256 numbered groups: a label, members held by their labels so
// that the group outlives the deletion and re-patching of its fixtures, and
// the selected mark that makes the fixture selection take its members.
// Object type Group, addressed by its index.
//
// Engine thread only.
class CGroup : public CEnginePart, public CBaseGroup
{
public:
    static constexpr const char* kDefaultLabel = "Group";

    CGroup(CGroupManager* manager, CFixtureLookup* fixtures, CGridCells* cells);
    // Reports its release, then deletes the members.
    ~CGroup() override;

    void OnMacro(const CMacro& macro) override;

    int32_t GetIndex() const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_members.size()); }
    CGroupMember* GetMember(uint32_t position) const;
    int32_t IndexOfMember(const CGroupMember* member) const;
    // The first member whose label equals the text without regard to case.
    CGroupMember* FindMember(const std::string& label) const;
    int32_t FindMemberByFixture(const CFixtureSub* fixture) const;
    // The members' links in member order; null for an unlinked member.
    std::vector<CFixtureSub*> GetMemberFixtures() const;
    std::vector<std::string> GetMemberLabels() const;

    void SetLabel(const std::string& label);
    // A label already held (without regard to case) only resolves that member.
    void AddMember(const std::string& label, int32_t position, bool quiet);
    // Every member of the label, compared without regard to case.
    void RemoveMember(const std::string& label);
    void Clear();
    void Reset();
    void AddFixtures(const std::vector<CFixtureSub*>& fixtures);
    void SetFixtures(const std::vector<CFixtureSub*>& fixtures);
    // Removes the fixtures' members; the label stays as it is.
    void RemoveFixtures(const std::vector<CFixtureSub*>& fixtures);
    // The members become the labels given, each resolved again; unlinked
    // labels stay unlinked members.
    void SetMemberLabels(const std::vector<std::string>& labels);
    void AddFixturesOfClass(uint32_t fixtureClass);

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected);
    void ToggleSelected();

    void ResolveMembers(const CFixtureSub* fixture);
    void ForgetFixture(const CFixtureSub* fixture);
    // Of members whose labels are equal byte for byte the last survives.
    bool RemoveDuplicateMembers();
    bool IsInUse() const;

    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }
    void Notify(uint32_t number);
    using CEnginePart::Notify;

    // A label no group has: the text, else "%s - Copy", then "%s - Copy (%i)";
    // for an empty text the first free "%s%02i" of the base.
    std::string MakeUniqueLabel(const std::string& text, const std::string& base) const;
    // Members without a label are left out and counted in `unnamed` when given.
    void ReadXml(const TiXmlElement& element, CSkippedItems* unnamed = nullptr);
    void WriteXml(TiXmlElement& element) const;

    void Detach() { m_cells = nullptr; }

private:
    void MarkMemberDimmers();
    void DeleteMember(size_t position);

    bool m_changed = true;
    CGroupManager* m_manager;
    CFixtureLookup* m_fixtures;
    CGridCells* m_cells;
    std::vector<std::unique_ptr<CGroupMember>> m_members;
    bool m_selected = false;
};
