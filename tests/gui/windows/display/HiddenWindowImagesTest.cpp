// The windows of the display area that are not on the screen hold no
// pictures: a window lets go of its panels, text images and own images when
// it is hidden, and makes them anew when it is shown, drawing pixel for
// pixel what it drew before. The display area is made and shown as the desk
// makes it, over the program's display dashboard on the real engine thread.
#include "../MainScreenEngine.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaGroup.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/widgets/AreaScrollbar.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/matrixlayout/MatrixMapper.h"
#include "gui/windows/operator/Block.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

using namespace mainscreen_test;

namespace {

// One kind of holder of pictures and the bytes an area of that kind holds
// (zero for an area of another kind).
struct SHolder
{
    const char* name;
    std::function<std::size_t(const CArea2&)> bytes;
};

template <typename T>
std::size_t BytesIf(const CArea2& area)
{
    return dynamic_cast<const T*>(&area) != nullptr ? area.GetImageBytes() : 0;
}

const SHolder kHolders[] = {
    {"block panels", BytesIf<CBlock>},
    {"soft button panels", BytesIf<CAreaButtonSoft>},
    {"scrollbar tracks and thumbs", BytesIf<CAreaScrollbar>},
    {"list canvases, rows, frames and kept cells", BytesIf<CAreaGrid>},
    {"group frames", BytesIf<CAreaGroup>},
    {"caption bar panels", BytesIf<CAreaCaptionBar>},
    {"radio panels", BytesIf<CAreaRadio>},
    {"edit field panels", BytesIf<CAreaEditField>},
    {"check box panels", BytesIf<CAreaCheckbox>},
    {"the matrix mapper's panel", BytesIf<CMatrixMapper>},
    {"playback cells' labels and images", BytesIf<CAreaPlaybackCell>},
    {"buffered areas' own images",
     [](const CArea2& area) { return CArea2::BytesOf(area.GetOwnImage()); }},
};

// The bytes the holder's areas in the subtree hold.
std::size_t HeldBy(const CArea2& area, const SHolder& holder)
{
    std::size_t bytes = holder.bytes(area);
    for (int i = 0; i < area.GetChildCount(); ++i)
        bytes += HeldBy(*area.GetChild(i), holder);
    if (const CArea2* dialog = area.GetModalChild())
        bytes += HeldBy(*dialog, holder);
    return bytes;
}

CQuorvixImage RenderAlone(CArea2& area)
{
    CQuorvixImage image(std::uint32_t(area.GetWidth()), std::uint32_t(area.GetHeight()));
    CTextureAdapter view(image);
    area.Render(view, CPoint(-area.GetX(), -area.GetY()), true);
    return image;
}

// The first pixel in which two pictures differ, as text ("" when none).
std::string FirstDifference(const CQuorvixImage& a, const CQuorvixImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return "sizes differ";
    for (std::uint32_t y = 0; y < a.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixelXY(x, y) != b.GetPixelXY(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

class HiddenWindowImages : public ::testing::Test
{
protected:
    HiddenWindowImages() : dashboard(*rig.hub.GetDashboardDisplay()) {}

    bool Show(CAreaDisplay& display, std::int32_t page)
    {
        dashboard.PushPage(page);
        if (!rig.FramesUntil([&] { return display.GetShownPage() == page; }))
            return false;
        rig.RunFrames(3);
        return true;
    }

    widget_test::InstalledResources resources;
    MainScreenEngine rig;
    CPrxDashboardDisplay& dashboard;
};

TEST_F(HiddenWindowImages, AWindowHoldsPicturesOnlyWhileShownAndDrawsTheSameWhenShownAgain)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaDisplay& display = *main.GetDisplay();
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetShownPage() == 0; }));
    rig.RunFrames(3);

    // Every window was shown once as the screen was shown, and all but the
    // operator view were hidden again at once.
    for (const auto& place : display.GetWindows()) {
        if (!place.window)
            continue;
        if (place.page == 0)
            EXPECT_GT(place.window->GetSubtreeImageBytes(), 0u) << place.name;
        else
            EXPECT_EQ(place.window->GetSubtreeImageBytes(), 0u) << place.name;
    }
    // The memory they let go of goes back to the system a little later.
    EXPECT_EQ(display.GetReturnMemoryIn(), CAreaDisplay::kReturnMemorySeconds);
    main.Tick(CAreaDisplay::kReturnMemorySeconds / 2);
    EXPECT_GT(display.GetReturnMemoryIn(), 0.0);
    main.Tick(CAreaDisplay::kReturnMemorySeconds);
    EXPECT_EQ(display.GetReturnMemoryIn(), 0.0);

    // Where each kind of holder was seen holding pictures.
    std::map<std::string, std::string> seen;
    for (const auto& place : display.GetWindows()) {
        if (!place.window || place.page == 0)
            continue;
        SCOPED_TRACE(place.name);
        CArea2& window = *place.window;
        ASSERT_TRUE(Show(display, place.page));
        const CQuorvixImage shown = RenderAlone(window);
        std::map<std::string, std::size_t> held;
        for (const SHolder& holder : kHolders) {
            held[holder.name] = HeldBy(window, holder);
            if (held[holder.name] > 0 && !seen.count(holder.name))
                seen[holder.name] = place.name;
        }

        ASSERT_TRUE(Show(display, 0));
        EXPECT_FALSE(window.IsVisible());
        EXPECT_EQ(window.GetSubtreeImageBytes(), 0u);
        for (const SHolder& holder : kHolders)
            EXPECT_EQ(HeldBy(window, holder), 0u) << holder.name;

        ASSERT_TRUE(Show(display, place.page));
        EXPECT_EQ(FirstDifference(RenderAlone(window), shown), "");
        for (const SHolder& holder : kHolders)
            EXPECT_EQ(HeldBy(window, holder), held[holder.name]) << holder.name;
    }
    for (const SHolder& holder : kHolders)
        EXPECT_TRUE(seen.count(holder.name)) << holder.name << ": no window showed one holding pictures";
}

} // namespace
