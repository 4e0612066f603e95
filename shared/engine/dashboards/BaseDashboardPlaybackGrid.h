#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The cells of a playback grid: lamps, held flags, active flags and labels
// of 72 cells. Only the held flags ever change; the rest stay off and empty.
class CBaseDashboardPlaybackGrid
{
public:
    static constexpr int32_t kCellCount = 72;

    virtual ~CBaseDashboardPlaybackGrid() = default;

    virtual void SetPressed(int32_t cell, bool state)
    {
        if (IsCell(cell))
            m_pressed[static_cast<size_t>(cell)] = state;
    }
    virtual void SetLit(int32_t cell, bool state)
    {
        if (IsCell(cell))
            m_lit[static_cast<size_t>(cell)] = state;
    }

    static bool IsCell(int32_t cell) { return cell >= 0 && cell < kCellCount; }
    // False above cell 71.
    bool IsLit(int32_t cell) const { return IsCell(cell) && m_lit[static_cast<size_t>(cell)]; }
    bool IsPressed(int32_t cell) const { return IsCell(cell) && m_pressed[static_cast<size_t>(cell)]; }
    bool IsActive(int32_t cell) const { return IsCell(cell) && m_active[static_cast<size_t>(cell)]; }
    // Empty above cell 71.
    std::string GetLabel(int32_t cell) const { return IsCell(cell) ? m_labels[static_cast<size_t>(cell)] : ""; }

protected:
    std::array<bool, kCellCount> m_lit{};
    std::array<bool, kCellCount> m_pressed{};
    std::array<bool, kCellCount> m_active{};
    std::array<std::string, kCellCount> m_labels;
};

// The button grid's and the fader grid's cells are alike.
using CBaseDashboardPlaybackButtonGrid = CBaseDashboardPlaybackGrid;
using CBaseDashboardPlaybackFaderGrid = CBaseDashboardPlaybackGrid;
