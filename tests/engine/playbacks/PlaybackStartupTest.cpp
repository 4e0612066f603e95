// The program's start-up load with the playbacks and show control side by
// side: the background playbacks have started by the time the show's
// "Startup" actions run, so a Startup action that presses Go on a
// background playback steps it on to its second cue, while the same Go on
// a playback without background starts its first.
#include "../files/FilesTestSupport.h"
#include "../files/ShowFileParts.h"
#include "../TestEngineParts.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskPlayback.h"
#include "engine/actions/Actionlist.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/files/FileManager.h"
#include "engine/options/Options.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace filestest;
using enginetest::TestEngine;

namespace {

// Show control's source kind of the show file's and the engine's own events.
constexpr std::int32_t kSourceSystem = 5;

class PlaybackStartup : public ::testing::Test, protected ShowFileParts
{
protected:
    PlaybackStartup()
        : ShowFileParts("stagorin-playback-startup-")
    {
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (BuildShowFilePart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::SelectionPlayback:
                case EPartSlot::ActionManager:
                    part = TestEngine::MakeProgramPart(slot, owner);
                    break;
                default:
                    break;
                }
                return part;
            },
            false);
        cues = engine->GetCueManager();
        playbacks = engine->GetPlaybackManager();
        actions = engine->GetActionManager();
    }
    ~PlaybackStartup() override { engine.reset(); }

    // A cuelist of two empty cues on the button playback.
    CCuelist* Assign(std::int32_t button, const std::string& label, bool background)
    {
        CCuelist* cuelist = cues->CreateCuelist(label, -1, false);
        for (int i = 0; i < 2; ++i)
            cuelist->AddCue(-1, false, true);
        CPlayback* playback = playbacks->GetPlayback(1, button);
        playback->AssignCuelist(cuelist);
        playback->SetBackground(background);
        return cuelist;
    }

    // A Go+ task on the button playback "bank.position".
    static void AddGo(CAction* action, const char* identifier)
    {
        CActionTask* go = action->AddTask(CActionTaskPlayback::kButtonKind, -1, false);
        ASSERT_NE(go, nullptr);
        go->SetFeature(CActionTaskPlayback::kGoForward);
        go->SetFunction(TaskFunction::Set);
        go->SetIdentifier(CArgument::CArgumentOfString(identifier));
    }

    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CActionManager* actions = nullptr;
};

TEST_F(PlaybackStartup, TheBackgroundPlaybacksRunBeforeTheStartupActions)
{
    ASSERT_NE(actions, nullptr);
    files->New();
    Assign(0, "Background", true);
    Assign(1, "Foreground", false);
    CActionlist* system = actions->Add(kSourceSystem, -1, false);
    ASSERT_NE(system, nullptr);
    system->SetEnabled(true);
    CAction* boot = system->AddAction(16, -1, false);
    ASSERT_NE(boot, nullptr);
    boot->SetTriggerType(TriggerType::Startup);
    AddGo(boot, "1.1");
    AddGo(boot, "1.2");
    ASSERT_TRUE(files->Write());
    const fs::path show = options->GetShowFile();

    // As the engine thread starts: the show the options name, quietly.
    files->OpenLastShow();
    for (int i = 0; i < 400 && files->IsLoading(); ++i)
        engine->RunTick();
    ASSERT_FALSE(files->IsLoading());
    ASSERT_EQ(options->GetShowFile(), show);

    const CCuelist* background = playbacks->GetPlayback(1, 0)->GetCuelist();
    const CCuelist* foreground = playbacks->GetPlayback(1, 1)->GetCuelist();
    ASSERT_NE(background, nullptr);
    ASSERT_NE(foreground, nullptr);
    EXPECT_EQ(background->GetLabel(), "Background");
    EXPECT_NE(foreground->GetState(), CCuelist::Stopped) << "the Startup action ran";
    EXPECT_EQ(foreground->GetCurrentIndex(), 0) << "its Go started the first cue";
    EXPECT_NE(background->GetState(), CCuelist::Stopped);
    EXPECT_EQ(background->GetCurrentIndex(), 1)
        << "the background start had begun the first cue before the Startup Go, which took the second";
}

} // namespace
