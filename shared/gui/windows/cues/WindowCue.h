#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"
#include "proxy/cues/PrxCueStreamHold.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaGrid;
class CAreaGridAttribute;
class CDialogCoordinate;
class CDialogFloat;
class CDialogFx;
class CDialogGobo;
class CDialogProgrammerColour;
class CDialogSelectAttribute;
class CDialogSelectPalette;
class CProxyStagorin;
class CPrxCue;
class CPrxCueStream;
class CPrxCuelist;
class CPrxDashboardDisplay;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxGoboManager;
class CPrxOptions;
class CPrxPalette;
class CPrxPaletteManager;
class CPrxPersReference;
class CPrxSelectionCue;
class CPrxSelectionFixture;

// The contents of one cue: a grid of the cuelist's targets (rows) by the
// attributes the cuelist uses (columns), each cell the value or palette the
// target receives in the cue, beside a column of buttons. The cue shown is
// always the first cue of the cue selection; the arrow buttons move that
// selection through the cuelist, wrapping at both ends.
//
// Values and palettes go to every selected row, one batch per row, through
// the cue's stream and change proxies, and are no undo steps; adding and
// removing an attribute ("Insert", "Delete") are. The window works only
// while it is visible; hidden, it observes nothing.
//
// User-interface thread only.
class CWindowCue : public CArea2
{
public:
    // The attribute id that stands for none.
    static constexpr std::int32_t kNoAttribute = 60;
    // The attributes a cuelist can use.
    static constexpr std::uint32_t kAttributeLimit = 60;

    CWindowCue(CArea2* parent, CProxyStagorin* hub);
    ~CWindowCue() override;

    // Shows the cue (none with null); nothing when it is the one shown.
    void SetCue(CPrxCue* cue);
    CPrxCue* GetCue() const { return m_cue; }
    // The cuelist of the cue shown, or null.
    CPrxCuelist* GetCuelist() const;

    // ---- The grid's providers ------------------------------------------------
    void GetColumnTitle(std::int32_t column, std::string& text) const;
    void GetCellContent(std::int32_t row, std::string& text, CColourRgba& colour,
                        std::vector<CQuorvixImage>& icons) const;
    std::int32_t GetColumnAttribute(std::int32_t column) const;
    void GetAttributeCell(std::int32_t column, std::int32_t row, std::int32_t& attribute, CArgument& value,
                          CPrxPersReference& personality, std::int32_t& number) const;
    void OnCellDoubleClick(std::int32_t column, std::int32_t row);

    // Opens the editor of the cell's attribute and kind, or for a Bool gives
    // every selected row the negation of the cell's value at once.
    void EditCell(std::int32_t column, std::int32_t row);
    // For every selected row whose stream exists: the attribute's change
    // gets the value, or a change with it is added.
    void ApplyValue(std::int32_t attribute, const CArgument& value);
    // For every selected row whose stream exists: the attribute's change
    // refers to the palette, or a change that does is added.
    void ApplyPalette(std::int32_t attribute, const CPrxPalette* palette);
    // Either of the two above, as one undo step for all the rows.
    void ApplyToSelectedRows(std::int32_t attribute, const CArgument& value, std::int32_t palette, bool byPalette);
    void CopyChanges();
    void PasteChanges();
    void UpdateButtons();

