/*
 * Checks the way pixels take from drawing code to the renderer: through nested views into a locked
 * texture, or by upload into an opaque one. Views are tried on plain images and on a texture whose
 * lock hands out an ordinary buffer, so that row lengths and padding can be inspected. What SDL
 * shows is read back from a surface under a software renderer. A drawn frame needs Lock first and
 * Unlock before it is copied to the renderer, while an opaque texture refuses the lock and takes
 * Upload instead.
 */
#include "gui/Texture.h"
#include "gui/TextureAdapter.h"
#include "utils/image/QuorvixImage.h"
#include "utils/image/Surface.h"

#include "utils/image/ImageTestHelpers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace image_test;

namespace {

// A texture whose "locked" memory is a plain buffer with rows longer than
// the texture is wide, as SDL may hand out; the padding must never change.
class PaddedTexture : public CTexture
{
public:
    // Counted in pixels: a texture 3 wide gets rows of 6 pixels, a pitch of 24 bytes.
    static constexpr std::uint32_t kPadding = 3;

    PaddedTexture(int width, int height)
    {
        // Without a renderer no SDL texture is made, but the size is kept, and Stride, Lock and
        // PaddingUntouched build on it.
        Create(width, height, nullptr);
        m_memory.assign((std::size_t(width) + kPadding) * std::size_t(height), Px('z'));
    }
    // The pitch is in bytes, four for each pixel, while Stride counts pixels.
    bool Lock() override { return AttachPixels(m_memory.data(), int((GetWidth() + kPadding) * 4)); }
    void Unlock() override { DetachPixels(); }
    // Offers the same memory with a pitch of the test's choice, to see which ones are refused.
    bool LockWithPitch(int pitch) { return AttachPixels(m_memory.data(), pitch); }

