// Runs the built desk program on a show with a three-cue list on a fader, in
// a network namespace of its own, goes through the cues, back from the third
// to the first with the built-in OSC mapping's Go- button, forwards and round
// to the first again with its Go+ button, and reads the
// Art-Net it sends on lo as tshark decodes it: every dimmer fades over its
// cue's second, also the one that only cue 2 holds when cue 1 returns it
// home, and no packet jumps further than the fade moves in the time since
// the packet before.
#include "ProgramRun.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

const char* const kChildFlag = "STAGORIN_CUE_FADES_WIRE_CHILD";

// Art-Net: the DMX data begins at this byte of the UDP payload.
constexpr std::size_t kDmxOffset = 18;
constexpr int kDimmers = 3;
constexpr double kFadeSeconds = 1.0;

// The levels of the three dimmers in each cue (-1: the cue leaves it alone).
constexpr float kCues[3][kDimmers] = {{1.0f, 0.5f, -1.0f}, {0.2f, -1.0f, 0.8f}, {0.7f, 0.1f, -1.0f}};

std::string Show()
{
    std::string text = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<universes>\n"
                       "<universe label=\"Stage\" artnet=\"true\" ip=\"127.0.0.1\" />\n</universes>\n<fixtures>\n";
    for (int i = 0; i < kDimmers; ++i)
        text += "<fixture user=\"false\" manufacturer=\"Generic\" model=\"Dimmer 16 bit\" mode=\"2 channel\" "
                "label=\"D" +
                std::to_string(i + 1) + "\" address=\"1:" + std::to_string(1 + 2 * i) + "\" />\n";
    text += "</fixtures>\n<cuelists><cuelist label=\"Steps\" repeat=\"Loop\" precedence=\"LTP\" chase=\"false\" "
            "release_time=\"00-00-00-00\"><targets>";
    for (int i = 0; i < kDimmers; ++i)
        text += "<target>D" + std::to_string(i + 1) + "</target>";
    text += "</targets><cues>";
    for (int cue = 0; cue < 3; ++cue) {
        text += "<cue number=\"" + std::to_string(cue + 1) +
                ".0\" condition=\"Halt\" delay=\"00-00-00-00\" fade_in=\"00-00-01-00\" fade_out=\"00-00-01-00\">";
        for (int i = 0; i < kDimmers; ++i) {
            text += "<stream>";
            if (kCues[cue][i] >= 0.0f) {
                char level[32];
                std::snprintf(level, sizeof level, "%.4f", static_cast<double>(kCues[cue][i]));
                text += std::string("<change attribute=\"Dimmer\"><argument type=\"Float\">") + level +
                        "</argument></change>";
            }
            text += "</stream>";
        }
        text += "</cue>";
    }
    text += "</cues></cuelist></cuelists>\n<playbacks><faders><bank label=\"F1\">"
            "<playback index=\"0\" level=\"1.000000\">Steps</playback></bank></faders>"
            "<buttons><bank label=\"B1\" /></buttons></playbacks>\n</show>\n";
    return text;
}

// An OSC message with one float.
std::vector<uint8_t> OscFloat(const std::string& address, float value)
{
    std::vector<uint8_t> bytes(address.begin(), address.end());
    do
        bytes.push_back(0);
    while (bytes.size() % 4 != 0);
    for (const char c : {',', 'f', '\0', '\0'})
        bytes.push_back(static_cast<uint8_t>(c));
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
    return bytes;
}

// One packet of universe 0: its capture time and the dimmers' coarse bytes.
struct SPacket
{
    double time = 0.0;
    std::vector<int> levels;
};

class CueFadesWire : public ProgramFaults
{
};

