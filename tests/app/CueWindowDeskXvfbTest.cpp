// The cue window on a real X server, driven as an operator drives it: the
// desk started on a show of four spots (Art-Net to 127.0.0.1) with a
// three-cue cuelist "Look" on fader 1 at full and a palette "Quarter"; cue 1
// gives the first spot a colour, a gobo and a position besides its dimmer.
// F8 and F1 show the cuelist manager; "Look" and "Edit" the cuelist window;
// cue 1 and "Edit" the cue window. There xdotool double-clicks a
// Dimmer cell and drags the number dialog's fader to its middle, gives three
// rows the palette, picks "Red" in the colour dialog for the first spot's
// colour, a gobo of the library "Patterns" for the second spot's Gobo 1 (a
// cell without a change) and nudges the first spot's position four times to
// the right in the coordinate dialog; Go on fader 1 runs the cue as edited
// (tshark reads the first spot near half, red and panned a tenth to the
// right, the second spot's gobo wheel on its slot of that gobo, the others
// at a quarter); then it inserts "Zoom" and takes it back with Ctrl+Z, steps
// to cue 2 with Right and copies a cell to three rows with Ctrl+C and Ctrl+V.
// Each run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/dialogs/DialogFloat.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/windows/cues/WindowCue.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "gui/windows/cues/WindowCuelistManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "gui/windows/values/DialogGobo.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "gui/windows/values/DialogSelectPalette.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/libraries/PrxGoboLibrary.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/personality/PrxPersReference.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_CUE_WINDOW_DESK_UNDER_XVFB";
constexpr int kSpots = 4;
// Each spot takes 32 channels from 1:1 on; its dimmer is its fifth channel,
// after pan, fine pan, tilt and fine tilt; cyan, magenta and yellow are its
// seventh to ninth, its gobo wheel its eleventh.
constexpr int kSpacing = 32;
constexpr int kPanOffset = 0;
constexpr int kTiltOffset = 2;
constexpr int kDimmerOffset = 4;
constexpr int kCyanOffset = 6;
constexpr int kGoboOffset = 10;
// The attributes the cue's columns show, in the order cue 1 first uses them.
constexpr std::uint32_t kPositionAttribute = 0;
constexpr std::uint32_t kColourAttribute = 14;
constexpr std::uint32_t kGobo1Attribute = 27;
constexpr std::int32_t kColourColumn = 2;
constexpr std::int32_t kGoboColumn = 3;
constexpr std::int32_t kPositionColumn = 4;

std::string Dimmer(const char* level, int palette = -1)
{
    return std::string("<change attribute=\"Dimmer\"") +
           (palette >= 0 ? " palette=\"" + std::to_string(palette) + "\"" : std::string()) +
           "><argument type=\"Float\">" + level + "</argument></change>";
}

std::string Change(const char* attribute, const CArgument& value)
{
    return std::string("<change attribute=\"") + attribute + "\"><argument type=\"" +
           ArgumentKindName(value.GetKind()) + "\">" + value.ToText() + "</argument></change>";
}

// The first spot's colour (blue), gobo (the open one) and position (the
// middle) in cue 1; no other spot has these changes.
std::string FirstSpotLook()
{
    const CColourValue blue = CColourValue::CColourValueOfRgba(CColourRgba(0, 0, 255, 255));
    return Change("Colour RGB", CArgument::CArgumentOfColour(blue)) +
           Change("Gobo 1", CArgument::CArgumentOfString("GB_OPEN")) +
           Change("Position", CArgument::CArgumentOfCoordinate(CCoordinate(0.0f, 0.0f)));
}

std::string Cue(const char* number, const std::vector<std::string>& levels, const std::string& firstExtra = {})
{
    std::string text = std::string("<cue number=\"") + number +
                       "\" condition=\"Halt\" fade_in=\"00-00-00-00\" fade_out=\"00-00-00-00\">";
    for (std::size_t i = 0; i < levels.size(); ++i)
        text += "<stream>" + Dimmer(levels[i].c_str()) + (i == 0 ? firstExtra : std::string()) + "</stream>";
    return text + "</cue>";
}

