#include "engine/BatchQueue.h"

#include "support/ResidentMemory.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/system/Mutex.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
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

TEST(BatchQueue, AMarkWaitsUntilItsBatchIsHandedOver)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    EXPECT_FALSE(queue.IsWaiting(0)) << "no mark";
    const std::uint64_t first = queue.Append(Numbered(1));
    const CMacroBatch two = Numbered(2);
    queue.Append(two); // a copy counts in the order too
    const std::uint64_t third = queue.Append(Numbered(3));
    EXPECT_NE(first, third);
    EXPECT_TRUE(queue.IsWaiting(first));
    EXPECT_TRUE(queue.IsWaiting(third));
    // A portioned drain takes all three but hands over only the first: the
    // others still wait, however long the consumer keeps them.
    EXPECT_EQ(queue.DrainWhile([](const CMacroBatch&) {}, [] { return false; }), 1u);
    EXPECT_FALSE(queue.IsWaiting(first));
    EXPECT_TRUE(queue.IsWaiting(third));
    EXPECT_EQ(DrainNumbers(queue), (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(queue.IsWaiting(third)) << "handed over by the full drain";
    // A later batch waits again, and a drain without batches changes nothing.
    const std::uint64_t fourth = queue.Append(Numbered(4));
    EXPECT_GT(fourth, third);
    EXPECT_TRUE(queue.IsWaiting(fourth));
    EXPECT_EQ(DrainNumbers(queue), std::vector<int32_t>{4});
    EXPECT_FALSE(queue.IsWaiting(fourth));
    EXPECT_TRUE(DrainNumbers(queue).empty());
    EXPECT_FALSE(queue.IsWaiting(fourth));
}

// Each batch as its macros' numbers, "u" after one that can be undone.
std::vector<std::string> DrainBatches(CBatchQueue& queue)
{
    std::vector<std::string> batches;
    queue.Drain([&](const CMacroBatch& batch) {
        std::string entry;
        for (uint32_t i = 0; i < batch.GetCount(); ++i)
            entry.append(i ? "," : "").append(std::to_string(batch.At(i).GetIndex0()));
        batches.push_back(entry + (batch.IsUndoable() ? "u" : ""));
    });
    return batches;
}

CMacro NumberedMacro(int32_t number)
{
    CMacro macro(57, 44);
    macro.SetIndex0(number);
    return macro;
}

// A macro appended on its own is a batch of its own, in its place among
// whole batches, copies and moved ones, and its mark counts like theirs.
TEST(BatchQueue, OneMacroBatchesKeepTheirPlaceAmongWholeBatches)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    CMacroBatch pair = Numbered(2);
    pair.Add(NumberedMacro(3));
    std::vector<std::uint64_t> marks;
    marks.push_back(queue.AppendMacro(NumberedMacro(1)));
    marks.push_back(queue.Append(std::move(pair)));
    const CMacro four = NumberedMacro(4);
    marks.push_back(queue.AppendMacro(four));
    queue.Append(Numbered(5)); // a copy
    marks.push_back(queue.AppendMacro(NumberedMacro(6)));
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{1, 2, 3, 5}));
    EXPECT_TRUE(queue.IsWaiting(marks.back()));
    EXPECT_EQ(DrainBatches(queue), (std::vector<std::string>{"1", "2,3", "4", "5", "6"}));
    EXPECT_FALSE(queue.IsWaiting(marks.back()));
}

// The queue reuses the batches it handed over: whatever a batch held
// before, a later delivery in its place holds only what was appended then,
// through every kind of append and drain.
TEST(BatchQueue, ReusedBatchesNeverCarryAnOldMacroOn)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    CMacroBatch undoable = Numbered(10);
    undoable.Add(NumberedMacro(11));
    undoable.AddUndo(NumberedMacro(12));
    CMacroBatch big;
    for (int32_t i = 0; i < 40; ++i)
        big.Add(NumberedMacro(100 + i));
    // Each round fills both vectors of the queue: the first fills them with
    // full batches, the later ones put fewer macros in the same places.
    for (int round = 0; round < 2; ++round) {
        queue.Append(undoable);
        queue.Append(CMacroBatch(big));
        queue.AppendMacro(NumberedMacro(13));
        ASSERT_EQ(DrainBatches(queue).size(), 3u);
    }
    for (int round = 0; round < 2; ++round) {
        queue.AppendMacro(NumberedMacro(20 + round));
        queue.Append(Numbered(30 + round));
        queue.AppendMacro(NumberedMacro(40 + round));
        queue.Append(CMacroBatch());
        const std::string r = std::to_string(round);
        EXPECT_EQ(DrainBatches(queue), (std::vector<std::string>{"2" + r, "3" + r, "4" + r, ""})) << round;
    }
    // A portioned drain moves its batches out; their places are reused too.
    for (int round = 0; round < 2; ++round) {
        queue.Append(undoable);
        queue.AppendMacro(NumberedMacro(50 + round));
        std::vector<std::string> portions;
        while (queue.DrainWhile(
                   [&](const CMacroBatch& batch) {
                       portions.push_back(std::to_string(batch.GetCount()) + (batch.IsUndoable() ? "u" : ""));
                   },
                   [] { return false; }) > 0) {
        }
        EXPECT_EQ(portions, (std::vector<std::string>{"2u", "1"})) << round;
    }
    queue.AppendMacro(NumberedMacro(60));
    queue.AppendMacro(NumberedMacro(61));
    EXPECT_EQ(DrainBatches(queue), (std::vector<std::string>{"60", "61"}));
    EXPECT_TRUE(DrainBatches(queue).empty());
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

