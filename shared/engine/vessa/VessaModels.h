#pragma once
#include <cstdint>

// What each controller model offers show control and MIDI, by model number.
namespace VessaModel {

constexpr std::int32_t kBrendix1 = 0;
constexpr std::int32_t kPindle1 = 1;
constexpr std::int32_t kVandro = 2;
constexpr std::int32_t kKeltor = 3;
constexpr std::int32_t kTessor = 6;
constexpr std::int32_t kBrendix2 = 7;
constexpr std::int32_t kHorvane = 8;
constexpr std::int32_t kPindle2 = 9;

// Whether the model carries a MIDI port.
bool HasMidiPort(std::int32_t model);
// Whether the model serves the input events of an actionlist source kind.
bool SupportsSourceKind(std::int32_t model, std::int32_t sourceKind);
// Whether the model serves the tasks of a task kind.
bool SupportsTaskKind(std::int32_t model, std::int32_t taskKind);

} // namespace VessaModel
