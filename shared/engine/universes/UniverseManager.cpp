/*
 * Keeps the ordered list of universes, where a universe's place is what macros, fixture addresses
 * and published snapshots know it by. Macros go on to one universe by place or change the list,
 * and a changed list reports its count so that mirrors pair up again. Each tick looks controllers
 * up again if asked, lets the universes report and hand over their levels, then publishes what
 * differs from the last snapshot. Controllers going away are queued under a lock, and the queue is
 * worked off when the lock is next taken through LockControllers. The show file replaces the whole
 * list.
 */
#include "engine/universes/UniverseManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/universes/Universe.h"
#include "engine/universes/VessaFinder.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/log/LogMessage.h"
#include "utils/log/SkippedItems.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const kLogSource = "UniverseManager";
// Exclusive limit in both directions. A larger move is refused as a whole, not shortened.
constexpr int32_t kMaxMovePlaces = 512;

// The float truncated to an integer, within the range a move can use.
int32_t MovePlaces(float places)
{
    // Clamping would let a NaN through to the integer cast, which is undefined for it. As 0 places
    // it makes Move do nothing.
    if (!std::isfinite(places))
        return 0;
    // Rounds towards zero, so 2.9 gives 2 and -2.9 gives -2. The clamp comes before the cast
    // because a double outside the int32_t range cannot be cast. Its bounds lie well beyond
    // kMaxMovePlaces, so an oversized request is still refused by Move.
    const double truncated = std::trunc(static_cast<double>(places));
    return static_cast<int32_t>(std::clamp(truncated, -1.0e6, 1.0e6));
}

} // namespace

CUniverseManager::CUniverseManager(CEnginePart* parent)
    : CEnginePart(parent, EObjectType::UniverseManager)
{
}

CUniverseManager::~CUniverseManager()
{
    SendNotification(NOTIFY_RELEASE);
    // The universes hold a reference to this manager, so they are destroyed here, while all its
    // members still exist.
    Clear();
}

// ---------------------------------------------------------------------------
// Macros

void CUniverseManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::Universe) {
        // A macro for a place outside the list is dropped without a reply.
        if (CUniverse* universe = GetUniverse(macro.GetIndex0()))
            universe->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() == EObjectType::UniverseManager)
        OnOwnMacro(macro);
}

void CUniverseManager::OnOwnMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        // The undo of a removal puts the universe back where it stood.
        if (macro.GetIndex0() >= 0)
            AddAt(macro.GetIndex0(), false);
        else
            Add(false);
        break;
    // Capping before the cast keeps a value above INT32_MAX a positive position beyond the list,
    // which RemoveAt ignores.
    case ECommand::Remove:
        // The undo of an add names the universe by its position.
        if (value.GetKind() == ArgumentKind::Unsigned)
            RemoveAt(static_cast<int32_t>(std::min<uint32_t>(value.GetUnsigned(), INT32_MAX)));
        else
            RemoveByLabel(value.GetString());
        break;
    case ECommand::Move:
        Move(macro.GetIndex0(), MovePlaces(value.GetFloat()));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The list

CUniverse* CUniverseManager::GetUniverse(int32_t position) const
{
    // The sign is tested before the cast to size_t. Callers rely on the null result: a -1 from
    // IndexOf or any stale position can be passed in as it is.
    if (position < 0 || static_cast<size_t>(position) >= m_universes.size())
        return nullptr;
    return m_universes[static_cast<size_t>(position)].get();
}

int32_t CUniverseManager::IndexOf(const CUniverse* universe) const
{
    for (size_t position = 0; position < m_universes.size(); ++position) {
        if (m_universes[position].get() == universe)
            return static_cast<int32_t>(position);
    }
    return -1;
}

// Ignores case. When labels repeat, the one nearest the front is found, so RemoveByLabel takes out
// just that one.
CUniverse* CUniverseManager::FindByLabel(const std::string& label) const
{
    for (const auto& universe : m_universes) {
        const std::string own = universe->GetLabel();
        if (own.size() == label.size() && CompareNoCase(own, label) == 0)
            return universe.get();
    }
    return nullptr;
}

int32_t CUniverseManager::FindByConnection(const CUniverseAddress& connection) const
{
    for (size_t position = 0; position < m_universes.size(); ++position) {
        if (m_universes[position]->GetConnection() == connection)
            return static_cast<int32_t>(position);
    }
    return -1;
}

