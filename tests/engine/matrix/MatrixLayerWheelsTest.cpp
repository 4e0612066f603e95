// The factory "Internal Matrix" a layer plays: its "Gobo 1" and "Gobo 2"
// wheels reach every page and pattern position by slot name, and its
// "Gobo 3" slots carry the mask pictures drawn over the layer.
#include "MatrixRig.h"

#include "engine/libraries/Gobo.h"
#include "engine/matrix/MatrixLayerCopy.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/patterns/PatternPage.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/MacroBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

using namespace matrixtest;

namespace {

constexpr int32_t kStaticFill = 0;

// Turns an index from zero into the name of its slot, counted from one with at least two digits: 0
// gives "NO_01" and 31 gives "NO_32".
std::string SlotName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "NO_%02d", index + 1);
    return name;
}

TEST(MatrixLayerWheels, PageAndPatternWheelsReachEveryPosition)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.matrix->AddLayer();
    ASSERT_NE(layer, nullptr);
    struct Case
    {
        int32_t attribute;
        int slots;
        // A pointer to the getter lets one loop check both wheels, each against the index its
        // attribute sets.
        uint32_t (CMatrixLayer::*index)() const;
    };
    // 32 is both the patterns a page holds and the pages the wheel offers.
    const Case cases[] = {
        {CMatrixLayer::kPage, 32, &CMatrixLayer::GetPageIndex},
        {CMatrixLayer::kPattern, static_cast<int>(CPatternPage::kMaxPatterns), &CMatrixLayer::GetPatternIndex},
    };
    for (const Case& c : cases) {
        CPersWheel* wheel = layer->GetPersonality().FindWheel(static_cast<uint32_t>(c.attribute));
        ASSERT_NE(wheel, nullptr) << c.attribute;
        ASSERT_EQ(wheel->GetCountSlot(), c.slots) << c.attribute;
        // Gathers the DMX values of the wheel's slots. An insert that fails means that two slots
        // claim the same value.
        std::set<int> values;
        // Last first, so every slot changes the index.
        for (int i = c.slots - 1; i >= 0; --i) {
            CPersSlot* slot = wheel->GetSlot(i);
            ASSERT_NE(slot, nullptr);
            EXPECT_NE(slot->GetGobo(), nullptr) << "every slot shows a picture: " << i;
            // The slot's DMX values are its own: the channel holds them all.
            ASSERT_EQ(slot->GetCountRange(), 1);
            for (int v = slot->GetRange(0)->GetMin(); v <= slot->GetRange(0)->GetMax(); ++v)
                EXPECT_TRUE(values.insert(v).second) << "value " << v << " shared on " << c.attribute;
            // Chooses the slot by its name alone. The layer has to turn the name back into the
            // index from zero, so "NO_32" must arrive as 31.
            rig.Set(layer, c.attribute, CArgument::CArgumentOfString(SlotName(i)));
            rig.Tick();
            EXPECT_EQ((layer->*c.index)(), static_cast<uint32_t>(i)) << c.attribute << " " << SlotName(i);
        }
        // No value was shared, so a total of 256 means the slots divide a whole 8-bit channel
        // among them, on average eight values each for 32 slots.
        EXPECT_EQ(values.size(), 256u) << c.attribute;
    }
}

