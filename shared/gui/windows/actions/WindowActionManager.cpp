/*
 * Shows the actionlists of the engine beside the actions of the selected list, and turns clicks,
 * keys, commands and closed dialogs into requests on the manager, list, action and selection
 * proxies. The grids keep no copy of the data: their callbacks read the proxies when a cell is
 * drawn, so a change on screen is an invalidated row or grid plus a pass through UpdateControls.
 * Requests are not assumed to have taken effect; the redraw comes with the notification that
 * arrives in OnNotify. While the window is visible it observes the proxies and keeps one watch on
 * the lists and one on the actions of the first selected list; hiding drops all of that, and
 * showing rebuilds it. Dialogs are opened from a click or double click, and their result is read
 * in OnDialogClosed while the matching dialog pointer is still set.
 */
#include "gui/windows/actions/WindowActionManager.h"

#include "engine/network/ArtNetPortAddress.h"
#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/actions/ActionlistLabels.h"
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTemplate.h"
#include "gui/windows/actions/DialogActionTouchScreenType.h"
#include "gui/windows/actions/DialogPageLabels.h"
#include "gui/windows/actions/DialogSelectMidi.h"
#include "gui/windows/vessa/DialogSelectVessa.h"
#include "gui/windows/actions/LabelledProxy.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/options/PrxOptions.h"
#include "utils/actions/ActionNames.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

// The command codes OnCommand answers. A code outside these four leaves the handled flag as it
// was.
constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
constexpr int kCommandSelectAll = 10;
// Width of the button column at each side. Layout also writes the left edge of the first grid as
// the literal 104, which is this width plus a gap of 4, so both have to change together.
constexpr std::int32_t kButtonColumn = 100;

// These numbers index kListTitles and are the column arguments of the cell and double-click
// callbacks, so a reordered column needs its title moved too. The same holds for the two action
// columns and kActionTitles.
constexpr std::int32_t kColumnList = 0;
constexpr std::int32_t kColumnIdentifier = 1;
constexpr std::int32_t kColumnEnabled = 2;
constexpr const char* kListTitles[] = {"Actionlist", "Identifier", "Enabled"};
constexpr std::int32_t kColumnAction = 0;
constexpr std::int32_t kColumnTrigger = 1;
constexpr const char* kActionTitles[] = {"Action", "Trigger"};

// Source kinds whose identifier or trigger the grids show in their own way.
constexpr std::int32_t kSourcePlinthe = 0;
// The numbers have to agree with what GetSourceKind delivers. The two names ending in Last close
// ranges whose first value comes from ActionlistSource; TriggerText tests both ends as inclusive.
constexpr std::int32_t kSourceDmxInput = 1;
constexpr std::int32_t kSourceArtNet = 2;
constexpr std::int32_t kSourceMidi = 3;
constexpr std::int32_t kSourceGpi = 6;
constexpr std::int32_t kSourceTimecode = 10;
constexpr std::int32_t kSourceDashboardFaderLast = 19;
constexpr std::int32_t kSourceDashboardButtonLast = 21;
constexpr std::int32_t kSourcePlaybackFader = 26;
constexpr std::int32_t kSourcePlaybackButton = 27;

// Element types of the touch panel that have nothing to edit.
constexpr std::int32_t kTypePageBreak = 7;
// Together with the page break these are the types Editable turns down, which keeps "Edit"
// disabled for them.
constexpr std::int32_t kTypeDummy = 13;
constexpr std::int32_t kTypeDummy5 = 14;
constexpr std::int32_t kTypeDummy10 = 15;

// Red marks an identifier or trigger the proxy reports as invalid, green an active list or action.
// In its own column red wins over green, because the cell functions set it last.
const CColourRgba kRed(255, 0, 0, 255);
const CColourRgba kGreen(0, 255, 0, 255);

// How the list's identifier is set: by an address, by a number, or not at all.
enum class IdentifierKind { IpAddress, Unsigned, Unknown };

// Decides three things at once: how the identifier is written, whether "Set Identifier" is
// enabled, and which lists a closed dialog may write to. MIDI shares the Unsigned kind with
// Art-Net although it has its own text and its own dialog, so callers that treat the two
// differently must test for MIDI as well. A source of -1, used when no list is selected, falls to
// Unknown.
IdentifierKind KindOfIdentifier(std::int32_t source)
{
    switch (source) {
    case kSourceDmxInput:
    case kSourceGpi:
    case ActionlistSource::Serial:
        return IdentifierKind::IpAddress;
    case kSourceArtNet:
    case kSourceMidi:
        return IdentifierKind::Unsigned;
    default:
        return IdentifierKind::Unknown;
    }
}

// The upper bound is inclusive, so kActionTouchTypeUnknown, the type given to actions of lists
// other than the touch panel's, passes it. Larger types are refused, as are the four named ones.
bool Editable(std::int32_t type)
{
    return type <= kActionTouchTypeUnknown && type != kTypePageBreak && type != kTypeDummy && type != kTypeDummy5 &&
           type != kTypeDummy10;
}

// Adds nothing when there is no glyph manager or the image comes back with no width, so a cell
// without a matching glyph shows its text alone.
void AddIcon(std::vector<CQuorvixImage>& icons, const char* page, const std::string& name)
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (!glyphs)
        return;
    CQuorvixImage image = glyphs->GetImage(page, name, 32);
    if (image.GetWidth() > 0)
        icons.push_back(std::move(image));
}

