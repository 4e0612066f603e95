/*
 * Lets the user name a backup file to open or to save, with a grid of the manager's files and tick
 * boxes for the sections wanted. Typing and row presses both end in SetFileName, after which
 * UpdateControls decides whether the action button works. OnAction completes the extension, asks
 * before an existing file is overwritten and closes with result 1; Cancel gives 2. No backup is
 * read or written here: GetPath and GetSections hold the outcome. Manager and entry notifications
 * keep the grid and the button current.
 */
#include "gui/windows/vessa/DialogBackup.h"

#include "engine/backups/BaseBackup.h"
#include "engine/controllers/BaseVessa.h"
#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "proxy/backups/PrxBackup.h"
#include "proxy/backups/PrxBackupManager.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

namespace {

// The backup manager's folder was read again.
constexpr std::uint32_t kNotifyFolder = 104;
constexpr std::int32_t kColumns = 5;
constexpr std::int32_t kSideColumn = 150;
constexpr std::int32_t kNarrowColumn = 80;
// Index of the one column whose width Layout measures instead of using kNarrowColumn.
constexpr std::uint32_t kDateColumn = 3;
constexpr std::int32_t kCaptionWidth = 120;
constexpr const char* kExtension = "xml";
const CColourRgba kGrey(127, 127, 127, 255);
const CColourRgba kRed(255, 0, 0, 255);
const CColourRgba kYellow(255, 255, 0, 255);

} // namespace

CDialogBackup::CDialogBackup(CArea2* parent, CPrxBackupManager* manager, std::int32_t model, bool save)
    : CArea2(parent, false, ScaledDialogSize(kWidth, kHeight).GetWidth(), ScaledDialogSize(kWidth, kHeight).GetHeight())
    , m_manager(manager)
    , m_model(model)
    , m_save(save)
{
    CArea2::SetName("CDialogBackup");
    SetBackgroundColour(dialog_look::Background());
    const char* caption = save ? "Save As" : "Open";
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption(caption, true, true);
    AddChild(m_captionBar);
    m_action = soft_buttons::Add(this, caption, true, "action", &CDialogBackup::OnButton);
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &CDialogBackup::OnButton);

    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("backups");
    m_grid->SetColumnCount(kColumns);
    m_grid->SetFixedColumns(false);
    m_grid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        static constexpr const char* kHeaders[kColumns] = {"filename", "device", "firmware", "date", "size"};
        if (column >= 0 && column < kColumns)
            text = CAreaServices::Translate(kHeaders[column], true);
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                     std::string& text, CColourRgba& colour, bool& highlighted,
                                     std::vector<CQuorvixImage>&) {
        static_cast<CDialogBackup*>(owner)->GetCell(column, row, text, colour, highlighted);
    });
    m_grid->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CDialogBackup*>(owner)->PressRow(row);
    });
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CDialogBackup*>(owner)->DoubleClickRow(row);
    });
    AddChild(m_grid);

    // The dialog types into the field; the field never takes keys itself.
    m_name = new CAreaEditField(this, false, true);
    m_name->SetName("Selected file");
    m_name->SetLabel("Selected file", true);
    m_name->SetLabelWidth(kCaptionWidth);
    m_name->SetReadOnly(true);
    AddChild(m_name);
    // The field exists in both modes, because GetFileName reads the chosen name from it; when
    // opening it just stays hidden.
    m_name->SetVisible(IsVisible() && m_save);

    static constexpr const char* kFirstTwo[2] = {"Settings", "Show Control"};
    for (int i = 0; i < kSectionCount; ++i) {
        auto* box = new CAreaCheckbox(this, true);
        // The last two boxes depend on the model and get their names from ShowModelBoxes.
        if (i < 2) {
            box->SetName(kFirstTwo[i]);
            box->SetText(kFirstTwo[i], true);
        }
        // Ticked before the callback is set, so this cannot reach UpdateControls while later boxes
        // are still missing.
        box->SetChecked(true);
        box->SetOnChange(this, &CDialogBackup::OnCheckbox);
        AddChild(box);
        m_boxes[std::size_t(i)] = box;
    }

    // Comes after the widgets are built, because a notification during Refresh leads to OnNotify,
    // which uses the grid, the field and all the boxes. Observing before Refresh means that what
    // it reports is heard.
    if (m_manager) {
        Observe(m_manager);
        ObserveEntries();
        m_manager->Refresh();
    }
    UpdateControls();
    // UpdateControls has just set the row count, which the row to scroll to needs. Selection 0 is
    // left alone, as the list starts there.
    if (m_manager && m_manager->GetSelection() > 0)
        m_grid->ScrollToRow(m_manager->GetSelection(), true);
    SetFocus(m_name);
    SetTextInput(true);
}

