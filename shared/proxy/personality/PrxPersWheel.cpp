/*
 * Keeps one wheel's part, label and time, with its slots and ranges, in step with the engine.
 * OnMacro sorts what arrives by object type: macros of the wheel itself go to OnReply, the others
 * down to the slot or range their index names. OnReply stores values, resizes the lists and
 * gathers follow-up questions in one batch, which leaves through the nearest parent. Stale digests
 * and stale channel offsets are passed up to the parents, and the offsets are collected again when
 * GetChannelOffsets is next called.
 */
#include "proxy/personality/PrxPersWheel.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersRange.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersSub.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/system/DeleteLastFirst.h"

#include <algorithm>

namespace
{
// Channel functions the wheel's own questions ask about.
constexpr int kShake = 10;
constexpr int kRotateCw = 13;
constexpr int kRotateCcw = 14;

// Indices come straight from received macros, so a negative one or one past the end must give null
// rather than read outside the list.
template <typename T>
T* At(const std::vector<T*>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

template <typename T>
int PositionOf(const std::vector<T*>& list, const T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void AddRequest(CMacroBatch& batch, CMacro request, int32_t command, const CArgument& value = CArgument())
{
    request.SetCommand(command);
    request.SetValue(value);
    batch.Add(request);
}

// Takes the last entries off until the list holds the count; true when it
// shrank.
template <typename T>
bool TrimBack(std::vector<T*>& list, uint32_t count)
{
    bool changed = false;
    while (list.size() > count)
    {
        T* last = list.back();
        // Taken off before the delete, so the list never holds a pointer to a destroyed entry,
        // even while its destructor runs.
        list.pop_back();
        delete last;
        changed = true;
    }
    return changed;
}

bool IsTimedPart(int32_t part)
{
    switch (part)
    {
    case WheelPart::Lamp:
    case WheelPart::Reset:
    case WheelPart::Lad:
    case WheelPart::StandAlone:
    case WheelPart::Display:
        return true;
    default:
        return false;
    }
}

bool HasSlots(int32_t part)
{
    return part == WheelPart::ColourFix || part == WheelPart::Gobo || part == WheelPart::Prism;
}
} // namespace

// The wheel starts as Parked with no slots or ranges; the engine's part comes with the first
// ccGetPart reply. The parent and gobo pointers are borrowed, and the destructor leaves them
// alone.
CPrxPersWheel::CPrxPersWheel(CPrxGoboManager* gobos, int32_t objectType, CPrxPersMode* model, CPrxPersMode* mode,
                             CPrxPersSub* sub)
    : CBasePersonalityWheel(static_cast<int32_t>(WheelPart::Parked))
    , m_gobos(gobos)
    , m_model(model)
    , m_mode(mode)
    , m_sub(sub)
    , m_objectType(objectType)
{
}

// The wheel owns its slots and ranges, so pointers from GetSlot and GetRange end with it, or
// earlier when a lower count trims the list.
CPrxPersWheel::~CPrxPersWheel()
{
    DeleteLastFirst(m_slots);
    DeleteLastFirst(m_ranges);
}

// A sub-fixture's wheel holds both its sub and the model or mode around it, so the sub has to be
// tested first; otherwise the address would skip the sub.
CPrxPersSub* CPrxPersWheel::NearestParent() const
{
    if (m_sub)
        return m_sub;
    if (m_mode)
        return m_mode;
    return m_model;
}

int32_t CPrxPersWheel::SlotObjectType() const
{
    switch (m_objectType)
    {
    case EObjectType::PersModelWheel:
        return EObjectType::PersModelSlot;
    case EObjectType::PersModeWheel:
        return EObjectType::PersModeSlot;
    case EObjectType::PersModelSubWheel:
        return EObjectType::PersModelSubSlot;
    default:
        return EObjectType::PersModeSubSlot;
    }
}

int32_t CPrxPersWheel::RangeObjectType() const
{
    switch (m_objectType)
    {
    case EObjectType::PersModelWheel:
        return EObjectType::PersModelRange;
    case EObjectType::PersModeWheel:
        return EObjectType::PersModeRange;
    case EObjectType::PersModelSubWheel:
        return EObjectType::PersModelSubRange;
    default:
        return EObjectType::PersModeSubRange;
    }
}

// The index of a slot or range lies one place after the wheel's own, so it is read from index 3, 4
// or 5 depending on how deep the wheel hangs. A macro whose index has no mirror is dropped.
void CPrxPersWheel::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModelWheel:
    case EObjectType::PersModeWheel:
    case EObjectType::PersModelSubWheel:
    case EObjectType::PersModeSubWheel:
        OnReply(macro);
        break;
    case EObjectType::PersModelSlot:
    case EObjectType::PersModelSlotRange:
    case EObjectType::PersModelSlotColour:
        if (CPrxPersSlot* slot = GetSlot(macro.GetIndex3()))
            slot->Dispatch(macro);
        break;
    case EObjectType::PersModeSlot:
    case EObjectType::PersModelSubSlot:
    case EObjectType::PersModeSlotRange:
    case EObjectType::PersModelSubSlotRange:
    case EObjectType::PersModeSlotColour:
    case EObjectType::PersModelSubSlotColour:
        if (CPrxPersSlot* slot = GetSlot(macro.GetIndex4()))
            slot->Dispatch(macro);
        break;
    case EObjectType::PersModeSubSlot:
    case EObjectType::PersModeSubSlotRange:
    case EObjectType::PersModeSubSlotColour:
        if (CPrxPersSlot* slot = GetSlot(macro.GetIndex5()))
            slot->Dispatch(macro);
        break;
    case EObjectType::PersModelRange:
        if (CPrxPersRange* range = GetRange(macro.GetIndex3()))
            range->Receive(macro);
        break;
    case EObjectType::PersModeRange:
    case EObjectType::PersModelSubRange:
        if (CPrxPersRange* range = GetRange(macro.GetIndex4()))
            range->Receive(macro);
        break;
    case EObjectType::PersModeSubRange:
        if (CPrxPersRange* range = GetRange(macro.GetIndex5()))
            range->Receive(macro);
        break;
    default:
        break;
    }
}

