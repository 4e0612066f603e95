/*
 * Lets the operator pick a csv path from a folder list and, when exporting, type a name for a new
 * file. The browser holds the folder, its entries and the selection, while the dialog holds the
 * typed text and m_nameTyped, which decides whether GetChosenPath uses that text or the browser's
 * selection. Presses and keys change one of the two, and Refresh then works out the state of the
 * action button and the name's colour again. Changes in the browser and its entries come back
 * through OnNotify.
 */
#include "gui/windows/matrixlayout/DialogLayoutExport.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogMessage.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/files/DialogFile.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/files/PrxFile.h"
#include "proxy/files/PrxFileBrowser.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

namespace {

constexpr const char* kExtension = "csv";
// The browser's folder path changed.
constexpr uint32_t kNotifyFolder = 104;
const CColourRgba kRed(255, 0, 0, 255);

// The text after the last ".", empty when there is none.
std::string ExtensionOf(const std::string& path)
{
    // A dot inside a folder name is no extension: in "/shows.v2/plan" the last dot is at 6 and the
    // last slash at 9, so the result is empty.
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

} // namespace

CDialogLayoutExport::CDialogLayoutExport(CArea2* parent, CProxyStagorin* hub, bool exporting)
    : CArea2(parent, false, 800, 300)
    , m_hub(hub)
    , m_browser(hub ? hub->GetFileBrowser() : nullptr)
    , m_exporting(exporting)
{
    SetName("CDialogLayoutExport");
    SetBackgroundColour(dialog_look::Background());
    if (m_browser)
        m_browser->SetExtension(kExtension);

    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetCaption(exporting ? "Export Matrix Layout" : "Import Matrix Layout", true, true);
    AddChild(m_caption);
    m_action = soft_buttons::Add(this, exporting ? "Export" : "Import", true, "action", &CDialogLayoutExport::OnButton);
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &CDialogLayoutExport::OnButton);

    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("files");
    m_grid->SetColumnCount(4);
    m_grid->SetFixedColumns(false);
    m_grid->SetHeaderCallback(this, [](void* owner, CAreaGrid*, int32_t column, std::string& text) {
        const auto* dialog = static_cast<CDialogLayoutExport*>(owner);
        // Column 0 has no fixed heading: it shows the browser's current folder path, so its slot
        // here is never read.
        static constexpr const char* kHeaders[] = {nullptr, "date", "time", "size"};
        if (column == 0)
            text = dialog->m_browser ? dialog->m_browser->GetPath() : std::string();
        else if (column > 0 && column < 4) {
            text = CAreaServices::Translate(kHeaders[column], true);
            for (char& c : text)
                c = UpperCaseAscii(c);
        }
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, int32_t column, int32_t row, std::string& text,
                                     CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&) {
        static_cast<CDialogLayoutExport*>(owner)->GetCell(column, row, text, colour, highlighted);
    });
    m_grid->SetOnCellPress(this, [](void* owner, CAreaGrid*, int32_t, int32_t row) {
        static_cast<CDialogLayoutExport*>(owner)->PressRow(row);
    });
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, int32_t, int32_t row) {
        static_cast<CDialogLayoutExport*>(owner)->DoubleClickRow(row);
    });
    AddChild(m_grid);

    // Only an export has the name field. m_name stays null for an import, so code shared by both
    // modes has to test it.
    if (exporting) {
        m_name = new CAreaEditField(this, false, true);
        m_name->SetName("Selected file");
        m_name->SetLabel("Selected file", true);
        m_name->SetLabelWidth(120);
        // The dialog types into it; the field never takes keys itself.
        m_name->SetReadOnly(true);
        AddChild(m_name);
    }

    if (m_browser) {
        // Observing comes before the browser's own Refresh, so what that call notifies already
        // reaches OnNotify. The grid and the buttons must exist by then, because OnNotify and
        // Refresh use them without a test.
        Observe(m_browser);
        ObserveEntries();
        m_browser->Refresh();
    }
    Refresh();
    // Scrolling waits until Refresh has given the grid its row count.
    if (m_browser && m_browser->GetSelection() >= 0)
        m_grid->ScrollToRow(m_browser->GetSelection(), true);
    if (m_exporting)
        SetTextInput(true);
}

CDialogLayoutExport::~CDialogLayoutExport()
{
    // Ends the text input that the constructor started, under the same condition, so the two calls
    // stay paired.
    if (m_exporting)
        SetTextInput(false);
    m_entries.Clear(this);
}

bool CDialogLayoutExport::IsPlainName(const std::string& name)
{
    // The limit counts bytes, not characters, so a name in multi-byte text reaches it sooner. Two
    // dots in a row are refused wherever they stand, as in "a..b.csv".
    return name.size() <= kMaxNameBytes && name.find("..") == std::string::npos && CDialogFile::IsPlainName(name);
}

bool CDialogLayoutExport::TypedNameRefused() const
{
    // Text is judged only once m_nameTyped is set. Until then this returns false whatever the
    // field holds, so a half-typed name is not shown in red.
    return m_nameTyped && m_name && !IsPlainName(m_name->GetText());
}

