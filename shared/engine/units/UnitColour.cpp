/*
 * Turns a colour, a virtual dimmer and their two effects into channel values, and passes wheel
 * attributes on to run-time colour wheels. Mixing ranges come in through SetChannelFunction and
 * are condensed into pairs, which are what Output reads. SetValue changes the held state, while
 * Tick runs the effects and keeps their latest contributions beside it, so the set values are
 * never overwritten by an effect. Both end in Output, which updates the wheels, adds the
 * contributions and writes filters, then emitters, then hue and saturation. An intensity link
 * decides whether the virtual dimmer scales the emitters.
 */
#include "engine/units/UnitColour.h"

#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/units/MasterControl.h"
#include "engine/units/UnitFunctions.h"
#include "engine/units/UnitOwner.h"
#include "engine/wheels/WheelColour.h"
#include "utils/fixtures/DmxLevels.h"

#include <cmath>

namespace {

// The mixing functions, from "Red" on.
enum : int32_t
{
    kRed = 16,
    kRedLsb,
    kGreen,
    kGreenLsb,
    kBlue,
    kBlueLsb,
    kColdWhite,
    kColdWhiteLsb,
    kWarmWhite,
    kWarmWhiteLsb,
    kAmber,
    kAmberLsb,
    kUv,
    kUvLsb,
    kCyan,
    kCyanLsb,
    kMagenta,
    kMagentaLsb,
    kYellow,
    kYellowLsb,
    kHue,
    kSaturation,
};

// Adds on a copy, so the held colour stays as it was set while an effect moves around it.
CColourValue Saturated(const CColourValue& colour, const CColourValue& effect)
{
    CColourValue sum = colour;
    sum.AddInPlace(effect);
    return sum;
}

CColourValue White()
{
    CColourValue white;
    white.SetComponent(CColourValue::Red, 65535);
    white.SetComponent(CColourValue::Green, 65535);
    white.SetComponent(CColourValue::Blue, 65535);
    return white;
}

} // namespace

CUnitColour::CUnitColour(CUnitOwner* owner, CMasterControl* master)
    : CUnit(owner), m_master(master), m_colourPhase(ArgumentKind::Colour), m_dimmerPhase(ArgumentKind::Float)
{
    m_dimmerRests = m_dimmerPhase.Rests(m_dimmerEffect);
    m_colourContribution.SetComponent(CColourValue::Alpha, 0);
}

// Defined here because the header only forward-declares CWheelColour, and destroying the vector of
// unique_ptr needs the complete type.
CUnitColour::~CUnitColour() = default;

// The function must lie in 16..37, as nothing is checked here; kCyan, 30, gives index 14. A
// function that was never set gives a range that is not defined, which is what Has tests.
const CChannelFunction& CUnitColour::Mix(int32_t function) const
{
    return m_mix[static_cast<size_t>(function - kFirstMixFunction)];
}

// The count before the push becomes the index of the new wheel. It gets the gobo and macro links
// held so far, and the link setters reach the wheels that already exist, so links and wheels may
// come in either order. Nothing is output here.
void CUnitColour::AddWheel(CPersWheel* wheel)
{
    if (!wheel || GetWheelCount() >= kMaxWheels)
        return;
    auto colour = std::make_unique<CWheelColour>(GetWheelCount(), m_owner);
    colour->SetGoboUnit(m_gobo);
    colour->SetMacroUnit(m_macro);
    for (int index = 0; index < wheel->GetCountSlot(); ++index)
        colour->AddSlot(*wheel->GetSlot(index));
    for (int index = 0; index < wheel->GetCountRange(); ++index)
        colour->AddRange(wheel->GetRangeChannelFunction(index));
    m_wheels.push_back(std::move(colour));
}

void CUnitColour::SetChannelFunction(const CChannelFunction& range)
{
    if (!range.IsDefined())
        return;
    const int32_t function = range.GetFunction();
    if (function >= kFirstMixFunction && function < kFirstMixFunction + kMixFunctionCount) {
        m_mix[static_cast<size_t>(function - kFirstMixFunction)] = range;
        // The pairs must be rebuilt before Output, which reads them and not m_mix. A defined range
        // outside the mixing functions skips this but still leads to an output.
        CollectPairs();
    }
    Output();
}

