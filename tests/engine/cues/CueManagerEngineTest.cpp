// The cue manager in the engine, ticked on the test's thread with patched
// test fixtures and the program's programmer, selections and action
// manager: macros record the programmer into a new cuelist and into a new
// cue, Call loads a cue back, the cuelist selection follows, and a cue's
// action that deletes its own cuelist inside the tick leaves nothing behind.
// Where the playbacks will run the cuelists, a test part ticks them all.
#include "../PatchedEngineRig.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionCuelist.h"
#include "engine/units/Unit.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr int32_t kDimmer = 3;
constexpr int32_t kColourRgb = 14;

class CueManagerEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched,
                                         {EPartSlot::GroupManager, EPartSlot::SelectionFixture,
                                          EPartSlot::SelectionCuelist, EPartSlot::ActionManager,
                                          EPartSlot::Programmer, EPartSlot::CueManager},
                                         [](EPartSlot slot, CEngine& owner, CPartSlot& part) {
                                             if (slot != EPartSlot::PlaybackManager)
                                                 return;
                                             // Every cuelist runs, as a playback at full level would run it.
                                             part.tick = [&owner](double) {
                                                 CCueManager* cues = owner.GetCueManager();
                                                 for (int32_t i = 0; cues && i < cues->GetCount(); ++i)
                                                     cues->GetCuelist(i)->Tick(false, 0.025, 0.5f, 1.0f, 0.0f);
                                             };
                                         }),
            false);
        enginetest::PostFixtures(*engine, kCmySpot, 2);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 2); ++i)
            engine->RunTick();
        ASSERT_TRUE(enginetest::FixturesPatched(patched, 2));
        cues = engine->GetCueManager();
        programmer = engine->GetProgrammer();
        ASSERT_NE(cues, nullptr);
        ASSERT_NE(programmer, nullptr);
        for (int32_t i = 0; i < 2; ++i)
            fixtures[i] = patched.fixtures->GetFixture(i);
    }

    void Post(const CMacro& macro)
    {
        enginetest::PostMacro(*engine, macro);
        engine->RunTick();
    }

    // "label feature=value ..." per programmer stream, in order.
    std::vector<std::string> ProgrammerLines() const
    {
        std::vector<std::string> lines;
        for (uint32_t s = 0; s < programmer->GetCount(); ++s) {
            const CProgrammerStream* stream = programmer->GetStream(s);
            std::string line = stream->GetFixture()->GetLabel();
            for (uint32_t k = 0; k < stream->GetCount(); ++k) {
                const CProgrammerChange* change = stream->GetChange(k);
                line += " " + std::to_string(change->GetAttribute()) + "=" + change->GetValue().ToText();
            }
            lines.push_back(line);
        }
        return lines;
    }

    // The same for one cue: its targets' labels and its streams' changes.
    static std::vector<std::string> CueLines(const CCuelist& list, uint32_t position)
    {
        std::vector<std::string> lines;
        const CCue* cue = list.GetCue(position);
        for (uint32_t s = 0; cue && s < cue->GetStreamCount(); ++s) {
            const CCueStream* stream = cue->GetStream(s);
            if (stream->GetChangeCount() == 0)
                continue;
            std::string line = list.GetTarget(static_cast<int32_t>(s))->GetLabel();
            for (uint32_t k = 0; k < stream->GetChangeCount(); ++k) {
                const CCueChange* change = stream->GetChange(k);
                line += " " + std::to_string(change->GetAttribute()) + "=" + change->GetValue().ToText();
            }
            lines.push_back(line);
        }
        return lines;
    }

    void FillProgrammer()
    {
        programmer->SetValueForFixture(fixtures[0], kDimmer, CArgument::CArgumentOfFloat(0.5f));
        programmer->SetValueForFixture(fixtures[0], kColourRgb,
                                       CArgument::CArgumentOfColourRgba(CColourRgba(255, 128, 0)));
        programmer->SetValueForFixture(fixtures[1], kDimmer, CArgument::CArgumentOfFloat(0.75f));
        programmer->SetValueForFixture(fixtures[1], kColourRgb,
                                       CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 255)));
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CProgrammer* programmer = nullptr;
    CFixtureSub* fixtures[2] = {};
};

