// Gallery pages of the pattern manager, the pattern window and their
// choosers, the layer window and the matrix view over the real engine,
// reached as the operator reaches them: the Matrix tab and its "Pattern",
// "Layer" and "Overview" keys, and "Edit". Written to the build
// folder's gallery and checked at chosen points.
#include "LayerWindowsRig.h"
#include "../GalleryPicture.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/windows/patterns/AreaLayer.h"
#include "gui/windows/patterns/ViewMatrix.h"
#include "gui/windows/patterns/WindowLayer.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/patterns/DialogFont.h"
#include "gui/windows/patterns/DialogPatternType.h"
#include "gui/windows/patterns/WindowPattern.h"
#include "gui/windows/patterns/WindowPatternManager.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

namespace {

using pattern_windows_test::PatternWindowsRig;

// Both this number and the key numbers go to SetPressed, so tabs and keys share one numbering
// there; a key's number is also its index for GetSubPageName.
constexpr int kMatrixTab = 6;
constexpr int kPatternKey = 2;

// Looks a window up by its registered name and then casts it. Null means either that no window has
// the name or that the one found is of another type, so callers assert on the result before using
// it.
template <class Window>
Window* WindowOf(CAreaDisplay& display, const char* name)
{
    for (const auto& place : display.GetWindows())
        if (std::string(place.name) == name)
            return dynamic_cast<Window*>(place.window);
    return nullptr;
}

// One continuous walk: each step starts from the page and dialog state the step before left, so
// the order matters. ASSERT guards waits and pointers that later lines need, while a failed EXPECT
// still lets the remaining pictures be written.
TEST(PatternWindowsGallery, TheManagerThePatternWindowAndTheirChoosers)
{
    PatternWindowsRig o;
    // One full page of 31 patterns and one added without defaults. The call returns only once both
    // are mirrored, so the selections below find their objects.
    ASSERT_TRUE(o.AddPages({true, false}));
    ASSERT_TRUE(o.SelectPages({0}));
    // Index 23 lies within the full page's 0 to 30. The same pattern is expected in the pattern
    // window after "Edit".
    ASSERT_TRUE(o.SelectPatterns(0, {23}));

    auto* display = new CAreaDisplay(&o.root, &o.rig.hub);
    o.root.AddChild(display);
    display->SetRect(CRect(0, 0, 1280, 540));
    o.root.SetVisible(true);
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    dashboard.SetPressed(kMatrixTab, true);
    dashboard.SetPressed(kMatrixTab, false);
    // The keys belong to the tab just pressed, and the answer takes some frames. The key is
    // pressed only once it has a sub page.
    ASSERT_TRUE(o.Until([&] { return dashboard.GetSubPageName(kPatternKey) != CBaseDashboardDisplay::kNoSubPage; }));
    dashboard.SetPressed(kPatternKey, true);
    dashboard.SetPressed(kPatternKey, false);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 20; })) << display->GetShownPage();
    auto* manager = WindowOf<CWindowPatternManager>(*display, "CWindowPatternManager");
    auto* pattern = WindowOf<CWindowPattern>(*display, "CWindowPattern");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(pattern, nullptr);
    EXPECT_TRUE(manager->IsVisible());

    // Plays three frames first so that pending changes reach the picture, then renders shifted by
    // the display's own position, which puts its top left corner at pixel 0,0. The checks use
    // InMain rectangles directly as coordinates in this picture, so that origin must stay.
    const auto shoot = [&](const char* name) {
        o.Frames(3);
        CQuorvixImage whole(std::uint32_t(display->GetWidth()), std::uint32_t(display->GetHeight()));
        CTextureAdapter view(whole);
        display->Render(view, CPoint(-display->GetX(), -display->GetY()), true);
        gallery_picture::ExpectReadable(*display, whole);
        gallery_picture::Write(whole, name);
        return whole;
    };
    // Down and up share a point just inside the button and one flag, which starts as false for
    // each press.
    const auto press = [&](CAreaButtonSoft* button) {
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    };

    const CQuorvixImage page = shoot("pattern-manager");
    // Type icons in the last column of the pattern grid.
    const CRect grid = gallery_picture::InMain(*manager->GetPatternGrid());
    // The column's X is added to the grid's, and the header's height is skipped, so that header
    // text cannot count as icons. The area checked is 40 pixels wide and three rows high.
    const CRect types = manager->GetPatternGrid()->GetColumnRect(2);
    EXPECT_GT(gallery_picture::CountPixels(page,
                                           CRect(grid.GetX() + types.GetX(),
                                                 grid.GetY() + manager->GetPatternGrid()->GetHeaderHeight(), 40,
                                                 manager->GetPatternGrid()->GetRowHeight() * 3),
                                           gallery_picture::IsNotBlack),
              200);

    press(manager->GetAddPatternButton());
    ASSERT_NE(manager->GetTypeDialog(), nullptr);
    const CQuorvixImage chooser = shoot("pattern-type-chooser");
    EXPECT_GT(gallery_picture::CountPixels(chooser, gallery_picture::InMain(*manager->GetTypeDialog()->GetGrid()),
                                           gallery_picture::IsNotBlack),
              1000);
    // The chooser gets its result, and frames run, before the next button is pressed. Pattern 23
    // must still be the one that "Edit" opens.
    manager->GetTypeDialog()->SetDialogResult(2);
    o.Frames(2);

    press(manager->GetEditButton());
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 21; })) << display->GetShownPage();
    ASSERT_EQ(pattern->GetShownPattern(), o.Pattern(0, 23));
    // Selects a single cell, column 1 of row 0, which is still selected when the change button has
    // to open the font chooser.
    pattern->GetGrid()->SetSelection(CRect(1, 0, 1, 1));
    pattern->Refresh();
    const CQuorvixImage window = shoot("pattern-window");
    // The caption bar in red.
    const auto reddish = [](const CColourRgba& c) {
        return c.GetRed() > 100 && c.GetGreen() < 40 && c.GetBlue() < 40;
    };
    // The limit grows with the bar: it asks for more red than ten full-height pixel columns hold,
    // so a bar 30 high needs over 300 pixels.
    EXPECT_GT(gallery_picture::CountPixels(window, gallery_picture::InMain(*pattern->GetCaptionBar()), reddish),
              pattern->GetCaptionBar()->GetHeight() * 10);

    press(pattern->GetChangeButton());
    ASSERT_NE(pattern->GetFontDialog(), nullptr);
    shoot("pattern-font-chooser");
    pattern->GetFontDialog()->SetDialogResult(2);
    o.Frames(2);

    // Closing must lead back to the manager's page, 20, and not just hide the window.
    press(pattern->GetCloseButton());
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 20; })) << display->GetShownPage();
}

} // namespace

