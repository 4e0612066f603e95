/*
 * Checks the Art-Net, OSC and UDP mirrors by handing them engine messages directly and comparing
 * three results: the values they hold, the notification codes an observer hears, and the requests
 * that reach the engine. The hub's own proxy slots stay empty, so each test builds its mirror on
 * the hub itself. Requests pass from the mirror through the hub into the engine's inbox, where
 * Posted() drains them into a recording part. No part answers, so a value set through a mirror
 * stays unchanged there until a test feeds the reply.
 */
#include "proxy/network/PrxArtNetManager.h"
#include "proxy/network/PrxOscManager.h"
#include "proxy/network/PrxUdpManager.h"

#include "../ProxyTestSupport.h"
#include "engine/vocabulary/Notification.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace proxytest;

namespace {

using Heard = std::vector<uint32_t>;

// An engine whose OSC and UDP slots keep what the hub sends them.
class PrxNetworkTest : public ::testing::Test
{
protected:
    PrxNetworkTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  // Points at the fixture member to fill, osc or udp, and is null for other slots,
                  // which stay empty. The destroy callback copies this pointer, since the local is
                  // gone by the time the callback runs.
                  CRecordingPart** part = slot == EPartSlot::OscManager   ? &osc
                                          : slot == EPartSlot::UdpManager ? &udp
                                                                          : nullptr;
                  if (!part)
                      return made;
                  *part = new CRecordingPart(&owner, slot == EPartSlot::OscManager ? 159 : 158);
                  made.object = *part;
                  made.part = *part;
                  made.destroy = [part] {
                      delete *part;
                      *part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, [](EProxySlot, CProxy&) { return CProxySlot{}; })
    {
    }

    // What reached the OSC or UDP slot, as "type command index0 value".
    std::vector<std::string> Posted(CRecordingPart* part)
    {
        engine.DrainInbox();
        // There is no null check, so the engine must have built the part before a test calls this.
        return part->Take();
    }

    // Both pointers have to stay ahead of engine: their nullptr initializers would otherwise run
    // after its constructor and could wipe out what the factory stored.
    CRecordingPart* osc = nullptr;
    CRecordingPart* udp = nullptr;
    TestEngine engine;
    TestHub hub;
};

// Builds a frame of 512 levels in which only the first can be nonzero. Index 0 carries the
// universe, index 1 the sender's address packed into 32 bits, and index 2 the sequence number.
CMacro Levels(int32_t universe, uint8_t first)
{
    CMacro macro(163, 47);
    macro.SetIndex0(universe);
    macro.SetIndex1(static_cast<int32_t>(0x0A000005u));
    macro.SetIndex2(9);
    std::vector<uint8_t> levels(512, 0);
    levels[0] = first;
    CQuorvixImage image;
    image.SetRawBytes(levels.data(), levels.size());
    macro.SetValue(CArgument::CArgumentOfImage(image));
    macro.SetValue2(CArgument::CArgumentOfTime(CTime(1, 2, 3)));
    return macro;
}

CMacro Port(int32_t type, uint32_t port)
{
    CMacro macro(type, 149);
    macro.SetValue(CArgument::CArgumentOfUnsigned(port));
    return macro;
}

// Time and address are left at their defaults, so two records with the same text are equal and can
// stand for a repeated reply. The index matters for replies to a request; new records leave it at
// -1.
CMacro UdpRecord(int32_t command, const std::string& text, int32_t index0 = -1)
{
    CMacro macro(158, command);
    macro.SetIndex0(index0);
    macro.SetValue(CArgument::CArgumentOfUdpMessage(CUdpMessage(CTime(), CIpAddress(), text)));
    return macro;
}

CMacro Count(int32_t command, uint32_t count)
{
    CMacro macro(158, command);
    macro.SetValue(CArgument::CArgumentOfUnsigned(count));
    return macro;
}

} // namespace

TEST_F(PrxNetworkTest, ArtNetLevelsNotifyOnlyForTheSelectedUniverse)
{
    CPrxArtNetManager artNet(&hub);
    CountingObserver observer;
    artNet.Attach(&observer);
    artNet.SetSelectedUniverse(5);
    artNet.SetSelectedUniverse(5);
    // The second call selects the universe already selected and notifies nothing.
    EXPECT_EQ(observer.heard, Heard{23});

    artNet.HandleMacro(Levels(5, 200));
    EXPECT_EQ(observer.heard, (Heard{23, 273}));
    EXPECT_EQ(artNet.GetLevel(0), 200);
    EXPECT_EQ(artNet.GetSlot(5).sequence, 9);
    // The packed address is read from the top byte down: 0x0A becomes source[0], 10, and the
    // lowest byte becomes source[3], 5.
    EXPECT_EQ(artNet.GetSlot(5).source[0], 10);
    EXPECT_EQ(artNet.GetSlot(5).source[3], 5);

    artNet.HandleMacro(Levels(6, 100));
    EXPECT_EQ(observer.heard, (Heard{23, 273}));
    // Universe 6 is stored although it is not selected and nobody is notified. The qualified name
    // reaches the base's GetLevel, which takes the universe as an argument.
    EXPECT_EQ(artNet.CBaseArtNetManager::GetLevel(6, 0), 100);

    artNet.HandleMacro(Levels(300, 50));
    EXPECT_EQ(observer.heard, (Heard{23, 273}));
    // 300 % 256 is 44. A level of 0 there shows that a universe out of range is dropped, not
    // wrapped onto another one.
    EXPECT_EQ(artNet.CBaseArtNetManager::GetLevel(300 % 256, 0), 0);
    artNet.Detach(&observer);
}

