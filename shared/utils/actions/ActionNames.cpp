/*
 * Turns the numbers of the show-control enumerations into the texts kept in files, and those texts
 * back into numbers. Each enumeration has one constant table in which a name's position is its
 * number, so both directions read the same array and the order of the entries is part of the file
 * format. The lookups pass NumberOfName the highest number to try and the number to give when
 * nothing fits. Source and task kind lookups first compare the text with older spellings that the
 * tables do not hold.
 */
#include "utils/actions/ActionNames.h"

#include "utils/text/NameTable.h"

namespace {
// Entries 28 and 29 are empty to keep "Unknown" at 30. Entry 21 spells "ButtonGrid" as one word
// while the task kind table writes "Button Grid"; these texts stand in files, so neither can be
// changed to match the other without losing stored names.
constexpr const char* kSourceNames[] = {
    "Plinthe",
    "Dmx Input",
    "Art-Net",
    "MIDI",
    "Scheduler",
    "System",
    "GPI",
    "UDP",
    "OSC",
    "Serial",
    "Timecode",
    "Dashboard Master",
    "Dashboard Tempo",
    "Dashboard Selection",
    "Dashboard Programmer",
    "Dashboard Command Line",
    "Dashboard Bank Fader",
    "Dashboard Bank Button",
    "Dashboard Playback Fader",
    "Dashboard Playback Fader Grid",
    "Dashboard Playback Button",
    "Dashboard Playback ButtonGrid",
    "Dashboard Playback Global",
    "Dashboard Group",
    "Dashboard Fixture",
    "Dashboard Palette",
    "Playback Fader",
    "Playback Button",
    "",
    "",
    "Unknown",
};
// Stops the build when a name is added or dropped without moving the "Unknown" number. Two swapped
// entries keep the size and pass unnoticed.
static_assert(std::size(kSourceNames) == kActionlistSourceUnknown + 1);

// These positions are also the indexes of the feature tables in ActionTaskVocabulary.cpp, so
// moving a name here would give a kind another kind's features.
constexpr const char* kTaskKindNames[] = {
    "GPO",
    "DMX",
    "MIDI",
    "OSC",
    "UDP",
    "Timecode",
    "Selection",
    "Special",
    "Pattern",
    "Action",
    "Actionlist",
    "Playback Fader",
    "Playback Button",
    "Serial",
    "Led",
    "GPI",
    "Palette",
    "Group",
    "Universe",
    "Programmer",
    "Tempo",
    "Dashboard Playback Fader",
    "Dashboard Playback Fader Grid",
    "Dashboard Playback Button",
    "Dashboard Playback Button Grid",
    "Dashboard Playback Global",
    "Dashboard Bank Fader",
    "Dashboard Bank Button",
    "Dashboard Master",
    "Dashboard Tempo",
    "Dashboard Selection",
    "Dashboard Programmer",
    "Dashboard Command",
    "Dashboard Menu",
    "Dashboard Group Grid",
    "Dashboard Fixture Grid",
    "Dashboard Palette Grid",
    "",
    "",
    "",
    "",
    "",
    "Unknown",
};
static_assert(std::size(kTaskKindNames) == kActionTaskKindUnknown + 1);

// Names that files written by earlier versions still hold, with their kinds.
struct OlderName {
    const char* name;
    // Position in kTaskKindNames, written as a plain number: 21, 23 and 25 must follow if that
    // table is ever reordered.
    int kind;
};
// The absolute and relative variants fall together into one kind. A file read with "Dashboard
// Playback Fader Relative" gives 21 and is written back as "Dashboard Playback Fader".
constexpr OlderName kOlderTaskKindNames[] = {
    {"Dashboard Playback Fader Absolute", 21},
    {"Dashboard Playback Fader Relative", 21},
    {"Dashboard Playback Button Absolute", 23},
    {"Dashboard Playback Button Relative", 23},
    {"Dashboard Playback Global Absolute", 25},
};

constexpr const char* kTouchTypeNames[] = {
    "Button",       "Button M",   "Button L",   "Fader Horizontal", "Fader",          "Fader Vertical Medium",
    "Axis",         "Page Break", "Colour Picker 8", "Colour Picker 16", "Header 2",   "Header 3",
    "Clock",        "Dummy",      "Dummy 5",    "Dummy 10",         "Unknown",
};
static_assert(std::size(kTouchTypeNames) == kActionTouchTypeUnknown + 1);

// From 37 to 56 the number of a key and that of its "On" form lie 20 apart: "Release" 37 and
// "ReleaseOn" 57, "PageFrame" 56 and "Frame-On" 76. The empty entry 47 is the place across from
// "SwapOn" at 67. The numbers in namespace TriggerType repeat positions of this table.
constexpr const char* kTriggerTypeNames[] = {
    "Unsigned", "State", "WeekdayAndTime", "DateAndTime", "Sunrise", "Sunset", "Timecode", "TC", "Art-Net",
    "String", "Message", "Receiving", "Page", "Page0", "Page1", "Page2", "Page3", "Page4", "Page5", "Page6",
    "Page7", "Page down", "Page up", "ButtonPrimair", "ButtonSecundair", "ButtonTertiair", "ButtonQuadruple",
    "LevelPrimair", "LevelSecundair", "LevelTertiair", "LevelQuadruple", "Channel", "Binary", "Startup",
    "Shutdown", "Pickup", "BPM", "Release", "Knockout", "Rename", "Dump", "Shift", "Edit", "Load", "Record",
    "Highlight", "Blind", "", "Clear", "PageBeam", "PagePosition", "PageColourMix", "PageColourFix", "PageGobo",
    "PageCustom", "PageMisc", "PageFrame", "ReleaseOn", "KnockoutOn", "RenameOn", "DumpOn", "ShiftOn", "EditOn",
    "LoadOn", "RecordOn", "HighlightOn", "BlindOn", "SwapOn", "ClearOn", "Beam-On", "Position-On",
    "ColourMix-On", "ColourFix-On", "Gobo-On", "Custom-On", "Misc-On", "Frame-On", "Tap", "Break", "BreakOn",
    "Key '0'", "Key '1'", "Key '2'", "Key '3'", "Key '4'", "Key '5'", "Key '6'", "Key '7'", "Key '8'",
    "Key '9'", "Back", "All", "Minus", "Plus", "Thru", "Full", "At", "Enter", "Period", "CommandLine",
    "WheelActive", "WheelLabel", "WheelValue", "Intensity", "Speed", "Attack", "Flash", "Go+", "Go-",
    "ShortDown", "LongDown", "Active", "Selection", "Unknown",
};
static_assert(std::size(kTriggerTypeNames) == kActionTriggerTypeUnknown + 1);

constexpr const char* kFlankNames[] = {"Change", "Down", "Up", "Unknown"};
static_assert(std::size(kFlankNames) == kActionTriggerFlankUnknown + 1);
}