void CPrxPersWheel::OnReply(const CMacro& macro)
{
    // The copy keeps the address of the received macro, so the questions concern the same wheel;
    // the values are cleared so that a notification code is not sent along.
    CMacro request = macro;
    request.ClearValues();
    CMacroBatch batch;
    const CArgument value = macro.GetValue();

    // The slot count is not asked here because the part reply carries it as its second value;
    // label or time are asked once the part is known.
    auto refreshAll = [&] {
        AddRequest(batch, request, ECommand::ccGetPart);
        AddRequest(batch, request, ECommand::ccGetCountRange);
    };

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        switch (value.GetUnsigned())
        {
        case ENotification::NOTIFY_MODIFIED:
        case ENotification::NOTIFY_RELEASE:
            break;
        case ENotification::NOTIFY_TIME:
            AddRequest(batch, request, ECommand::ccGetTime, CArgument::CArgumentOfFloat(m_time));
            break;
        case ENotification::NOTIFY_LIST_SLOT:
            AddRequest(batch, request, ECommand::ccGetCountSlot);
            break;
        case ENotification::NOTIFY_LIST_RANGE:
            AddRequest(batch, request, ECommand::ccGetCountRange);
            break;
        case ENotification::NOTIFY_LABEL:
            AddRequest(batch, request, ECommand::GetLabel);
            break;
        default:
            // A code without its own case, NOTIFY_PART among them, asks for everything.
            refreshAll();
            break;
        }
        break;
    case ECommand::GetLabel:
        if (value.GetString() != m_label)
        {
            m_label = value.GetString();
            Notify(ENotification::NOTIFY_LABEL);
        }
        break;
    case ECommand::ccGetPart: {
        const auto part = static_cast<int32_t>(value.GetUnsigned());
        if (part != m_part)
        {
            // Stored before SetCountSlot runs, since new slots are built with m_part.
            m_part = part;
            Notify(ENotification::NOTIFY_PART);
        }
        // Runs even when the part is unchanged, because a differing digest may come from the time,
        // the label or the slots alone.
        if (IsTimedPart(m_part))
            AddRequest(batch, request, ECommand::ccGetTime, CArgument::CArgumentOfFloat(m_time));
        else if (HasSlots(m_part))
            SetCountSlot(macro.GetValue2().GetUnsigned(), batch);
        else if (m_part == static_cast<int32_t>(WheelPart::Custom))
            AddRequest(batch, request, ECommand::GetLabel);
        break;
    }
    case ECommand::ccGetCountRange:
        SetCountRange(value.GetUnsigned(), batch);
        break;
    case ECommand::ccGetCountSlot:
        SetCountSlot(value.GetUnsigned(), batch);
        break;
    case ECommand::ccDigest:
        // The first reply after creation refreshes in any case: the joined
        // texts of different wheels can be equal.
        if (m_refreshOnDigest || !value.GetDigest().Equals(GetDigest()))
        {
            m_refreshOnDigest = false;
            refreshAll();
        }
        break;
    case ECommand::ccGetTime: {
        const float time = value.GetFloat();
        // Compared by value; a NaN never equals, as on the engine side.
        if (!(time == m_time))
        {
            m_time = time;
            Notify(ENotification::NOTIFY_TIME);
        }
        break;
    }
    default:
        break;
    }

    if (batch.GetCount() > 0)
        Send(batch);
}

