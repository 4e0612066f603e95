// The reference values in these tables come from effect_tables.py beside
// this file (python3 math and colorsys).
#include "engine/effects/EffectClock.h"
#include "engine/effects/EffectPhase.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/FxValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

CFxValue Effect(int32_t shape, float speed, float size, float offset = 0.0f)
{
    CFxValue fx;
    fx.SetShape(shape);
    fx.SetSpeed(speed);
    fx.SetSize(size);
    fx.SetOffset(offset);
    return fx;
}

class TestClock : public CEffectClock
{
public:
    bool IsOnBreak() const override { return onBreak; }
    bool onBreak = false;
};

// The phase stands at the angle: the offset carries it, the running phase is 0.
void StandAt(CEffectPhase& phase, double angle)
{
    phase.SetOffset(angle / kTwoPi);
}

struct IncrementRow
{
    float speed;
    double radians;
};

const IncrementRow kIncrements[] = {
    {0.1, 0.0174350758834},
    {0.25, 0.0441593083594},
    {0.5, 0.0902686612336},
    {0.75, 0.13841417124},
    {1, 0.188685753668},
    {-0.1, -0.0174350758834},
    {-0.5, -0.0902686612336},
    {-1, -0.188685753668},
};

TEST(FxValuePhaseTest, IncrementFollowsThePowerLawOfTheSpeedInBothDirections)
{
    for (const IncrementRow& row : kIncrements) {
        SCOPED_TRACE(row.speed);
        const CFxValue fx = Effect(1, row.speed, 1.0f);
        EXPECT_NEAR(fx.GetPhaseIncrement(0.025), row.radians, 1e-6);
    }
    EXPECT_EQ(Effect(1, 0.0f, 1.0f).GetPhaseIncrement(0.025), 0.0);
}

struct CycleRow
{
    float speed;
    double seconds;
};

const CycleRow kCycles[] = {
    {0.1, 9.00940344222},
    {0.5, 1.74013473262},
    {1, 0.832493336809},
    {-0.5, -1.74013473262},
};

TEST(FxValuePhaseTest, CycleTimeIsSignedAndInfiniteWhenStill)
{
    for (const CycleRow& row : kCycles) {
        SCOPED_TRACE(row.speed);
        EXPECT_NEAR(Effect(1, row.speed, 1.0f).GetCycleTime(0.025), row.seconds, 1e-4);
    }
    EXPECT_TRUE(std::isinf(Effect(1, 0.0f, 1.0f).GetCycleTime(0.025)));
}

const double kAngles[] = {0.0,
                          std::numbers::pi / 4,
                          std::numbers::pi / 2,
                          3 * std::numbers::pi / 4,
                          std::numbers::pi,
                          5 * std::numbers::pi / 4,
                          3 * std::numbers::pi / 2,
                          7 * std::numbers::pi / 4,
                          1.0,
                          4.0};

struct ShapeRow
{
    int32_t shape;
    int angle;
    double x;
    double y;
};

