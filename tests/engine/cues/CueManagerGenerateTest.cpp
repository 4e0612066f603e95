// The cue manager's generated cuelists. The chase steps of every order, the
// random order through its injectable source and, after srand(1), glibc's
// own draws read by python3 through ctypes. Then, over the engine with
// patched test fixtures and the program's selections, playbacks and options:
// chases and tests made by the ccGenerate macro from the fixture selection,
// their cues in list order for several personalities, their numbering kept
// by a save and reload, and a generated chase run on a fader, its dimmer
// bytes stepping from fixture to fixture.
#include "../EndToEndRig.h"
#include "../PatchedEngineRig.h"
#include "../RecordingParent.h"
#include "engine/Macro.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/options/Options.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/Universe.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "utils/colour/ColourRgba.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr uint32_t kForward = 0;
constexpr uint32_t kReversed = 1;
constexpr uint32_t kZigzag = 2;
constexpr uint32_t kSynchronous = 3;
constexpr uint32_t kRandom = 4;
constexpr uint32_t kFollow = 1;

// "{2} {1,3} {0,4}".
std::string StepsText(const std::vector<CCueManager::ChaseStep>& steps)
{
    std::string text;
    for (const CCueManager::ChaseStep& step : steps) {
        text += text.empty() ? "{" : " {";
        for (size_t i = 0; i < step.size(); ++i)
            text += (i ? "," : "") + std::to_string(step[i]);
        text += "}";
    }
    return text;
}

// The positions of one-position steps, "3 0 2 1".
std::string Order(const std::vector<CCueManager::ChaseStep>& steps)
{
    std::string text;
    for (const CCueManager::ChaseStep& step : steps) {
        EXPECT_EQ(step.size(), 1u);
        text += (text.empty() ? "" : " ") + (step.empty() ? std::string("?") : std::to_string(step[0]));
    }
    return text;
}

// A cue manager alone, as the steps need nothing else.
struct StepRig
{
    enginetest::RecordingParent parent;
    COptions options{&parent, COptionsHost{}};
    CCueManager manager{&parent, nullptr, &options};
};

TEST(CueGenerateSteps, EveryOrderStepsAsItsTableSays)
{
    struct Case
    {
        uint32_t order;
        uint32_t count;
        const char* steps;
    } const cases[] = {
        {kForward, 4, "{0} {1} {2} {3}"},
        {kForward, 1, "{0}"},
        {kReversed, 4, "{3} {2} {1} {0}"},
        {kReversed, 1, "{0}"},
        {kZigzag, 5, "{0} {1} {2} {3} {4} {3} {2} {1}"},
        {kZigzag, 3, "{0} {1} {2} {1}"},
        {kZigzag, 2, "{0} {1}"},
        {kZigzag, 1, "{0}"},
        {kSynchronous, 5, "{2} {1,3} {0,4}"},
        {kSynchronous, 6, "{3,2} {1,4} {0,5}"},
        {kSynchronous, 7, "{3} {2,4} {1,5} {0,6}"},
        {kSynchronous, 2, "{1,0}"},
        {kSynchronous, 1, "{0}"},
        // No target, or an order past the table: no step at all.
        {kForward, 0, ""},
        {kZigzag, 0, ""},
        {kSynchronous, 0, ""},
        {kRandom, 0, ""},
        {5, 4, ""},
        {0xFFFFFFFFu, 4, ""},
    };
    StepRig rig;
    for (const Case& c : cases)
        EXPECT_EQ(StepsText(rig.manager.MakeChaseSteps(c.order, c.count)), c.steps)
            << "order " << c.order << ", " << c.count << " targets";

    // A zigzag of n targets has 2n - 2 steps.
    for (uint32_t n = 3; n < 40; ++n)
        EXPECT_EQ(rig.manager.MakeChaseSteps(kZigzag, n).size(), 2 * n - 2) << n;
}

