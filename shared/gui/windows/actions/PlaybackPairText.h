#pragma once
#include "utils/cues/CueNumber.h"

#include <string>

// Reads the "a.b" an operator types for a playback trigger, both parts
// counted from 1, into the pair stored counted from 0. A text without a
// minor part names its first: "3" is 3.1. A part below 1 or above 65536,
// or a text that is not two numbers, gives false and leaves the pair.
bool ReadPlaybackPair(const std::string& text, CCueNumber& pair);

// The stored pair as the operator types it, each part counted from 1.
std::string PlaybackPairText(const CCueNumber& pair);