    // ---- What the tests, the gallery and the desk look at --------------------
    CAreaGridAttribute* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetPreviousButton() const { return m_previous; }
    CAreaButtonSoft* GetNextButton() const { return m_next; }
    CAreaButtonSoft* GetInsertButton() const { return m_insert; }
    CAreaButtonSoft* GetDeleteButton() const { return m_delete; }
    CAreaButtonSoft* GetSetValueButton() const { return m_setValue; }
    CAreaButtonSoft* GetSetPaletteButton() const { return m_setPalette; }
    CAreaButtonSoft* GetCloseButton() const { return m_close; }
    CDialogSelectAttribute* GetInsertDialog() const { return m_insertDialog; }
    CDialogSelectAttribute* GetDeleteDialog() const { return m_deleteDialog; }
    CDialogSelectPalette* GetPaletteDialog() const { return m_paletteDialog; }
    CDialogFloat* GetNumberDialog() const { return m_numberDialog; }
    CDialogCoordinate* GetCoordinateDialog() const { return m_coordinateDialog; }
    CDialogFx* GetEffectDialog() const { return m_effectDialog; }
    CDialogProgrammerColour* GetColourDialog() const { return m_colourDialog; }
    CDialogGobo* GetGoboDialog() const { return m_goboDialog; }
    // The dialog being answered, whichever kind it is; null when none is open.
    CArea2* GetOpenDialog() const;
    std::int32_t GetEditedAttribute() const { return m_editedAttribute; }
    const CWatchSet& GetStreamWatch() const { return m_streams; }
    const CWatchSet& GetChangeWatch() const { return m_changes; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;
    void OnTick(double seconds) override;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    // The button a key works; null for a key the window leaves alone.
    CAreaButton* ButtonOfKey(int key) const;
    void OnButton(CArea2* sender);
    void OnSetPalette();
    void StepCue(int step);
    void OpenValueEditor(std::int32_t attribute, const CArgument& value);
    void OpenAttributeDialog(bool insert);
    void Refill();
    void SetCaptions();
    void ObserveOnce(CSubject* subject);
    // The fixture or sub-fixture the row's target names, or null. Looked up
    // once per row between two ticks: a frame asks for it once per cell.
    CPrxFixtureSub* FixtureOfRow(std::int32_t row) const;
    // Forgets the rows' fixtures; proxies may go at the next delivery.
    void ForgetFixtures() const { m_rowFixtures.clear(); }
    CPrxCueStream* StreamOfRow(std::int32_t row) const;
    // The grid selection as one column of at least one row from column 1 on.
    bool HasColumnSelection() const;
    void InvalidateStreamRow(const CPrxCueStream* stream);

    CProxyStagorin* m_hub;
    CPrxPaletteManager* m_palettes;
    CPrxGoboManager* m_gobos;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_fixtureSelection;
    CPrxSelectionCue* m_cueSelection;
    CPrxDashboardDisplay* m_display;
    CPrxOptions* m_options;
    CAreaGridAttribute* m_grid = nullptr;
    CAreaButtonSoft* m_insert = nullptr;
    CAreaButtonSoft* m_delete = nullptr;
    CAreaButtonSoft* m_setValue = nullptr;
    CAreaButtonSoft* m_setPalette = nullptr;
    CAreaButtonSoft* m_close = nullptr;
    CAreaButtonSoft* m_previous = nullptr;
    CAreaButtonSoft* m_next = nullptr;
    CDialogSelectAttribute* m_insertDialog = nullptr;
    CDialogSelectAttribute* m_deleteDialog = nullptr;
    CDialogSelectPalette* m_paletteDialog = nullptr;
    CDialogFloat* m_numberDialog = nullptr;
    CDialogCoordinate* m_coordinateDialog = nullptr;
    CDialogFx* m_effectDialog = nullptr;
    CDialogProgrammerColour* m_colourDialog = nullptr;
    CDialogGobo* m_goboDialog = nullptr;
    CPrxCue* m_cue = nullptr;
    // The shown cue's streams and changes, held while the window is visible.
    CPrxCueStreamHold m_hold;
    // The cuelist observed with the cue: its attribute list gives the columns.
    CPrxCuelist* m_observedCuelist = nullptr;
    CWatchSet m_streams{CWatchSet::kDefaultLimit};
    CWatchSet m_changes{CWatchSet::kDefaultLimit};
    std::int32_t m_editedAttribute = kNoAttribute;
    // Per row: looked up, and the fixture found (null for none).
    mutable std::vector<std::pair<bool, CPrxFixtureSub*>> m_rowFixtures;
};
