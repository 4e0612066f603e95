/*
 * Drives a colour wheel: it turns slot numbers, colours, levels and speeds into one selected slot
 * or a running mode, and writes the matching channel ranges. SetValue routes a feature to
 * SelectSlot, SelectByColour or the base setters, which change the state and then call Update.
 * Update reads that state together with the highlight and shutter flags. The gobo and macro units
 * can share the wheel's channel, so Update consults them before it writes a slot. Slots have to be
 * added before those units are linked, since sharing is worked out at linking.
 */
#include "engine/wheels/WheelColour.h"

#include "engine/personality/PersSlot.h"
#include "engine/personality/PersSlotColour.h"
#include "engine/units/SharedGoboChannel.h"
#include "engine/units/SharedMacroChannel.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <cmath>

namespace
{
constexpr int32_t kColourFix = 8;
constexpr int32_t kRandom = 7;
constexpr int32_t kScroll = 42;
constexpr CColourRgba kWhite(255, 255, 255, 255);
constexpr CColourRgba kBlack(0, 0, 0, 255);

// Straight-line distance in RGB with alpha left out: 0 for equal colours, about 441.7 between
// black and white.
float Distance(const CColourRgba& a, const CColourRgba& b)
{
    const float red = static_cast<float>(a.GetRed()) - static_cast<float>(b.GetRed());
    const float green = static_cast<float>(a.GetGreen()) - static_cast<float>(b.GetGreen());
    const float blue = static_cast<float>(a.GetBlue()) - static_cast<float>(b.GetBlue());
    return std::sqrt(red * red + green * green + blue * blue);
}
} // namespace

CWheelColour::CWheelColour(int32_t instance, CUnitOwner* owner)
    : CWheel(owner, kColourFix, instance)
{
}

CWheelColour::~CWheelColour() = default;

// A slot without a colour entry matches nothing, so Update treats it as not white.
bool CWheelColour::FirstColourIs(const SlotOutput& slot, const CColourRgba& colour)
{
    return slot.hasColour && slot.firstColour == colour.GetValue();
}

// Keeps its own copy of the slot and caches the first range and first colour that Update needs.
// m_slots and m_outputs grow together, so one index serves both. Slots beyond kMaxSlots are
// dropped.
void CWheelColour::AddSlot(const CPersSlot& slot)
{
    if (m_slots.size() >= kMaxSlots)
        return;
    auto copy = std::make_unique<CPersSlot>(nullptr, nullptr, nullptr, slot.GetObjectType(), slot.GetPart());
    copy->CopyFrom(slot);
    SlotOutput output;
    output.firstRange = copy->GetChannelFunction(0);
    if (const CPersSlotColour* first = copy->GetColourEntry(0))
    {
        output.firstColour = first->GetColour().GetValue();
        output.hasColour = true;
    }
    m_slots.push_back(std::move(copy));
    m_outputs.push_back(output);
    Update();
}

const CPersSlot* CWheelColour::GetSlot(int index) const
{
    return index < 0 || index >= GetSlotCount() ? nullptr : m_slots[static_cast<size_t>(index)].get();
}

bool CWheelColour::UsesChannel(int32_t offset) const
{
    if (CWheel::UsesChannel(offset))
        return true;
    // The base class looks only at the wheel's own ranges; the slots' ranges are held separately
    // and have to be searched too.
    for (const SlotOutput& slot : m_outputs)
    {
        if (slot.firstRange.IsDefined() && slot.firstRange.GetOffset() == offset)
            return true;
    }
    return false;
}

// Needs at least one slot, as front() on an empty vector is undefined; both callers check this
// first.
int32_t CWheelColour::FirstSlotOffset() const
{
    return m_outputs.front().firstRange.GetOffset();
}

