/*
 * Runs the file actions of the options page. A button press makes a modal dialog and keeps its
 * pointer in the member for that action; OnDialogClosed compares pointers to learn which action
 * ended, then calls the file manager. Saving takes a longer way: the chosen path waits in
 * m_pendingPath, and two flags tell the next OnTick whether to ask about overwriting or to write.
 * The options are observed just while the page is shown, for the path field and the captions.
 */
#include "gui/windows/options/WindowOptionsFile.h"

#include "engine/vocabulary/Notification.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/files/DialogFile.h"
#include "proxy/ProxyCue.h"
#include "proxy/files/PrxFileManager.h"
#include "proxy/options/PrxOptions.h"

#include <filesystem>
#include <system_error>

namespace {

// The options report a new language.
constexpr std::uint32_t kNotifyLanguage = 120;
const CColourRgba kYellow(255, 255, 0, 255);

} // namespace

// A null hub leaves m_files and m_options null, so the other methods test them before use.
// SetCaptions runs last because it writes to widgets that must exist by then.
CWindowOptionsFile::CWindowOptionsFile(CArea2* parent, CProxyCue* hub)
    : CArea2(parent, false)
    , m_hub(hub)
    , m_files(hub ? hub->GetFileManager() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CWindowOptionsFile");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    m_captionBar = new CAreaCaptionBar(this, false);
    AddChild(m_captionBar);
    m_open = soft_buttons::Add(this, "Open", true, "Open", &CWindowOptionsFile::OnButton);
    m_import = soft_buttons::Add(this, "Import", true, "Import", &CWindowOptionsFile::OnButton);
    m_saveAs = soft_buttons::Add(this, "Save as", true, "Save as", &CWindowOptionsFile::OnButton);
    m_new = soft_buttons::Add(this, "New", true, "New", &CWindowOptionsFile::OnButton);
    m_field = new CAreaEditField(this, false, true);
    m_field->SetName("Current filename");
    m_field->SetLabelWidth(120);
    m_field->SetReadOnly(true);
    AddChild(m_field);
    SetCaptions();
}

CWindowOptionsFile::~CWindowOptionsFile() = default;

// Runs again on every showing, because a language notification sent while the page was hidden did
// not reach it.
void CWindowOptionsFile::SetCaptions()
{
    m_captionBar->SetCaption("File menu", true, true);
    m_open->SetText("Open", true);
    m_import->SetText("Import", true);
    m_saveAs->SetText("Save as", true);
    m_new->SetText("New", true);
    m_field->SetLabel("Current filename", true);
}

void CWindowOptionsFile::RefreshField()
{
    m_field->SetText(m_options ? m_options->GetShowFile() : std::string(), false);
}

void CWindowOptionsFile::OnVisibilityChanged()
{
    if (IsVisible()) {
        // m_watching pairs each Observe with one Unobserve, even if visibility is reported twice
        // in the same state.
        if (m_watching)
            return;
        m_watching = true;
        subject_lists::Observe(*this, m_options);
        RefreshField();
        SetCaptions();
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    subject_lists::Unobserve(*this, m_options);
}

void CWindowOptionsFile::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject || subject != m_options)
        return;
    // The released options are let go without Unobserve. Clearing m_watching keeps a later hiding
    // from trying to unobserve them.
    if (notification == NOTIFY_RELEASE) {
        m_options = nullptr;
        m_watching = false;
        return;
    }
    if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_FILENAME)
        RefreshField();
    if (notification == NOTIFY_UNKNOWN || notification == kNotifyLanguage)
        SetCaptions();
}

// Makes the dialog without opening it: the caller first stores the pointer by which OnDialogClosed
// recognises it. It starts at the current show's path, or at an empty one without a file manager.
CDialogFile* CWindowOptionsFile::OpenFileDialog(const std::string& caption, float aspect)
{
    auto* dialog = new CDialogFile(this, m_hub, caption);
    dialog->FitAspect(aspect);
    dialog->SetPath(m_files ? m_files->GetPath() : std::string());
    return dialog;
}

