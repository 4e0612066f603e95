// The palettes on a real X server, driven as an operator drives them: a
// show of four RGB heads (Art-Net to 127.0.0.1). Two heads are selected,
// RED raised on the programmer view, "Record" and the first palette block
// record them into the engine's first palette; BLUE raised and RED lowered,
// "Record" and the block again ask how to record over the palette, and
// "Merge" in that dialog turns it blue; after Clear a click on the block
// with the heads selected brings blue back on the wire as tshark decodes it; "Edit" and the block show the palette window, where both
// colour cells set to green through the colour dialog reach the heads;
// Rename there opens the palette's rename dialog and Add Fixture the
// fixture chooser. The run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "engine/dashboards/BaseDashboardProgrammer.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/operator/BlockFixture.h"
#include "gui/windows/operator/ViewFixture.h"
#include "gui/windows/operator/ViewOperator.h"
#include "gui/windows/palettes/BlockPalette.h"
#include "gui/windows/cues/DialogSelectFixture.h"
#include "gui/windows/palettes/WindowPalette.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/queries/DialogQuery.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_PALETTE_DESK_UNDER_XVFB";

// Four RGB heads (red, green, blue) at 1:1, 1:4, 1:7 and 1:10.
const std::string kShow =
    desktest::ShowText(desktest::kArtNetStage, desktest::FixturesText("Generic", "RGB", "3 channel", "RGB", 4, 1, 3));

// Red, green and blue of the four heads in the newest Art-Net packet of universe 0.
class Wire
{
public:
    bool Start() { return desktest::StartArtNet(live); }

    // Takes every packet that arrived; true when one of them passes the check.
    bool Seen(const std::function<bool(const std::vector<int>&)>& check)
    {
        bool seen = false;
        for (const std::string& line : live.NewLines()) {
            std::vector<int> levels = desktest::ArtNetLevels(line, 12);
            if (levels.empty())
                continue;
            newest = levels;
            if (check(newest))
                seen = true;
        }
        return seen;
    }
    std::string Text() const
    {
        if (newest.empty())
            return "no packet\n" + live.Log();
        std::string text;
        for (int level : newest)
            text += std::to_string(level) + " ";
        return text;
    }

    nettest::LiveFields live;
    std::vector<int> newest;
};

// Heads 1 and 2 at the colour, heads 3 and 4 dark.
bool TwoHeads(const std::vector<int>& l, int red, int green, int blue)
{
    return l[0] == red && l[1] == green && l[2] == blue && l[3] == red && l[4] == green && l[5] == blue &&
           l[6] == 0 && l[7] == 0 && l[8] == 0 && l[9] == 0 && l[10] == 0 && l[11] == 0;
}

using Desk = desktest::DeskRun;

