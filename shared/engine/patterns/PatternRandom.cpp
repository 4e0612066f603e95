/*
 * Seeds rand() from the clock unless an atomic flag, shared by the whole program, holds it.
 */
#include "engine/patterns/PatternRandom.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<bool> s_held{false};

} // namespace

void ReseedPatternRandom()
{
    if (!s_held.load())
        std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void HoldPatternReseed(bool hold)
{
    s_held.store(hold);
}