    std::uint32_t Stride() const { return GetWidth() + kPadding; }
    // Reads the buffer directly and not through the texture, so a pixel written with the wrong row
    // length shows up here. It also works while the texture is unlocked.
    CColourRgba Memory(std::uint32_t x, std::uint32_t y) const { return m_memory[y * Stride() + x]; }
    bool PaddingUntouched() const
    {
        for (std::uint32_t y = 0; y < GetHeight(); ++y)
            for (std::uint32_t x = GetWidth(); x < Stride(); ++x)
                if (!(Memory(x, y) == Px('z')))
                    return false;
        return true;
    }

private:
    std::vector<CColourRgba> m_memory;
};

CQuorvixImage Letters(std::uint32_t width, std::uint32_t height, const std::string& letters)
{
    CQuorvixImage image(width, height);
    // The letters start over when there are fewer than pixels: 3 x 2 of "abcz" is "abc" above
    // "zab". They must not be empty, since the index is taken modulo their number.
    for (std::uint32_t i = 0; i < width * height; ++i)
        image.SetPixelAt(i, Px(letters[i % letters.size()]));
    return image;
}

TEST(TextureAdapter, MapsViewPixelsThroughTheOutermostBuffer)
{
    CQuorvixImage screen(100, 100);
    CTextureAdapter whole(screen);
    CTextureAdapter view(CRect(10, 20, 30, 40), whole);
    EXPECT_EQ(view.GetWidth(), 30);
    EXPECT_EQ(view.GetHeight(), 40);
    // The region joins the view's own position with the size of the outermost buffer, so it says
    // 100 x 100 although the view is 30 x 40.
    EXPECT_EQ(view.GetRegion(), CRect(10, 20, 100, 100));

    view.SetPixelXY(0, 0, Px('a'));
    view.SetPixelAtPoint(CPoint(29, 39), Px('b'));
    // View pixel 0,0 is screen pixel 10,20, index 20 * 100 + 10 = 2010. View pixel 29,39 is screen
    // pixel 39,59, index 5939.
    EXPECT_EQ(screen.GetPixelAt(2010), Px('a'));
    EXPECT_EQ(screen.GetPixelAt(5939), Px('b'));
    EXPECT_EQ(view.GetPixelAt(29 + 39 * 30), Px('b'));

    // A rectangle is measured in the screen, not relative to the parent view.
    CTextureAdapter outer(CRect(10, 20, 60, 60), whole);
    // Measured from the parent view this would start at 60,70; the pixel below is expected at
    // 50,50.
    CTextureAdapter inner(CRect(50, 50, 10, 10), outer);
    inner.SetPixelAt(0, Px('c'));
    EXPECT_EQ(screen.GetPixelAt(50 * 100 + 50), Px('c'));
    ASSERT_NE(inner.GetRow(1), nullptr);
    EXPECT_EQ(inner.GetRow(1), screen.GetRow(51) + 50);
}

TEST(TextureAdapter, AnswersFallbacksOutsideTheView)
{
    CQuorvixImage screen = Letters(10, 10, "a");
    CTextureAdapter whole(screen);
    CTextureAdapter view(CRect(2, 2, 4, 4), whole);
    // The cast turns -1 into the largest unsigned value. Reads by coordinate answer a clear pixel
    // outside the view, but reads by index answer black: a 4 x 4 view has the indexes 0 to 15, so
    // 16 is the first one outside.
    EXPECT_EQ(view.GetPixelXY(std::uint32_t(-1), 0), kClear);
    EXPECT_EQ(view.GetPixelAtPoint(CPoint(-1, 0)), kClear);
    EXPECT_EQ(view.GetPixelAtPoint(CPoint(4, 0)), kClear);
    EXPECT_EQ(view.GetPixelAt(16), kBlack);
    EXPECT_EQ(view.GetPixelAt(15), Px('a'));
    EXPECT_EQ(view.GetRow(4), nullptr);
    // View pixel 4,0 would be screen pixel 6,2, which exists, so a write that only respected the
    // screen's edge would be seen in the comparison below.
    view.SetPixelXY(4, 0, Px('b'));
    view.SetPixelAt(16, Px('b'));
    view.SetPixelAtPoint(CPoint(0, -1), Px('b'));
    EXPECT_EQ(Describe(screen), Describe(Letters(10, 10, "a")));
}

// Views whose rectangle reaches past their parent view or past the screen
// touch only the pixels that lie inside both, whatever is drawn into them.
TEST(TextureAdapter, ViewsNeverReachPastTheirParentOrTheScreen)
{
    struct Case
    {
        const char* name;
        CRect parent;
        CRect child;
        CRect touched; // what the child may change, in screen coordinates
    };
    // The touched part is the overlap of child, parent and screen. "left of parent": child columns
    // -3 to 3 and parent columns 2 to 9 share 2 and 3. "parent off screen": the child spans
    // columns -4 to 15 and rows 8 to 27, the parent begins at row 9 and the screen ends at 11,
    // which leaves columns 0 to 11 and rows 9 to 11.
    const Case cases[] = {
        {"inside", CRect(2, 2, 8, 8), CRect(3, 4, 2, 3), CRect(3, 4, 2, 3)},
        {"left of parent", CRect(2, 2, 8, 8), CRect(-3, 3, 7, 2), CRect(2, 3, 2, 2)},
        {"above parent", CRect(2, 2, 8, 8), CRect(3, -4, 2, 9), CRect(3, 2, 2, 3)},
        {"right of parent", CRect(2, 2, 8, 8), CRect(8, 3, 9, 2), CRect(8, 3, 2, 2)},
        {"below parent", CRect(2, 2, 8, 8), CRect(3, 9, 2, 9), CRect(3, 9, 2, 1)},
        {"around parent", CRect(2, 2, 8, 8), CRect(-5, -5, 30, 30), CRect(2, 2, 8, 8)},
        {"beside parent", CRect(2, 2, 8, 8), CRect(11, 2, 3, 3), CRect(0, 0, 0, 0)},
        {"parent off screen", CRect(-6, 9, 30, 30), CRect(-4, 8, 20, 20), CRect(0, 9, 12, 3)},
        {"empty", CRect(2, 2, 8, 8), CRect(4, 4, 0, 3), CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQuorvixImage screen = Letters(12, 12, "a");
        CTextureAdapter whole(screen);
        CTextureAdapter parent(c.parent, whole);
        CTextureAdapter child(c.child, parent);

        // Everything that writes into an image, each reaching well past the view.
        const CQuorvixImage big = Letters(40, 40, "b");
                CopyImageRows(child, big);
        child.FillRows(Px('b'), false);
        child.CopyImageAt(CPoint(-10, -10), big, false);
        child.BlendImageAt(CPoint(-10, -10), big);
        child.FillRect(Px('b'), CRect(-10, -10, 60, 60));
        child.DrawLine(-20, -20, 50, 50, Px('b'));
        for (int y = -20; y < 50; ++y)
            for (int x = -20; x < 50; ++x) {
                child.SetPixelAtPoint(CPoint(x, y), Px('b'));
                // Negative loop values become very large unsigned coordinates here, so an offset
                // added to them could wrap round into the view.
                child.SetPixelXY(std::uint32_t(x), std::uint32_t(y), Px('b'));
            }
        // The largest child has 30 x 30 = 900 pixels, so these indexes run far past the end of
        // each view.
        for (std::uint32_t i = 0; i < 3000; ++i)
            child.SetPixelAt(i, Px('b'));

        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool touched = c.touched.Contains(CPoint(x, y));
                EXPECT_EQ(Describe(screen.GetPixelXY(x, y)), touched ? "b" : "a") << x << "," << y;
            }
    }
}

// A view cut off at its left edge cannot hand out whole rows; row copies and
// fills still reach its visible part, at the right place.
TEST(TextureAdapter, RowCopiesReachTheVisiblePartOfAViewCutOnTheLeft)
{
    CQuorvixImage screen(4, 2);
    screen.Fill(Px('z'), false);
    CTextureAdapter whole(screen);
    // View columns 0 and 1 fall left of the screen; columns 2 to 4 land on screen columns 0 to 2,
    // and screen column 3 is outside the view.
    CTextureAdapter view(CRect(-2, 0, 5, 2), whole);
    EXPECT_EQ(view.GetRow(0), nullptr);
    EXPECT_EQ(view.GetWidth(), 5);

    CopyImageRows(view, Letters(5, 1, "abcde"));
    // The source has a single row, so the second screen row keeps its old pixels.
    EXPECT_EQ(Describe(screen), Expected(4, 2, {"c d e z", "z z z z"}));
    // Coordinates still count from the hidden left edge: column 2 is the first one on the screen,
    // and column 1 reads as clear.
    EXPECT_EQ(view.GetPixelXY(2, 0), Px('c'));
    EXPECT_EQ(view.GetPixelXY(1, 0), kClear);

    FillImageRows(view, Px('f'));
    EXPECT_EQ(Describe(screen), Expected(4, 2, {"f f f z", "f f f z"}));
}

TEST(TextureAdapter, CopyImageRowsCopiesTheCommonPart)
{
    CQuorvixImage target(3, 3);
    // The source is narrower and taller than the target, so two columns and three rows are shared:
    // "g h" is dropped and the third column keeps what the new image held.
    CopyImageRows(target, Letters(2, 4, "abcdefgh"));
    EXPECT_EQ(Describe(target), Expected(3, 3, {"a b B", "c d B", "e f B"}));
}

TEST(Texture, HonoursALockedPitchLongerThanTheRow)
{
    PaddedTexture texture(3, 2);
    ASSERT_TRUE(texture.Lock());
    EXPECT_EQ(texture.GetPitch(), 24);

    // With rows of 6 pixels this is buffer position 1 * 6 + 2 = 8.
    texture.SetPixelXY(2, 1, Px('a'));
    EXPECT_EQ(texture.Memory(2, 1), Px('a'));
    EXPECT_EQ(texture.GetRow(1), texture.GetRow(0) + texture.Stride());
    EXPECT_EQ(texture.GetPixelAt(5), Px('a'));
    // Pixel indexes leave out the padding: index 3 is the first pixel of the second row, although
    // it lies at position 6 of the buffer.
    texture.SetPixelAt(3, Px('b'));
    EXPECT_EQ(texture.Memory(0, 1), Px('b'));

    CTextureAdapter whole(texture);
    // The rectangle reaches over the padding columns and below the last row; only columns 1 and 2
    // of both rows belong to the texture. Of the three writes that follow, "d" covers everything
    // and "e" then replaces it inside the view, which gives "d e e".
    CTextureAdapter view(CRect(1, 0, 5, 5), whole);
    view.FillRows(Px('c'), false);
    CopyImageRows(whole, Letters(3, 2, "d"));
    view.CopyImageAt(CPoint(0, 0), Letters(9, 9, "e"), false);
    EXPECT_TRUE(texture.PaddingUntouched());
    EXPECT_EQ(Describe(texture), Expected(3, 2, {"d e e", "d e e"}));
    texture.Unlock();
    EXPECT_FALSE(texture.IsLocked());
    EXPECT_EQ(texture.GetRow(0), nullptr);
}

TEST(Texture, ImagesCopiedFromAndComparedWithALockedTextureFollowItsPitch)
{
    PaddedTexture texture(3, 2);
    ASSERT_TRUE(texture.Lock());
    const CQuorvixImage letters = Letters(3, 2, "abcdef");
    CopyImageRows(texture, letters);

    CQuorvixImage copy;
    // Copying and comparing have to step by the pitch. Read as one run, the second row would begin
    // in the padding and give "zzz" instead of "def".
    copy.Assign(texture);
    EXPECT_EQ(Describe(copy), Expected(3, 2, {"a b c", "d e f"}));
    EXPECT_TRUE(copy.Equals(texture));
    EXPECT_TRUE(letters.Equals(texture));
    EXPECT_FALSE(Letters(3, 2, "abcdeg").Equals(texture));
    // Only the padding differs from the row the texture would hold without it.
    EXPECT_FALSE(Letters(3, 2, "abcz").Equals(texture));
    texture.Unlock();
}

TEST(Texture, RefusesLockedMemoryThatCannotHoldItsRows)
{
    PaddedTexture texture(3, 2);
    // A row of 3 pixels needs 12 bytes: 0 and 8 are too short, 13 is no whole number of 4-byte
    // pixels, and -12 is negative.
    for (int pitch : {0, 8, 13, -12}) {
        SCOPED_TRACE(pitch);
        EXPECT_FALSE(texture.LockWithPitch(pitch));
        EXPECT_FALSE(texture.IsLocked());
        // A write to a texture without attached memory has to be ignored; the buffer is checked
        // after the loop.
        texture.SetPixelXY(0, 0, Px('a'));
        EXPECT_EQ(texture.GetRow(0), nullptr);
    }
    EXPECT_EQ(texture.Memory(0, 0), Px('z'));
}

// SDL's software renderer drawing into a surface: what a texture shows can
// be read back without a screen.
class TextureWithRenderer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(m_surface, nullptr) << SDL_GetError();
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        // googletest calls TearDown even when an assertion ended SetUp early, so either pointer
        // may still be null. The renderer goes first because it draws into the surface.
        if (m_renderer != nullptr)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface != nullptr)
            SDL_FreeSurface(m_surface);
    }
    CColourRgba Shown(int x, int y) const { return CSurface::GetPixel(m_surface, x, y); }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