// Starts from zero on every call, so the ranges may arrive in any order. Magenta that comes before
// cyan, for example, gives no pair at first and is picked up when cyan arrives.
void CUnitColour::CollectPairs()
{
    const auto collect = [this](SMixPair* pairs, int32_t coarse, CColourValue::Component component,
                                bool complement) -> uint8_t {
        const CChannelFunction& high = Mix(coarse);
        // Relies on the enum placing each fine function directly after its coarse one.
        const CChannelFunction& low = Mix(coarse + 1);
        // Returns 0 and leaves the slot alone when neither range exists. The callers add the
        // result to the count that also picks the next slot, so the pairs lie without gaps.
        if (!high.IsDefined() && !low.IsDefined())
            return 0;
        SMixPair& pair = *pairs;
        pair = SMixPair();
        pair.component = static_cast<uint8_t>(component);
        pair.complement = complement;
        pair.coarse = high.IsDefined();
        pair.coarseOffset = high.GetOffset();
        pair.coarseMin = high.GetMin();
        pair.coarseMax = high.GetMax();
        pair.fine = low.IsDefined();
        pair.fineOffset = low.GetOffset();
        pair.fineMin = low.GetMin();
        pair.fineMax = low.GetMax();
        return 1;
    };

    m_filterPairCount = 0;
    // Cyan alone opens the filter group. Each filter takes away one primary, so it is paired with
    // that component and marked as complement: full red means cyan at its minimum.
    if (Has(kCyan)) {
        static constexpr struct
        {
            int32_t coarse;
            CColourValue::Component component;
        } kFilters[] = {{kCyan, CColourValue::Red}, {kMagenta, CColourValue::Green}, {kYellow, CColourValue::Blue}};
        for (const auto& filter : kFilters)
            m_filterPairCount += collect(&m_filterPairs[m_filterPairCount], filter.coarse, filter.component, true);
    }

    m_emitterPairCount = 0;
    // Green, blue and amber do not open this group by themselves, but are collected once red, a
    // white or UV has opened it.
    if (Has(kRed) || Has(kColdWhite) || Has(kWarmWhite) || Has(kUv)) {
        static constexpr struct
        {
            int32_t coarse;
            CColourValue::Component component;
        } kEmitters[] = {
            {kRed, CColourValue::Red},        {kGreen, CColourValue::Green},
            {kBlue, CColourValue::Blue},      {kColdWhite, CColourValue::ColdWhite},
            {kWarmWhite, CColourValue::WarmWhite}, {kAmber, CColourValue::Amber},
            {kUv, CColourValue::Uv},
        };
        for (const auto& emitter : kEmitters)
            m_emitterPairCount += collect(&m_emitterPairs[m_emitterPairCount], emitter.coarse, emitter.component, false);
    }

    // Hue and saturation stand at the bottom of their ranges; kept here so
    // that an output does not reach for the ranges at the end of the unit.
    const auto fixed = [this](SMixPair& pair, int32_t function) {
        pair = SMixPair();
        const CChannelFunction& range = Mix(function);
        pair.coarse = range.IsDefined();
        pair.coarseOffset = range.GetOffset();
        pair.coarseMin = range.GetMin();
    };
    fixed(m_hue, kHue);
    fixed(m_saturation, kSaturation);
    // Follows hue alone, so a saturation range without a hue range is not written.
    m_writesHue = m_hue.coarse;
}

