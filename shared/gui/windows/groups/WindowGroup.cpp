/*
 * Edits one group by showing its members beside the lists of fixtures and subs, with buttons that
 * add to or remove from it. The group shown is the first one in the group selection: OnNotify
 * hands it to SetGroup, which observes it and refreshes. Choosing rows only changes the shared
 * member and fixture selections, and the grids draw their highlights from those. Buttons act on
 * the group itself, and the lists follow when it notifies. The connections are made when the
 * window becomes visible and undone when it is hidden, which also drops the group.
 */
#include "gui/windows/groups/WindowGroup.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/operator/FixtureClass.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/groups/PrxSelectionGroup.h"
#include "proxy/groups/PrxSelectionGroupMember.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>

namespace {

// Text colour of a member whose label matches no fixture.
const CColourRgba kNoFixture(255, 0, 0, 255);
constexpr int kCommandSelectAll = 10;

} // namespace

// Without a hub all proxy pointers are null, and the handlers test them before use. The
// constructor only builds the widgets; observing begins in OnVisibilityChanged.
CWindowGroup::CWindowGroup(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 800, 300)
    , m_hub(hub)
    , m_groups(hub ? hub->GetGroupManager() : nullptr)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_groupSelection(hub ? hub->GetSelectionGroup() : nullptr)
    , m_memberSelection(hub ? hub->GetSelectionGroupMember() : nullptr)
    , m_fixtureSelection(hub ? hub->GetSelectionFixture() : nullptr)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
{
    SetName("CWindowGroup");
    m_members = new MemberGrid(this, false);
    m_members->SetName("members grid");
    m_fixturesGrid = new FixtureGrid(this, false);
    m_fixturesGrid->SetName("fixtures grid");
    m_subsGrid = new FixtureGrid(this, false);
    m_subsGrid->SetName("subs grid");

    // One set of callbacks serves all three grids and tells them apart by comparing the grid
    // pointer with the window's fields, so those fields must be assigned before a grid asks.
    const auto header = [](void* owner, CAreaGrid* grid, std::int32_t column, std::string& text) {
        auto* window = static_cast<CWindowGroup*>(owner);
        if (column != 0)
            return;
        const char* title = grid == window->m_members ? "Members" : grid == window->m_fixturesGrid ? "Fixtures" : "Subs";
        text = CAreaServices::Translate(title, true);
    };
    const auto cell = [](void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                         CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons) {
        if (column == 0)
            static_cast<CWindowGroup*>(owner)->GetCell(grid, row, text, colour, highlighted, icons);
    };
    const auto doubleClick = [](void* owner, CAreaGrid* grid, std::int32_t, std::int32_t row) {
        static_cast<CWindowGroup*>(owner)->OnDoubleClick(grid, row);
    };
    // The casts give the list a single element type, as MemberGrid and FixtureGrid pointers could
    // not be deduced together.
    for (CAreaGrid* grid : {static_cast<CAreaGrid*>(m_members), static_cast<CAreaGrid*>(m_fixturesGrid),
                            static_cast<CAreaGrid*>(m_subsGrid)}) {
        grid->SetHeaderCallback(this, header);
        grid->SetCellCallback(this, cell);
        grid->SetOnCellDoubleClick(this, doubleClick);
        grid->SetColumnCount(1);
    }
    m_members->m_countOwner = this;
    // Count and item both come straight from the group, so a row number is the member's index in
    // it. Without a group the grid has no rows.
    m_members->m_count = [](void* owner, MemberGrid*) -> std::int32_t {
        const auto* window = static_cast<CWindowGroup*>(owner);
        return window->m_group ? std::int32_t(window->m_group->GetCount()) : 0;
    };
    m_members->m_itemOwner = this;
    m_members->m_item = [](void* owner, MemberGrid*, std::int32_t row) -> CPrxGroupMember* {
        const auto* window = static_cast<CWindowGroup*>(owner);
        return window->m_group ? window->m_group->GetMember(row) : nullptr;
    };
    m_members->m_chosenOwner = this;
    m_members->m_chosen = [](void* owner, MemberGrid* grid, std::int32_t reason) {
        static_cast<CWindowGroup*>(owner)->OnChosen(grid, reason);
    };
    for (FixtureGrid* grid : {m_fixturesGrid, m_subsGrid}) {
        grid->m_countOwner = this;
        grid->m_count = [](void* owner, FixtureGrid* which) -> std::int32_t {
            const auto* window = static_cast<CWindowGroup*>(owner);
            if (!window->m_fixtures)
                return 0;
            // The flag passed to GetCount has to match the one passed to GetFixture here, in
            // FixtureCount and in GetCell, or rows and fixtures would no longer line up.
            return which == window->m_fixturesGrid ? window->m_fixtures->GetCount(true)
                                                   : window->m_fixtures->GetSubCount();
        };
        grid->m_itemOwner = this;
        grid->m_item = [](void* owner, FixtureGrid* which, std::int32_t row) -> CPrxFixtureSub* {
            const auto* window = static_cast<CWindowGroup*>(owner);
            if (!window->m_fixtures)
                return nullptr;
            if (which == window->m_fixturesGrid)
                return window->m_fixtures->GetFixture(row, true);
            return window->m_fixtures->GetSubByIndex(row);
        };
        grid->m_chosenOwner = this;
        grid->m_chosen = [](void* owner, FixtureGrid* which, std::int32_t reason) {
            static_cast<CWindowGroup*>(owner)->OnChosen(which, reason);
        };
    }
    AddChild(m_members);
    AddChild(m_fixturesGrid);
    AddChild(m_subsGrid);

    m_close = soft_buttons::Add(this, "Close", true, "Close", &CWindowGroup::OnButtonClick);
    m_addClass = soft_buttons::Add(this, ">>", false, "Add class", &CWindowGroup::OnButtonClick);
    m_addSelection = soft_buttons::Add(this, ">>", false, "Add selection", &CWindowGroup::OnButtonClick);
    m_addOdd = soft_buttons::Add(this, nullptr, false, "Add odd", &CWindowGroup::OnButtonClick);
    // Only the word is translated; the arrows are appended to the result, so the lookup sees plain
    // "Odd".
    m_addOdd->SetText(CAreaServices::Translate("Odd") + " >>", false);
    m_addEven = soft_buttons::Add(this, nullptr, false, "Add even", &CWindowGroup::OnButtonClick);
    m_addEven->SetText(CAreaServices::Translate("Even") + " >>", false);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CWindowGroup::OnButtonClick);
    m_remove->SetOnLongPress(this, &CWindowGroup::OnRemoveLongPress);
    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetTextColour(CColourRgba(87, 253, 233, 255));
    AddChild(m_caption);

    if (m_memberSelection && m_memberSelection->GetCount() > 0 && m_memberSelection->GetItem(0))
        m_members->ScrollToRow(m_memberSelection->GetItem(0)->GetIndex(), false);
    // SetGroup has not run yet, so this leaves the grids empty and only Close enabled.
    Refresh();
}

