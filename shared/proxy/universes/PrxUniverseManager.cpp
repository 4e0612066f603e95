/*
 * Holds the mirrored universes by engine position, passes the engine's macros on to them and sends
 * changes of the list as batches with their undo. A notification to the manager makes it ask for
 * the count; the answer resizes the list and hands a refresh notification to each universe. The
 * engine knows a universe by its position alone, so the change methods work out positions from the
 * mirrored list. They do not alter that list themselves: it follows when the engine reports a new
 * count.
 */
#include "proxy/universes/PrxUniverseManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/WatchSetFill.h"
#include "proxy/Proxy.h"
#include "proxy/universes/PrxUniverse.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>

namespace {

CMacro ManagerMacro(int32_t command)
{
    return CMacro(EObjectType::UniverseManager, command);
}

// Names the place for the new universe. Add and Paste leave the index out and count on the
// universe landing at the end.
CMacro AddAt(int32_t position)
{
    CMacro macro = ManagerMacro(ECommand::Add);
    macro.SetIndex0(position);
    return macro;
}

CMacro RemoveAt(int32_t position)
{
    CMacro macro = ManagerMacro(ECommand::Remove);
    // Remove takes the position as the macro's value, unlike Add and Move, which take it as the
    // index.
    macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(position)));
    return macro;
}

} // namespace

CPrxUniverseManager::CPrxUniverseManager(CProxy* hub)
    : m_hub(hub)
{
}

// The observers hear the release from the subject's own destructor.
CPrxUniverseManager::~CPrxUniverseManager()
{
    while (!m_universes.empty()) {
        // Out of the list before it is deleted, so that a lookup made meanwhile cannot find it.
        // Without its owner the universe has index -1 and sends nothing, even if an observer calls
        // it during the release.
        std::unique_ptr<CPrxUniverse> last = std::move(m_universes.back());
        m_universes.pop_back();
        last->ForgetOwner();
        last.reset();
    }
}

void CPrxUniverseManager::SendBatch(const CMacroBatch& batch)
{
    // The universes send through here as well. An empty batch, such as one from pasting no
    // records, is dropped.
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

// ---------------------------------------------------------------------------
// Mirroring

void CPrxUniverseManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::Universe) {
        // A report for a position the mirror does not have, for example one that overtakes the new
        // count, is dropped.
        if (CPrxUniverse* universe = GetUniverse(macro.GetIndex0()))
            universe->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() == EObjectType::UniverseManager)
        OnOwnMacro(macro);
}

void CPrxUniverseManager::OnOwnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        // The notification does not say what changed, so the count is asked for again; its answer
        // comes back here as GetCount.
        CMacro request = macro;
        request.ClearValues();
        request.SetCommand(ECommand::GetCount);
        CMacroBatch batch;
        batch.Add(request);
        SendBatch(batch);
        break;
    }
    case ECommand::GetCount:
        Resize(macro.GetValue().GetUnsigned());
        break;
    default:
        break;
    }
}

void CPrxUniverseManager::Resize(uint32_t count)
{
    const size_t before = m_universes.size();
    // Taken from the front: the universes behind move up.
    while (m_universes.size() > count) {
        std::unique_ptr<CPrxUniverse> first = std::move(m_universes.front());
        m_universes.erase(m_universes.begin());
        first->ForgetOwner();
        first.reset();
    }
    while (m_universes.size() < count)
        m_universes.push_back(std::make_unique<CPrxUniverse>(this));
    for (size_t position = 0; position < m_universes.size(); ++position) {
        // After a change of the list any position may stand for another engine universe, so every
        // mirror is refreshed, even when the count is the same. The made-up notification takes the
        // same path as one from the engine, and its index ends up in the requests the mirror
        // sends.
        CMacro refresh(EObjectType::Universe, ECommand::Notify);
        refresh.SetIndex0(static_cast<int32_t>(position));
        m_universes[position]->OnMacro(refresh);
    }
    // Told last, when the list has its new length. A count that stays the same is not told.
    if (m_universes.size() != before)
        Notify(NOTIFY_LIST);
}

// ---------------------------------------------------------------------------
// Queries

CPrxUniverse* CPrxUniverseManager::GetUniverse(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_universes.size())
        return nullptr;
    return m_universes[static_cast<size_t>(position)].get();
}

int32_t CPrxUniverseManager::IndexOf(const CPrxUniverse* universe) const
{
    // Only the pointers are compared, never followed, so null or a universe no longer in the list
    // simply gives -1.
    for (size_t position = 0; position < m_universes.size(); ++position) {
        if (m_universes[position].get() == universe)
            return static_cast<int32_t>(position);
    }
    return -1;
}

CPrxUniverse* CPrxUniverseManager::FindByLabel(const std::string& label) const
{
    for (const auto& universe : m_universes) {
        const std::string own = universe->GetLabel();
        // The length test spares the full comparison for most labels. When several universes share
        // a label, the first in the list wins.
        if (own.size() == label.size() && CompareNoCase(own, label) == 0)
            return universe.get();
    }
    return nullptr;
}

bool CPrxUniverseManager::IsConnectionUsed(const CUniverseAddress& connection) const
{
    // Looks at mirrored connections only, so one that was just sent counts as used once the engine
    // has reported it.
    return std::any_of(m_universes.begin(), m_universes.end(),
                       [&connection](const auto& universe) { return universe->GetConnection() == connection; });
}