void CUnitColour::WritePairs(const SMixPair* pairs, size_t count, const CColourValue& colour)
{
    // The bytes WriteRangePair gives, from one 16-bit value per colour,
    // handed over together in the order written.
    std::array<CUnitOwner::SChannel, 2 * CColourValue::kEmitterCount> channels;
    size_t written = 0;
    const auto write = [&](int32_t offset, int value) {
        channels[written++] = {offset, static_cast<uint8_t>(value)};
    };
    // A pair writes two channels at most, so the limit on the pairs also keeps the writes inside
    // the array.
    for (size_t i = 0; i < count && i < static_cast<size_t>(CColourValue::kEmitterCount); ++i) {
        const SMixPair& pair = pairs[i];
        const uint16_t level = colour.GetComponent(static_cast<CColourValue::Component>(pair.component));
        // Without a fine range the byte comes from integer arithmetic alone; the floating-point
        // fraction is needed only where a low byte is written too.
        if (!pair.fine) {
            if (pair.coarse)
                write(pair.coarseOffset, CChannelFunction::SpanValueOfByte(pair.coarseMin, pair.coarseMax,
                                                                           CoarseByteOfLevel(level, pair.complement)));
            continue;
        }
        float fraction = colour.Fraction(static_cast<CColourValue::Component>(pair.component));
        if (pair.complement)
            fraction = 1.0f - fraction;
        // Splits one 16-bit value over two channels: bits of 0x1234 give 0x12, or 18, to the
        // coarse range and 0x34, or 52, to the fine one. Each byte is then fitted into its own
        // range's minimum and maximum.
        const uint32_t bits = LevelToRangeBits(fraction);
        if (pair.coarse)
            write(pair.coarseOffset, CChannelFunction::SpanValueOfByte(pair.coarseMin, pair.coarseMax,
                                                                       static_cast<int>((bits >> 8) & 0xFFu)));
        write(pair.fineOffset,
              CChannelFunction::SpanValueOfByte(pair.fineMin, pair.fineMax, static_cast<int>(bits & 0xFFu)));
    }
    if (written > 0)
        m_owner->SetChannels(channels.data(), written);
}

int CUnitColour::CoarseByteOfLevel(uint16_t level, bool complement)
{
    // The fraction level / 65535 in single precision, times 65535 again,
    // falls one short of a non-zero multiple of 256 and never crosses any
    // other one; the filter's 1 - fraction does the same for 65535 - level.
    const uint32_t value = complement ? 65535u - level : level;
    // Level 256 gives 255 >> 8 = 0, 257 gives 1 and 65535 gives 255. Zero is left out of the
    // subtraction, as the unsigned value would wrap. For a filter, level 65535 becomes 0 first and
    // so gives 0.
    return static_cast<int>((value - (value != 0 ? 1u : 0u)) >> 8);
}

void CUnitColour::SetGoboLink(CSharedGoboChannel* gobo)
{
    m_gobo = gobo;
    for (auto& wheel : m_wheels)
        wheel->SetGoboUnit(gobo);
}

void CUnitColour::SetMacroLink(CSharedMacroChannel* macro)
{
    m_macro = macro;
    for (auto& wheel : m_wheels)
        wheel->SetMacroUnit(macro);
}

// Without the intensity link the next Output scales the emitters by the virtual dimmer again.
// Nothing is written here.
void CUnitColour::ClearLinks()
{
    m_shutter = nullptr;
    m_intensity = nullptr;
    m_gobo = nullptr;
    m_macro = nullptr;
    for (auto& wheel : m_wheels)
        wheel->ClearLinks();
}

// Gives null for an index outside the wheels held, which Supports and WheelOf rely on instead of
// checking the count themselves.
CWheelColour* CUnitColour::GetWheel(int32_t index) const
{
    return index >= 0 && index < GetWheelCount() ? m_wheels[static_cast<size_t>(index)].get() : nullptr;
}

bool CUnitColour::UsesChannelOffset(int32_t offset) const
{
    for (const auto& wheel : m_wheels)
        if (wheel->UsesChannel(offset))
            return true;
    return false;
}

void CUnitColour::GetChannelOffsets(std::set<int32_t>& offsets) const
{
    for (int32_t offset = 0; offset <= CChannelFunction::kMaxOffset; ++offset)
        if (UsesChannelOffset(offset))
            offsets.insert(offset);
}

bool CUnitColour::UsesAnyChannel(const std::set<int32_t>& offsets) const
{
    for (const auto& wheel : m_wheels)
        if (wheel->UsesAnyChannel(offsets))
            return true;
    return false;
}

// Judges the colour as set; neither an effect's contribution nor a highlight counts. Cyan is asked
// before red, so a fixture with both kinds of mixing is measured against white.
bool CUnitColour::IsActive() const
{
    for (const auto& wheel : m_wheels)
        if (wheel->HasSelection())
            return true;
    if (Has(kCyan))
        return !(m_colour == White());
    if (Has(kRed) || Has(kHue))
        return !(m_colour == CColourValue());
    return false;
}

