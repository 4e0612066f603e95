// How a cuelist hands light over from one cue to the next on patched spots,
// tick by tick against the python model of the run (cue_models.py "run"):
// a Wait cue started alongside, the first cue's returns to home, a speed
// that changes or stops, a delay counted on Go and a wait set on a Wait cue.
// What the fixtures show is read from their stacks as they merge them.
#include "../PatchedEngineRig.h"
#include "CueRig.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/AttributeSources.h"
#include "engine/fixtures/AttributeStacks.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/fixtures/SourceContribution.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kSpot = "\"Test Fixtures\" \"Spot 16\" \"-\" \"-1\"";
constexpr double kPeriod = 0.025;

// What a fixture shows of a feature, merged as the fixture merges its
// contributions (no programmer here): its own default with none, the
// highest of the HTP ones and the newest LTP one for an HTP attribute,
// else the front one.
float Shown(const CFixtureSub* fixture, uint32_t feature)
{
    const CAttributeSources* stack = fixture->GetStacks().Find(static_cast<int32_t>(feature));
    if (!stack || stack->GetQueue().empty())
        return const_cast<CFixtureSub*>(fixture)->GetDefaultValue(static_cast<int32_t>(feature)).GetFloat();
    const auto& queue = stack->GetQueue();
    float result = queue.front().value.GetFloat();
    if (CAttributeSources::IsHtpAttribute(stack->GetAttribute()))
        for (size_t i = 1; i < queue.size() && queue[i - 1].precedence != SourcePrecedence::Ltp; ++i)
            result = std::max(result, queue[i].value.GetFloat());
    return result;
}

