/*
 * Keeps a local copy of one wheel slot by turning incoming macros into stored values and follow-up
 * questions. Dispatch hands a macro to Receive or to the range or colour entry at its index. A
 * differing digest starts a chain: Receive asks for part and range count, the part reply asks for
 * gobo, colour count or facet, and the count replies resize the child lists and ask the children
 * for their digests. Questions, digest invalidation and news of stale channel offsets all go up
 * through the wheel. The slot owns its ranges and colour entries, but not wheel, gobo manager or
 * gobo.
 */
#include "proxy/personality/PrxPersSlot.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/personality/PrxPersRange.h"
#include "proxy/personality/PrxPersSlotColour.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/colour/ColourValue.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/system/DeleteLastFirst.h"

#include <algorithm>

namespace
{
// Null for an index outside the list, -1 included, so Dispatch can pass on the result of IndexAt
// unchecked.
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

// Takes the request by value: each call fills in its own command and value, and the caller's
// address template stays unchanged for the next question.
void AddRequest(CMacroBatch& batch, CMacro request, int32_t command, const CArgument& value = CArgument())
{
    request.SetCommand(command);
    request.SetValue(value);
    batch.Add(request);
}

// The child object types of each slot object type: ranges, colour entries,
// and the index level at which a child's position travels.
struct SlotChildren
{
    int32_t range;
    int32_t colour;
};

SlotChildren ChildrenOf(int32_t slotType)
{
    switch (slotType)
    {
    case EObjectType::PersModelSlot:
        return {EObjectType::PersModelSlotRange, EObjectType::PersModelSlotColour};
    case EObjectType::PersModeSlot:
        return {EObjectType::PersModeSlotRange, EObjectType::PersModeSlotColour};
    case EObjectType::PersModelSubSlot:
        return {EObjectType::PersModelSubSlotRange, EObjectType::PersModelSubSlotColour};
    default:
        return {EObjectType::PersModeSubSlotRange, EObjectType::PersModeSubSlotColour};
    }
}

// Must agree with the level FillAddress returns for the same slot. A child of a model's slot sits
// at level 4; a mode or a sub-fixture in the path pushes it to 5, both together to 6. For other
// types the -1 makes IndexAt return -1 too.
int ChildLevel(int32_t childType)
{
    switch (childType)
    {
    case EObjectType::PersModelSlotRange:
    case EObjectType::PersModelSlotColour:
        return 4;
    case EObjectType::PersModeSlotRange:
    case EObjectType::PersModelSubSlotRange:
    case EObjectType::PersModeSlotColour:
    case EObjectType::PersModelSubSlotColour:
        return 5;
    case EObjectType::PersModeSubSlotRange:
    case EObjectType::PersModeSubSlotColour:
        return 6;
    default:
        return -1;
    }
}

int IndexAt(const CMacro& macro, int level)
{
    switch (level)
    {
    case 4:
        return macro.GetIndex4();
    case 5:
        return macro.GetIndex5();
    case 6:
        return macro.GetIndex6();
    default:
        return -1;
    }
}

// Takes the first entries off until the list holds the count; true when it
// shrank.
template <typename T>
bool TrimFront(std::vector<T*>& list, uint32_t count)
{
    bool changed = false;
    while (list.size() > count)
    {
        // The entry leaves the list before it is deleted, so the list holds no dangling pointer.
        // With five entries and a count of 3, old entries 0 and 1 go and old entry 2 becomes entry
        // 0.
        T* first = list.front();
        list.erase(list.begin());
        delete first;
        changed = true;
    }
    return changed;
}
} // namespace

CPrxPersSlot::CPrxPersSlot(CPrxGoboManager* gobos, CPrxPersWheel* wheel, int32_t part, int32_t objectType)
    : m_gobos(gobos)
    , m_wheel(wheel)
    , m_part(part)
    , m_objectType(objectType)
{
}

CPrxPersSlot::~CPrxPersSlot()
{
    DeleteLastFirst(m_ranges);
    DeleteLastFirst(m_colours);
}

void CPrxPersSlot::Dispatch(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    switch (type)
    {
    case EObjectType::PersModelSlot:
    case EObjectType::PersModeSlot:
    case EObjectType::PersModelSubSlot:
    case EObjectType::PersModeSubSlot:
        Receive(macro);
        return;
    default:
        break;
    }
    const int index = IndexAt(macro, ChildLevel(type));
    // The interval tests rely on the range types being numbered next to each other, and the colour
    // types likewise. A macro for a position without mirror is dropped; the count reply that
    // creates the mirror also asks for its digest.
    if (type >= EObjectType::PersModelSlotRange && type <= EObjectType::PersModeSubSlotRange)
    {
        if (CPrxPersRange* range = GetRange(index))
            range->Receive(macro);
    }
    else if (type >= EObjectType::PersModelSlotColour && type <= EObjectType::PersModeSubSlotColour)
    {
        if (CPrxPersSlotColour* entry = GetColourEntry(index))
            entry->Receive(macro);
    }
}

