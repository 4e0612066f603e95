// The matrix on the wire: layers drawn, composed and mapped onto fixtures
// reach the Art-Net output on loopback, read back by tshark's dissector.
#include "MatrixRig.h"

#include "../network/NetworkTestSupport.h"
#include "../network/PacketCapture.h"
#include "support/RunCommand.h"
#include "utils/net/IpAddress.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace matrixtest;
using namespace nettest;

namespace {

constexpr int32_t kStaticFill = 0;
// The number goes both to the layer and to the Python model, so both must mean the same pattern by
// it.
constexpr int32_t kRainbowLinear = 11;

// The DMX bytes of an OpDmx payload in hexadecimal, from channel 1.
std::vector<int> Channels(const std::string& payload, uint32_t first, uint32_t count)
{
    std::vector<int> levels;
    for (uint32_t channel = first; channel < first + count; ++channel) {
        // Two digits per byte: the 18 header bytes take 36 digits, so channel 1 is at 36 and
        // channel 3 at 40. Channels count from 1; one past the end of the payload gives -1, which
        // no real level equals.
        const size_t at = 36 + 2 * (channel - 1);
        levels.push_back(payload.size() >= at + 2 ? std::stoi(payload.substr(at, 2), nullptr, 16) : -1);
    }
    return levels;
}

// Universe 0 is the one that the capture filters below look for, so the two have to stay in step.
void SendToLoopback(MatrixRig& rig)
{
    CUniverse* output = rig.universes->GetUniverse(0);
    output->SetArtNetEnabled(true);
    CIpAddress loopback;
    loopback.Parse("127.0.0.1");
    output->SetArtNetDestination(loopback);
}

std::vector<std::string> Payloads(PacketCapture& capture)
{
    std::vector<std::string> payloads;
    // "-d" makes tshark read port 6454 as Art-Net, and the filter keeps the DMX packets of
    // universe 0. There is one line per packet in the order of capture, so the last payload is the
    // newest.
    for (const std::string& line : capture.Fields(
             "-d udp.port==6454,artnet -Y 'artnet.header.opcode == 0x5000 && artnet.output.universe == 0'",
             {"udp.payload"}))
        payloads.push_back(line);
    return payloads;
}

TEST(MatrixArtNet, AStaticFillReachesAnRgbParAndADimmer)
{
    // What the test needs from the machine is checked first, so a missing tool or right shows as
    // skipped and not as failed.
    if (!HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    MatrixRig rig(true, true);
    // A grid of a single cell, so both fixtures take their colour from the same place.
    rig.matrix->SetWidth(1);
    rig.matrix->SetHeight(1);
    CFixture* par = rig.Patch(testpersonalities::kRgbPar);
    CFixture* dimmer = rig.Patch(kDimmer);
    rig.matrix->AddMember(par->GetLabel(), false);
    rig.matrix->AddMember(dimmer->GetLabel(), false);
    rig.AddLayer(kStaticFill, CColourRgba(255, 0, 0));
    SendToLoopback(rig);

    // The capture runs before the first tick, so no frame of the fill is missed.
    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454"));
    ASSERT_TRUE(WaitFor(
        [&] {
            // The condition itself drives the rig: each try is one tick, until the dimmer's level
            // leaves 0 or the time is up.
            rig.Tick();
            return rig.Level(dimmer->GetAddress().GetStartChannel()) > 0;
        },
        20000));
    rig.Tick(8);
    ASSERT_TRUE(capture.WaitForPackets("artnet.output.universe == 0", 3, 20000));
    capture.Stop();
    const std::vector<std::string> payloads = Payloads(capture);
    ASSERT_FALSE(payloads.empty());
    // Earlier packets may date from before the fill reached the fixtures, so only the newest is
    // compared.
    const std::string& last = payloads.back();
    EXPECT_EQ(Channels(last, par->GetAddress().GetStartChannel(), 3), (std::vector<int>{255, 0, 0}));
    // The dimmer has one channel for the colour: (255 + 0 + 0) / 3 = 85, with 1 allowed for
    // rounding.
    EXPECT_NEAR(Channels(last, dimmer->GetAddress().GetStartChannel(), 1)[0], 85, 1);
}

TEST(MatrixArtNet, APanelUnderARainbowCarriesThePatternModel)
{
    if (!HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    if (!EnterPrivateNetwork())
        GTEST_SKIP() << "no private network namespace";
    MatrixRig rig(true, true);
    rig.matrix->SetWidth(8);
    rig.matrix->SetHeight(8);
    CFixture* panel = rig.Patch(kPanel8);
    ASSERT_NE(panel, nullptr);
    // 8 x 8 cells of three channels each, so the panel takes 192 channels from its start.
    ASSERT_EQ(panel->GetSubCount(), 64);
    rig.matrix->AddMember(panel->GetLabel(), false);
    CMatrixLayer* layer = rig.AddLayer(kRainbowLinear, CColourRgba(255, 255, 255));
    SendToLoopback(rig);
    const uint32_t start = panel->GetAddress().GetStartChannel();

    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454"));
    rig.Tick(3);
    // Each tick moves the rainbow on; every frame the panel shows is the
    // model's frame of that tick's time.
    std::vector<std::vector<int>> frames;
    for (int tick = 0; tick < 6; ++tick) {
        rig.Tick();
        // Read after the tick, so the model gets the time that this frame was drawn with. "%.17g"
        // writes enough digits to give a double back exactly.
        const CPatternRenderState& state = layer->GetRenderState();
        char arguments[256];
        std::snprintf(arguments, sizeof arguments, "frame %d 8 8 %.17g %.17g 0 0 0 0 0 1 FFFFFFFF", kRainbowLinear,
                      state.Time, state.Period);
        std::string model;
        ASSERT_TRUE(RunCommand("/usr/bin/python3 '" + std::string(STAGORIN_SOURCE_DIR) +
                                   "/tests/engine/patterns/PatternModel.py' " + arguments,
                               &model));
        std::vector<int> levels;
        for (uint32_t c = 0; c < 64; ++c)
            for (uint32_t k = 0; k < 3; ++k) {
                const int level = rig.Level(start + 3 * c + k);
                // The model prints eight hexadecimal digits per cell, of which the first six are
                // compared. Cell 2, channel 1 is at 8 * 2 + 2 * 1 = 18.
                const int expected = std::stoi(model.substr(8 * c + 2 * k, 2), nullptr, 16);
                EXPECT_NEAR(level, expected, 1) << "tick " << tick << " cell " << c << " channel " << k;
                // The rig's own level is kept, not the model's, so the comparison with the wire
                // can be exact while this one allows 1.
                levels.push_back(level);
            }
        frames.push_back(levels);
    }
    rig.Tick();
    ASSERT_TRUE(capture.WaitForPackets("artnet.output.universe == 0", 6, 20000));
    capture.Stop();
    size_t matched = 0;
    for (const std::string& payload : Payloads(capture)) {
        const std::vector<int> wire = Channels(payload, start, 192);
        for (const auto& frame : frames)
            if (frame == wire) {
                // Counts packets, not frames: the break lets a packet count once, but two packets
                // with the same frame count twice.
                ++matched;
                break;
            }
    }
    // Six frames were recorded, and five matching packets are enough.
    EXPECT_GE(matched, 5u) << "the frames of the ticks went out on the wire";
}

} // namespace
