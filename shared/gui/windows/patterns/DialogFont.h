#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>

class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CFontManager;

// Chooses the font of a text pattern: one row per font file of the font
// manager, named without its extension. The row whose name equals the
// chosen one byte for byte is marked; "Ok" is enabled once a row was
// pressed whose font the manager finds (case aside). Return works "Ok",
// Escape "Cancel".
class CDialogFont : public CArea2
{
public:
    // The program's font manager unless another is given.
    explicit CDialogFont(CArea2* parent, CFontManager* fonts = nullptr);

    // Marks the row of that name; "Ok" stays as it is.
    void SetFontName(const std::string& name) { m_name = name; }
    const std::string& GetFontName() const { return m_name; }

    std::int32_t GetRowCount() const;
    std::string GetRowText(std::int32_t row) const;
    // A press on the row, as the grid reports it.
    void PressRow(std::int32_t row);

    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    void Refresh();

    CFontManager* m_fonts;
    std::string m_name;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaGrid* m_grid = nullptr;
};