CWindowGroup::~CWindowGroup()
{
    m_watch.Clear(this);
}

// Giving the same group again returns at once, which avoids observing it twice. Null is allowed
// and empties the window.
void CWindowGroup::SetGroup(CPrxGroup* group)
{
    if (group == m_group)
        return;
    if (m_group)
        Unobserve(m_group);
    m_group = group;
    if (m_group) {
        Observe(m_group);
        m_group->ObserveMembers(this, &m_watch);
    }
    Refresh();
}

std::int32_t CWindowGroup::FixtureCount() const
{
    return m_fixtures ? m_fixtures->GetCount(true) : 0;
}

// The first selected fixture alone stands for the selection: if several classes are selected, "Add
// class" takes the class of the first. With nothing selected, ClassOf is asked about null.
std::uint32_t CWindowGroup::FirstSelectedClass() const
{
    CPrxFixtureSub* first = m_fixtureSelection && m_fixtureSelection->GetCount() > 0
                                ? m_fixtureSelection->GetFixture(0)
                                : nullptr;
    return fixture_class::ClassOf(first);
}

// Counts, button states and title are worked out from the proxies each time, so it can be called
// after any change. Without a group the counts stay 0: all grids are emptied and every button but
// Close is off, even if the show has fixtures.
void CWindowGroup::Refresh()
{
    std::int32_t members = 0;
    std::int32_t fixtures = 0;
    std::int32_t subs = 0;
    std::uint32_t selected = 0;
    m_title.clear();
    if (m_group) {
        members = std::int32_t(m_group->GetCount());
        fixtures = FixtureCount();
        subs = m_fixtures ? m_fixtures->GetSubCount() : 0;
        selected = m_fixtureSelection ? m_fixtureSelection->GetCount() : 0;
        if (m_fixtureSelection && m_fixtureSelection->GetFixture(0)) {
            const CQuorvixImage icon = fixture_class::Icon(FirstSelectedClass());
            // A class without an icon leaves the button's previous one in place.
            if (icon.GetPixelCount() > 0)
                m_addClass->SetIcon(icon);
        }
        m_title = m_group->GetLabel();
    }
    m_members->SetRowCount(std::uint32_t(members));
    m_fixturesGrid->SetRowCount(std::uint32_t(fixtures));
    m_subsGrid->SetRowCount(std::uint32_t(subs));
    m_close->SetEnabled(true);
    m_addClass->SetEnabled(selected > 0);
    m_addSelection->SetEnabled(selected > 0);
    m_addOdd->SetEnabled(fixtures > 0);
    // Even positions start with the second fixture, so one fixture is enough for "Odd" but not for
    // "Even".
    m_addEven->SetEnabled(fixtures > 1);
    // Depends on the group having members, not on any being selected, because a long press empties
    // the group without a selection.
    m_remove->SetEnabled(members > 0);
    m_caption->SetCaption(m_title, false, false);
    m_caption->Invalidate();
}

