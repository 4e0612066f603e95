#pragma once
#include <cstdint>
#include <string>

// Fixed names the MIDI monitor, the key dialog and key texts show.

// Name of a message type (the high nibble of a status byte): 8 "Note Off" ..
// 15 "Clock"; "Unknown" for anything else.
std::string MidiMessageTypeName(std::uint32_t messageType);

// Name of a controller number; "Undefined" for numbers without a name.
std::string MidiControllerName(std::uint8_t controller);

// Name of a note number (taken modulo 256): only 60..71 are named, "C4" .. "B4";
// every other note is "-".
std::string MidiNoteName(unsigned int note);