TEST(CueGenerateSteps, RandomVisitsEveryTargetOnceDrawingFromItsSource)
{
    StepRig rig;
    // rand() as it stands: a permutation, whatever it draws.
    for (uint32_t n = 1; n <= 33; ++n) {
        const std::vector<CCueManager::ChaseStep> steps = rig.manager.MakeChaseSteps(kRandom, n);
        std::vector<uint32_t> visited;
        for (const CCueManager::ChaseStep& step : steps) {
            ASSERT_EQ(step.size(), 1u);
            visited.push_back(step[0]);
        }
        std::sort(visited.begin(), visited.end());
        std::vector<uint32_t> all(n);
        for (uint32_t i = 0; i < n; ++i)
            all[i] = i;
        EXPECT_EQ(visited, all) << n;
    }

    // A source of its own: each draw picks the pool entry at draw modulo the
    // pool's size, and the pool closes up behind it.
    struct Case
    {
        std::vector<int> draws;
        uint32_t count;
        const char* order;
    } const cases[] = {
        {{0}, 4, "0 1 2 3"},
        {{5}, 4, "1 3 2 0"},                 // 5%4=1 of 0123, 5%3=2 of 023, 5%2=1 of 02
        {{3, 2, 1, 0}, 4, "3 2 1 0"},        // always the last entry
        {{2147483647}, 3, "1 2 0"},          // RAND_MAX: 1 of 012, then 1 of 02
        {{-1}, 3, "0 2 1"},                  // taken as unsigned: 4294967295
    };
    for (const Case& c : cases) {
        size_t next = 0;
        rig.manager.SetRandomSource([&] { return c.draws[next++ % c.draws.size()]; });
        EXPECT_EQ(Order(rig.manager.MakeChaseSteps(kRandom, c.count)), c.order);
        EXPECT_EQ(next, c.count) << "one draw per step";
    }
}

TEST(CueGenerateSteps, RandomAfterSrandOneFollowsGlibcsDraws)
{
    // glibc's rand() after srand(1), drawn by python3 through ctypes; each
    // draw picks from the pool as the generator does.
    const char* script =
        "import ctypes\n"
        "libc = ctypes.CDLL('libc.so.6')\n"
        "libc.srand(1)\n"
        "for n in (7, 12, 30):\n"
        "    pool = list(range(n))\n"
        "    print(' '.join(str(pool.pop(libc.rand() % len(pool))) for _ in range(n)))\n";
    std::string output;
    ASSERT_TRUE(RunCommand("python3 -c \"" + std::string(script) + "\"", &output));
    std::vector<std::string> expected;
    for (size_t start = 0; start < output.size();) {
        const size_t end = output.find('\n', start);
        expected.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    ASSERT_EQ(expected.size(), 3u) << output;

    StepRig rig;
    std::srand(1);
    std::vector<std::string> drawn;
    for (uint32_t n : {7u, 12u, 30u})
        drawn.push_back(Order(rig.manager.MakeChaseSteps(kRandom, n)));
    EXPECT_EQ(drawn, expected);
}

// ---------------------------------------------------------------------------
// Over the engine

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr const char* kMovingHead = "\"Test Units A\" \"Moving Head\" \"-\" \"-1\"";
constexpr const char* kSpot16 = "\"Test Fixtures\" \"Spot 16\" \"-\" \"-1\"";
constexpr const char* kRgbPar = "\"Test Fixtures\" \"RGB Par\" \"-\" \"-1\"";
constexpr const char* kBar4 = "\"Test Fixtures\" \"Pixel Bar 12\" \"4 Cells\" \"-1\"";
constexpr const char* kDimmerColour8 = "\"Test Generator\" \"Dimmer Colour 8\" \"-\" \"-1\"";

// A value as the tests write it: floats as %g, unsigned numbers, colours "r,g,b".
std::string Text(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Float: {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value.GetFloat()));
        return text;
    }
    case ArgumentKind::Unsigned:
        return "u" + std::to_string(value.GetUnsigned());
    case ArgumentKind::Colour: {
        const CColourRgba rgba = value.GetColour().ToRgba();
        return std::to_string(rgba.GetRed()) + "," + std::to_string(rgba.GetGreen()) + "," +
               std::to_string(rgba.GetBlue());
    }
    default:
        return "kind" + std::to_string(value.GetKind());
    }
}