// Tries universe01, universe02 and so on, and takes the first that no universe carries in any
// case: with universe01 and universe03 present it gives universe02. AddAt calls it with fewer than
// kMaxUniverses in the list, so one of the names must be free. Were all taken, the last one tried
// would come back.
std::string CUniverseManager::NextFreeLabel() const
{
    std::string label;
    for (uint32_t n = 1; n <= kMaxUniverses; ++n) {
        char text[32];
        std::snprintf(text, sizeof(text), "universe%02u", n);
        label = text;
        if (!FindByLabel(label))
            break;
    }
    return label;
}

void CUniverseManager::ReportCount()
{
    // The user interface pairs its mirrors with the universes by place
    // again: a mirror that stopped the level reports may now stand for
    // another universe, so every universe reports its levels until its
    // mirror stops them anew.
    for (const auto& universe : m_universes)
        universe->SetLevelsMirrored(true);
    // Sent after the loop: a mirror that answers the count by stopping its level reports must not
    // be switched on again by it.
    Emit(ECommand::GetCount, CArgument::CArgumentOfUnsigned(GetCount()));
}

CUniverse* CUniverseManager::Add(bool loading)
{
    return AddAt(static_cast<int32_t>(m_universes.size()), loading);
}

// A negative position or one past the end appends: with 4 universes, 1 inserts before the second
// and 9 adds a fifth. The list owns the universe returned. At the limit the result is null, and
// nothing is reported or marked modified.
CUniverse* CUniverseManager::AddAt(int32_t position, bool loading)
{
    if (m_universes.size() >= kMaxUniverses)
        return nullptr;
    auto universe = std::make_unique<CUniverse>(*this);
    CUniverse* added = universe.get();
    // Named before it joins the list.
    added->Name(NextFreeLabel());
    const size_t at = position < 0 ? m_universes.size() : std::min(static_cast<size_t>(position), m_universes.size());
    m_universes.insert(m_universes.begin() + static_cast<std::ptrdiff_t>(at), std::move(universe));
    ReportCount();
    // The new universe may share its sub-universe with one already there, which changes the answer
    // for both.
    RefreshSubnetValid();
    if (!loading)
        m_modified = true;
    return added;
}

void CUniverseManager::Clear()
{
    // Taken from the back, so the universes still in the list keep their positions while each one
    // goes.
    while (!m_universes.empty()) {
        // Out of the list first: what it reports while it goes reaches no proxy.
        std::unique_ptr<CUniverse> last = std::move(m_universes.back());
        m_universes.pop_back();
        last.reset();
    }
    ReportCount();
}

void CUniverseManager::RemoveByLabel(const std::string& label)
{
    if (CUniverse* universe = FindByLabel(label))
        RemoveAt(IndexOf(universe));
}

void CUniverseManager::RemoveAt(int32_t position)
{
    if (!GetUniverse(position))
        return;
    // Moved out and erased before it is destroyed, as in Clear. IndexOf then no longer finds it,
    // and no loop over the list can meet the emptied slot while its destructor runs.
    std::unique_ptr<CUniverse> taken = std::move(m_universes[static_cast<size_t>(position)]);
    m_universes.erase(m_universes.begin() + position);
    taken.reset();
    m_modified = true;
    ReportCount();
    // A universe that shared its sub-universe with the removed one may now be the only one using
    // it.
    RefreshSubnetValid();
    // The universes behind it moved up: their patch is counted again.
    RefreshOccupancy(-1);
}

// Swaps neighbour by neighbour, so the universes passed over shift by one and keep their order: A
// B C D with position 0 and 2 places becomes B A C D, then B C A D. At either end of the list the
// move stops early and keeps what it reached. The limits also keep std::abs away from the smallest
// integer, which has no positive counterpart.
void CUniverseManager::Move(int32_t position, int32_t places)
{
    if (!GetUniverse(position) || places >= kMaxMovePlaces || places <= -kMaxMovePlaces)
        return;
    int32_t at = position;
    const int32_t step = places > 0 ? 1 : -1;
    for (int32_t moved = 0; moved < std::abs(places); ++moved) {
        const int32_t next = at + step;
        if (next < 0 || next >= static_cast<int32_t>(m_universes.size()))
            break;
        std::swap(m_universes[static_cast<size_t>(at)], m_universes[static_cast<size_t>(next)]);
        at = next;
    }
    // Zero places, or a push against the end, leaves the show unmodified and reports nothing.
    if (at == position)
        return;
    m_modified = true;
    ReportCount();
    RefreshOccupancy(-1);
}