// The format must hold exactly one %u. The buffer takes 31 characters, enough for the short
// prefixes used here and the ten digits of the largest 32-bit number; snprintf would cut a longer
// text rather than overrun.
std::string Formatted(const char* format, unsigned value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// A null hub is allowed: every proxy pointer is then null, and the methods test them before use.
// The label helper is built from m_manager, and members are initialised in the order the class
// declares them, so m_manager has to stay declared before m_listLabels. Nothing is observed yet;
// that begins in OnVisibilityChanged.
CWindowActionManager::CWindowActionManager(CArea2* parent, CProxyStagorin* hub)
    : CWindow(parent, 400, 300)
    , m_hub(hub)
    , m_manager(hub ? hub->GetActionManager() : nullptr)
    , m_listSelection(hub ? hub->GetSelectionActionlist() : nullptr)
    , m_actionSelection(hub ? hub->GetSelectionAction() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_listLabels(std::make_unique<CActionlistLabels>(m_manager))
{
    SetName("CWindowActionManager");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));

    m_lists = new ListGrid(this, false);
    m_lists->SetName("actionlists grid");
    m_lists->SetColumnCount(3);
    m_lists->SetFixedColumns(false);
    // The lambdas capture nothing, so they convert to plain function pointers; the window travels
    // as the owner pointer and is cast back inside. The owner given here must therefore be this
    // very window.
    m_lists->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column >= 0 && column < 3)
            text = CAreaServices::Translate(kListTitles[column], true);
    });
    m_lists->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                      std::string& text, CColourRgba& colour, bool& selected,
                                      std::vector<CQuorvixImage>& icons) {
        static_cast<CWindowActionManager*>(owner)->GetListCell(column, row, text, colour, selected, icons);
    });
    m_lists->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row) {
        static_cast<CWindowActionManager*>(owner)->OnListDoubleClick(column, row);
    });
    // The grid asks for its size and its items through these hooks, with row r standing for the
    // list at index r in the manager. What the operator picks comes back through m_chosen with a
    // reason code, which ApplyChoice turns into a selection request.
    m_lists->m_countOwner = this;
    m_lists->m_count = [](void* owner, ListGrid*) -> std::int32_t {
        const auto* window = static_cast<CWindowActionManager*>(owner);
        return window->m_manager ? std::int32_t(window->m_manager->GetActionlistCount()) : 0;
    };
    m_lists->m_itemOwner = this;
    m_lists->m_item = [](void* owner, ListGrid*, std::int32_t row) -> CPrxActionlist* {
        const auto* window = static_cast<CWindowActionManager*>(owner);
        return window->m_manager ? window->m_manager->GetActionlist(row) : nullptr;
    };
    m_lists->m_chosenOwner = this;
    m_lists->m_chosen = [](void* owner, ListGrid*, std::int32_t reason) {
        static_cast<CWindowActionManager*>(owner)->OnListChosen(reason);
    };
    AddChild(m_lists);

    m_actions = new ActionGrid(this, false);
    m_actions->SetName("actions grid");
    m_actions->SetColumnCount(2);
    m_actions->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t column, std::string& text) {
        if (column >= 0 && column < 2)
            text = CAreaServices::Translate(kActionTitles[column], true);
    });
    m_actions->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                        std::string& text, CColourRgba& colour, bool& selected,
                                        std::vector<CQuorvixImage>& icons) {
        static_cast<CWindowActionManager*>(owner)->GetActionCell(column, row, text, colour, selected, icons);
    });
    m_actions->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t column, std::int32_t row) {
        static_cast<CWindowActionManager*>(owner)->OnActionDoubleClick(column, row);
    });
    // The count comes from the first selected list, but an item is handed out only when exactly
    // one list is selected. With several lists selected the rows therefore yield no action, and
    // GetActionCell leaves their text empty-handed in the same way.
    m_actions->m_countOwner = this;
    m_actions->m_count = [](void* owner, ActionGrid*) -> std::int32_t {
        const CPrxActionlist* list = static_cast<CWindowActionManager*>(owner)->FirstList();
        return list ? std::int32_t(list->GetActionCount()) : 0;
    };
    m_actions->m_itemOwner = this;
    m_actions->m_item = [](void* owner, ActionGrid*, std::int32_t row) -> CPrxAction* {
        const CPrxActionlist* list = static_cast<CWindowActionManager*>(owner)->OnlyList();
        return list ? list->GetAction(row) : nullptr;
    };
    m_actions->m_chosenOwner = this;
    m_actions->m_chosen = [](void* owner, ActionGrid*, std::int32_t reason) {
        static_cast<CWindowActionManager*>(owner)->OnActionChosen(reason);
    };
    AddChild(m_actions);

    m_addList = soft_buttons::Add(this, "Add", true, "Add list", &CWindowActionManager::OnButton);
    m_addTemplate = soft_buttons::Add(this, "Add Template", true, "Add Template", &CWindowActionManager::OnButton);
    m_removeList = soft_buttons::Add(this, "Remove", true, "Remove list", &CWindowActionManager::OnButton);
    // A click removes the selected lists, a long press clears all of them, see OnButtonLongPress.
    // The button for actions is wired alike.
    m_removeList->SetOnLongPress(this, &CWindowActionManager::OnButtonLongPress);
    m_renameList = soft_buttons::Add(this, "Rename", true, "Rename list", &CWindowActionManager::OnButton);
    m_identifier = soft_buttons::Add(this, "Set Identifier", true, "Set Identifier", &CWindowActionManager::OnButton);
    m_pageLabels =
        soft_buttons::Add(this, "Set Page Labels", true, "Set Page Labels", &CWindowActionManager::OnButton);
    m_listUp = soft_buttons::Add(this, nullptr, false, "list up", &CWindowActionManager::OnButton);
    m_listDown = soft_buttons::Add(this, nullptr, false, "list down", &CWindowActionManager::OnButton);
    soft_buttons::SetArrowIcons(m_listUp, m_listDown);

    m_addAction = soft_buttons::Add(this, "Add", true, "Add action", &CWindowActionManager::OnButton);
    m_removeAction = soft_buttons::Add(this, "Remove", true, "Remove action", &CWindowActionManager::OnButton);
    m_removeAction->SetOnLongPress(this, &CWindowActionManager::OnButtonLongPress);
    m_renameAction = soft_buttons::Add(this, "Rename", true, "Rename action", &CWindowActionManager::OnButton);
    m_edit = soft_buttons::Add(this, "Edit", true, "Edit", &CWindowActionManager::OnButton);
    m_learn = soft_buttons::Add(this, "Learn", true, "Learn", &CWindowActionManager::OnButton);
    // "Execute" gets no click handler, because it acts on both edges: the press fires the actions
    // with 1 and the release with 0, so an action is held for as long as the button is.
    m_execute = soft_buttons::Add(this, "Execute", true, "Execute", nullptr);
    m_execute->SetOnPress(this, &CWindowActionManager::OnExecutePress);
    m_execute->SetOnRelease(this, &CWindowActionManager::OnExecuteRelease);
    m_actionUp = soft_buttons::Add(this, nullptr, false, "action up", &CWindowActionManager::OnButton);
    m_actionDown = soft_buttons::Add(this, nullptr, false, "action down", &CWindowActionManager::OnButton);
    soft_buttons::SetArrowIcons(m_actionUp, m_actionDown);
    // Must come last: it touches both grids and all sixteen buttons, which have to exist by then.
    UpdateControls();
}

