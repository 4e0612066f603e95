/*
 * Checks that a record of one OSC message has its defaults, keeps its fields and copies
 * independently, first on one thread and then across two. In the threaded test a producer builds
 * 2000 records and queues them under a mutex, while the test thread swaps the queue out, copies
 * the records into a vector and checks them by index after the join.
 */
#include "engine/network/OscItem.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(OscItem, StartsEmptyAndCopiesEveryField)
{
    const COscItem empty;
    EXPECT_EQ(empty.GetTime().GetHours(), 0);
    EXPECT_EQ(empty.GetAddress().GetHostOrder(), 0u);
    EXPECT_EQ(empty.GetAddress().GetPort(), 0);
    EXPECT_EQ(empty.GetText(), "");
    EXPECT_EQ(empty.GetNumber(), COscItem::kReceived);
    EXPECT_EQ(empty.GetArgument(), CArgument());

    CIpAddress peer;
    ASSERT_TRUE(peer.Parse("127.0.0.1:9000"));
    const COscItem sent = COscItem::COscItemOf(CTime(12, 30, 5), peer, "/fader/1", COscItem::kSent,
                                               CArgument::CArgumentOfString("full"));
    COscItem copy = sent;
    EXPECT_EQ(copy.GetTime().GetMinutes(), 30);
    EXPECT_TRUE(IsSameIpAddress(copy.GetAddress(), peer));
    EXPECT_EQ(copy.GetText(), "/fader/1");
    EXPECT_EQ(copy.GetNumber(), 1);
    EXPECT_EQ(copy.GetArgument(), CArgument::CArgumentOfString("full"));
    // Overwriting the copy must leave the record it came from as it was.
    copy = COscItem();
    EXPECT_EQ(sent.GetText(), "/fader/1") << "copies share nothing";
}

// The receive thread builds records and queues them under a mutex; the
// user-interface thread takes them out and copies them on (run under
// ThreadSanitizer as well).
TEST(OscItem, RecordsBuiltOnOneThreadAreCopiedOnAnother)
{
    std::mutex mutex;
    std::deque<COscItem> queue;
    constexpr int kCount = 2000;
    std::thread receiver([&] {
        for (int i = 0; i < kCount; ++i) {
            CIpAddress peer;
            peer.SetHostOrder(0x7F000001u);
            peer.SetPort(static_cast<std::uint16_t>(i));
            // Forty characters exceed the small-string buffer of the common standard libraries, so
            // the copies involve heap memory; i = 27 gives forty times 'b'.
            COscItem item = COscItem::COscItemOf(CTime(double(i)), peer, "/path/" + std::to_string(i),
                                                 COscItem::kReceived,
                                                 CArgument::CArgumentOfString(std::string(40, char('a' + i % 26))));
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(item);
        }
    });
    std::vector<COscItem> shown;
    while (static_cast<int>(shown.size()) < kCount) {
        std::deque<COscItem> taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The swap empties the shared queue in one step, so the copying below runs without the
            // lock and does not hold up the producer.
            taken.swap(queue);
        }
        for (const COscItem& item : taken)
            shown.push_back(item);
        std::this_thread::yield();
    }
    receiver.join();
    for (int i = 0; i < kCount; ++i) {
        // One producer and a first-in, first-out queue mean that record i must sit at index i.
        EXPECT_EQ(shown[std::size_t(i)].GetText(), "/path/" + std::to_string(i));
        EXPECT_EQ(shown[std::size_t(i)].GetAddress().GetPort(), i);
    }
}

} // namespace