// The values of the feature in a cue's streams, in target order; "-" for a
// stream without that change.
std::string Values(const CCue& cue, uint32_t feature)
{
    std::string text;
    for (uint32_t s = 0; s < cue.GetStreamCount(); ++s) {
        const CCueChange* change = cue.GetStream(s)->FindChange(feature);
        text += (s ? " " : "") + (change ? Text(change->GetValue()) : std::string("-"));
    }
    return text;
}

// One test cue: "feature=value" when all its streams hold the same single
// change, with " d" for a one-second delay; anything else spelled out.
std::string TestCue(const CCue& cue)
{
    std::string text;
    for (uint32_t s = 0; s < cue.GetStreamCount(); ++s) {
        const CCueStream* stream = cue.GetStream(s);
        std::string one;
        for (uint32_t k = 0; k < stream->GetChangeCount(); ++k)
            one += (k ? "+" : "") + std::to_string(stream->GetChange(k)->GetAttribute()) + "=" +
                   Text(stream->GetChange(k)->GetValue());
        if (s == 0)
            text = one;
        else if (one != text)
            return "streams differ: " + text + " / " + one;
    }
    if (cue.GetCondition() != kFollow)
        text += " condition " + std::to_string(cue.GetCondition());
    const double delay = cue.GetDelay().GetTotalSeconds();
    if (delay == 1.0)
        text += " d";
    else if (delay != 0.0)
        text += " delay " + std::to_string(delay);
    return text;
}

std::vector<std::string> TestCues(const CCuelist& list)
{
    std::vector<std::string> cues;
    for (uint32_t c = 0; c < list.GetCount(); ++c)
        cues.push_back(TestCue(*list.GetCue(c)));
    return cues;
}

// Consecutive cues of one feature: "36x11 27x11 ...".
std::string FeatureRuns(const CCuelist& list)
{
    std::string text;
    uint32_t last = 0;
    int run = 0;
    auto flush = [&] {
        if (run)
            text += (text.empty() ? "" : " ") + std::to_string(last) + "x" + std::to_string(run);
    };
    for (uint32_t c = 0; c < list.GetCount(); ++c) {
        const CCueStream* stream = list.GetCue(c)->GetStream(0);
        const uint32_t feature = stream && stream->GetChangeCount() ? stream->GetChange(0)->GetAttribute() : 999;
        if (run && feature == last) {
            ++run;
            continue;
        }
        flush();
        last = feature;
        run = 1;
    }
    flush();
    return text;
}

// Every cue's number and every change, in list order.
std::string Describe(const CCuelist& list)
{
    std::string text;
    for (uint32_t c = 0; c < list.GetCount(); ++c) {
        const CCue* cue = list.GetCue(c);
        text += cue->GetNumber().ToText() + ":";
        for (uint32_t s = 0; s < cue->GetStreamCount(); ++s)
            for (uint32_t k = 0; k < cue->GetStream(s)->GetChangeCount(); ++k) {
                const CCueChange* change = cue->GetStream(s)->GetChange(k);
                text += " " + std::to_string(s) + "/" + std::to_string(change->GetAttribute()) + "=" +
                        Text(change->GetValue());
            }
        text += ";";
    }
    return text;
}

std::vector<std::string> Numbers(const CCuelist& list)
{
    std::vector<std::string> numbers;
    for (uint32_t c = 0; c < list.GetCount(); ++c)
        numbers.push_back(list.GetCue(c)->GetNumber().ToText());
    return numbers;
}

std::vector<std::string> OneToN(uint32_t n)
{
    std::vector<std::string> numbers;
    for (uint32_t i = 1; i <= n; ++i)
        numbers.push_back(std::to_string(i) + ".0");
    return numbers;
}