// A window destroyed while it is visible still has entries in both watches; clearing them here
// ends the observation of those lists and actions before the window is gone.
CWindowActionManager::~CWindowActionManager()
{
    m_listWatch.Clear(this);
    m_actionWatch.Clear(this);
}

// Sets the button texts again after a change of language. The grid headers are translated when
// they are drawn, so invalidating the grids is enough for them. A button added in the constructor
// with a text needs its line here as well.
void CWindowActionManager::SetCaptions()
{
    m_addList->SetText("Add", true);
    m_addTemplate->SetText("Add Template", true);
    m_removeList->SetText("Remove", true);
    m_renameList->SetText("Rename", true);
    m_identifier->SetText("Set Identifier", true);
    m_pageLabels->SetText("Set Page Labels", true);
    m_addAction->SetText("Add", true);
    m_removeAction->SetText("Remove", true);
    m_renameAction->SetText("Rename", true);
    m_edit->SetText("Edit", true);
    m_learn->SetText("Learn", true);
    m_execute->SetText("Execute", true);
    m_lists->Invalidate();
    m_actions->Invalidate();
}

std::vector<CPrxActionlist*> CWindowActionManager::SelectedLists() const
{
    return selection_calls::Items(m_listSelection);
}

std::vector<CPrxAction*> CWindowActionManager::SelectedActions() const
{
    return selection_calls::Items(m_actionSelection);
}

// The list whose actions the right grid counts and whose source decides the buttons. Null without
// the proxies or with nothing selected, so each caller has to test it.
CPrxActionlist* CWindowActionManager::FirstList() const
{
    if (!m_manager || !m_listSelection)
        return nullptr;
    const std::vector<CPrxActionlist*> lists = SelectedLists();
    return lists.empty() ? nullptr : lists.front();
}

// Narrower than FirstList: null as soon as a second list is selected. The action cells and the
// double click on an action use this one, so they do nothing while several lists are selected.
CPrxActionlist* CWindowActionManager::OnlyList() const
{
    return m_listSelection && m_listSelection->GetCount() == 1 ? FirstList() : nullptr;
}

// New and pasted actions go right behind the first selected action: with index 3 selected the
// result is 4. With no selected action, or one whose index is negative, the result is -1, which is
// passed on as "no position".
std::int32_t CWindowActionManager::InsertPosition() const
{
    const std::vector<CPrxAction*> actions = SelectedActions();
    const std::int32_t index = actions.empty() ? -1 : actions.front()->GetIndex();
    return index >= 0 ? index + 1 : -1;
}

// Brings the row counts and the state of every button in line with the proxies. It has to run
// after each change of the lists, the selections, a source kind, an action type or a learn state,
// since nothing else here enables or disables a button.
void CWindowActionManager::UpdateControls()
{
    CAreaButtonSoft* all[] = {m_addList,      m_addTemplate, m_removeList,   m_renameList, m_identifier,
                              m_pageLabels,   m_listUp,      m_listDown,     m_addAction,  m_removeAction,
                              m_renameAction, m_edit,        m_learn,        m_execute,    m_actionUp,
                              m_actionDown};
    // Without the manager or the list selection there is nothing to show or to work on: both grids
    // are emptied and every button is disabled.
    if (!m_manager || !m_listSelection) {
        m_lists->SetRowCount(0);
        m_actions->SetRowCount(0);
        for (CAreaButtonSoft* button : all)
            button->SetEnabled(false);
        return;
    }
    const std::uint32_t listCount = m_manager->GetActionlistCount();
    const std::vector<CPrxActionlist*> lists = SelectedLists();
    const std::vector<CPrxAction*> actions = SelectedActions();
    CPrxActionlist* first = lists.empty() ? nullptr : lists.front();
    CPrxAction* firstAction = actions.empty() ? nullptr : actions.front();
    const std::uint32_t actionCount = first ? first->GetActionCount() : 0;
    // With no list selected the source is -1, which equals none of the source constants, so the
    // comparisons below need no extra test for a missing list.
    const std::int32_t source = first ? first->GetSourceKind() : -1;
    m_lists->SetRowCount(listCount);
    m_actions->SetRowCount(actionCount);

    // The engine adds no list from 64 on: the buttons say so.
    m_addList->SetEnabled(listCount < kMaxActionlists);
    m_addTemplate->SetEnabled(listCount < kMaxActionlists);
    // Depends on the number of lists and not on the selection, because the long press clears all
    // lists even when none is selected. A plain click without a selection does nothing. "Remove"
    // for actions follows the same rule.
    m_removeList->SetEnabled(listCount > 0);
    m_renameList->SetEnabled(!lists.empty());
    m_identifier->SetEnabled(first && KindOfIdentifier(source) != IdentifierKind::Unknown);
    m_pageLabels->SetEnabled(first && source == kSourcePlinthe);
    // Only a single selected list can be moved; otherwise the index is -1 and both arrows are off.
    // With five lists, index 0 can only go down and index 4 only up. The count is cast to a signed
    // type before 1 is taken off, so an empty manager gives -1 and not a huge number.
    const std::int32_t listIndex = lists.size() == 1 ? m_manager->IndexOf(first) : -1;
    m_listUp->SetEnabled(listIndex > 0);
    m_listDown->SetEnabled(listIndex >= 0 && listIndex < std::int32_t(listCount) - 1);

    m_addAction->SetEnabled(first && actionCount < kMaxActions);
    m_removeAction->SetEnabled(actionCount > 0);
    m_renameAction->SetEnabled(!actions.empty());
    // Moving an action needs exactly one selected list and one selected action, and the action
    // must be found in that list. Otherwise -1 turns both arrows off.
    const std::int32_t actionIndex =
        lists.size() == 1 && actions.size() == 1 && first ? first->IndexOf(firstAction) : -1;
    m_actionUp->SetEnabled(actionIndex > 0);
    m_actionDown->SetEnabled(actionIndex >= 0 && actionIndex < std::int32_t(actionCount) - 1);
    // A timecode list can be edited with no action selected, since Click opens the timeline page
    // for the whole list. Other lists need exactly one selected action of an editable type.
    m_edit->SetEnabled(source == kSourceTimecode ||
                       (first && actions.size() == 1 && Editable(firstAction->GetType())));
    // Touch panel lists offer no "Learn". For the other sources one or more actions may be
    // selected.
    m_learn->SetEnabled(first && !actions.empty() && source != kSourcePlinthe);
    m_execute->SetEnabled(!actions.empty());
    // The button shows the learn state of the first selected action, and Click takes the opposite
    // of what is shown as the new state for the whole selection.
    m_learn->SetOn(firstAction && firstAction->GetLearn());
}

