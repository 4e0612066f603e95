#include "engine/BatchQueue.h"

#include "engine/Macro.h"
#include "utils/system/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

CMacroBatch Numbered(int32_t number)
{
    CMacro macro(57, 44);
    macro.SetIndex0(number);
    CMacroBatch batch;
    batch.Add(macro);
    return batch;
}

std::vector<int32_t> DrainNumbers(CBatchQueue& queue)
{
    std::vector<int32_t> numbers;
    queue.Drain([&](const CMacroBatch& batch) { numbers.push_back(batch.Get(0).GetIndex0()); });
    return numbers;
}

TEST(BatchQueue, DrainsInTheOrderAppendedAndEmptiesItself)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    for (int32_t i = 0; i < 5; ++i)
        queue.Append(Numbered(i));
    EXPECT_EQ(DrainNumbers(queue), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(DrainNumbers(queue).empty());
    queue.Append(Numbered(7));
    EXPECT_EQ(DrainNumbers(queue), std::vector<int32_t>{7});
}

TEST(BatchQueue, ABatchAppendedDuringADrainWaitsForTheNext)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    queue.Append(Numbered(1));
    queue.Append(Numbered(2));
    std::vector<int32_t> first;
    const size_t count = queue.Drain([&](const CMacroBatch& batch) {
        const int32_t n = batch.Get(0).GetIndex0();
        first.push_back(n);
        queue.Append(Numbered(n + 10));
    });
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(first, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(DrainNumbers(queue), (std::vector<int32_t>{11, 12}));
}

TEST(BatchQueue, TheQueueKeepsACopy)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    CMacroBatch batch = Numbered(3);
    queue.Append(batch);
    batch.Add(CMacro());
    queue.Drain([](const CMacroBatch& taken) { EXPECT_EQ(taken.GetCount(), 1u); });
}

TEST(BatchQueue, AProducerAndAConsumerThreadLoseNothing)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    constexpr int32_t kCount = 20000;
    std::thread producer([&] {
        for (int32_t i = 0; i < kCount; ++i)
            queue.Append(Numbered(i));
    });
    std::vector<int32_t> received;
    received.reserve(kCount);
    for (int spins = 0; received.size() < static_cast<size_t>(kCount) && spins < 10'000'000; ++spins) {
        const std::vector<int32_t> some = DrainNumbers(queue);
        received.insert(received.end(), some.begin(), some.end());
    }
    producer.join();
    const std::vector<int32_t> rest = DrainNumbers(queue);
    received.insert(received.end(), rest.begin(), rest.end());
    ASSERT_EQ(received.size(), static_cast<size_t>(kCount));
    for (int32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(received[static_cast<size_t>(i)], i);
}

} // namespace
