/*
 * Keeps the slots and ranges of one wheel and derives from them which channel offsets it uses and
 * which values stay idle. Adding or removing one marks the offsets, the idle list and the parent's
 * channel count stale through MarkChannelsChanged. The derived lists are rebuilt when next asked
 * for, offsets before idle values. Macros are routed by object type to OnCommand, a range or a
 * slot, and the indices FillAddress writes must sit at the levels that routing reads. Reading uses
 * the same AddSlot and AddRange as the commands, in silent mode.
 */
#include "engine/personality/PersWheel.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersChildren.h"
#include "engine/personality/PersLists.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersSub.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/fixtures/RangeBounds.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/log/LogMessage.h"
#include "engine/libraries/Gobo.h"
#include "engine/libraries/GoboManager.h"
#include "utils/system/DeleteLastFirst.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Channel function ids the wheel treats in its own way.
namespace Fn
{
constexpr int On = 0;
constexpr int Off = 1;
constexpr int Idle = 2;
constexpr int Reserved = 3;
constexpr int Control = 4;
constexpr int Closed = 6;
constexpr int Random = 7;
constexpr int Linear = 8;
constexpr int Pulse = 9;
constexpr int Shake = 10;
constexpr int IndexMsb = 11;
constexpr int RotateCw = 13;
constexpr int RotateCcw = 14;
constexpr int Scroll = 42;
constexpr int Unknown = 63;
} // namespace Fn

bool TakesTime(int32_t part)
{
    return part == WheelPart::Lamp || part == WheelPart::Reset || part == WheelPart::Lad ||
           part == WheelPart::StandAlone || part == WheelPart::Display;
}

// AddRange refuses a range once this many with its function exist. So 0 refuses Unknown outright,
// 1 lets a single Linear in, and the functions with 256 may repeat.
int FunctionLimit(int function)
{
    switch (function)
    {
    case Fn::On:
    case Fn::Off:
    case Fn::Idle:
    case Fn::Reserved:
    case Fn::Closed:
        return 256;
    case Fn::Unknown:
        return 0;
    default:
        return 1;
    }
}

// Functions whose new range, when added with a report, goes on the channel of the last range
// instead of the offset it came with; AddRange applies this.
bool TakesLastOffset(int function)
{
    switch (function)
    {
    case Fn::On:
    case Fn::Off:
    case Fn::Reserved:
    case Fn::Closed:
    case Fn::Random:
    case Fn::Linear:
    case Fn::Pulse:
    case Fn::IndexMsb:
    case Fn::RotateCw:
    case Fn::RotateCcw:
    case Fn::Scroll:
        return true;
    default:
        return false;
    }
}
} // namespace

CPersWheel::CPersWheel(CPersSub* parent, int32_t part, int32_t objectType, CColourManager* colourManager,
                       CGoboManager* goboManager)
    : CEnginePart(parent, objectType)
    , CBasePersonalityWheel(part)
    , m_goboManager(goboManager)
    , m_parent(parent)
    , m_colourManager(colourManager)
{
}

CPersWheel::~CPersWheel()
{
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it)
        delete *it;
    for (auto it = m_ranges.rbegin(); it != m_ranges.rend(); ++it)
        delete *it;
}

// Wheel, slot and range types go in matching sets, on which OnMacro and GetChildIndexLevel also
// rely; a new wheel type needs a case in each of these places.
int32_t CPersWheel::GetSlotObjectType() const
{
    switch (GetObjectType())
    {
    case EObjectType::PersModeWheel:
        return EObjectType::PersModeSlot;
    case EObjectType::PersModelSubWheel:
        return EObjectType::PersModelSubSlot;
    case EObjectType::PersModeSubWheel:
        return EObjectType::PersModeSubSlot;
    default:
        return EObjectType::PersModelSlot;
    }
}

int32_t CPersWheel::GetRangeObjectType() const
{
    switch (GetObjectType())
    {
    case EObjectType::PersModeWheel:
        return EObjectType::PersModeRange;
    case EObjectType::PersModelSubWheel:
        return EObjectType::PersModelSubRange;
    case EObjectType::PersModeSubWheel:
        return EObjectType::PersModeSubRange;
    default:
        return EObjectType::PersModelRange;
    }
}

