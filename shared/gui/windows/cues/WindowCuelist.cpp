/*
 * Shows one cuelist as two grids sharing a rectangle, its cues or its targets, beside radios and
 * buttons for its settings, and turns clicks, keys, commands and dialog answers into calls on the
 * proxies. The grids ask back through callbacks for counts, items and cell contents, so a change
 * appears once the affected rows are invalidated. The cuelist shown is the first of the cuelist
 * selection; edits go out to the cuelist, cue and target proxies, and OnNotify brings the window
 * up to date when they report. Observation follows visibility: showing the window observes the
 * selections and reloads, hiding it lets go of the cuelist and empties both watches.
 */
#include "gui/windows/cues/WindowCuelist.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaGroup.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/cues/DialogCueNumber.h"
#include "gui/windows/cues/DialogDuration.h"
#include "gui/windows/cues/DialogSelectFixture.h"
#include "gui/windows/cues/ProgressFraction.h"
#include "gui/windows/operator/FixtureClass.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/clipboard/ClipboardItem.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "proxy/selection/PrxSelectionCueTarget.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// These indices also address kCueTitles and the width tables in FitCueColumns, so a new column
// needs an entry in each. ChangeAllowed further relies on the four time columns lying side by
// side, 4 to 7, in the order wait, delay, fade in, fade out.
constexpr std::int32_t kColumns = 10;
constexpr std::int32_t kColumnCue = 0;
constexpr std::int32_t kColumnPosition = 1;
constexpr std::int32_t kColumnLabel = 2;
constexpr std::int32_t kColumnCondition = 3;
constexpr std::int32_t kColumnWait = 4;
constexpr std::int32_t kColumnDelay = 5;
constexpr std::int32_t kColumnFadeIn = 6;
constexpr std::int32_t kColumnFadeOut = 7;
constexpr std::int32_t kColumnTasks = 8;
constexpr std::int32_t kColumnLink = 9;

// Precedence, release time and repeat arrive from the cuelist and refresh the controls; condition,
// wait, link and number arrive from a single cue and redraw its row.
constexpr std::uint32_t kNotifyCondition = 90;
constexpr std::uint32_t kNotifyWait = 91;
constexpr std::uint32_t kNotifyPrecedence = 83;
constexpr std::uint32_t kNotifyReleaseTime = 196;
constexpr std::uint32_t kNotifyLink = 265;
constexpr std::uint32_t kNotifyNumber = 266;
constexpr std::uint32_t kNotifyRepeat = 291;

constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
constexpr int kCommandSelectAll = 10;

const CColourRgba kYellow(255, 255, 0, 255);
const CColourRgba kGreen(0, 255, 0, 255);
const CColourRgba kRed(255, 0, 0, 255);
// Indexed by a cue's run phase in the position column, so its length of four must match the bound
// tested there.
const CColourRgba kPhaseColours[] = {CColourRgba(87, 253, 233, 255), kYellow, kGreen, kRed};

const char* const kCueTitles[kColumns] = {"cue",   "position", "label",    "condition", "wait",
                                          "delay", "fade in",  "fade out", "Tasks",     "Link"};

// The time a time column of the cue grid shows.
CTime CueTime(const CPrxCue& cue, std::int32_t column)
{
    // Fade out is the default case, so callers must pass one of the four time columns;
    // DoubleClickCue and Change do so by their case labels.
    switch (column) {
    case kColumnWait:
        return cue.GetWait();
    case kColumnDelay:
        return cue.GetDelay();
    case kColumnFadeIn:
        return cue.GetFadeIn();
    default:
        return cue.GetFadeOut();
    }
}

} // namespace

