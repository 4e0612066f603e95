#pragma once
#include "gui/Area2.h"
#include "proxy/Selection.h"
#include "utils/colour/ColourValue.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaFaderSoft;
class CAreaScrollbar;
class CAreaSwatch;
class CProxyPersonality;
class CPrxColourItem;
class CPrxColourLibrary;
class CPrxColourManager;
class CPrxOptions;

// The modal "SELECT COLOUR" dialog: a grid of swatches of one colour library
// (one tab per library), or four faders red, green, blue and white under the
// last tab "Manual Mix". It knows nothing of fixtures: the opener presets the
// colour, hears every change through its callback and reads the colour back.
// Ends with 1 (Ok, Return, a double click on a swatch) or 2 (Cancel, Escape,
// which first goes back to the preset colour and reports it).
class CDialogProgrammerColour : public CArea2
{
public:
    using Callback = void (*)(void* owner, CDialogProgrammerColour* dialog);

    static constexpr std::int32_t kColumns = 4;

    CDialogProgrammerColour(CArea2* parent, CProxyPersonality* hub);
    static CDialogProgrammerColour* CreateInto(CArea2* parent, CProxyPersonality* hub)
    {
        return new CDialogProgrammerColour(parent, hub);
    }
    // Remembers the selected library in the options.
    ~CDialogProgrammerColour() override;

    // Both the colour to return to and the current colour.
    void SetColour(const CColourValue& colour);
    CColourValue GetColour() const { return m_current; }
    void SetOnChange(void* owner, Callback function);

    // ---- What the tests and the gallery look at -----------------------------
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    const std::vector<CAreaButtonSoft*>& GetTabs() const { return m_tabs; }
    const std::vector<CAreaSwatch*>& GetSwatches() const { return m_swatches; }
    CAreaFaderSoft* GetFader(int index) const { return index >= 0 && index < 4 ? m_faders[index] : nullptr; }
    CAreaScrollbar* GetScrollbar() const { return m_scrollbar; }
    std::int32_t GetRows() const { return m_rows; }
    std::uint32_t GetScrollRow() const { return m_scrollRow; }
    // Null in manual mode.
    CPrxColourLibrary* GetLibrary() const;
    bool IsManual() const { return GetLibrary() == nullptr; }
    CSelection<CPrxColourItem>& GetColourSelection() { return m_colourSelection; }

    void SetVisible(bool visible) override;
    void OnNotify(CSubject* subject, uint32_t notification) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnScrollbar(void* owner, CAreaScrollbar* bar);
    static void OnFader(void* owner, CAreaFaderSoft* fader);
    static void OnSwatch(void* owner, CAreaSwatch* swatch);
    static void OnSwatchDoubleClick(void* owner, CAreaSwatch* swatch, int button);

    void BuildTabs();
    void BuildGrid();
    void FillGrid();
    void Refresh();
    void Changed();
    // The colour at the swatch's place in the grid, or null.
    CPrxColourItem* ColourAtSwatch(const CAreaSwatch* swatch) const;
    bool IsManualTab(std::size_t place) const;

    CProxyPersonality* m_hub;
    CPrxColourManager* m_manager = nullptr;
    CPrxOptions* m_options = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaScrollbar* m_scrollbar = nullptr;
    CAreaFaderSoft* m_faders[4] = {};
    std::vector<CAreaButtonSoft*> m_tabs;
    std::vector<CAreaSwatch*> m_swatches;
    CSelection<CPrxColourLibrary> m_librarySelection;
    CSelection<CPrxColourItem> m_colourSelection;
    CColourValue m_preset;
    CColourValue m_current;
    std::int32_t m_rows = 8;
    std::uint32_t m_scrollRow = 0;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