CDialogBackup::~CDialogBackup()
{
    // Undoes the SetTextInput(true) at the end of the constructor.
    SetTextInput(false);
    m_entries.Clear(this);
}

// An empty first label means the model has neither section, and both boxes are hidden. They keep
// their last label and tick while hidden. Name and visibility are set only when they differ, since
// this runs on every UpdateControls, that is on each typed character.
void CDialogBackup::ShowModelBoxes()
{
    const auto [third, fourth] = ModelSections(m_model);
    const bool shown = third[0] != '\0';
    for (int i = 2; i < kSectionCount; ++i) {
        CAreaCheckbox* box = m_boxes[std::size_t(i)];
        const char* label = i == 2 ? third : fourth;
        if (shown && box->GetName() != label) {
            box->CArea2::SetName(label);
            box->SetText(label, true);
        }
        if (box->IsVisible() != (shown && IsVisible()))
            box->SetVisible(shown && IsVisible());
    }
}

// The base goes first; the field and the model's boxes are then set again, so that showing the
// dialog does not reveal what its mode or model hides. The null checks cover a call before the
// children exist, and box 3 stands for all four because it is made last.
void CDialogBackup::SetVisible(bool visible)
{
    CArea2::SetVisible(visible);
    if (m_name)
        m_name->SetVisible(IsVisible() && m_save);
    if (m_boxes[3])
        ShowModelBoxes();
}

CAreaCheckbox* CDialogBackup::GetCheckbox(int index) const
{
    return index >= 0 && index < kSectionCount ? m_boxes[std::size_t(index)] : nullptr;
}

// Accepts a single path component, so that joining it to the folder in GetPath cannot lead
// elsewhere: no separators, no "." or "..", no control characters.
bool CDialogBackup::IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the test
        // against 0x20; as unsigned it is 195 and passes.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// Labels of the third and fourth box. Model 2 gives "Cuelist" and "Patch", model 7 falls to the
// default, and models 1, 8 and 9 give empty texts, which callers read as no such boxes.
std::pair<const char*, const char*> CDialogBackup::ModelSections(std::int32_t model)
{
    switch (model) {
    case 0:
        return {"Console", "Recorder"};
    case 2:
    case 3:
        return {"Cuelist", "Patch"};
    case 1:
    case 8:
    case 9:
        return {"", ""};
    default:
        return {"Playback", "Track"};
    }
}

std::string CDialogBackup::GetFileName() const
{
    return m_name->GetText();
}

// The only place that writes the field, so the button state and the name colour always follow the
// name.
void CDialogBackup::SetFileName(const std::string& text)
{
    m_name->SetText(text, false);
    UpdateControls();
}

// Empty when there is no manager, no folder or no plain name; OnAction takes that as a reason to
// do nothing.
std::string CDialogBackup::GetPath() const
{
    const std::string name = GetFileName();
    const std::string folder = m_manager ? m_manager->GetFolder() : std::string();
    if (folder.empty() || !IsPlainName(name))
        return {};
    return (std::filesystem::path(folder) / name).string();
}

std::int32_t CDialogBackup::GetSections() const
{
    // The fourth box supplies the last two flags, so those two sections are always chosen
    // together.
    return CBaseVessa::MakeSectionMask(m_boxes[0]->IsChecked(), m_boxes[1]->IsChecked(), m_boxes[2]->IsChecked(),
                                       m_boxes[3]->IsChecked(), m_boxes[3]->IsChecked());
}

// Negative rows are refused before the cast, which would turn -1 into 4294967295.
CPrxBackup* CDialogBackup::EntryAt(std::int32_t row) const
{
    return m_manager && row >= 0 ? m_manager->GetBackup(static_cast<std::uint32_t>(row)) : nullptr;
}

void CDialogBackup::ObserveEntries()
{
    m_entries.Clear(this);
    if (m_manager)
        m_manager->SelectAll(this, &m_entries);
}

// Works out from the name, the mode and the ticks what the controls may do. Call it after any of
// these or the manager's list changes.
void CDialogBackup::UpdateControls()
{
    const std::string name = GetFileName();

    ShowModelBoxes();
    const bool shown = ModelSections(m_model).first[0] != '\0';

    bool valid = false;
    // When saving, any plain name will do. When opening, a listed file must be of this model. A
    // name that is listed only with the extension added, such as "show" for show.xml, passes
    // whatever its model: OnAction first completes the name, and that brings it back here for the
    // model check.
    if (IsPlainName(name) && m_manager) {
        if (const CPrxBackup* entry = m_manager->FindByFileName(name))
            valid = m_save || entry->GetModel() == m_model;
        else if (m_manager->FindByFileName(name + "." + kExtension))
            valid = true;
        else
            valid = m_save;
    }
    m_nameValid = valid;

    int ticked = 0;
    for (int i = 0; i < kSectionCount; ++i) {
        // Hidden boxes do not count, so for model 1 "Settings" or "Show Control" must be ticked to
        // enable the action.
        const bool boxShown = i < 2 || shown;
        if (boxShown && m_boxes[std::size_t(i)]->IsChecked())
            ++ticked;
    }

    m_grid->SetRowCount(m_manager ? m_manager->GetCount() : 0u);
    m_action->SetEnabled(valid && ticked > 0);
    // An empty name is not shown as an error, though it disables the action too.
    m_name->SetTextColour(!name.empty() && !IsPlainName(name) ? kRed : GetTextColour());
}

