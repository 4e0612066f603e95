/*
 * Shows the parameters of the first selected pattern in a grid of labels and values, and lets the
 * user edit, copy, paste and step between patterns. Becoming visible or a notification of the
 * selection leads to ShowPattern, which moves the observers to the new pattern, its parameters and
 * its page; OnNotify then keeps caption, grid and buttons current. An edit runs from Change
 * through a modal dialog to OnDialogClosed and on to ApplyToSelection, which writes to the
 * parameter proxies, while a Bool is toggled without a dialog. Hiding the window lets go of the
 * pattern again.
 */
#include "gui/windows/patterns/WindowPattern.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogString.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/files/DialogFile.h"
#include "gui/windows/patterns/DialogFont.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxPatternParameter.h"
#include "proxy/patterns/PrxSelectionPattern.h"
#include "utils/log/LogMessage.h"
#include "utils/patterns/PatternTypeNames.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr const char* kLogSource = "Pattern";
const CColourRgba kCaptionColour(255, 0, 0, 255);
constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
constexpr std::int32_t kButtonColumn = 100;
// Two arrows of 48 with a gap of 4 between them fill the button column's 100, so these two widths
// have to change together.
constexpr std::int32_t kArrowWidth = 48;
constexpr std::int32_t kValueColumn = 1;
// Compared with the parameter's own label, not a translated one: it decides in Change whether a
// String opens the font dialog or the plain text dialog, and limits where a chosen font name is
// written.
constexpr const char* kFontLabel = "Font";
constexpr const char* kColumnTitles[] = {"Label", "Value"};

// Notifications of the shown pattern.
constexpr std::uint32_t kNotifyRedraw = 79;
// These run Refresh, which renews caption, row count and button states; the redraw of a single
// changed cell comes from the parameter's own notification instead.
constexpr std::uint32_t kNotifyRefresh[] = {CPrxPatternParameter::kNotifyValue, 185, 186, 188, 517, NOTIFY_LABEL};

} // namespace

// The hub may be null; the selection and display proxies are then null too, and the methods that
// use them test for that.
CWindowPattern::CWindowPattern(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_selection(hub ? hub->GetSelectionPattern() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
{
    SetName("CWindowPattern");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetTextColour(kCaptionColour);
    AddChild(m_captionBar);

    m_grid = new CAreaGrid(this, true);
    m_grid->SetName("parameters grid");
    m_grid->SetColumnCount(2);
    m_grid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column >= 0 && column < 2)
            text = CAreaServices::Translate(kColumnTitles[column], true);
    });
    m_grid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                     std::string& text, CColourRgba& colour, bool& selected,
                                     std::vector<CQuorvixImage>&) {
        static_cast<CWindowPattern*>(owner)->GetCell(column, row, text, colour, selected);
    });
    // Goes by the Change button's enabled state, so that a double click on a label does no more
    // than the disabled button would.
    m_grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t) {
        auto* window = static_cast<CWindowPattern*>(owner);
        if (window->m_change->IsEnabled())
            window->Change();
    });
    // The Change button depends on which cells are selected, so each change of the selection has
    // to run Refresh.
    m_grid->SetOnSelectionChange(this, [](void* owner, CAreaGrid*) { static_cast<CWindowPattern*>(owner)->Refresh(); });
    AddChild(m_grid);

    m_close = soft_buttons::Add(this, "Close", true, "Close", &CWindowPattern::OnButton);
    m_change = soft_buttons::Add(this, "Change", true, "Change", &CWindowPattern::OnButton);
    m_left = soft_buttons::Add(this, nullptr, false, "previous pattern", &CWindowPattern::OnButton);
    m_right = soft_buttons::Add(this, nullptr, false, "next pattern", &CWindowPattern::OnButton);
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
        m_left->SetIcon(glyphs->GetImage("display", "left", 32));
        m_right->SetIcon(glyphs->GetImage("display", "right", 32));
    }
    Refresh();
}

// Ends the observations that ShowPattern set up for the parameters, the page and the pattern, as
// these subjects can outlive the window.
CWindowPattern::~CWindowPattern()
{
    m_parameterWatch.Clear(this);
    WatchPage(nullptr);
    if (m_pattern)
        Unobserve(m_pattern);
}

// The new colour serves the grid cells through GetCell; the caption bar is given its red again, so
// it does not follow the window's text colour.
void CWindowPattern::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    m_captionBar->SetTextColour(kCaptionColour);
}