const ShapeRow kShapes[] = {
    {1, 0, 0, 1},
    {1, 1, 0.707106781, 0.707106781},
    {1, 2, 1, 6.123234e-17},
    {1, 3, 0.707106781, -0.707106781},
    {1, 4, 1.2246468e-16, -1},
    {1, 5, -0.707106781, -0.707106781},
    {1, 6, -1, -1.8369702e-16},
    {1, 7, -0.707106781, 0.707106781},
    {1, 8, 0.841470985, 0.540302306},
    {1, 9, -0.756802495, -0.653643621},
    {2, 0, 0, 1},
    {2, 1, 1, 0.707106781},
    {2, 2, 1.2246468e-16, 6.123234e-17},
    {2, 3, -1, -0.707106781},
    {2, 4, -2.4492936e-16, -1},
    {2, 5, 1, -0.707106781},
    {2, 6, 3.6739404e-16, -1.8369702e-16},
    {2, 7, -1, 0.707106781},
    {2, 8, 0.909297427, 0.540302306},
    {2, 9, 0.989358247, -0.653643621},
    {3, 0, 0, 1},
    {3, 1, 0.707106781, 6.123234e-17},
    {3, 2, 1, -1},
    {3, 3, 0.707106781, -1.8369702e-16},
    {3, 4, 1.2246468e-16, 1},
    {3, 5, -0.707106781, 3.061617e-16},
    {3, 6, -1, -1},
    {3, 7, -0.707106781, -4.2862638e-16},
    {3, 8, 0.841470985, -0.416146837},
    {3, 9, -0.756802495, -0.145500034},
    {4, 0, -1, 1},
    {4, 1, 0, 1},
    {4, 2, 1, 1},
    {4, 3, 1, 0},
    {4, 4, 1, -1},
    {4, 5, 0, -1},
    {4, 6, -1, -1},
    {4, 7, -1, 0},
    {4, 8, 0.273239545, 1},
    {4, 9, -0.0929581789, -1},
    {5, 0, 0, 0},
    {5, 1, 0.707106781, 0},
    {5, 2, 1, 0},
    {5, 3, 0.707106781, 0},
    {5, 4, 1.2246468e-16, 0},
    {5, 5, -0.707106781, 0},
    {5, 6, -1, 0},
    {5, 7, -0.707106781, 0},
    {5, 8, 0.841470985, 0},
    {5, 9, -0.756802495, 0},
    {6, 0, 0, 1},
    {6, 1, 0, 0.707106781},
    {6, 2, 0, 6.123234e-17},
    {6, 3, 0, -0.707106781},
    {6, 4, 0, -1},
    {6, 5, 0, -0.707106781},
    {6, 6, 0, -1.8369702e-16},
    {6, 7, 0, 0.707106781},
    {6, 8, 0, 0.540302306},
    {6, 9, 0, -0.653643621},
    {8, 0, 0, 0},
    {8, 1, 0.707106781, 0},
    {8, 2, 1, 0},
    {8, 3, 0.707106781, 0},
    {8, 4, 1.2246468e-16, 0},
    {8, 5, -0.707106781, 0},
    {8, 6, -1, 0},
    {8, 7, -0.707106781, 0},
    {8, 8, 0.841470985, 0},
    {8, 9, -0.756802495, 0},
    {9, 0, 1, 0},
    {9, 1, 1, 0},
    {9, 2, 1, 0},
    {9, 3, 1, 0},
    {9, 4, -1, 0},
    {9, 5, -1, 0},
    {9, 6, -1, 0},
    {9, 7, -1, 0},
    {9, 8, 1, 0},
    {9, 9, -1, 0},
    {10, 0, -1, 0},
    {10, 1, -0.75, 0},
    {10, 2, -0.5, 0},
    {10, 3, -0.25, 0},
    {10, 4, 0, 0},
    {10, 5, 0.25, 0},
    {10, 6, 0.5, 0},
    {10, 7, 0.75, 0},
    {10, 8, -0.681690114, 0},
    {10, 9, 0.273239545, 0},
    {11, 0, 1, 0},
    {11, 1, 0.75, 0},
    {11, 2, 0.5, 0},
    {11, 3, 0.25, 0},
    {11, 4, 0, 0},
    {11, 5, -0.25, 0},
    {11, 6, -0.5, 0},
    {11, 7, -0.75, 0},
    {11, 8, 0.681690114, 0},
    {11, 9, -0.273239545, 0},
    {0, 0, 0, 0},
    {0, 1, 0, 0},
    {0, 2, 0, 0},
    {0, 3, 0, 0},
    {0, 4, 0, 0},
    {0, 5, 0, 0},
    {0, 6, 0, 0},
    {0, 7, 0, 0},
    {0, 8, 0, 0},
    {0, 9, 0, 0},
    {13, 0, 0, 0},
    {13, 1, 0, 0},
    {13, 2, 0, 0},
    {13, 3, 0, 0},
    {13, 4, 0, 0},
    {13, 5, 0, 0},
    {13, 6, 0, 0},
    {13, 7, 0, 0},
    {13, 8, 0, 0},
    {13, 9, 0, 0},
};

