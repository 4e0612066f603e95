/*
 * Asks how a recording is to be stored and passes the answer to the grid as a method number, with
 * a cue row for Replace. Clicks arrive in OnButton; ButtonOfKey maps keys to the same buttons,
 * which are then pressed and released as if by hand. In mode 0 the dialog also shows a cue list
 * through m_cues, and OnCuesChanged keeps Replace enabled only while a row is chosen. Other modes
 * have no list, no Insert and no Append, so those pointers stay null and are tested before use.
 */
#include "gui/windows/queries/DialogQuery.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace {

const CColourRgba kDefaultText(255, 255, 255, 255);
constexpr std::uint32_t kNotifyLanguage = 120;
constexpr std::int32_t kGap = 8;

} // namespace

CDialogQuery::CDialogQuery(CArea2* parent, CProxyStagorin* hub, CPrxDashboardGrid* grid, std::int32_t mode)
    : CArea2(parent, false, 350, 250)
    , m_grid(grid)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_mode(mode)
    , m_cues(this, hub ? hub->GetSelectionPlayback() : nullptr, this, &CDialogQuery::OnCuesChanged)
{
    SetName("CDialogQuery");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    AddChild(m_captionBar);
    if (m_mode == 0) {
        m_insert = MakeButton("Insert");
        m_append = MakeButton("Append");
        // The list has half the dialog: numbers narrow, labels the rest.
        m_cues.MakeGrid(32);
    }
    m_replace = MakeButton("Replace");
    m_merge = MakeButton("Merge");
    m_cancel = MakeButton("Cancel");
    // Append is the default beside the cue list, Replace in modes 1 and 2. Any other mode leaves
    // m_default null, so no button gets the default text colour.
    if (m_mode == 0)
        m_default = m_append;
    else if (m_mode == 1 || m_mode == 2)
        m_default = m_replace;
    if (m_default)
        m_default->SetTextColour(kDefaultText);
    SetCaptions();
    // Laid out first: the list centres the chosen row in the rows it shows.
    Layout();
    if (m_options)
        Observe(m_options);
    // OnCuesChanged uses m_replace, so the buttons have to exist before the list starts to report.
    m_cues.Start();
}

CDialogQuery::~CDialogQuery() = default;

CAreaButtonSoft* CDialogQuery::MakeButton(const char* text)
{
    auto* button = new CAreaButtonSoft(this, false);
    button->SetName(text);
    button->SetOnClick(this, &CDialogQuery::OnButton);
    AddChild(button);
    return button;
}

void CDialogQuery::SetCaptions()
{
    m_captionBar->SetCaption("Record Method", true, false);
    const std::pair<CAreaButtonSoft*, const char*> captions[] = {
        {m_append, "Append"}, {m_insert, "Insert"}, {m_replace, "Replace"}, {m_merge, "Merge"}, {m_cancel, "Cancel"}};
    // Runs again when the language changes. Null entries are buttons this mode does not have.
    for (const auto& [button, text] : captions)
        if (button)
            button->SetText(text, true);
    if (CAreaGrid* list = m_cues.GetGrid())
        list->Invalidate();
}

// ---------------------------------------------------------------------------
// Answers

void CDialogQuery::OnButton(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogQuery*>(owner);
    // Without a grid there is nobody to answer, so no button has an effect, Cancel included.
    if (!dialog->m_grid)
        return;
    // A method of -1 means no answer, so a button that matches none of the five sends nothing. A
    // cue of -1 goes with every method except Replace.
    std::int32_t method = -1;
    std::int32_t cue = -1;
    if (button == dialog->m_append) {
        method = kAppend;
    } else if (button == dialog->m_insert) {
        method = kInsert;
    } else if (button == dialog->m_replace) {
        // In mode 0 only a cue row the operator can see is replaced.
        if (dialog->m_mode == 0 && !dialog->m_cues.HasChosenRow())
            return;
        method = kReplace;
        cue = dialog->m_cues.GetChosenRow();
    } else if (button == dialog->m_merge) {
        method = kMerge;
    } else if (button == dialog->m_cancel) {
        method = kCancel;
    }
    if (method >= 0)
        dialog->m_grid->AnswerRecordQuery(method, cue);
}

// ---------------------------------------------------------------------------
// The cue list