// With a null hub the eight proxy pointers stay null, so code that uses one has to test it first.
// The children are built before SetMode runs at the end, because that lays them out and fills
// them.
CWindowCuelist::CWindowCuelist(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_fixtureSelection(hub ? hub->GetSelectionFixture() : nullptr)
    , m_cuelistSelection(hub ? hub->GetSelectionCuelist() : nullptr)
    , m_targetSelection(hub ? hub->GetSelectionCueTarget() : nullptr)
    , m_cueSelection(hub ? hub->GetSelectionCue() : nullptr)
    , m_actionSelection(hub ? hub->GetSelectionAction() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
{
    SetName("CWindowCuelist");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));

    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetTextColour(kYellow);
    AddChild(m_caption);

    m_targetGrid = new TargetGrid(this, true);
    m_targetGrid->SetName("target grid");
    // Column 0 holds the running number, column 1 the target's label with the icon of its fixture.
    m_targetGrid->SetColumnCount(2);
    m_targetGrid->SetFixedColumns(false);
    // Both grids draw their cells from their sources alone: a scroll or a
    // running cue draws only the cells that changed.
    m_targetGrid->SetKeepsCells(true);
    m_targetGrid->SetColumnWidth(0, 60);
    m_targetGrid->SetColumnWidth(1, 300);
    AddChild(m_targetGrid);
    m_cueGrid = new CueGrid(this, true);
    m_cueGrid->SetName("cue grid");
    m_cueGrid->SetColumnCount(kColumns);
    m_cueGrid->SetFixedColumns(false);
    m_cueGrid->SetKeepsCells(true);
    AddChild(m_cueGrid);

    // The callbacks capture nothing and get the window back from the owner pointer, so the type
    // they cast to must be the type of the pointer registered here.
    m_targetGrid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        text = column == 0 ? std::string("#") : CAreaServices::Translate("target", true);
    });
    m_cueGrid->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        // The title table is indexed directly, so a column outside 0 to 9 must leave the text
        // alone.
        if (column >= 0 && column < kColumns)
            text = CAreaServices::Translate(kCueTitles[column], true);
    });
    m_targetGrid->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                           std::string& text, CColourRgba& colour, bool& highlighted,
                                           std::vector<CQuorvixImage>& icons) {
        static_cast<CWindowCuelist*>(owner)->GetTargetCell(column, row, text, colour, highlighted, icons);
    });
    // The cue grid has a cell callback of its own kind because its cells also carry a progress
    // value for a bar; the icon list goes unused for cues.
    m_cueGrid->m_typedCellOwner = this;
    m_cueGrid->m_typedCell = [](void* owner, CueGrid*, std::int32_t column, std::int32_t row, std::string& text,
                                CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&, float& progress) {
        static_cast<CWindowCuelist*>(owner)->GetCueCell(column, row, text, colour, highlighted, progress);
    };
    // The count is read from the cuelist at the time of asking and is 0 when none is shown.
    // RefreshControls sets the grid's row count separately, and the two must agree.
    m_cueGrid->m_countOwner = this;
    m_cueGrid->m_count = [](void* owner, CueGrid*) -> std::int32_t {
        const CPrxCuelist* cuelist = static_cast<CWindowCuelist*>(owner)->m_cuelist;
        return cuelist ? static_cast<std::int32_t>(cuelist->GetCount()) : 0;
    };
    m_cueGrid->m_itemOwner = this;
    m_cueGrid->m_item = [](void* owner, CueGrid*, std::int32_t row) -> CPrxCue* {
        return static_cast<CWindowCuelist*>(owner)->CueAt(row);
    };
    // The grid leaves the picked items in m_chosenItems and passes just the reason; CueChosen
    // combines the two into a selection call.
    m_cueGrid->m_chosenOwner = this;
    m_cueGrid->m_chosen = [](void* owner, CueGrid*, std::int32_t reason) {
        static_cast<CWindowCuelist*>(owner)->CueChosen(reason);
    };
    m_targetGrid->m_countOwner = this;
    m_targetGrid->m_count = [](void* owner, TargetGrid*) -> std::int32_t {
        const CPrxCuelist* cuelist = static_cast<CWindowCuelist*>(owner)->m_cuelist;
        return cuelist ? static_cast<std::int32_t>(cuelist->GetCountTarget()) : 0;
    };
    m_targetGrid->m_itemOwner = this;
    m_targetGrid->m_item = [](void* owner, TargetGrid*, std::int32_t row) -> CPrxCueTarget* {
        const CPrxCuelist* cuelist = static_cast<CWindowCuelist*>(owner)->m_cuelist;
        // The sign is tested before the cast because row -1 would become the index 4294967295.
        return cuelist && row >= 0 ? cuelist->GetTarget(static_cast<std::uint32_t>(row)) : nullptr;
    };
    m_targetGrid->m_chosenOwner = this;
    m_targetGrid->m_chosen = [](void* owner, TargetGrid*, std::int32_t reason) {
        static_cast<CWindowCuelist*>(owner)->TargetChosen(reason);
    };
    m_cueGrid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row) {
        static_cast<CWindowCuelist*>(owner)->DoubleClickCue(column, row);
    });
    m_targetGrid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t) {
        static_cast<CWindowCuelist*>(owner)->DoubleClickTarget();
    });
    // Whether Change is enabled depends on the selected columns too, so the buttons are worked out
    // again when the grid's rectangle changes, even if the selected cues stay the same.
    m_cueGrid->SetOnSelectionChange(this, [](void* owner, CAreaGrid*) {
        static_cast<CWindowCuelist*>(owner)->RefreshControls();
    });

    // The buttons share one click handler, and Click tells them apart by comparing pointers.
    m_add = soft_buttons::Add(this, "Add", true, "Add", &CWindowCuelist::OnButtonClick);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CWindowCuelist::OnButtonClick);
    // A long press on Remove clears the whole list on view instead of removing the selected items.
    m_remove->SetOnLongPress(this, &CWindowCuelist::OnRemoveLongPress);
    m_edit = soft_buttons::Add(this, "Edit", true, "Edit", &CWindowCuelist::OnButtonClick);
    m_change = soft_buttons::Add(this, "Change", true, "Change", &CWindowCuelist::OnButtonClick);
    m_close = soft_buttons::Add(this, "Close", true, "Close", &CWindowCuelist::OnButtonClick);

    m_releaseGroup = new CAreaGroup(this);
    m_releaseGroup->SetName("release group");
    m_releaseGroup->SetTitle("Release Time", true);
    m_releaseGroup->SetCallback(this, [](void* owner, CAreaGroup*) {
        static_cast<CWindowCuelist*>(owner)->OpenReleaseDialog();
    });
    AddChild(m_releaseGroup);
    m_releaseLabel = new CAreaLabel(m_releaseGroup, false, false);
    m_releaseLabel->SetAlignment(2);
    m_releaseLabel->SetLabelFontSize(12);
    // The label covers the group's content area, so it opens the same dialog as the group;
    // otherwise a press on the time itself would depend on the label passing it on.
    m_releaseLabel->SetOnPress(this, [](void* owner, CAreaLabel*) {
        static_cast<CWindowCuelist*>(owner)->OpenReleaseDialog();
    });
    m_releaseGroup->AddChild(m_releaseLabel);

    // The item index is the precedence value handed to the cuelist and read back from it, so the
    // order of the two items is fixed: 0 is HTP, 1 is LTP.
    m_precedence = new CAreaRadio(this, 2);
    m_precedence->SetName("precedence");
    m_precedence->SetItemText(0, "HTP");
    m_precedence->SetItemText(1, "LTP");
    m_precedence->SetOnChange(this, [](void* owner, CAreaRadio* radio) {
        auto* window = static_cast<CWindowCuelist*>(owner);
        // The radio can be operated while no cuelist is shown; the choice is then dropped.
        if (window->m_cuelist)
            window->m_cuelist->SetPrecedence(radio->GetSelection());
    });
    AddChild(m_precedence);
    // The item index serves directly as the mode passed to SetMode, and SetMode writes the mode
    // back as the index.
    m_view = new CAreaRadio(this, 2);
    m_view->SetName("view");
    m_view->SetItemText(0, CAreaServices::Translate("Cues"));
    m_view->SetItemText(1, CAreaServices::Translate("Targets"));
    m_view->SetOnChange(this, [](void* owner, CAreaRadio* radio) {
        static_cast<CWindowCuelist*>(owner)->SetMode(static_cast<std::int32_t>(radio->GetSelection()));
    });
    AddChild(m_view);
    // As with the precedence, the item index is the cuelist's repeat value, so the names must keep
    // their order; 3 is Off.
    m_loop = new CAreaRadio(this, 4);
    m_loop->SetName("loop");
    const char* const loops[] = {"Loop", "Bounce", "Random", "Off"};
    for (std::uint32_t i = 0; i < 4; ++i)
        m_loop->SetItemText(i, CAreaServices::Translate(loops[i]));
    m_loop->SetOnChange(this, [](void* owner, CAreaRadio* radio) {
        auto* window = static_cast<CWindowCuelist*>(owner);
        if (window->m_cuelist)
            window->m_cuelist->SetRepeat(radio->GetSelection());
    });
    AddChild(m_loop);
    m_chase = new CAreaCheckbox(this, true);
    m_chase->SetName("chase");
    m_chase->SetOnChange(this, [](void* owner, CAreaCheckbox* box) {
        auto* window = static_cast<CWindowCuelist*>(owner);
        if (window->m_cuelist)
            window->m_cuelist->SetChase(box->IsChecked());
    });
    AddChild(m_chase);

    // This comes after the last child is created: SetCaptions and SetMode reach the buttons, both
    // grids, the radios and the release group without testing for null.
    SetCaptions();
    SetMode(kModeCues);
    if (m_cueSelection && m_cueSelection->GetItem(0))
        m_cueGrid->ScrollToRow(m_cueSelection->GetItem(0)->GetIndex(), true);
    if (m_targetSelection && m_targetSelection->GetItem(0))
        m_targetGrid->ScrollToRow(static_cast<CPrxCueTarget*>(m_targetSelection->GetItem(0))->GetIndex(), true);
}

CWindowCuelist::~CWindowCuelist()
{
    // The watches need to be told which observer to detach, so they are emptied here, while the
    // window still exists as a whole.
    m_cueWatch.Clear(this);
    m_targetWatch.Clear(this);
}

// ---- Showing ------------------------------------------------------------