// Hands over one batch and then as many more as `extra` allows per call.
std::vector<int32_t> DrainSome(CBatchQueue& queue, int extra)
{
    std::vector<int32_t> numbers;
    int allowed = extra;
    queue.DrainWhile([&](const CMacroBatch& batch) { numbers.push_back(batch.Get(0).GetIndex0()); },
                     [&] { return allowed-- > 0; });
    return numbers;
}

TEST(BatchQueue, APartialDrainHandsOverInPortionsAndKeepsTheRestInOrder)
{
    struct Case
    {
        int extra;      // further batches allowed after the first, per call
        int appendedAt; // the call before which batches 100 and 101 come
        std::vector<std::vector<int32_t>> portions;
    };
    const Case cases[] = {
        {0, 2, {{0}, {1}, {2}, {3}, {4}, {100}, {101}, {}}},
        {1, 1, {{0, 1}, {2, 3}, {4, 100}, {101}, {}}},
        {1, 2, {{0, 1}, {2, 3}, {4, 100}, {101}, {}}},
        {3, 1, {{0, 1, 2, 3}, {4, 100, 101}, {}}},
        {2, 1, {{0, 1, 2}, {3, 4, 100}, {101}, {}}},
        {9, 1, {{0, 1, 2, 3, 4}, {100, 101}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        CMutex mutex;
        CBatchQueue queue(mutex);
        for (int32_t i = 0; i < 5; ++i)
            queue.Append(Numbered(i));
        size_t handed = 0;
        for (size_t call = 0; call < c.portions.size(); ++call) {
            if (static_cast<int>(call) == c.appendedAt) {
                queue.Append(Numbered(100));
                queue.Append(Numbered(101));
            }
            const std::vector<int32_t> portion = DrainSome(queue, c.extra);
            EXPECT_EQ(portion, c.portions[call]) << "call " << call;
            handed += portion.size();
            const size_t appended = static_cast<int>(call) >= c.appendedAt ? 7u : 5u;
            EXPECT_EQ(queue.GetWaitingCount() + handed, appended) << "call " << call;
        }
        EXPECT_EQ(queue.GetWaitingCount(), 0u);
    }
}

TEST(BatchQueue, AFullDrainAfterAPartialOneHandsOverTheWaitingBatchesFirst)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    for (int32_t i = 0; i < 4; ++i)
        queue.Append(Numbered(i));
    EXPECT_EQ(DrainSome(queue, 0), std::vector<int32_t>{0});
    queue.Append(Numbered(4));
    EXPECT_EQ(DrainNumbers(queue), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(queue.GetWaitingCount(), 0u);
    EXPECT_TRUE(DrainNumbers(queue).empty());
}

TEST(BatchQueue, APartialDrainFromAnEmptyQueueHandsOverNothing)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    bool asked = false;
    const size_t count = queue.DrainWhile([](const CMacroBatch&) { ADD_FAILURE(); },
                                          [&] { return asked = true; });
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(asked);
}

TEST(BatchQueue, AProducerThreadAndAConsumerTakingOneAtATimeLoseNothing)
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
        const std::vector<int32_t> some = DrainSome(queue, spins % 3);
        received.insert(received.end(), some.begin(), some.end());
    }
    producer.join();
    const std::vector<int32_t> rest = DrainNumbers(queue);
    received.insert(received.end(), rest.begin(), rest.end());
    ASSERT_EQ(received.size(), static_cast<size_t>(kCount));
    for (int32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(received[static_cast<size_t>(i)], i);
}

// The macros of a batch as "index0:kind:value", the value by its text.
std::string Described(const CMacroBatch& batch)
{
    std::string entry;
    for (uint32_t i = 0; i < batch.GetCount(); ++i) {
        const CMacro& macro = batch.At(i);
        entry.append(i ? "," : "")
            .append(std::to_string(macro.GetIndex0()))
            .append(":")
            .append(ArgumentKindName(macro.PeekValue().GetKind()))
            .append(":")
            .append(macro.PeekValue().ToText());
    }
    return entry;
}

