#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaCheckbox;
class CAreaEditField;
class CAreaGrid;
class CDialogNotification;
class CPrxBackup;
class CPrxBackupManager;

// Names the file a controller's configuration is saved to ("Save As") or
// picks a saved configuration to restore ("Open"), from the backup folder
// the backup manager lists, and chooses the sections that take part. It
// reads and writes no file itself.
//
// The name is taken only as a plain file name inside the backup folder: a
// name with a separator, "." or "..", or a control character is shown red
// and the action button stays off. The action button never confirms a name
// without the ".xml" extension: it first changes the name to end in ".xml".
// In save mode a name that may already exist is confirmed only after the
// overwrite question is answered with OK; only a file the system reports
// as not there skips the question (an unreadable status asks as well).
//
// How the controller manager window opens it: for the selected controller's
// model, save for "Backup" and not for "Restore",
//     OpenDialog(CDialogBackup::CreateInto(this, hub->GetBackupManager(), model, save), false);
// and in OnDialogClosed, when the result is 1, it hands GetPath() (never
// empty then) and GetSections() to CPrxVessa::BackupToFile or
// CPrxVessa::RestoreFromFile; result 2 is a cancel.
//
// User-interface thread only.
class CDialogBackup : public CArea2
{
public:
    static constexpr std::int32_t kWidth = 700;
    static constexpr std::int32_t kHeight = 350;
    static constexpr int kSectionCount = 4;

    CDialogBackup(CArea2* parent, CPrxBackupManager* manager, std::int32_t model, bool save);
    static CDialogBackup* CreateInto(CArea2* parent, CPrxBackupManager* manager, std::int32_t model, bool save)
    {
        return new CDialogBackup(parent, manager, model, save);
    }
    ~CDialogBackup() override;

    // The backup folder joined with the name; empty while the name is no
    // plain file name or there is no folder.
    std::string GetPath() const;
    // Bit 0 "Settings", bit 1 "Show Control", bit 2 the third box, bits 3
    // and 4 the fourth box, bits 5 to 31 always set; a hidden box counts
    // as it is ticked.
    std::int32_t GetSections() const;

    // Checks the name, sets the boxes, the row count and the action button.
    void UpdateControls();
    // What a press and a double click on a row do.
    void PressRow(std::int32_t row);
    void DoubleClickRow(std::int32_t row);
    // A cell as the list draws it.
    void GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour, bool& highlighted);
    // Shows the text in the name field, then UpdateControls.
    void SetFileName(const std::string& text);
    std::string GetFileName() const;
    bool IsNameValid() const { return m_nameValid; }

    // Whether the text is a plain file name: not empty, no separator, not
    // "." or "..", no control character.
    static bool IsPlainName(const std::string& name);
    // The labels of the third and fourth box for the model; empty when
    // the model shows neither.
    static std::pair<const char*, const char*> ModelSections(std::int32_t model);

    bool IsSaving() const { return m_save; }
    std::int32_t GetModel() const { return m_model; }
    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaButtonSoft* GetActionButton() const { return m_action; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaEditField* GetNameField() const { return m_name; }
    // "Settings", "Show Control", the third and the fourth box.
    CAreaCheckbox* GetCheckbox(int index) const;
    // The open overwrite question; null when none.
    CDialogNotification* GetQuestion() const { return m_question; }

    // Keeps the name field hidden in open mode and the model's boxes as
    // the model shows them.
    void SetVisible(bool visible) override;
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnCheckbox(void* owner, CAreaCheckbox* checkbox);
    void OnAction();
    void AskOverwrite();
    CPrxBackup* EntryAt(std::int32_t row) const;
    void ObserveEntries();
    void ShowModelBoxes();

    CPrxBackupManager* m_manager;
    std::int32_t m_model;
    bool m_save;
    bool m_nameValid = false;
    CWatchSet m_entries{CWatchSet::kDefaultLimit};
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_action = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaEditField* m_name = nullptr;
    std::array<CAreaCheckbox*, kSectionCount> m_boxes{};
    CDialogNotification* m_question = nullptr;
};
