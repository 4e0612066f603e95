/*
 * Keeps one range's offset, span and function in step with the engine. Receive is the entry: a
 * notification becomes requests for the fields it names, a reply goes to the Take methods, which
 * store a changed value and notify, and a digest reply is compared with ComputeDigest to decide on
 * a full refresh. Requests leave through whichever owner, wheel or slot, the constructor set. A
 * changed offset is also reported to that owner, and Invalidate passes staleness on to it.
 */
#include "proxy/personality/PrxPersRange.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"

namespace
{
// Channel functions a new mirror starts with.
constexpr int32_t kFunctionOn = 0;
constexpr int32_t kFunctionControl = 4;

// The request comes in by value, so filling it leaves the caller's macro as it was, and the same
// macro can serve for several requests. Values left out are overwritten with empty arguments.
void AddRequest(CMacroBatch& batch, CMacro request, int32_t command, const CArgument& value = CArgument(),
                const CArgument& value2 = CArgument())
{
    request.SetCommand(command);
    request.SetValue(value);
    request.SetValue2(value2);
    batch.Add(request);
}

CArgument Unsigned(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}
} // namespace

// m_slot stays null here, as m_wheel does in the other constructor; the methods that reach the
// owner tell its kind by which pointer is set.
CPrxPersRange::CPrxPersRange(CPrxPersWheel* wheel, int32_t objectType)
    : m_wheel(wheel)
    , m_function(kFunctionControl)
    , m_objectType(objectType)
{
}

CPrxPersRange::CPrxPersRange(CPrxPersSlot* slot, int32_t objectType)
    : m_slot(slot)
    , m_function(kFunctionOn)
    , m_objectType(objectType)
{
}

CPrxPersRange::~CPrxPersRange() = default;

int CPrxPersRange::IndexInOwner() const
{
    if (m_wheel)
        return m_wheel->IndexOfRange(this);
    if (m_slot)
        return m_slot->IndexOfRange(this);
    return -1;
}

void CPrxPersRange::AskAll(CMacro& request, CMacroBatch& batch) const
{
    // Two requests cover the four fields. They carry the mirror's present values, and their
    // replies come back through the ccGetOffsetType and ccGetMinMax cases of Receive.
    AddRequest(batch, request, ECommand::ccGetOffsetType, Unsigned(static_cast<uint32_t>(m_offset)),
               Unsigned(static_cast<uint32_t>(m_function)));
    AddRequest(batch, request, ECommand::ccGetMinMax, Unsigned(m_min), Unsigned(m_max));
}

void CPrxPersRange::TellOwnerOffsetsStale()
{
    // Reached only from TakeOffset; a new minimum, maximum or function does not touch what the
    // owner derives from offsets.
    if (m_wheel)
        m_wheel->InvalidateCountChannel();
    else if (m_slot)
        m_slot->MarkChannelsStale();
}

void CPrxPersRange::TakeOffset(int32_t offset)
{
    // An unchanged value ends here, so a full refresh notifies only for the fields that really
    // differ.
    if (offset == m_offset)
        return;
    // Stored before Notify, so that an observer reading GetOffset in response gets the new value.
    m_offset = offset;
    Notify(ENotification::NOTIFY_OFFSET);
    TellOwnerOffsetsStale();
}

void CPrxPersRange::TakeFunction(int32_t function)
{
    if (function == m_function)
        return;
    m_function = function;
    Notify(ENotification::NOTIFY_TYPE);
}

void CPrxPersRange::TakeMin(uint32_t value)
{
    // Only the low byte is kept: 300 (0x12C) is taken as 44. The comparison uses the cut value, so
    // 300 after 44 counts as no change.
    const auto low = static_cast<uint8_t>(value & 0xFFu);
    if (low == m_min)
        return;
    m_min = low;
    Notify(ENotification::NOTIFY_MIN);
}

void CPrxPersRange::TakeMax(uint32_t value)
{
    const auto low = static_cast<uint8_t>(value & 0xFFu);
    if (low == m_max)
        return;
    m_max = low;
    Notify(ENotification::NOTIFY_MAX);
}

void CPrxPersRange::Receive(const CMacro& macro)
{
    // The copy keeps the address of the received macro, which makes the requests go to the same
    // range; its values are cleared because they belong to the message just received.
    CMacro request = macro;
    request.ClearValues();
    CMacroBatch batch;
    const CArgument first = macro.GetValue();
    const CArgument second = macro.GetValue2();

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        switch (first.GetUnsigned())
        {
        // The notification names no field, so everything is asked again.
        case ENotification::NOTIFY_UNKNOWN:
            AskAll(request, batch);
            break;
        case ENotification::NOTIFY_RELEASE:
            Notify(ENotification::NOTIFY_RELEASE);
            break;
        case ENotification::NOTIFY_OFFSET:
            AddRequest(batch, request, ECommand::ccGetOffset, Unsigned(static_cast<uint32_t>(m_offset)));
            break;
        case ENotification::NOTIFY_MAX:
            AddRequest(batch, request, ECommand::ccGetMax);
            break;
        case ENotification::NOTIFY_MIN:
            AddRequest(batch, request, ECommand::ccGetMin);
            break;
        default:
            break;
        }
        break;
    case ECommand::ccGetOffsetType:
        TakeOffset(static_cast<int32_t>(first.GetUnsigned()));
        TakeFunction(static_cast<int32_t>(second.GetUnsigned()));
        break;
    case ECommand::ccGetMin:
        TakeMin(first.GetUnsigned());
        break;
    case ECommand::ccGetMax:
        TakeMax(first.GetUnsigned());
        break;
    case ECommand::ccGetMinMax:
        TakeMin(first.GetUnsigned());
        TakeMax(second.GetUnsigned());
        break;
    case ECommand::ccGetOffset:
        TakeOffset(static_cast<int32_t>(first.GetUnsigned()));
        break;
    case ECommand::ccDigest:
        // Texts joined without separators can collide (a fresh mirror's
        // "00255" + "4" is also what other ranges feed), so the first reply
        // after creation refreshes in any case.
        if (m_refreshOnDigest || !first.GetDigest().Equals(GetDigest()))
        {
            // Cleared before asking, so later digest replies lead to a refresh only when the
            // digests differ.
            m_refreshOnDigest = false;
            AskAll(request, batch);
        }
        break;
    default:
        break;
    }

    // Replies and unhandled notifications add no request, and nothing is sent for them.
    if (batch.GetCount() == 0)
        return;
    if (m_wheel)
        m_wheel->Send(batch);
    else if (m_slot)
        m_slot->Send(batch);
}

void CPrxPersRange::Invalidate()
{
    // A range that is already stale has told its owner before; stopping here keeps a run of
    // changes from climbing to the owner each time.
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_wheel)
        m_wheel->Invalidate();
    else if (m_slot)
        m_slot->Invalidate();
}

CDigest CPrxPersRange::ComputeDigest()
{
    // The order of the fields is part of the digest and has to stay. Without separators, offset 1
    // with minimum 12 feeds the same "112" as offset 11 with minimum 2.
    CDigestBuilder builder;
    builder.AddUnsigned(static_cast<uint32_t>(m_offset));
    builder.AddInt(m_min);
    builder.AddInt(m_max);
    builder.AddInt(m_function);
    return builder.GetDigest();
}
