#pragma once
#include "utils/cues/CueNumber.h"

#include <string>

// "%u.%u" of the major and the minor part: how cue numbers are shown and stored.
std::string CueNumberToText(const CCueNumber& number);
