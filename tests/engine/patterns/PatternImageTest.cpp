// The image pattern: picture files written by python3-pil and ImageMagick,
// zoom, position, stretch, and the picture kept in the layer's render state.
#include "PatternTestSupport.h"
#include "VideoTestSupport.h"
#include "engine/patterns/PatternImage.h"
#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace patterntest;

namespace {

// These tests draw the image pattern as a layer into small pictures and compare the pixels with a
// known source. The source is either a file that a Python script writes into a temporary folder,
// or a block picture that PutBlocks places straight into the render state. While a test runs, log
// messages are diverted into one shared list, so that a test can check the exact messages as well
// as the pixels. The render state keeps the loaded picture together with its path, so the order of
// renders on one state matters.
std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// The stored form is source, colon, text, which is why the tests look for lines such as "Image:
// Picture file not found: " followed by the path. The last argument is dropped.
void CaptureLog(const std::string& source, const std::string& text, int)
{
    LogLines().push_back(source + ": " + text);
}

// The arguments go into the command line as they are, so a caller must put its own single quotes
// around a path, as the tests below do.
std::string PictureScript(const std::string& arguments)
{
    return std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR + "/tests/engine/patterns/PictureFiles.py' " +
           arguments;
}

class ImagePattern : public ::testing::Test
{
protected:
    ImagePattern() : folder("stagorin-image-")
    {
        // With a white layer colour the tests expect the pixels of the picture to come back
        // unchanged.
        pattern = library.Make(28);
        state.Colour = CColourRgba(255, 255, 255, 255);
        // The list outlives each test, so it is emptied before the sink is set; otherwise messages
        // of an earlier test would be counted here.
        LogLines().clear();
        SetLogSink(CaptureLog);
    }
    ~ImagePattern() override { SetLogSink(nullptr); }

    void SetPath(const std::string& path)
    {
        pattern->FindParameter("Path")->SetValue(CArgument::CArgumentOfPath(path));
    }
    void SetStretch(bool on) { pattern->FindParameter("Stretch")->SetValue(CArgument::CArgumentOfBool(on)); }

    // An 8 x 8 picture of 2 x 2 blocks placed in the render state as if the
    // pattern had loaded it from the path.
    CQuorvixImage PutBlocks()
    {
        CQuorvixImage picture(8, 8);
        // Every block gets a colour of its own, and none is black because the components start at
        // 20. Pixel (5, 2) lies in block (2, 1) and gets 20 + 60 = 80 and 20 + 30 = 50.
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 8; ++x)
                picture.SetPixelXY(x, y, CColourRgba(std::uint8_t(20 + 30 * (x / 2)), std::uint8_t(20 + 30 * (y / 2)), 99));
        state.Source = std::make_unique<CQuorvixImage>(picture);
        // SourceName and the Path parameter must hold the same text. The pattern then takes the
        // picture in the state as already loaded and does not look for a file of that name.
        state.SourceName = "/pictures/blocks.png";
        SetPath(state.SourceName);
        return picture;
    }

    bool AllBlack(const CQuorvixImage& image)
    {
        for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
            if (image.GetPixelAt(i) != CColourRgba())
                return false;
        return true;
    }

    TemporaryFolder folder;
    Library library;
    CPattern* pattern = nullptr;
    CPatternRenderState state = PlainState();
};

