// The movie decoder's thread against stand-in files: frames are handed over
// in order and only when due, a restart drops what waited and catches up,
// a jump seeks, and the thread ends with the decoder, also in mid-frame.
#include "StandInSource.h"
#include "engine/patterns/MovieDecoder.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

using namespace videotest;

namespace {

constexpr std::chrono::seconds kLimit{20};
constexpr std::uint64_t kInterval = 40;

// What a stand-in frame due at the play position shows: its number's low byte.
int FrameAt(std::uint64_t playMs)
{
    return static_cast<int>(playMs / kInterval % 256);
}

// Threads of this process named as the decoder names its own.
int DecoderThreads()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "MovieDecoder")
            ++count;
    }
    closedir(tasks);
    return count;
}

class MovieDecoderTest : public ::testing::Test
{
protected:
    // Opens the file and reads its first frame, as the video source does
    // before it starts the decoder.
    std::unique_ptr<CMovieDecoder> Start(StandInFile file)
    {
        source = std::make_unique<StandInSource>(record, file);
        source->Open("clip");
        cv::Mat first;
        std::uint64_t firstMs = 0;
        if (!CMovieDecoder::ReadFrame(*source, first, firstMs))
            return nullptr;
        return std::make_unique<CMovieDecoder>(*source, firstMs, kInterval);
    }

    // The frame taken at the play position, -1 for none, -2 for the end.
    static int TakeAt(CMovieDecoder& decoder, std::uint64_t playMs)
    {
        cv::Mat frame;
        switch (decoder.Take(playMs, frame)) {
        case CMovieDecoder::ETake::kFrame:
            return StandInFrameOf(frame);
        case CMovieDecoder::ETake::kEnd:
            return -2;
        case CMovieDecoder::ETake::kNothing:
            break;
        }
        return -1;
    }

    std::shared_ptr<StandInRecord> record = std::make_shared<StandInRecord>();
    std::unique_ptr<StandInSource> source;
};

TEST_F(MovieDecoderTest, EveryFrameArrivesInOrderWhenDueThenTheEnd)
{
    StandInFile file;
    file.frames = 30;
    auto decoder = Start(file);
    ASSERT_TRUE(decoder);
    for (int k = 1; k < file.frames; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
        EXPECT_EQ(TakeAt(*decoder, kInterval * k - 1), -1) << "one millisecond early";
        EXPECT_EQ(TakeAt(*decoder, kInterval * k), k);
    }
    ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
    EXPECT_EQ(record->reads, file.frames + 1) << "read up to the end once, then waits";
    EXPECT_EQ(TakeAt(*decoder, kInterval * file.frames - 1), -1);
    EXPECT_EQ(TakeAt(*decoder, kInterval * file.frames), -2);
    EXPECT_EQ(record->reads, file.frames + 1);
}

TEST_F(MovieDecoderTest, FramesTakenWhileTheDecoderRunsNeverGoBackNorAhead)
{
    // The play position runs ten times as fast as real time; the decoder
    // reads a frame a millisecond, so it drops some and keeps up.
    StandInFile file;
    file.frames = 100;
    file.readTime = std::chrono::milliseconds(1);
    auto decoder = Start(file);
    ASSERT_TRUE(decoder);
    int last = 0;
    int taken = 0;
    for (std::uint64_t playMs = 10; playMs < kInterval * file.frames; playMs += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int frame = TakeAt(*decoder, playMs);
        if (frame == -1)
            continue;
        ASSERT_GT(frame, last) << playMs;
        ASSERT_LE(static_cast<std::uint64_t>(frame) * kInterval, playMs);
        last = frame;
        ++taken;
    }
    EXPECT_GT(taken, 1);
}