TEST(EffectPhaseTest, ShapesAgreeWithTheirFormulasAtSampledAngles)
{
    for (const ShapeRow& row : kShapes) {
        SCOPED_TRACE(testing::Message() << "shape " << row.shape << " angle " << kAngles[row.angle]);
        CEffectPhase position(ArgumentKind::Coordinate);
        StandAt(position, kAngles[row.angle]);
        position.Evaluate(Effect(row.shape, 0.5f, 1.0f));
        EXPECT_NEAR(position.GetContributionCoordinate().GetX(), row.x, 1e-6);
        EXPECT_NEAR(position.GetContributionCoordinate().GetY(), row.y, 1e-6);

        // A float contribution takes x, scaled by the size.
        CEffectPhase level(ArgumentKind::Float);
        StandAt(level, kAngles[row.angle]);
        level.Evaluate(Effect(row.shape, 0.5f, 0.5f));
        EXPECT_NEAR(level.GetContributionFloat(), 0.5 * row.x, 1e-6);
    }
}

TEST(EffectPhaseTest, ShapeEdgesLandOnTheRightSide)
{
    struct Edge
    {
        int32_t shape;
        double angle;
        float x;
        float y;
    } const edges[] = {
        {9, std::numbers::pi, -1.0f, 0.0f},      // Step at pi is already the lower half
        {10, 0.0, -1.0f, 0.0f},                  // Ramp starts at -1
        {11, 0.0, 1.0f, 0.0f},                   // Inverse Ramp starts at 1
        {4, 0.0, -1.0f, 1.0f},                   // Square starts in the top left corner
        {4, std::numbers::pi / 2, 1.0f, 1.0f},   // and reaches the top right at a quarter
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(testing::Message() << "shape " << edge.shape << " angle " << edge.angle);
        CEffectPhase phase(ArgumentKind::Coordinate);
        StandAt(phase, edge.angle);
        phase.Evaluate(Effect(edge.shape, 0.0f, 1.0f));
        EXPECT_FLOAT_EQ(phase.GetContributionCoordinate().GetX(), edge.x);
        EXPECT_FLOAT_EQ(phase.GetContributionCoordinate().GetY(), edge.y);
    }
}

TEST(EffectPhaseTest, SizeZeroGivesTheEmptyValueOfEachKind)
{
    for (int32_t kind : {ArgumentKind::Float, ArgumentKind::Coordinate, ArgumentKind::Colour}) {
        for (int32_t shape : {1, 8, 12}) {
            CEffectPhase phase(kind);
            StandAt(phase, 1.0);
            phase.Evaluate(Effect(shape, 1.0f, 1.0f));
            phase.Evaluate(Effect(shape, 1.0f, 0.0f));
            EXPECT_EQ(phase.GetContribution(), CArgument::CArgumentOfKind(kind)) << kind << " " << shape;
        }
    }
}

// Without a shape the contribution is worked out once per size: it must
// equal a fresh phase's at every step, whatever ran before.
TEST(EffectPhaseTest, WithoutAShapeTheContributionFollowsTheSizeAlone)
{
    struct Step
    {
        int32_t shape;
        float size;
    };
    // 13 and -1 are no shape either.
    const Step steps[] = {{1, 1.0f}, {0, 0.5f}, {0, 0.5f}, {0, 0.0f}, {0, 0.5f}, {13, 0.5f},
                          {-1, 0.25f}, {12, 1.0f}, {0, 0.25f}, {8, 0.75f}, {0, 0.75f}, {1, 1.0f}};
    for (int32_t kind : {ArgumentKind::Float, ArgumentKind::Coordinate, ArgumentKind::Colour}) {
        CEffectPhase phase(kind);
        StandAt(phase, 1.0);
        for (size_t i = 0; i < std::size(steps); ++i) {
            const CFxValue effect = Effect(steps[i].shape, 1.0f, steps[i].size);
            phase.Evaluate(effect);
            CEffectPhase fresh(kind);
            StandAt(fresh, 1.0);
            fresh.Evaluate(effect);
            EXPECT_EQ(phase.GetContribution(), fresh.GetContribution()) << "kind " << kind << " step " << i;
        }
    }
}