// Numbers are stored from 0 and shown from 1 for MIDI, so device 0 reads "MIDI 1". That case has
// to come before the switch, where MIDI would fall under Unsigned and be written as an Art-Net
// port address.
std::string CWindowActionManager::IdentifierText(std::int32_t sourceKind, const CArgument& identifier)
{
    if (sourceKind == kSourceMidi)
        return Formatted("MIDI %u", identifier.GetUnsigned() + 1);
    switch (KindOfIdentifier(sourceKind)) {
    case IdentifierKind::IpAddress: {
        const CIpAddress address = identifier.GetIpAddress();
        const std::uint32_t host = address.GetHostOrder();
        char text[40];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF,
                      host & 0xFF);
        // On a DMX input list the port is added as a letter: port 0 gives ":A", port 2 gives ":C".
        // Ports above 25 are held at "Z", so the character stays a capital letter.
        std::string shown = text;
        if (sourceKind == kSourceDmxInput)
            shown += ":" + std::string(1, char('A' + std::min<unsigned>(address.GetPort(), 25)));
        return shown;
    }
    case IdentifierKind::Unsigned:
        // Only the low eight bits are shown, which matches the range of 0 to 255 the universe
        // dialog lets the operator enter.
        return ArtNetPortAddressToText(std::uint16_t(identifier.GetUnsigned() & 0xFF), true);
    default:
        return "-";
    }
}

// Both parts of a cue number are stored from 0 and shown from 1: major 0 with minor 4 becomes
// "1.5". A value of another kind is read as one unsigned number and shown the same way, so 7
// becomes "8".
std::string CWindowActionManager::FormatPlaybackNumber(const CArgument& value)
{
    if (value.GetKind() == ArgumentKind::CueNumber) {
        const CCueNumber number = value.GetCueNumber();
        char text[32];
        std::snprintf(text, sizeof text, "%u.%u", unsigned(number.GetMajor()) + 1, unsigned(number.GetMinor()) + 1);
        return text;
    }
    return Formatted("%u", value.GetUnsigned() + 1);
}

// The source is looked at before the trigger type: for fader, button and timecode lists the type
// plays no part in the text. Fader and button numbers are shown from 1, so a value of 0 in a
// dashboard fader list reads "Fader 1".
std::string CWindowActionManager::TriggerText(std::int32_t sourceKind, std::int32_t triggerType,
                                              const CArgument& value)
{
    if (sourceKind >= ActionlistSource::DashboardPlaybackFader && sourceKind <= kSourceDashboardFaderLast)
        return Formatted("Fader %u", value.GetUnsigned() + 1);
    if (sourceKind >= ActionlistSource::DashboardPlaybackButton && sourceKind <= kSourceDashboardButtonLast)
        return Formatted("Button %u", value.GetUnsigned() + 1);
    if (sourceKind == kSourcePlaybackFader)
        return "Fader " + FormatPlaybackNumber(value);
    if (sourceKind == kSourcePlaybackButton)
        return "Button " + FormatPlaybackNumber(value);
    if (sourceKind == kSourceTimecode)
        return value.ToText();
    // For the remaining sources the type decides. Sunset and sunrise are shown by name and a
    // receiving trigger stays blank, without the stored value being read; every other type shows
    // its value.
    switch (triggerType) {
    case TriggerType::Receiving:
        return std::string();
    case TriggerType::Sunset:
        return "Sunset";
    case TriggerType::Sunrise:
        return "Sunrise";
    default:
        return value.ToDisplayText();
    }
}

// Called by the grid for each cell it draws. Colour and selection are set before the list is
// looked up, so a row without a list still gives defined values, with its text left alone.
void CWindowActionManager::GetListCell(std::int32_t column, std::int32_t row, std::string& text,
                                       CColourRgba& colour, bool& selected, std::vector<CQuorvixImage>& icons)
{
    colour = GetTextColour();
    selected = false;
    CPrxActionlist* list = m_manager && m_listSelection ? m_manager->GetActionlist(row) : nullptr;
    if (!list)
        return;
    selected = m_listSelection->Contains(list);
    // An active list is green even when selected. A selected, inactive one is written in the
    // background colour, which sets it off from the rows that use the text colour.
    colour = list->GetActive() ? kGreen : selected ? GetBackgroundColour() : GetTextColour();
    const std::int32_t source = list->GetSourceKind();
    switch (column) {
    case kColumnList:
        text = list->GetLabel();
        AddIcon(icons, "source", source == kSourceArtNet ? std::string("art net") : ActionlistSourceName(source));
        break;
    case kColumnIdentifier:
        text = IdentifierText(source, list->GetIdentifier());
        // Overrides the colour chosen above, in this column only, so the label and the enabled
        // state of the same row keep theirs.
        if (!list->IsIdentifierValid())
            colour = kRed;
        break;
    case kColumnEnabled:
        text = list->GetEnabled() ? "yes" : "no";
        break;
    default:
        break;
    }
}

// Works like GetListCell, but through OnlyList: with none or several lists selected no action is
// found and the cell gets just its default colour. The type icon is added for touch panel lists
// alone.
void CWindowActionManager::GetActionCell(std::int32_t column, std::int32_t row, std::string& text,
                                         CColourRgba& colour, bool& selected, std::vector<CQuorvixImage>& icons)
{
    colour = GetTextColour();
    selected = false;
    CPrxActionlist* list = OnlyList();
    CPrxAction* action = list && m_actionSelection ? list->GetAction(row) : nullptr;
    if (!action)
        return;
    selected = m_actionSelection->Contains(action);
    colour = action->GetActive() ? kGreen : selected ? GetBackgroundColour() : GetTextColour();
    const std::int32_t source = list->GetSourceKind();
    switch (column) {
    case kColumnAction:
        text = action->GetLabel();
        if (source == kSourcePlinthe)
            AddIcon(icons, "touchscreentype", ActionTouchTypeName(action->GetType()));
        break;
    case kColumnTrigger:
        text = TriggerText(source, action->GetTriggerType(), action->GetTriggerValue());
        if (!action->IsTriggerValid())
            colour = kRed;
        break;
    default:
        break;
    }
}

