/*
 * Tests the UDP part end to end: how a received text becomes an event, a log line, a report and a
 * record, and how texts are sent or forwarded. The fixture builds options and a sending socket,
 * and Start then creates the part and waits until its server runs. Datagrams come over loopback or
 * straight through Receive, and Tick turns them into events, which the trigger callback flattens
 * into strings for comparison. Reports and replies to commands are read from the recording parent.
 * The network tests skip themselves where no private network can be entered.
 */
#include "NetworkTestSupport.h"
#include "../RecordingParent.h"

#include "engine/network/UdpManager.h"
#include "engine/options/Options.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace nettest;

namespace {

CIpAddress HostAt(uint32_t host)
{
    CIpAddress address;
    address.SetHostOrder(host);
    return address;
}

std::string ValueText(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Unsigned:
        return "Unsigned " + std::to_string(value.GetUnsigned());
    case ArgumentKind::String:
        return "String \"" + value.GetString() + "\"";
    case ArgumentKind::Unknown:
        return "Unknown";
    default:
        // A kind with no case of its own prints its number, so a failed comparison still shows
        // what arrived.
        return "kind " + std::to_string(value.GetKind());
    }
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

class UdpManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = std::filesystem::path(::testing::TempDir()) / ("udp-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        COptionsHost host;
        host.dataDirectory = folder.string();
        options = std::make_unique<COptions>(&optionsParent, host);
        peer = std::make_unique<TestSocket>();
    }
    void TearDown() override
    {
        // The part goes first because Start hands it the raw options pointer. TearDown also runs
        // after a skip in SetUp, when both pointers are still null and the resets do nothing.
        part.reset();
        options.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void Start()
    {
        // The callable returns 1000 every time, so nothing the part derives from it can vary
        // between runs.
        part = std::make_unique<CUdpManager>(&parent, std::vector<CIpAddress>{}, [] { return uint64_t{1000}; });
        CUdpLinks links;
        links.trigger = [this](int32_t kind, const CActionTrigger& trigger, const CArgument& value, int32_t depth) {
            EXPECT_EQ(depth, 0);
            // One string per event, in the order source kind, trigger type, flank, name, value: "7
            // 9 0 level Unsigned 128" is kind 7, type 9, flank 0.
            events.push_back(std::to_string(kind) + " " + std::to_string(trigger.GetType()) + " " +
                             std::to_string(trigger.GetFlank()) + " " + trigger.GetValue().GetString() + " " +
                             ValueText(value));
        };
        links.options = options.get();
        part->Init(links, 7000, "127.0.0.1");
        ASSERT_TRUE(WaitFor([&] { return part->GetState() == CBaseUdpServer::kRunning; }));
        deskPort = part->GetPort();
    }

    bool TickUntilEvents(size_t count)
    {
        // Tick is called inside the condition because a datagram arrives at its own time and its
        // event is raised only by a Tick after that. More events than asked for also end the wait,
        // so callers compare the whole list.
        return WaitFor([&] {
            part->Tick();
            return events.size() >= count;
        });
    }

    // The commands of the reports the part made, in order.
    std::vector<int32_t> Commands() const
    {
        std::vector<int32_t> commands;
        for (const CMacro& macro : parent.notified)
            commands.push_back(macro.GetCommand());
        return commands;
    }

    std::filesystem::path folder;
    CapturedLog log;
    // The options have a parent of their own, which keeps their reports out of the list the tests
    // count.
    enginetest::RecordingParent optionsParent;
    enginetest::RecordingParent parent;
    std::unique_ptr<COptions> options;
    std::vector<std::string> events;
    std::unique_ptr<TestSocket> peer;
    // Declared after everything it points to, so it would be destroyed before them even without
    // the reset in TearDown.
    std::unique_ptr<CUdpManager> part;
    uint16_t deskPort = 0;
};

} // namespace

TEST(UdpEventValueTest, TheTextSplitsAtItsFirstEqualsSign)
{
    // Whole numbers wrap into 32 bits when negative: -1 gives 4294967295 and -4294967295 gives 1.
    // One past the top, 4294967296, stays a string, as do a lone sign and a fraction. Without an
    // equals sign the value is Unknown, while "name=" has an empty string; "=5" has an empty name,
    // hence the leading space in its expectation.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"GO", "GO Unknown"},
        {"level=128", "level Unsigned 128"},
        {"level=-1", "level Unsigned 4294967295"},
        {"level=+7", "level Unsigned 7"},
        {"level=4294967295", "level Unsigned 4294967295"},
        {"level=4294967296", "level String \"4294967296\""},
        {"level=-4294967295", "level Unsigned 1"},
        {"level=-", "level String \"-\""},
        {"level=1.5", "level String \"1.5\""},
        {"name=abc", "name String \"abc\""},
        {"name=", "name String \"\""},
        {"a=b=c", "a String \"b=c\""},
        {"=5", " Unsigned 5"},
    };
    for (const auto& [text, expected] : rows) {
        std::string name;
        const CArgument value = CUdpManager::EventValueOf(text, name);
        EXPECT_EQ(name + " " + ValueText(value), expected) << text;
    }
}