std::string ActionlistSourceName(int source) { return NameOfNumber(kSourceNames, source); }
int ActionlistSourceFromName(const std::string& text)
{
    // Has to be tested apart from the table, where 0 is "Plinthe"; number 0 is therefore written
    // back under that name.
    if (CompareNoCase(text, "Touch Screen") == 0)
        return 0;
    return NumberOfName(kSourceNames, kActionlistSourceUnknown - 1, text, kActionlistSourceUnknown);
}

std::string ActionTaskKindName(int kind) { return NameOfNumber(kTaskKindNames, kind); }
int ActionTaskKindFromName(const std::string& text)
{
    for (const OlderName& older : kOlderTaskKindNames) {
        if (CompareNoCase(text, older.name) == 0)
            return older.kind;
    }
    // The bound is 41, so "Unknown" itself is not searched for; the text "Unknown" still gives 42,
    // as the result for no match.
    return NumberOfName(kTaskKindNames, kActionTaskKindUnknown - 1, text, kActionTaskKindUnknown);
}

std::string ActionTouchTypeName(int type) { return NameOfNumber(kTouchTypeNames, type); }
int ActionTouchTypeFromName(const std::string& text)
{
    return NumberOfName(kTouchTypeNames, kActionTouchTypeUnknown - 1, text, kActionTouchTypeUnknown);
}

std::string ActionTriggerTypeName(int type) { return NameOfNumber(kTriggerTypeNames, type); }
int ActionTriggerTypeFromName(const std::string& text)
{
    return NumberOfName(kTriggerTypeNames, kActionTriggerTypeUnknown - 1, text, kActionTriggerTypeUnknown);
}

std::string ActionTriggerFlankName(int flank) { return NameOfNumber(kFlankNames, flank); }
int ActionTriggerFlankFromName(const std::string& text)
{
    // With the bound 2 the search covers "Change", "Down" and "Up"; any other text gives 3.
    return NumberOfName(kFlankNames, kActionTriggerFlankUnknown - 1, text, kActionTriggerFlankUnknown);
}
