// The sub-fixture tile inside a fixture block, drawn at many sizes: a
// sub-fixture that shows its number does so only from 21 x 31 pixels up,
// and a pixel cell, which one attribute tile covers, never does.
#include "OperatorRig.h"

#include "gui/windows/operator/BlockFixtureSub.h"
#include "proxy/fixtures/PrxFixture.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>

namespace {

using operator_test::OperatorRig;

// Two heads on one yoke each: sub-fixtures of an ordinary class.
constexpr const char* kTwinHead = "\"Test Twin Heads\" \"Twin Head\" \"Twin\" \"-1\"";
const CColourRgba kUntouched(1, 2, 3, 255);

class BlockFixtureSubTest : public ::testing::Test
{
protected:
    CBlockFixtureSub* Tile(CPrxFixtureSub* sub)
    {
        auto* tile = new CBlockFixtureSub(&o.root, &o.rig.hub);
        o.root.AddChild(tile);
        tile->SetFixture(sub);
        return tile;
    }

    // What the tile draws at that size over a target of an untouched colour.
    static CQuorvixImage Drawn(CBlockFixtureSub* tile, std::int32_t w, std::int32_t h)
    {
        tile->SetSize(w, h);
        tile->Layout();
        CQuorvixImage view(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
        view.Fill(kUntouched, false);
        tile->Draw(view);
        return view;
    }

    static bool Untouched(const CQuorvixImage& view)
    {
        for (std::uint32_t i = 0; i < view.GetPixelCount(); ++i)
            if (view.GetPixelAt(i) != kUntouched)
                return false;
        return true;
    }

    OperatorRig o;
};

TEST_F(BlockFixtureSubTest, TheNumberShowsFrom21By31PixelsUp)
{
    ASSERT_TRUE(o.Patch({{kTwinHead, 1}, {testpersonalities::kBar4, 1}}));
    CPrxFixture* twin = o.Patched(0);
    ASSERT_EQ(twin->GetSubCount(), 2);
    CBlockFixtureSub* first = Tile(twin->GetSub(0));
    CBlockFixtureSub* second = Tile(twin->GetSub(1));
    CBlockFixtureSub* cell = Tile(o.Patched(1)->GetSub(0));
    o.root.SetVisible(true);
    ASSERT_EQ(first->GetClass(), std::uint32_t(FixtureClass::YokeSpot));
    ASSERT_EQ(cell->GetClass(), std::uint32_t(FixtureClass::Pixel));

    struct Case
    {
        std::int32_t w;
        std::int32_t h;
        bool number;
    };
    const Case cases[] = {
        {20, 31, false}, {21, 30, false}, {20, 30, false}, {20, 200, false}, {300, 30, false}, {3, 3, false},
        {21, 31, true},  {22, 31, true},  {21, 32, true},  {21, 67, true},   {21, 68, true},   {120, 90, true},
    };
    for (const Case& c : cases) {
        const CQuorvixImage one = Drawn(first, c.w, c.h);
        const CQuorvixImage two = Drawn(second, c.w, c.h);
        if (c.number) {
            EXPECT_FALSE(Untouched(one)) << c.w << " x " << c.h;
            // The two tiles differ only in their numbers, "1" and "2".
            EXPECT_TRUE(one.Differs(two)) << c.w << " x " << c.h << ": no number";
        } else {
            EXPECT_TRUE(Untouched(one)) << c.w << " x " << c.h << ": drawn below 21 x 31";
            EXPECT_TRUE(Untouched(two)) << c.w << " x " << c.h;
        }
        // A pixel cell leaves the block to its one tile at every size.
        EXPECT_TRUE(Untouched(Drawn(cell, c.w, c.h))) << c.w << " x " << c.h;
    }
}

} // namespace
