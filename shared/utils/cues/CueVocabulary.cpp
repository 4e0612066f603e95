/*
 * Translates cue and cuelist settings between their numbers and their texts. Each setting has one
 * table in which the position of a text is its number, so reordering a table changes what existing
 * numbers mean. The tempo divider has no reverse lookup but converts to a step count instead.
 */
#include "utils/cues/CueVocabulary.h"

#include "utils/text/NameTable.h"

namespace {
constexpr const char* kConditionNames[] = {"Halt", "Follow", "Wait", "Unknown"};
constexpr const char* kTempoDividerNames[] = {"8/1", "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "Unknown"};
constexpr const char* kPrecedenceNames[] = {"HTP", "LTP", "-"};
// Two entries read "Off"; the lookup is given 3 as its bound, the number before the unknown entry.
constexpr const char* kRepeatModeNames[] = {"Loop", "Bounce", "Random", "Off", "Off"};
constexpr const char* kGeneratorOrderNames[] = {"Forward", "Reversed", "Zigzag", "Synchronous", "Random", "Unknown"};
}

std::string CueConditionName(int condition) { return NameOfNumber(kConditionNames, condition); }
int CueConditionOfName(const std::string& text)
{
    return NumberOfName(kConditionNames, kCueConditionUnknown - 1, text, kCueConditionUnknown);
}

std::string TempoDividerName(int divider) { return NameOfNumber(kTempoDividerNames, divider); }
int TempoDividerSteps(int divider)
{
    if (divider < 0 || divider >= kTempoDividerUnknown)
        return 0;
    // Each divider doubles the one before: 0 gives 1, 3 ("1/1") gives 8 and 6 gives 64.
    return 1 << divider;
}

std::string PrecedenceName(int precedence) { return NameOfNumber(kPrecedenceNames, precedence); }
int PrecedenceOfName(const std::string& text)
{
    return NumberOfName(kPrecedenceNames, kPrecedenceUnknown - 1, text, kPrecedenceUnknown);
}

std::string RepeatModeName(int mode) { return NameOfNumber(kRepeatModeNames, mode); }
int RepeatModeOfName(const std::string& text)
{
    return NumberOfName(kRepeatModeNames, kRepeatModeUnknown - 1, text, kRepeatModeUnknown);
}

std::string GeneratorOrderName(int order) { return NameOfNumber(kGeneratorOrderNames, order); }
int GeneratorOrderOfName(const std::string& text)
{
    return NumberOfName(kGeneratorOrderNames, kGeneratorOrderUnknown - 1, text, kGeneratorOrderUnknown);
}
