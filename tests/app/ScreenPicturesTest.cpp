// The desk's pictures as it starts: the windows it builds but does not show
// hold no row images nor frames in their lists, their soft buttons hold no
// panels, and shown soft buttons of one size and colour share their panels
// instead of each holding copies.
#include "DummyApp.h"

#include "app/App2.h"
#include "gui/Area2.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

void Collect(CArea2* area, std::vector<CArea2*>& areas)
{
    if (area == nullptr)
        return;
    areas.push_back(area);
    Collect(area->GetModalChild(), areas);
    for (int i = 0; i < area->GetChildCount(); ++i)
        Collect(area->GetChild(i), areas);
}

class ScreenPicturesTest : public CDummyAppTest
{
};

TEST_F(ScreenPicturesTest, HiddenListsHoldNoPicturesAndSoftButtonsShareTheirPanels)
{
    Start("Stagorin");
    for (int i = 0; i < 40; ++i) {
        m_app->RunFrame();
        SDL_Delay(5);
    }
    std::vector<CArea2*> areas;
    Collect(m_app->GetMainArea(), areas);

    int hiddenGrids = 0;
    int shownGrids = 0;
    for (CArea2* area : areas) {
        const auto* grid = dynamic_cast<const CAreaGrid*>(area);
        if (grid == nullptr)
            continue;
        if (grid->IsVisible()) {
            ++shownGrids;
            continue;
        }
        ++hiddenGrids;
        EXPECT_EQ(grid->GetRowImagePixelCount(), 0u) << grid->GetName() << " in " << grid->GetParent()->GetName();
        EXPECT_EQ(grid->GetFrameImagePixelCount(), 0u) << grid->GetName() << " in " << grid->GetParent()->GetName();
    }
    EXPECT_GT(hiddenGrids, 10) << shownGrids << " shown";

    // A hidden button holds no panel; shown buttons whose panels are of one
    // size and of one text colour draw from one panel of each look.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::set<const CQuorvixImage*>> panels;
    int buttons = 0;
    int hiddenButtons = 0;
    for (CArea2* area : areas) {
        const auto* button = dynamic_cast<const CAreaButtonSoft*>(area);
        if (button == nullptr)
            continue;
        if (!button->IsVisible()) {
            ++hiddenButtons;
            EXPECT_EQ(button->GetImageBytes(), 0u) << button->GetName() << " in " << button->GetParent()->GetName();
            continue;
        }
        const CQuorvixImage& panel = button->GetPanel(false, false);
        if (panel.GetPixelCount() == 0)
            continue;
        ++buttons;
        panels[{panel.GetWidth(), panel.GetHeight(), button->GetTextColour().GetValue() & 0xFFFFFFu}].insert(&panel);
    }
    std::size_t distinct = 0;
    for (const auto& [look, images] : panels) {
        EXPECT_EQ(images.size(), 1u) << std::get<0>(look) << " x " << std::get<1>(look);
        distinct += images.size();
    }
    // Shown buttons share: fewer panels than buttons. (Before hidden
    // buttons let go of their panels, they were counted here as well and
    // the panels were fewer than a quarter of the buttons.)
    EXPECT_LT(distinct, std::size_t(buttons)) << buttons << " soft buttons";
    EXPECT_GT(hiddenButtons, 100);
    RecordProperty("soft_buttons", buttons);
    RecordProperty("hidden_soft_buttons", hiddenButtons);
    RecordProperty("soft_button_panels", int(distinct));
}

} // namespace
