// The playback tasks over the program's own playbacks, banks and cuelists:
// the identifier grammar and the playbacks it names, every feature with the
// values events bring (texts, infinities, not-a-number), and the ready-made
// GPI and DMX lists whose tasks work the playback faders.
#include "../playbacks/PlaybackRig.h"
#include "ActionRig.h"
#include "engine/actions/ActionTaskPlayback.h"
#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace actiontest;
using playbacktest::PlaybackRig;
using Target = CActionTaskPlayback::ETarget;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The minimum tells the task which range the sender uses: 0 for a 0..1 fader, -1 for a value that
// already runs from -1 to 1. Speed depends on it to decide whether to stretch the value.
CArgument Float(float value, float minimum = 0.0f)
{
    CArgument argument = CArgument::CArgumentOfFloat(value);
    argument.SetMinimum(minimum);
    return argument;
}

CArgument Text(const char* text)
{
    return CArgument::CArgumentOfString(text);
}

CArgument Number(std::uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}

class PlaybackTasksTest : public ::testing::Test
{
protected:
    PlaybackTasksTest()
    {
        // Three fader banks and two button banks.
        playbacks.manager->AddBank(0, -1, true);
        playbacks.manager->AddBank(0, -1, true);
        // The playback rig brings the first bank of each kind, so these three additions make 24
        // faders and 16 buttons at eight to a bank.
        playbacks.manager->AddBank(1, -1, true);
        rig.Relink([this](CActionLinks& links) { links.playbacks = playbacks.manager; });
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
    }
    // playbacks is destroyed before rig, so the lists are cleared while the playbacks their tasks
    // work on still exist.
    ~PlaybackTasksTest() override { rig.manager.Clear(); }

    // Replaces the action's tasks with a single one of this kind, so earlier task pointers must
    // not be used again. A feature or function of -1 leaves the task's own default in place.
    CActionTaskPlayback* Task(std::int32_t kind, std::int32_t feature = -1, std::int32_t function = -1)
    {
        action->ClearTasks();
        auto* task = dynamic_cast<CActionTaskPlayback*>(action->AddTask(kind, -1, true));
        EXPECT_NE(task, nullptr);
        if (task && feature >= 0)
            task->SetFeature(feature);
        // The function comes after the feature, since the functions on offer differ between
        // features.
        if (task && function >= 0)
            task->SetFunction(function);
        return task;
    }
    void Run(const CArgument& value = CArgument()) { action->Execute(value, 0); }

    // Faders are numbered from 0 through all banks, so number 10 is the third fader of the second
    // bank.
    std::vector<CPlayback*> Faders(std::initializer_list<std::int32_t> numbers) const
    {
        std::vector<CPlayback*> found;
        for (std::int32_t number : numbers)
            found.push_back(playbacks.Fader(number));
        return found;
    }
    // The end is not included: 8 to 16 gives faders 8 to 15, which is bank 2.
    std::vector<CPlayback*> FaderRange(std::int32_t first, std::int32_t end) const
    {
        std::vector<CPlayback*> found;
        for (std::int32_t number = first; number < end; ++number)
            found.push_back(playbacks.Fader(number));
        return found;
    }

    ActionRig rig;
    PlaybackRig playbacks;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
};