TEST_F(MovieDecoderTest, ARestartDropsTheWaitingFramesAndReachesThePlayPosition)
{
    struct Case
    {
        std::uint64_t playMs;
        int seeks;
    };
    // Within a second the decoder reads on from the start; further it seeks.
    for (const Case c : {Case{400, 0}, Case{1000, 0}, Case{1040, 1}, Case{60000, 1}}) {
        SCOPED_TRACE(c.playMs);
        record->Reset();
        StandInFile file;
        file.frames = 3000;
        auto decoder = Start(file);
        ASSERT_TRUE(decoder);
        ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
        EXPECT_EQ(TakeAt(*decoder, kInterval), 1);
        decoder->Restart(c.playMs);
        ASSERT_TRUE(decoder->WaitUntilDue(kLimit));
        EXPECT_EQ(TakeAt(*decoder, c.playMs), FrameAt(c.playMs));
        EXPECT_TRUE(decoder->WaitUntilDue(std::chrono::milliseconds(0))) << "the frame taken is the one due";
        EXPECT_EQ(record->seeks, c.seeks);
        ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
        EXPECT_EQ(TakeAt(*decoder, c.playMs + kInterval), FrameAt(c.playMs + kInterval));
    }
}

TEST_F(MovieDecoderTest, AFrameReadBeforeARestartIsNeverHandedOver)
{
    StandInFile file;
    file.frames = 3000;
    auto decoder = Start(file);
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
    // The decoder is caught in the middle of frame 4 when the restart comes.
    record->readsFlow = false;
    EXPECT_EQ(TakeAt(*decoder, 2 * kInterval), 2);
    while (!record->reading)
        std::this_thread::yield();
    decoder->Restart(kInterval);
    record->readsFlow = true;
    ASSERT_TRUE(decoder->WaitUntilDue(kLimit));
    EXPECT_EQ(TakeAt(*decoder, kInterval), 1);
    ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
    EXPECT_EQ(TakeAt(*decoder, 2 * kInterval), 2);
}

TEST_F(MovieDecoderTest, AJumpFarAheadSeeksInsteadOfReadingEveryFrame)
{
    StandInFile file;
    file.frames = 3000;
    auto decoder = Start(file);
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
    const int readsBefore = record->reads;
    // The frames read ahead are the latest there are; then the decoder seeks.
    EXPECT_EQ(TakeAt(*decoder, 60000), 2);
    ASSERT_TRUE(decoder->WaitUntilDue(kLimit));
    EXPECT_EQ(TakeAt(*decoder, 60000), FrameAt(60000));
    ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
    EXPECT_EQ(record->seeks, 1);
    EXPECT_LE(record->reads - readsBefore, 3 + static_cast<int>(CMovieDecoder::kFramesAhead));
}

TEST_F(MovieDecoderTest, AFileWithoutPlacesIsPlayedAtItsFrameRate)
{
    StandInFile file;
    file.frames = 10;
    file.noPosition = true;
    auto decoder = Start(file);
    ASSERT_TRUE(decoder);
    for (int k = 1; k < file.frames; ++k) {
        ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
        EXPECT_EQ(TakeAt(*decoder, kInterval * k), k);
    }
    ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
    EXPECT_EQ(TakeAt(*decoder, kInterval * file.frames), -2);
}

TEST_F(MovieDecoderTest, TheThreadEndsWithTheDecoderEvenInTheMiddleOfAFrame)
{
    const int before = DecoderThreads();
    StandInFile file;
    file.frames = 3000;
    {
        auto decoder = Start(file);
        ASSERT_TRUE(decoder);
        ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
        EXPECT_EQ(DecoderThreads(), before + 1);
    }
    EXPECT_EQ(DecoderThreads(), before);

    auto decoder = Start(file);
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->WaitUntilIdle(kLimit));
    record->readsFlow = false;
    EXPECT_EQ(TakeAt(*decoder, kInterval), 1);
    while (!record->reading)
        std::this_thread::yield();
    auto ended = std::async(std::launch::async, [&decoder] { decoder.reset(); });
    EXPECT_EQ(ended.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "the frame being read is finished first";
    record->readsFlow = true;
    ASSERT_EQ(ended.wait_for(kLimit), std::future_status::ready);
    const int reads = record->reads;
    EXPECT_EQ(DecoderThreads(), before);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(record->reads, reads) << "nothing is read after the end";
}

} // namespace
