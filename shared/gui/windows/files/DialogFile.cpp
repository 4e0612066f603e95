/*
 * Turns the engine browser's folder into a grid and turns presses, typed keys and buttons into a
 * path and a dialog result. The folder, its entries and the selection live in the browser; the
 * dialog itself keeps the typed name, the section letters and a double click still waiting for its
 * selection. Row actions are passed to the browser, its answers arrive in OnNotify, and Refresh
 * then derives the row count, the action button and the name colour afresh. m_nameTyped links the
 * parts: while set, the name field supplies the path, otherwise the browser's selection does.
 */
#include "gui/windows/files/DialogFile.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/SoftButtons.h"
#include "proxy/ProxyCue.h"
#include "proxy/files/PrxFile.h"
#include "proxy/files/PrxFileBrowser.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

// The browser's folder path changed.
constexpr std::uint32_t kNotifyFolder = 104;

// One checkbox of the filter column. The letter stands for the section inside m_sections, so no
// two rows may share one: Patterns hold 'p', Palettes 'l'.
struct SSection
{
    const char* caption;
    char letter;
};
// The filter column, top to bottom.
constexpr SSection kSections[CDialogFile::kSectionCount] = {
    {"Universes", 'u'}, {"Fixtures", 'f'}, {"Groups", 'g'}, {"Matrix", 'm'},
    {"Patterns", 'p'},  {"Palettes", 'l'}, {"Cues", 'c'},   {"Actions", 'a'},
};

// The text after the last ".", the whole text when there is none.
std::string ExtensionOf(const std::string& name)
{
    // Only the last dot counts: "tour.v2.xml" gives "xml", and "tour." gives an empty text.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

const CColourRgba kRed(255, 0, 0, 255);

} // namespace

// The mode comes from exact comparison with the caption, so callers must pass the literal English
// text. An unknown caption acts like "Open": show files only and no name field. Without a hub the
// browser is null and the grid stays empty.
CDialogFile::CDialogFile(CArea2* parent, CProxyCue* hub, const std::string& caption)
    : CArea2(parent, false, kWidth, kHeight)
    , m_browser(hub ? hub->GetFileBrowser() : nullptr)
    , m_caption(caption)
    , m_refuseOthers(caption != "Select File" && caption != "Select Program")
    , m_programsOnly(caption == "Select Program")
{
    CArea2::SetName("CDialogFile");
    SetBackgroundColour(dialog_look::Background());
    if (m_browser)
        m_browser->SetExtension(kShowExtension);

    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption(caption, true, true);
    AddChild(m_captionBar);
    m_action = soft_buttons::Add(this, caption.c_str(), true, "action", &CDialogFile::OnButton);
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &CDialogFile::OnButton);

    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("files");
    m_grid->SetColumnCount(4);
    m_grid->SetFixedColumns(false);
    m_grid->SetHeaderCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::string& text) {
        auto* dialog = static_cast<CDialogFile*>(owner);
        // The first slot is a placeholder: column 0 is headed by the browsed folder's path, which
        // is not translated.
        static constexpr const char* kHeaders[] = {nullptr, "date", "time", "size"};
        if (column == 0)
            text = dialog->m_browser ? dialog->m_browser->GetPath() : std::string();
        else if (column > 0 && column < 4)
            text = CAreaServices::Translate(kHeaders[column], true);
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                     std::string& text, CColourRgba& colour, bool& highlighted,
                                     std::vector<CQuorvixImage>&) {
        static_cast<CDialogFile*>(owner)->GetCell(column, row, text, colour, highlighted);
    });
    m_grid->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CDialogFile*>(owner)->PressRow(row);
    });
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CDialogFile*>(owner)->DoubleClickRow(row);
    });
    AddChild(m_grid);

    // Only this mode has a name field. Elsewhere m_name stays null, so code that uses it has to
    // test it first.
    if (caption == "Save as") {
        m_name = new CAreaEditField(this, false, true);
        m_name->SetName("Selected file");
        m_name->SetLabel("Selected file", true);
        m_name->SetLabelWidth(120);
        // The dialog types into it; the field never takes keys itself.
        m_name->SetReadOnly(true);
        AddChild(m_name);
    }

    if (m_browser) {
        // Observing starts only after the widgets exist, because OnNotify reaches the grid and the
        // action button through Refresh, and a notification may arrive while the browser
        // refreshes.
        Observe(m_browser);
        ObserveEntries();
        m_browser->Refresh();
    }
    // Sets the grid's row count, which has to be in place before scrolling to the selected row.
    Refresh();
    if (m_browser && m_browser->GetSelection() >= 0)
        m_grid->ScrollToRow(m_browser->GetSelection(), true);
    if (m_name)
        SetTextInput(true);
}

