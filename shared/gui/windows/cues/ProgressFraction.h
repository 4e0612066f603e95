#pragma once

// How far a running cue has come through one of its times, as the width
// share of the bar drawn under a cell: dividend / divisor, limited to 0..1.
// A zero divisor (a time of no length) gives 1 once the dividend is above
// 0 and 0 before; anything that is not a number gives 0, so no bar is ever
// drawn from a value that has none.
float ProgressFraction(double dividend, double divisor);
