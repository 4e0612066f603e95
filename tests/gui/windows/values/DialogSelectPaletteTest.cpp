// The select-palette dialog over the program's palette manager mirror on
// the real engine thread: only palettes in use are listed, under their own
// numbers; a preselected palette is centred; a press, a double click and
// the keys; Ok only with a choice; a chosen palette that goes away is
// forgotten at once.
#include "../MainScreenEngine.h"
#include "ValueDialogTestSupport.h"

#include "engine/palettes/PaletteManagerSlot.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/values/DialogSelectPalette.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace mainscreen_test;
using namespace value_dialog_test;

namespace {

constexpr std::uint32_t kDimmer = 3;
constexpr std::uint32_t kZoom = 9;
// What the engine reports when one palette leaves the list.
constexpr std::uint32_t kNotifyRemovePalette = 113;

// A fixture proxy that only carries a label: the stream of a fixture that
// is not patched.
class CGhostFixture : public CPrxFixtureSub
{
public:
    // The base gets null for both of its arguments; the label kept here is what this proxy
    // supplies of its own. It lets a palette count a fixture label for which the dialog has no
    // icon to show.
    explicit CGhostFixture(std::string label) : CPrxFixtureSub(nullptr, nullptr), m_label(std::move(label)) {}
    std::string GetLabel() const override { return m_label; }

private:
    std::string m_label;
};

// What the grid reports for one cell, with the images reduced to their number, since the tests
// compare how many icons there are and not which.
struct Cell
{
    std::string text;
    CColourRgba colour;
    bool chosen = false;
    std::size_t icons = 0;
};

class DialogSelectPaletteTest : public ::testing::Test
{
protected:
    // Builds an engine whose palette manager is the one real part; the other slots stay empty. The
    // constructor then makes the hub's mirror load the list, so each test starts with 256 palettes
    // at indexes 0 to 255.
    DialogSelectPaletteTest()
        : rig([](EPartSlot slot, CEngine& owner) {
            if (slot == EPartSlot::PaletteManager)
                return MakePaletteManagerSlot(owner, nullptr);
            return CPartSlot{};
        })
        , palettes(*rig.hub.GetPaletteManager())
        , root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        // This notification, handed straight to the hub, is what sets the mirror loading. The
        // palettes arrive over later frames, hence the wait that follows.
        CMacro notify = proxytest::MakeMacro(EObjectType::PaletteManager, ECommand::Notify);
        notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
        rig.hub.Receive(proxytest::BatchOf({notify}));
        // An ASSERT cannot be used in a constructor, so a failed wait is recorded with the count
        // reached and the test body still runs.
        EXPECT_TRUE(Until([&] { return palettes.GetCount() == 256; })) << palettes.GetCount();
    }

    // Gives the rig a callback that ticks the root, so an open dialog gets its frames while the
    // test waits for the engine. The result tells whether the condition was met and has to be
    // checked by the caller.
    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    // Palette 1 "Reds" with two spots on Dimmer and Zoom, palette 4 "Blues"
    // with a label only, palette 5 without label on a spot and a fixture
    // that is not patched; the others stay empty.
    void FillThree()
    {
        // An ASSERT in this helper leaves FillThree alone, not the test that called it; the
        // failure is still recorded.
        ASSERT_TRUE(rig.Patch(3));
        // Indexes count from 0 and the shown numbers from 1: index 0 is palette 1, index 3 is
        // palette 4 and index 4 is palette 5.
        CPrxPalette& reds = *palettes.GetPalette(0);
        reds.SetLabel("Reds");
        reds.AddFixtures({rig.Patched(0), rig.Patched(1)});
        reds.AddAttribute(kDimmer);
        reds.AddAttribute(kZoom);
        palettes.GetPalette(3)->SetLabel("Blues");
        palettes.GetPalette(4)->AddFixtures({&ghost, rig.Patched(2)});
        // Waits for the contents as well as for the three palettes, because the number of palettes
        // in use says nothing about whether both attributes and both fixture labels have arrived.
        ASSERT_TRUE(Until([&] {
            return palettes.GetNonEmptyCount() == 3 && reds.GetAttributeCount() == 2 &&
                   palettes.GetPalette(4)->GetFixtureLabelCount() == 2;
        }));
    }