struct RainbowRow
{
    int hue48;
    int red;
    int green;
    int blue;
};

const RainbowRow kRainbow[] = {
    {0, 255, 0, 0},
    {1, 255, 31, 0},
    {5, 255, 159, 0},
    {9, 223, 255, 0},
    {13, 95, 255, 0},
    {17, 0, 255, 31},
    {21, 0, 255, 159},
    {25, 0, 223, 255},
    {29, 0, 95, 255},
    {33, 31, 0, 255},
    {37, 159, 0, 255},
    {41, 255, 0, 223},
    {45, 255, 0, 95},
};

TEST(EffectPhaseTest, RainbowRunsThroughTheHuesOfFullSaturation)
{
    for (const RainbowRow& row : kRainbow) {
        SCOPED_TRACE(row.hue48);
        CEffectPhase phase(ArgumentKind::Colour);
        phase.SetOffset(row.hue48 / 48.0);
        phase.Evaluate(Effect(12, 0.5f, 1.0f));
        const CColourRgba colour = phase.GetContributionColour().ToRgba();
        EXPECT_EQ(colour.GetRed(), row.red);
        EXPECT_EQ(colour.GetGreen(), row.green);
        EXPECT_EQ(colour.GetBlue(), row.blue);
    }
    // Half the size halves red, green and blue.
    CEffectPhase phase(ArgumentKind::Colour);
    phase.Evaluate(Effect(12, 0.5f, 0.5f));
    EXPECT_EQ(phase.GetContributionColour().ToRgba().GetRed(), 127);
}

// Units running one effect in step stand at the same angle. Whatever other
// phases of this thread evaluated before, at the same angle or another one,
// with the same shape or another, of the same kind or another, each phase
// gets its own shape at its own angle.
TEST(EffectPhaseTest, ShapesAgreeWhateverOtherPhasesEvaluatedBefore)
{
    for (int angle = 0; angle < static_cast<int>(std::size(kAngles)); ++angle)
        for (const ShapeRow& row : kShapes) {
            if (row.angle != angle)
                continue;
            SCOPED_TRACE(testing::Message() << "shape " << row.shape << " angle " << kAngles[row.angle]);
            CEffectPhase level(ArgumentKind::Float);
            StandAt(level, kAngles[row.angle]);
            level.Evaluate(Effect(row.shape, 0.5f, 1.0f));
            EXPECT_NEAR(level.GetContributionFloat(), row.x, 1e-6);
            CEffectPhase position(ArgumentKind::Coordinate);
            StandAt(position, kAngles[row.angle]);
            position.Evaluate(Effect(row.shape, 0.5f, 0.5f));
            EXPECT_NEAR(position.GetContributionCoordinate().GetX(), 0.5 * row.x, 1e-6);
            EXPECT_NEAR(position.GetContributionCoordinate().GetY(), 0.5 * row.y, 1e-6);
        }

    // A colour after a position ran the rainbow at the same hue, and after a
    // circle at the same angle.
    for (const RainbowRow& row : kRainbow) {
        SCOPED_TRACE(row.hue48);
        for (int32_t before : {12, 1}) {
            CEffectPhase position(ArgumentKind::Coordinate);
            position.SetOffset(row.hue48 / 48.0);
            position.Evaluate(Effect(before, 0.5f, 1.0f));
            CEffectPhase phase(ArgumentKind::Colour);
            phase.SetOffset(row.hue48 / 48.0);
            phase.Evaluate(Effect(12, 0.5f, 1.0f));
            const CColourRgba colour = phase.GetContributionColour().ToRgba();
            EXPECT_EQ(colour.GetRed(), row.red);
            EXPECT_EQ(colour.GetGreen(), row.green);
            EXPECT_EQ(colour.GetBlue(), row.blue);
        }
    }

    // Two phases of one shape a step apart, evaluated in turn tick by tick,
    // each follow their own angle.
    CEffectPhase ahead(ArgumentKind::Float);
    CEffectPhase behind(ArgumentKind::Float);
    ahead.SetOffset(0.25);
    const CFxValue sinus = Effect(8, 0.5f, 1.0f);
    for (int tick = 0; tick < 40; ++tick) {
        ahead.Advance(0.1);
        behind.Advance(0.1);
        ahead.Evaluate(sinus);
        behind.Evaluate(sinus);
        EXPECT_NEAR(ahead.GetContributionFloat(), std::sin(ahead.GetAngle()), 1e-6) << tick;
        EXPECT_NEAR(behind.GetContributionFloat(), std::sin(behind.GetAngle()), 1e-6) << tick;
        EXPECT_NE(ahead.GetContributionFloat(), behind.GetContributionFloat()) << tick;
    }
}

