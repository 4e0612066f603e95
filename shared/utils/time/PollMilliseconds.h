#pragma once
#include <chrono>

// The time left, in whole milliseconds for poll, rounded up so that a wait
// never ends early; none when the time has passed.
inline int PollMilliseconds(std::chrono::steady_clock::duration left)
{
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return milliseconds < 0 ? 0 : static_cast<int>(milliseconds);
}