void CWindowCuelist::ShowCuelist(CPrxCuelist* cuelist)
{
    // Selection notifications can name the cuelist already shown; returning here spares the
    // watches a needless rebuild.
    if (cuelist == m_cuelist)
        return;
    if (m_cuelist)
        Unobserve(m_cuelist);
    m_cuelist = cuelist;
    if (m_cuelist) {
        Observe(m_cuelist);
        // The hand-made NOTIFY_UNKNOWN sends the new cuelist through the same path as a complete
        // change: watches rebuilt, controls refreshed, both grids redrawn.
        OnNotify(m_cuelist, NOTIFY_UNKNOWN);
    } else {
        // Without a cuelist there are no cues or targets to follow, and RefreshControls sets both
        // row counts to 0.
        m_cueWatch.Clear(this);
        m_targetWatch.Clear(this);
        RefreshControls();
        m_cueGrid->Invalidate();
    }
}

// Brings the two watch sets in line with the cuelist's present targets and cues; the cuelist fills
// them, with this window as the observer. It has to run whenever the lists may have changed as a
// whole, or OnNotify would not recognise new items as its own.
void CWindowCuelist::RebuildWatches()
{
    if (!m_cuelist) {
        m_cueWatch.Clear(this);
        m_targetWatch.Clear(this);
        return;
    }
    m_cuelist->ObserveTargets(this, &m_targetWatch);
    m_cuelist->ObserveCues(this, &m_cueWatch);
}

// Switches between the two grids. It also runs with an unchanged mode when the window is shown,
// because the visibility of the grids and of four buttons depends on both the mode and the window.
// RefreshControls comes last since the button states depend on m_mode.
void CWindowCuelist::SetMode(std::int32_t mode)
{
    // A value other than kModeTargets counts as kModeCues, so m_mode holds one of the two from
    // here on.
    m_mode = mode == kModeTargets ? kModeTargets : kModeCues;
    m_view->SetSelection(static_cast<std::uint32_t>(m_mode));
    const bool cues = m_mode == kModeCues;
    m_cueGrid->SetVisible(cues && IsVisible());
    m_targetGrid->SetVisible(!cues && IsVisible());
    for (CAreaButtonSoft* button : {m_add, m_remove, m_edit, m_change})
        button->SetVisible(IsVisible());
    // The focus matters beyond drawing: OnKeyDown looks at it to decide whether the arrow keys
    // move the cue selection or the target selection.
    SetFocus(cues ? static_cast<CArea2*>(m_cueGrid) : m_targetGrid);
    Layout();
    RefreshControls();
}

// Runs again on a change of language. The grids are redrawn as well because their titles and cell
// words such as "Halt" or "Chase" are translated while being drawn.
void CWindowCuelist::SetCaptions()
{
    m_add->SetText("Add", true);
    m_remove->SetText("Remove", true);
    m_edit->SetText("Edit", true);
    m_change->SetText("Change", true);
    m_close->SetText("Close", true);
    m_releaseGroup->SetTitle("Release Time", true);
    m_chase->SetText("Chase", true);
    m_cueGrid->Invalidate();
    m_targetGrid->Invalidate();
}

// True when the selection proxy exists, even if no cue is selected. Code that needs a cue must
// still test the count or the first item.
bool CWindowCuelist::HasCueSelection() const
{
    return m_cueSelection != nullptr;
}

// Gives null for a negative row or without a cuelist, and callers treat null as a row with no cue,
// so they can loop over a grid rectangle without checking its bounds.
CPrxCue* CWindowCuelist::CueAt(std::int32_t row) const
{
    return m_cuelist && row >= 0 ? m_cuelist->GetCue(static_cast<std::uint32_t>(row)) : nullptr;
}

std::vector<CPrxCue*> CWindowCuelist::SelectedCues() const
{
    return selection_calls::Items(m_cueSelection);
}

// Decides from the leftmost column and the width of the grid's rectangle whether Change has
// something to edit. Both the button state and Change itself rely on it, so a new editable column
// needs a case here and one in Change.
bool CWindowCuelist::ChangeAllowed() const
{
    if (!m_cuelist || !HasCueSelection() || m_mode != kModeCues)
        return false;
    const CRect rect = m_cueGrid->GetSelection();
    const std::int32_t x = rect.GetX();
    const std::int32_t w = rect.GetWidth();
    const bool chase = m_cuelist->GetChase();
    // A label and a task list belong to one cue, so those two columns refuse a selection of
    // several cues.
    const bool one = m_cueSelection->GetCount() == 1;
    switch (x) {
    case kColumnCue:
        return w == 1;
    case kColumnLabel:
        return w == 1 && one;
    case kColumnCondition:
        return w == 1 && !chase;
    // A time rectangle may span several columns as long as it stays within the time columns. From
    // wait (4) a width of 4 covers columns 4 to 7, while 5 would reach Tasks (8). The limits for
    // delay and fade in shrink by one column each for the same reason.
    case kColumnWait:
        return w < 5 && !chase;
    case kColumnDelay:
        return w < 4 && !chase;
    case kColumnFadeIn:
        return w < 3 && !chase;
    case kColumnFadeOut:
        return w == 1 && !chase;
    case kColumnTasks:
        return w == 1 && one;
    case kColumnLink:
        return w == 1;
    // The position column has no case of its own, so a rectangle that starts there cannot be
    // changed, even when it reaches into the label column.
    default:
        return false;
    }
}

// Brings the caption, setting controls, row counts and button states in line with the cuelist. It
// reads the cuelist and writes to the widgets, so it can follow any notification that might affect
// one of them.
void CWindowCuelist::RefreshControls()
{
    if (!m_cuelist || !HasCueSelection()) {
        m_captionText = "unknown";
        m_caption->SetCaption(m_captionText, false, false);
        m_releaseLabel->SetText("", false, false);
        m_cueGrid->SetRowCount(0);
        m_targetGrid->SetRowCount(0);
        for (CAreaButtonSoft* button : {m_add, m_remove, m_edit, m_change})
            button->SetEnabled(false);
        // The neutral state without a cuelist: repeat Off (3), precedence LTP (1) and no chase.
        m_loop->SetSelection(3);
        m_precedence->SetSelection(1);
        m_chase->SetChecked(false);
        return;
    }
    m_captionText = m_cuelist->GetLabel();
    m_caption->SetCaption(m_captionText, false, false);
    m_releaseLabel->SetText(m_cuelist->GetReleaseTime().ToDurationText(), false, false);
    m_precedence->SetSelection(m_cuelist->GetPrecedence());
    m_loop->SetSelection(m_cuelist->GetRepeat());
    m_chase->SetChecked(m_cuelist->GetChase());
    m_cueGrid->SetRowCount(m_cuelist->GetCount());
    // The widths depend on the cues as well as on the grid, since a longer text can need a wider
    // column.
    FitCueColumns();
    m_targetGrid->SetRowCount(m_cuelist->GetCountTarget());
    if (m_mode == kModeCues) {
        // Cues and targets share the limit kMaximumItems; Add goes grey once the list on view has
        // reached it.
        m_add->SetEnabled(m_cuelist->GetCount() < kMaximumItems);
        m_remove->SetEnabled(m_cuelist->GetCount() > 0);
        m_edit->SetEnabled(m_cueSelection->GetCount() == 1);
        m_change->SetEnabled(ChangeAllowed());
    } else {
        m_add->SetEnabled(m_cuelist->GetCountTarget() < kMaximumItems);
        m_remove->SetEnabled(m_cuelist->GetCountTarget() > 0);
        // Edit and Change work on cues, so they stay off in target mode; targets are renamed by a
        // double click instead.
        m_edit->SetEnabled(false);
        m_change->SetEnabled(false);
    }
}

