/*
 * Checks that the KiNet and CITP parts stay idle although the engine holds them: they open no
 * socket, answer no macro and send nothing. SetUp builds the engine with both parts and the
 * universe manager inside a private network namespace. One test then reads the parts' state and
 * asks the system for its sockets, the other watches the traffic with a packet capture.
 */
#include "NetworkTestSupport.h"
#include "PacketCapture.h"
#include "../TestEngineParts.h"

#include "engine/network/CITPManager.h"
#include "engine/network/KiNetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace nettest;
using enginetest::TestEngine;

namespace {

class NetworkIdleParts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip leaves SetUp before the engine is made; gtest then passes over the test body,
        // so the null engine is not used.
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        engine = std::make_unique<TestEngine>(
            [](EPartSlot slot, CEngine& owner) -> CPartSlot {
                switch (slot) {
                case EPartSlot::UniverseManager:
                case EPartSlot::KiNetManager:
                case EPartSlot::CITPManager:
                    return TestEngine::MakeProgramPart(slot, owner);
                default:
                    return {};
                }
            },
            false);
        engine->SetProxy(&hub);
    }

    CKiNetManager* KiNet() const
    {
        return static_cast<CKiNetManager*>(engine->GetSlot(EPartSlot::KiNetManager).object);
    }
    CCITPManager* Citp() const { return static_cast<CCITPManager*>(engine->GetSlot(EPartSlot::CITPManager).object); }

    enginetest::BatchCollector hub;
    std::unique_ptr<TestEngine> engine;
};

} // namespace

TEST_F(NetworkIdleParts, KiNetAndCitpAreBuiltAndInitialisedButNeverStarted)
{
    ASSERT_NE(KiNet(), nullptr);
    ASSERT_NE(Citp(), nullptr);
    EXPECT_EQ(KiNet()->GetUniverseManager(), engine->GetUniverseManager());
    EXPECT_EQ(Citp()->GetUniverseManager(), engine->GetUniverseManager());
    for (int i = 0; i < 40; ++i)
        engine->RunTick();
    // The casts to the common base let two different part types share one list.
    for (CBaseUdpServer* server : {static_cast<CBaseUdpServer*>(KiNet()), static_cast<CBaseUdpServer*>(Citp())}) {
        EXPECT_EQ(server->GetState(), CBaseUdpServer::kClosed);
        EXPECT_FALSE(server->IsThreadRunning());
        EXPECT_EQ(server->GetPeriod(), 25);
    }
    EXPECT_EQ(KiNet()->GetPort(), 0);
    EXPECT_EQ(Citp()->GetPort(), 4811);

    std::string sockets;
    // ss is started from this thread and so sees only the private namespace; a program using port
    // 4811 elsewhere on the machine does not disturb the check.
    ASSERT_TRUE(RunCommand(std::string("ss -uln"), &sockets));
    EXPECT_EQ(sockets.find(":4811"), std::string::npos) << sockets;

    // Macros of their object types are taken and answered by no one.
    engine->Post(enginetest::BatchOf({enginetest::MakeMacro(165, ECommand::GetCount),
                                      enginetest::MakeMacro(166, ECommand::GetCount),
                                      enginetest::MakeMacro(166, 149)}));
    // The tick takes in the posted batch before delivery, so an answer made in it could still
    // reach hub and be caught below.
    engine->RunTick();
    engine->DeliverToProxy();
    for (const CMacroBatch& batch : hub.Batches())
        for (uint32_t i = 0; i < batch.GetCount(); ++i) {
            EXPECT_NE(batch.Get(i).GetObjectType(), 165);
            EXPECT_NE(batch.Get(i).GetObjectType(), 166);
        }
}

TEST_F(NetworkIdleParts, NothingLeavesThemOnLoopback)
{
    if (!HaveTshark())
        GTEST_SKIP() << "tshark is not installed";
    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp"));
    // Gives the parts at least 400 ms (80 times 5 ms) in which a stray datagram would be captured.
    for (int i = 0; i < 80; ++i) {
        engine->RunTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A datagram of our own shows that the capture sees what is sent.
    TestSocket marker;
    // Sent after the idle stretch, so once it shows up in the capture, earlier traffic should be
    // there too.
    ASSERT_TRUE(marker.SendTo({'m'}, 9));
    ASSERT_TRUE(capture.WaitForPackets("udp", 1, 5000));
    capture.Stop();
    const auto packets = capture.Fields("", {"udp.srcport", "udp.dstport"});
    // Exactly one packet, the marker: a single datagram from either part would make it two.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets.front(), std::to_string(marker.GetPort()) + "\t9");
}