TEST_F(TextureWithRenderer, CreateMakesATextureOncePerSize)
{
    CTexture texture;
    EXPECT_FALSE(texture.Lock());
    // The count is shared by all textures of the program, so only its change from here on means
    // something.
    const unsigned before = CTexture::GetCreatedCount();

    EXPECT_TRUE(texture.Create(16, 8, m_renderer));
    ASSERT_NE(texture.GetTexture(), nullptr);
    Uint32 format = 0;
    int access = 0;
    SDL_QueryTexture(texture.GetTexture(), &format, &access, nullptr, nullptr);
    EXPECT_EQ(format, Uint32(SDL_PIXELFORMAT_ABGR8888));
    EXPECT_EQ(access, int(SDL_TEXTUREACCESS_STREAMING));
    // False here means that nothing new was made: the texture already has this size and stays.
    EXPECT_FALSE(texture.Create(16, 8, m_renderer));
    EXPECT_EQ(CTexture::GetCreatedCount(), before + 1);

    // An empty size drops the texture held before, yet the height asked for is still reported.
    EXPECT_FALSE(texture.Create(0, 5, m_renderer));
    EXPECT_EQ(texture.GetTexture(), nullptr);
    EXPECT_EQ(texture.GetWidth(), 0);
    EXPECT_EQ(texture.GetHeight(), 5);
    EXPECT_FALSE(texture.Create(4, 4, nullptr));
    EXPECT_EQ(CTexture::GetCreatedCount(), before + 1);
}

