// The video source against clips whose every pixel is known, against
// stand-in sources that report odd sizes and rates, and against OpenCV's
// own Python binding for turning, blurring and resizing.
#include "PatternTestSupport.h"
#include "StandInSource.h"
#include "VideoTestSupport.h"
#include "engine/patterns/MovieDecoder.h"
#include "engine/patterns/QuorvixVideo.h"
#include "engine/patterns/VideoFrameSource.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace videotest;

namespace {

// The log sink is a plain function that carries no state of its own, so the captured lines live in
// one static list shared with the tests.
std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog(const std::string& source, const std::string& text, int)
{
    LogLines().push_back(source + ": " + text);
}

// Starts with an empty list and removes the sink at the end of its scope. Captures must not be
// nested: the end of the inner one would leave the outer one without a sink.
class LogCapture
{
public:
    LogCapture()
    {
        LogLines().clear();
        SetLogSink(CaptureLog);
    }
    ~LogCapture() { SetLogSink(nullptr); }
};

// at() throws when the clip is missing, so this may be called only after the fixture has checked
// that the clips exist.
const Clip& SmallClip()
{
    return Clips::Get().at("clip16x8");
}

const Clip& OddClip()
{
    return Clips::Get().at("clip33x17");
}

constexpr std::chrono::seconds kDecoderLimit{20};

// Lets the decoder read ahead, as it does between two renders, then advances
// by whole milliseconds and converts.
void Play(CQuorvixVideo& video, std::uint32_t milliseconds)
{
    // A failed wait returns from this helper alone, so the test goes on without the step, and its
    // next comparison is likely to fail too.
    ASSERT_TRUE(video.WaitForDecoder(kDecoderLimit));
    video.Advance(static_cast<float>(milliseconds) / 1000.0f);
    video.Update();
}

// Stops each test before its body asks for a clip that the script did not make.
class VideoClips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (Clips::Get().size() < 2)
            GTEST_FAIL() << "the fixture script made no clips (python3-numpy and ffmpeg needed)";
    }
};

TEST_F(VideoClips, ProbedRatesAndCountsAreWhatTheSourceReads)
{
    // The expected values come from the list the fixture script wrote beside the clips, not from
    // numbers repeated here.
    for (const Clip* clip : {&SmallClip(), &OddClip()}) {
        CQuorvixVideo video;
        video.OpenFile(clip->path);
        ASSERT_TRUE(video.IsOpen());
        EXPECT_EQ(video.GetFrameRate(), clip->rate);
        EXPECT_EQ(video.GetFrameCount(), clip->count);
        EXPECT_EQ(video.GetWidth(), clip->width);
        EXPECT_EQ(video.GetHeight(), clip->height);
        EXPECT_EQ(video.GetSourceName(), clip->path);
    }
}

TEST_F(VideoClips, FrameKShowsOnceThePlayPositionReaches40kMilliseconds)
{
    const Clip& clip = SmallClip();
    CQuorvixVideo video;
    video.OpenFile(clip.path);
    // Opening alone is enough for the first picture: no Advance is needed before Update.
    video.Update();
    EXPECT_TRUE(video.Equals(FrameOf(clip, 0)));
    Play(video, 0);
    EXPECT_TRUE(video.Equals(FrameOf(clip, 0))) << "Advance(0) after opening stays on frame 0";
    // Each round splits 40 ms into 39 and 1. For k = 2 the position goes from 40 to 79, still
    // frame 1, and then to 80, which is frame 2; the sum must stay exact over the whole clip.
    for (std::int32_t k = 1; k < clip.count; ++k) {
        SCOPED_TRACE(k);
        Play(video, 39);
        EXPECT_EQ(FrameShown(clip, video), k - 1) << "one millisecond early";
        Play(video, 1);
        EXPECT_EQ(video.GetPlayPosition(), std::uint64_t(40 * k));
        ASSERT_TRUE(video.Equals(FrameOf(clip, k)));
    }
}