// Every universe in a clash is marked, not just the later one: sub-universes 0, 1, 1 give valid,
// invalid, invalid. The order of the list does not matter, which is why Move need not call this.
void CUniverseManager::RefreshSubnetValid()
{
    for (const auto& universe : m_universes) {
        bool unique = true;
        for (const auto& other : m_universes) {
            if (other != universe && other->GetArtNetSubnet() == universe->GetArtNetSubnet()) {
                unique = false;
                break;
            }
        }
        universe->SetSubnetValid(unique);
    }
}

void CUniverseManager::EnsureMinimum()
{
    // kMaxUniverses must be at least 2, because Add at the limit adds nothing and the loop would
    // not end.
    while (m_universes.size() < 2)
        Add(false);
}

// ---------------------------------------------------------------------------
// Levels

void CUniverseManager::SetChannel(const CFixtureAddress& address, uint32_t offset, uint8_t level)
{
    // Start channels count from 1 and level indexes from 0, hence the -1: start 101 with offset 3
    // writes index 103. Only the low 16 bits of the offset count, so 65539 also means 3. SetLevel
    // ignores an index past the last channel.
    if (CUniverse* universe = GetUniverse(address.GetUniverse()))
        universe->SetLevel(static_cast<int32_t>(offset & 0xFFFFu) + address.GetStartChannel() - 1, level);
}

void CUniverseManager::SetChannels(const CFixtureAddress& address, const CUnitOwner::SChannel* channels,
                                    size_t count)
{
    CUniverse* universe = GetUniverse(address.GetUniverse());
    if (!universe)
        return;
    // The universe is looked up once for the whole run. Only the start is converted to an index
    // here, and SetLevels adds the offsets.
    universe->SetLevels(address.GetStartChannel() - 1, channels, count);
}

uint8_t CUniverseManager::GetChannel(const CFixtureAddress& address, uint32_t offset) const
{
    const CUniverse* universe = GetUniverse(address.GetUniverse());
    // Same index as in SetChannel. A missing universe reads 0, just like a channel at zero.
    return universe ? universe->GetLevel(static_cast<int32_t>(offset & 0xFFFFu) + address.GetStartChannel() - 1) : 0;
}

void CUniverseManager::RefreshOccupancy(int32_t position)
{
    if (position == -1) {
        for (const auto& universe : m_universes)
            universe->RefreshOccupancy();
    } else if (CUniverse* universe = GetUniverse(position)) {
        universe->RefreshOccupancy();
    }
}

// ---------------------------------------------------------------------------
// Controllers

void CUniverseManager::ResolveControllers()
{
    // Only a request: Tick does the lookups, so several calls between two ticks cost one round.
    m_resolvePending = true;
}

void CUniverseManager::ForgetController(CVessaPorts* controller)
{
    if (!controller)
        return;
    // The universes are left alone here and may hold the pointer until LockControllers next runs.
    // There it is only compared, never followed, so the controller need not exist any more by
    // then.
    std::lock_guard<std::mutex> lock(m_controllerLock);
    m_forgotten.push_back(controller);
}

CVessaPorts* CUniverseManager::FindController(const CIpAddress& address) const
{
    return m_finder ? m_finder->FindByAddress(address) : nullptr;
}

// Returns with the lock held. The caller keeps it while using a controller, since ForgetController
// has to wait for it. candidate may point to a controller found before the lock was taken, and
// becomes null if that one was forgotten meanwhile. Calling this or ForgetController again on the
// same thread while holding the lock would block, as the mutex is not recursive.
std::unique_lock<std::mutex> CUniverseManager::LockControllers(CVessaPorts** candidate)
{
    std::unique_lock<std::mutex> lock(m_controllerLock);
    if (m_forgotten.empty())
        return lock;
    for (CVessaPorts* forgotten : m_forgotten) {
        if (candidate && *candidate == forgotten)
            *candidate = nullptr;
        for (const auto& universe : m_universes) {
            if (universe->GetController() == forgotten)
                universe->ForgetController();
        }
    }
    m_forgotten.clear();
    return lock;
}

// ---------------------------------------------------------------------------
// Tick

void CUniverseManager::Tick(bool holdOutput)
{
    // The flag is cleared before the lookups, so a request arriving during them is kept for the
    // next tick. They run ahead of the universes' own ticks, which can then already use the new
    // controllers.
    if (m_resolvePending.exchange(false)) {
        for (const auto& universe : m_universes)
            universe->ResolveController();
    }
    // Each universe is told its place: a universe would otherwise look for
    // itself in the list.
    for (size_t position = 0; position < m_universes.size(); ++position)
        m_universes[position]->Tick(static_cast<int32_t>(position), holdOutput);
    // While output is held the store keeps its last state. The first tick after that publishes all
    // differences together, because each entry is compared with what it holds.
    if (!holdOutput)
        PublishSnapshot();
}