// An engine ticked on the test's thread with patched fixtures and the
// program's selections, cue manager and playbacks.
class CueGenerateEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::Options, EPartSlot::GroupManager, EPartSlot::SelectionFixture,
                                                   EPartSlot::SelectionCuelist, EPartSlot::SelectionPlayback,
                                                   EPartSlot::CueManager, EPartSlot::PlaybackManager}),
            false);
        cues = engine->GetCueManager();
        selection = engine->GetSelectionFixture();
        options = engine->GetOptionsPart();
        ASSERT_NE(cues, nullptr);
        ASSERT_NE(selection, nullptr);
        ASSERT_NE(options, nullptr);
    }
    void TearDown() override { engine.reset(); }

    // Patches the fixtures, one personality text each, and returns them in patch order.
    std::vector<CFixture*> Patch(const std::vector<const char*>& personalities)
    {
        const int32_t before = patched.fixtures->GetCount();
        for (const char* personality : personalities)
            enginetest::PostFixtures(*engine, personality, 1);
        const auto wanted = before + static_cast<int32_t>(personalities.size());
        EXPECT_TRUE(enginetest::TickUntil(*engine, [&] { return patched.fixtures->GetCount() >= wanted; }));
        enginetest::RunTicks(*engine, 2);
        std::vector<CFixture*> made;
        for (int32_t i = before; i < patched.fixtures->GetCount(); ++i)
            made.push_back(patched.fixtures->GetFixture(i));
        return made;
    }

    void Select(const std::vector<CFixtureSub*>& items) { selection->SetList(items); }

    template <class Fixture>
    static std::vector<CFixtureSub*> Items(const std::vector<Fixture*>& fixtures)
    {
        return std::vector<CFixtureSub*>(fixtures.begin(), fixtures.end());
    }

    // ccGenerate with the value, as the cue-manager proxy sends it.
    void Generate(const CArgument& value)
    {
        CMacro generate(EObjectType::CueManager, ECommand::ccGenerate);
        generate.SetValue(value);
        enginetest::PostMacro(*engine, generate);
        engine->RunTick();
    }
    void Generate(uint32_t kind) { Generate(CArgument::CArgumentOfUnsigned(kind)); }

    CCuelist* Last() const { return cues->GetCount() ? cues->GetCuelist(cues->GetCount() - 1) : nullptr; }

    static std::vector<std::string> TargetLabels(const CCuelist& list)
    {
        std::vector<std::string> labels;
        for (uint32_t t = 0; t < list.GetCountTarget(); ++t)
            labels.push_back(list.GetTarget(static_cast<int32_t>(t))->GetLabel());
        return labels;
    }
    template <class Fixture>
    static std::vector<std::string> FixtureLabels(const std::vector<Fixture*>& fixtures)
    {
        std::vector<std::string> labels;
        for (Fixture* fixture : fixtures)
            labels.push_back(fixture->GetLabel());
        return labels;
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CSelectionFixture* selection = nullptr;
    COptions* options = nullptr;
};

TEST_F(CueGenerateEngine, AChaseLightsOneSelectedFixturePerCueAndIsSelected)
{
    const std::vector<CFixture*> spots = Patch({kCmySpot, kCmySpot, kCmySpot, kCmySpot});
    ASSERT_EQ(spots.size(), 4u);
    Select(Items(spots));
    Generate(CCueManager::kGenerateChase);

    ASSERT_EQ(cues->GetCount(), 1);
    CCuelist* chase = cues->GetCuelist(0);
    EXPECT_EQ(chase->GetLabel(), "Chase01");
    EXPECT_TRUE(chase->GetChase());
    EXPECT_FLOAT_EQ(chase->GetAttack(), 0.5f);
    EXPECT_EQ(TargetLabels(*chase), FixtureLabels(spots));
    ASSERT_EQ(chase->GetCount(), 4u);
    EXPECT_EQ(Numbers(*chase), OneToN(4));
    const char* const rows[] = {"1 0 0 0", "0 1 0 0", "0 0 1 0", "0 0 0 1"};
    for (uint32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(Values(*chase->GetCue(c), Feature::Dimmer), rows[c]) << "cue " << c;
        for (uint32_t s = 0; s < 4; ++s)
            EXPECT_EQ(chase->GetCue(c)->GetStream(s)->GetChangeCount(), 1u) << "only the attribute";
    }
    EXPECT_EQ(engine->GetSelectionCuelist()->GetItems(), std::vector<CCuelist*>{chase});

    // The next one beside it, from the selection in its own order.
    Select({spots[2], spots[0]});
    Generate(CCueManager::kGenerateChase);
    ASSERT_EQ(cues->GetCount(), 2);
    CCuelist* second = cues->GetCuelist(1);
    EXPECT_EQ(second->GetLabel(), "Chase02");
    EXPECT_EQ(TargetLabels(*second), (std::vector<std::string>{spots[2]->GetLabel(), spots[0]->GetLabel()}));
    ASSERT_EQ(second->GetCount(), 2u);
    EXPECT_EQ(Values(*second->GetCue(0), Feature::Dimmer), "1 0");
    EXPECT_EQ(Values(*second->GetCue(1), Feature::Dimmer), "0 1");
    EXPECT_EQ(engine->GetSelectionCuelist()->GetItems(), std::vector<CCuelist*>{second});
}

