// The cue: its times and setters, its run through the phases, its commands,
// its element and its action's element.
#include "CueRig.h"
#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionTask.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

using namespace cuetest;

namespace {

// Stream printing leaves out line breaks and indentation, so tests can search the text for whole
// runs of elements.
std::string Write(const CCue* cue)
{
    TiXmlElement element("cue");
    cue->WriteXml(&element);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

// Collects the phases a cue announced, in the order sent. A tick that passes several phases shows
// them all here, while GetRunPhase gives just the last.
std::vector<uint32_t> PhaseReports(const enginetest::RecordingParent& parent)
{
    std::vector<uint32_t> phases;
    for (const CMacro& macro : parent.notified)
        if (macro.GetObjectType() == EObjectType::Cue && macro.GetCommand() == ECommand::GetState)
            phases.push_back(macro.GetValue().GetUnsigned());
    return phases;
}

// A time set by command is stored in the options as well as in the cue, and the next cue added
// starts from those options.
TEST(Cue, NewCueTakesTheTimesLastGivenThroughCommands)
{
    CueRig rig;
    CCue* first = rig.AddCue();
    for (auto [command, seconds] : {std::pair{ECommand::SetDelay, 1.5}, {ECommand::SetFadeIn, 2.0}, {ECommand::SetFadeOut, 3.0}}) {
        CMacro macro(EObjectType::Cue, command);
        macro.SetValue(CArgument::CArgumentOfTime(CTime(seconds)));
        first->OnMacro(macro);
    }
    // Added directly through the cuelist, because the rig's AddCue would overwrite the three times
    // with its own zeros.
    CCue* second = rig.cuelist->AddCue(-1, false, true);
    EXPECT_DOUBLE_EQ(second->GetDelay().GetTotalSeconds(), 1.5);
    EXPECT_DOUBLE_EQ(second->GetFadeIn().GetTotalSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(second->GetFadeOut().GetTotalSeconds(), 3.0);
    EXPECT_DOUBLE_EQ(second->GetWait().GetTotalSeconds(), 0.0);
    EXPECT_EQ(second->GetCondition(), 0u);
    // The delay of 1.5 plus the longer fade of 3.0; the two fades run side by side and do not add
    // up.
    EXPECT_DOUBLE_EQ(second->GetRemaining(), 4.5);
    // The silent form used for built cues leaves the defaults alone.
    second->SetDelay(CTime(9.0), true);
    EXPECT_DOUBLE_EQ(rig.options.GetDelayTime().GetTotalSeconds(), 1.5);
}

// Each setter runs twice with the same value: the first call must send exactly the listed macros
// in that order, the second nothing at all.
TEST(Cue, SettersActOnlyOnChangesAndTakeNegativeTimesAsZero)
{
    struct Row
    {
        const char* name;
        std::function<void(CCue*)> set;
        std::vector<std::string> summary; // what the first call sends
    };
    // N marks a notification with its number and C any other command with its number. Order
    // counts: the wait row sends N7 and N500 ahead of N4, the condition row after it.
    const Row rows[] = {
        {"label", [](CCue* c) { c->SetLabel("Intro"); }, {"N4", "C15"}},
        {"number", [](CCue* c) { c->SetNumber(CCueNumber(7, 1)); }, {"N4", "C230"}},
        {"link", [](CCue* c) { c->SetLink(CCueNumber(2, 0)); }, {"N4", "C228"}},
        {"condition", [](CCue* c) { c->SetCondition(1); }, {"N4", "N7", "N500", "N90"}},
        {"wait", [](CCue* c) { c->SetWait(CTime(2.0)); }, {"N7", "N500", "N4", "N91"}},
        {"delay", [](CCue* c) { c->SetDelay(CTime(2.0), false); }, {"N4", "N54"}},
        {"fade in", [](CCue* c) { c->SetFadeIn(CTime(2.0), false); }, {"N4", "N26"}},
        {"fade out", [](CCue* c) { c->SetFadeOut(CTime(2.0), false); }, {"N4", "N27"}},
    };
    for (const Row& row : rows) {
        CueRig rig;
        CCue* cue = rig.AddCue();
        // Clearing the flag and the record before each call makes both calls start alike, and lets
        // the last check see whether an unchanged value marked the cue as modified.
        cue->SetModified(false);
        rig.manager.Clear();
        row.set(cue);
        // The cuelist sees the modified cue too; only the cue's own macros count.
        std::vector<std::string> own;
        for (const CMacro& macro : rig.manager.notified)
            if (macro.GetObjectType() == EObjectType::Cue)
                own.push_back(macro.GetCommand() == ECommand::Notify ? "N" + std::to_string(macro.GetValue().GetUnsigned())
                                                                     : "C" + std::to_string(macro.GetCommand()));
        EXPECT_EQ(own, row.summary) << row.name;
        cue->SetModified(false);
        rig.manager.Clear();
        row.set(cue);
        EXPECT_TRUE(rig.manager.notified.empty()) << row.name << ": unchanged value sends nothing";
        EXPECT_FALSE(cue->IsModified()) << row.name;
    }
    // The times start at 1, so a result of 0 shows that a negative time is taken as zero and not
    // simply ignored.
    CueRig rig;
    CCue* cue = rig.AddCue(1.0, 1.0, 1.0);
    cue->SetWait(CTime(-1.0));
    cue->SetDelay(CTime(-1.0), false);
    cue->SetFadeIn(CTime(-1.0), false);
    cue->SetFadeOut(CTime(-1.0), false);
    for (const CTime& time : {cue->GetWait(), cue->GetDelay(), cue->GetFadeIn(), cue->GetFadeOut()}) {
        EXPECT_TRUE(time.IsPositive());
        EXPECT_DOUBLE_EQ(time.GetTotalSeconds(), 0.0);
    }
}

// The first two rows swap the fades, 1 + 3 and 1 + 3 again, so that either fade may be the longer
// one.
TEST(Cue, DurationIsDelayPlusTheLongerFade)
{
    struct Row
    {
        double delay, fadeIn, fadeOut, duration;
    };
    for (const Row& row : {Row{1, 3, 2, 4}, Row{1, 2, 3, 4}, Row{0.5, 2, 2, 2.5}, Row{0, 0, 0, 0}}) {
        CueRig rig;
        EXPECT_DOUBLE_EQ(rig.AddCue(row.delay, row.fadeIn, row.fadeOut)->GetDuration().GetTotalSeconds(), row.duration);
    }
}

// In a chase the getters no longer return the cue's own times: the attack's share of the step
// becomes the delay, 0.2 of 0.5 s, and the remaining 0.4 s becomes both fades. Together they fill
// the step exactly.
TEST(Cue, ChaseTimesComeFromTheStepAndAttack)
{
    CueRig rig;
    CCue* cue = rig.AddCue(3.0, 4.0, 5.0);
    rig.cuelist->SetChase(true);
    rig.cuelist->SetAttack(0.2f);
    rig.cuelist->SetStepPeriod(0.0625f); // 8 eighth beats per step at "1/1": 0.5 s
    EXPECT_FLOAT_EQ(rig.cuelist->GetStepTime(), 0.5f);
    EXPECT_DOUBLE_EQ(cue->GetDelay().GetTotalSeconds(), 0.1);
    EXPECT_DOUBLE_EQ(cue->GetFadeIn().GetTotalSeconds(), 0.4);
    EXPECT_DOUBLE_EQ(cue->GetFadeOut().GetTotalSeconds(), 0.4);
    EXPECT_DOUBLE_EQ(cue->GetDuration().GetTotalSeconds(), 0.5);
    // The cue's own 3, 4 and 5 seconds survive underneath and are what gets written, so a chase
    // does not overwrite saved times.
    const std::string xml = Write(cue);
    EXPECT_NE(xml.find("delay=\"00-00-03-00\" fade_in=\"00-00-04-00\" fade_out=\"00-00-05-00\""), std::string::npos) << xml;
}

// A reset cue with condition 0 starts at 0 despite its wait of 2 s, whereas condition 1 puts the
// wait in front as negative time.
TEST(Cue, ResetPlacesHaltAtZeroAndOthersBeforeTheirWait)
{
    CueRig rig;
    CCue* halt = rig.AddCue(0.5, 1.0, 1.0);
    halt->SetWait(CTime(2.0));
    halt->Reset();
    EXPECT_DOUBLE_EQ(halt->GetPosition().GetTotalSeconds(), 0.0);
    CCue* follow = rig.AddCue(0.5, 1.0, 1.0, 1);
    // Gives the stream something to fade, which the last check reads back from the target.
    rig.Set(follow, 0, 3, Float(1.0f));
    follow->SetWait(CTime(2.0));
    follow->Reset();
    EXPECT_DOUBLE_EQ(follow->GetPosition().GetTotalSeconds(), -2.0);
    // The countdown covers the wait: the run ends when the last fade does.
    EXPECT_DOUBLE_EQ(follow->GetRemaining(), 3.5);
    int ticks = 0;
    // The limit of 1000 keeps a cue that never changes phase from hanging the test; the checks on
    // ticks then fail instead.
    while (follow->GetRunPhase() == 0 && ticks < 1000) {
        follow->Tick(0.025);
        ++ticks;
    }
    // From -2.0 to the delay at 0.5 is 2.5 s, or 100 ticks of 0.025 s.
    EXPECT_EQ(ticks, 100) << "the streams start when the position reaches the delay";
    while (follow->GetRunPhase() != 3 && ticks < 1000) {
        follow->Tick(0.025);
        ++ticks;
    }
    // The whole 3.5 s takes 140 ticks, counting the 100 before the start. One tick either way is
    // allowed for adding up 0.025 in floating point.
    EXPECT_NEAR(ticks, 140, 1);
    EXPECT_FLOAT_EQ(rig.Held(0, 3), 1.0f) << "the fade completed before the run ended";
}

// With no delay or fade, one tick must both write the final value and end the run, and the reports
// go straight to 2 and 3 without a 1.
TEST(Cue, ZeroTimeCuePassesEveryPhaseOnItsFirstTick)
{
    CueRig rig;
    CCue* cue = rig.AddCue();
    rig.Set(cue, 0, 3, Float(0.7f));
    rig.manager.Clear();
    cue->Tick(0.025);
    EXPECT_EQ(PhaseReports(rig.manager), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(cue->GetRunPhase(), 3u);
    EXPECT_FLOAT_EQ(rig.Held(0, 3), 0.7f);
}

TEST(Cue, PhaseOneOnlyWhenARunBegins)
{
    // A position change ends with the short fade-in while the fade-out keeps
    // the cue running: once it is done the cue holds, it does not start again.
    CueRig rig;
    // At 0.025 s a tick, the fade-in lasts 2 ticks and the fade-out 40, which leaves a long
    // stretch where the stream is done but the cue is not.
    CCue* cue = rig.AddCue(0, 0.05, 1.0);
    rig.Set(cue, 0, 0, Float(1.0f));
    std::vector<uint32_t> phases;
    while (cue->GetRunPhase() != 3 && phases.size() < 100) {
        cue->Tick(0.025);
        phases.push_back(cue->GetRunPhase());
    }
    // An assertion rather than an expectation, because the reads of the front and of entry 20
    // below need a filled list.
    ASSERT_NEAR(phases.size(), 40u, 1u);
    EXPECT_EQ(phases.front(), 1u);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), 1u), 1);
    // Well after the 2 ticks of fade-in and well before the 40 of the run: the cue holds here.
    EXPECT_EQ(phases[20], 2u);
    EXPECT_TRUE(cue->GetActiveStreams().empty());
    // A reset arms a whole new run.
    cue->Reset();
    // The same change fades again, so its stream must be back among the active ones after a single
    // tick.
    cue->Tick(0.025);
    EXPECT_EQ(cue->GetRunPhase(), 1u);
    EXPECT_EQ(cue->GetActiveStreams().size(), 1u);
}

// Reads are answered by a reply that carries the same command and index. Edits are then checked on
// the cuelist itself.
TEST(Cue, CommandsAnswerAndEdit)
{
    CueRig rig;
    CCue* cue = rig.AddCue(0.5, 1.0, 2.0);
    rig.Set(cue, 0, 3, Float(1.0f));
    cue->SetLabel("Intro");
    rig.manager.Clear();
    struct Row
    {
        int32_t command;
        CArgument expected;
    };
    // GetCount answers with the one stream that the single target gives the cue. The link was not
    // set, so 228 answers with a default cue number.
    const Row rows[] = {
        {ECommand::GetCount, CArgument::CArgumentOfUnsigned(1)},
        {ECommand::GetLabel, CArgument::CArgumentOfString("Intro")},
        {ECommand::GetState, CArgument::CArgumentOfCueState(0)},
        {ECommand::GetCondition, CArgument::CArgumentOfCueCondition(0)},
        {ECommand::GetDelay, CArgument::CArgumentOfTime(CTime(0.5))},
        {ECommand::GetFadeOut, CArgument::CArgumentOfTime(CTime(2.0))},
        {230, CArgument::CArgumentOfCueNumber(CCueNumber(1, 0))},
        {228, CArgument::CArgumentOfCueNumber(CCueNumber())},
    };
    for (const Row& row : rows) {
        rig.manager.Clear();
        CMacro macro(EObjectType::Cue, row.command);
        macro.SetIndex0(0);
        macro.SetIndex1(0);
        cue->OnMacro(macro);
        const auto replies = rig.manager.Replies();
        ASSERT_EQ(replies.size(), 1u) << row.command;
        EXPECT_EQ(replies[0].GetCommand(), row.command);
        EXPECT_EQ(replies[0].GetIndex1(), 0);
        EXPECT_TRUE(CArgument::Equals(replies[0].GetValue(), row.expected)) << row.command;
    }
    // ccAddChange makes a target of a new label and a change in its stream.
    CMacro add(EObjectType::Cue, 159);
    // The value carries the target's label, the second index the feature and the second value what
    // the change holds.
    add.SetValue(CArgument::CArgumentOfString("Wash 1"));
    add.SetIndex2(9);
    add.SetValue2(Float(0.25f));
    cue->OnMacro(add);
    // No target was called "Wash 1", so one is added behind "Spot 1", and the cue's stream for it
    // has the same position, 1.
    ASSERT_EQ(rig.cuelist->GetCountTarget(), 2u);
    EXPECT_EQ(rig.cuelist->GetTarget(1)->GetLabel(), "Wash 1");
    ASSERT_NE(cue->GetStream(1)->FindChange(9), nullptr);
    EXPECT_FLOAT_EQ(cue->GetStream(1)->FindChange(9)->GetValue().GetFloat(), 0.25f);
    // A stream macro beyond the streams is dropped.
    CMacro stray(EObjectType::CueStream, ECommand::GetCount);
    // The second index selects the stream, and the cue has two by now. An empty list of batches
    // means that nothing was sent, neither reply nor notification.
    stray.SetIndex2(5);
    rig.manager.Clear();
    cue->OnMacro(stray);
    EXPECT_TRUE(rig.manager.batches.empty());
}

// A new mirror asks for the whole cue with one request: the answers are those
// of each read asked alone, in the order a mirror used to ask them.
TEST(Cue, OneRequestForTheWholeCueAnswersAsEachReadAlone)
{
    CueRig rig;
    // A first cue puts the one under test at index 1 with number 2.0, so answers that confused it
    // with the first would show.
    rig.AddCue();
    CCue* cue = rig.AddCue(0.5, 1.0, 2.0, 1);
    // Setting a change on target 1 makes targets 0 and 1, hence the stream count of 2 expected
    // below.
    rig.Set(cue, 1, 3, Float(1.0f));
    cue->SetLabel("Intro");
    cue->SetWait(CTime(3.0));
    cue->SetLink(CCueNumber(7, 5));
    ASSERT_NE(cue->GetAction()->AddTask(TaskKind::Programmer, -1, false), nullptr);
    ASSERT_NE(cue->GetAction()->AddTask(TaskKind::Programmer, -1, false), nullptr);
    // Clears the record before each request, so what it returns belongs to that request alone.
    const auto ask = [&](int32_t type, int32_t command) {
        CMacro macro(type, command);
        macro.SetIndex0(0);
        macro.SetIndex1(1);
        rig.manager.Clear();
        cue->OnMacro(macro);
        return rig.manager.Replies();
    };
    const std::vector<CMacro> whole = ask(EObjectType::Cue, ECommand::ccGetInitialInfo);
    std::vector<CMacro> each;
    // The order of this list is part of the test, since the replies are compared place by place.
    // The casts give the braced list a single element type, which a range-for over it needs.
    for (int32_t command : {static_cast<int32_t>(ECommand::GetCount), static_cast<int32_t>(ECommand::GetPosition),
                            static_cast<int32_t>(ECommand::GetCondition), static_cast<int32_t>(ECommand::GetWait),
                            static_cast<int32_t>(ECommand::GetDelay), static_cast<int32_t>(ECommand::GetFadeIn),
                            static_cast<int32_t>(ECommand::GetFadeOut), static_cast<int32_t>(ECommand::GetLabel), 228, 230})
        for (const CMacro& reply : ask(EObjectType::Cue, command))
            each.push_back(reply);
    for (const CMacro& reply : ask(EObjectType::CueAction, ECommand::GetCount))
        each.push_back(reply);
    // Ten reads of the cue and one of its action. Both sizes must be right before the loop may
    // index the two lists together.
    ASSERT_EQ(whole.size(), 11u);
    ASSERT_EQ(each.size(), 11u);
    for (size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(whole[i].GetObjectType(), each[i].GetObjectType());
        EXPECT_EQ(whole[i].GetCommand(), each[i].GetCommand());
        for (int n = 0; n < CMacro::kIndexCount; ++n)
            EXPECT_EQ(whole[i].GetIndex(n), each[i].GetIndex(n));
        EXPECT_TRUE(CArgument::Equals(whole[i].GetValue(), each[i].GetValue()));
        EXPECT_EQ(whole[i].GetValue2().GetKind(), each[i].GetValue2().GetKind());
    }
    // The values themselves, not only their agreement.
    EXPECT_EQ(whole[0].GetValue().GetUnsigned(), 2u);
    EXPECT_EQ(whole[2].GetValue().GetUnsigned(), 1u);
    EXPECT_TRUE(whole[3].GetValue().GetClockTime().Equals(CTime(3.0)));
    EXPECT_TRUE(whole[5].GetValue().GetClockTime().Equals(CTime(1.0)));
    EXPECT_EQ(whole[7].GetValue().GetString(), "Intro");
    EXPECT_TRUE(whole[8].GetValue().GetCueNumber().Equals(CCueNumber(7, 5)));
    EXPECT_TRUE(whole[9].GetValue().GetCueNumber().Equals(CCueNumber(2, 0)));
    EXPECT_EQ(whole[10].GetObjectType(), EObjectType::CueAction);
    EXPECT_EQ(whole[10].GetValue().GetUnsigned(), 2u);
}

// A cue makes its action only once something asks more of it than its
// count of tasks: until then the mirror's reads are answered as by a cue
// whose action was made and holds no task.
TEST(Cue, ACueWithoutItsActionAnswersAsOneWithAnEmptyAction)
{
    // Builds a fresh rig for each call, so the two variants differ in nothing but whether the
    // action was made. The results are returned by value because the rig ends with the call.
    const auto replies = [](bool makeAction, int32_t type, int32_t command) {
        CueRig rig;
        rig.AddCue();
        CCue* cue = rig.AddCue(0.5, 1.0, 2.0, 1);
        rig.Set(cue, 0, 3, Float(1.0f));
        // Asking for the action is what makes it, so the other variant must not touch GetAction at
        // all.
        if (makeAction) {
            EXPECT_EQ(cue->GetAction()->GetTaskCount(), 0u);
        }
        CMacro macro(type, command);
        macro.SetIndex0(0);
        macro.SetIndex1(1);
        rig.manager.Clear();
        cue->OnMacro(macro);
        // Written after the macro was handled, so the comparison of the texts also covers what
        // answering may have left behind in the cue.
        TiXmlElement written("cue");
        cue->WriteXml(&written);
        TiXmlPrinter printer;
        written.Accept(&printer);
        return std::make_pair(rig.manager.Replies(), std::string(printer.CStr()));
    };
    // The count of tasks is asked for both ways: as part of the whole cue and alone.
    for (const auto& [type, command] : {std::pair<int32_t, int32_t>{EObjectType::Cue, ECommand::ccGetInitialInfo},
                                        {EObjectType::CueAction, ECommand::GetCount}}) {
        SCOPED_TRACE(command);
        const auto [lazy, lazyText] = replies(false, type, command);
        const auto [made, madeText] = replies(true, type, command);
        EXPECT_EQ(lazyText, madeText);
        ASSERT_EQ(lazy.size(), made.size());
        ASSERT_FALSE(lazy.empty());
        for (size_t i = 0; i < lazy.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lazy[i].GetObjectType(), made[i].GetObjectType());
            EXPECT_EQ(lazy[i].GetCommand(), made[i].GetCommand());
            for (int n = 0; n < CMacro::kIndexCount; ++n)
                EXPECT_EQ(lazy[i].GetIndex(n), made[i].GetIndex(n));
            EXPECT_TRUE(CArgument::Equals(lazy[i].GetValue(), made[i].GetValue()));
            EXPECT_EQ(lazy[i].GetValue().GetKind(), made[i].GetValue().GetKind());
        }
        // Both requests end with the action's count, so the last reply is the one a cue without an
        // action has to give in its place.
        EXPECT_EQ(lazy.back().GetObjectType(), EObjectType::CueAction);
        EXPECT_EQ(lazy.back().GetValue().GetUnsigned(), 0u);
    }
}

