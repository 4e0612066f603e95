#include "NetworkTestSupport.h"
#include "PacketCapture.h"
#include "../RecordingParent.h"

#include "engine/network/ArtNetManager.h"
#include "engine/network/sAcnManager.h"
#include "engine/universes/UniverseSnapshotStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace nettest;

namespace {

// The preferences and heuristics that make tshark read E1.31 on port 5568.
const std::string kAcnOptions = "-o acn.dmx_enable:TRUE --enable-heuristic acn";

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char pair[3];
    for (uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

std::vector<uint8_t> Pattern(int seed)
{
    std::vector<uint8_t> levels(512);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<uint8_t>(seed * 37 + i * 11);
    return levels;
}

class NetworkCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveTshark())
            GTEST_SKIP() << "tshark is not installed";
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    CapturedLog log;
    enginetest::RecordingParent parent;
    std::shared_ptr<CUniverseSnapshotStore> store = std::make_shared<CUniverseSnapshotStore>();
};

TEST_F(NetworkCapture, ArtNetAndE131OutputDecodeToTheLevelsSet)
{
    struct Universe {
        bool artNet;
        uint8_t subnet;
        bool sacn;
        int32_t number;
    };
    const Universe universes[] = {
        {true, 0x01, true, 1}, {true, 0x12, true, 300}, {false, 0, true, 63999}, {true, 0x05, false, 0}};
    CUniverseSnapshot snapshot;
    snapshot.count = 4;
    for (size_t i = 0; i < 4; ++i) {
        CUniverseOutput& out = snapshot.universes[i];
        out.present = true;
        out.artNetEnabled = universes[i].artNet;
        out.artNetSubnet = universes[i].subnet;
        out.artNetDestination.Parse("127.0.0.1");
        out.sacnEnabled = universes[i].sacn;
        out.sacnUniverse = universes[i].number;
        const std::vector<uint8_t> levels = Pattern(static_cast<int>(i));
        std::copy(levels.begin(), levels.end(), out.levels.begin());
    }
    store->Publish(snapshot);

    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454 or udp port 5568", 40));
    {
        CArtNetManager artNet(&parent, "Stagorin");
        CsAcnManager sacn(&parent, "Stagorin");
        CArtNetLinks links;
        links.universes = store;
        artNet.Init(links, "127.0.0.1");
        sacn.Init(store);
        // The capture ends by itself after 40 datagrams, all written.
        EXPECT_TRUE(capture.WaitForEnd());
        artNet.Run(false);
        sacn.Run(false);
    }
    capture.Stop();

    // Art-Net: OpDmx, version 14, length 512, the sub-universe and net 0,
    // one sequence per period.
    const auto artnet = capture.Fields("-Y artnet", {"ip.dst", "udp.dstport", "artnet.header.opcode",
                                                     "artnet.header.protver", "artnet.output.sequence",
                                                     "artnet.output.physical", "artnet.output.universe",
                                                     "artnet.output.length", "udp.payload", "_ws.malformed"});
    ASSERT_GE(artnet.size(), 9u);
    std::map<int, std::set<int>> universesBySequence;
    for (const std::string& line : artnet) {
        const auto f = SplitTabs(line);
        ASSERT_GE(f.size(), 9u) << line;
        EXPECT_EQ(f[0], "127.0.0.1");
        EXPECT_EQ(f[1], "6454");
        EXPECT_EQ(f[2], "0x5000") << line;
        EXPECT_EQ(f[3], "14");
        EXPECT_EQ(f[5], "0");
        EXPECT_EQ(f[7], "512");
        const int universe = std::stoi(f[6]);
        universesBySequence[std::stoi(f[4])].insert(universe);
        const size_t position = universe == 0x01 ? 0 : universe == 0x12 ? 1 : universe == 0x05 ? 3 : 99;
        ASSERT_NE(position, 99u) << universe;
        EXPECT_EQ(f[8].substr(36), Hex(Pattern(static_cast<int>(position))));
        EXPECT_TRUE(f.size() < 10 || f[9].empty()) << line;
    }
    // Every complete period holds the three universes; the sequence goes up by one.
    int previous = -1;
    for (const auto& [sequence, seen] : universesBySequence) {
        if (seen.size() == 3u) {
            if (previous >= 0) {
                EXPECT_EQ(sequence, previous + 1);
            }
            previous = sequence;
        }
        EXPECT_LE(seen.size(), 3u);
    }
    EXPECT_GE(previous, 0);

    // E1.31: lengths 622/600/523, vectors 4/2/2, priority 100, the name,
    // one CID per position, the universe and its group.
    const auto acn = capture.Fields(kAcnOptions + " -Y acn",
                                    {"ip.dst", "udp.dstport", "acn.pdu.length", "acn.protocol_id", "acn.dmx_vector",
                                     "acn.dmp_vector", "acn.cid", "acn.dmx.source_name", "acn.dmx.priority",
                                     "acn.dmx.seq_number", "acn.dmx.universe", "acn.dmx.count", "udp.payload"});
    ASSERT_GE(acn.size(), 9u);
    std::map<std::string, std::set<std::string>> cidsByUniverse;
    for (const std::string& line : acn) {
        const auto f = SplitTabs(line);
        ASSERT_GE(f.size(), 13u) << line;
        EXPECT_EQ(f[1], "5568");
        EXPECT_EQ(f[2], "622,600,523") << line;
        EXPECT_EQ(f[3], "4") << line;
        EXPECT_EQ(f[4], "2") << line;
        EXPECT_EQ(f[5], "2") << line;
        EXPECT_EQ(f[7], "Stagorin");
        EXPECT_EQ(f[8], "100");
        EXPECT_EQ(f[11], "513");
        const std::map<std::string, std::pair<std::string, int>> groups = {
            {"1", {"239.255.0.1", 0}}, {"300", {"239.255.1.44", 1}}, {"63999", {"239.255.249.255", 2}}};
        const auto group = groups.find(f[10]);
        ASSERT_NE(group, groups.end()) << f[10];
        EXPECT_EQ(f[0], group->second.first);
        EXPECT_EQ(f[12].substr(2 * 126), Hex(Pattern(group->second.second)));
        cidsByUniverse[f[10]].insert(f[6]);
    }
    ASSERT_EQ(cidsByUniverse.size(), 3u);
    std::set<std::string> all;
    for (const auto& [universe, cids] : cidsByUniverse) {
        EXPECT_EQ(cids.size(), 1u) << universe;
        all.insert(cids.begin(), cids.end());
    }
    EXPECT_EQ(all.size(), 3u);

    const std::string notes = capture.ExpertNotes(kAcnOptions);
    EXPECT_EQ(notes.find("Malformed"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("Error"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("Warning"), std::string::npos) << notes;
}

TEST_F(NetworkCapture, APollOfVersionFourteenGetsAReplyTsharkReads)
{
    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454 or udp port 6464"));
    TestSocket poller(ArtNet::kPort);
    ASSERT_TRUE(poller.IsBound());
    {
        CArtNetManager artNet(&parent, "Stagorin");
        artNet.SetPort(6464);
        artNet.Init(CArtNetLinks{}, "127.0.0.1");
        ASSERT_TRUE(WaitFor([&] { return artNet.GetState() == CBaseUdpServer::kRunning; }));
        const std::vector<uint8_t> poll = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14, 0, 0};
        std::vector<uint8_t> old = poll;
        old[11] = 13;
        // On a loaded machine the capture may begin to see packets only a
        // little after it says it runs: the exchange is repeated until the
        // file holds it.
        bool captured = false;
        for (int attempt = 0; attempt < 5 && !captured; ++attempt) {
            const uint64_t dropped = artNet.GetDropCount(EArtNetDrop::OldVersion);
            ASSERT_TRUE(poller.SendTo(old, 6464));
            ASSERT_TRUE(WaitFor([&] { return artNet.GetDropCount(EArtNetDrop::OldVersion) == dropped + 1; }));
            ASSERT_TRUE(poller.SendTo(poll, 6464));
            EXPECT_EQ(poller.Receive().size(), 239u);
            captured = capture.WaitForPackets("artnet.poll_reply", 1, 5000) &&
                       capture.WaitForPackets("artnet.poll", 2, 1000);
        }
        EXPECT_TRUE(captured);
        artNet.Run(false);
    }
    capture.Stop();

    const auto replies = capture.Fields("-Y artnet.poll_reply",
                                        {"ip.dst", "udp.dstport", "udp.length", "artnet.poll_reply.ip_address",
                                         "artnet.poll_reply.port_nr", "artnet.poll_reply.oem",
                                         "artnet.poll_reply.short_name", "artnet.poll_reply.long_name"});
    ASSERT_GE(replies.size(), 1u);
    const auto f = SplitTabs(replies.front());
    ASSERT_GE(f.size(), 8u) << replies.front();
    EXPECT_EQ(f[0], "127.0.0.1");
    EXPECT_EQ(f[1], "6454");
    EXPECT_EQ(f[2], "247"); // 239 bytes and the UDP header
    EXPECT_EQ(f[3], "127.0.0.1");
    EXPECT_EQ(f[4], "6454"); // 0x1936
    EXPECT_EQ(f[5], "0x00ff");
    EXPECT_EQ(f[6], "Stagorin");
    EXPECT_EQ(f[7], "Stagorin");
    // One reply for each poll of version 14 seen, none for version 13.
    const auto polls = capture.Fields("-Y artnet.poll", {"artnet.header.protver"});
    size_t current = 0;
    for (const std::string& version : polls)
        current += version == "14" ? 1 : 0;
    EXPECT_EQ(current, replies.size());
    const std::string notes = capture.ExpertNotes("");
    EXPECT_EQ(notes.find("Malformed"), std::string::npos) << notes;
}

} // namespace