bool CUnitColour::Supports(int32_t attribute) const
{
    switch (attribute) {
    case 3:
    case 4:
    case 14:
    case 15:
        return Has(kRed) || Has(kGreen) || Has(kBlue) || Has(kColdWhite) || Has(kWarmWhite) || Has(kAmber) ||
               Has(kUv);
    case 16:
        return Has(kCyan);
    case 17:
    case 18:
    case 19:
        // The second wheel's attribute, 18, needs a count above 1, the third's, 19, a count above
        // 2.
        return GetWheelCount() > attribute - 17;
    case 20:
    case 21:
    case 22: {
        const CWheelColour* wheel = GetWheel(attribute - 20);
        return wheel && wheel->HasFunction(UnitFunction::Scroll);
    }
    case 23:
    case 24: {
        const CWheelColour* wheel = GetWheel(attribute - 23);
        return wheel && wheel->HasFunction(UnitFunction::Random);
    }
    default:
        return false;
    }
}

// Three runs of attributes lead to the same wheels: 18, 21 and 24 all give the wheel at index 1.
// Null means that the attribute belongs to no wheel, or to one that was not added.
CWheelColour* CUnitColour::WheelOf(int32_t attribute) const
{
    if (attribute >= 17 && attribute <= 19)
        return GetWheel(attribute - 17);
    if (attribute >= 20 && attribute <= 22)
        return GetWheel(attribute - 20);
    if (attribute == 23 || attribute == 24)
        return GetWheel(attribute - 23);
    return nullptr;
}

// Leaves the value untouched for an attribute without a wheel behind it. The mixing attributes are
// answered even where Supports says no.
void CUnitColour::FillValue(int32_t attribute, CArgument& value)
{
    switch (attribute) {
    case 3: value.SetFloat(m_virtualDimmer); return;
    case 4: value = CArgument::CArgumentOfShape(m_dimmerEffect); return;
    case 14:
    case 16: value.SetColour(m_colour); return;
    case 15: value = CArgument::CArgumentOfShape(m_colourEffect); return;
    default: break;
    }
    const CWheelColour* wheel = WheelOf(attribute);
    if (!wheel)
        return;
    if (attribute <= 19)
        wheel->GetValue(static_cast<uint32_t>(attribute), value);
    else if (attribute <= 22)
        value.SetFloat(wheel->GetScroll());
    else
        value.SetFloat(wheel->GetRandom());
}

void CUnitColour::FillLiveValue(int32_t attribute, CArgument& value)
{
    if (attribute == 3) {
        // A dimmer at 0.8 with a contribution of 0.5 would be 1.3 and is reported as 1.
        const float level = m_virtualDimmer + m_dimmerContribution;
        value.SetFloat(level < -1.0f ? -1.0f : (level > 1.0f ? 1.0f : level));
    } else if (attribute == 14 || attribute == 16) {
        value.SetColour(Saturated(m_colour, m_colourContribution));
    } else {
        FillValue(attribute, value);
    }
}

void CUnitColour::SetValue(int32_t attribute, const CArgument& value)
{
    switch (attribute) {
    case 3: {
        const float level = value.GetFloat();
        // A level that is no finite number would never compare equal again.
        if (!std::isfinite(level) || level == m_virtualDimmer)
            return;
        m_virtualDimmer = level;
        Output();
        m_owner->ReportAttribute(3, value);
        return;
    }
    case 4:
    case 15: {
        CEffectPhase& phase = attribute == 4 ? m_dimmerPhase : m_colourPhase;
        const bool taken = phase.TakeEffect(value.GetShape(), attribute == 4 ? m_dimmerEffect : m_colourEffect);
        // Refreshed before the early return, because Tick and Rests trust this flag instead of
        // asking the dimmer's phase.
        m_dimmerRests = m_dimmerPhase.Rests(m_dimmerEffect);
        if (!taken)
            return;
        m_owner->NotifyAttribute(attribute == 4 ? UnitNotify::IntensityFx : UnitNotify::ColourMixFx);
        return;
    }
    case 14:
    case 16: {
        CColourValue colour = value.GetColour();
        // Components the fixture has no emitter for are zeroed before the comparison, so two
        // colours that differ only in, say, amber count as the same on a fixture without amber.
        // With cyan defined red, green and blue stay, since the filters play them.
        if (!Supports(16)) {
            if (!Has(kRed))
                colour.SetComponent(CColourValue::Red, 0);
            if (!Has(kGreen))
                colour.SetComponent(CColourValue::Green, 0);
            if (!Has(kBlue))
                colour.SetComponent(CColourValue::Blue, 0);
        }
        if (!Has(kColdWhite))
            colour.SetComponent(CColourValue::ColdWhite, 0);
        if (!Has(kWarmWhite))
            colour.SetComponent(CColourValue::WarmWhite, 0);
        if (!Has(kAmber))
            colour.SetComponent(CColourValue::Amber, 0);
        if (!Has(kUv))
            colour.SetComponent(CColourValue::Uv, 0);
        if (colour == m_colour)
            return;
        m_colour = colour;
        Output();
        // Reports the value as it was asked for, not the reduced colour that was stored.
        m_owner->ReportAttribute(attribute, value);
        return;
    }
    default:
        break;
    }
    CWheelColour* wheel = WheelOf(attribute);
    if (!wheel)
        return;
    // Slot attributes go on unchanged, but scroll and random use the first wheel's number on each
    // wheel: 21 reaches the second wheel as 20, and 24 reaches it as 23.
    if (attribute <= 19)
        wheel->SetValue(static_cast<uint32_t>(attribute), value);
    else if (attribute <= 22)
        wheel->SetValue(20, value);
    else
        wheel->SetValue(23, value);
}

