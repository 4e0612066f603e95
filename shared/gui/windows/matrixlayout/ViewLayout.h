#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCheckbox;
class CAreaLabel;
class CAreaUpDownSingle;
class CAreaUpDownTriple;
class CDialogArrange;
class CDialogLayoutExport;
class CDialogMatrixMember;
class CDialogMove;
class CMatrixMapper;
class CPrxMatrix;
class CPrxMatrixMember;
class CPrxOptions;
class CPrxSelectionFixture;
class CPrxSelectionMatrixMember;
class CProxyStagorin;
template <typename T>
class CAreaGridSmart;

// The page on which the operator lays the fixtures of the pixel matrix on
// its grid: the map in the middle, the members in a table on the right, the
// buttons that add, remove, turn, move, place, arrange and exchange members
// at the right edge, and the matrix size and a cluster of arrows on the
// left. Everything it shows comes from the matrix proxy, its members and the
// member selection; every change leaves through them.
//
// While "Indicate" is ticked and the page is shown, the selected members
// light up on the rig in their identification colours.
//
// User-interface thread only.
class CViewLayout : public CArea2
{
public:
    static constexpr int kColumnCount = 4;
    static constexpr int kCommandSelectAll = 10;

    CViewLayout(CArea2* parent, CProxyStagorin* hub);
    ~CViewLayout() override;

    void Refresh();
    // The text of a table cell, and whether its row is selected.
    void GetCell(int32_t column, int32_t row, std::string& text, CColourRgba& colour, bool& highlighted) const;

    CMatrixMapper* GetCanvas() const { return m_canvas; }
    CAreaGridSmart<CPrxMatrixMember>* GetTable() const { return m_table; }
    CAreaButtonSoft* GetButton(const std::string& name) const;
    CAreaCheckbox* GetIndicate() const { return m_indicate; }
    CAreaUpDownTriple* GetWidthSpinner() const { return m_width; }
    CAreaUpDownTriple* GetHeightSpinner() const { return m_height; }
    CDialogMatrixMember* GetMemberDialog() const { return m_memberDialog; }
    CDialogArrange* GetArrangeDialog() const { return m_arrangeDialog; }
    CDialogMove* GetMoveDialog() const { return m_moveDialog; }
    CDialogMove* GetSetDialog() const { return m_setDialog; }
    CDialogLayoutExport* GetExportDialog() const { return m_exportDialog; }
    CDialogLayoutExport* GetImportDialog() const { return m_importDialog; }
    const CWatchSet& GetWatchSet() const { return m_watch; }

    void OnNotify(CSubject* subject, uint32_t notification) override;
    void OnVisibilityChanged() override;
    void Layout() override;
    void OnDialogClosed(CArea2* dialog, int32_t result) override;
    void OnCommand(int code, bool& handled) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnRemoveLongPress(void* owner, CAreaButton* button);
    static void OnSpinner(void* owner, CAreaUpDownSingle* spinner);
    void Click(CAreaButton* button);
    void UpdateIndication();
    void SetCaptions();
    std::vector<CPrxMatrixMember*> SelectedMembers() const;
    void OnItemsChosen(int32_t reason);
    void CloseDialogs();
    CAreaButton* ButtonOfKey(int key) const;

    CProxyStagorin* m_hub;
    CPrxMatrix* m_matrix;
    CPrxOptions* m_options;
    CPrxSelectionFixture* m_fixtureSelection;
    CPrxSelectionMatrixMember* m_selection;
    CAreaGridSmart<CPrxMatrixMember>* m_table = nullptr;
    CMatrixMapper* m_canvas = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_rotate = nullptr;
    CAreaButtonSoft* m_arrange = nullptr;
    CAreaButtonSoft* m_move = nullptr;
    CAreaButtonSoft* m_set = nullptr;
    CAreaButtonSoft* m_export = nullptr;
    CAreaButtonSoft* m_import = nullptr;
    CAreaButtonSoft* m_snap = nullptr;
    CAreaUpDownTriple* m_width = nullptr;
    CAreaUpDownTriple* m_height = nullptr;
    CAreaLabel* m_widthLabel = nullptr;
    CAreaLabel* m_heightLabel = nullptr;
    CAreaLabel* m_moveLabel = nullptr;
    CAreaButtonSoft* m_up = nullptr;
    CAreaButtonSoft* m_down = nullptr;
    CAreaButtonSoft* m_left = nullptr;
    CAreaButtonSoft* m_right = nullptr;
    CAreaButtonSoft* m_plus = nullptr;
    CAreaButtonSoft* m_minus = nullptr;
    CAreaCheckbox* m_indicate = nullptr;
    CDialogMatrixMember* m_memberDialog = nullptr;
    CDialogArrange* m_arrangeDialog = nullptr;
    CDialogMove* m_moveDialog = nullptr;
    CDialogMove* m_setDialog = nullptr;
    CDialogLayoutExport* m_exportDialog = nullptr;
    CDialogLayoutExport* m_importDialog = nullptr;
    CWatchSet m_watch;
    bool m_watching = false;
    // Set while the spinners show the matrix's size, so that showing it
    // sends nothing.
    bool m_refreshing = false;
};
