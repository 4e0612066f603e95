#pragma once
#include <cstdint>

// Commands of the cue manager beyond the common vocabulary.
namespace CueManagerCommand {

// Answered at once with the value it carries: the answer comes behind every
// answer to what was asked before it, so the interface's mirror learns
// which of its reads have been answered and taken.
constexpr int32_t kReadMark = 903;

} // namespace CueManagerCommand