void PaletteDesk()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    Desk desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CPrxPaletteManager* palettes = hub->GetPaletteManager();
    CAreaDisplay* display = main->GetDisplay();
    auto* view = WindowOf<CViewOperator>(display, "CViewOperator");
    ASSERT_NE(view, nullptr);
    CViewFixture* fixtureView = view->GetFixtureView();
    CWindowGrid* paletteGrid = view->GetPaletteWindow();
    ASSERT_NE(paletteGrid, nullptr);
    const auto fixtureBlock = [&](int cell) {
        return static_cast<CBlockFixture*>(fixtureView->GetBlocks()[std::size_t(cell)]);
    };
    auto* firstBlock = static_cast<CBlockPalette*>(paletteGrid->GetBlocks()[0]);
    ASSERT_TRUE(desk.RunUntil([&] {
        if (fixtures->GetCount(true) != 4 || dashboard->GetPage() != 0 || !paletteGrid->IsVisible())
            return false;
        for (int i = 0; i < 4; ++i)
            if (!fixtureBlock(i)->IsActive() || fixtureBlock(i)->GetFixture() != fixtures->GetFixture(i, true))
                return false;
        return palettes->GetCount() == 256 && firstBlock->GetPalette() == palettes->GetPalette(0);
    })) << fixtures->GetCount(true) << " fixtures, page " << dashboard->GetPage() << ", "
        << palettes->GetCount() << " palettes";
    auto* programmerView = dynamic_cast<CAreaViewProgrammer*>(main->GetProgrammer()->GetView());
    ASSERT_NE(programmerView, nullptr);
    CAreaProgrammerButtons* buttons = main->GetMidSection()->GetProgrammerButtons();

    Wire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto click = [&](const CPoint& point) {
        EXPECT_TRUE(Xdo(desk.At(point) + " click 1"));
        desk.Frames(0.7); // longer than a double click
    };
    const auto selected = [&] {
        std::set<CPrxFixtureSub*> items;
        for (std::uint32_t i = 0; i < selection->GetCount(); ++i)
            items.insert(selection->GetFixture(i));
        return items;
    };
    const std::set<CPrxFixtureSub*> twoHeads{fixtures->GetFixture(0, true), fixtures->GetFixture(1, true)};
    const auto selectTwoHeads = [&] {
        for (int cell : {0, 1})
            if (!selected().count(fixtures->GetFixture(cell, true)))
                click(PointIn(fixtureBlock(cell), 0.5f, 0.08f));
        return desk.RunUntil([&] { return selected() == twoHeads; });
    };

    // Two heads, RED raised to full on the Colour Mix page.
    ASSERT_TRUE(selectTwoHeads()) << selected().size() << " selected";
    ASSERT_NE(programmerView->GetPageButton(2), nullptr);
    for (int b : {CBaseDashboardProgrammer::kRecord, CBaseDashboardProgrammer::kEdit})
        ASSERT_NE(buttons->GetButton(b), nullptr) << b;
    click(PointIn(programmerView->GetPageButton(2), 0.5f, 0.5f));
    ASSERT_TRUE(desk.RunUntil([&] { return programmerView->GetCurrentGroup() == 2; }));
    const auto colourFader = [&](const std::string& caption) -> CArea2* {
        for (const auto& control : programmerView->GetControls())
            if (control.group == 2 && control.kind == CAreaViewProgrammer::kFader && control.caption == caption)
                return control.area;
        return nullptr;
    };
    // Drags a fader from the middle to the top (full) or to the bottom (zero).
    const auto drag = [&](CArea2* fader, bool up) {
        const float from = up ? 0.6f : 0.4f;
        const float via = up ? 0.3f : 0.7f;
        const float to = up ? 0.0f : 0.99f;
        return Xdo(desk.At(PointIn(fader, 0.5f, from)) + " mousedown 1 " + desk.At(PointIn(fader, 0.5f, via)) +
                   " " + desk.At(PointIn(fader, 0.5f, to)) + " mouseup 1");
    };
    CArea2* red = colourFader("RED");
    CArea2* blue = colourFader("BLUE");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    ASSERT_TRUE(desk.RunUntil([&] { return red->IsVisible() && red->IsEnabled(); }));
    ASSERT_TRUE(drag(red, true));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const auto& l) { return TwoHeads(l, 255, 0, 0); }); }))
        << wire.Text();

    // "Record" and the first palette block: the engine's first palette holds red for both.
    CPrxPalette* palette = palettes->GetPalette(0);
    click(PointIn(buttons->GetButton(CBaseDashboardProgrammer::kRecord), 0.5f, 0.5f));
    click(PointIn(firstBlock, 0.5f, 0.1f));
    const auto holds = [&](int r, int g, int b) { return desktest::PaletteHoldsColour(palette, 2, r, g, b); };
    EXPECT_TRUE(desk.RunUntil([&] { return holds(255, 0, 0); })) << palette->GetStreamCount() << " streams";
    EXPECT_TRUE(desk.RunUntil([&] { return firstBlock->GetAttributeCount() >= 1; })) << "the block shows the colour";

    // BLUE raised and RED lowered: the programmer holds blue for the two heads.
    ASSERT_TRUE(desk.RunUntil([&] { return blue->IsVisible() && blue->IsEnabled(); }));
    ASSERT_TRUE(drag(blue, true));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const auto& l) { return TwoHeads(l, 255, 0, 255); }); }))
        << wire.Text();
    ASSERT_TRUE(drag(red, false));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const auto& l) { return TwoHeads(l, 0, 0, 255); }); }))
        << wire.Text();

    // "Record" and the block that already holds the heads: the record-method
    // dialog of the palettes opens over the palette manager, and the palette
    // stays red until it is answered.
    click(PointIn(buttons->GetButton(CBaseDashboardProgrammer::kRecord), 0.5f, 0.5f));
    click(PointIn(firstBlock, 0.5f, 0.1f));
    const auto query = [&] { return dynamic_cast<CDialogQuery*>(paletteGrid->GetRecordDialog()); };
    ASSERT_TRUE(desk.RunUntil([&] { return query() && query()->IsVisible() && query()->GetMergeButton(); }))
        << "no record-method dialog over the palette manager";
    EXPECT_EQ(query()->GetMode(), 2);
    EXPECT_EQ(paletteGrid->GetModalChild(), query());
    EXPECT_EQ(query()->GetAppendButton(), nullptr);
    EXPECT_EQ(query()->GetInsertButton(), nullptr);
    EXPECT_FALSE(firstBlock->IsVisible()) << "the blocks make way for the question";
    EXPECT_TRUE(holds(255, 0, 0)) << "nothing is recorded before the answer";

    // "Merge": the palette's streams take the programmer's colour, and the dialog goes with the question.
    click(PointIn(query()->GetMergeButton(), 0.5f, 0.5f));
    EXPECT_TRUE(desk.RunUntil([&] { return holds(0, 0, 255); })) << palette->GetStreamCount() << " streams";
    EXPECT_TRUE(desk.RunUntil([&] { return paletteGrid->GetRecordDialog() == nullptr && firstBlock->IsVisible(); }))
        << "the dialog stays after the answer";

    // The programmer view's Clear empties the programmer; the block with the heads selected brings blue back.
    click(PointIn(programmerView->GetClearButton(), 0.5f, 0.5f));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const auto& l) { return TwoHeads(l, 0, 0, 0); }); }))
        << wire.Text();
    ASSERT_TRUE(selectTwoHeads()) << selected().size() << " selected";
    click(PointIn(firstBlock, 0.5f, 0.1f));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const auto& l) { return TwoHeads(l, 0, 0, 255); }); }))
        << wire.Text();

    // "Edit" and the block: the palette window over the first palette.
    auto* editor = WindowOf<CWindowPalette>(display, "CWindowPalette");
    ASSERT_NE(editor, nullptr);
    click(PointIn(buttons->GetButton(CBaseDashboardProgrammer::kEdit), 0.5f, 0.5f));
    click(PointIn(firstBlock, 0.5f, 0.1f));
    ASSERT_TRUE(desk.RunUntil([&] {
        return dashboard->GetPage() == 4 && editor->IsVisible() && editor->GetPalette() == palette &&
               editor->GetGrid()->GetRowCount() == 2u;
    })) << "page " << dashboard->GetPage();

    // Both colour cells, then "Change": the colour dialog, "Green" and Ok.
    CAreaGridAttribute* grid = editor->GetGrid();
    std::uint32_t column = 0;
    for (std::int32_t i = 0; i < palette->GetAttributeCount(); ++i)
        if (palette->GetAttribute(i) == Feature::ColourRgb)
            column = std::uint32_t(i + 1);
    ASSERT_GT(column, 0u);
    ASSERT_TRUE(Xdo(desk.At(CellMiddle(grid, column, 0)) + " mousedown 1 " + desk.At(CellMiddle(grid, column, 1)) +
                    " mouseup 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return grid->GetSelection() == CRect(std::int32_t(column), 0, 1, 2); }))
        << grid->GetSelection().GetX() << "," << grid->GetSelection().GetY() << " " << grid->GetSelection().GetWidth()
        << "x" << grid->GetSelection().GetHeight();
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetChangeButton()->IsEnabled(); }));
    click(PointIn(editor->GetChangeButton(), 0.5f, 0.5f));
    ASSERT_TRUE(desk.RunUntil([&] { return dynamic_cast<CDialogProgrammerColour*>(editor->GetModalChild()); }));
    auto* colour = dynamic_cast<CDialogProgrammerColour*>(editor->GetModalChild());
    for (CAreaButtonSoft* tab : colour->GetTabs())
        if (tab->GetText() == "Standard")
            click(PointIn(tab, 0.5f, 0.5f));
    const auto swatchNamed = [&](const std::string& name) { return SwatchNamed(colour, name); };
    ASSERT_TRUE(desk.RunUntil([&] { return swatchNamed("Green") != nullptr; }));
    click(PointIn(swatchNamed("Green"), 0.5f, 0.5f));
    ASSERT_TRUE(desk.RunUntil([&] { return colour->GetOkButton()->IsEnabled(); }));
    click(PointIn(colour->GetOkButton(), 0.5f, 0.5f));
    EXPECT_TRUE(desk.RunUntil([&] { return editor->GetModalChild() == nullptr; }));
    EXPECT_TRUE(desk.RunUntil([&] { return holds(0, 255, 0); })) << "both streams of the palette hold green";
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const auto& l) { return TwoHeads(l, 0, 255, 0); }); }))
        << "the heads loaded from the palette follow it: " << wire.Text();

    // The programmer's Rename on this page asks for the palette's rename dialog.
    click(PointIn(buttons->GetButton(CBaseDashboardProgrammer::kRename), 0.5f, 0.5f));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetOpenDialogKind() == CWindowPalette::EDialog::Rename; }))
        << "text \"" << dashboard->GetText() << "\"";
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetOpenDialog() == nullptr; }));
    EXPECT_EQ(dashboard->GetPage(), 4) << "Escape closed only the rename dialog";

    // Add Fixture opens the fixture chooser; Escape closes it and adds nothing.
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetAddFixtureButton()->IsEnabled(); }));
    click(PointIn(editor->GetAddFixtureButton(), 0.5f, 0.5f));
    ASSERT_TRUE(desk.RunUntil([&] {
        return editor->GetOpenDialogKind() == CWindowPalette::EDialog::SelectFixture &&
               dynamic_cast<CDialogSelectFixture*>(editor->GetOpenDialog()) != nullptr;
    }));
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetOpenDialog() == nullptr; }));
    EXPECT_EQ(dashboard->GetPage(), 4) << "Escape closed only the fixture chooser";

    // Close goes back to the start page.
    click(PointIn(editor->GetCloseButton(), 0.5f, 0.5f));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 0 && view->IsVisible(); }))
        << "page " << dashboard->GetPage();
}

TEST(PaletteDeskXvfb, RecordedAppliedAndEditedFromTheScreen)
{
    DriveTheDeskUnderXvfb(kChildFlag, "palette-xvfb-", "1280x800x24", "PaletteDeskXvfb.*", true, PaletteDesk);
}

} // namespace
