/*
 * Drives a COscManager, mostly over real UDP sockets in a private network namespace, and checks
 * what it raises, drops, reports, sends and forwards. Incoming messages are queued or counted as
 * dropped before any tick; Tick then takes the queued ones out and calls the trigger link, which
 * the fixture turns into lines of text in events. Reports to the parent collect in
 * parent.notified, from which Sent picks those about sending. A test calls Start before it uses
 * part or deskPort, and polls for results because packets arrive in their own time.
 */
#include "NetworkTestSupport.h"
#include "PacketCapture.h"
#include "../RecordingParent.h"

#include "engine/network/OscManager.h"
#include "engine/options/Options.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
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

// Builds the bytes of one OSC message: address, type tags, then the arguments exactly as given.
// The caller supplies args already big-endian and padded to four bytes, since nothing is added
// after them.
std::vector<uint8_t> Message(const std::string& address, const std::string& tags, const std::vector<uint8_t>& args)
{
    std::vector<uint8_t> bytes;
    const auto text = [&bytes](const std::string& t) {
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.push_back(0);
        // Padding by the total size works because each string starts on a multiple of four.
        // "/fader" takes 6 bytes plus the zero, then one more zero to reach 8; "/xy" with its zero
        // is already 4.
        while (bytes.size() % 4)
            bytes.push_back(0);
    };
    text(address);
    text(tags);
    bytes.insert(bytes.end(), args.begin(), args.end());
    return bytes;
}

// Puts the kind in front of the value, so that a comparison of text also fails when the number is
// right but the kind is wrong, such as Float 5 against Unsigned 5.
std::string ValueText(const CArgument& value)
{
    char text[96];
    switch (value.GetKind()) {
    case ArgumentKind::Float:
        std::snprintf(text, sizeof text, "Float %g", value.GetFloat());
        break;
    case ArgumentKind::Unsigned:
        std::snprintf(text, sizeof text, "Unsigned %u", value.GetUnsigned());
        break;
    case ArgumentKind::String:
        std::snprintf(text, sizeof text, "String %s", value.GetString().c_str());
        break;
    case ArgumentKind::Bool:
        std::snprintf(text, sizeof text, "Bool %s", value.GetBool() ? "true" : "false");
        break;
    case ArgumentKind::Coordinate:
        std::snprintf(text, sizeof text, "Coordinate (%g, %g)", value.GetCoordinate().GetX(),
                      value.GetCoordinate().GetY());
        break;
    default:
        std::snprintf(text, sizeof text, "kind %d", value.GetKind());
        break;
    }
    return text;
}

