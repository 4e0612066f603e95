/*
 * Mirrors the engine's fixture selection as a list of items and sends the operator's changes back
 * as macro batches. A change method only sends; the list moves when the engine's answers come in
 * through OnMacro. A count answer resizes the list and asks each item's digest, an item whose
 * digest differs asks its label, and the label leads to a fixture proxy, after which ItemResolved
 * brings the observations up to date. The watcher shares the item list and takes out items whose
 * fixture proxy is released, so each change of the held fixtures must be followed by Rewatch.
 */
#include "proxy/selection/PrxSelectionFixture.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/selection/PrxSelectionFixtureItem.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <set>

namespace {

CMacro SelectionMacro(int32_t command)
{
    return CMacro(EObjectType::SelectionFixture, command);
}

// Names the fixture by its label in the macro's value, the same key by which an item finds its
// proxy.
CMacro Named(int32_t command, const CPrxFixtureSub& fixture)
{
    CMacro macro = SelectionMacro(command);
    macro.SetValue(CArgument::CArgumentOfString(fixture.GetLabel()));
    return macro;
}

// A fixture without parent is a whole fixture; null counts as neither whole nor sub, so callers
// need no null test of their own.
bool IsMain(const CPrxFixtureSub* fixture)
{
    return fixture && !fixture->GetParent();
}

} // namespace

CPrxSelectionFixture::CPrxSelectionFixture(CProxy* hub, CPrxFixtureManager* fixtures)
    : m_fixtures(fixtures), m_hub(hub), m_watcher(*this)
{
}

// The observers hear the release from the subject's own destructor, after
// the items are gone.
CPrxSelectionFixture::~CPrxSelectionFixture()
{
    // Observation ends before the items go, so that no fixture's notification can reach a list
    // being taken down. The items then leave one by one from the back, which keeps the list valid
    // between removals.
    m_watcher.UnobserveAll();
    m_watched.clear();
    while (!m_items.empty())
        m_items.pop_back();
}

// Without a hub the batch is dropped silently, and callers may pass a batch that turned out empty.
void CPrxSelectionFixture::SendBatch(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

// ---------------------------------------------------------------------------
// Mirroring

void CPrxSelectionFixture::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::SelectionFixtureItem) {
        // A macro for a position the mirror does not hold is dropped; the negative test comes
        // before the cast to unsigned.
        if (macro.GetIndex0() >= 0)
            if (CPrxSelectionFixtureItem* item = GetItem(static_cast<uint32_t>(macro.GetIndex0())))
                item->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() == EObjectType::SelectionFixture)
        OnOwnMacro(macro);
}

void CPrxSelectionFixture::OnOwnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t notification = macro.GetValue().GetUnsigned();
        if (notification == NOTIFY_RELEASE) {
            Notify(NOTIFY_RELEASE);
        } else if (notification == kNotifyItemAdded) {
            // The new item has no label yet, so it is handed a made-up notification carrying its
            // own position. With 3 items before, the new one gets index 3 and asks the engine for
            // the label of item 3.
            Append();
            CMacro first(EObjectType::SelectionFixtureItem, ECommand::Notify);
            first.SetIndex0(static_cast<int32_t>(m_items.size() - 1));
            first.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
            m_items.back()->OnMacro(first);
            Notify(NOTIFY_UNKNOWN);
        } else {
            // Any other notification may mean a different list, so the count is asked for again;
            // its answer runs Resize, which checks every item.
            CMacroBatch batch;
            batch.Add(SelectionMacro(ECommand::GetCount));
            SendBatch(batch);
        }
        break;
    }
    case ECommand::GetCount:
        Resize(macro.GetValue().GetUnsigned());
        break;
    default:
        break;
    }
}

void CPrxSelectionFixture::Append()
{
    m_items.push_back(std::make_unique<CPrxSelectionFixtureItem>(this, m_fixtures));
}

// Fits the list to the engine's count at its end only, then has every position checked by digest.
// Going from 5 items to 3 drops positions 3 and 4 even if the engine removed the first two; the
// digests of the remaining three then differ and their labels are fetched anew.
void CPrxSelectionFixture::Resize(uint32_t count)
{
    const size_t before = m_items.size();
    while (m_items.size() > count)
        m_items.pop_back();
    while (m_items.size() < count)
        Append();
    // Only a shrunken list can have lost a fixture here, as appended items hold none yet.
    if (m_items.size() < before)
        Rewatch();
    // The digests are asked for even when the count is unchanged, since the items may name other
    // fixtures at the same count.
    CMacroBatch requests;
    for (size_t position = 0; position < m_items.size(); ++position) {
        CMacro request(EObjectType::SelectionFixtureItem, ECommand::ccDigest);
        request.SetIndex0(static_cast<int32_t>(position));
        requests.Add(request);
    }
    SendBatch(requests);
    if (m_items.size() != before)
        Notify(NOTIFY_LIST);
}