void CUnitColour::SetHighlight(bool highlight)
{
    CUnit::SetHighlight(highlight);
    for (auto& wheel : m_wheels)
        wheel->SetHighlight(highlight);
}

void CUnitColour::Tick(float seconds)
{
    // Without an effect running the contribution taken last stays: a
    // resting phase is not run (most often the dimmer's, beside a colour
    // effect), as a tick of it would change nothing.
    const bool colourRests = m_colourPhase.Rests(m_colourEffect);
    const bool dimmerRests = m_dimmerRests;
    if (colourRests && dimmerRests)
        return;
    const CEffectClock* clock = m_owner->GetEffectClock();
    bool colourMoved = false;
    if (!colourRests) {
        m_colourPhase.Run(m_colourEffect, seconds, clock);
        const CColourValue colour = m_colourPhase.GetContributionColour();
        colourMoved = !(colour == m_colourContribution);
        m_colourContribution = colour;
    }
    bool dimmerMoved = false;
    if (!dimmerRests) {
        m_dimmerPhase.Run(m_dimmerEffect, seconds, clock);
        // The run may have brought the phase to rest, so the flag is asked again. The contribution
        // of this run is still taken below and then stays.
        m_dimmerRests = m_dimmerPhase.Rests(m_dimmerEffect);
        const float level = m_dimmerPhase.GetContributionFloat();
        dimmerMoved = level != m_dimmerContribution;
        m_dimmerContribution = level;
    }

    // Both effects usually move together: the channels are written once.
    if (colourMoved || dimmerMoved)
        Output();
    if (colourMoved)
        m_owner->NotifyAttribute(UnitNotify::ColourRgb);
    if (dimmerMoved)
        m_owner->NotifyAttribute(UnitNotify::Intensity);
}

// The order matters for the local colour: the filters are written from it before the dimmer scales
// it for the emitters.
void CUnitColour::Output()
{
    for (auto& wheel : m_wheels)
        wheel->Update();

    // A highlight replaces both the set colour and its effect, and further down also skips the
    // scaling.
    CColourValue colour = m_highlight ? White() : Saturated(m_colour, m_colourContribution);

    if (m_filterPairCount > 0)
        WritePairs(m_filterPairs.data(), m_filterPairCount, colour);

    if (m_emitterPairCount > 0) {
        // Only without a linked intensity unit does the virtual dimmer, with its effect and the
        // master applied, scale the emitters; otherwise the dimming would be applied here as well.
        if (!m_intensity) {
            float level = m_virtualDimmer + m_dimmerContribution;
            if (m_master)
                m_master->ApplyMaster(level);
            if (!m_highlight)
                colour.ScaleInPlace(level);
        }
        WritePairs(m_emitterPairs.data(), m_emitterPairCount, colour);
    }

    if (m_writesHue) {
        m_owner->SetChannel(m_hue.coarseOffset, m_hue.coarseMin);
        if (m_saturation.coarse)
            m_owner->SetChannel(m_saturation.coarseOffset, m_saturation.coarseMin);
    }
}