// Owns the manager under test and everything it is linked to. The trigger callback captures this
// and the links hold a raw pointer to options, so both must outlive part.
class OscManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves SetUp early and the test body does not run, but TearDown still does;
        // it then finds part and options null, which reset accepts.
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        // The process id keeps test processes running side by side out of each other's folder.
        folder = std::filesystem::path(::testing::TempDir()) / ("osc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        COptionsHost host;
        host.dataDirectory = folder.string();
        options = std::make_unique<COptions>(&optionsParent, host);
        peer = std::make_unique<TestSocket>();
    }
    void TearDown() override
    {
        // The manager goes first because it was given a raw pointer to options; the folder goes
        // last, after the options that were pointed at it.
        part.reset();
        options.reset();
        // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Creates the manager, links it and returns once the server runs. Waiting matters: a datagram
    // sent before the socket is open would be lost. The port is read back from the manager
    // afterwards.
    void Start(uint16_t port = 8000)
    {
        part = std::make_unique<COscManager>(&parent, std::vector<CIpAddress>{}, [this] { return now.load(); });
        COscLinks links;
        // Each event becomes "kind type flank address value", for example "8 9 0 /fader Float
        // 0.5". The depth has its own check, as it is not part of the text.
        links.trigger = [this](int32_t kind, const CActionTrigger& trigger, const CArgument& value, int32_t depth) {
            EXPECT_EQ(depth, 0);
            events.push_back(std::to_string(kind) + " " + std::to_string(trigger.GetType()) + " " +
                             std::to_string(trigger.GetFlank()) + " " + trigger.GetValue().GetString() + " " +
                             ValueText(value));
        };
        links.options = options.get();
        part->Init(links, port, "127.0.0.1");
        ASSERT_TRUE(WaitFor([&] { return part->GetState() == CBaseUdpServer::kRunning; }));
        deskPort = part->GetPort();
    }

    // Ticks over and over until events holds at least count lines. The count includes lines from
    // earlier calls, so a test either clears events first or asks for the running total.
    bool TickUntilEvents(size_t count)
    {
        return WaitFor([&] {
            part->Tick();
            return events.size() >= count;
        });
    }

    // oscdump listening on a free port, writing into a file of its own.
    uint16_t StartOscdump(const std::string& name)
    {
        uint16_t port = 0;
        {
            // The probe finds a free port and gives it up at the end of this block; while it was
            // still open, oscdump could not bind the same port.
            TestSocket probe;
            port = probe.GetPort();
        }
        dumpFile = (folder / (name + ".txt")).string();
        // The subshell with & lets RunCommand return while oscdump keeps listening. The timeout
        // ends it after 8 seconds, and -L flushes each line, so the file can be read while it
        // still runs.
        RunCommand("(timeout 8 oscdump -L " + std::to_string(port) + " > " + dumpFile + " 2>&1 &)");
        // UDP does not wait for a listener, so oscdump gets time to bind before the first send.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return port;
    }
    // Reads the dump file again until it contains the given text. On a timeout it returns what was
    // there last, so the caller's check can show it. Pass the last line expected, or earlier ones
    // may be all that has arrived.
    std::string Dumped(const std::string& until)
    {
        std::string text;
        WaitFor([&] {
            text.clear();
            RunCommand("cat " + dumpFile, &text);
            return text.find(until) != std::string::npos;
        });
        return text;
    }

    // Filters by command because parent.notified also holds the reports about received messages
    // and other notifications.
    std::vector<CMacro> Sent() const
    {
        std::vector<CMacro> sent;
        for (const CMacro& macro : parent.notified)
            if (macro.GetCommand() == COscManager::kCommandSent)
                sent.push_back(macro);
        return sent;
    }

    std::filesystem::path folder;
    std::string dumpFile;
    CapturedLog log;
    enginetest::RecordingParent optionsParent;
    enginetest::RecordingParent parent;
    std::unique_ptr<COptions> options;
    // The manager's clock stands still at this value, as no test here moves it; atomic allows a
    // read from another thread.
    std::atomic<uint64_t> now{100000};
    std::vector<std::string> events;
    std::unique_ptr<TestSocket> peer;
    std::unique_ptr<COscManager> part;
    uint16_t deskPort = 0;
};

} // namespace

TEST_F(OscManagerTest, OscsendMessagesRaiseStringEventsOfSourceKindEightAndReportCommand47)
{
    if (!RunCommand(std::string("command -v oscsend >/dev/null")))
        GTEST_SKIP() << "liblo-tools missing";
    Start();
    const std::string port = std::to_string(deskPort);
    // Each row holds oscsend's arguments and the event expected. The point runs from -1 to 1 with
    // y turned over: x = 0.25 * 2 - 1 = -0.5 and y = 1 - 0.75 * 2 = -0.5. The integer -1 keeps its
    // 32 bits and reads as 4294967295 unsigned.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"/fader f 0.5", "8 9 0 /fader Float 0.5"},
        {"/xy ff 0.25 0.75", "8 9 0 /xy Coordinate (-0.5, -0.5)"},
        {"/s s abc", "8 9 0 /s String abc"},
        {"/t T", "8 9 0 /t Bool true"},
        {"/i i 5", "8 9 0 /i Unsigned 5"},
        {"/i i -1", "8 9 0 /i Unsigned 4294967295"},
    };
    for (const auto& [arguments, expected] : rows) {
        ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 " + port + " " + arguments));
        // Leaves only this row's event for the exact comparison below.
        events.clear();
        ASSERT_TRUE(TickUntilEvents(1)) << arguments;
        EXPECT_EQ(events, std::vector<std::string>{expected}) << arguments;
    }
    // Command 47 carries the sender, direction 0, the value and the address.
    const CMacro& first = parent.notified.front();
    EXPECT_EQ(first.GetObjectType(), 159);
    EXPECT_EQ(first.GetCommand(), 47);
    // The index is compared as unsigned because a host of 0x80000000 or above would not fit a
    // positive 32-bit signed number.
    EXPECT_EQ(static_cast<uint32_t>(first.GetIndex1()), 0x7F000001u);
    // The sender's port is whatever the system gave oscsend, so only its presence can be checked.
    EXPECT_GT(first.GetIndex2(), 0);
    EXPECT_EQ(first.GetIndex3(), 0);
    EXPECT_EQ(ValueText(first.GetValue()), "Float 0.5");
    EXPECT_EQ(first.GetValue2().GetString(), "/fader");
}

