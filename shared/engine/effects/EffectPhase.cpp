#include "engine/effects/EffectPhase.h"

#include "engine/effects/EffectClock.h"
#include "utils/fixtures/FxValue.h"
#include "utils/geometry/Coordinate.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPi = std::numbers::pi;

// The value brought into [0, period); a value that is no finite number
// becomes 0.
double Wrap(double value, double period)
{
    // Most steps stay inside the period, where the remainder is the value itself.
    if (value >= 0.0 && value < period)
        return value;
    // A phase plus an offset, or a step past the end, lies within one more
    // period: there the difference is exact (the operands are within a
    // factor of two), so it is the remainder fmod gives, to the last bit.
    if (value >= period && value < 2.0 * period)
        return value - period;
    if (!std::isfinite(value))
        return 0.0;
    double wrapped = std::fmod(value, period);
    if (wrapped < 0.0)
        wrapped += period;
    // Adding the period to a tiny negative remainder can round up to it.
    return wrapped >= period ? 0.0 : wrapped;
}

double RandomComponent()
{
    return 2.0 * static_cast<double>(std::rand()) / 2147483648.0 - 1.0;
}

bool InSquare(const CVector3& point)
{
    return point.GetX() >= -1.0f && point.GetX() <= 1.0f && point.GetY() >= -1.0f && point.GetY() <= 1.0f;
}

constexpr int32_t kRandom = 7;

// Where a shape other than "Random" stands at the angle (0 .. 2 pi): its
// point, and its colour for "Rainbow". The colour is left alone otherwise.
void SampleShape(int32_t shape, double angle, double& x, double& y, CColourRgba& colour)
{
    x = 0.0;
    y = 0.0;
    switch (shape) {
    case 1: // Circle
        x = std::sin(angle);
        y = std::cos(angle);
        break;
    case 2: // Eight
        x = std::sin(2.0 * angle);
        y = std::cos(angle);
        break;
    case 3: // Infinity
        x = std::sin(angle);
        y = std::cos(2.0 * angle);
        break;
    case 4: { // Square, a quarter of the cycle per side from (-1, 1)
        const double quarter = kPi / 2.0;
        if (angle < quarter) {
            x = 2.0 * angle / quarter - 1.0;
            y = 1.0;
        } else if (angle < kPi) {
            x = 1.0;
            y = 1.0 - 2.0 * (angle - quarter) / quarter;
        } else if (angle < 3.0 * quarter) {
            x = 1.0 - 2.0 * (angle - kPi) / quarter;
            y = -1.0;
        } else {
            x = -1.0;
            y = 2.0 * (angle - 3.0 * quarter) / quarter - 1.0;
        }
        break;
    }
    case 5: // Pan
    case 8: // Sinus
        x = std::sin(angle);
        break;
    case 6: // Tilt
        y = std::cos(angle);
        break;
    case 9: // Step
        x = angle < kPi ? 1.0 : -1.0;
        break;
    case 10: // Ramp
        x = angle / kPi - 1.0;
        break;
    case 11: // Inverse Ramp
        x = 1.0 - angle / kPi;
        break;
    case 12: // Rainbow
        colour.SetHsl(angle / kTwoPi, 1.0, 0.5);
        break;
    default:
        break;
    }
}

// The last angles a shape was worked out for on this thread, and where it
// stood there. An effect given to a whole selection runs in step on every
// unit, or spread over a few angles (a rainbow along the cells of a bar, a
// circle a quarter apart on four heads): all but the first unit at each
// angle take the shape from here.
struct SShapeSample
{
    double angle;
    double x;
    double y;
    CColourRgba colour;
    // The colour as a fixture colour, the contribution at full size.
    CColourValue value;
    bool known;
};

// The samples of one shape, taken over in turn. The units are ticked in
// the same order each tick, so the angle asked for next is most often the
// last one found (units in step) or the one after it (units spread): the
// search starts there. At the first unit of the next fixture the spread
// begins again, a few samples back: the search goes on backwards from the
// last one, through the samples taken most lately.
struct SShapeSamples
{
    static constexpr size_t kCount = 32;
    SShapeSample samples[kCount];
    size_t last = 0;
    size_t next = 0;

    const SShapeSample* Find(size_t place, double angle)
    {
        const SShapeSample& sample = samples[place];
        if (!sample.known || sample.angle != angle)
            return nullptr;
        last = place;
        return &sample;
    }

    const SShapeSample& At(int32_t shape, double angle)
    {
        // The last one and the one after it, then backwards from the last
        // through the others: each place once. No two samples hold the same
        // angle, so the order finds the same one.
        if (const SShapeSample* found = Find(last, angle))
            return *found;
        if (const SShapeSample* found = Find((last + 1) % kCount, angle))
            return *found;
        for (size_t step = 1; step + 1 < kCount; ++step)
            if (const SShapeSample* found = Find((last + kCount - step) % kCount, angle))
                return *found;
        SShapeSample& sample = samples[next];
        last = next;
        next = (next + 1) % kCount;
        sample.known = true;
        sample.angle = angle;
        sample.colour = CColourRgba();
        SampleShape(shape, angle, sample.x, sample.y, sample.colour);
        sample.value = CColourValue(sample.colour);
        return sample;
    }
};
thread_local SShapeSamples t_samples[CFxValue::kShapeCount];

} // namespace