void CDialogQuery::OnCuesChanged(void* owner)
{
    auto* dialog = static_cast<CDialogQuery*>(owner);
    // Without a list Replace does not depend on a chosen row and is left as it is.
    if (dialog->m_cues.GetGrid())
        dialog->m_replace->SetEnabled(dialog->m_cues.HasChosenRow());
}

void CDialogQuery::SetCuelist(CPrxCuelist* cuelist)
{
    m_cues.SetCuelist(cuelist);
}

void CDialogQuery::ChooseRow(std::int32_t row)
{
    m_cues.ChooseRow(row);
}

void CDialogQuery::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // The cue list sees each notification first; one that it takes does not reach the language
    // check.
    if (m_cues.OnNotify(subject, notification))
        return;
    if (m_options && subject == m_options && notification == kNotifyLanguage)
        SetCaptions();
}

// ---------------------------------------------------------------------------
// Keys

CAreaButtonSoft* CDialogQuery::ButtonOfKey(int key, bool& handled) const
{
    handled = true;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // Without a default button the key is taken all the same.
        return m_default;
    case SDLK_ESCAPE:
    case SDLK_c:
        return m_cancel;
    case SDLK_a:
        handled = m_append != nullptr;
        return m_append;
    case SDLK_i:
    case SDLK_INSERT:
        handled = m_insert != nullptr;
        return m_insert;
    case SDLK_m:
        return m_merge;
    case SDLK_r:
        return m_replace;
    default:
        handled = false;
        return nullptr;
    }
}

void CDialogQuery::OnKeyDown(int key, bool& handled)
{
    // A flag of its own, because ButtonOfKey writes false for a foreign key and would wipe out a
    // true that the caller passed in.
    bool mine = false;
    CAreaButtonSoft* button = ButtonOfKey(key, mine);
    if (!mine)
        return;
    handled = true;
    // A disabled button takes no press.
    if (button)
        button->SimulatePress();
}

void CDialogQuery::OnKeyUp(int key, bool& handled)
{
    bool mine = false;
    CAreaButtonSoft* button = ButtonOfKey(key, mine);
    if (!mine)
        return;
    handled = true;
    // A key that went down before the dialog opened has pressed no button here, so letting it go
    // must not release one.
    if (button && button->IsPressed())
        button->SimulateRelease();
}

// ---------------------------------------------------------------------------
// Layout

void CDialogQuery::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t left = m_captionBar->GetX() + m_captionBar->GetWidth() + kGap;
    // The limits at 0 keep the size from turning negative in a dialog smaller than its margins. At
    // a height of 250, 250 - 2 * 8 = 234 remain for the buttons.
    const CRect content(left, kGap, std::max(0, w - left - kGap), std::max(0, h - 2 * kGap));
    std::vector<CArea2*> buttons;
    // This order is the order on screen. Leaving out null buttons lets the remaining ones share
    // the whole height.
    for (CAreaButtonSoft* button : {m_append, m_insert, m_replace, m_merge, m_cancel})
        if (button)
            buttons.push_back(button);
    DistributeAreas(buttons, content, kGap, false);
    // Only mode 0 has m_insert and a list; in other modes the lines below would use null pointers.
    if (m_mode != 0)
        return;
    const CRect insert = m_insert->GetRect();
    // The list starts in the right half of Insert's row, 4 past the middle. If Insert is at x 48
    // and 294 wide, half is (294 - 4) / 2 = 145 and the list starts at 48 + 145 + 4 = 197.
    // Insert's rectangle is read before the button is narrowed at the end; it still has the full
    // width here.
    const std::int32_t listLeft = insert.GetX() + (insert.GetWidth() - 4) / 2 + 4;
    const std::int32_t listRight = insert.GetRight();
    const std::int32_t top = insert.GetY();
    // The list stands beside the four buttons from Insert down to Cancel, while Append keeps the
    // full width above it.
    const std::int32_t bottom = m_cancel->GetRect().GetBottom();
    CAreaGrid* list = m_cues.GetGrid();
    list->SetRect(CRect(listLeft, top, std::max(0, listRight - listLeft), std::max(0, bottom - top)));
    m_cues.FitColumns();
    // Laid out even while hidden: the rows it shows decide where it scrolls.
    list->Layout();
    // The buttons under Append take the list's width: the left half.
    for (CAreaButtonSoft* button : {m_insert, m_replace, m_merge, m_cancel})
        button->SetWidth(list->GetWidth());
}