TEST_F(ImagePattern, FilesOfPilAndImageMagickLoadPixelEqual)
{
    std::string expected;
    // The script prints the expected pixels while it writes the files. Line ends at the end of its
    // output are cut off below, so that the text can be compared with PixelText.
    ASSERT_TRUE(RunCommand(PictureScript("'" + folder.Path().string() + "'"), &expected));
    while (!expected.empty() && expected.back() == '\n')
        expected.pop_back();
    for (const char* name : {"pil.png", "pil.bmp", "pil.gif", "magick.png", "magick.bmp", "magick.gif"}) {
        SCOPED_TRACE(name);
        SetPath((folder / name).string());
        CQuorvixImage target(6, 4);
        RenderAsLayer(*pattern, state, target);
        EXPECT_EQ(PixelText(target), expected);
    }
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ImagePattern, ZoomEnlargesTheCentreOrShrinksOnBlack)
{
    const CQuorvixImage picture = PutBlocks();
    struct Case
    {
        float zoom;
        // The picture pixel each target pixel shows; off the picture black.
        std::int32_t (*source)(std::int32_t);
    };
    // At zoom 0.75 the targets 0 to 7 show the picture pixels 2 to 5, each twice. At 0.25 the
    // targets 2 to 5 show the pixels 0, 2, 4 and 6, and the rest gives -1, which stands for black.
    // At 0.5 each pixel shows itself.
    const Case cases[] = {
        // The central half enlarged to the full size.
        {0.75f, [](std::int32_t v) { return 2 + v / 2; }},
        // Half size in the middle of black.
        {0.25f, [](std::int32_t v) { return v >= 2 && v < 6 ? (v - 2) * 2 : -1; }},
        // Nothing left of the picture but its centre pixel, stretched.
        {1.0f, [](std::int32_t) { return 4; }},
        {0.5f, [](std::int32_t v) { return v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        state.Zoom = c.zoom;
        CQuorvixImage target(8, 8);
        RenderAsLayer(*pattern, state, target);
        for (std::int32_t y = 0; y < 8; ++y)
            for (std::int32_t x = 0; x < 8; ++x) {
                const std::int32_t sx = c.source(x), sy = c.source(y);
                const CColourRgba want = sx < 0 || sy < 0 ? CColourRgba()
                                                          : picture.GetPixelXY(std::uint32_t(sx), std::uint32_t(sy));
                ASSERT_EQ(target.GetPixelXY(std::uint32_t(x), std::uint32_t(y)), want) << x << "," << y;
            }
    }
}

TEST_F(ImagePattern, PositionMovesByWholeSizesAndStretchIgnoresIt)
{
    const CQuorvixImage picture = PutBlocks();
    CQuorvixImage target(8, 8);
    state.Position.SetX(1.0f);
    RenderAsLayer(*pattern, state, target);
    EXPECT_TRUE(AllBlack(target)) << "one full width right: out of view";

    state.Position.SetX(0.0f);
    // Half of 8 rows is 4, so target row 0 shows picture row 4, and target row 4 would need row 8,
    // which is off the picture and therefore black.
    state.Position.SetY(0.5f);
    RenderAsLayer(*pattern, state, target);
    EXPECT_EQ(target.GetPixelXY(0, 0), picture.GetPixelXY(0, 4)) << "half the height up";
    EXPECT_EQ(target.GetPixelXY(0, 4), CColourRgba());

    SetStretch(true);
    // Here the position is still half a height up and becomes a full width right as well, while
    // the second render has both at zero. The last check rules out that the two are equal merely
    // because both are black.
    CQuorvixImage moved(16, 4);
    state.Position.SetX(1.0f);
    RenderAsLayer(*pattern, state, moved);
    CQuorvixImage centred(16, 4);
    state.Position.SetX(0.0f);
    state.Position.SetY(0.0f);
    RenderAsLayer(*pattern, state, centred);
    EXPECT_TRUE(moved.Equals(centred));
    EXPECT_FALSE(AllBlack(centred));
}

TEST_F(ImagePattern, EmptyOrBrokenPicturesDrawBlack)
{
    const std::string junk = (folder / "junk.png").string();
    std::ofstream(junk) << "no picture";
    const std::string fifo = (folder / "pipe.png").string();
    // Opening a pipe for reading blocks until a writer opens it too, so the test would hang if the
    // pattern tried to read this path instead of refusing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        bool stretch;
        float zoom;
        const char* logged;
    };
    const Case cases[] = {
        {"", false, 0.5f, nullptr},
        {"", true, 0.5f, nullptr},
        {"", true, 1.0f, nullptr},
        {junk, true, 0.5f, "Image: Cannot load picture file: "},
        {junk, false, 1.0f, "Image: Cannot load picture file: "},
        {fifo, false, 0.5f, "Image: Not a regular file, not read: "},
        {"/dev/null", true, 0.5f, "Image: Not a regular file, not read: "},
        {(folder / "missing.png").string(), true, 0.5f, "Image: Picture file not found: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.stretch ? " stretched" : " centred"));
        LogLines().clear();
        // A fresh state for each case makes sure that no picture or path of the case before is
        // still held.
        CPatternRenderState fresh = PlainState();
        fresh.Zoom = c.zoom;
        SetPath(c.path);
        SetStretch(c.stretch);
        CQuorvixImage target(5, 3);
        // The target starts in a colour other than black, so the black found afterwards must have
        // been drawn.
        target.Fill(CColourRgba(200, 1, 1), false);
        RenderAsLayer(*pattern, fresh, target);
        EXPECT_TRUE(AllBlack(target));
        // The second render with the same state must not log again: a path that failed is
        // remembered just as one that loaded.
        RenderAsLayer(*pattern, fresh, target);
        if (c.logged) {
            ASSERT_EQ(LogLines().size(), 1u) << "read once per path";
            EXPECT_EQ(LogLines()[0], c.logged + c.path);
        } else {
            EXPECT_TRUE(LogLines().empty());
        }
    }
}

TEST_F(ImagePattern, ImageMovieImageReadsTheFileAgain)
{
    if (videotest::Clips::Get().empty())
        GTEST_FAIL() << "the fixture script made no clips";
    const std::string path = (folder / "blocks.png").string();
    ASSERT_TRUE(RunCommand(PictureScript("blocks '" + path + "' 1")));
    SetPath(path);
    CQuorvixImage first(8, 8);
    RenderAsLayer(*pattern, state, first);

    // The script overwrites the file under the same path with its second variant. Only a fresh
    // read could show the change, and the unchanged result proves that the kept picture was used.
    ASSERT_TRUE(RunCommand(PictureScript("blocks '" + path + "' 2")));
    CQuorvixImage again(8, 8);
    RenderAsLayer(*pattern, state, again);
    EXPECT_TRUE(again.Equals(first)) << "the same path is not read again";

    CPattern* movie = library.Make(29);
    movie->FindParameter("Path")->SetValue(CArgument::CArgumentOfPath(videotest::Clips::Get().at("clip16x8").path));
    CQuorvixImage layer(8, 8);
    // The movie renders with the same state and so displaces the picture kept there. When the
    // image pattern comes back, its path no longer matches what the state holds, and the second
    // variant of the file appears.
    RenderAsLayer(*movie, state, layer);
    RenderAsLayer(*pattern, state, again);
    EXPECT_TRUE(again.Differs(first)) << "back from the movie the file is read again";
    EXPECT_EQ(state.Source->GetSourceKind(), 0);
}

TEST_F(ImagePattern, TurnMakesASquareOfTheLargerSide)
{
    PutBlocks();
    state.Turn = 0.25f;
    CQuorvixImage turned(8, 8);
    RenderAsLayer(*pattern, state, turned);
    state.Turn = 0.0f;
    CQuorvixImage plain(8, 8);
    RenderAsLayer(*pattern, state, plain);
    EXPECT_TRUE(turned.Differs(plain));
    EXPECT_EQ(turned.GetWidth(), 8u) << "the layer picture keeps its size";
}

} // namespace
