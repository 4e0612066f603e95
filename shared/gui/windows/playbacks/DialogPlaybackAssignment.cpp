/*
 * Lets the operator pick one cuelist from a grid and gives it to playbacks. Two states run side by
 * side: m_answer, settled here at the moment of a pick, and the engine's cuelist selection,
 * reached through m_selection, which decides the rows drawn highlighted. Grid picks come in
 * through OnChosen and OnPick, which set m_answer and pass the same edit to the selection. Reports
 * from the engine return through OnNotify, which redraws the list. The order of use is
 * SetPlaybacks, a dialog result of 1, then AssignTo, which sends m_answer as it stands at that
 * moment.
 */
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"

#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/windows/cues/CuelistIcons.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/WatchSet.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/selection/PrxSelectionCuelist.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr std::int32_t kColumnWidth = 100;

} // namespace

// A null hub leaves the proxies null, and the methods below test for that, so the list is then
// empty. The static handlers cast their owner back from void* to this class, so the pointer given
// to the grid and the buttons must be of exactly this type.
CDialogPlaybackAssignment::CDialogPlaybackAssignment(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, kWidth, kHeight)
    , m_hub(hub)
    , m_cues(hub ? hub->GetCueManager() : nullptr)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionCuelist() : nullptr)
    , m_watch(std::make_unique<CWatchSet>())
{
    SetName("CDialogPlaybackAssignment");
    SetBackgroundColour(dialog_look::Background());
    m_caption = CAreaCaptionBar::CreateInto(this, false);
    m_caption->SetCaption("Assign Playback", true, false);
    m_list = new Grid(this, false);
    m_list->SetName("cuelists");
    m_list->SetColumnCount(3);
    m_list->SetHeaderCallback(this, &CDialogPlaybackAssignment::OnHeader);
    m_list->m_typedCellOwner = this;
    m_list->m_typedCell = &CDialogPlaybackAssignment::OnCell;
    m_list->m_countOwner = this;
    m_list->m_count = &CDialogPlaybackAssignment::OnCount;
    m_list->m_itemOwner = this;
    m_list->m_item = &CDialogPlaybackAssignment::OnItem;
    m_list->m_chosenOwner = this;
    m_list->m_chosen = &CDialogPlaybackAssignment::OnChosen;
    m_list->SetOnCellDoubleClick(this, &CDialogPlaybackAssignment::OnDoubleClick);
    AddChild(m_list);
    auto makeButton = [this](const char* text) {
        auto* button = new CAreaButtonSoft(this, false);
        button->SetName(text);
        button->SetText(text, true);
        button->SetOnClick(this, &CDialogPlaybackAssignment::OnButtonClick);
        AddChild(button);
        return button;
    };
    m_clear = makeButton("Clear");
    m_cancel = makeButton("Cancel");
    m_ok = makeButton("Ok");
    if (m_selection)
        Observe(m_selection);
    if (m_cues) {
        // Watching the manager reports changes to the list of cuelists, while ObserveCuelists
        // fills m_watch with the single cuelists. OnNotify tells the two apart by the subject.
        Observe(m_cues);
        m_cues->ObserveCuelists(this, m_watch.get());
    }
    // Layout uses the caption, the buttons and the grid, so it has to wait until they exist.
    Layout();
    UpdateRows();
    m_list->Invalidate();
    ScrollToSelection();
}

CDialogPlaybackAssignment::~CDialogPlaybackAssignment()
{
    m_watch->Clear(this);
    if (m_cues)
        Unobserve(m_cues);
    if (m_selection)
        Unobserve(m_selection);
}

void CDialogPlaybackAssignment::SetPlayback(CPrxPlayback* playback)
{
    SetPlaybacks({playback});
}

