#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CProxyStagorin;
class CPrxAction;
class CPrxActionManager;
class CPrxActionlist;

// Chooses an actionlist by its label, the value of a task argument that
// names an actionlist: one row per list with its source's icon, the chosen
// row drawn selected. A double click on a list takes it at once; "Ok" is
// enabled only while a list is chosen. The rows follow the action manager
// while the chooser is open; it sends nothing.
class CDialogActionlist : public CArea2
{
public:
    CDialogActionlist(CArea2* parent, CProxyStagorin* hub);
    ~CDialogActionlist() override;

    // Chooses the first list of this label (case aside), none without one.
    void SetChosenLabel(const std::string& label);
    // The chosen list's label, empty with none.
    std::string GetChosenLabel() const;

    CPrxActionlist* GetChosenList() const { return m_list; }
    CAreaGrid* GetListGrid() const { return m_listGrid; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    // A press or a double click on a row of one of the grids.
    void PressRow(CAreaGrid* grid, std::int32_t row);
    void DoubleClickRow(CAreaGrid* grid, std::int32_t row);
    // The cell of a grid as it is drawn.
    void GetCell(CAreaGrid* grid, std::int32_t row, std::string& text, CColourRgba& colour, bool& selected,
                 std::vector<CQuorvixImage>& icons) const;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

protected:
    CDialogActionlist(CArea2* parent, CProxyStagorin* hub, const char* name, const char* caption, bool withActions);

    void ChooseList(CPrxActionlist* list);
    void UpdateControls();

    CPrxActionManager* m_manager = nullptr;
    CPrxActionlist* m_list = nullptr;
    CPrxAction* m_action = nullptr;
    CAreaGrid* m_listGrid = nullptr;
    // Only in the action chooser.
    CAreaGrid* m_actionGrid = nullptr;

private:
    CAreaGrid* MakeGrid(const char* name);
    void RefillLists();

    CWatchSet m_lists{CWatchSet::kDefaultLimit};
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
};
