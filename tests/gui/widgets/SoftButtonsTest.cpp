/*
 * Checks the helpers for soft buttons: adding one to a parent, giving a pair its arrow icons,
 * working one by key and splitting one slot between two areas. The tests hang real buttons or
 * plain areas under a root, call the helper, then read the state back from the widgets.
 * InstalledResources is created first where a test needs glyphs, and deliberately late in the icon
 * test.
 */
#include "gui/widgets/SoftButtons.h"

#include "WidgetTestSupport.h"
#include "gui/widgets/AreaButtonSoft.h"

#include <gtest/gtest.h>

using widget_test::InstalledResources;

namespace {

TEST(SoftButtons, AddMakesANamedChildWhoseClickReachesTheParent)
{
    InstalledResources resources;
    CArea2 root(nullptr, false, 400, 300);
    // Static, so the lambda can reach them without a capture and still convert to a plain function
    // pointer. They are cleared below because they keep their values if the test runs again in the
    // same process.
    static CArea2* clickedOwner = nullptr;
    static CAreaButton* clickedButton = nullptr;
    clickedOwner = nullptr;
    clickedButton = nullptr;
    const auto onClick = [](void* owner, CAreaButton* button) {
        clickedOwner = static_cast<CArea2*>(owner);
        clickedButton = button;
    };
    CAreaButtonSoft* withText = soft_buttons::Add(&root, "Add", true, "Add", onClick);
    // A null text gives a button with an empty text; its name comes from the separate argument.
    CAreaButtonSoft* plain = soft_buttons::Add(&root, nullptr, false, "Up", onClick);
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(0), withText);
    EXPECT_EQ(root.GetChild(1), plain);
    EXPECT_EQ(withText->GetParent(), &root);
    EXPECT_EQ(withText->GetName(), "Add");
    EXPECT_EQ(withText->GetText(), "Add");
    EXPECT_EQ(plain->GetName(), "Up");
    EXPECT_EQ(plain->GetText(), "");
    // The click is checked after both press and release, and the owner it reports must be the
    // parent passed to Add.
    plain->SimulatePress();
    plain->SimulateRelease();
    EXPECT_EQ(clickedOwner, &root);
    EXPECT_EQ(clickedButton, plain);
}

TEST(SoftButtons, ArrowIconsComeFromTheDisplayGlyphsWhenLoaded)
{
    CArea2 root(nullptr, false, 400, 300);
    auto* up = new CAreaButtonSoft(&root, false);
    auto* down = new CAreaButtonSoft(&root, false);
    root.AddChild(up);
    root.AddChild(down);
    // Without glyphs the buttons keep no icon and nothing breaks.
    soft_buttons::SetArrowIcons(up, down);
    EXPECT_EQ(up->GetIcon().GetPixelCount(), 0u);
    EXPECT_EQ(down->GetIcon().GetPixelCount(), 0u);
    // Only now are there glyphs, so the same call that set no icon above must fill both.
    InstalledResources resources;
    soft_buttons::SetArrowIcons(up, down);
    EXPECT_GT(up->GetIcon().GetPixelCount(), 0u);
    EXPECT_GT(down->GetIcon().GetPixelCount(), 0u);
}

TEST(SoftButtons, AKeyWorksOnlyAnEnabledButtonButIsTakenEither)
{
    InstalledResources resources;
    CArea2 root(nullptr, false, 400, 300);
    auto* button = new CAreaButtonSoft(&root, false);
    root.AddChild(button);

    bool handled = false;
    soft_buttons::WorkByKey(nullptr, true, handled);
    EXPECT_FALSE(handled) << "a key without a button is left to others";

    soft_buttons::WorkByKey(button, true, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(button->IsPressed());
    // Reset so that the next true can only come from the release.
    handled = false;
    soft_buttons::WorkByKey(button, false, handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(button->IsPressed());

    button->SetEnabled(false);
    handled = false;
    // The disabled button does not go down, yet the key counts as handled; only a null button
    // leaves it to others.
    soft_buttons::WorkByKey(button, true, handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(button->IsPressed());
}

// Each half is the slot width less 4, halved and rounded down: 100 gives 48, and the right area
// starts at 10 + 48 + 4 = 62. A width of 101 also gives 48, so the right area ends at 100 and one
// pixel stays free.
TEST(SoftButtons, SplitSlotGivesEachAreaHalfFourPixelsApart)
{
    struct Case
    {
        CRect slot;
        CRect left;
        CRect right;
    };
    const Case cases[] = {
        {CRect(10, 20, 100, 30), CRect(10, 20, 48, 30), CRect(62, 20, 48, 30)},
        // An odd remainder is dropped at the right edge.
        {CRect(0, 5, 101, 40), CRect(0, 5, 48, 40), CRect(52, 5, 48, 40)},
    };
    for (const Case& c : cases) {
        CArea2 root(nullptr, false, 400, 300);
        auto* left = new CArea2(&root, false);
        auto* right = new CArea2(&root, false);
        root.AddChild(left);
        root.AddChild(right);
        // A place and size unlike any expected result: the slot is read from the left area, and
        // all of this must be replaced.
        right->SetRect(CRect(300, 300, 7, 7));
        left->SetRect(c.slot);
        soft_buttons::SplitSlot(left, right);
        EXPECT_EQ(left->GetRect(), c.left);
        EXPECT_EQ(right->GetRect(), c.right);
    }
}

} // namespace