TEST_F(CueGenerateEngine, AChaseTakesTheOptionsOrderAttributeAndValues)
{
    const std::vector<CFixture*> spots = Patch({kCmySpot, kCmySpot, kCmySpot, kCmySpot, kCmySpot});
    ASSERT_EQ(spots.size(), 5u);
    Select(Items(spots));
    struct Case
    {
        uint32_t feature;
        uint32_t order;
        std::vector<std::string> rows;
    } const cases[] = {
        // Colour RGB: white on, black off.
        {Feature::ColourRgb,
         kSynchronous,
         {"0,0,0 0,0,0 255,255,255 0,0,0 0,0,0", "0,0,0 255,255,255 0,0,0 255,255,255 0,0,0",
          "255,255,255 0,0,0 0,0,0 0,0,0 255,255,255"}},
        // A gobo: slot 1 on, slot 0 off.
        {Feature::Gobo1,
         kZigzag,
         {"u1 u0 u0 u0 u0", "u0 u1 u0 u0 u0", "u0 u0 u1 u0 u0", "u0 u0 u0 u1 u0", "u0 u0 u0 u0 u1", "u0 u0 u0 u1 u0",
          "u0 u0 u1 u0 u0", "u0 u1 u0 u0 u0"}},
        {Feature::Dimmer, kReversed, {"0 0 0 0 1", "0 0 0 1 0", "0 0 1 0 0", "0 1 0 0 0", "1 0 0 0 0"}},
        // An order past the table: the targets and no cue.
        {Feature::Dimmer, 5, {}},
        // "Parked" names no attribute a cue can change: the targets and no cue.
        {Feature::Parked, kForward, {}},
    };
    for (const Case& c : cases) {
        options->SetGeneratorAttribute(c.feature);
        options->SetGeneratorOrder(c.order);
        Generate(CCueManager::kGenerateChase);
        CCuelist* chase = Last();
        ASSERT_NE(chase, nullptr);
        EXPECT_EQ(chase->GetCountTarget(), 5u);
        std::vector<std::string> rows;
        for (uint32_t k = 0; k < chase->GetCount(); ++k)
            rows.push_back(Values(*chase->GetCue(k), c.feature));
        EXPECT_EQ(rows, c.rows) << chase->GetLabel();
    }
    EXPECT_EQ(cues->GetCuelist(3)->GetLabel(), "Chase04");

    // Values set by hand after the attribute win over its own pair.
    options->SetGeneratorAttribute(Feature::Dimmer);
    options->SetGeneratorOrder(kForward);
    options->SetGeneratorValueOn(CArgument::CArgumentOfFloat(0.75f));
    options->SetGeneratorValueOff(CArgument::CArgumentOfFloat(0.25f));
    Select({spots[0], spots[1]});
    Generate(CCueManager::kGenerateChase);
    ASSERT_EQ(Last()->GetCount(), 2u);
    EXPECT_EQ(Values(*Last()->GetCue(0), Feature::Dimmer), "0.75 0.25");
    EXPECT_EQ(Values(*Last()->GetCue(1), Feature::Dimmer), "0.25 0.75");
}

