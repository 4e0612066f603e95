#pragma once
#include <cstdint>
#include <span>

// The trigger types an actionlist's source can deliver, in the order the
// trigger-type chooser offers them. Empty for a source whose actions have no
// choice of trigger type (the touch panel, serial, timecode, a cue's action
// and the sources without a name).
std::span<const std::int32_t> ActionTriggerTypesOfSource(std::int32_t source);
