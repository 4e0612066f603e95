/*
 * Drives the gobo wheel of a sub-fixture: the setters keep the selected slot, effect levels and
 * flags, and each accepted change recomputes the mode and rewrites the wheel's channels through
 * the owner. Setters drop unchanged values, and effect levels also when the wheel lacks the
 * function. SetValue maps feature numbers to these setters, and GetValue reads the same state
 * back. During a pass the guarded steps consult a record of the channels already taken, so an
 * earlier step wins a shared channel. The output relies on the mode and effect state being
 * current, which is why Refresh computes them first.
 */
#include "engine/wheels/WheelGobo.h"

#include "engine/libraries/Gobo.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/units/SharedLevelChannel.h"
#include "engine/units/UnitOwner.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <array>
#include <cmath>

namespace
{
constexpr int kOn = 0;
constexpr int kShake = 10;
constexpr int kIndexMsb = 11;
constexpr int kIndexLsb = 12;
constexpr int kRotateCw = 13;
constexpr int kRotateCcw = 14;
constexpr int kScroll = 42;
// Channel-function ids run from 0 to 63.
constexpr int kFunctionCount = 64;
} // namespace

CWheelGobo::CWheelGobo(CGoboManager* goboManager, int32_t instance, CUnitOwner* owner, CPersWheel* wheel)
    : m_goboManager(goboManager)
    , m_open(goboManager ? goboManager->GetOpenGobo() : nullptr)
    , m_closedGobo(goboManager ? goboManager->GetClosedGobo() : nullptr)
    , m_owner(owner)
    , m_wheel(wheel)
    , m_instance(instance)
{
    // Only the mode is set here. No channel is written until a setter accepts a change or Refresh
    // or Output is called.
    UpdateMode();
}

// The manager, gobos, owner, wheel and links are plain pointers that belong to others, so none of
// them is deleted.
CWheelGobo::~CWheelGobo() = default;

void CWheelGobo::Refresh()
{
    UpdateMode();
    Output();
}

// The tests run from the lowest precedence to the highest, each overwriting the one before.
// Rotation -0.5 with shake 0.2 ends as kShaking with mode 48; adding any scroll turns that into
// kScrolling with mode 44. The index level has no part in the mode.
void CWheelGobo::UpdateMode()
{
    m_state = kNoEffect;
    m_mode = kFunctionManual;
    if (m_rotation != 0.0f)
    {
        m_state = kRotating;
        m_mode = m_rotation > 0.0f ? kFunctionRotationCw : kFunctionRotationCcw;
    }
    if (m_shake != 0.0f)
    {
        m_state = kShaking;
        m_mode = kFunctionShake;
    }
    if (m_scroll != 0.0f)
    {
        m_state = kScrolling;
        m_mode = kFunctionScroll;
    }
}

bool CWheelGobo::UsesChannel(int32_t offset) const
{
    return m_wheel && m_wheel->UsesChannelOffset(offset);
}

bool CWheelGobo::UsesAnyChannel(const std::set<int32_t>& offsets) const
{
    for (int32_t offset : offsets)
    {
        if (UsesChannel(offset))
            return true;
    }
    return false;
}

// Gives -1 without a wheel, a first slot or a defined range, so callers must test for a negative
// offset before asking a neighbour about it.
int32_t CWheelGobo::FirstSlotOffset() const
{
    const CPersSlot* slot = m_wheel ? m_wheel->GetSlot(0) : nullptr;
    if (!slot)
        return -1;
    const CChannelFunction range = slot->GetChannelFunctionOfFunction(kOn, 0);
    return range.IsDefined() ? range.GetOffset() : -1;
}

bool CWheelGobo::FrostUsesFirstSlotChannel() const
{
    const int32_t offset = FirstSlotOffset();
    return m_frost && offset >= 0 && m_frost->UsesChannel(offset);
}

bool CWheelGobo::FocusUsesFirstSlotChannel() const
{
    const int32_t offset = FirstSlotOffset();
    return m_focus && offset >= 0 && m_focus->UsesChannel(offset);
}

