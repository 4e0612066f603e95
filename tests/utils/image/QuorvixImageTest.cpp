/*
 * Exercises CQuorvixImage in memory: construction, copying, pixel access, resizing, colour and
 * alpha changes, flips and rotations. Most tests build a small image, apply one operation and
 * compare the result as text through Describe and Expected, often over a table of cases. Letters
 * stand for distinct colours, so the text shows where each pixel went. "B" for opaque black and
 * "T" for transparent black also tell apart the two ways in which new pixels are filled. Empty
 * images are tried throughout, because they have no buffer to work on.
 */
#include "utils/image/QuorvixImage.h"

#include "ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace image_test;

namespace {

// ---- construction, copies, comparison ------------------------------------

TEST(QuorvixImage, EmptyImageHasNoPixels)
{
    const CQuorvixImage image;
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetPixelCount(), 0u);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetSourceKind(), 0);
}

TEST(QuorvixImage, SizedConstructionGivesOpaqueBlackWithinTheLimit)
{
    struct Case {
        CQuorvixImage image;
        int width;
        int height;
    };
    std::vector<Case> cases;
    cases.push_back({CQuorvixImage(3, 2), 3, 2});
    // A side over the limit is cut to 5120 and the image is still made, rather than left empty.
    cases.push_back({CQuorvixImage::CQuorvixImageOfSize(6000, 1), 5120, 1});
    cases.push_back({CQuorvixImage(5120, 1), 5120, 1});
    // Just the rectangle's width and height count; its position 7, 8 has no effect.
    cases.push_back({CQuorvixImage(CRect(7, 8, 4, 3)), 4, 3});
    // A negative side is a very large unsigned number and so meets the limit.
    cases.push_back({CQuorvixImage::CQuorvixImageOfRect(CRect(0, 0, -1, 1)), 5120, 1});
    // An image can have a height and still no pixels: the side of 7 is kept, but no buffer exists.
    cases.push_back({CQuorvixImage(0, 7), 0, 7});
    for (const Case& c : cases) {
        EXPECT_EQ(c.image.GetWidth(), c.width);
        EXPECT_EQ(c.image.GetHeight(), c.height);
        EXPECT_EQ(c.image.GetPixelCount(), std::uint32_t(c.width * c.height));
        EXPECT_EQ(c.image.GetPixels() == nullptr, c.width * c.height == 0);
        // ASSERT ends the test at the first wrong pixel, instead of reporting up to 5120 of them.
        for (std::uint32_t i = 0; i < c.image.GetPixelCount(); ++i)
            ASSERT_EQ(c.image.GetPixelAt(i), kBlack) << i;
    }
    EXPECT_EQ(Describe(CQuorvixImage(3, 2)), Expected(3, 2, {"B B B", "B B B"}));
}

TEST(QuorvixImage, CopiesAreDeep)
{
    CQuorvixImage original = Letters({"ab", "cd"});
    CQuorvixImage copy(original);
    // Changing the copy must leave the original alone, which fails if the two share a buffer.
    copy.SetPixelXY(0, 0, Px('z'));
    EXPECT_EQ(Describe(original), Expected(2, 2, {"a b", "c d"}));
    EXPECT_NE(copy.GetPixels(), original.GetPixels());

    CQuorvixImage assigned(5, 5);
    assigned = original;
    EXPECT_EQ(Describe(assigned), Expected(2, 2, {"a b", "c d"}));
    assigned = assigned; // self-assignment keeps the pixels
    EXPECT_EQ(Describe(assigned), Expected(2, 2, {"a b", "c d"}));

    CQuorvixImage copied;
    copied.CopyFrom(copy);
    // This change comes after the copy was taken, so the copy shows the earlier "z" but still the
    // "d".
    copy.SetPixelXY(1, 1, Px('y'));
    EXPECT_EQ(Describe(copied), Expected(2, 2, {"z b", "c d"}));

    CQuorvixImage empty;
    // Copying an empty image also takes over its emptiness: the old size and buffer are dropped.
    copied.CopyFrom(empty);
    EXPECT_EQ(copied.GetWidth(), 0);
    EXPECT_EQ(copied.GetPixels(), nullptr);
}