// A rig spreads one effect over a few angles: a rainbow along the cells of
// bars, a circle a quarter apart on heads. However many angles there are
// (fewer than the thread remembers, as many, more), and in whichever order
// the units are ticked, each unit plays the shape at its own angle.
TEST(EffectPhaseTest, UnitsSpreadOverManyAnglesEachPlayTheirOwn)
{
    const CFxValue rainbow = Effect(12, 0.5f, 1.0f);
    const CFxValue circle = Effect(1, 0.5f, 0.5f);
    for (int spread : {1, 4, 8, 32, 33, 40}) {
        SCOPED_TRACE(spread);
        std::vector<CEffectPhase> colours(spread, CEffectPhase(ArgumentKind::Colour));
        std::vector<CEffectPhase> points(spread, CEffectPhase(ArgumentKind::Coordinate));
        for (int unit = 0; unit < spread; ++unit) {
            colours[unit].SetOffset(unit / double(spread));
            points[unit].SetOffset(unit / double(spread));
        }
        for (int tick = 0; tick < 30; ++tick) {
            // Every third tick the other way round.
            for (int step = 0; step < spread; ++step) {
                const int unit = tick % 3 == 2 ? spread - 1 - step : step;
                CEffectPhase& colour = colours[unit];
                CEffectPhase& point = points[unit];
                colour.Advance(0.07);
                point.Advance(0.07);
                colour.Evaluate(rainbow);
                point.Evaluate(circle);
                CColourRgba expected;
                expected.SetHsl(colour.GetAngle() / kTwoPi, 1.0, 0.5);
                EXPECT_TRUE(colour.GetContributionColour() == CColourValue(expected)) << "tick " << tick << " unit "
                                                                                      << unit;
                EXPECT_NEAR(point.GetContributionCoordinate().GetX(), 0.5 * std::sin(point.GetAngle()), 1e-6);
                EXPECT_NEAR(point.GetContributionCoordinate().GetY(), 0.5 * std::cos(point.GetAngle()), 1e-6);
            }
        }
    }
}

// The value brought into [0, 2 pi) by the C library's remainder; where a
// negative remainder plus 2 pi rounds up to 2 pi, 0.
double Remainder(double value)
{
    double angle = std::fmod(value, kTwoPi);
    if (angle < 0.0)
        angle += kTwoPi;
    return angle >= kTwoPi ? 0.0 : angle;
}

