#pragma once
#include "gui/windows/playbacks/WindowPlaybackGrid.h"

class CDialogPlaybackAssignment;
class CDialogPlaybackBundle;

// Display page 15: the playback grid on which the operator picks playbacks
// (a press selects the cell's playback, Ctrl toggles it, Shift takes the
// cells from the previous press on) and works on the selection: Clear
// empties each selected playback (one undo step each; a long press empties
// every bank of the kind), Assign and Set Bundle open their dialogs for
// the selection, Swap holds the selected playback and, pressed again with
// another one selected, exchanges their cuelists and bundles in one undo
// step, and Edit opens the playback window for the selected playback.
class CWindowPlaybackGridEdit : public CWindowPlaybackGrid
{
public:
    CWindowPlaybackGridEdit(CArea2* parent, CProxyStagorin* hub);
    static CWindowPlaybackGridEdit* CreateInto(CArea2* parent, CProxyStagorin* hub);

    // The cell of the last press, the start of a Shift range; -1 before.
    std::int32_t GetAnchor() const { return m_anchor; }
    // The dialog open for the selection; null while none is.
    CDialogPlaybackBundle* GetBundleDialog() const { return m_bundleDialog; }
    CDialogPlaybackAssignment* GetAssignmentDialog() const { return m_assignmentDialog; }

    void OnButton(CAreaButton* button) override;
    void OnPointerDown(const CPoint&, int, bool&) override {}
    void OnPointerMove(const CPoint&) override {}
    void OnPointerUp(const CPoint&, bool&) override {}
    void OnCommand(int, bool&) override {}
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;

protected:
    void OnCellPress(CAreaPlaybackCell* cell, bool pressed) override;

private:
    void Swap();
    void Edit();

    std::int32_t m_anchor = -1;
    CDialogPlaybackBundle* m_bundleDialog = nullptr;
    CDialogPlaybackAssignment* m_assignmentDialog = nullptr;
};