// A copy into an image of the same size lands in the buffer it has; any
// other size, the empty image included, gives it a buffer of the new size.
TEST(QuorvixImage, CopiesOfTheSameSizeKeepTheBuffer)
{
    CQuorvixImage target = Letters({"ab", "cd"});
    // Kept from before the assignment, to show afterwards that the same memory was written into
    // and not replaced.
    const CColourRgba* pixels = target.GetPixels();
    const CQuorvixImage same = Letters({"wx", "yz"});
    target = same;
    EXPECT_EQ(Describe(target), Expected(2, 2, {"w x", "y z"}));
    EXPECT_EQ(target.GetPixels(), pixels);
    // The second row starts two pixels in, so the row pointers still belong to the kept buffer.
    EXPECT_EQ(target.GetRowConst(1), pixels + 2);
    EXPECT_NE(target.GetPixels(), same.GetPixels());

    // Four pixels in another shape: the new size and the new rows.
    const CQuorvixImage wide = Letters({"abcd"});
    // Both images have four pixels, so comparing counts would wrongly treat them as the same size.
    // The rows must be set up anew: in a 4 x 1 image, asking for row 1 has to give null.
    target = wide;
    EXPECT_EQ(Describe(target), Expected(4, 1, {"a b c d"}));
    EXPECT_EQ(target.GetRowConst(1), nullptr);
    const CQuorvixImage tall = Letters({"a", "b", "c", "d"});
    target.CopyFrom(tall);
    EXPECT_EQ(Describe(target), Expected(1, 4, {"a", "b", "c", "d"}));

    const CQuorvixImage three = Letters({"abc"});
    target = three;
    EXPECT_EQ(Describe(target), Expected(3, 1, {"a b c"}));
    // Width 3 with height 0 keeps its numbers but has no buffer. The next copy has the same width,
    // and must still allocate because there is nothing to write into.
    const CQuorvixImage none(3, 0);
    target.CopyFrom(none);
    EXPECT_EQ(target.GetWidth(), 3);
    EXPECT_EQ(target.GetHeight(), 0);
    EXPECT_EQ(target.GetPixels(), nullptr);
    const CQuorvixImage again = Letters({"xyz"});
    target.CopyFrom(again);
    EXPECT_EQ(Describe(target), Expected(3, 1, {"x y z"}));
}

TEST(QuorvixImage, MovingLeavesTheSourceEmpty)
{
    CQuorvixImage source = Letters({"ab"});
    CQuorvixImage moved(std::move(source));
    EXPECT_EQ(Describe(moved), Expected(2, 1, {"a b"}));
    // Reading the source after the move is deliberate: it is required to be empty, with size 0 and
    // no buffer, so the pixels have a single owner.
    EXPECT_EQ(source.GetWidth(), 0);
    EXPECT_EQ(source.GetPixels(), nullptr);
    CQuorvixImage target(3, 3);
    target = std::move(moved);
    EXPECT_EQ(Describe(target), Expected(2, 1, {"a b"}));
    EXPECT_EQ(moved.GetPixelCount(), 0u);
}

