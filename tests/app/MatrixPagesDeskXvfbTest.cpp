// The matrix pages from the desk's screen on a real X server, over a 32 x 8
// matrix of four 8-cell RGB bars sending Art-Net to this machine: F7 and F3
// show the pattern manager, "Add Default Page" fills a page, a pattern
// clicked and Return show its pattern window; F2, "Add" and "Full Size" make
// a layer over the whole matrix, which the command line brings to full and
// the programmer's colour pick turns blue: tshark's Art-Net dissector reads
// every cell blue. The programmer's Gobo 1 and Gobo 2 belts give the layer
// the new page and its "Gradient Radial", whose black background darkens
// cells, until the pattern window's colour dialog turns the pattern's own
// "Background" blue. "Set Width" 16 leaves the left half lit, Ctrl+Z brings
// the whole back; F1 shows the matrix view, blue at its cell centres;
// "Priority" sets the matrix's mix. The show saved at the end holds the page,
// the parameter, the layer and the mix. Every step is typed or clicked with
// xdotool; the run lives in a network namespace of its own.
#include "DeskRun.h"
#include "ShowQuery.h"
#include "XvfbChild.h"

#include "gui/TextureAdapter.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/patterns/ViewMatrix.h"
#include "gui/windows/patterns/WindowLayer.h"
#include "gui/windows/patterns/WindowPattern.h"
#include "gui/windows/patterns/WindowPatternManager.h"
#include "gui/windows/programmer/AreaBelt.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxPatternParameter.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using desktest::Query;

namespace fs = std::filesystem;

const char* const kChildFlag = "STAGORIN_MATRIX_PAGES_DESK_UNDER_XVFB";
constexpr int kBarChannels = 24;
constexpr std::int32_t kPageOverview = 18;
constexpr std::int32_t kPageLayer = 19;
constexpr std::int32_t kPagePatterns = 20;
constexpr std::int32_t kPagePattern = 21;

// Four bars B1 to B4 of eight RGB cells, one after another from 1:1, side
// by side on the first row of a 32 x 8 matrix.
std::string Show()
{
    std::string members;
    for (int i = 0; i < 4; ++i)
        members += "<member x=\"" + std::to_string(8 * i) + "\" y=\"0\" rotation=\"0\">B" + std::to_string(i + 1) +
                   "</member>";
    return desktest::ShowText(desktest::kArtNetStage,
                              desktest::FixturesText("Quillon Lumen", "Pixel Bar 8", "Pixel", "B", 4, 1, kBarChannels),
                              "<matrix width=\"32\" height=\"8\" mix=\"Blend\"><layers /><members>" + members +
                                  "</members></matrix>\n");
}

// Whether the bar's (from 0) eight cells carry the colour, within the one
// level the output's scaling may take off.
bool BarIs(const std::vector<int>& l, int bar, int red, int green, int blue)
{
    for (int cell = 0; cell < 8; ++cell) {
        const std::size_t at = std::size_t(bar * kBarChannels + 3 * cell);
        if (std::abs(l[at] - red) > 1 || std::abs(l[at + 1] - green) > 1 || std::abs(l[at + 2] - blue) > 1)
            return false;
    }
    return true;
}

bool AllBlue(const std::vector<int>& l)
{
    return BarIs(l, 0, 0, 0, 255) && BarIs(l, 1, 0, 0, 255) && BarIs(l, 2, 0, 0, 255) && BarIs(l, 3, 0, 0, 255);
}

bool LeftHalfBlue(const std::vector<int>& l)
{
    return BarIs(l, 0, 0, 0, 255) && BarIs(l, 1, 0, 0, 255) && BarIs(l, 2, 0, 0, 0) && BarIs(l, 3, 0, 0, 0);
}

// Blue alone, but not every cell at full: a pattern whose dark parts show
// its black background.
bool BlueWithDarkCells(const std::vector<int>& l)
{
    int dark = 0;
    for (int bar = 0; bar < 4; ++bar)
        for (int cell = 0; cell < 8; ++cell) {
            const std::size_t at = std::size_t(bar * kBarChannels + 3 * cell);
            if (l[at] > 1 || l[at + 1] > 1)
                return false;
            if (l[at + 2] < 200)
                ++dark;
        }
    return dark > 0;
}