TEST_F(UdpManagerTest, TextsFromNetcatAreLoggedAndRaiseEventsOfSourceKindSeven)
{
    if (!RunCommand(std::string("command -v nc >/dev/null")))
        GTEST_SKIP() << "netcat missing";
    Start();
    ASSERT_TRUE(RunCommand("printf 'level=128' | nc -u -w1 127.0.0.1 " + std::to_string(deskPort)));
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"7 9 0 level Unsigned 128"});
    const std::vector<LogLine> lines = log.Find(CUdpManager::kLogSource, "\"level=128\" from 127.0.0.1:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 3);
    const CUdpMessage record = part->GetInput(0);
    // The sending port is picked when nc runs, so the expected text takes it from the record.
    EXPECT_EQ(lines[0].text, "\"level=128\" from 127.0.0.1:" + std::to_string(record.GetPort()));
    EXPECT_EQ(record.GetText(), "level=128");
    EXPECT_EQ(record.GetEndpoint().GetHostOrder(), 0x7F000001u);
}

TEST_F(UdpManagerTest, TheTextEndsAtTheFirstUnprintableByteAndKeeps31Characters)
{
    Start();
    // Forty characters are nine too many, so the event and the record hold the first 31. In the
    // "cue 5" row the carriage return ends the text.
    const std::string forty = "0123456789012345678901234567890123456789";
    const std::vector<std::pair<std::vector<uint8_t>, std::string>> rows = {
        {Bytes("GO"), "7 9 0 GO Unknown"},
        {Bytes("level=-1"), "7 9 0 level Unsigned 4294967295"},
        {Bytes("name="), "7 9 0 name String \"\""},
        {Bytes("cue 5\r\n"), "7 9 0 cue 5 Unknown"},
        {Bytes(forty), "7 9 0 " + forty.substr(0, 31) + " Unknown"},
    };
    for (const auto& [bytes, expected] : rows) {
        // Without this the previous row's event would satisfy the wait at once.
        events.clear();
        ASSERT_TRUE(peer->SendTo(bytes, deskPort));
        ASSERT_TRUE(TickUntilEvents(1));
        EXPECT_EQ(events, std::vector<std::string>{expected});
    }
    EXPECT_EQ(part->GetInput(0).GetText(), forty.substr(0, 31));

    ASSERT_TRUE(peer->SendTo({0, 'G', 'O'}, deskPort));
    // Waiting for the drop count first proves the datagram has arrived; an empty event list alone
    // could just mean it was still on its way.
    ASSERT_TRUE(WaitFor([&] { return part->GetDropCount(EUdpDrop::NoText) == 1; }));
    events.clear();
    part->Tick();
    EXPECT_TRUE(events.empty());
}

TEST_F(UdpManagerTest, TheListsKeepTwentyAndReportCountsOnlyWhileTheyChange)
{
    Start();
    const CIpAddress sender = HostAt(0x0A000001u);
    // m0 to m20 is one more than the list holds. The newest stands at index 0, so m0 falls out and
    // index 19 is m1.
    for (int i = 0; i < 21; ++i) {
        const std::vector<uint8_t> bytes = Bytes("m" + std::to_string(i));
        part->Receive(bytes.data(), bytes.size(), sender);
    }
    part->Tick();
    EXPECT_EQ(part->GetCountInput(), 20u);
    EXPECT_EQ(part->GetInput(0).GetText(), "m20");
    EXPECT_EQ(part->GetInput(19).GetText(), "m1");
    int received = 0;
    int counts = 0;
    for (const CMacro& macro : parent.notified) {
        received += macro.GetCommand() == 47;
        counts += macro.GetCommand() == 2;
    }
    // Each of the 21 texts is reported, but the count only 20 times: the last text leaves it at
    // 20.
    EXPECT_EQ(received, 21);
    EXPECT_EQ(counts, 20);
    const CMacro& last = parent.notified.back();
    EXPECT_EQ(last.GetCommand(), 47);
    EXPECT_EQ(last.GetValue().GetUdpMessage().GetText(), "m20");

    // Records by index; the empty record beyond the list.
    CMacro request(158, CUdpManager::kCommandGetInput);
    request.SetIndex0(19);
    part->OnMacro(request);
    request.SetIndex0(20);
    part->OnMacro(request);
    part->OnMacro(CMacro(158, CUdpManager::kCommandCountInput));
    std::vector<CMacro> replies = parent.Replies();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].GetValue().GetUdpMessage().GetText(), "m1");
    EXPECT_EQ(replies[1].GetValue().GetUdpMessage().GetText(), "");
    EXPECT_EQ(replies[2].GetValue().GetUnsigned(), 20u);

    parent.notified.clear();
    part->OnMacro(CMacro(158, CUdpManager::kCommandClearLists));
    EXPECT_EQ(part->GetCountInput(), 0u);
    ASSERT_EQ(parent.notified.size(), 2u);
    EXPECT_EQ(parent.notified[0].GetCommand(), 2);
    EXPECT_EQ(parent.notified[0].GetValue().GetUnsigned(), 0u);
    EXPECT_EQ(parent.notified[1].GetCommand(), 3);
    EXPECT_EQ(parent.notified[1].GetValue().GetUnsigned(), 0u);
}