TEST(QuorvixImage, DiffersComparesSizesBuffersAndBytes)
{
    // The two colours differ in alpha alone, and by 1, so a comparison that skipped alpha would
    // call them equal.
    CQuorvixImage opaque = Filled(1, 1, CColourRgba(10, 20, 30, 255));
    CQuorvixImage halfClear = Filled(1, 1, CColourRgba(10, 20, 30, 254));
    struct Case {
        CQuorvixImage a;
        CQuorvixImage b;
        bool differs;
    };
    // Sizes count even where no pixels exist: 0 x 4 and 0 x 3 differ although both lack a buffer.
    // "ab" as one row and as two rows has the same eight bytes in another shape, and differs as
    // well.
    const std::vector<Case> cases = {
        {CQuorvixImage(), CQuorvixImage(), false},
        {CQuorvixImage(0, 4), CQuorvixImage(0, 4), false},
        {CQuorvixImage(0, 4), CQuorvixImage(0, 3), true},
        {opaque, halfClear, true},
        {opaque, opaque, false},
        {Letters({"ab"}), Letters({"a", "b"}), true},
        {Letters({"ab", "cd"}), Letters({"ab", "cd"}), false},
        {Letters({"ab", "cd"}), Letters({"ab", "ce"}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Differs(c.b), c.differs) << Describe(c.a) << "\nvs\n" << Describe(c.b);
        EXPECT_EQ(c.a.Equals(c.b), !c.differs);
    }
}

// ---- pixel access ---------------------------------------------------------

TEST(QuorvixImage, ReadsInsideAndOutside)
{
    const CQuorvixImage image = Letters({"abc", "def"});
    EXPECT_EQ(image.GetPixelXY(2, 1), Px('f'));
    EXPECT_EQ(image.GetPixelAt(4), Px('e'));
    EXPECT_EQ(image.GetPixelAtPoint(CPoint(1, 0)), Px('b'));

    // Outside: transparent black from the x, y form, opaque black from the others.
    EXPECT_EQ(image.GetPixelXY(3, 0), kClear);
    EXPECT_EQ(image.GetPixelXY(0, 2), kClear);
    // As an unsigned number, -1 is the largest 32-bit value, so a negative column is caught by the
    // upper limit.
    EXPECT_EQ(image.GetPixelXY(static_cast<std::uint32_t>(-1), 0), kClear);
    // Six pixels have the indices 0 to 5, so 6 is the first one outside.
    EXPECT_EQ(image.GetPixelAt(6), kBlack);
    EXPECT_EQ(image.GetPixelAt(std::numeric_limits<std::uint32_t>::max()), kBlack);
    EXPECT_EQ(image.GetPixelAtPoint(CPoint(-1, 0)), kBlack);
    EXPECT_EQ(image.GetPixelAtPoint(CPoint(0, -1)), kBlack);
    // Column 3 of row 0 would be index 3, the "d", if just the combined index were tested. Each
    // coordinate has to be checked against its own side.
    EXPECT_EQ(image.GetPixelAtPoint(CPoint(3, 0)), kBlack);
    EXPECT_EQ(image.GetPixelAtPoint(CPoint(0, 2)), kBlack);

    const CQuorvixImage empty;
    EXPECT_EQ(empty.GetPixelXY(0, 0), kClear);
    EXPECT_EQ(empty.GetPixelAt(0), kBlack);
    EXPECT_EQ(empty.GetPixelAtPoint(CPoint(0, 0)), kBlack);
    EXPECT_EQ(empty.GetRowConst(0), nullptr);
}

TEST(QuorvixImage, WritesOutsideChangeNothing)
{
    CQuorvixImage image = Letters({"abc", "def"});
    // Without a check of x against the width, this write would land on index 3 and overwrite the
    // "d" at the start of the second row.
    image.SetPixelXY(3, 0, Px('z'));
    image.SetPixelXY(0, 2, Px('z'));
    image.SetPixelXY(static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1), Px('z'));
    image.SetPixelAt(6, Px('z'));
    image.SetPixelAt(std::numeric_limits<std::uint32_t>::max(), Px('z'));
    image.SetPixelAtPoint(CPoint(-1, 0), Px('z'));
    image.SetPixelAtPoint(CPoint(0, -1), Px('z'));
    image.SetPixelAtPoint(CPoint(3, 1), Px('z'));
    EXPECT_EQ(Describe(image), Expected(3, 2, {"a b c", "d e f"}));

    // The three forms reach the same memory: (2, 0) is index 2, index 3 is (0, 1), and the point
    // (2, 1) is the last pixel.
    image.SetPixelXY(2, 0, Px('x'));
    image.SetPixelAt(3, Px('y'));
    image.SetPixelAtPoint(CPoint(2, 1), Px('z'));
    EXPECT_EQ(Describe(image), Expected(3, 2, {"a b x", "y e z"}));

    CQuorvixImage empty;
    // Writing to an empty image is ignored and must not create a buffer.
    empty.SetPixelXY(0, 0, Px('z'));
    empty.SetPixelAt(0, Px('z'));
    empty.SetPixelAtPoint(CPoint(0, 0), Px('z'));
    EXPECT_EQ(empty.GetPixels(), nullptr);
}

