// The gallery pages of the programmer's dialogs: the colour dialog on a
// library and in manual mix, the fanning dialog over three fanned heads and
// the effect dialog, each open over the main screen at 1280 x 800, written
// to the build folder's gallery and checked at chosen points.
#include "../GalleryPicture.h"
#include "../MainScreenEngine.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/programmer/DialogProgrammerFan.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace mainscreen_test;
namespace fs = std::filesystem;

namespace {

// Writes the image as PNG through ImageMagick, else as binary PPM.
void WritePicture(const CQuorvixImage& image, const fs::path& png)
{
    // The folders come first, because an output stream does not create missing directories.
    fs::create_directories(png.parent_path());
    fs::path ppm = png;
    ppm.replace_extension(".ppm");
    // Binary mode keeps pixel bytes that happen to equal a newline from being translated on
    // platforms that do so.
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << image.GetWidth() << " " << image.GetHeight() << "\n255\n";
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
            // A P6 file holds three bytes per pixel, row by row from the top, so the alpha is
            // dropped here.
            const CColourRgba c = image.GetPixelXY(x, y);
            const char rgb[3] = {char(c.GetRed()), char(c.GetGreen()), char(c.GetBlue())};
            out.write(rgb, 3);
        }
    // Closing flushes the file before the converter, a separate process, reads it.
    out.close();
    // The PPM is removed only once the conversion has succeeded; without the tool, or when it
    // fails, the PPM stays as the picture.
    if (RunCommand(std::string("command -v convert >/dev/null 2>&1")) &&
        RunCommand("convert '" + ppm.string() + "' '" + png.string() + "'"))
        fs::remove(ppm);
}

// Renders the whole screen into a new image of its size. The readability check runs on each
// drawing, so a test that calls this can also fail on its captions.
CQuorvixImage Draw(CAreaMain& main)
{
    CQuorvixImage image(std::uint32_t(main.GetWidth()), std::uint32_t(main.GetHeight()));
    CTextureAdapter view(image);
    main.Render(view, CPoint(), true);
    gallery_picture::ExpectReadable(main, image);
    return image;
}

// Adds the offsets of the area's ancestors except the topmost, whose corner is the image's origin.
// An area at 10, 5 in a parent at 100, 50 that lies directly in the root comes out at 110, 55, its
// size unchanged.
CRect OnScreen(const CArea2& area)
{
    CRect rect = area.GetRect();
    for (const CArea2* up = area.GetParent(); up && up->GetParent(); up = up->GetParent())
        rect = CRect(rect.GetX() + up->GetX(), rect.GetY() + up->GetY(), rect.GetWidth(), rect.GetHeight());
    return rect;
}

// The point must lie inside the image: a negative coordinate would turn into a huge unsigned one.
CColourRgba PixelAt(const CQuorvixImage& image, const CPoint& at)
{
    return image.GetPixelXY(std::uint32_t(at.GetX()), std::uint32_t(at.GetY()));
}

// Builds one message of the kind the hub's mirrors take in. Callers pass -1 for an index that the
// message does not use.
CMacro Reply(int32_t type, int32_t command, int32_t index0, int32_t index1, const CArgument& value,
             const CArgument& value2 = CArgument())
{
    CMacro macro(type, command);
    macro.SetIndex0(index0);
    macro.SetIndex1(index1);
    macro.SetValue(value);
    macro.SetValue2(value2);
    return macro;
}