// On a Macro wheel the On ranges are counted in place of slots: three On ranges and one Linear
// give 3. Other ranges and the slots themselves do not enter that number.
int CPersWheel::GetReportedSlotCount() const
{
    if (m_part == WheelPart::Macro)
        return static_cast<int>(std::count_if(m_ranges.begin(), m_ranges.end(),
                                              [](const CPersRange* range) { return range->GetFunction() == Fn::On; }));
    return GetCountSlot();
}

void CPersWheel::ReportSlotCount()
{
    Emit(ECommand::ccGetCountSlot, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetReportedSlotCount())));
}

void CPersWheel::ReportRangeCount()
{
    Emit(ECommand::ccGetCountRange, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(GetCountRange())));
}

// The slot is in the list before its defaults are set, so GetCountSlot includes it and 1 means it
// is the first. The count report goes out before the default range exists. Reading and copying
// pass withDefaults as false, because there the content comes from the source.
CPersSlot* CPersWheel::AddSlot(bool silent, int position, bool withDefaults)
{
    auto* slot = new CPersSlot(this, m_goboManager, m_colourManager, GetSlotObjectType(), m_part);
    PersLists::InsertAt(m_slots, slot, position);
    Invalidate();
    MarkChannelsChanged();
    if (!silent)
    {
        ReportSlotCount();
        SetModified(true);
    }
    if (!withDefaults)
        return slot;

    if (GetCountSlot() == 1)
    {
        slot->AddRangeOfFunction(Fn::On, -1, false);
    }
    else
    {
        // A later slot takes the channel of the first slot's first range and the bounds of the
        // first idle stretch. If the first slot covers 0..127 on the only channel, the idle list
        // is 128..255 and the new slot gets those values; without an idle stretch the bounds stay
        // as constructed.
        CChannelFunction function(Fn::On);
        if (const CPersRange* first = m_slots.front()->GetRange(0))
            function.SetOffset(first->GetOffset());
        if (m_idleStale)
            CalculateIdle();
        if (!m_idle.empty())
        {
            function.SetMin(m_idle.front().GetMin());
            function.SetMax(m_idle.front().GetMax());
        }
        slot->AddRange(function, -1, false);
        m_idleStale = true;
    }

    if (m_part == WheelPart::Gobo && m_goboManager)
    {
        // The first slot gets the standard open gobo; the second, with a count of 2, looks up
        // NO_01, the third NO_02.
        if (GetCountSlot() == 1)
        {
            slot->SetGobo(m_goboManager->FindStandardOpenGobo(), false);
        }
        else
        {
            char key[16];
            std::snprintf(key, sizeof key, "NO_%02u", static_cast<unsigned>(GetCountSlot() - 1));
            slot->SetGobo(m_goboManager->FindGobo(key), false);
        }
    }
    else if (m_part == WheelPart::Prism && GetCountSlot() >= 2)
    {
        // The first prism slot keeps its facet value as it is; the second gets 3, the third 4.
        slot->SetFacet(static_cast<uint32_t>(GetCountSlot() + 1), false);
    }
    return slot;
}

void CPersWheel::RemoveSlot(CPersSlot* slot, bool silent)
{
    const int index = IndexOfSlot(slot);
    if (index < 0)
        return;
    m_slots.erase(m_slots.begin() + index);
    delete slot;
    Invalidate();
    MarkChannelsChanged();
    if (!silent)
        ReportSlotCount();
    SetModified(true);
}

void CPersWheel::ClearSlots(bool silent)
{
    DeleteLastFirst(m_slots);
    Invalidate();
    MarkChannelsChanged();
    if (!silent)
    {
        SetModified(true);
        ReportSlotCount();
    }
}

void CPersWheel::MoveSlot(CPersSlot* slot, int places)
{
    if (!PersLists::MoveInList(m_slots, slot, places))
        return;
    Invalidate();
    SetModified(true);
    ReportSlotCount();
}