    // Opens with the hub and without a choice. Tests that need a palette chosen before opening, or
    // no hub, build the dialog themselves.
    CDialogSelectPalette* Open()
    {
        auto* dialog = new CDialogSelectPalette(&root, &rig.hub);
        root.OpenDialog(dialog, false);
        return dialog;
    }

    static Cell CellOf(CDialogSelectPalette& dialog, std::int32_t column, std::int32_t row)
    {
        Cell cell;
        std::vector<CQuorvixImage> icons;
        dialog.GetGrid()->GetCellContent(column, row, cell.text, cell.colour, cell.chosen, icons);
        cell.icons = icons.size();
        return cell;
    }

    widget_test::InstalledResources resources;
    MainScreenEngine rig;
    // A reference into rig's hub, so rig has to be declared above it. The root comes last and is
    // destroyed first, while the hub and the ghost fixture still exist.
    CPrxPaletteManager& palettes;
    CGhostFixture ghost{"Ghost 9"};
    CArea2 root;
};

TEST_F(DialogSelectPaletteTest, OnlyPalettesInUseAreListedUnderTheirOwnNumbers)
{
    FillThree();
    CDialogSelectPalette* dialog = Open();
    // An ASSERT, as the loop below reads rows 0 to 2.
    ASSERT_EQ(dialog->GetGrid()->GetRowCount(), 3u);
    struct Row
    {
        const char* number;
        const char* label;
        std::size_t attributes;
        std::size_t targets;
    };
    // Palette 5's fixture that is not patched adds no icon.
    const Row rows[] = {{"1", "Reds", 2, 2}, {"4", "Blues", 0, 0}, {"5", "", 0, 1}};
    for (std::int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(CellOf(*dialog, 0, r).text, rows[r].number) << r;
        EXPECT_EQ(CellOf(*dialog, 1, r).text, rows[r].label) << r;
        // The attributes column shows icons without text, so the text is empty even for Reds,
        // which has two attributes.
        EXPECT_EQ(CellOf(*dialog, 2, r).text, "") << r;
        EXPECT_EQ(CellOf(*dialog, 2, r).icons, rows[r].attributes) << r;
        EXPECT_EQ(CellOf(*dialog, 3, r).icons, rows[r].targets) << r;
    }
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(0), "INDEX");
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(1), "PALETTES");
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(2), "ATTRIBUTES");
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(3), "TARGETS");
    EXPECT_EQ(dialog->GetPalette(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // The dialog watches the whole list of 256 and not just the three rows shown, so a palette
    // that is still empty can be noticed once it gets content.
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 256u);
}

