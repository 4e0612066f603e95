#pragma once
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <functional>
#include <string>

// What the command line reaches besides the fixture selection, the
// programmer, the patch and the groups: the banner, the trigger, the end of
// the program and the parts it swaps and records with. The engine fills in
// the calls through its slots; an empty call is skipped.
struct CCommandLineHost
{
    std::string editionName;
    CVersionNumber version;

    // Raises the show-control trigger "CommandLine" with the newest line.
    std::function<void(const std::string& newest)> raiseTrigger;
    // Ends the program's main loop.
    std::function<void()> quit;
    // Exchanges two playbacks (index, kind 0 fader or 1 button, each).
    std::function<void(int32_t indexA, int32_t kindA, int32_t indexB, int32_t kindB)> swapPlaybacks;
    // Exchanges two palettes by their 0-based positions.
    std::function<void(int32_t a, int32_t b)> swapPalettes;
    // Records the playback of that index and kind, when there is one, into
    // the controllers' cue (0-based).
    std::function<void(int32_t cue, int32_t playback, int32_t kind)> dumpPlayback;
    // Stores the controllers' current output as their cue (0-based).
    std::function<void(int32_t cue)> dumpCue;
};
