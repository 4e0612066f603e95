#pragma once
#include "engine/vessa/VessaRequest.h"

#include <cstdint>
#include <string>

// The requests that set a controller's switched outputs and LEDs, send a
// line through its serial port and a MIDI message through its MIDI port, as
// show control, MIDI and the drivers build them.
namespace vessaoutputs {

constexpr std::uint16_t kGpoSet = 168;
constexpr std::uint16_t kGpoSetAll = 169;
constexpr std::uint16_t kGpoToggle = 170;
constexpr std::uint16_t kMidiOutput = 222;
constexpr std::uint16_t kSerialOutput = 224;
// The longest line a SerialOutput holds beside its "\r\n".
constexpr std::size_t kMaxSerialLine = 247;

// GpoSet of the output (counted from 0), on or off as four bytes.
CVessaRequest Output(std::uint32_t output, bool on);
// GpoToggle of the output.
CVessaRequest Toggle(std::uint32_t output);
// GpoSetAll of an eight-character pattern, the first character for the
// highest output: "1" on, "0" off, anything else unchanged; false for a
// pattern of another length.
bool Pattern(const std::string& pattern, CVessaRequest& request);
// The text cut to at most 247 bytes, never inside a UTF-8 character.
std::string SerialLineOf(const std::string& text);
// SerialOutput of the line (already cut) and "\r\n".
CVessaRequest SerialLine(const std::string& line);
// GpoSet of the LED (counted from 0) with its level held to 0..1 as a
// float; a level that is no number is 0.
CVessaRequest LedLevel(std::uint32_t led, float level);
// MIDI output of one three-byte message through a controller's MIDI port.
CVessaRequest Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

} // namespace vessaoutputs
