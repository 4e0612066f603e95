#pragma once
#include "engine/EnginePart.h"
#include "engine/groups/BaseGroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFixtureLookup;
class CFixtureSub;
class CGroup;
class CGridCells;
class TiXmlElement;

// The fixed table of 256 groups and the show-file section "groups". Object
// type GroupManager; it hands the macros of groups and members to the group
// at index 0. It keeps no changed flag of its own: the groups' flags do.
//
// Engine thread only.
class CGroupManager : public CEnginePart, public CBaseGroupManager
{
public:
    static constexpr uint32_t kGroupCount = 256;

    CGroupManager(CEnginePart* engine, CFixtureLookup* fixtures);
    // Reports its release while it still holds the dashboard, then deletes the groups.
    ~CGroupManager() override;

    // Creates the 256 groups; the cells refresh the group dashboard (may be null).
    void Init(CGridCells* cells);
    // Resets every group and drops the dashboard.
    void Close();
    void SetFixtureLookup(CFixtureLookup* fixtures);

    void OnMacro(const CMacro& macro) override;

    uint32_t GetCount() const { return static_cast<uint32_t>(m_groups.size()); }
    CGroup* GetGroup(uint32_t index) const;
    int32_t IndexOf(const CGroup* group) const;
    // The first group whose label equals the text without regard to case.
    CGroup* FindByLabel(const std::string& label) const;

    void ResetAll();
    void ClearSelectedMarks();
    void ResolveMembers(const CFixtureSub* fixture);
    void ForgetFixture(const CFixtureSub* fixture);
    // Exchanges the labels and the member labels of the two groups; the
    // members resolve again, unlinked ones included.
    void SwapGroups(int32_t a, int32_t b);
    bool IsChanged() const;
    void SetChanged(bool changed);

    void ReadXml(const TiXmlElement& section);
    // How many items the last read of the section left out.
    std::size_t GetSkippedAtRead() const { return m_skippedAtRead; }
    void WriteXml(TiXmlElement& section);
    void Tick() {}

private:
    CFixtureLookup* m_fixtures;
    CGridCells* m_cells = nullptr;
    std::vector<std::unique_ptr<CGroup>> m_groups;
    std::size_t m_skippedAtRead = 0;
};