TEST_F(TextureWithRenderer, CreateReportsATextureSdlCannotMake)
{
    CTexture texture;
    ASSERT_TRUE(texture.Create(4, 4, m_renderer));
    const unsigned before = CTexture::GetCreatedCount();
    // A 4 x 4 texture exists at this point; the failed call must not leave it behind with a size
    // that no longer fits the request.
    EXPECT_FALSE(texture.Create(-4, 4, m_renderer));
    EXPECT_EQ(texture.GetTexture(), nullptr);
    EXPECT_EQ(texture.GetWidth(), 0);
    EXPECT_EQ(CTexture::GetCreatedCount(), before);
    // No frame can be drawn into it: the lock fails and nothing is reachable.
    EXPECT_FALSE(texture.Lock());
    EXPECT_EQ(texture.GetRow(0), nullptr);
}

TEST_F(TextureWithRenderer, PixelsReachTheScreenInTheirOwnColours)
{
    CQuorvixImage image(16, 8);
    // The three channels differ, and one pure red and one pure blue pixel are added, so swapped
    // channels would show.
    image.Fill(CColourRgba(200, 100, 50, 255), false);
    image.SetPixelXY(3, 2, CColourRgba(255, 0, 0, 255));
    image.SetPixelXY(4, 2, CColourRgba(0, 0, 255, 255));
    CTexture texture(m_renderer, image);
    ASSERT_NE(texture.GetTexture(), nullptr);
    EXPECT_EQ(texture.GetWidth(), 16);
    EXPECT_FALSE(texture.IsLocked());

    // Texture and surface are both 16 x 8, so the copy over the whole target maps pixel to pixel
    // without scaling.
    ASSERT_EQ(SDL_RenderCopy(m_renderer, texture.GetTexture(), nullptr, nullptr), 0);
    EXPECT_EQ(Shown(0, 0), CColourRgba(200, 100, 50, 255));
    EXPECT_EQ(Shown(3, 2), CColourRgba(255, 0, 0, 255));
    EXPECT_EQ(Shown(4, 2), CColourRgba(0, 0, 255, 255));
}