void CPrxPersSlot::Receive(const CMacro& macro)
{
    // The copy keeps object type and indices, so follow-up questions go to the same slot; only the
    // received values are taken out.
    CMacro request = macro;
    request.ClearValues();
    CMacroBatch batch;
    const CArgument value = macro.GetValue();

    // Asks for the one content that the part gives meaning to. Parts other than gobo and fixed
    // colour get the facet question, which carries the present facet count.
    auto askByPart = [&] {
        if (m_part == static_cast<int32_t>(WheelPart::Gobo))
            AddRequest(batch, request, ECommand::ccGetGobo);
        else if (m_part == static_cast<int32_t>(WheelPart::ColourFix))
            AddRequest(batch, request, ECommand::GetCount);
        else
            AddRequest(batch, request, ECommand::ccGetFacet, CArgument::CArgumentOfUnsigned(m_facet));
    };
    // The contents are not asked for here: which question fits depends on the part, so that waits
    // for the ccGetPart reply and askByPart.
    auto refreshAll = [&] {
        AddRequest(batch, request, ECommand::ccGetPart);
        AddRequest(batch, request, ECommand::ccGetCountRange);
    };

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        switch (value.GetUnsigned())
        {
        case ENotification::NOTIFY_LIST:
            AddRequest(batch, request, ECommand::GetCount);
            break;
        case ENotification::NOTIFY_MODIFIED:
        case ENotification::NOTIFY_RELEASE:
            break;
        case ENotification::NOTIFY_ARGUMENT:
            if (m_part == static_cast<int32_t>(WheelPart::Gobo))
                AddRequest(batch, request, ECommand::ccGetGobo);
            else
                AddRequest(batch, request, ECommand::ccGetFacet, CArgument::CArgumentOfUnsigned(m_facet));
            break;
        case ENotification::NOTIFY_LIST_RANGE:
            AddRequest(batch, request, ECommand::ccGetCountRange);
            break;
        case ENotification::NOTIFY_PART:
            AddRequest(batch, request, ECommand::ccGetPart);
            break;
        default:
            refreshAll();
            break;
        }
        break;
    case ECommand::GetCount:
        SyncColours(value.GetUnsigned(), batch);
        break;
    case ECommand::ccGetPart: {
        const auto part = static_cast<int32_t>(value.GetUnsigned());
        if (part != m_part)
        {
            m_part = part;
            Notify(ENotification::NOTIFY_PART);
        }
        // Runs even when the part is unchanged, because a full refresh reaches gobo, colours or
        // facet only through this reply.
        askByPart();
        break;
    }
    case ECommand::ccGetCountRange:
        SyncRanges(value.GetUnsigned(), batch);
        break;
    case ECommand::ccGetGobo: {
        CPrxGobo* gobo = m_gobos ? m_gobos->FindGobo(value.GetString()) : nullptr;
        if (gobo != m_gobo)
        {
            m_gobo = gobo;
            Notify(ENotification::NOTIFY_ARGUMENT);
        }
        break;
    }
    case ECommand::ccGetFacet:
        if (value.GetUnsigned() != m_facet)
        {
            m_facet = value.GetUnsigned();
            Notify(ENotification::NOTIFY_ARGUMENT);
        }
        break;
    case ECommand::ccDigest:
        // The first reply after creation refreshes in any case: the joined
        // texts of different slots can be equal.
        if (m_refreshOnDigest || !value.GetDigest().Equals(GetDigest()))
        {
            // The flag works once; later replies refresh only when the digests differ, until
            // ExpectRefresh sets it again.
            m_refreshOnDigest = false;
            refreshAll();
        }
        break;
    default:
        break;
    }

    if (batch.GetCount() > 0)
        Send(batch);
}

// Asks old ranges for their digest as well as new ones, since a range may have changed while the
// count stayed the same. Going from 2 to 4 appends two mirrors and adds four requests, for
// positions 0 to 3.
void CPrxPersSlot::SyncRanges(uint32_t count, CMacroBatch& batch)
{
    const int32_t childType = ChildrenOf(m_objectType).range;
    CMacro request(childType, ECommand::ccDigest);
    const int level = FillAddress(request);

    const bool trimmed = TrimFront(m_ranges, count);
    bool changed = trimmed;
    while (m_ranges.size() < count)
    {
        m_ranges.push_back(new CPrxPersRange(this, childType));
        changed = true;
    }
    for (size_t j = 0; j < m_ranges.size(); ++j)
    {
        // After a front trim each mirror stands for another engine range.
        if (trimmed)
            m_ranges[j]->ExpectRefresh();
        request.SetIndex(level, static_cast<int32_t>(j));
        batch.Add(request);
    }
    if (changed)
    {
        // MarkChannelsStale returns early when the flag is already set. Clearing it first makes
        // sure the wheel hears of the changed list in any case.
        m_channelsStale = false;
        MarkChannelsStale();
        Notify(ENotification::NOTIFY_LIST_RANGE);
    }
}