TEST(QuorvixImage, RowsPointIntoThePixels)
{
    CQuorvixImage image = Letters({"abc", "def"});
    ASSERT_NE(image.GetRow(1), nullptr);
    EXPECT_EQ(image.GetRow(1)[2], Px('f'));
    EXPECT_EQ(image.GetRowConst(0), image.GetPixels());
    EXPECT_EQ(image.GetRow(2), nullptr);
    EXPECT_EQ(image.GetRowConst(2), nullptr);
    // A row is a view and not a copy, so a write through it is seen by GetPixelXY at once.
    image.GetRow(0)[1] = Px('z');
    EXPECT_EQ(image.GetPixelXY(1, 0), Px('z'));
    // Row 0 lies within the height of 3, but with a width of 0 there is no memory to point at, so
    // the answer is null.
    EXPECT_EQ(CQuorvixImage(0, 3).GetRowConst(0), nullptr);
}

TEST(QuorvixImage, Centre)
{
    // Half of each side is rounded down: 5 / 2 gives 2 and 3 / 2 gives 1. For even sides the
    // centre is the pixel right of and below the middle.
    EXPECT_EQ(CQuorvixImage(5, 3).GetCentre(), CPoint(2, 1));
    EXPECT_EQ(CQuorvixImage(4, 4).GetCentre(), CPoint(2, 2));
    EXPECT_EQ(CQuorvixImage().GetCentre(), CPoint(0, 0));
}

// ---- size changes ---------------------------------------------------------

TEST(QuorvixImage, Resize)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::uint32_t width;
        std::uint32_t height;
        bool discard;
        std::string expected;
    };
    // An unchanged size is left alone even when discarding is asked for. Otherwise discarding
    // gives transparent black everywhere, as does growing from an empty image. Growing without
    // discarding keeps the old pixels and adds opaque black: four pixels made into 3 x 2 end in
    // two "B".
    const std::vector<Case> cases = {
        {"same size keeps the pixels", {"abc", "def"}, 3, 2, false, Expected(3, 2, {"a b c", "d e f"})},
        {"same size with discard keeps them too", {"abc", "def"}, 3, 2, true, Expected(3, 2, {"a b c", "d e f"})},
        // Kept in memory order, so content moves between rows.
        {"wider keeps memory order", {"ab", "cd"}, 3, 2, false, Expected(3, 2, {"a b c", "d B B"})},
        {"narrower keeps memory order", {"abc", "def"}, 2, 2, false, Expected(2, 2, {"a b", "c d"})},
        {"smaller", {"abc", "def"}, 2, 1, false, Expected(2, 1, {"a b"})},
        {"with discard all clear", {"ab", "cd"}, 3, 2, true, Expected(3, 2, {"T T T", "T T T"})},
        {"from empty all clear", {}, 2, 2, false, Expected(2, 2, {"T T", "T T"})},
        {"to no pixels", {"ab", "cd"}, 0, 5, false, Expected(0, 5, {"", "", "", "", ""})},
    };
    for (const Case& c : cases) {
        CQuorvixImage image = Letters(c.before);
        image.Resize(c.width, c.height, c.discard);
        EXPECT_EQ(Describe(image), c.expected) << c.name;
        // The buffer must go when either side becomes 0, even though the other side keeps its
        // value.
        EXPECT_EQ(image.GetPixels() == nullptr, c.width * c.height == 0) << c.name;
    }
}

TEST(QuorvixImage, ResizeLimitsEachSide)
{
    CQuorvixImage image(2, 2);
    image.Resize(6000, 10, true);
    EXPECT_EQ(image.GetWidth(), 5120);
    EXPECT_EQ(image.GetHeight(), 10);
    // Each side must be limited before the two are multiplied, because 3 * 4294967295 does not fit
    // in 32 bits. The result has 3 * 5120 pixels, and the check below reads the very last one.
    image.Resize(3, std::numeric_limits<std::uint32_t>::max(), true);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 5120);
    EXPECT_EQ(image.GetPixelXY(2, 5119), kClear);
}

TEST(QuorvixImage, SettersAndRectangleResizeWithDiscard)
{
    CQuorvixImage image = Letters({"ab", "cd"});
    image.SetWidth(3);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"T T T", "T T T"}));
    image = Letters({"ab", "cd"});
    // The first row would still fit, but the setters discard, so even a smaller image comes out
    // clear.
    image.SetHeight(1);
    EXPECT_EQ(Describe(image), Expected(2, 1, {"T T"}));

    image = Letters({"ab", "cd"});
    // Without discarding, the pixels stay in memory order as in Resize: a b c fill the first row
    // and d starts the second.
    image.ResizeToRect(CRect(5, 5, 3, 2), false);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"a b c", "d B B"}));
    image.ResizeToRect(CRect(0, 0, 1, 1), true);
    EXPECT_EQ(Describe(image), Expected(1, 1, {"T"}));
    // Each side is taken as a 16-bit number: 65536 + 2 becomes 2.
    image.ResizeToRect(CRect(0, 0, 65538, 1), true);
    EXPECT_EQ(image.GetWidth(), 2);
}

