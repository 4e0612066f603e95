#include "utils/cues/CueNumberText.h"

std::string CueNumberToText(const CCueNumber& number)
{
    return number.ToText();
}
