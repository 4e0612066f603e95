#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CArgument;
class CDialogFile;
class CDialogFloat;
class CDialogFont;
class CDialogProgrammerColour;
class CDialogRename;
class CDialogString;
class CDialogUnsigned;
class CProxyStagorin;
class CPrxDashboardDisplay;
class CPrxPattern;
class CPrxPatternPage;
class CPrxPatternParameter;
class CPrxSelectionPattern;

// The parameters of the first selected pattern: a red caption with its
// label and type, a grid of labels and values, and "Change", which opens the
// editor that fits the selected value (number, text, font, colour, file) or
// flips an on/off value. A confirmed editor changes every selected value of
// its kind. The arrows step to the previous or next pattern of the page.
// Copy puts the selected parameters on the clipboard; paste gives the
// selected rows the copied values of their kind in turn.
//
// User-interface thread only.
class CWindowPattern : public CArea2
{
public:
    CWindowPattern(CArea2* parent, CProxyStagorin* hub);
    ~CWindowPattern() override;

    CPrxPattern* GetShownPattern() const { return m_pattern; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }
    CAreaButtonSoft* GetCloseButton() const { return m_close; }
    CAreaButtonSoft* GetLeftButton() const { return m_left; }
    CAreaButtonSoft* GetRightButton() const { return m_right; }
    CDialogFloat* GetFloatDialog() const { return m_floatDialog; }
    CDialogUnsigned* GetUnsignedDialog() const { return m_unsignedDialog; }
    CDialogString* GetStringDialog() const { return m_stringDialog; }
    CDialogFont* GetFontDialog() const { return m_fontDialog; }
    CDialogProgrammerColour* GetColourDialog() const { return m_colourDialog; }
    CDialogFile* GetFileDialog() const { return m_fileDialog; }
    CDialogRename* GetRenameDialog() const { return m_renameDialog; }

    // The caption text: label " [" type "]", empty without a pattern.
    std::string GetCaptionText() const;
    void GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& selected);
    // Caption, row count and "Change".
    void Refresh();

    // The caption bar keeps its red when the screen passes its text colour on.
    void SetTextColour(const CColourRgba& colour) override;
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnCommand(int code, bool& handled) override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void Click(CAreaButton* button);
    void Change();
    void OpenRename();
    void ShowPattern(CPrxPattern* pattern);
    // Every selected value row of that kind (and label, when one is given)
    // gets the value.
    void ApplyToSelection(std::int32_t kind, const char* label, const CArgument& value);
    std::vector<CPrxPatternParameter*> SelectedParameters() const;
    bool SelectionInValues() const;
    CAreaButtonSoft* ButtonOfKey(int key) const;
    void WatchPage(CPrxPatternPage* page);

    CProxyStagorin* m_hub;
    CPrxSelectionPattern* m_selection;
    CPrxDashboardDisplay* m_display;
    CPrxPattern* m_pattern = nullptr;
    // The shown pattern's page, watched so that a shrinking pattern list
    // clears the selection before its proxies stand for other patterns.
    CPrxPatternPage* m_page = nullptr;
    std::uint32_t m_seenPatterns = 0;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaButtonSoft* m_close = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    CAreaButtonSoft* m_left = nullptr;
    CAreaButtonSoft* m_right = nullptr;
    CDialogFloat* m_floatDialog = nullptr;
    CDialogUnsigned* m_unsignedDialog = nullptr;
    CDialogString* m_stringDialog = nullptr;
    CDialogFont* m_fontDialog = nullptr;
    CDialogProgrammerColour* m_colourDialog = nullptr;
    CDialogFile* m_fileDialog = nullptr;
    CDialogRename* m_renameDialog = nullptr;
    CWatchSet m_parameterWatch{CWatchSet::kDefaultLimit};
};