std::string CWindowPattern::GetCaptionText() const
{
    if (!m_pattern)
        return std::string();
    return m_pattern->GetLabel() + " [" + PatternTypeName(m_pattern->GetType()) + "]";
}

// A row without a parameter leaves text and selected as the caller passed them. A selected cell is
// drawn with the window's background colour as its text colour.
void CWindowPattern::GetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                             bool& selected)
{
    colour = GetTextColour();
    CPrxPatternParameter* parameter = m_pattern ? m_pattern->GetParameter(row) : nullptr;
    if (!parameter)
        return;
    const CRect area = m_grid->GetSelection();
    // The selection counts in cells, and its far edges are exclusive: X 1, Y 2, width 1, height 3
    // covers the value cells of rows 2, 3 and 4.
    selected = column >= area.GetX() && column < area.GetX() + area.GetWidth() && row >= area.GetY() &&
               row < area.GetY() + area.GetHeight();
    if (selected)
        colour = GetBackgroundColour();
    text = column == 0 ? parameter->GetLabel() : parameter->GetValue().ToDisplayText();
}

// The condition for Change: the selection lies in the value column alone and its first row has a
// parameter. Several rows are allowed; a selection that takes in the label column is not.
bool CWindowPattern::SelectionInValues() const
{
    const CRect area = m_grid->GetSelection();
    return m_pattern && area.GetX() == kValueColumn && area.GetWidth() == 1 && area.GetHeight() > 0 &&
           m_pattern->GetParameter(area.GetY()) != nullptr;
}

// Goes by rows alone, so a selected label counts as much as a selected value, which is what copy
// and paste rely on. Rows past the last parameter are skipped, and a selection of no width gives
// an empty list.
std::vector<CPrxPatternParameter*> CWindowPattern::SelectedParameters() const
{
    std::vector<CPrxPatternParameter*> parameters;
    const CRect area = m_grid->GetSelection();
    if (!m_pattern || area.GetWidth() <= 0)
        return parameters;
    for (std::int32_t row = area.GetY(); row < area.GetY() + area.GetHeight(); ++row)
        if (CPrxPatternParameter* parameter = m_pattern->GetParameter(row))
            parameters.push_back(parameter);
    return parameters;
}

void CWindowPattern::Refresh()
{
    m_captionBar->SetCaption(GetCaptionText(), false, false);
    m_grid->SetRowCount(m_pattern ? m_pattern->GetParameterCount() : 0);
    m_change->SetEnabled(SelectionInValues());
    // Stepping needs a page with at least one pattern, so both arrows are disabled while no
    // pattern is shown.
    const bool steps = m_pattern && m_pattern->GetPage() && m_pattern->GetPage()->GetPatternCount() > 0;
    m_left->SetEnabled(steps);
    m_right->SetEnabled(steps);
}

void CWindowPattern::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowPattern*>(owner)->Click(button);
}

void CWindowPattern::Click(CAreaButton* button)
{
    // The buttons do nothing while a dialog is open, so the pattern cannot be stepped away from
    // under its editor by a click.
    if (GetModalChild())
        return;
    if (button == m_close) {
        if (m_display)
            m_display->PopPage();
    } else if (button == m_change) {
        Change();
    } else if (button == m_left || button == m_right) {
        if (!m_selection)
            return;
        if (button == m_left)
            m_selection->SelectPrevious();
        else
            m_selection->SelectNext();
    }
}