std::string Text(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

struct CueSetup
{
    uint32_t condition; // 0 Halt, 1 Follow, 2 Wait
    double wait, delay, fadeIn, fadeOut;
    std::map<std::string, float> set; // "A.3": fixture A, feature 3
};

struct Event
{
    int tick;
    std::string what; // "go", "speed", "jump"
    double value = 0;
};

struct HandOverRow
{
    const char* name;
    std::vector<CueSetup> cues;
    std::vector<Event> events;
    int ticks;
    std::vector<std::string> watch;
    bool waitFromFile = false; // the cues' waits reach the engine through a show file
};

void PrintTo(const HandOverRow& row, std::ostream* out)
{
    *out << row.name;
}

const char* ConditionName(uint32_t condition)
{
    return condition == 2 ? "Wait" : condition == 1 ? "Follow" : "Halt";
}

class CuelistHandOver : public ::testing::TestWithParam<HandOverRow>
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::SelectionCuelist, EPartSlot::CueManager}), false);
        enginetest::PostFixtures(*engine, kSpot, 2);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 2); ++i)
            engine->RunTick();
        ASSERT_EQ(patched.fixtures->GetCount(), 2);
        fixtures["A"] = patched.fixtures->GetFixture(0);
        fixtures["B"] = patched.fixtures->GetFixture(1);
        cues = engine->GetCueManager();
    }
    void TearDown() override { engine.reset(); }

    static std::pair<std::string, uint32_t> Key(const std::string& key)
    {
        const size_t dot = key.find('.');
        return {key.substr(0, dot), static_cast<uint32_t>(std::stoul(key.substr(dot + 1)))};
    }

    // The cuelist of the row, with one target per fixture (A, then B).
    CCuelist* Build(const HandOverRow& row)
    {
        CCuelist* cuelist = cues->CreateCuelist("Hand over", -1, false);
        cuelist->AddTargetOfFixture(fixtures["A"], true);
        cuelist->AddTargetOfFixture(fixtures["B"], true);
        for (const CueSetup& setup : row.cues) {
            CCue* cue = cuelist->AddCue(-1, false, true);
            cue->SetCondition(setup.condition);
            cue->SetWait(CTime(setup.wait));
            cue->SetDelay(CTime(setup.delay), true);
            cue->SetFadeIn(CTime(setup.fadeIn), true);
            cue->SetFadeOut(CTime(setup.fadeOut), true);
            for (const auto& [key, value] : setup.set) {
                const auto [fixture, feature] = Key(key);
                cue->GetStream(fixture == "A" ? 0 : 1)
                    ->GetOrAddChange(feature, true)
                    ->SetValue(CArgument::CArgumentOfFloat(value));
            }
        }
        if (!row.waitFromFile)
            return cuelist;
        // Written and read back into a cuelist of its own: the waits come
        // from the file, as a show loads them.
        TiXmlElement element("cuelist");
        cuelist->WriteXml(&element);
        cues->RemoveCuelist(cuelist);
        CCuelist* loaded = cues->CreateCuelist("Loaded", -1, false);
        loaded->ReadXml(&element);
        return loaded;
    }

    std::string Scenario(const HandOverRow& row) const
    {
        std::ostringstream json;
        json << "{\"period\": " << kPeriod << ", \"ticks\": " << row.ticks << ", \"watch\": [";
        std::map<std::string, bool> keys;
        for (size_t i = 0; i < row.watch.size(); ++i) {
            json << (i ? ", " : "") << '"' << row.watch[i] << '"';
            keys[row.watch[i]] = true;
        }
        json << "], \"cues\": [";
        for (size_t i = 0; i < row.cues.size(); ++i) {
            const CueSetup& cue = row.cues[i];
            json << (i ? ", " : "") << "{\"condition\": \"" << ConditionName(cue.condition)
                 << "\", \"wait\": " << cue.wait << ", \"delay\": " << cue.delay << ", \"in\": " << cue.fadeIn
                 << ", \"out\": " << cue.fadeOut << ", \"set\": {";
            bool first = true;
            for (const auto& [key, value] : cue.set) {
                json << (first ? "" : ", ") << '"' << key << "\": " << Text(value);
                first = false;
                keys[key] = true;
            }
            json << "}}";
        }
        // The fixtures' own values before the run, and the home values the
        // first cue returns to.
        json << "], \"shown\": {";
        bool first = true;
        for (const auto& [key, unused] : keys) {
            const auto [fixture, feature] = Key(key);
            json << (first ? "" : ", ") << '"' << key << "\": " << Text(Shown(fixtures.at(fixture), feature));
            first = false;
        }
        json << "}, \"home\": {";
        first = true;
        for (const auto& [key, unused] : keys) {
            const auto [fixture, feature] = Key(key);
            CArgument home;
            DefaultFeatureValue(fixtures.at(fixture)->GetPersonality().GetClass(), feature, home);
            json << (first ? "" : ", ") << '"' << key << "\": " << Text(home.GetFloat());
            first = false;
        }
        json << "}, \"events\": [";
        for (size_t i = 0; i < row.events.size(); ++i) {
            const Event& event = row.events[i];
            json << (i ? ", " : "") << '[' << event.tick << ", \"" << event.what << '"';
            if (event.what != "go")
                json << ", " << event.value;
            json << ']';
        }
        json << "]}";
        return json.str();
    }

    // Runs the row on the engine; one line per tick as the model prints it.
    std::vector<std::string> Play(const HandOverRow& row, CCuelist* cuelist)
    {
        std::vector<std::string> lines;
        float speed = 0.5f;
        for (int k = 1; k <= row.ticks; ++k) {
            for (const Event& event : row.events) {
                if (event.tick != k)
                    continue;
                if (event.what == "go")
                    cuelist->Go();
                else if (event.what == "jump")
                    cuelist->Jump(static_cast<uint32_t>(event.value), false);
                else if (event.what == "speed")
                    speed = static_cast<float>(event.value);
            }
            cuelist->SetTicked(false);
            cuelist->Tick(false, kPeriod, speed, 1.0f, 0.0f);
            std::string line;
            for (const std::string& key : row.watch) {
                const auto [fixture, feature] = Key(key);
                line += (line.empty() ? "" : " ") + Text(Shown(fixtures.at(fixture), feature));
            }
            lines.push_back(line);
        }
        return lines;
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    std::map<std::string, CFixtureSub*> fixtures;
};

TEST_P(CuelistHandOver, MatchesTheModelTickByTick)
{
    const HandOverRow& row = GetParam();
    CCuelist* cuelist = Build(row);
    ASSERT_NE(cuelist, nullptr);
    const std::vector<std::string> model = cuetest::RunModel("run '" + Scenario(row) + "'");
    ASSERT_EQ(model.size(), static_cast<size_t>(row.ticks)) << Scenario(row);
    const std::vector<std::string> played = Play(row, cuelist);
    for (int k = 0; k < row.ticks; ++k)
        ASSERT_EQ(played[static_cast<size_t>(k)], model[static_cast<size_t>(k)]) << "tick " << k + 1;
}

