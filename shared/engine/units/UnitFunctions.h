#pragma once
#include <cstdint>

// The channel-function ids the attribute units look for in their wheels.
namespace UnitFunction {
constexpr int32_t On = 0;
constexpr int32_t Off = 1;
constexpr int32_t Idle = 2;
constexpr int32_t Control = 4;
constexpr int32_t ControlLsb = 5;
constexpr int32_t Closed = 6;
constexpr int32_t Random = 7;
constexpr int32_t Linear = 8;
constexpr int32_t Pulse = 9;
constexpr int32_t Red = 16;
constexpr int32_t Cyan = 30;
constexpr int32_t HueMsb = 36;
constexpr int32_t SaturationMsb = 37;
constexpr int32_t Pan = 38;
constexpr int32_t PanLsb = 39;
constexpr int32_t Tilt = 40;
constexpr int32_t TiltLsb = 41;
constexpr int32_t Scroll = 42;
constexpr int32_t Speed = 60;
} // namespace UnitFunction

// The notifications of changed attributes: 500 + attribute id.
namespace UnitNotify {
constexpr uint32_t Position = 500;
constexpr uint32_t PositionFx = 501;
constexpr uint32_t Speed = 502;
constexpr uint32_t Intensity = 503;
constexpr uint32_t IntensityFx = 504;
constexpr uint32_t Shutter = 505;
constexpr uint32_t StrobeLinear = 511;
constexpr uint32_t StrobePulse = 512;
constexpr uint32_t StrobeRandom = 513;
constexpr uint32_t ColourRgb = 514;
constexpr uint32_t ColourMixFx = 515;
} // namespace UnitNotify