void CWheelColour::SetGoboUnit(CSharedGoboChannel* unit)
{
    m_goboUnit = unit;
    // The sharing flag is taken once, from the first slot's offset. Linked to a wheel without
    // slots, the flag keeps its earlier value, and slots added later do not refresh it.
    if (unit && !m_slots.empty())
        m_goboShares = unit->UsesChannelOffset(FirstSlotOffset());
}

void CWheelColour::SetMacroUnit(CSharedMacroChannel* unit)
{
    m_macroUnit = unit;
    if (unit && !m_slots.empty())
        m_macroShares = unit->UsesFirstChannel(FirstSlotOffset());
}

void CWheelColour::ClearLinks()
{
    m_goboUnit = nullptr;
    m_macroUnit = nullptr;
    m_goboShares = false;
    m_macroShares = false;
}

void CWheelColour::SelectSlot(uint32_t index)
{
    // Without slots there is no last slot to hold the index to.
    if (m_slots.empty())
        return;
    const uint32_t last = static_cast<uint32_t>(m_slots.size() - 1);
    if (index > last)
        index = last;
    // Choosing the current slot again neither announces nor writes.
    if (index == m_current)
        return;
    m_current = index;
    // Instances 0 to 2 give 517 to 519, directly below the scroll numbers that start at 520.
    Announce(517 + static_cast<uint32_t>(m_instance));
    Update();
}

// Picks the slot whose colours lie nearest, adding up the distances pair by pair. For a wanted
// red, a white slot scores about 360.6 and a red slot 0, so the red one is taken.
void CWheelColour::SelectByColour(const CArgument& value)
{
    const int wanted = value.GetColourCount();
    // A sum must be below 1000 to count; if no slot gets there, slot 0 is selected.
    float best = 1000.0f;
    uint32_t found = 0;
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        const CPersSlot& slot = *m_slots[i];
        float sum = 0.0f;
        // Runs to the longer of the two colour lists, so a slot with extra or missing colours
        // scores worse unless the difference is black.
        for (int j = 0; j < wanted || j < slot.GetCountColour(); ++j)
        {
            const CPersSlotColour* entry = slot.GetColourEntry(j);
            const CColourRgba own = entry ? entry->GetColour() : CColourRgba(0, 0, 0);
            sum += Distance(own, value.GetColourAt(j).ToRgba());
        }
        // The strict comparison gives a tie to the lower slot.
        if (sum < best)
        {
            best = sum;
            found = static_cast<uint32_t>(i);
        }
        if (sum == 0.0f)
            break;
    }
    SelectSlot(found);
}

void CWheelColour::SetValue(uint32_t feature, const CArgument& value)
{
    switch (feature)
    {
    case Feature::Shutter:
        m_closed = value.GetBool();
        Update();
        break;
    case Feature::Colour1:
    case Feature::Colour2:
    case Feature::Colour3:
        switch (value.GetKind())
        {
        case ArgumentKind::Float: {
            const float level = value.GetFloat();
            if (!std::isfinite(level))
                break;
            // With 7 slots, 0.5 gives 3.5 and so slot 3, while 1.0 gives 7, which SelectSlot holds
            // to 6. Truncation goes towards zero: -0.1 still gives slot 0, but -0.2 gives -1 and
            // so the last slot. The range is tested before the cast because converting a double
            // that does not fit is undefined.
            const double slot = std::trunc(static_cast<double>(level) * static_cast<double>(m_slots.size()));
            // Below the first slot reads as a count taken unsigned, beyond
            // every slot: the last slot.
            SelectSlot(slot < 0.0 || slot > 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(slot));
            break;
        }
        case ArgumentKind::Unsigned:
            SelectSlot(value.GetUnsigned());
            break;
        case ArgumentKind::Colour:
            SelectByColour(value);
            break;
        default:
            break;
        }
        break;
    case Feature::Colour1Scroll:
    case Feature::Colour2Scroll:
    case Feature::Colour3Scroll:
        SetScroll(value.GetFloat());
        break;
    case Feature::Colour1Random:
    case Feature::Colour2Random:
        SetRandom(value.GetFloat());
        break;
    default:
        break;
    }
}