TEST(QuorvixImage, ShrinkToAspect)
{
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        float ratio;
        int expectedWidth;
        int expectedHeight;
    };
    // The ratio is height over width, and one side at most is reduced. At 4 the width drops to 100
    // / 4 = 25. At 0.25 the width would have to be 400, more than the 200 there are, so the height
    // drops to 200 * 0.25 = 50 instead. An image of width 0 and a ratio that is not a number leave
    // the size as it is.
    const std::vector<Case> cases = {
        {200, 100, 1.0f, 100, 100},
        {200, 100, 4.0f, 25, 100},
        {200, 100, 0.25f, 200, 50},
        {100, 200, 1.0f, 100, 100},
        {0, 100, 1.0f, 0, 100},
        {200, 100, 0.0f, 200, 0},
        // A negative ratio cannot be met; it leaves no rows rather than
        // growing the image to the side limit.
        {200, 100, -1.0f, 200, 0},
        {200, 100, std::numeric_limits<float>::quiet_NaN(), 200, 100},
    };
    for (const Case& c : cases) {
        CQuorvixImage image = Filled(c.width, c.height, Px('a'));
        image.ShrinkToAspect(c.ratio);
        EXPECT_EQ(image.GetWidth(), c.expectedWidth) << c.width << "x" << c.height << " ratio " << c.ratio;
        EXPECT_EQ(image.GetHeight(), c.expectedHeight) << c.width << "x" << c.height << " ratio " << c.ratio;
        // Shrinking goes through a clearing size change, so the first pixel tells whether one took
        // place: transparent black if it did, the "a" if the size already matched.
        const bool changed = c.expectedWidth != int(c.width) || c.expectedHeight != int(c.height);
        // A changed size clears the content; an unchanged one keeps it.
        if (image.GetPixelCount() > 0) {
            EXPECT_EQ(image.GetPixelAt(0), changed ? kClear : Px('a'));
        }
    }
}

// ---- whole-image operations ----------------------------------------------

TEST(QuorvixImage, Fill)
{
    CQuorvixImage image = Letters({"ab", "TB"});
    image.Fill(CColourRgba(1, 2, 3, 4), true);
    // With keepAlpha set, just the colour is replaced. "a" and "b" keep their alphas of 197 and
    // 198, the transparent pixel stays at 0 and the opaque one at 255.
    EXPECT_EQ(Describe(image), Expected(2, 2, {"(1,2,3," + std::to_string(Px('a').GetAlpha()) + ") (1,2,3," +
                                                   std::to_string(Px('b').GetAlpha()) + ")",
                                               "(1,2,3,0) (1,2,3,255)"}));
    image.Fill(CColourRgba(1, 2, 3, 4), false);
    EXPECT_EQ(Describe(image), Expected(2, 2, {"(1,2,3,4) (1,2,3,4)", "(1,2,3,4) (1,2,3,4)"}));
    CQuorvixImage empty;
    empty.Fill(kBlack, false);
    EXPECT_EQ(empty.GetPixels(), nullptr);
}

TEST(QuorvixImage, FillRowsMatchesFill)
{
    for (bool keepAlpha : {false, true}) {
        CQuorvixImage byRows = Letters({"abc", "def"});
        // Copied before either fill, so both start from the same pixels and any difference comes
        // from the way they are filled.
        CQuorvixImage direct = byRows;
        byRows.FillRows(CColourRgba(9, 8, 7, 6), keepAlpha);
        direct.Fill(CColourRgba(9, 8, 7, 6), keepAlpha);
        EXPECT_EQ(Describe(byRows), Describe(direct)) << keepAlpha;
    }
}

