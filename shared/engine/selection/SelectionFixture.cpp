/*
 * Keeps the selected fixtures in two item lists, one chosen directly and one rebuilt from the
 * marked groups, and presents them as a single run of positions. Macros arrive in OnMacro, which
 * calls the same public operations that other engine code calls. A list operation opens a
 * COperation, edits the lists through Append, DestroyAt or DestroyAll so that the per-fixture
 * counts stay in step, and reports through SendNotification. The report goes up first, and the
 * highlight follows when the outermost operation closes. Init supplies the lookup, groups and
 * displays, and Detach takes them away before destruction.
 */
#include "engine/selection/SelectionFixture.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/groups/GridCells.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/groups/GroupMember.h"
#include "engine/personality/PersWheel.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/selection/FixtureLookup.h"
#include "engine/selection/SelectionFixtureItem.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/digest/DigestBuilder.h"

#include <unordered_set>

namespace {

// These four are command numbers that OnMacro switches on beside the ECommand values, so none may
// equal a value already handled there.
constexpr int32_t kPreviousFixture = 179;
constexpr int32_t kNextFixture = 180;
constexpr int32_t kToggleSubs = 183;
constexpr int32_t kTruncate = 600;
// Attribute numbers, compared in HasAttribute and GetCustomLabel. The custom range includes both
// ends, 52 to 59, which makes eight attributes.
constexpr int32_t kDimmer = 3;
constexpr int32_t kIntensityFx = 4;
constexpr int32_t kColourRgb = 14;
constexpr int32_t kFirstCustom = 52;
constexpr int32_t kLastCustom = 59;

// A fixture is a sub-fixture when it has an owner. Null gives false, so a caller that must skip
// empty entries has to test for null itself.
bool IsSub(const CFixtureSub* fixture)
{
    return fixture && fixture->GetOwner() != nullptr;
}

} // namespace

// Every operation runs inside one: the highlight its reports ask for is
// applied once, when the outermost operation ends.
class CSelectionFixture::COperation
{
public:
    // Nesting is counted, not flagged: in Set the depth goes to 1, then to 2 and back for Clear,
    // to 2 and back for Add, and reaches 0 only when Set returns, giving one highlight pass.
    explicit COperation(CSelectionFixture& selection) : m_selection(selection) { ++m_selection.m_operationDepth; }
    ~COperation()
    {
        // An operation that sent no report leaves the flag down and costs no pass.
        if (--m_selection.m_operationDepth == 0 && m_selection.m_highlightPending) {
            m_selection.m_highlightPending = false;
            m_selection.ApplyHighlight();
        }
    }
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;

private:
    CSelectionFixture& m_selection;
};

CSelectionFixture::CSelectionFixture(CEnginePart* engine) : CEnginePart(engine, EObjectType::SelectionFixture)
{
}

CSelectionFixture::~CSelectionFixture()
{
    // Clear deletes only the direct items, so the group items need their own call. Both run while
    // the selection is still whole, because each item has it as its parent.
    Clear();
    DestroyAll(m_groupItems);
}

void CSelectionFixture::Init(CFixtureLookup* fixtures, CGroupManager* groups, CGridCells* fixtureCells,
                             CProgrammerPanel* panel)
{
    // The pointers are borrowed; this class deletes none of them.
    m_fixtures = fixtures;
    m_groups = groups;
    m_fixtureCells = fixtureCells;
    m_panel = panel;
}

// After this the destructor's Clear still reports through the base class, but this class no longer
// reaches a fixture, group, grid or panel, so those may go first.
void CSelectionFixture::Detach()
{
    m_fixtures = nullptr;
    m_groups = nullptr;
    m_fixtureCells = nullptr;
    m_panel = nullptr;
}

// ---------------------------------------------------------------------------
// Macros and reports

CFixtureSub* CSelectionFixture::FindByLabel(const std::string& label) const
{
    return m_fixtures ? m_fixtures->FindByLabel(label) : nullptr;
}

