#pragma once
#include <cstdint>

// The conversions of a fraction into DMX values every unit uses. All
// truncate toward zero in 32-bit float arithmetic and work equally on ranges
// whose minimum lies above their maximum (the value then runs downward).

// The coarse and fine byte of a fraction: v = trunc(x * 65535) for x within
// 0..1 (0 below, 65535 above and for a value that is no number); coarse =
// v >> 8, fine = v & 255.
void SplitCoarseFine(float fraction, uint8_t& coarse, uint8_t& fine);

// The coarse or fine byte of |x| (as SplitCoarseFine) placed within
// minimum..maximum: trunc(minimum + (maximum - minimum) * byte / 255).
uint8_t ScaleCoarseFine(bool coarse, uint8_t minimum, uint8_t maximum, float fraction);
