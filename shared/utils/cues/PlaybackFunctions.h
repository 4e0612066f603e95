#pragma once
#include <cstdint>
#include <string>

// The functions a playback's buttons run, stored by number.
namespace PlaybackFunction {
constexpr int32_t Flash = 0;
constexpr int32_t Solo = 1;
constexpr int32_t GoForward = 2;
constexpr int32_t GoBack = 3;
constexpr int32_t Release = 4;
constexpr int32_t None = 5;
} // namespace PlaybackFunction

// "Flash", "Solo", "Go+", "Go-", "Release", "-"; empty above 5 and below 0.
std::string PlaybackFunctionName(int32_t function);
// The first of the functions 0 to 4 whose name equals the text ignoring
// case; 5 ("-") when none does.
int32_t PlaybackFunctionOfName(const std::string& name);
