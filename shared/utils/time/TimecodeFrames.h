#pragma once
#include "utils/time/Timecode.h"

#include <cstdint>

// Frame counting by the SMPTE rule. Rate types as time code numbers them:
// 0 = 24, 1 = 25, 2 = 29.97 drop-frame, 3 = 30 frames per second. At 29.97
// the labels count 30 frames a second, but frames 0 and 1 of every minute
// not divisible by ten are skipped, so 17982 frames make ten minutes.

// Frames counted from 00:00:00:00 to the label at the rate type.
int64_t TimecodeToFrameCount(const CTimecode& timecode, int rateType);
// The label of that many frames at the rate type, hours modulo 24, with
// the rate type set.
CTimecode TimecodeFromFrameCount(int64_t frames, int rateType);
// The whole frames that elapsed in that many microseconds at the rate type.
int64_t FramesInMicroseconds(int64_t microseconds, int rateType);