void CSelectionFixture::OnMacro(const CMacro& macro)
{
    // A macro for an item is passed on by position; a negative or out-of-range position is dropped
    // without a reply.
    if (macro.GetObjectType() == EObjectType::SelectionFixtureItem) {
        if (macro.GetIndex0() >= 0)
            if (CSelectionFixtureItem* item = GetItem(static_cast<uint32_t>(macro.GetIndex0())))
                item->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::SelectionFixture)
        return;
    const std::string label = macro.GetValue().GetString();
    // The sub-fixture commands name their fixture by its index in the lookup, while add, remove,
    // set and toggle go by label. A missing lookup or a negative index yields null, which SetSubs
    // and ToggleSubs ignore.
    auto listed = [this, &macro]() -> CFixtureSub* {
        return m_fixtures && macro.GetIndex0() >= 0 ? m_fixtures->GetFixture(macro.GetIndex0()) : nullptr;
    };
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        Add(FindByLabel(label));
        break;
    case ECommand::Remove:
        Remove(FindByLabel(label));
        break;
    case ECommand::ccClearSubs:
        ClearSubs();
        break;
    case ECommand::All:
        SelectAll();
        break;
    case ECommand::AllFixtures:
        SelectAllFixtures();
        break;
    case ECommand::AllSubs:
        SelectAllSubs();
        break;
    case ECommand::Previous:
        Previous();
        break;
    case ECommand::Next:
        Next();
        break;
    case kPreviousFixture:
        PreviousFixture();
        break;
    case kNextFixture:
        NextFixture();
        break;
    case ECommand::Set:
        Set(FindByLabel(label));
        break;
    case ECommand::ccSetSubs:
        SetSubs(listed());
        break;
    case kToggleSubs:
        ToggleSubs(listed());
        break;
    case ECommand::Toggle:
        Toggle(FindByLabel(label));
        break;
    case kTruncate:
        Truncate(macro.GetValue().GetUnsigned());
        break;
    default:
        break;
    }
}

void CSelectionFixture::Notify(const CMacro& macro)
{
    CEnginePart::Notify(macro);
    // Inside an operation the pass waits, since the lists may still change; outside one it runs at
    // once.
    if (m_operationDepth > 0)
        m_highlightPending = true;
    else
        ApplyHighlight();
}

