#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The cells of a grid dashboard as the engine grids and their mirrors share
// them: cells 0..63 show the items of a page, cells 64..71 are the page
// buttons (64 + p selects page p), labelled "1-64" .. "449-512" for good.
// Page 0 is shown at first, its page button lit.
class CBaseDashboardGrid
{
public:
    static constexpr int32_t kCellCount = 72;
    static constexpr int32_t kCellsPerPage = 64;
    static constexpr int32_t kPageButtonCount = 8;

    CBaseDashboardGrid();
    virtual ~CBaseDashboardGrid() = default;

    // Stores the held flag; the engine grids add what pressing does, the
    // mirror asks the engine instead.
    virtual void SetPressed(int32_t cell, bool state);
    // The base has nothing to show.
    virtual void RefreshCell(int32_t cell) {}
    virtual void SetLit(int32_t cell, bool state);

    // Cells 64 .. 64 + count - 1 are page buttons; the grids with fewer
    // treat the cells after them as item cells.
    virtual int32_t GetPageButtonCount() const { return kPageButtonCount; }
    bool IsPageButton(int32_t cell) const
    {
        return cell >= kCellsPerPage && cell < kCellsPerPage + GetPageButtonCount();
    }
    bool IsItemCell(int32_t cell) const { return IsCell(cell) && !IsPageButton(cell); }

    static int32_t GetCellsPerPage() { return kCellsPerPage; }
    static bool IsCell(int32_t cell) { return cell >= 0 && cell < kCellCount; }

    // False above cell 71.
    bool IsLit(int32_t cell) const { return IsCell(cell) && m_lit[Slot(cell)]; }
    bool IsPressed(int32_t cell) const { return IsCell(cell) && m_pressed[Slot(cell)]; }
    bool IsActive(int32_t cell) const { return IsCell(cell) && m_active[Slot(cell)]; }
    // Empty above cell 71.
    std::string GetLabel(int32_t cell) const;
    uint32_t GetPage() const { return m_page; }
    // Cell + 64 x page, in 64 bits so that no page wraps onto real items.
    uint64_t GetItemNumber(int32_t cell) const;

    // RefreshCell for every item cell in order.
    void RefreshPage();
    // Lights page button 64 + p exactly when p is the page, for each page button in order.
    void MarkPageButtons();

    bool IsRecordQueryOpen() const { return m_recordQuery; }
    bool IsLoadQueryOpen() const { return m_loadQuery; }
    bool IsSelectionMode() const { return m_selectionMode; }

    // "%u-%u" of the first and last item number of the page.
    static std::string PageLabel(uint32_t page);

protected:
    static size_t Slot(int32_t cell) { return static_cast<size_t>(cell); }

    std::array<bool, kCellCount> m_lit{};
    std::array<bool, kCellCount> m_pressed{};
    std::array<bool, kCellCount> m_active{};
    std::array<std::string, kCellCount> m_labels;
    uint32_t m_page = 0;
    bool m_recordQuery = false;
    bool m_loadQuery = false;
    bool m_selectionMode = false;
};
