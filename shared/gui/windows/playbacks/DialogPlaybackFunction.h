#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;

// "Select Function": the operator picks what one of a playback's buttons
// does from the five button functions. The dialog changes nothing itself;
// the opener reads the kind it gave and the chosen function on result 1
// (Ok) and changes nothing on 2 (Cancel). A preset outside the list (5,
// "-") chooses no row and leaves Ok as it was, so Ok then hands the preset
// back unchanged.
class CDialogPlaybackFunction : public CArea2
{
public:
    static constexpr std::int32_t kWidth = 600;
    static constexpr std::int32_t kHeight = 300;
    static constexpr std::uint32_t kFunctionCount = 5;

    CDialogPlaybackFunction(CArea2* parent, std::uint32_t kind);
    static CDialogPlaybackFunction* CreateInto(CArea2* parent, std::uint32_t kind)
    {
        return new CDialogPlaybackFunction(parent, kind);
    }

    // Keeps the number and, for a listed function, centres its row; Ok and
    // the list are left as they are.
    void SetFunction(std::uint32_t function);
    std::uint32_t GetFunction() const { return m_function; }
    std::uint32_t GetKind() const { return m_kind; }

    // Five rows; Ok only while a listed function is chosen.
    void UpdateState();
    // A press on a row chooses its function.
    void OnPress(std::int32_t row);

    CAreaGrid* GetList() const { return m_list; }
    CAreaButtonSoft* GetOk() const { return m_ok; }
    CAreaButtonSoft* GetCancel() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_caption; }
    // What row n shows and whether it is drawn chosen.
    std::string GetRowText(std::int32_t row) const;
    bool IsRowChosen(std::int32_t row) const;
    // The cell of row n as the list draws it.
    void GetCell(std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted) const;

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void GetHeaderText(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void GetCellContent(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row,
                               std::string& text, CColourRgba& colour, bool& highlighted,
                               std::vector<CQuorvixImage>& icons);
    static void OnCellPress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);

    std::uint32_t m_function = 0;
    std::uint32_t m_kind;
    CAreaCaptionBar* m_caption = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaGrid* m_list = nullptr;
};
