#pragma once
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <string>
#include <vector>

// The rows the controller manager window shows for a controller and the
// buttons it offers, by model, operating state and firmware.
namespace VessaProperty {

constexpr std::uint32_t kMac = 0;
constexpr std::uint32_t kIp = 1;
constexpr std::uint32_t kSubnet = 2;
constexpr std::uint32_t kRouter = 3;
constexpr std::uint32_t kDhcp = 4;
constexpr std::uint32_t kLabel = 5;
constexpr std::uint32_t kSerial = 6;
constexpr std::uint32_t kPcbVersion = 7;
constexpr std::uint32_t kFirmwareVersion = 8;
constexpr std::uint32_t kGpiMode = 9;
constexpr std::uint32_t kGpi = 10;
constexpr std::uint32_t kGpo = 11;
constexpr std::uint32_t kActionlists = 12;
constexpr std::uint32_t kArtnetDestination = 13;
constexpr std::uint32_t kTime = 14;
constexpr std::uint32_t kDate = 15;
constexpr std::uint32_t kTimecode = 16;
constexpr std::uint32_t kUnknown = 17;

} // namespace VessaProperty

// The property rows of a controller of the model; a controller that has not
// answered yet shows only its MAC and IP address.
std::vector<std::uint32_t> GetVessaProperties(std::int32_t model, bool responding);
// "MAC Address" .. "Unknown"; empty above 17.
std::string VessaPropertyName(std::uint32_t property);

// The buttons of the controller manager window that work on the selection
// (all but Change), for a uniform selection of controllers of one model, in
// one state, with one firmware.
struct SVessaButtons
{
    bool browse = false;
    bool blink = false;
    bool upgrade = false;
    bool setDateTime = false;
    bool factoryDefaults = false;
    bool calibration = false;
    bool backup = false;
    bool restore = false;

    bool operator==(const SVessaButtons&) const = default;
};

// `one` is true when exactly one controller is selected.
SVessaButtons VessaButtonsFor(std::int32_t model, std::int32_t state, const CVersionNumber& firmware, bool one);

// The text the device list shows under an address for the operating state:
// the model's display name while idle.
std::string VessaStateText(std::int32_t state, const std::string& displayName);

// A controller's label as the window draws it: bytes that are not UTF-8
// replaced, cut to at most 64 bytes at a character boundary.
std::string VessaLabelText(const std::string& label);
