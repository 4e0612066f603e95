/*
 * Lists the palettes that the manager counts as non-empty, four columns to a row, and keeps the
 * choice as a pointer to the palette proxy. Rows are not stored: GetRowPalette and GetRowOf
 * translate between row and proxy at the time of asking, so the list can change under the dialog.
 * Notifications come from the manager, which lead to the watch set being brought up to date, and
 * from the watched palettes, which bring redraws or, on release, the end of the choice. Update is
 * the common step that matches row count and Ok to the present state.
 */
#include "gui/windows/values/DialogSelectPalette.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/operator/FixtureClass.h"
#include "gui/windows/values/ValueDialogLook.h"
#include "proxy/ProxyCue.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Notifications with this code cause no refresh, whether from the manager or from a watched
// palette.
constexpr std::uint32_t kNotifyIgnored = 4;

} // namespace

CDialogSelectPalette::CDialogSelectPalette(CArea2* parent, CProxyCue* hub)
    : CArea2(parent, false, 700, 300)
    , m_palettes(hub ? hub->GetPaletteManager() : nullptr)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
{
    SetName("CDialogSelectPalette");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Select Palette", true, true);
    AddChild(m_captionBar);
    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("palettes");
    m_grid->SetColumnCount(4);
    m_grid->SetFixedColumns(false);
    m_grid->SetCellCallback(this, &CDialogSelectPalette::OnCell);
    m_grid->SetHeaderCallback(this, &CDialogSelectPalette::OnHeader);
    m_grid->SetOnCellPress(this, &CDialogSelectPalette::OnPress);
    m_grid->SetOnCellDoubleClick(this, &CDialogSelectPalette::OnDoubleClick);
    AddChild(m_grid);
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_ok = dialog_look::AddCloseButton(this, true);
    SetFocus(m_grid);
    // Without a hub there is nothing to hear, and the list has no rows.
    if (m_palettes) {
        Observe(m_palettes);
        m_palettes->WatchPalettes(&m_watch, this);
    }
    Update();
    // The grid takes its size at once, so that a palette chosen before the
    // dialog is shown is centred in the rows it will show.
    Layout();
}

CDialogSelectPalette::~CDialogSelectPalette()
{
    // The set was filled on behalf of this dialog, so it is cleared while the dialog still exists.
    m_watch.Clear(this);
}

CPrxPalette* CDialogSelectPalette::GetRowPalette(std::int32_t row) const
{
    return m_palettes ? m_palettes->GetNonEmptyPalette(row) : nullptr;
}

std::int32_t CDialogSelectPalette::GetRowOf(const CPrxPalette* palette) const
{
    if (!m_palettes || !palette)
        return -1;
    // Searched row by row, because rows count only non-empty palettes and so can differ from a
    // palette's index in the manager.
    const std::int32_t count = m_palettes->GetNonEmptyCount();
    for (std::int32_t row = 0; row < count; ++row)
        if (m_palettes->GetNonEmptyPalette(row) == palette)
            return row;
    return -1;
}

void CDialogSelectPalette::SetPalette(CPrxPalette* palette)
{
    // Setting the same palette again leaves the scroll position as it is.
    if (palette == m_chosen)
        return;
    m_chosen = palette;
    if (m_chosen) {
        ScrollToChosen();
        m_scrollPending = true;
    }
    Update();
}

void CDialogSelectPalette::ScrollToChosen()
{
    // A palette outside the non-empty list has no row: it can be chosen, but there is nothing to
    // scroll to.
    const std::int32_t row = GetRowOf(m_chosen);
    if (row < 0)
        return;
    // The grid may not have laid itself out at its size while hidden.
    m_grid->Layout();
    m_grid->ScrollToRow(row, true);
}

void CDialogSelectPalette::PressRow(std::int32_t row)
{
    // A row without a palette gives null and so drops an earlier choice, which disables Ok.
    m_chosen = GetRowPalette(row);
    Update();
    m_grid->Invalidate();
}

void CDialogSelectPalette::Update()
{
    // A negative count is raised to 0 first: cast to unsigned, -1 would ask for 4294967295 rows.
    m_grid->SetRowCount(m_palettes ? static_cast<std::uint32_t>(std::max(0, m_palettes->GetNonEmptyCount())) : 0u);
    m_ok->SetEnabled(m_palettes && m_chosen);
    m_grid->Invalidate();
}