void CWindowGroup::GetCell(CAreaGrid* grid, std::int32_t row, std::string& text, CColourRgba& colour,
                           bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    // Set before the checks, so a cell that is left early still has a defined colour.
    colour = GetTextColour();
    if (!m_group || !m_memberSelection || !m_fixtureSelection || !m_fixtures)
        return;
    CPrxFixtureSub* fixture = nullptr;
    if (grid == m_members) {
        CPrxGroupMember* member = m_group->GetMember(row);
        if (!member)
            return;
        text = member->GetLabel();
        highlighted = m_memberSelection->Contains(member);
        // A member is tied to its fixture by label alone. When none matches, the row is red
        // without an icon, and it stays red even when highlighted.
        fixture = m_fixtures->FindByLabel(text);
        if (!fixture) {
            colour = kNoFixture;
            return;
        }
    } else {
        fixture = grid == m_fixturesGrid ? m_fixtures->GetFixture(row, true) : m_fixtures->GetSubByIndex(row);
        if (!fixture)
            return;
        text = fixture->GetLabel();
        // Both fixture grids read the same selection, so a choice made in one can change the
        // highlights in the other.
        highlighted = m_fixtureSelection->Contains(fixture);
    }
    fixture_class::AddIcon(icons, fixture);
    // A highlighted row swaps to the background colour so its text stands out from the highlight.
    colour = highlighted ? GetBackgroundColour() : GetTextColour();
}

// Passes the grid's choice on to the shared selection together with the grid's reason code.
// Nothing is redrawn here; that happens when the selection notifies.
void CWindowGroup::OnChosen(CAreaGrid* grid, std::int32_t reason)
{
    if (!m_fixtureSelection || !m_memberSelection)
        return;
    if (grid == m_members) {
        const std::vector<CPrxGroupMember*> chosen = m_members->m_chosenItems;
        selection_calls::Apply(*m_memberSelection, reason, chosen);
        return;
    }
    // The cast holds because this callback is set on three grids only and the members grid has
    // returned above.
    const auto* which = static_cast<FixtureGrid*>(grid);
    const std::vector<CPrxFixtureSub*>& chosen = which->m_chosenItems;
    selection_calls::Apply(*m_fixtureSelection, reason, chosen);
}

// Replaces the fixture selection with the subs of the fixture in that row: a fixture with four
// subs leaves those four selected, one without subs leaves nothing selected. Double clicks in the
// other two grids are ignored.
void CWindowGroup::OnDoubleClick(CAreaGrid* grid, std::int32_t row)
{
    if (grid != m_fixturesGrid || !m_group || !m_fixtures || !m_fixtureSelection)
        return;
    if (row < 0 || row >= FixtureCount())
        return;
    // The manager hands out the base type, while the list of subs is reached through CPrxFixture.
    auto* fixture = dynamic_cast<CPrxFixture*>(m_fixtures->GetFixture(row, true));
    if (!fixture)
        return;
    m_fixtureSelection->Clear();
    for (std::int32_t i = 0; i < fixture->GetSubCount(); ++i)
        m_fixtureSelection->Add(fixture->GetSub(i));
}