void CPrxSelectionFixture::ItemResolved()
{
    Rewatch();
    Notify(NOTIFY_UNKNOWN);
}

// Compares the fixtures now held with those watched before and changes only the difference. The
// set merges duplicates: a fixture held by two items is observed once, and let go when the last of
// them drops it.
void CPrxSelectionFixture::Rewatch()
{
    std::set<CSubject*> held;
    for (const auto& item : m_items)
        if (CPrxFixtureSub* fixture = item->GetFixture())
            held.insert(fixture);
    for (CSubject* subject : m_watched)
        if (!held.count(subject))
            m_watcher.Unobserve(subject);
    for (CSubject* subject : held)
        if (!m_watcher.IsObserving(subject))
            m_watcher.Observe(subject);
    m_watched.assign(held.begin(), held.end());
}

void CPrxSelectionFixture::CFixtureWatcher::OnNotify(CSubject* subject, uint32_t notification)
{
    if (notification == NOTIFY_RELEASE) {
        m_owner.ForgetFixture(subject);
        return;
    }
    // A relabelled fixture changes the digest of the items holding it.
    if (notification == NOTIFY_LABEL)
        for (const auto& item : m_owner.m_items)
            if (item->GetFixture() == subject)
                item->Invalidate();
}

// ---------------------------------------------------------------------------
// Maintenance

void CPrxSelectionFixture::ResolveAll()
{
    // An item may notify and so reach code that reads the list: walk by position.
    for (size_t position = 0; position < m_items.size(); ++position)
        m_items[position]->Resolve();
}

