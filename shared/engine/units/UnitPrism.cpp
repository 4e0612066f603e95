/*
 * Plays the facet choice, scroll, shake, rotation and index of a prism over channels that may
 * overlap. The setters store a value and call Output, which works out the mode afresh and rewrites
 * the whole wheel. A COutputPass records the channels already taken, so the order of the writes is
 * the order of priority: open slot, scroll, shake, rotation, index, prism slot, and idle spans
 * last. Moving a block in Output therefore changes which function wins a shared channel.
 */
#include "engine/units/UnitPrism.h"

#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/units/OutputPass.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <cmath>
#include <cstdlib>

namespace {

// Channel functions the prism writes.
constexpr int kFnOn = 0;
constexpr int kFnIdle = 2;
constexpr int kFnShake = 10;
constexpr int kFnIndexMsb = 11;
constexpr int kFnIndexLsb = 12;
constexpr int kFnRotateCw = 13;
constexpr int kFnRotateCcw = 14;
constexpr int kFnScroll = 42;
constexpr int kFunctionManual = 43;
constexpr int kFunctionScroll = 44;
constexpr int kFunctionRotationCw = 46;
constexpr int kFunctionRotationCcw = 47;
constexpr int kFunctionShake = 48;

// A requested facet count further than this from every slot selects slot 0.
constexpr int64_t kFarthest = 100;

} // namespace

CUnitPrism::CUnitPrism(CUnitOwner* owner, CPersWheel* wheel) : CUnit(owner), m_wheel(wheel)
{
}

bool CUnitPrism::UsesChannelOffset(int32_t offset) const
{
    return m_wheel && m_wheel->UsesChannelOffset(offset);
}

bool CUnitPrism::SharesChannels(const std::set<int32_t>& offsets) const
{
    return m_wheel && m_wheel->SharesChannelOffsets(offsets);
}

uint32_t CUnitPrism::GetSlotFacets(int32_t index) const
{
    // One facet stands for the open position, which is also the answer when there is no such slot.
    if (!m_wheel || index < 0 || index >= m_wheel->GetCountSlot())
        return 1;
    return m_wheel->GetSlot(index)->GetFacet();
}

void CUnitPrism::SelectSlot(int32_t index)
{
    if (index < 0)
        index = 0;
    // With 4 slots an index of 8 becomes 3. Without any slots the index is kept as given, and
    // GetSlotFacets then answers 1.
    if (m_wheel && m_wheel->GetCountSlot() > 0 && index > m_wheel->GetCountSlot() - 1)
        index = m_wheel->GetCountSlot() - 1;
    if (index == m_selected)
        return;
    m_selected = index;
    Output();
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + Feature::Prism);
}

bool CUnitPrism::Supports(int32_t attribute) const
{
    // A negative id would become a large unsigned number in the cast, so it is ruled out first.
    return m_wheel && attribute >= 0 && m_wheel->HasFeature(static_cast<uint32_t>(attribute));
}

void CUnitPrism::FillValue(int32_t attribute, CArgument& value)
{
    switch (attribute) {
    case Feature::Prism:
        value.SetUnsigned(GetSlotFacets(m_selected));
        break;
    case Feature::PrismScroll:
        value.SetFloat(m_scroll);
        break;
    case Feature::PrismShake:
        value.SetFloat(m_shake);
        break;
    case Feature::PrismRotation:
        value.SetFloat(m_rotation);
        break;
    case Feature::PrismIndex:
        value.SetFloat(m_index);
        break;
    default:
        break;
    }
}

void CUnitPrism::SetValue(int32_t attribute, const CArgument& value)
{
    switch (attribute) {
    case Feature::Prism: {
        // Held in 64 bits so that the subtraction below can go negative without wrapping.
        const int64_t wanted = value.GetUnsigned();
        int32_t choice = 0;
        int64_t best = kFarthest;
        const int32_t count = m_wheel ? m_wheel->GetCountSlot() : 0;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t difference = std::llabs(static_cast<int64_t>(m_wheel->GetSlot(i)->GetFacet()) - wanted);
            // The strict comparison lets the first of two equally near slots win: with facets 1, 3
            // and 5 a request for 4 takes index 1. A difference of 100 or more never beats the
            // starting value, so slot 0 stays.
            if (difference < best) {
                best = difference;
                choice = i;
            }
            if (difference == 0)
                break;
        }
        SelectSlot(choice);
        break;
    }
    case Feature::PrismScroll:
        SetMovement(attribute, m_scroll, value.GetFloat(), Supports(attribute));
        break;
    case Feature::PrismShake:
        // The shake needs a range of the wheel itself; a slot's own shake
        // range only plays along.
        SetMovement(attribute, m_shake, value.GetFloat(), m_wheel && m_wheel->CountFunction(kFnShake) > 0);
        break;
    case Feature::PrismRotation:
        SetMovement(attribute, m_rotation, value.GetFloat(), Supports(attribute));
        break;
    case Feature::PrismIndex:
        SetMovement(attribute, m_index, value.GetFloat(), Supports(attribute));
        break;
    default:
        break;
    }
}

