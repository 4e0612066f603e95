// Matrix layers in the engine: their attributes, strobes, turn, iris, size
// and their render of a pattern of the library.
#include "MatrixRig.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/personality/PersWheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

using namespace matrixtest;

namespace {

// MatrixRig::AddLayer writes a pattern type into attribute 29 as an index on page 0, so this value
// picks the first position there.
constexpr int32_t kStaticFill = 0;

// Asks twice for the attributes, once by layer and once by fixture. The set drops repeats, so the
// first request checks which indexes are answered, and the second counts the answers to make sure
// there are exactly 24.
TEST(MatrixLayer, AnswersItsTwentyFourAttributes)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.matrix->AddLayer();
    ASSERT_NE(layer, nullptr);
    // Throws away what adding the layer sent, so the indexes gathered below come from the request
    // alone.
    rig.Drain();
    rig.Post(enginetest::MakeMacro(EObjectType::MatrixLayer, 173, 0));
    std::set<int32_t> ids;
    for (const CMacro& macro : rig.Drain())
        if (macro.GetObjectType() == EObjectType::MatrixLayer && macro.GetCommand() == ECommand::GetAttribute)
            ids.insert(macro.GetIndex2());
    EXPECT_EQ(ids, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 27, 28, 29, 31, 32, 34, 52, 53,
                                      54}));
    // The same layer answers as fixture 0 of the fixture list.
    rig.Post(enginetest::MakeMacro(EObjectType::Fixture, 173, 0));
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::Fixture, ECommand::GetAttribute), 24u);
    EXPECT_EQ(rig.fixtures->GetFixture(0), layer);
    EXPECT_FALSE(layer->HasAttribute(8));
    // An attribute the layer lacks still gives a value to read: one of the same kind as a
    // default-constructed argument.
    EXPECT_EQ(layer->GetValue(8).GetKind(), CArgument().GetKind());
}

// Values reach the layer in two steps: Set hands them to the layer as a source, and the following
// tick resolves them. A getter read before that tick would still show the earlier value.
TEST(MatrixLayer, StoresItsOwnAttributesAsTheyResolve)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.matrix->AddLayer();
    rig.Tick();
    EXPECT_FALSE(layer->IsShutterClosed()) << "the home value opens the shutter";
    struct Case
    {
        int32_t attribute;
        CArgument value;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {9, CArgument::CArgumentOfFloat(0.75f), 0.75f},
        {10, CArgument::CArgumentOfFloat(3.0f), 1.0f},  // clamped
        {11, CArgument::CArgumentOfFloat(2.5f), 1.0f},  // no divisor of 0 later
        {13, CArgument::CArgumentOfFloat(1.2f), 1.0f},
        {52, CArgument::CArgumentOfFloat(-4.0f), 0.0f},
        {28, CArgument::CArgumentOfFloat(-0.5f), -0.5f}, // the sign is the direction
        {34, CArgument::CArgumentOfFloat(1.5f), 1.0f},
    };
    for (const Case& c : cases) {
        rig.Set(layer, c.attribute, c.value);
        rig.Tick();
        EXPECT_FLOAT_EQ(layer->GetValue(c.attribute).GetFloat(), c.expected) << c.attribute;
        // The NaN comes from the same source as the good value before it. NaN equals nothing, not
        // even itself, so the check below fails if it is ever stored; the layer has to keep the
        // last good number.
        rig.Set(layer, c.attribute, CArgument::CArgumentOfFloat(nan));
        rig.Tick();
        EXPECT_FLOAT_EQ(layer->GetValue(c.attribute).GetFloat(), c.expected) << "NaN is ignored: " << c.attribute;
    }

    // Indexes by number or by slot name; a changed index asks for a rewind.
    rig.Drain();
    // Slot names count from one and indexes from zero, so "NO_03" has to arrive as 2. The value
    // then reads back as an unsigned number, although a string was set.
    rig.Set(layer, 29, CArgument::CArgumentOfString("NO_03"));
    rig.Tick();
    EXPECT_EQ(layer->GetPatternIndex(), 2u);
    EXPECT_EQ(layer->GetValue(29).GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::MatrixLayer, ECommand::Notify, 529), 1u);
    // A name without a number, one with a letter before its digit and one with another prefix each
    // leave index 2 in place. Reading only the digits of "XX_04" would have given 3.
    for (const char* text : {"NO_", "NO_x1", "XX_04"}) {
        rig.Set(layer, 29, CArgument::CArgumentOfString(text));
        rig.Tick();
        EXPECT_EQ(layer->GetPatternIndex(), 2u) << text;
    }
    rig.Set(layer, 27, CArgument::CArgumentOfUnsigned(4));
    rig.Tick();
    EXPECT_EQ(layer->GetPageIndex(), 4u);
}

