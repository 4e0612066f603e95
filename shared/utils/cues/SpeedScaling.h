#pragma once
#include <cstdint>

// How a playback's speed fader (0..1, 0.5 the normal pace) changes the time
// a cuelist runs through: above 0.5 up to ten times faster, below it slower
// down to standing still (at least a thousandth of a second passes).
double ScaleBySpeed(double period, float speed);

// The tempo divider a speed selects: the faster, the more chase steps per
// beat ("8/1" above 0.9 .. "1/8" below 0.1, "1/1" around the middle).
uint32_t TempoDividerOfSpeed(float speed);
