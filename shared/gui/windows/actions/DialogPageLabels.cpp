/*
 * Shows the pages of an action list as rows and passes edits on to the list. Add, Remove and the
 * text dialog change only m_list; the grid is brought up to date when the list notifies and
 * OnNotify calls Update. m_selected is the page that Remove and the text dialog work on, with -1
 * for none. The list can be released while the dialog is open, after which m_list is null, so the
 * methods that use it test it first.
 */
#include "gui/windows/actions/DialogPageLabels.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/dialogs/DialogString.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/SoftButtons.h"
#include "proxy/actions/PrxActionlist.h"

#include <SDL.h>

CDialogPageLabels::CDialogPageLabels(CArea2* parent, CPrxActionlist* actionlist)
    : CArea2(parent, false, 600, 300), m_list(actionlist)
{
    SetName("CDialogPageLabels");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Page Labels", true, true);
    AddChild(m_captionBar);
    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("pages");
    m_grid->SetColumnCount(1);
    m_grid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column == 0)
            text = CAreaServices::Translate("Page Label", true);
    });
    // The text colour is set before the range check, so cells that return early still have one.
    // The selected row swaps to the background colour.
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                     std::string& text, CColourRgba& colour, bool& highlighted,
                                     std::vector<CQuorvixImage>&) {
        auto* self = static_cast<CDialogPageLabels*>(owner);
        colour = self->GetTextColour();
        if (column != 0 || !self->m_list || row < 0 || std::uint32_t(row) >= self->m_list->GetPageCount())
            return;
        text = self->GetRowText(row);
        highlighted = row == self->m_selected;
        if (highlighted)
            colour = self->GetBackgroundColour();
    });
    m_grid->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CDialogPageLabels*>(owner)->PressRow(row);
    });
    // The double click passes no row on: EditSelected works on m_selected, which PressRow sets.
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t) {
        static_cast<CDialogPageLabels*>(owner)->EditSelected();
    });
    AddChild(m_grid);
    m_add = soft_buttons::Add(this, "Add", true, "Add", &CDialogPageLabels::OnButton);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CDialogPageLabels::OnButton);
    m_close = soft_buttons::Add(this, "Close", true, "Close", &CDialogPageLabels::OnButton);
    if (m_list)
        Observe(m_list);
    SetFocus(m_grid);
    // Comes last because Update uses the grid and both the Add and Remove buttons.
    Update();
}

CDialogPageLabels::~CDialogPageLabels()
{
    // Pairs with Observe in the constructor. After a release m_list is null, so the list is not
    // unobserved a second time.
    if (m_list)
        Unobserve(m_list);
}

std::string CDialogPageLabels::GetRowText(std::int32_t row) const
{
    if (!m_list || row < 0 || std::uint32_t(row) >= m_list->GetPageCount())
        return std::string();
    const std::string label = m_list->GetPageLabel(std::uint32_t(row));
    // The placeholder is for display only; EditSelected reads the label itself, so "[empty]" is
    // not offered as text to edit.
    return label.empty() ? "[empty]" : label;
}

void CDialogPageLabels::Update()
{
    const std::uint32_t pages = m_list ? m_list->GetPageCount() : 0;
    m_grid->SetRowCount(pages);
    // The selection is checked against the new count: with page 2 selected out of three, removing
    // it leaves two pages, 2 < 2 fails and Remove turns off.
    m_remove->SetEnabled(m_selected >= 0 && std::uint32_t(m_selected) < pages);
    m_add->SetEnabled(m_list != nullptr);
    m_grid->Invalidate();
}

void CDialogPageLabels::PressRow(std::int32_t row)
{
    const std::uint32_t pages = m_list ? m_list->GetPageCount() : 0;
    // A row outside the pages becomes -1, which also turns Remove off through Update.
    m_selected = row >= 0 && std::uint32_t(row) < pages ? row : -1;
    Update();
}

void CDialogPageLabels::EditSelected()
{
    // The modal child test keeps a second dialog from opening over the first, which would
    // overwrite m_textDialog.
    if (!m_list || m_selected < 0 || std::uint32_t(m_selected) >= m_list->GetPageCount() || GetModalChild())
        return;
    m_textDialog = new CDialogString(this);
    m_textDialog->SetRect(CRect(0, 0, std::max(GetWidth() - 50, 0), m_textDialog->GetHeight()));
    m_textDialog->SetCaption("Page Label");
    m_textDialog->SetText(m_list->GetPageLabel(std::uint32_t(m_selected)));
    OpenDialog(m_textDialog, false);
}

void CDialogPageLabels::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog != m_textDialog)
        return;
    // Only result 1 stores the text. The list and selection are tested again because a release may
    // have cleared them while the text dialog was open.
    if (result == 1 && m_list && m_selected >= 0)
        m_list->SetPageLabel(std::uint32_t(m_selected), m_textDialog->GetText());
    m_textDialog = nullptr;
}

void CDialogPageLabels::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogPageLabels*>(owner);
    // Close is tested before the list, so the dialog can still be closed once the list is gone.
    if (button == self->m_close) {
        self->SetDialogResult(1);
    } else if (!self->m_list) {
        return;
    } else if (button == self->m_add) {
        self->m_list->AddPage(std::string());
    } else if (button == self->m_remove) {
        // Without this test, -1 would be cast to a huge page number.
        if (self->m_selected >= 0)
            self->m_list->RemovePage(std::uint32_t(self->m_selected));
    }
}

void CDialogPageLabels::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (subject != m_list)
        return;
    if (notification == NOTIFY_RELEASE) {
        // The list is gone with its pages: nothing is left to edit.
        Unobserve(m_list);
        m_list = nullptr;
        m_selected = -1;
    }
    Update();
}

void CDialogPageLabels::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_INSERT)
        soft_buttons::WorkByKey(m_add, true, handled);
    else if (key == SDLK_ESCAPE)
        soft_buttons::WorkByKey(m_close, true, handled);
    // Set for every key, including those that work no button, so no key is reported as unhandled.
    handled = true;
}

void CDialogPageLabels::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_INSERT)
        soft_buttons::WorkByKey(m_add, false, handled);
    else if (key == SDLK_ESCAPE)
        soft_buttons::WorkByKey(m_close, false, handled);
    handled = true;
}

void CDialogPageLabels::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // At height 300 this gives 56: Add covers 0 to 56, Remove starts at 60 and Close at 240, which
    // leaves 4 below it.
    const std::int32_t buttonHeight = (h - 16) / 5;
    m_close->SetRect(CRect(w - 4 - 100, h - 4 - buttonHeight, 100, buttonHeight));
    m_add->SetRect(CRect(m_close->GetX(), 0, 100, buttonHeight));
    m_remove->SetRect(CRect(m_close->GetX(), buttonHeight + 4, 100, buttonHeight));
    const std::int32_t left = m_captionBar->GetWidth() + 4;
    // Reads the place of the Close button, so it has to follow the lines that set it.
    m_grid->SetRect(CRect(left, 0, std::max(m_close->GetX() - 4 - left, 0), h));
}
