/*
 * Checks the key that names a MIDI control by message type, channel and index, with channel -1
 * standing for any channel. Three relations are kept apart: exact equality, matching with the
 * any-channel rule, and an order by channel alone. The storage text must lead back to the same key
 * through FromText, while damaged text falls back piece by piece to fixed values. Tables drive
 * most of this, with ExpectKey comparing the three fields.
 */
#include "utils/midi/MidiKey.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

static_assert(std::is_trivially_copyable_v<CMidiKey>, "keys travel as flat payloads");
// Standard layout also rules out virtual functions and members of mixed access, which a trivially
// copyable type may still have in the second case.
static_assert(std::is_standard_layout_v<CMidiKey>);

// Failures are reported at the lines in here, not at the caller's, so the table loops set a
// SCOPED_TRACE first to tell which row failed.
void ExpectKey(const CMidiKey& key, std::uint32_t message, std::int32_t channel, std::uint8_t index)
{
    EXPECT_EQ(key.GetMessage(), message);
    EXPECT_EQ(key.GetChannel(), channel);
    EXPECT_EQ(key.GetIndex(), index);
}

TEST(MidiKey, DefaultAndResetGiveNoteOnChannelZero)
{
    ExpectKey(CMidiKey(), 9, 0, 0);
    CMidiKey key(11, 5, 7);
    key.Reset();
    ExpectKey(key, 9, 0, 0);
}

// The setter takes a wider number and cuts it: 300 - 256 = 44, and -1 becomes 255. Nothing is
// clamped or refused.
TEST(MidiKey, IndexSetterKeepsLowEightBits)
{
    CMidiKey key;
    key.SetIndex(300);
    EXPECT_EQ(key.GetIndex(), 44);
    key.SetIndex(-1);
    EXPECT_EQ(key.GetIndex(), 255);
    key.SetIndex(127);
    EXPECT_EQ(key.GetIndex(), 127);
}

TEST(MidiKey, AssignCopiesAllFields)
{
    CMidiKey key;
    key.Assign(CMidiKey(14, -1, 99));
    ExpectKey(key, 14, -1, 99);
}

// One matches flag serves both directions, since the loop asks a.Matches(b) and b.Matches(a) and
// expects the same answer.
struct RelationCase {
    CMidiKey a;
    CMidiKey b;
    bool equals;
    bool matches;
};

TEST(MidiKey, EqualsAndMatchesTable)
{
    // Any-channel relaxes the channel alone: message and index must still be equal. Two
    // any-channel keys are equal as well as matching.
    const std::vector<RelationCase> cases = {
        {{9, -1, 60}, {9, 5, 60}, false, true},
        {{9, 5, 60}, {9, -1, 60}, false, true},
        {{9, -1, 60}, {9, 5, 61}, false, false},
        {{9, -1, 60}, {8, 5, 60}, false, false},
        {{9, 5, 60}, {9, 5, 60}, true, true},
        {{9, -1, 60}, {9, -1, 60}, true, true},
        {{9, 4, 60}, {9, 5, 60}, false, false},
        {{11, 0, 7}, {11, 0, 7}, true, true},
        {{11, 0, 7}, {12, 0, 7}, false, false},
        {{11, 0, 7}, {11, 0, 8}, false, false},
        {{11, -2, 7}, {11, 3, 7}, false, false},   // only -1 means any channel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.ToText() + " / " + c.b.ToText());
        EXPECT_EQ(c.a.Equals(c.b), c.equals);
        EXPECT_EQ(c.a.Differs(c.b), !c.equals);
        EXPECT_EQ(c.a.Matches(c.b), c.matches);
        EXPECT_EQ(c.b.Matches(c.a), c.matches);
    }
}

// Two keys on one channel are never less than each other, whatever their message and index. A
// sorted set using this order would therefore take 9/3/0 and 11/3/127 for duplicates, although
// Equals tells them apart.
TEST(MidiKey, IsLessLooksAtTheChannelOnly)
{
    EXPECT_TRUE(CMidiKey(9, 1, 100).IsLess(CMidiKey(8, 2, 0)));
    EXPECT_FALSE(CMidiKey(8, 2, 0).IsLess(CMidiKey(9, 1, 100)));
    EXPECT_TRUE(CMidiKey(9, -1, 0).IsLess(CMidiKey(9, 0, 0)));   // signed: any channel first
    EXPECT_FALSE(CMidiKey(9, 3, 0).IsLess(CMidiKey(11, 3, 127)));
    EXPECT_FALSE(CMidiKey(11, 3, 127).IsLess(CMidiKey(9, 3, 0)));
}