// ---- Cells ----------------------------------------------------------------

void CWindowCuelist::GetCueCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                bool& highlighted, float& progress) const
{
    // Colour and progress get values before the cue is looked up, so a row without a cue still
    // returns defined ones; its text and highlight stay as the caller passed them.
    colour = GetTextColour();
    progress = 0.0f;
    const CPrxCue* cue = CueAt(row);
    if (!cue)
        return;
    // The highlight comes from the cue selection proxy, not from the grid, so the row shows what
    // is selected in the proxy and changes when that reports.
    highlighted = m_cueSelection && m_cueSelection->Contains(cue);
    // Text on a highlighted row is derived from the background colour instead of the text colour.
    const CColourRgba plain = highlighted ? GetBackgroundColour().Scaled(0.5f) : GetTextColour();
    colour = plain;
    // A cue was found, so m_cuelist cannot be null from here on.
    const bool chase = m_cuelist->GetChase();
    const double position = cue->GetPosition().GetTotalSeconds();
    const double wait = cue->GetWait().GetTotalSeconds();
    const double delay = cue->GetDelay().GetTotalSeconds();
    const double fadeIn = cue->GetFadeIn().GetTotalSeconds();
    const double fadeOut = cue->GetFadeOut().GetTotalSeconds();
    char buffer[32];
    switch (column) {
    case kColumnCue:
        text = cue->GetNumber().ToText();
        // Marks the cuelist's current cue. A change of the current index therefore needs a redraw
        // of the cells, which NOTIFY_INDEX triggers.
        if (m_cuelist->GetCurrentIndex() == row)
            text += ">";
        break;
    case kColumnPosition: {
        text = cue->GetPosition().ToText(false, true, true);
        const std::uint32_t phase = cue->GetRunPhase();
        // A phase of 4 or more lies beyond the colour table and keeps the plain colour.
        colour = phase < 4 ? kPhaseColours[phase] : plain;
        // Both fades start after the delay and run side by side, so the longer one sets the total.
        // With a delay of 2 s, a fade in of 3 s and a fade out of 5 s the total is 7 s, and
        // position 3.5 is passed as 3.5 of 7.
        progress = ProgressFraction(position, delay + std::max(fadeIn, fadeOut));
        break;
    }
    case kColumnLabel:
        text = cue->GetLabel();
        break;
    case kColumnCondition:
        // In a chase the word replaces the condition, as it does for the times below;
        // ChangeAllowed and DoubleClickCue refuse to edit these cells in that case.
        if (chase) {
            text = CAreaServices::Translate("Chase");
            break;
        }
        switch (cue->GetCondition()) {
        case 0:
            text = CAreaServices::Translate("Halt");
            colour = kYellow;
            break;
        case 1:
            text = CAreaServices::Translate("Follow");
            colour = kGreen;
            break;
        case 2:
            text = CAreaServices::Translate("Wait");
            colour = kGreen;
            break;
        default:
            text = CAreaServices::Translate("Unknown");
            break;
        }
        break;
    case kColumnWait:
        // A Follow or Wait cue stands at minus its wait until it starts, so
        // its bar fills while it waits; a Halt cue does not wait.
        text = chase ? CAreaServices::Translate("Chase") : cue->GetWait().ToDurationText();
        // With a wait of 4 s the position starts at -4, which gives 0 of 4; at -1 it gives 3 of 4.
        progress = cue->GetCondition() == 0 ? 0.0f : ProgressFraction(position + wait, wait);
        break;
    case kColumnDelay:
        text = chase ? CAreaServices::Translate("Chase") : cue->GetDelay().ToDurationText();
        progress = ProgressFraction(position, delay);
        break;
    case kColumnFadeIn:
        text = chase ? CAreaServices::Translate("Chase") : cue->GetFadeIn().ToDurationText();
        // The fade starts when the delay is over, so the delay is taken off first. With a delay of
        // 2 s and a fade in of 4 s, position 3 gives 1 of 4; during the delay the first argument
        // is negative.
        progress = ProgressFraction(position - delay, fadeIn);
        break;
    case kColumnFadeOut:
        text = chase ? CAreaServices::Translate("Chase") : cue->GetFadeOut().ToDurationText();
        // A fade out equal to the fade in is dimmed, so that one which differs stands out in the
        // column.
        if (cue->GetFadeOut().Equals(cue->GetFadeIn()))
            colour = highlighted ? GetBackgroundColour().Scaled(0.25f)
                                 : GetTextColour().Scaled(0.5f);
        progress = ProgressFraction(position - delay, fadeOut);
        break;
    case kColumnTasks: {
        // A cue without an action counts as having no tasks and shows a dash.
        const std::uint32_t tasks = cue->GetAction() ? cue->GetAction()->GetTaskCount() : 0;
        if (tasks == 0) {
            text = "-";
        } else {
            std::snprintf(buffer, sizeof buffer, "%u", tasks);
            text = buffer;
        }
        break;
    }
    case kColumnLink:
        // A link whose major number is 0 means that the cue has no link.
        text = cue->GetLink().GetMajor() == 0 ? std::string("-") : cue->GetLink().ToText();
        break;
    default:
        break;
    }
}

void CWindowCuelist::GetTargetCell(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                   bool& highlighted, std::vector<CQuorvixImage>& icons) const
{
    colour = GetTextColour();
    CPrxCueTarget* target = m_cuelist && row >= 0 ? m_cuelist->GetTarget(static_cast<std::uint32_t>(row)) : nullptr;
    if (!target)
        return;
    // As for cues, the highlight follows the selection proxy and not the grid's own rectangle.
    highlighted = m_targetSelection && m_targetSelection->Contains(target);
    if (highlighted)
        colour = GetBackgroundColour().Scaled(0.5f);
    if (column == 0) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%i", row + 1);
        text = buffer;
        return;
    }
    text = target->GetLabel();
    // A target is tied to its fixture by the label alone. If no fixture has that label, the target
    // is shown in red, which replaces the highlight colour too, and gets no icon.
    CPrxFixtureSub* fixture = m_fixtures ? m_fixtures->FindByLabel(text) : nullptr;
    if (!fixture) {
        colour = kRed;
        return;
    }
    fixture_class::AddIcon(icons, fixture);
}

// ---- Selections -----------------------------------------------------------