// The width is held within 1 .. 1024, and notification 251 goes out only when the stored width
// really changes. The mask images follow the layer's width, so drawing code can index them by
// layer coordinates.
TEST(MatrixLayer, SizeIsClampedAndAnnouncedOnce)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.matrix->AddLayer();
    EXPECT_EQ(layer->GetWidth(), 20);
    EXPECT_EQ(layer->GetHeight(), 10);
    rig.Drain();
    CMacro set = enginetest::MakeMacro(EObjectType::MatrixLayer, 520, 0);
    set.SetValue(CArgument::CArgumentOfUnsigned(0));
    rig.Post(set);
    EXPECT_EQ(layer->GetWidth(), 1);
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::MatrixLayer, ECommand::Notify, 251), 1u);
    set.SetValue(CArgument::CArgumentOfUnsigned(2000));
    rig.Post(set);
    EXPECT_EQ(layer->GetWidth(), 1024);
    EXPECT_EQ(layer->GetMaskImage().GetWidth(), 1024);
    EXPECT_EQ(layer->GetIrisMask().GetWidth(), 1024);
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::MatrixLayer, ECommand::Notify, 251), 1u);
    // The same request for 2000 is clamped to the 1024 already stored. Nothing changes, so no
    // second notification may be sent.
    rig.Post(set);
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::MatrixLayer, ECommand::Notify, 251), 0u);
    // Every pixel was cleared.
    EXPECT_EQ(layer->GetMaskImage().GetPixelXY(5, 5).GetValue(), 0u);
}

// The limit is on the pixels of all layers together, not on the number of layers. Sixteen layers
// of 1024 x 1024 use it up, yet a seventeenth fits later, once there is room for its pixels.
TEST(MatrixLayer, LayerPixelsAreBounded)
{
    MatrixRig rig;
    rig.matrix->SetWidth(1024);
    rig.matrix->SetHeight(1024);
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(rig.matrix->AddLayer(), nullptr) << i;
    EXPECT_EQ(rig.matrix->AddLayer(), nullptr);
    EXPECT_EQ(rig.matrix->GetLayerCount(), 16);
    // Shrinking one leaves room for a smaller one, not for growing it back.
    CMatrixLayer* first = rig.matrix->GetLayer(0);
    first->SetWidth(512);
    EXPECT_EQ(first->GetWidth(), 512);
    // New layers take the matrix's size, so the next one needs 512 x 1024 pixels, just what the
    // first layer gave up. That fills the limit again: 15 full layers and two halves make 16.
    // Growing the first back would need 16.5, so its width stays at 512.
    rig.matrix->SetWidth(512);
    EXPECT_NE(rig.matrix->AddLayer(), nullptr);
    first->SetWidth(1024);
    EXPECT_EQ(first->GetWidth(), 512);
}