// Records and single macros that fit one travel compact; each comes back as
// the macro appended, in its place among whole batches and macros that do
// not fit, through portioned drains that leave some waiting and through the
// reuse of the queue's room round after round.
TEST(BatchQueue, CompactMacrosComeBackInTheirPlaceAsTheMacrosAppended)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    CIpAddress endpoint;
    endpoint.Parse("127.0.0.1:7000");
    for (int round = 0; round < 3; ++round) {
        const std::string r = std::to_string(round);
        CMacroBatch pair = Numbered(1);
        pair.Add(NumberedMacro(2));
        queue.Append(std::move(pair));
        CCompactMacro record(EObjectType::FixtureSub, ECommand::GetAttribute);
        record.SetIndex0(3);
        record.SetIndex2(round);
        record.SetValue(CArgument::CArgumentOfFloat(0.5f + static_cast<float>(round)));
        const std::uint64_t recordMark = queue.AppendCompact(record);
        CMacro named = NumberedMacro(4);
        named.SetValue(CArgument::CArgumentOfString("Spot " + r));
        queue.AppendMacro(named);
        CMacro coloured = NumberedMacro(5);
        coloured.SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(10, 20, 30)));
        coloured.SetAddress(endpoint);
        queue.AppendMacro(std::move(coloured));
        queue.Append(Numbered(6));
        CMacro flagged = NumberedMacro(7);
        flagged.SetValue(CArgument::CArgumentOfBool(true));
        const std::uint64_t lastMark = queue.AppendMacro(flagged);

        // The first portion stops after two; the rest waits, record and all.
        std::vector<std::string> seen;
        std::vector<CMacro> macros;
        const auto take = [&](const CMacroBatch& batch) {
            seen.push_back(Described(batch));
            if (batch.GetCount() == 1)
                macros.push_back(batch.At(0));
        };
        int allowed = 1;
        EXPECT_EQ(queue.DrainWhile(take, [&] { return allowed-- > 0; }), 2u) << round;
        EXPECT_FALSE(queue.IsWaiting(recordMark)) << round;
        EXPECT_TRUE(queue.IsWaiting(lastMark)) << round;
        // Appended behind the waiting ones, and handed over after them.
        CCompactMacro later(EObjectType::Fixture, ECommand::Notify);
        later.SetIndex0(8);
        later.SetUnsigned(500 + static_cast<std::uint32_t>(round));
        queue.AppendCompact(later);
        allowed = 2;
        EXPECT_EQ(queue.DrainWhile(take, [&] { return allowed-- > 0; }), 3u) << round;
        EXPECT_EQ(queue.Drain(take), 2u) << round;
        EXPECT_FALSE(queue.IsWaiting(lastMark)) << round;
        const std::vector<std::string> expected = {
            "1:Unknown:-,2:Unknown:-",
            "3:Float:" + CArgument::CArgumentOfFloat(0.5f + static_cast<float>(round)).ToText(),
            "4:String:Spot " + r,
            "5:Colour:" + CArgument::CArgumentOfColourRgba(CColourRgba(10, 20, 30)).ToText(),
            "6:Unknown:-",
            "7:Bool:" + CArgument::CArgumentOfBool(true).ToText(),
            "8:Unsigned:" + std::to_string(500 + round),
        };
        EXPECT_EQ(seen, expected) << round;
        ASSERT_EQ(macros.size(), 6u) << round;
        EXPECT_EQ(macros[0].GetObjectType(), EObjectType::FixtureSub);
        EXPECT_EQ(macros[0].GetIndex2(), round);
        EXPECT_EQ(macros[0].GetIndex1(), CMacro::kNoIndex);
        EXPECT_TRUE(IsSameIpAddress(macros[2].GetAddress(), endpoint)) << "the address goes along";
        EXPECT_TRUE(CArgument::Equals(macros[2].GetValue(), CArgument::CArgumentOfColourRgba(CColourRgba(10, 20, 30))));
        EXPECT_EQ(macros[4].GetCommand(), 44);
        EXPECT_EQ(macros[5].GetObjectType(), EObjectType::Fixture);
        EXPECT_EQ(macros[5].GetCommand(), ECommand::Notify);
        for (const CMacro& macro : macros)
            EXPECT_TRUE(macro.PeekValue2().IsBlank());
    }
    EXPECT_TRUE(DrainBatches(queue).empty());
}

// A producer thread that mixes compact macros, macros that do not fit and
// whole batches: the consumer, draining in portions meanwhile, gets every
// one once and in order.
TEST(BatchQueue, CompactMacrosKeepTheirOrderWhileTheConsumerDrains)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    constexpr int32_t kCount = 20000;
    std::thread producer([&] {
        for (int32_t i = 0; i < kCount; ++i) {
            CMacro macro = NumberedMacro(i);
            if (i % 3 == 0) {
                queue.Append(Numbered(i));
            } else if (i % 3 == 1) {
                macro.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(i)));
                queue.AppendMacro(macro);
            } else {
                macro.SetValue(CArgument::CArgumentOfString(std::to_string(i)));
                queue.AppendMacro(std::move(macro));
            }
        }
    });
    std::vector<int32_t> received;
    received.reserve(kCount);
    for (int spins = 0; received.size() < static_cast<size_t>(kCount) && spins < 10'000'000; ++spins) {
        const std::vector<int32_t> some = DrainSome(queue, spins % 3);
        received.insert(received.end(), some.begin(), some.end());
    }
    producer.join();
    const std::vector<int32_t> rest = DrainNumbers(queue);
    received.insert(received.end(), rest.begin(), rest.end());
    ASSERT_EQ(received.size(), static_cast<size_t>(kCount));
    for (int32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(received[static_cast<size_t>(i)], i);
}

