#pragma once
// What the end-to-end tests over Art-Net share: a private network namespace
// with tshark at hand, the engine ticked until a condition holds, fixtures
// patched with universe 0 sent to loopback, a line typed into the command
// line, the wait for the desk's OpDmx in the capture, and the dimmer pairs
// read from their payload.
#include "PatchedEngineRig.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "network/NetworkTestSupport.h"
#include "network/PacketCapture.h"
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {

// Why the test cannot run here, empty when it can: tshark is missing, or no
// private network namespace could be entered (the calling thread is in it
// afterwards).
inline std::string EnterCaptureNetwork()
{
    if (!nettest::HaveTshark())
        return "tshark is not installed";
    if (!nettest::EnterPrivateNetwork())
        return "no private network namespace";
    return std::string();
}

// Ticks the engine on this thread until the condition holds, 20 seconds at most.
inline bool TickUntil(TestEngine& engine, const std::function<bool()>& condition)
{
    return nettest::WaitFor(
        [&] {
            engine.RunTick();
            return condition();
        },
        20000);
}

inline void RunTicks(TestEngine& engine, int count)
{
    for (int i = 0; i < count; ++i)
        engine.RunTick();
}

// Universe 0 with Art-Net on, sent to 127.0.0.1.
inline CUniverse* ArtNetToLoopback(const PatchedParts& patched)
{
    CUniverse* output = patched.universes->GetUniverse(0);
    output->SetArtNetEnabled(true);
    CIpAddress loopback;
    loopback.Parse("127.0.0.1");
    output->SetArtNetDestination(loopback);
    return output;
}

// Patches `count` fixtures of the personality and waits until each has its
// intensity unit; then their start channels go into `starts` and universe 0
// into `output`, sent to loopback. False when the patch did not come in time.
inline bool PatchToLoopback(TestEngine& engine, PatchedParts& patched, const char* personality, int32_t count,
                            std::vector<uint32_t>& starts, CUniverse*& output)
{
    PostFixtures(engine, personality, count);
    if (!TickUntil(engine, [&] { return FixturesPatched(patched, count); }))
        return false;
    starts = StartChannels(patched, count);
    output = ArtNetToLoopback(patched);
    return true;
}

// The line typed into the command line between two Enters, in one batch.
inline void PostCommandLine(CEngine& engine, const std::string& line)
{
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::CommandLine, 208));
    CMacro text(EObjectType::CommandLine, 207);
    text.SetValue(CArgument::CArgumentOfString(line));
    batch.Add(text);
    batch.Add(CMacro(EObjectType::CommandLine, 208));
    engine.Post(batch);
}

constexpr const char* kUniverseZero = "artnet.output.universe == 0";

// Eight ticks more, then a wait (20 seconds at most) until the capture holds
// `count` OpDmx of universe 0.
inline bool TickAndWaitForOpDmx(TestEngine& engine, nettest::PacketCapture& capture, std::size_t count)
{
    RunTicks(engine, 8);
    return capture.WaitForPackets(kUniverseZero, count, 20000);
}

// The same, for `count` more OpDmx of universe 0 than the capture holds after the ticks.
inline bool TickAndWaitForMoreOpDmx(TestEngine& engine, nettest::PacketCapture& capture, std::size_t count)
{
    RunTicks(engine, 8);
    const std::size_t before =
        capture.Fields(std::string("-Y '") + kUniverseZero + "'", {"frame.number"}).size();
    return capture.WaitForPackets(kUniverseZero, before + count, 20000);
}

// The two bytes of a channel pair in the hexadecimal payload of an OpDmx.
inline std::string PairAt(const std::string& payload, uint32_t channel)
{
    const std::size_t at = 36 + 2 * (channel - 1);
    return payload.size() >= at + 4 ? payload.substr(at, 4) : std::string();
}

// The pair of each 16-bit dimmer, in the order given.
inline std::vector<std::string> DimmerPairs(const std::string& payload, const std::vector<uint32_t>& dimmers)
{
    std::vector<std::string> pairs;
    for (uint32_t start : dimmers)
        pairs.push_back(PairAt(payload, start));
    return pairs;
}

// The desk's own OpDmx of universe 0, in order, are full-length DMX packets
// that first carry every dimmer at the pair `from` and later at `to`, never
// at `from` again after that; with onlyThese, never anything else either.
// At least `minimum` packets.
inline void ExpectOpDmxWentFromTo(const nettest::PacketCapture& capture, const std::vector<uint32_t>& dimmers,
                                  const std::string& from, const std::string& to, bool onlyThese,
                                  std::size_t minimum = 2)
{
    const auto lines = capture.Fields(std::string("-Y '") + kUniverseZero + " && ip.src == 127.0.0.1'",
                                      {"artnet.header.opcode", "artnet.output.length", "udp.payload"});
    ASSERT_GE(lines.size(), minimum);
    const std::vector<std::string> first(dimmers.size(), from);
    const std::vector<std::string> then(dimmers.size(), to);
    bool sawFirst = false;
    bool sawThen = false;
    for (const std::string& line : lines) {
        const auto f = nettest::SplitTabs(line);
        ASSERT_EQ(f.size(), 3u) << line;
        EXPECT_EQ(f[0], "0x5000");
        EXPECT_EQ(f[1], "512");
        const std::vector<std::string> pairs = DimmerPairs(f[2], dimmers);
        if (pairs == first) {
            EXPECT_FALSE(sawThen) << "the dimmers went back to " << from << " after " << to;
            sawFirst = true;
        } else if (pairs == then) {
            if (sawFirst)
                sawThen = true;
        } else if (onlyThese) {
            ADD_FAILURE() << "dimmers at neither " << from << " nor " << to << ": " << line;
        }
    }
    EXPECT_TRUE(sawFirst) << "never at " << from;
    EXPECT_TRUE(sawThen) << "never at " << to << " after " << from;
}

// Every dimmer set at 127/255, later cleared to 0/0, and nothing else.
inline void ExpectOpDmxSetThenCleared(const nettest::PacketCapture& capture, const std::vector<uint32_t>& dimmers)
{
    ExpectOpDmxWentFromTo(capture, dimmers, "7fff", "0000", true, 6);
}

} // namespace enginetest
