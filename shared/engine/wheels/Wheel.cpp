/*
 * Keeps the scroll, random and highlight state common to wheels and finds channel ranges by
 * function id. A setter stores the new state, calls the derived class's Update to write the
 * channels, then announces the change to the owner. Update therefore has to work from the members
 * alone, and it reads ranges that AddRange must have supplied before.
 */
#include "engine/wheels/Wheel.h"

#include "engine/units/UnitOwner.h"

namespace
{
constexpr int32_t kIdle = 2;
constexpr int32_t kReserved = 3;
constexpr int32_t kRandom = 7;
constexpr int32_t kScroll = 42;
} // namespace

CWheel::CWheel(CUnitOwner* owner, int32_t part, int32_t instance)
    : m_owner(owner)
    , m_part(part)
    , m_instance(instance)
{
}

CWheel::~CWheel() = default;

bool CWheel::UsesChannel(int32_t offset) const
{
    for (const CChannelFunction& range : m_ranges)
    {
        if (range.GetFunction() != kIdle && range.GetFunction() != kReserved && range.GetOffset() == offset)
            return true;
    }
    return false;
}

bool CWheel::UsesAnyChannel(const std::set<int32_t>& offsets) const
{
    for (int32_t offset : offsets)
    {
        if (UsesChannel(offset))
            return true;
    }
    return false;
}

void CWheel::SetScroll(float speed)
{
    // While random runs, m_scroll is already 0, so a scroll speed of 0 returns here and leaves
    // random running.
    if (!HasFunction(kScroll) || speed == m_scroll)
        return;
    m_scroll = speed;
    if (speed == 0.0f)
    {
        m_mode = kFunctionManual;
    }
    else
    {
        // Random is zeroed and announced before the mode changes, so at most one of the two speeds
        // is nonzero when Update runs.
        if (m_random != 0.0f)
        {
            m_random = 0.0f;
            Announce(RandomAnnouncement());
        }
        m_mode = kFunctionScroll;
    }
    Update();
    Announce(ScrollAnnouncement());
}

void CWheel::SetRandom(float speed)
{
    // The mirror of SetScroll: a random speed of 0 does not stop a running scroll.
    if (!HasFunction(kRandom) || speed == m_random)
        return;
    m_random = speed;
    if (speed == 0.0f)
    {
        m_mode = kFunctionManual;
    }
    else
    {
        if (m_scroll != 0.0f)
        {
            m_scroll = 0.0f;
            Announce(ScrollAnnouncement());
        }
        m_mode = kFunctionRandom;
    }
    Update();
    Announce(RandomAnnouncement());
}

void CWheel::AddRange(const CChannelFunction& range)
{
    m_ranges.push_back(range);
}

bool CWheel::HasFunction(int32_t function) const
{
    return CountFunction(function) != 0;
}

int CWheel::CountFunction(int32_t function) const
{
    int count = 0;
    for (const CChannelFunction& range : m_ranges)
    {
        if (range.GetFunction() == function)
            ++count;
    }
    return count;
}

CChannelFunction CWheel::GetChannelFunction(int32_t function, int n) const
{
    for (const CChannelFunction& range : m_ranges)
    {
        // The count drops only on ranges of the right function, because && stops at the first
        // mismatch. With n = 1 the first match is passed over and the second returned; a negative
        // n finds nothing.
        if (range.GetFunction() == function && n-- == 0)
            return range;
    }
    return CChannelFunction();
}

void CWheel::SetHighlight(bool highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    Update();
}

void CWheel::Announce(uint32_t number)
{
    // An instance without the feature reports 0, which is dropped here.
    if (m_owner && number != 0)
        m_owner->NotifyAttribute(number);
}

void CWheel::Write(const CChannelFunction& range, float level)
{
    if (m_owner)
        m_owner->WriteRange(range, level);
}
