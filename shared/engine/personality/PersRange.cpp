/*
 * Holds one channel function of a fixture (function, channel offset, minimum and maximum) as an
 * engine part that can be edited, polled and saved. Requests enter through OnMacro, which either
 * calls a setter or gathers answers in a batch. An edit that changes something stores the value,
 * raises the modified mark, which reaches the owner once, and then sends a notification. The owner
 * may be null: edits still work, but nothing is reported to it and notifications carry no address
 * from it.
 */
#include "engine/personality/PersRange.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersRangeOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"

#include <utility>

namespace {

// A copy of the request that carries only the values of the answer.
CMacro Answer(const CMacro& request, const CArgument& first)
{
    // Starting from the request keeps everything but its values, and clearing them stops a second
    // value of the request from surviving in a one-value answer.
    CMacro answer = request;
    answer.ClearValues();
    answer.SetValue(first);
    return answer;
}

CMacro Answer(const CMacro& request, const CArgument& first, const CArgument& second)
{
    CMacro answer = Answer(request, first);
    answer.SetValue2(second);
    return answer;
}

CArgument Unsigned(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}

uint8_t LowByte(uint32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

} // namespace

// Members are filled directly, not through the setters, so building a range sends nothing and
// never calls the owner.
CPersRange::CPersRange(CEnginePart* parent, CPersRangeOwner* owner, int32_t objectType,
                       const CChannelFunction& function)
    : CEnginePart(parent, objectType)
    , m_offset(function.GetOffset())
    , m_min(function.GetMin())
    , m_max(function.GetMax())
    , m_function(function.GetFunction())
    , m_owner(owner)
{
}

CPersRange::~CPersRange() = default;

CChannelFunction CPersRange::GetChannelFunction() const
{
    return CChannelFunction(m_function, m_offset, m_min, m_max);
}

void CPersRange::SetOffset(int32_t offset)
{
    // Seen as unsigned, a negative offset is huge, so one comparison covers both ends: -1 becomes
    // 4294967295 and is held at kMaxOffset.
    const uint32_t asUnsigned = static_cast<uint32_t>(offset);
    const int32_t held = asUnsigned >= static_cast<uint32_t>(kMaxOffset) ? kMaxOffset : offset;
    if (held == m_offset)
        return;
    // Stored before the owner is called, so that it finds the new offset in the range it is
    // handed.
    m_offset = held;
    SetModified(true);
    if (m_owner)
        m_owner->OnRangeChannelChanged(*this);
    SendNotification(NOTIFY_OFFSET);
}

void CPersRange::SetMin(int32_t minimum)
{
    // Only the low byte counts: 300 is stored as 44, and 256 as 0.
    const uint8_t value = LowByte(static_cast<uint32_t>(minimum));
    if (value == m_min)
        return;
    m_min = value;
    SetModified(true);
    SendNotification(NOTIFY_MIN);
}

void CPersRange::SetMax(int32_t maximum)
{
    const uint8_t value = LowByte(static_cast<uint32_t>(maximum));
    if (value == m_max)
        return;
    m_max = value;
    SetModified(true);
    SendNotification(NOTIFY_MAX);
}

void CPersRange::Flip()
{
    if (m_min == m_max)
        return;
    // Both limits are exchanged before either notification goes out, so neither announces a
    // half-flipped range.
    std::swap(m_min, m_max);
    SetModified(true);
    SendNotification(NOTIFY_MIN);
    SendNotification(NOTIFY_MAX);
}

void CPersRange::SetModified(bool modified)
{
    // Only a change of the mark passes, so a series of edits reaches the owner once; clearing it
    // tells the owner nothing.
    if (m_modified == modified)
        return;
    m_modified = modified;
    if (modified && m_owner)
        m_owner->OnRangeModified(*this);
}

void CPersRange::WriteXml(TiXmlElement* parent)
{
    if (!parent)
        return;
    GetChannelFunction().WriteXml(parent);
    // Once written, the range counts as unmodified and the next edit reports to the owner again.
    // With a null parent nothing is written and the mark stays.
    m_modified = false;
}

void CPersRange::SendNotification(uint32_t number)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    if (m_owner)
        m_owner->FillRangeAddress(*this, macro);
    macro.SetValue(Unsigned(number));
    Notify(macro);
}

CDigest CPersRange::ComputeDigest()
{
    CDigestBuilder builder;
    // The order of these values is part of the digest; digests compared with each other must feed
    // it alike.
    builder.AddUnsigned(static_cast<uint32_t>(m_offset));
    builder.AddInt(m_min);
    builder.AddInt(m_max);
    builder.AddInt(m_function);
    return builder.GetDigest();
}

void CPersRange::OnMacro(const CMacro& macro)
{
    CMacroBatch replies;
    const CArgument first = macro.GetValue();
    const CArgument second = macro.GetValue2();

    switch (macro.GetCommand()) {
    case ECommand::ccFlip:
        Flip();
        break;
    case ECommand::ccGetType:
        // The request brings the value the asker already holds; silence means it is still right.
        if (first.GetUnsigned() != static_cast<uint32_t>(m_function))
            replies.Add(Answer(macro, Unsigned(m_function)));
        break;
    case ECommand::ccGetOffsetType:
        if (first.GetUnsigned() != static_cast<uint32_t>(m_offset) ||
            second.GetUnsigned() != static_cast<uint32_t>(m_function))
            replies.Add(Answer(macro, Unsigned(m_offset), Unsigned(m_function)));
        break;
    case ECommand::ccGetMin:
        replies.Add(Answer(macro, Unsigned(m_min)));
        break;
    case ECommand::ccSetMin:
        SetMin(static_cast<int32_t>(first.GetUnsigned()));
        break;
    case ECommand::ccGetMax:
        replies.Add(Answer(macro, Unsigned(m_max)));
        break;
    case ECommand::ccSetMax:
        SetMax(static_cast<int32_t>(first.GetUnsigned()));
        break;
    case ECommand::ccGetMinMax:
        // Compared as bytes, as the setters store them: an asker sending 300 matches a stored 44.
        if (LowByte(first.GetUnsigned()) != m_min || LowByte(second.GetUnsigned()) != m_max)
            replies.Add(Answer(macro, Unsigned(m_min), Unsigned(m_max)));
        break;
    case ECommand::ccSetMinMax:
        // Two separate edits: each limit that differs sends its own notification, the minimum's
        // before the maximum is stored.
        SetMin(static_cast<int32_t>(first.GetUnsigned()));
        SetMax(static_cast<int32_t>(second.GetUnsigned()));
        break;
    case ECommand::ccGetOffset:
        if (first.GetUnsigned() != static_cast<uint32_t>(m_offset))
            replies.Add(Answer(macro, Unsigned(m_offset)));
        break;
    case ECommand::ccSetOffset:
        SetOffset(static_cast<int32_t>(first.GetUnsigned()));
        break;
    case ECommand::ccDigest:
        replies.Add(Answer(macro, CArgument::CArgumentOfDigest(GetDigest())));
        break;
    default:
        break;
    }

    // Setters and polls that found no difference leave the batch empty, and then nothing is sent.
    if (replies.GetCount() > 0)
        SendBatch(replies);
}
