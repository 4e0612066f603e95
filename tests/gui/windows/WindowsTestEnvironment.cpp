// The windows' tests stand on the same ground as the framework's: SDL video
// on the dummy driver and the shipped fonts.
#include "gui/GuiTestEnvironment.cpp"
