/*
 * Adds the stored position and the contribution of the running effect, and turns the sum into pan
 * and tilt bytes. SetValue changes the base position, Tick renews the contribution, and both then
 * call Output, which applies the inversion, the swap and the wiggle in that order. The stored
 * position stays free of these, so a changed flag needs just another Output. Notifications follow
 * the write, and only when a value really changed.
 */
#include "engine/units/UnitPosition.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/DmxConversion.h"
#include "engine/units/UnitFunctions.h"
#include "engine/units/UnitOwner.h"

#include <algorithm>
#include <cmath>

namespace {

float ClampUnit(float value)
{
    // The negated comparison also sends a NaN to 0, since a NaN is not greater than 0.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, 1.0f);
}

} // namespace

CUnitPosition::CUnitPosition(CUnitOwner* owner) : CUnit(owner), m_phase(ArgumentKind::Coordinate) {}

void CUnitPosition::SetChannelFunction(const CChannelFunction& range)
{
    switch (range.GetFunction()) {
    case UnitFunction::Pan: m_pan = range; break;
    case UnitFunction::PanLsb: m_panFine = range; break;
    case UnitFunction::Tilt: m_tilt = range; break;
    case UnitFunction::TiltLsb: m_tiltFine = range; break;
    default: break;
    }
    Output();
}

void CUnitPosition::SetWheel(CPersWheel* wheel)
{
    if (wheel == m_wheel)
        return;
    m_wheel = wheel;
    Output();
}

void CUnitPosition::SetWiggle(bool wiggle)
{
    if (wiggle == m_wiggle)
        return;
    m_wiggle = wiggle;
    Output();
}

CCoordinate CUnitPosition::Flip(const CCoordinate& position) const
{
    const double sp = m_owner->InvertsPan() ? -1.0 : 1.0;
    const double st = m_owner->InvertsTilt() ? -1.0 : 1.0;
    double x = position.GetX();
    double y = -position.GetY();
    const double halfPan = static_cast<double>(m_panAngle) / 2.0;
    if (halfPan != 0.0) {
        double degrees = position.GetX() * halfPan * sp;
        // Half a turn is taken towards the other side of the centre. With a pan angle of 540, x
        // 0.5 is 135 degrees, becomes -45 and gives x -0.167. The centre itself goes to +180
        // degrees.
        degrees = degrees > 0.0 ? degrees - 180.0 : degrees + 180.0;
        // The invert sign goes in before the half turn and comes out after it. It changes the
        // result only at x 0, where it decides which side the head turns to.
        x = degrees / halfPan * sp;
    }
    const double halfTilt = static_cast<double>(m_tiltAngle) / 2.0;
    // Sign and half angle cancel out, so apart from rounding this gives -y, the same as without a
    // tilt angle.
    if (halfTilt != 0.0)
        y = -(position.GetY() * halfTilt * st) / halfTilt * st;
    if (!std::isfinite(x) || !std::isfinite(y))
        return position;
    return CCoordinate(static_cast<float>(x), static_cast<float>(y));
}

CChannelFunction CUnitPosition::SpeedRange() const
{
    // The undefined range returned without a wheel is skipped by the write in Output.
    return m_wheel ? m_wheel->GetChannelFunction(UnitFunction::Speed, 0) : CChannelFunction();
}

bool CUnitPosition::Supports(int32_t attribute) const
{
    if (attribute == 0 || attribute == 1)
        return true;
    return attribute == 2 && m_wheel && m_wheel->CountFunction(UnitFunction::Speed) > 0;
}

void CUnitPosition::FillValue(int32_t attribute, CArgument& value)
{
    switch (attribute) {
    case 0: value.SetCoordinate(m_position); break;
    case 1: value = CArgument::CArgumentOfShape(m_effect); break;
    case 2: value.SetFloat(m_speed); break;
    default: break;
    }
}

void CUnitPosition::FillLiveValue(int32_t attribute, CArgument& value)
{
    if (attribute == 0)
        value.SetCoordinate(CCoordinate::Sum(m_position, m_contribution));
    else
        FillValue(attribute, value);
}

void CUnitPosition::SetValue(int32_t attribute, const CArgument& value)
{
    switch (attribute) {
    case 0: {
        const CCoordinate position = value.GetCoordinate();
        // Through the constructor, so that a component from outside that is
        // no number or out of range is held to -1..1.
        const CCoordinate held(position.GetX(), position.GetY());
        if (!held.Differs(m_position))
            return;
        m_position = held;
        Output();
        m_owner->NotifyAttribute(UnitNotify::Position);
        return;
    }
    case 1: {
        if (!m_phase.TakeEffect(value.GetShape(), m_effect))
            return;
        // Nothing is written here: the effect reaches the channels through the next Tick that
        // changes the contribution.
        m_owner->NotifyAttribute(UnitNotify::PositionFx);
        return;
    }
    case 2: {
        const float speed = ClampUnit(value.GetFloat());
        if (speed == m_speed)
            return;
        m_speed = speed;
        Output();
        m_owner->NotifyAttribute(UnitNotify::Speed);
        return;
    }
    default:
        return;
    }
}

void CUnitPosition::Tick(float seconds)
{
    // Without an effect running the contribution taken last stays.
    if (m_phase.Rests(m_effect))
        return;
    m_phase.Run(m_effect, seconds, m_owner->GetEffectClock());
    const CCoordinate contribution = m_phase.GetContributionCoordinate();
    // A contribution that stands still causes neither DMX writes nor notifications.
    if (!contribution.Differs(m_contribution))
        return;
    m_contribution = contribution;
    Output();
    m_owner->NotifyAttribute(UnitNotify::Position);
}

void CUnitPosition::Output()
{
    const CCoordinate sum = CCoordinate::Sum(m_position, m_contribution);
    float x = sum.GetX();
    float y = sum.GetY();
    if (m_owner->InvertsPan())
        x = -x;
    if (m_owner->InvertsTilt())
        y = -y;
    // The swap comes after the inversion, so each flag acts on the axis of the position and not on
    // the channel. Position (0.5, 0.2) with pan inverted and axes swapped gives -0.5 on tilt and
    // 0.2 on pan.
    if (m_owner->SwapsPanTilt())
        std::swap(x, y);
    if (m_wiggle) {
        // Judged on the value about to be written: 0.3 goes to -1, while 0 or less goes to 1.
        x = x > 0.0f ? -1.0f : 1.0f;
        y = y > 0.0f ? -1.0f : 1.0f;
    }
    // Handed over together, in the order written.
    CUnitOwner::SChannel channels[5];
    size_t written = 0;
    // The array has room for exactly the five calls below; another range needs a larger array.
    const auto write = [&](const CChannelFunction& range, uint8_t value) {
        if (range.IsDefined())
            channels[written++] = {range.GetOffset(), value};
    };
    uint8_t coarse = 0;
    uint8_t fine = 0;
    // Maps -1..1 to 0..1 before the split into two bytes: the centre 0 becomes 0.5 and -0.5
    // becomes 0.25.
    SplitCoarseFine((x + 1.0f) * 0.5f, coarse, fine);
    write(m_pan, m_pan.ValueOfByte(coarse));
    write(m_panFine, m_panFine.ValueOfByte(fine));
    SplitCoarseFine((y + 1.0f) * 0.5f, coarse, fine);
    write(m_tilt, m_tilt.ValueOfByte(coarse));
    write(m_tiltFine, m_tiltFine.ValueOfByte(fine));
    const CChannelFunction speed = SpeedRange();
    write(speed, speed.ValueOfLevel(m_speed));
    if (written > 0)
        m_owner->SetChannels(channels, written);
}