TEST_F(OscManagerTest, CraftedDatagramsAreDroppedAndCountedAndTheRestStillArrives)
{
    Start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, sizeof nanBits);
    // Shifting writes the float big-endian, as OSC requires, whatever the byte order of the
    // machine.
    const std::vector<uint8_t> nanArgs = {static_cast<uint8_t>(nanBits >> 24), static_cast<uint8_t>(nanBits >> 16),
                                          static_cast<uint8_t>(nanBits >> 8), static_cast<uint8_t>(nanBits)};
    // An eight-byte "#bundle" string and an eight-byte time tag come before the element size
    // 0xFFFFFFF0. That is -16 when signed and about 4.29 billion when unsigned, while only 12
    // bytes follow.
    std::vector<uint8_t> bundle = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                   0xFF, 0xFF, 0xFF, 0xF0};
    const std::vector<uint8_t> inside = Message("/x", ",i", {0, 0, 0, 1});
    bundle.insert(bundle.end(), inside.begin(), inside.end());

    struct Case
    {
        std::vector<uint8_t> bytes;
        std::size_t reason;
    };
    const Case cases[] = {
        {bundle, static_cast<std::size_t>(EOscDrop::BundleElementSize)},
        {Message("/f", ",f", nanArgs), static_cast<std::size_t>(EOscDrop::NotFinite)},
        {Message("/b", ",b", {0, 0, 0, 2, 7, 7, 0, 0}), static_cast<std::size_t>(EOscDrop::NoValue)},
        {Message("/u", ",qi", {0, 0, 0, 1, 0, 0, 0, 2}), static_cast<std::size_t>(EOscDrop::UnknownTag)},
    };
    for (const Case& c : cases) {
        // Comparing with the count from before ties the drop to this datagram and its reason. No
        // tick is needed, so the refusal happens on receipt.
        const uint64_t before = part->GetDropCount(c.reason);
        ASSERT_TRUE(peer->SendTo(c.bytes, deskPort));
        EXPECT_TRUE(WaitFor([&] { return part->GetDropCount(c.reason) == before + 1; })) << c.reason;
    }
    // ,hf reads the float after the 8 bytes of the 64-bit integer.
    ASSERT_TRUE(peer->SendTo(Message("/h", ",hf", {0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0x3E, 0x80, 0, 0}), deskPort));
    // The integer's low half is 3F 80 00 00, so skipping only four bytes would give 1.0 instead of
    // 0.25. The single event also shows that none of the four datagrams before it raised one.
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"8 9 0 /h Float 0.25"});
    EXPECT_FALSE(log.Find(COscManager::kLogSource, "Dropped OSC message: ").empty());
}

TEST_F(OscManagerTest, TheQueueKeepsTheNewest1024AndTheTickHandsThemOnInOrder)
{
    Start();
    const CIpAddress sender = HostAt(0x7F000001u);
    for (uint32_t i = 0; i < 1030; ++i) {
        const std::vector<uint8_t> bytes = Message("/n", ",i", {0, 0, static_cast<uint8_t>(i >> 8),
                                                                static_cast<uint8_t>(i)});
        // Calling Receive directly leaves the socket out, so UDP loss cannot change the counts;
        // without a tick in between, the queue has to overflow.
        part->Receive(bytes.data(), bytes.size(), sender);
    }
    EXPECT_EQ(part->GetQueuedCount(), 1024u);
    EXPECT_EQ(part->GetDropCount(EOscInputDrop::QueueFull), 6u);
    part->Tick();
    ASSERT_EQ(events.size(), 1024u);
    // 1030 messages minus 1024 places leaves 6 dropped. These are the oldest, 0 to 5, so the first
    // one handed on carries 6 and the last 1029.
    EXPECT_EQ(events.front(), "8 9 0 /n Unsigned 6");
    EXPECT_EQ(events.back(), "8 9 0 /n Unsigned 1029");
    EXPECT_EQ(part->GetQueuedCount(), 0u);
}

TEST_F(OscManagerTest, TheInputGateDropsWhatItDoesNotAllow)
{
    Start();
    const std::vector<uint8_t> bytes = Message("/g", ",i", {0, 0, 0, 3});
    part->GetInputGate().SetEnabled(false);
    ASSERT_TRUE(peer->SendTo(bytes, deskPort));
    ASSERT_TRUE(WaitFor([&] { return part->GetDropCount(EOscInputDrop::InputOff) == 1; }));

    part->GetInputGate().SetEnabled(true);
    part->GetInputGate().SetNetworks({{0x0A000000u, 0xFF000000u}});
    ASSERT_TRUE(peer->SendTo(bytes, deskPort));
    ASSERT_TRUE(WaitFor([&] { return part->GetDropCount(EOscInputDrop::SenderNotAllowed) == 1; }));
    // Both datagrams are already counted as dropped here, so a tick that raises nothing proves
    // that neither was queued.
    part->Tick();
    EXPECT_TRUE(events.empty());

    // Matching one network of the list is enough: the first still does not fit, the second does.
    part->GetInputGate().SetNetworks({{0x0A000000u, 0xFF000000u}, {0x7F000000u, 0xFF000000u}});
    ASSERT_TRUE(peer->SendTo(bytes, deskPort));
    ASSERT_TRUE(TickUntilEvents(1));
}