std::string Show()
{
    std::string targets;
    std::string palette;
    for (int i = 0; i < kSpots; ++i) {
        const std::string label = "S" + std::to_string(i + 1);
        targets += "<target>" + label + "</target>";
        palette += "<stream fixture=\"" + label + "\">" + Dimmer("0.2500") + "</stream>";
    }
    return desktest::ShowText(
        desktest::kArtNetStage, desktest::FixturesText("Quillon Lumen", "Spot 300", "Standard", "S", kSpots, 1, kSpacing),
        "<cuelists><cuelist label=\"Look\" repeat=\"Loop\" precedence=\"HTP\" chase=\"false\" "
        "release_time=\"00-00-00-00\"><targets>" +
            targets + "</targets><cues>" + Cue("1.0", {"1.0000", "1.0000", "1.0000", "1.0000"}, FirstSpotLook()) +
            Cue("2.0", {"0.8000", "0.5000", "0.5000", "0.5000"}) + Cue("3.0", {"0.1000", "0.1000", "0.1000", "0.1000"}) +
            "</cues></cuelist></cuelists>\n<palettes><palette index=\"1\" label=\"Quarter\">" + palette +
            "</palette></palettes>\n<playbacks><faders>"
            "<bank label=\"Main\"><playback index=\"0\" level=\"1.000000\">Look</playback></bank>"
            "</faders><buttons><bank label=\"Buttons\" /></buttons></playbacks>\n");
}

// The centre of a grid cell on the screen.
CPoint CellAt(const CAreaGrid* grid, std::int32_t column, std::int32_t row)
{
    const CRect rect = grid->GetColumnRect(std::uint32_t(column));
    return InWindow(grid, rect.GetX() + rect.GetWidth() / 2,
                    grid->GetHeaderHeight() + row * grid->GetRowHeight() + grid->GetRowHeight() / 2 -
                        grid->GetScrollOffset());
}

// The dimmer levels of the four spots, and every channel of the four, in
// the newest Art-Net packet of universe 0.
class ArtNet
{
public:
    // Up to the last spot's zoom, the highest channel a spot uses.
    static constexpr std::size_t kChannels = (kSpots - 1) * kSpacing + 14;

    bool Start() { return desktest::StartArtNet(live); }
    void Read()
    {
        for (const std::string& line : live.NewLines()) {
            std::vector<int> levels = desktest::ArtNetLevels(line, kChannels);
            if (levels.empty())
                continue;
            channels = levels;
            newest.clear();
            for (int spot = 0; spot < kSpots; ++spot)
                newest.push_back(Channel(spot, kDimmerOffset));
        }
    }
    // The level of a spot's channel (offset from its first), or -1 before a packet.
    int Channel(int spot, int offset) const
    {
        const auto at = std::size_t(spot * kSpacing + offset);
        return at < channels.size() ? channels[at] : -1;
    }
    // A spot's two channels from the offset on as one 16-bit level.
    int Wide(int spot, int offset) const { return Channel(spot, offset) * 256 + Channel(spot, offset + 1); }
    std::string Text() const
    {
        std::string text;
        for (int level : newest)
            text += std::to_string(level) + " ";
        return text;
    }
    std::string SpotText(int spot) const
    {
        std::string text = "spot " + std::to_string(spot + 1) + ":";
        for (int offset = 0; offset < 14; ++offset)
            text += " " + std::to_string(Channel(spot, offset));
        return text;
    }

    nettest::LiveFields live;
    std::vector<int> newest;
    std::vector<int> channels;
};

using desktest::DeskRun;