void CDialogPlaybackAssignment::SetPlaybacks(const std::vector<CPrxPlayback*>& playbacks)
{
    // The old answer, the follow mode and the selection go first, so that a playback without a
    // cuelist, or an empty vector, leaves no choice behind from an earlier call.
    m_answer = nullptr;
    m_followSelection = false;
    if (m_selection)
        m_selection->Clear();
    // With playbacks labelled "Intro" and "Chase" the dialog opens on "Intro". The first entry may
    // be null, as SetPlayback passes its argument on untested.
    CPrxPlayback* first = playbacks.empty() ? nullptr : playbacks.front();
    if (first && m_cues) {
        const std::string label = first->GetLabel();
        CPrxCuelist* cuelist = label.empty() ? nullptr : m_cues->FindCuelist(label);
        if (cuelist) {
            m_answer = cuelist;
            if (m_selection)
                m_selection->Add(cuelist);
        }
    }
    UpdateRows();
    m_list->Invalidate();
    ScrollToSelection();
}

void CDialogPlaybackAssignment::AssignTo(const std::vector<CPrxPlayback*>& playbacks) const
{
    // The edits are gathered before one Send. A null m_answer is passed on too, so confirming
    // without a cuelist still edits the playbacks, while null playbacks add nothing and an empty
    // batch is not sent.
    CMacroBatch batch;
    for (CPrxPlayback* playback : playbacks)
        if (playback)
            playback->AddAssignment(batch, m_answer);
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

void CDialogPlaybackAssignment::ScrollToSelection()
{
    // m_answer comes first because the selection may still hold what the engine reported before
    // the latest pick.
    CPrxCuelist* shown = m_answer;
    if (!shown && m_selection)
        shown = m_selection->GetItem(0);
    if (shown && m_cues) {
        const std::int32_t position = m_cues->IndexOf(shown);
        if (position >= 0)
            m_list->ScrollToRow(position, true);
    }
}

bool CDialogPlaybackAssignment::IsSelected(const CPrxCuelist* cuelist) const
{
    // Answers from the selection and not from m_answer, so a row's highlight can change later than
    // the pick itself.
    return cuelist && m_selection && m_selection->Contains(cuelist);
}

void CDialogPlaybackAssignment::UpdateRows()
{
    if (!m_cues)
        return;
    // A negative count would wrap in the cast, -1 becoming 4294967295 rows. OnCount uses the same
    // floor of 0, so the grid gets one number from both.
    m_list->SetRowCount(static_cast<std::uint32_t>(std::max(m_cues->GetCount(), 0)));
    m_list->SetVisible(true);
}

// ---------------------------------------------------------------------------
// The list

std::string CDialogPlaybackAssignment::GetHeaderText(std::int32_t column) const
{
    switch (column) {
    case 0: return CAreaServices::Translate("Cuelists", true);
    case 1: return CAreaServices::Translate("Attributes", true);
    case 2: return CAreaServices::Translate("Targets", true);
    default: return std::string();
    }
}

void CDialogPlaybackAssignment::GetCellContent(std::int32_t column, std::int32_t row, std::string& text,
                                               CColourRgba& colour, bool& highlighted,
                                               std::vector<CQuorvixImage>& icons) const
{
    // A row without a cuelist leaves the outputs as the grid passed them in.
    CPrxCuelist* cuelist = m_cues ? m_cues->GetCuelist(row) : nullptr;
    if (!cuelist)
        return;
    switch (column) {
    case 0:
        text = cuelist->GetLabel();
        break;
    case 1:
        cuelist_icons::AddAttributeIcons(icons, *cuelist);
        break;
    case 2:
        cuelist_icons::AddTargetIcons(icons, *cuelist, m_fixtures);
        break;
    default:
        break;
    }
    highlighted = IsSelected(cuelist);
    colour = highlighted ? GetBackgroundColour() : GetTextColour();
}

void CDialogPlaybackAssignment::OnHeader(void* owner, CAreaGrid*, std::int32_t column, std::string& text)
{
    text = static_cast<CDialogPlaybackAssignment*>(owner)->GetHeaderText(column);
}

void CDialogPlaybackAssignment::OnCell(void* owner, Grid*, std::int32_t column, std::int32_t row, std::string& text,
                                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons,
                                       float&)
{
    static_cast<CDialogPlaybackAssignment*>(owner)->GetCellContent(column, row, text, colour, highlighted, icons);
}

std::int32_t CDialogPlaybackAssignment::OnCount(void* owner, Grid*)
{
    auto* self = static_cast<CDialogPlaybackAssignment*>(owner);
    return self->m_cues ? std::max(self->m_cues->GetCount(), 0) : 0;
}

CPrxCuelist* CDialogPlaybackAssignment::OnItem(void* owner, Grid*, std::int32_t row)
{
    auto* self = static_cast<CDialogPlaybackAssignment*>(owner);
    return self->m_cues ? self->m_cues->GetCuelist(row) : nullptr;
}

void CDialogPlaybackAssignment::OnChosen(void* owner, Grid* grid, std::int32_t reason)
{
    // The grid's reason goes into OnPick unchanged as the kind, so the two numberings must stay
    // the same.
    static_cast<CDialogPlaybackAssignment*>(owner)->OnPick(reason, grid->m_chosenItems);
}

void CDialogPlaybackAssignment::OnPick(std::int32_t kind, const std::vector<CPrxCuelist*>& cuelists)
{
    // Ends the following begun by Up or Down; otherwise the next selection report would replace
    // the picked answer with the selection's first item.
    m_followSelection = false;
    switch (kind) {
    case 0:
        m_answer = nullptr;
        if (m_selection)
            m_selection->Clear();
        break;
    case 1:
        // Adding does not move an existing answer: with A as the answer, adding B and C keeps A;
        // with no answer, B becomes it.
        if (!cuelists.empty() && !m_answer)
            m_answer = cuelists.front();
        if (m_selection)
            m_selection->AddList(cuelists);
        break;
    case 2:
        // The engine makes the list the selection in this order: its first
        // is the answer the selection will hold.
        m_answer = cuelists.empty() ? nullptr : cuelists.front();
        if (m_selection)
            m_selection->SetList(cuelists);
        break;
    case 3:
        // IsSelected must still describe the state before the toggle here, so this loop has to run
        // ahead of ToggleList. An unselected cuelist is about to be selected and takes the answer;
        // of several, the last one wins.
        for (CPrxCuelist* cuelist : cuelists) {
            if (!cuelist)
                continue;
            if (!IsSelected(cuelist)) {
                m_answer = cuelist;
            } else if (cuelist == m_answer) {
                // Toggled off: the first other cuelist still selected.
                m_answer = nullptr;
                // Cuelists toggled in the same call are passed over, since they are about to leave
                // the selection. With A, B and C selected and A the answer, toggling A and B skips
                // B and makes C the answer. If no other is left, the answer stays null.
                for (std::size_t i = 0; m_selection && i < m_selection->GetCount(); ++i) {
                    CPrxCuelist* other = m_selection->GetItem(i);
                    if (other && other != cuelist &&
                        std::find(cuelists.begin(), cuelists.end(), other) == cuelists.end()) {
                        m_answer = other;
                        break;
                    }
                }
            }
        }
        if (m_selection)
            m_selection->ToggleList(cuelists);
        break;
    default:
        return;
    }
    m_list->Invalidate();
}

void CDialogPlaybackAssignment::OnDoubleClick(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    auto* self = static_cast<CDialogPlaybackAssignment*>(owner);
    // Sets no answer itself but closes with the one m_answer holds. A click on a row without a
    // cuelist leaves the dialog open.
    if (self->m_cues && self->m_cues->GetCuelist(row))
        self->SetDialogResult(1);
}

void CDialogPlaybackAssignment::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CDialogPlaybackAssignment*>(owner)->OnButton(button);
}