// Compares gobo pointers, not keys, so the gobo has to be the very object the slot refers to.
int CWheelGobo::IndexOfGobo(const CGobo* gobo) const
{
    if (!m_wheel)
        return -1;
    for (int i = 0; i < m_wheel->GetCountSlot(); ++i)
    {
        if (m_wheel->GetSlot(i)->GetGobo() == gobo)
            return i;
    }
    return -1;
}

CGobo* CWheelGobo::GetCurrentGobo() const
{
    const CPersSlot* slot = m_wheel ? m_wheel->GetSlot(m_current) : nullptr;
    return slot ? slot->GetGobo() : nullptr;
}

void CWheelGobo::Announce(uint32_t number)
{
    if (m_owner)
        m_owner->NotifyAttribute(number);
}

void CWheelGobo::Select(int32_t index)
{
    if (index == m_current || index < 0 || !m_wheel || index >= m_wheel->GetCountSlot())
        return;
    m_current = index;
    // The channels are written before the owner is notified, so the new slot is already in the
    // output by then.
    Refresh();
    // The number is 500 plus the gobo feature of this instance: instance 0 gives 527 (feature 27),
    // instance 1 gives 529 (feature 29). Rotation uses the number after it.
    Announce(527 + 2 * static_cast<uint32_t>(m_instance));
}

void CWheelGobo::SelectGobo(const CGobo* gobo)
{
    int index = IndexOfGobo(gobo);
    if (index == m_current)
        return;
    // The gobo is not on the wheel, so a replacement slot is chosen; the -1 must not reach
    // m_current.
    if (index == -1)
    {
        index = IndexOfGobo(m_open);
        if (index == -1)
            index = 0;
    }
    m_current = index;
    Refresh();
    Announce(527 + 2 * static_cast<uint32_t>(m_instance));
}

void CWheelGobo::SetRotation(float level)
{
    if (level == m_rotation || !m_owner || !m_wheel || !m_wheel->HasFeature(Feature::Gobo1Rotation))
        return;
    m_rotation = level;
    Refresh();
    Announce(528 + 2 * static_cast<uint32_t>(m_instance));
}

void CWheelGobo::SetScroll(float level)
{
    // A level the wheel has no range for is not stored, so the scroll stays 0 and UpdateMode
    // cannot enter a scrolling state the wheel does not support. The other effect setters refuse
    // in the same way.
    if (level == m_scroll || !m_owner || !m_wheel || m_wheel->CountFunction(kScroll) == 0)
        return;
    m_scroll = level;
    Refresh();
    Announce(500 + Feature::GoboScroll);
}

void CWheelGobo::SetIndexValue(float level)
{
    if (level == m_index || !m_owner || !m_wheel || m_wheel->CountFunction(kIndexMsb) == 0)
        return;
    m_index = level;
    Refresh();
    Announce(500 + Feature::GoboIndex);
}

void CWheelGobo::SetShake(float level)
{
    if (level == m_shake || !m_owner || !m_wheel || !m_wheel->HasFeature(Feature::GoboShake))
        return;
    m_shake = level;
    Refresh();
    Announce(500 + Feature::GoboShake);
}

void CWheelGobo::SetClosed(bool closed)
{
    if (closed == m_closed)
        return;
    m_closed = closed;
    // Here the owner is notified before the channels are written, the reverse of the other
    // setters.
    Announce(500 + Feature::Shutter);
    Refresh();
}

// Selection and effect levels are left untouched, so they come back in the output when the
// highlight ends. The owner is not notified.
void CWheelGobo::SetHighlight(bool highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    Refresh();
}