TEST_F(CueFadesWire, EveryDimmerFadesOverItsCueForwardsAndBack)
{
    if (!std::getenv(kChildFlag)) {
        if (!nettest::HaveTshark())
            GTEST_SKIP() << "tshark is not installed";
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const fs::path output = m_home / "child.txt";
        const std::string command = std::string(kChildFlag) + "=1 '" + self +
                                    "' --gtest_filter=CueFadesWire.EveryDimmer* > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string text = ReadWholeFile(output);
        EXPECT_EQ(status, 0) << text;
        EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
        return;
    }
    ASSERT_TRUE(nettest::EnterPrivateNetwork());
    WriteText(Data() / "show01.xml", Show());

    nettest::LiveFields wire;
    ASSERT_TRUE(wire.Start("udp port 6454", "-Y artnet.output",
                           {"frame.time_relative", "artnet.output.universe", "udp.payload"}))
        << wire.Log();

    CDesk desk(Program(), Environment(), Output("run"));
    ASSERT_TRUE(desk.Started());
    desk.WaitUntilReady();

    std::vector<SPacket> packets;
    const auto read = [&] {
        for (const std::string& line : wire.NewLines()) {
            const std::vector<std::string> fields = nettest::SplitTabs(line);
            if (fields.size() < 3 || fields[1] != "0" || fields[2].size() < 2 * (kDmxOffset + 2 * kDimmers))
                continue;
            SPacket packet;
            packet.time = std::stod(fields[0]);
            for (int i = 0; i < kDimmers; ++i)
                packet.levels.push_back(std::stoi(fields[2].substr(2 * (kDmxOffset + 2 * i), 2), nullptr, 16));
            packets.push_back(packet);
        }
    };
    // The show is in once its universe reaches the wire.
    ASSERT_TRUE(nettest::WaitFor(
        [&] {
            read();
            return !packets.empty() || !desk.Running();
        },
        120000))
        << wire.Log();
    ASSERT_FALSE(packets.empty()) << wire.Log();

    nettest::TestSocket osc;
    const auto send = [&](const std::string& address, float value) { osc.SendTo(OscFloat(address, value), 8000); };
    // Waits until the dimmers stand at the cue's levels (those it leaves
    // alone as given) and stay there a moment.
    const auto settle = [&](const std::vector<int>& expected) {
        const bool reached = nettest::WaitFor(
            [&] {
                read();
                return !packets.empty() && packets.back().levels == expected;
            },
            30000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        read();
        return reached && packets.back().levels == expected;
    };
    const auto bytes = [](const std::vector<float>& levels) {
        std::vector<int> out;
        for (const float level : levels)
            out.push_back(static_cast<int>(static_cast<float>(static_cast<int>(level * 65535.0f)) / 256.0f));
        return out;
    };

    // Cue 1, cue 2, cue 3 with Go+ (which goes as its button is let go),
    // back to cue 2 and cue 1 with Go- (which goes as its button is
    // pressed), then forwards again and round to cue 1, which returns the
    // dimmer only cue 2 holds home. Going back to cue 2 leaves the dimmer
    // it does not hold where cue 3 put it; cue 1 sends it back.
    const std::vector<std::vector<float>> stands = {
        {1.0f, 0.5f, 0.0f}, {0.2f, 0.5f, 0.8f}, {0.7f, 0.1f, 0.8f}, {0.2f, 0.1f, 0.8f},
        {1.0f, 0.5f, 0.0f}, {0.2f, 0.5f, 0.8f}, {0.7f, 0.1f, 0.8f}, {1.0f, 0.5f, 0.0f}};
    // A press and its release a tenth of a second later: a Go button held
    // for a second releases the cuelist instead.
    const auto push = [&](const std::string& address) {
        send(address, 1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        send(address, 0.0f);
    };
    const auto goForward = [&] { push("/playback-fader/button-secundair1"); };
    const auto goBack = [&] { push("/playback-fader/button-tertiair1"); };
    const std::vector<std::function<void()>> steps = {goForward, goForward, goForward, goBack,
                                                      goBack,    goForward, goForward, goForward};
    std::vector<std::size_t> marks;
    for (std::size_t step = 0; step < stands.size(); ++step) {
        read();
        marks.push_back(packets.size());
        steps[step]();
        ASSERT_TRUE(settle(bytes(stands[step])))
            << "step " << step + 1 << ": " << packets.back().levels[0] << ' ' << packets.back().levels[1] << ' '
            << packets.back().levels[2] << "\n" << [&] {
                   std::string log;
                   for (const std::string& line : LogTexts())
                       log += line + "\n";
                   return log;
               }();
    }
    // Go- held for a second is a long press: it releases the cuelist, whose
    // release time of 0 takes every dimmer home at once.
    read();
    const std::size_t held = packets.size();
    send("/playback-fader/button-tertiair1", 1.0f);
    EXPECT_TRUE(settle({0, 0, 0})) << packets.back().levels[0] << ' ' << packets.back().levels[1] << ' '
                                   << packets.back().levels[2];
    send("/playback-fader/button-tertiair1", 0.0f);
    ExpectCleanEnd(desk.Stop(SIGTERM));
    wire.Stop();
    read();

    // Between two packets a dimmer moves at most as far as its fade goes in
    // the time between them and two ticks more (a packet sent before the
    // engine's late tick repeats the tick before, and the next one carries
    // both), plus a byte of rounding.
    for (std::size_t step = 0; step < marks.size(); ++step) {
        const std::size_t end = step + 1 < marks.size() ? marks[step + 1] : held;
        bool moved = false;
        for (std::size_t i = marks[step] + 1; i < end; ++i) {
            const double dt = packets[i].time - packets[i - 1].time;
            for (int d = 0; d < kDimmers; ++d) {
                const std::vector<int> from = step == 0 ? std::vector<int>(kDimmers, 0) : bytes(stands[step - 1]);
                const std::vector<int> to = bytes(stands[step]);
                const double span = std::abs(to[static_cast<std::size_t>(d)] - from[static_cast<std::size_t>(d)]);
                const double allowed = span * (dt + 0.05) / kFadeSeconds + 1.0;
                const int jump = std::abs(packets[i].levels[static_cast<std::size_t>(d)] -
                                          packets[i - 1].levels[static_cast<std::size_t>(d)]);
                EXPECT_LE(jump, allowed) << "step " << step + 1 << ", dimmer " << d + 1 << ", packet " << i
                                         << " after " << dt << " s";
                moved = moved || jump > 0;
            }
        }
        EXPECT_TRUE(moved) << "step " << step + 1;
    }
    // The dimmer that only cue 2 holds went home over cue 1's second, gone
    // back to and gone round to: it passed through the middle on the way.
    for (const std::size_t step : {std::size_t{4}, marks.size() - 1}) {
        const std::size_t end = step + 1 < marks.size() ? marks[step + 1] : held;
        bool halfway = false;
        for (std::size_t i = marks[step]; i < end; ++i)
            halfway = halfway || (packets[i].levels[2] > 60 && packets[i].levels[2] < 150);
        EXPECT_TRUE(halfway) << "step " << step + 1;
    }
}

} // namespace
