/*
 * Checks pixel access, row filling, copying and alpha fading through the image base class, using
 * two small subclasses that differ in how their rows are stored. One wraps a vector of the caller,
 * so writes through the image show up in that vector and the vector must outlive it. The other has
 * a padded row layout that only its row access can resolve. The later tests pass borrowed images
 * to CQuorvixImage to check copying, comparison and fading on a foreign image type.
 */
#include "utils/image/BaseImage.h"
#include "utils/image/QuorvixImage.h"

#include "ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace image_test;

namespace {

// An image over memory it does not own, as a locked window texture is.
class CBorrowedImage : public CBaseImage
{
public:
    CBorrowedImage(std::vector<CColourRgba>& memory, std::uint16_t width, std::uint16_t height)
    {
        SetStorage(memory.empty() ? nullptr : memory.data(), width, height);
    }
};

// An image whose rows lie apart in memory, with a gap after every row that
// belongs to no pixel; only its row access knows the layout.
class CPitchedImage : public CBaseImage
{
public:
    static constexpr std::uint32_t kGap = 2;
    static constexpr CColourRgba kGapColour = CColourRgba(1, 1, 1, 1);

    CPitchedImage(std::uint16_t width, std::uint16_t height)
        : m_memory((width + kGap) * height, kGapColour), m_pitch(width + kGap)
    {
        // With no base pointer, the base class gets just the size; pixel access has to go through
        // GetRow, as the base cannot derive the pitch.
        SetStorage(nullptr, width, height);
    }
    CColourRgba* GetRow(std::uint32_t row) override
    {
        return row < GetHeight() ? m_memory.data() + row * m_pitch : nullptr;
    }
    const std::vector<CColourRgba>& Memory() const { return m_memory; }

private:
    std::vector<CColourRgba> m_memory;
    std::uint32_t m_pitch;
};

TEST(BaseImage, AccessOverBorrowedMemory)
{
    std::vector<CColourRgba> memory = {Px('a'), Px('b'), Px('c'), Px('d'), Px('e'), Px('f')};
    CBorrowedImage image(memory, 3, 2);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"a b c", "d e f"}));
    EXPECT_EQ(image.GetPixels(), memory.data());
    EXPECT_EQ(image.GetPixelAtPoint(CPoint(2, 1)), Px('f'));
    // Reads outside the image are answered, not refused: by point or by index they give kBlack, by
    // x and y they give kClear.
    EXPECT_EQ(image.GetPixelAtPoint(CPoint(3, 1)), kBlack);
    EXPECT_EQ(image.GetPixelXY(0, 2), kClear);
    EXPECT_EQ(image.GetPixelAt(6), kBlack);
    image.SetPixelAt(6, Px('z'));
    // With a width of 3, x 3 on row 0 would land on index 3, the first pixel of row 1, if only the
    // computed index were checked. The last Describe shows 'd' still there.
    image.SetPixelXY(3, 0, Px('z'));
    image.SetPixelAtPoint(CPoint(0, 2), Px('z'));
    image.SetPixelAtPoint(CPoint(1, 1), Px('y'));
    EXPECT_EQ(memory[4], Px('y'));
    EXPECT_EQ(image.GetRow(1), memory.data() + 3);
    EXPECT_EQ(image.GetRow(2), nullptr);
    EXPECT_EQ(Describe(image), Expected(3, 2, {"a b c", "d y f"}));
}

TEST(BaseImage, FillRowsGoesThroughRowAccess)
{
    CPitchedImage image(3, 2);
    image.FillRows(CColourRgba(9, 8, 7, 6), false);
    const CColourRgba fill(9, 8, 7, 6);
    const CColourRgba gap = CPitchedImage::kGapColour;
    // The pitch is 3 + 2 = 5, so row 1 starts at entry 5; a fill running over width * height
    // entries in sequence would overwrite the gap.
    const std::vector<CColourRgba> expected = {fill, fill, fill, gap, gap, fill, fill, fill, gap, gap};
    EXPECT_EQ(image.Memory(), expected);

    image.FillRows(CColourRgba(1, 2, 3, 4), true);
    // With true as the second argument the old alpha 6 stays and the new 4 is dropped.
    const CColourRgba kept(1, 2, 3, 6);
    const std::vector<CColourRgba> expectedKept = {kept, kept, kept, gap, gap, kept, kept, kept, gap, gap};
    EXPECT_EQ(image.Memory(), expectedKept);
}

TEST(BaseImage, QuorvixImageTakesAndComparesAnyImage)
{
    std::vector<CColourRgba> memory = {Px('a'), Px('b'), Px('c'), Px('d')};
    CBorrowedImage borrowed(memory, 2, 2);
    CQuorvixImage image(7, 1);
    image.Assign(borrowed);
    EXPECT_EQ(Describe(image), Expected(2, 2, {"a b", "c d"}));
    EXPECT_TRUE(image.Equals(borrowed));
    memory[3] = Px('z');
    EXPECT_TRUE(image.Differs(borrowed));
    EXPECT_EQ(image.GetPixelXY(1, 1), Px('d')); // a copy, not a view

    // An image with a size but no memory: the size is taken, nothing is copied.
    std::vector<CColourRgba> none;
    CBorrowedImage hollow(none, 3, 1);
    image.Assign(hollow);
    EXPECT_EQ(Describe(image), Expected(3, 1, {"T T T"}));
    EXPECT_TRUE(image.Differs(hollow));
}

TEST(BaseImage, AssignFromAnImageBeyondTheSideLimitKeepsItsTopLeft)
{
    const std::uint16_t width = 5122;
    std::vector<CColourRgba> memory(std::size_t(width) * 2, kBlack);
    // Row 1 starts at entry 5122. A copy stepping by the reduced width 5120 would fetch 'c'
    // instead of 'd' as its first pixel.
    memory[0] = Px('a');
    memory[5119] = Px('b');
    memory[5120] = Px('c'); // beyond the limit on row 0
    memory[width] = Px('d');
    memory[width + 5119] = Px('e');
    CBorrowedImage wide(memory, width, 2);
    CQuorvixImage image;
    image.Assign(wide);
    ASSERT_EQ(image.GetWidth(), 5120);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetPixelXY(0, 0), Px('a'));
    EXPECT_EQ(image.GetPixelXY(5119, 0), Px('b'));
    EXPECT_EQ(image.GetPixelXY(0, 1), Px('d'));
    EXPECT_EQ(image.GetPixelXY(5119, 1), Px('e'));
}

TEST(BaseImage, FadeRectAlphaWorksOnAnyImage)
{
    std::vector<CColourRgba> memory(4, CColourRgba(10, 20, 30, 200));
    CBorrowedImage image(memory, 2, 2);
    // The rectangle starts at x 1 on row 0 and runs past the right edge, so it must be clipped to
    // memory[1]. Its alpha becomes 200 * 0.25 = 50.
    CQuorvixImage::FadeRectAlpha(image, CRect(1, 0, 9, 1), 0.25f);
    EXPECT_EQ(memory[0], CColourRgba(10, 20, 30, 200));
    EXPECT_EQ(memory[1], CColourRgba(10, 20, 30, 50));
    EXPECT_EQ(memory[2], CColourRgba(10, 20, 30, 200));
    EXPECT_EQ(memory[3], CColourRgba(10, 20, 30, 200));
}

} // namespace