// Bars of cells spread along one rainbow, at several rates, widths and
// directions, some cells' offsets changing mid-run: every running phase and
// angle is the C library's remainder to the last bit, and every cell plays
// the hue of that angle exactly, in whichever order the cells are ticked.
TEST(EffectPhaseTest, SpreadRainbowsPlayTheRemaindersAnglesToTheLastBit)
{
    struct Case
    {
        float speed;
        int width;
        double spread; // cycles from the first cell to the last
    };
    const Case cases[] = {
        {0.2f, 8, 1.0},   {0.2f, 8, -1.0}, {-0.2f, 8, 1.0}, {1.0f, 4, 0.5},
        {-1.0f, 12, 3.0}, {0.75f, 32, 1.0}, {0.05f, 40, 2.5}, {0.5f, 8, -4.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " width " << c.width << " spread " << c.spread);
        const CFxValue rainbow = Effect(12, c.speed, 1.0f);
        std::vector<CEffectPhase> cells(static_cast<size_t>(c.width), CEffectPhase(ArgumentKind::Colour));
        std::vector<double> offsets(cells.size());
        std::vector<double> phases(cells.size(), 0.0);
        const double step = rainbow.GetPhaseIncrement(0.025);
        for (int tick = 0; tick < 200; ++tick) {
            for (int n = 0; n < c.width; ++n) {
                // Halfway through, every other cell moves a third of a cycle on.
                const double moved = tick >= 100 && n % 2 == 1 ? 1.0 / 3.0 : 0.0;
                offsets[static_cast<size_t>(n)] = c.spread * n / c.width + moved;
            }
            for (int k = 0; k < c.width; ++k) {
                const auto n = static_cast<size_t>(tick % 2 == 1 ? c.width - 1 - k : k);
                CEffectPhase& cell = cells[n];
                cell.SetOffset(offsets[n]);
                cell.Advance(step);
                cell.Evaluate(rainbow);
                phases[n] = Remainder(phases[n] + step);
                const double angle = Remainder(offsets[n] * kTwoPi + phases[n]);
                ASSERT_EQ(cell.GetPhase(), phases[n]) << "tick " << tick << " cell " << n;
                ASSERT_EQ(cell.GetAngle(), angle) << "tick " << tick << " cell " << n;
                CColourRgba expected;
                expected.SetHsl(angle / kTwoPi, 1.0, 0.5);
                ASSERT_TRUE(cell.GetContributionColour() == CColourValue(expected))
                    << "tick " << tick << " cell " << n;
            }
        }
    }
}

// The phase keeps the increment of the last speed and tick length; whatever
// changes between calls, the answer is the effect's own.
TEST(EffectPhaseTest, IncrementOfMatchesTheEffectWhateverChangesBetweenTicks)
{
    struct Step
    {
        float speed;
        double seconds;
    };
    const Step steps[] = {
        {0.0f, 0.025},  {0.0f, 0.0},   {0.5f, 0.0},  {0.5f, 0.025}, {0.5f, 0.025}, {0.5f, 0.04},
        {-0.5f, 0.04},  {-0.5f, 0.04}, {1.0f, 0.04}, {std::nanf(""), 0.04},         {1.0f, 0.04},
        {1.0f, INFINITY}, {0.25f, 0.025},
    };
    CEffectPhase phase(ArgumentKind::Float);
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.speed << " " << step.seconds);
        const CFxValue effect = Effect(1, step.speed, 1.0f);
        EXPECT_EQ(phase.IncrementOf(effect, step.seconds), effect.GetPhaseIncrement(step.seconds));
    }
}

TEST(EffectPhaseTest, AdvanceWrapsBothPhasesEitherWay)
{
    const CFxValue random = Effect(7, 0.0f, 1.0f);
    CEffectPhase phase(ArgumentKind::Coordinate);
    EXPECT_TRUE(phase.IsNewSegment());
    phase.Evaluate(random); // takes the first segment
    EXPECT_FALSE(phase.IsNewSegment());
    phase.Advance(3.0);
    EXPECT_DOUBLE_EQ(phase.GetPhase(), 3.0);
    EXPECT_DOUBLE_EQ(phase.GetHalfPhase(), 3.0);
    EXPECT_FALSE(phase.IsNewSegment());
    phase.Advance(0.5);
    EXPECT_DOUBLE_EQ(phase.GetPhase(), 3.5);
    EXPECT_NEAR(phase.GetHalfPhase(), 3.5 - std::numbers::pi, 1e-12);
    EXPECT_TRUE(phase.IsNewSegment());
    phase.Evaluate(random);
    // Backwards past 0: both wrap downward and a new segment starts.
    phase.Advance(-3.6);
    EXPECT_NEAR(phase.GetPhase(), kTwoPi - 0.1, 1e-12);
    EXPECT_NEAR(phase.GetHalfPhase(), std::numbers::pi - 0.1, 1e-12);
    EXPECT_TRUE(phase.IsNewSegment());
}