using desktest::DeskRun;

// Picks "Blue" of the colour dialog's "Standard" page and confirms it.
void PickBlue(DeskRun& desk, CDialogProgrammerColour* colour)
{
    ASSERT_NE(colour, nullptr);
    for (CAreaButtonSoft* tab : colour->GetTabs()) {
        if (tab->GetText() == "Standard") {
            ASSERT_TRUE(desk.Click(Middle(tab)));
        }
    }
    ASSERT_TRUE(desk.RunUntil([&] { return SwatchNamed(colour, "Blue") != nullptr; }));
    ASSERT_TRUE(desk.Click(Middle(SwatchNamed(colour, "Blue"))));
    ASSERT_TRUE(desk.RunUntil([&] { return colour->GetOkButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(colour->GetOkButton())));
}

// Clicks the belt's entry where it is drawn (entry 0 at the bottom of its
// window) and waits until the belt has it.
void PickEntry(DeskRun& desk, CAreaBelt* belt, std::int32_t entry)
{
    const CRect window = belt->GetWindowRect();
    const std::int32_t side = belt->GetSide();
    const std::int32_t y = window.GetBottom() + belt->GetScroll() - side / 2 - entry * belt->GetPitch();
    ASSERT_GE(y, window.GetY()) << "entry " << entry << " lies above the belt's window";
    ASSERT_TRUE(desk.Click(InWindow(belt, window.GetX() + side / 2, y)));
    ASSERT_TRUE(desk.RunUntil([&] { return belt->GetSelectedIndex() == entry; }))
        << belt->GetSelectedIndex() << " picked, not " << entry;
}

// In the pattern manager: the page's row, the pattern's row and Return show
// the pattern window over that pattern.
void ShowThePattern(DeskRun& desk, CWindowPatternManager* patterns, CWindowPattern* window, std::int32_t page,
                    std::int32_t pattern)
{
    ASSERT_TRUE(desk.Click(CellMiddle(patterns->GetPageGrid(), 0, page)));
    ASSERT_TRUE(desk.RunUntil([&] { return patterns->GetPatternGrid()->GetRowCount() == 31; }));
    ASSERT_TRUE(desk.Click(CellMiddle(patterns->GetPatternGrid(), 0, pattern)));
    ASSERT_TRUE(desk.RunUntil([&] { return patterns->GetEditButton()->IsEnabled(); }));
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->IsVisible() && window->GetShownPattern(); }));
}

