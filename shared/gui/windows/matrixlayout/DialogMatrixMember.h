#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxMatrix;
class CPrxMatrixMember;
class CPrxSelectionFixture;
class CPrxSelectionMatrixMember;
class CProxyStagorin;
template <typename T>
class CAreaGridSmart;

// Puts patched fixtures and sub-fixtures into the matrix as members and
// takes members out: the patched fixtures, every sub-fixture and the
// members side by side. What is picked in the first two lists is the
// engine's fixture selection (the opener adds it as members on "OK"); what
// is picked among the members is the member selection, which "Remove"
// takes out. ">>" adds the selected fixtures at once, the ">>" with the
// class icon every fixture and sub-fixture of the first selected one's
// class.
//
// User-interface thread only.
class CDialogMatrixMember : public CArea2
{
public:
    CDialogMatrixMember(CArea2* parent, CProxyStagorin* hub);
    ~CDialogMatrixMember() override;

    void Refresh();

    CAreaGridSmart<CPrxMatrixMember>* GetMembersGrid() const { return m_members; }
    CAreaGridSmart<CPrxFixtureSub>* GetFixturesGrid() const { return m_fixtures; }
    CAreaGridSmart<CPrxFixtureSub>* GetSubsGrid() const { return m_subs; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetAddClassButton() const { return m_addClass; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    const CWatchSet& GetWatchSet() const { return m_watch; }
    // The rows of the Fixtures and Subs lists.
    CPrxFixtureSub* FixtureAt(int32_t row) const;
    CPrxFixtureSub* SubAt(int32_t row) const;
    // The text and colour of a Members row.
    void GetMemberCell(int32_t row, std::string& text, CColourRgba& colour) const;

    void OnNotify(CSubject* subject, uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnCommand(int code, bool& handled) override;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnRemoveLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void AddByClass();
    void StepMember(int32_t step);
    void FixturesChosen(CAreaGridSmart<CPrxFixtureSub>* grid, int32_t reason);
    void CollectSubs();

    CProxyStagorin* m_hub;
    CPrxMatrix* m_matrix;
    CPrxFixtureManager* m_fixtureManager;
    CPrxSelectionMatrixMember* m_memberSelection;
    CPrxSelectionFixture* m_fixtureSelection;
    CAreaGridSmart<CPrxMatrixMember>* m_members = nullptr;
    CAreaGridSmart<CPrxFixtureSub>* m_fixtures = nullptr;
    CAreaGridSmart<CPrxFixtureSub>* m_subs = nullptr;
    CAreaCaptionBar* m_caption = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_addClass = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CWatchSet m_watch;
    // Every sub-fixture of every patched fixture, in list order, as of the
    // last refresh.
    std::vector<CPrxFixtureSub*> m_subList;
    bool m_watching = false;
};
