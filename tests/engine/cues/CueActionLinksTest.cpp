// A cue's action borrows the links of the engine's action manager: a cue
// that goes first hands them back, and one that outlives the manager forgets
// them when the manager goes, so its own end reads nothing freed.
#include "../PatchedEngineRig.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "utils/actions/ActionNames.h"
#include "engine/cues/Cue.h"
#include "engine/cues/Cuelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(CueActionLinks, ACueThatOutlivesTheActionManagerForgetsItsLinks)
{
    enginetest::PatchedParts patched;
    // The manager is the test's: it can go before the cues do.
    std::unique_ptr<CActionManager> manager;
    auto engine = std::make_unique<enginetest::TestEngine>(
        enginetest::PatchedPartMaker(patched, {},
                                     [&manager](EPartSlot slot, CEngine& owner, CPartSlot& part) {
                                         if (slot != EPartSlot::ActionManager)
                                             return;
                                         manager = std::make_unique<CActionManager>(&owner);
                                         part.object = manager.get();
                                         part.part = manager.get();
                                     }),
        false);
    ASSERT_NE(manager, nullptr);
    std::vector<const CEnginePart*> deselected;
    CActionLinks links;
    links.deselect = [&deselected](CEnginePart* item) { deselected.push_back(item); };
    manager->SetLinks(links);

    auto list = std::make_unique<CCuelist>(engine.get(), engine.get(), patched.fixtures, engine->GetOptionsPart(),
                                           "Show", EObjectType::CueList);
    CCue* kept = list->AddCue(-1, false, true);
    CCue* removed = list->AddCue(-1, false, true);
    ASSERT_NE(kept->GetAction(), nullptr);
    EXPECT_EQ(kept->GetAction()->GetLinks(), &manager->GetLinks());
    EXPECT_EQ(kept->GetAction()->GetActionManager(), manager.get());

    // Gone while the manager lives: its action is deselected through the
    // links and hands them back, so the manager's end touches it no more.
    const CAction* removedAction = removed->GetAction();
    list->RemoveCue(removed);
    ASSERT_EQ(deselected.size(), 1u);
    EXPECT_EQ(deselected[0], removedAction);

    manager.reset();
    EXPECT_EQ(kept->GetAction()->GetLinks(), nullptr);
    EXPECT_EQ(kept->GetAction()->GetActionManager(), nullptr);
    // The cue's end reads no links of the manager that went.
    list.reset();
    EXPECT_EQ(deselected.size(), 1u);
    engine.reset();
}

// Clearing show control (a new show, the desk's end) gives up every
// reference at once, the cues' actions' included: a cue's task that ran a
// list's action keeps the list's and the action's labels as its text and no
// pointer to what went.
TEST(CueActionLinks, ClearingShowControlLeavesCueTasksTheLabelsOfWhatWent)
{
    enginetest::PatchedParts patched;
    std::unique_ptr<CActionManager> manager;
    auto engine = std::make_unique<enginetest::TestEngine>(
        enginetest::PatchedPartMaker(patched, {},
                                     [&manager](EPartSlot slot, CEngine& owner, CPartSlot& part) {
                                         if (slot != EPartSlot::ActionManager)
                                             return;
                                         manager = std::make_unique<CActionManager>(&owner);
                                         part.object = manager.get();
                                         part.part = manager.get();
                                     }),
        false);
    ASSERT_NE(manager, nullptr);
    CActionlist* wall = manager->Add(8, -1, true);
    wall->SetLabel("Wall");
    CAction* flash = wall->AddAction(16, -1, true);
    flash->SetLabel("Flash");
    CActionlist* other = manager->Add(8, -1, true);
    CActionTask* listTask = other->AddAction(16, -1, true)->AddTask(ActionTaskKindFromName("Action"), -1, true);
    // A new task's value already is an Action of no text, which a bare
    // reference equals; it is given another value first.
    listTask->SetArgument1(CArgument::CArgumentOfString("x"));
    listTask->SetArgument1(CArgument::CArgumentOfAction(flash));

    auto list = std::make_unique<CCuelist>(engine.get(), engine.get(), patched.fixtures, engine->GetOptionsPart(),
                                           "Show", EObjectType::CueList);
    CCue* cue = list->AddCue(-1, false, true);
    CActionTask* cueTask = cue->GetAction()->AddTask(ActionTaskKindFromName("Action"), -1, true);
    ASSERT_NE(cueTask, nullptr);
    cueTask->SetArgument1(CArgument::CArgumentOfString("x"));
    cueTask->SetArgument1(CArgument::CArgumentOfAction(flash));
    ASSERT_EQ(cueTask->GetArgument1().GetActionReference(), flash);

    manager->Clear();
    EXPECT_EQ(manager->GetCount(), 0u);
    EXPECT_EQ(cueTask->GetArgument1().GetActionReference(), nullptr);
    EXPECT_EQ(cueTask->GetArgument1().GetActionlistReference(), nullptr);
    EXPECT_EQ(cueTask->GetArgument1().GetString(), "Wall - Flash");
    list.reset();
    manager.reset();
    engine.reset();
}

} // namespace