// The first selected row decides which editor opens and supplies its starting value; the other
// selected rows get the result later through ApplyToSelection. The selection is tested here again
// because callers other than the button can arrive.
void CWindowPattern::Change()
{
    if (!SelectionInValues() || GetModalChild())
        return;
    CPrxPatternParameter* parameter = m_pattern->GetParameter(m_grid->GetSelection().GetY());
    const CArgument value = parameter->GetValue();
    // Limits count only if the maximum lies above the minimum. A Float without such a range leaves
    // the dialog's own limits untouched.
    const bool ranged = value.GetMaximum() > value.GetMinimum();
    switch (value.GetKind()) {
    case ArgumentKind::Float:
        m_floatDialog = new CDialogFloat(this);
        m_floatDialog->SetCaption(parameter->GetLabel());
        if (ranged) {
            m_floatDialog->SetMinimum(value.GetMinimum());
            m_floatDialog->SetMaximum(value.GetMaximum());
        }
        m_floatDialog->SetValue(value.GetFloat());
        OpenDialog(m_floatDialog, false);
        break;
    case ArgumentKind::Unsigned:
        m_unsignedDialog = new CDialogUnsigned(this);
        m_unsignedDialog->SetCaption(parameter->GetLabel());
        // Every value carries the range 0 to 1 unless it was given another:
        // a count or an angle ("Orientation" 90) must not stop at 1.
        if (ranged && value.GetMaximum() > 1.0f) {
            m_unsignedDialog->SetMinimum(std::int32_t(value.GetMinimum()));
            m_unsignedDialog->SetMaximum(std::int32_t(value.GetMaximum()));
        } else {
            m_unsignedDialog->SetMinimum(0);
            // The limit is the present value, but at least 65535, so that opening the dialog never
            // puts the value above its maximum: 90 gives 65535 and 100000 gives 100000. The inner
            // minimum comes before the cast because a value above 0x7FFFFFFF would not fit the
            // signed limit.
            m_unsignedDialog->SetMaximum(std::max<std::int32_t>(std::int32_t(std::min<std::uint32_t>(
                                                                    value.GetUnsigned(), 0x7FFFFFFF)),
                                                                65535));
        }
        m_unsignedDialog->SetValue(value.GetUnsigned());
        OpenDialog(m_unsignedDialog, false);
        break;
    case ArgumentKind::String:
        if (parameter->GetLabel() == kFontLabel) {
            m_fontDialog = new CDialogFont(this);
            m_fontDialog->SetFontName(value.GetString());
            OpenDialog(m_fontDialog, false);
        } else {
            m_stringDialog = new CDialogString(this);
            m_stringDialog->SetCaption(parameter->GetLabel());
            m_stringDialog->SetForbiddenCharacters(std::string());
            m_stringDialog->SetText(value.GetString());
            OpenDialog(m_stringDialog, false);
        }
        break;
    case ArgumentKind::Colour:
        m_colourDialog = new CDialogProgrammerColour(this, m_hub);
        m_colourDialog->SetColour(value.GetColour());
        OpenDialog(m_colourDialog, true);
        break;
    case ArgumentKind::Bool:
        // Toggles at once and for the first selected row only; no dialog closes, so
        // ApplyToSelection is not reached and further selected rows keep their values.
        parameter->SetValue(CArgument::CArgumentOfBool(!value.GetBool()));
        break;
    case ArgumentKind::Path:
        m_fileDialog = new CDialogFile(this, m_hub, "Select File");
        m_fileDialog->SetPath(value.GetPath());
        OpenDialog(m_fileDialog, false);
        break;
    default:
        break;
    }
}

// Writes the value to the selected parameters of the same kind, and of the same label if one is
// given, so a mixed selection is left alone where the value does not fit.
void CWindowPattern::ApplyToSelection(std::int32_t kind, const char* label, const CArgument& value)
{
    if (!m_pattern)
        return;
    const CRect area = m_grid->GetSelection();
    // Only rows whose value cell lies inside the selection.
    if (area.GetX() > kValueColumn || area.GetX() + area.GetWidth() <= kValueColumn)
        return;
    for (CPrxPatternParameter* parameter : SelectedParameters())
        if (parameter->GetKind() == kind && (!label || parameter->GetLabel() == label))
            parameter->SetValue(value);
}

// The closing dialog is recognised by its pointer, and its value is read before that pointer is
// cleared. Any result but 1 discards the edit. The rename dialog needs no value written here.
void CWindowPattern::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    const bool ok = result == 1;
    if (dialog == m_floatDialog) {
        if (ok)
            ApplyToSelection(ArgumentKind::Float, nullptr, CArgument::CArgumentOfFloat(m_floatDialog->GetValue()));
        m_floatDialog = nullptr;
    } else if (dialog == m_unsignedDialog) {
        if (ok)
            ApplyToSelection(ArgumentKind::Unsigned, nullptr,
                             CArgument::CArgumentOfUnsigned(m_unsignedDialog->GetValue()));
        m_unsignedDialog = nullptr;
    } else if (dialog == m_stringDialog) {
        if (ok)
            ApplyToSelection(ArgumentKind::String, nullptr, CArgument::CArgumentOfString(m_stringDialog->GetText()));
        m_stringDialog = nullptr;
    } else if (dialog == m_fontDialog) {
        // The label keeps a font name out of other String parameters that happen to be selected
        // along with the font.
        if (ok)
            ApplyToSelection(ArgumentKind::String, kFontLabel,
                             CArgument::CArgumentOfString(m_fontDialog->GetFontName()));
        m_fontDialog = nullptr;
    } else if (dialog == m_colourDialog) {
        if (ok)
            ApplyToSelection(ArgumentKind::Colour, nullptr, CArgument::CArgumentOfColour(m_colourDialog->GetColour()));
        m_colourDialog = nullptr;
    } else if (dialog == m_fileDialog) {
        if (ok)
            ApplyToSelection(ArgumentKind::Path, nullptr, CArgument::CArgumentOfPath(m_fileDialog->GetPath()));
        m_fileDialog = nullptr;
    } else if (dialog == m_renameDialog) {
        m_renameDialog = nullptr;
    }
}