TEST_F(VideoClips, EndOfFileWithAndWithoutRepeat)
{
    const Clip& clip = SmallClip();
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        CQuorvixVideo video;
        video.OpenFile(clip.path);
        video.SetLoop(repeat);
        // Count - 1 steps of 40 ms end on the last frame, so the next step is the first to run
        // past the end.
        for (std::int32_t k = 1; k < clip.count; ++k)
            Play(video, 40);
        EXPECT_TRUE(video.Equals(FrameOf(clip, clip.count - 1)));
        // Running past the end closes the file and sets the position back to 0, whether or not the
        // movie repeats.
        Play(video, 40);
        EXPECT_FALSE(video.IsOpen());
        EXPECT_EQ(video.GetPlayPosition(), 0u);
        EXPECT_TRUE(video.Equals(FrameOf(clip, clip.count - 1))) << "the last picture stays";
        // Without repeat the source keeps its name and stays closed; with it
        // the same path opens again from the first frame.
        EXPECT_EQ(video.GetSourceName(), repeat ? std::string() : clip.path);
        video.OpenFile(clip.path);
        // For the closed source this Update must leave the last picture alone; for the repeating
        // one it converts frame 0.
        video.Update();
        EXPECT_EQ(video.IsOpen(), repeat);
        EXPECT_EQ(FrameShown(clip, video), repeat ? 0 : clip.count - 1);
    }
}

TEST_F(VideoClips, RewindReadsAheadToThePlayPosition)
{
    const Clip& clip = SmallClip();
    // Within a second the source decodes forward; further it seeks first.
    for (const std::uint32_t played : {800u, 1600u, 1880u}) {
        SCOPED_TRACE(played);
        CQuorvixVideo video;
        video.OpenFile(clip.path);
        // Steps of 40 ms make 20, 40 or 47 frames out of 800, 1600 and 1880 ms.
        for (std::uint32_t t = 0; t < played; t += 40)
            Play(video, 40);
        ASSERT_TRUE(video.Equals(FrameOf(clip, std::int32_t(played / 40))));
        // Rewind sends the file back to its start but keeps the play position, so the decoder has
        // to catch up with the position before the picture can move on.
        video.Rewind();
        EXPECT_EQ(video.GetPlayPosition(), played);
        ASSERT_TRUE(video.WaitForDueFrame(kDecoderLimit));
        video.Update();
        EXPECT_EQ(FrameShown(clip, video), std::int32_t(played / 40));
        // One more step must show the very next frame, which proves that catching up neither
        // skipped nor repeated one.
        Play(video, 40);
        EXPECT_EQ(FrameShown(clip, video), std::int32_t(played / 40) + 1);
    }
}

TEST_F(VideoClips, TurnBlurAndResizeMatchOpenCv)
{
    const Clip& clip = OddClip();
    struct Case
    {
        float turn;
        float blur;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Turn, blur, shrinking and enlarging are first tried one at a time, and one case combines all
    // three settings, where the order in which they are applied matters.
    const Case cases[] = {
        {0.25f, 0.0f, 33, 17}, {0.0f, 0.5f, 33, 17}, {0.0f, 1.0f, 33, 17}, {0.0f, 0.0f, 20, 9},
        {0.0f, 0.0f, 64, 40},  {0.1f, 0.3f, 24, 24}, {0.75f, 0.0f, 33, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turn << " " << c.blur << " " << c.width << "x" << c.height);
        CQuorvixVideo video;
        video.OpenFile(clip.path);
        // 80 ms is frame 2, the same frame number that is handed to the script below.
        Play(video, 80);
        video.Resize(c.width, c.height, false);
        video.SetTurn(c.turn);
        video.SetBlur(c.blur);
        video.Update();
        std::string expected;
        // The arguments go by position: frame file, clip size, frame number, target size, turn and
        // blur. std::to_string writes six decimals, so 0.1f arrives as 0.100000.
        ASSERT_TRUE(RunCommand("/usr/bin/python3 '" + std::string(STAGORIN_SOURCE_DIR) +
                                   "/tests/engine/patterns/VideoModel.py' '" + clip.frames + "' " +
                                   std::to_string(clip.width) + " " + std::to_string(clip.height) + " 2 " +
                                   std::to_string(c.width) + " " + std::to_string(c.height) + " " +
                                   std::to_string(c.turn) + " " + std::to_string(c.blur),
                               &expected));
        // The comparison is exact, so line ends after the script's output would make it fail.
        while (!expected.empty() && expected.back() == '\n')
            expected.pop_back();
        EXPECT_EQ(patterntest::PixelText(video), expected);
    }
}

TEST_F(VideoClips, ChangesOfTurnOrBlurAloneConvertAgainFromTheFrame)
{
    const Clip& clip = OddClip();
    CQuorvixVideo video;
    video.OpenFile(clip.path);
    video.Update();
    // Keeps only the image part of the video, as the reference for each return to no turn and no
    // blur.
    const CQuorvixImage plain(video);
    // Turned or blurred, and back twice: the frame itself stays as decoded.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The play position never moves in this test, so a changed setting is the only thing that
        // can make Update convert again.
        video.SetTurn(0.5f);
        video.Update();
        EXPECT_TRUE(video.Differs(plain));
        video.SetTurn(0.0f);
        video.Update();
        EXPECT_TRUE(video.Equals(plain));
        video.SetBlur(1.0f);
        video.Update();
        EXPECT_TRUE(video.Differs(plain));
        video.SetBlur(0.0f);
        video.Update();
        EXPECT_TRUE(video.Equals(plain));
    }
}

