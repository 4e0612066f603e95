/*
 * Keeps the labels and the lit and pressed flags of a grid whose item cells come first and whose
 * page buttons start at kCellsPerPage. Cell numbers pass through Slot to reach the arrays.
 */
#include "engine/dashboards/BaseDashboardGrid.h"

#include <cstdio>

CBaseDashboardGrid::CBaseDashboardGrid()
{
    for (int32_t p = 0; p < kPageButtonCount; ++p)
        m_labels[Slot(kCellsPerPage + p)] = PageLabel(static_cast<uint32_t>(p));
    m_lit[Slot(kCellsPerPage)] = true;
}

void CBaseDashboardGrid::SetPressed(int32_t cell, bool state)
{
    if (IsCell(cell))
        m_pressed[Slot(cell)] = state;
}

void CBaseDashboardGrid::SetLit(int32_t cell, bool state)
{
    if (IsCell(cell))
        m_lit[Slot(cell)] = state;
}

std::string CBaseDashboardGrid::GetLabel(int32_t cell) const
{
    return IsCell(cell) ? m_labels[Slot(cell)] : std::string();
}

uint64_t CBaseDashboardGrid::GetItemNumber(int32_t cell) const
{
    // The product is taken in 64 bits so that a high page number cannot wrap. The cell is not
    // range-checked here.
    return static_cast<uint64_t>(static_cast<uint32_t>(cell)) + uint64_t{kCellsPerPage} * m_page;
}

void CBaseDashboardGrid::RefreshPage()
{
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        if (IsItemCell(cell))
            RefreshCell(cell);
}

void CBaseDashboardGrid::MarkPageButtons()
{
    // A page beyond the last button leaves all of these buttons dark.
    for (int32_t p = 0; p < GetPageButtonCount(); ++p)
        SetLit(kCellsPerPage + p, m_page == static_cast<uint32_t>(p));
}

std::string CBaseDashboardGrid::PageLabel(uint32_t page)
{
    // Labels count from 1 while item numbers count from 0.
    const uint64_t first = uint64_t{kCellsPerPage} * page + 1;
    char text[48];
    std::snprintf(text, sizeof text, "%llu-%llu", static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(first + kCellsPerPage - 1));
    return text;
}
