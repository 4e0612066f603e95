// The movie pattern playing the test clips through a layer's render state.
#include "PatternHostEngine.h"
#include "PatternTestSupport.h"
#include "VideoTestSupport.h"
#include "engine/patterns/QuorvixVideo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

using namespace patterntest;
using namespace videotest;

namespace {

// Each test gets a fresh render state and target, while clip points into the map that Clips keeps
// for the whole test program, so tests only read it.
class MoviePattern : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running. The size check comes before
        // at(), which would throw on the empty map that Get() returns when the script failed.
        if (Clips::Get().size() < 2)
            GTEST_FAIL() << "the fixture script made no clips (python3-numpy and ffmpeg needed)";
        clip = &Clips::Get().at("clip16x8");
        // One frame of this clip lasts 40 ms, so each render moves the movie on by one picture
        // unless a test sets another step.
        state.FrameSeconds = 0.04f;
    }

    CPattern* MakeMovie(Library& library, const std::string& path)
    {
        CPattern* movie = library.Make(29);
        movie->FindParameter("Path")->SetValue(CArgument::CArgumentOfPath(path));
        return movie;
    }

    // The layer's movie source, null before the first render of a movie.
    CQuorvixVideo* Video() const
    {
        // The kind is compared first because static_cast checks nothing at run time; a source of
        // another kind gives null here as well.
        if (!state.Source || state.Source->GetSourceKind() != CQuorvixVideo::kSourceKind)
            return nullptr;
        return static_cast<CQuorvixVideo*>(state.Source.get());
    }

    // Lets the movie's decoder read ahead, as it does between two renders,
    // then renders.
    void Render(CPattern& pattern)
    {
        // Before the first movie render there is no source to wait for. A failed ASSERT_TRUE
        // leaves only this helper, so the picture is not rendered but the calling test goes on.
        if (CQuorvixVideo* video = Video()) {
            ASSERT_TRUE(video->WaitForDecoder(kDecoderLimit));
        }
        RenderAsLayer(pattern, state, target);
    }

    static constexpr std::chrono::seconds kDecoderLimit{20};

    const Clip* clip = nullptr;
    CPatternRenderState state = PlainState();
    // As large as the clip's frames, so a stretched movie can be compared with FrameOf pixel by
    // pixel.
    CQuorvixImage target{16, 8};
};

TEST_F(MoviePattern, PlaysInRealTimeWhileRendered)
{
    Library library;
    CPattern* movie = MakeMovie(library, clip->path);
    // The render that opens the file shows its first frame; the decoder
    // reads on from there.
    state.FrameSeconds = 0.0f;
    Render(*movie);
    ASSERT_TRUE(target.Equals(FrameOf(*clip, 0)));
    state.FrameSeconds = 0.04f;
    // The opening render added no time, so render k brings the play position to 40 * k ms, and
    // frame k must show.
    for (std::int32_t k = 1; k <= 10; ++k) {
        Render(*movie);
        ASSERT_TRUE(target.Equals(FrameOf(*clip, k))) << k;
    }
    EXPECT_EQ(state.Source->GetSourceKind(), CQuorvixVideo::kSourceKind);
}

TEST_F(MoviePattern, SwitchingToARainbowAndBackGoesOnWhereItWas)
{
    Library library;
    CPattern* movie = MakeMovie(library, clip->path);
    CPattern* rainbow = library.Make(10);
    // The opening render counts time here too: ten renders of 40 ms put the play position at 400
    // ms, which is frame 10.
    for (int i = 0; i < 10; ++i)
        Render(*movie);
    RenderAsLayer(*rainbow, state, target);
    EXPECT_TRUE(target.Differs(FrameOf(*clip, 10)));
    // The render that comes back rewinds; the decoder reads ahead to the
    // play position, 440 ms, while the picture stays.
    RenderAsLayer(*movie, state, target);
    ASSERT_NE(Video(), nullptr);
    // After the rewind the decoder starts behind the play position. Without this wait the last
    // render could still find the frame due missing and keep the old picture.
    ASSERT_TRUE(Video()->WaitForDueFrame(kDecoderLimit));
    // With no time added, the last render shows the frame due at 440 ms: 440 / 40 = 11.
    state.FrameSeconds = 0.0f;
    RenderAsLayer(*movie, state, target);
    EXPECT_EQ(FrameShown(*clip, target), 11) << "rewound, read ahead to 400 ms, then one frame on";
}

TEST_F(MoviePattern, AnotherPathStartsAtItsFirstFrame)
{
    TemporaryFolder folder("stagorin-movie-");
    const std::string copy = (folder / "copy.mkv").string();
    // The copy holds the same pictures, so frame 0 proves a fresh start and only the source name
    // can prove that the other file was opened.
    std::filesystem::copy_file(clip->path, copy);
    Library library;
    CPattern* first = MakeMovie(library, clip->path);
    CPattern* second = MakeMovie(library, copy);
    for (int i = 0; i < 10; ++i)
        Render(*first);
    // The layer marks a rewind when its pattern index changes.
    state.RewindPending = true;
    state.FrameSeconds = 0.0f;
    RenderAsLayer(*second, state, target);
    EXPECT_EQ(FrameShown(*clip, target), 0);
    EXPECT_EQ(static_cast<CQuorvixVideo&>(*state.Source).GetSourceName(), copy);
}