TEST(QuorvixImage, SetAlpha)
{
    struct Case {
        float fraction;
        int alpha;
    };
    // The fraction is limited to 0 to 1 and the product cut down, not rounded: 0.5 * 255 = 127.5
    // gives 127, 2.0 counts as 1, and -1.0 as 0.
    const std::vector<Case> cases = {{0.5f, 127}, {1.0f, 255}, {0.0f, 0}, {2.0f, 255}, {-1.0f, 0}};
    for (const Case& c : cases) {
        CQuorvixImage image = Filled(2, 1, CColourRgba(10, 20, 30, 40));
        image.SetAlpha(c.fraction);
        const std::string pixel = "(10,20,30," + std::to_string(c.alpha) + ")";
        const std::string expected = c.alpha == 255 ? "(10,20,30,255)" : pixel;
        EXPECT_EQ(Describe(image), Expected(2, 1, {expected + " " + expected})) << c.fraction;
    }
}

TEST(QuorvixImage, FillAlternateRows)
{
    CQuorvixImage image = Letters({"ab", "cd", "ef"});
    image.FillAlternateRows();
    // The old content is gone from every row: even rows become opaque black and odd rows
    // transparent black, counted from row 0 at the top.
    EXPECT_EQ(Describe(image), Expected(2, 3, {"B B", "T T", "B B"}));
}

TEST(QuorvixImage, DimTable)
{
    struct Case {
        float level;
        std::string expected;
    };
    // Pixels: white, a half-transparent colour, transparent black.
    const std::vector<Case> cases = {
        {0.5f, "(127,127,127,255) (50,25,5,20) T"},
        {0.0f, "B B B"},
        {-1.0f, "B B B"},
        {1.0f, "(255,255,255,255) (100,50,10,20) T"},
        {1.5f, "(255,255,255,255) (100,50,10,20) T"},
    };
    for (const Case& c : cases) {
        CQuorvixImage image(3, 1);
        image.SetPixelXY(0, 0, CColourRgba(255, 255, 255, 255));
        image.SetPixelXY(1, 0, CColourRgba(100, 50, 10, 20));
        image.SetPixelXY(2, 0, kClear);
        // Colours are scaled and cut down while alpha stays: at 0.5, 255 gives 127 and (100, 50,
        // 10, 20) becomes (50, 25, 5, 20). A level of 0 or less is different, as it makes each
        // pixel opaque black, the transparent one included. From 1 upwards nothing changes, so Dim
        // cannot brighten.
        image.Dim(c.level);
        EXPECT_EQ(Describe(image), Expected(3, 1, {c.expected})) << c.level;
    }
}

TEST(QuorvixImage, FadeAlphaTable)
{
    struct Case {
        float level;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0.5f, "(100,50,10,127) (1,2,3,10)"},
        {0.0f, "(100,50,10,0) (1,2,3,0)"},
        {-3.0f, "(100,50,10,0) (1,2,3,0)"},
        {1.0f, "(100,50,10,255) (1,2,3,20)"},
    };
    for (const Case& c : cases) {
        CQuorvixImage image(2, 1);
        image.SetPixelXY(0, 0, CColourRgba(100, 50, 10, 255));
        image.SetPixelXY(1, 0, CColourRgba(1, 2, 3, 20));
        // FadeAlpha scales the alpha a pixel has, where SetAlpha replaces it: at 0.5, 255 becomes
        // 127 and 20 becomes 10. Colours stay, and a negative level counts as 0.
        image.FadeAlpha(c.level);
        EXPECT_EQ(Describe(image), Expected(2, 1, {c.expected})) << c.level;
    }
}