void CWindowCuelist::CueChosen(std::int32_t reason)
{
    if (!m_cueSelection)
        return;
    // This is a copy, so the list stays intact even if applying the selection makes the grid
    // change its own. The grid's highlight is not touched here; it follows when the selection
    // reports back.
    const std::vector<CPrxCue*> chosen = m_cueGrid->m_chosenItems;
    selection_calls::Apply(*m_cueSelection, reason, chosen);
}

void CWindowCuelist::TargetChosen(std::int32_t reason)
{
    if (!m_targetSelection)
        return;
    // Built from iterators because a vector of target pointers does not convert to a vector of
    // pointers to their base class, though each element does.
    const std::vector<CPrxCueTargetItem*> chosen(m_targetGrid->m_chosenItems.begin(),
                                                 m_targetGrid->m_chosenItems.end());
    selection_calls::Apply(*m_targetSelection, reason, chosen);
}

// Runs when the target selection reports a change, and carries that selection over to the fixture
// selection. OnNotify calls it only after matching the subject to m_targetSelection, so that
// pointer is not tested here.
void CWindowCuelist::MirrorTargetSelection()
{
    for (CPrxCueTargetItem* item : m_targetSelection->GetChanged())
        if (auto* target = static_cast<CPrxCueTarget*>(item))
            m_targetGrid->InvalidateRow(target->GetIndex());
    m_targetGrid->Invalidate();
    RefreshControls();
    if (!m_fixtureSelection || !m_fixtures)
        return;
    // Targets whose label matches no fixture are left out, so the list can be shorter than the
    // target selection, or empty.
    std::vector<CPrxFixtureSub*> fixtures;
    for (CPrxCueTargetItem* item : m_targetSelection->GetItems())
        if (CPrxFixtureSub* fixture = m_fixtures->FindByLabel(static_cast<CPrxCueTarget*>(item)->GetLabel()))
            fixtures.push_back(fixture);
    m_fixtureSelection->SetList(fixtures);
}

// Rows and cue indices are the same numbers, so the cue's index serves as the row. An empty
// selection scrolls nothing.
void CWindowCuelist::ScrollToFirstCue()
{
    if (m_cueSelection && m_cueSelection->GetItem(0))
        m_cueGrid->ScrollToRow(m_cueSelection->GetItem(0)->GetIndex(), false);
}

void CWindowCuelist::ScrollToFirstTarget()
{
    if (m_targetSelection && m_targetSelection->GetItem(0))
        m_targetGrid->ScrollToRow(static_cast<CPrxCueTarget*>(m_targetSelection->GetItem(0))->GetIndex(), false);
}

// ---- Double clicks, Change and dialogs ---------------------------------------

void CWindowCuelist::OpenCueDuration(const CTime& time)
{
    // The member is set before the dialog opens because OnDialogClosed recognises a dialog by
    // comparing it with these members.
    m_cueDuration = CDialogDuration::CreateInto(this);
    m_cueDuration->SetDuration(time);
    OpenDialog(m_cueDuration, false);
}

// The number and link dialogs are of the same class, so the member passed as slot is what tells
// OnDialogClosed whether the answer renumbers cues or sets a link.
void CWindowCuelist::OpenNumberDialog(CDialogCueNumber*& slot, const char* caption, const CCueNumber& number)
{
    slot = CDialogCueNumber::CreateInto(this);
    slot->SetCaption(caption);
    slot->SetNumber(number);
    OpenDialog(slot, false);
}

void CWindowCuelist::OpenReleaseDialog()
{
    // The release group can be pressed while no cuelist is shown, and then there is no time to
    // start from.
    if (!m_cuelist)
        return;
    m_releaseDuration = CDialogDuration::CreateInto(this);
    m_releaseDuration->SetDuration(m_cuelist->GetReleaseTime());
    m_releaseDuration->SetCaption("Set CueList Release time");
    OpenDialog(m_releaseDuration, false);
}

void CWindowCuelist::DoubleClickCue(std::int32_t column, std::int32_t row)
{
    CPrxCue* cue = CueAt(row);
    if (!m_cuelist || !cue || !m_cueSelection)
        return;
    // The clicked cue becomes the selection before an editor opens. The answer to a time dialog
    // goes by the grid's rectangle nonetheless, as OnDialogClosed shows.
    m_cueSelection->Set(cue);
    const bool chase = m_cuelist->GetChase();
    switch (column) {
    case kColumnCue:
        OpenNumberDialog(m_numberDialog, "Set Number", cue->GetNumber());
        break;
    case kColumnLabel:
        // OnDialogClosed takes no result from this dialog and just forgets the pointer, so the cue
        // handed over here is all it gets from the window.
        m_renameDialog = new CDialogRename(this, m_cuelist);
        m_renameDialog->SetCue(cue);
        OpenDialog(m_renameDialog, false);
        break;
    case kColumnCondition:
        // Steps through the conditions in a ring: Halt (0), Follow (1), Wait (2), and back to
        // Halt, since (2 + 1) % 3 is 0.
        if (!chase)
            cue->SetCondition((cue->GetCondition() + 1) % 3);
        break;
    case kColumnWait:
    case kColumnDelay:
    case kColumnFadeIn:
    case kColumnFadeOut:
        if (!chase)
            OpenCueDuration(CueTime(*cue, column));
        break;
    // Position, Tasks and Link do nothing on a double click; the last two are reached through the
    // Change button.
    default:
        break;
    }
}

void CWindowCuelist::DoubleClickTarget()
{
    if (!m_cuelist)
        return;
    // The fixtures picked in this dialog arrive through the fixture selection and are matched to
    // the selected rows in OnDialogClosed.
    m_renameTargetsDialog = CDialogSelectFixture::CreateInto(this, m_hub);
    OpenDialog(m_renameTargetsDialog, false);
}

void CWindowCuelist::Change()
{
    // Testing again here lets the switch below rely on the rectangle's width and on chase being
    // off, whatever state the button was last drawn in.
    if (!ChangeAllowed())
        return;
    const CRect rect = m_cueGrid->GetSelection();
    const std::int32_t x = rect.GetX();
    const std::int32_t y = rect.GetY();
    const std::int32_t h = rect.GetHeight();
    // The top row of the rectangle supplies the starting value for the editors, and OnDialogClosed
    // later writes times and links to the rectangle's rows.
    CPrxCue* first = CueAt(y);
    switch (x) {
    case kColumnCue:
        if (first)
            OpenNumberDialog(m_numberDialog, "Set Number", first->GetNumber());
        break;
    case kColumnLabel:
        // ChangeAllowed counts the selected cues while this counts the rows of the rectangle; the
        // two can differ, so both have to be one.
        if (first && h == 1) {
            m_renameDialog = new CDialogRename(this, m_cuelist);
            m_renameDialog->SetCue(first);
            OpenDialog(m_renameDialog, false);
        }
        break;
    case kColumnCondition:
        if (first) {
            // The next condition is worked out once, from the top row, so a mixed selection ends
            // up uniform: with rows at 1, 0 and 2 the result is 2 in all three.
            const std::uint32_t next = (first->GetCondition() + 1) % 3;
            for (std::int32_t row = y; row < y + h; ++row)
                if (CPrxCue* cue = CueAt(row))
                    cue->SetCondition(next);
        }
        break;
    case kColumnWait:
    case kColumnDelay:
    case kColumnFadeIn:
    case kColumnFadeOut:
        OpenCueDuration(first ? CueTime(*first, x) : CTime());
        break;
    case kColumnTasks: {
        // Without an action window's selection there is nowhere to go.
        const std::vector<CPrxCue*> cues = SelectedCues();
        // The cue comes from the selection here, not from the rectangle, and one without an action
        // has nothing to select.
        if (!m_actionSelection || cues.empty() || !cues.front()->GetAction())
            break;
        // The action is selected before its page is pushed, so the selection is already in place
        // when the page appears.
        m_actionSelection->Set(cues.front()->GetAction());
        if (m_display)
            m_display->PushPage(kActionPage);
        break;
    }
    case kColumnLink:
        if (first)
            OpenNumberDialog(m_linkDialog, "Set Link", first->GetLink());
        break;
    default:
        break;
    }
}

