/*
 * Mirrors the changes of one cue stream and keeps the list in step with the engine's. A
 * notification or a differing digest makes it ask for the count; the count resizes the list and
 * asks for the digests of the kept changes and the full information of the new ones, whose answers
 * come back through OnMacro by index 3. Edits go the other way, as batches handed to the cue, and
 * leave the list as it is. Staleness, watcher counts and feature changes are passed up to the cue,
 * so a cue pointer that is set must stay valid through the destructor.
 */
#include "proxy/cues/PrxCueStream.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueChangeRecord.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/palettes/PrxPalette.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/memory/DropFront.h"
#include "utils/memory/SlabPool.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kSetPalette = 146;

// Never destroyed: a stream may outlive every other static object.
CSlabPool& Pool()
{
    static auto* pool = new CSlabPool(sizeof(CPrxCueStream), 256);
    return *pool;
}

} // namespace

void* CPrxCueStream::operator new(std::size_t size)
{
    return Pool().Allocate(size);
}

void CPrxCueStream::operator delete(void* block)
{
    CSlabPool::Release(block);
}

CPrxCueStream::CPrxCueStream(CPrxCue* cue) : m_cue(cue)
{
}

CPrxCueStream::~CPrxCueStream()
{
    // Each change leaves the vector before it is deleted, so that whatever its destruction calls
    // back into finds a list without it.
    while (!m_changes.empty()) {
        std::unique_ptr<CPrxCueChange> last = std::move(m_changes.back());
        m_changes.pop_back();
        last.reset();
    }
    // This cannot wait for the base destructor, where virtual calls no longer reach this class's
    // Detach and the counts it keeps.
    ReleaseOwnObservers();
}

void CPrxCueStream::Attach(CObserver* observer)
{
    // The count is compared before and after, because the base decides whether an entry is really
    // added; an attach without effect must not raise the totals.
    const size_t before = GetObserverCount();
    CSubject::Attach(observer);
    if (GetObserverCount() != before)
        CountWatchers(static_cast<std::ptrdiff_t>(GetObserverCount() - before));
}

void CPrxCueStream::Detach(CObserver* observer)
{
    // Only entries really removed are subtracted, so detaching an observer that was not attached
    // cannot drive the unsigned count below zero.
    const size_t before = GetObserverCount();
    CSubject::Detach(observer);
    if (GetObserverCount() != before)
        CountWatchers(-static_cast<std::ptrdiff_t>(before - GetObserverCount()));
}

void CPrxCueStream::CountWatchers(std::ptrdiff_t delta)
{
    // The sum is taken signed, as delta may be negative: 3 watchers and a delta of -1 give 2. The
    // cue gets the same delta, which keeps its total in step.
    m_watchers = static_cast<size_t>(static_cast<std::ptrdiff_t>(m_watchers) + delta);
    if (m_cue)
        m_cue->CountPartWatchers(delta);
}

void CPrxCueStream::ReleaseWatchers()
{
    for (size_t i = m_changes.size(); i-- > 0 && m_watchers > 0;) {
        // A watcher may shorten the list while it is being told. If 5 changes become 2 after index
        // 4, indices 3 and 2 are skipped and the walk goes on at 1.
        if (i < m_changes.size())
            m_changes[i]->ReleaseObservers();
    }
    ReleaseOwnObservers();
}

void CPrxCueStream::ReleaseOwnObservers()
{
    ReleaseAllObservers();
}

CPrxCueChange* CPrxCueStream::GetChange(uint32_t position) const
{
    return position < m_changes.size() ? m_changes[position].get() : nullptr;
}

int32_t CPrxCueStream::IndexOfChange(const CPrxCueChange* change) const
{
    for (size_t i = 0; i < m_changes.size(); ++i)
        if (m_changes[i].get() == change)
            return static_cast<int32_t>(i);
    return -1;
}

CPrxCueChange* CPrxCueStream::FindChange(int32_t attribute) const
{
    for (const auto& change : m_changes)
        if (static_cast<int32_t>(change->GetAttribute()) == attribute)
            return change.get();
    return nullptr;
}

int32_t CPrxCueStream::GetIndex() const
{
    // Looked up on each call instead of stored, so nothing has to be renumbered when positions
    // shift.
    return m_cue ? m_cue->IndexOfStream(this) : -1;
}

std::string CPrxCueStream::GetLabel() const
{
    const CPrxCuelist* cuelist = m_cue ? m_cue->GetCuelist() : nullptr;
    const int32_t position = GetIndex();
    const CPrxCueTarget* target = cuelist && position >= 0 ? cuelist->GetTarget(static_cast<uint32_t>(position)) : nullptr;
    return target ? target->GetLabel() : std::string("unknown");
}