TEST_F(TextureWithRenderer, AFrameDrawnIntoTheLockedTextureIsShown)
{
    CTexture screen;
    ASSERT_TRUE(screen.Create(16, 8, m_renderer));
    ASSERT_TRUE(screen.Lock());
    // SDL may hand out rows longer than the 64 bytes that 16 pixels need.
    EXPECT_GE(screen.GetPitch(), 16 * 4);
    CTextureAdapter whole(screen);
    CTextureAdapter view(CRect(0, 0, 16, 8), whole);
    view.FillRows(CColourRgba(0, 255, 0, 255), false);
    // The rectangle would reach to 18,10, but the texture ends at 15,7, so just the 2 x 2 pixels
    // in the corner turn red.
    CTextureAdapter corner(CRect(14, 6, 5, 5), view);
    corner.FillRows(CColourRgba(255, 0, 0, 255), false);
    // SDL takes over the drawn pixels on unlocking, so this has to come before the render copy.
    screen.Unlock();

    ASSERT_EQ(SDL_RenderCopy(m_renderer, screen.GetTexture(), nullptr, nullptr), 0);
    EXPECT_EQ(Shown(0, 0), CColourRgba(0, 255, 0, 255));
    EXPECT_EQ(Shown(13, 7), CColourRgba(0, 255, 0, 255));
    EXPECT_EQ(Shown(14, 6), CColourRgba(255, 0, 0, 255));
    EXPECT_EQ(Shown(15, 7), CColourRgba(255, 0, 0, 255));
}