// Text input was switched on only for a dialog with a name field, so it is switched off under the
// same condition.
CDialogFile::~CDialogFile()
{
    if (m_name)
        SetTextInput(false);
    m_entries.Clear(this);
}

bool CDialogFile::IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would fall below
        // 0x20. The cast keeps them at 0x80 and above, so accented names pass.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// Leaves the name field and m_nameTyped alone, so a name typed earlier still decides GetPath.
void CDialogFile::SetPath(const std::string& path)
{
    if (m_browser)
        m_browser->SetFilename(path);
}

// May be called again: the letters are replaced, while the label and checkboxes are built only the
// first time. Letters outside the table have no checkbox but stay in m_sections and are returned
// by GetSections.
void CDialogFile::SetSections(const std::string& letters)
{
    m_sections = letters;
    m_sectionMode = true;
    if (!m_filterLabel) {
        m_filterLabel = new CAreaLabel(this, false, false);
        m_filterLabel->SetText("Filter", true, false);
        m_filterLabel->SetAlignment(0);
        AddChild(m_filterLabel);
        for (int i = 0; i < kSectionCount; ++i) {
            auto* box = new CAreaCheckbox(this, true);
            box->SetName(kSections[i].caption);
            box->SetText(kSections[i].caption, true);
            box->SetOnChange(this, &CDialogFile::OnCheckbox);
            AddChild(box);
            m_checkboxes[std::size_t(i)] = box;
        }
    }
    // No wider than the opener leaves room for.
    const CArea2* opener = GetParent();
    // An opener 800 wide gives min(1000, 792) = 792. An opener without a width gives the full
    // 1000.
    SetWidth(opener && opener->GetWidth() > 0 ? std::min(kSectionWidth, opener->GetWidth() - 8) : kSectionWidth);
    Refresh();
}

std::string CDialogFile::GetPath() const
{
    if (!m_browser)
        return {};
    // A typed name that is refused gives an empty path and does not fall back to the selected
    // entry, which the operator no longer means.
    if (m_nameTyped) {
        const std::string name = m_name ? m_name->GetText() : std::string();
        if (!IsPlainName(name))
            return {};
        const std::string folder = m_browser->GetPath();
        if (folder.empty())
            return {};
        // Avoids a doubled separator: "/" and "a.xml" give "/a.xml", "/shows" gives
        // "/shows/a.xml".
        return folder.back() == '/' ? folder + name : folder + "/" + name;
    }
    return m_browser->GetSelectedPath();
}

bool CDialogFile::NameExists() const
{
    return m_browser && m_name && !m_name->GetText().empty() && m_browser->FindByName(m_name->GetText()) != nullptr;
}

CPrxFile* CDialogFile::EntryAt(std::int32_t row) const
{
    // The sign is tested before the cast, since row -1 would turn into index 4294967295. Callers
    // can therefore pass GetSelection directly when nothing is selected.
    return m_browser && row >= 0 ? m_browser->GetEntry(std::uint32_t(row)) : nullptr;
}