// Finds out which dialog closed by comparing pointers, and resets the matching member before
// looking at the result, so a cancelled dialog leaves no stale pointer behind. The rectangle is
// read now, not when the dialog opened, so the rows selected at this moment receive the answer.
void CWindowCuelist::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    const bool ok = result == 1;
    const CRect rect = m_cueGrid->GetSelection();
    if (dialog == m_cueDuration) {
        m_cueDuration = nullptr;
        if (!ok || !m_cuelist)
            return;
        const CTime time = static_cast<CDialogDuration*>(dialog)->GetDuration();
        for (std::int32_t row = rect.GetY(); row < rect.GetY() + rect.GetHeight(); ++row) {
            CPrxCue* cue = CueAt(row);
            if (!cue)
                continue;
            // The rectangle decides which times are written. One that starts at delay (5) with a
            // width of 2 sets delay and fade in on each of its rows, and leaves wait and fade out
            // as they were.
            if (rect.Contains(CPoint(kColumnWait, row)))
                cue->SetWait(time);
            if (rect.Contains(CPoint(kColumnDelay, row)))
                cue->SetDelay(time);
            if (rect.Contains(CPoint(kColumnFadeIn, row)))
                cue->SetFadeIn(time);
            if (rect.Contains(CPoint(kColumnFadeOut, row)))
                cue->SetFadeOut(time);
        }
    } else if (dialog == m_releaseDuration) {
        m_releaseDuration = nullptr;
        if (ok && m_cuelist)
            m_cuelist->SetReleaseTime(static_cast<CDialogDuration*>(dialog)->GetDuration());
    } else if (dialog == m_renameDialog) {
        m_renameDialog = nullptr;
    } else if (dialog == m_newTargetDialog) {
        m_newTargetDialog = nullptr;
        // The dialog hands over its choice through the fixture selection, and the new target takes
        // the label of the first fixture there.
        if (ok && m_cuelist && m_fixtureSelection && m_fixtureSelection->GetFixture(0))
            m_cuelist->AddTarget(m_fixtureSelection->GetFixture(0)->GetLabel());
    } else if (dialog == m_renameTargetsDialog) {
        m_renameTargetsDialog = nullptr;
        if (!ok || !m_cuelist || !m_fixtureSelection)
            return;
        const CRect targets = m_targetGrid->GetSelection();
        // Fixtures and rows are paired in order: with rows 3 to 5 selected, fixtures 0, 1 and 2
        // name rows 3, 4 and 5. If there are fewer fixtures than rows, the remaining rows keep
        // their labels.
        for (std::int32_t i = 0; i < targets.GetHeight(); ++i) {
            CPrxFixtureSub* fixture = m_fixtureSelection->GetFixture(static_cast<std::uint32_t>(i));
            CPrxCueTarget* target = targets.GetY() + i >= 0
                                        ? m_cuelist->GetTarget(static_cast<std::uint32_t>(targets.GetY() + i))
                                        : nullptr;
            if (fixture && target)
                target->SetLabel(fixture->GetLabel());
        }
    } else if (dialog == m_linkDialog) {
        m_linkDialog = nullptr;
        auto* number = static_cast<CDialogCueNumber*>(dialog);
        // A text that is not a valid cue number is dropped like a cancelled dialog.
        if (!ok || !m_cuelist || !number->IsTextValid())
            return;
        const CCueNumber link = number->GetNumber();
        for (std::int32_t row = rect.GetY(); row < rect.GetY() + rect.GetHeight(); ++row)
            if (CPrxCue* cue = CueAt(row))
                cue->SetLink(link);
    } else if (dialog == m_numberDialog) {
        m_numberDialog = nullptr;
        auto* number = static_cast<CDialogCueNumber*>(dialog);
        // The rectangle plays no part here: the cuelist is given just the number.
        if (ok && m_cuelist && number->IsTextValid())
            m_cuelist->Renumber(number->GetNumber());
    }
}

// ---- Buttons, commands and keys ----------------------------------------------

void CWindowCuelist::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CWindowCuelist*>(owner)->Click(button);
}

void CWindowCuelist::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* window = static_cast<CWindowCuelist*>(owner);
    if (!window->m_cuelist || !window->HasCueSelection())
        return;
    // Ignores the selection and empties the list that is on view.
    if (window->m_mode == kModeCues)
        window->m_cuelist->ClearCues();
    else
        window->m_cuelist->ClearTargets();
}

void CWindowCuelist::Click(CAreaButton* button)
{
    // Close is handled before the test for a cuelist, so the window can be left while it shows
    // none.
    if (button == m_close) {
        SetDialogResult(1);
        if (m_display)
            m_display->PopPage();
        return;
    }
    if (!m_cuelist || !HasCueSelection())
        return;
    const bool cues = m_mode == kModeCues;
    if (button == m_add) {
        if (!cues) {
            // In target mode a fixture has to be chosen first; the target itself is added in
            // OnDialogClosed.
            m_newTargetDialog = CDialogSelectFixture::CreateInto(this, m_hub);
            OpenDialog(m_newTargetDialog, false);
        } else if (CPrxCue* first = m_cueSelection->GetItem(0)) {
            // The new cue goes directly behind the first selected one: with index 4 selected it is
            // inserted at 5.
            m_cuelist->InsertCue(first->GetIndex() + 1);
        } else {
            m_cuelist->AddCue(false);
        }
    } else if (button == m_remove) {
        if (cues) {
            m_cuelist->RemoveCues(SelectedCues());
        } else if (m_targetSelection) {
            // The selection hands out its items by their base class, while the cuelist takes
            // targets, so the list is converted item by item.
            std::vector<CPrxCueTarget*> targets;
            for (CPrxCueTargetItem* item : m_targetSelection->GetItems())
                targets.push_back(static_cast<CPrxCueTarget*>(item));
            m_cuelist->RemoveTargets(targets);
        }
        RefreshControls();
    } else if (button == m_edit) {
        if (cues && m_cueSelection->GetCount() > 0 && m_display)
            m_display->ShowFollowUp();
    } else if (button == m_change) {
        Change();
    }
}