// A show's load leaves thousands of batches waiting, which the consumer then
// takes a few at a time while more come: whole batches, compact macros and
// macros that do not fit each come back once, in order, with their values.
TEST(BatchQueue, ALongWaitingListTakenInSmallPortionsWhileMoreComesKeepsEveryBatch)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    int32_t appended = 0;
    const auto append = [&](int32_t count) {
        for (int32_t end = appended + count; appended < end; ++appended) {
            CMacro macro = NumberedMacro(appended);
            if (appended % 3 == 0) {
                CMacroBatch pair = Numbered(appended);
                pair.Add(NumberedMacro(-appended));
                queue.Append(std::move(pair));
            } else if (appended % 3 == 1) {
                macro.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(appended)));
                queue.AppendMacro(macro);
            } else {
                macro.SetValue(CArgument::CArgumentOfString("n" + std::to_string(appended)));
                queue.AppendMacro(macro);
            }
        }
    };
    std::vector<int32_t> received;
    const auto take = [&](const CMacroBatch& batch) {
        const int32_t n = batch.At(0).GetIndex0();
        received.push_back(n);
        if (n % 3 == 0) {
            ASSERT_EQ(batch.GetCount(), 2u) << n;
            EXPECT_EQ(batch.At(1).GetIndex0(), -n);
        } else {
            ASSERT_EQ(batch.GetCount(), 1u) << n;
            EXPECT_EQ(batch.At(0).PeekValue().ToText(),
                      n % 3 == 1 ? CArgument::CArgumentOfFloat(static_cast<float>(n)).ToText()
                                 : "n" + std::to_string(n));
        }
    };
    append(5000);
    for (int call = 0; appended < 20000; ++call) {
        int allowed = call % 7;
        queue.DrainWhile(take, [&] { return allowed-- > 0; });
        append(3);
        ASSERT_EQ(queue.GetWaitingCount() + received.size(), static_cast<size_t>(appended) - 3) << call;
    }
    queue.Drain(take);
    ASSERT_EQ(received.size(), static_cast<size_t>(appended));
    for (int32_t i = 0; i < appended; ++i)
        ASSERT_EQ(received[static_cast<size_t>(i)], i);
    EXPECT_EQ(queue.GetWaitingCount(), 0u);
}

// Gathered batches reach the consumer only when gathering ends, behind what
// was there before and in the order appended, their marks waiting until
// then; a thread that does not gather appends straight to the consumer's
// side meanwhile. Round after round, with the consumer's side empty or not
// when gathering ends.
TEST(BatchQueue, GatheredBatchesGoOverInTheOrderAppendedWhenGatheringEnds)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    for (int round = 0; round < 3; ++round) {
        const std::string r = std::to_string(round);
        // In the second round a batch is appended before the gathering.
        if (round == 1)
            queue.AppendMacro(NumberedMacro(0));
        queue.BeginGathering();
        queue.BeginGathering(); // a second begin changes nothing
        const std::uint64_t first = queue.AppendMacro(NumberedMacro(1));
        CMacro named = NumberedMacro(2);
        named.SetValue(CArgument::CArgumentOfString("Spot " + r));
        queue.AppendMacro(named);
        EXPECT_EQ(DrainBatches(queue), round == 1 ? std::vector<std::string>{"0"} : std::vector<std::string>{})
            << round;
        EXPECT_TRUE(queue.IsWaiting(first)) << "gathered, not handed over";
        std::thread([&] { queue.AppendMacro(NumberedMacro(9)); }).join();
        EXPECT_EQ(DrainBatches(queue), std::vector<std::string>{"9"}) << round;
        CMacroBatch pair = Numbered(3);
        pair.Add(NumberedMacro(4));
        queue.Append(std::move(pair));
        const CMacroBatch five = Numbered(5);
        queue.Append(five);
        CCompactMacro six(57, 44);
        six.SetIndex0(6);
        const std::uint64_t last = queue.AppendCompact(six);
        EXPECT_TRUE(DrainBatches(queue).empty()) << round;
        EXPECT_TRUE(queue.IsWaiting(last));
        // In the third, one waits there when gathering ends.
        if (round == 2)
            std::thread([&] { queue.AppendMacro(NumberedMacro(0)); }).join();
        queue.EndGathering();
        EXPECT_TRUE(queue.IsWaiting(last));
        std::vector<std::string> seen;
        queue.Drain([&](const CMacroBatch& batch) { seen.push_back(Described(batch)); });
        std::vector<std::string> expected = {"1:Unknown:-", "2:String:Spot " + r, "3:Unknown:-,4:Unknown:-",
                                             "5:Unknown:-", "6:Unknown:-"};
        if (round == 2)
            expected.insert(expected.begin(), "0:Unknown:-");
        EXPECT_EQ(seen, expected) << round;
        EXPECT_FALSE(queue.IsWaiting(last));
        // Not gathering any more: straight to the consumer's side.
        const std::uint64_t after = queue.AppendMacro(NumberedMacro(10));
        EXPECT_GT(after, last);
        EXPECT_EQ(DrainBatches(queue), std::vector<std::string>{"10"}) << round;
        EXPECT_FALSE(queue.IsWaiting(after));
    }
}