TEST_F(PrxNetworkTest, OscListsKeepTheNewestTwentyAndThePortFollowsTheEngine)
{
    CPrxOscManager mirror(&hub);
    CountingObserver observer;
    mirror.Attach(&observer);
    // One message more than the list holds: "/m0" to "/m20" go in, "/m0" falls out, and "/m1" ends
    // up last at index 19.
    for (int i = 0; i < 21; ++i) {
        CMacro received(159, 47);
        received.SetIndex0(3600);
        received.SetIndex1(static_cast<int32_t>(0x7F000001u));
        received.SetIndex2(9000);
        received.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(i)));
        received.SetValue2(CArgument::CArgumentOfString("/m" + std::to_string(i)));
        mirror.HandleMacro(received);
    }
    EXPECT_EQ(mirror.GetReceivedCount(), 20u);
    EXPECT_EQ(mirror.GetReceived(0).GetText(), "/m20");
    EXPECT_EQ(mirror.GetReceived(19).GetText(), "/m1");
    EXPECT_EQ(mirror.GetReceived(0).GetAddress().GetPort(), 9000);
    // The time was sent as 3600 seconds, which is one hour.
    EXPECT_EQ(mirror.GetReceived(0).GetTime().GetHours(), 1);
    // Index 20 is one past the end and gives an empty message.
    EXPECT_EQ(mirror.GetReceived(20).GetText(), "");
    // Parentheses matter here: this is 21 copies of 273, whereas braces would make a list of the
    // two numbers.
    EXPECT_EQ(observer.heard, Heard(21, 273));

    observer.heard.clear();
    mirror.HandleMacro(Port(159, 8000));
    mirror.HandleMacro(Port(159, 8000));
    EXPECT_EQ(observer.heard, Heard{193});
    EXPECT_EQ(mirror.GetPort(), 8000);

    // The engine's 193 makes the mirror ask; a changed port is asked for undoably.
    CMacro notify(159, ECommand::Notify);
    notify.SetValue(CArgument::CArgumentOfUnsigned(193));
    mirror.HandleMacro(notify);
    EXPECT_EQ(Posted(osc), std::vector<std::string>{"159 149 -1 "});
    mirror.SetPort(8000);
    EXPECT_TRUE(Posted(osc).empty());
    // Taken as a baseline, so the check below counts only the step added by the changed port.
    const size_t steps = hub.GetUndoCount();
    mirror.SetPort(9000);
    EXPECT_EQ(Posted(osc), std::vector<std::string>{"159 150 -1 "});
    EXPECT_EQ(hub.GetUndoCount(), steps + 1);
    EXPECT_EQ(mirror.GetPort(), 8000);

    mirror.ClearReceived();
    mirror.ClearSent();
    EXPECT_EQ(mirror.GetReceivedCount(), 0u);
    // A single 273 for two clears: the received list had entries, while the sent list was already
    // empty.
    EXPECT_EQ(observer.heard, (Heard{193, 273}));
    mirror.Detach(&observer);
}

TEST_F(PrxNetworkTest, UdpListsFollowTheEngineCountsAndAskForEveryRecord)
{
    CPrxUdpManager mirror(&hub);
    CountingObserver observer;
    mirror.Attach(&observer);
    mirror.HandleMacro(UdpRecord(47, "first"));
    mirror.HandleMacro(UdpRecord(47, "second"));
    EXPECT_EQ(mirror.GetCountInput(), 2u);
    // New records go in at the front, so "first" has moved to index 1.
    EXPECT_EQ(mirror.GetInput(0).GetText(), "second");

    // A count of 3 appends one empty record and asks for all three.
    mirror.HandleMacro(Count(2, 3));
    EXPECT_EQ(mirror.GetCountInput(), 3u);
    EXPECT_EQ(Posted(udp), (std::vector<std::string>{"158 91 0 ", "158 91 1 ", "158 91 2 "}));
    mirror.HandleMacro(UdpRecord(91, "third", 2));
    mirror.HandleMacro(UdpRecord(91, "third", 2));
    mirror.HandleMacro(UdpRecord(91, "beyond", 5));
    EXPECT_EQ(mirror.GetInput(2).GetText(), "third");
    // Two new records and the count change give three 273s. Of the three replies only the first
    // gives a 271, because the second repeats the text and the third names index 5 in a list of
    // three.
    EXPECT_EQ(observer.heard, (Heard{273, 273, 273, 271}));

    // A count of 0 empties the list from the front and asks for nothing.
    observer.heard.clear();
    mirror.HandleMacro(Count(2, 0));
    EXPECT_EQ(mirror.GetCountInput(), 0u);
    EXPECT_TRUE(Posted(udp).empty());
    EXPECT_EQ(observer.heard, Heard{273});
    mirror.HandleMacro(Count(3, 0));
    // The list behind command 3 was already empty, so a count of 0 changes nothing and stays
    // silent.
    EXPECT_EQ(observer.heard, Heard{273});

    mirror.HandleMacro(Port(158, 7000));
    mirror.HandleMacro(Port(158, 7000));
    EXPECT_EQ(observer.heard, (Heard{273, 193}));
    mirror.ClearLists();
    // Nothing else was posted since the last check, so the count and port replies in between asked
    // the engine for nothing.
    EXPECT_EQ(Posted(udp), std::vector<std::string>{"158 356 -1 "});
    mirror.Detach(&observer);
}
