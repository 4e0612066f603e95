/*
 * Shows palettes in the grid's cells and turns a press into one action on the cell's palette,
 * chosen by the programmer's modes. Recording into a palette that already holds fixtures takes two
 * steps: the press selects the palette and opens the record query, and AnswerRecordQuery later
 * finds its target through that selection.
 */
#include "engine/dashboards/DashboardPalette.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardTrigger.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/selection/SelectionPalette.h"
#include "engine/vocabulary/ObjectType.h"

namespace {
// The display page that edits the selected palette.
constexpr int32_t kEditPage = 4;
} // namespace

CDashboardPalette::CDashboardPalette(CEngine* engine)
    : CDashboardGrid(engine, EObjectType::DashboardPalette, DashboardSource::kPalette)
{
}

void CDashboardPalette::Connect()
{
    m_paletteSelection = m_engine ? m_engine->GetSelectionPalette() : nullptr;
    m_selection = m_engine ? m_engine->GetSelectionFixture() : nullptr;
    CDashboardGrid::Connect();
}

void CDashboardPalette::Disconnect()
{
    m_paletteSelection = nullptr;
    m_selection = nullptr;
    CDashboardGrid::Disconnect();
}

CPaletteListLink* CDashboardPalette::GetPalettes() const
{
    if (!m_engine || !IsConnected())
        return nullptr;
    // Looked up on each call instead of being kept like the selections; the cast gives null when
    // the slot's part does not offer the palette list.
    return dynamic_cast<CPaletteListLink*>(m_engine->GetSlotPart(EPartSlot::PaletteManager));
}

CPaletteItemLink* CDashboardPalette::GetPalette(int32_t cell) const
{
    CPaletteListLink* palettes = GetPalettes();
    return palettes ? palettes->GetPalette(GetItemNumber(cell)) : nullptr;
}

void CDashboardPalette::RefreshCell(int32_t cell)
{
    if (!IsItemCell(cell))
        return;
    CPaletteItemLink* palette = GetPalette(cell);
    if (!palette) {
        ShowCell(cell, false, kDefaultLabel, false);
        return;
    }
    // The first flag is on only for a palette that holds fixtures, so an existing but empty one
    // shows its own label with the flag off.
    ShowCell(cell, !palette->GetFixtures().empty(), palette->GetLabel(), false);
}

void CDashboardPalette::SelectOnly(CPaletteItemLink* palette)
{
    if (m_paletteSelection)
        m_paletteSelection->Set(palette->AsPalette());
}

// The first mode found on wins and the others stay on: with Record and Edit both on, the press
// records and Edit waits for a later press. A cell without a palette changes no mode.
void CDashboardPalette::PressItem(int32_t cell)
{
    CPaletteItemLink* palette = GetPalette(cell);
    if (!palette)
        return;
    const std::vector<CFixtureSub*> fixtures = palette->GetFixtures();
    if (IsModeOn(CProgrammerPanel::kRecord) && !fixtures.empty()) {
        SelectOnly(palette);
        // Record mode stays on here, and the palette is not changed until an answer arrives.
        SetRecordQuery(true);
    } else if (IsModeOn(CProgrammerPanel::kRecord)) {
        palette->RecordReplace();
        BeepSuccess();
        ResetMode(CProgrammerPanel::kRecord);
    } else if (IsModeOn(CProgrammerPanel::kKnockout)) {
        palette->RecordRemove();
        ResetMode(CProgrammerPanel::kKnockout);
    } else if (IsModeOn(CBaseDashboardProgrammer::kEdit)) {
        SelectOnly(palette);
        PushPage(kEditPage);
        ResetMode(CBaseDashboardProgrammer::kEdit);
    } else if (IsModeOn(CBaseDashboardProgrammer::kRename)) {
        SendText("palette", static_cast<int32_t>(GetItemNumber(cell)), -1);
        ResetMode(CBaseDashboardProgrammer::kRename);
    } else if (m_selection && m_selection->GetCount() == 0) {
        m_selection->SetList(fixtures);
    } else {
        palette->LoadIntoProgrammer();
        ResetMode(CBaseDashboardProgrammer::kLoad);
    }
}

void CDashboardPalette::AnswerRecordQuery(int32_t answer, int32_t value)
{
    CPaletteListLink* palettes = GetPalettes();
    // The target is the first selected palette, which PressItem set, and not a cell. With no
    // selection or a closed query no palette is changed.
    CPaletteItemLink* palette = palettes && m_paletteSelection && m_paletteSelection->GetCount() > 0
                                    ? palettes->LinkOf(m_paletteSelection->GetItem(0))
                                    : nullptr;
    if (IsRecordQueryOpen() && palette) {
        switch (answer) {
        case kReplace:
            palette->RecordReplace();
            BeepSuccess();
            break;
        case kMerge:
            palette->RecordMerge();
            BeepSuccess();
            break;
        case kKnockout:
            palette->RecordRemove();
            break;
        default:
            break;
        }
    }
    // Runs last and for every answer, so the check above sees the query as it was before the base
    // class handled the answer.
    CDashboardGrid::AnswerRecordQuery(answer, value);
}
