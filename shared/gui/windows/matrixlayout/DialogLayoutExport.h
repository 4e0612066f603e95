#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaEditField;
class CAreaGrid;
class CDialogMessage;
class CProxyStagorin;
class CPrxFile;
class CPrxFileBrowser;

// Chooses the ".csv" file the matrix layout is exported to or imported
// from, browsing folders through the program's file browser. Exporting
// takes either the selected file or a name typed into "Selected file";
// a typed name is only ever a plain file name in the browsed folder (no
// separator, no "..", no control character, at most 200 bytes), shown in
// red while it is not, and a file that exists already is overwritten only
// after the operator agreed.
//
// User-interface thread only.
class CDialogLayoutExport : public CArea2
{
public:
    static constexpr size_t kMaxNameBytes = 200;

    CDialogLayoutExport(CArea2* parent, CProxyStagorin* hub, bool exporting);
    ~CDialogLayoutExport() override;

    // The typed name joined to the browsed folder, or the selected entry's
    // full path; empty when there is none or the typed name is refused.
    std::string GetChosenPath() const;
    // Whether the text may name a file in the browsed folder.
    static bool IsPlainName(const std::string& name);

    bool IsExporting() const { return m_exporting; }
    bool IsNameTyped() const { return m_nameTyped; }
    CAreaButtonSoft* GetActionButton() const { return m_action; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaEditField* GetNameField() const { return m_name; }
    CAreaGrid* GetGrid() const { return m_grid; }
    CDialogMessage* GetOverwriteQuestion() const { return m_question; }

    void PressRow(int32_t row);
    void DoubleClickRow(int32_t row);
    void Refresh();

    void OnNotify(CSubject* subject, uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnDialogClosed(CArea2* dialog, int32_t result) override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void OnAction();
    void GetCell(int32_t column, int32_t row, std::string& text, CColourRgba& colour, bool& highlighted) const;
    CPrxFile* EntryAt(int32_t row) const;
    bool TypedNameRefused() const;
    void ObserveEntries();

    CProxyStagorin* m_hub;
    CPrxFileBrowser* m_browser;
    bool m_exporting;
    CAreaCaptionBar* m_caption = nullptr;
    CAreaButtonSoft* m_action = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaEditField* m_name = nullptr;
    CDialogMessage* m_question = nullptr;
    CWatchSet m_entries;
    bool m_nameTyped = false;
};
