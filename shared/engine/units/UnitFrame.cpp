/*
 * Turns one stored frame into channel writes. SetWheel gathers the ranges and SetValue replaces
 * the frame; both end in Output, which walks the ranges and asks FrameValue for the part each one
 * plays. Without an owner the frame and ranges are still kept, but nothing is written.
 */
#include "engine/units/UnitFrame.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"

namespace {

constexpr int kBlade1A = 51;
constexpr int kRotation = 59;

// The value a range of the function plays; false for any other function.
bool FrameValue(const CFrame& frame, int function, float& value)
{
    // Ids 51 to 58 become cases 0 to 7, and 59 becomes case 8; id 54, for example, gives 3 and
    // plays blade 2B.
    switch (function - kBlade1A) {
    case 0: value = frame.GetBlade1A(); return true;
    case 1: value = frame.GetBlade1B(); return true;
    case 2: value = frame.GetBlade2A(); return true;
    case 3: value = frame.GetBlade2B(); return true;
    case 4: value = frame.GetBlade3A(); return true;
    case 5: value = frame.GetBlade3B(); return true;
    case 6: value = frame.GetBlade4A(); return true;
    case 7: value = frame.GetBlade4B(); return true;
    case kRotation - kBlade1A: value = frame.GetRotation(); return true;
    default: return false;
    }
}

} // namespace

void CUnitFrame::SetWheel(CPersWheel* wheel)
{
    // Ranges are appended to those already held; a null wheel adds none and only outputs again.
    if (wheel)
        for (int i = 0; i < wheel->GetCountRange(); ++i)
            m_ranges.push_back(wheel->GetRangeChannelFunction(i));
    Output();
}

bool CUnitFrame::Supports(int32_t attribute) const
{
    return attribute == Feature::Frame;
}

void CUnitFrame::FillValue(int32_t, CArgument& value)
{
    value.SetFrame(m_frame);
}

void CUnitFrame::SetValue(int32_t, const CArgument& value)
{
    const CFrame frame = value.GetFrame();
    // An equal frame ends here, so a repeated value neither notifies nor writes channels.
    if (!frame.Differs(m_frame))
        return;
    m_frame = frame;
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::Frame);
    Output();
}

void CUnitFrame::Output()
{
    if (!m_owner)
        return;
    for (const CChannelFunction& range : m_ranges) {
        float value = 0.0f;
        if (range.IsDefined() && FrameValue(m_frame, range.GetFunction(), value))
            m_owner->SetChannel(range.GetOffset(), range.ValueOfLevel(value));
    }
}