void CWheelGobo::SetValue(uint32_t feature, const CArgument& value)
{
    switch (feature)
    {
    case Feature::Shutter:
        SetClosed(value.GetBool());
        break;
    case Feature::Gobo1:
    case Feature::Gobo2:
    case Feature::Gobo3:
        switch (value.GetKind())
        {
        case ArgumentKind::Float: {
            const float level = value.GetFloat();
            const int count = m_wheel ? m_wheel->GetCountSlot() : 0;
            if (!std::isfinite(level))
                break;
            // 1.0 lands past the last slot and selects nothing.
            const double slot = std::trunc(static_cast<double>(level) * count);
            // The bounds are tested while the value is still a double, because converting one that
            // does not fit an int32_t is undefined. With 6 slots, 0.5 gives slot 3; with no slots
            // nothing passes.
            if (slot >= 0.0 && slot < count)
                Select(static_cast<int32_t>(slot));
            break;
        }
        case ArgumentKind::Unsigned:
            // Larger numbers do not fit an int32_t and are ignored.
            if (value.GetUnsigned() <= 0x7FFFFFFFu)
                Select(static_cast<int32_t>(value.GetUnsigned()));
            break;
        case ArgumentKind::String:
            if (m_goboManager)
            {
                // A name the manager does not find leaves the selection alone; a known gobo
                // missing from this wheel goes through SelectGobo's fallback.
                if (const CGobo* gobo = m_goboManager->FindGobo(value.GetString()))
                    SelectGobo(gobo);
            }
            break;
        default:
            break;
        }
        break;
    case Feature::Gobo1Rotation:
    case Feature::Gobo2Rotation:
    case Feature::Gobo3Rotation:
        SetRotation(value.GetFloat());
        break;
    case Feature::GoboScroll:
        SetScroll(value.GetFloat());
        break;
    case Feature::GoboIndex:
        SetIndexValue(value.GetFloat());
        break;
    case Feature::GoboShake:
        SetShake(value.GetFloat());
        break;
    default:
        break;
    }
}

void CWheelGobo::GetValue(uint32_t feature, CArgument& value) const
{
    switch (feature)
    {
    case Feature::Shutter:
        value.SetBool(m_closed);
        break;
    case Feature::Gobo1:
    case Feature::Gobo2:
    case Feature::Gobo3:
        if (const CGobo* gobo = GetCurrentGobo())
            value.AssignString(gobo->GetKey());
        value.SetUnsigned(static_cast<uint32_t>(m_current));
        break;
    case Feature::Gobo1Rotation:
    case Feature::Gobo2Rotation:
    case Feature::Gobo3Rotation:
        value.SetFloat(m_rotation);
        break;
    case Feature::GoboScroll:
        value.SetFloat(m_scroll);
        break;
    case Feature::GoboIndex:
        value.SetFloat(m_index);
        break;
    case Feature::GoboShake:
        value.SetFloat(m_shake);
        break;
    default:
        break;
    }
}

void CWheelGobo::Write(const CChannelFunction& range, float level)
{
    if (m_owner)
        m_owner->WriteRange(range, level);
}

// Offsets outside 0..511 count as not recorded, and Record ignores them, since test and set of a
// bitset throw on such positions. They are therefore written without being tracked.
bool CWheelGobo::IsRecorded(int32_t offset) const
{
    return offset >= 0 && offset < static_cast<int32_t>(m_written.size()) && m_written.test(static_cast<size_t>(offset));
}

void CWheelGobo::Record(int32_t offset)
{
    if (offset >= 0 && offset < static_cast<int32_t>(m_written.size()))
        m_written.set(static_cast<size_t>(offset));
}

void CWheelGobo::GuardedWrite(const CChannelFunction& range, float level)
{
    if (!range.IsDefined() || IsRecorded(range.GetOffset()))
        return;
    Record(range.GetOffset());
    Write(range, level);
}

// Needs a wheel: Output has returned before this point when there is none.
CChannelFunction CWheelGobo::CurrentSlotRange(int function) const
{
    const CPersSlot* slot = m_wheel->GetSlot(m_current);
    return slot ? slot->GetChannelFunctionOfFunction(function, 0) : CChannelFunction();
}