TEST(MatrixLayer, StrobesGateTheLevel)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.AddLayer(kStaticFill, CColourRgba(255, 255, 255));
    rig.Tick();
    // With no strobe set the level is full, so each 0 or half level in the table below comes from
    // the strobe under test.
    ASSERT_FLOAT_EQ(layer->GetOutputLevel(), 1.0f);

    struct Case
    {
        const char* name;
        int32_t attribute;
        float value;
        float phase;
        float expected;
    };
    // Phases count seconds at 40 ticks each, so 0.025 is tick 1. Most of the others sit in the
    // middle of a step, such as 19.5 / 40 for tick 19 or 0.35 for e = 3, to keep float rounding
    // from pushing the truncation into a neighbouring step.
    const Case cases[] = {
        // n = 40 / 20 = 2: the level on every second tick.
        {"linear 1, tick 0", 11, 1.0f, 0.0f, 1.0f},
        {"linear 1, tick 1", 11, 1.0f, 0.025f, 0.0f},
        {"linear 1, tick 2", 11, 1.0f, 0.05f, 1.0f},
        // n = 40 / 2 = 20.
        {"linear near 0, tick 19", 11, 0.01f, 19.5f / 40.0f, 0.0f},
        {"linear near 0, tick 20", 11, 0.01f, 20.5f / 40.0f, 1.0f},
        // e = trunc(p * 10); f = trunc(10 - 9q) = 1 at q = 1: r = e mod 1 = 0.
        {"pulse 1 at e 0", 12, 1.0f, 0.05f, 1.0f},
        {"pulse 1 at e 3", 12, 1.0f, 0.35f, 0.0f},
        // q = 0.5: f = 5; e = 7: r = 2, half the level.
        {"pulse 0.5 at e 7", 12, 0.5f, 0.75f, 0.5f},
        {"pulse 0.5 at e 5", 12, 0.5f, 0.55f, 0.0f},
    };
    for (const Case& c : cases) {
        // Sets the two other strobes to 0 in every case, otherwise the value left by the case
        // before would gate the level as well.
        for (int32_t strobe : {11, 12, 13})
            rig.Set(layer, strobe, CArgument::CArgumentOfFloat(strobe == c.attribute ? c.value : 0.0f));
        rig.Tick();
        // The phase is set after the tick and read straight away, so no tick comes between and the
        // level belongs to exactly this phase.
        layer->SetStrobePhase(c.phase);
        EXPECT_FLOAT_EQ(layer->GetOutputLevel(), c.expected) << c.name;
    }

    // Random: k = trunc(10 - 9u) + 1 = 2 at u = 1: the level exactly when
    // rand() is even, in the sequence of a seeded generator.
    for (int32_t strobe : {11, 12})
        rig.Set(layer, strobe, CArgument::CArgumentOfFloat(0.0f));
    rig.Set(layer, 13, CArgument::CArgumentOfFloat(1.0f));
    rig.Tick();
    // Seeding twice with the same number replays the same sequence. The lists agree only if
    // GetOutputLevel calls rand() exactly once per call; one extra draw would shift every later
    // level. It also means that two reads in a row may give different levels.
    std::srand(7);
    std::vector<float> expected;
    for (int i = 0; i < 16; ++i)
        expected.push_back(std::rand() % 2 == 0 ? 1.0f : 0.0f);
    std::srand(7);
    std::vector<float> levels;
    for (int i = 0; i < 16; ++i)
        levels.push_back(layer->GetOutputLevel());
    EXPECT_EQ(levels, expected);
}