CEffectPhase::CEffectPhase(int32_t kind) : m_kind(kind)
{
    ClearContribution();
}

void CEffectPhase::ClearContribution()
{
    m_level = 0.0f;
    m_point = CCoordinate();
    // The empty colour of a value: the alpha is 0 as well.
    m_colour = CColourValue();
    m_colour.SetComponent(CColourValue::Alpha, 0);
}

CArgument CEffectPhase::GetContribution() const
{
    CArgument value = CArgument::CArgumentOfKind(m_kind);
    switch (m_kind) {
    case ArgumentKind::Float: value.SetFloat(m_level); break;
    case ArgumentKind::Coordinate: value.SetCoordinate(m_point); break;
    case ArgumentKind::Colour: value.SetColour(m_colour); break;
    default: break;
    }
    return value;
}

void CEffectPhase::SetOffset(double cycles)
{
    m_offset = std::isfinite(cycles) ? cycles : 0.0;
}

void CEffectPhase::Advance(double radians, const CEffectClock* clock)
{
    // A step of 0 leaves both phases where they are (they are wrapped
    // already): the clock need not be asked.
    if (radians == 0.0 || !std::isfinite(radians) || (clock && clock->IsOnBreak()))
        return;
    m_phase = Wrap(m_phase + radians, kTwoPi);
    const double half = m_halfPhase + radians;
    if (half >= kPi || half < 0.0)
        m_newSegment = true;
    m_halfPhase = Wrap(half, kPi);
}

double CEffectPhase::IncrementOf(const CFxValue& effect, double seconds)
{
    const double speed = effect.GetSpeed();
    // A speed of 0 gives 0 without the power; a number that is no finite one
    // never compares equal, so it is never taken from the memory.
    if (speed != m_incrementSpeed || seconds != m_incrementSeconds) {
        m_incrementSpeed = speed;
        m_incrementSeconds = seconds;
        m_increment = effect.GetPhaseIncrement(seconds);
    }
    return m_increment;
}

double CEffectPhase::GetAngle() const
{
    return Wrap(m_offset * kTwoPi + m_phase, kTwoPi);
}

void CEffectPhase::StartRandomSegment()
{
    m_newSegment = false;
    m_startColour = m_targetColour;
    m_targetColour.SetRandom();
    m_start = m_target;
    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        CVector3 step(static_cast<float>(RandomComponent()), static_cast<float>(RandomComponent()), 0.0f);
        if (!(step.GetLength() > 0.0f))
            continue;
        step.Normalise();
        const CVector3 next = CVector3::Sum(m_start, step);
        if (InSquare(next)) {
            m_target = next;
            return;
        }
    }
    // No step landed inside: the walk stays on its point for this segment.
    m_target = m_start;
}

bool CEffectPhase::TakeEffect(const CFxValue& effect, CFxValue& held)
{
    // The held effect is clamped already: the same fields again change nothing.
    if (!effect.Differs(held))
        return false;
    CFxValue clamped = effect;
    clamped.ClampFields();
    if (!clamped.Differs(held))
        return false;
    if (clamped.GetShape() != held.GetShape())
        Restart();
    held = clamped;
    return true;
}

void CEffectPhase::Run(const CFxValue& effect, double seconds, const CEffectClock* clock)
{
    SetOffset(effect.GetOffset());
    Advance(IncrementOf(effect, seconds), clock);
    Evaluate(effect);
}

void CEffectPhase::Evaluate(const CFxValue& effect)
{
    // Most units of a rig run no effect: their contribution stays as it is.
    const int32_t shape = effect.GetShape();
    const bool shapeless = shape < 1 || shape >= CFxValue::kShapeCount;
    const float size = effect.GetSize();
    if (shapeless && m_shapeless && size == m_shapelessSize)
        return;
    m_shapeless = shapeless;
    m_shapelessSize = size;

    double x = 0.0;
    double y = 0.0;
    CColourRgba colour;
    const CColourValue* fullColour = nullptr;
    if (shape == kRandom) {
        if (m_newSegment)
            StartRandomSegment();
        double t = m_halfPhase / kPi;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        x = m_start.GetX() + (m_target.GetX() - m_start.GetX()) * t;
        y = m_start.GetY() + (m_target.GetY() - m_start.GetY()) * t;
        colour = CColourRgba::Mix(m_startColour, m_targetColour, static_cast<float>(t));
    } else if (!shapeless) {
        const SShapeSample& sample = t_samples[shape].At(shape, GetAngle());
        x = sample.x;
        y = sample.y;
        colour = sample.colour;
        fullColour = &sample.value;
    }

    if (!(size > 0.0f)) {
        ClearContribution();
        return;
    }
    switch (m_kind) {
    case ArgumentKind::Float:
        m_level = size * static_cast<float>(x);
        break;
    case ArgumentKind::Coordinate:
        m_point = CCoordinate(size * static_cast<float>(x), size * static_cast<float>(y));
        break;
    default:
        // Any other kind plays a colour.
        m_kind = ArgumentKind::Colour;
        // From size 1 on the colour plays as it is.
        m_colour = fullColour && size >= 1.0f ? *fullColour : CColourValue(colour.Scaled(size));
        break;
    }
}