namespace {

constexpr int kOverviewKey = 0;
constexpr int kLayerKey = 1;

// Goes from the layer window straight to the matrix view, over one grid of 64 x 32 with three
// layers. The sizes and positions are chosen so that the layers can be told apart in the sketch.
TEST(PatternWindowsGallery, TheMatrixViewAndTheLayerWindow)
{
    pattern_windows_test::LayerWindowsRig o;
    ASSERT_TRUE(o.SetGrid(64, 32));
    ASSERT_TRUE(o.AddLayers(3));
    // Layer 1 covers columns 8 to 31 and rows 4 to 15.
    o.Layer(1)->SetWidth(24);
    o.Layer(1)->SetHeight(12);
    o.Layer(1)->SetX(8);
    o.Layer(1)->SetY(4);
    // The mask has the layer's own size, one pixel for each of its cells.
    CQuorvixImage mask(24, 12);
    // The factor 4 makes the ellipse twice as wide as high. In row 6 it fills x from 3 to 21,
    // since at x = 2 the sum is exactly 100 and fails the test; in column 12 it fills y from 2 to
    // 10.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
            if ((x - 12) * (x - 12) + 4 * (y - 6) * (y - 6) < 100)
                mask.SetPixelXY(std::uint32_t(x), std::uint32_t(y), CColourRgba(255, 255, 255, 255));
    // Y is the last of the four values set, so the wait ends on the newest change before the mask
    // is sent.
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(1)->GetPosition().GetY() == 4; }));
    o.Layer(1)->SetMaskImage(mask);
    // Columns 40 to 55, clear of layer 1, which ends at column 31.
    o.Layer(2)->SetWidth(16);
    o.Layer(2)->SetX(40);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Layer(2)->GetPosition().GetX() == 40; }));
    ASSERT_TRUE(o.SelectLayers({1}));

    auto* display = new CAreaDisplay(&o.root, &o.rig.hub);
    o.root.AddChild(display);
    display->SetRect(CRect(0, 0, 1280, 540));
    o.root.SetVisible(true);
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    dashboard.SetPressed(kMatrixTab, true);
    dashboard.SetPressed(kMatrixTab, false);
    ASSERT_TRUE(o.Until([&] { return dashboard.GetSubPageName(kLayerKey) != CBaseDashboardDisplay::kNoSubPage; }));
    const auto shoot = [&](const char* name) {
        o.Frames(3);
        CQuorvixImage whole(std::uint32_t(display->GetWidth()), std::uint32_t(display->GetHeight()));
        CTextureAdapter view(whole);
        display->Render(view, CPoint(-display->GetX(), -display->GetY()), true);
        gallery_picture::ExpectReadable(*display, whole);
        gallery_picture::Write(whole, name);
        return whole;
    };

    dashboard.SetPressed(kLayerKey, true);
    dashboard.SetPressed(kLayerKey, false);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 19; })) << display->GetShownPage();
    auto* layers = WindowOf<CWindowLayer>(*display, "CWindowLayer");
    ASSERT_NE(layers, nullptr);
    EXPECT_TRUE(layers->IsVisible());
    // Exactly the three layers added above, so the rig must start without any.
    EXPECT_EQ(layers->GetLayerGrid()->GetRowCount(), 3u);
    const CQuorvixImage page = shoot("layer-window");
    // The selected layer lighter in the sketch.
    EXPECT_GT(gallery_picture::CountPixels(page, gallery_picture::InMain(*layers->GetPreview()),
                                           [](const CColourRgba& c) { return c == CAreaLayer::kSelectedColour; }),
              100);
    // The round mask's thumbnail: white in the mask column.
    const CRect grid = gallery_picture::InMain(*layers->GetLayerGrid());
    // All three rows are searched, so the check does not depend on which row shows layer 1, the
    // only layer given a mask here.
    const CRect masks = layers->GetLayerGrid()->GetColumnRect(CWindowLayer::kColumnMask);
    EXPECT_GT(gallery_picture::CountPixels(page,
                                           CRect(grid.GetX() + masks.GetX(),
                                                 grid.GetY() + layers->GetLayerGrid()->GetHeaderHeight(),
                                                 masks.GetWidth(), layers->GetLayerGrid()->GetRowHeight() * 3),
                                           [](const CColourRgba& c) { return c.GetRed() > 200 && c.GetBlue() > 200; }),
              20);
    // Columns 3 and 4 of row 1 together, so that one number dialog opens for both values.
    layers->GetLayerGrid()->SetSelection(CRect(3, 1, 2, 1));
    bool handled = false;
    layers->GetChangeButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    layers->GetChangeButton()->OnPointerUp(CPoint(2, 2), handled);
    ASSERT_NE(layers->GetNumberDialog(), nullptr);
    shoot("layer-window-width-and-height");
    layers->GetNumberDialog()->SetDialogResult(2);
    o.Frames(2);

    dashboard.SetPressed(kOverviewKey, true);
    dashboard.SetPressed(kOverviewKey, false);
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 18; })) << display->GetShownPage();
    auto* matrix = WindowOf<CViewMatrix>(*display, "CViewMatrix");
    ASSERT_NE(matrix, nullptr);
    EXPECT_TRUE(matrix->IsVisible());
    // One pixel for each cell. Red runs from 0 to 252 and blue is 255 minus red, so the two always
    // add up to 255 and no cell is black, not even at 0,0. No product passes 255, so the casts
    // lose nothing.
    CQuorvixImage image(64, 32);
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
            image.SetPixelXY(x, y, CColourRgba(std::uint8_t(x * 4), std::uint8_t(y * 8), 255 - std::uint8_t(x * 4), 255));
    // The image is handed straight to the matrix proxy as a message, so its colours are known
    // whatever the layers would compose.
    CMacro macro = CMacro::InitTypeCommand(EObjectType::Matrix, ECommand::ccGetImage);
    macro.SetIndex0(-1);
    macro.SetValue(CArgument::CArgumentOfImage(image));
    o.matrix.Receive(macro);
    const CQuorvixImage overview = shoot("matrix-view");
    const CRect picture = matrix->GetPictureRect();
    // Wider than 64 means the picture is scaled up from the matrix's columns; it also rules out an
    // empty rectangle, for which the count below would mean nothing.
    ASSERT_GT(picture.GetWidth(), 64);
    const CRect onScreen = gallery_picture::InMain(*matrix);
    // The picture's rectangle is relative to the view, hence the added offset. A tenth of the area
    // may be black; a picture of 660 x 340 would need more than 201960 coloured pixels.
    EXPECT_GT(gallery_picture::CountPixels(overview,
                                           CRect(onScreen.GetX() + picture.GetX(), onScreen.GetY() + picture.GetY(),
                                                 picture.GetWidth(), picture.GetHeight()),
                                           gallery_picture::IsNotBlack),
              picture.GetWidth() * picture.GetHeight() * 9 / 10);
}

} // namespace