TEST_F(CueGenerateEngine, AChaseTakesSubFixturesATestOnlyWholeFixtures)
{
    const std::vector<CFixture*> made = Patch({kBar4, kDimmerColour8});
    ASSERT_EQ(made.size(), 2u);
    CFixture* bar = made[0];
    CFixture* spot = made[1];
    ASSERT_GE(bar->GetSubCount(), 2);
    Select({bar->GetSub(1), spot, bar->GetSub(0)});

    Generate(CCueManager::kGenerateChase);
    CCuelist* chase = Last();
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(TargetLabels(*chase),
              (std::vector<std::string>{bar->GetSub(1)->GetLabel(), spot->GetLabel(), bar->GetSub(0)->GetLabel()}));
    EXPECT_EQ(chase->GetCount(), 3u);

    // The personality is the first whole fixture's, though a sub came first.
    Generate(CCueManager::kGenerateTest);
    CCuelist* test = Last();
    ASSERT_NE(test, chase);
    EXPECT_EQ(test->GetLabel(), "Test01");
    EXPECT_EQ(TargetLabels(*test), std::vector<std::string>{spot->GetLabel()});
    EXPECT_EQ(FeatureRuns(*test), "17x41 3x21");
}

TEST_F(CueGenerateEngine, NothingToGenerateFromGivesEmptyCuelistsAndOtherValuesNone)
{
    const std::vector<CFixture*> made = Patch({kBar4});
    ASSERT_EQ(made.size(), 1u);

    // An empty selection.
    Select({});
    Generate(CCueManager::kGenerateChase);
    Generate(CCueManager::kGenerateTest);
    ASSERT_EQ(cues->GetCount(), 2);
    struct Expect
    {
        const char* label;
        bool chase;
    } const empties[] = {{"Chase01", true}, {"Test01", false}};
    for (int32_t i = 0; i < 2; ++i) {
        const CCuelist* list = cues->GetCuelist(i);
        EXPECT_EQ(list->GetLabel(), empties[i].label);
        EXPECT_EQ(list->GetChase(), empties[i].chase) << empties[i].label;
        EXPECT_EQ(list->GetCountTarget(), 0u) << empties[i].label;
        EXPECT_EQ(list->GetCount(), 0u) << empties[i].label;
    }

    // Only sub-fixtures: a test has no whole fixture to read, so no target and no cue.
    Select({made[0]->GetSub(0), made[0]->GetSub(1)});
    Generate(CCueManager::kGenerateTest);
    ASSERT_EQ(cues->GetCount(), 3);
    EXPECT_EQ(Last()->GetLabel(), "Test02");
    EXPECT_EQ(Last()->GetCountTarget(), 0u);
    EXPECT_EQ(Last()->GetCount(), 0u);

    // Other values, or values of another kind, make nothing.
    for (const CArgument& value : {CArgument::CArgumentOfUnsigned(2), CArgument::CArgumentOfUnsigned(0xFFFFFFFFu),
                                   CArgument::CArgumentOfFloat(0.0f), CArgument::CArgumentOfString("0")})
        Generate(value);
    EXPECT_EQ(cues->GetCount(), 3);
}

TEST_F(CueGenerateEngine, ATestOfADimmerAndAnEightSlotWheelPlaysTheWheelThenTheDimmer)
{
    const std::vector<CFixture*> spots = Patch({kDimmerColour8, kDimmerColour8, kCmySpot});
    ASSERT_EQ(spots.size(), 3u);
    Select(Items(spots));
    Generate(CCueManager::kGenerateTest);

    CCuelist* test = Last();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetLabel(), "Test01");
    EXPECT_FALSE(test->GetChase());
    EXPECT_EQ(TargetLabels(*test), FixtureLabels(spots)) << "every whole fixture, whatever its personality";

    // Made first: 10 x (dimmer on, off) and on once more; then 5 rounds of
    // the eight slots and slot 0, each a second after the last. Each cue
    // went in front, so the list plays them backwards.
    std::vector<std::string> expected;
    expected.push_back("17=u0 d");
    for (int round = 0; round < 5; ++round)
        for (int slot = 7; slot >= 0; --slot)
            expected.push_back("17=u" + std::to_string(slot) + " d");
    expected.push_back("3=1");
    for (int cycle = 0; cycle < 10; ++cycle) {
        expected.push_back("3=0");
        expected.push_back("3=1");
    }
    EXPECT_EQ(TestCues(*test), expected);
    EXPECT_EQ(FeatureRuns(*test), "17x41 3x21");

    // Numbered in the order they play, as a reload would number them.
    EXPECT_EQ(Numbers(*test), OneToN(62));
}

