#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CDialogRename;
class CProxyStagorin;
class CPrxDashboardDisplay;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxGroup;
class CPrxGroupManager;
class CPrxGroupMember;
class CPrxSelectionFixture;
class CPrxSelectionGroup;
class CPrxSelectionGroupMember;

// The group editor: the members of the first selected group beside the
// lists of all fixtures and all sub-fixtures. Fixtures join the group by
// class, as the selection, or as the odd or even fixtures of the patch;
// selected members leave it (a long press on "Remove" empties it). Every
// change is one request to the engine, one undo step.
//
// User-interface thread only.
class CWindowGroup : public CArea2
{
public:
    using MemberGrid = CAreaGridSmart<CPrxGroupMember>;
    using FixtureGrid = CAreaGridSmart<CPrxFixtureSub>;

    CWindowGroup(CArea2* parent, CProxyStagorin* hub);
    ~CWindowGroup() override;

    void SetGroup(CPrxGroup* group);
    CPrxGroup* GetGroup() const { return m_group; }
    void Refresh();

    MemberGrid* GetMembersGrid() const { return m_members; }
    FixtureGrid* GetFixturesGrid() const { return m_fixturesGrid; }
    FixtureGrid* GetSubsGrid() const { return m_subsGrid; }
    CAreaButtonSoft* GetCloseButton() const { return m_close; }
    CAreaButtonSoft* GetAddClassButton() const { return m_addClass; }
    CAreaButtonSoft* GetAddOddButton() const { return m_addOdd; }
    CAreaButtonSoft* GetAddEvenButton() const { return m_addEven; }
    CAreaButtonSoft* GetAddSelectionButton() const { return m_addSelection; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    const std::string& GetTitle() const { return m_title; }
    CDialogRename* GetRenameDialog() const { return m_dialog; }
    const CWatchSet& GetMembersWatch() const { return m_watch; }

    // Column 0 of a grid as it is drawn.
    void GetCell(CAreaGrid* grid, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted,
                 std::vector<CQuorvixImage>& icons);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void Layout() override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void OnCommand(int code, bool& handled) override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnRemoveLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void AddAlternate(std::int32_t first);
    std::int32_t FixtureCount() const;
    std::uint32_t FirstSelectedClass() const;
    void OnChosen(CAreaGrid* grid, std::int32_t reason);
    void OnDoubleClick(CAreaGrid* grid, std::int32_t row);
    void StepMember(int step);
    void OpenRename();

    MemberGrid* m_members;
    FixtureGrid* m_fixturesGrid;
    FixtureGrid* m_subsGrid;
    CAreaButtonSoft* m_close = nullptr;
    CAreaButtonSoft* m_addClass = nullptr;
    CAreaButtonSoft* m_addOdd = nullptr;
    CAreaButtonSoft* m_addEven = nullptr;
    CAreaButtonSoft* m_addSelection = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaCaptionBar* m_caption = nullptr;
    CDialogRename* m_dialog = nullptr;
    CProxyStagorin* m_hub;
    CPrxGroupManager* m_groups;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionGroup* m_groupSelection;
    CPrxSelectionGroupMember* m_memberSelection;
    CPrxSelectionFixture* m_fixtureSelection;
    CPrxDashboardDisplay* m_display;
    CPrxGroup* m_group = nullptr;
    CWatchSet m_watch{8192};
    std::string m_title;
};