// Only the thread that gathers gathers: another's end changes nothing, and
// its appends go straight over while the gathering goes on.
TEST(BatchQueue, OnlyTheGatheringThreadGathersAndEndsIt)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    queue.BeginGathering();
    queue.AppendMacro(NumberedMacro(1));
    std::thread([&] {
        queue.BeginGathering();
        queue.AppendMacro(NumberedMacro(2));
        queue.EndGathering();
    }).join();
    EXPECT_EQ(DrainBatches(queue), std::vector<std::string>{"2"});
    queue.AppendMacro(NumberedMacro(3));
    EXPECT_TRUE(DrainBatches(queue).empty());
    queue.EndGathering();
    EXPECT_EQ(DrainBatches(queue), (std::vector<std::string>{"1", "3"}));
    // An end without a gathering, and a gathering of nothing, change nothing.
    queue.EndGathering();
    queue.BeginGathering();
    queue.EndGathering();
    EXPECT_TRUE(DrainBatches(queue).empty());
}

// A gathering producer thread and a consumer that drains meanwhile, under
// ThreadSanitizer in the thread checks: nothing is lost or reordered.
TEST(BatchQueue, AGatheringProducerAndAConsumerThreadLoseNothing)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    constexpr int32_t kTicks = 200;
    constexpr int32_t kPerTick = 40;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        int32_t n = 0;
        for (int32_t tick = 0; tick < kTicks; ++tick) {
            queue.BeginGathering();
            for (int32_t i = 0; i < kPerTick; ++i, ++n) {
                if (i % 7 == 0) {
                    queue.Append(Numbered(n));
                } else {
                    CCompactMacro record(57, 44);
                    record.SetIndex0(n);
                    queue.AppendCompact(record);
                }
            }
            queue.EndGathering();
        }
        done = true;
    });
    std::vector<int32_t> received;
    for (;;) {
        // A drain after the producer is done takes whatever it left.
        const bool last = done.load();
        queue.Drain([&](const CMacroBatch& batch) { received.push_back(batch.Get(0).GetIndex0()); });
        if (last)
            break;
    }
    producer.join();
    ASSERT_EQ(received.size(), static_cast<size_t>(kTicks * kPerTick));
    for (size_t i = 0; i < received.size(); ++i)
        ASSERT_EQ(received[i], static_cast<int32_t>(i));
}

// The consumer lets go of the batches it handed over as they are; the
// producer empties each when it takes its place again, so a macro appended
// on its own in the place of a big or undoable batch travels alone, also
// when the places come back through a gathering.
TEST(BatchQueue, APlaceTakenAgainHoldsOnlyWhatWasAppendedThen)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    CMacroBatch undoable = Numbered(10);
    undoable.Add(NumberedMacro(11));
    undoable.AddUndo(NumberedMacro(12));
    CMacroBatch big;
    for (int32_t i = 0; i < 40; ++i)
        big.Add(NumberedMacro(100 + i));
    const auto named = [](int32_t number) {
        CMacro macro = NumberedMacro(number);
        macro.SetValue(CArgument::CArgumentOfString("Spot"));
        return macro;
    };
    for (const bool gathering : {false, true}) {
        for (int round = 0; round < 3; ++round) {
            if (gathering)
                queue.BeginGathering();
            queue.Append(undoable);
            queue.Append(CMacroBatch(big));
            queue.Append(undoable);
            if (gathering)
                queue.EndGathering();
            ASSERT_EQ(DrainBatches(queue).size(), 3u);
            // A drain of nothing turns the vectors once more: the macros
            // below go where those batches were.
            EXPECT_TRUE(DrainBatches(queue).empty());
            if (gathering)
                queue.BeginGathering();
            queue.AppendMacro(named(20));
            queue.AppendMacro(named(21));
            CMacro moved = named(22);
            queue.AppendMacro(std::move(moved));
            if (gathering)
                queue.EndGathering();
            EXPECT_EQ(DrainBatches(queue), (std::vector<std::string>{"20", "21", "22"}))
                << (gathering ? "gathered, round " : "round ") << round;
        }
    }
}

} // namespace