// Both cues set feature 3 but just the first sets 9, so removing the two from the first cue must
// treat the target's values differently.
TEST(Cue, RemoveAttributeKeepsATargetValueAnotherCueStillSets)
{
    CueRig rig;
    CCue* a = rig.AddCue();
    CCue* b = rig.AddCue();
    rig.Set(a, 0, 3, Float(1.0f));
    rig.Set(a, 0, 9, Float(0.5f));
    rig.Set(b, 0, 3, Float(0.5f));
    CCueTarget* target = rig.cuelist->GetTarget(0);
    // No tick has run, so the target's values are put in by hand; otherwise there would be nothing
    // to keep or remove.
    target->SetValue(3, Float(1.0f));
    target->SetValue(9, Float(0.5f));
    for (uint32_t feature : {3u, 9u}) {
        CMacro macro(EObjectType::Cue, ECommand::RemoveAttribute);
        macro.SetValue(CArgument::CArgumentOfUnsigned(feature));
        a->OnMacro(macro);
    }
    EXPECT_FALSE(a->HasChange(0, 3));
    EXPECT_NE(target->FindValue(3), nullptr) << "cue b still sets the dimmer";
    EXPECT_EQ(target->FindValue(9), nullptr);
}

// Attribute order is compared literally, so moving one in the writer fails here. Times end in
// hundredths: 0.5 s is written as 00-00-00-50.
TEST(Cue, WritesAttributesInOrderAndLeavesOutLinksOfMajorZero)
{
    CueRig rig;
    CCue* cue = rig.AddCue(1.0, 2.0, 3.0, 2);
    cue->SetLabel("Intro");
    cue->SetWait(CTime(0.5));
    cue->SetLink(CCueNumber(4, 0));
    rig.Set(cue, 0, 3, Float(1.0f));
    const std::string xml = Write(cue);
    // Cuts the text after the first closing bracket, which leaves the opening tag without the
    // streams.
    EXPECT_EQ(xml.substr(0, xml.find('>') + 1),
              "<cue number=\"1.0\" label=\"Intro\" condition=\"Wait\" wait=\"00-00-00-50\" delay=\"00-00-01-00\" "
              "fade_in=\"00-00-02-00\" fade_out=\"00-00-03-00\" link=\"4.0\">");
    // A minor part of 5 does not help: with major 0 the link counts as none and is left out.
    cue->SetLink(CCueNumber(0, 5));
    cue->SetLabel("");
    const std::string bare = Write(cue);
    EXPECT_EQ(bare.find("link="), std::string::npos);
    EXPECT_EQ(bare.find("label="), std::string::npos);
    EXPECT_EQ(bare.find("<action"), std::string::npos) << "an action without tasks is not written";
}