// The order of the members matters: the main screen is built on the rig's hub, so the rig must be
// declared before it, and is then also destroyed after it.
class ProgrammerDialogsGalleryTest : public ::testing::Test
{
protected:
    ProgrammerDialogsGalleryTest() : main(nullptr, 1280, 800, &rig.hub)
    {
        main.Refresh(false);
        main.ShowCurrentPage();
    }
    // A "Standard" library of named colours and a "Gels" library in the mirrors.
    void Libraries()
    {
        // The order and the number of entries are part of the test: it reads swatch 0 as red and
        // swatch 5 as blue, and expects swatch 14, the first past these fourteen colours, to be
        // hidden.
        const std::vector<std::pair<std::string, CColourRgba>> standard = {
            {"clr_Red", CColourRgba(255, 0, 0)},       {"clr_Orange", CColourRgba(255, 128, 0)},
            {"clr_Yellow", CColourRgba(255, 255, 0)},  {"clr_Green", CColourRgba(0, 255, 0)},
            {"clr_Cyan", CColourRgba(0, 255, 255)},    {"clr_Blue", CColourRgba(0, 0, 255)},
            {"clr_Magenta", CColourRgba(255, 0, 255)}, {"clr_White", CColourRgba(255, 255, 255)},
            {"clr_Lavender", CColourRgba(180, 140, 255)}, {"clr_Pink", CColourRgba(255, 120, 180)},
            {"clr_Amber", CColourRgba(255, 190, 0)},   {"clr_Congo", CColourRgba(40, 0, 120)},
            {"clr_Steel", CColourRgba(150, 180, 220)}, {"clr_Straw", CColourRgba(255, 230, 160)},
        };
        // The first index is the library, the second the colour within it. Both libraries get a
        // label, but only library 0 gets a count and colours.
        std::vector<CMacro> macros{Reply(EObjectType::ColourManager, ECommand::GetCount, -1, -1,
                                         CArgument::CArgumentOfUnsigned(2)),
                                   Reply(EObjectType::ColourLibrary, ECommand::GetLabel, 0, -1,
                                         CArgument::CArgumentOfString("Standard")),
                                   Reply(EObjectType::ColourLibrary, ECommand::GetLabel, 1, -1,
                                         CArgument::CArgumentOfString("Gels")),
                                   Reply(EObjectType::ColourLibrary, ECommand::GetCount, 0, -1,
                                         CArgument::CArgumentOfUnsigned(uint32_t(standard.size())))};
        // Each colour travels with its name in one message, the colour as the first value and the
        // name as the second.
        for (size_t j = 0; j < standard.size(); ++j)
            macros.push_back(Reply(EObjectType::Colour, ECommand::GetValue, 0, int32_t(j),
                                   CArgument::CArgumentOfColourRgba(standard[j].second),
                                   CArgument::CArgumentOfString(standard[j].first)));
        // The batch goes straight into the hub, so no engine frames need to run before the dialog
        // is built.
        rig.hub.Receive(proxytest::BatchOf(macros));
    }
    fs::path Folder() const { return fs::path(STAGORIN_BINARY_DIR) / "gallery"; }

    widget_test::InstalledResources resources{"StagorinPro"};
    MainScreenEngine rig;
    CAreaMain main;
};

} // namespace