// Each row gives one identifier and checks its normalised text, the kind of target, the number
// behind it and the playbacks found. A number past the existing banks is kept, but it finds no
// playback.
TEST_F(PlaybackTasksTest, TheIdentifierNamesOnePlaybackABankOrEvery)
{
    struct Case
    {
        CArgument given;
        const char* text;
        Target target;
        // Counted from 0, and either a playback or a bank depending on the target: "3.4" gives
        // playback 19, while "2.x" gives bank 1.
        std::uint32_t number;
        std::vector<CPlayback*> targets;
    };
    // Texts count from 1: "3.4" is (3 - 1) * 8 + (4 - 1) = 19. A bank is held to 33 and a place to
    // 8, so "40.2" gives 32 * 8 + 1 = 257 and "5.9" gives 4 * 8 + 7 = 39, though the text stays as
    // written. A lone number names a bank, and a text with no usable number names every playback.
    // A plain number is split the other way and not held: 10 is 1 * 8 + 2, written "2.3".
    const std::vector<Case> cases = {
        {Text("3.4"), "3.4", Target::Playback, 19, Faders({19})},
        {Text("0.0"), "0.0", Target::Playback, 0, Faders({0})},
        {Text("40.2"), "40.2", Target::Playback, 257, {}},
        {Text("5.9"), "5.9", Target::Playback, 39, {}},
        {Text("99999999999999999999999.3"), "99999999999999999999999.3", Target::Playback, 258, {}},
        {Text("2.x"), "2.x", Target::Bank, 1, FaderRange(8, 16)},
        {Text("2"), "2.x", Target::Bank, 1, FaderRange(8, 16)},
        {Text("bank2"), "2.x", Target::Bank, 1, FaderRange(8, 16)},
        {Text("0"), "1.x", Target::Bank, 0, FaderRange(0, 8)},
        {Text("70.x"), "33.x", Target::Bank, 32, {}},
        {Text("all"), "x.x", Target::All, 0, FaderRange(0, 24)},
        {Text("bank"), "x.x", Target::All, 0, FaderRange(0, 24)},
        {Text("-1.2"), "x.x", Target::All, 0, FaderRange(0, 24)},
        {Number(10), "2.3", Target::Playback, 10, Faders({10})},
        {Number(4000000000u), "500000001.1", Target::Playback, 4000000000u, {}},
    };
    CActionTaskPlayback* task = Task(CActionTaskPlayback::kFaderKind);
    // A new fader task starts on the first playback, number 0.
    EXPECT_EQ(task->GetIdentifier(), Text("1.1"));
    EXPECT_EQ(task->FindTargets(*playbacks.manager), Faders({0}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        task->SetIdentifier(c.given);
        EXPECT_EQ(task->GetIdentifier(), Text(c.text));
        EXPECT_EQ(task->GetTarget(), c.target);
        // The number has no meaning when every playback is the target, so it is not compared
        // there.
        if (c.target != Target::All) {
            EXPECT_EQ(task->GetTargetNumber(), c.number);
        }
        EXPECT_EQ(task->FindTargets(*playbacks.manager), c.targets);
    }
    // A value of any other kind changes nothing; an equal text tells nobody.
    task->SetIdentifier(Text("2.3"));
    task->SetModified(false);
    // Forgets the notifications of the rows above, so that the next checks see only the two calls
    // that follow.
    rig.engine.Clear();
    task->SetIdentifier(Float(1.0f));
    task->SetIdentifier(Text("2.3"));
    EXPECT_EQ(task->GetIdentifier(), Text("2.3"));
    EXPECT_FALSE(task->IsModified());
    EXPECT_TRUE(rig.engine.Notifications(EObjectType::ActionTask).empty());
    // This one does change the identifier, so it must set the modified flag and send exactly one
    // notification.
    task->SetIdentifier(Text("bank3"));
    EXPECT_TRUE(task->IsModified());
    EXPECT_EQ(rig.engine.Notifications(EObjectType::ActionTask), (std::vector<std::uint32_t>{NOTIFY_IDENTIFIER}));

    // Button tasks look among the button banks.
    CActionTaskPlayback* button = Task(CActionTaskPlayback::kButtonKind);
    // The arithmetic is the same as for faders, (1 - 1) * 8 + 1 = 1, but the number is looked up
    // among the buttons.
    button->SetIdentifier(Text("1.2"));
    EXPECT_EQ(button->FindTargets(*playbacks.manager), std::vector<CPlayback*>{playbacks.Button(1)});
    button->SetIdentifier(Text("x"));
    // Both button banks of eight, and none of the 24 faders.
    EXPECT_EQ(button->FindTargets(*playbacks.manager).size(), 16u);
}

TEST_F(PlaybackTasksTest, TheIdentifierSurvivesTheTaskElement)
{
    CActionTaskPlayback* task = Task(CActionTaskPlayback::kFaderKind, CActionTaskPlayback::kIntensity);
    task->SetIdentifier(Text("bank3"));
    TiXmlElement element("task");
    task->WriteXml(element);
    // From here only the element carries the identifier, since the first task is cleared. The new
    // task starts at "1.1", so "3.x" can only come from the reading.
    CActionTaskPlayback* read = Task(CActionTaskPlayback::kFaderKind);
    read->ReadXml(element, 0);
    EXPECT_EQ(read->GetIdentifier(), Text("3.x"));
    EXPECT_EQ(read->GetTarget(), Target::Bank);
    EXPECT_EQ(read->GetTargetNumber(), 2u);
    // An old file's number: playback 9 is the second of bank 2.
    TiXmlElement numbered("task");
    numbered.SetAttribute("type", "Playback Fader");
    // A bare number in hexadecimal, the form ReadXml must still accept beside the texts it writes
    // now.
    numbered.SetAttribute("identifier", "0x9");
    read = Task(CActionTaskPlayback::kFaderKind);
    read->ReadXml(numbered, 0);
    EXPECT_EQ(read->GetIdentifier(), Text("2.2"));
    EXPECT_EQ(read->FindTargets(*playbacks.manager), Faders({9}));
}

// Every row starts from the same fader state, runs one task and reads one property back. The rows
// cover both sources of a value, Set and Control, and the odd values an event can bring.
TEST_F(PlaybackTasksTest, LevelFeaturesTakeTheirValueByFunctionAndHoldWildOnes)
{
    using Getter = std::function<float(const CPlayback&)>;
    const Getter level = [](const CPlayback& p) { return p.GetLevel(); };
    const Getter speed = [](const CPlayback& p) { return p.GetSpeed(); };
    const Getter attack = [](const CPlayback& p) { return p.GetAttack(); };
    const Getter rate = [](const CPlayback& p) { return p.GetFxRate(); };
    // The mode is turned into a float so that it fits the common getter; the rows expect 1 for up,
    // 2 for down and 3 for bounce.
    const Getter motion = [](const CPlayback& p) { return static_cast<float>(p.GetMotionMode()); };
    const Getter motionRate = [](const CPlayback& p) { return p.GetMotionRate(); };
    using T = CActionTaskPlayback;
    struct Case
    {
        const char* what;
        std::int32_t feature;
        std::int32_t function;
        CArgument argument1;
        CArgument value;
        Getter read;
        float expected;
    };
    // Speed and effect rate run from -1 to 1, so a 0..1 value is stretched: 0.75 * 2 - 1 = 0.5.
    // With a minimum of -1, 0.25 stays 0.25, and argument 1 is never stretched. An Unsigned level
    // counts in 255ths: 51 / 255 = 0.2. Steps start from level 0.5, so 0.25 more is 0.75. Infinity
    // goes to the end of the range, and not-a-number counts as 0, which as a step leaves 0.5.
    const std::vector<Case> cases = {
        {"speed from a 0..1 fader", T::kSpeed, TaskFunction::Control, {}, Float(0.75f), speed, 0.5f},
        {"speed from a -1..1 value", T::kSpeed, TaskFunction::Control, {}, Float(0.25f, -1.0f), speed, 0.25f},
        {"speed not a number", T::kSpeed, TaskFunction::Control, {}, Float(kNan, -1.0f), speed, 0.0f},
        {"speed infinite", T::kSpeed, TaskFunction::Control, {}, Float(-kInf, -1.0f), speed, -1.0f},
        {"speed Set", T::kSpeed, TaskFunction::Set, Float(-0.4f), {}, speed, -0.4f},
        {"effect rate from a fader", T::kFxRate, TaskFunction::Control, {}, Float(0.25f), rate, -0.5f},
        {"attack unchanged", T::kAttack, TaskFunction::Control, {}, Float(0.75f), attack, 0.75f},
        {"attack infinite", T::kAttack, TaskFunction::Control, {}, Float(kInf), attack, 1.0f},
        {"attack Set", T::kAttack, TaskFunction::Set, Float(0.3f), {}, attack, 0.3f},
        {"intensity Float", T::kIntensity, TaskFunction::Control, {}, Float(0.4f), level, 0.4f},
        {"intensity Unsigned", T::kIntensity, TaskFunction::Control, {}, Number(51), level, 0.2f},
        {"intensity text", T::kIntensity, TaskFunction::Control, {}, Text("0.25"), level, 0.25f},
        {"intensity text with sign", T::kIntensity, TaskFunction::Control, {}, Text(" +0.125"), level, 0.125f},
        {"intensity text nan", T::kIntensity, TaskFunction::Control, {}, Text("NaN"), level, 0.0f},
        {"intensity text Infinity", T::kIntensity, TaskFunction::Control, {}, Text("Infinity"), level, 1.0f},
        {"intensity text -inf", T::kIntensity, TaskFunction::Control, {}, Text("-inf"), level, 0.0f},
        {"intensity text huge", T::kIntensity, TaskFunction::Control, {}, Text("1e999"), level, 1.0f},
        {"intensity unreadable text", T::kIntensity, TaskFunction::Control, {}, Text("half"), level, 0.0f},
        {"intensity Bool", T::kIntensity, TaskFunction::Control, {}, CArgument::CArgumentOfBool(true), level, 1.0f},
        {"intensity not a number", T::kIntensity, TaskFunction::Control, {}, Float(kNan), level, 0.0f},
        {"intensity huge", T::kIntensity, TaskFunction::Control, {}, Float(1e30f), level, 1.0f},
        {"intensity Set", T::kIntensity, TaskFunction::Set, Float(0.6f), {}, level, 0.6f},
        {"increment", T::kIntensity, T::kIncrement, Float(0.25f), {}, level, 0.75f},
        {"decrement", T::kIntensity, T::kDecrement, Float(0.25f), {}, level, 0.25f},
        {"increment infinite", T::kIntensity, T::kIncrement, Float(kInf), {}, level, 1.0f},
        {"decrement not a number", T::kIntensity, T::kDecrement, Float(kNan), {}, level, 0.5f},
        {"bounce", T::kIntensity, T::kContinuousBounce, Float(0.3f), {}, motion, 3.0f},
        {"bounce rate", T::kIntensity, T::kContinuousBounce, Float(0.3f), {}, motionRate, 0.3f},
        {"continuous up", T::kIntensity, T::kContinuousIncrement, Float(0.2f), {}, motion, 1.0f},
        {"continuous down", T::kIntensity, T::kContinuousDecrement, Float(0.2f), {}, motion, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CActionTaskPlayback* task = Task(T::kFaderKind, c.feature, c.function);
        // A feature or function the task does not offer is replaced by another, so without these
        // two checks a row could test something other than its title says.
        ASSERT_EQ(task->GetFeature(), c.feature);
        ASSERT_EQ(task->GetFunction(), c.function);
        if (c.argument1.GetKind() != ArgumentKind::Unknown)
            task->SetArgument1(c.argument1);
        CPlayback& fader = *playbacks.Fader(0);
        // The start values differ from what the rows expect, so a task that did nothing would be
        // noticed. The one exception is the not-a-number step, which must leave the level at 0.5.
        fader.SetLevel(0.5f);
        fader.SetSpeed(0.9f);
        fader.SetAttack(0.1f);
        fader.SetFxRate(0.9f);
        // Ends the motion a row before may have started, so it cannot count for this one.
        fader.SetMotion(CPlayback::kMotionNone, 0.0f);
        Run(c.value);
        EXPECT_FLOAT_EQ(c.read(fader), c.expected);
    }
    // Stop Continuous ends a motion.
    Task(T::kFaderKind, T::kIntensity, T::kStopContinuous);
    // A motion has to be running first, or the check for none would pass without the task doing
    // anything.
    playbacks.Fader(0)->SetMotion(CPlayback::kMotionUp, 0.4f);
    Run();
    EXPECT_EQ(playbacks.Fader(0)->GetMotionMode(), CPlayback::kMotionNone);
    EXPECT_EQ(playbacks.Fader(0)->GetMotionRate(), 0.0f);
}

TEST_F(PlaybackTasksTest, ToggleAlternatesBetweenItsTwoLevelsOnEveryPlaybackOfABank)
{
    // One toggle works eight faders at once, and all of them must take the same level in each run.
    CActionTaskPlayback* task =
        Task(CActionTaskPlayback::kFaderKind, CActionTaskPlayback::kIntensity, TaskFunction::Toggle);
    task->SetIdentifier(Text("2.x"));
    task->SetArgument1(Float(0.8f));
    task->SetArgument2(Float(0.2f));
    // The faders start at 0, which is neither of the two levels, and the first run goes to
    // argument 1. After that 0.8 and 0.2 take turns.
    const float expected[] = {0.8f, 0.2f, 0.8f, 0.2f};
    for (float level : expected) {
        Run();
        for (std::int32_t number = 8; number < 16; ++number)
            EXPECT_FLOAT_EQ(playbacks.Fader(number)->GetLevel(), level) << number;
        // Fader 7 is the last one of bank 1, right next to the target, so a bank range that began
        // one too early would show here.
        EXPECT_FLOAT_EQ(playbacks.Fader(7)->GetLevel(), 0.0f) << "outside the bank";
    }
}

// The two sources count differently: argument 1 counts cues from 1, an Unsigned or text value from
// 0, and a Float is a share of the whole list.
TEST_F(PlaybackTasksTest, JumpGoesToTheCueTheArgumentOrTheValueNames)
{
    CPlayback& fader = *playbacks.Fader(3);
    fader.AssignCuelist(playbacks.AddCuelist("Ten", 10));
    CCuelist* cuelist = fader.GetCuelist();
    ASSERT_NE(cuelist, nullptr);
    struct Case
    {
        const char* what;
        std::int32_t function;
        CArgument argument1;
        CArgument value;
        std::int32_t cue;
    };
    // Set 4 goes to index 3. A Float is multiplied by the ten cues and cut to a whole number: 0.5
    // gives 5, 0.999 gives 9.99 and so 9, and 1.0 gives 10, which is held at 9. Floats are held to
    // the list, but a whole number outside it makes no jump, so those rows expect the starting cue
    // 2.
    const Case cases[] = {
        {"Set 1 is the first cue", TaskFunction::Set, Number(1), {}, 0},
        {"Set 4", TaskFunction::Set, Number(4), {}, 3},
        {"Set 0 names no cue", TaskFunction::Set, Number(0), {}, 2},
        {"Set past the end", TaskFunction::Set, Number(11), {}, 2},
        {"Float 0.5 of ten", TaskFunction::Control, {}, Float(0.5f), 5},
        {"Float 1.0 is the last, not past it", TaskFunction::Control, {}, Float(1.0f), 9},
        {"Float 0.999", TaskFunction::Control, {}, Float(0.999f), 9},
        {"Float not a number", TaskFunction::Control, {}, Float(kNan), 0},
        {"Float infinite", TaskFunction::Control, {}, Float(kInf), 9},
        {"Float below 0", TaskFunction::Control, {}, Float(-0.5f), 0},
        {"Unsigned 3 counts from 0", TaskFunction::Control, {}, Number(3), 3},
        {"Unsigned past the end", TaskFunction::Control, {}, Number(10), 2},
        {"text 7", TaskFunction::Control, {}, Text("7"), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CActionTaskPlayback* task = Task(CActionTaskPlayback::kFaderKind, CActionTaskPlayback::kJump, c.function);
        // Bank 1, place 4 is fader 3, the one the cuelist was assigned to.
        task->SetIdentifier(Text("1.4"));
        if (c.argument1.GetKind() != ArgumentKind::Unknown)
            task->SetArgument1(c.argument1);
        // Cue 2 is the target of no row, so finding it afterwards can only mean that no jump took
        // place.
        fader.JumpToCue(2, false);
        ASSERT_EQ(cuelist->GetCurrentIndex(), 2);
        Run(c.value);
        EXPECT_EQ(cuelist->GetCurrentIndex(), c.cue);
    }
}

// Forward, back and release are three separate tasks on one button. The position lives in the
// cuelist and not in the task, so each carries on where the one before stopped.
TEST_F(PlaybackTasksTest, GoReleaseAndButtonsWorkTheirCuelists)
{
    CPlayback& button = *playbacks.Button(2);
    button.AssignCuelist(playbacks.AddCuelist("Pads", 3));
    CCuelist* cuelist = button.GetCuelist();
    CActionTaskPlayback* go = Task(CActionTaskPlayback::kButtonKind, CActionTaskPlayback::kGoForward);
    go->SetIdentifier(Text("1.3"));
    // On a stopped cuelist the first Go enters cue 0; only the second one moves on to cue 1.
    Run();
    EXPECT_EQ(cuelist->GetCurrentIndex(), 0);
    Run();
    EXPECT_EQ(cuelist->GetCurrentIndex(), 1);
    CActionTaskPlayback* back = Task(CActionTaskPlayback::kButtonKind, CActionTaskPlayback::kGoBackward);
    back->SetIdentifier(Text("1.3"));
    Run();
    EXPECT_EQ(cuelist->GetCurrentIndex(), 0);
    // Going back to the first cue leaves the playback running, so the release that follows has
    // something to stop.
    EXPECT_NE(button.GetState(), CPlayback::kStateStopped);
    CActionTaskPlayback* release = Task(CActionTaskPlayback::kButtonKind, CActionTaskPlayback::kRelease);
    release->SetIdentifier(Text("1.3"));
    Run();
    // The state is read only after the playbacks have been ticked, to give the release time to
    // finish.
    playbacks.Tick(200);
    EXPECT_EQ(button.GetState(), CPlayback::kStateStopped);
    // Buttons offer no Intensity: the feature falls back to the first offered.
    CActionTaskPlayback* intensity = Task(CActionTaskPlayback::kButtonKind, CActionTaskPlayback::kIntensity);
    EXPECT_NE(intensity->GetFeature(), CActionTaskPlayback::kIntensity);
}

TEST_F(PlaybackTasksTest, WithoutPlaybacksNothingHappens)
{
    rig.Relink([](CActionLinks& links) { links.playbacks = nullptr; });
    Task(CActionTaskPlayback::kFaderKind, CActionTaskPlayback::kIntensity, TaskFunction::Control);
    Run(Float(1.0f));
    // A full level was sent, so a fader still at 0 shows that the task did not get through without
    // the link.
    EXPECT_EQ(playbacks.Fader(0)->GetLevel(), 0.0f);
}

// The ready-made lists hold playback fader tasks: DMX channels set fader
// levels, and GPI presses toggle, bounce and stop them, on the real faders.
TEST_F(PlaybackTasksTest, TheGpiAndDmxTemplatesWorkThePlaybackFaders)
{
    // Template 2 is the DMX list and template 1 the GPI list used further down.
    CActionlist* dmx = rig.manager.AddTemplate(2, -1, false);
    ASSERT_NE(dmx, nullptr);
    // The third action is the one for channel 3; it must hold a task, or the trigger below could
    // not move a fader.
    ASSERT_NE(dmx->GetAction(2)->GetTask(0), nullptr);
    // Channels count from 1 and faders from 0, so channel 3 sets fader 2. Fader 1 is checked as
    // well, to catch a list that is off by one.
    rig.manager.Trigger(1, Event(TriggerType::Channel, TriggerFlank::Change, Number(3)), Float(0.6f), 0);
    EXPECT_FLOAT_EQ(playbacks.Fader(2)->GetLevel(), 0.6f);
    EXPECT_FLOAT_EQ(playbacks.Fader(1)->GetLevel(), 0.0f);

    CActionlist* gpi = rig.manager.AddTemplate(1, -1, false);
    ASSERT_NE(gpi, nullptr);
    CPlayback& fifth = *playbacks.Fader(4);
    // Every press comes from input 5, which works fader 4; only the kind of event and its flank
    // choose between toggle, bounce and stop.
    auto press = [&](std::int32_t type, std::int32_t flank) {
        rig.manager.Trigger(6, Event(type, flank, Number(5)), CArgument::CArgumentOfBool(true), 0);
    };
    press(TriggerType::ShortDown, TriggerFlank::Change);
    EXPECT_FLOAT_EQ(fifth.GetLevel(), 1.0f) << "toggled up from 0";
    press(TriggerType::ShortDown, TriggerFlank::Change);
    EXPECT_FLOAT_EQ(fifth.GetLevel(), 0.0f) << "and down again";
    // A long press starts the bounce at rate 0.5, and this is the motion that the Up flank below
    // has to end.
    press(TriggerType::LongDown, TriggerFlank::Change);
    EXPECT_EQ(fifth.GetMotionMode(), CPlayback::kMotionBounce);
    EXPECT_FLOAT_EQ(fifth.GetMotionRate(), 0.5f);
    press(TriggerType::Channel, TriggerFlank::Up);
    EXPECT_EQ(fifth.GetMotionMode(), CPlayback::kMotionNone);
}

} // namespace