namespace {

// Asks the file system at each call, and GetCell calls it while drawing, so it has to stay cheap.
// The regular-file test is needed because execute permission on a directory only means it may be
// entered. With the error code, a missing or unreadable path gives false instead of throwing.
bool IsProgram(const CPrxFile* entry)
{
    std::error_code error;
    const std::string path = entry->GetPath();
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

// Takes null and answers false, so a looked-up entry can be passed in unchecked.
bool CDialogFile::IsAccepted(const CPrxFile* entry) const
{
    return entry && !entry->IsDirectory() && (entry->MatchesFilter() || !m_refuseOthers) &&
           (!m_programsOnly || IsProgram(entry));
}

bool CDialogFile::IsSelectionUsable() const
{
    const CPrxFile* selected = m_browser ? EntryAt(m_browser->GetSelection()) : nullptr;
    if (!selected)
        return false;
    if (m_programsOnly && !selected->IsDirectory())
        return IsProgram(selected);
    return m_refuseOthers ? (!selected->IsDirectory() && selected->MatchesFilter()) : true;
}

void CDialogFile::Refresh()
{
    m_grid->SetRowCount(m_browser ? m_browser->GetCount() : 0u);
    // Once a name is typed it alone decides the button: a refused name switches it off even while
    // a usable row is selected.
    const bool nameValid = m_nameTyped && m_name && IsPlainName(m_name->GetText());
    m_action->SetEnabled(m_nameTyped ? nameValid : IsSelectionUsable());
    if (m_name)
        m_name->SetTextColour(m_nameTyped && !nameValid ? kRed : GetTextColour());
    // The checkboxes exist only in section mode. With the letters "fg", Fixtures and Groups are
    // ticked and the other six cleared.
    if (m_sectionMode)
        for (int i = 0; i < kSectionCount; ++i)
            m_checkboxes[std::size_t(i)]->SetChecked(m_sections.find(kSections[i].letter) != std::string::npos);
}

void CDialogFile::GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                          bool& highlighted)
{
    colour = GetTextColour();
    const CPrxFile* entry = EntryAt(row);
    if (!entry)
        return;
    // Selection wins over dimming: a selected file that the mode refuses is drawn like any other
    // selected row.
    highlighted = m_browser->GetSelection() == row;
    if (highlighted)
        colour = GetBackgroundColour();
    else if (!entry->IsDirectory() &&
             ((m_refuseOthers && !entry->MatchesFilter()) || (m_programsOnly && !IsProgram(entry))))
        colour = colour.Scaled(0.5f);
    switch (column) {
    case 0:
        text = entry->IsDirectory() ? "<" + entry->GetFileName() + ">" : entry->GetFileName();
        if (entry->IsReadOnly())
            text += " [read only]";
        break;
    case 1:
        text = entry->GetDate().ToText();
        break;
    case 2:
        text = entry->GetTime().ToText(true, false, false);
        break;
    case 3:
        text = entry->IsDirectory() ? "<DIR>" : entry->GetSizeText();
        break;
    default:
        break;
    }
}

void CDialogFile::SetNameText(const std::string& text)
{
    if (m_name)
        m_name->SetText(text, false);
}

void CDialogFile::PressRow(std::int32_t row)
{
    // Whatever a double click waited for, this press replaces it.
    m_doubleClickPending = false;
    const CPrxFile* entry = EntryAt(row);
    if (!entry)
        return;
    // Pressing a file drops the typed name in favour of the selection. Pressing a folder keeps it,
    // so the operator can type a name first and then walk to the folder it belongs in.
    if (!entry->IsDirectory()) {
        SetNameText(entry->GetFileName());
        m_nameTyped = false;
        Refresh();
    }
    // Comes last because entry belongs to the browser and should not be relied on once the browser
    // has acted on the click.
    m_browser->Click(row);
}

void CDialogFile::DoubleClickRow(std::int32_t row)
{
    m_doubleClickPending = false;
    const CPrxFile* entry = EntryAt(row);
    if (!entry)
        return;
    if (IsAccepted(entry)) {
        SetNameText(entry->GetFileName());
        m_nameTyped = false;
        Refresh();
        // GetPath reads the browser's selection, so closing at once is right only if this row is
        // already selected. With row 3 selected, a double click on row 5 has to wait.
        if (m_browser->GetSelection() == row) {
            SetDialogResult(1);
            return;
        }
        // Closes once the browser reports this entry selected.
        m_doubleClickPending = true;
        // The path is kept rather than the row, as a row number may mean another entry by the time
        // the answer comes. Both pending fields are set before DblClick, which may notify before
        // it returns.
        m_pendingPath = entry->GetPath();
    }
    m_browser->DblClick(row);
}

void CDialogFile::OnButton(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogFile*>(owner);
    if (button == dialog->m_action)
        dialog->OnAction();
    else if (button == dialog->m_cancel)
        dialog->SetDialogResult(2);
}

// Closes with result 1 when the path suits the mode, and otherwise corrects the typed name and
// stays open. An empty path, from a refused name or no selection, does nothing.
void CDialogFile::OnAction()
{
    const std::string path = GetPath();
    if (path.empty())
        return;
    const std::string name = path.substr(path.rfind('/') + 1);
    // Case is ignored, so "Tour.XML" is taken as a show file.
    if (!m_refuseOthers || CompareNoCase(ExtensionOf(name), kShowExtension) == 0) {
        SetDialogResult(1);
        return;
    }
    // Only a typed name gets here: it is given the show extension and the
    // next press takes it.
    if (!m_name)
        return;
    const std::string typed = m_name->GetText();
    const std::size_t dot = typed.rfind('.');
    // Everything from the last dot on is replaced: "tour" and "tour.txt" both become "tour.xml".
    SetNameText((dot == std::string::npos ? typed : typed.substr(0, dot)) + "." + kShowExtension);
    m_nameTyped = true;
    Refresh();
}

void CDialogFile::OnCheckbox(void* owner, CAreaCheckbox* checkbox)
{
    auto* dialog = static_cast<CDialogFile*>(owner);
    for (int i = 0; i < kSectionCount; ++i) {
        if (dialog->m_checkboxes[std::size_t(i)] != checkbox)
            continue;
        const char letter = kSections[i].letter;
        std::string& letters = dialog->m_sections;
        // Letters are appended in the order of ticking, not of the column: "fg" plus Universes
        // gives "fgu".
        if (checkbox->IsChecked()) {
            if (letters.find(letter) == std::string::npos)
                letters.push_back(letter);
        } else {
            std::erase(letters, letter);
        }
    }
    dialog->Refresh();
}

void CDialogFile::ObserveEntries()
{
    // Starts from an empty set, so entries the browser has dropped are no longer watched.
    m_entries.Clear(this);
    if (m_browser)
        m_browser->ObserveEntries(this, &m_entries);
}

void CDialogFile::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_browser && subject == m_browser) {
        // The pointer is cleared before Refresh, which then shows no rows and has no selection to
        // offer.
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_browser);
            m_entries.Clear(this);
            m_browser = nullptr;
            Refresh();
            return;
        }
        if (notification == NOTIFY_SELECTION || notification == kNotifyFolder) {
            // The first selection or folder notification uses up the wait, whichever entry it
            // reports, so a later selection cannot close the dialog by surprise.
            if (m_doubleClickPending) {
                m_doubleClickPending = false;
                // Only the entry the double click asked for closes the dialog.
                const CPrxFile* selected = EntryAt(m_browser->GetSelection());
                if (IsAccepted(selected) && selected->GetPath() == m_pendingPath) {
                    SetDialogResult(1);
                    return;
                }
            }
            m_grid->Invalidate();
            Refresh();
            return;
        }
        if (notification == NOTIFY_FILENAME) {
            Refresh();
            return;
        }
        // Other notifications are taken as a change of the entry list: the entries are watched
        // anew and the row count is read again.
        ObserveEntries();
        m_grid->Invalidate();
        Refresh();
        return;
    }
    if (!m_entries.Contains(subject))
        return;
    if (notification == NOTIFY_RELEASE) {
        m_entries.Remove(this, subject);
        return;
    }
    // A change to one entry can alter whether the selection is usable, so the button is updated
    // too, while only that entry's row is redrawn.
    Refresh();
    if (const auto* entry = dynamic_cast<const CPrxFile*>(subject))
        m_grid->InvalidateRow(entry->GetIndex());
}