CPersRange* CPersWheel::AddRange(const CChannelFunction& function, bool silent)
{
    // A copy, as the steps below may rewrite it. Their order matters: the function is settled
    // first, the limit is checked against the settled function, and the last range's offset is
    // taken only for a range that is let in.
    CChannelFunction working = function;
    if (m_part == WheelPart::Shutter)
    {
        if (working.GetFunction() == Fn::Control)
            working.SetFunction(Fn::Linear);
        if (working.GetFunction() == Fn::On)
            working.SetFunction(Fn::Closed);
    }
    else if (m_part == WheelPart::Macro && working.GetFunction() == Fn::On && !m_ranges.empty())
    {
        // On ranges of a Macro wheel share one channel, that of the first range, in silent mode
        // too.
        working.SetOffset(m_ranges.front()->GetOffset());
    }

    // The limit counts the function as stored: a Shutter "Control" counted as
    // itself would let a second "Linear" in, which the next read drops.
    if (CountFunction(working.GetFunction()) >= FunctionLimit(working.GetFunction()))
        return nullptr;

    // A function id sent by command comes with the channel after the last one. With a single range
    // on offset 4 and no slots, a new Linear arrives with 5 and is moved back to 4, while a Shake,
    // which TakesLastOffset does not list, stays on 5. Silent adding skips this step, so reading
    // keeps the offsets of its source.
    if (!silent && TakesLastOffset(working.GetFunction()) && !m_ranges.empty())
        working.SetOffset(m_ranges.back()->GetOffset());

    auto* range = new CPersRange(this, this, GetRangeObjectType(), working);
    m_ranges.push_back(range);
    Invalidate();
    MarkChannelsChanged();
    if (!silent)
    {
        ReportRangeCount();
        SetModified(true);
    }
    return range;
}

void CPersWheel::RemoveRange(CPersRange* range, bool silent)
{
    const int index = IndexOfRange(range);
    if (index < 0)
        return;
    m_ranges.erase(m_ranges.begin() + index);
    delete range;
    Invalidate();
    MarkChannelsChanged();
    if (!silent)
    {
        ReportRangeCount();
        SetModified(true);
    }
}

void CPersWheel::ClearRanges(bool silent)
{
    while (!m_ranges.empty())
    {
        delete m_ranges.back();
        m_ranges.pop_back();
    }
    Invalidate();
    MarkChannelsChanged();
    if (!silent)
    {
        SetModified(true);
        ReportRangeCount();
    }
}

void CPersWheel::MoveRange(CPersRange* range, int places)
{
    if (!PersLists::MoveInList(m_ranges, range, places))
        return;
    Invalidate();
    // The order of the ranges decides the order of the idle values.
    m_idleStale = true;
    SetModified(true);
    ReportRangeCount();
}

void CPersWheel::SetLabel(const std::string& label, bool silent)
{
    if (label == m_label)
        return;
    m_label = label;
    Invalidate();
    if (!silent)
    {
        Emit(ECommand::GetLabel, CArgument::CArgumentOfString(m_label));
        SetModified(true);
    }
}

void CPersWheel::SetTime(float seconds, bool silent)
{
    if (seconds == m_time)
        return;
    m_time = seconds;
    Invalidate();
    if (!silent)
    {
        Emit(ECommand::ccGetTime, CArgument::CArgumentOfFloat(m_time));
        SetModified(true);
    }
}

void CPersWheel::SetRangeOffsets(int offset)
{
    for (CPersRange* range : m_ranges)
        range->SetOffset(offset);
}

void CPersWheel::SetSlotRangeOffsets(int offset)
{
    for (CPersSlot* slot : m_slots)
        slot->SetRangeOffsets(offset);
}

// The other wheel must be a different object, since the own slots are deleted before its slots are
// read. The part is copied before the ranges are added, because AddRange adapts functions and
// offsets to the part.
void CPersWheel::Assign(const CPersWheel& other)
{
    DeleteLastFirst(m_slots);
    for (const CPersSlot* slot : other.m_slots)
        AddSlot(true, -1, false)->CopyFrom(*slot);
    // The other wheel's links point to wheels of its own holder, so they are not taken over;
    // LinkWheels has to run for new ones to exist.
    m_shared.clear();
    m_part = other.m_part;
    m_label = other.m_label;
    m_time = other.m_time;
    SetObjectType(other.GetObjectType());
    m_offsetsStale = true;
    m_idleStale = true;
    while (!m_ranges.empty())
    {
        delete m_ranges.back();
        m_ranges.pop_back();
    }
    for (const CPersRange* range : other.m_ranges)
        AddRange(range->GetChannelFunction(), true);
    MarkChannelsChanged();
    SendNotify(ENotification::NOTIFY_UNKNOWN);
}

CPersSlot* CPersWheel::GetSlot(int index) const
{
    return PersLists::At(m_slots, index);
}

CPersRange* CPersWheel::GetRange(int index) const
{
    return PersLists::At(m_ranges, index);
}

