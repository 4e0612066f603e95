#pragma once
#include <cstdint>
#include <string>

// How the matrix combines its layers.
namespace MatrixMix {
enum : int32_t
{
    Blend = 0,    // per-channel maximum of every layer
    Priority = 1, // the first layer that draws anything
    Unknown = 2,
};
}

// "Blend", "Priority", "Unknown"; the empty text for any other number.
std::string MatrixMixName(int32_t mix);
// "Blend" or "Priority" compared without regard to case; Unknown otherwise.
int32_t MatrixMixFromName(const std::string& name);