// Matrix and layer are both 32 x 32, so a pixel of the mask and the pixel shown have the same
// coordinates and can be compared one to one.
TEST(MatrixLayerWheels, MaskSlotsDarkenTheLayerByTheirPicture)
{
    MatrixRig rig;
    rig.matrix->SetWidth(32);
    rig.matrix->SetHeight(32);
    CMatrixLayer* layer = rig.AddLayer(kStaticFill, CColourRgba(255, 200, 100));
    layer->SetWidth(32);
    layer->SetHeight(32);
    rig.Tick();
    ASSERT_EQ(rig.matrix->GetPixel(0, 0), CColourRgba(255, 200, 100, 255));
    CPersWheel* wheel = layer->GetPersonality().FindWheel(static_cast<uint32_t>(CMatrixLayer::kMask));
    ASSERT_NE(wheel, nullptr);
    // Slot 0 leaves the loop before the picture checks, so without a second slot none of them
    // would run.
    ASSERT_GE(wheel->GetCountSlot(), 2);

    // Holds the mask of the slot before, so each picture is compared with its neighbour's. Slot 0
    // never stores its mask, which leaves slot 1 to be compared with this default image.
    CQuorvixImage previous;
    for (int i = 0; i < wheel->GetCountSlot(); ++i) {
        rig.Set(layer, CMatrixLayer::kMask, CArgument::CArgumentOfString(SlotName(i)));
        rig.Tick();
        ASSERT_EQ(layer->GetMaskIndex(), static_cast<uint32_t>(i));
        const CQuorvixImage& mask = layer->GetGoboMask();
        ASSERT_EQ(mask.GetWidth(), 32);
        ASSERT_EQ(mask.GetHeight(), 32);
        uint32_t lit = 0;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                const CColourRgba m = mask.GetPixelXY(x, y);
                const CColourRgba shown = rig.matrix->GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
                if (i == 0) {
                    // The first slot leaves the layer unmasked.
                    ASSERT_EQ(shown, CColourRgba(255, 200, 100, 255)) << x << "," << y;
                    continue;
                }
                // Every byte is the smaller of the fill's and the mask's.
                const CColourRgba expected(std::min<uint8_t>(255, m.GetRed()), std::min<uint8_t>(200, m.GetGreen()),
                                           std::min<uint8_t>(100, m.GetBlue()), std::min<uint8_t>(255, m.GetAlpha()));
                // The mask caps each byte and does not scale it. A mask grey of 128 over this fill
                // gives 128, 128, 100: red and green are cut, while blue is already lower and
                // stays.
                ASSERT_EQ(shown, expected) << "slot " << i << " at " << x << "," << y;
                if (m.GetRed() > 127)
                    ++lit;
            }
        if (i == 0)
            continue;
        // The pictures are cut to a disc: the corners are dark, something is lit.
        EXPECT_EQ(mask.GetPixelXY(0, 0).GetRed(), 0) << i;
        EXPECT_EQ(mask.GetPixelXY(31, 31).GetRed(), 0) << i;
        // Neither an all-dark nor an all-lit picture passes: at least one pixel must be above
        // half, and not all 1024 of them.
        EXPECT_GT(lit, 0u) << i;
        EXPECT_LT(lit, 32u * 32u) << i;
        // Each slot has a picture of its own.
        EXPECT_TRUE(mask.Differs(previous)) << i;
        previous = mask;
    }

    // Back to the first slot: unmasked again.
    rig.Set(layer, CMatrixLayer::kMask, CArgument::CArgumentOfUnsigned(0));
    // This time the slot was given by number, and it has to lift the mask just as the name "NO_01"
    // does.
    rig.Tick();
    EXPECT_EQ(rig.matrix->GetPixel(0, 0), CColourRgba(255, 200, 100, 255));
}

// The copy does not touch a layer itself. It writes requests into a batch, and the layer changes
// only when these are posted to the engine.
TEST(MatrixLayerCopy, RebuildsALayerThroughItsRequests)
{
    MatrixRig rig;
    rig.matrix->AddLayer();
    CMatrixLayer* target = rig.matrix->AddLayer();
    // The height of 1500 is above the layer's limit on purpose: the copy carries it as it is, and
    // the layer cuts it to 1024 when the request arrives.
    const CMatrixLayerCopy copy(7, 1500, CPoint(-3, 4), "Sky, left");
    CMacroBatch batch;
    copy.AddMacros(batch, 1);
    ASSERT_EQ(batch.GetCount(), 4u);
    // The requests are expected in a fixed order: width, height, position, label. The checks of
    // the value kinds below rely on the same order.
    const int32_t commands[] = {520, 522, ECommand::ccSetPosition, ECommand::SetLabel};
    for (uint32_t i = 0; i < batch.GetCount(); ++i) {
        EXPECT_EQ(batch.Get(i).GetObjectType(), EObjectType::MatrixLayer) << i;
        EXPECT_EQ(batch.Get(i).GetCommand(), commands[i]) << i;
        // Index 1 is the one passed to AddMacros, so the requests go to the second layer and the
        // first has to keep its width of 20.
        EXPECT_EQ(batch.Get(i).GetIndex0(), 1) << i;
    }
    EXPECT_EQ(batch.Get(0).GetValue().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(batch.Get(1).GetValue().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(batch.Get(2).GetValue().GetKind(), ArgumentKind::Point);
    EXPECT_EQ(batch.Get(3).GetValue().GetKind(), ArgumentKind::String);
    for (uint32_t i = 0; i < batch.GetCount(); ++i)
        rig.Post(batch.Get(i));
    EXPECT_EQ(target->GetWidth(), 7);
    EXPECT_EQ(target->GetHeight(), 1024) << "the layer limits what the copy carries";
    EXPECT_EQ(target->GetPosition(), CPoint(-3, 4));
    EXPECT_EQ(target->GetLabel(), "Sky, left");
    EXPECT_EQ(rig.matrix->GetLayer(0)->GetWidth(), 20) << "the other layer is left alone";

    // Copies are values.
    CMatrixLayerCopy other = copy;
    EXPECT_EQ(other, copy);
    // Changing the label of one must not reach the other, and the label alone is enough to make
    // two copies unequal.
    other.SetLabel("Sky");
    EXPECT_NE(other, copy);
}

} // namespace