int CPersWheel::IndexOfSlot(const CPersSlot* slot) const
{
    return PersLists::IndexIn(m_slots, slot);
}

int CPersWheel::IndexOfRange(const CPersRange* range) const
{
    return PersLists::IndexIn(m_ranges, range);
}

CChannelFunction CPersWheel::GetRangeChannelFunction(int index) const
{
    const CPersRange* range = GetRange(index);
    return range ? range->GetChannelFunction() : CChannelFunction();
}

CChannelFunction CPersWheel::GetChannelFunction(int function, int n)
{
    // GetCountIdle rebuilds a stale list before m_idle is read. Idle entries are computed
    // stretches and come ahead of any stored range; in the loop below n drops only on a matching
    // range, so it picks the n-th match counted from 0.
    if (function == Fn::Idle && n >= 0 && n < GetCountIdle())
        return m_idle[static_cast<size_t>(n)];
    for (const CPersRange* range : m_ranges)
    {
        if (range->GetFunction() == function && n-- == 0)
            return range->GetChannelFunction();
    }
    return CChannelFunction();
}

// The set keeps the offsets sorted and single, on which GetLastChannelOffset and the starting
// order of the idle list rest. Offsets come from the ranges of the slots as well as from the
// wheel's own.
void CPersWheel::CalculateChannelOffsets()
{
    m_offsets.clear();
    for (const CPersSlot* slot : m_slots)
    {
        for (int i = 0; i < slot->GetCountRange(); ++i)
            m_offsets.insert(slot->GetRange(i)->GetOffset());
    }
    for (const CPersRange* range : m_ranges)
        m_offsets.insert(range->GetOffset());
    m_offsetsStale = false;
}

std::set<int32_t> CPersWheel::GetChannelOffsets()
{
    if (m_offsetsStale)
        CalculateChannelOffsets();
    return m_offsets;
}

bool CPersWheel::UsesChannelOffset(int32_t offset)
{
    if (m_offsetsStale)
        CalculateChannelOffsets();
    return m_offsets.count(offset) != 0;
}

bool CPersWheel::SharesChannelOffsets(const std::set<int32_t>& offsets)
{
    if (m_offsetsStale)
        CalculateChannelOffsets();
    for (int32_t offset : offsets)
    {
        if (m_offsets.count(offset) != 0)
            return true;
    }
    return false;
}

int32_t CPersWheel::GetLastChannelOffset()
{
    if (m_offsetsStale)
        CalculateChannelOffsets();
    // Giving -1 for no offsets makes GetCountChannel return 0 and AddRangeByCommand start at
    // offset 0.
    return m_offsets.empty() ? -1 : *m_offsets.rbegin();
}

int CPersWheel::GetCountChannel()
{
    // The count reaches up to the highest offset, gaps included: offsets 0, 1 and 5 give 6. The
    // parent is told only when the span differs from the one last seen, and the span is stored
    // before that call, so a read from within it finds no difference.
    const int32_t last = GetLastChannelOffset();
    if (last != m_span)
    {
        m_span = last;
        if (m_parent)
            m_parent->InvalidateCountChannel();
    }
    return m_span + 1;
}

void CPersWheel::CalculateIdle()
{
    // Must be cleared before the subtractions: SubtractFromIdle calls back here while the list is
    // stale, which would never end.
    m_idleStale = false;
    m_idle.clear();
    if (m_offsetsStale)
        CalculateChannelOffsets();
    // A used channel starts wholly idle as 0..255 and then loses what the ranges and slot ranges
    // occupy.
    for (int32_t offset : m_offsets)
        m_idle.emplace_back(Fn::Idle, offset, 0, 255);
    for (const CPersRange* range : m_ranges)
        SubtractFromIdle(range->GetChannelFunction());
    for (const CPersSlot* slot : m_slots)
    {
        for (int i = 0; i < slot->GetCountRange(); ++i)
            SubtractFromIdle(slot->GetRange(i)->GetChannelFunction());
    }
}

