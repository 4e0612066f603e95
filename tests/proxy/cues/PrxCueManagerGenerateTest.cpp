// Generated cuelists asked for through the cue-manager proxy, over the
// program's engine with patched test fixtures, selections, options, cue
// manager and playbacks: the hub's mirror of a test and of a chase equals
// the engine's cuelists cue for cue, the test's cues numbered 1.0, 2.0 ...
// in the order they play.
#include "../../engine/PatchedEngineRig.h"
#include "../ProxyTestSupport.h"

#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/selection/SelectionFixture.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// SetUp posts three fixtures of this type, and the test's figures (62 cues, attributes 17 and 3)
// were set for it.
constexpr const char* kDimmerColour8 = "\"Test Generator\" \"Dimmer Colour 8\" \"-\" \"-1\"";

// One line per cue: number, condition, delay, then every change of every stream.
std::string DescribeEngine(const CCuelist& list)
{
    // Everything to be compared becomes one string, so a single == checks a whole cuelist and a
    // failure can print it. A chase adds " chase" after the label, and a cue's line begins like
    // "1.0 k" followed by its condition and delay.
    std::string text = list.GetLabel() + (list.GetChase() ? " chase" : "") + " targets";
    for (uint32_t t = 0; t < list.GetCountTarget(); ++t)
        text += " " + list.GetTarget(static_cast<int32_t>(t))->GetLabel();
    text += "\n";
    for (uint32_t c = 0; c < list.GetCount(); ++c) {
        const CCue& cue = *list.GetCue(c);
        // The qualified call reads the delay kept by the base class, whatever CCue itself declares
        // under that name.
        text += cue.GetNumber().ToText() + " k" + std::to_string(cue.GetCondition()) + " " +
                cue.CBaseCue::GetDelay().ToStorageText();
        for (uint32_t s = 0; s < cue.GetStreamCount(); ++s)
            for (uint32_t k = 0; k < cue.GetStream(s)->GetChangeCount(); ++k) {
                const CCueChange& change = *cue.GetStream(s)->GetChange(k);
                text += " " + std::to_string(change.GetAttribute()) + "=" + change.GetValue().ToText();
            }
        text += "\n";
    }
    return text;
}

// Builds the same text from the proxies. Mirror() compares both strings, so a field, separator or
// order changed here must change in DescribeEngine too.
std::string DescribeMirror(CPrxCuelist& list)
{
    std::string text = list.GetLabel() + (list.GetChase() ? " chase" : "") + " targets";
    for (uint32_t t = 0; t < list.GetCountTarget(); ++t)
        text += " " + list.GetTarget(t)->GetLabel();
    text += "\n";
    for (uint32_t c = 0; c < list.GetCount(); ++c) {
        CPrxCue& cue = *list.GetCue(c);
        text += cue.GetNumber().ToText() + " k" + std::to_string(cue.GetCondition()) + " " +
                cue.GetDelay().ToStorageText();
        for (uint32_t s = 0; s < cue.GetCount(); ++s)
            for (uint32_t k = 0; k < cue.GetStream(s)->GetCount(); ++k) {
                const CPrxCueChange& change = *cue.GetStream(s)->GetChange(k);
                text += " " + std::to_string(change.GetAttribute()) + "=" + change.GetValue().ToText();
            }
        text += "\n";
    }
    return text;
}

