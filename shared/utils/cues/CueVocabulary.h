#pragma once
#include <string>

// The enumerations of cues and cuelists with their texts and reverse lookups.
// Name functions give an empty text for a number outside their table; lookups
// ignore letter case and give the table's "unknown" number when nothing matches.

// How a cue is started: 0 "Halt", 1 "Follow", 2 "Wait", 3 "Unknown".
constexpr int kCueConditionUnknown = 3;
std::string CueConditionName(int condition);
int CueConditionOfName(const std::string& text);

// Chase steps per beat: 0 "8/1" .. 6 "1/8", 7 "Unknown".
constexpr int kTempoDividerUnknown = 7;
std::string TempoDividerName(int divider);
// Eighth-beat steps per chase step (1, 2, 4 .. 64); 0 for 7 and any other number.
int TempoDividerSteps(int divider);

// How a cuelist's output meets other sources: 0 "HTP", 1 "LTP", 2 "-".
constexpr int kPrecedenceUnknown = 2;
std::string PrecedenceName(int precedence);
int PrecedenceOfName(const std::string& text);

// What follows the last cue: 0 "Loop", 1 "Bounce", 2 "Random", 3 "Off", and 4
// "Off" again for a name that matched nothing (it behaves as 3).
constexpr int kRepeatModeUnknown = 4;
std::string RepeatModeName(int mode);
int RepeatModeOfName(const std::string& text);

// The order in which the cuelist generator steps through the fixtures:
// 0 "Forward", 1 "Reversed", 2 "Zigzag", 3 "Synchronous", 4 "Random", 5 "Unknown".
constexpr int kGeneratorOrderUnknown = 5;
std::string GeneratorOrderName(int order);
int GeneratorOrderOfName(const std::string& text);
// The same table under the names the options part uses.
inline std::string DirectionName(int order) { return GeneratorOrderName(order); }
inline int DirectionFromName(const std::string& text) { return GeneratorOrderOfName(text); }
