/*
 * Joins major and minor with a dot, unpadded: 1 and 5 give "1.5".
 */
#include "utils/CueNumberText.h"

#include <cstdio>

std::string CueNumberToText(const CCueNumber& number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u", static_cast<unsigned>(number.GetMajor()),
                  static_cast<unsigned>(number.GetMinor()));
    return buffer;
}
