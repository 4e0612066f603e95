/*
 * Lists the font manager's files in a one-column grid and keeps the chosen one by name, not by
 * row. The grid pulls its texts through callbacks; a press goes to PressRow, which stores the name
 * and lets Refresh update the row count, the marking and "Ok". The opener reads the result with
 * GetFontName.
 */
#include "gui/windows/patterns/DialogFont.h"

#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"

#include <algorithm>

CDialogFont::CDialogFont(CArea2* parent, CFontManager* fonts)
    : CArea2(parent, false, 600, 300)
    , m_fonts(fonts ? fonts : &CFontManager::Get())
{
    SetName("CDialogFont");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Select Font", true, true);
    AddChild(m_captionBar);
    m_ok = dialog_look::AddCloseButton(this, true);
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("fonts");
    m_grid->SetColumnCount(1);
    m_grid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column == 0)
            text = "FONTS";
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                     std::string& text, CColourRgba& colour, bool& selected,
                                     std::vector<CQuorvixImage>&) {
        // The callbacks are plain functions without captures, so the dialog comes back to them as
        // the owner pointer.
        auto* self = static_cast<CDialogFont*>(owner);
        colour = self->GetTextColour();
        if (column != 0 || row < 0 || row >= self->GetRowCount())
            return;
        text = self->GetRowText(row);
        // The mark is worked out from the name at each call, so two files that differ in extension
        // alone are both marked.
        selected = text == self->m_name;
        if (selected)
            colour = self->GetBackgroundColour();
    });
    m_grid->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CDialogFont*>(owner)->PressRow(row);
    });
    AddChild(m_grid);
    m_grid->SetRowCount(static_cast<std::uint32_t>(GetRowCount()));
    // No font has the empty name the dialog starts with.
    m_ok->SetEnabled(false);
    SetFocus(m_grid);
}

std::int32_t CDialogFont::GetRowCount() const
{
    return m_fonts->GetFontCount();
}

std::string CDialogFont::GetRowText(std::int32_t row) const
{
    const std::string file = m_fonts->GetFontFileName(row);
    // Cuts at the last dot: "Mono.Bold.ttf" becomes "Mono.Bold", and a name without a dot stays
    // whole.
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

void CDialogFont::PressRow(std::int32_t row)
{
    // The manager's count is asked again here, since the grid's row count dates from the last
    // Refresh.
    if (row < 0 || row >= GetRowCount())
        return;
    m_name = GetRowText(row);
    Refresh();
}

void CDialogFont::Refresh()
{
    m_grid->SetRowCount(static_cast<std::uint32_t>(GetRowCount()));
    m_ok->SetEnabled(m_fonts->FindFont(m_name) >= 0);
    m_grid->Invalidate();
}

void CDialogFont::OnKeyDown(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogFont::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogFont::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // At a height of 300 each button is 56 high: "Cancel" starts at 244 and "Ok" at 184, which
    // leaves 4 pixels between them.
    const std::int32_t buttonHeight = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 100, h - buttonHeight, 100, buttonHeight));
    m_ok->SetRect(CRect(w - 100, h - 2 * buttonHeight - 4, 100, buttonHeight));
    const std::int32_t left = m_captionBar->GetWidth() + 4;
    m_grid->SetRect(CRect(left, 0, std::max(w - 100 - 4 - left, 0), h));
}
