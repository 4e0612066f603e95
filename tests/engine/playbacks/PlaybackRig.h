#pragma once
// The program's cue manager, playback manager and selections in a test
// engine that is ticked on the test's thread, with a test action manager
// that records every show-control event the playbacks raise.
#include "../TestEngineParts.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/playbacks/PlaybackManager.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace playbacktest {

// One show-control event as the action manager took it.
struct Event
{
    int32_t source = 0;
    int32_t type = 0;
    int32_t flank = 0;
    CArgument where;
    CArgument value;
};

inline std::vector<std::string> RunModel(const std::string& arguments)
{
    std::string output;
    RunCommand("python3 " + std::string(STAGORIN_SOURCE_DIR) + "/tests/engine/playbacks/playback_models.py " +
                   arguments,
               &output);
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class PlaybackRig
{
public:
    PlaybackRig()
    {
        engine = std::make_unique<enginetest::TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                switch (slot) {
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::SelectionPlayback:
                    return enginetest::TestEngine::MakeProgramPart(slot, owner);
                case EPartSlot::ActionManager:
                    part.trigger = [this](int32_t source, const CActionTrigger& trigger, const CArgument& value,
                                          int32_t) {
                        events.push_back(Event{source, trigger.GetType(), trigger.GetFlank(), trigger.GetValue(), value});
                    };
                    return part;
                default:
                    return part;
                }
            },
            false);
        engine->SetProxy(&collector);
        cues = engine->GetCueManager();
        manager = engine->GetPlaybackManager();
        manager->Clear();
    }

    // A cuelist of the label with that many empty cues.
    CCuelist* AddCuelist(const std::string& label, int cueCount = 3)
    {
        CCuelist* cuelist = cues->CreateCuelist(label, -1, false);
        for (int i = 0; i < cueCount; ++i)
            cuelist->AddCue(-1, false, false);
        return cuelist;
    }

    CPlayback* Fader(int32_t number) const { return manager->GetPlayback(0, number); }
    CPlayback* Button(int32_t number) const { return manager->GetPlayback(1, number); }

    // Engine ticks: the cuelists' run marks, then the playbacks.
    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            engine->RunTick();
    }

    // The types of the events recorded since the last call, in order.
    std::vector<int32_t> TakeTypes()
    {
        std::vector<int32_t> types;
        for (const Event& event : events)
            types.push_back(event.type);
        events.clear();
        return types;
    }

    // The macros the engine sent to the user interface, in order.
    std::vector<CMacro> TakeSent()
    {
        engine->DeliverToProxy();
        return collector.TakeMacros();
    }

    enginetest::BatchCollector collector;
    std::unique_ptr<enginetest::TestEngine> engine;
    CCueManager* cues = nullptr;
    CPlaybackManager* manager = nullptr;
    std::vector<Event> events;
};

} // namespace playbacktest