// The storage text carries all three fields and is read back; the display text drops the channel,
// so it cannot restore a key.
struct TextCase {
    CMidiKey key;
    std::string text;
    std::string display;
};

TEST(MidiKey, StorageAndDisplayTexts)
{
    // The last row takes the largest message and the lowest channel. That channel is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus is applied.
    const std::vector<TextCase> cases = {
        {{9, 0, 0}, "Channel 0 - Message 9 - Index 0", "Note On - Index 0"},
        {{11, 2, 7}, "Channel 2 - Message 11 - Index 7", "Control Change - Index 7"},
        {{9, -1, 60}, "Channel -1 - Message 9 - Index 60", "Note On - Index 60"},
        {{8, 15, 255}, "Channel 15 - Message 8 - Index 255", "Note Off - Index 255"},
        {{15, 8, 0}, "Channel 8 - Message 15 - Index 0", "Clock - Index 0"},
        {{7, 3, 1}, "Channel 3 - Message 7 - Index 1", "Unknown - Index 1"},
        {{4294967295u, -2147483647 - 1, 9}, "Channel -2147483648 - Message 4294967295 - Index 9", "Unknown - Index 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.key.ToText(), c.text);
        EXPECT_EQ(c.key.ToDisplayText(), c.display);
        // Starting from 1, 1, 1 instead of the defaults shows a field that FromText failed to
        // write.
        CMidiKey back(1, 1, 1);
        back.FromText(c.text);
        ExpectKey(back, c.key.GetMessage(), c.key.GetChannel(), c.key.GetIndex());
    }
}

struct ParseCase {
    std::string text;
    std::uint32_t message;
    std::int32_t channel;
    std::uint8_t index;
};

TEST(MidiKey, FromTextTable)
{
    // A piece that cannot be read gives message 8, channel -1 or index 0, each on its own, so the
    // good pieces around it still count. These fallbacks differ from a default key, which is 9, 0,
    // 0.
    const std::vector<ParseCase> cases = {
        {"", 8, -1, 0},                                         // every piece missing
        {"garbage", 8, -1, 0},
        {"channel 3 - Message 11 - Index 64", 11, 3, 64},
        {"Channel 0x0A - Message 9 - Index 1", 9, 10, 1},       // channel in hexadecimal
        {"Channel 010 - Message 9 - Index 1", 9, 8, 1},         // channel in octal
        {"Channel  4 -Message 12-Index 5", 12, 4, 5},           // blanks are optional
        {"Channel 4 - Message 12 - Index 300", 12, 4, 44},      // index keeps its low 8 bits
        {"Channel 4 - Index 5", 8, 4, 5},                       // no message; the index is read from the second piece
        {"Channel 4 - Message 12", 12, 4, 0},                   // no third piece: read from the second
        {"Message 11 - Index 7", 8, -1, 7},                     // no channel: the message is the first piece
        {"CHANNEL 4 - Message 12 - Index 5", 12, -1, 5},        // the channel word is case-sensitive
        {"Channel -1 - Message 11 - Index 7", 11, -1, 7},
        {"channel -5 - Message 11 - Index 7", 11, -5, 7},
        {"Channel - Message 11 - Index 7", 8, -1, 7},           // the hyphen after the word is a sign, not a separator
        {"Channel 2 - Message x - Index 7", 8, 2, 7},
        {"Channel 2 - Message 11 - Index x", 11, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        // The old values must not survive a failed read: even empty text overwrites all three
        // fields with the fallbacks.
        CMidiKey key(1, 1, 1);
        key.FromText(c.text);
        ExpectKey(key, c.message, c.channel, c.index);
    }
}

TEST(MidiKey, EveryWrittenKeyReadsBackUnchanged)
{
    // Covers 8 messages, 17 channels including any-channel, and 6 indexes, 816 keys in all.
    // Indexes 128 and 255 lie above a MIDI data byte but must still survive the round trip.
    for (std::uint32_t message = 8; message <= 15; ++message)
        for (std::int32_t channel = -1; channel <= 15; ++channel)
            for (int index : {0, 1, 60, 127, 128, 255}) {
                const CMidiKey key(message, channel, static_cast<std::uint8_t>(index));
                CMidiKey back;
                back.FromText(key.ToText());
                EXPECT_TRUE(back.Equals(key)) << key.ToText();
            }
}

} // namespace