TEST(QuorvixImage, FadeRectAlphaTouchesOnlyTheRectangleOnTheImage)
{
    struct Case {
        CRect rect;
        float level;
        std::vector<std::string> rows; // F faded, K kept
    };
    // The rectangle is cut to the 3 x 3 image first. One at (-2, -2) with sides of 3 ends before
    // column and row 1, so a single corner pixel fades. The extreme one runs from -2147483647 for
    // 2147483647 columns and so ends just before column 0; moved right by 2 it covers columns 0
    // and 1 of the last row.
    const std::vector<Case> cases = {
        {CRect(1, 1, 5, 5), 0.5f, {"KKK", "KFF", "KFF"}},
        {CRect(-2, -2, 3, 3), 0.5f, {"FKK", "KKK", "KKK"}},
        {CRect(0, 0, 3, 3), 1.0f, {"KKK", "KKK", "KKK"}},
        {CRect(3, 0, 2, 2), 0.5f, {"KKK", "KKK", "KKK"}},
        {CRect(0, 1, 0, 2), 0.5f, {"KKK", "KKK", "KKK"}},
        {CRect(-2147483647, 2, 2147483647, 1), 0.5f, {"KKK", "KKK", "KKK"}},
        {CRect(-2147483647, 2, 2147483647, 1).Translated(CPoint(2, 0)), 0.5f, {"KKK", "KKK", "FFK"}},
    };
    const CColourRgba kept(10, 20, 30, 200);
    // Half of alpha 200, with the colour unchanged.
    const CColourRgba faded(10, 20, 30, 100);
    for (const Case& c : cases) {
        CQuorvixImage image = Filled(3, 3, kept);
        CQuorvixImage::FadeRectAlpha(image, c.rect, c.level);
        for (std::uint32_t y = 0; y < 3; ++y)
            for (std::uint32_t x = 0; x < 3; ++x)
                EXPECT_EQ(image.GetPixelXY(x, y), c.rows[y][x] == 'F' ? faded : kept)
                    << c.rect.GetX() << "," << c.rect.GetY() << " at " << x << "," << y;
    }
}

TEST(QuorvixImage, MultiplyFlattenAndSaturate)
{
    CQuorvixImage image = Filled(1, 1, CColourRgba(200, 100, 50, 128));
    image.MultiplyByColour(CColourRgba(255, 255, 255, 255));
    EXPECT_EQ(image.GetPixelAt(0), CColourRgba(200, 100, 50, 128));
    // Each channel is multiplied and divided by 255: 200 * 128 / 255 is cut to 100, a factor of
    // 255 keeps 100, and a factor of 0 gives 0. White, tried first, therefore changes nothing.
    image.MultiplyByColour(CColourRgba(128, 255, 0, 255));
    EXPECT_EQ(image.GetPixelAt(0), CColourRgba(100, 100, 0, 128));

    image = Filled(2, 1, CColourRgba(200, 100, 50, 128));
    image.SetPixelXY(1, 0, CColourRgba(7, 8, 9, 255));
    // The colour is scaled by its own alpha and then made opaque, as if laid over black: 200 * 128
    // / 255 gives 100. A pixel that is opaque already comes out the same.
    image.FlattenAlpha();
    EXPECT_EQ(Describe(image), Expected(2, 1, {"(100,50,25,255) (7,8,9,255)"}));

    // Saturation is raised only for 0 < amount <= 1.
    const CColourRgba grey(100, 120, 140, 255);
    CColourRgba saturated = grey;
    saturated.AddSaturation(1.0f);
    // The expected colour comes from AddSaturation itself. If that left this colour alone, the
    // checks below could not tell a raised saturation from an ignored amount.
    ASSERT_NE(saturated, grey);
    for (float amount : {0.0f, -0.5f, 1.5f}) {
        image = Filled(2, 2, grey);
        image.Saturate(amount);
        EXPECT_EQ(image.GetPixelAt(3), grey) << amount;
    }
    image = Filled(2, 2, grey);
    image.Saturate(1.0f);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(image.GetPixelAt(i), saturated) << i;
}

// ---- flips and rotations --------------------------------------------------

TEST(QuorvixImage, FlipVertical)
{
    CQuorvixImage image = Letters({"abc", "def", "ghi"});
    // With three rows the outer two change places and the middle one stays. The order within a row
    // is kept, which sets this apart from a half turn.
    image.FlipVertical();
    EXPECT_EQ(Describe(image), Expected(3, 3, {"g h i", "d e f", "a b c"}));
    CQuorvixImage empty;
    empty.FlipVertical();
    EXPECT_EQ(empty.GetPixelCount(), 0u);
}