void CPersWheel::SubtractFromIdle(const CChannelFunction& c)
{
    // Another wheel may call this through SubtractFromSharedWheels. Building a stale list first
    // keeps the cut from being lost in the next calculation.
    if (m_idleStale)
        CalculateIdle();
    const int lowest = c.GetLowest();
    const int highest = c.GetHighest();
    // Runs from the back, so a remainder appended at the end is not visited; it already lies
    // outside c.
    for (int i = static_cast<int>(m_idle.size()) - 1; i >= 0; --i)
    {
        // One erase can take out several equal entries, so the index may be past the end by now.
        if (i >= static_cast<int>(m_idle.size()))
            continue;
        CChannelFunction& e = m_idle[static_cast<size_t>(i)];
        if (c.GetOffset() != e.GetOffset())
            continue;
        const bool hasMin = c.Contains(e.GetMin());
        const bool hasMax = c.Contains(e.GetMax());
        if (hasMin && hasMax)
        {
            // A copy, because e lies in the vector that remove_if is rearranging.
            const CChannelFunction removed = e;
            m_idle.erase(std::remove_if(m_idle.begin(), m_idle.end(),
                                        [&](const CChannelFunction& entry) { return entry.Equals(removed); }),
                         m_idle.end());
        }
        else if (hasMin)
        {
            e.SetMin(std::min(highest + 1, 255));
        }
        else if (hasMax)
        {
            e.SetMax(std::max(lowest - 1, 0));
        }
        else if (e.GetMin() >= c.GetMin())
        {
            // c lies below e.
        }
        else if (c.GetMax() < e.GetMax())
        {
            // Here c lies inside e and splits it: 10..20 taken from 0..255 leaves 0..9 in place
            // and 21..255 as a new entry. The remainder is copied before e is shortened, and e is
            // finished before push_back, which may move the storage it refers to.
            CChannelFunction remainder = e;
            remainder.SetMin(std::min(highest + 1, 255));
            e.SetMax(std::max(lowest - 1, 0));
            m_idle.push_back(remainder);
        }
    }
}

int CPersWheel::GetCountIdle()
{
    if (m_idleStale)
        CalculateIdle();
    return static_cast<int>(m_idle.size());
}

CChannelFunction CPersWheel::GetIdle(int index)
{
    if (index < 0 || index >= GetCountIdle())
        return CChannelFunction();
    return m_idle[static_cast<size_t>(index)];
}

CPersSlot* CPersWheel::FindSlotByValue(const CArgument& value) const
{
    for (CPersSlot* slot : m_slots)
    {
        if (CArgument::Equals(slot->GetValue(), value))
            return slot;
    }
    return nullptr;
}

bool CPersWheel::IsModified() const
{
    if (m_modified)
        return true;
    for (const CPersSlot* slot : m_slots)
    {
        if (slot->IsModified())
            return true;
    }
    for (const CPersRange* range : m_ranges)
    {
        if (range->IsModified())
            return true;
    }
    return false;
}

void CPersWheel::SetModified(bool modified)
{
    PersChildren::SetModifiedMark(
        m_modified, m_modifiedReported, modified,
        [this] {
            for (CPersSlot* slot : m_slots)
                slot->SetModified(false);
            for (CPersRange* range : m_ranges)
                range->SetModified(false);
        },
        [this] {
            if (m_parent)
                m_parent->SetModified(true);
        });
}

void CPersWheel::AddSharedWheel(CPersWheel* wheel)
{
    // Null, the wheel itself and a wheel already linked are ignored, which lets LinkWheels pass
    // lookup results straight in. The destructor does not delete the linked wheels, as they are
    // not owned.
    if (!wheel || wheel == this || std::find(m_shared.begin(), m_shared.end(), wheel) != m_shared.end())
        return;
    m_shared.push_back(wheel);
}

// Takes the wheel's own ranges, not those of its slots, out of the linked wheels' idle lists. Only
// entries on the same offset change: 0..49 on offset 2 cuts a neighbour's 0..99 there to 50..99.
// The cut holds until the neighbour rebuilds its list, which starts again from its own ranges and
// slots.
void CPersWheel::SubtractFromSharedWheels()
{
    if (m_idleStale)
        CalculateIdle();
    for (CPersWheel* shared : m_shared)
    {
        for (const CPersRange* range : m_ranges)
            shared->SubtractFromIdle(range->GetChannelFunction());
    }
}

void CPersWheel::MarkChannelsChanged()
{
    m_offsetsStale = true;
    m_idleStale = true;
    if (m_parent)
        m_parent->InvalidateCountChannel();
}

int CPersWheel::CountFunction(int function)
{
    // Idle is counted in computed stretches, which may rebuild the list, so this method cannot be
    // const.
    if (function == Fn::Idle)
        return GetCountIdle();
    return static_cast<int>(std::count_if(m_ranges.begin(), m_ranges.end(),
                                          [&](const CPersRange* range) { return range->GetFunction() == function; }));
}