// Turns the reason a grid reports into one request on the selection proxy, for lists and actions
// alike. Clear ignores the chosen items, select replaces the selection, add and toggle change it,
// and an unknown reason does nothing. The grids follow once the selection proxy notifies.
template <class Selection, class Item>
void CWindowActionManager::ApplyChoice(Selection& selection, std::int32_t reason, const std::vector<Item*>& chosen)
{
    switch (reason) {
    case selection_calls::kClear:
        selection.ClearAll();
        break;
    case selection_calls::kAdd:
        selection.AddList(chosen);
        break;
    case selection_calls::kSelect:
        selection.SetList(chosen);
        break;
    case selection_calls::kToggle:
        selection.ToggleList(chosen);
        break;
    default:
        break;
    }
}

void CWindowActionManager::OnListChosen(std::int32_t reason)
{
    if (m_manager && m_listSelection)
        ApplyChoice(*m_listSelection, reason, m_lists->m_chosenItems);
}

void CWindowActionManager::OnActionChosen(std::int32_t reason)
{
    if (m_manager && m_actionSelection)
        ApplyChoice(*m_actionSelection, reason, m_actions->m_chosenItems);
}

// Selects the row first, then acts by column: the identifier opens its dialog, the label the
// rename dialog, and "Enabled" is switched over at once. The row's own list is passed on, because
// the selection may not have caught up yet.
void CWindowActionManager::OnListDoubleClick(std::int32_t column, std::int32_t row)
{
    CPrxActionlist* list = m_manager && m_listSelection ? m_manager->GetActionlist(row) : nullptr;
    if (!list)
        return;
    m_listSelection->Set(list);
    if (column == kColumnEnabled)
        list->SetEnabled(!list->GetEnabled());
    else if (column == kColumnIdentifier)
        OpenIdentifierDialog(list);
    else if (column == kColumnList)
        // The selection mirror follows when the engine answers: the row
        // itself is what the operator renames.
        OpenRename({list}, {});
}

void CWindowActionManager::OnActionDoubleClick(std::int32_t column, std::int32_t row)
{
    CPrxActionlist* list = OnlyList();
    CPrxAction* action = list && m_actionSelection ? list->GetAction(row) : nullptr;
    if (!action)
        return;
    m_actionSelection->Set(action);
    if (column == kColumnAction)
        OpenRename({}, {action});
}

// Wraps each list or action in a labelled proxy that the dialog renames through. The wrappers
// belong to this window and have to outlive the dialog, so OnDialogClosed releases them. If lists
// are given, the actions are ignored.
void CWindowActionManager::OpenRename(const std::vector<CPrxActionlist*>& renamedLists,
                                      const std::vector<CPrxAction*>& renamedActions)
{
    // Must stay ahead of the clearing below: an open rename dialog still refers to the wrappers
    // held in these vectors.
    if (GetModalChild())
        return;
    std::vector<CLabelledObject*> objects;
    m_renamedLists.clear();
    m_renamedActions.clear();
    const bool lists = !renamedLists.empty();
    if (lists) {
        for (CPrxActionlist* list : renamedLists) {
            m_renamedLists.push_back(std::make_unique<CLabelledProxy<CPrxActionlist>>(list));
            objects.push_back(m_renamedLists.back().get());
        }
    } else {
        for (CPrxAction* action : renamedActions) {
            m_renamedActions.push_back(std::make_unique<CLabelledProxy<CPrxAction>>(action));
            objects.push_back(m_renamedActions.back().get());
        }
    }
    if (objects.empty())
        return;
    // The label helper is handed over for lists only; actions are renamed without it.
    m_renameDialog = new CDialogRename(this, lists ? m_listLabels.get() : nullptr);
    if (lists)
        m_renameDialog->SetActionlists(objects);
    else
        m_renameDialog->SetActions(objects);
    OpenDialog(m_renameDialog, false);
}

// Opens the dialog that fits the source, preset with the list's present identifier; other sources
// open nothing. The list serves for the preset alone: on closing, the result goes to every
// selected list of a fitting kind, not just to this one.
void CWindowActionManager::OpenIdentifierDialog(CPrxActionlist* list)
{
    if (!list || GetModalChild())
        return;
    if (KindOfIdentifier(list->GetSourceKind()) == IdentifierKind::IpAddress) {
        // The controller at the identifier's address is chosen, on a DMX
        // input list with the port letter the identifier's port stands for.
        const CIpAddress address = list->GetIdentifier().GetIpAddress();
        CPrxVessaManager* controllers = m_hub ? m_hub->GetVessaManager() : nullptr;
        m_vessaDialog = new CDialogSelectVessa(this, m_hub, CPrxVessaManager::kAnyModel);
        m_vessaDialog->SetSourceFilter(list->GetSourceKind());
        // The port number becomes a letter counted from 'A', so port 3 preselects 'D'; a port of
        // 26 or more falls back to 'A'. OnDialogClosed does the reverse.
        m_vessaDialog->Select(controllers ? controllers->FindByAddress(address) : nullptr,
                              char('A' + (address.GetPort() < 26 ? address.GetPort() : 0)));
        OpenDialog(m_vessaDialog, false);
    } else if (list->GetSourceKind() == kSourceMidi) {
        m_midiDialog = new CDialogSelectMidi(this);
        m_midiDialog->SetDevice(list->GetIdentifier().GetUnsigned());
        OpenDialog(m_midiDialog, false);
    } else if (list->GetSourceKind() == kSourceArtNet) {
        m_universeDialog = new CDialogUnsigned(this);
        m_universeDialog->SetCaption("Set Universe");
        m_universeDialog->SetMinimum(0);
        m_universeDialog->SetMaximum(255);
        m_universeDialog->SetValue(list->GetIdentifier().GetUnsigned());
        OpenDialog(m_universeDialog, false);
    }
}

void CWindowActionManager::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowActionManager*>(owner)->Click(button);
}

// Clears without looking at the selected items: all lists of the manager, or all actions of the
// first selected list. The counts are tested first, so an empty one sends no request.
void CWindowActionManager::OnButtonLongPress(void* owner, CAreaButton* button)
{
    auto* window = static_cast<CWindowActionManager*>(owner);
    if (!window->m_manager || !window->m_listSelection)
        return;
    if (button == window->m_removeList) {
        if (window->m_manager->GetActionlistCount() > 0)
            window->m_manager->Clear();
    } else if (button == window->m_removeAction) {
        CPrxActionlist* first = window->FirstList();
        if (first && first->GetActionCount() > 0)
            first->ClearActions();
    }
}