void CWheelGobo::Output()
{
    if (!m_wheel)
        return;
    // The record covers one pass only; bits left from the last one would block this pass's guarded
    // writes.
    m_written.reset();

    // The wheel's first range of each function, found in one walk.
    std::array<const CPersRange*, kFunctionCount> first{};
    for (int i = 0; i < m_wheel->GetCountRange(); ++i)
    {
        const CPersRange* range = m_wheel->GetRange(i);
        const int function = range->GetFunction();
        // The bounds keep an unexpected function id from indexing outside the table, and the null
        // test lets the earliest range of a function win.
        if (function >= 0 && function < kFunctionCount && !first[static_cast<size_t>(function)])
            first[static_cast<size_t>(function)] = range;
    }
    auto wheelRange = [&first](int function) {
        const CPersRange* range = function >= 0 && function < kFunctionCount ? first[static_cast<size_t>(function)]
                                                                              : nullptr;
        return range ? range->GetChannelFunction() : CChannelFunction();
    };

    // Function select.
    if (m_mode >= 0 && m_mode < kFunctionCount && first[static_cast<size_t>(m_mode)] && m_owner)
    {
        const CChannelFunction select = wheelRange(m_mode);
        Record(select.GetOffset());
        Write(select, 0.0f);
    }

    // Forced gobo: open while highlighting, closed while the shutter is closed.
    if (m_highlight || m_closed)
    {
        // Highlight wins when both flags are set, so a highlighted fixture shows the open gobo
        // even with the shutter closed.
        const int index = IndexOfGobo(m_highlight ? m_open : m_closedGobo);
        if (const CPersSlot* slot = m_wheel->GetSlot(index))
        {
            const CChannelFunction forced = slot->GetChannelFunctionOfFunction(kOn, 0);
            Record(forced.GetOffset());
            Write(forced, 0.0f);
        }
    }

    // Highlight leaves out all effects, including the index.
    if (!m_highlight)
    {
        if (m_state == kScrolling)
        {
            const CChannelFunction scroll = wheelRange(kScroll);
            if (scroll.IsDefined())
            {
                Record(scroll.GetOffset());
                Write(scroll, m_scroll);
            }
        }
        // A scrolling wheel still shakes if a shake level is set and its channel is free. The
        // wheel's range comes first; the slot's own is written too if it lies on another channel.
        if (m_state >= kShaking && m_shake != 0.0f)
        {
            GuardedWrite(wheelRange(kShake), m_shake);
            GuardedWrite(CurrentSlotRange(kShake), m_shake);
        }
        if (m_state >= kRotating && m_rotation != 0.0f)
        {
            // The sign only picks the direction's range and the magnitude is the level: -0.25
            // writes 0.25 to the counter-clockwise range.
            const float magnitude = std::fabs(m_rotation);
            CChannelFunction rotation = wheelRange(kRotateCw);
            if (!rotation.IsDefined())
                rotation = wheelRange(kRotateCcw);
            if (rotation.IsDefined() && !IsRecorded(rotation.GetOffset()))
            {
                Record(rotation.GetOffset());
                Write(wheelRange(m_rotation > 0.0f ? kRotateCw : kRotateCcw), magnitude);
            }
            GuardedWrite(CurrentSlotRange(m_rotation > 0.0f ? kRotateCw : kRotateCcw), magnitude);
        }
        if (first[kIndexMsb])
        {
            const CChannelFunction msb = wheelRange(kIndexMsb);
            const CChannelFunction lsb = wheelRange(kIndexLsb);
            // The two index channels carry one value, so the pair is dropped whole when either is
            // taken. Unlike shake and rotation, an index of 0 is written as well.
            if (msb.IsDefined() && !IsRecorded(msb.GetOffset()) &&
                (!lsb.IsDefined() || !IsRecorded(lsb.GetOffset())))
            {
                Record(msb.GetOffset());
                if (m_owner)
                    m_owner->WriteRangePair(msb, lsb, m_index);
            }
        }
    }

    // The current gobo.
    GuardedWrite(CurrentSlotRange(kOn), 0.0f);

    // What no range claims.
    const int idle = m_wheel->GetCountIdle();
    for (int n = 0; n < idle; ++n)
    {
        const CChannelFunction range = m_wheel->GetIdle(n);
        // Without this test the idle 0.0 would overwrite an effect or gobo written earlier in the
        // pass.
        if (IsRecorded(range.GetOffset()))
            continue;
        Record(range.GetOffset());
        Write(range, 0.0f);
    }
}