void CWindowCuelist::OnCommand(int code, bool& handled)
{
    // Without a clipboard the command stays unhandled, even Select All, which does not use it.
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    if (!clipboard)
        return;
    switch (code) {
    case kCommandCut:
    case kCommandCopy: {
        handled = true;
        // Cut is a copy followed by a removal from this same list, so the cues removed are those
        // that went to the clipboard. The items are filled before the removal, while the cues
        // still exist.
        const std::vector<CPrxCue*> cues = SelectedCues();
        clipboard->Clear();
        for (CPrxCue* cue : cues) {
            CClipboardItem item;
            item.SetCue(*cue);
            clipboard->Add(item);
        }
        if (code == kCommandCut && m_cuelist)
            m_cuelist->RemoveCues(cues);
        break;
    }
    case kCommandPaste: {
        handled = true;
        if (!m_cuelist)
            break;
        // Clipboard item i lands at start + i (every item counts), or at the
        // end. The cuelist mirror learns of each new cue only when the engine
        // answers, so the copies go in from the last to the first, each at
        // its place among the cues there are now: a place no copy before it
        // moves, which the mirror and the engine both see alike.
        const CPrxCue* first = m_cueSelection ? m_cueSelection->GetItem(0) : nullptr;
        // -1 means that no cue is selected and sends the pastes to the end.
        const std::int32_t start = first ? first->GetIndex() + 1 : -1;
        const auto count = static_cast<std::int32_t>(m_cuelist->GetCount());
        std::vector<std::pair<std::int32_t, std::uint32_t>> pastes;
        std::int32_t others = 0;
        for (std::uint32_t i = 0; i < clipboard->GetCount(); ++i) {
            const CClipboardItem* item = clipboard->PeekItem(i);
            if (!item || item->GetKind() != ClipboardKind::Cue) {
                // Items of another kind are not pasted but still take up a place, which pushes the
                // later cues back by one.
                ++others;
                continue;
            }
            // With 5 cues, start 2 and a clipboard of cue, other, cue, the places are 2 for item 0
            // and min(2 + 1, 5) = 3 for item 2. Item 2 goes in at 3 first, then item 0 at 2 moves
            // it to 4, which is start + 2. Three cues in a row would each get place 2 and still
            // end up at 2, 3 and 4.
            pastes.emplace_back(start < 0 ? count : std::min(start + others, count), i);
        }
        // The places do not fall as the clipboard index rises, so going backwards means an
        // insertion cannot shift a place still to be used.
        for (auto paste = pastes.rbegin(); paste != pastes.rend(); ++paste)
            m_cuelist->PasteCue(clipboard->PeekItem(paste->second)->GetCue(), paste->first);
        break;
    }
    case kCommandSelectAll:
        handled = true;
        // The command counts as handled in target mode too, though it selects nothing there.
        if (m_mode == kModeCues && m_cueSelection && m_cuelist)
            m_cueSelection->SelectAll(m_cuelist);
        break;
    default:
        break;
    }
}

// Escape, Delete and Insert press the matching button and OnKeyUp releases it, so a key added here
// for a button needs its counterpart there. Tab and the arrow keys act at once.
void CWindowCuelist::OnKeyDown(int key, bool& handled)
{
    switch (key) {
    case SDLK_TAB:
        SetMode(m_mode == kModeCues ? kModeTargets : kModeCues);
        handled = true;
        break;
    case SDLK_ESCAPE:
        m_close->SimulatePress();
        handled = true;
        break;
    case SDLK_DELETE:
        m_remove->SimulatePress();
        handled = true;
        break;
    case SDLK_INSERT:
        m_add->SimulatePress();
        handled = true;
        break;
    case SDLK_DOWN:
    case SDLK_UP:
        handled = true;
        if (!m_cuelist)
            break;
        if (GetFocus() == m_cueGrid) {
            if (!m_cueSelection)
                break;
            // The selection answers with a notification, so scrolling waits for it. Both members
            // are set before the call so that they are ready however soon the answer comes;
            // m_scrollFrom keeps the old first cue, which lets OnNotify tell an answer from a
            // report that still has the old selection.
            m_scrollOnAnswer = true;
            m_scrollFrom = m_cueSelection->GetItem(0);
            if (key == SDLK_DOWN)
                m_cueSelection->SelectNext(m_cuelist);
            else
                m_cueSelection->SelectPrevious(m_cuelist);
        } else if (m_targetSelection) {
            if (key == SDLK_DOWN)
                m_targetSelection->SelectNext(m_cuelist);
            else
                m_targetSelection->SelectPrevious(m_cuelist);
            ScrollToFirstTarget();
        }
        break;
    default:
        break;
    }
}

void CWindowCuelist::OnKeyUp(int key, bool& handled)
{
    switch (key) {
    case SDLK_ESCAPE:
        m_close->SimulateRelease();
        handled = true;
        break;
    case SDLK_DELETE:
        m_remove->SimulateRelease();
        handled = true;
        break;
    case SDLK_INSERT:
        m_add->SimulateRelease();
        handled = true;
        break;
    // These keys did their work on the press; their release is claimed as well so that it counts
    // as handled.
    case SDLK_TAB:
    case SDLK_DOWN:
    case SDLK_UP:
        handled = true;
        break;
    default:
        break;
    }
}

// ---- Notifications and visibility --------------------------------------------

