#include "gui/glyphs/GlyphImageSet.h"

#include "GlyphFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using glyph_test::WritePlainPng;

namespace {

class GlyphImageSetTest : public ::testing::Test
{
protected:
    // Adds files of the given widths, in order, each a square of its own grey.
    void AddWidths(CGlyphImageSet& set, const std::vector<int>& widths)
    {
        for (int width : widths) {
            const auto path = m_folder / ("icon-" + std::to_string(width) + "-" + std::to_string(m_files++) + ".png");
            ASSERT_TRUE(WritePlainPng(path, std::uint32_t(width), std::uint32_t(width),
                                      CColourRgba(std::uint8_t(width), 0, 0, 255)));
            set.AddFile(path.string());
        }
    }

    TemporaryFolder m_folder{"glyph-set-"};
    int m_files = 0;
};

struct NearestCase
{
    std::vector<int> widths;
    int request;
    int expected; // 0: nothing found, the target untouched
};

TEST_F(GlyphImageSetTest, NearestWidthWithTiesToTheEarlierImage)
{
    const NearestCase cases[] = {
        {{16, 32, 64}, 40, 32},   {{16, 32, 64}, 48, 32}, {{32, 64}, 40, 32},   {{32, 64}, 48, 32},
        {{64, 32}, 48, 64},       {{32, 64}, 500, 64},    {{32, 64}, 20000, 0}, {{32, 64}, 64, 64},
        {{32, 64}, 0, 32},        {{32, 64}, -100, 32},   {{}, 32, 0},
    };
    for (const NearestCase& c : cases) {
        CGlyphImageSet set;
        AddWidths(set, c.widths);
        CQuorvixImage target(3, 5);
        set.CopyNearest(target, c.request);
        const CQuorvixImage* found = set.FindNearest(c.request);
        if (c.expected == 0) {
            EXPECT_EQ(target.GetWidth(), 3) << c.request;
            EXPECT_EQ(target.GetHeight(), 5) << c.request;
            EXPECT_EQ(found, nullptr) << c.request;
        } else {
            EXPECT_EQ(target.GetWidth(), c.expected) << c.request;
            ASSERT_NE(found, nullptr) << c.request;
            EXPECT_EQ(found->GetWidth(), c.expected) << c.request;
            EXPECT_TRUE(found->Equals(target));
        }
    }
}

TEST_F(GlyphImageSetTest, QueuedFilesAreReadOnceAtTheFirstRequest)
{
    CGlyphImageSet set;
    set.SetName("play");
    EXPECT_EQ(set.GetName(), "play");
    AddWidths(set, {32, 64});
    EXPECT_EQ(set.GetPendingCount(), 2u);
    EXPECT_EQ(set.GetImageCount(), 0u);
    const CQuorvixImage* first = set.FindNearest(32);
    EXPECT_EQ(set.GetPendingCount(), 0u);
    EXPECT_EQ(set.GetImageCount(), 2u);
    // A later file joins without moving the images handed out.
    AddWidths(set, {16});
    EXPECT_EQ(set.FindNearest(16)->GetWidth(), 16);
    EXPECT_EQ(set.FindNearest(32), first);
}

TEST_F(GlyphImageSetTest, UnreadableFilesAddNoImage)
{
    // A damaged PNG (the signature and then nothing), a text file named
    // ".png" and a path that does not exist: none of them may become an
    // empty image that would win every small request.
    glyph_test::WriteText(m_folder / "broken-1.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    glyph_test::WriteText(m_folder / "text-2.png", "just some words\n");
    CGlyphImageSet set;
    AddWidths(set, {32});
    set.AddFile((m_folder / "broken-1.png").string());
    set.AddFile((m_folder / "text-2.png").string());
    set.AddFile((m_folder / "missing-3.png").string());
    testing::internal::CaptureStdout();
    const CQuorvixImage* found = set.FindNearest(1);
    const std::string loaderOutput = testing::internal::GetCapturedStdout();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetWidth(), 32);
    EXPECT_EQ(set.GetImageCount(), 1u);
    // The image loader names the files it could not read.
    EXPECT_NE(loaderOutput.find("broken-1.png"), std::string::npos) << loaderOutput;
    EXPECT_NE(loaderOutput.find("text-2.png"), std::string::npos) << loaderOutput;
}

} // namespace