namespace {

// A consumer that falls behind for many deliveries: each appends more than
// the portion takes, so the waiting list never empties until the end and
// keeps records, whole batches of two macros and macros that do not fit a
// record side by side. Every batch comes once, in order, whole, and the
// waiting count says how many are left.
TEST(BatchQueue, AWaitingListThatNeverEmptiesKeepsEveryBatchInOrder)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    int32_t next = 0;
    std::vector<int32_t> received;
    std::vector<uint32_t> sizes;
    const auto take = [&](const CMacroBatch& batch) {
        received.push_back(batch.Get(0).GetIndex0());
        sizes.push_back(batch.GetCount());
        if (batch.GetCount() == 2) {
            EXPECT_EQ(batch.Get(1).GetIndex0(), -batch.Get(0).GetIndex0()) << "the batch's second macro";
        }
    };
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 7 + round % 5; ++i, ++next) {
            if (next % 4 == 0) {
                CMacroBatch pair = Numbered(next);
                pair.Add(NumberedMacro(-next));
                queue.Append(std::move(pair));
            } else if (next % 4 == 3) {
                CMacro named = NumberedMacro(next);
                named.SetValue(CArgument::CArgumentOfString("n" + std::to_string(next)));
                queue.AppendMacro(named);
            } else {
                queue.AppendMacro(NumberedMacro(next));
            }
        }
        int allowed = round % 3 + 3;
        queue.DrainWhile(take, [&] { return allowed-- > 0; });
        ASSERT_EQ(queue.GetWaitingCount(), static_cast<size_t>(next) - received.size()) << round;
        ASSERT_GT(queue.GetWaitingCount(), 0u) << round;
    }
    queue.Drain(take);
    EXPECT_EQ(queue.GetWaitingCount(), 0u);
    ASSERT_EQ(received.size(), static_cast<size_t>(next));
    for (int32_t i = 0; i < next; ++i) {
        ASSERT_EQ(received[static_cast<size_t>(i)], i);
        ASSERT_EQ(sizes[static_cast<size_t>(i)], i % 4 == 0 ? 2u : 1u) << i;
    }
    // Emptied, the queue starts afresh.
    queue.AppendMacro(NumberedMacro(next));
    EXPECT_EQ(DrainNumbers(queue), std::vector<int32_t>{next});
}

} // namespace

