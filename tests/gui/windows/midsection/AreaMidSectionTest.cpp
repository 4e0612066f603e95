// The middle of the bottom band keeps its bank buttons hidden in the compact
// layout of a 1024 x 768 screen, however often it is shown again: there the
// programmer buttons take their place, and shown they drew over the bank's
// labels.
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/playbacks/AreaBankButton.h"

#include <gtest/gtest.h>

namespace {

TEST(AreaMidSectionTest, TheCompactLayoutKeepsTheBankButtonsHiddenWhenShownAgain)
{
    widget_test::InstalledResources resources;
    struct Case
    {
        int width;
        int height;
        bool bankShown;
    };
    for (const Case& c : {Case{252, 306, false}, Case{450, 306, false}, Case{451, 306, true}, Case{540, 400, true}}) {
        CArea2 root(nullptr, false, 1024, 768);
        auto* section = new CAreaMidSection(&root, nullptr);
        root.AddChild(section);
        section->SetRect(CRect(0, 0, c.width, c.height));
        root.SetVisible(true);
        EXPECT_EQ(section->GetBankButtons()->IsVisible(), c.bankShown) << c.width << "x" << c.height;
        // Shown again while shown: every child is told to show again.
        root.SetVisible(true);
        EXPECT_EQ(section->GetBankButtons()->IsVisible(), c.bankShown) << c.width << "x" << c.height;
        EXPECT_TRUE(section->GetProgrammerButtons()->IsVisible());
        root.SetVisible(false);
        EXPECT_FALSE(section->GetBankButtons()->IsVisible());
    }
}

} // namespace