int32_t CPrxCueStream::GetFeature(uint32_t position) const
{
    // kNoFeature is kept out of the list itself, so a caller can take it as the end.
    return position < m_features.size() ? m_features[position] : CPrxCuelist::kNoFeature;
}

void CPrxCueStream::Fill(std::vector<CPrxCueChangeRecord>&& records)
{
    m_changes.reserve(records.size());
    for (const CPrxCueChangeRecord& record : records) {
        m_changes.push_back(std::make_unique<CPrxCueChange>(this));
        m_changes.back()->Fill(record);
        const auto attribute = static_cast<int32_t>(record.GetAttribute());
        if (attribute != CPrxCuelist::kNoFeature &&
            std::find(m_features.begin(), m_features.end(), attribute) == m_features.end())
            m_features.push_back(attribute);
    }
    records.clear();
    // Set directly, as Invalidate would also mark the cue stale. For the same reason the features
    // are gathered in the loop above and not by RebuildFeatures, which makes the cue rebuild and
    // notifies.
    m_stale = true;
}

std::vector<CPrxCueChangeRecord> CPrxCueStream::ToRecords() const
{
    std::vector<CPrxCueChangeRecord> records;
    records.reserve(m_changes.size());
    for (const auto& change : m_changes)
        records.push_back(change->ToRecord());
    return records;
}

void CPrxCueStream::Invalidate()
{
    // The cue hears only of the step from fresh to stale, so a run of changes going stale climbs
    // to it once.
    if (m_stale)
        return;
    m_stale = true;
    if (m_cue)
        m_cue->Invalidate();
}

CDigest CPrxCueStream::ComputeDigest()
{
    // Most streams of a cue hold no change (a cue changes a few of the
    // cuelist's targets): theirs is the digest of nothing, taken once.
    if (m_changes.empty()) {
        static const CDigest nothing = CDigestBuilder().GetDigest();
        return nothing;
    }
    CDigestBuilder builder;
    for (const auto& change : m_changes)
        builder.AddDigest(change->GetDigest());
    return builder.GetDigest();
}

CMacro CPrxCueStream::MakeMacro(int32_t command) const
{
    CMacro macro(EObjectType::CueStream, command);
    const CPrxCuelist* cuelist = m_cue ? m_cue->GetCuelist() : nullptr;
    macro.SetIndex0(cuelist ? cuelist->GetIndex() : -1);
    macro.SetIndex1(m_cue ? m_cue->GetIndex() : -1);
    macro.SetIndex2(GetIndex());
    return macro;
}

void CPrxCueStream::Send(const CMacroBatch& batch)
{
    if (m_cue && batch.GetCount() > 0)
        m_cue->Send(batch);
}

void CPrxCueStream::Send(CMacroBatch&& batch)
{
    if (m_cue && batch.GetCount() > 0)
        m_cue->Send(std::move(batch));
}

void CPrxCueStream::SendReads(const CMacro& first, int index, uint32_t count)
{
    if (m_cue)
        m_cue->SendReads(first, index, count);
}

void CPrxCueStream::SendRequests(CMacroBatch&& requests)
{
    if (m_cue)
        m_cue->SendRequests(std::move(requests));
}

void CPrxCueStream::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::CueStream) {
        HandleMacro(macro);
        return;
    }
    // A change macro for a position the mirror does not have is dropped.
    if (macro.GetObjectType() == EObjectType::CueChange && macro.GetIndex3() >= 0)
        if (CPrxCueChange* change = GetChange(static_cast<uint32_t>(macro.GetIndex3())))
            change->OnMacro(macro);
}

