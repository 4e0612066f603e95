/*
 * Checks the lookups that turn MIDI numbers into display names: message types, controllers and
 * notes. Each loop runs beyond the named entries and compares against a table held in the test, so
 * numbers without a name are checked as strictly as those with one. The fallback differs by
 * lookup: Unknown for types, Undefined for controllers and a hyphen for notes.
 */
#include "utils/midi/MidiNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

TEST(MidiNames, MessageTypes)
{
    const std::map<std::uint32_t, std::string> expected = {
        {8, "Note Off"}, {9, "Note On"}, {10, "AfterTouch"}, {11, "Control Change"},
        {12, "Program Change"}, {13, "Channel Pressure"}, {14, "Pitch Wheel"}, {15, "Clock"},
    };
    // Running from 0 to 19 passes both ends of the named range 8 to 15.
    for (std::uint32_t type = 0; type < 20; ++type) {
        const auto it = expected.find(type);
        EXPECT_EQ(MidiMessageTypeName(type), it == expected.end() ? "Unknown" : it->second) << type;
    }
    // The type is the upper half of a status byte, so a caller shifts first: 0x90 >> 4 = 9, Note
    // On.
    EXPECT_EQ(MidiMessageTypeName(0x90), "Unknown");   // a whole status byte is not a type
    EXPECT_EQ(MidiMessageTypeName(4294967295u), "Unknown");
}

TEST(MidiNames, EveryControllerNumber)
{
    // Where a controller has a coarse and a fine half, the LSB number is the MSB number plus 32,
    // as with Volume at 7 and 39.
    std::map<int, std::string> named = {
        {0, "Bank Select MSB"}, {1, "Modulation Wheel MSB"}, {2, "Breath Controller MSB"},
        {4, "Foot Controller MSB"}, {5, "Portamento Time MSB"}, {6, "Data Entry knop MSB"},
        {7, "Volume MSB"}, {8, "Balance MSB"}, {10, "Pan MSB"}, {11, "Expression Controller MSB"},
        {16, "General Purpose Controller 1 MSB"}, {17, "General Purpose Controller 2 MSB"},
        {18, "General Purpose Controller 3 MSB"}, {19, "General Purpose Controller 4 MSB"},
        {32, "Bank Select LSB"}, {33, "Modulation Wheel LSB"}, {34, "Breath Controller LSB"},
        {36, "Foot Controller LSB"}, {37, "Portamento Time LSB"}, {38, "Data Entry knop LSB"},
        {39, "Volume LSB"}, {40, "Balance LSB"}, {42, "Pan LSB"}, {43, "Expression Controller LSB"},
        {48, "General Purpose Controller 1 LSB"}, {49, "General Purpose Controller 2 LSB"},
        {50, "General Purpose Controller 3 LSB"}, {51, "General Purpose Controller 4 LSB"},
        {64, "Sustain Pedal"}, {65, "Portamento"}, {66, "Sostenuto"}, {67, "Soft Pedal"}, {69, "Hold 2"},
        {80, "General Purpose Controller 5"}, {81, "General Purpose Controller 6"},
        {82, "General Purpose Controller 7"}, {83, "General Purpose Controller 8"},
        {96, "Data Increment"}, {97, "Data Decrement"},
        {98, "Non-Registered Parameter number LSB"}, {99, "Non-Registered Parameter number MSB"},
        {100, "Registered Parameter number LSB"}, {101, "Registered Parameter number MSB"},
    };
    for (int n = 122; n <= 127; ++n)
        named[n] = "Channel Mode Message";

    int undefined = 0;
    for (int n = 0; n < 256; ++n) {
        const auto it = named.find(n);
        const std::string expected = it == named.end() ? "Undefined" : it->second;
        EXPECT_EQ(MidiControllerName(static_cast<std::uint8_t>(n)), expected) << n;
        undefined += it == named.end();
    }
    // The count is taken from the test's own map, so it guards that map: 43 listed rows and 6 mode
    // numbers make 49. A row listed twice under one number would be dropped silently by the map
    // and show up here.
    EXPECT_EQ(undefined, 256 - 49);
    EXPECT_EQ(MidiControllerName(3), "Undefined");
    EXPECT_EQ(MidiControllerName(127), "Channel Mode Message");
}

TEST(MidiNames, OnlyTheMiddleOctaveOfNotesIsNamed)
{
    const std::vector<std::string> octave = {"C4", "C#4", "D4", "D#4", "E4", "F4",
                                             "F#4", "G4", "G#4", "A4", "A#4", "B4"};
    // 600 goes past two wraps of the 8-bit note number, so C4 is expected at 60, 316 and 572.
    for (unsigned n = 0; n < 600; ++n) {
        const unsigned wrapped = n % 256;
        const std::string expected = (wrapped >= 60 && wrapped <= 71) ? octave[wrapped - 60] : "-";
        EXPECT_EQ(MidiNoteName(n), expected) << n;
    }
    EXPECT_EQ(MidiNoteName(59), "-");
    EXPECT_EQ(MidiNoteName(72), "-");
    EXPECT_EQ(MidiNoteName(256 + 60), "C4");
}

} // namespace