TEST(EffectPhaseTest, HugeAndUndefinedStepsNeverLeaveTheRange)
{
    for (double step : {1e30, -1e30, 1e300, 7.0 * kTwoPi + 0.25}) {
        CEffectPhase phase(ArgumentKind::Float);
        phase.Advance(step);
        EXPECT_GE(phase.GetPhase(), 0.0) << step;
        EXPECT_LT(phase.GetPhase(), kTwoPi) << step;
        EXPECT_GE(phase.GetHalfPhase(), 0.0) << step;
        EXPECT_LT(phase.GetHalfPhase(), std::numbers::pi) << step;
    }
    CEffectPhase phase(ArgumentKind::Float);
    phase.Advance(1.0);
    phase.Advance(std::nan(""));
    phase.Advance(INFINITY);
    EXPECT_DOUBLE_EQ(phase.GetPhase(), 1.0);
    phase.SetOffset(INFINITY);
    EXPECT_DOUBLE_EQ(phase.GetAngle(), 1.0);
}

TEST(EffectPhaseTest, OffsetPutsTheEffectAheadByWholeCycles)
{
    CEffectPhase plain(ArgumentKind::Float);
    CEffectPhase ahead(ArgumentKind::Float);
    plain.Advance(1.0);
    ahead.Advance(1.0);
    ahead.SetOffset(0.5);
    EXPECT_NEAR(ahead.GetAngle(), 1.0 + std::numbers::pi, 1e-12);
    ahead.SetOffset(-0.75);
    EXPECT_NEAR(ahead.GetAngle(), 1.0 + std::numbers::pi / 2, 1e-12);
    const CFxValue sinus = Effect(8, 0.5f, 1.0f);
    plain.Evaluate(sinus);
    ahead.SetOffset(0.5);
    ahead.Evaluate(sinus);
    EXPECT_NEAR(ahead.GetContributionFloat(), -plain.GetContributionFloat(), 1e-6);
}

TEST(EffectPhaseTest, BreakOfTheBeatClockHoldsTheEffect)
{
    TestClock clock;
    CEffectPhase phase(ArgumentKind::Float);
    const CFxValue sinus = Effect(8, 1.0f, 1.0f);
    phase.Advance(sinus.GetPhaseIncrement(0.025), &clock);
    phase.Evaluate(sinus);
    const float before = phase.GetContributionFloat();
    clock.onBreak = true;
    for (int tick = 0; tick < 10; ++tick) {
        phase.Advance(sinus.GetPhaseIncrement(0.025), &clock);
        phase.Evaluate(sinus);
        EXPECT_EQ(phase.GetContributionFloat(), before);
    }
    clock.onBreak = false;
    phase.Advance(sinus.GetPhaseIncrement(0.025), &clock);
    phase.Evaluate(sinus);
    EXPECT_GT(phase.GetContributionFloat(), before);
}

// Counts how often it is asked.
class CountingClock : public CEffectClock
{
public:
    bool IsOnBreak() const override
    {
        ++asked;
        return false;
    }
    mutable int asked = 0;
};

TEST(EffectPhaseTest, AStepOfZeroMovesNothingAndAsksNoClock)
{
    CountingClock clock;
    CEffectPhase phase(ArgumentKind::Coordinate);
    phase.Advance(4.0, &clock);
    EXPECT_EQ(clock.asked, 1);
    const double running = phase.GetPhase();
    const double half = phase.GetHalfPhase();
    phase.Evaluate(Effect(7, 0.5f, 1.0f));
    ASSERT_FALSE(phase.IsNewSegment());
    for (double step : {0.0, -0.0}) {
        phase.Advance(step, &clock);
        EXPECT_EQ(phase.GetPhase(), running);
        EXPECT_EQ(phase.GetHalfPhase(), half);
        EXPECT_FALSE(phase.IsNewSegment()) << "no new random segment";
    }
    EXPECT_EQ(clock.asked, 1);
}