void CDialogFile::OnKeyDown(int key, bool& handled)
{
    if (m_name) {
        // Typing is tried first, on a copy of the text. A key that edits the name ends here and
        // does not reach the buttons.
        std::string text = m_name->GetText();
        bool typed = false;
        ApplyKeyToText(TranslateKeyCode(key), text, typed);
        if (typed) {
            SetNameText(text);
            m_nameTyped = true;
            Refresh();
            handled = true;
            return;
        }
    }
    dialog_look::WorkButtons(key, true, m_action, m_cancel);
    // Marked handled whatever WorkButtons did, so these keys go no further even while the action
    // button is off.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE)
        handled = true;
}

void CDialogFile::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_action, m_cancel))
        handled = true;
}

void CDialogFile::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // Left edge of the button column: 900 - 100 = 800 in a plain dialog, 1000 - 300 = 700 in
    // section mode, where the rest holds the filter column.
    const std::int32_t column = m_sectionMode ? w - (kSectionWidth - 700) : w - 100;
    DistributeAreas({nullptr, nullptr, nullptr, m_action, m_cancel}, CRect(column, 0, 100, h), 4, false);
    const std::int32_t gridX = m_captionBar->GetWidth() + 4;
    const std::int32_t gridW = column - 4 - gridX;
    std::int32_t gridH = h;
    if (m_name) {
        const std::int32_t fieldH = m_name->GetHeight();
        m_name->SetRect(CRect(gridX, h - fieldH, gridW, fieldH));
        gridH = h - fieldH - 4;
    }
    m_grid->SetRect(CRect(gridX, 0, gridW, gridH));
    m_grid->SetColumnWidth(1, 80);
    m_grid->SetColumnWidth(2, 60);
    m_grid->SetColumnWidth(3, 60);
    // The name column takes what is left. The 200 is the sum of the three fixed widths, 80 + 60 +
    // 60, and must change with them.
    m_grid->SetColumnWidth(0, gridW - 6 - m_grid->GetScrollbarWidth() - 200);
    if (m_sectionMode) {
        std::vector<CArea2*> rows{m_filterLabel};
        for (CAreaCheckbox* box : m_checkboxes)
            rows.push_back(box);
        // Starts 5 past the 100 wide buttons. As column is w - 300 here, the filter column is 195
        // wide at any dialog width.
        DistributeAreas(rows, CRect(column + 105, 0, w - column - 105, h), 4, false);
    }
}