void CWindowPattern::OpenRename()
{
    if (!m_pattern)
        return;
    if (GetModalChild()) {
        // A remote panel must not put a rename over the operator's editor.
        LogMessage(kLogSource, "Rename request for \"pattern\" ignored while a dialog is open", 1);
        return;
    }
    m_renameDialog = new CDialogRename(this, m_pattern->GetPage());
    m_renameDialog->SetPattern(m_pattern, m_pattern->GetPage());
    OpenDialog(m_renameDialog, false);
}

// Takes cut, copy and paste only while the window is visible, shows a pattern and has no dialog
// open; otherwise handled stays as it was. Once taken, a command counts as handled even if there
// is no clipboard.
void CWindowPattern::OnCommand(int code, bool& handled)
{
    if (!IsVisible() || GetModalChild() || !m_pattern)
        return;
    if (code != kCommandCut && code != kCommandCopy && code != kCommandPaste)
        return;
    handled = true;
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard)
        return;
    const std::vector<CPrxPatternParameter*> parameters = SelectedParameters();
    if (code != kCommandPaste) {
        // Cut copies only: a pattern's parameters are fixed by its type.
        clipboard->Clear();
        for (CPrxPatternParameter* parameter : parameters)
            clipboard->Add(CClipboardItem::FromPatternParameter(*parameter));
        return;
    }
    const std::uint32_t count = clipboard->GetCount();
    // An empty clipboard must stop here, as the count is the divisor of the remainder below.
    if (count == 0)
        return;
    std::uint32_t next = 0;
    for (CPrxPatternParameter* parameter : parameters) {
        const CClipboardItem item = clipboard->GetItem(next);
        // The items repeat over the selected rows: two items on five rows go 0, 1, 0, 1, 0. The
        // index moves on even if the kinds differ, so an item that does not fit uses up its row
        // rather than shifting the rest.
        next = (next + 1) % count;
        if (item.GetKind() == ClipboardKind::Parameter &&
            item.GetParameterValue().GetKind() == parameter->GetKind())
            parameter->SetValue(item.GetParameterValue());
    }
}

CAreaButtonSoft* CWindowPattern::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return m_change;
    case SDLK_ESCAPE:
        return m_close;
    case SDLK_LEFT:
        return m_left;
    case SDLK_RIGHT:
        return m_right;
    default:
        return nullptr;
    }
}

void CWindowPattern::OnKeyDown(int key, bool& handled)
{
    if (CAreaButtonSoft* button = ButtonOfKey(key)) {
        soft_buttons::WorkByKey(button, true, handled);
        // A key that belongs to a button is used up here whatever the button makes of it, so it
        // does not travel further.
        handled = true;
    }
}

void CWindowPattern::OnKeyUp(int key, bool& handled)
{
    if (CAreaButtonSoft* button = ButtonOfKey(key)) {
        // A release counts only for a button that is held down, so a key whose press went
        // elsewhere does not work the button.
        if (button->IsPressed())
            soft_buttons::WorkByKey(button, false, handled);
        handled = true;
    }
}

// Moves the observation to another page, or to none for null, and takes its pattern count as the
// baseline against which OnNotify detects removed patterns.
void CWindowPattern::WatchPage(CPrxPatternPage* page)
{
    if (page == m_page)
        return;
    if (m_page)
        Unobserve(m_page);
    m_page = page;
    m_seenPatterns = page ? page->GetPatternCount() : 0;
    if (m_page)
        Observe(m_page);
}

// The one place where the shown pattern changes. Old observations end before new ones begin, and
// the grid selection is reset because its rows belonged to the previous pattern.
void CWindowPattern::ShowPattern(CPrxPattern* pattern)
{
    if (pattern == m_pattern)
        return;
    if (m_pattern)
        Unobserve(m_pattern);
    m_pattern = pattern;
    m_parameterWatch.Clear(this);
    if (m_pattern)
        Observe(m_pattern);
    WatchPage(m_pattern ? m_pattern->GetPage() : nullptr);
    m_grid->SetSelection(CRect(0, 0, 0, 0));
    // Runs the full update by way of the pattern branch, which also observes the parameters;
    // m_pattern must be set by now, since that branch compares against it. For null OnNotify
    // returns at once, hence the separate refresh below.
    OnNotify(m_pattern, NOTIFY_UNKNOWN);
    if (!m_pattern) {
        Refresh();
        m_grid->Invalidate();
    }
}

