/*
 * Shows two linked lists, the libraries and the gobos of the chosen one, and keeps both choices in
 * observed selections rather than in the grids. A press or a setter changes a selection, OnNotify
 * then drops or refreshes what depends on it, and Update recomputes the row counts and the Ok
 * state. The Gobo grid's frame works both ways: moving it chooses a gobo, while FrameChosenCell
 * moves it to match a choice, with m_framing keeping the second from triggering the first. Without
 * a hub there is no manager, and both lists have no rows.
 */
#include "gui/windows/values/DialogGobo.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/values/ValueDialogLook.h"
#include "proxy/ProxyPersonality.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/libraries/PrxGoboLibrary.h"
#include "proxy/libraries/PrxGoboManager.h"

CDialogGobo::CDialogGobo(CArea2* parent, CProxyPersonality* hub)
    : CArea2(parent, false, 900, 600)
    , m_gobos(hub ? hub->GetGoboManager() : nullptr)
    , m_library(std::make_unique<CSelection<const CPrxGoboLibrary>>(kSelectionLimit))
    , m_gobo(std::make_unique<CSelection<const CPrxGobo>>(kSelectionLimit))
{
    SetName("CDialogGobo");
    SetBackgroundColour(CColourRgba(64, 64, 64, 255));
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Select Gobo", true, true);
    AddChild(m_captionBar);
    m_ok = dialog_look::AddCloseButton(this, true);
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_libraryList = new CAreaGrid(this, false);
    m_libraryList->SetName("libraries");
    m_libraryList->SetColumnCount(1);
    m_libraryList->SetCellCallback(this, &CDialogGobo::OnLibraryCell);
    m_libraryList->SetHeaderCallback(this, &CDialogGobo::OnHeader);
    m_libraryList->SetOnCellPress(this, &CDialogGobo::OnLibraryPress);
    AddChild(m_libraryList);
    m_goboList = new CAreaGrid(this, true);
    m_goboList->SetName("gobos");
    m_goboList->SetColumnCount(kColumns);
    m_goboList->SetCellCallback(this, &CDialogGobo::OnGoboCell);
    m_goboList->SetHeaderCallback(this, &CDialogGobo::OnHeader);
    m_goboList->SetOnSelectionChange(this, &CDialogGobo::OnGoboSelection);
    m_goboList->SetOnCellDoubleClick(this, &CDialogGobo::OnGoboDoubleClick);
    AddChild(m_goboList);
    SetFocus(m_goboList);
    // Observed before PressLibrary below, so that choosing the first library reaches OnNotify and
    // gives the Gobo list its row count.
    Observe(m_library.get());
    Observe(m_gobo.get());
    Update();
    // The lists take their sizes at once, so that a gobo chosen before the
    // dialog is shown is centred in the rows it will show.
    Layout();
    PressLibrary(0);
}

CDialogGobo::~CDialogGobo()
{
    // The selections go first, while the dialog can still hear them.
    Unobserve(m_gobo.get());
    Unobserve(m_library.get());
    // Resetting leaves null pointers, which OnNotify tests for before it compares a subject with
    // them.
    m_gobo.reset();
    m_library.reset();
}

void CDialogGobo::SetValue(const std::string& key)
{
    // Only the libraries read are searched: a key is never a path.
    SetGobo(m_gobos ? m_gobos->FindGobo(key) : nullptr);
}

void CDialogGobo::SetGobo(const CPrxGobo* gobo)
{
    // The library is settled before the gobo: a notification from m_library makes OnNotify clear
    // m_gobo, so a gobo set ahead of its library would be lost.
    m_library->Clear();
    if (gobo && gobo->GetLibrary()) {
        m_library->Set(gobo->GetLibrary());
        m_gobo->Set(gobo);
        ScrollToChoice();
        // Asks Layout to repeat the centring once the dialog is visible with rows on show.
        m_scrollPending = true;
    }
    FrameChosenCell();
}

std::string CDialogGobo::GetValue() const
{
    const CPrxGobo* gobo = GetGobo();
    return gobo ? gobo->GetKey() : std::string();
}

void CDialogGobo::PressLibrary(std::int32_t row)
{
    const CPrxGoboLibrary* library =
        m_gobos && row >= 0 ? m_gobos->GetLibrary(static_cast<std::size_t>(row)) : nullptr;
    m_library->Set(library);
}

CPrxGobo* CDialogGobo::GetCellGobo(std::int32_t column, std::int32_t row) const
{
    const CPrxGoboLibrary* library = GetLibrary();
    if (!library || column < 0 || row < 0 || column >= std::int32_t(kColumns))
        return nullptr;
    // Cells count left to right, then down: column 1 of row 2 is gobo 2 * 3 + 1 = 7.
    return library->GetGobo(static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column));
}

void CDialogGobo::ScrollToChoice()
{
    const CPrxGobo* gobo = GetGobo();
    const CPrxGoboLibrary* library = GetLibrary();
    if (!gobo || !library)
        return;
    // The lists may not have laid themselves out at their sizes while hidden.
    m_libraryList->Layout();
    m_goboList->Layout();
    m_libraryList->ScrollToRow(library->GetIndex(), true);
    m_goboList->ScrollToRow(gobo->GetIndex() / std::int32_t(kColumns), true);
}

