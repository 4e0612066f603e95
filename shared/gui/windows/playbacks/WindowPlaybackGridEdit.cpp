/*
 * Adds editing to the playback grid: cell presses build the playback selection, and the buttons
 * act on whatever is selected. Clear and Swap send their changes directly, Assign and Set Bundle
 * open a dialog whose result is applied in OnDialogClosed, and Edit hands the playback to the
 * display and moves on to the next page. Swap takes two clicks, with the held playback kept in the
 * base class between them. Buttons not handled here fall through to the base class.
 */
#include "gui/windows/playbacks/WindowPlaybackGridEdit.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionPlayback.h"
#include "utils/argument/Argument.h"

#include <algorithm>

namespace {

constexpr std::int32_t kCommandAssign = 311;
constexpr std::int32_t kCommandSetBundle = 267;

} // namespace

CWindowPlaybackGridEdit::CWindowPlaybackGridEdit(CArea2* parent, CProxyStagorin* hub)
    : CWindowPlaybackGrid(parent, hub)
{
    SetName("CWindowPlaybackGridEdit");
}

// Without a parent the window is returned unattached, and the caller has to look after it.
CWindowPlaybackGridEdit* CWindowPlaybackGridEdit::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* window = new CWindowPlaybackGridEdit(parent, hub);
    if (parent)
        parent->AddChild(window, true);
    return window;
}

void CWindowPlaybackGridEdit::OnButton(CAreaButton* button)
{
    if (button == GetButton(kClear)) {
        // One undo step per playback.
        for (CPrxPlayback* playback : SelectedPlaybacks())
            playback->Clear();
    } else if (button == GetButton(kSetBundle)) {
        const std::vector<CPrxPlayback*> selected = SelectedPlaybacks();
        // The enable states already ask for a selection, but it is read afresh here and front()
        // needs at least one entry.
        if (selected.empty())
            return;
        m_bundleDialog = CDialogPlaybackBundle::CreateInto(this, GetHub());
        // The dialog starts from the first selected playback only; its result goes to all that are
        // selected when it closes.
        m_bundleDialog->SetPlayback(selected.front());
        OpenDialog(m_bundleDialog, false);
    } else if (button == GetButton(kAssign)) {
        const std::vector<CPrxPlayback*> selected = SelectedPlaybacks();
        if (selected.empty())
            return;
        m_assignmentDialog = CDialogPlaybackAssignment::CreateInto(this, GetHub());
        m_assignmentDialog->SetPlaybacks(selected);
        OpenDialog(m_assignmentDialog, false);
    } else if (button == GetButton(kSwap)) {
        Swap();
    } else if (button == GetButton(kEdit)) {
        Edit();
    } else {
        CWindowPlaybackGrid::OnButton(button);
    }
}

// Acts on the press and ignores the release. A plain press selects one playback, Control toggles
// it, Shift takes a range, and an empty cell clears the selection.
void CWindowPlaybackGridEdit::OnCellPress(CAreaPlaybackCell* cell, bool pressed)
{
    CPrxSelectionPlayback* selection = GetSelection();
    if (!pressed || !cell || !selection)
        return;
    CPrxPlayback* playback = cell->GetPlayback();
    const std::int32_t anchor = m_anchor;
    // The anchor moves on every press, also on an empty cell or a Shift press, so the next range
    // starts at the cell pressed last.
    m_anchor = cell->GetNumber();
    if (!playback) {
        ClearSelection();
        return;
    }
    // A negative anchor means there is no cell to start from; the press is then treated as one
    // without Shift.
    if (CAreaServices::IsShiftDown() && anchor >= 0) {
        std::vector<CPrxPlayback*> range;
        const std::int32_t step = anchor <= cell->GetNumber() ? 1 : -1;
        // Runs from the anchor to the pressed cell, both included, in either direction. After a
        // press on cell 13, Shift on cell 10 visits 13, 12, 11 and 10; empty cells are left out.
        for (std::int32_t number = anchor;; number += step) {
            if (CAreaPlaybackCell* each = GetCell(number); each && each->GetPlayback())
                range.push_back(each->GetPlayback());
            if (number == cell->GetNumber())
                break;
        }
        selection->SetList(range);
    } else if (CAreaServices::IsControlDown()) {
        selection->Toggle(playback);
    } else {
        selection->Set(playback);
    }
}

// The first click holds the selected playback, the second exchanges it with the one selected by
// then.
void CWindowPlaybackGridEdit::Swap()
{
    const std::vector<CPrxPlayback*> selected = SelectedPlaybacks();
    CPrxPlayback* held = GetHeld();
    if (!held) {
        SetHeld(selected.empty() ? nullptr : selected.front());
        Refresh();
        return;
    }
    // The hold ends before anything is checked, so a second click with no selection, or with the
    // held playback itself, simply lets go.
    SetHeld(nullptr);
    CPrxPlayback* other = selected.empty() ? nullptr : selected.front();
    CPrxPlaybackManager* manager = GetManager();
    if (other && other != held && manager) {
        // Each takes the other's cuelist and bundle; undone together.
        CMacroBatch batch;
        // Adds one direction of the exchange, with an undo entry for each value. If the held
        // playback has bundle 2 and the other 5, the first call adds 5 for the held one with 2 as
        // its undo, and the second call the reverse.
        auto give = [&batch](const CPrxPlayback& to, const CPrxPlayback& from) {
            CMacro macro = to.Address(kCommandAssign);
            macro.SetValue(CArgument::CArgumentOfString(from.GetLabel()));
            batch.Add(macro);
            macro.SetValue(CArgument::CArgumentOfString(to.GetLabel()));
            batch.AddUndo(macro);
            // A playback takes the attack of the cuelist it binds: the undo
            // gives its own back.
            CMacro attack = to.Address(ECommand::SetAttack);
            attack.SetValue(CArgument::CArgumentOfFloat(to.GetAttack()));
            batch.AddUndo(attack);
            CMacro bundle = to.Address(kCommandSetBundle);
            bundle.SetValue(CArgument::CArgumentOfUnsigned(std::uint32_t(from.GetBundle())));
            batch.Add(bundle);
            bundle.SetValue(CArgument::CArgumentOfUnsigned(std::uint32_t(to.GetBundle())));
            batch.AddUndo(bundle);
        };
        give(*held, *other);
        give(*other, *held);
        // Sent only after both directions are in the batch, so both were built from the values
        // before the exchange.
        manager->Send(batch);
    }
    Refresh();
}

void CWindowPlaybackGridEdit::Edit()
{
    CPrxDashboardDisplay* display = GetDisplay();
    if (!display)
        return;
    const std::vector<CPrxPlayback*> selected = SelectedPlaybacks();
    // The playback window shows the display's playback: the selected one.
    if (selected.size() == 1)
        display->SetSelection(selected.front()->GetKind(), selected.front()->GetPosition());
    display->ShowFollowUp();
}

void CWindowPlaybackGridEdit::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    // The null test matters: a null dialog would otherwise match a dialog pointer that is null
    // because none is open. A result other than 1 changes nothing, and the pointer is reset either
    // way, after its last use.
    if (dialog && dialog == m_bundleDialog) {
        // The playbacks selected now, not when the dialog opened.
        if (result == 1)
            for (CPrxPlayback* playback : SelectedPlaybacks())
                m_bundleDialog->ApplyTo(playback);
        m_bundleDialog = nullptr;
    } else if (dialog && dialog == m_assignmentDialog) {
        // One undo step for every playback selected now.
        if (result == 1)
            m_assignmentDialog->AssignTo(SelectedPlaybacks());
        m_assignmentDialog = nullptr;
    }
}