TEST_F(DialogSelectPaletteTest, APressChoosesAPaletteAndOkFollowsTheChoice)
{
    FillThree();
    CDialogSelectPalette* dialog = Open();
    // Row 1 is the second palette in use, which is index 3 and not index 1.
    PressCell(root, *dialog->GetGrid(), 1, 1);
    EXPECT_EQ(dialog->GetPalette(), palettes.GetPalette(3));
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    const Cell chosen = CellOf(*dialog, 1, 1);
    EXPECT_TRUE(chosen.chosen);
    EXPECT_EQ(chosen.colour, dialog->GetBackgroundColour());
    const Cell other = CellOf(*dialog, 1, 0);
    EXPECT_FALSE(other.chosen);
    EXPECT_EQ(other.colour, dialog->GetTextColour());

    // Below the last palette nothing is chosen.
    PressCell(root, *dialog->GetGrid(), 1, 3);
    EXPECT_EQ(dialog->GetPalette(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // A press in the number column chooses just as one in the label column does; row 2 is the
    // palette at index 4.
    PressCell(root, *dialog->GetGrid(), 0, 2);
    EXPECT_EQ(dialog->GetPalette(), palettes.GetPalette(4));
    Key(root, SDLK_RETURN);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(DialogSelectPaletteTest, ADoubleClickClosesWithItsPaletteAndBelowTheListDoesNot)
{
    FillThree();
    CDialogSelectPalette* dialog = Open();
    // Row 5 lies below rows 0 to 2. Neither the press nor the double click may close the dialog,
    // since the next double click goes to the same one.
    DoubleClickCell(root, *dialog->GetGrid(), 1, 5);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    EXPECT_EQ(dialog->GetPalette(), nullptr);
    DoubleClickCell(root, *dialog->GetGrid(), 1, 0);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetPalette(), palettes.GetPalette(0));
}

TEST_F(DialogSelectPaletteTest, APreselectedPaletteFarDownIsCentred)
{
    // Labels every second palette, indexes 0 to 118, so that row and index differ: index 2 * i
    // stands on row i. Index 80 is thus on row 40 and shows the number 81.
    for (int i = 0; i < 60; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "P%02d", i);
        palettes.GetPalette(2 * i)->SetLabel(label);
    }
    // The dialog is created after the labels have arrived, so its list is complete when the
    // palette is preselected.
    ASSERT_TRUE(Until([&] { return palettes.GetNonEmptyCount() == 60; }));
    auto* dialog = new CDialogSelectPalette(&root, &rig.hub);
    // Chosen before the dialog is shown: it is centred once the grid has its size.
    dialog->SetPalette(palettes.GetPalette(80));
    root.OpenDialog(dialog, false);
    root.Tick(0.04);
    CAreaGrid& grid = *dialog->GetGrid();
    ASSERT_GT(grid.GetVisibleRowCount(), 2u);
    EXPECT_EQ(dialog->GetRowOf(palettes.GetPalette(80)), 40);
    // Half the visible rows go above the chosen one, with the division rounding down. With 9
    // visible rows, for example, row 36 comes first and row 40 is the middle one.
    const std::int32_t first = 40 - std::int32_t(grid.GetVisibleRowCount()) / 2;
    EXPECT_EQ(grid.GetScrollOffset(), first * grid.GetRowHeight());
    EXPECT_TRUE(grid.IsRowVisible(40));
    EXPECT_FALSE(grid.IsRowVisible(0));
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_EQ(CellOf(*dialog, 0, 40).text, "81");
    EXPECT_TRUE(CellOf(*dialog, 0, 40).chosen);

    // Preselecting once the dialog is open scrolls at once.
    dialog->SetPalette(palettes.GetPalette(10));
    // Index 10 is on row 5. The offset expected below is not limited at zero, so this row suits
    // the test only while half the visible row count is at most 5.
    EXPECT_TRUE(grid.IsRowVisible(5));
    EXPECT_EQ(grid.GetScrollOffset(), (5 - std::int32_t(grid.GetVisibleRowCount()) / 2) * grid.GetRowHeight());
    // Passing null takes the choice back, and Ok goes off with it.
    dialog->SetPalette(nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
}

TEST_F(DialogSelectPaletteTest, AChosenPaletteThatGoesAwayIsForgottenAtOnce)
{
    FillThree();
    CDialogSelectPalette* dialog = Open();
    dialog->SetPalette(palettes.GetPalette(3));
    ASSERT_TRUE(dialog->GetOkButton()->IsEnabled());
    // Plays the engine's report that the palette at this index has left, handed straight to the
    // hub. The checks after each call run without waiting for frames, which is how the test shows
    // that the dialog reacts at once.
    auto removed = [&](std::int32_t index) {
        CMacro gone = proxytest::MakeMacro(EObjectType::PaletteManager, ECommand::Notify, index);
        gone.SetValue(CArgument::CArgumentOfUnsigned(kNotifyRemovePalette));
        rig.hub.Receive(proxytest::BatchOf({gone}));
    };
    // Another palette leaving keeps the choice; the list follows.
    CPrxPalette* blues = palettes.GetPalette(3);
    // Removing index 0 moves the later palettes down by one, so Blues goes from index 3 to 2. The
    // test therefore holds on to its pointer and not its index.
    removed(0);
    EXPECT_EQ(dialog->GetPalette(), blues);
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 2u);
    // A palette that leaves must also leave the watch set, even when it was not the chosen one:
    // 256 becomes 255.
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 255u);
    // Confirms the shift before index 2 is removed; otherwise the next step could take away a
    // different palette.
    ASSERT_EQ(palettes.GetPalette(2), blues);
    removed(2);
    EXPECT_EQ(dialog->GetPalette(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 254u);
    // What remains is the palette without a label, which has moved from index 4 to 2.
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 1u);
    // Return now confirms nothing.
    Key(root, SDLK_RETURN);
    root.Tick(0.04);
    EXPECT_EQ(root.GetModalChild(), dialog);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
}