TEST(Cue, ReadsWhatIsPresentAndSkipsSurplusStreams)
{
    CueRig rig;
    CCue* cue = rig.AddCue(1.0, 1.0, 1.0);
    rig.cuelist->AddTarget("A", true);
    rig.cuelist->AddTarget("B", true);
    // The condition matches regardless of case. The note between the streams is passed over
    // without using up a position, so Zoom lands in stream 1, and the third stream finds no target
    // and is dropped.
    auto document = Parse("<cue number=\"3.2\" condition=\"FOLLOW\" fade_in=\"00-00-04-00\">"
                          "<stream><change attribute=\"Dimmer\"/></stream>"
                          "<note/>"
                          "<stream><change attribute=\"Zoom\"/></stream>"
                          "<stream><change attribute=\"Iris\"/></stream></cue>");
    cue->ReadXml(document->RootElement());
    EXPECT_EQ(cue->GetNumber(), CCueNumber(3, 2));
    EXPECT_EQ(cue->GetCondition(), 1u);
    EXPECT_DOUBLE_EQ(cue->GetFadeIn().GetTotalSeconds(), 4.0);
    EXPECT_DOUBLE_EQ(cue->GetDelay().GetTotalSeconds(), 1.0) << "absent attributes keep the value";
    // The countdown follows the times just read: the kept delay of 1 plus the new fade-in of 4.
    EXPECT_DOUBLE_EQ(cue->GetRemaining(), 5.0);
    ASSERT_EQ(cue->GetStreamCount(), 2u);
    EXPECT_TRUE(cue->HasChange(0, 3));
    EXPECT_TRUE(cue->HasChange(1, 9));
    auto unknown = Parse("<cue condition=\"Later\"/>");
    cue->ReadXml(unknown->RootElement());
    // An unknown name does not keep the earlier condition 1 but becomes 3.
    EXPECT_EQ(cue->GetCondition(), 3u);
    EXPECT_EQ(cue->GetStream(0)->GetChangeCount(), 0u) << "reading empties the streams first";
}

