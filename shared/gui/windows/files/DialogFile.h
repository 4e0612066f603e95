#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <array>
#include <cstdint>
#include <string>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaEditField;
class CAreaGrid;
class CAreaLabel;
class CPrxFile;
class CPrxFileBrowser;
class CProxyCue;

// The program's one file chooser: browses folders through the engine's file
// browser and hands back a path. Its caption names its mode and labels its
// action button: "Open", "Import" and "Save as" take show files only (other
// files are dimmed), "Select File" and "Select Program" take any file.
// "Select Program" takes only existing regular files this user may run
// (others are dimmed). "Save as" has a name field the operator types into; "Import" shows the
// sections to bring in once SetSections is called. Result 1 for the action
// button (or a double click on a file), 2 for "Cancel".
//
// A typed name is taken only as a plain file name in the browsed folder: a
// name with a separator, "." or "..", or a control character is shown red
// and the action button stays off.
//
// User-interface thread only.
class CDialogFile : public CArea2
{
public:
    static constexpr std::int32_t kWidth = 900;
    static constexpr std::int32_t kHeight = 300;
    static constexpr std::int32_t kSectionWidth = 1000;
    // The extension of show files.
    static constexpr const char* kShowExtension = "xml";

    CDialogFile(CArea2* parent, CProxyCue* hub, const std::string& caption);
    static CDialogFile* CreateInto(CArea2* parent, CProxyCue* hub, const std::string& caption)
    {
        return new CDialogFile(parent, hub, caption);
    }
    ~CDialogFile() override;

    // The browser goes to the path's folder and selects its entry.
    void SetPath(const std::string& path);
    // Section mode with these letters: the filter column appears.
    void SetSections(const std::string& letters);
    // The typed name in the browsed folder, else the selected entry's path;
    // empty when neither gives one.
    std::string GetPath() const;
    std::string GetSections() const { return m_sections; }
    // Whether the browsed folder holds an entry named as the name field,
    // ignoring the case of letters.
    bool NameExists() const;
    // Whether the text is a plain file name: not empty, no separator, not
    // "." or "..", no control character.
    static bool IsPlainName(const std::string& name);

    // Action button, row count and checkboxes from the browser.
    void Refresh();

    const std::string& GetCaption() const { return m_caption; }
    bool RefusesOtherFiles() const { return m_refuseOthers; }
    bool IsNameTyped() const { return m_nameTyped; }
    bool IsDoubleClickPending() const { return m_doubleClickPending; }
    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetActionButton() const { return m_action; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaEditField* GetNameField() const { return m_name; }
    CAreaLabel* GetFilterLabel() const { return m_filterLabel; }
    // In the order of the filter column; null before SetSections.
    CAreaCheckbox* GetCheckbox(int index) const { return m_checkboxes[std::size_t(index)]; }
    static constexpr int kSectionCount = 8;

    // A cell as the grid draws it.
    void GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted);
    // What a press and a double click on a row do.
    void PressRow(std::int32_t row);
    void DoubleClickRow(std::int32_t row);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnCheckbox(void* owner, CAreaCheckbox* checkbox);
    void OnAction();
    // A file the dialog may return: of the show kind, or any file where
    // other kinds are taken.
    bool IsAccepted(const CPrxFile* entry) const;
    bool IsSelectionUsable() const;
    CPrxFile* EntryAt(std::int32_t row) const;
    void SetNameText(const std::string& text);
    void ObserveEntries();

    CPrxFileBrowser* m_browser;
    CWatchSet m_entries{CWatchSet::kDefaultLimit};
    std::string m_caption;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_action = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaEditField* m_name = nullptr;
    CAreaLabel* m_filterLabel = nullptr;
    std::array<CAreaCheckbox*, kSectionCount> m_checkboxes{};
    std::string m_sections;
    bool m_refuseOthers = true;
    // "Select Program": only files this user may run can be taken.
    bool m_programsOnly = false;
    bool m_sectionMode = false;
    bool m_nameTyped = false;
    bool m_doubleClickPending = false;
    // The entry a pending double click waits for.
    std::string m_pendingPath;
};
