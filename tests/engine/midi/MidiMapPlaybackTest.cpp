// A row of our factory MIDI map reaches a real playback: a controller change
// played into a loopback port sets the level of the playback fader its
// action names, through the map's playback task.
#include "MidiMapRig.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace miditest;

namespace {

TEST(MidiMapPlayback, AFaderOfTheFactoryMapSetsItsPlaybacksLevel)
{
    MidiMapRig rig({EPartSlot::ActionManager, EPartSlot::CueManager, EPartSlot::PlaybackManager,
                    EPartSlot::SelectionCuelist, EPartSlot::SelectionPlayback});
    CPlaybackManager* playbacks = rig.engine->GetPlaybackManager();
    ASSERT_NE(playbacks, nullptr);
    playbacks->Clear();
    rig.Open((fs::path(STAGORIN_SOURCE_DIR) / "resources" / "midimaps").string());
    CMidiDevice& device = rig.Device(0);
    device.SetInput("Pads");
    device.SetMap("Generic 8 Faders");

    struct Case
    {
        uint32_t controller;
        uint32_t value;
        int32_t fader;
    };
    // Controller 3 moves the third fader; 0 and 127 are its ends.
    const Case cases[] = {{3, 100, 2}, {3, 127, 2}, {8, 64, 7}, {3, 0, 2}};
    for (const Case& c : cases) {
        rig.loopback.Feed("Pads", {0xB0u | c.controller << 8 | c.value << 16});
        rig.engine->RunTick();
        EXPECT_NEAR(playbacks->GetPlayback(0, c.fader)->GetLevel(), c.value / 127.0, 1.0 / 255.0)
            << c.controller << " " << c.value;
    }
    EXPECT_EQ(playbacks->GetPlayback(0, 0)->GetLevel(), 0.0f) << "no other fader moved";
}

} // namespace
