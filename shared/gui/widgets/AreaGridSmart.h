#pragma once
#include "gui/AreaServices.h"
#include "gui/widgets/AreaGrid.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The grid as a list of items of type T: the owner says how many items there
// are and which stands in a row; presses, Shift and Ctrl presses and drags
// become lists of chosen items handed to the owner with a reason: 0 clear
// the selection, 2 make the chosen items the selection, 3 toggle them (1,
// add, belongs to the owners' vocabulary and is never sent from here). A
// cell can show a progress bar along its bottom edge.
template <typename T>
class CAreaGridSmart : public CAreaGrid
{
public:
    using CountCallback = std::int32_t (*)(void* owner, CAreaGridSmart* grid);
    using ItemCallback = T* (*)(void* owner, CAreaGridSmart* grid, std::int32_t row);
    using ChosenCallback = void (*)(void* owner, CAreaGridSmart* grid, std::int32_t reason);
    using TypedCellCallback = void (*)(void* owner, CAreaGridSmart* grid, std::int32_t column, std::int32_t row,
                                       std::string& text, CColourRgba& colour, bool& highlighted,
                                       std::vector<CQuorvixImage>& icons, float& progress);

    static constexpr std::int32_t kReasonClear = 0;
    static constexpr std::int32_t kReasonSelect = 2;
    static constexpr std::int32_t kReasonToggle = 3;
    static constexpr std::int32_t kBarHeight = 5;

    CAreaGridSmart(CArea2* parent, bool showSelection) : CAreaGrid(parent, showSelection) {}

    void* m_countOwner = nullptr;
    CountCallback m_count = nullptr;
    void* m_itemOwner = nullptr;
    ItemCallback m_item = nullptr;
    void* m_chosenOwner = nullptr;
    ChosenCallback m_chosen = nullptr;
    void* m_typedCellOwner = nullptr;
    TypedCellCallback m_typedCell = nullptr;
    // The items of the last press or drag, read by the owner in its items-chosen callback.
    std::vector<T*> m_chosenItems;

    std::int32_t GetAnchorRow() const { return m_anchorRow; }

    void OnPointerDown(const CPoint& point, int, bool& handled) override
    {
        if (!IsEnabled())
            return;
        std::int32_t column = 0;
        std::int32_t row = 0;
        CellAtPoint(point, column, row);
        m_chosenItems.clear();
        const std::int32_t count = ItemCount();
        T* item = ItemAt(row);
        if (!item && m_chosen)
            m_chosen(m_chosenOwner, this, kReasonClear);
        if (CAreaServices::IsShiftDown()) {
            if (m_anchorRow >= count)
                m_anchorRow = count - 1;
            if (m_chosen && item) {
                // Only rows that can hold an item are asked: a range with no
                // anchor yet starts at row 0.
                const std::int32_t from = std::max(std::min(m_anchorRow, row), 0);
                const std::int32_t to = std::min(std::max(m_anchorRow, row), count - 1);
                for (std::int32_t r = from; r <= to; ++r)
                    if (T* each = ItemAt(r))
                        if (std::find(m_chosenItems.begin(), m_chosenItems.end(), each) == m_chosenItems.end())
                            m_chosenItems.push_back(each);
                m_chosen(m_chosenOwner, this, kReasonSelect);
            }
        } else if (CAreaServices::IsControlDown()) {
            if (m_chosen && item) {
                m_chosenItems.push_back(item);
                m_chosen(m_chosenOwner, this, kReasonToggle);
            }
        } else {
            if (item) {
                m_chosenItems.push_back(item);
                if (m_chosen)
                    m_chosen(m_chosenOwner, this, kReasonSelect);
            }
            MarkPressed(column, row, point);
            SetSelection(CRect(column, std::max(row, 0), 1, 1));
        }
        m_anchorRow = row;
        handled = true;
    }

    void OnPointerMove(const CPoint& point) override
    {
        if (!IsEnabled() || !IsPressed())
            return;
        std::int32_t column = 0;
        std::int32_t row = 0;
        CellAtPoint(point, column, row);
        m_chosenItems.clear();
        const std::int32_t pressRow = GetPressRow();
        CRect span = SpanCells(GetPressColumn(), std::max(pressRow, 0), column, std::max(row, 0));
        if (pressRow == -1 && row == -1) {
            span = CRect(span.GetX(), 0, span.GetWidth(), 0);
        } else {
            const std::int32_t count = ItemCount();
            const std::int32_t last = std::min(span.GetY() + span.GetHeight() - 1, count - 1);
            for (std::int32_t r = span.GetY(); r <= last; ++r)
                if (T* each = ItemAt(r))
                    m_chosenItems.push_back(each);
        }
        SetSelection(span);
        if (m_chosen)
            m_chosen(m_chosenOwner, this, kReasonSelect);
    }

    void OnPointerUp(const CPoint&, bool& handled) override
    {
        EndPress();
        handled = false;
    }

    bool HasCellSource() const override { return CAreaGrid::HasCellSource() || m_typedCell != nullptr; }

    void GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                        bool& highlighted, std::vector<CQuorvixImage>& icons) override
    {
        if (m_typedCell) {
            m_progress = 0;
            m_typedCell(m_typedCellOwner, this, column, row, text, colour, highlighted, icons, m_progress);
            m_barColour = colour;
        } else {
            CAreaGrid::GetCellContent(column, row, text, colour, highlighted, icons);
        }
    }

    void DrawCell(std::int32_t column, std::int32_t row, CQuorvixImage& image) override
    {
        m_progress = 0;
        CAreaGrid::DrawCell(column, row, image);
        if (!HasCellSource() || image.GetPixelCount() == 0 || !(m_progress > 0))
            return;
        const std::int32_t width = static_cast<std::int32_t>(image.GetWidth() * m_progress);
        if (width <= 0 || image.GetHeight() < kBarHeight)
            return;
        CQuorvixImage bar(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(kBarHeight));
        bar.Fill(m_barColour, false);
        image.CopyImageAt(CPoint(0, image.GetHeight() - kBarHeight), bar, false);
    }

protected:
    float GetCellProgress() const override { return m_typedCell ? m_progress : 0.0f; }

private:
    std::int32_t ItemCount() { return m_count ? m_count(m_countOwner, this) : 0; }
    // Null for rows outside 0..count - 1: the owner is asked only for rows it has.
    T* ItemAt(std::int32_t row)
    {
        if (!m_item || row < 0 || row >= ItemCount())
            return nullptr;
        return m_item(m_itemOwner, this, row);
    }

    std::int32_t m_anchorRow = -1;
    float m_progress = 0;
    CColourRgba m_barColour;
};