void CWindowCuelist::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // The subject is matched by pointer against the cuelist, then the selections and options, and
    // last the two watches, and a match ends the search. New observed subjects need a branch of
    // their own.
    if (!subject)
        return;
    if (m_cuelist && subject == m_cuelist) {
        switch (notification) {
        // The pointer is cleared before RefreshControls, which would otherwise read from the
        // cuelist being released. With it null, the controls fall back to their neutral state and
        // both grids to zero rows.
        case NOTIFY_RELEASE:
            m_cueWatch.Clear(this);
            m_targetWatch.Clear(this);
            Unobserve(m_cuelist);
            m_cuelist = nullptr;
            RefreshControls();
            m_cueGrid->Invalidate();
            m_targetGrid->Invalidate();
            break;
        case NOTIFY_UNKNOWN:
        // The cues and targets may be different ones now, so the watches are rebuilt before the
        // rows are drawn again.
        case NOTIFY_LIST:
            RebuildWatches();
            RefreshControls();
            m_cueGrid->Invalidate();
            m_targetGrid->Invalidate();
            break;
        // Only the targets changed, so their watch is renewed and that of the cues is left alone.
        case NOTIFY_TARGET:
            RefreshControls();
            m_cuelist->ObserveTargets(this, &m_targetWatch);
            m_targetGrid->Invalidate();
            break;
        // The numbers the cuelist mirror sends for its settings; its label
        // is the caption.
        case NOTIFY_STATE:
        case kNotifyPrecedence:
        case NOTIFY_TEMPO_DIVIDER:
        case kNotifyReleaseTime:
        case kNotifyRepeat:
        case NOTIFY_LABEL:
            RefreshControls();
            break;
        // Only the mark beside the current cue moves, and no control shows it, so redrawing the
        // grid is enough.
        case NOTIFY_INDEX:
            m_cueGrid->Invalidate();
            break;
        // Chase affects more than its checkbox: it enables or disables Change and replaces the
        // condition and time texts in the cue rows.
        case NOTIFY_CHASE:
            RefreshControls();
            m_cueGrid->Invalidate();
            break;
        default:
            break;
        }
        return;
    }
    if (m_cuelistSelection && subject == m_cuelistSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // When several cuelists are selected the first one is shown. ShowCuelist does nothing
            // if it is the same as before, so the grid and the controls are refreshed here in
            // either case.
            ShowCuelist(m_cuelistSelection->GetItem(0));
            m_cueGrid->Invalidate();
            RefreshControls();
        }
        return;
    }
    if (m_targetSelection && subject == m_targetSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            MirrorTargetSelection();
        return;
    }
    if (m_cueSelection && subject == m_cueSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            m_cueGrid->Invalidate();
            RefreshControls();
            const CPrxCue* first = m_cueSelection->GetItem(0);
            // The request to scroll stays pending until the first selected cue differs from the
            // one at the key press. A report with the old cue or an empty selection does not use
            // it up.
            if (m_scrollOnAnswer && first && first != m_scrollFrom) {
                m_scrollOnAnswer = false;
                ScrollToFirstCue();
            }
        }
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)
            SetCaptions();
        return;
    }
    // The watch holds what ObserveTargets put there, which is why a subject found in it can be
    // cast to a target.
    if (m_targetWatch.Contains(subject)) {
        if (notification == NOTIFY_RELEASE)
            m_targetWatch.Remove(this, subject);
        else if (notification == NOTIFY_UNKNOWN)
            RefreshControls();
        else if (notification == NOTIFY_LABEL)
            m_targetGrid->InvalidateRow(static_cast<CPrxCueTarget*>(subject)->GetIndex());
        return;
    }
    if (m_cueWatch.Contains(subject)) {
        switch (notification) {
        case NOTIFY_RELEASE:
            m_cueWatch.Remove(this, subject);
            break;
        case NOTIFY_UNKNOWN:
            RefreshControls();
            m_cueGrid->InvalidateRow(static_cast<CPrxCue*>(subject)->GetIndex());
            break;
        // Each of these shows in the cue's own row and in none of the controls, so redrawing that
        // row is enough.
        case NOTIFY_STATE:
        case NOTIFY_FADE_IN:
        case NOTIFY_FADE_OUT:
        case NOTIFY_DELAY:
        case kNotifyCondition:
        case kNotifyWait:
        case kNotifyLink:
        case kNotifyNumber:
        case NOTIFY_POSITION:
        case NOTIFY_LABEL:
            m_cueGrid->InvalidateRow(static_cast<CPrxCue*>(subject)->GetIndex());
            break;
        default:
            break;
        }
    }
}

void CWindowCuelist::OnVisibilityChanged()
{
    // Entries can be null when there is no hub, so both loops below test them. One list serves
    // both directions, which keeps observing and unobserving in step.
    const std::vector<CSubject*> proxies = {m_cuelistSelection, m_targetSelection, m_cueSelection, m_options};
    if (IsVisible()) {
        for (CSubject* subject : proxies)
            if (subject)
                Observe(subject);
        RebuildWatches();
        // Applies the window's new visibility to the grids and buttons; the mode itself does not
        // change.
        SetMode(m_mode);
        SetCaptions();
        if (m_cuelistSelection)
            OnNotify(m_cuelistSelection, NOTIFY_UNKNOWN);
        else
            RefreshControls();
    } else {
        for (CSubject* subject : proxies)
            if (subject)
                Unobserve(subject);
        // Dropping the cuelist also makes the next showing load it afresh, since ShowCuelist would
        // return early if the same one were still held.
        ShowCuelist(nullptr);
        m_cueWatch.Clear(this);
        m_targetWatch.Clear(this);
    }
}

// ---- Layout ---------------------------------------------------------------

void CWindowCuelist::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_caption->SetRect(CRect(0, 0, w < 800 ? 40 : 50, h));
    // From left to right come the caption bar, the settings, the grid and the buttons. At a width
    // of 1000 the caption takes 50, the settings start at 54 and the button column at 910.
    const std::int32_t controlsX = m_caption->GetX() + m_caption->GetWidth() + 4;
    DistributeAreas({m_view, nullptr, nullptr, m_precedence, m_loop, nullptr, m_chase, m_releaseGroup},
                    CRect(controlsX, 0, 170, m_caption->GetHeight()), 4, false);
    DistributeAreas({m_add, m_remove, m_change, m_edit, nullptr, m_close}, CRect(w - 90, 0, 90, h), 4, false);
    // The grid's edges are taken from m_view and m_edit after they have been placed, so both
    // DistributeAreas calls must come before this.
    const std::int32_t gridX = m_view->GetX() + m_view->GetWidth() + 4;
    // In a window too narrow for the side columns the difference would be negative, so the width
    // stops at 0.
    const CRect grids(gridX, 0, std::max(0, m_edit->GetX() - 4 - gridX), m_caption->GetHeight());
    m_cueGrid->SetRect(grids);
    m_targetGrid->SetRect(grids);
    // Has to follow SetRect, because the columns are fitted to the grid's new width.
    FitCueColumns();
    m_releaseLabel->SetRect(m_releaseGroup->GetContentRect());
}

void CWindowCuelist::FitCueColumns()
{
    // The wide columns while they leave the label column a width of its
    // own, else the narrow ones; a column whose title or cues need more
    // gets that, and the label takes the rest, never less than its title
    // needs (a column of no width would swallow the pointer's columns to
    // its right). A grid too narrow for every need shares its width in
    // proportion to them.
    constexpr std::int32_t kMinimumLabel = 60;
    const std::int32_t width = m_cueGrid->GetWidth();
    // The wide set starts at a width of 720, where 720 - 660 is exactly 60; at 719 the narrow set
    // applies. The listed widths come to 635 for the wide set and 490 for the narrow one, without
    // the label.
    const bool narrow = width < 451 || width - 660 < kMinimumLabel;
    // The 0 in third place belongs to the label column, whose width is not set here but left to
    // Fit, which is given its index.
    const std::int32_t narrowWidths[kColumns] = {30, 60, 0, 70, 50, 60, 60, 60, 50, 50};
    const std::int32_t wideWidths[kColumns] = {35, 70, 0, 80, 70, 80, 80, 80, 70, 70};
    const std::int32_t* widths = narrow ? narrowWidths : wideWidths;
    std::vector<std::int32_t> wanted(widths, widths + kColumns);
    for (std::uint32_t column = 0; column < std::uint32_t(kColumns); ++column)
        if (column != std::uint32_t(kColumnLabel))
            wanted[column] = std::max(wanted[column], grid_columns::NeededWidth(*m_cueGrid, column));
    grid_columns::Fit(*m_cueGrid, wanted, std::uint32_t(kColumnLabel));
}