// The blue background as the pattern's mirror holds it, in the saved show's words.
void DriveTheMatrixPages(std::string& blueBackground)
{
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CPrxCommandLine* line = hub->GetCommandLine();
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CPrxMatrix* matrix = hub->GetMatrix();
    CPrxPatternManager* library = hub->GetPatternManager();
    ASSERT_TRUE(desk.RunUntil([&] {
        return fixtures->GetCount(false) == 4 && line->GetCount() > 1 && line->GetLine(0) == "> " &&
               matrix->GetWidth() == 32 && matrix->GetHeight() == 8 && matrix->GetMemberCount() == 4;
    })) << fixtures->GetCount(false) << " fixtures, " << matrix->GetMemberCount() << " members";
    CAreaDisplay* display = desk.main->GetDisplay();
    auto* patterns = WindowOf<CWindowPatternManager>(display, "CWindowPatternManager");
    auto* patternWindow = WindowOf<CWindowPattern>(display, "CWindowPattern");
    auto* layers = WindowOf<CWindowLayer>(display, "CWindowLayer");
    auto* overview = WindowOf<CViewMatrix>(display, "CViewMatrix");
    ASSERT_TRUE(patterns && patternWindow && layers && overview);
    auto* programmer = dynamic_cast<CAreaViewProgrammer*>(desk.main->GetProgrammer()->GetView());
    ASSERT_NE(programmer, nullptr);
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    desktest::Wire wire;
    ASSERT_TRUE(wire.Start());

    // F7, the matrix pages; F3, the pattern manager: "Add Default Page".
    ASSERT_TRUE(Xdo("key --delay 120 F7 F3"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPagePatterns && patterns->IsVisible(); }))
        << "page " << dashboard->GetPage();
    const std::uint32_t pagesBefore = library->GetPageCount();
    ASSERT_TRUE(desk.RunUntil([&] { return patterns->GetAddDefaultPageButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(patterns->GetAddDefaultPageButton())));
    CPrxPatternPage* page = nullptr;
    ASSERT_TRUE(desk.RunUntil([&] {
        if (library->GetPageCount() != pagesBefore + 1)
            return false;
        page = library->GetPage(std::int32_t(pagesBefore));
        if (!page || page->GetPatternCount() != 31)
            return false;
        for (std::uint32_t i = 0; i < 31; ++i)
            if (page->GetPattern(std::int32_t(i))->GetLabel() == "Unknown")
                return false;
        return true;
    })) << library->GetPageCount() << " pages";

    // The new page and its "Gradient Radial"; Return shows the pattern window.
    ASSERT_TRUE(desk.RunUntil([&] { return patterns->GetPageGrid()->GetRowCount() == pagesBefore + 1; }));
    const std::int32_t pageIndex = std::int32_t(pagesBefore);
    std::int32_t radial = -1;
    for (std::uint32_t i = 0; i < page->GetPatternCount(); ++i)
        if (page->GetPattern(std::int32_t(i))->GetLabel() == "Gradient Radial")
            radial = std::int32_t(i);
    ASSERT_GE(radial, 0);
    CPrxPattern* gradient = page->GetPattern(radial);
    ASSERT_NO_FATAL_FAILURE(ShowThePattern(desk, patterns, patternWindow, pageIndex, radial));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPagePattern; })) << dashboard->GetPage();
    EXPECT_EQ(patternWindow->GetShownPattern(), gradient);
    EXPECT_EQ(patternWindow->GetCaptionText(), "Gradient Radial [Gradient Radial]");
    ASSERT_TRUE(Xdo("key Escape"));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPagePatterns; })) << dashboard->GetPage();

    // F2, the layers: "Add", the new layer selected, "Full Size".
    ASSERT_TRUE(Xdo("key F2"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPageLayer && layers->IsVisible(); }))
        << "page " << dashboard->GetPage();
    ASSERT_TRUE(desk.Click(Middle(layers->GetAddButton())));
    ASSERT_TRUE(desk.RunUntil([&] {
        return matrix->GetLayerCount() == 1 && !matrix->GetLayer(0)->GetLabel().empty() &&
               layers->GetLayerGrid()->GetRowCount() == 1;
    }));
    CPrxMatrixLayer* layer = matrix->GetLayer(0);
    ASSERT_TRUE(desk.Click(CellMiddle(layers->GetLayerGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return layers->GetFullSizeButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(layers->GetFullSizeButton())));
    ASSERT_TRUE(desk.RunUntil([&] {
        return layer->GetWidth() == 32 && layer->GetHeight() == 8 && layer->GetPosition() == CPoint(0, 0);
    })) << layer->GetWidth() << " x " << layer->GetHeight();

    // The layer heads the fixture list: "1 @ full" brings it up and the
    // colour pick turns it blue. Its shutter rests open, and it plays the
    // first page's first pattern, the library's "Static Fill".
    ASSERT_EQ(library->GetPage(0)->GetPattern(0)->GetLabel(), "Static Fill");
    ASSERT_TRUE(Xdo("type --delay 60 '1 @ full'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 @ full"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetSelectionFixture()->GetCount() == 1; }));
    ASSERT_TRUE(desk.Click(Middle(programmer->GetPageButton(2))));
    ASSERT_TRUE(desk.RunUntil([&] { return programmer->GetCurrentGroup() == 2; }));
    CArea2* pick = programmer->FindControl(2, Feature::ColourRgb, CAreaViewProgrammer::kPick);
    ASSERT_NE(pick, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return pick->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(pick)));
    ASSERT_TRUE(desk.RunUntil([&] { return programmer->GetColourDialog() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(PickBlue(desk, programmer->GetColourDialog()));
    EXPECT_TRUE(desk.RunUntil([&] { return programmer->GetColourDialog() == nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen(AllBlue); })) << wire.Text({1, 2, 3, 25, 26, 27, 73, 74, 75});

    // The Gobo page: the Gobo 1 belt lists the pages and takes the new one,
    // the Gobo 2 belt then lists its 31 patterns and takes the gradient. Its
    // black background darkens the cells away from its bright rays, which
    // the blue Static Fill never did.
    ASSERT_TRUE(desk.Click(Middle(programmer->GetPageButton(4))));
    ASSERT_TRUE(desk.RunUntil([&] { return programmer->GetCurrentGroup() == 4; }));
    CAreaBelt* pages = programmer->GetBelt(Feature::Gobo1);
    CAreaBelt* patternBelt = programmer->GetBelt(Feature::Gobo2);
    ASSERT_TRUE(pages && patternBelt);
    ASSERT_TRUE(desk.RunUntil([&] {
        return pages->IsEnabled() && pages->GetEntryCount() == library->GetPageCount();
    })) << pages->GetEntryCount() << " page entries";
    ASSERT_NO_FATAL_FAILURE(PickEntry(desk, pages, pageIndex));
    ASSERT_TRUE(desk.RunUntil([&] { return patternBelt->IsEnabled() && patternBelt->GetEntryCount() == 31; }))
        << patternBelt->GetEntryCount() << " pattern entries";
    ASSERT_NO_FATAL_FAILURE(PickEntry(desk, patternBelt, radial));
    // The engine's programmer holds both for the layer.
    CPrxDashboardProgrammer* wheels = hub->GetDashboardProgrammer();
    ASSERT_NE(wheels, nullptr);
    const auto wheelValue = [&](std::uint32_t feature) {
        CPrxDashboardProgWheel* wheel = wheels->FindWheel(std::int32_t(feature));
        return wheel ? wheel->GetValue(0) : CArgument();
    };
    EXPECT_TRUE(desk.RunUntil([&] {
        return wheelValue(Feature::Gobo1).GetUnsigned() == std::uint32_t(pageIndex) &&
               wheelValue(Feature::Gobo2).GetUnsigned() == std::uint32_t(radial);
    })) << wheelValue(Feature::Gobo1).ToText() << ", " << wheelValue(Feature::Gobo2).ToText();
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen(BlueWithDarkCells); }))
        << wire.Text({1, 2, 3, 25, 26, 27, 73, 74, 75});

    // F3, the pattern again: Return, its "Background" row, "Change", Blue.
    ASSERT_TRUE(Xdo("key F3"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPagePatterns && patterns->IsVisible(); }));
    ASSERT_NO_FATAL_FAILURE(ShowThePattern(desk, patterns, patternWindow, pageIndex, radial));
    ASSERT_EQ(gradient->GetParameterCount(), 1u);
    CPrxPatternParameter* background = gradient->GetParameter(0);
    ASSERT_EQ(background->GetLabel(), "Background");
    ASSERT_TRUE(desk.RunUntil([&] { return patternWindow->GetGrid()->GetRowCount() == 1; }));
    ASSERT_TRUE(desk.Click(CellMiddle(patternWindow->GetGrid(), 1, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return patternWindow->GetChangeButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(patternWindow->GetChangeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return patternWindow->GetColourDialog() != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(PickBlue(desk, patternWindow->GetColourDialog()));
    EXPECT_TRUE(desk.RunUntil([&] {
        const CColourRgba now = CColourRgba::CColourRgbaOfColourValue(background->GetValue().GetColourValue());
        return patternWindow->GetColourDialog() == nullptr && now.GetRed() == 0 && now.GetGreen() == 0 &&
               now.GetBlue() == 255;
    })) << background->GetValue().ToText();
    blueBackground = background->GetValue().ToText();
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen(AllBlue); })) << wire.Text({1, 2, 3, 25, 26, 27, 73, 74, 75});
    ASSERT_TRUE(Xdo("key Escape"));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPagePatterns; })) << dashboard->GetPage();
    ASSERT_TRUE(Xdo("key F2"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPageLayer && layers->IsVisible(); }));

    // "Set Width" 16 over the layer's width: the left half alone stays lit.
    ASSERT_TRUE(desk.Click(CellMiddle(layers->GetLayerGrid(), 3, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return layers->GetLayerGrid()->GetSelection() == CRect(3, 0, 1, 1); }));
    ASSERT_TRUE(desk.Click(Middle(layers->GetChangeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return layers->GetNumberDialog() != nullptr; }));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo("key --delay 80 BackSpace BackSpace BackSpace"));
    ASSERT_TRUE(Xdo("type --delay 80 16"));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return layers->GetNumberDialog() == nullptr && layer->GetWidth() == 16; }))
        << layer->GetWidth();
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen(LeftHalfBlue); })) << wire.Text({1, 2, 3, 49, 50, 51, 73, 74, 75});

    // Ctrl+Z gives the layer its whole width back.
    ASSERT_TRUE(Xdo("key ctrl+z"));
    EXPECT_TRUE(desk.RunUntil([&] { return layer->GetWidth() == 32; })) << layer->GetWidth();
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen(AllBlue); })) << wire.Text({1, 2, 3, 49, 50, 51, 73, 74, 75});

    // "Priority" in the mix rows sets the matrix's mix.
    std::int32_t priority = -1;
    for (std::uint32_t row = 0; row < layers->GetMixGrid()->GetRowCount(); ++row) {
        std::string text;
        CColourRgba cellColour;
        bool selected = false;
        layers->GetMixCell(std::int32_t(row), text, cellColour, selected);
        if (text == "Priority")
            priority = std::int32_t(row);
    }
    ASSERT_GE(priority, 0);
    ASSERT_TRUE(desk.Click(CellMiddle(layers->GetMixGrid(), 0, priority)));
    EXPECT_TRUE(desk.RunUntil([&] { return matrix->GetMix() == 1; })) << matrix->GetMix();

    // F1, the matrix view: blue at the centre of every lit cell of the
    // picture, black at the others.
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == kPageOverview && overview->IsVisible(); }))
        << "page " << dashboard->GetPage();
    desk.Frames(0.5);
    const CRect picture = overview->GetPictureRect();
    ASSERT_GT(picture.GetWidth(), 0);
    CQuorvixImage screen(std::uint32_t(desk.main->GetWidth()), std::uint32_t(desk.main->GetHeight()));
    {
        CTextureAdapter target(screen);
        desk.main->Render(target, CPoint(0, 0), true);
    }
    // Two cells of margin frame the grid on each axis.
    const double cellWidth = double(picture.GetWidth()) / 34.0;
    const double cellHeight = double(picture.GetHeight()) / 10.0;
    int blue = 0;
    for (int cell = 0; cell < 32; ++cell) {
        const CPoint at = InWindow(overview, picture.GetX() + std::int32_t((cell + 1.5) * cellWidth),
                                   picture.GetY() + std::int32_t(1.5 * cellHeight));
        const CColourRgba pixel = screen.GetPixelXY(std::uint32_t(at.GetX()), std::uint32_t(at.GetY()));
        if (pixel.GetBlue() > 200 && pixel.GetRed() < 40 && pixel.GetGreen() < 40)
            ++blue;
    }
    EXPECT_EQ(blue, 32);
    wire.live.Stop();
}