TEST_F(CueManagerEngine, MacrosRecordTheProgrammerAndCallLoadsItBack)
{
    FillProgrammer();
    const std::vector<std::string> recorded = ProgrammerLines();
    ASSERT_EQ(recorded.size(), 2u);

    CMacro store(EObjectType::CueManager, ECommand::AddAndStore);
    store.SetValue(CArgument::CArgumentOfString(""));
    Post(store);
    ASSERT_EQ(cues->GetCount(), 1);
    CCuelist* list = cues->GetCuelist(0);
    EXPECT_EQ(list->GetLabel(), "CueList01");
    EXPECT_EQ(list->GetCountTarget(), 2u);
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(CueLines(*list, 0), recorded);
    CSelectionCuelist* selection = engine->GetSelectionCuelist();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->GetItems(), std::vector<CCuelist*>{list});

    // The cuelist's Add with its record flag appends cue 2.0 from the programmer.
    programmer->ClearAll();
    programmer->SetValueForFixture(fixtures[1], kDimmer, CArgument::CArgumentOfFloat(0.25f));
    CMacro add(EObjectType::CueList, ECommand::Add);
    add.SetIndex0(0);
    add.SetIndex1(-1);
    add.SetValue(CArgument::CArgumentOfBool(true));
    Post(add);
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetCue(1)->GetNumber().ToText(), "2.0");
    EXPECT_EQ(CueLines(*list, 1), ProgrammerLines());

    // A second stored cuelist takes the next free label and the selection.
    Post(store);
    ASSERT_EQ(cues->GetCount(), 2);
    EXPECT_EQ(cues->GetCuelist(1)->GetLabel(), "CueList02");
    EXPECT_EQ(selection->GetItems(), std::vector<CCuelist*>{cues->GetCuelist(1)});

    // Call loads the first cue back into the emptied programmer.
    programmer->ClearAll();
    CMacro call(EObjectType::Engine, ECommand::Call);
    call.SetIndex0(0);
    call.SetIndex1(0);
    Post(call);
    EXPECT_EQ(ProgrammerLines(), recorded);

    // Removing the selected cuelist takes it out of the selection.
    CMacro remove(EObjectType::CueManager, ECommand::Remove);
    remove.SetValue(CArgument::CArgumentOfString("cuelist02"));
    Post(remove);
    EXPECT_EQ(cues->GetCount(), 1);
    EXPECT_TRUE(selection->GetItems().empty());
}

// A target read before any fixture bore its label binds the fixture that is
// renamed to it, through the engine's relay of the fixture's label change.
TEST_F(CueManagerEngine, TargetsBindAFixtureRenamedToTheirLabel)
{
    TiXmlDocument document;
    document.Parse("<cuelists><cuelist label=\"Wash\"><targets><target label=\"Stage Left\" /></targets><cues>"
                   "<cue number=\"1.0\"><stream><change attribute=\"Dimmer\" value=\"1\" /></stream></cue>"
                   "</cues></cuelist></cuelists>");
    cues->ReadXml(document.RootElement());
    ASSERT_EQ(cues->GetCount(), 1);
    CCueTarget* target = cues->GetCuelist(0)->GetTarget(0);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetFixture(), nullptr);

    CMacro rename(EObjectType::Fixture, ECommand::SetLabel);
    rename.SetIndex0(1);
    rename.SetValue(CArgument::CArgumentOfString("Stage Left"));
    Post(rename);
    ASSERT_EQ(fixtures[1]->GetLabel(), "Stage Left");
    EXPECT_EQ(target->GetFixture(), fixtures[1]);
}

TEST_F(CueManagerEngine, ACuesActionDeletesItsOwnCuelistInsideTheTick)
{
    FillProgrammer();
    CCuelist* list = cues->AddAndStore("Doomed");
    list->AddCue(-1, true, false);
    CActionTask* task = list->GetCue(0)->GetAction()->AddTask(TaskKind::Programmer, -1, false);
    ASSERT_NE(task, nullptr);
    task->SetFeature(TaskFeature::ReleaseAll);
    CActionManager* actions = engine->GetActionManager();
    CActionLinks links = actions->GetLinks();
    int calls = 0;
    links.releaseAllPlaybacks = [&] {
        ++calls;
        cues->RemoveCuelist(cues->FindCuelist("Doomed"));
    };
    actions->SetLinks(std::move(links));
    CCuelist* other = cues->CreateCuelist("Other", -1, false);
    other->AddCue(-1, true, false);
    other->Go();

    list->Go();
    engine->RunTick();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(cues->GetCount(), 1);
    EXPECT_EQ(cues->GetCuelist(0), other);
    // The retired cuelist goes with the next tick; the rest runs on.
    for (int i = 0; i < 5; ++i)
        engine->RunTick();
    EXPECT_EQ(other->GetState(), CCuelist::Paused);
    EXPECT_EQ(calls, 1);
}

} // namespace
