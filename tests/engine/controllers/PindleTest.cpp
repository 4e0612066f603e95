// The Pindle driver's engine-thread side: outputs, serial port, DMX port
// direction and its macros, read from its request queue and from what it
// reports and raises.
#include "engine/controllers/Pindle.h"

#include "engine/controllers/QueuedRequests.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vessaqueue;

CIpAddress Address()
{
    // The driver and the check of the events' specifier take the address from the same place, so
    // they cannot drift apart.
    return DriverAddress();
}

class PindleTest : public testing::Test
{
protected:
    // Drops what the driver queues while it is made, so that Take shows just what the test itself
    // caused.
    PindleTest() : pindle(&owner, Address(), 9) { pindle.ClearRequests(); }

    // The requests queued since the last call.
    std::vector<SQueued> Take() { return vessaqueue::Take(pindle); }
    CMacro Macro(std::int32_t command, std::int32_t index1 = 0)
    {
        CMacro macro(EObjectType::Vessa, command);
        macro.SetIndex1(index1);
        return macro;
    }
    // Hands the bytes to the driver as a reply to command 223, without a worker or socket. The
    // length is passed explicitly, so zero bytes inside the text survive.
    void Serial(const std::string& bytes)
    {
        CVessaMessage reply(223);
        reply.SetData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        pindle.HandleReply(reply);
    }
    std::vector<std::string> Reported(std::int32_t command)
    {
        std::vector<std::string> lines;
        for (const CMacro& macro : owner.Reports(command))
            lines.push_back(macro.PeekValue().GetString());
        return lines;
    }
    // The lines of the "Serial" events raised, each checked for its kind,
    // type, flank and specifier.
    std::vector<std::string> RaisedLines()
    {
        // Nothing is cleared here, so the result grows over a test: first "AB", later "AB" and
        // "CDE".
        std::vector<std::string> lines;
        for (const auto& raised : owner.m_raised) {
            EXPECT_EQ(raised.sourceKind, 9);
            EXPECT_EQ(raised.trigger.GetType(), 9);
            EXPECT_EQ(raised.trigger.GetFlank(), 0);
            EXPECT_TRUE(raised.trigger.GetSpecifier().GetIpAddress().Equals(Address()));
            EXPECT_EQ(raised.trigger.GetValue().GetString(), raised.value.GetString());
            lines.push_back(raised.value.GetString());
        }
        return lines;
    }

    // Declared before the driver, which keeps a pointer to it: members are destroyed in reverse
    // order, so the owner is still there when the driver goes.
    CVessaTestOwner owner;
    CPindle pindle;
};

TEST_F(PindleTest, OutputsAndPatterns)
{
    // The leftmost character is output 7, while the payload starts at output 0. "10xxxxx1"
    // therefore becomes 1, 2, 2, 2, 2, 2, 0, 1, where 2 stands for an output left as it is.
    pindle.SetOutputPattern("10xxxxx1");
    pindle.SetOutputPattern("1000000"); // seven characters: ignored
    pindle.SetOutputPattern("100000001");
    pindle.SetOutput(3, true);
    pindle.SetOutput(0, false);
    pindle.ToggleOutput(5);
    // Both patterns of the wrong length are missing from the queue, and the other requests keep
    // the order of the calls. A toggle carries no payload, as its output number is in the index.
    EXPECT_EQ(Take(), (std::vector<SQueued>{{169, 0, {1, 2, 2, 2, 2, 2, 0, 1}},
                                           {168, 3, {1, 0, 0, 0}},
                                           {168, 0, {0, 0, 0, 0}},
                                           {170, 5, {}}}));

    // The same through the controller's macros.
    CMacro pattern = Macro(ECommand::ccSetOutputPattern);
    pattern.SetValue(CArgument::CArgumentOfString("0x1x0x1x"));
    pindle.HandleMacro(pattern);
    CMacro set = Macro(ECommand::ccSetOutput, 7);
    set.SetValue(CArgument::CArgumentOfBool(true));
    pindle.HandleMacro(set);
    pindle.HandleMacro(Macro(ECommand::ccToggleOutput, 2));
    pindle.HandleMacro(Macro(ECommand::ccToggleOutput, -1)); // names no output
    EXPECT_EQ(Take(), (std::vector<SQueued>{{169, 0, {2, 1, 2, 0, 2, 1, 2, 0}}, {168, 7, {1, 0, 0, 0}}, {170, 2, {}}}));
}

TEST_F(PindleTest, OutputMaskAnswersAsReported)
{
    CVessaMessage reply(180);
    // 0x25 has bits 0, 2 and 5 set. The macro is answered with this reported mask.
    reply.SetUnsigned32(0x25);
    pindle.HandleReply(reply);
    pindle.HandleMacro(Macro(ECommand::ccGetOutputs));
    ASSERT_EQ(owner.m_batches.size(), 1u);
    EXPECT_EQ(owner.m_batches[0].Get(0).PeekValue().GetUnsigned(), 0x25u);
}

