// MIDI time code quarter frames made with python3-mido, decoded into codes
// only from whole sequences, two frames on.
#include "engine/timecode/MidiQuarterFrame.h"
#include "engine/timecode/TimecodeManager.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds quarter frame bytes one at a time to a decoder and compares the codes it completes with
// those of a python model or with values worked out by hand. A python script produces both the
// bytes and the expected codes, and this helper builds its command line. RecordingQuarterFrame
// hooks into the base decoder and keeps each finished code as text, while the last test lets the
// MIDI decoder pass its code on to a real timecode manager.
std::string ModelCommand(const std::string& arguments)
{
    return std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR + "/tests/engine/timecode/TimecodeModel.py' " +
           arguments;
}

// Keeps every code the decoder hands on.
class RecordingQuarterFrame : public CBaseQuarterFrame
{
public:
    std::vector<std::string> codes;
    std::vector<int> rates;

protected:
    // Reads the time from the base class's fields, which hold the finished code during this call,
    // and writes it in the same form as the model's lines.
    void OnTimecode(int rateCode) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", m_hours, m_minutes, m_seconds, m_frames);
        codes.emplace_back(text);
        rates.push_back(rateCode);
    }
};

// Takes two hex digits for each byte. A single digit left at the end is ignored.
std::vector<uint8_t> Bytes(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

TEST(QuarterFrames, SequencesFromMidoDecodeTwoFramesOnAcrossAMinute)
{
    struct Case
    {
        int rate;
        const char* start;
        int lost;
    };
    // Eight sequences of two frames each span 16 frames, so a start at frame 22 runs over the end
    // of the second at 30 a second. The starts cover a minute that skips labels, minute 10 that
    // keeps them, and midnight.
    const Case cases[] = {
        {0, "00:00:59:16", -1}, {1, "00:00:59:17", -1}, {2, "00:00:59:22", -1}, {3, "00:00:59:22", -1},
        {2, "00:09:59:22", -1}, {2, "00:00:59:22", 13}, {3, "23:59:59:22", 16}, {0, "10:20:30:00", 7},
    };
    for (const Case& c : cases) {
        std::string model;
        ASSERT_TRUE(RunCommand(ModelCommand("mtc " + std::to_string(c.rate) + " " + c.start + " 8 " +
                                            std::to_string(c.lost)),
                               &model));
        std::istringstream lines(model);
        // The model prints the bytes on its first line and one expected code on each line after
        // it.
        std::string hex;
        std::getline(lines, hex);
        std::vector<std::string> expected;
        for (std::string line; std::getline(lines, line);)
            expected.push_back(line);
        // A loss costs only the sequence it falls in, so seven of the eight codes remain.
        ASSERT_EQ(expected.size(), c.lost < 0 ? 8u : 7u);

        RecordingQuarterFrame decoder;
        for (uint8_t byte : Bytes(hex))
            decoder.Feed(byte);
        EXPECT_EQ(decoder.codes, expected) << c.rate << " " << c.start << " lost " << c.lost;
        for (int rate : decoder.rates)
            EXPECT_EQ(rate, c.rate);
    }
}

TEST(QuarterFrames, StrayBytesBreakNothingAndMixNothing)
{
    RecordingQuarterFrame decoder;
    // 01:02:03:04 at 30: pieces 0..7; a data byte not after 0xF1 and a
    // status byte after it are skipped, the hours take bit 4 from piece 7.
    const std::vector<uint8_t> bytes = {0xF1, 0x04, 0x25, 0xF1, 0x10, 0xF1, 0x90, 0xF1, 0x23, 0xF1, 0x30,
                                        0xF1, 0x42, 0xF1, 0x50, 0xF1, 0x61, 0xF1, 0x76};
    for (uint8_t byte : bytes)
        decoder.Feed(byte);
    // Without the skipped bytes the pieces carry 4, 0, 3, 0, 2, 0, 1 and 6. The last one, 6, holds
    // hour bit 4 as 0 and rate 3, and the two frames added turn frame 4 into 6.
    EXPECT_EQ(decoder.codes, (std::vector<std::string>{"01:02:03:06"}));
    // A reversed run (pieces 7 down to 0) gives nothing.
    for (int piece = 7; piece >= 0; --piece) {
        decoder.Feed(0xF1);
        decoder.Feed(static_cast<uint8_t>(piece << 4));
    }
    EXPECT_EQ(decoder.codes.size(), 1u);
    // Hours past 23 (bit 4 with a low nibble of 8) are no code.
    for (uint8_t byte : {0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x68, 0x77}) {
        decoder.Feed(0xF1);
        decoder.Feed(byte);
    }
    // The pieces 0x68 and 0x77 make hour 8 + 16 = 24, so the complete sequence is still dropped.
    EXPECT_EQ(decoder.codes.size(), 1u);
}

TEST(QuarterFrames, TheMidiDecoderFeedsTheManagerAsMtc)
{
    CTimecodeManager manager(nullptr);
    // The manager drops input from a source that is not selected, so this has to come before the
    // bytes.
    manager.SetSource(CTimecodeManager::kMtc);
    CMidiQuarterFrame decoder(&manager);
    for (uint8_t byte : {0x00, 0x10, 0x25, 0x30, 0x40, 0x50, 0x60, 0x72}) {
        decoder.Feed(0xF1);
        decoder.Feed(byte);
    }
    // The manager takes up the decoded code in its tick. Piece 7 carries 2, which is rate type 1
    // with hour bit 4 clear, and frame 0 becomes 2.
    manager.Tick(1.0 / 40);
    EXPECT_EQ(manager.GetTimecode().ToText(), "00:00:05:02");
    EXPECT_EQ(manager.GetTimecode().GetRateType(), 1);
}

} // namespace