void CPrxSelectionFixture::ForgetFixture(const CSubject* fixture)
{
    if (!fixture)
        return;
    // Compares addresses as base pointers and calls nothing on the fixture, which may be in the
    // middle of its release.
    auto holds = [fixture](const std::unique_ptr<CPrxSelectionFixtureItem>& item) {
        return static_cast<const CSubject*>(item->GetFixture()) == fixture;
    };
    // Without a holder nobody is notified, so a second call for the same fixture has no effect.
    if (std::none_of(m_items.begin(), m_items.end(), holds))
        return;
    // Every item holding it goes, so that none is left pointing at it.
    std::vector<std::unique_ptr<CPrxSelectionFixtureItem>> gone;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (holds(*it)) {
            (*it)->DropFixture();
            // The items are parked here rather than destroyed inside the loop, so that anything
            // their destruction sets off meets a complete list and not one in the middle of an
            // erase.
            gone.push_back(std::move(*it));
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    gone.clear();
    // The observations are settled before the observers are told, so that they may change or read
    // the selection from their callback.
    Rewatch();
    Notify(NOTIFY_UNKNOWN);
}

// ---------------------------------------------------------------------------
// Queries

CPrxSelectionFixtureItem* CPrxSelectionFixture::GetItem(uint32_t position) const
{
    return position < m_items.size() ? m_items[position].get() : nullptr;
}

CPrxFixtureSub* CPrxSelectionFixture::GetFixture(uint32_t position) const
{
    const CPrxSelectionFixtureItem* item = GetItem(position);
    return item ? item->GetFixture() : nullptr;
}

bool CPrxSelectionFixture::Contains(const CPrxFixtureSub* fixture) const
{
    return fixture && std::any_of(m_items.begin(), m_items.end(),
                                  [fixture](const auto& item) { return item->GetFixture() == fixture; });
}

std::vector<CPrxFixtureSub*> CPrxSelectionFixture::GetFixtures() const
{
    std::vector<CPrxFixtureSub*> fixtures;
    // Items without a fixture proxy contribute null, which keeps each entry at the position of its
    // item.
    for (const auto& item : m_items)
        fixtures.push_back(item->GetFixture());
    return fixtures;
}

uint32_t CPrxSelectionFixture::CountMainFixtures() const
{
    return static_cast<uint32_t>(GetMainFixtures().size());
}

// Counts whole fixtures only, not items: with a whole fixture, a sub-fixture and another whole
// fixture selected, n = 1 gives the third item's fixture.
CPrxFixtureSub* CPrxSelectionFixture::GetMainFixture(uint32_t n) const
{
    const std::vector<CPrxFixtureSub*> main = GetMainFixtures();
    return n < main.size() ? main[n] : nullptr;
}

std::vector<CPrxFixtureSub*> CPrxSelectionFixture::GetMainFixtures() const
{
    std::vector<CPrxFixtureSub*> fixtures;
    for (const auto& item : m_items)
        if (IsMain(item->GetFixture()))
            fixtures.push_back(item->GetFixture());
    return fixtures;
}

// Finds the item by address; the position is not stored in the item because it shifts when earlier
// items leave. Gives -1 for an item not in the list.
int32_t CPrxSelectionFixture::IndexOfItem(const CPrxSelectionFixtureItem* item) const
{
    for (size_t position = 0; position < m_items.size(); ++position)
        if (m_items[position].get() == item)
            return static_cast<int32_t>(position);
    return -1;
}

// ---------------------------------------------------------------------------
// Changes

void CPrxSelectionFixture::SendOne(int32_t command, const CPrxFixtureSub* fixture)
{
    CMacroBatch batch;
    batch.Add(fixture ? Named(command, *fixture) : SelectionMacro(command));
    SendBatch(batch);
}

void CPrxSelectionFixture::Clear()
{
    SendOne(ECommand::Clear, nullptr);
}

void CPrxSelectionFixture::ClearSubs()
{
    SendOne(ECommand::ccClearSubs, nullptr);
}

void CPrxSelectionFixture::AllFixtures()
{
    SendOne(ECommand::AllFixtures, nullptr);
}

void CPrxSelectionFixture::AllSubs()
{
    SendOne(ECommand::AllSubs, nullptr);
}

void CPrxSelectionFixture::NextFixture()
{
    SendOne(kNextFixture, nullptr);
}

void CPrxSelectionFixture::PreviousFixture()
{
    SendOne(kPreviousFixture, nullptr);
}

// The macros keep the order of the pairs, so an Add followed by a Remove of the same fixture
// reaches the engine in that order. Null fixtures are passed over.
void CPrxSelectionFixture::AddRemove(const std::vector<std::pair<const CPrxFixtureSub*, bool>>& changes)
{
    CMacroBatch batch;
    for (const auto& [fixture, add] : changes)
        if (fixture)
            batch.Add(Named(add ? ECommand::Add : ECommand::Remove, *fixture));
    SendBatch(batch);
}

void CPrxSelectionFixture::Set(const CPrxFixtureSub* fixture)
{
    if (fixture)
        SendOne(ECommand::Set, fixture);
}

void CPrxSelectionFixture::Add(const CPrxFixtureSub* fixture)
{
    if (fixture)
        SendOne(ECommand::Add, fixture);
}

void CPrxSelectionFixture::Remove(const CPrxFixtureSub* fixture)
{
    if (fixture)
        SendOne(ECommand::Remove, fixture);
}

void CPrxSelectionFixture::Toggle(const CPrxFixtureSub* fixture)
{
    if (fixture)
        SendOne(ECommand::Toggle, fixture);
}

void CPrxSelectionFixture::ToggleSubs(const CPrxFixtureSub* fixture)
{
    if (!IsMain(fixture))
        return;
    CMacro macro = SelectionMacro(kToggleSubs);
    // The whole fixture is named by its index here, not by its label as in the other commands.
    macro.SetIndex0(fixture->GetIndex());
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}

void CPrxSelectionFixture::SetList(const std::vector<CPrxFixtureSub*>& fixtures)
{
    // With A, B, C mirrored and A, B, D wanted, kept stops at 2: the batch truncates to 2 and adds
    // D. With A, B mirrored and A, B, C wanted, nothing is truncated and only C is added. Equal
    // lists leave the batch empty, so nothing is sent.
    size_t kept = 0;
    while (kept < m_items.size() && kept < fixtures.size() && m_items[kept]->GetFixture() == fixtures[kept])
        ++kept;
    CMacroBatch batch;
    if (kept < m_items.size()) {
        CMacro truncate = SelectionMacro(kTruncate);
        truncate.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(kept)));
        batch.Add(truncate);
    }
    for (size_t position = kept; position < fixtures.size(); ++position)
        if (fixtures[position])
            batch.Add(Named(ECommand::Add, *fixtures[position]));
    SendBatch(batch);
}

// Unlike SetList, sends the whole list again after a Clear, even where the leading items agree.
// The Clear is left out while the mirror is empty.
void CPrxSelectionFixture::ReplaceList(const std::vector<CPrxFixtureSub*>& fixtures)
{
    CMacroBatch batch;
    if (!m_items.empty())
        batch.Add(SelectionMacro(ECommand::Clear));
    for (const CPrxFixtureSub* fixture : fixtures)
        if (fixture)
            batch.Add(Named(ECommand::Add, *fixture));
    SendBatch(batch);
}

void CPrxSelectionFixture::AddList(const std::vector<CPrxFixtureSub*>& fixtures)
{
    CMacroBatch batch;
    for (const CPrxFixtureSub* fixture : fixtures)
        if (fixture)
            batch.Add(Named(ECommand::Add, *fixture));
    SendBatch(batch);
}

void CPrxSelectionFixture::ToggleList(const std::vector<CPrxFixtureSub*>& fixtures)
{
    CMacroBatch batch;
    for (const CPrxFixtureSub* fixture : fixtures)
        if (fixture)
            batch.Add(Named(ECommand::Toggle, *fixture));
    SendBatch(batch);
}