// Each case is switched off again and the red checked before the next begins, so every darkening
// has a single cause and is shown to be reversible.
TEST(MatrixLayer, ShutterIrisAndDimmerDarkenTheLayer)
{
    MatrixRig rig;
    rig.matrix->SetWidth(4);
    rig.matrix->SetHeight(4);
    CMatrixLayer* layer = rig.AddLayer(kStaticFill, CColourRgba(255, 0, 0));
    rig.Tick();
    EXPECT_EQ(rig.matrix->GetPixel(1, 1), CColourRgba(255, 0, 0, 255));
    struct Case
    {
        const char* name;
        int32_t attribute;
        CArgument on;
        CArgument off;
    };
    const Case cases[] = {
        {"dimmer 0", 3, CArgument::CArgumentOfFloat(0.0f), CArgument::CArgumentOfFloat(1.0f)},
        {"shutter closed", 5, CArgument::CArgumentOfBool(true), CArgument::CArgumentOfBool(false)},
        {"iris 1", 6, CArgument::CArgumentOfFloat(1.0f), CArgument::CArgumentOfFloat(0.0f)},
    };
    for (const Case& c : cases) {
        rig.Set(layer, c.attribute, c.on);
        rig.Tick();
        EXPECT_EQ(rig.matrix->GetPixel(1, 1).GetValue(), 0u) << c.name;
        rig.Set(layer, c.attribute, c.off);
        rig.Tick();
        EXPECT_EQ(rig.matrix->GetPixel(1, 1), CColourRgba(255, 0, 0, 255)) << c.name;
    }
    // A highlighted layer is white whatever it draws.
    layer->SetHighlight(true);
    // Dimmer 0 made this layer dark in the first case above. With the highlight on, the pixel has
    // to be white all the same, so the highlight overrides both the dimmer and the red fill.
    rig.Set(layer, 3, CArgument::CArgumentOfFloat(0.0f));
    rig.Tick();
    EXPECT_EQ(rig.matrix->GetPixel(3, 3), CColourRgba(255, 255, 255, 255));
}

TEST(MatrixLayer, IrisOneLeavesOneWhitePixel)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.matrix->AddLayer();
    // Odd sides give the layer one centre pixel: 9 / 2 = 4 and 7 / 2 = 3 in whole numbers, hence
    // the position (4, 3) checked below.
    layer->SetWidth(9);
    layer->SetHeight(7);
    rig.Set(layer, 6, CArgument::CArgumentOfFloat(1.0f));
    rig.Tick();
    const CQuorvixImage& mask = layer->GetIrisMask();
    // Counts only fully white, opaque pixels. Together with the check at (4, 3), a count of 1
    // proves that the single white pixel is the centre one.
    int white = 0;
    for (uint32_t i = 0; i < mask.GetPixelCount(); ++i)
        if (mask.GetPixelAt(i) == CColourRgba(255, 255, 255, 255))
            ++white;
    EXPECT_EQ(white, 1);
    EXPECT_EQ(mask.GetPixelXY(4, 3), CColourRgba(255, 255, 255, 255));
    // Half open: a white disc inside, black corners.
    rig.Set(layer, 6, CArgument::CArgumentOfFloat(0.5f));
    rig.Tick();
    EXPECT_EQ(layer->GetIrisMask().GetPixelXY(4, 3), CColourRgba(255, 255, 255, 255));
    EXPECT_EQ(layer->GetIrisMask().GetPixelXY(0, 0), CColourRgba(0, 0, 0, 255));
}

TEST(MatrixLayer, TurnEasesTowardItsTargetAcrossTheWrap)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.matrix->AddLayer();
    rig.Set(layer, 34, CArgument::CArgumentOfFloat(0.1f));
    rig.Tick();
    // Set after the tick that took in the target 0.1, so the easing in the loop starts from
    // exactly 0.9.
    layer->SetTurn(0.9f);
    // The way through 1 is the shorter: a quarter of what is left per tick,
    // until the turn has wrapped and eases up from below.
    float expected = 0.9f;
    // Through 1 the target lies at 1.1, only 0.2 away, against 0.8 going down. The turn goes 0.95,
    // 0.9875, then 1.015625, which wraps to 0.015625. From there 0.1 is nearer directly, and the
    // last two ticks reach about 0.037 and 0.053, still short of the target.
    for (int tick = 0; tick < 5; ++tick) {
        const float g = 0.1f;
        if (std::fabs((g + 1.0f) - expected) > std::fabs(expected - g))
            expected += (g - expected) * 0.25f;
        else
            expected += (g + 1.0f - expected) * 0.25f;
        if (expected >= 1.0f)
            expected -= 1.0f;
        rig.Tick();
        EXPECT_NEAR(layer->GetRenderState().Turn, expected, 1e-5f) << tick;
    }
    EXPECT_GT(layer->GetRenderState().Turn, 0.0f);
    EXPECT_LT(layer->GetRenderState().Turn, 0.1f);
}

