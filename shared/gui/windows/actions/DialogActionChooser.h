#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;

// What the show-control choosers share: a caption bar down the left edge,
// one column of rows each with its icon from a glyph page, the chosen row
// drawn selected, and "Ok" and "Cancel" at the bottom right. A press on a
// row that can be chosen chooses it, a double click ends the dialog with 1
// (where the chooser says so), Return works "Ok" and Escape "Cancel". "Ok"
// is enabled only while the chosen row can be chosen. The opener reads the
// choice when the result is 1.
class CDialogActionChooser : public CArea2
{
public:
    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    std::int32_t GetChosenRow() const { return m_chosen; }

    // A press on the row, as the grid reports it.
    void PressRow(std::int32_t row);
    // A double click on the row, after the press that came with it.
    void DoubleClickRow(std::int32_t row);
    // The row's text as the grid shows it.
    std::string GetRowText(std::int32_t row) const { return RowText(row); }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

protected:
    // Builds the children; the header is shown as it is given, the icons
    // come from the glyph page named (none with an empty name).
    CDialogActionChooser(CArea2* parent, std::int32_t width, std::int32_t height, const char* name,
                         const char* caption, const std::string& header, const char* iconPage, std::int32_t rows,
                         std::int32_t chosen);

    virtual std::string RowText(std::int32_t row) const = 0;
    virtual std::string RowIcon(std::int32_t row) const = 0;
    // Whether the row can be chosen; every row by default.
    virtual bool Choosable(std::int32_t) const { return true; }
    // Called after a press chose the row.
    virtual void OnChosen(std::int32_t) {}
    virtual bool DoubleClickConfirms() const { return true; }
    // Called when the chooser ends with Ok, before the result is set.
    virtual void OnConfirm() {}
    // Whether a press below the last row takes the choice away.
    virtual bool PressBelowClears() const { return false; }

    // Scrolls the grid so that the chosen row is in the middle.
    void CentreChosen();
    // Chooses the row without asking whether it can be chosen.
    void SetChosenRow(std::int32_t row);
    std::int32_t GetRowCount() const { return m_rows; }

private:
    void Confirm();
    void Update();
    static void OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnPress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);

    std::string m_header;
    std::string m_iconPage;
    std::int32_t m_rows;
    std::int32_t m_chosen;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
};
