#include "utils/CueNumberText.h"

std::string CueNumberToText(const CCueNumber& number)
{
    return number.ToText();
}