TEST(Texture, StaysEmptyWithoutARenderer)
{
    CTexture texture(nullptr, CQuorvixImage(4, 4));
    EXPECT_EQ(texture.GetTexture(), nullptr);
    EXPECT_EQ(texture.GetWidth(), 0);
    EXPECT_FALSE(texture.Lock());
}

} // namespace

// A texture in an opaque format of the window's own shows every pixel, of
// every colour value and alpha, as the blended texture shows it over black.
class OpaqueTextureTest : public ::testing::TestWithParam<Uint32>
{
protected:
    // One column for each value of a byte and one row for each alpha.
    static constexpr int kSide = 256;

    void SetUp() override
    {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(m_surface, nullptr) << SDL_GetError();
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
        // Every value in every alpha: the value across, the alpha down.
        m_image.Resize(kSide, kSide, true);
        // The channels run differently so that a mix-up shows: green falls as red rises, and blue
        // wraps at 256. Value 100 gives red 100, green 155 and blue 700 - 512 = 188.
        for (std::uint32_t alpha = 0; alpha < kSide; ++alpha)
            for (std::uint32_t value = 0; value < kSide; ++value)
                m_image.SetPixelXY(value, alpha,
                                   CColourRgba(std::uint8_t(value), std::uint8_t(255 - value),
                                               std::uint8_t(value * 7), std::uint8_t(alpha)));
    }
    void TearDown() override
    {
        if (m_renderer != nullptr)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface != nullptr)
            SDL_FreeSurface(m_surface);
    }
    // What the surface shows after a clear and a copy of the texture.
    std::vector<CColourRgba> Shown(CTexture& texture)
    {
        // Without the clear a blended texture would mix with whatever an earlier copy left on the
        // surface.
        EXPECT_EQ(SDL_RenderClear(m_renderer), 0);
        EXPECT_EQ(SDL_RenderCopy(m_renderer, texture.GetTexture(), nullptr, nullptr), 0);
        std::vector<CColourRgba> pixels;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                pixels.push_back(CSurface::GetPixel(m_surface, x, y));
        return pixels;
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    CQuorvixImage m_image;
};

TEST_P(OpaqueTextureTest, ShowsEveryPixelAsTheBlendedTextureDoesOverBlack)
{
    CTexture blended;
    ASSERT_TRUE(blended.Create(kSide, kSide, m_renderer));
    ASSERT_TRUE(blended.Lock());
    CopyImageRows(blended, m_image);
    blended.Unlock();
    const std::vector<CColourRgba> expected = Shown(blended);

    CTexture opaque(GetParam());
    EXPECT_EQ(opaque.GetPixelFormat(), GetParam());
    EXPECT_FALSE(opaque.IsBlended());
    ASSERT_TRUE(opaque.Create(kSide, kSide, m_renderer));
    EXPECT_FALSE(opaque.Lock()) << "an opaque texture is not drawn into";
    ASSERT_TRUE(opaque.Upload(m_image, CRect(0, 0, kSide, kSide)));
    const std::vector<CColourRgba> shown = Shown(opaque);
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    // Every differing pixel is counted, but only the first five are reported. Pixels are listed
    // row by row, so the remainder by 256 is the value and the quotient is the alpha.
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (!(shown[i] == expected[i]) && differing++ < 5)
            ADD_FAILURE() << "value " << i % kSide << " alpha " << i / kSide;
    EXPECT_EQ(differing, 0);
}

