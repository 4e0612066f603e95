#pragma once
#include <cstdint>

// The split of a fraction into the bytes of a 16-bit channel pair the level
// units write directly (ranges go through LevelToRangeValue). It truncates
// toward zero in 32-bit float arithmetic.

// The coarse and fine byte of a fraction: v = trunc(x * 65535) for x within
// 0..1 (0 below, 65535 above and for a value that is no number); coarse =
// v >> 8, fine = v & 255.
void SplitCoarseFine(float fraction, uint8_t& coarse, uint8_t& fine);