std::string CDialogLayoutExport::GetChosenPath() const
{
    if (!m_browser)
        return {};
    if (m_nameTyped) {
        if (!m_name || TypedNameRefused())
            return {};
        const std::string folder = m_browser->GetPath();
        if (folder.empty())
            return {};
        // The separator is added only where the folder lacks one: "/shows" and "plan.csv" give
        // "/shows/plan.csv", while "/" gives "/plan.csv".
        return folder.back() == '/' ? folder + m_name->GetText() : folder + "/" + m_name->GetText();
    }
    return m_browser->GetSelectedPath();
}

CPrxFile* CDialogLayoutExport::EntryAt(int32_t row) const
{
    // The sign is tested before the cast, since -1 would turn into row 4294967295. A selection of
    // -1 can therefore be passed straight in.
    return m_browser && row >= 0 ? m_browser->GetEntry(static_cast<uint32_t>(row)) : nullptr;
}

void CDialogLayoutExport::Refresh()
{
    m_grid->SetRowCount(m_browser ? m_browser->GetCount() : 0u);
    const CPrxFile* selected = m_browser ? EntryAt(m_browser->GetSelection()) : nullptr;
    const bool usable = selected && !selected->IsDirectory() && selected->MatchesFilter();
    // A name being typed can be pressed for: the press gives it the
    // extension and takes it.
    const bool typing = m_name && !m_name->GetText().empty();
    // Once a name has been taken, it alone decides and the selected entry no longer counts. Before
    // that, either a selected file that passes the filter or some text in the field is enough. An
    // import has no field, so there only the selected file counts.
    m_action->SetEnabled(m_nameTyped ? !TypedNameRefused() : (usable || typing));
    if (m_name)
        m_name->SetTextColour(TypedNameRefused() ? kRed : GetTextColour());
}