void CWindowGroup::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CWindowGroup*>(owner)->Click(button);
}

// Empties the whole group at once, whichever members are selected and without asking.
void CWindowGroup::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* window = static_cast<CWindowGroup*>(owner);
    if (window->m_group)
        window->m_group->Clear();
}

// Adds every second fixture by its place in the list, not by its label. With five fixtures, first
// = 0 takes indexes 0, 2 and 4, the odd places counted from one, and first = 1 takes 1 and 3. The
// caller must have checked m_group; without a fixture manager the count is 0 and the loop does not
// run.
void CWindowGroup::AddAlternate(std::int32_t first)
{
    std::vector<CPrxFixtureSub*> chosen;
    const std::int32_t count = FixtureCount();
    for (std::int32_t i = first; i < count; i += 2)
        if (CPrxFixtureSub* fixture = m_fixtures->GetFixture(i, true))
            chosen.push_back(fixture);
    m_group->AddFixtures(chosen);
}

void CWindowGroup::Click(CAreaButton* button)
{
    // Handled ahead of the group test so the window can be closed with no group shown. It both
    // ends a dialog and pops the dashboard page.
    if (button == m_close) {
        SetDialogResult(1);
        if (m_display)
            m_display->PopPage();
        return;
    }
    if (!m_group)
        return;
    if (button == m_addClass) {
        m_group->AddFixturesOfClass(FirstSelectedClass());
    } else if (button == m_addSelection) {
        if (m_fixtureSelection)
            m_group->AddFixtures(m_fixtureSelection->GetFixtures());
    } else if (button == m_addOdd) {
        AddAlternate(0);
    } else if (button == m_addEven) {
        AddAlternate(1);
    } else if (button == m_remove) {
        if (m_memberSelection) {
            // A copy of the list, so it stays whole if removing the members changes the selection.
            const std::vector<CPrxGroupMember*> chosen = m_memberSelection->GetItems();
            m_group->RemoveMembers(chosen);
        }
    }
}

// Sorts the notification by its subject: the shown group first, then the selections and the
// display, and last the watched members. The group selection's branch ignores the notification
// code, which OnVisibilityChanged relies on.
void CWindowGroup::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_group && subject == m_group) {
        if (notification == NOTIFY_MODIFIED)
            return;
        if (notification == NOTIFY_RELEASE) {
            // The watches and the pointer go before Refresh, which would otherwise read the group
            // being released.
            m_watch.Clear(this);
            Unobserve(m_group);
            m_group = nullptr;
            Refresh();
            return;
        }
        // The membership may have changed, so the members are watched anew before the rows are
        // counted.
        m_group->ObserveMembers(this, &m_watch);
        Refresh();
        return;
    }
    if (m_groupSelection && subject == m_groupSelection) {
        SetGroup(m_groupSelection->GetCount() > 0 ? m_groupSelection->GetItem(0) : nullptr);
        return;
    }
    if (m_memberSelection && subject == m_memberSelection) {
        for (CPrxGroupMember* member : m_memberSelection->GetChanged())
            if (member)
                m_members->InvalidateRow(member->GetIndex());
        Refresh();
        m_members->Invalidate();
        return;
    }
    if (m_fixtureSelection && subject == m_fixtureSelection) {
        m_fixturesGrid->Invalidate();
        m_subsGrid->Invalidate();
        // The add buttons and the class icon depend on the fixture selection, not just the
        // highlights.
        Refresh();
        return;
    }
    if (m_display && subject == m_display) {
        // The display's text serves as a command here: "group" opens the rename dialog.
        if (notification == CPrxDashboardDisplay::kNotifyText && m_display->GetText() == "group")
            OpenRename();
        return;
    }
    if (m_group && m_watch.Contains(subject)) {
        if (notification == NOTIFY_RELEASE)
            m_watch.Remove(this, subject);
        else if (auto* member = dynamic_cast<CPrxGroupMember*>(subject))
            m_members->InvalidateRow(member->GetIndex());
    }
}

void CWindowGroup::OpenRename()
{
    m_dialog = new CDialogRename(this, m_groups);
    if (m_group)
        m_dialog->SetGroup({m_group});
    OpenDialog(m_dialog, false);
}

// Only forgets the pointer, and only for the rename dialog; other dialogs that close leave it
// untouched.
void CWindowGroup::OnDialogClosed(CArea2* dialog, std::int32_t)
{
    if (dialog == m_dialog)
        m_dialog = nullptr;
}