void CSelectionFixture::SendNotification(uint32_t number)
{
    CMacro macro(EObjectType::SelectionFixture, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
    // The grid and the panel are told on every report, even in the middle of an operation; only
    // the highlight is held back.
    if (m_fixtureCells)
        m_fixtureCells->UpdateAll();
    if (m_panel)
        m_panel->MarkForRefresh();
}

CDigest CSelectionFixture::ComputeDigest()
{
    CDigestBuilder builder;
    // Only the direct items feed the digest; the group items are left out.
    for (const auto& item : m_direct)
        builder.AddDigest(item->GetDigest());
    return builder.GetDigest();
}

// ---------------------------------------------------------------------------
// Reading

uint32_t CSelectionFixture::GetCount() const
{
    return static_cast<uint32_t>(m_direct.size() + m_groupItems.size());
}

CSelectionFixtureItem* CSelectionFixture::GetItem(uint32_t position) const
{
    if (position < m_direct.size())
        return m_direct[position].get();
    // Positions past the direct items carry on into the group items. With 3 direct and 2 group
    // items, position 4 becomes 1 and finds the second group item, while position 5 becomes 2 and
    // gives null.
    position -= static_cast<uint32_t>(m_direct.size());
    return position < m_groupItems.size() ? m_groupItems[position].get() : nullptr;
}

CFixtureSub* CSelectionFixture::GetFixture(uint32_t position) const
{
    const CSelectionFixtureItem* item = GetItem(position);
    return item ? item->GetFixture() : nullptr;
}

// The inverse of GetItem, comparing items by address. The result is -1 for an item in neither
// list, which includes one already taken out to be destroyed.
int32_t CSelectionFixture::IndexOfItem(const CSelectionFixtureItem* item) const
{
    for (size_t i = 0; i < m_direct.size(); ++i)
        if (m_direct[i].get() == item)
            return static_cast<int32_t>(i);
    for (size_t i = 0; i < m_groupItems.size(); ++i)
        if (m_groupItems[i].get() == item)
            return static_cast<int32_t>(m_direct.size() + i);
    return -1;
}

std::vector<CFixtureSub*> CSelectionFixture::GetFixtures() const
{
    // The order is that of the positions, and SetList depends on it when it compares.
    std::vector<CFixtureSub*> fixtures;
    fixtures.reserve(GetCount());
    for (const auto& item : m_direct)
        fixtures.push_back(item->GetFixture());
    for (const auto& item : m_groupItems)
        fixtures.push_back(item->GetFixture());
    return fixtures;
}

CFixtureSub* CSelectionFixture::GetMainFixture(uint32_t n) const
{
    for (uint32_t i = 0; i < GetCount(); ++i) {
        CFixtureSub* fixture = GetFixture(i);
        if (IsSub(fixture))
            continue;
        if (n == 0)
            return fixture;
        // Only entries that are not sub-fixtures count down n. For a fixture, its sub-fixture and
        // a second fixture, n = 1 drops to 0 at the first, passes over the sub-fixture and returns
        // the second fixture.
        --n;
    }
    return nullptr;
}

bool CSelectionFixture::Contains(const CFixtureSub* fixture) const
{
    // A key leaves its map when its count reaches 0, so being present is enough to mean selected.
    return m_directHeld.count(fixture) != 0 || m_groupHeld.count(fixture) != 0;
}

// ---------------------------------------------------------------------------
// Item lists

void CSelectionFixture::Append(Items& list, CFixtureSub* fixture)
{
    // Refusing null here means that no listed item lacks a fixture and that null is never a key in
    // the count maps.
    if (!fixture)
        return;
    auto item = std::make_unique<CSelectionFixtureItem>(this, m_fixtures);
    item->SetFixture(fixture);
    list.push_back(std::move(item));
    // The address of the list picks its count map. A count, unlike a plain set, lets a list hold
    // one fixture twice: when one of the two items goes, the fixture still counts as selected.
    ++(&list == &m_direct ? m_directHeld : m_groupHeld)[fixture];
    Invalidate();
}

void CSelectionFixture::DestroyAt(Items& list, size_t position)
{
    // The item leaves the list before it is destroyed, so code that reads the list during the
    // destruction does not find it there. Its fixture pointer serves only as a map key and is not
    // followed.
    std::unique_ptr<CSelectionFixtureItem> taken = std::move(list[position]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    auto& held = &list == &m_direct ? m_directHeld : m_groupHeld;
    const auto found = held.find(taken->GetFixture());
    if (found != held.end() && --found->second == 0)
        held.erase(found);
    taken.reset();
    Invalidate();
}

void CSelectionFixture::DestroyAll(Items& list)
{
    // Works from the back so that no item has to shift, and unlinks each one before deleting it.
    // The counts are dropped together afterwards.
    while (!list.empty()) {
        std::unique_ptr<CSelectionFixtureItem> last = std::move(list.back());
        list.pop_back();
        last.reset();
    }
    (&list == &m_direct ? m_directHeld : m_groupHeld).clear();
    Invalidate();
}

int32_t CSelectionFixture::FindDirect(const CFixtureSub* fixture) const
{
    // The map answers for an absent fixture without a scan; only a held one costs a walk through
    // the list.
    if (!fixture || m_directHeld.count(fixture) == 0)
        return -1;
    for (size_t i = 0; i < m_direct.size(); ++i)
        if (m_direct[i]->GetFixture() == fixture)
            return static_cast<int32_t>(i);
    return -1;
}

void CSelectionFixture::ClearMarks()
{
    if (m_groups)
        m_groups->ClearSelectedMarks();
}

// ---------------------------------------------------------------------------
// Operations

void CSelectionFixture::Clear()
{
    COperation operation(*this);
    Invalidate();
    // The marks go even when there is no direct item to delete. The group items stay in their list
    // until RebuildGroupItems runs, and an empty direct list sends no report.
    ClearMarks();
    if (m_direct.empty())
        return;
    DestroyAll(m_direct);
    SendNotification(NOTIFY_LIST);
}

void CSelectionFixture::Add(CFixtureSub* fixture)
{
    COperation operation(*this);
    // This comes before the checks, so even a refused Add (null, already held, or 3500 direct
    // items present) clears the marks. Only an item that really went in is reported.
    ClearMarks();
    if (!fixture || m_direct.size() >= kDirectLimit || m_directHeld.count(fixture) != 0)
        return;
    Append(m_direct, fixture);
    SendNotification(kNotifyAppended);
}

// With null, Add does nothing after the Clear, so the direct list ends up empty.
void CSelectionFixture::Set(CFixtureSub* fixture)
{
    COperation operation(*this);
    Clear();
    Add(fixture);
}

void CSelectionFixture::Remove(CFixtureSub* fixture)
{
    if (!fixture)
        return;
    COperation operation(*this);
    // The direct list is tried first: a hit there removes that one item and leaves the groups'
    // marks as they are.
    const int32_t direct = FindDirect(fixture);
    if (direct >= 0) {
        DestroyAt(m_direct, static_cast<size_t>(direct));
        SendNotification(NOTIFY_LIST);
        return;
    }
    if (m_groups) {
        for (uint32_t index = 0; index < m_groups->GetCount(); ++index) {
            CGroup* group = m_groups->GetGroup(index);
            if (!group || !group->IsSelected())
                continue;
            const int32_t held = group->FindMemberByFixture(fixture);
            if (held != -1)
                for (uint32_t j = 0; j < group->GetCount(); ++j)
                    if (static_cast<int32_t>(j) != held)
                        if (CGroupMember* member = group->GetMember(j))
                            Add(member->GetFixture());
            group->SetSelected(false);
        }
    }
    RebuildGroupItems();
}

void CSelectionFixture::Toggle(CFixtureSub* fixture)
{
    COperation operation(*this);
    // Contains looks at both lists, so a fixture brought by a group goes to Remove and is not
    // added a second time.
    if (Contains(fixture))
        Remove(fixture);
    else
        Add(fixture);
}

void CSelectionFixture::AddList(const std::vector<CFixtureSub*>& fixtures)
{
    COperation operation(*this);
    ClearMarks();
    for (CFixtureSub* fixture : fixtures) {
        if (m_direct.size() >= kDirectLimit)
            break;
        // Append raises the count at once, so a repeat within the given list is caught too: A, A,
        // B adds A and B.
        if (!fixture || m_directHeld.count(fixture) != 0)
            continue;
        Append(m_direct, fixture);
    }
    // One report covers the whole list, and it is sent even if nothing was added.
    SendNotification(NOTIFY_LIST);
}

void CSelectionFixture::SetList(const std::vector<CFixtureSub*>& fixtures)
{
    // The same fixtures in the same order cause no change at all: the marks stay and nothing is
    // reported. Group items take part in the comparison.
    if (GetFixtures() == fixtures)
        return;
    COperation operation(*this);
    Clear();
    AddList(fixtures);
}

void CSelectionFixture::RemoveList(const std::vector<CFixtureSub*>& fixtures)
{
    // The outer operation folds the highlight passes of the single removals into one, though each
    // removal still sends its own report.
    COperation operation(*this);
    for (CFixtureSub* fixture : fixtures)
        Remove(fixture);
}

void CSelectionFixture::Truncate(uint32_t count)
{
    COperation operation(*this);
    Invalidate();
    ClearMarks();
    if (m_direct.empty())
        return;
    // Taking from the end keeps the remaining positions stable: with 5 items and a count of 3,
    // positions 4 and 3 go. A count at or above the size removes nothing but is still reported.
    while (m_direct.size() > count)
        DestroyAt(m_direct, m_direct.size() - 1);
    SendNotification(NOTIFY_LIST);
}

void CSelectionFixture::ClearSubs()
{
    COperation operation(*this);
    bool removed = false;
    // Counts down because Remove shortens the list while it is being walked; the size test keeps
    // the position in range. Sub-fixtures brought by groups are not visited.
    for (size_t i = m_direct.size(); i-- > 0;) {
        if (i >= m_direct.size())
            continue;
        CFixtureSub* fixture = m_direct[i]->GetFixture();
        if (IsSub(fixture)) {
            Remove(fixture);
            removed = true;
        }
    }
    if (removed)
        SendNotification(NOTIFY_LIST);
}

// Replaces the direct list in one go, for callers that have already opened an operation and
// cleared the marks. Entries are taken as given: Append drops nulls, but repeats and kDirectLimit
// are not checked.
void CSelectionFixture::SelectEntries(const std::vector<CFixtureSub*>& entries)
{
    DestroyAll(m_direct);
    for (CFixtureSub* entry : entries)
        Append(m_direct, entry);
    SendNotification(NOTIFY_LIST);
}

// Returns its own list, so callers can change the selection while they walk it.
std::vector<CFixtureSub*> CSelectionFixture::SubsOf(const CFixtureSub* fixture) const
{
    std::vector<CFixtureSub*> subs;
    if (!m_fixtures || !fixture)
        return subs;
    const int32_t count = m_fixtures->GetSubCount(fixture);
    for (int32_t i = 0; i < count; ++i)
        subs.push_back(m_fixtures->GetSub(fixture, i));
    return subs;
}

void CSelectionFixture::SelectAll()
{
    COperation operation(*this);
    ClearMarks();
    // Without a lookup the direct items stay as they were, although the marks are already cleared.
    if (!m_fixtures)
        return;
    std::vector<CFixtureSub*> entries;
    for (int32_t i = 0; i < m_fixtures->GetAllCount(); ++i)
        entries.push_back(m_fixtures->GetAllItem(i));
    SelectEntries(entries);
}

void CSelectionFixture::SelectAllFixtures()
{
    COperation operation(*this);
    ClearMarks();
    if (!m_fixtures)
        return;
    std::vector<CFixtureSub*> entries;
    for (int32_t i = 0; i < m_fixtures->GetCount(); ++i)
        entries.push_back(m_fixtures->GetFixture(i));
    SelectEntries(entries);
}

void CSelectionFixture::SelectAllSubs()
{
    COperation operation(*this);
    ClearMarks();
    if (!m_fixtures)
        return;
    std::vector<CFixtureSub*> entries;
    // Collected fixture by fixture, so the sub-fixtures of one fixture stay together; the fixtures
    // themselves are not selected.
    for (int32_t i = 0; i < m_fixtures->GetCount(); ++i)
        for (CFixtureSub* sub : SubsOf(m_fixtures->GetFixture(i)))
            entries.push_back(sub);
    SelectEntries(entries);
}

// Chooses one target by how many entries are selected: none starts at an end of the list, one
// moves to its neighbour and wraps around, several collapse to one. The flag fixturesOnly switches
// count, entry and index together, so that they refer to the same list.
void CSelectionFixture::Step(bool forward, bool fixturesOnly)
{
    COperation operation(*this);
    ClearMarks();
    if (!m_fixtures)
        return;
    const int32_t entries = fixturesOnly ? m_fixtures->GetCount() : m_fixtures->GetAllCount();
    auto entry = [this, fixturesOnly](int32_t i) {
        return fixturesOnly ? m_fixtures->GetFixture(i) : m_fixtures->GetAllItem(i);
    };
    auto indexOf = [this, fixturesOnly](const CFixtureSub* f) {
        return fixturesOnly ? m_fixtures->GetIndex(f) : m_fixtures->GetAllIndex(f);
    };
    auto selected = [this, fixturesOnly](uint32_t n) { return fixturesOnly ? GetMainFixture(n) : GetFixture(n); };

    const uint32_t a = GetCount();
    CFixtureSub* target = nullptr;
    if (forward) {
        if (a == 0) {
            target = entry(0);
        } else if (a == 1) {
            CFixtureSub* first = selected(0);
            // With fixturesOnly, a single selected sub-fixture gives null here and the step ends
            // without moving.
            if (!first)
                return;
            const int32_t i = indexOf(first);
            // With 10 entries, index 9 gives 10, which is not below 10, so entry 0 follows. An
            // index of -1 also leads to entry 0.
            target = i + 1 < entries ? entry(i + 1) : entry(0);
        } else {
            // With several selected, the step narrows to the first of them instead of moving on; a
            // further step then starts from it.
            target = selected(0);
        }
    } else {
        if (a == 0) {
            target = entry(entries - 1);
        } else if (a == 1) {
            CFixtureSub* first = selected(0);
            if (!first)
                return;
            int32_t i = indexOf(first);
            // Index 0 and a negative index both wrap: with 10 entries, i becomes 10 and entry 9 is
            // taken.
            if (i <= 0)
                i = entries;
            target = entry(i - 1);
        } else {
            target = selected(a - 1);
        }
    }
    // The target has to be settled before Clear, because it is chosen from the items that Clear
    // destroys. Without one the items are kept.
    if (!target)
        return;
    Clear();
    Add(target);
}

void CSelectionFixture::Next()
{
    Step(true, false);
}

void CSelectionFixture::Previous()
{
    Step(false, false);
}

void CSelectionFixture::NextFixture()
{
    Step(true, true);
}

void CSelectionFixture::PreviousFixture()
{
    Step(false, true);
}

void CSelectionFixture::SelectFirstFixture()
{
    COperation operation(*this);
    ClearMarks();
    CFixtureSub* target = m_fixtures ? m_fixtures->GetFixture(0) : nullptr;
    // Unlike in Step, a missing lookup still empties the direct list, as the null target is then
    // ignored by Add.
    Clear();
    Add(target);
}

void CSelectionFixture::SelectLastFixture()
{
    COperation operation(*this);
    ClearMarks();
    CFixtureSub* target = m_fixtures ? m_fixtures->GetFixture(m_fixtures->GetCount() - 1) : nullptr;
    Clear();
    Add(target);
}

void CSelectionFixture::KeepEveryOther(size_t first)
{
    COperation operation(*this);
    ClearMarks();
    const std::vector<CFixtureSub*> all = GetFixtures();
    std::vector<CFixtureSub*> kept;
    // From A, B, C, D, E a start of 0 keeps A, C, E and a start of 1 keeps B, D. The odd and even
    // of the callers thus count from one.
    for (size_t i = first; i < all.size(); i += 2)
        kept.push_back(all[i]);
    SetList(kept);
}

void CSelectionFixture::SelectOdd()
{
    KeepEveryOther(0);
}

void CSelectionFixture::SelectEven()
{
    KeepEveryOther(1);
}

void CSelectionFixture::SetSubs(CFixtureSub* fixture)
{
    if (!fixture)
        return;
    COperation operation(*this);
    // A fixture without sub-fixtures leaves the direct list empty, since the loop then adds
    // nothing.
    Clear();
    for (CFixtureSub* sub : SubsOf(fixture))
        Add(sub);
}

void CSelectionFixture::ToggleSubs(CFixtureSub* fixture)
{
    if (!fixture)
        return;
    COperation operation(*this);
    // The fixture itself is deselected first, even if it turns out to have no sub-fixtures.
    Remove(fixture);
    const std::vector<CFixtureSub*> subs = SubsOf(fixture);
    if (subs.empty())
        return;
    // The first sub-fixture decides for all, and it is read before the loop changes it. If the
    // first is selected and the second is not, Remove is called for both.
    const bool deselect = Contains(subs.front());
    for (CFixtureSub* sub : subs) {
        if (deselect)
            Remove(sub);
        else
            Add(sub);
    }
}

// Discards the group items and builds them again from the marks, in group order and then member
// order.
void CSelectionFixture::RebuildGroupItems()
{
    COperation operation(*this);
    bool changed = false;
    if (!m_groupItems.empty()) {
        DestroyAll(m_groupItems);
        changed = true;
    }
    if (m_groups) {
        for (uint32_t index = 0; index < m_groups->GetCount(); ++index) {
            const CGroup* group = m_groups->GetGroup(index);
            if (!group || !group->IsSelected())
                continue;
            for (uint32_t j = 0; j < group->GetCount(); ++j) {
                CFixtureSub* fixture = group->GetMember(j)->GetFixture();
                // A fixture in two marked groups is listed once, at its first place.
                if (!fixture || m_groupHeld.count(fixture) != 0)
                    continue;
                Append(m_groupItems, fixture);
                changed = true;
            }
        }
    }
    // Enforces that no fixture is in both lists, with the group item winning. Walking backwards
    // keeps erasures from shifting positions still to be visited.
    if (!m_groupItems.empty())
        for (size_t i = m_direct.size(); i-- > 0;)
            if (m_groupHeld.count(m_direct[i]->GetFixture()) != 0)
                DestroyAt(m_direct, i);
    // This stays false only when there were no group items before and there are none now, so such
    // a refresh sends no report.
    if (changed) {
        Invalidate();
        SendNotification(NOTIFY_LIST);
    }
}

void CSelectionFixture::LabelChanged(const CFixtureSub* fixture)
{
    // Only a direct item passes the label change on; a fixture held just by a group ends here.
    const int32_t direct = FindDirect(fixture);
    if (direct < 0)
        return;
    COperation operation(*this);
    m_direct[static_cast<size_t>(direct)]->Notify(NOTIFY_LABEL);
}

// ---------------------------------------------------------------------------
// Highlight, wiggle and the attributes on offer

void CSelectionFixture::ApplyHighlight()
{
    if (!m_fixtures)
        return;
    const int32_t count = m_fixtures->GetCount();
    // Writes to the listed fixtures and their sub-fixtures whether selected or not, so that an
    // entry just deselected loses its highlight. With the switch off, all of them are set to
    // false.
    for (int32_t i = 0; i < count; ++i) {
        CFixtureSub* fixture = m_fixtures->GetFixture(i);
        if (!fixture)
            continue;
        fixture->SetHighlight(m_highlight && Contains(fixture));
        const int32_t subs = m_fixtures->GetSubCount(fixture);
        for (int32_t j = 0; j < subs; ++j)
            if (CFixtureSub* sub = m_fixtures->GetSub(fixture, j))
                sub->SetHighlight(m_highlight && Contains(sub));
    }
}

void CSelectionFixture::SetHighlight(bool highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    ApplyHighlight();
}

void CSelectionFixture::SetWiggle(bool wiggle)
{
    if (wiggle == m_wiggle)
        return;
    // The switch is stored even without a lookup. The flags are written when it changes, not on
    // each change of the selection.
    m_wiggle = wiggle;
    if (!m_fixtures)
        return;
    for (int32_t i = 0; i < m_fixtures->GetAllCount(); ++i)
        if (CFixtureSub* entry = m_fixtures->GetAllItem(i))
            entry->SetPositionFlag(wiggle && Contains(entry));
}

// One selected fixture that supports the attribute is enough, so the answer is true for a mixed
// selection too.
bool CSelectionFixture::HasAttribute(int32_t attribute, int32_t function) const
{
    if (attribute < 0)
        return false;
    for (uint32_t i = 0; i < GetCount(); ++i) {
        CFixtureSub* fixture = GetFixture(i);
        if (!fixture)
            continue;
        // A virtual dimmer is asked of the owner, so a sub-fixture qualifies through its main
        // fixture. If there is none, the personality still gets its say below.
        if ((attribute == kDimmer || attribute == kIntensityFx) && fixture->GetOwnerOrSelf()->HasVirtualDimmer())
            return true;
        const CPersReference personality = fixture->GetPersonality();
        // The function argument matters only for kColourRgb; for other attributes the feature
        // alone decides.
        const bool supported = attribute == kColourRgb
                                   ? personality.HasFunction(static_cast<uint32_t>(attribute), function)
                                   : personality.HasFeature(static_cast<uint32_t>(attribute));
        if (supported)
            return true;
    }
    return false;
}

std::string CSelectionFixture::GetCustomLabel(int32_t attribute) const
{
    if (attribute < kFirstCustom || attribute > kLastCustom)
        return std::string();
    // Numbered from one: attribute 55 gives 55 - 52 + 1 = 4, hence CUS4.
    const std::string fallback = "CUS" + std::to_string(attribute - kFirstCustom + 1);
    for (const auto& item : m_direct) {
        CFixtureSub* fixture = item->GetFixture();
        const CPersWheel* wheel = fixture ? fixture->GetPersonality().FindWheel(static_cast<uint32_t>(attribute)) : nullptr;
        if (!wheel)
            continue;
        // The first direct fixture with such a wheel settles the label, even if its own is empty;
        // later fixtures are not asked.
        const std::string label = wheel->GetLabel();
        return label.empty() ? fallback : label;
    }
    return fallback;
}