TEST_F(CueGenerateEngine, ATestCoversEveryToggleColourMixAndWheelInItsOrder)
{
    struct Case
    {
        const char* personality;
        // Runs of one feature, in list order.
        const char* runs;
    } const cases[] = {
        // Prism, gobo and colour wheels (4 slots), then strobe, zoom, frost,
        // focus, iris and dimmer: the reverse of the order they are made.
        {kSpot16, "36x11 27x11 17x21 11x20 9x20 10x20 8x20 6x20 3x21"},
        // Two gobo and two colour wheels each under the first feature of
        // their family, then the colour mix by cyan, the strobe and the dimmer.
        {kCmySpot, "27x27 17x27 16x40 11x20 3x21"},
        // Red, green and blue ranges: the RGB test alone.
        {kRgbPar, "14x40"},
        // Nothing the test knows: targets and no cue.
        {kMovingHead, ""},
    };
    for (const Case& c : cases) {
        const std::vector<CFixture*> made = Patch({c.personality});
        ASSERT_EQ(made.size(), 1u);
        Select(Items(made));
        Generate(CCueManager::kGenerateTest);
        CCuelist* test = Last();
        ASSERT_NE(test, nullptr);
        EXPECT_EQ(test->GetCountTarget(), 1u) << c.personality;
        EXPECT_EQ(FeatureRuns(*test), c.runs) << c.personality;
        EXPECT_EQ(Numbers(*test), OneToN(test->GetCount())) << c.personality;
        for (uint32_t k = 0; k < test->GetCount(); ++k)
            EXPECT_EQ(test->GetCue(k)->GetCondition(), kFollow) << c.personality << " cue " << k;
    }

    // The CMY spot's list in detail: the second wheels (two slots) come
    // first under the family's first feature, then the first ones (three).
    const CCuelist* cmy = cues->GetCuelist(1);
    std::vector<std::string> gobos;
    std::vector<std::string> colours;
    std::vector<std::string> mixes;
    for (uint32_t k = 0; k < cmy->GetCount(); ++k) {
        const std::string cue = TestCue(*cmy->GetCue(k));
        if (k < 27)
            gobos.push_back(cue);
        else if (k < 54)
            colours.push_back(cue);
        else if (k < 58)
            mixes.push_back(cue);
    }
    auto wheel = [](uint32_t feature, std::vector<int> slots) {
        std::vector<std::string> cues;
        for (int slot : slots)
            cues.push_back(std::to_string(feature) + "=u" + std::to_string(slot) + " d");
        return cues;
    };
    const std::vector<int> twoThenThree = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0};
    EXPECT_EQ(gobos, wheel(Feature::Gobo1, twoThenThree));
    EXPECT_EQ(colours, wheel(Feature::Colour1, twoThenThree));
    // One cycle of the colour mix by cyan, backwards.
    EXPECT_EQ(mixes, (std::vector<std::string>{"16=255,255,255", "16=255,255,0", "16=255,0,115", "16=87,253,233"}));
    EXPECT_EQ(cmy->GetCue(54)->GetStream(0)->GetChange(0)->GetValue().GetKind(), ArgumentKind::Colour);

    // The RGB par's first cycle: white, blue, green, red.
    const CCuelist* rgb = cues->GetCuelist(2);
    ASSERT_GE(rgb->GetCount(), 8u);
    std::vector<std::string> cycle;
    for (uint32_t k = 0; k < 8; ++k)
        cycle.push_back(TestCue(*rgb->GetCue(k)));
    EXPECT_EQ(cycle, (std::vector<std::string>{"14=255,255,255", "14=0,0,255", "14=0,255,0", "14=255,0,0",
                                               "14=255,255,255", "14=0,0,255", "14=0,255,0", "14=255,0,0"}));
}

