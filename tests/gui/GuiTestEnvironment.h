#pragma once
// What every user-interface test stands on: SDL video on the dummy driver
// (so that display sizes, renderers and textures exist without a screen) and
// the program's font manager loaded from the fonts shipped in resources/.
#include <string>

namespace gui_test {

// The resources folder of the source tree.
std::string ResourceDirectory();
// A copy of a shipped font file, for tests that build their own font folders.
std::string ShippedFontPath();

} // namespace gui_test