bool CPersWheel::HasShake()
{
    for (const CPersSlot* slot : m_slots)
    {
        if (slot->CountRangesOfFunction(Fn::Shake) != 0)
            return true;
    }
    return CountFunction(Fn::Shake) != 0;
}

bool CPersWheel::HasRotation()
{
    for (const CPersSlot* slot : m_slots)
    {
        if (slot->CountRangesOfFunction(Fn::RotateCw) != 0 || slot->CountRangesOfFunction(Fn::RotateCcw) != 0)
            return true;
    }
    return CountFunction(Fn::RotateCw) != 0 || CountFunction(Fn::RotateCcw) != 0;
}

CPersModel* CPersWheel::GetModel() const
{
    return m_parent ? m_parent->GetModel() : nullptr;
}

int CPersWheel::FillAddress(CMacro& macro) const
{
    if (!m_parent)
        return 1;
    // The level returned must agree with GetChildIndexLevel: for a wheel of a model the parent has
    // to return 2, the wheel's index goes there, and 3 is left for a slot or range.
    const int next = m_parent->FillAddress(macro);
    macro.SetIndex(next, m_parent->IndexOfWheel(this));
    return next + 1;
}

void CPersWheel::Emit(int32_t command, const CArgument& value)
{
    CMacro macro(GetObjectType(), command);
    FillAddress(macro);
    macro.SetValue(value);
    Notify(macro);
}

void CPersWheel::SendNotify(uint32_t notification)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(notification));
}

// Each holder above the wheel adds a level, so a wheel in the sub of a mode has its children at 5
// and a wheel of a model at 3.
int CPersWheel::GetChildIndexLevel() const
{
    switch (GetObjectType())
    {
    case EObjectType::PersModeWheel:
    case EObjectType::PersModelSubWheel:
        return 4;
    case EObjectType::PersModeSubWheel:
        return 5;
    default:
        return 3;
    }
}

namespace
{
int32_t IndexAt(const CMacro& macro, int level)
{
    switch (level)
    {
    case 0:
        return macro.GetIndex0();
    case 1:
        return macro.GetIndex1();
    case 2:
        return macro.GetIndex2();
    case 3:
        return macro.GetIndex3();
    case 4:
        return macro.GetIndex4();
    case 5:
        return macro.GetIndex5();
    case 6:
        return macro.GetIndex6();
    default:
        return CMacro::kNoIndex;
    }
}
} // namespace

void CPersWheel::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModelWheel:
    case EObjectType::PersModeWheel:
    case EObjectType::PersModelSubWheel:
    case EObjectType::PersModeSubWheel:
        OnCommand(macro);
        break;
    case EObjectType::PersModelRange:
        if (CPersRange* range = GetRange(macro.GetIndex3()))
            range->OnMacro(macro);
        break;
    case EObjectType::PersModeRange:
    case EObjectType::PersModelSubRange:
        if (CPersRange* range = GetRange(macro.GetIndex4()))
            range->OnMacro(macro);
        break;
    case EObjectType::PersModeSubRange:
        if (CPersRange* range = GetRange(macro.GetIndex5()))
            range->OnMacro(macro);
        break;
    case EObjectType::PersModelSlot:
    case EObjectType::PersModeSlot:
    case EObjectType::PersModelSubSlot:
    case EObjectType::PersModeSubSlot:
        if (CPersSlot* slot = GetSlot(IndexAt(macro, GetChildIndexLevel())))
            slot->OnMacro(macro);
        break;
    default:
        // Takes in the types from PersModelSlotRange to PersModeSubSlotColour by their numeric
        // order, so a type placed between these two is sent to a slot as well.
        if (macro.GetObjectType() >= EObjectType::PersModelSlotRange &&
            macro.GetObjectType() <= EObjectType::PersModeSubSlotColour)
        {
            if (CPersSlot* slot = GetSlot(IndexAt(macro, GetChildIndexLevel())))
                slot->OnMacro(macro);
        }
        break;
    }
}