// With 5 slots held and a count of 3, slots 4 and 3 are deleted and digests asked for 0 to 2; with
// a count of 7, two are added and 0 to 6 are asked. An unchanged count still asks every slot,
// since the contents may differ.
void CPrxPersWheel::SetCountSlot(uint32_t count, CMacroBatch& batch)
{
    CMacro request(SlotObjectType(), ECommand::ccDigest);
    const int level = FillAddress(request);
    bool changed = TrimBack(m_slots, count);
    while (m_slots.size() < count)
    {
        m_slots.push_back(new CPrxPersSlot(m_gobos, this, m_part, SlotObjectType()));
        changed = true;
    }
    for (size_t j = 0; j < m_slots.size(); ++j)
    {
        request.SetIndex(level, static_cast<int32_t>(j));
        batch.Add(request);
    }
    if (changed)
    {
        // Marked stale before the notification, so a listener that reacts by calling
        // GetChannelOffsets gets a fresh collection.
        InvalidateCountChannel();
        Notify(ENotification::NOTIFY_LIST_SLOT);
    }
}

void CPrxPersWheel::SetCountRange(uint32_t count, CMacroBatch& batch)
{
    CMacro request(RangeObjectType(), ECommand::ccDigest);
    const int level = FillAddress(request);
    // Going from 3 ranges to 4 sets changed but not shrank, so the mirrors already held rely on
    // the digest comparison alone.
    const bool shrank = TrimBack(m_ranges, count);
    bool changed = shrank;
    while (m_ranges.size() < count)
    {
        m_ranges.push_back(new CPrxPersRange(this, RangeObjectType()));
        changed = true;
    }
    for (size_t j = 0; j < m_ranges.size(); ++j)
    {
        // The engine may have removed a range before the last, so each
        // mirror left may now stand for another range; range texts collide
        // easily, and the refresh asks with the values held, which the
        // engine answers only when they differ.
        if (shrank)
            m_ranges[j]->ExpectRefresh();
        request.SetIndex(level, static_cast<int32_t>(j));
        batch.Add(request);
    }
    if (changed)
    {
        InvalidateCountChannel();
        Notify(ENotification::NOTIFY_LIST_RANGE);
    }
}

// The parent writes its levels first and returns the next free one. If that is 2, the wheel's
// index goes to 2 and 3 is returned, which is where OnMacro reads a model's slot or range. Without
// a parent, index 0 becomes -1, the value GetIndex gives then.
int CPrxPersWheel::FillAddress(CMacro& macro) const
{
    CPrxPersSub* parent = NearestParent();
    if (!parent)
    {
        macro.SetIndex0(GetIndex());
        return 1;
    }
    const int next = parent->FillAddress(macro);
    macro.SetIndex(next, GetIndex());
    return next + 1;
}

