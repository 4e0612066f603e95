/*
 * Turns MIDI numbers into fixed English names by plain lookup. Each function keeps no changing
 * state and answers every input, falling back to a placeholder text where it has no name.
 * CMidiKey::ToDisplayText puts the message type's name before the index, so a key read from a text
 * without a message, which gets type 8, shows as "Note Off".
 */
#include "utils/midi/MidiNames.h"

#include <array>

std::string MidiMessageTypeName(std::uint32_t messageType)
{
    // Expects the nibble already shifted down: status 0x90 must come as 9, while 0x90 itself gives
    // "Unknown".
    switch (messageType) {
    case 8: return "Note Off";
    case 9: return "Note On";
    case 10: return "AfterTouch";
    case 11: return "Control Change";
    case 12: return "Program Change";
    case 13: return "Channel Pressure";
    case 14: return "Pitch Wheel";
    case 15: return "Clock";
    default: return "Unknown";
    }
}

std::string MidiControllerName(std::uint8_t controller)
{
    // Tested ahead of the table, which has no entries for these numbers; 120 and 121 fall through
    // to "Undefined".
    if (controller >= 122 && controller <= 127)
        return "Channel Mode Message";
    // The low byte of a paired controller lies 32 above its high byte: volume is 7 and 39. Gaps
    // such as 3 or 68 reach the default.
    switch (controller) {
    case 0: return "Bank Select MSB";
    case 1: return "Modulation Wheel MSB";
    case 2: return "Breath Controller MSB";
    case 4: return "Foot Controller MSB";
    case 5: return "Portamento Time MSB";
    case 6: return "Data Entry knop MSB";
    case 7: return "Volume MSB";
    case 8: return "Balance MSB";
    case 10: return "Pan MSB";
    case 11: return "Expression Controller MSB";
    case 16: return "General Purpose Controller 1 MSB";
    case 17: return "General Purpose Controller 2 MSB";
    case 18: return "General Purpose Controller 3 MSB";
    case 19: return "General Purpose Controller 4 MSB";
    case 32: return "Bank Select LSB";
    case 33: return "Modulation Wheel LSB";
    case 34: return "Breath Controller LSB";
    case 36: return "Foot Controller LSB";
    case 37: return "Portamento Time LSB";
    case 38: return "Data Entry knop LSB";
    case 39: return "Volume LSB";
    case 40: return "Balance LSB";
    case 42: return "Pan LSB";
    case 43: return "Expression Controller LSB";
    case 48: return "General Purpose Controller 1 LSB";
    case 49: return "General Purpose Controller 2 LSB";
    case 50: return "General Purpose Controller 3 LSB";
    case 51: return "General Purpose Controller 4 LSB";
    case 64: return "Sustain Pedal";
    case 65: return "Portamento";
    case 66: return "Sostenuto";
    case 67: return "Soft Pedal";
    case 69: return "Hold 2";
    case 80: return "General Purpose Controller 5";
    case 81: return "General Purpose Controller 6";
    case 82: return "General Purpose Controller 7";
    case 83: return "General Purpose Controller 8";
    case 96: return "Data Increment";
    case 97: return "Data Decrement";
    case 98: return "Non-Registered Parameter number LSB";
    case 99: return "Non-Registered Parameter number MSB";
    case 100: return "Registered Parameter number LSB";
    case 101: return "Registered Parameter number MSB";
    default: return "Undefined";
    }
}

std::string MidiNoteName(unsigned int note)
{
    static const std::array<const char*, 12> kOctave = {"C4", "C#4", "D4", "D#4", "E4", "F4",
                                                        "F#4", "G4", "G#4", "A4", "A#4", "B4"};
    // 316 becomes 60 and so reads "C4".
    note %= 256;
    // The test must match the table's twelve entries: 61 picks entry 1, "C#4", while a note below
    // 60 would wrap the unsigned subtraction and index far outside.
    if (note >= 60 && note <= 71)
        return kOctave[note - 60];
    return "-";
}
