#pragma once
#include <mutex>

// The TrueType fonts of the user interface and of the engine's text
// patterns share one FreeType library, which may render from several
// threads at once (each thread with fonts of its own) but must not open or
// close fonts, or be started or stopped, on two threads at the same time.
// Every TTF_Init, TTF_Quit, TTF_OpenFont and TTF_CloseFont holds this lock.
std::mutex& FontLibraryMutex();