void CWindowOptionsFile::OnButton(void* owner, CAreaButton* button)
{
    auto* page = static_cast<CWindowOptionsFile*>(owner);
    // One dialog at a time: a second press cannot replace a dialog pointer that OnDialogClosed
    // still has to match.
    if (page->GetModalChild())
        return;
    if (button == page->m_open) {
        page->m_openDialog = page->OpenFileDialog("Open", 0.5f);
        page->OpenDialog(page->m_openDialog, false);
    } else if (button == page->m_import) {
        page->m_importDialog = page->OpenFileDialog("Import", 0.5f);
        // The dialog starts with the manager's sections; on confirmation the edited ones go back
        // before the import.
        page->m_importDialog->SetSections(page->m_files ? page->m_files->GetSections() : std::string());
        page->OpenDialog(page->m_importDialog, false);
    } else if (button == page->m_saveAs) {
        page->m_saveAsDialog = page->OpenFileDialog("Save as", 0.3f);
        page->OpenDialog(page->m_saveAsDialog, false);
    } else if (button == page->m_new) {
        auto* dialog = new CDialogNotification(page);
        dialog->SetButtons(true);
        dialog->SetTextColour(kYellow);
        dialog->SetCaption("New Show File", true);
        dialog->SetMessage("This action cannot be undone", true);
        dialog->SetDetail("Are you sure?", true);
        page->m_newDialog = dialog;
        page->OpenDialog(dialog, false);
    }
}

// An empty path, a missing file or a failed existence test gives false. The comparison is by file,
// not by spelling: a relative and an absolute path to the current show also give false.
bool CWindowOptionsFile::WouldOverwrite(const std::string& path) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (path.empty() || !fs::exists(path, error))
        return false;
    // With no current show path, an existing target counts as another file. So does a comparison
    // that fails, which leads to a question rather than a silent save.
    const std::string current = m_files ? m_files->GetPath() : std::string();
    if (current.empty())
        return true;
    // The show itself is saved again without a question.
    return !fs::equivalent(path, current, error) || error;
}

void CWindowOptionsFile::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    const bool ok = result == 1;
    if (dialog == m_openDialog) {
        if (ok && m_files)
            m_files->Load(m_openDialog->GetPath());
        m_openDialog = nullptr;
    } else if (dialog == m_importDialog) {
        if (ok && m_files) {
            // The sections must be set first, so the manager already holds the choice when Import
            // is called.
            m_files->SetSections(m_importDialog->GetSections());
            m_files->Import(m_importDialog->GetPath());
        }
        m_importDialog = nullptr;
    } else if (dialog == m_saveAsDialog) {
        if (ok) {
            // The path is copied because the dialog pointer is dropped below, while the save
            // happens on a later tick.
            m_pendingPath = m_saveAsDialog->GetPath();
            if (WouldOverwrite(m_pendingPath))
                m_overwriteToConfirm = true;
            else
                m_saveNow = true;
            WakeTicks();
        }
        m_saveAsDialog = nullptr;
    } else if (dialog == m_newDialog) {
        if (ok && m_files)
            m_files->New();
        m_newDialog = nullptr;
    } else if (dialog == m_overwriteDialog) {
        // Declining leaves m_saveNow false, so the path still held in m_pendingPath is not
        // written.
        if (ok) {
            m_saveNow = true;
            WakeTicks();
        }
        m_overwriteDialog = nullptr;
    }
}

// Saving over another file takes two wakes: the first tick opens the question, its confirmation
// sets m_saveNow, and the second tick saves. A new file name needs just one.
void CWindowOptionsFile::OnTick(double)
{
    // Opened here, not while the save-as dialog is still being closed.
    if (m_overwriteToConfirm) {
        auto* dialog = new CDialogNotification(this);
        dialog->SetButtons(true);
        dialog->SetTextColour(kYellow);
        dialog->SetCaption("OVERWRITE FILE", true);
        dialog->SetMessage("Overwriting show file.", true);
        dialog->SetDetail("Are you sure?", true);
        m_overwriteDialog = dialog;
        OpenDialog(dialog, false);
    }
    if (m_saveNow && m_files && !m_pendingPath.empty())
        m_files->SaveAs(m_pendingPath);
    // Both requests end with this tick, whether or not they could be carried out. m_pendingPath
    // stays, since the overwrite question still needs it.
    m_overwriteToConfirm = false;
    m_saveNow = false;
    RestFromTicks();
}

void CWindowOptionsFile::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // The button column takes the rightmost 100 units: at a width of 500 it starts at 400.
    DistributeAreas({nullptr, nullptr, m_new, m_open, m_import, m_saveAs}, CRect(w - 100, 0, 100, h), 4, false);
    const std::int32_t x = m_captionBar->GetWidth() + 4;
    // Comes after the buttons are distributed, because the field takes its height from m_open.
    m_field->SetRect(CRect(x, 0, w - x, m_open->GetHeight()));
}