// The cue's action reads and writes its element, its tasks in their order,
// and takes the macros of object types 147 and 148; it is written only with
// tasks.
TEST(Cue, ActionElementRoundTripsThroughTheCuesAction)
{
    // Spelled exactly as the writer prints it, down to the space before each closing slash,
    // because the written cue is searched for this very text.
    const std::string action = "<action label=\"Flash\"><tasks><task type=\"Programmer\" feature=\"Clear\" function=\"Set\" />"
                               "<task type=\"Dashboard Menu\" feature=\"Tab1\" function=\"Control\"><argument type=\"Unsigned\">4</argument>"
                               "</task><task type=\"Programmer\" feature=\"Release All\" function=\"Set\" /></tasks></action>";
    CueRig rig;
    CCue* cue = rig.AddCue();
    auto document = Parse("<cue number=\"1.0\">" + action + "</cue>");
    cue->ReadXml(document->RootElement());
    ASSERT_NE(cue->GetAction(), nullptr);
    EXPECT_EQ(cue->GetAction()->GetObjectType(), EObjectType::CueAction);
    EXPECT_EQ(cue->GetAction()->GetTaskCount(), 3u);
    EXPECT_EQ(cue->GetAction()->GetTask(0)->GetObjectType(), EObjectType::CueActionTask);
    const std::string written = Write(cue);
    // The written cue may hold more around the action, so the text is looked for and not compared
    // whole.
    EXPECT_NE(written.find(action), std::string::npos) << written;
    // Write, read into a fresh cue, write: the same bytes.
    CCue* copy = rig.AddCue();
    auto again = Parse(written);
    copy->ReadXml(again->RootElement());
    // The fresh cue also takes its number from the element, which is why the two texts can match
    // although the cues stand at different places in the list.
    EXPECT_EQ(Write(copy), written);
    // Reading again replaces the tasks rather than adding to them.
    copy->ReadXml(again->RootElement());
    EXPECT_EQ(copy->GetAction()->GetTaskCount(), 3u);

    // One task alone is enough to write the element.
    CCue* kept = rig.AddCue();
    // An empty label and a task without an argument: neither keeps the action from being written.
    auto single = Parse("<cue><action label=\"\"><tasks><task type=\"Dashboard Menu\" feature=\"Tab1\" "
                        "function=\"Control\" /></tasks></action></cue>");
    kept->ReadXml(single->RootElement());
    EXPECT_EQ(kept->GetAction()->GetTaskCount(), 1u);
    EXPECT_NE(Write(kept).find("<action label=\"\"><tasks><task type=\"Dashboard Menu\" feature=\"Tab1\" "
                               "function=\"Control\" /></tasks></action>"),
              std::string::npos)
        << Write(kept);

    // Macros of the action (147) and its tasks (148) reach it through the
    // cue: a task added, all cleared.
    CMacro add(EObjectType::CueAction, ECommand::Add);
    add.SetValue(CArgument::CArgumentOfUnsigned(19));
    add.SetIndex2(-1);
    kept->OnMacro(add);
    ASSERT_EQ(kept->GetAction()->GetTaskCount(), 2u);
    EXPECT_TRUE(kept->IsModified());
    kept->OnMacro(CMacro(EObjectType::CueAction, ECommand::Clear));
    // The action itself stays after a clear, merely without tasks, and that is enough to leave its
    // element out.
    EXPECT_EQ(kept->GetAction()->GetTaskCount(), 0u);
    EXPECT_EQ(Write(kept).find("<action"), std::string::npos) << "cleared, nothing is written";

    // Without an engine the action's tasks reach nothing: a run does no harm.
    cue->Tick(0.025);
    // This cue still holds its three tasks and has no times, so one tick carries it through the
    // whole run.
    EXPECT_EQ(cue->GetRunPhase(), 3u);
}

} // namespace