TEST(VideoFiles, FifosAndDevicesAreRefusedAtOnceWithOneLogLine)
{
    LogCapture log;
    TemporaryFolder folder("stagorin-video-");
    const std::string fifo = (folder / "pipe.mkv").string();
    // Opening a FIFO for reading normally blocks until something opens it for writing, so the path
    // has to be refused before any attempt to open it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null"), folder.Path().string()}) {
        SCOPED_TRACE(path);
        // Emptied for each path, since the two OpenFile calls that follow may add one line between
        // them.
        LogLines().clear();
        CQuorvixVideo video;
        video.OpenFile(path);
        video.OpenFile(path);
        EXPECT_FALSE(video.IsOpen());
        EXPECT_EQ(video.GetSourceName(), "");
        ASSERT_EQ(LogLines().size(), 1u);
        EXPECT_EQ(LogLines()[0], "Video: Not a regular file, not played: " + path);
    }
}

TEST(VideoFiles, MissingAndUnplayableFiles)
{
    LogCapture log;
    TemporaryFolder folder("stagorin-video-");
    CQuorvixVideo video;
    video.OpenFile((folder / "none.mkv").string());
    EXPECT_FALSE(video.IsOpen());
    EXPECT_TRUE(LogLines().empty()) << "a missing file is retried quietly";
    const std::string junk = (folder / "junk.mkv").string();
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the video opens the file.
    std::ofstream(junk) << "not a video";
    // The second attempt at the same unplayable path must not log again.
    video.OpenFile(junk);
    video.OpenFile(junk);
    EXPECT_FALSE(video.IsOpen());
    EXPECT_EQ(video.GetSourceName(), "");
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0], "Video: Cannot play video file: " + junk);
}

// ------------------------------------------------------------ stand-ins

class StandIns : public ::testing::Test
{
protected:
    // OpenFile turns away missing and irregular files, so a real file has to exist at Path(). Its
    // content does not matter, because StandInSource::Open ignores the path.
    StandIns() : folder("stagorin-standin-") { std::ofstream(Path()) << "x"; }

    std::string Path() const { return (folder / "clip.mkv").string(); }
    std::unique_ptr<CQuorvixVideo> Make(double width, double height, double rate, int frames, bool failRead = false)
    {
        StandInFile file;
        file.width = width;
        file.height = height;
        file.rate = rate;
        file.frames = frames;
        file.failRead = failRead;
        return std::make_unique<CQuorvixVideo>(std::make_unique<StandInSource>(record, file));
    }

    LogCapture log;
    TemporaryFolder folder;
    // The counts add up over all videos made in one test, unless the test calls Reset.
    std::shared_ptr<StandInRecord> record = std::make_shared<StandInRecord>();
};

