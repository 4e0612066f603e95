// The byte parser alone: messages by their length, real-time bytes inside
// other messages, running status per parser.
#include "utils/midi/MidiByteParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Parse(const std::vector<uint8_t>& bytes)
{
    CMidiByteParser parser;
    std::string out;
    char text[16];
    for (uint8_t byte : bytes)
        parser.Feed(byte, [&](const CMidiMessage& m) {
            std::snprintf(text, sizeof text, "%02X%02X%02X ", m.status, m.data1, m.data2);
            out += text;
        });
    return out;
}

TEST(MidiByteParser, ByteStreamsByMessageLength)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"running status", {0x90, 0x3C, 0x7F, 0x3D, 0x00}, "903C7F 903D00 "},
        {"program change takes one byte", {0xC5, 0x0A, 0x0B}, "C50A00 C50B00 "},
        {"clock inside a note", {0x90, 0x3C, 0xF8, 0x7F}, "F80000 903C7F "},
        {"quarter frame keeps running status", {0x90, 0x3C, 0x7F, 0xF1, 0x25, 0x3E, 0x10}, "903C7F F12500 903E10 "},
        {"leading data bytes skipped", {0x3C, 0x7F, 0xB0, 0x07, 0x40}, "B00740 "},
        {"system exclusive skipped", {0xF0, 0x7E, 0x01, 0xF7, 0x3C, 0x80, 0x3C, 0x00}, "803C00 "},
        {"song position ends running status", {0x90, 0x3C, 0x7F, 0xF2, 0x01, 0x02, 0x3D, 0x00}, "903C7F F20102 "},
        {"start and stop", {0xFA, 0xFC}, "FA0000 FC0000 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.bytes), c.expected) << c.what;
}

TEST(MidiByteParser, EachPortMidiWordIsItsOwnMessage)
{
    CMidiByteParser parser;
    std::string out;
    char text[16];
    const auto sink = [&](const CMidiMessage& m) {
        std::snprintf(text, sizeof text, "%02X%02X%02X ", m.status, m.data1, m.data2);
        out += text;
    };
    for (uint32_t word : {0x007F3C90u, 0x004007B0u, 0x000000F8u, 0x00000AC5u, 0x000025F1u, 0x00003C3Cu})
        parser.FeedWord(word, sink);
    // The last word holds data bytes under the running status of C5.
    EXPECT_EQ(out, "903C7F B00740 F80000 C50A00 F12500 C53C00 ");
    // A fresh parser has no running status: a data word is skipped.
    CMidiByteParser fresh;
    out.clear();
    fresh.FeedWord(0x00003C3Cu, sink);
    EXPECT_EQ(out, "");
}

} // namespace