// The pattern time is taken back into 0 .. period by whole periods; an
// exact multiple of the period is the period itself, the phase 1.0 a
// repeated subtraction leaves, never 0.
TEST(MatrixLayer, TheTimeWrapsIntoItsPeriod)
{
    struct Case
    {
        const char* name;
        double time;
        double period;
        double seconds;
        double expected;
    };
    // After the long pause three whole periods go at once: 7.25 - 6 = 1.25. In the last row 0.5 is
    // a multiple of the period, but a period that does not outlast the tick gives 0 instead of the
    // period itself.
    const Case cases[] = {
        {"inside the period", 0.75, 2.0, 0.025, 0.75},
        {"at the period", 2.0, 2.0, 0.025, 2.0},
        {"twice the period", 4.0, 2.0, 0.025, 2.0},
        {"five times the period", 2.5, 0.5, 0.025, 0.5},
        {"past the period", 2.5, 2.0, 0.025, 0.5},
        {"after a long pause", 7.25, 2.0, 0.025, 1.25},
        {"zero", 0.0, 2.0, 0.025, 0.0},
        {"a period no longer than the tick", 0.5, 0.025, 0.025, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CMatrixLayer::WrapTime(c.time, c.period, c.seconds), c.expected) << c.name;
}

TEST(MatrixLayer, LetsGoOfItsPersonalityBeforeTheLibraryFreesIt)
{
    MatrixRig rig;
    rig.matrix->SetWidth(2);
    rig.matrix->SetHeight(2);
    CMatrixLayer* layer = rig.AddLayer(kStaticFill, CColourRgba(255, 0, 0));
    rig.Tick();
    ASSERT_EQ(rig.matrix->GetPixel(0, 0), CColourRgba(255, 0, 0, 255));
    CPersWheel* wheel = layer->GetPersonality().FindWheel(14);
    ASSERT_NE(wheel, nullptr);
    // Only a wheel is named here, yet the layer has to drop its whole model and the colour unit
    // built on it. Pointers kept into the personality would dangle once the library frees it.
    rig.engine->ForgetPersonality(wheel);
    EXPECT_EQ(layer->GetPersonality().GetModel(), nullptr);
    EXPECT_EQ(layer->GetUnit(EUnitSlot::Colour), nullptr);
    // Ticking on shows that a layer without a model can still be rendered: it adds nothing, and
    // the pixel that was red before is 0.
    rig.Tick(2);
    EXPECT_EQ(rig.matrix->GetPixel(0, 0).GetValue(), 0u);
}

TEST(MatrixLayer, WithoutItsPersonalityItStillSizesButDrawsNothing)
{
    // Passing false leaves the shipped factory files out of the library, so the layer finds no
    // "Internal Matrix" to play.
    MatrixRig rig(false);
    CMatrixLayer* layer = rig.AddLayer(kStaticFill, CColourRgba(255, 0, 0));
    ASSERT_NE(layer, nullptr);
    layer->SetWidth(3);
    layer->SetPosition(CPoint(2, 1));
    layer->SetLabel("Wash", false);
    rig.Tick(2);
    EXPECT_EQ(layer->GetWidth(), 3);
    EXPECT_EQ(layer->GetLabel(), "Wash");
    // The layer was moved to (2, 1), so this is its own top left pixel, where the red fill would
    // show if anything were drawn.
    EXPECT_EQ(rig.matrix->GetPixel(2, 1).GetValue(), 0u);
}

} // namespace