// Searched for on each call instead of stored, so it stays right when the parent's list changes.
int CPrxPersWheel::GetIndex() const
{
    const CPrxPersSub* parent = NearestParent();
    return parent ? parent->IndexOfWheel(this) : -1;
}

void CPrxPersWheel::Send(const CMacroBatch& batch)
{
    if (CPrxPersSub* parent = NearestParent())
        parent->Send(batch);
}

std::set<int32_t> CPrxPersWheel::GetChannelOffsets()
{
    if (m_offsetsStale)
    {
        // Cleared before the collecting, so an InvalidateCountChannel arriving meanwhile is kept
        // and leads to another pass.
        m_offsetsStale = false;
        m_channelOffsets.clear();
        for (const CPrxPersRange* range : m_ranges)
            m_channelOffsets.insert(range->GetOffset());
        for (CPrxPersSlot* slot : m_slots)
            slot->GetChannelOffsets(m_channelOffsets);
        // The set is sorted, so its last entry is the highest offset. Going from {1, 4} to {2, 4}
        // keeps 4 and tells no parent; going to {1, 5} tells one, the first that is set.
        const int32_t highest = m_channelOffsets.empty() ? -1 : *m_channelOffsets.rbegin();
        if (highest != m_highestOffset)
        {
            m_highestOffset = highest;
            if (m_model)
                m_model->InvalidateCountChannel();
            else if (m_mode)
                m_mode->InvalidateCountChannel();
            else if (m_sub)
                m_sub->InvalidateCountChannel();
        }
    }
    return m_channelOffsets;
}

void CPrxPersWheel::InvalidateCountChannel()
{
    m_offsetsStale = true;
    if (m_model)
        m_model->InvalidateCountChannel();
    if (m_mode)
        m_mode->InvalidateCountChannel();
    if (m_sub)
        m_sub->InvalidateCountChannel();
}

CPrxPersSlot* CPrxPersWheel::GetSlot(int index) const
{
    return At(m_slots, index);
}

CPrxPersRange* CPrxPersWheel::GetRange(int index) const
{
    return At(m_ranges, index);
}

int CPrxPersWheel::IndexOfSlot(const CPrxPersSlot* slot) const
{
    return PositionOf(m_slots, slot);
}

int CPrxPersWheel::IndexOfRange(const CPrxPersRange* range) const
{
    return PositionOf(m_ranges, range);
}

int CPrxPersWheel::CountFunction(int function)
{
    return static_cast<int>(std::count_if(m_ranges.begin(), m_ranges.end(),
                                          [&](const CPrxPersRange* range) { return range->GetFunction() == function; }));
}

bool CPrxPersWheel::HasShake()
{
    // Slots have ranges of their own, so the wheel's list alone does not answer the question; the
    // search ends at the first slot that has one.
    for (const CPrxPersSlot* slot : m_slots)
    {
        if (slot->CountRangesOfFunction(kShake) != 0)
            return true;
    }
    return CountFunction(kShake) != 0;
}

bool CPrxPersWheel::HasRotation()
{
    for (const CPrxPersSlot* slot : m_slots)
    {
        if (slot->CountRangesOfFunction(kRotateCw) != 0 || slot->CountRangesOfFunction(kRotateCcw) != 0)
            return true;
    }
    return CountFunction(kRotateCw) != 0 || CountFunction(kRotateCcw) != 0;
}

void CPrxPersWheel::Invalidate()
{
    // An already stale wheel does not pass the call on, so a run of changes climbs to the parents
    // once.
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (CPrxPersSub* parent = NearestParent())
        parent->Invalidate();
}

CDigest CPrxPersWheel::ComputeDigest()
{
    // OnReply compares the result with the engine's digest, so the order and kind of the entries
    // matter: a field added or moved on this side alone would make the two differ and set off
    // needless refreshes.
    CDigestBuilder builder;
    builder.AddInt(m_part);
    builder.AddString(m_label);
    builder.AddFloat(m_time);
    for (CPrxPersSlot* slot : m_slots)
        builder.AddDigest(slot->GetDigest());
    for (CPrxPersRange* range : m_ranges)
        builder.AddDigest(range->GetDigest());
    return builder.GetDigest();
}
