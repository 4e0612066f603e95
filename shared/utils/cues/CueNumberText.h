#pragma once
#include "utils/cues/CueNumber.h"

#include <string>

// "%u.%u" of the major and the minor part: how cue numbers are shown and stored.
std::string CueNumberToText(const CCueNumber& number);

// Reads a cue number that is written as one: blanks, the whole part in
// decimal digits, and optionally a dot with the part after it in digits
// ("5", "12.3", "12."), each part at most 65535. Anything else (a sign, an
// exponent, "nan", a part too large) is refused: false, and the number is
// left as it was. CCueNumber::FromText, by contrast, reads every text.
bool ReadCueNumberText(const std::string& text, CCueNumber& number);