void CDialogPlaybackAssignment::OnButton(CAreaButton* button)
{
    if (button == m_ok) {
        SetDialogResult(1);
    } else if (button == m_cancel) {
        // m_answer and the selection stay as they are; the result of 2 is what tells the opener
        // not to assign.
        SetDialogResult(2);
    } else if (button == m_clear) {
        // Emptied before the result is set, so that GetCuelist and AssignTo already work with no
        // cuelist when the opener sees result 1.
        m_answer = nullptr;
        m_followSelection = false;
        if (m_selection)
            m_selection->Clear();
        UpdateRows();
        m_list->Invalidate();
        SetDialogResult(1);
    }
}

// ---------------------------------------------------------------------------
// Notifications and keys

void CDialogPlaybackAssignment::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_cues && subject == static_cast<CSubject*>(m_cues)) {
        if (notification == NOTIFY_MODIFIED || notification == NOTIFY_RELEASE)
            return;
        // Cuelists may have come or gone, so the single observations are renewed together with the
        // row count.
        m_cues->ObserveCuelists(this, m_watch.get());
        UpdateRows();
        m_list->Invalidate();
        return;
    }
    if (m_selection && subject == static_cast<CSubject*>(m_selection)) {
        if (notification != NOTIFY_UNKNOWN && notification != NOTIFY_LIST)
            return;
        // An empty selection keeps the former answer instead of clearing it.
        if (m_followSelection && m_selection->GetItem(0)) {
            m_answer = m_selection->GetItem(0);
            ScrollToSelection();
        }
        m_list->Invalidate();
        UpdateRows();
        return;
    }
    if (!m_watch->Contains(subject))
        return;
    // The cast rests on the Contains test above: ObserveCuelists is what fills m_watch, so a
    // subject in it is a cuelist.
    auto* cuelist = static_cast<CPrxCuelist*>(subject);
    if (notification == NOTIFY_MODIFIED)
        return;
    if (notification == NOTIFY_RELEASE) {
        // m_answer is a plain pointer and must not outlive the cuelist, or AssignTo would hand on
        // a dangling one.
        if (cuelist == m_answer)
            m_answer = nullptr;
        m_watch->Remove(this, subject);
        return;
    }
    if (m_cues) {
        const std::int32_t position = m_cues->IndexOf(cuelist);
        if (position >= 0)
            m_list->InvalidateRow(position);
    }
}