namespace {

// Each batch as "index0.index1" of its macros, a batch of several joined by
// commas.
std::vector<std::string> DrainAddresses(CBatchQueue& queue, int extra = -1)
{
    std::vector<std::string> batches;
    const auto take = [&](const CMacroBatch& batch) {
        std::string entry;
        for (uint32_t i = 0; i < batch.GetCount(); ++i)
            entry.append(i ? "," : "")
                .append(std::to_string(batch.At(i).GetIndex0()))
                .append(".")
                .append(std::to_string(batch.At(i).GetIndex1()));
        batches.push_back(entry);
    };
    if (extra < 0) {
        queue.Drain(take);
    } else {
        int allowed = extra;
        queue.DrainWhile(take, [&] { return allowed-- > 0; });
    }
    return batches;
}

CCompactMacro Address(int32_t index0, int32_t index1)
{
    CCompactMacro record(57, 44);
    record.SetIndex0(index0);
    record.SetIndex1(index1);
    return record;
}

// A run stands for as many one-macro batches as it counts, each its record's
// macro with the one index counted up, in its place among whole batches and
// single macros, through full and portioned drains and while a thread
// gathers; its members count one by one for the marks.
TEST(BatchQueue, ARunComesBackAsOneMacroBatchesWithItsIndexCountingUp)
{
    struct Case
    {
        const char* name;
        bool gathering;
        int extra; // further batches per portioned drain; -1 drains whole
        std::vector<std::vector<std::string>> drains;
    };
    const Case cases[] = {
        {"full drain", false, -1, {{"1.-1", "3.7", "3.8", "3.9", "4.-1,5.-1", "6.0", "6.1", "9.-1"}, {}}},
        {"gathered", true, -1, {{"1.-1", "3.7", "3.8", "3.9", "4.-1,5.-1", "6.0", "6.1", "9.-1"}, {}}},
        // A run is handed over whole once begun, however small the portion;
        // the portion's room ends only between batches.
        {"one at a time", false, 0, {{"1.-1"}, {"3.7", "3.8", "3.9"}, {"4.-1,5.-1"}, {"6.0", "6.1"}, {"9.-1"}, {}}},
        {"two at a time", false, 1,
         {{"1.-1", "3.7", "3.8", "3.9"}, {"4.-1,5.-1", "6.0", "6.1"}, {"9.-1"}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMutex mutex;
        CBatchQueue queue(mutex);
        if (c.gathering)
            queue.BeginGathering();
        std::vector<std::uint64_t> marks;
        marks.push_back(queue.AppendMacro(NumberedMacro(1)));
        marks.push_back(queue.AppendRun(Address(3, 7), 1, 3));
        CMacroBatch pair = Numbered(4);
        pair.Add(NumberedMacro(5));
        marks.push_back(queue.Append(std::move(pair)));
        // Nothing for an empty run or an index past the path's end.
        marks.push_back(queue.AppendRun(Address(8, 0), 1, 0));
        marks.push_back(queue.AppendRun(Address(8, 0), CMacro::kIndexCount, 4));
        marks.push_back(queue.AppendRun(Address(6, 0), 1, 2));
        marks.push_back(queue.AppendMacro(NumberedMacro(9)));
        if (c.gathering)
            queue.EndGathering();
        EXPECT_EQ(marks, (std::vector<std::uint64_t>{1, 4, 5, 5, 5, 7, 8}));
        for (size_t d = 0; d < c.drains.size(); ++d) {
            // The last batch's mark waits until the drain that hands it over.
            EXPECT_EQ(queue.IsWaiting(8), d + 1 < c.drains.size()) << "drain " << d;
            EXPECT_EQ(DrainAddresses(queue, c.extra), c.drains[d]) << "drain " << d;
        }
        EXPECT_FALSE(queue.IsWaiting(8));
        EXPECT_EQ(queue.GetWaitingCount(), 0u);
    }
}

// A run's members are macros like any other: the whole record comes back
// in each, every index but the counting one as appended.
TEST(BatchQueue, EveryMemberOfARunIsTheRecordsMacroWithItsOwnIndex)
{
    CMutex mutex;
    CBatchQueue queue(mutex);
    CMacro first(EObjectType::CueChange, ECommand::ccDigest);
    for (int n = 0; n < CMacro::kIndexCount; ++n)
        first.SetIndex(n, 10 * n + 1);
    first.SetValue(CArgument::CArgumentOfUnsigned(77));
    CCompactMacro record;
    ASSERT_TRUE(record.TakeMacro(first));
    EXPECT_EQ(queue.AppendRun(record, 3, 1000), 1000u);
    uint32_t member = 0;
    EXPECT_EQ(queue.Drain([&](const CMacroBatch& batch) {
        ASSERT_EQ(batch.GetCount(), 1u);
        CMacro expected = first;
        expected.SetIndex3(31 + static_cast<int32_t>(member++));
        const CMacro& got = batch.At(0);
        EXPECT_EQ(got.GetObjectType(), expected.GetObjectType());
        EXPECT_EQ(got.GetCommand(), expected.GetCommand());
        for (int n = 0; n < CMacro::kIndexCount; ++n)
            EXPECT_EQ(got.GetIndex(n), expected.GetIndex(n)) << n;
        EXPECT_FALSE(CArgument::Differs(got.PeekValue(), expected.PeekValue()));
    }),
              1000u);
    EXPECT_EQ(member, 1000u);
}

// A sanitizer's allocator keeps books of its own: the figures below then
// tell nothing of the queue.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif

// Bytes the allocator has handed out, and the process's resident bytes.
size_t BytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A queue whose batches carry their number in the first macro's first
// index, and whether the consumer took them in that order.
struct SNumberedQueue
{
    CMutex mutex;
    CBatchQueue queue{mutex};
    int32_t next = 0;
    int32_t expected = 0;
    bool inOrder = true;

    void Take(const CMacroBatch& batch) { inOrder = inOrder && batch.Get(0).GetIndex0() == expected++; }
};

// A flood, such as the mirrors filling at start, leaves neither room in use
// nor resident pages behind once the flow is steady again, whether it came
// as whole batches, big batches or compact macros, drained at once or in
// portions; every batch still comes over in order.
TEST(BatchQueue, AFloodLeavesNoRoomBehindOnceTheFlowIsSteady)
{
    enum class EKind { Whole, Big, Compact };
    struct Case
    {
        const char* name;
        EKind kind;
        int32_t flood;
        bool portions;
    };
    const Case cases[] = {
        {"whole batches at once", EKind::Whole, 40000, false},
        {"whole batches in portions", EKind::Whole, 40000, true},
        {"batches of 40 macros", EKind::Big, 3000, false},
        {"compact macros", EKind::Compact, 300000, false},
    };
    constexpr size_t kMiB = size_t{1} << 20;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SNumberedQueue numbered;
        auto& [mutex, queue, next, expected, inOrder] = numbered;
        const auto append = [&](int32_t count, EKind kind) {
            for (int32_t i = 0; i < count; ++i) {
                CMacro macro(57, 44);
                macro.SetIndex0(next++);
                if (kind == EKind::Compact) {
                    queue.AppendMacro(macro);
                    continue;
                }
                CMacroBatch batch;
                batch.Add(macro);
                for (int m = 1; m < (kind == EKind::Big ? 40 : 3); ++m)
                    batch.Add(CMacro(57, 45));
                queue.Append(std::move(batch));
            }
        };
        const auto drain = [&](bool portions) {
            int allowed = 999;
            const auto take = [&](const CMacroBatch& batch) { numbered.Take(batch); };
            if (portions)
                queue.DrainWhile(take, [&] { return allowed-- > 0; });
            else
                queue.Drain(take);
        };
        const auto steady = [&] {
            for (int d = 0; d < 200; ++d) {
                append(20, EKind::Whole);
                drain(false);
            }
        };
        steady();
        const size_t inUse = BytesInUse();
        const size_t resident = ResidentBytes();
        // Under a sanitizer only the order is checked: a tenth will do.
        append(kPlainAllocator ? test.flood : test.flood / 10, test.kind);
        const size_t floodResident = ResidentBytes();
        while (expected < next)
            drain(test.portions);
        steady();
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(expected, next);
        if (!kPlainAllocator)
            continue;
        ASSERT_GT(floodResident, resident + 20 * kMiB) << "the flood is too small to tell";
        EXPECT_LT(BytesInUse(), inUse + 2 * kMiB) << "the queue kept the flood's room";
        EXPECT_LT(ResidentBytes(), resident + 8 * kMiB) << "the flood's pages stayed resident";
    }
}

// The room a gathered flood grew is never freed on the consumer's thread,
// whose frame cannot spare the milliseconds that giving it back takes: the
// gathering producer frees it when it next ends gathering.
TEST(BatchQueue, TheRoomOfAGatheredFloodIsFreedByTheProducer)
{
    struct Case
    {
        const char* name;
        bool portions;
    };
    const Case cases[] = {{"drained at once", false}, {"drained in portions", true}};
    constexpr size_t kMiB = size_t{1} << 20;
    const int32_t flood = kPlainAllocator ? 600000 : 60000;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SNumberedQueue numbered;
        auto& [mutex, queue, next, expected, inOrder] = numbered;
        const auto take = [&](const CMacroBatch& batch) { numbered.Take(batch); };
        const size_t inUse = BytesInUse();
        // The producer gathers the flood on a thread of its own, as the
        // engine gathers a tick's answers.
        std::thread([&] {
            queue.BeginGathering();
            for (int32_t i = 0; i < flood; ++i) {
                CMacro macro(57, 44);
                macro.SetIndex0(next++);
                queue.AppendMacro(macro);
            }
            queue.EndGathering();
        }).join();
        const size_t floodInUse = BytesInUse();
        while (expected < next) {
            int allowed = 9999;
            if (test.portions)
                queue.DrainWhile(take, [&] { return allowed-- > 0; });
            else
                queue.Drain(take);
        }
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(expected, next);
        if (kPlainAllocator) {
            ASSERT_GT(floodInUse, inUse + 8 * kMiB) << "the flood is too small to tell";
            EXPECT_GT(BytesInUse(), inUse + 8 * kMiB) << "the consumer freed the flood's room";
        }
        // The next drain hands the room over; the producer's next gathering
        // frees it, whether or not it gathered anything.
        queue.Drain(take);
        std::thread([&] {
            queue.BeginGathering();
            queue.EndGathering();
        }).join();
        if (kPlainAllocator) {
            EXPECT_LT(BytesInUse(), inUse + 2 * kMiB) << "the producer kept the flood's room";
        }
    }
}

// What a burst of answers leaves kept for reuse goes once the flow is
// quiet: the producer gathers every tick (as the engine does) and the
// consumer drains in portions (as the user interface's frames do), the
// burst being a library's answers, some of them kilobytes of text, others
// compact. A run of quiet ticks later the queue holds no more than before
// the burst; every batch came over in order.
TEST(BatchQueue, WhatABurstLeftKeptGoesOnceTheFlowIsQuiet)
{
    struct Case
    {
        const char* name;
        bool texts;
        int32_t perTick;
        int ticks;
    };
    const Case cases[] = {
        {"batches with texts", true, 3000, 20},
        {"compact answers", false, 16000, 20},
    };
    constexpr size_t kKiB = size_t{1} << 10;
    const std::string text(2000, 'm');
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SNumberedQueue numbered;
        auto& [mutex, queue, next, expected, inOrder] = numbered;
        const auto take = [&](const CMacroBatch& batch) { numbered.Take(batch); };
        // One thread stands for the engine: each call is one tick.
        const auto tick = [&](int32_t count) {
            std::thread([&] {
                queue.BeginGathering();
                for (int32_t i = 0; i < count; ++i) {
                    CMacro macro(6, 902);
                    macro.SetIndex0(next++);
                    if (!test.texts) {
                        queue.AppendMacro(macro);
                        continue;
                    }
                    macro.SetValue2(CArgument::CArgumentOfString(text));
                    CMacroBatch batch;
                    batch.Add(std::move(macro));
                    queue.Append(std::move(batch));
                }
                queue.EndGathering();
            }).join();
        };
        const auto frame = [&] {
            int allowed = 700;
            queue.DrainWhile(take, [&] { return allowed-- > 0; });
        };
        const auto quiet = [&] {
            for (int t = 0; t < 300; ++t) {
                tick(0);
                frame();
            }
        };
        quiet();
        const size_t inUse = BytesInUse();
        for (int t = 0; t < test.ticks; ++t) {
            tick(test.perTick);
            frame();
        }
        while (expected < next)
            frame();
        quiet();
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(expected, next);
        if (kPlainAllocator) {
            EXPECT_LT(BytesInUse(), inUse + 256 * kKiB) << "the queue kept what the burst left";
        }
    }
}

// A steady flow, even one whose drains take up to seven times as much as
// others, keeps the room it uses: nothing is let go and taken again.
TEST(BatchQueue, AnUnevenSteadyFlowKeepsItsRoom)
{
    SNumberedQueue numbered;
    auto& [mutex, queue, next, expected, inOrder] = numbered;
    const int32_t sizes[] = {100, 700, 300, 100, 100, 700};
    size_t least = SIZE_MAX;
    size_t most = 0;
    for (int round = 0; round < 60; ++round) {
        for (const int32_t size : sizes) {
            for (int32_t i = 0; i < size; ++i)
                queue.Append(Numbered(next++));
            queue.Drain([&](const CMacroBatch& batch) { numbered.Take(batch); });
            if (round >= 10) {
                least = std::min(least, BytesInUse());
                most = std::max(most, BytesInUse());
            }
        }
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, next);
    if (kPlainAllocator) {
        EXPECT_LT(most - least, size_t{64} << 10) << "room was let go and taken again";
    }
}

} // namespace