const HandOverRow kRows[] = {
    // Cue 1 holds A at full; the Wait cue beside it fades A from there to
    // half, without first dropping to black.
    {"WaitCueAlongsideOnALitFixture",
     {{0, 0, 0, 0, 0, {{"A.3", 1.0f}}}, {2, 0, 0, 1, 1, {{"A.3", 0.5f}}}},
     {{1, "go"}},
     60,
     {"A.3"}},
    // Back to cue 1: the zoom and the dimmer that only later cues set
    // return home from where they stand, over cue 1's own times.
    {"LoopBackToCueOneWithLaterCuesOnZoomAndDimmer",
     {{0, 0, 0, 1, 1, {{"A.3", 1.0f}}},
      {0, 0, 0, 0.5, 0.5, {{"A.9", 0.8f}, {"B.3", 0.76f}}},
      {0, 0, 0, 0.5, 0.5, {{"A.3", 0.3f}}}},
     {{1, "go"}, {50, "go"}, {80, "go"}, {110, "go"}},
     170,
     {"A.3", "A.9", "B.3"}},
    // Cue 1 fades A up over 2 s and returns B home; the Wait cue beside it
    // takes B over at once, shows it and runs only once.
    {"TwoFixturesWithAWaitCueUnderCueOnesFade",
     {{0, 0, 0, 2, 2, {{"A.3", 1.0f}}}, {2, 0, 0, 0.5, 0.5, {{"B.3", 0.9f}}}, {0, 0, 0, 0, 0, {{"B.3", 0.2f}}}},
     {{1, "go"}},
     110,
     {"A.3", "B.3"}},
    // A new speed mid-fade: both running cues go on from where they are,
    // the Wait cue still in its wait too.
    {"SpeedFromFiftyFiveToSixtyFiveMidFade",
     {{0, 0, 0, 2, 2, {{"A.3", 1.0f}}}, {2, 2, 0, 2, 2, {{"B.3", 1.0f}}}},
     {{1, "speed", 0.55}, {1, "go"}, {30, "speed", 0.65}},
     110,
     {"A.3", "B.3"}},
    // Speed 0 holds every running cue where it is; any speed above moves it.
    {"SpeedZeroFreezes",
     {{0, 0, 0, 1, 1, {{"A.3", 1.0f}}}, {2, 0, 0, 2, 2, {{"B.3", 1.0f}}}},
     {{1, "go"}, {11, "speed", 0.0}, {31, "speed", 0.01}, {36, "speed", 0.5}},
     110,
     {"A.3", "B.3"}},
    // A cue gone to waits its delay of 1 s, then fades.
    {"OneSecondDelayOnAManualGo",
     {{0, 0, 0, 0, 0, {{"A.3", 1.0f}}}, {0, 0, 1, 1, 1, {{"A.3", 0.25f}}}},
     {{1, "go"}, {5, "go"}},
     100,
     {"A.3"}},
    // The same delay on a jump (ccJump, a playback's jump).
    {"OneSecondDelayOnAJump",
     {{0, 0, 0, 0, 0, {{"A.3", 1.0f}}}, {0, 0, 1, 1, 1, {{"A.3", 0.25f}}}},
     {{1, "go"}, {5, "jump", 1}},
     100,
     {"A.3"}},
    // The Wait cue starts beside cue 1 and counts its wait of 1 s first.
    {"ASetWaitOnAWaitCue",
     {{0, 0, 0, 0.5, 0.5, {{"A.3", 1.0f}}}, {2, 1, 0, 0.5, 0.5, {{"B.3", 1.0f}}}},
     {{1, "go"}},
     90,
     {"A.3", "B.3"}},
    {"AWaitOnAWaitCueReadFromAFile",
     {{0, 0, 0, 0.5, 0.5, {{"A.3", 1.0f}}}, {2, 1, 0, 0.5, 0.5, {{"B.3", 1.0f}}}},
     {{1, "go"}},
     90,
     {"A.3", "B.3"},
     true},
};

INSTANTIATE_TEST_SUITE_P(Rows, CuelistHandOver, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<HandOverRow>& info) { return info.param.name; });

// The run of the Wait cue under cue 1's fade, as the cuelist sees it: it
// starts once, beside cue 1, and when cue 1 ends nothing starts again.
TEST_F(CuelistHandOver, AWaitCueBesideCueOneRunsOnce)
{
    const HandOverRow& row = kRows[2];
    CCuelist* cuelist = Build(row);
    CCue* wait = cuelist->GetCue(1);
    int starts = 0;
    bool running = false;
    cuelist->Go();
    for (int k = 0; k < 110; ++k) {
        cuelist->SetTicked(false);
        cuelist->Tick(false, kPeriod, 0.5f, 1.0f, 0.0f);
        const bool now = cuelist->IsRunning(wait);
        starts += now && !running ? 1 : 0;
        running = now;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(cuelist->GetState(), static_cast<uint32_t>(CCuelist::Paused));
    EXPECT_TRUE(cuelist->GetRunningCues().empty());
    EXPECT_EQ(cuelist->GetCurrentIndex(), 0);
}

} // namespace