void CWindowGroup::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_group)
            Observe(m_group);
        subject_lists::Observe(*this, m_memberSelection, m_fixtureSelection, m_groupSelection, m_display);
        // The selection may have changed while the window was hidden and nothing was observed, so
        // it is treated as if it had just notified. This picks up the first selected group.
        if (m_groupSelection)
            OnNotify(m_groupSelection, NOTIFY_UNKNOWN);
        // Needed even after the call above, because SetGroup returns without refreshing when the
        // group is unchanged, such as null again.
        Refresh();
    } else {
        subject_lists::Unobserve(*this, m_group, m_memberSelection, m_fixtureSelection, m_groupSelection, m_display);
        // Dropping the group means the next showing starts from the selection instead of a pointer
        // that nobody watched meanwhile.
        SetGroup(nullptr);
    }
}

// Places the parts from left to right, and the order of the calls matters: the add buttons start
// at the right edge of the subs grid, and the members grid fills the gap between those buttons and
// Close, so it comes last.
void CWindowGroup::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_caption->SetRect(CRect(m_caption->GetX(), m_caption->GetY(), m_caption->GetWidth(), h));
    // A quarter of the width for each of the two fixture grids: 200 each in a window 800 wide.
    const std::int32_t gridWidth = std::int32_t(0.25 * double(w));
    const std::int32_t x0 = m_caption->GetX() + m_caption->GetWidth() + 4;
    m_fixturesGrid->SetRect(CRect(x0, 0, gridWidth, h));
    m_subsGrid->SetRect(CRect(x0 + gridWidth + 4, 0, gridWidth, h));
    const std::int32_t column = m_subsGrid->GetRect().GetRight() + 4;
    DistributeAreas({m_addClass, m_addOdd, m_addEven, m_addSelection}, CRect(column, 0, 60, h), 4, false);
    DistributeAreas({m_remove, nullptr, nullptr, nullptr, nullptr, m_close}, CRect(w - 100, 0, 100, h), 4, false);
    const std::int32_t membersX = m_addSelection->GetRect().GetRight() + 4;
    m_members->SetRect(CRect(membersX, m_subsGrid->GetY(), m_close->GetX() - membersX - 4, m_subsGrid->GetHeight()));
}

// Moves the selection to the neighbour of the first selected member; only the sign of step counts.
// It stops at the ends: with five members, a step down from index 4 finds 5 < 5 false, next stays
// -1 and nothing changes. With no member selected there is no starting point.
void CWindowGroup::StepMember(int step)
{
    if (!m_group || !m_memberSelection || m_memberSelection->GetCount() == 0)
        return;
    const std::int32_t p = m_group->IndexOfMember(m_memberSelection->GetItem(0));
    const auto count = std::int32_t(m_group->GetCount());
    std::int32_t next = -1;
    if (step > 0 && p + 1 < count)
        next = p + 1;
    else if (step < 0 && p > 0)
        next = p - 1;
    if (next < 0)
        return;
    m_memberSelection->Set(m_group->GetMember(next), false);
    m_members->ScrollToRow(next, false);
}

void CWindowGroup::OnKeyDown(int key, bool& handled)
{
    // Both keys press Close here and release it in OnKeyUp, so the button goes through a full
    // press like one made by hand.
    if (key == SDLK_RETURN || key == SDLK_ESCAPE) {
        m_close->SimulatePress();
        handled = true;
    }
}

void CWindowGroup::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_RETURN || key == SDLK_ESCAPE) {
        m_close->SimulateRelease();
        handled = true;
    } else if (key == SDLK_DOWN) {
        // Stepping happens on release, so holding an arrow key down moves one member only. The
        // arrows are not marked handled.
        StepMember(1);
    } else if (key == SDLK_UP) {
        StepMember(-1);
    }
}

void CWindowGroup::OnCommand(int code, bool& handled)
{
    if (code != kCommandSelectAll)
        return;
    // The command counts as handled even when neither fixture grid has the focus and nothing gets
    // selected.
    handled = true;
    if (!m_fixtureSelection)
        return;
    if (m_fixturesGrid->HasFocus())
        m_fixtureSelection->AllFixtures();
    else if (m_subsGrid->HasFocus())
        m_fixtureSelection->AllSubs();
}