TEST_F(OscManagerTest, SendToReachesOscdumpAndReportsOnlyWhatWasSent)
{
    if (!RunCommand(std::string("command -v oscdump >/dev/null")))
        GTEST_SKIP() << "liblo-tools missing";
    Start();
    const uint16_t port = StartOscdump("sendto");
    CIpAddress destination = HostAt(0x7F000001u);
    destination.SetPort(port);
    EXPECT_TRUE(part->SendTo(destination, "/f", CArgument::CArgumentOfFloat(0.25f)));
    EXPECT_TRUE(part->SendTo(destination, "/i", CArgument::CArgumentOfUnsigned(7)));
    EXPECT_TRUE(part->SendTo(destination, "/s", CArgument::CArgumentOfString("go")));
    EXPECT_TRUE(part->SendTo(destination, "/t", CArgument::CArgumentOfBool(true)));
    EXPECT_TRUE(part->SendTo(destination, "/z", CArgument::CArgumentOfBool(false)));
    // "/z F" belongs to the last message sent, so the four before it should be in the file by
    // then.
    const std::string text = Dumped("/z F");
    for (const char* line : {"/f f 0.250000", "/i i 7", "/s s \"go\"", "/t T", "/z F"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;

    const std::vector<CMacro> sent = Sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(static_cast<uint32_t>(sent[0].GetIndex1()), 0x7F000001u);
    EXPECT_EQ(sent[0].GetIndex2(), port);
    // Index 3 is the direction: 1 for a sent message, where the report of a received one carries
    // 0.
    EXPECT_EQ(sent[0].GetIndex3(), 1);
    EXPECT_EQ(sent[0].GetValue2().GetString(), "/f");

    // Refused: a broadcast, no address, a kind without a tag, the desk's own port.
    CIpAddress broadcast = HostAt(0xC0A801FFu);
    broadcast.SetPort(port);
    CIpAddress none;
    none.SetPort(port);
    CIpAddress self = HostAt(0x7F000001u);
    self.SetPort(deskPort);
    EXPECT_FALSE(part->SendTo(broadcast, "/x", CArgument::CArgumentOfFloat(1.0f)));
    EXPECT_FALSE(part->SendTo(none, "/x", CArgument::CArgumentOfFloat(1.0f)));
    EXPECT_FALSE(part->SendTo(destination, "/x", CArgument::CArgumentOfTime(CTime())));
    EXPECT_FALSE(part->SendTo(self, "/x", CArgument::CArgumentOfFloat(1.0f)));
    // The count still stands at five, so a refused send leaves no report either.
    EXPECT_EQ(Sent().size(), 5u);

    // A stopped server sends nothing and reports nothing.
    part->Release();
    EXPECT_FALSE(part->SendTo(destination, "/x", CArgument::CArgumentOfFloat(1.0f)));
    EXPECT_EQ(Sent().size(), 5u);
}

TEST_F(OscManagerTest, ForwardingSendsReceivedMessagesToTheListButNeverToTheDeskItself)
{
    if (!RunCommand(std::string("command -v oscdump >/dev/null")))
        GTEST_SKIP() << "liblo-tools missing";
    Start();
    const uint16_t port = StartOscdump("forward");
    CIpAddress destination = HostAt(0x7F000001u);
    destination.SetPort(port);
    CIpAddress self = HostAt(0x7F000001u);
    self.SetPort(deskPort);
    options->AddOscForwardAddress();
    // The desk's own address comes first on purpose: skipping it must not keep the second entry
    // from being served.
    options->SetOscForwardAddress(0, self);
    options->AddOscForwardAddress();
    options->SetOscForwardAddress(1, destination);
    options->SetForwardOsc(true);

    ASSERT_TRUE(peer->SendTo(Message("/cue", ",f", {0x3F, 0x80, 0, 0}), deskPort));
    // Forwarding does not replace the normal path; the message still raises its event here.
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_NE(Dumped("/cue f 1.000000").find("/cue f 1.000000"), std::string::npos);
    // One send succeeded: the report names it.
    std::vector<CMacro> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetIndex2(), port);

    // A point cannot be written: nothing goes out, nothing is reported.
    ASSERT_TRUE(peer->SendTo(Message("/xy", ",ff", {0x3F, 0, 0, 0, 0x3F, 0, 0, 0}), deskPort));
    // Events were not cleared, so two means the earlier /cue and this point. The point is received
    // as usual and only its forwarding fails.
    ASSERT_TRUE(TickUntilEvents(2));
    EXPECT_EQ(Sent().size(), 1u);

    // Two destinations: one report with 0.0.0.0 port 0.
    options->SetOscForwardAddress(0, destination);
    // Both entries now name the same destination, and each counts as a send of its own, hence 2.
    EXPECT_EQ(part->Forward("/two", CArgument::CArgumentOfUnsigned(2)), 2u);
    sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // Index 1 and 2 can name only one receiver, so with two sends both are zero.
    EXPECT_EQ(sent[1].GetIndex1(), 0);
    EXPECT_EQ(sent[1].GetIndex2(), 0);
}

TEST_F(OscManagerTest, Command150ReopensOnTheNewPortNotifiesAndStoresTheOption)
{
    Start();
    CMacro request(159, COscManager::kCommandSetPort);
    request.SetValue(CArgument::CArgumentOfUnsigned(9000));
    part->OnMacro(request);
    EXPECT_EQ(parent.Notifications(159), std::vector<uint32_t>{193});
    EXPECT_EQ(options->GetOscPort(), 9000);
    // Reopening takes time, so both the new port and the running state are awaited; the option and
    // the notification above are already in place when OnMacro returns.
    ASSERT_TRUE(WaitFor([&] { return part->GetPort() == 9000 && part->GetState() == CBaseUdpServer::kRunning; }));
    // The port is written out because deskPort still holds the one Start read.
    ASSERT_TRUE(peer->SendTo(Message("/p", ",i", {0, 0, 0, 1}), 9000));
    ASSERT_TRUE(TickUntilEvents(1));

    part->OnMacro(CMacro(159, COscManager::kCommandGetPort));
    const std::vector<CMacro> replies = parent.Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), 9000u);

    // The same port again still notifies; a port beyond 16 bits is ignored.
    part->SetPort(9000);
    EXPECT_EQ(parent.Notifications(159), (std::vector<uint32_t>{193, 193}));
    // 70000 is above 65535; cut to 16 bits it would become 4464, so an unchanged 9000 shows that
    // it was refused and not shortened.
    request.SetValue(CArgument::CArgumentOfUnsigned(70000));
    part->OnMacro(request);
    EXPECT_EQ(options->GetOscPort(), 9000);
}

