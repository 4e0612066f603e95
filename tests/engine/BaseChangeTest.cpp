/*
 * Checks how a change's attribute decides the minimum of its value: -1 for rotation attributes, 0
 * for the others. The range is set at construction and does not follow a later replacement of the
 * attribute until ApplyRotationRange is called. A change also holds a palette index beside its
 * value, and setting one leaves the other alone.
 */
#include "engine/BaseChange.h"

#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A change as the programmer, cue and palette changes hold one; the palette
// change's file reader replaces the attribute after construction.
class TestChange : public CBaseChange
{
public:
    explicit TestChange(uint32_t attribute)
        : CBaseChange(attribute)
    {
    }
    // Writes the member alone, so the value keeps the minimum of the constructor's attribute.
    void ReplaceAttribute(uint32_t attribute) { m_attribute = attribute; }
    void SetOwnValue(const CArgument& value) { m_value = value; }
    void SetPaletteIndex(int32_t palette) { m_palette = palette; }
};

TEST(BaseChange, ANewChangeHasNoValueAndNoPalette)
{
    TestChange change(Feature::Dimmer);
    EXPECT_EQ(change.GetAttribute(), Feature::Dimmer);
    // -1 stands for no palette, as 0 and up can be indices.
    EXPECT_EQ(change.GetPalette(), -1);
    EXPECT_EQ(change.GetValue().GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(change.GetValue().GetMinimum(), 0.0f);
}

TEST(BaseChange, RotationAttributesRunFromMinusOne)
{
    // The bound is inclusive, so kCount itself is tried too. Feature 28, for example, must give -1
    // and 29 must give 0.
    for (uint32_t feature = 0; feature <= Feature::kCount; ++feature) {
        const bool rotation = feature == 28 || feature == 30 || feature == 32 || feature == 39 || feature == 49;
        TestChange change(feature);
        EXPECT_EQ(CBaseChange::IsRotationFeature(feature), rotation) << feature;
        EXPECT_EQ(change.GetValue().GetMinimum(), rotation ? -1.0f : 0.0f) << feature;
    }
}

TEST(BaseChange, ReplacedAttributeTakesItsRangeOnRequest)
{
    struct Case {
        uint32_t replacement;
        float minimum;
    };
    const std::vector<Case> cases = {
        {Feature::Barrel, -1.0f},
        {Feature::Display, 0.0f},  // leaves the minimum as it was
        {Feature::Gobo2Rotation, -1.0f},
    };
    for (const Case& c : cases) {
        // Gobo1 is no rotation attribute, so each case starts from a minimum of 0, and a -1
        // afterwards can only come from ApplyRotationRange.
        TestChange change(Feature::Gobo1);
        change.ReplaceAttribute(c.replacement);
        EXPECT_EQ(change.GetValue().GetMinimum(), 0.0f);
        change.ApplyRotationRange();
        EXPECT_EQ(change.GetAttribute(), c.replacement);
        EXPECT_EQ(change.GetValue().GetMinimum(), c.minimum) << c.replacement;
    }
}

TEST(BaseChange, AChangeFromAPaletteKeepsItsOwnValueToo)
{
    TestChange change(Feature::ColourRgb);
    change.SetOwnValue(CArgument::CArgumentOfFloat(0.5f));
    change.SetPaletteIndex(12);
    EXPECT_EQ(change.GetPalette(), 12);
    EXPECT_EQ(change.GetValue().GetKind(), ArgumentKind::Float);
    EXPECT_EQ(change.GetValue().GetFloat(), 0.5f);
}

} // namespace