void CUnitPrism::SetMovement(int32_t attribute, float& stored, float value, bool allowed)
{
    // A movement the wheel does not offer is dropped before it is stored, so it can neither change
    // the mode nor be reported.
    if (value == stored || !allowed)
        return;
    stored = value;
    Output();
    if (m_owner)
        m_owner->NotifyAttribute(CUnitOwner::kAttributeChanged + static_cast<uint32_t>(attribute));
}

void CUnitPrism::UpdateMode()
{
    // Later tests overwrite earlier ones, so scroll beats shake and shake beats rotation. Rotation
    // 0.5 with shake 0.3 gives the shake mode, though Output still plays the rotation on channels
    // left free.
    m_mode = kManual;
    m_modeFunction = kFunctionManual;
    if (m_rotation != 0.0f) {
        m_mode = kRotation;
        m_modeFunction = m_rotation > 0.0f ? kFunctionRotationCw : kFunctionRotationCcw;
    }
    if (m_shake != 0.0f) {
        m_mode = kShake;
        m_modeFunction = kFunctionShake;
    }
    if (m_scroll != 0.0f) {
        m_mode = kScroll;
        m_modeFunction = kFunctionScroll;
    }
}

void CUnitPrism::Output()
{
    if (!m_owner || !m_wheel)
        return;
    UpdateMode();
    // The mode channel is not guarded: the movement ranges may share it.
    // Its idle span must not undo the mode, though.
    int32_t modeOffset = -1;
    if (m_wheel->CountFunction(m_modeFunction) > 0) {
        const CChannelFunction mode = m_wheel->GetChannelFunction(m_modeFunction, 0);
        m_owner->WriteRange(mode, 0.0f);
        // Remembered because this write went past the pass, which therefore knows nothing of it.
        modeOffset = mode.GetOffset();
    }

    COutputPass pass(*m_owner);
    const CPersSlot* slot = m_wheel->GetSlot(m_selected);
    // The open position first, so no movement range can move it.
    if (slot && slot->GetFacet() == 1)
        pass.WriteRange(slot->GetChannelFunctionOfFunction(kFnOn, 0), 0.0f);

    // The >= tests here and below count on the modes rising from rotation over shake to scroll, so
    // that a higher mode also lets the lower movements play.
    if (m_mode >= kScroll) {
        const CChannelFunction scroll = m_wheel->GetChannelFunction(kFnScroll, 0);
        if (scroll.IsDefined()) {
            m_owner->WriteRange(scroll, m_scroll);
            // The scroll goes straight to the owner, so its channel is marked by hand to keep the
            // later movements off it.
            pass.MarkWritten(scroll.GetOffset());
        }
    }
    // The scroll mode passes the first test even with no shake set, hence the second one.
    if (m_mode >= kShake && m_shake != 0.0f) {
        pass.WriteRange(m_wheel->GetChannelFunction(kFnShake, 0), m_shake);
        if (slot)
            pass.WriteRange(slot->GetChannelFunctionOfFunction(kFnShake, 0), m_shake);
    }
    if (m_mode >= kRotation && m_rotation != 0.0f) {
        // The sign picks the direction and the size gives the speed: -0.4 plays the
        // counter-clockwise range at 0.4.
        const float speed = std::fabs(m_rotation);
        const CChannelFunction clockwise = m_wheel->GetChannelFunction(kFnRotateCw, 0);
        // The clockwise range's channel is tested and marked for both directions.
        if (clockwise.IsDefined() && !pass.IsWritten(clockwise.GetOffset())) {
            pass.MarkWritten(clockwise.GetOffset());
            m_owner->WriteRange(m_rotation > 0.0f ? clockwise : m_wheel->GetChannelFunction(kFnRotateCcw, 0), speed);
        }
        if (slot)
            pass.WriteRange(slot->GetChannelFunctionOfFunction(m_rotation > 0.0f ? kFnRotateCw : kFnRotateCcw, 0), speed);
    }
    const CChannelFunction msb = m_wheel->GetChannelFunction(kFnIndexMsb, 0);
    const CChannelFunction lsb = m_wheel->GetChannelFunction(kFnIndexLsb, 0);
    // Coarse and fine index belong together: if a movement has taken either channel, neither byte
    // is written. No mode is asked for, so the index is written whenever its channels are free.
    if (msb.IsDefined() && !pass.IsWritten(msb.GetOffset()) && !(lsb.IsDefined() && pass.IsWritten(lsb.GetOffset()))) {
        pass.MarkWritten(msb.GetOffset());
        m_owner->WriteRangePair(msb, lsb, m_index);
    }
    // A prism of more facets goes into the beam after the movements.
    if (slot)
        pass.WriteRange(slot->GetChannelFunctionOfFunction(kFnOn, 0), 0.0f);

    const int idle = m_wheel->CountFunction(kFnIdle);
    // Coming last, the idle spans reach only channels that nothing above has claimed through the
    // pass; the mode channel is left out by its offset.
    for (int n = 0; n < idle; ++n) {
        const CChannelFunction span = m_wheel->GetChannelFunction(kFnIdle, n);
        if (span.GetOffset() != modeOffset)
            pass.WriteRange(span, 0.0f);
    }
}