void CWheelColour::GetValue(uint32_t feature, CArgument& value) const
{
    switch (feature)
    {
    case Feature::Shutter:
        value.SetBool(m_closed);
        break;
    case Feature::Colour1:
    case Feature::Colour2:
    case Feature::Colour3:
        // Without a slot the caller's value stays as it was.
        if (const CPersSlot* slot = GetSlot(static_cast<int>(m_current)))
        {
            CArgument colours = CArgument::CArgumentOfKind(ArgumentKind::Colour);
            for (int j = 0; j < slot->GetCountColour() && j < CArgument::kColourSlots; ++j)
                colours.AddColour(CColourValue(slot->GetColourEntry(j)->GetColour()));
            value.Assign(colours);
        }
        break;
    case Feature::Colour1Scroll:
    case Feature::Colour2Scroll:
    case Feature::Colour3Scroll:
        value.SetFloat(m_scroll);
        break;
    case Feature::Colour1Random:
    case Feature::Colour2Random:
        value.SetFloat(m_random);
        break;
    default:
        break;
    }
}

uint32_t CWheelColour::ScrollAnnouncement() const
{
    return 520 + static_cast<uint32_t>(m_instance);
}

uint32_t CWheelColour::RandomAnnouncement() const
{
    // A third colour wheel has no random feature.
    return m_instance < 2 ? 523 + static_cast<uint32_t>(m_instance) : 0;
}

// Writes the function-select range first, then either the speed of the running mode or, in manual
// mode, one slot's range. Scroll and random return early, so no slot is written while they run.
void CWheelColour::Update()
{
    // m_mode is itself a function id, so it serves directly as the key for the select range.
    if (HasFunction(m_mode) && m_owner)
        Write(GetChannelFunction(m_mode, 0), 0.0f);
    if (m_mode == kFunctionRandom)
    {
        // Under highlight the speed is not written, though the select range above still is.
        if (HasFunction(kRandom) && !m_highlight)
            Write(GetChannelFunction(kRandom, 0), m_random);
        return;
    }
    if (m_mode == kFunctionScroll)
    {
        if (HasFunction(kScroll) && !m_highlight)
            Write(GetChannelFunction(kScroll, 0), m_scroll);
        return;
    }
    if (m_mode != kFunctionManual || m_slots.empty())
        return;

    // Highlight shows slot 0 without touching m_current, so the chosen slot returns when highlight
    // ends.
    const size_t shown = m_highlight ? 0 : m_current;
    if (shown >= m_outputs.size())
        return;
    const int32_t offset = m_outputs[shown].firstRange.GetOffset();
    bool holdBack = false;
    if (FirstColourIs(m_outputs[shown], kWhite))
    {
        // A white slot leaves a shared channel to a gobo that shows.
        holdBack = m_goboShares && m_goboUnit && m_goboUnit->IsActiveOnChannel(offset);
    }
    else
    {
        // A slot that is not white claims the shared channel: both units are told before the
        // slot's range is written below, which keeps the colour as the last write of this method.
        if (m_goboShares && m_goboUnit)
            m_goboUnit->OpenGoboOnChannel(offset);
        if (m_macroShares && m_macroUnit)
            m_macroUnit->ReleaseChannel(offset);
    }
    if (holdBack)
        return;
    const SlotOutput* written = &m_outputs[shown];
    if (m_closed)
    {
        // A closed shutter is shown by the first black slot. With white, red and black slots and
        // red selected, the black range is written while m_current stays 1. Without a black slot
        // the selected one is written as usual.
        for (const SlotOutput& slot : m_outputs)
        {
            if (FirstColourIs(slot, kBlack))
            {
                written = &slot;
                break;
            }
        }
    }
    Write(written->firstRange, 0.0f);
}
