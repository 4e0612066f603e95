#pragma once
#include "engine/dashboards/DashboardGrid.h"

class CPaletteItemLink;
class CPaletteListLink;
class CSelectionFixture;
class CSelectionPalette;

// The palette grid (object type DashboardPalette): the 256 palettes on
// four pages; cells 68..71 show items like cells 0..63. A press applies the
// palette to the selected fixtures (or selects its fixtures when none is
// selected), or records the programmer into it, knocks it out, edits or
// renames it by the programmer's modes. The palettes are reached through
// the palette manager's slot.
//
// Engine thread only.
class CDashboardPalette : public CDashboardGrid
{
public:
    static constexpr const char* kDefaultLabel = "Palette";

    explicit CDashboardPalette(CEngine* engine);

    int32_t GetPageButtonCount() const override { return 4; }
    void RefreshCell(int32_t cell) override;
    void Connect() override;
    void Disconnect() override;
    void AnswerRecordQuery(int32_t answer, int32_t value) override;

protected:
    void PressItem(int32_t cell) override;

private:
    CPaletteListLink* GetPalettes() const;
    CPaletteItemLink* GetPalette(int32_t cell) const;
    void SelectOnly(CPaletteItemLink* palette);

    CSelectionPalette* m_paletteSelection = nullptr;
    CSelectionFixture* m_selection = nullptr;
};
