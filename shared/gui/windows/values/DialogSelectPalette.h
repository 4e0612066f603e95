#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CProxyCue;
class CPrxFixtureManager;
class CPrxPalette;
class CPrxPaletteManager;

// Picks one palette from the palettes in use (those with a label or
// streams), listed with their numbers, labels, attribute icons and the
// class icons of their fixtures. It changes nothing itself: on result 1
// (Ok, or a double click on a palette) the opener reads GetPalette; result
// 2 is Cancel. A chosen palette that goes away while the dialog is open is
// forgotten at once.
class CDialogSelectPalette : public CArea2
{
public:
    CDialogSelectPalette(CArea2* parent, CProxyCue* hub);
    ~CDialogSelectPalette() override;

    // Nothing when it is the chosen one already; otherwise it becomes the
    // chosen palette and, unless null, its row is scrolled to the centre.
    void SetPalette(CPrxPalette* palette);
    // The chosen palette; null for none.
    CPrxPalette* GetPalette() const { return m_chosen; }

    // The listed palette of a row (the row-th palette in use); null past the list.
    CPrxPalette* GetRowPalette(std::int32_t row) const;
    // The row of a listed palette; -1 when it is not listed.
    std::int32_t GetRowOf(const CPrxPalette* palette) const;
    // A press on a row; past the list it chooses nothing.
    void PressRow(std::int32_t row);

    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    const CWatchSet& GetWatchSet() const { return m_watch; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnPress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    // Row count and Ok after the list or the choice changed.
    void Update();
    void ScrollToChosen();

    CPrxPaletteManager* m_palettes;
    CPrxFixtureManager* m_fixtures;
    CPrxPalette* m_chosen = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CWatchSet m_watch;
    // The chosen palette's row is centred again once the grid knows its size.
    bool m_scrollPending = false;
};