void CPersWheel::AddRangeByCommand(const CArgument& value)
{
    CChannelFunction function;
    if (value.GetKind() == ArgumentKind::Range)
    {
        function = value.GetRange();
    }
    else
    {
        // A function id beyond the vocabulary would not read back.
        const uint32_t id = value.GetUnsigned();
        if (id > static_cast<uint32_t>(Fn::Unknown))
            return;
        function.SetFunction(static_cast<int>(id));
        // The channel after the highest one in use: 0 on an empty wheel, 5 when the highest offset
        // is 4. AddRange may still replace it.
        function.SetOffset(GetLastChannelOffset() + 1);
        if (m_part == WheelPart::Shutter && function.GetFunction() == Fn::Linear)
            function.SetMin(1);
    }
    AddRange(function, false);
}

void CPersWheel::OnCommand(const CMacro& macro)
{
    CMacroBatch batch;
    // A reply starts as a copy of the macro, which keeps its address and command. Replies are
    // collected and sent in one batch after the switch; edits report through Emit instead.
    auto reply = [&](const CArgument& value) {
        CMacro answer = macro;
        answer.SetValue(value);
        batch.Add(answer);
    };
    auto unsignedOf = [](int n) { return CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(n)); };
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand())
    {
    case ECommand::GetLabel:
        reply(CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(value.GetString(), false);
        break;
    case ECommand::ccMoveRange: {
        int places = 0;
        int index = 0;
        if (PersLists::TruncatedCount(value.GetFloat(), places) &&
            PersLists::TruncatedCount(macro.GetValue2().GetFloat(), index))
            MoveRange(GetRange(index), places);
        break;
    }
    case ECommand::ccMoveSlot: {
        int places = 0;
        int index = 0;
        if (PersLists::TruncatedCount(value.GetFloat(), places) &&
            PersLists::TruncatedCount(macro.GetValue2().GetFloat(), index))
            MoveSlot(GetSlot(index), places);
        break;
    }
    case ECommand::ccGetPart: {
        CMacro answer = macro;
        answer.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_part)));
        answer.SetValue2(unsignedOf(GetReportedSlotCount()));
        batch.Add(answer);
        break;
    }
    case ECommand::ccAddSlot: {
        // The kind of the value picks the form: a Bool says whether to add defaults, an Unsigned
        // gives the lower bound with the upper one in value 2, and other kinds mean plain
        // defaults.
        const bool byRange = value.GetKind() == ArgumentKind::Unsigned;
        const bool withDefaults = value.GetKind() == ArgumentKind::Bool ? value.GetBool() : true;
        CPersSlot* slot = AddSlot(false, IndexAt(macro, GetChildIndexLevel()), withDefaults);
        if (byRange)
        {
            if (CPersRange* first = slot->GetRange(0))
            {
                // Only the low byte counts, so 300 becomes 44.
                first->SetMin(static_cast<int32_t>(value.GetUnsigned() & 0xFFu));
                first->SetMax(static_cast<int32_t>(macro.GetValue2().GetUnsigned() & 0xFFu));
            }
        }
        break;
    }
    case ECommand::ccRemoveSlot:
        // Compared as unsigned before the cast, so a huge value cannot turn into a negative index.
        if (value.GetUnsigned() < static_cast<uint32_t>(GetCountSlot()))
            RemoveSlot(GetSlot(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccClearSlots:
        ClearSlots(false);
        break;
    case ECommand::ccClearRanges:
        ClearRanges(false);
        break;
    case ECommand::ccAddRange:
        AddRangeByCommand(value);
        break;
    case ECommand::ccRemoveRange:
        if (value.GetUnsigned() < static_cast<uint32_t>(GetCountRange()))
            RemoveRange(GetRange(static_cast<int>(value.GetUnsigned())), false);
        break;
    case ECommand::ccGetCountRange:
        reply(unsignedOf(GetCountRange()));
        break;
    case ECommand::ccGetCountSlot:
        reply(unsignedOf(GetReportedSlotCount()));
        break;
    case ECommand::ccDigest:
        reply(CArgument::CArgumentOfDigest(GetDigest()));
        break;
    case ECommand::ccGetTime: {
        const float held = value.GetFloat();
        // The value is the time the asker already holds, and an equal one gets no reply. If either
        // time is NaN, the reply is sent.
        if (std::isnan(held) || std::isnan(m_time) || held != m_time)
            reply(CArgument::CArgumentOfFloat(m_time));
        break;
    }
    case ECommand::ccSetTime:
        SetTime(value.GetFloat(), false);
        break;
    case ECommand::ccSetSlotRangeOffsets:
        // Held to the last valid offset: 600 becomes 511.
        SetSlotRangeOffsets(static_cast<int>(std::min<uint32_t>(value.GetUnsigned(), 511u)));
        break;
    case ECommand::ccSetRangeOffsets:
        SetRangeOffsets(static_cast<int>(std::min<uint32_t>(value.GetUnsigned(), 511u)));
        break;
    default:
        break;
    }
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

void CPersWheel::FillRangeAddress(const CPersRange& range, CMacro& macro) const
{
    const int next = FillAddress(macro);
    macro.SetIndex(next, IndexOfRange(&range));
}

void CPersWheel::OnRangeModified(const CPersRange&)
{
    SetModified(true);
}

void CPersWheel::OnRangeChannelChanged(const CPersRange&)
{
    MarkChannelsChanged();
}

void CPersWheel::Notify(const CMacro& macro)
{
    // Marked stale before the macro goes on, so a receiver that asks for offsets or idle values
    // gets them rebuilt.
    if (PersChildren::MovesRangeLimits(macro, GetRangeObjectType()))
        MarkChannelsChanged();
    CEnginePart::Notify(macro);
}

// Covers what is stored; offsets and idle values follow from it and are left out, as are the links
// to other wheels.
CDigest CPersWheel::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddInt(m_part);
    builder.AddString(m_label);
    builder.AddFloat(m_time);
    for (CPersSlot* slot : m_slots)
        builder.AddDigest(slot->GetDigest());
    for (CPersRange* range : m_ranges)
        builder.AddDigest(range->GetDigest());
    return builder.GetDigest();
}

