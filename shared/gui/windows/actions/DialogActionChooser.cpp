/*
 * Runs a one-column choice: the grid asks OnCell for each cell's content and reports presses,
 * which PressRow checks before it moves the chosen row. The derived class supplies texts, icons
 * and rules through virtual methods, while the chosen row and the state of "Ok" are kept here.
 * Update must follow a change of the chosen row, as it brings both the button and the grid up to
 * date. "Ok" and a double click end in Confirm.
 */
#include "gui/windows/actions/DialogActionChooser.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"

// Does not call Update or CentreChosen: the derived part does not exist yet, so its Choosable
// would not be reached. A derived constructor can call CentreChosen itself.
CDialogActionChooser::CDialogActionChooser(CArea2* parent, std::int32_t width, std::int32_t height,
                                           const char* name, const char* caption, const std::string& header,
                                           const char* iconPage, std::int32_t rows, std::int32_t chosen)
    : CArea2(parent, false, width, height), m_header(header), m_iconPage(iconPage), m_rows(rows), m_chosen(chosen)
{
    SetName(name);
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption(caption, true, true);
    AddChild(m_captionBar);
    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("choices");
    m_grid->SetColumnCount(1);
    m_grid->SetRowCount(static_cast<std::uint32_t>(m_rows));
    m_grid->SetCellCallback(this, &CDialogActionChooser::OnCell);
    m_grid->SetHeaderCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column == 0)
            text = static_cast<CDialogActionChooser*>(owner)->m_header;
    });
    m_grid->SetOnCellPress(this, &CDialogActionChooser::OnPress);
    m_grid->SetOnCellDoubleClick(this, &CDialogActionChooser::OnDoubleClick);
    AddChild(m_grid);
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_ok = dialog_look::AddCloseButton(this, true);
    m_ok->SetOnClick(this, [](void* owner, CAreaButton*) { static_cast<CDialogActionChooser*>(owner)->Confirm(); });
    SetFocus(m_grid);
}

void CDialogActionChooser::Confirm()
{
    OnConfirm();
    SetDialogResult(1);
}

void CDialogActionChooser::Update()
{
    // The range is tested first, so Choosable is not asked about -1 or a row past the end.
    m_ok->SetEnabled(m_chosen >= 0 && m_chosen < m_rows && Choosable(m_chosen));
    m_grid->Invalidate();
}

void CDialogActionChooser::CentreChosen()
{
    Update();
    if (m_chosen >= 0 && m_chosen < m_rows)
        m_grid->ScrollToRow(m_chosen, true);
}

void CDialogActionChooser::SetChosenRow(std::int32_t row)
{
    m_chosen = row;
    Update();
}

void CDialogActionChooser::PressRow(std::int32_t row)
{
    // With 5 rows, a press on row 7 sets -1, which also disables "Ok", and OnChosen is not called.
    // Without PressBelowClears the same press falls to the next test and is ignored.
    if (row >= m_rows && PressBelowClears()) {
        m_chosen = -1;
        Update();
        return;
    }
    if (row < 0 || row >= m_rows || !Choosable(row))
        return;
    m_chosen = row;
    // Runs after m_chosen is set, so an override sees the new row, and before Update, so whatever
    // it changes counts for "Ok".
    OnChosen(row);
    Update();
}

void CDialogActionChooser::OnCell(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                                  CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    auto* self = static_cast<CDialogActionChooser*>(owner);
    colour = self->GetTextColour();
    if (column != 0 || row < 0 || row >= self->m_rows)
        return;
    text = self->RowText(row);
    // The chosen row's text takes the background colour to stand out against the highlight.
    highlighted = row == self->m_chosen;
    if (highlighted)
        colour = self->GetBackgroundColour();
    // Icons are optional: no page name, no glyph manager or an image without width leaves the row
    // with text alone.
    CGlyphManager* glyphs = self->m_iconPage.empty() ? nullptr : CAreaServices::GetGlyphManager();
    if (glyphs) {
        CQuorvixImage icon = glyphs->GetImage(self->m_iconPage, self->RowIcon(row), 32);
        if (icon.GetWidth() > 0)
            icons.push_back(std::move(icon));
    }
}

void CDialogActionChooser::OnPress(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CDialogActionChooser*>(owner)->PressRow(row);
}

void CDialogActionChooser::OnDoubleClick(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CDialogActionChooser*>(owner)->DoubleClickRow(row);
}

void CDialogActionChooser::DoubleClickRow(std::int32_t row)
{
    // The press before it has chosen the row; a row that cannot be chosen
    // ends nothing.
    if (DoubleClickConfirms() && row == m_chosen && m_ok->IsEnabled())
        Confirm();
}

void CDialogActionChooser::OnKeyDown(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogActionChooser::OnKeyUp(int key, bool& handled)
{
    // Handled is only ever set, not cleared, so a key the buttons do not use keeps its earlier
    // state.
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogActionChooser::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // At a height of 300 each button is 56 high, with "Cancel" at 243 and "Ok" above it at 183.
    const std::int32_t buttonHeight = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 101, h - buttonHeight - 1, 100, buttonHeight));
    m_ok->SetRect(CRect(w - 100, m_cancel->GetY() - 4 - buttonHeight, 100, buttonHeight));
    const std::int32_t left = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    // The width stops at 0 when the dialog is too narrow for caption bar and buttons.
    m_grid->SetRect(CRect(left, 1, std::max(m_ok->GetX() - 4 - left, 0), h - 2));
}