bool CPrxUniverseManager::IsRangeFree(const CFixtureAddress& address, uint32_t count) const
{
    const CPrxUniverse* universe = GetUniverse(address.GetUniverse());
    // An address whose universe is not in the list counts as not free.
    return universe && universe->IsRangeFree(address.GetStartChannel(), count);
}

// ---------------------------------------------------------------------------
// Changes

void CPrxUniverseManager::Add()
{
    CMacroBatch batch;
    batch.Add(ManagerMacro(ECommand::Add));
    // With 3 universes the new one gets position 3, the present size, so that is the position to
    // remove again.
    batch.AddUndo(RemoveAt(static_cast<int32_t>(m_universes.size())));
    SendBatch(batch);
}

void CPrxUniverseManager::Remove(CPrxUniverse* universe)
{
    const int32_t position = IndexOf(universe);
    if (position < 0)
        return;
    CMacroBatch batch;
    batch.Add(RemoveAt(position));
    // The universe has to exist again before AddRestoreMacros can give it its settings, hence this
    // order.
    batch.AddUndo(AddAt(position));
    universe->AddRestoreMacros(batch);
    SendBatch(batch);
}

void CPrxUniverseManager::RemoveSeveral(const std::vector<CPrxUniverse*>& universes)
{
    std::vector<int32_t> positions;
    for (CPrxUniverse* universe : universes) {
        const int32_t position = IndexOf(universe);
        // Universes of another list and repeated ones are left out; a position removed twice would
        // take its neighbour along.
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    // Removed highest first, so that every position still names its
    // universe; re-added lowest first, so that each lands where it stood.
    std::sort(positions.begin(), positions.end());
    CMacroBatch batch;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        batch.Add(RemoveAt(*it));
    // For positions 1 and 3 the batch removes 3, then 1. The undo adds 1 and restores its
    // settings, then does the same for 3, so each set of restore macros finds its universe at the
    // index it had before the removal.
    for (int32_t position : positions) {
        CMacro add = AddAt(position);
        add.SetValue(CArgument::CArgumentOfString(m_universes[static_cast<size_t>(position)]->GetLabel()));
        batch.AddUndo(add);
        m_universes[static_cast<size_t>(position)]->AddRestoreMacros(batch);
    }
    SendBatch(batch);
}

void CPrxUniverseManager::Clear()
{
    CMacroBatch batch;
    batch.Add(ManagerMacro(ECommand::Clear));
    // Added again from position 0 upwards, each followed by its settings, so that every insertion
    // extends the list at its end.
    for (size_t position = 0; position < m_universes.size(); ++position) {
        batch.AddUndo(AddAt(static_cast<int32_t>(position)));
        m_universes[position]->AddRestoreMacros(batch);
    }
    SendBatch(batch);
}

void CPrxUniverseManager::Move(CPrxUniverse* universe, int32_t places)
{
    const int32_t position = IndexOf(universe);
    if (position < 0 || places == 0)
        return;
    // The engine stops at either end; the undo starts where it stopped.
    const int32_t last = static_cast<int32_t>(m_universes.size()) - 1;
    // Added in 64 bits, so that a large number of places cannot overflow. With 4 universes, moving
    // position 1 by 5 gives 6, cut to 3; the undo then moves position 3 by 1 - 3 = -2.
    const int32_t target = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(position) + places, 0, last));
    if (target == position)
        return;
    CMacro forward = ManagerMacro(ECommand::Move);
    forward.SetIndex0(position);
    forward.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(places)));
    CMacro backward = ManagerMacro(ECommand::Move);
    backward.SetIndex0(target);
    backward.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(position - target)));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(backward);
    SendBatch(batch);
}

void CPrxUniverseManager::Paste(const std::vector<CBaseUniverse>& records)
{
    CMacroBatch batch;
    // Each record is expected at the end of the list as it has grown so far: with 3 universes, two
    // records get positions 3 and 4. Their settings are addressed to these positions, so each Add
    // must come before its paste macros.
    int32_t position = static_cast<int32_t>(m_universes.size());
    std::vector<CMacro> removals;
    for (const CBaseUniverse& record : records) {
        CMacro add = ManagerMacro(ECommand::Add);
        add.SetValue(CArgument::CArgumentOfString(record.GetLabel()));
        batch.Add(add);
        CBaseUniverse::AddPasteMacros(record, batch, position);
        removals.push_back(RemoveAt(position));
        ++position;
    }
    // The pasted universes go again the last first.
    for (auto it = removals.rbegin(); it != removals.rend(); ++it)
        batch.AddUndo(*it);
    SendBatch(batch);
}

void CPrxUniverseManager::ObserveAll(CObserver* area, CWatchSet* set)
{
    // Hands the fill this manager as the parent and its universes as the single level below. The
    // functions capture nothing and work on the manager they are given.
    WatchSetFill::FillOneLevel(
        area, set, this, [](const CPrxUniverseManager& manager) { return manager.GetCount(); },
        [](const CPrxUniverseManager& manager, uint32_t position) -> CSubject* {
            return manager.GetUniverse(static_cast<int32_t>(position));
        });
}

std::string CPrxUniverseManager::GetLabelAt(uint32_t index) const
{
    // Compared while still unsigned, so that a huge index is refused before the cast. Past the end
    // the label is empty.
    const CPrxUniverse* universe = index < GetCount() ? GetUniverse(static_cast<int32_t>(index)) : nullptr;
    return universe ? universe->GetLabel() : std::string();
}
