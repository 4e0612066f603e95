// The manufacturer files the tests patch: each model reads with the
// footprint, cells, class and features the fixture tests rely on.
#include "support/TestPersonalities.h"

#include "engine/personality/PersModel.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testpersonalities;

namespace {

// Resolves the reference texts used by the fixture tests and checks what each one reads as. A
// table of cases drives the first test, the second goes down into the cells of the pixel bars, and
// the third loads the shipped folder beside the test folder. Each test builds its own library, so
// none depends on another.
struct ContentCase
{
    const char* text;
    uint32_t channels;
    uint32_t subs;
    uint32_t fixtureClass;
    const char* labelPrefix;
    bool virtualDimmer;
    std::vector<uint32_t> features;
};

TEST(TestPersonalities, EveryModelReadsAsTheTestsExpect)
{
    TestPersonalityLibrary library;
    // The listed features must be present, but others may be too, as the loop only asks for these.
    // The bars' footprints fit one channel for the bar and three for each cell: 1 + 4 * 3 = 13, 1
    // + 8 * 3 = 25 and 1 + 12 * 3 = 37.
    const std::vector<ContentCase> cases = {
        {kRgbPar, 3, 0, FixtureClass::Led, "par", true, {Feature::ColourRgb}},
        {kSpot16, 16, 0, FixtureClass::YokeSpot, "spot", false,
         {Feature::Position, Feature::Speed, Feature::Dimmer, Feature::Shutter, Feature::Colour1, Feature::Gobo1,
          Feature::Gobo1Rotation, Feature::Prism, Feature::Focus, Feature::Zoom, Feature::Iris, Feature::Frost,
          Feature::LampOn, Feature::Reset}},
        {kHead20, 20, 0, FixtureClass::YokeWash, "yoke", false,
         {Feature::Position, Feature::Speed, Feature::Dimmer, Feature::ColourCmy, Feature::Colour1, Feature::Ctc, Feature::Gobo1,
          Feature::Prism, Feature::PrismRotation, Feature::Focus, Feature::Zoom, Feature::Frost}},
        {kBar4, 13, 4, FixtureClass::Panel, "panel", false, {Feature::Dimmer}},
        {kBar8, 25, 8, FixtureClass::Panel, "panel", false, {Feature::Dimmer}},
        {kBar12, 37, 12, FixtureClass::Panel, "panel", false, {Feature::Dimmer}},
    };
    for (const ContentCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const CPersReference reference = library.Resolve(c.text);
        // The model is dereferenced further down, so an unresolved text ends the test here.
        ASSERT_TRUE(reference.IsValid());
        EXPECT_EQ(reference.GetText(), c.text);
        EXPECT_EQ(reference.GetCountChannel(), c.channels);
        EXPECT_EQ(reference.GetCountSub(), c.subs);
        EXPECT_EQ(reference.GetClass(), c.fixtureClass);
        EXPECT_EQ(reference.GetModel()->GetFixtureLabel(), c.labelPrefix);
        EXPECT_EQ(reference.NeedsVirtualDimmer(), c.virtualDimmer);
        for (uint32_t feature : c.features)
            EXPECT_TRUE(reference.HasFeature(feature)) << "feature " << feature;
    }
}

TEST(TestPersonalities, PixelBarCellsArePixelsWithTheirOwnColour)
{
    TestPersonalityLibrary library;
    for (const char* text : {kBar4, kBar8, kBar12})
    {
        SCOPED_TRACE(text);
        CPersReference reference = library.Resolve(text);
        ASSERT_TRUE(reference.IsValid());
        // The colour belongs to the cells and not to the bar as a whole. The cell counts are
        // pinned by the test above; with no cells the loop below would check nothing.
        EXPECT_FALSE(reference.HasFeature(Feature::ColourRgb));
        for (uint32_t cell = 0; cell < reference.GetCountSub(); ++cell)
        {
            // SetSub changes the reference it is called on, so each cell works on a copy and the
            // bar's own reference stays whole.
            CPersReference sub = reference;
            sub.SetSub(reference.GetModel()->GetSub(reference.GetMode(), static_cast<int>(cell)));
            ASSERT_NE(sub.GetSub(), nullptr);
            EXPECT_EQ(sub.GetClass(), FixtureClass::Pixel);
            EXPECT_TRUE(sub.HasFeature(Feature::ColourRgb));
        }
    }
}

TEST(TestPersonalities, ShippedFilesLoadBesideTheTestOnes)
{
    TestPersonalityLibrary library(nullptr, {TestFolder(), ShippedFolder()});
    EXPECT_TRUE(library.Resolve(kSpot16).IsValid());
    EXPECT_TRUE(library.Resolve("\"Generic\" \"RGB\" \"3 channel\" \"-1\"").IsValid());
    // The default library must not resolve the same text, which shows that the match above came
    // from the shipped folder.
    EXPECT_FALSE(TestPersonalityLibrary().Resolve("\"Generic\" \"RGB\" \"3 channel\" \"-1\"").IsValid());
}

} // namespace
