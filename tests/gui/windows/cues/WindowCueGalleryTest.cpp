// Gallery pages of the cue window: the main screen at 1280 x 800 on page 8
// (the page the display dashboard shows after "Edit" on the cuelist window)
// with a cue of four targets, one of them naming no fixture, a Dimmer cell on
// a palette and three selected cells; and the window alone. Each is written
// to the build folder's gallery and checked at chosen points.
#include "../GalleryPicture.h"
#include "WindowCueRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/WindowCue.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

using namespace gallery_picture;
using cuetest::AmberColour;
using cuetest::ChangeXml;
using cuetest::Level;

namespace {

// Builds the show text that both pages load: one target per label plus "Ghost", and one stream per
// target in the same order. The list of labels must not be empty, since the palette's stream is
// written for labels[0].
std::string GalleryShow(const std::vector<std::string>& labels)
{
    std::string targets = "<targets>";
    for (const std::string& label : labels)
        targets += "<target>" + label + "</target>";
    targets += "<target>Ghost</target></targets>";
    std::string streams;
    // The loop runs one past the labels so that "Ghost" gets a stream too. With three labels the
    // Dimmer levels are 0.25, 0.5, 0.75 and 1.0, and only the second stream (i == 1) refers to
    // palette 2.
    for (std::size_t i = 0; i <= labels.size(); ++i)
        streams += "<stream>" + ChangeXml(3, Level(0.25f * float(i + 1)), i == 1 ? 2 : -1) +
                   ChangeXml(14, AmberColour(0.3f * float(i))) +
                   ChangeXml(27, CArgument::CArgumentOfString(i % 2 ? "PA_Bars" : "PA_Dots")) +
                   ChangeXml(0, CArgument::CArgumentOfCoordinate(CCoordinate(0.2f * float(i) - 0.3f, 0.5f))) +
                   "</stream>";
    // Palette 2 needs at least one stream, because Load(..., 2) waits until the palette's mirror
    // has one.
    return "<show><palettes><palette index=\"2\" label=\"Warm\"><stream fixture=\"" + labels[0] + "\">" +
           ChangeXml(3, Level(0.8f)) + "</stream></palette></palettes><cuelists><cuelist label=\"Look\">" + targets +
           "<cues><cue number=\"1.0\">" + streams + "</cue><cue number=\"2.0\"/></cues></cuelist></cuelists></show>";
}

// Takes only nearly pure red: (255, 0, 0) passes, while white (255, 255, 255) fails on green and
// blue, so plain light text is not counted.
bool IsRed(const CColourRgba& c)
{
    return c.GetRed() > 200 && c.GetGreen() < 60 && c.GetBlue() < 60;
}
bool IsGreen(const CColourRgba& c)
{
    return c.GetGreen() > 200 && c.GetRed() < 60 && c.GetBlue() < 60;
}

TEST(WindowCueGallery, PageEightShowsTheCueOfTheCueSelection)
{
    windowcue_test::WindowCueRig w;
    ASSERT_TRUE(w.rig.Patch(3));
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i)
        labels.push_back(w.rig.Patched(i)->GetLabel());
    ASSERT_TRUE(w.Load(GalleryShow(labels), 2));
    ASSERT_TRUE(w.SelectCue(0, 0));

    CAreaMain main(nullptr, 1280, 800, &w.rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CWindowCue* window = nullptr;
    // The name is compared before the cast, since the static_cast itself checks nothing.
    for (const auto& place : main.GetDisplay()->GetWindows())
        if (place.window && std::string(place.name) == "CWindowCue")
            window = static_cast<CWindowCue*>(place.window);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    CPrxDashboardDisplay& display = *w.rig.hub.GetDashboardDisplay();
    display.PushPage(8);
    // The main screen is not a child of the rig's root, so the frames that are waited for have to
    // tick it here.
    const auto frame = [&] { main.Tick(0.04); };
    ASSERT_TRUE(w.rig.FramesUntil(
        [&] { return window->IsVisible() && window->GetCue() && window->GetGrid()->GetRowCount() == 4; }, frame));
    // Column 1, rows 0 to 2: the three Dimmer cells of the patched fixtures, with the palette cell
    // in the middle.
    window->GetGrid()->SetSelection(CRect(1, 0, 1, 3));
    w.rig.RunFrames(3);
    main.Tick(0.04);
    const CQuorvixImage screen = Draw(main);
    Write(screen, "cue-window-1280x800");
    const CRect grid = InMain(*window->GetGrid());
    EXPECT_GT(CountPixels(screen, grid, IsRed), 20) << "the target without fixture";
    EXPECT_GT(CountPixels(screen, grid, IsGreen), 10) << "the palette number";
    EXPECT_TRUE(window->GetSetPaletteButton()->IsEnabled());

    // "Close" goes back to the page below.
    const std::int32_t page = main.GetDisplay()->GetShownPage();
    EXPECT_EQ(page, 8);
    bool handled = false;
    // 27 is SDL's Escape key, which works "Close". The click comes on key up, so both calls are
    // needed.
    window->OnKeyDown(27, handled);
    window->OnKeyUp(27, handled);
    EXPECT_TRUE(w.rig.FramesUntil([&] { return !window->IsVisible(); }, frame));
}

TEST(WindowCueGallery, TheWindowAloneWithItsValuePictures)
{
    windowcue_test::WindowCueRig w;
    ASSERT_TRUE(w.rig.Patch(3));
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i)
        labels.push_back(w.rig.Patched(i)->GetLabel());
    ASSERT_TRUE(w.Load(GalleryShow(labels), 2));
    ASSERT_TRUE(w.SelectCue(0, 0));
    auto* window = new CWindowCue(&w.root, &w.rig.hub);
    w.root.AddChild(window);
    window->SetRect(CRect(0, 0, 900, 400));
    w.root.SetVisible(true);
    // Five columns are the targets and the four attributes, so the cue's changes have arrived
    // before the picture is drawn.
    ASSERT_TRUE(w.Until([&] { return window->GetCue() && window->GetGrid()->GetColumnCount() == 5; }));
    // Selects the colour cells of rows 1 and 2, which leaves the Dimmer cell with the green
    // palette number outside the selection.
    window->GetGrid()->SetSelection(CRect(2, 1, 1, 2));
    w.Frames(3);
    const CQuorvixImage picture = widget_test::RenderAlone(*window);
    Write(picture, "cue-window-900x400");
    EXPECT_GT(CountPixels(picture, window->GetGrid()->GetRect(), IsGreen), 10);
}

} // namespace