void CPersWheel::LogHeldOffset() const
{
    const CPersModel* model = GetModel();
    LogMessage(kPersModelLogSource,
               "ERROR: Range offset of model \"" + (model ? model->GetLabel() : "") +
                   "\" held to 0..511.",
               1);
}

// Writes label and time straight into the fields and adds in silent mode, so the wheel itself
// neither reports nor marks itself modified while loading.
void CPersWheel::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    if (m_part == WheelPart::Custom)
    {
        if (const char* label = element->Attribute(PersXml::kLabel))
            m_label = label;
    }
    if (TakesTime(m_part))
    {
        if (const char* text = element->Attribute(PersXml::kTime))
        {
            float seconds = 0.0f;
            if (std::sscanf(text, "%f", &seconds) == 1)
                m_time = seconds;
        }
    }
    // One working record for every "range" child: what one leaves unset
    // keeps the value of the one before.
    CChannelFunction record;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->Value();
        if (name == PersXml::kRange)
        {
            if (!record.ReadXml(child))
                LogHeldOffset();
            if (HasBoundsOutsideByte(child->GetText()))
            {
                const CPersModel* model = GetModel();
                LogMessage(kPersModelLogSource,
                           "ERROR: Range \"" + std::string(child->GetText() ? child->GetText() : "") + "\" of model \"" +
                               (model ? model->GetLabel() : std::string()) + "\" outside 0..255, ignored.",
                           1);
            }
            // A range over its function's limit is dropped at this point: AddRange returns null,
            // for example for a second Linear, and the loop goes on with the next child.
            AddRange(record, true);
        }
        else if (name == PersXml::kSlot)
        {
            AddSlot(true, -1, false)->ReadXml(child);
        }
    }
}

void CPersWheel::WriteXml(TiXmlElement* element) const
{
    if (!element)
        return;
    // Writes the name of the part's first feature, from which CPersSub::ReadPart finds the part
    // again when no type is given.
    element->SetAttribute(PersXml::kAttribute, FeatureFileName(WheelPartFirstFeature(static_cast<uint32_t>(m_part))));
    if (!m_label.empty())
        element->SetAttribute(PersXml::kLabel, m_label);
    // The default time is left out; another is rounded to one decimal, so 1.26 is written as 1.3.
    if (m_time != kDefaultTime)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(m_time));
        element->SetAttribute(PersXml::kTime, text);
    }
    for (CPersRange* range : m_ranges)
        range->WriteXml(element);
    // A slot fills a child element made for it, which LinkEndChild hands over to the part element;
    // a range is given the part element itself.
    for (const CPersSlot* slot : m_slots)
    {
        auto* child = new TiXmlElement(PersXml::kSlot);
        slot->WriteXml(child);
        element->LinkEndChild(child);
    }
}
