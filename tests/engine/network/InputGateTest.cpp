// Which senders the OSC, UDP and touch-panel inputs take: networks read and
// written as text, the options that hold the switches and the shared list
// in "options.xml", and the engine's inputs following the options on the
// next tick.
#include "NetworkTestSupport.h"
#include "../RecordingParent.h"
#include "../TestEngineParts.h"

#include "engine/network/InputGate.h"
#include "engine/network/OscManager.h"
#include "engine/network/TouchManager.h"
#include "engine/network/UdpManager.h"
#include "engine/options/Options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace nettest;
using enginetest::TestEngine;

namespace {

using Network = CInputGate::Network;

// Walks one table of accepted and refused texts. An accepted text is also formatted back, so
// parser and formatter are checked against each other.
TEST(InputGateNetwork, TextsReadAsNetworksWithTheirHostBitsCleared)
{
    struct Case
    {
        const char* text;
        bool read;
        uint32_t address;
        uint32_t mask;
        const char* written;
    };
    const Case cases[] = {
        {"10.0.0.0/8", true, 0x0A000000u, 0xFF000000u, "10.0.0.0/8"},
        {"192.168.1.77/24", true, 0xC0A80100u, 0xFFFFFF00u, "192.168.1.0/24"},
        {"127.0.0.1", true, 0x7F000001u, 0xFFFFFFFFu, "127.0.0.1/32"},
        {"0.0.0.0/0", true, 0u, 0u, "0.0.0.0/0"},
        {"172.16.5.4/12", true, 0xAC100000u, 0xFFF00000u, "172.16.0.0/12"},
        {"10.0.0.0/33", false, 0, 0, ""},
        {"10.0.0/8", false, 0, 0, ""},
        {"10.0.0.0/", false, 0, 0, ""},
        {"10.0.0.0/8x", false, 0, 0, ""},
        {"10.0.0.0/-8", false, 0, 0, ""},
        {"256.0.0.1", false, 0, 0, ""},
        {" 10.0.0.1", false, 0, 0, ""},
        {"1.2.3.4:80", false, 0, 0, ""},
        {"/8", false, 0, 0, ""},
        {"", false, 0, 0, ""},
        {"host.example", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // No accepted row yields address 1 with mask 2, so a refused text that still wrote to its
        // output would show up in the comparison below.
        Network network{1, 2};
        EXPECT_EQ(CInputGate::ParseNetwork(c.text, network), c.read) << c.text;
        if (!c.read) {
            EXPECT_EQ(network, (Network{1, 2})) << "left as it was: " << c.text;
            continue;
        }
        EXPECT_EQ(network.address, c.address) << c.text;
        EXPECT_EQ(network.mask, c.mask) << c.text;
        EXPECT_EQ(CInputGate::FormatNetwork(network), c.written);
    }
}

TEST(InputGateNetwork, TheGateTakesSendersOfItsNetworksOnlyWhileItIsOn)
{
    // A gate starts switched on with an empty list. Empty means no restriction, not that nobody is
    // let in.
    CInputGate gate;
    EXPECT_TRUE(gate.IsAllowed(0x01020304u)) << "an empty list takes any sender";
    Network ten;
    ASSERT_TRUE(CInputGate::ParseNetwork("10.0.0.0/8", ten));
    Network one;
    ASSERT_TRUE(CInputGate::ParseNetwork("192.168.1.20", one));
    gate.SetNetworks({ten, one});
    const std::vector<std::pair<uint32_t, bool>> senders = {
        {0x0A000001u, true}, {0x0AFFFFFFu, true}, {0x0B000001u, false},
        {0xC0A80114u, true}, {0xC0A80115u, false}, {0x7F000001u, false},
    };
    for (const auto& [sender, allowed] : senders)
        EXPECT_EQ(gate.IsAllowed(sender), allowed) << std::hex << sender;
    gate.SetEnabled(false);
    EXPECT_FALSE(gate.IsAllowed(0x0A000001u));
}

// Gives each test a data folder of its own for the options file and removes it afterwards. The
// engine fixture further down builds on it, so its options live in the same kind of folder.
class InputGateOptions : public ::testing::Test
{
protected:
    InputGateOptions()
    {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process get the same name, so they rely on the destructor having emptied the place.
        folder = std::filesystem::path(::testing::TempDir()) / ("gate-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        host.dataDirectory = folder.string();
    }
    ~InputGateOptions() override
    {
        // The overload taking an error code does not throw on a file system error, which would end
        // the program if it escaped from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Returns the raw text as saved, so a test can look at the markup itself and not just at what
    // COptions reads back. A file that can't be opened gives an empty string.
    std::string FileText() const
    {
        std::ifstream file(folder / COptions::kFileName);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    COptionsHost host;
    enginetest::RecordingParent parent;
};

TEST_F(InputGateOptions, SwitchesAndNetworksAreKeptInTheOptionsFile)
{
    COptions options(&parent, host);
    for (ENetworkInput input : {ENetworkInput::Osc, ENetworkInput::Udp, ENetworkInput::Touch})
        EXPECT_TRUE(options.GetInputEnabled(input)) << "on by default";
    EXPECT_TRUE(options.GetInputNetworks().empty());

    // The generation is compared relative to this start value, so the test does not depend on the
    // number a new object begins with.
    const uint32_t start = options.GetInputGateGeneration();
    options.SetInputEnabled(ENetworkInput::Udp, false);
    EXPECT_EQ(options.GetInputGateGeneration(), start + 1);
    options.SetInputEnabled(ENetworkInput::Udp, false);
    EXPECT_EQ(options.GetInputGateGeneration(), start + 1) << "no change, no new generation";
    // Two networks set in one call raise the generation by one step, not two. The first carries
    // host bits on purpose: 0x0A0000FF under an /8 mask must be stored as 0x0A000000.
    options.SetInputNetworks({{0x0A0000FFu, 0xFF000000u}, {0xC0A80114u, 0xFFFFFFFFu}});
    EXPECT_EQ(options.GetInputGateGeneration(), start + 2);
    EXPECT_EQ(options.GetInputNetworks().front().address, 0x0A000000u) << "host bits cleared";
    EXPECT_TRUE(options.IsModified());
    ASSERT_TRUE(options.Save());

    const std::string text = FileText();
    EXPECT_NE(text.find("<input_gate osc=\"on\" udp=\"off\" touch=\"on\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<network>10.0.0.0/8</network>"), std::string::npos) << text;
    EXPECT_NE(text.find("<network>192.168.1.20/32</network>"), std::string::npos) << text;
    // The well-formedness check by an outside parser runs just where xmllint is installed;
    // elsewhere the test goes on without it.
    if (RunCommand(std::string("command -v xmllint >/dev/null"))) {
        EXPECT_TRUE(RunCommand("xmllint --noout " + (folder / COptions::kFileName).string()));
    }

    // A second object on the same folder has nothing but the file to go by, so equal values here
    // prove the round trip through Save and Load.
    COptions again(&parent, host);
    again.Load();
    EXPECT_TRUE(again.GetInputEnabled(ENetworkInput::Osc));
    EXPECT_FALSE(again.GetInputEnabled(ENetworkInput::Udp));
    EXPECT_TRUE(again.GetInputEnabled(ENetworkInput::Touch));
    EXPECT_EQ(again.GetInputNetworks(), options.GetInputNetworks());

    CInputGate gate;
    again.ApplyInputGate(ENetworkInput::Udp, gate);
    EXPECT_FALSE(gate.IsEnabled());
    again.ApplyInputGate(ENetworkInput::Osc, gate);
    EXPECT_TRUE(gate.IsAllowed(0x0A010203u));
    EXPECT_FALSE(gate.IsAllowed(0x7F000001u));
}

TEST_F(InputGateOptions, BadNetworksInTheFileAreLoggedAndSkipped)
{
    // The capture has to exist before Load, because the refused networks are reported while the
    // file is read.
    CapturedLog log;
    {
        // The inner scope closes the stream, so the text is on disk before Load opens it. The udp
        // attribute is left out, touch has an unknown value, and two of the four networks are bad:
        // a prefix of 40 and an empty element.
        std::ofstream file(folder / COptions::kFileName);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                "<quorvix application=\"Stagorin\" version=\"1.4.39\"><options>"
                "<input_gate osc=\"off\" touch=\"banana\">"
                "<network>10.0.0.0/8</network><network>10.0.0.0/40</network><network/>"
                "<network>127.0.0.0/8</network></input_gate></options></quorvix>\n";
    }
    COptions options(&parent, host);
    options.Load();
    EXPECT_FALSE(options.GetInputEnabled(ENetworkInput::Osc));
    EXPECT_TRUE(options.GetInputEnabled(ENetworkInput::Udp)) << "missing: on";
    EXPECT_TRUE(options.GetInputEnabled(ENetworkInput::Touch)) << "only \"off\" switches off";
    ASSERT_EQ(options.GetInputNetworks().size(), 2u);
    EXPECT_EQ(options.GetInputNetworks()[1], (Network{0x7F000000u, 0xFF000000u}));
    size_t ignored = 0;
    for (const LogLine& line : log.Lines())
        if (line.text == "Ignored input_gate \"10.0.0.0/40\"" || line.text == "Ignored input_gate \"\"")
            ++ignored;
    EXPECT_EQ(ignored, 2u);

    // More than the limit: the first ones are kept.
    std::vector<Network> many(COptions::kMaxInputNetworks + 5, Network{0x0A000000u, 0xFF000000u});
    // The entries are all equal, so the size check also shows that duplicates are kept and not
    // merged.
    options.SetInputNetworks(many);
    EXPECT_EQ(options.GetInputNetworks().size(), COptions::kMaxInputNetworks);
    // A reset opens every input to every sender again.
    options.Reset();
    EXPECT_TRUE(options.GetInputEnabled(ENetworkInput::Osc));
    EXPECT_TRUE(options.GetInputNetworks().empty());
}

// The engine with the options and the three inputs; no action manager, so
// what passes the gates is only queued and counted.
class InputGateEngine : public InputGateOptions
{
protected:
    void SetUp() override
    {
        // This comes before any socket is made, since a socket belongs to the network namespace it
        // was created in.
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        peer = std::make_unique<TestSocket>();
        // The engine asks this function for the part of each slot. Slots outside the four handled
        // here get an empty CPartSlot.
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                switch (slot) {
                case EPartSlot::Options: {
                    COptionsHost optionsHost = host;
                    options = new COptions(&owner, optionsHost);
                    part.object = options;
                    part.part = options;
                    // The slot carries its own way to delete the options; the fixture's pointer is
                    // only borrowed and must not be used once the engine is gone.
                    part.destroy = [this] { delete options; };
                    break;
                }
                case EPartSlot::OscManager:
                case EPartSlot::UdpManager:
                case EPartSlot::TouchManager:
                    part = TestEngine::MakeProgramPart(slot, owner);
                    break;
                default:
                    break;
                }
                return part;
            },
            false);
        osc = engine->GetOscManager();
        udp = engine->GetUdpManager();
        touch = engine->GetTouchManager();
        ASSERT_TRUE(osc && udp && touch);
        // The servers come up on their own time. Sending before all three run could lose a
        // datagram and upset the exact counts of the test.
        ASSERT_TRUE(WaitFor([&] {
            return osc->GetState() == CBaseUdpServer::kRunning && udp->GetState() == CBaseUdpServer::kRunning &&
                   touch->GetState() == CBaseUdpServer::kRunning;
        }));
    }
    // Ends the engine while the options folder still exists. It also runs after a skipped SetUp,
    // where the pointer is null and the reset does nothing.
    void TearDown() override { engine.reset(); }

    // Sends one datagram to each input from loopback, then ticks.
    void SendToAll()
    {
        // An OSC message with address "/a" and type tag ",f", each padded with zeros to four
        // bytes, then the float 1.0 as big-endian 0x3F800000.
        const std::vector<uint8_t> message = {'/', 'a', 0, 0, ',', 'f', 0, 0, 0x3F, 0x80, 0, 0};
        ASSERT_TRUE(peer->SendTo(message, osc->GetPort()));
        const std::string text = "go";
        ASSERT_TRUE(peer->SendTo(std::vector<uint8_t>(text.begin(), text.end()), udp->GetPort()));
        // The touch input answers this text, so the test can tell from the peer's socket whether
        // it got through the gate.
        const std::string identify = "quorvix_identify";
        ASSERT_TRUE(peer->SendTo(std::vector<uint8_t>(identify.begin(), identify.end()), CTouchManager::kPort));
    }
    struct Counts
    {
        uint64_t oscOff, oscSender, udpOff, udpSender, touchOff, touchSender;
        bool operator==(const Counts&) const = default;
    };
    // The values must stay in the order of the fields of Counts, as they are filled by position.
    // They are running totals, so each phase of the test adds to the one before.
    Counts Dropped() const
    {
        return {osc->GetDropCount(EOscInputDrop::InputOff),      osc->GetDropCount(EOscInputDrop::SenderNotAllowed),
                udp->GetDropCount(EUdpDrop::InputOff),           udp->GetDropCount(EUdpDrop::SenderNotAllowed),
                touch->GetDropCount(ETouchDrop::InputOff),       touch->GetDropCount(ETouchDrop::SenderNotAllowed)};
    }

    std::unique_ptr<TestEngine> engine;
    COptions* options = nullptr;
    COscManager* osc = nullptr;
    CUdpManager* udp = nullptr;
    CTouchManager* touch = nullptr;
    // Made once the test is inside its own network.
    std::unique_ptr<TestSocket> peer;
};

TEST_F(InputGateEngine, TheInputsFollowTheOptionsOnTheNextTick)
{
    // Open: the touch panel answers and the other two queue.
    SendToAll();
    EXPECT_FALSE(peer->Receive().empty()) << "identify answered";
    // Both datagrams must be queued before the tick, which empties the queues; the last phase
    // relies on that when it expects exactly one queued UDP datagram.
    ASSERT_TRUE(WaitFor([&] { return osc->GetQueuedCount() == 1 && udp->GetQueuedCount() == 1; }));
    engine->RunTick();
    EXPECT_EQ(Dropped(), (Counts{0, 0, 0, 0, 0, 0}));

    // Only 10.0.0.0/8: loopback is refused by all three.
    options->SetInputNetworks({{0x0A000000u, 0xFF000000u}});
    // The tick carries the new options to the gates, so it has to come before the datagrams are
    // sent.
    engine->RunTick();
    SendToAll();
    EXPECT_TRUE(peer->Receive().empty()) << "no answer to a sender outside the networks";
    // One refusal for each input, all counted as a wrong sender and none as a switched-off input.
    EXPECT_TRUE(WaitFor([&] { return Dropped() == Counts{0, 1, 0, 1, 0, 1}; })) << Dropped().oscSender;

    // Loopback allowed again, the OSC input switched off.
    options->SetInputNetworks({{0x0A000000u, 0xFF000000u}, {0x7F000000u, 0xFF000000u}});
    // Both changes are made before one tick, so the inputs pick up the new list and the switch
    // together.
    options->SetInputEnabled(ENetworkInput::Osc, false);
    engine->RunTick();
    SendToAll();
    EXPECT_FALSE(peer->Receive().empty());
    // Only the first number has grown since the last phase: the OSC datagram now counts as refused
    // by the switch, while the other two inputs take loopback again.
    EXPECT_TRUE(WaitFor([&] { return Dropped() == Counts{1, 1, 0, 1, 0, 1}; }));
    EXPECT_TRUE(WaitFor([&] { return udp->GetQueuedCount() == 1; }));
    EXPECT_EQ(osc->GetQueuedCount(), 0u);
}

} // namespace