void CWindowActionManager::OnExecutePress(void* owner, CAreaButton*)
{
    static_cast<CWindowActionManager*>(owner)->Execute(1.0f);
}

void CWindowActionManager::OnExecuteRelease(void* owner, CAreaButton*)
{
    static_cast<CWindowActionManager*>(owner)->Execute(0.0f);
}

// Fires every selected action with the value, 1 for the press and 0 for the release. The selection
// is read anew each time, so the release goes to what is selected at that moment.
void CWindowActionManager::Execute(float value)
{
    if (!m_manager || !m_listSelection)
        return;
    for (CPrxAction* action : SelectedActions())
        action->Fire(value);
}

// Nothing is done while a dialog is open. The branches are in order of need: those up to the list
// arrows cope with no selected list, then one test ends the click if there is none, and the action
// branches after it use first without testing. A new branch that needs a list belongs below that
// test.
void CWindowActionManager::Click(CAreaButton* button)
{
    if (!m_manager || !m_listSelection || GetModalChild())
        return;
    const std::vector<CPrxActionlist*> lists = SelectedLists();
    const std::vector<CPrxAction*> actions = SelectedActions();
    CPrxActionlist* first = lists.empty() ? nullptr : lists.front();
    if (button == m_addList) {
        m_sourceDialog = new CDialogActionSource(this, m_hub);
        OpenDialog(m_sourceDialog, false);
    } else if (button == m_addTemplate) {
        m_templateDialog = new CDialogActionTemplate(this);
        OpenDialog(m_templateDialog, false);
    } else if (button == m_removeList) {
        if (!lists.empty())
            m_manager->RemoveActionlists(lists);
    } else if (button == m_renameList) {
        OpenRename(lists, {});
    } else if (button == m_identifier) {
        OpenIdentifierDialog(first);
    } else if (button == m_pageLabels) {
        if (first && first->GetSourceKind() == kSourcePlinthe) {
            m_pageLabelsDialog = new CDialogPageLabels(this, first);
            OpenDialog(m_pageLabelsDialog, false);
        }
    } else if (button == m_listUp || button == m_listDown) {
        // Moves by one place, up being -1 and down 1. Exactly one list must be selected, which
        // also makes sure that first is not null.
        if (lists.size() == 1)
            m_manager->MoveActionlist(first, button == m_listUp ? -1 : 1);
    } else if (!first) {
        return;
    } else if (button == m_addAction) {
        // Repeats the limit that UpdateControls shows on the button, since the count may have
        // changed since the last update.
        if (first->GetActionCount() >= kMaxActions)
            return;
        // An action on the touch panel needs an element type, so it is added only when the type
        // dialog closes with its result. Other lists get an action of the unknown type at once,
        // behind the first selected one.
        if (first->GetSourceKind() == kSourcePlinthe) {
            m_touchTypeDialog = new CDialogActionTouchScreenType(this, m_hub);
            OpenDialog(m_touchTypeDialog, false);
        } else {
            first->AddAction(kActionTouchTypeUnknown, InsertPosition());
        }
    } else if (button == m_removeAction) {
        if (!actions.empty())
            first->RemoveActions(actions);
    } else if (button == m_renameAction) {
        OpenRename({}, actions);
    } else if (button == m_edit) {
        // Applies to a timecode list too, if an action is selected there; with none selected the
        // test is skipped and the timeline can still open.
        if (!actions.empty() && !Editable(actions.front()->GetType()))
            return;
        if (first->GetSourceKind() == kSourceTimecode) {
            // A timecode list is laid out on its timeline.
            if (m_display)
                m_display->PushPage(kPageTimecode);
            return;
        }
        if (m_display && !actions.empty())
            m_display->PushPage(kPageAction);
    } else if (button == m_learn) {
        // One new state for the whole selection, taken from the button: if the first action is
        // learning, all selected ones stop, and otherwise all start. The button itself changes
        // when NOTIFY_LEARN leads to UpdateControls.
        const bool learn = !m_learn->IsOn();
        for (CPrxAction* action : actions)
            action->SetLearn(learn);
    } else if (button == m_actionUp || button == m_actionDown) {
        if (actions.size() == 1)
            first->MoveAction(actions.front(), button == m_actionUp ? -1 : 1);
    }
}

// Finds out which dialog closed by comparing pointers, applies its values if the result is 1, and
// then sets the pointer to null. The values have to be read before that, and a pointer left set
// would go on naming a dialog that has closed.
void CWindowActionManager::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog == m_sourceDialog) {
        if (result == 1 && m_manager)
            m_manager->AddActionlist(m_sourceDialog->GetSource());
        m_sourceDialog = nullptr;
    } else if (dialog == m_templateDialog) {
        if (result == 1 && m_manager)
            m_manager->AddTemplate(m_templateDialog->GetTemplate());
        m_templateDialog = nullptr;
    } else if (dialog == m_universeDialog) {
        // Both the dialog and the selection may cover lists of several kinds, so each list is
        // checked. MIDI is excluded by name because it shares the Unsigned kind but holds a device
        // number, not a universe.
        if (result == 1)
            for (CPrxActionlist* list : SelectedLists())
                if (KindOfIdentifier(list->GetSourceKind()) == IdentifierKind::Unsigned &&
                    list->GetSourceKind() != kSourceMidi)
                    list->SetIdentifier(CArgument::CArgumentOfUnsigned(m_universeDialog->GetValue()));
        m_universeDialog = nullptr;
    } else if (dialog == m_vessaDialog) {
        if (result == 1) {
            CIpAddress address = m_vessaDialog->GetSelectedAddress();
            // The letter goes back to a port number only if the dialog was opened for a DMX input
            // list, so 'C' is stored as 2. For other sources the address keeps the port the dialog
            // delivered.
            if (m_vessaDialog->GetSourceFilter() == kSourceDmxInput)
                address.SetPort(std::uint16_t(m_vessaDialog->GetSelectedPort() - 'A'));
            for (CPrxActionlist* list : SelectedLists())
                if (KindOfIdentifier(list->GetSourceKind()) == IdentifierKind::IpAddress)
                    list->SetIdentifier(CArgument::CArgumentOfIpAddress(address));
        }
        m_vessaDialog = nullptr;
    } else if (dialog == m_midiDialog) {
        if (result == 1)
            for (CPrxActionlist* list : SelectedLists())
                if (list->GetSourceKind() == kSourceMidi)
                    list->SetIdentifier(CArgument::CArgumentOfUnsigned(m_midiDialog->GetDevice()));
        m_midiDialog = nullptr;
    } else if (dialog == m_touchTypeDialog) {
        CPrxActionlist* first = FirstList();
        if (result == 1 && first) {
            // Read once before the loop, because the selection does not say where the actions just
            // requested will go. With position 4 and a count of 3 they are requested at 4, 5 and
            // 6, in that order. A position of -1 is not counted up, as 0 would mean a real place.
            std::int32_t position = InsertPosition();
            for (std::uint32_t i = 0; i < m_touchTypeDialog->GetCount(); ++i) {
                first->AddAction(m_touchTypeDialog->GetType(), position);
                if (position >= 0)
                    ++position;
            }
        }
        m_touchTypeDialog = nullptr;
    } else if (dialog == m_pageLabelsDialog) {
        m_pageLabelsDialog = nullptr;
    } else if (dialog == m_renameDialog) {
        // The wrappers are released only now that the dialog no longer renames through them.
        m_renameDialog = nullptr;
        m_renamedLists.clear();
        m_renamedActions.clear();
    }
}

