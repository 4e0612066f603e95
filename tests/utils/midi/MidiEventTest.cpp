/*
 * Checks an event that joins a value, a key and a time: its empty state, its accessors, the 8-bit
 * level worked out from the value, and equality without the time. Keys and times are compared
 * through their own Equals, so these tests lean on those methods being right. Each test builds its
 * own events and shares no state with the others.
 */
#include "utils/midi/MidiEvent.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

static_assert(std::is_trivially_copyable_v<CMidiEvent>, "events travel as flat payloads");

TEST(MidiEvent, DefaultAndClearGiveValueZeroDefaultKeyMidnight)
{
    const CMidiEvent fresh;
    EXPECT_EQ(fresh.GetValue(), 0);
    EXPECT_TRUE(fresh.GetKey().Equals(CMidiKey()));
    EXPECT_TRUE(fresh.GetTime().Equals(CTime()));

    // All three parts start away from their defaults, so a Clear that forgot one of them would
    // fail here.
    CMidiEvent used(100, CMidiKey(11, 3, 7), CTime(12, 30, 5));
    used.Clear();
    EXPECT_EQ(used.GetValue(), 0);
    EXPECT_TRUE(used.GetKey().Equals(CMidiKey()));
    EXPECT_TRUE(used.GetTime().Equals(CTime()));
}

TEST(MidiEvent, ConstructedAtATime)
{
    const CMidiEvent event(CTime(23, 59, 58));
    EXPECT_EQ(event.GetValue(), 0);
    EXPECT_TRUE(event.GetKey().Equals(CMidiKey()));
    EXPECT_TRUE(event.GetTime().Equals(CTime(23, 59, 58)));
}

TEST(MidiEvent, Accessors)
{
    CMidiEvent event;
    event.SetValue(64);
    event.SetKey(CMidiKey(11, 2, 7));
    event.SetTime(CTime(1, 2, 3));
    EXPECT_EQ(event.GetValue(), 64);
    EXPECT_TRUE(event.GetKey().Equals(CMidiKey(11, 2, 7)));
    EXPECT_TRUE(event.GetTime().Equals(CTime(1, 2, 3)));
}

TEST(MidiEvent, Level8Table)
{
    struct Case {
        std::uint8_t value;
        std::uint8_t level;
    };
    // The level is twice the value, but 127 gives 255 instead of 254 so that a full value reaches
    // the top. Past 127 the doubling wraps: 200 gives 400 - 256 = 144.
    const std::vector<Case> cases = {
        {0, 0}, {1, 2}, {63, 126}, {64, 128}, {126, 252}, {127, 255},
        // Bytes above a MIDI data byte wrap, as the level is kept in 8 bits.
        {128, 0}, {200, 144}, {255, 254},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMidiEvent(c.value, CMidiKey(), CTime()).GetLevel8(), c.level) << int(c.value);
}

TEST(MidiEvent, EqualityIgnoresTheTimeStamp)
{
    const CMidiEvent base(64, CMidiKey(9, 0, 60), CTime(10, 0, 0));
    struct Case {
        CMidiEvent other;
        bool equal;
    };
    // Each unequal row changes a single part of the base event, so a failure names the part that
    // was ignored.
    const std::vector<Case> cases = {
        {CMidiEvent(64, CMidiKey(9, 0, 60), CTime(10, 0, 0)), true},
        {CMidiEvent(64, CMidiKey(9, 0, 60), CTime(22, 15, 1)), true},
        {CMidiEvent(65, CMidiKey(9, 0, 60), CTime(10, 0, 0)), false},
        {CMidiEvent(64, CMidiKey(9, 1, 60), CTime(10, 0, 0)), false},
        // Keys compare exactly: an any-channel key is a different event.
        {CMidiEvent(64, CMidiKey(9, -1, 60), CTime(10, 0, 0)), false},
        {CMidiEvent(64, CMidiKey(8, 0, 60), CTime(10, 0, 0)), false},
        {CMidiEvent(64, CMidiKey(9, 0, 61), CTime(10, 0, 0)), false},
    };
    for (const auto& c : cases) {
        // A key's text holds neither value nor time, so the first three rows share the same trace.
        SCOPED_TRACE(c.other.GetKey().ToText());
        EXPECT_EQ(base.Equals(c.other), c.equal);
        EXPECT_EQ(base.Differs(c.other), !c.equal);
    }
}

} // namespace
