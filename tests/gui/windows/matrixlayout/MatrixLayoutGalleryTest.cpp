// Gallery pages of the matrix layout: the main screen at 1280 x 800 with the
// "Matrix" tab and its "Layout" sub-page pressed, four bars and a dimmer
// placed on the grid with one bar selected, the map at three zoom levels,
// and each of the page's four dialogs open over it, written to the build
// folder's gallery. Each picture shows what it is about.
#include "../GalleryPicture.h"
#include "MatrixLayoutRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/matrixlayout/MatrixMap.h"
#include "gui/windows/matrixlayout/MatrixMapper.h"
#include "gui/windows/matrixlayout/ViewLayout.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <gtest/gtest.h>

#include <string>

using namespace matrixlayout_test;
using namespace gallery_picture;

namespace {

TEST(MatrixLayoutGalleryTest, TheLayoutPageTheMapAtThreeZoomsAndTheDialogs)
{
    MatrixLayoutRig rig(true);
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    const auto until = [&](const std::function<bool()>& done) {
        return rig.rig.FramesUntil(done, [&] { main.Tick(0.04); });
    };
    ASSERT_TRUE(rig.Size(24, 12));
    ASSERT_TRUE(rig.AddAll({{kBar4x2, 4}, {kDimmer, 1}}));
    for (int32_t i = 0; i < 4; ++i)
        ASSERT_TRUE(rig.Place(i, 1 + 5 * i, 2, i == 3 ? 90 : 0));
    ASSERT_TRUE(rig.Place(4, 6, 3));

    CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
    for (int tab : {6, 3}) {
        dashboard.SetPressed(tab, true);
        dashboard.SetPressed(tab, false);
    }
    ASSERT_TRUE(until([&] { return dashboard.GetPage() == 24; }));
    CViewLayout* view = nullptr;
    for (const auto& place : main.GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CViewLayout")
            view = dynamic_cast<CViewLayout*>(place.window);
    ASSERT_NE(view, nullptr);
    rig.selection.Set(&rig.Member(1));
    until([&] { return view->GetButton("Rotate")->IsEnabled(); });
    main.Tick(0.04);

    const CRect canvas = InMain(*view->GetCanvas());
    CQuorvixImage page = Draw(main);
    Write(page, "matrixlayout-view");
    // The selected bar's first cell is red, the rest turquoise; the dimmer on
    // a bar's cell orange.
    EXPECT_GT(CountPixels(page, canvas, [](const CColourRgba& c) { return c == CMatrixMap::kSelectedFirst; }), 0);
    EXPECT_GT(CountPixels(page, canvas, [](const CColourRgba& c) { return c == CMatrixMap::kSelected; }), 0);
    EXPECT_GT(CountPixels(page, canvas, [](const CColourRgba& c) { return c == CMatrixMap::kOverlap; }), 0);

    for (int zoom : {1, 3, 6}) {
        while (static_cast<int>(view->GetCanvas()->GetMap().GetZoom()) < zoom)
            view->GetCanvas()->ZoomIn();
        main.Tick(0.04);
        const CQuorvixImage picture = Draw(main);
        CQuorvixImage mapper(static_cast<uint32_t>(canvas.GetWidth()), static_cast<uint32_t>(canvas.GetHeight()));
        mapper.CopyImageAt(CPoint(-canvas.GetX(), -canvas.GetY()), picture, false);
        Write(mapper, "matrixlayout-mapper-zoom" + std::to_string(zoom));
        EXPECT_GT(CountPixels(mapper, CRect(0, 0, canvas.GetWidth(), canvas.GetHeight()),
                              [](const CColourRgba& c) { return c == CMatrixMap::kEmpty; }),
                  0)
            << zoom;
    }
    while (view->GetCanvas()->CanZoomOut())
        view->GetCanvas()->ZoomOut();

    const struct
    {
        const char* button;
        const char* name;
    } dialogs[] = {{"Add", "member"}, {"Arrange All", "arrange"}, {"Move", "move"}, {"Export", "export"}};
    for (const auto& d : dialogs) {
        CAreaButtonSoft* button = view->GetButton(d.button);
        button->SimulatePress();
        button->SimulateRelease();
        ASSERT_NE(view->GetModalChild(), nullptr) << d.button;
        for (int i = 0; i < 10; ++i) {
            rig.rig.RunFrames(1);
            main.Tick(0.04);
        }
        const CQuorvixImage picture = Draw(main);
        Write(picture, std::string("matrixlayout-dialog-") + d.name);
        // The dialog's grey covers part of the page.
        const CRect dialog = InMain(*view->GetModalChild());
        EXPECT_GT(CountPixels(picture, dialog, [](const CColourRgba& c) { return c == CColourRgba(48, 48, 48, 255); }),
                  dialog.GetWidth())
            << d.name;
        view->GetModalChild()->SetDialogResult(2);
        ASSERT_TRUE(until([&] { return view->GetModalChild() == nullptr; })) << d.name;
    }
}

} // namespace