TEST_F(PindleTest, SerialLinesRaiseStringEvents)
{
    // The carriage return ends the line, and the line feed after it does not raise an empty one.
    // "C" waits for the rest of its line.
    Serial("AB\r\nC");
    EXPECT_EQ(RaisedLines(), (std::vector<std::string>{"AB"}));
    EXPECT_EQ(Reported(ECommand::ccSerialReceived), (std::vector<std::string>{"AB"}));
    EXPECT_EQ(pindle.GetSerialLine(), "C");

    // Control bytes and bytes above the ASCII range are dropped; a zero ends the line.
    Serial(std::string("D\x01\xE9" "E", 4) + std::string(1, '\0') + "\n\r");
    // The waiting "C" is joined with "D" and "E". The line feed and carriage return after the zero
    // find nothing collected and raise no empty line.
    EXPECT_EQ(RaisedLines(), (std::vector<std::string>{"AB", "CDE"}));
    EXPECT_EQ(pindle.GetSerialLine(), "");
}

TEST_F(PindleTest, ALineWithoutEndIsRaisedAtItsLimitAndLoggedOnce)
{
    // Has to exist before the chunks are fed, so that the message about the long line is captured.
    CLogCapture log;
    const std::string chunk(200, 'x');
    for (int i = 0; i < 11; ++i) // 2,200 characters, no line end
        Serial(chunk);
    const std::vector<std::string> lines = RaisedLines();
    ASSERT_EQ(lines.size(), 2u);
    // The limit falls inside a chunk: six chunks make 1,200 characters, of which 1,024 are raised
    // and 176 stay for the next line.
    EXPECT_EQ(lines[0], std::string(1024, 'x'));
    EXPECT_EQ(lines[1], std::string(1024, 'x'));
    EXPECT_EQ(pindle.GetSerialLine().size(), 2200u - 2048u);
    std::size_t logged = 0;
    for (const std::string& line : CLogCapture::Get())
        if (line.find("Serial line of") != std::string::npos)
            ++logged;
    // Two lines were cut at the limit, but the log mentions it a single time.
    EXPECT_EQ(logged, 1u);
}

TEST_F(PindleTest, SendSerialLineQueuesTheLineEndAndReportsTheText)
{
    pindle.SendSerialLine("text");
    // The line end is added to the request alone; the report carries the text as it was given.
    EXPECT_EQ(Take(), (std::vector<SQueued>{{224, 0, TextBytes("text\r\n")}}));
    EXPECT_EQ(Reported(ECommand::ccSerialSent), (std::vector<std::string>{"text"}));

    // A text longer than one request holds is cut, so that the line end travels.
    pindle.SendSerialLine(std::string(300, 'y'));
    const std::vector<SQueued> long_ = Take();
    ASSERT_EQ(long_.size(), 1u);
    // 247 characters and the two bytes of the line end fill the 249 bytes of one request.
    EXPECT_EQ(long_[0].payload, TextBytes(std::string(247, 'y') + "\r\n"));
}

TEST_F(PindleTest, DmxPortDirectionFromItsWord)
{
    auto ports = [&](const std::string& text) {
        CVessaMessage reply(171);
        reply.SetText(text);
        pindle.HandleReply(reply);
    };
    auto answered = [&] {
        // Earlier answers are removed first, so that the batch at position 0 belongs to this
        // question.
        owner.m_batches.clear();
        pindle.HandleMacro(Macro(ECommand::ccGetDmxInputPorts));
        return owner.m_batches.at(0).Get(0).PeekValue().GetString();
    };
    ports("input");
    EXPECT_TRUE(pindle.IsDmxPortInput());
    EXPECT_EQ(answered(), "A");
    ports("I");
    EXPECT_TRUE(pindle.IsDmxPortInput());
    ports("Output");
    EXPECT_FALSE(pindle.IsDmxPortInput());
    EXPECT_EQ(answered(), "");
    // Notified on each change only.
    std::size_t notified = 0;
    // "input" and "Output" each change the direction, while "I" repeats input, which makes two
    // notifications from three replies.
    for (std::uint32_t number : owner.Notifications())
        notified += number == NOTIFY_DMX_PORTS;
    EXPECT_EQ(notified, 2u);
}

struct SProductionCase
{
    std::int32_t edition;
    std::vector<SQueued> queued;
};

class PindleProductionTest : public testing::TestWithParam<SProductionCase>
{
};

TEST_P(PindleProductionTest, QueuesTheEditionsRequests)
{
    CVessaTestOwner owner;
    // The edition is set before the driver is made and before the macro reads it.
    owner.Host().edition = GetParam().edition;
    CPindle pindle(&owner, Address(), 9);
    pindle.ClearRequests();
    pindle.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccPrepareProductionTest));
    EXPECT_EQ(Take(pindle), GetParam().queued);
}

const SQueued kTemplate{73, 0, TextBytes("Production Test")};
const SQueued kInput{172, 0, TextBytes("Input")};

// Editions 9, 10 and 11 first queue command 8 with 0, 1 or 2, the edition less nine, and then a
// label. Editions 0 and 14 stand for those without a product of their own and queue just the two
// common requests.
INSTANTIATE_TEST_SUITE_P(
    Editions, PindleProductionTest,
    testing::Values(SProductionCase{9, {{8, 0, {0, 0, 0, 0}}, {18, 0, TextBytes("MyPindle")}, kTemplate, kInput}},
                    SProductionCase{10, {{8, 0, {1, 0, 0, 0}}, {18, 0, TextBytes("MyJarvik")}, kTemplate, kInput}},
                    SProductionCase{11, {{8, 0, {2, 0, 0, 0}}, {18, 0, TextBytes("MyJarvik")}, kTemplate, kInput}},
                    SProductionCase{0, {kTemplate, kInput}}, SProductionCase{14, {kTemplate, kInput}}));

} // namespace