void CWindowPattern::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_pattern && subject == m_pattern) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // The set of parameters may have changed, so they are observed anew before the row
            // count and cells are renewed.
            m_pattern->ObserveParameters(this, &m_parameterWatch);
            Refresh();
            m_grid->Invalidate();
        } else if (notification == kNotifyRedraw) {
            m_grid->Invalidate();
        } else if (std::find(std::begin(kNotifyRefresh), std::end(kNotifyRefresh), notification) !=
                   std::end(kNotifyRefresh)) {
            Refresh();
        }
        return;
    }
    if (m_parameterWatch.Contains(subject)) {
        auto* parameter = dynamic_cast<CPrxPatternParameter*>(subject);
        if (notification == NOTIFY_RELEASE) {
            m_parameterWatch.Remove(this, subject);
        } else if (notification == CPrxPatternParameter::kNotifyValue || notification == NOTIFY_LABEL) {
            // The index serves as the grid row, so one changed value redraws one row; -1 stands
            // for no row.
            const std::int32_t row = parameter ? parameter->GetIndex() : -1;
            if (row >= 0)
                m_grid->InvalidateRow(row);
        }
        return;
    }
    if (m_page && subject == m_page) {
        if (notification == NOTIFY_RELEASE) {
            m_page = nullptr;
        } else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            const std::uint32_t count = m_page->GetPatternCount();
            // Only a falling count matters: from 5 to 4 clears the selection, while from 4 to 5
            // just moves the baseline.
            const bool shrunk = count < m_seenPatterns;
            m_seenPatterns = count;
            // The proxies left over now stand for other patterns.
            if (shrunk && m_selection)
                m_selection->Clear();
        }
        return;
    }
    if (m_selection && subject == m_selection) {
        // The window follows the first selected item, and a released selection shows no pattern.
        ShowPattern(notification == NOTIFY_RELEASE ? nullptr : m_selection->GetItem(0));
        return;
    }
    if (m_display && subject == m_display) {
        // The display's text acts as a request here: the word "pattern" asks for the rename
        // dialog.
        if (notification == CPrxDashboardDisplay::kNotifyText && m_display->GetText() == "pattern")
            OpenRename();
    }
}

void CWindowPattern::OnVisibilityChanged()
{
    if (IsVisible()) {
        subject_lists::Observe(*this, m_selection, m_display);
        m_close->SetText("Close", true);
        m_change->SetText("Change", true);
        ShowPattern(m_selection ? m_selection->GetItem(0) : nullptr);
        // ShowPattern returns early if the pattern is unchanged, for example null both before and
        // after, so the controls are refreshed here in any case.
        Refresh();
    } else {
        subject_lists::Unobserve(*this, m_selection, m_display);
        // Also ends the observation of the parameters and the page, so a hidden window does not
        // follow changes; showing it again fetches the current selection.
        ShowPattern(nullptr);
    }
}

void CWindowPattern::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t x = std::max(w - kButtonColumn, 0);
    // "Change", two empty rows, the arrows and "Close".
    std::vector<CRect> rows;
    // Five rows with four gaps of 4: a height of 300 gives (300 - 16) / 5 = 56, so the rows start
    // at 0, 60, 120, 180 and 240. The lower bound of 0 keeps a very small window from giving
    // negative heights.
    const std::int32_t rowHeight = std::max((h - 4 * 4) / 5, 0);
    for (int i = 0; i < 5; ++i)
        rows.emplace_back(x, i * (rowHeight + 4), kButtonColumn, rowHeight);
    m_change->SetRect(rows[0]);
    m_left->SetRect(CRect(x, rows[3].GetY(), kArrowWidth, rowHeight));
    m_right->SetRect(CRect(w - kArrowWidth, rows[3].GetY(), kArrowWidth, rowHeight));
    m_close->SetRect(rows[4]);
    const std::int32_t left = m_captionBar->GetWidth() + 4;
    // The grid takes what remains between the caption bar and the button column, with a gap of 4
    // on either side, and shrinks to no width rather than a negative one.
    m_grid->SetRect(CRect(left, 0, std::max(x - 4 - left, 0), h));
}