void CDialogBackup::GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                            bool& highlighted)
{
    colour = GetTextColour();
    const CPrxBackup* entry = EntryAt(row);
    if (!entry)
        return;
    const std::string fileName = GetPathFileName(entry->GetLabel());
    // Compared without regard to case, so typing SHOW.XML lights the row of show.xml. The
    // highlight follows the name field, not the manager's selection, and takes precedence over the
    // grey of other models.
    highlighted = CompareNoCase(fileName, GetFileName()) == 0;
    if (highlighted)
        colour = GetBackgroundColour();
    else if (entry->GetModel() != m_model)
        colour = kGrey;
    switch (column) {
    case 0:
        text = fileName;
        break;
    case 1:
        text = CBaseVessa::GetDisplayName(entry->GetModel(), 0);
        break;
    case 2: {
        char version[32];
        std::snprintf(version, sizeof version, "%u.%u", entry->GetVersion().GetMajor(), entry->GetVersion().GetMinor());
        text = version;
        break;
    }
    case 3:
        text = CDialogFirmware::DateText(entry->GetDate());
        break;
    case 4:
        text = entry->GetSizeText();
        break;
    default:
        break;
    }
}

// A press past the last row finds no entry and clears the name.
void CDialogBackup::PressRow(std::int32_t row)
{
    const CPrxBackup* entry = EntryAt(row);
    SetFileName(entry ? GetPathFileName(entry->GetLabel()) : std::string());
    m_grid->Invalidate();
}

void CDialogBackup::DoubleClickRow(std::int32_t row)
{
    const CPrxBackup* entry = EntryAt(row);
    SetFileName(entry ? GetPathFileName(entry->GetLabel()) : std::string());
    m_grid->Invalidate();
    // SetFileName has just brought the button up to date, so its state covers this row's name and
    // the ticks. A file of another model is only chosen, even when saving.
    if (entry && entry->GetModel() == m_model && m_action->IsEnabled())
        OnAction();
}

void CDialogBackup::OnButton(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogBackup*>(owner);
    if (button == dialog->m_action)
        dialog->OnAction();
    else if (button == dialog->m_cancel)
        dialog->SetDialogResult(2);
}

void CDialogBackup::OnCheckbox(void* owner, CAreaCheckbox*)
{
    static_cast<CDialogBackup*>(owner)->UpdateControls();
}

void CDialogBackup::OnAction()
{
    const std::string name = GetFileName();
    // While the overwrite question is open, a second action would put another on top of it.
    if (m_question || !IsPlainName(name))
        return;
    // Only the part after the last dot counts: "show" becomes "show.xml", "my.show" becomes
    // "my.xml", and "SHOW.XML" is taken as it is. After a change the method returns, so the user
    // sees the completed name and must confirm again.
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (CompareNoCase(extension, kExtension) != 0) {
        // Never confirmed without the extension: the name gets it first.
        SetFileName((dot == std::string::npos ? name : name.substr(0, dot)) + "." + kExtension);
        m_grid->Invalidate();
        return;
    }
    const std::string path = GetPath();
    if (path.empty())
        return;
    if (!m_save) {
        SetDialogResult(1);
        return;
    }
    // Only a file the system reports as not there (ENOENT) is written
    // without asking; a status that cannot be read asks as well.
    struct stat info {};
    // lstat looks at a symbolic link itself, so a link whose target is gone still counts as
    // existing and is asked about. errno is read only after a failure, before another call can
    // change it.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
        SetDialogResult(1);
        return;
    }
    AskOverwrite();
}

void CDialogBackup::AskOverwrite()
{
    auto* question = new CDialogNotification(this);
    question->SetButtons(true);
    question->SetTextColour(kYellow);
    // The bar keeps the dialog's caption colour: its face follows the text
    // colour, and yellow on a yellow face cannot be read.
    question->GetCaptionBar()->SetTextColour(GetTextColour());
    question->SetCaption("Overwrite?", true);
    // The file name goes in as text, never as a format.
    std::string message = CAreaServices::Translate("The file %s already exists.");
    const std::size_t slot = message.find("%s");
    // A translation without the placeholder is shown unchanged.
    if (slot != std::string::npos)
        message.replace(slot, 2, std::filesystem::path(GetPath()).filename().string());
    question->SetMessage(message, false);
    question->SetDetail("Do you want to overwrite the old backup file?", true);
    // Set before the question opens, so that OnDialogClosed can recognise it and OnAction refuses
    // to ask twice.
    m_question = question;
    OpenDialog(question, false);
}