// Uploads of every width from 1 up, at every offset a strip then starts at,
// of an image whose alpha changes from pixel to pixel (opaque at every third
// and in runs of them), show every pixel as the blended texture does over
// black: the pixels a wide row takes several at a time, opaque or not, and
// its last few one by one come out alike.
TEST_P(OpaqueTextureTest, StripsOfAnyWidthShowAsTheBlendedTextureDoesOverBlack)
{
    CQuorvixImage mixed(kSide, kSide);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x) {
            // Besides every third column, one block of 8 columns in four is opaque, and the blocks
            // shift with each row: row 0 has columns 0 to 7 and 32 to 39, row 3 has columns 8 to
            // 15.
            const bool opaque = x % 3 == 0 || (x / 8 + y) % 4 == 0;
            mixed.SetPixelXY(x, y,
                             CColourRgba(std::uint8_t(x), std::uint8_t(255 - y), std::uint8_t(x * 5 + y),
                                         opaque ? 255 : std::uint8_t(x * 11 + y * 3)));
        }
    CTexture blended;
    ASSERT_TRUE(blended.Create(kSide, kSide, m_renderer));
    ASSERT_TRUE(blended.Lock());
    CopyImageRows(blended, mixed);
    blended.Unlock();
    const std::vector<CColourRgba> expected = Shown(blended);

    CTexture strips(GetParam());
    ASSERT_TRUE(strips.Create(kSide, kSide, m_renderer));
    // The strips lie side by side without a gap: width 1 at 0, 2 at 1, 3 at 3, 4 at 6. Width 22
    // starts at 231, and the next one, at 253, is cut to the 3 columns left.
    for (int x = 0, width = 1; x < kSide; x += width, ++width)
        ASSERT_TRUE(strips.Upload(mixed, CRect(x, 0, std::min(width, kSide - x), kSide)));
    const std::vector<CColourRgba> shown = Shown(strips);
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (!(shown[i] == expected[i]) && differing++ < 5)
            ADD_FAILURE() << "x " << i % kSide << " y " << i / kSide;
    EXPECT_EQ(differing, 0);
}

TEST_P(OpaqueTextureTest, AnUploadWritesOnlyItsRectangleClippedToTheTexture)
{
    CTexture opaque(GetParam());
    ASSERT_TRUE(opaque.Create(kSide, kSide, m_renderer));
    CQuorvixImage red(kSide, kSide);
    red.Fill(CColourRgba(255, 0, 0, 255), false);
    ASSERT_TRUE(opaque.Upload(red, CRect(0, 0, kSide, kSide)));
    CQuorvixImage blue(kSide, kSide);
    blue.Fill(CColourRgba(0, 0, 255, 255), false);
    // Columns 250 to 269 are asked for, but the texture ends at 255, so columns 250 to 255 of rows
    // 10 to 14 turn blue. The checks below take two corners of this area and the pixels just left
    // of, above and below it.
    ASSERT_TRUE(opaque.Upload(blue, CRect(250, 10, 20, 5)));
    // A rectangle wholly outside the texture counts as success, not as a failed upload.
    EXPECT_TRUE(opaque.Upload(blue, CRect(300, 300, 5, 5))) << "nothing to write";
    const std::vector<CColourRgba> shown = Shown(opaque);
    auto at = [&](int x, int y) { return shown[std::size_t(y) * kSide + std::size_t(x)]; };
    EXPECT_EQ(at(250, 10), CColourRgba(0, 0, 255, 255));
    EXPECT_EQ(at(255, 14), CColourRgba(0, 0, 255, 255));
    EXPECT_EQ(at(249, 10), CColourRgba(255, 0, 0, 255));
    EXPECT_EQ(at(250, 15), CColourRgba(255, 0, 0, 255));
    EXPECT_EQ(at(250, 9), CColourRgba(255, 0, 0, 255));
}

// Both formats have 32 bits without alpha and differ in the order of red and blue, so each test
// runs once for either order.
INSTANTIATE_TEST_SUITE_P(Formats, OpaqueTextureTest,
                         ::testing::Values(Uint32(SDL_PIXELFORMAT_RGB888), Uint32(SDL_PIXELFORMAT_BGR888)));

TEST(Texture, AnyOtherFormatIsTheDrawingFormat)
{
    // Only the two formats above make an opaque texture; others fall back to the blended drawing
    // format, even one that has alpha itself.
    EXPECT_EQ(CTexture(SDL_PIXELFORMAT_RGB565).GetPixelFormat(), CTexture::kPixelFormat);
    EXPECT_TRUE(CTexture(SDL_PIXELFORMAT_ARGB8888).IsBlended());
    EXPECT_TRUE(CTexture().IsBlended());
}