// Works like SyncRanges without the channel offsets. Entries have no refresh flag: each one
// compares the digest reply with its own digest and asks again if they differ.
void CPrxPersSlot::SyncColours(uint32_t count, CMacroBatch& batch)
{
    const int32_t childType = ChildrenOf(m_objectType).colour;
    CMacro request(childType, ECommand::ccDigest);
    const int level = FillAddress(request);

    bool changed = TrimFront(m_colours, count);
    while (m_colours.size() < count)
    {
        m_colours.push_back(new CPrxPersSlotColour(this, childType));
        changed = true;
    }
    for (size_t j = 0; j < m_colours.size(); ++j)
    {
        request.SetIndex(level, static_cast<int32_t>(j));
        batch.Add(request);
    }
    if (changed)
        Notify(ENotification::NOTIFY_LIST);
}

// The wheel writes the upper levels first and returns the next free one, which takes the slot's
// position. Without a wheel, level 0 is set to -1 and 1 is returned, so callers can still fill in
// a child index.
int CPrxPersSlot::FillAddress(CMacro& macro) const
{
    if (!m_wheel)
    {
        macro.SetIndex0(-1);
        return 1;
    }
    const int next = m_wheel->FillAddress(macro);
    macro.SetIndex(next, GetIndex());
    return next + 1;
}

void CPrxPersSlot::Send(const CMacroBatch& batch)
{
    if (m_wheel)
        m_wheel->Send(batch);
}

int CPrxPersSlot::GetIndex() const
{
    return m_wheel ? m_wheel->IndexOfSlot(this) : -1;
}

CColourRgba CPrxPersSlot::GetColour(int index) const
{
    const CPrxPersSlotColour* entry = GetColourEntry(index);
    return entry ? entry->GetColour() : CColourRgba();
}

CPrxPersSlotColour* CPrxPersSlot::GetColourEntry(int index) const
{
    return At(m_colours, index);
}

CPrxPersRange* CPrxPersSlot::GetRange(int index) const
{
    return At(m_ranges, index);
}

int CPrxPersSlot::CountRangesOfFunction(int function) const
{
    return static_cast<int>(std::count_if(m_ranges.begin(), m_ranges.end(),
                                          [&](const CPrxPersRange* range) { return range->GetFunction() == function; }));
}

int CPrxPersSlot::IndexOfRange(const CPrxPersRange* range) const
{
    return PositionOf(m_ranges, range);
}

int CPrxPersSlot::IndexOfColour(const CPrxPersSlotColour* entry) const
{
    return PositionOf(m_colours, entry);
}

CArgument CPrxPersSlot::GetValue() const
{
    CArgument value = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    if (m_part == static_cast<int32_t>(WheelPart::ColourFix))
    {
        for (const CPrxPersSlotColour* entry : m_colours)
            value.AddColour(CColourValue(entry->GetColour()));
    }
    else if (m_part == static_cast<int32_t>(WheelPart::Gobo))
    {
        if (m_gobo)
            value.SetString(m_gobo->GetKey());
    }
    else if (m_part == static_cast<int32_t>(WheelPart::Prism))
    {
        value.SetUnsigned(m_facet);
    }
    return value;
}

// The wheel is told only if the set of offsets really differs: ranges at 3, 3 and 4 give {3, 4},
// and a further range at 4 changes nothing. The caller's set is added to and not emptied, so
// several slots can share one.
void CPrxPersSlot::GetChannelOffsets(std::set<int32_t>& offsets)
{
    if (m_channelsStale)
    {
        m_channelsStale = false;
        std::set<int32_t> fresh;
        for (const CPrxPersRange* range : m_ranges)
            fresh.insert(range->GetOffset());
        if (fresh != m_channelOffsets)
        {
            m_channelOffsets = std::move(fresh);
            if (m_wheel)
                m_wheel->InvalidateCountChannel();
        }
    }
    offsets.insert(m_channelOffsets.begin(), m_channelOffsets.end());
}

// Further calls stop here until GetChannelOffsets or SyncRanges clears the flag, so a series of
// changed ranges reaches the wheel once.
void CPrxPersSlot::MarkChannelsStale()
{
    if (m_channelsStale)
        return;
    m_channelsStale = true;
    if (m_wheel)
        m_wheel->InvalidateCountChannel();
}

std::string CPrxPersSlot::GetGoboKey() const
{
    return m_gobo ? m_gobo->GetKey() : std::string();
}

void CPrxPersSlot::Invalidate()
{
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_wheel)
        m_wheel->Invalidate();
}

// The order is fixed: Receive compares the result with the engine's digest, and another order
// would make equal slots look different and refresh on each digest reply.
CDigest CPrxPersSlot::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddUnsigned(m_facet);
    builder.AddInt(m_part);
    builder.AddString(GetGoboKey());
    for (CPrxPersSlotColour* entry : m_colours)
        builder.AddDigest(entry->GetDigest());
    for (CPrxPersRange* range : m_ranges)
        builder.AddDigest(range->GetDigest());
    return builder.GetDigest();
}
