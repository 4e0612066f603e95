/*
 * Answers from switches over the model number which controllers carry a MIDI port and which source
 * and task kinds they serve. The three queries keep no state and do not call each other, so a new
 * model has to be entered in each one. A number that a query does not list gets false.
 */
#include "engine/vessa/VessaModels.h"

namespace VessaModel {

namespace {

// Source kinds: 1 DMX input, 3 MIDI, 6 GPI, 9 serial. Task kinds: 0 GPO,
// 1 DMX, 2 MIDI, 13 serial, 14 LED, 15 GPI.
constexpr std::int32_t kDmxIn = 1, kMidiIn = 3, kGpiIn = 6, kSerialIn = 9;
// Source and task kinds are numbered apart: MIDI is 3 as a source but 2 as a task, and GPI is 6
// against 15, so the two sets must not be mixed.
constexpr std::int32_t kGpo = 0, kDmx = 1, kMidi = 2, kSerial = 13, kLed = 14, kGpi = 15;

// N is deduced from the array, so a list can grow without a length to keep in step.
template <std::size_t N>
bool Holds(const std::int32_t (&list)[N], std::int32_t value)
{
    for (std::int32_t item : list)
        if (item == value)
            return true;
    return false;
}

} // namespace

bool HasMidiPort(std::int32_t model)
{
    return model == kBrendix1 || model == kBrendix2 || model == kHorvane;
}

bool SupportsSourceKind(std::int32_t model, std::int32_t sourceKind)
{
    switch (model) {
    case kBrendix1:
    case kBrendix2: {
        constexpr std::int32_t kinds[] = {kDmxIn, kMidiIn, kGpiIn};
        return Holds(kinds, sourceKind);
    }
    case kPindle1:
    case kPindle2: {
        constexpr std::int32_t kinds[] = {kDmxIn, kGpiIn, kSerialIn};
        return Holds(kinds, sourceKind);
    }
    case kTessor:
        return sourceKind == kDmxIn;
    case kHorvane:
        return sourceKind == kMidiIn || sourceKind == kGpiIn;
    case kVandro:
    case kKeltor:
        return sourceKind == kGpiIn;
    default:
        return false;
    }
}

bool SupportsTaskKind(std::int32_t model, std::int32_t taskKind)
{
    switch (model) {
    case kBrendix1:
    case kBrendix2: {
        constexpr std::int32_t kinds[] = {kDmx, kMidi, kGpi};
        return Holds(kinds, taskKind);
    }
    case kPindle1:
    case kPindle2: {
        constexpr std::int32_t kinds[] = {kGpo, kDmx, kSerial, kGpi};
        return Holds(kinds, taskKind);
    }
    case kVandro:
        return taskKind == kLed || taskKind == kGpi;
    case kTessor:
        return taskKind == kDmx;
    case kHorvane:
        return taskKind == kMidi || taskKind == kGpi;
    // kKeltor ends here too: it serves GPI as a source but has no task kind.
    default:
        return false;
    }
}

} // namespace VessaModel