TEST_F(OscManagerTest, TsharkReadsTheColourBytesInAlphaBlueGreenRedOrder)
{
    if (!HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    Start();
    // This socket supplies a port that stays open for the whole test.
    TestSocket target;
    CIpAddress destination = HostAt(0x7F000001u);
    destination.SetPort(target.GetPort());
    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp dst port " + std::to_string(target.GetPort())));
    const CArgument colour =
        CArgument::CArgumentOfColourRgba(CColourRgba::CColourRgbaOfRgba(0x10, 0x20, 0x30, 0xFF));
    // Debian 12's dissector finds OSC on UDP by its heuristic, off by default.
    const std::string decode = "--enable-heuristic osc_udp";
    bool captured = false;
    // The message is sent again, up to five times, until the capture sees one. Several copies may
    // therefore be recorded, which is why at least one line is asked for and only the first
    // compared.
    for (int attempt = 0; attempt < 5 && !captured; ++attempt) {
        ASSERT_TRUE(part->SendTo(destination, "/colour", colour));
        captured = capture.WaitForPackets("udp", 1, 5000);
    }
    ASSERT_TRUE(captured);
    capture.Stop();
    const auto lines = capture.Fields(decode, {"osc.message.header.path", "osc.message.header.format",
                                               "osc.message.rgba.red", "osc.message.rgba.green",
                                               "osc.message.rgba.blue", "osc.message.rgba.alpha"});
    // Red 0x10, green 0x20, blue 0x30 and alpha 0xFF leave as FF 30 20 10, in decimal 255, 48, 32,
    // 16. Four different values make any swap of two bytes visible.
    ASSERT_GE(lines.size(), 1u);
    // The dissector reads the four bytes as red, green, blue, alpha: it
    // shows the desk's alpha first and its red last.
    EXPECT_EQ(lines.front(), "/colour\t,r\t255\t48\t32\t16");
}