CAreaButton* CDialogPlaybackAssignment::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return m_ok;
    case SDLK_ESCAPE: return m_cancel;
    // Clear also closes the dialog with result 1, so Delete confirms with no cuelist.
    case SDLK_DELETE: return m_clear;
    default: return nullptr;
    }
}

void CDialogPlaybackAssignment::OnKeyDown(int key, bool& handled)
{
    // Set for each key, even one with no use here, unlike the bundle dialog, which leaves unused
    // keys to the caller.
    handled = true;
    if (CAreaButton* button = ButtonOfKey(key)) {
        button->SimulatePress();
        return;
    }
    if ((key == SDLK_DOWN || key == SDLK_UP) && m_selection) {
        if (key == SDLK_DOWN)
            m_selection->Next();
        else
            m_selection->Previous();
        // The scroll below still works from the present m_answer; OnNotify scrolls again once the
        // stepped selection is reported.
        m_followSelection = true;
        ScrollToSelection();
    }
}

void CDialogPlaybackAssignment::OnKeyUp(int key, bool& handled)
{
    handled = true;
    if (CAreaButton* button = ButtonOfKey(key))
        button->SimulateRelease();
}

void CDialogPlaybackAssignment::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), height));
    DistributeAreas({nullptr, nullptr, nullptr, nullptr, m_clear, m_ok, m_cancel},
                    CRect(width - kColumnWidth, 0, kColumnWidth, height), 1, false);
    // The list fills the space between the caption and the button column, so both are placed
    // first. With left at 44 and m_ok at x 600 it is 600 - 4 - 44 = 552 wide, and max keeps a
    // narrow dialog from giving a negative width.
    const std::int32_t left = m_caption->GetX() + m_caption->GetWidth() + 4;
    m_list->SetRect(CRect(left, m_caption->GetY(), std::max(m_ok->GetX() - 4 - left, 0), height - m_caption->GetY()));
}