TEST_F(DialogSelectPaletteTest, APaletteGivenALabelWhileOpenJoinsTheList)
{
    FillThree();
    CDialogSelectPalette* dialog = Open();
    palettes.GetPalette(1)->SetLabel("Greens");
    // Waits on the dialog's own grid and not on the mirror, so the test passes only if the dialog
    // picks up the change by itself.
    ASSERT_TRUE(Until([&] { return dialog->GetGrid()->GetRowCount() == 4; }));
    // Index 1 lies between Reds at 0 and Blues at 3, so the new row is inserted in palette order
    // and not added at the end.
    EXPECT_EQ(CellOf(*dialog, 0, 1).text, "2");
    EXPECT_EQ(CellOf(*dialog, 1, 1).text, "Greens");
}

TEST_F(DialogSelectPaletteTest, EveryKeyDownIsTakenAndOnlyReturnAndEscapeUp)
{
    FillThree();
    struct Case
    {
        int key;
        bool up;
        int result;
    };
    // Each case runs with a palette chosen, so Ok is enabled and Return can confirm. The letter
    // and the arrow key are taken on the way down but not on the way up, and leave the result at
    // 0.
    const Case cases[] = {{SDLK_a, false, 0}, {SDLK_DOWN, false, 0}, {SDLK_RETURN, true, 1}, {SDLK_ESCAPE, true, 2}};
    for (const Case& c : cases) {
        CDialogSelectPalette* dialog = Open();
        dialog->SetPalette(palettes.GetPalette(0));
        // Asked of the dialog itself, because the root's answer would hide the difference between
        // key down and key up.
        const KeyAnswer answer = Key(*dialog, c.key);
        EXPECT_TRUE(answer.down) << c.key;
        EXPECT_EQ(answer.up, c.up) << c.key;
        EXPECT_EQ(dialog->GetDialogResult(), c.result) << c.key;
    }
}

TEST_F(DialogSelectPaletteTest, WithoutAHubTheTableIsEmptyAndOkStaysOff)
{
    auto* dialog = new CDialogSelectPalette(&root, nullptr);
    root.OpenDialog(dialog, false);
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 0u);
    // With no rows, 0 is already past the end. PressRow is called directly to show that the dialog
    // checks the row itself.
    dialog->PressRow(0);
    EXPECT_EQ(dialog->GetPalette(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
}

TEST_F(DialogSelectPaletteTest, TheGridFillsTheSpaceBesideTheButtonColumn)
{
    CDialogSelectPalette* dialog = Open();
    dialog->Layout();
    const CRect grid = dialog->GetGrid()->GetRect();
    const CRect caption = dialog->GetCaptionBar()->GetRect();
    EXPECT_EQ(caption.GetHeight(), 300);
    // The width is what lies between the caption bar and the buttons at 600, less a gap of 4 on
    // either side. A caption ending at 40 would give a grid from 44 to 596, which is 552 wide.
    EXPECT_EQ(grid, CRect(caption.GetRight() + 4, 0, 600 - 4 - caption.GetRight() - 4, 300));
    EXPECT_EQ(dialog->GetCancelButton()->GetRect(), CRect(600, 254, 100, 46));
    // Cancel's top edge is 300 - 46 = 254, and a gap of 4 separates it from Ok.
    EXPECT_EQ(dialog->GetOkButton()->GetRect().GetBottom() + 4, 254);
    // Three columns are fixed and the label column takes up the rest, so it alone changes with the
    // grid. A grid 552 wide would give it 92, and the four together come to 542, the grid's width
    // less 10.
    const std::int32_t widths[] = {50, grid.GetWidth() - 460, 200, 200};
    for (std::uint32_t c = 0; c < 4; ++c)
        EXPECT_EQ(dialog->GetGrid()->GetColumnWidth(c), widths[c]) << c;
}

} // namespace
