#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>

class CProxyStagorin;
class CPrxDashboardGrid;

// The tile of one cell of a grid dashboard in the grid windows of the
// operator view: a panel in the colour of its kind (dark while the cell is
// empty, dim while it holds an item, full while the item is on) with the
// cell's label, and its child tiles (members, sub-fixtures) laid out in a
// grid that suits its shape. The grid window writes label and flags; the
// block re-reads its item whenever the grid changes page or refreshes.
//
// While hidden a block observes nothing. User-interface thread only.
class CBlock : public CArea2
{
public:
    static constexpr std::uint32_t kNotifyPage = 171;

    CBlock(CArea2* parent, CProxyStagorin* hub, std::int32_t cell, const CColourRgba& accent,
           const std::string& label, CPrxDashboardGrid* grid);

    void SetLabel(const std::string& text);
    const std::string& GetLabel() const { return m_label; }
    void SetOn(bool on);
    void SetActive(bool active);
    bool IsOn() const { return m_on; }
    bool IsActive() const { return m_active; }
    void SetMark(bool mark) { m_mark = mark; }
    bool GetMark() const { return m_mark; }
    std::int32_t GetCell() const { return m_cell; }
    CPrxDashboardGrid* GetGrid() const { return m_grid; }
    // Page x 64 + cell, the page being the grid's current one.
    std::int64_t GetNumber() const;
    const CQuorvixImage& GetPanel() const { return m_panel; }
    // The label as drawn: shortened in the middle until it fits the width less 6.
    std::string GetShownLabel() const { return FittedLabel(m_label, GetWidth() - 6); }

    // Called with every notification of the block's own grid.
    virtual void OnGridNotify(std::uint32_t notification);
    // The colours from the flags.
    virtual void UpdateState();
    // Re-reads the item of the cell; nothing in the base.
    using CArea2::Refresh;
    virtual void Refresh() {}

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void SetTextColour(const CColourRgba& colour) override;
    void SetDimColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    // True while the panel covers the whole block.
    bool PaintsOwnBackground() const override;
    void OnVisibilityChanged() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    // Where the child tiles go.
    CRect GetContentRect() const override;

protected:
    // The panel from the glyph "block_fixture", tinted in the text colour;
    // none while the block holds no images.
    void RebuildPanel();
    // The panel over the background: where the panel covers the block, it
    // is copied only where no child tile paints over it.
    void DrawPanel(CBaseImage& view) const;
    // The font size for the block's height: 9 below 76 pixels, else 10.
    void ApplyFontSize();
    // Every child in the grid of the content rectangle.
    void LayoutChildren();
    // The label as it fits the block's width (shortened in the middle).
    std::string FittedLabel(const std::string& text, std::int32_t room) const;
    // The colour the label is drawn in on the title band at the row y as the
    // screen shows it (the panel's pixel over black by its alpha): an empty
    // block's mark in a grey dimmer than a used block's label, else the dim
    // colour, or black or white where that would read less than 4.5:1.
    CColourRgba LabelColour(std::int32_t y) const;

    CProxyStagorin* m_hub;
    CPrxDashboardGrid* m_grid;

private:
    CQuorvixImage m_panel;
    std::int32_t m_cell;
    std::string m_label;
    CColourRgba m_accent;
    bool m_on = false;
    bool m_active = false;
    bool m_mark = false;
};
