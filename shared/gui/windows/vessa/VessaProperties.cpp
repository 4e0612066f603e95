/*
 * Decides by tables and model numbers what the controller manager window shows: the property rows
 * of a model, the buttons it enables, and the texts for states and labels. The functions keep no
 * state, so equal arguments give equal answers and the window can ask again on each change.
 */
#include "gui/windows/vessa/VessaProperties.h"

#include "utils/text/Utf8Text.h"

namespace {

constexpr std::size_t kMaxLabelBytes = 64;

// Indexed by the VessaProperty constants, so the order must match them: entry 5 is kLabel, entry
// 17 kUnknown.
constexpr const char* kNames[] = {
    "MAC Address", "IP Address", "Subnet Mask", "Router",     "DHCP",        "Label",
    "Serial",      "PCB Version", "Firmware Version", "GPI Mode", "GPI",     "GPO",
    "Actionlists", "Art-Net Destination", "Time", "Date",       "Timecode",    "Unknown",
};

// Indexed by the operating state; entry 0 is a filler, as VessaStateText returns the display name
// for state 0.
constexpr const char* kStateTexts[] = {"",            "Backing up",    "Restoring... ",
                                       "Calibrating ", "Preparing... ", "Uploading... ",
                                       "Verifying... ", "Erasing... ",   "Dumping... "};

// Strict: firmware 1.9.0 is not newer than 1.9, while AtLeast accepts the equal version.
bool Newer(const CVersionNumber& a, std::uint32_t major, std::uint32_t minor)
{
    return CVersionNumber::IsGreaterThan(a, CVersionNumber(major, minor, 0));
}

bool AtLeast(const CVersionNumber& a, std::uint32_t major, std::uint32_t minor)
{
    return CVersionNumber::IsAtLeast(a, CVersionNumber(major, minor, 0));
}

} // namespace

// The order of the result is the order on screen. Model 6, for example, gets MAC, serial, DHCP,
// the six common rows, Art-Net destination, time, date and actionlists.
std::vector<std::uint32_t> GetVessaProperties(std::int32_t model, bool responding)
{
    using namespace VessaProperty;
    if (!responding)
        return {kMac, kIp};
    if (model == 13)
        return {kMac, kIp, kPcbVersion, kFirmwareVersion, kLabel};
    std::vector<std::uint32_t> rows = {kMac, kSerial};
    if (model >= 4 && model <= 8)
        rows.push_back(kDhcp);
    rows.insert(rows.end(), {kIp, kSubnet, kRouter, kPcbVersion, kFirmwareVersion, kLabel});
    // Models 10 to 12 end here, without an Art-Net destination or any input, clock or actionlist
    // row.
    if (model >= 10 && model <= 12)
        return rows;
    rows.push_back(kArtnetDestination);
    switch (model) {
    case 0:
        rows.insert(rows.end(), {kGpi, kTimecode, kTime, kDate, kActionlists});
        break;
    case 1:
    case 9:
        rows.insert(rows.end(), {kGpiMode, kGpi, kGpo, kActionlists});
        break;
    case 2:
    case 3:
        rows.insert(rows.end(), {kGpi, kActionlists});
        break;
    case 6:
        rows.insert(rows.end(), {kTime, kDate, kActionlists});
        break;
    case 7:
        rows.insert(rows.end(), {kGpiMode, kGpi, kTimecode, kTime, kDate, kActionlists});
        break;
    case 8:
        rows.insert(rows.end(), {kGpi, kActionlists, kTimecode});
        break;
    default:
        break;
    }
    return rows;
}

std::string VessaPropertyName(std::uint32_t property)
{
    return property < std::size(kNames) ? kNames[property] : "";
}

SVessaButtons VessaButtonsFor(std::int32_t model, std::int32_t state, const CVersionNumber& firmware, bool one)
{
    SVessaButtons b;
    const bool idle = state == 0;
    const bool laterModels = model == 1 || model == 2 || model == 3 || model == 6 || model == 7 || model == 8 ||
                             model == 9;
    const bool backupModels = (model >= 0 && model <= 3) || (model >= 6 && model <= 9);

    b.browse = idle && ((model >= 1 && model <= 9) || (model == 0 && Newer(firmware, 1, 9)));
    b.blink = b.browse;
    b.factoryDefaults = idle && one && (laterModels || (model == 0 && Newer(firmware, 1, 22)));
    // Model 0 takes the date and time for several controllers at once, models 6 and 7 only for a
    // single one.
    b.setDateTime = (model == 0 && idle) || ((model == 6 || model == 7) && idle && one);
    const bool idleTransfer = idle && one && (laterModels || (model == 0 && AtLeast(firmware, 1, 20)));
    // Stays enabled during a running backup (state 1), because the same button then cancels it;
    // restore does the same in state 2.
    b.backup = (state == 1 && backupModels) || idleTransfer;
    b.restore = (state == 2 && backupModels) || idleTransfer;
    b.calibration = (state == 3 && one) || (idle && one && (model == 6 || model == 7)) ||
                    (idle && model == 0 && Newer(firmware, 1, 15));
    // States 4 to 6 are the upload steps, in which this button cancels.
    b.upgrade = idle || state == 4 || state == 5 || state == 6;
    return b;
}

std::string VessaStateText(std::int32_t state, const std::string& displayName)
{
    if (state == 0)
        return displayName;
    if (state > 0 && state < std::int32_t(std::size(kStateTexts)))
        return kStateTexts[state];
    return "";
}

std::string VessaLabelText(const std::string& label)
{
    // Repairs the text before cutting, so that whole characters can be removed from the end. With
    // 63 one-byte characters and a two-byte one the size is 65, and the result has 63 bytes.
    std::string text = ValidUtf8(label);
    while (text.size() > kMaxLabelBytes)
        RemoveLastCharacter(text);
    return text;
}