void CPrxCueStream::HandleMacro(const CMacro& macro)
{
    CMacroBatch requests;
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        if (value.GetUnsigned() != NOTIFY_MODIFIED && value.GetUnsigned() != NOTIFY_RELEASE) {
            // The copy keeps the address the engine used, so the request goes back to the same
            // stream.
            CMacro request = macro;
            request.ClearValues();
            request.SetCommand(ECommand::GetCount);
            requests.Add(request);
        }
        break;
    case ECommand::GetCount: {
        const size_t before = m_changes.size();
        Resize(value.GetUnsigned(), requests);
        // The changes it kept compare their digests with the engine's; new
        // ones (behind them) have nothing to compare and read everything at
        // once, one request each.
        const auto kept = static_cast<uint32_t>(std::min(before, m_changes.size()));
        // With 3 changes before and a count of 5, digests are asked for indices 0 to 2 and first
        // information for 3 and 4. With 5 before and a count of 3, digests are asked for 0 to 2
        // and the second run is empty.
        CMacro ask = macro;
        ask.ClearValues();
        ask.SetObjectType(EObjectType::CueChange);
        ask.SetCommand(ECommand::ccDigest);
        ask.SetIndex3(0);
        SendReads(ask, 3, kept);
        ask.SetCommand(ECommand::ccGetInitialInfo);
        ask.SetIndex3(static_cast<int32_t>(kept));
        SendReads(ask, 3, static_cast<uint32_t>(m_changes.size()) - kept);
        break;
    }
    case ECommand::ccDigest:
        // Equal digests end the exchange here. Otherwise the count is asked for, and its answer
        // leads to a digest per change, which narrows the difference down to single changes.
        if (!value.GetDigest().Equals(GetDigest())) {
            CMacro request = macro;
            request.ClearValues();
            request.SetCommand(ECommand::GetCount);
            requests.Add(request);
        }
        break;
    default:
        break;
    }
    SendRequests(std::move(requests));
}

void CPrxCueStream::Resize(uint32_t count, CMacroBatch&)
{
    // A smaller count takes changes from the front: A, B, C with a count of 2 leaves B and C at
    // positions 0 and 1. They may now face other engine changes, which the digest requests after
    // the resize bring to light.
    bool changed = DropFront(m_changes, count);
    while (m_changes.size() < count) {
        m_changes.push_back(std::make_unique<CPrxCueChange>(this));
        changed = true;
    }
    if (changed) {
        Invalidate();
        RebuildFeatures();
        // Comes last, so that an observer reading back finds the new list, its features and a
        // stale digest.
        Notify(NOTIFY_LIST);
    }
}

void CPrxCueStream::RebuildFeatures()
{
    m_features.clear();
    for (const auto& change : m_changes) {
        const auto attribute = static_cast<int32_t>(change->GetAttribute());
        // Features stand in the order of their first change: attributes 5, 7, 5 give 5, 7.
        if (attribute != CPrxCuelist::kNoFeature &&
            std::find(m_features.begin(), m_features.end(), attribute) == m_features.end())
            m_features.push_back(attribute);
    }
    if (m_cue)
        m_cue->RebuildFeatures();
    Notify(NOTIFY_POSITION);
}

void CPrxCueStream::AppendAddChange(int32_t attribute, const CArgument& value, int32_t paletteIndex,
                                    CMacroBatch& batch) const
{
    // The attribute is sent unsigned, so a negative one would turn into a huge number.
    if (!m_cue || attribute < 0)
        return;
    CMacro add = MakeMacro(ECommand::Add);
    add.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(attribute)));
    add.SetValue2(value);
    batch.Add(add);
    if (paletteIndex != -1) {
        // The engine appends the new change behind the present ones.
        CMacro palette = MakeMacro(kSetPalette);
        palette.SetObjectType(EObjectType::CueChange);
        // With 3 changes present the new one gets index 3. The list does not grow until the engine
        // answers, so a second add to this stream in the same batch would address the same index.
        palette.SetIndex3(static_cast<int32_t>(m_changes.size()));
        // The index travels as a float, which holds whole numbers exactly up to 16777216.
        palette.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(paletteIndex)));
        batch.Add(palette);
    }
}

void CPrxCueStream::EditChange(int32_t attribute, const CArgument& value, int32_t paletteIndex, bool byPalette)
{
    if (!m_cue || attribute < 0)
        return;
    CMacroBatch batch;
    // byPalette is passed beside the index because -1 alone is ambiguous: SetChangePalette with
    // null sends -1 with true, SetChangeValue sends -1 with false.
    m_cue->AppendChangeEdits(static_cast<uint32_t>(attribute), {{this, value, paletteIndex, byPalette}}, batch);
    Send(batch);
}

void CPrxCueStream::SetChangeValue(int32_t attribute, const CArgument& value)
{
    EditChange(attribute, value, -1, false);
}

void CPrxCueStream::SetChangePalette(int32_t attribute, const CPrxPalette* palette)
{
    EditChange(attribute, CArgument(), palette ? palette->GetIndex() : -1, true);
}

void CPrxCueStream::SetChangeLine(int32_t attribute, const CArgument& value, int32_t paletteIndex)
{
    EditChange(attribute, value, paletteIndex, paletteIndex != -1);
}