TEST_F(ProgrammerDialogsGalleryTest, TheColourDialogShowsTheLibraryAndTheManualMix)
{
    Libraries();
    auto* dialog = new CDialogProgrammerColour(&main, &rig.hub);
    main.OpenDialog(dialog, false);
    main.Tick(0.04);
    CQuorvixImage screen = Draw(main);
    WritePicture(screen, Folder() / "programmer-colour-library.png");
    // Each shown swatch carries its colour (below its name, which sits in
    // its middle); the others are not drawn.
    const CRect red = OnScreen(*dialog->GetSwatches()[0]);
    const CRect blue = OnScreen(*dialog->GetSwatches()[5]);
    // Three quarters of the way down: for a swatch at y 100 with height 40 that is 130, ten below
    // the centre where the name sits.
    const auto belowName = [](const CRect& rect) {
        return CPoint(rect.GetCentre().GetX(), rect.GetY() + rect.GetHeight() * 3 / 4);
    };
    EXPECT_EQ(PixelAt(screen, belowName(red)), CColourRgba(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(screen, belowName(blue)), CColourRgba(0, 0, 255, 255));
    EXPECT_FALSE(dialog->GetSwatches()[14]->IsVisible());
    EXPECT_TRUE(dialog->GetTabs()[0]->IsOn());

    // The manual mix: four tinted faders instead of the swatches.
    CColourValue mix;
    mix.SetRed(0.8f);
    mix.SetGreen(0.4f);
    mix.SetColdWhite(0.2f);
    dialog->SetColour(mix);
    bool handled = false;
    // The last tab switches to the manual mix. Its centre is taken in screen coordinates because
    // the click is routed from the main screen, not handed to the tab.
    const CPoint manual = OnScreen(*dialog->GetTabs().back()).GetCentre();
    main.PointerDown(0, manual, 1, handled);
    bool released = false;
    main.PointerUp(0, manual, released);
    main.Tick(0.04);
    // Stops here if the click did not switch the dialog, before a wrong picture is written.
    ASSERT_TRUE(dialog->IsManual());
    screen = Draw(main);
    WritePicture(screen, Folder() / "programmer-colour-manual.png");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(dialog->GetFader(i)->IsVisible()) << i;
    EXPECT_FALSE(dialog->GetSwatches()[0]->IsVisible());
}

TEST_F(ProgrammerDialogsGalleryTest, TheFanningDialogShowsThePadAndTheSpreads)
{
    ASSERT_TRUE(rig.Patch(3));
    CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
    for (int i = 0; i < 3; ++i)
        selection.Add(rig.Patched(i));
    // The selection's mirror has to report all three heads before the dialog is built on it.
    ASSERT_TRUE(rig.FramesUntil([&] { return selection.GetCount() == 3; }));
    auto* dialog = new CDialogProgrammerFan(&main, &rig.hub);
    main.OpenDialog(dialog, false);
    // One point for each head, spread in x and all at the same y.
    dialog->GetPad()->SetValues({CTaggedValue(CCoordinate(-0.5f, 0.3f)), CTaggedValue(CCoordinate(0.0f, 0.3f)),
                                 CTaggedValue(CCoordinate(0.5f, 0.3f))});
    dialog->GetSpreadX()->SetLevel(0.5f);
    main.Tick(0.04);
    const CQuorvixImage screen = Draw(main);
    WritePicture(screen, Folder() / "programmer-fanning.png");
    // A marker over each point, in the pad's colour.
    const CRect pad = OnScreen(*dialog->GetPad());
    for (float x : {-0.5f, 0.0f, 0.5f}) {
        // The marker's centre is relative to the pad, so the pad's corner on the screen is added
        // before the pixel is read.
        const CPoint centre = dialog->GetPad()->MarkerCentre(CCoordinate(x, 0.3f));
        const CColourRgba c = PixelAt(screen, CPoint(pad.GetX() + centre.GetX(), pad.GetY() + centre.GetY()));
        // Tests brightness, not hue: a pure red sums to 255 and passes, a dark grey of 40, 40, 40
        // sums to 120 and fails.
        EXPECT_GT(int(c.GetRed()) + c.GetGreen() + c.GetBlue(), 150) << x;
    }
    // All three points have y 0.3, so the centre does too, and the handle shows it as 30.
    EXPECT_EQ(CAreaAxis::HandleText(dialog->GetPad()->GetCentre().GetY()), "30");
}

TEST_F(ProgrammerDialogsGalleryTest, TheEffectDialogShowsTheShapesAndTheFaders)
{
    // The shape's number is not its row in the grid: shape 8 is expected in row 1.
    CFxValue sinus;
    sinus.SetShape(8);
    sinus.SetSize(0.6f);
    sinus.SetSpeed(0.3f);
    std::vector<CArgument> values(4, CArgument::CArgumentOfShape(sinus));
    auto* dialog = new CDialogFx(&main, rig.hub.GetOptions(), 4, values);
    main.OpenDialog(dialog, false);
    main.Tick(0.04);
    const CQuorvixImage screen = Draw(main);
    WritePicture(screen, Folder() / "programmer-effect.png");
    // All four values share the size 0.6, so that is also the highest level on the fader.
    EXPECT_FLOAT_EQ(dialog->GetSizeFader()->GetMaxLevel(), 0.6f);
    // The highlighted row is "Sinus", row 1 under the header.
    const CRect grid = OnScreen(*dialog->GetGrid());
    // Skips the header and row 0, then goes half a row down: with a header of 20 and rows of 16
    // that is 44, the middle of row 1, which spans 36 to 52.
    const CPoint sinusRow(grid.GetX() + 8, grid.GetY() + dialog->GetGrid()->GetHeaderHeight() +
                                               dialog->GetGrid()->GetRowHeight() + dialog->GetGrid()->GetRowHeight() / 2);
    const CPoint noneRow(sinusRow.GetX(), sinusRow.GetY() - dialog->GetGrid()->GetRowHeight());
    // Comparing with the row above, instead of a fixed colour, keeps the check valid when the
    // highlight's colour changes.
    EXPECT_NE(PixelAt(screen, sinusRow), PixelAt(screen, noneRow));
}
