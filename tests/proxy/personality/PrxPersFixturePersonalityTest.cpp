// A fixture personality whose mirrors are not there: it keeps the engine's
// text and flag, has nothing of its own, and tells different texts and
// libraries apart (the mirrored cases run end to end with the fixture
// proxies).
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/personality/PrxPersFixtureResolver.h"
#include "proxy/personality/PrxPersFixturePersonality.h"

#include <gtest/gtest.h>

namespace
{
const std::string kSpot = "\"Test Fixtures\" \"Spot 16\" \"-\" \"-1\"";
const std::string kBar = "\"Test Fixtures\" \"Pixel Bar 12\" \"8 Cells\" \"-1\"";

TEST(PrxPersFixturePersonality, WithoutMirrorsItKeepsTheTextAndHasNothingOfItsOwn)
{
    const CPrxPersFixtureResolver resolver(nullptr);
    const std::unique_ptr<CPrxFixturePersonality> personality = resolver.FromText(kBar, true);
    ASSERT_NE(personality, nullptr);
    EXPECT_EQ(personality->GetText(), kBar);
    EXPECT_TRUE(personality->IsUser());
    EXPECT_EQ(personality->GetChannelCount(), 0u);
    EXPECT_EQ(personality->GetCountSub(), 0u);
    EXPECT_TRUE(personality->GetSubjects().empty());
    for (int32_t attribute : {-1, 0, 3, 14, 60, 61, 1000})
    {
        EXPECT_FALSE(personality->HasFeature(attribute)) << attribute;
        if (attribute < 0 || attribute > 60)
        {
            EXPECT_EQ(personality->GetDefaultValue(attribute).GetKind(), CArgument().GetKind()) << attribute;
        }
    }
    EXPECT_FALSE(personality->BindModel(nullptr));
    EXPECT_FALSE(personality->BindMode(nullptr));
    personality->Forget(nullptr);
    // A sub-fixture's copy keeps the fixture's text until the model is there.
    EXPECT_EQ(personality->WithSub(3)->GetText(), kBar);
    EXPECT_FALSE(personality->Clone()->Differs(*personality));
}

TEST(PrxPersFixturePersonality, DifferentTextsOrLibrariesDiffer)
{
    struct Case
    {
        std::string text;
        bool user;
        bool mirrored; // the other one over the mirrors too, or a bare name
        bool differs;
    };
    const Case cases[] = {
        {kSpot, false, true, false}, {kBar, false, true, true},   {kSpot, true, true, true},
        {kSpot, false, false, true}, {kBar, false, false, true},
    };
    const CPrxPersFixtureResolver resolver(nullptr);
    const std::unique_ptr<CPrxFixturePersonality> spot = resolver.FromText(kSpot, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + (c.user ? " user" : " factory") + (c.mirrored ? " mirrored" : " name"));
        const std::unique_ptr<CPrxFixturePersonality> other =
            c.mirrored ? resolver.FromText(c.text, c.user) : std::make_unique<CPrxPersonalityName>(c.text, c.user);
        EXPECT_EQ(spot->Differs(*other), c.differs);
    }
}

} // namespace