void RunTheMatrixPages()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(Show()));
    std::string blueBackground;
    DriveTheMatrixPages(blueBackground);
    if (::testing::Test::HasFatalFailure())
        return;
    // The desk saved the show as it closed.
    const fs::path show = desktest::DataFolder() / "show01.xml";
    EXPECT_EQ(Query(show, "string(/show/matrix/@mix)"), "Priority");
    EXPECT_EQ(Query(show, "count(/show/matrix/layers/layer)"), "1");
    EXPECT_EQ(Query(show, "string(/show/matrix/layers/layer/@width)"), "32");
    EXPECT_EQ(Query(show, "string(/show/matrix/layers/layer/@height)"), "8");
    EXPECT_EQ(Query(show, "count(/show/matrix/members/*)"), "4");
    EXPECT_EQ(Query(show, "count(/show/patterns/*[last()]/*)"), "31");
    EXPECT_EQ(Query(show, "string(/show/patterns/*[last()]/*[@type=\"Gradient Radial\"]/"
                          "parameter[@label=\"Background\"]/argument[@type=\"Colour\"])"),
              blueBackground);
    EXPECT_NE(blueBackground, "");
}

TEST(MatrixPagesDeskXvfb, PatternsLayersAndTheMatrixViewFromTheScreen)
{
    DriveTheDeskUnderXvfb(kChildFlag, "matrix-pages-desk-xvfb-", "1280x1024x24", "MatrixPagesDeskXvfb.*", true,
                          RunTheMatrixPages);
}

} // namespace