TEST(QuorvixImage, RotateByDegrees)
{
    struct Case {
        std::uint32_t degrees;
        std::string expected;
    };
    // Turns go clockwise: the left column, read from the bottom up as d a, becomes the top row.
    // The sides change places, so 3 x 2 becomes 2 x 3.
    const std::string quarter = Expected(2, 3, {"d a", "e b", "f c"});
    const std::string half = Expected(3, 2, {"f e d", "c b a"});
    const std::string threeQuarters = Expected(2, 3, {"c f", "b e", "a d"});
    const std::string unchanged = Expected(3, 2, {"a b c", "d e f"});
    // Angles count modulo 360: 450 acts as 90 and 630 as 270, while full turns leave both the size
    // and the pixels alone.
    const std::vector<Case> cases = {
        {90, quarter},
        {450, quarter},
        {180, half},
        {270, threeQuarters},
        {630, threeQuarters},
        {0, unchanged},
        {360, unchanged},
        {720, unchanged},
        // Other angles give a square of the larger side; only the part the
        // source covers is turned, the rest stays opaque black.
        {45, Expected(3, 3, {"d e b", "e e e", "B B B"})},
    };
    for (const Case& c : cases) {
        CQuorvixImage image = Letters({"abc", "def"});
        image.Rotate(c.degrees);
        EXPECT_EQ(Describe(image), c.expected) << c.degrees;
    }
}

TEST(QuorvixImage, RotateSquareByAnArbitraryAngle)
{
    CQuorvixImage image = Letters({"abc", "def", "ghi"});
    image.Rotate(45);
    // Each result pixel is one source pixel and nothing is blended. The corners take the
    // neighbours that turn into them, such as "d" at the top left, so "e" appears five times and
    // a, c, g and i drop out.
    EXPECT_EQ(Describe(image), Expected(3, 3, {"d e b", "e e e", "h e f"}));
}

TEST(QuorvixImage, RotateQuarterTurnsComposeToIdentity)
{
    // The sides differ on purpose: 90 degrees makes this 3 x 4, and 270 must bring back both the 4
    // x 3 size and the order of the pixels.
    const CQuorvixImage original = Letters({"abcd", "efgh", "ijkl"});
    CQuorvixImage image = original;
    image.Rotate(90);
    image.Rotate(270);
    EXPECT_TRUE(image.Equals(original));
    image.Rotate(180);
    image.Rotate(180);
    EXPECT_TRUE(image.Equals(original));
}

TEST(QuorvixImage, RotateByTurn)
{
    struct Case {
        std::vector<std::string> source;
        double turn;
        std::string expected;
    };
    const std::vector<std::string> square = {"abcd", "efgh", "ijkl", "mnop"};
    // A quarter turn: result (x, y) = source (y, 4 - x), column 0 outside.
    const std::string quarter = Expected(4, 4, {"T m i e", "T n j f", "T o k g", "T p l h"});
    // The turn is a fraction of a full circle, so -0.75, 0.25 and 1.25 mean the same. The result
    // is a square of the larger side, with the source kept at the top left for a turn of 0. Places
    // the source does not cover become transparent, not opaque black as with Rotate. A turn that
    // is not a number finds no source pixel at all.
    const std::vector<Case> cases = {
        {{"abcd", "efgh"}, 0.0, Expected(4, 4, {"a b c d", "e f g h", "T T T T", "T T T T"})},
        {square, 0.25, quarter},
        {square, -0.75, quarter},
        {square, 1.25, quarter},
        {square, 1.0, Expected(4, 4, {"a b c d", "e f g h", "i j k l", "m n o p"})},
        {{"a", "b"}, 0.0, Expected(2, 2, {"a T", "b T"})},
        {square, std::numeric_limits<double>::quiet_NaN(),
         Expected(4, 4, {"T T T T", "T T T T", "T T T T", "T T T T"})},
    };
    for (const Case& c : cases) {
        CQuorvixImage image = Letters(c.source);
        image.RotateByTurn(c.turn);
        EXPECT_EQ(Describe(image), c.expected) << c.turn;
    }
}

TEST(QuorvixImage, RotationsOfAnEmptyImageStayEmpty)
{
    // 45 takes the path for arbitrary angles and the others those for quarter and half turns, so
    // each is tried without a buffer.
    for (std::uint32_t degrees : {45u, 90u, 180u, 270u}) {
        CQuorvixImage image;
        image.Rotate(degrees);
        EXPECT_EQ(image.GetPixelCount(), 0u) << degrees;
    }
    CQuorvixImage image;
    image.RotateByTurn(0.3);
    EXPECT_EQ(image.GetPixelCount(), 0u);
}

} // namespace
