#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CDialogString;
class CPrxActionlist;

// Edits the page labels of a Plinthe actionlist while it is open: one row
// per page ("[empty]" for a page without a label), "Add" adds an empty page,
// "Remove" the selected one, a double click edits the selected label.
// Every change goes through the list's proxy; the rows follow its
// notifications. "Close" ends the dialog with 1.
class CDialogPageLabels : public CArea2
{
public:
    CDialogPageLabels(CArea2* parent, CPrxActionlist* actionlist);
    ~CDialogPageLabels() override;

    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetAddButton() const { return m_add; }
    CAreaButtonSoft* GetRemoveButton() const { return m_remove; }
    CAreaButtonSoft* GetCloseButton() const { return m_close; }
    CDialogString* GetTextDialog() const { return m_textDialog; }
    std::int32_t GetSelectedPage() const { return m_selected; }
    std::string GetRowText(std::int32_t row) const;

    // A press on the row; below the last one clears the selection.
    void PressRow(std::int32_t row);
    // Opens the text dialog over the selected page's label.
    void EditSelected();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void Update();

    CPrxActionlist* m_list;
    std::int32_t m_selected = -1;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaButtonSoft* m_add = nullptr;
    CAreaButtonSoft* m_remove = nullptr;
    CAreaButtonSoft* m_close = nullptr;
    CDialogString* m_textDialog = nullptr;
};