void CDialogSelectPalette::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (m_palettes && subject == static_cast<CSubject*>(m_palettes)) {
        if (notification == kNotifyIgnored || notification == NOTIFY_RELEASE)
            return;
        // Brought up to date before the redraw, since a palette's own notifications are heeded
        // below only while the set contains it.
        m_palettes->WatchPalettes(&m_watch, this);
        Update();
        return;
    }
    if (notification == NOTIFY_RELEASE) {
        // The proxy is going: only its address is compared, and a choice
        // must never outlive it (the watch set may have let it go already).
        const bool chosen = m_chosen && subject == static_cast<CSubject*>(m_chosen);
        if (chosen) {
            m_chosen = nullptr;
            m_scrollPending = false;
        }
        // Either link is reason enough to redraw; a subject neither chosen nor watched is left
        // alone.
        if (chosen || m_watch.Contains(subject)) {
            m_watch.Remove(this, subject);
            Update();
        }
        return;
    }
    // Backs the cast below as well: only subjects in the watch set are taken for palettes.
    if (!m_watch.Contains(subject))
        return;
    if (notification == kNotifyIgnored)
        return;
    // A label or streams given or taken can bring the palette into the list
    // or out of it, so the row count is brought up to date with the redraw.
    Update();
    // Gives -1 when the change has taken the palette out of the list.
    const std::int32_t row = GetRowOf(static_cast<CPrxPalette*>(subject));
    if (row >= 0)
        m_grid->InvalidateRow(row);
}

void CDialogSelectPalette::OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row,
                                  std::string& text, CColourRgba& colour, bool& highlighted,
                                  std::vector<CQuorvixImage>& icons)
{
    auto* self = static_cast<CDialogSelectPalette*>(owner);
    colour = self->GetTextColour();
    if (grid != self->m_grid || !self->m_palettes)
        return;
    CPrxPalette* palette = self->GetRowPalette(row);
    if (!palette)
        return;
    highlighted = palette == self->m_chosen;
    if (highlighted)
        colour = self->GetBackgroundColour();
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    switch (column) {
    case 0:
        // Shows the manager's index plus one, not the row: a palette at index 4 reads 5 in
        // whatever row it stands.
        text = std::to_string(self->m_palettes->GetIndexOf(palette) + 1);
        break;
    case 1:
        text = palette->GetLabel();
        break;
    case 2: {
        const std::int32_t count = palette->GetAttributeCount();
        // Without a glyph manager the condition fails at once and the cell gets no icons.
        for (std::int32_t i = 0; i < count && glyphs; ++i)
            icons.push_back(glyphs->GetImage("attribute", FeatureName(palette->GetAttribute(i)), 32));
        break;
    }
    case 3: {
        const std::int32_t count = palette->GetFixtureLabelCount();
        // Adds one icon for each fixture found, without merging, so two fixtures of one class give
        // two icons.
        for (std::int32_t i = 0; i < count && self->m_fixtures; ++i) {
            // Labels whose fixture is gone add nothing.
            if (CPrxFixtureSub* fixture = self->m_fixtures->FindByLabel(palette->GetFixtureLabel(i)))
                icons.push_back(fixture_class::Icon(fixture_class::ClassOf(fixture)));
        }
        break;
    }
    default:
        break;
    }
}

void CDialogSelectPalette::OnHeader(void*, CAreaGrid*, std::int32_t column, std::string& text)
{
    static const char* const titles[] = {"Index", "Palettes", "Attributes", "Targets"};
    if (column >= 0 && column < 4)
        text = value_dialog_look::ColumnTitle(titles[column]);
}

void CDialogSelectPalette::OnPress(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CDialogSelectPalette*>(owner)->PressRow(row);
}

void CDialogSelectPalette::OnDoubleClick(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    auto* self = static_cast<CDialogSelectPalette*>(owner);
    // Chooses from the row clicked, so a double click below the list clears the choice and the
    // test that follows stops it.
    self->PressRow(row);
    // Below the last palette there is nothing to confirm.
    if (self->m_chosen)
        self->SetDialogResult(1);
}

void CDialogSelectPalette::OnKeyDown(int key, bool& handled)
{
    dialog_look::WorkButtons(key, true, m_ok, m_cancel);
    handled = true;
}

void CDialogSelectPalette::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogSelectPalette::Layout()
{
    // Goes first, as the column widths below are worked out from the grid width it sets.
    value_dialog_look::LayOutPickList(*this, m_captionBar, m_grid, m_ok, m_cancel);
    const std::int32_t gridWidth = m_grid->GetWidth();
    m_grid->SetColumnWidth(0, 50);
    // The other columns take 50 + 200 + 200 = 450, so 10 stay free: a grid 660 wide gives this one
    // 200.
    m_grid->SetColumnWidth(1, gridWidth - 460);
    m_grid->SetColumnWidth(2, 200);
    m_grid->SetColumnWidth(3, 200);
    // The flag from SetPalette waits for a visible grid with rows and is cleared after one scroll,
    // so that later layouts leave the user's position alone.
    if (m_scrollPending && IsVisible() && m_grid->GetVisibleRowCount() > 0) {
        ScrollToChosen();
        m_scrollPending = false;
    }
}
