// Runs the built desk program on a show whose fixture addresses and universe
// address are out of range, in a network namespace of its own, and reads the
// Art-Net it sends on lo as tshark decodes it: each refused value is logged
// once and nothing lands on the channel or the host the value would have
// wrapped to; the refused fixtures keep the free address the load gave them.
#include "ProgramRun.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace programrun;

const char* const kChildFlag = "STAGORIN_PROGRAM_VALUES_WIRE_CHILD";

// Channels of one spot in its standard mode.
constexpr std::size_t kFootprint = 14;
// Art-Net: the DMX data begins at this byte of the UDP payload.
constexpr std::size_t kDmxOffset = 18;

std::string Spot(const std::string& label, const std::string& address)
{
    return "<fixture user=\"false\" manufacturer=\"Quillon Lumen\" model=\"Spot 300\" mode=\"Standard\" label=\"" +
           label + "\" address=\"" + address + "\" />\n";
}

// One Art-Net output packet as tshark printed it: its destination, its
// universe and its DMX levels.
struct SFrame
{
    std::string destination;
    std::string universe;
    std::vector<int> levels;
};

bool ReadFrame(const std::string& line, SFrame& frame)
{
    const std::vector<std::string> fields = nettest::SplitTabs(line);
    if (fields.size() < 3 || fields[2].size() < 2 * kDmxOffset)
        return false;
    frame.destination = fields[0];
    frame.universe = fields[1];
    frame.levels.clear();
    for (std::size_t at = 2 * kDmxOffset; at + 1 < fields[2].size(); at += 2)
        frame.levels.push_back(std::stoi(fields[2].substr(at, 2), nullptr, 16));
    return true;
}

bool AnyLevel(const std::vector<int>& levels, std::size_t from, std::size_t to)
{
    for (std::size_t channel = from; channel < std::min(to, levels.size()); ++channel)
        if (levels[channel] != 0)
            return true;
    return false;
}

class ProgramValuesWire : public ProgramFaults
{
};

TEST_F(ProgramValuesWire, RefusedAddressesSendNothingWhereTheyWouldHaveWrapped)
{
    if (!std::getenv(kChildFlag)) {
        if (!nettest::HaveTshark())
            GTEST_SKIP() << "tshark is not installed";
        // The run lives in a network namespace of its own: this program again,
        // with only this test selected.
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const fs::path output = m_home / "child.txt";
        const std::string command = std::string(kChildFlag) + "=1 '" + self +
                                    "' --gtest_filter=ProgramValuesWire.RefusedAddresses* > '" + output.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string text = ReadWholeFile(output);
        EXPECT_EQ(status, 0) << text;
        EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
        return;
    }
    ASSERT_TRUE(nettest::EnterPrivateNetwork());

    // Art-Net universes 0 and 1 go to this machine; the third's address is
    // refused and it keeps its own (nothing here answers it).
    std::string show = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n<universes>\n"
                       "<universe label=\"First\" artnet=\"true\" ip=\"127.0.0.1\" sub=\"0\" />\n"
                       "<universe label=\"Second\" artnet=\"true\" ip=\"127.0.0.1\" sub=\"1\" />\n"
                       "<universe label=\"Third\" artnet=\"true\" ip=\"127.0.1.300\" sub=\"2\" />\n"
                       "</universes>\n<fixtures>\n";
    show += Spot("Good", "1:1") + Spot("Wrapped universe", "257.100") + Spot("Wrapped channel", "2.65736") +
            Spot("Exponent", "1e309");
    show += "</fixtures>\n</show>\n";
    WriteText(Data() / "show01.xml", show);

    nettest::LiveFields wire;
    ASSERT_TRUE(wire.Start("udp port 6454", "-Y artnet.output", {"ip.dst", "artnet.output.universe", "udp.payload"}))
        << wire.Log();

    CDesk desk(Program(), Environment(), Output("run"));
    ASSERT_TRUE(desk.Started());
    desk.WaitUntilReady();

    // The refused fixtures are added at the next free channels: 15, 29, 43.
    std::vector<SFrame> frames;
    std::map<std::string, SFrame> newest;
    const auto placed = [&] {
        const auto first = newest.find("0");
        return first != newest.end() && AnyLevel(first->second.levels, 0, kFootprint) &&
               AnyLevel(first->second.levels, 3 * kFootprint, 4 * kFootprint);
    };
    const auto read = [&] {
        for (const std::string& line : wire.NewLines()) {
            SFrame frame;
            if (ReadFrame(line, frame)) {
                frames.push_back(frame);
                newest[frame.universe] = frame;
            }
        }
    };
    const bool arrived = nettest::WaitFor(
        [&] {
            read();
            return placed() || !desk.Running();
        },
        120000);
    EXPECT_TRUE(arrived && placed()) << frames.size() << " frames; " << wire.Log();
    // A few frames more after the show is in.
    const std::size_t seen = frames.size();
    nettest::WaitFor(
        [&] {
            read();
            return frames.size() >= seen + 6;
        },
        10000);
    ExpectCleanEnd(desk.Stop(SIGTERM));
    wire.Stop();
    read();

    for (const SFrame& frame : frames) {
        EXPECT_EQ(frame.destination, "127.0.0.1") << "universe " << frame.universe;
        EXPECT_NE(frame.universe, "2") << "the universe whose address was refused reached this machine";
        if (frame.universe == "0") {
            // "257.100" would have landed at channel 100 of the first universe.
            EXPECT_FALSE(AnyLevel(frame.levels, 4 * kFootprint, 512)) << "levels past the four spots";
        } else if (frame.universe == "1") {
            // "2.65736" would have landed at channel 200 of the second.
            EXPECT_FALSE(AnyLevel(frame.levels, 0, 512)) << "levels on the second universe";
        }
    }
    ASSERT_TRUE(placed());
    const std::vector<int>& first = newest["0"].levels;
    ASSERT_GE(first.size(), 4 * kFootprint);
    const std::vector<int> good(first.begin(), first.begin() + kFootprint);
    for (std::size_t spot = 1; spot < 4; ++spot)
        EXPECT_EQ(std::vector<int>(first.begin() + spot * kFootprint, first.begin() + (spot + 1) * kFootprint), good)
            << "spot " << spot << " is not at its free address";

    const std::vector<std::string> texts = LogTexts();
    for (const std::string& line : {std::string("UniverseManager|Ignored the IP address \"127.0.1.300\" of Third"),
                                    std::string("FixtureManager|Ignored the address \"257.100\" of Wrapped universe"),
                                    std::string("FixtureManager|Ignored the address \"2.65736\" of Wrapped channel"),
                                    std::string("FixtureManager|Ignored the address \"1e309\" of Exponent")})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
    // What the desk writes back holds only the addresses it used.
    const std::string saved = ReadWholeFile(Data() / "show01.xml");
    EXPECT_NE(saved.find("label=\"Wrapped universe\" address=\"1:15\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("label=\"Wrapped channel\" address=\"1:29\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("label=\"Exponent\" address=\"1:43\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("127.0.1.300"), std::string::npos) << saved;
}

} // namespace