// Runs an engine and a hub side by side. Requests made on the hub's proxies take effect as Tick()
// runs the engine and delivers its answers, so a test calls Mirror() before it looks at results.
class PrxCueManagerGenerate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<enginetest::TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::Options, EPartSlot::SelectionFixture,
                                                   EPartSlot::SelectionCuelist, EPartSlot::SelectionPlayback,
                                                   EPartSlot::CueManager, EPartSlot::PlaybackManager}),
            false);
        enginetest::PostFixtures(*engine, kDimmerColour8, 3);
        // Patching takes ticks, so this waits for three fixtures but gives up after 200. The
        // assertion then stops SetUp; gtest skips the test body and still calls TearDown.
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 3); ++i)
            engine->RunTick();
        ASSERT_EQ(patched.fixtures->GetCount(), 3);
        engine->GetPlaybackManager()->Clear();
        hub = std::make_unique<proxytest::TestHub>(engine.get(), ProxyFactory());
        engine->SetProxy(hub.get());
        // Brings the hub level with the engine before the test body makes its first request.
        Mirror();
    }
    void TearDown() override
    {
        // The engine lets go of the hub before the hub is destroyed, or it would keep a dangling
        // pointer. The hub was built on the engine, so it goes first.
        engine->SetProxy(nullptr);
        hub.reset();
        engine.reset();
    }

    void Tick()
    {
        engine->RunTick();
        engine->DeliverToProxy();
    }
    // Ticks until every cuelist's mirror equals the engine's.
    bool Mirror()
    {
        CCueManager* cues = engine->GetCueManager();
        CPrxCueManager* mirror = hub->GetCueManager();
        for (int round = 0; round < 200; ++round) {
            // Ticks before comparing: right after a request both sides still hold the old lists
            // and could match too early.
            Tick();
            bool same = mirror->GetCount() == cues->GetCount();
            // The counts are compared first, so the loop asks for indexes that both sides have.
            for (int32_t i = 0; same && i < cues->GetCount(); ++i)
                same = DescribeMirror(*mirror->GetCuelist(i)) == DescribeEngine(*cues->GetCuelist(i));
            if (same)
                return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the hub goes before the engine and the engine
    // before the patched parts, as in TearDown.
    enginetest::PatchedParts patched;
    std::unique_ptr<enginetest::TestEngine> engine;
    std::unique_ptr<proxytest::TestHub> hub;
};

TEST_F(PrxCueManagerGenerate, TheMirrorOfAGeneratedTestAndChaseEqualsTheEngine)
{
    CSelectionFixture* selection = engine->GetSelectionFixture();
    // Fixture 2 is selected ahead of fixture 0, so the check on target 0 below shows that targets
    // follow the order of selection, not of patching.
    selection->SetList({patched.fixtures->GetFixture(2), patched.fixtures->GetFixture(0)});
    CPrxCueManager* mirror = hub->GetCueManager();

    mirror->GenerateTest();
    ASSERT_TRUE(Mirror()) << DescribeEngine(*engine->GetCueManager()->GetCuelist(0));
    ASSERT_EQ(mirror->GetCount(), 1);
    CPrxCuelist& test = *mirror->GetCuelist(0);
    EXPECT_EQ(test.GetLabel(), "Test01");
    ASSERT_EQ(test.GetCountTarget(), 2u);
    EXPECT_EQ(test.GetTarget(0)->GetLabel(), patched.fixtures->GetFixture(2)->GetLabel());
    ASSERT_EQ(test.GetCount(), 62u);
    // Cue numbers start at 1 while indexes start at 0: index 0 is cue 1.0 and index 61 is cue
    // 62.0.
    for (uint32_t c = 0; c < test.GetCount(); ++c)
        EXPECT_EQ(test.GetCue(c)->GetNumber(), CCueNumber(static_cast<uint16_t>(c + 1), 0)) << c;
    // The wheel's last cue plays first; the dimmer's first cue plays last.
    EXPECT_EQ(test.GetCue(0)->GetStream(0)->GetChange(0)->GetAttribute(), 17u);
    EXPECT_EQ(test.GetCue(0)->GetDelay().GetTotalSeconds(), 1.0);
    EXPECT_EQ(test.GetCue(61)->GetStream(1)->GetChange(0)->GetAttribute(), 3u);
    EXPECT_FLOAT_EQ(test.GetCue(61)->GetStream(1)->GetChange(0)->GetValue().GetFloat(), 1.0f);

    // The chase is added behind the test, at index 1, and Mirror() compares both cuelists again.
    mirror->GenerateChase();
    ASSERT_TRUE(Mirror()) << DescribeEngine(*engine->GetCueManager()->GetCuelist(1));
    ASSERT_EQ(mirror->GetCount(), 2);
    CPrxCuelist& chase = *mirror->GetCuelist(1);
    EXPECT_EQ(chase.GetLabel(), "Chase01");
    EXPECT_TRUE(chase.GetChase());
    EXPECT_EQ(chase.GetCount(), 2u);
}

} // namespace