void CUniverseManager::PublishSnapshot()
{
    // Each universe is compared with what its position published last and
    // copied straight into the store when it changed: only what changed
    // since the last tick is handed over, and copied once.
    m_snapshots->PublishInPlace(GetCount(), [this](size_t position, CUniverseOutput& output) {
        // A place left behind by a shorter list is blanked once and then counts as unchanged. Its
        // mark goes to 0 so that a universe arriving there later is compared in full.
        if (position >= m_universes.size()) {
            m_heldMarks[position] = 0;
            if (!output.present)
                return false;
            output = CUniverseOutput{};
            return true;
        }
        // Levels unchanged since this position took them are not compared again.
        CUniverse& universe = *m_universes[position];
        // Equal marks prove that this entry took these very levels. If places 0 and 1 hold marks 5
        // and 6 and their universes are swapped, neither matches and both are compared. A level
        // change sets the universe's mark to 0, which never counts as held.
        const uint64_t mark = universe.GetLevelsMark();
        const bool held = mark != 0 && mark == m_heldMarks[position];
        const bool changed = universe.FillOutput(output, held);
        // Marked after FillOutput even when nothing differed, since entry and universe now agree
        // either way. Each mark is a fresh number, so two universes cannot share one.
        if (!held) {
            universe.SetLevelsMark(++m_lastMark);
            m_heldMarks[position] = m_lastMark;
        }
        return changed;
    });
}

// ---------------------------------------------------------------------------
// Modified flags and the show file

bool CUniverseManager::IsModified() const
{
    if (m_modified)
        return true;
    return std::any_of(m_universes.begin(), m_universes.end(),
                       [](const std::unique_ptr<CUniverse>& universe) { return universe->IsModified(); });
}

void CUniverseManager::SetModified(bool modified)
{
    m_modified = modified;
    // Setting the flag touches the manager alone, but clearing must reach each universe, or
    // IsModified would stay true.
    if (!modified) {
        for (const auto& universe : m_universes)
            universe->SetModified(false);
    }
}

void CUniverseManager::ReadXml(const TiXmlElement& section)
{
    Clear();
    uint32_t beyond = 0;
    CSkippedItems others;
    for (const TiXmlNode* child = section.FirstChild(); child; child = child->NextSibling()) {
        const TiXmlElement* element = child->ToElement();
        // Comments and text between the elements are passed over without being counted as skipped.
        if (!element)
            continue;
        if (element->ValueStr() != "universe") {
            others.Add(element->ValueStr());
            continue;
        }
        // Tested before Add so that the surplus can be counted for the log.
        if (GetCount() >= kMaxUniverses)
            ++beyond;
        else if (CUniverse* universe = Add(true))
            universe->ReadXml(*element);
    }
    if (beyond > 0)
        LogMessage(kLogSource, "Ignored " + std::to_string(beyond) + " universe(s) beyond the first " +
                                   std::to_string(kMaxUniverses),
                   1);
    others.Log(kLogSource, 1, "An element \"" + others.GetFirst() + "\" that is no universe was skipped",
               "elements that are no universe were skipped");
    m_skippedAtRead = beyond + others.GetCount();
    // Only an empty list is filled up to two. A show with a single universe keeps just that one.
    if (m_universes.empty())
        EnsureMinimum();
    ReportCount();
    // Must follow EnsureMinimum, whose Add marks the list modified. A show just read counts as
    // unmodified.
    SetModified(false);
    // Add checked each universe before its own settings were read, so the sub-universes are
    // compared again now that all are known.
    RefreshSubnetValid();
    RefreshOccupancy(-1);
}

void CUniverseManager::WriteXml(TiXmlElement& section)
{
    // Written in list order, which ReadXml restores by appending, so each universe gets its place
    // back.
    for (const auto& universe : m_universes) {
        auto* element = new TiXmlElement("universe");
        universe->WriteXml(*element);
        // The section takes ownership of the element, which must not be deleted here.
        section.LinkEndChild(element);
    }
    SetModified(false);
}

void CUniverseManager::SendNotification(uint32_t number)
{
    CMacro macro(EObjectType::UniverseManager, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}