void CDialogBackup::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog != m_question)
        return;
    // Cleared for either answer; after a refusal this dialog stays open and the action can be
    // tried again.
    m_question = nullptr;
    if (result == 1)
        SetDialogResult(1);
}

void CDialogBackup::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == m_manager) {
        // The manager is going away: the pointer is dropped before UpdateControls, which then
        // shows no rows and disables the action.
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_manager);
            m_entries.Clear(this);
            m_manager = nullptr;
            UpdateControls();
            m_grid->Invalidate();
            return;
        }
        if (notification == NOTIFY_SELECTION || notification == kNotifyFolder) {
            m_grid->Invalidate();
            UpdateControls();
            return;
        }
        if (notification == NOTIFY_FILENAME) {
            UpdateControls();
            return;
        }
        // Other manager notifications may mean that entries came or went, so they are observed
        // anew before the controls are updated.
        ObserveEntries();
        UpdateControls();
        m_grid->Invalidate();
        return;
    }
    if (!m_entries.Contains(subject))
        return;
    if (notification == NOTIFY_RELEASE) {
        // The entry is only taken out of the watch set; nothing is read from it any more.
        m_entries.Remove(this, subject);
        return;
    }
    // An entry's change can alter whether the typed name is valid, so the controls are checked
    // again, but only its own row is redrawn.
    UpdateControls();
    if (const auto* entry = dynamic_cast<const CPrxBackup*>(subject))
        m_grid->InvalidateRow(entry->GetIndex());
}

void CDialogBackup::OnKeyDown(int key, bool& handled)
{
    std::string text = GetFileName();
    bool typed = false;
    // Works on a copy of the name, since the field is read-only, and reports through typed whether
    // the key changed it.
    ApplyKeyToText(TranslateKeyCode(key), text, typed);
    if (typed) {
        SetFileName(text);
        m_grid->Invalidate();
    }
    // Comes after SetFileName, so the button is worked in the state that suits the new name. A key
    // that neither types nor works a button is left unhandled.
    if (dialog_look::WorkButtons(key, true, m_action, m_cancel))
        handled = true;
    else if (typed)
        handled = true;
}

void CDialogBackup::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_action, m_cancel))
        handled = true;
}

void CDialogBackup::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // At a width of 800 with a caption bar 30 wide, the side column starts at 650 and the list
    // runs from 34 for 612 pixels. The name field sits at the bottom, and the grid ends 4 pixels
    // above it.
    const std::int32_t column = w - kSideColumn;
    DistributeAreas({m_boxes[0], m_boxes[1], m_boxes[2], m_boxes[3], nullptr, nullptr, m_action, m_cancel},
                    CRect(column, 0, kSideColumn, h), 4, false);
    const std::int32_t listX = m_captionBar->GetWidth() + 4;
    const std::int32_t listW = std::max(column - 4 - listX, 0);
    const std::int32_t fieldH = m_name->GetHeight();
    m_name->SetRect(CRect(listX, h - fieldH, listW, fieldH));
    m_grid->SetRect(CRect(listX, 0, listW, std::max(h - fieldH - 4, 0)));
    // The date column is as wide as "not-a-date-time" needs at the list's
    // font (a cell keeps 5 pixels before its text and 8 after), so that the
    // text is never cut; the narrow width is the least.
    std::int32_t noDateWidth = 0;
    std::int32_t noDateHeight = 0;
    MeasureTextWithFont(CDialogFirmware::kNoDateText, noDateWidth, noDateHeight,
                        CFontManager::Get().GetFont(m_grid->GetFontName(), m_grid->GetFontSize()));
    // A measured 100 gives 113; a measured 60 would give 73, so 80 is used.
    const std::int32_t dateWidth = std::max(kNarrowColumn, noDateWidth + 13);
    for (std::uint32_t c = 1; c < kColumns; ++c)
        m_grid->SetColumnWidth(c, c == kDateColumn ? dateWidth : kNarrowColumn);
    // The file name gets what the other columns leave: with a list of 612, a scrollbar of 20 and a
    // date column of 113, that is 612 - 6 - 20 - 240 - 113 = 233.
    m_grid->SetColumnWidth(
        0, std::max(listW - 6 - m_grid->GetScrollbarWidth() - 3 * kNarrowColumn - dateWidth, 0));
}
