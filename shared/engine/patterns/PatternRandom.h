#pragma once

// The generators draw from the C library's rand(), one generator for the
// whole program. Making an equalizer reseeds it from the clock; a test that
// replays one seed holds that reseed.
void ReseedPatternRandom();
// While held, ReseedPatternRandom does nothing. Safe from any thread.
void HoldPatternReseed(bool hold);
