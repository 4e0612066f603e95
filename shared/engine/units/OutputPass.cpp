/*
 * Keeps one bit for each of 512 channel offsets and lets a range through to the owner only while
 * its bit is clear. Call order therefore decides who wins, and WriteIdle belongs after the real
 * ranges.
 */
#include "engine/units/OutputPass.h"

#include "engine/units/UnitOwner.h"
#include "utils/fixtures/ChannelFunction.h"

namespace {

bool ValidOffset(int32_t offset)
{
    return offset >= 0 && offset < 512;
}

} // namespace

bool COutputPass::IsWritten(int32_t offset) const
{
    // An offset outside 0 to 511 counts as never written, and the range check keeps test from
    // throwing.
    return ValidOffset(offset) && m_written.test(static_cast<size_t>(offset));
}

void COutputPass::MarkWritten(int32_t offset)
{
    if (ValidOffset(offset))
        m_written.set(static_cast<size_t>(offset));
}

bool COutputPass::WriteRange(const CChannelFunction& range, float fraction)
{
    if (!range.IsDefined() || IsWritten(range.GetOffset()))
        return false;
    m_owner.WriteRange(range, fraction);
    MarkWritten(range.GetOffset());
    return true;
}

bool COutputPass::WriteRangePair(const CChannelFunction& coarse, const CChannelFunction& fine, float fraction)
{
    const bool coarseFree = coarse.IsDefined() && !IsWritten(coarse.GetOffset());
    const bool fineFree = fine.IsDefined() && !IsWritten(fine.GetOffset());
    if (!coarseFree && !fineFree)
        return false;
    // A half that is taken or undefined is replaced by a default range, so the free half still
    // goes out.
    m_owner.WriteRangePair(coarseFree ? coarse : CChannelFunction(), fineFree ? fine : CChannelFunction(), fraction);
    if (coarseFree)
        MarkWritten(coarse.GetOffset());
    if (fineFree)
        MarkWritten(fine.GetOffset());
    return true;
}

void COutputPass::WriteIdle(const std::vector<CChannelFunction>& spans)
{
    for (const CChannelFunction& span : spans)
        WriteRange(span, 0.0f);
}