TEST_F(MoviePattern, MacOsDrawsBlackWhateverTheParameters)
{
    struct Case
    {
        std::int32_t operatingSystem;
        bool plays;
    };
    // Only operating system 1 draws black; 2 and 0 both play the clip.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{0, true}}) {
        SCOPED_TRACE(c.operatingSystem);
        CEngineHost host;
        // Set before the engine is built, since the engine takes the host in its constructor.
        host.operatingSystem = c.operatingSystem;
        HostEngine engine(host);
        CPattern* movie = engine.Make(29);
        movie->FindParameter("Path")->SetValue(CArgument::CArgumentOfPath(clip->path));
        CPatternRenderState layer = PlainState();
        CQuorvixImage picture(16, 8);
        // A grey that is neither black nor the clip's first frame shows that the render really
        // wrote the pixels.
        picture.Fill(CColourRgba(7, 7, 7), false);
        RenderAsLayer(*movie, layer, picture);
        if (c.plays) {
            EXPECT_EQ(FrameShown(*clip, picture), 0);
        } else {
            for (std::uint32_t i = 0; i < picture.GetPixelCount(); ++i)
                ASSERT_EQ(picture.GetPixelAt(i), CColourRgba());
            EXPECT_FALSE(layer.Source) << "no video source is made";
        }
    }
}

// Python computes the expected colours: the amount is added to the HLS saturation, capped at 1,
// and each channel is cut down to a byte, so 0.5 * 255 = 127.5 becomes 127.
TEST_F(MoviePattern, SaturationPerPixelFollowsColorsys)
{
    Library library;
    CPattern* movie = MakeMovie(library, clip->path);
    for (const float amount : {0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(amount);
        movie->FindParameter("Saturation")->SetValue(CArgument::CArgumentOfFloat(amount));
        // A new state for each amount makes the movie open again, and the zero step holds it at
        // frame 0.
        CPatternRenderState layer = PlainState();
        layer.FrameSeconds = 0.0f;
        RenderAsLayer(*movie, layer, target);
        const CQuorvixImage frame = FrameOf(*clip, 0);
        std::ostringstream script;
        script << "import colorsys,sys\n"
                  "a=" << amount << "\n"
                  "for t in sys.argv[1:]:\n"
                  " r,g,b=(int(t[i:i+2],16)/255 for i in (0,2,4))\n"
                  " h,l,s=colorsys.rgb_to_hls(r,g,b)\n"
                  " r,g,b=colorsys.hls_to_rgb(h,l,min(1.0,s+a))\n"
                  " print('%02X%02X%02XFF'%tuple(min(255,int(max(0.0,v)*255)) for v in (r,g,b)),end='')\n";
        // The shell gets the script inside double quotes, so the script itself may use only single
        // quotes and no dollar signs or backticks.
        std::string command = "/usr/bin/python3 -c \"" + script.str() + "\"";
        for (std::uint32_t i = 0; i < frame.GetPixelCount(); ++i) {
            char hex[9];
            const CColourRgba c = frame.GetPixelAt(i);
            std::snprintf(hex, sizeof hex, "%02X%02X%02XFF", c.GetRed(), c.GetGreen(), c.GetBlue());
            command += std::string(" ") + hex;
        }
        std::string expected;
        ASSERT_TRUE(RunCommand(command, &expected));
        // Eight hex digits are printed per pixel with nothing between them. Checking the length
        // first keeps each substr below within the text.
        ASSERT_EQ(expected.size(), std::size_t(target.GetPixelCount()) * 8);
        for (std::uint32_t i = 0; i < target.GetPixelCount(); ++i) {
            const CColourRgba want = ColourOfText(expected.substr(std::size_t(i) * 8, 8));
            const CColourRgba got = target.GetPixelAt(i);
            // colorsys works in double from start to end; the desk keeps
            // hue, saturation and lightness in single precision between the
            // two conversions, which moves a channel by one step at most.
            EXPECT_NEAR(got.GetRed(), want.GetRed(), 1) << i;
            EXPECT_NEAR(got.GetGreen(), want.GetGreen(), 1) << i;
            EXPECT_NEAR(got.GetBlue(), want.GetBlue(), 1) << i;
        }
    }
}

TEST_F(MoviePattern, AMissingFileDrawsBlackAndIsRetried)
{
    TemporaryFolder folder("stagorin-movie-");
    const std::string later = (folder / "later.mkv").string();
    Library library;
    CPattern* movie = MakeMovie(library, later);
    target.Fill(CColourRgba(5, 5, 5), false);
    RenderAsLayer(*movie, state, target);
    for (std::uint32_t i = 0; i < target.GetPixelCount(); ++i)
        ASSERT_EQ(target.GetPixelAt(i), CColourRgba());
    // Pattern, path and state stay the same and only the file is new, so the next render must try
    // the path again rather than remember the failure.
    std::filesystem::copy_file(clip->path, later);
    state.FrameSeconds = 0.0f;
    RenderAsLayer(*movie, state, target);
    EXPECT_EQ(FrameShown(*clip, target), 0);
}

TEST_F(MoviePattern, CentredWithoutStretchAtTheLayerPosition)
{
    Library library;
    CPattern* movie = MakeMovie(library, clip->path);
    movie->FindParameter("Stretch")->SetValue(CArgument::CArgumentOfBool(false));
    state.FrameSeconds = 0.0f;
    CQuorvixImage wide(20, 10);
    state.Position.SetX(0.5f);
    RenderAsLayer(*movie, state, wide);
    // Centre (10, 5) less the picture's (8, 4), then half the width right.
    CQuorvixImage expected(20, 10);
    // The left edge is 10 - 8 + 0.5 * 20 = 12 and the top is 5 - 4 = 1. Of the picture's 16
    // columns only the first 8 fit into the width of 20.
    expected.CopyImageAt(CPoint(2 + 10, 1), FrameOf(*clip, 0), false);
    EXPECT_TRUE(wide.Equals(expected));
}

} // namespace
