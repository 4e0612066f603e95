// A driver's queue keeps each request in the bytes it travels with: made
// whole again, it is the message that was queued, on the wire and to the
// duplicate and reply tests alike.
#include "engine/controllers/VessaQueuedRequest.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each message, and with `changed` the same message with the last byte it
// travels with changed (where it carries one).
struct SCase
{
    const char* name;
    // The two questions carry no payload and ignore the flag, so for them both calls give equal
    // messages. A test that expects a difference has to check for a payload first.
    std::function<CVessaMessage(bool changed)> make;
};

const std::vector<SCase>& Cases()
{
    // Built on the first call and shared by the tests from then on. The entries hold makers rather
    // than messages, so a test that alters its message does not disturb the next one.
    static const std::vector<SCase> cases = {
        {"a question", [](bool) { return CVessaMessage(214, 3, 17); }},
        {"a text", [](bool changed) {
             CVessaMessage message(81, 1, 2);
             message.SetText(changed ? "Go to cue 6" : "Go to cue 5");
             return message;
         }},
        {"a number", [](bool changed) {
             CVessaMessage message(238, 4);
             // 65535 is 0x0000FFFF, so the two numbers differ only in their highest byte, 0x00
             // against 0x01, which comes last when the low byte goes first.
             message.SetUnsigned32(changed ? 0x0100FFFFu : 65535u);
             return message;
         }},
        {"a 249-byte record", [](bool changed) {
             // More bytes are offered than the 249 the case is named for. The change is therefore
             // made at index 248, the last byte of the record, and not at 299, the last of the
             // source.
             std::vector<std::uint8_t> bytes(300);
             // Neighbours differ by 7 and the pattern repeats only after 256 bytes, so a shifted
             // copy shows. Byte 248 is 1737 mod 256, or 0xC9, and becomes 0x93 when changed.
             for (std::size_t i = 0; i < bytes.size(); ++i)
                 bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
             if (changed)
                 bytes[248] ^= 0x5A;
             CVessaMessage message(215, 1, 2);
             message.SetDataFromBytes(bytes);
             return message;
         }},
        {"a cue block in the long form", [](bool changed) {
             std::array<std::uint8_t, 1074> block{};
             // Values run from 255 down to 5 and start again every 251 bytes, so a copy shifted by
             // 256 does not line up. Byte 1073 is 255 - 69, or 0xBA, and becomes 0xE0 when
             // changed.
             for (std::size_t i = 0; i < block.size(); ++i)
                 block[i] = static_cast<std::uint8_t>(255 - i % 251);
             if (changed)
                 block[1073] ^= 0x5A;
             CVessaMessage message(233, 255);
             message.SetLongData(block.data(), block.size());
             return message;
         }},
        {"a question for a block", [](bool) { return CVessaMessage(232, 9, 1074, CVessaMessage::kLongFormMark); }},
        {"two DMX blocks", [](bool changed) {
             std::array<std::uint8_t, 1024> levels{};
             levels.fill(0x80);
             // The last level of the second block stands out from the 0x80 fill, so a copy that
             // stops early is noticed.
             levels[1023] = changed ? 2 : 1;
             CVessaMessage message(220, 1);
             message.SetDmxData(levels.data());
             return message;
         }},
    };
    return cases;
}

} // namespace

TEST(VessaQueuedRequest, ComesBackAsTheMessageThatWasQueued)
{
    for (const SCase& each : Cases()) {
        SCOPED_TRACE(each.name);
        const CVessaMessage message = each.make(false);
        const CVessaQueuedRequest queued(message);
        const CVessaMessage back = queued.ToMessage();
        EXPECT_EQ(queued.GetCommand(), message.GetCommand());
        EXPECT_EQ(back.ToBytes(), message.ToBytes());
        EXPECT_EQ(back.GetText(), message.GetText());
        EXPECT_TRUE(CVessaMessage::Equals(back, message));
        EXPECT_TRUE(CVessaMessage::MatchesRequest(back, message));
        EXPECT_TRUE(queued.Equals(message));
    }
}

TEST(VessaQueuedRequest, TellsOtherMessagesApartAsTheWholeMessageDoes)
{
    for (const SCase& each : Cases()) {
        SCOPED_TRACE(each.name);
        const CVessaMessage message = each.make(false);
        const CVessaQueuedRequest queued(message);
        CVessaMessage otherIndex = message;
        // The index alone must make it another message, so this holds for the cases without a
        // payload too.
        otherIndex.SetIndex1(static_cast<std::uint16_t>(message.GetIndex1() + 1));
        EXPECT_FALSE(queued.Equals(otherIndex));
        const CVessaMessage otherPayload = each.make(true);
        // The whole messages' own verdict is the measure: equal for the questions, unequal for the
        // rest.
        EXPECT_EQ(queued.Equals(otherPayload), CVessaMessage::Equals(message, otherPayload));
        EXPECT_EQ(CVessaMessage::MatchesRequest(queued.ToMessage(), otherPayload),
                  CVessaMessage::MatchesRequest(message, otherPayload));
        if (message.GetPayloadSize() > 0) {
            EXPECT_FALSE(queued.Equals(otherPayload));
        }
    }
}

// The worker's reply test on the kept bytes is the whole message's: for each
// request, the replies that differ from it in each way a reply may.
TEST(VessaQueuedRequest, IsAnsweredAsTheWholeMessageIs)
{
    for (const SCase& each : Cases()) {
        SCOPED_TRACE(each.name);
        const CVessaMessage message = each.make(false);
        const CVessaQueuedRequest queued(message);
        CVessaMessage otherIndex = message;
        otherIndex.SetIndex3(static_cast<std::uint16_t>(message.GetIndex3() + 1));
        CVessaMessage otherLength = message;
        otherLength.SetLength(static_cast<std::uint8_t>(message.GetLength() + 1));
        // Built from the command and indexes and then given the request's length, so that it can
        // differ from the request in its payload but not in its header.
        CVessaMessage bare(message.GetCommand(), message.GetIndex1(), message.GetIndex2(), message.GetIndex3());
        bare.SetLength(message.GetLength());
        CVessaMessage otherCommand = message;
        otherCommand.SetCommand(message.GetCommand() + 1);
        const std::vector<std::pair<const char*, CVessaMessage>> replies = {
            {"itself", message}, {"another payload", each.make(true)}, {"another index", otherIndex},
            {"another length", otherLength}, {"no payload", bare}, {"another command", otherCommand}};
        for (const auto& [name, reply] : replies) {
            SCOPED_TRACE(name);
            // Whether a reply with another payload or length counts may depend on the command, so
            // agreement is what is asked here. The two checks after the loop fix the outcome
            // itself for two of the replies.
            EXPECT_EQ(queued.IsAnsweredBy(reply), CVessaMessage::MatchesRequest(message, reply));
        }
        EXPECT_TRUE(queued.IsAnsweredBy(message));
        EXPECT_FALSE(queued.IsAnsweredBy(otherIndex));
    }
    // A firmware check is answered whatever its payload.
    CVessaMessage verify(26, 1);
    verify.SetUnsigned32(7);
    CVessaMessage answer = verify;
    answer.SetUnsigned32(8);
    EXPECT_TRUE(CVessaQueuedRequest(verify).IsAnsweredBy(answer));
    EXPECT_TRUE(CVessaMessage::MatchesRequest(verify, answer));
}