void CDialogGobo::FrameChosenCell()
{
    const CPrxGobo* gobo = GetGobo();
    const std::int32_t index = gobo ? gobo->GetIndex() : -1;
    // Reverses GetCellGobo: index 7 frames column 7 % 3 = 1 of row 7 / 3 = 2. Without a gobo the
    // frame is 0 by 0, which ChooseSelectedCell reads as no cell.
    const CRect frame = index >= 0 ? CRect(index % std::int32_t(kColumns), index / std::int32_t(kColumns), 1, 1)
                                   : CRect(0, 0, 0, 0);
    // Covers callbacks made while SetSelection runs; OnGoboSelection would otherwise write the
    // frame's cell back into m_gobo.
    m_framing = true;
    m_goboList->SetSelection(frame);
    m_framing = false;
}

void CDialogGobo::ChooseSelectedCell()
{
    if (!GetLibrary())
        return;
    // Only the top left cell of the selection counts, however many cells it spans.
    const CRect cell = m_goboList->GetSelection();
    // An empty cell chooses no gobo.
    m_gobo->Set(cell.GetWidth() > 0 && cell.GetHeight() > 0 ? GetCellGobo(cell.GetX(), cell.GetY()) : nullptr);
}

void CDialogGobo::Update()
{
    m_libraryList->SetRowCount(m_gobos ? static_cast<std::uint32_t>(m_gobos->GetLibraryCount()) : 0u);
    const CPrxGoboLibrary* library = GetLibrary();
    // Seven gobos need 7 / 3 + 1 = 3 rows; six also get 3, the last of them empty, and a click
    // there chooses no gobo.
    m_goboList->SetRowCount(library ? static_cast<std::uint32_t>(library->GetGoboCount() / kColumns + 1) : 0u);
    m_ok->SetEnabled(GetGobo() != nullptr);
    m_libraryList->Invalidate();
    m_goboList->Invalidate();
}

void CDialogGobo::OnNotify(CSubject* subject, std::uint32_t)
{
    if (m_library && subject == m_library.get()) {
        // Another library drops the chosen gobo.
        m_gobo->Clear();
        // The gobo is cleared by now, so this takes the frame off the old cell; left there, it
        // would mark a gobo of the new library that was not chosen.
        FrameChosenCell();
        Update();
    } else if (m_gobo && subject == m_gobo.get()) {
        Update();
    }
}

void CDialogGobo::OnLibraryCell(void* owner, CAreaGrid*, std::int32_t, std::int32_t row, std::string& text,
                                CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&)
{
    auto* self = static_cast<CDialogGobo*>(owner);
    colour = self->GetTextColour();
    const CPrxGoboLibrary* library = self->m_gobos && row >= 0 ? self->m_gobos->GetLibrary(std::size_t(row)) : nullptr;
    if (!library)
        return;
    text = library->GetName();
    highlighted = self->m_library->Contains(library);
    if (highlighted)
        colour = self->GetBackgroundColour();
}

void CDialogGobo::OnGoboCell(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                             CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    auto* self = static_cast<CDialogGobo*>(owner);
    colour = self->GetTextColour();
    CPrxGobo* gobo = self->GetCellGobo(column, row);
    if (!gobo)
        return;
    text = gobo->GetName();
    highlighted = self->m_gobo->Contains(gobo);
    if (highlighted)
        colour = self->GetBackgroundColour();
    // Read from disk the first time the row is drawn.
    icons.push_back(gobo->GetImage());
}

void CDialogGobo::OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text)
{
    auto* self = static_cast<CDialogGobo*>(owner);
    // Both grids share this callback, so the grid pointer picks the title; the Gobo list's second
    // and third columns get none.
    if (column == 0 && grid == self->m_libraryList)
        text = value_dialog_look::ColumnTitle("Library");
    else if (column == 0 && grid == self->m_goboList)
        text = value_dialog_look::ColumnTitle("Gobo");
}

void CDialogGobo::OnLibraryPress(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CDialogGobo*>(owner)->PressLibrary(row);
}

void CDialogGobo::OnGoboSelection(void* owner, CAreaGrid*)
{
    auto* self = static_cast<CDialogGobo*>(owner);
    if (!self->m_framing)
        self->ChooseSelectedCell();
}

void CDialogGobo::OnGoboDoubleClick(void* owner, CAreaGrid*, std::int32_t, std::int32_t)
{
    auto* self = static_cast<CDialogGobo*>(owner);
    if (!self->GetLibrary())
        return;
    // The cell is taken from the grid's selection, not from the arguments, and chosen again here
    // so that the result matches what is framed.
    self->ChooseSelectedCell();
    // An empty cell confirms nothing.
    if (self->GetGobo())
        self->SetDialogResult(1);
}

void CDialogGobo::OnKeyDown(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogGobo::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogGobo::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t bh = m_cancel->GetHeight();
    // Placed from the bottom right upwards and then inwards, since later steps read rectangles set
    // by earlier ones. At width 900 the buttons start at 800 and the Gobo list ends at 796.
    m_cancel->SetRect(CRect(w - 100, h - bh, 100, bh));
    m_ok->SetRect(CRect(w - 100, m_cancel->GetY() - 4 - bh, 100, bh));
    const std::int32_t left = m_captionBar->GetWidth() + 4;
    m_libraryList->SetRect(CRect(left, 0, 150, h));
    const std::int32_t goboLeft = m_libraryList->GetRect().GetRight() + 4;
    m_goboList->SetRect(CRect(goboLeft, 0, m_ok->GetX() - 4 - goboLeft, h));
    // The request waits for a visible list with rows on show; cleared once done, it leaves the
    // user's own scrolling alone at later layouts.
    if (m_scrollPending && IsVisible() && m_goboList->GetVisibleRowCount() > 0) {
        ScrollToChoice();
        m_scrollPending = false;
    }
}