TEST_F(StandIns, SizesOfZeroOrTheImageLimitLeaveTheSourceClosedAndRetried)
{
    struct Case
    {
        double width;
        double height;
        bool opens;
    };
    // Both sides must be at least 1 and below 5120 once the fraction is cut off: 5119.9 counts as
    // 5119 and opens, while 5120, 0, -3 and NAN do not.
    const Case cases[] = {{0, 8, false},    {16, 0, false},   {5120, 8, false}, {16, 5120, false},
                          {5119, 8, true},  {-3, 8, false},   {NAN, 8, false},  {16, 5119.9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        record->Reset();
        LogLines().clear();
        auto video = Make(c.width, c.height, 25, 10);
        video->OpenFile(Path());
        EXPECT_EQ(video->IsOpen(), c.opens);
        EXPECT_EQ(video->GetSourceName(), c.opens ? Path() : std::string());
        // Opening the path that is already open does nothing, so the count stays at 1. After a
        // failure the source is opened a second time, yet the log still holds one line.
        video->OpenFile(Path());
        EXPECT_EQ(record->opens, c.opens ? 1 : 2) << "a failed open is tried again";
        EXPECT_EQ(LogLines().size(), c.opens ? 0u : 1u);
        if (c.opens) {
            EXPECT_EQ(video->GetWidth(), static_cast<std::uint32_t>(c.width));
        }
    }
}

TEST_F(StandIns, AFileWithoutFrameRateIsPacedAt25FramesASecond)
{
    auto video = Make(4, 2, 0, 100);
    video->OpenFile(Path());
    ASSERT_TRUE(video->IsOpen());
    EXPECT_EQ(video->GetFrameRate(), 0);
    // The frame shown once the decoder has caught up with the play position.
    const auto blueAfter = [&video](float seconds) {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The
        // second wait is needed as a step may pass frames that are not decoded yet.
        EXPECT_TRUE(video->WaitForDecoder(kDecoderLimit));
        video->Advance(seconds);
        EXPECT_TRUE(video->WaitForDecoder(kDecoderLimit));
        video->Update();
        return video->GetPixelAt(0).GetBlue();
    };
    // The steps add up to 0, 39, 40 and 440 ms. At 40 ms a frame that gives frames 0, 0, 1 and 11,
    // read from the blue byte.
    EXPECT_EQ(blueAfter(0.0f), 0);
    EXPECT_EQ(blueAfter(0.039f), 0);
    EXPECT_EQ(blueAfter(0.001f), 1);
    EXPECT_EQ(blueAfter(0.4f), 11);
}

TEST_F(StandIns, AFailingReadEndsTheFileAtOnce)
{
    auto video = Make(4, 2, 25, 100, true);
    video->OpenFile(Path());
    // The first read already yields an empty frame, which counts as the end of the file. The size
    // is still taken over, and the pixels keep their default colour.
    EXPECT_FALSE(video->IsOpen());
    video->Update();
    EXPECT_EQ(video->GetWidth(), 4u);
    for (std::uint32_t i = 0; i < video->GetPixelCount(); ++i)
        EXPECT_EQ(video->GetPixelAt(i), CColourRgba());
}

TEST_F(StandIns, CatchingUpAfterARewindSeeksInsteadOfDecodingEveryFrame)
{
    // 3000 frames at 25 a second last 120 s, so the 60 s played here stay well clear of the end.
    auto video = Make(4, 2, 25, 3000);
    video->OpenFile(Path());
    for (int i = 0; i < 60; ++i) {
        // Waiting before each step keeps the decoder close behind the play position; the count of
        // seeks below relies on it.
        ASSERT_TRUE(video->WaitForDecoder(kDecoderLimit));
        video->Advance(1.0f);
    }
    EXPECT_EQ(video->GetPlayPosition(), 60000u);
    EXPECT_EQ(record->seeks, 0) << "playing on in steps of a second decodes forward";
    // The decoder must be at rest before its reads are counted, or reads still under way would be
    // charged to the rewind.
    ASSERT_TRUE(video->WaitForDecoder(kDecoderLimit));
    const int readsBefore = record->reads;
    video->Rewind();
    ASSERT_TRUE(video->WaitForDecoder(kDecoderLimit));
    video->Update();
    EXPECT_EQ(record->seeks, 1);
    // Two frames before the one due, that one, and the frames read ahead.
    EXPECT_LE(record->reads - readsBefore, 3 + static_cast<int>(CMovieDecoder::kFramesAhead));
    // Frame 1500 is due at 60 s, as decoding every frame would have shown.
    EXPECT_EQ(video->GetPixelAt(0), CColourRgba(2, 1, 1500 % 256));
}

TEST_F(StandIns, ThePlayPositionCountsPastFloatPrecision)
{
    // 2^24 ms is 4.7 hours: a float sum would stop growing by 40 ms there.
    auto video = Make(4, 2, 25, 1000000000);
    video->OpenFile(Path());
    // 18000 steps of 1000 ms give 18000000 ms, above 2^24 = 16777216. A billion frames of 40 ms
    // keep the end far away, and no wait is needed because only the position is checked.
    for (int i = 0; i < 18000; ++i)
        video->Advance(1.0f);
    const std::uint64_t before = video->GetPlayPosition();
    EXPECT_EQ(before, 18000000u);
    video->Advance(0.04f);
    EXPECT_EQ(video->GetPlayPosition(), before + 40);
}

TEST_F(StandIns, SettingTheSameTurnOrBlurChangesNothing)
{
    auto video = Make(4, 2, 25, 10);
    video->OpenFile(Path());
    video->Update();
    video->SetPixelAt(0, CColourRgba(9, 9, 9));
    video->SetTurn(0.0f);
    video->SetBlur(0.0f);
    video->SetLoop(false);
    video->Update();
    EXPECT_EQ(video->GetPixelAt(0), CColourRgba(9, 9, 9)) << "nothing changed, nothing converted";
    // NAN does lead to a new conversion, which replaces the marker. The frame has a single colour,
    // so its pixels would look the same with or without a blur.
    video->SetBlur(NAN);
    video->Update();
    EXPECT_EQ(video->GetPixelAt(0), CColourRgba(2, 1, 0));
}

} // namespace