TEST_F(UdpManagerTest, ForwardingSendsEachTextToEveryDestinationButTheDeskItself)
{
    Start();
    TestSocket first;
    TestSocket second;
    CIpAddress a = HostAt(0x7F000001u);
    a.SetPort(first.GetPort());
    CIpAddress b = HostAt(0x7F000001u);
    b.SetPort(second.GetPort());
    CIpAddress self = HostAt(0x7F000001u);
    self.SetPort(deskPort);
    // The desk's own address sits in the middle, so the text reaching the second socket shows that
    // skipping it doesn't end the round.
    for (const CIpAddress& destination : {a, self, b}) {
        options->AddUdpForwardAddress();
        options->SetUdpForwardAddress(options->GetUdpForwardCount() - 1, destination);
    }
    options->SetForwardUdp(true);

    ASSERT_TRUE(peer->SendTo(Bytes("blackout"), deskPort));
    ASSERT_TRUE(TickUntilEvents(1));
    // The text goes out with a closing zero byte, nine bytes for eight characters.
    const std::vector<uint8_t> expected = {'b', 'l', 'a', 'c', 'k', 'o', 'u', 't', 0};
    EXPECT_EQ(first.Receive(), expected);
    EXPECT_EQ(second.Receive(), expected);
    EXPECT_EQ(part->GetCountOutput(), 2u);
    // Sent records also stand newest first, so the destination served last is at index 0.
    EXPECT_EQ(part->GetOutput(0).GetPort(), second.GetPort());
    EXPECT_EQ(part->GetOutput(1).GetPort(), first.GetPort());
    // The desk never heard its own text again.
    part->Tick();
    EXPECT_EQ(events.size(), 1u);

    // SendTextToAll counts the list whatever forwarding says.
    options->SetForwardUdp(false);
    // The result counts all three entries, the desk's own included, yet only two texts are sent
    // and recorded, taking the list from 2 to 4.
    EXPECT_EQ(part->SendTextToAll("x"), 3u);
    EXPECT_EQ(part->GetCountOutput(), 4u);
}

TEST_F(UdpManagerTest, OnlyTextsThatWereSentAreRecorded)
{
    Start();
    TestSocket target;
    CIpAddress destination = HostAt(0x7F000001u);
    destination.SetPort(target.GetPort());
    // The closing zero counts towards the limit: 2047 characters would make 2048 bytes and are
    // refused, while 2046 make 2047 and pass.
    EXPECT_FALSE(part->SendText(destination, std::string(2047, 'x')));
    EXPECT_TRUE(part->SendText(destination, std::string(2046, 'x')));
    EXPECT_EQ(target.Receive().size(), 2047u);
    EXPECT_EQ(part->GetCountOutput(), 1u);
    // Once released, the part refuses to send, and the refused text leaves no record.
    part->Release();
    EXPECT_FALSE(part->SendText(destination, "late"));
    EXPECT_EQ(part->GetCountOutput(), 1u);
}

TEST_F(UdpManagerTest, Command150ReopensOnTheNewPortAndStoresTheOption)
{
    Start();
    CMacro request(158, CUdpManager::kCommandSetPort);
    request.SetValue(CArgument::CArgumentOfUnsigned(9001));
    part->OnMacro(request);
    EXPECT_EQ(parent.Notifications(158), std::vector<uint32_t>{193});
    EXPECT_EQ(options->GetUdpPort(), 9001);
    // The port and the running state are awaited together, so the next datagram isn't sent before
    // the reopened server can take it. It goes to 9001 outright, as deskPort still holds the port
    // read in Start.
    ASSERT_TRUE(WaitFor([&] { return part->GetPort() == 9001 && part->GetState() == CBaseUdpServer::kRunning; }));
    ASSERT_TRUE(peer->SendTo(Bytes("GO"), 9001));
    ASSERT_TRUE(TickUntilEvents(1));
}
