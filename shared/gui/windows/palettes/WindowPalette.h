#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"
#include "utils/argument/Argument.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CAreaGridAttribute;
class CDialogRename;
class CPaletteDialogs;
class CProxyStagorin;
class CPrxDashboardDisplay;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxGoboManager;
class CPrxOptions;
class CPrxPalette;
class CPrxPaletteManager;
class CPrxPaletteStream;
class CPrxPersReference;
class CPrxSelectionFixture;
class CPrxSelectionPalette;

// The editor of one palette, the first of the palette selection: a table
// of its fixtures (rows) against its attributes (columns) with the buttons
// that add and remove fixtures and attributes and change values. Every
// change is a request to the engine through the palette mirrors; the
// window keeps no palette data of its own and follows the palette, its
// streams and their changes while visible.
//
// User-interface thread only.
class CWindowPalette : public CArea2
{
public:
    static constexpr std::uint32_t kNoAttribute = 60;
    static constexpr std::int32_t kStreamLimit = 256;

    // Which dialog an open dialog is.
    enum class EDialog
    {
        None,
        AddAttribute,
        DeleteAttribute,
        SelectFixture,
        Value,
        Rename,
    };

    CWindowPalette(CArea2* parent, CProxyStagorin* hub);
    ~CWindowPalette() override;

    // The fixture chooser another part of the program builds; null removes
    // it. Palette windows made afterwards use it.
    static void SetDialogs(CPaletteDialogs* dialogs);
    static CPaletteDialogs* GetDialogs();

    // Nothing when already shown; null shows none.
    void SetPalette(CPrxPalette* palette);
    CPrxPalette* GetPalette() const { return m_palette; }
    // Row and column counts, enabled states and the caption from the palette.
    using CArea2::Refresh;
    void Refresh();
    void SetCaptions();

    // The value editor of the stream's change of the attribute, as Change
    // and a double click open it.
    void OpenValueEditor(CPrxPaletteStream* stream, std::uint32_t attribute);
    // Fixtures of the list that Add Fixture would add: those not in the
    // palette yet, each once, no more than the palette has room for.
    std::vector<CPrxFixtureSub*> FixturesToAdd(const std::vector<CPrxFixtureSub*>& fixtures) const;

    CAreaGridAttribute* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetAddFixtureButton() const { return m_addFixture; }
    CAreaButtonSoft* GetRemoveFixtureButton() const { return m_removeFixture; }
    CAreaButtonSoft* GetAddAttributeButton() const { return m_addAttribute; }
    CAreaButtonSoft* GetDeleteButton() const { return m_delete; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaButtonSoft* GetCloseButton() const { return m_close; }
    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    const std::string& GetTitle() const { return m_title; }
    std::uint32_t GetEditedAttribute() const { return m_edited; }
    CArea2* GetOpenDialog() const { return m_dialog; }
    EDialog GetOpenDialogKind() const { return m_dialogKind; }
    const CWatchSet& GetStreamWatch() const { return m_streams; }
    const CWatchSet& GetChangeWatch() const { return m_changes; }

    // Grid callbacks, as the grid asks them.
    void GetColumnTitle(std::int32_t column, std::string& text);
    void GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                 std::vector<CQuorvixImage>& icons);
    void GetCellValue(std::int32_t column, std::int32_t row, std::int32_t& feature, CArgument& value,
                      CPrxPersReference& personality);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnRemoveLongPress(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void RemoveSelectedFixtures();
    void Change();
    void OnDoubleClick(std::int32_t column, std::int32_t row);
    void Open(CArea2* dialog, EDialog kind, bool cover);
    void ApplyValue(const CArgument& value);
    void RebuildWatches();
    void OpenRename();
    CPrxFixtureSub* FixtureOfRow(std::int32_t row) const;
    bool KeyButton(int key, bool down, bool& handled);

    CProxyStagorin* m_hub;
    CPrxPaletteManager* m_palettes;
    CPrxDashboardDisplay* m_display;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_fixtureSelection;
    CPrxSelectionPalette* m_paletteSelection;
    CPrxGoboManager* m_gobos;
    CPrxOptions* m_options;
    CPaletteDialogs* m_dialogs;
    CPrxPalette* m_palette = nullptr;
    std::uint32_t m_edited = kNoAttribute;

    CAreaGridAttribute* m_grid = nullptr;
    CAreaButtonSoft* m_addFixture = nullptr;
    CAreaButtonSoft* m_removeFixture = nullptr;
    CAreaButtonSoft* m_addAttribute = nullptr;
    CAreaButtonSoft* m_delete = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaButtonSoft* m_close = nullptr;
    CAreaCaptionBar* m_caption = nullptr;
    std::string m_title;

    CWatchSet m_streams{CWatchSet::kDefaultLimit};
    CWatchSet m_changes{CWatchSet::kDefaultLimit};
    // One dialog is open at a time (opening one closes the other).
    CArea2* m_dialog = nullptr;
    EDialog m_dialogKind = EDialog::None;
    // The value kind the open value editor answers with.
    std::int32_t m_valueKind = -1;
};