// Cut, copy, paste and "select all" work on the actions of the first selected list. The command is
// left to others while the window is hidden or a dialog is open, and when there is no clipboard or
// no selected list. From the point where handled is set, it counts as done even if no action is
// selected.
void CWindowActionManager::OnCommand(int code, bool& handled)
{
    if (!IsVisible() || GetModalChild())
        return;
    if (code != kCommandCut && code != kCommandCopy && code != kCommandPaste && code != kCommandSelectAll)
        return;
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    CPrxActionlist* first = FirstList();
    if (!clipboard || !first || !m_actionSelection)
        return;
    handled = true;
    const std::vector<CPrxAction*> actions = SelectedActions();
    if (code == kCommandCut || code == kCommandCopy) {
        // The clipboard is emptied first, so it ends up with this selection alone and not with
        // additions to an earlier one.
        clipboard->Clear();
        for (CPrxAction* action : actions) {
            CPrxClipAction copy;
            copy.CopyFrom(*action);
            CClipboardItem item;
            item.SetAction(copy);
            clipboard->Add(item);
        }
        // Removing comes after the loop, since each copy is made from the live action proxy.
        if (code == kCommandCut && !actions.empty())
            first->RemoveActions(actions);
    } else if (code == kCommandPaste) {
        // Pasted actions go behind the first selected action, or are sent with -1 if none is
        // selected.
        first->PasteActions(clipboard->GetActionClipboard(), InsertPosition());
    } else {
        m_actionSelection->All();
    }
}

void CWindowActionManager::SelectAction(std::int32_t index)
{
    CPrxActionlist* first = FirstList();
    CPrxAction* action = first ? first->GetAction(index) : nullptr;
    if (action && m_actionSelection)
        m_actionSelection->Set(action);
}

// The keys act only with a list and an action selected; otherwise they are left unhandled. Delete
// and Insert press the matching button, and their release follows in OnKeyUp. Home and End select
// the first or last action and scroll to it.
void CWindowActionManager::OnKeyDown(int key, bool& handled)
{
    if (SelectedLists().empty() || SelectedActions().empty())
        return;
    switch (key) {
    case SDLK_DELETE:
        soft_buttons::WorkByKey(m_removeAction, true, handled);
        break;
    case SDLK_INSERT:
        soft_buttons::WorkByKey(m_addAction, true, handled);
        break;
    case SDLK_HOME:
        handled = true;
        SelectAction(0);
        m_actions->ScrollToTop();
        break;
    case SDLK_END:
        handled = true;
        if (CPrxActionlist* first = FirstList()) {
            // Rows count from 0, so with 12 actions the last one is 11. The scroll position is
            // worked out from the count, not from the selection, which follows later.
            SelectAction(std::int32_t(first->GetActionCount()) - 1);
            m_actions->ScrollToRow(std::int32_t(first->GetActionCount()) - 1, true);
        }
        break;
    default:
        break;
    }
}

void CWindowActionManager::OnKeyUp(int key, bool& handled)
{
    switch (key) {
    case SDLK_DELETE:
        // The release always reaches the button its press went to, even
        // when the press removed the last selected action.
        if (m_removeAction->IsPressed())
            soft_buttons::WorkByKey(m_removeAction, false, handled);
        break;
    case SDLK_INSERT:
        // As with Delete, the release is passed on only if the button is held down, so a key
        // pressed elsewhere does not release it.
        if (m_addAction->IsPressed())
            soft_buttons::WorkByKey(m_addAction, false, handled);
        break;
    case SDLK_HOME:
    case SDLK_END:
        // The press was taken in OnKeyDown, so its release is claimed as well, under the same
        // condition.
        if (!SelectedLists().empty() && !SelectedActions().empty())
            handled = true;
        break;
    default:
        break;
    }
}

void CWindowActionManager::RefillLists()
{
    if (m_manager)
        m_manager->ObserveActionlists(this, &m_listWatch);
}

// Moves the action watch to the first selected list. With no list selected it is emptied, so
// actions of the list shown before no longer notify this window.
void CWindowActionManager::RefillActions()
{
    if (CPrxActionlist* first = FirstList())
        first->ObserveActions(this, &m_actionWatch);
    else
        m_actionWatch.Clear(this);
}

// Redraws a single row and ignores a null list or one the manager does not know, whose index is
// negative. RedrawActionRow does the same within the first selected list.
void CWindowActionManager::RedrawListRow(CPrxActionlist* list)
{
    const std::int32_t row = list && m_manager ? m_manager->IndexOf(list) : -1;
    if (row >= 0)
        m_lists->InvalidateRow(row);
}

void CWindowActionManager::RedrawActionRow(CPrxAction* action)
{
    CPrxActionlist* first = FirstList();
    const std::int32_t row = action && first ? first->IndexOf(action) : -1;
    if (row >= 0)
        m_actions->InvalidateRow(row);
}