TEST_F(CueGenerateEngine, GeneratedListsKeepTheirOrderThroughASaveAndReload)
{
    const std::vector<CFixture*> made = Patch({kCmySpot, kCmySpot, kCmySpot});
    ASSERT_EQ(made.size(), 3u);
    Select(Items(made));
    options->SetGeneratorOrder(kZigzag);
    Generate(CCueManager::kGenerateChase);
    Generate(CCueManager::kGenerateTest);
    ASSERT_EQ(cues->GetCount(), 2);

    for (int32_t i = 0; i < 2; ++i) {
        CCuelist* generated = cues->GetCuelist(i);
        ASSERT_GE(generated->GetCount(), 4u);
        TiXmlElement element("cuelist");
        generated->WriteXml(&element);
        CCuelist* reloaded = cues->CreateCuelist("", -1, true);
        reloaded->ReadXml(&element);
        EXPECT_EQ(Describe(*reloaded), Describe(*generated)) << generated->GetLabel();
        EXPECT_EQ(TestCues(*reloaded), TestCues(*generated)) << generated->GetLabel();
    }
}

TEST_F(CueGenerateEngine, AGeneratedChaseOnAFaderStepsTheDimmersFromFixtureToFixture)
{
    const std::vector<CFixture*> spots = Patch({kDimmerColour8, kDimmerColour8, kDimmerColour8});
    ASSERT_EQ(spots.size(), 3u);
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return enginetest::FixturesPatched(patched, 3); }));
    CUniverse* universe = patched.universes->GetUniverse(0);
    ASSERT_NE(universe, nullptr);
    std::vector<uint32_t> dimmers;
    for (const CFixture* spot : spots)
        dimmers.push_back(spot->GetAddress().GetStartChannel());

    Select(Items(spots));
    Generate(CCueManager::kGenerateChase);
    ASSERT_NE(Last(), nullptr);
    ASSERT_EQ(Last()->GetLabel(), "Chase01");

    // As the user interface assigns a cuelist to a fader.
    CPlaybackManager* playbacks = engine->GetPlaybackManager();
    playbacks->Clear();
    CMacro assign(EObjectType::PlaybackFader, 311);
    assign.SetIndex0(0);
    assign.SetIndex1(0);
    assign.SetValue(CArgument::CArgumentOfString("Chase01"));
    enginetest::PostMacro(*engine, assign);
    engine->RunTick();
    CPlayback* fader = playbacks->GetPlayback(0, 0);
    ASSERT_NE(fader, nullptr);
    ASSERT_EQ(fader->GetCuelist(), Last());
    fader->SetLevel(1.0f);
    engine->RunTick();
    for (uint32_t channel : dimmers)
        EXPECT_EQ(universe->GetLevel(static_cast<int32_t>(channel) - 1), 0) << "nothing runs before Go";

    fader->Go();
    // Which fixture stands at full with the others dark, each time that changes.
    std::vector<int> lit;
    int rising = 0;
    for (int tick = 0; tick < 40 * 8; ++tick) {
        engine->RunTick();
        int full = -1;
        int dark = 0;
        for (size_t i = 0; i < dimmers.size(); ++i) {
            const int level = universe->GetLevel(static_cast<int32_t>(dimmers[i]) - 1);
            if (level == 255)
                full = static_cast<int>(i);
            else if (level == 0)
                ++dark;
            else
                ++rising;
        }
        if (full >= 0 && dark == 2 && (lit.empty() || lit.back() != full))
            lit.push_back(full);
    }
    ASSERT_GE(lit.size(), 6u) << "steps seen";
    for (size_t k = 0; k < lit.size(); ++k)
        EXPECT_EQ(lit[k], static_cast<int>(k % 3)) << "step " << k;
    EXPECT_GT(rising, 0) << "with an attack of one half the steps fade";
}

} // namespace
