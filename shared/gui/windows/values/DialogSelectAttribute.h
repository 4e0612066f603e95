#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;

// Picks one attribute (a feature id) from a list: every attribute but
// "Parked", or the list the opener gives. It changes nothing itself: on
// result 1 (Ok or a double click) the opener reads GetAttribute; result 2
// is Cancel. Observes nothing.
class CDialogSelectAttribute : public CArea2
{
public:
    // The feature id that stands for no attribute.
    static constexpr std::uint32_t kNone = 60;

    // Offers the attributes 0 to 59 in ascending order.
    explicit CDialogSelectAttribute(CArea2* parent);
    // Offers a copy of the list, in its order.
    CDialogSelectAttribute(CArea2* parent, const std::vector<std::uint32_t>& attributes);

    // Replaces the offered list; the chosen attribute stays, even when the
    // new list lacks it.
    void SetAttributes(const std::vector<std::uint32_t>& attributes);
    const std::vector<std::uint32_t>& GetAttributes() const { return m_attributes; }
    // The chosen feature id; kNone until a row is pressed.
    std::uint32_t GetAttribute() const { return m_chosen; }

    // Chooses the attribute of the row (kNone past the list), as a press does.
    void PressRow(std::int32_t row);
    // The text and chosen flag the grid shows for a row.
    std::string GetRowText(std::int32_t row) const;

    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    void Build();
    // The row count and Ok follow the list and the choice.
    void Update();
    static void OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnPress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);

    std::vector<std::uint32_t> m_attributes;
    std::uint32_t m_chosen = kNone;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
};
