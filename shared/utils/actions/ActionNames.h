#pragma once
#include <cstdint>
#include <string>

// The names of the show-control enumerations, as stored in show, MIDI-map and
// options files and shown to the operator. Name functions give an empty text
// for a number without a name; lookups ignore letter case, never match a
// number that has no name, and give the enumeration's "Unknown" number when
// nothing matches.

// Source kinds of actionlists: 0 "Plinthe" .. 27 "Playback Button", 28 and 29
// without a name, 30 "Unknown". The lookup also takes the older name
// "Touch Screen" for 0.
constexpr int kActionlistSourceUnknown = 30;
std::string ActionlistSourceName(int source);
int ActionlistSourceFromName(const std::string& text);

// Task kinds: 0 "GPO" .. 36 "Dashboard Palette Grid", 37 to 41 without a
// name, 42 "Unknown". The lookup also takes five older names of the
// dashboard playback kinds.
constexpr int kActionTaskKindUnknown = 42;
std::string ActionTaskKindName(int kind);
int ActionTaskKindFromName(const std::string& text);
// The same table under the names the options part uses.
inline std::string ActionTaskTypeName(int kind) { return ActionTaskKindName(kind); }
inline int ActionTaskTypeFromName(const std::string& text) { return ActionTaskKindFromName(text); }

// Touch-panel element types: 0 "Button" .. 15 "Dummy 10", 16 "Unknown".
constexpr int kActionTouchTypeUnknown = 16;
std::string ActionTouchTypeName(int type);
int ActionTouchTypeFromName(const std::string& text);

// Trigger types: 0 "Unsigned" .. 112 "Selection" (47 without a name),
// 113 "Unknown".
constexpr int kActionTriggerTypeUnknown = 113;
std::string ActionTriggerTypeName(int type);
int ActionTriggerTypeFromName(const std::string& text);

// Trigger flanks: 0 "Change", 1 "Down", 2 "Up", 3 "Unknown".
constexpr int kActionTriggerFlankUnknown = 3;
std::string ActionTriggerFlankName(int flank);
int ActionTriggerFlankFromName(const std::string& text);

// Trigger types and flanks that the trigger rules single out.
namespace TriggerType
{
enum : std::int32_t
{
    Unsigned = 0,
    State = 1,
    WeekdayAndTime = 2,
    DateAndTime = 3,
    Sunrise = 4,
    Sunset = 5,
    Timecode = 6,
    TC = 7,
    String = 9,
    Message = 10,
    Receiving = 11,
    ButtonPrimair = 23,
    LevelQuadruple = 30,
    Channel = 31,
    Binary = 32,
    Startup = 33,
    Shutdown = 34,
    Pickup = 35,
    Intensity = 103,
    ShortDown = 109,
    LongDown = 110,
    Unknown = 113,
};
}

namespace TriggerFlank
{
enum : std::int32_t
{
    Change = 0,
    Down = 1,
    Up = 2,
    Unknown = 3,
};
}

// Source kinds that show control singles out.
namespace ActionlistSource
{
enum : std::int32_t
{
    Scheduler = 4,
    System = 5,
    Udp = 7,
    Osc = 8,
    Serial = 9,
    DashboardPlaybackFader = 18,
    DashboardPlaybackButton = 20,
    Unknown = 30,
};
}
