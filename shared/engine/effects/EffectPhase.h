#pragma once
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/FxValue.h"
#include "utils/geometry/Vector3.h"

#include <cstdint>

class CEffectClock;

// The running state of one effect inside an attribute unit: where in its
// cycle it stands, the half-cycle segment the "Random" shape walks along,
// and the contribution the effect gives right now, of the kind the unit
// fixed at construction (a float, a coordinate or a colour).
//
// Every tick a unit runs its effect in this order: SetOffset with the
// effect's offset, Advance by the effect's phase increment, Evaluate, then
// it reads the contribution.
//
// Engine thread only.
class CEffectPhase
{
public:
    // The "Random" shape's search for its next point gives up after this
    // many tries and stays where it is.
    static constexpr int kRandomTries = 100;

    explicit CEffectPhase(int32_t kind);

    // The running phase goes back to 0; the half phase and the random
    // segment stay.
    void Restart() { m_phase = 0.0; }
    // Takes the effect, its fields clamped, into `held`, where the unit
    // keeps the effect this phase runs: false (nothing changed) when it does
    // not differ from it; a new shape restarts the running phase.
    bool TakeEffect(const CFxValue& effect, CFxValue& held);
    // The offset in whole cycles; a value that is no finite number counts as 0.
    void SetOffset(double cycles);
    // Adds the radians to the running and the half phase and wraps both;
    // each wrap of the half phase, either way, starts a new random segment.
    // Nothing while the clock is in break or for an increment that is 0 or
    // no finite number (the clock is not asked then).
    void Advance(double radians, const CEffectClock* clock = nullptr);
    // The effect's phase increment for a tick of that many seconds
    // (`CFxValue::GetPhaseIncrement`), remembered for the speed and tick
    // length it was last worked out for: both rarely change between ticks.
    double IncrementOf(const CFxValue& effect, double seconds);
    // offset * 2 pi + running phase, within [0, 2 pi).
    double GetAngle() const;
    double GetPhase() const { return m_phase; }
    double GetHalfPhase() const { return m_halfPhase; }
    bool IsNewSegment() const { return m_newSegment; }

    // One tick of the effect, in the order above: SetOffset with its offset,
    // Advance by IncrementOf for a tick of that many seconds, Evaluate.
    void Run(const CFxValue& effect, double seconds, const CEffectClock* clock);

    // Computes the effect's contribution at the current angle. Without a
    // shape it depends on the size alone, and is worked out again only
    // when that changes.
    void Evaluate(const CFxValue& effect);

    // Whether a tick of the effect would change nothing here: it has no
    // shape, its contribution is worked out for its size already, and at a
    // speed of 0 the phase stands still. A unit whose effects rest, and
    // whose contribution was taken at its last tick, may leave the tick out.
    bool Rests(const CFxValue& effect) const
    {
        const int32_t shape = effect.GetShape();
        return m_shapeless && (shape < 1 || shape >= CFxValue::kShapeCount) && effect.GetSpeed() == 0.0f &&
               effect.GetSize() == m_shapelessSize;
    }

    // The contribution as a value of the phase's kind; before the first
    // Evaluate, and at size 0, the empty value of that kind.
    CArgument GetContribution() const;
    // The contribution of a Float, a Coordinate and a Colour phase. Before
    // the first Evaluate, and at size 0, each is all zero (the colour's
    // alpha too).
    float GetContributionFloat() const { return m_level; }
    CCoordinate GetContributionCoordinate() const { return m_point; }
    CColourValue GetContributionColour() const { return m_colour; }

    // The random segment: its start and target point and colour.
    CVector3 GetStartPoint() const { return m_start; }
    CVector3 GetTargetPoint() const { return m_target; }
    CColourRgba GetStartColour() const { return m_startColour; }
    CColourRgba GetTargetColour() const { return m_targetColour; }

private:
    void StartRandomSegment();
    // The contribution of size 0: every payload field all zero.
    void ClearContribution();

    // What a tick reads lies at the front, in the order it reads it: the
    // rest check, the contribution, the phases and the increment; the
    // "Random" shape's segment, which no other shape reads, last. A unit
    // whose effect rests reads only the first eight bytes.
    //
    // Whether the contribution holds the one without a shape, and for
    // which size.
    bool m_shapeless = false;
    float m_shapelessSize = 0.0f;
    // The kind of the contribution, and its payload: only the field of the
    // kind is ever set.
    int32_t m_kind;
    float m_level = 0.0f;
    CCoordinate m_point;
    CColourValue m_colour;
    double m_phase = 0.0;
    double m_halfPhase = 0.0;
    double m_offset = 0.0;
    // The last increment worked out, and the speed and tick length it is for.
    double m_incrementSpeed = 0.0;
    double m_incrementSeconds = 0.0;
    double m_increment = 0.0;
    bool m_newSegment = true;
    CVector3 m_start;
    CVector3 m_target;
    CColourRgba m_startColour;
    CColourRgba m_targetColour;
};
