#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CActionlist;
class CActionManager;
class CActionTrigger;
class CArgument;
class CDateAndTime;
class CEngine;
class CEnginePart;
class CFixtureLookup;
class CGroupManager;
class CIpAddress;
class CMidiManager;
class COscManager;
class CPaletteListLink;
class CPatternManager;
class CPlaybackManager;
class CProgrammer;
class CSelectionFixture;
class CTempoClock;
class CTimecode;
class CTimecodeManager;
class CUdpManager;
class CUniverseManager;
class CVessaLink;

// What show control reaches of the rest of the engine. The action manager
// fills it from the engine when the engine initialises its parts and empties
// it when the engine shuts down; its actionlists, actions and tasks read it
// whenever they act, so each link is tested at every use and an empty one
// means the part is not there: nothing is done through it.
struct CActionLinks
{
    // The manager these links belong to; it sets this itself.
    CActionManager* manager = nullptr;
    // The process clock that clock conditions and new triggers read.
    const CDateAndTime* clock = nullptr;

    CProgrammer* programmer = nullptr;
    CSelectionFixture* selection = nullptr;
    // The patch in the fixture manager's order, for the selection tasks.
    CFixtureLookup* fixtures = nullptr;
    CGroupManager* groups = nullptr;
    CUniverseManager* universes = nullptr;
    CTimecodeManager* timecode = nullptr;
    // The MIDI devices, through which the MIDI tasks send.
    CMidiManager* midi = nullptr;
    // The OSC and plain-UDP parts, through which the OSC and UDP tasks send.
    COscManager* osc = nullptr;
    CUdpManager* udp = nullptr;
    // The beat clock.
    CTempoClock* tempo = nullptr;
    // The connected controllers, for the controller tasks.
    CVessaLink* controllers = nullptr;
    // The engine, through which the dashboard tasks find their dashboard
    // at every run (none while the engine closes).
    CEngine* engine = nullptr;
    // The playbacks, the palettes and the pattern library of the show-object
    // tasks.
    CPlaybackManager* playbacks = nullptr;
    CPaletteListLink* palettes = nullptr;
    CPatternManager* patterns = nullptr;
    // The data folder: the only place a task may point a pattern's media at.
    std::string dataDirectory;

    // Whether the options let the "Run Program" task start programs (off by
    // default), and the runner that starts one without a shell and without
    // waiting for it. The task calls the runner off the engine thread.
    std::function<bool()> runProgramAllowed;
    std::function<void(const std::string& commandLine)> runProgram;

    // The MIDI devices' actionlists and the built-in OSC mapping: offered
    // every event after the show's own lists, in that order, and asked
    // whether they hold a list of a source kind.
    std::function<void(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value)> midiDispatch;
    std::function<bool(std::int32_t sourceKind)> midiListens;
    std::function<void(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value)> oscDispatch;
    std::function<bool(std::int32_t sourceKind)> oscListens;

    // The touch-panel manager announces a list's new page count.
    std::function<void(CActionlist* actionlist)> pushPageCount;
    // A connected controller with the address counts one more (used) or one
    // fewer (released) show-control object naming it.
    std::function<void(const CIpAddress& address, bool used)> controllerUse;
    // The time code the timecode manager holds now.
    std::function<CTimecode()> currentTimecode;
    // The cue manager lets its cue actions look their references up again.
    std::function<void()> refreshCueLinks;
    // The playback manager releases every playback not exempt from it.
    std::function<void()> releaseAllPlaybacks;

    // The selections of actionlists, actions and tasks: the item becomes
    // the only member of its selection, or leaves it as it goes.
    std::function<void(CEnginePart* item)> select;
    std::function<void(CEnginePart* item)> deselect;
};
