#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaCaptionBar;
class CAreaGrid;
class CProxyCue;

// The base of every monitor item: an input list and an output list, each a
// grid with an upright caption bar beside it, made while its direction is
// shown and laid out side by side (or one above the other). The grids ask
// the item for their headers and cells; each item says what it lists.
//
// User-interface thread only.
class CViewMonitorItem : public CArea2
{
public:
    // The most bytes of a text from outside that a cell shows.
    static constexpr std::size_t kShownTextBytes = 256;

    CViewMonitorItem(CArea2* parent, CProxyCue* hub);

    virtual void ShowInputs(bool on);
    virtual void ShowOutputs(bool on);
    virtual void Clear() {}
    // 1: the two lists side by side; 0: one above the other.
    virtual int GetLayoutKind() const { return 1; }
    virtual void SetupInputGrid() {}
    virtual void SetupOutputGrid() {}
    virtual void RefreshCounts() {}
    virtual void GetHeaderText(CAreaGrid* grid, std::int32_t column, std::string& text) {}
    virtual void GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                             CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons)
    {
    }
    virtual void OnSelectionChange(CAreaGrid* grid) {}

    CAreaGrid* GetInputGrid() const { return m_inputGrid; }
    CAreaGrid* GetOutputGrid() const { return m_outputGrid; }
    CAreaCaptionBar* GetInputCaption() const { return m_inputCaption; }
    CAreaCaptionBar* GetOutputCaption() const { return m_outputCaption; }
    // 40 pixels on an item narrower than 800, else 50.
    std::int32_t GetCaptionWidth() const;

    // A text that came from outside, as a cell may draw it: valid UTF-8 (each
    // bad sequence replaced) and no longer than 256 bytes, cut between
    // characters.
    static std::string ShownText(const std::string& text);

    void Layout() override;
    // Observes the item's proxy while visible, counting the rows when shown.
    void OnVisibilityChanged() override;

protected:
    CProxyCue* GetHub() const { return m_hub; }
    // The proxy the item lists; observed while the item is visible.
    void SetWatched(CSubject* proxy) { m_watched = proxy; }
    // A released proxy is no longer watched.
    void ForgetWatched();
    // Gives the grid its columns, unequal, and its caption bar the caption.
    static void SetupGrid(CAreaGrid* grid, std::uint32_t columns, CAreaCaptionBar* bar, const std::string& caption);
    // Sets the caption of a list, translated and upper-cased.
    static void SetCaption(CAreaCaptionBar* bar, const std::string& text);

private:
    void Show(bool input, bool on);
    void MirrorOutputCaption();
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnSelection(void* owner, CAreaGrid* grid);

    CProxyCue* m_hub;
    CSubject* m_watched = nullptr;
    CAreaGrid* m_inputGrid = nullptr;
    CAreaGrid* m_outputGrid = nullptr;
    CAreaCaptionBar* m_inputCaption = nullptr;
    CAreaCaptionBar* m_outputCaption = nullptr;
};