TEST(EffectPhaseTest, RestsOnlyWithoutShapeAndSpeedOnceItsContributionIsWorkedOut)
{
    const CFxValue none;
    CEffectPhase phase(ArgumentKind::Float);
    EXPECT_FALSE(phase.Rests(none)) << "nothing worked out yet";
    phase.Evaluate(none);
    EXPECT_TRUE(phase.Rests(none));

    struct Row
    {
        const char* what;
        CFxValue effect;
        bool rests;
    };
    const Row rows[] = {
        {"a shape", Effect(8, 0.0f, 0.0f), false},
        {"a speed without shape: the phase still moves", Effect(0, 0.5f, 0.0f), false},
        {"a backward speed", Effect(0, -0.5f, 0.0f), false},
        {"another size: the contribution is worked out again", Effect(0, 0.0f, 0.5f), false},
        {"an offset alone changes nothing without shape", Effect(0, 0.0f, 0.0f, 0.5f), true},
        {"a shape number past the last is none", Effect(CFxValue::kShapeCount, 0.0f, 0.0f), true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(phase.Rests(row.effect), row.rests) << row.what;

    // A shape run and taken away: resting again once the tick has worked
    // out the contribution without it.
    phase.Evaluate(Effect(8, 1.0f, 1.0f));
    EXPECT_FALSE(phase.Rests(none));
    phase.Evaluate(none);
    EXPECT_TRUE(phase.Rests(none));
}

TEST(EffectPhaseTest, RestartKeepsTheHalfPhaseAndTheSegment)
{
    CEffectPhase phase(ArgumentKind::Coordinate);
    std::srand(7);
    phase.Evaluate(Effect(7, 0.5f, 1.0f));
    phase.Advance(1.0);
    const CVector3 target = phase.GetTargetPoint();
    phase.Restart();
    EXPECT_EQ(phase.GetPhase(), 0.0);
    EXPECT_EQ(phase.GetHalfPhase(), 1.0);
    phase.Evaluate(Effect(7, 0.5f, 1.0f));
    EXPECT_EQ(phase.GetTargetPoint().GetX(), target.GetX());
    EXPECT_EQ(phase.GetTargetPoint().GetY(), target.GetY());
}

// Walks "Random" over many segments with a seeded generator, either way.
TEST(EffectPhaseTest, RandomStepsOneUnitInsideTheSquareInBothDirections)
{
    for (float speed : {1.0f, -1.0f}) {
        SCOPED_TRACE(speed);
        std::srand(12345);
        const CFxValue random = Effect(7, speed, 1.0f);
        CEffectPhase phase(ArgumentKind::Coordinate);
        int segments = 0;
        CVector3 lastTarget = phase.GetTargetPoint();
        for (int tick = 0; tick < 4000; ++tick) {
            const bool fresh = phase.IsNewSegment();
            phase.Evaluate(random);
            if (fresh) {
                ++segments;
                const CVector3 start = phase.GetStartPoint();
                const CVector3 target = phase.GetTargetPoint();
                EXPECT_EQ(start.GetX(), lastTarget.GetX());
                EXPECT_EQ(start.GetY(), lastTarget.GetY());
                EXPECT_NEAR(CVector3::Difference(target, start).GetLength(), 1.0f, 1e-5f);
                EXPECT_LE(std::fabs(target.GetX()), 1.0f);
                EXPECT_LE(std::fabs(target.GetY()), 1.0f);
                lastTarget = target;
            }
            const CCoordinate point = phase.GetContributionCoordinate();
            EXPECT_LE(std::fabs(point.GetX()), 1.0f);
            EXPECT_LE(std::fabs(point.GetY()), 1.0f);
            phase.Advance(random.GetPhaseIncrement(0.025));
        }
        // 4000 ticks at 0.1887 rad are some 240 half cycles.
        EXPECT_GT(segments, 200);
    }
}

TEST(EffectPhaseTest, RandomColourFadesFromStartToTarget)
{
    std::srand(99);
    CEffectPhase phase(ArgumentKind::Colour);
    const CFxValue random = Effect(7, 0.5f, 1.0f);
    phase.Evaluate(random);
    EXPECT_EQ(phase.GetContributionColour().ToRgba().GetRed(), phase.GetStartColour().GetRed());
    phase.Advance(std::numbers::pi / 2);
    phase.Evaluate(random);
    const CColourRgba half = CColourRgba::Mix(phase.GetStartColour(), phase.GetTargetColour(), 0.5f);
    EXPECT_EQ(phase.GetContributionColour().ToRgba().GetGreen(), half.GetGreen());
}

} // namespace