void RunTheCueWindow()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(Show()));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxCueManager* cues = hub->GetCueManager();
    const auto look = [&] { return cues->FindCuelist("Look"); };
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetFixtureManager()->GetCount(false) == kSpots && look() && look()->GetCount() == 3 &&
               look()->GetCue(0)->CountStreams() == kSpots;
    }));
    CPrxCuelist* cuelist = look();

    ArtNet artNet;
    ASSERT_TRUE(artNet.Start());
    const auto dimmers = [&](const std::function<bool(const std::vector<int>&)>& wanted) {
        return desk.RunUntil([&] {
            artNet.Read();
            return artNet.newest.size() == kSpots && wanted(artNet.newest);
        });
    };
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    EXPECT_TRUE(dimmers([](const std::vector<int>& l) { return l[0] == 0 && l[3] == 0; }))
        << artNet.Text() << artNet.live.Log();

    // F8 and F1: the cuelist manager. "Look" picked, "Edit": the cuelist
    // window; cue 1 picked, "Edit": the cue window.
    CPrxDashboardDisplay* display = hub->GetDashboardDisplay();
    ASSERT_TRUE(Xdo("key F8"));
    ASSERT_TRUE(desk.RunUntil([&] { return display->GetPage() == 10; })) << "page " << display->GetPage();
    ASSERT_TRUE(Xdo("key F1"));
    auto* manager = WindowOf<CWindowCuelistManager>(main->GetDisplay(), "CWindowCuelistManager");
    auto* list = WindowOf<CWindowCuelist>(main->GetDisplay(), "CWindowCuelist");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] {
        return display->GetPage() == 6 && manager->IsVisible() && manager->GetGrid()->GetRowCount() == 1;
    })) << "page " << display->GetPage();
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(CellAt(manager->GetGrid(), 0, 0)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetSelectionCuelist()->GetCount() == 1 && manager->GetEditButton()->IsEnabled();
    }));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(PointIn(manager->GetEditButton(), 0.5f, 0.5f)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] {
        return display->GetPage() == 7 && list->IsVisible() && list->GetCuelist() == cuelist &&
               list->GetCueGrid()->GetRowCount() == 3;
    })) << "page " << display->GetPage();
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(CellAt(list->GetCueGrid(), 0, 0)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetSelectionCue()->GetCount() == 1 && hub->GetSelectionCue()->GetItem(0) == cuelist->GetCue(0) &&
               list->GetEditButton()->IsEnabled();
    }));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(PointIn(list->GetEditButton(), 0.5f, 0.5f)) + " click 1"));
    auto* window = WindowOf<CWindowCue>(main->GetDisplay(), "CWindowCue");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] {
        return display->GetPage() == 8 && window->IsVisible() && window->GetCue() == cuelist->GetCue(0) &&
               window->GetGrid()->GetRowCount() == kSpots;
    })) << "page " << display->GetPage();
    CAreaGridAttribute* grid = window->GetGrid();
    desk.Frames(0.3);

    // A double click on spot 1's Dimmer, the number dialog's fader to its middle, Return.
    ASSERT_TRUE(Xdo(desk.At(CellAt(grid, 1, 0)) + " click 1 click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetNumberDialog() != nullptr; }));
    desk.Frames(0.3);
    CAreaFaderSoft* level = window->GetNumberDialog()->GetFader();
    const CPoint middle = PointIn(level, 0.5f, 0.5f);
    ASSERT_TRUE(Xdo(desk.At(CPoint(middle.GetX() - 20, middle.GetY())) + " mousedown 1 " +
                    desk.At(middle) + " mouseup 1"));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetNumberDialog() == nullptr; }));
    CPrxCue* cue1 = cuelist->GetCue(0);
    const auto dimmerOf = [](CPrxCue* cue, std::uint32_t row) {
        CPrxCueChange* change = cue->GetStream(row) ? cue->GetStream(row)->FindChange(3) : nullptr;
        return change ? change : nullptr;
    };
    EXPECT_TRUE(desk.RunUntil([&] {
        const float value = dimmerOf(cue1, 0)->GetValue().GetFloat();
        return value > 0.4f && value < 0.6f;
    })) << dimmerOf(cue1, 0)->GetValue().ToText();

    // Spots 2 to 4 dragged over, "Set Palette", the palette, Ok.
    ASSERT_TRUE(Xdo(desk.At(CellAt(grid, 1, 1)) + " mousedown 1 " + desk.At(CellAt(grid, 1, 2)) +
                    " " + desk.At(CellAt(grid, 1, 3)) + " mouseup 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return grid->GetSelection() == CRect(1, 1, 1, 3); }))
        << grid->GetSelection().GetY() << "+" << grid->GetSelection().GetHeight();
    ASSERT_TRUE(Xdo(desk.At(PointIn(window->GetSetPaletteButton(), 0.5f, 0.5f)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetPaletteDialog() != nullptr; }));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(CellAt(window->GetPaletteDialog()->GetGrid(), 1, 0)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetPaletteDialog()->GetPalette() != nullptr; }));
    ASSERT_TRUE(Xdo(desk.At(PointIn(window->GetPaletteDialog()->GetOkButton(), 0.5f, 0.5f)) + " click 1"));
    EXPECT_TRUE(desk.RunUntil([&] {
        for (std::uint32_t row = 1; row < kSpots; ++row)
            if (dimmerOf(cue1, row)->GetPaletteIndex() != 1)
                return false;
        return true;
    }));
    std::int32_t attribute = 0;
    CArgument value;
    CPrxPersReference personality;
    std::int32_t number = -1;
    window->GetAttributeCell(1, 2, attribute, value, personality, number);
    EXPECT_EQ(number, 2) << "the cell shows the palette's number";

    ASSERT_EQ(window->GetColumnAttribute(kColourColumn), std::int32_t(kColourAttribute));
    ASSERT_EQ(window->GetColumnAttribute(kGoboColumn), std::int32_t(kGobo1Attribute));
    ASSERT_EQ(window->GetColumnAttribute(kPositionColumn), std::int32_t(kPositionAttribute));
    const auto changeOf = [](CPrxCue* cue, std::uint32_t row, std::uint32_t attribute) -> CPrxCueChange* {
        return cue->GetStream(row) ? cue->GetStream(row)->FindChange(std::int32_t(attribute)) : nullptr;
    };

    // A double click on spot 1's colour (blue): the colour dialog; "Red" of
    // the library "Standard", Ok.
    ASSERT_TRUE(Xdo(desk.At(CellAt(grid, kColourColumn, 0)) + " click 1 click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetColourDialog() != nullptr; }));
    desk.Frames(0.3);
    CDialogProgrammerColour* colour = window->GetColourDialog();
    for (CAreaButtonSoft* tab : colour->GetTabs()) {
        if (tab->GetText() == "Standard") {
            ASSERT_TRUE(Xdo(desk.At(PointIn(tab, 0.5f, 0.5f)) + " click 1"));
        }
    }
    const auto swatchNamed = [&](const std::string& name) { return SwatchNamed(colour, name); };
    ASSERT_TRUE(desk.RunUntil([&] { return swatchNamed("Red") != nullptr; }));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(PointIn(swatchNamed("Red"), 0.5f, 0.5f)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] {
        return colour->GetColour().GetRed() > 0.99f && colour->GetColour().GetBlue() < 0.01f;
    }));
    ASSERT_TRUE(Xdo(desk.At(PointIn(colour->GetOkButton(), 0.5f, 0.5f)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetColourDialog() == nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] {
        const CColourValue red = changeOf(cue1, 0, kColourAttribute)->GetValue().GetColour();
        return red.GetRed() > 0.99f && red.GetGreen() < 0.01f && red.GetBlue() < 0.01f;
    })) << changeOf(cue1, 0, kColourAttribute)->GetValue().ToText();

    // A double click on spot 2's Gobo 1, which has no change: the gobo
    // dialog; the library "Patterns", its gobo "Dots", Ok. The change is
    // added with the gobo's key.
    ASSERT_EQ(changeOf(cue1, 1, kGobo1Attribute), nullptr);
    const CPrxGoboLibrary* patterns = hub->GetGoboManager()->FindLibraryByFolder("Patterns");
    ASSERT_NE(patterns, nullptr);
    ASSERT_TRUE(Xdo(desk.At(CellAt(grid, kGoboColumn, 1)) + " click 1 click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetGoboDialog() != nullptr; }));
    desk.Frames(0.3);
    CDialogGobo* gobo = window->GetGoboDialog();
    ASSERT_TRUE(Xdo(desk.At(CellAt(gobo->GetLibraryList(), 0, patterns->GetIndex())) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return gobo->GetLibrary() == patterns; }));
    EXPECT_FALSE(gobo->GetOkButton()->IsEnabled()) << "no gobo is chosen yet";
    std::int32_t dotsColumn = -1;
    std::int32_t dotsRow = -1;
    for (std::int32_t row = 0; row < 4; ++row)
        for (std::int32_t column = 0; column < std::int32_t(CDialogGobo::kColumns); ++column)
            if (const CPrxGobo* cell = gobo->GetCellGobo(column, row); cell && cell->GetKey() == "PA_DOTS") {
                dotsColumn = column;
                dotsRow = row;
            }
    ASSERT_GE(dotsRow, 0) << "the library \"Patterns\" holds \"Dots\"";
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(CellAt(gobo->GetGoboList(), dotsColumn, dotsRow)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return gobo->GetValue() == "PA_DOTS" && gobo->GetOkButton()->IsEnabled(); }))
        << gobo->GetValue();
    ASSERT_TRUE(Xdo(desk.At(PointIn(gobo->GetOkButton(), 0.5f, 0.5f)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetGoboDialog() == nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] {
        const CPrxCueChange* change = changeOf(cue1, 1, kGobo1Attribute);
        return change && change->GetValue().GetString() == "PA_DOTS" && change->GetPaletteIndex() == -1;
    }));
    EXPECT_EQ(changeOf(cue1, 0, kGobo1Attribute)->GetValue().GetString(), "GB_OPEN") << "one row was selected";

    // A double click on spot 1's position (the middle): the coordinate
    // dialog; four Right presses, Return.
    ASSERT_TRUE(Xdo(desk.At(CellAt(grid, kPositionColumn, 0)) + " click 1 click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetCoordinateDialog() != nullptr; }));
    desk.Frames(0.3);
    CDialogCoordinate* coordinate = window->GetCoordinateDialog();
    EXPECT_EQ(coordinate->GetReadout()->GetText(), "0% : 0%");
    ASSERT_TRUE(Xdo("key --delay 40 Right Right Right Right"));
    ASSERT_TRUE(desk.RunUntil([&] { return coordinate->GetReadout()->GetText() == "10% : 0%"; }))
        << coordinate->GetReadout()->GetText();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetCoordinateDialog() == nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] {
        const CCoordinate spot = changeOf(cue1, 0, kPositionAttribute)->GetValue().GetCoordinate();
        return std::fabs(spot.GetX() - 0.1f) < 1e-4f && std::fabs(spot.GetY()) < 1e-4f;
    })) << changeOf(cue1, 0, kPositionAttribute)->GetValue().ToText();
    EXPECT_EQ(window->GetCue(), cue1) << "the Right presses went to the dialog, not to the window";

    // Go on fader 1 (at full): cue 1 as edited, spot 1 near half, the others
    // at the palette's quarter. (A cue whose fades have ended holds its
    // values; its edits show when it runs again.)
    CAreaPlaybackFader* fader = main->GetBankFader()->GetFader(0);
    ASSERT_TRUE(Xdo(desk.At(PointIn(fader->GetGoButton(), 0.5f, 0.5f)) + " click 1"));
    EXPECT_TRUE(dimmers([](const std::vector<int>& l) {
        return l[0] >= 110 && l[0] <= 145 && l[1] >= 55 && l[1] <= 75 && l[3] >= 55 && l[3] <= 75;
    })) << "cue 1: " << artNet.Text();
    // Spot 1 red: no cyan, full magenta and yellow; panned to (1 + 0.1) / 2
    // of its 16-bit range, tilt in the middle (36044 and 32768 are python3's
    // round(1.1 / 2 * 65535) and round(65535 / 2)). Spot 2's gobo wheel on
    // the slot of "PA_DOTS" (20 to 29 in the personality).
    EXPECT_TRUE(desk.RunUntil([&] {
        artNet.Read();
        return artNet.Channel(0, kCyanOffset) == 0 && artNet.Channel(0, kCyanOffset + 1) == 255 &&
               artNet.Channel(0, kCyanOffset + 2) == 255;
    })) << artNet.SpotText(0);
    EXPECT_TRUE(desk.RunUntil([&] {
        artNet.Read();
        return std::abs(artNet.Wide(0, kPanOffset) - 36044) <= 8 && std::abs(artNet.Wide(0, kTiltOffset) - 32768) <= 8;
    })) << artNet.SpotText(0);
    EXPECT_TRUE(desk.RunUntil([&] {
        artNet.Read();
        return artNet.Channel(1, kGoboOffset) >= 20 && artNet.Channel(1, kGoboOffset) <= 29;
    })) << artNet.SpotText(1);

    // "Insert" adds Zoom; Ctrl+Z takes it away.
    const std::size_t steps = hub->GetUndoCount();
    ASSERT_TRUE(Xdo(desk.At(PointIn(window->GetInsertButton(), 0.5f, 0.5f)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetInsertDialog() != nullptr; }));
    desk.Frames(0.3);
    CDialogSelectAttribute* insert = window->GetInsertDialog();
    const std::vector<std::uint32_t>& offered = insert->GetAttributes();
    const auto zoom = std::find(offered.begin(), offered.end(), 9u);
    ASSERT_NE(zoom, offered.end());
    insert->GetGrid()->ScrollToRow(std::int32_t(zoom - offered.begin()), true);
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(CellAt(insert->GetGrid(), 0, std::int32_t(zoom - offered.begin()))) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return insert->GetAttribute() == 9u; })) << insert->GetAttribute();
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return cue1->GetStream(0)->FindChange(9) != nullptr; }));
    EXPECT_EQ(hub->GetUndoCount(), steps + 1);
    ASSERT_TRUE(Xdo("key ctrl+z"));
    EXPECT_TRUE(desk.RunUntil([&] { return cue1->GetStream(0)->FindChange(9) == nullptr; }));

    // Right: cue 2.
    ASSERT_TRUE(Xdo("key Right"));
    CPrxCue* cue2 = cuelist->GetCue(1);
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetCue() == cue2; }));
    desk.Frames(0.3);

    // Ctrl+C on spot 1's Dimmer, Ctrl+V on spots 2 to 4.
    ASSERT_TRUE(Xdo(desk.At(CellAt(grid, 1, 0)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return grid->GetSelection() == CRect(1, 0, 1, 1); }));
    ASSERT_TRUE(Xdo("key ctrl+c"));
    desk.Frames(0.3);
    ASSERT_TRUE(Xdo(desk.At(CellAt(grid, 1, 1)) + " mousedown 1 " + desk.At(CellAt(grid, 1, 2)) +
                    " " + desk.At(CellAt(grid, 1, 3)) + " mouseup 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return grid->GetSelection() == CRect(1, 1, 1, 3); }));
    ASSERT_TRUE(Xdo("key ctrl+v"));
    EXPECT_TRUE(desk.RunUntil([&] {
        for (std::uint32_t row = 1; row < kSpots; ++row)
            if (dimmerOf(cue2, row)->GetValue().GetFloat() < 0.79f)
                return false;
        return true;
    })) << dimmerOf(cue2, 3)->GetValue().ToText();
    artNet.live.Stop();
}

TEST(CueWindowDeskXvfb, ValuesPalettesAttributesAndCopiesAsTheOperatorMakesThem)
{
    DriveTheDeskUnderXvfb(kChildFlag, "cue-window-xvfb-", "1920x1080x24", "CueWindowDeskXvfb.*", true,
                          RunTheCueWindow);
}

} // namespace