void CDialogLayoutExport::GetCell(int32_t column, int32_t row, std::string& text, CColourRgba& colour,
                                  bool& highlighted) const
{
    colour = GetTextColour();
    const CPrxFile* entry = EntryAt(row);
    if (!entry)
        return;
    // EntryAt gives an entry only when there is a browser, so m_browser needs no test of its own
    // here. The highlight is decided before the filter, so a selected file that fails the filter
    // is not dimmed.
    highlighted = m_browser->GetSelection() == row;
    if (highlighted)
        colour = GetBackgroundColour();
    else if (!entry->IsDirectory() && !entry->MatchesFilter())
        colour = colour.Scaled(0.5f);
    switch (column) {
    case 0:
        text = entry->IsDirectory() ? "<" + entry->GetFileName() + ">" : entry->GetFileName();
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

void CDialogLayoutExport::PressRow(int32_t row)
{
    const CPrxFile* entry = EntryAt(row);
    if (!entry)
        return;
    // Pressing a file copies its name into the field and drops the typed state, so GetChosenPath
    // goes back to the browser's selection. Pressing a folder leaves text and flag alone: a name
    // typed earlier is then joined to whatever folder the browser shows.
    if (!entry->IsDirectory()) {
        if (m_name)
            m_name->SetText(entry->GetFileName(), false);
        m_nameTyped = false;
        Refresh();
    }
    m_browser->Click(row);
}

void CDialogLayoutExport::DoubleClickRow(int32_t row)
{
    const CPrxFile* entry = EntryAt(row);
    // Folders, files that fail the filter and rows without an entry are left to the browser. Only
    // a file that passes the filter can end the dialog from here.
    if (!entry || entry->IsDirectory() || !entry->MatchesFilter()) {
        if (m_browser)
            m_browser->DblClick(row);
        return;
    }
    if (m_name)
        m_name->SetText(entry->GetFileName(), false);
    m_nameTyped = false;
    // The path is the selected entry's: it must be this one.
    if (m_browser->GetSelection() != row) {
        // With row 2 selected and a double click on row 5, the chosen path would still be that of
        // row 2. So the click is passed on and the dialog stays open; a further double click ends
        // it once the browser reports row 5 as selected.
        m_browser->Click(row);
        Refresh();
        return;
    }
    SetDialogResult(1);
}

void CDialogLayoutExport::OnButton(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogLayoutExport*>(owner);
    if (button == dialog->m_action)
        dialog->OnAction();
    else if (button == dialog->m_cancel)
        dialog->SetDialogResult(2);
}

void CDialogLayoutExport::OnAction()
{
    // A new name takes two presses. With "plan" in the field and no csv path chosen yet, the first
    // press changes the text to "plan.csv" and sets m_nameTyped. The second finds
    // "/shows/plan.csv" and either ends the dialog or asks about overwriting.
    const std::string path = GetChosenPath();
    if (!path.empty() && CompareNoCase(ExtensionOf(path), kExtension) == 0) {
        // A typed name of a file that is there already overwrites it only
        // when the operator says so.
        if (m_exporting && m_nameTyped && m_browser && m_browser->FindByName(m_name->GetText()) && !GetModalChild()) {
            m_question = new CDialogMessage(this);
            m_question->SetCaption("Export Matrix Layout", true);
            m_question->SetMessage("The file exists already. Overwrite it?", true);
            m_question->SetDetail(m_name->GetText(), false);
            m_question->ShowCancel(true);
            // The answer does not arrive here: OnAction returns and OnDialogClosed carries on when
            // the question closes.
            OpenDialog(m_question, false);
            return;
        }
        SetDialogResult(1);
        return;
    }
    // This is also reached when a name already taken was edited to another extension; "plan.txt"
    // then becomes "plan.csv" and needs another press.
    if (!m_exporting || !m_name || TypedNameRefused())
        return;
    // A name that ends in the extension already, in whatever case, is
    // taken as it was typed.
    const std::string typed = m_name->GetText();
    const size_t dot = typed.rfind('.');
    // Whatever follows the last dot is replaced, not kept: "plan.v2" becomes "plan.csv", while
    // "plan.CSV" stays as it is.
    if (CompareNoCase(ExtensionOf(typed), kExtension) != 0)
        m_name->SetText((dot == std::string::npos ? typed : typed.substr(0, dot)) + "." + kExtension, false);
    m_nameTyped = true;
    Refresh();
}

void CDialogLayoutExport::OnDialogClosed(CArea2* dialog, int32_t result)
{
    if (dialog != m_question)
        return;
    // The pointer is cleared for every answer. An answer other than 1 leaves the typed name in
    // place, so the operator can change it and press again.
    m_question = nullptr;
    if (result == 1)
        SetDialogResult(1);
}

void CDialogLayoutExport::ObserveEntries()
{
    // The old set is dropped first, so entries no longer listed are not watched on and the set
    // holds just the present list.
    m_entries.Clear(this);
    if (m_browser)
        m_browser->ObserveEntries(this, &m_entries);
}

void CDialogLayoutExport::OnNotify(CSubject* subject, uint32_t notification)
{
    if (!subject)
        return;
    if (m_browser && subject == m_browser) {
        if (notification == NOTIFY_RELEASE) {
            // Unobserve needs the pointer, so it comes before the reset. With m_browser null,
            // Refresh gives the grid no rows and GetChosenPath returns an empty string.
            Unobserve(m_browser);
            m_entries.Clear(this);
            m_browser = nullptr;
            Refresh();
            return;
        }
        // These three notifications keep the set of watched entries. Any other one is treated as a
        // possible change of the list, so the entries are observed anew.
        if (notification != NOTIFY_SELECTION && notification != kNotifyFolder && notification != NOTIFY_FILENAME)
            ObserveEntries();
        if (notification != NOTIFY_FILENAME)
            m_grid->Invalidate();
        Refresh();
        return;
    }
    if (!m_entries.Contains(subject))
        return;
    // An entry being released is only taken out of the set. The return keeps the code below from
    // asking it for its index.
    if (notification == NOTIFY_RELEASE) {
        m_entries.Remove(this, subject);
        return;
    }
    Refresh();
    if (const auto* entry = dynamic_cast<const CPrxFile*>(subject))
        m_grid->InvalidateRow(entry->GetIndex());
}

void CDialogLayoutExport::OnKeyDown(int key, bool& handled)
{
    if (m_name) {
        std::string text = m_name->GetText();
        bool typed = false;
        // Keys that edit the name are used up here and never reach the buttons. Other keys, and
        // every key in an import, go on to WorkButtons.
        ApplyKeyToText(TranslateKeyCode(key), text, typed);
        if (typed) {
            m_name->SetText(text, false);
            Refresh();
            handled = true;
            return;
        }
    }
    dialog_look::WorkButtons(key, true, m_action, m_cancel);
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE)
        handled = true;
}

void CDialogLayoutExport::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_action, m_cancel))
        handled = true;
}

void CDialogLayoutExport::Layout()
{
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), h));
    // The column is shared out among five slots, the first three empty, which puts the two buttons
    // at its end.
    DistributeAreas({nullptr, nullptr, nullptr, m_action, m_cancel}, CRect(w - 100, 0, 100, h), 4, false);
    const int32_t x = m_caption->GetWidth() + 4;
    // With x at 44 and w at 800 this is 652. The lower limit of 0 keeps a narrow dialog from
    // giving a negative width.
    const int32_t width = std::max(w - 100 - 4 - x, 0);
    int32_t bottom = h;
    if (m_name) {
        m_name->SetRect(CRect(x, h - 30, width, 30));
        bottom = h - 30 - 4;
    }
    m_grid->SetRect(CRect(x, 0, width, std::max(bottom, 0)));
    m_grid->SetColumnWidth(1, 80);
    m_grid->SetColumnWidth(2, 60);
    m_grid->SetColumnWidth(3, 60);
    // Set last, because the width for the name column is asked of the grid once the other three
    // are fixed.
    m_grid->SetColumnWidth(0, m_grid->GetSpreadColumnWidth(0, 0));
}
