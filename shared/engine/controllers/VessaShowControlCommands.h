/*
 * Gives names to the command numbers that the show-control code sends and recognises in replies.
 */
#pragma once
#include <cstdint>

// The device commands of a controller's own show control.
namespace VessaShowControlCommands {

enum : std::uint32_t
{
    // The values are the numbers sent to the device, so they must not be renumbered or left to
    // automatic counting.
    kGetRouteDmx = 66,
    kSetRouteDmx = 67,
    kGetRouteArtnet = 68,
    kSetRouteArtnet = 69,
    kGetCount = 70,
    kClear = 71,
    kAdd = 72,
    kAddTemplate = 73,
    kListGetSource = 74,
    kListGetEnable = 75,
    kListSetEnable = 76,
    kListGetCount = 77,
    kListAdd = 78,
    kActionAdd = 79,
    // From here to 107 each get is even and its set is the next odd number, as with 82 and 83.
    // IsShowControlReply relies on this parity, so a command added in this range must keep to it.
    kActionGetLabel = 80,
    kActionSetLabel = 81,
    kActionGetCount = 82,
    kActionSetCount = 83,
    kActionGetType = 84,
    kActionSetType = 85,
    kActionGetColour = 86,
    kActionSetColour = 87,
    kActionGetTriggerType = 88,
    kActionSetTriggerType = 89,
    kActionGetTriggerValue = 90,
    kActionSetTriggerValue = 91,
    kActionGetTriggerFlank = 92,
    kActionSetTriggerFlank = 93,
    kTaskGetType = 94,
    kTaskSetType = 95,
    kTaskGetFeature = 96,
    kTaskSetFeature = 97,
    kTaskGetFunction = 98,
    kTaskSetFunction = 99,
    kTaskGetParameterType0 = 100,
    kTaskSetParameterType0 = 101,
    kTaskGetParameterString0 = 102,
    kTaskSetParameterString0 = 103,
    kTaskGetParameterType1 = 104,
    kTaskSetParameterType1 = 105,
    kTaskGetParameterString1 = 106,
    kTaskSetParameterString1 = 107,
    kGetDmxAddress = 229,
    kSetDmxAddress = 230,
    kListSetCount = 238,
};

} // namespace VessaShowControlCommands