// Sorts a notification by its subject: first the fixed proxies, then the watched lists, then the
// watched actions. NOTIFY_UNKNOWN is treated as "anything may have changed" and takes the widest
// update of its branch. Each branch redraws as little as it can: a single row for a label,
// everything in a grid when its set of rows or the selection changes.
void CWindowActionManager::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_manager && subject == m_manager) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // Lists may have been added or removed, so the watch is renewed before the controls
            // are updated; a new list would otherwise not notify this window.
            RefillLists();
            UpdateControls();
            m_lists->Invalidate();
        }
        return;
    }
    if (m_listSelection && subject == m_listSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            // Another first list may be selected now, and the action watch has to follow it. Both
            // grids are redrawn, the left one for its highlighted rows and the right one for its
            // contents.
            RefillActions();
            m_lists->Invalidate();
            m_actions->Invalidate();
            UpdateControls();
        }
        return;
    }
    if (m_actionSelection && subject == m_actionSelection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            m_actions->Invalidate();
            UpdateControls();
        }
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)
            SetCaptions();
        return;
    }
    if (m_listWatch.Contains(subject)) {
        auto* list = dynamic_cast<CPrxActionlist*>(subject);
        switch (notification) {
        case NOTIFY_RELEASE:
            // A released list has to leave the watch before it is gone. The rows are not touched
            // here; they follow the manager's own list notification.
            m_listWatch.Remove(this, subject);
            return;
        case NOTIFY_UNKNOWN:
        case NOTIFY_LIST:
            if (notification == NOTIFY_UNKNOWN)
                RedrawListRow(list);
            UpdateControls();
            // The right grid shows the first selected list only, so a change in the actions of
            // another list needs no new watch and no redraw there.
            if (list && list == FirstList()) {
                RefillActions();
                UpdateControls();
                m_actions->Invalidate();
            }
            return;
        case NOTIFY_SOURCE:
            // The source decides the icon and the identifier text of the row, and also which
            // buttons apply, so both are brought up to date.
            RedrawListRow(list);
            UpdateControls();
            return;
        case NOTIFY_ENABLED:
        case NOTIFY_ACTIVE:
        case NOTIFY_IDENTIFIER:
        case NOTIFY_LABEL:
            RedrawListRow(list);
            return;
        default:
            return;
        }
    }
    if (m_actionWatch.Contains(subject)) {
        auto* action = dynamic_cast<CPrxAction*>(subject);
        switch (notification) {
        case NOTIFY_RELEASE:
            m_actionWatch.Remove(this, subject);
            return;
        case NOTIFY_UNKNOWN:
            UpdateControls();
            RedrawActionRow(action);
            return;
        case NOTIFY_TYPE:
            // The type decides whether "Edit" is enabled, which is why this one needs the controls
            // as well as the row.
            UpdateControls();
            RedrawActionRow(action);
            return;
        case NOTIFY_ACTIVE:
        case NOTIFY_VALUE:
        case NOTIFY_TRIGGER_TYPE:
        case NOTIFY_LABEL:
            RedrawActionRow(action);
            return;
        case NOTIFY_LEARN:
            UpdateControls();
            return;
        default:
            return;
        }
    }
}

// Observes only while visible. Notifications sent while the window was hidden have been missed, so
// showing it reads everything again: captions, both watches, controls and both grids.
void CWindowActionManager::OnVisibilityChanged()
{
    if (IsVisible()) {
        subject_lists::Observe(*this, m_manager, m_listSelection, m_actionSelection, m_options);
        SetCaptions();
        RefillLists();
        RefillActions();
        UpdateControls();
        m_lists->Invalidate();
        m_actions->Invalidate();
        // Scrolls to the first selected list and action. This has to follow UpdateControls, which
        // gives the grids their row counts; an index of -1 means there is nothing to scroll to.
        CPrxActionlist* first = FirstList();
        const std::int32_t listRow = first && m_manager ? m_manager->IndexOf(first) : -1;
        if (listRow >= 0)
            m_lists->ScrollToRow(listRow, false);
        const std::vector<CPrxAction*> actions = SelectedActions();
        const std::int32_t actionRow = first && !actions.empty() ? first->IndexOf(actions.front()) : -1;
        if (actionRow >= 0)
            m_actions->ScrollToRow(actionRow, false);
    } else {
        subject_lists::Unobserve(*this, m_manager, m_listSelection, m_actionSelection, m_options);
        m_listWatch.Clear(this);
        m_actionWatch.Clear(this);
    }
}

// A column of buttons at each edge with the two grids side by side between them. All positions
// come from the present width and height, and widths are held at 0 or more for a very narrow
// window.
void CWindowActionManager::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // Lays out the six buttons and the up arrow as seven equal participants, then splits the up
    // arrow's slot between both arrows. With a column of 100 each half is 48 wide, and down starts
    // 52 to the right of up. The vector is taken by value, so adding the arrow leaves the caller's
    // list alone.
    const auto column = [&](std::vector<CArea2*> areas, CAreaButtonSoft* up, CAreaButtonSoft* down, std::int32_t x) {
        areas.push_back(up);
        DistributeAreas(areas, CRect(x, 0, kButtonColumn, h), 4, false);
        const CRect slot = up->GetRect();
        const std::int32_t half = (kButtonColumn - 4) / 2;
        up->SetRect(CRect(slot.GetX(), slot.GetY(), half, slot.GetHeight()));
        down->SetRect(CRect(slot.GetX() + half + 4, slot.GetY(), half, slot.GetHeight()));
    };
    column({m_addList, m_addTemplate, m_removeList, m_renameList, m_identifier, m_pageLabels}, m_listUp, m_listDown,
           0);
    const std::int32_t right = std::max(w - kButtonColumn, 0);
    column({m_addAction, m_removeAction, m_renameAction, m_edit, m_learn, m_execute}, m_actionUp, m_actionDown,
           right);
    // Takes off the left column with its gap (104), the gap between the grids and the one before
    // the right column (8 together). At a width of 800 the right column starts at 700 and each
    // grid is 294 wide: the first covers 104 to 398, the second 402 to 696.
    const std::int32_t gridWidth = std::max((right - 8 - 104) / 2, 0);
    m_lists->SetRect(CRect(104, 0, gridWidth, h));
    m_actions->SetRect(CRect(104 + gridWidth + 4, 0, gridWidth, h));
    m_lists->SetColumnWidth(kColumnEnabled, 70);
    m_lists->SetColumnWidth(kColumnIdentifier, 150);
    // The label column gets the width left to spread. It is asked for after the two fixed columns
    // are set and with this one at 0, so the width from an earlier layout does not enter into it.
    m_lists->SetColumnWidth(kColumnList, 0);
    m_lists->SetColumnWidth(kColumnList, m_lists->GetSpreadColumnWidth(kColumnList, kColumnList));
}
