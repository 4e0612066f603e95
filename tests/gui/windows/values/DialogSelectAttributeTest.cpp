// The select-attribute dialog: the full list and a given one, the choice by
// pointer, Ok only while an attribute is chosen, a double click confirming,
// a new list keeping the choice, the keys and the layout.
#include "ValueDialogTestSupport.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace value_dialog_test;

namespace {

// In the full list row r holds attribute r, so tests on that list can press row kDimmer or kZoom
// directly. In a list given by the test the row is merely a position and has to be worked out from
// that list.
constexpr std::uint32_t kDimmer = 3;
constexpr std::uint32_t kGobo1 = 27;
constexpr std::uint32_t kZoom = 9;

class DialogSelectAttributeTest : public ::testing::Test
{
protected:
    // The root is shown before a test opens a dialog on it, and it is larger than the dialogs
    // whose layout is checked below.
    DialogSelectAttributeTest() : root(nullptr, false, 1280, 800) { root.SetVisible(true); }

    // Hands back the pointer it was given, so a test can create, open and keep a dialog in one
    // expression.
    CDialogSelectAttribute* Open(CDialogSelectAttribute* dialog)
    {
        root.OpenDialog(dialog, false);
        return dialog;
    }

    // The texts the grid shows, row by row.
    static std::vector<std::string> Rows(CDialogSelectAttribute& dialog)
    {
        // Read again from the grid on each call, so a result describes the list as it was at that
        // moment and does not follow a later SetAttributes.
        std::vector<std::string> rows;
        for (std::uint32_t r = 0; r < dialog.GetGrid()->GetRowCount(); ++r)
            rows.push_back(CellText(dialog, std::int32_t(r)));
        return rows;
    }

    // Asks the grid for column 0 of the row and always returns its text. The other results are
    // written only where the caller passes a pointer; a test that wants just the icon count passes
    // two nulls and then the address of its counter.
    static std::string CellText(CDialogSelectAttribute& dialog, std::int32_t row, bool* chosen = nullptr,
                                CColourRgba* colour = nullptr, std::size_t* icons = nullptr)
    {
        std::string text;
        CColourRgba shade;
        bool highlighted = false;
        std::vector<CQuorvixImage> images;
        dialog.GetGrid()->GetCellContent(0, row, text, shade, highlighted, images);
        if (chosen)
            *chosen = highlighted;
        if (colour)
            *colour = shade;
        if (icons)
            *icons = images.size();
        return text;
    }

    // Declared before root, so the resources are in place when root is built and are released
    // after it is destroyed.
    widget_test::InstalledResources resources;
    CArea2 root;
};

TEST_F(DialogSelectAttributeTest, TheFullListOffersSixtyAttributesWithoutParked)
{
    CDialogSelectAttribute* dialog = Open(new CDialogSelectAttribute(&root));
    const std::vector<std::string> rows = Rows(*dialog);
    // An ASSERT, since front(), back() and the fixed row numbers below must not be read from a
    // shorter list.
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_EQ(rows.front(), "Position");
    EXPECT_EQ(rows[kDimmer], "Dimmer");
    EXPECT_EQ(rows[kGobo1], "Gobo 1");
    EXPECT_EQ(rows.back(), "Custom 8");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_NE(rows[r], "Parked");
        // Ties the row number to the attribute number for the whole list. The tests that press row
        // kDimmer or kZoom and expect that same attribute depend on it.
        EXPECT_EQ(rows[r], FeatureName(std::uint32_t(r))) << r;
    }
    EXPECT_EQ(dialog->GetGrid()->GetHeaderTitle(0), "ATTRIBUTES");
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), CAreaServices::Translate("Select Attribute", true));
    EXPECT_EQ(dialog->GetAttribute(), CDialogSelectAttribute::kNone);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // Each row carries the attribute's glyph.
    std::size_t icons = 0;
    CellText(*dialog, 0, nullptr, nullptr, &icons);
    EXPECT_EQ(icons, 1u);
}

TEST_F(DialogSelectAttributeTest, APressChoosesARowAndOkFollowsTheChoice)
{
    CDialogSelectAttribute* dialog = Open(new CDialogSelectAttribute(&root));
    EXPECT_EQ(root.GetModalChild(), dialog);
    // The press enters at the root and has to find its way to the grid, unlike the direct PressRow
    // call further down.
    PressCell(root, *dialog->GetGrid(), 0, int(kDimmer));
    EXPECT_EQ(dialog->GetAttribute(), kDimmer);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    bool chosen = false;
    CColourRgba colour;
    EXPECT_EQ(CellText(*dialog, int(kDimmer), &chosen, &colour), "Dimmer");
    EXPECT_TRUE(chosen);
    // A chosen row reverses its colours: its text takes the dialog's background colour, while the
    // other rows keep the text colour.
    EXPECT_EQ(colour, dialog->GetBackgroundColour());
    // Both variables are reused here. CellText overwrites them, so the values read from the Dimmer
    // row cannot carry over.
    CellText(*dialog, 0, &chosen, &colour);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(colour, dialog->GetTextColour());

    // A press below the last row chooses nothing again.
    dialog->PressRow(60);
    // Rows run from 0 to 59, so 60 is the first number past the end. The press clears the earlier
    // choice of Dimmer instead of leaving it in place.
    EXPECT_EQ(dialog->GetAttribute(), CDialogSelectAttribute::kNone);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // Return does nothing while Ok is disabled; the dialog stays open.
    EXPECT_TRUE(Key(root, SDLK_RETURN).down);
    // One tick passes before the check, so a close that takes effect with the next frame would be
    // noticed too.
    root.Tick(0.04);
    EXPECT_EQ(root.GetModalChild(), dialog);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
}

TEST_F(DialogSelectAttributeTest, AGivenListIsOfferedInItsOrderAndAnEmptyOneOffersNothing)
{
    CDialogSelectAttribute* dialog =
        Open(new CDialogSelectAttribute(&root, std::vector<std::uint32_t>{kZoom, kDimmer, kGobo1}));
    // The given numbers are 9, 3 and 27, so a dialog that sorted its list would show Dimmer first
    // and fail here.
    EXPECT_EQ(Rows(*dialog), (std::vector<std::string>{"Zoom", "Dimmer", "Gobo 1"}));
    PressCell(root, *dialog->GetGrid(), 0, 2);
    // Row 2 yields attribute 27, not 2: the choice is the list's entry, not its position.
    EXPECT_EQ(dialog->GetAttribute(), kGobo1);

    // An empty list must stay empty. It is not the same as leaving the list out, which offers the
    // full sixty.
    auto* empty = new CDialogSelectAttribute(&root, std::vector<std::uint32_t>{});
    Open(empty);
    EXPECT_EQ(empty->GetGrid()->GetRowCount(), 0u);
    // CellPoint works from the row height and not from the row count, so it gives a usable point
    // even for a row that does not exist.
    PressCell(root, *empty->GetGrid(), 0, 0);
    EXPECT_EQ(empty->GetAttribute(), CDialogSelectAttribute::kNone);
    EXPECT_FALSE(empty->GetOkButton()->IsEnabled());
}

TEST_F(DialogSelectAttributeTest, ANewListKeepsTheChosenAttributeEvenWithoutIt)
{
    CDialogSelectAttribute* dialog = Open(new CDialogSelectAttribute(&root));
    PressCell(root, *dialog->GetGrid(), 0, int(kZoom));
    ASSERT_EQ(dialog->GetAttribute(), kZoom);
    // Neither entry is Zoom, yet the choice and Ok must survive: replacing the list does not count
    // as a new choice.
    dialog->SetAttributes({kDimmer, kGobo1});
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 2u);
    EXPECT_EQ(dialog->GetAttribute(), kZoom);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    // Starts as true so that the false expected below has to come from the grid.
    bool chosen = true;
    CellText(*dialog, 0, &chosen);
    EXPECT_FALSE(chosen);
    // Zoom was pressed on row 9 and now stands on row 0. It is highlighted without a new press, so
    // the highlight goes by attribute and not by row.
    dialog->SetAttributes({kZoom});
    CellText(*dialog, 0, &chosen);
    EXPECT_TRUE(chosen);
}

TEST_F(DialogSelectAttributeTest, ADoubleClickConfirmsTheRowItLandsOn)
{
    CDialogSelectAttribute* dialog = Open(new CDialogSelectAttribute(&root));
    // The helper sends a plain press and release first, which already chooses row 2; the double
    // click then has to confirm that choice.
    DoubleClickCell(root, *dialog->GetGrid(), 0, 2);
    EXPECT_EQ(dialog->GetAttribute(), 2u);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(DialogSelectAttributeTest, ReturnAndEscapeWorkTheButtonsAndNoOtherKeyIsTaken)
{
    // With choose set, row 1 is pressed before the key is sent. The handled value is expected of
    // key down and key up alike.
    struct Case
    {
        int key;
        bool choose;
        bool handled;
        int result;
    };
    // Result 1 is a confirmation, 2 a cancel and 0 means still undecided. Escape is tried with and
    // without a choice because cancelling must not depend on one.
    const Case cases[] = {
        {SDLK_RETURN, true, true, 1},
        {SDLK_ESCAPE, true, true, 2},
        {SDLK_ESCAPE, false, true, 2},
        {SDLK_a, true, false, 0},
        {SDLK_DOWN, true, false, 0},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so a result set by an earlier key cannot be mistaken for
        // this one's.
        CDialogSelectAttribute* dialog = Open(new CDialogSelectAttribute(&root));
        if (c.choose)
            PressCell(root, *dialog->GetGrid(), 0, 1);
        // Sent to the dialog and not to the root, which would report the letter and the arrow key
        // as handled while a dialog is open.
        const KeyAnswer answer = Key(*dialog, c.key);
        EXPECT_EQ(answer.down, c.handled) << c.key;
        EXPECT_EQ(answer.up, c.handled) << c.key;
        EXPECT_EQ(dialog->GetDialogResult(), c.result) << c.key;
    }
}

TEST_F(DialogSelectAttributeTest, ButtonsTakeTheLastTwoOfSixSlotsBesideTheGrid)
{
    CDialogSelectAttribute* dialog = Open(new CDialogSelectAttribute(&root));
    dialog->Layout();
    const CRect ok = dialog->GetOkButton()->GetRect();
    const CRect cancel = dialog->GetCancelButton()->GetRect();
    // 300 high: six slots of 46 with five gaps of 4, the last one to the bottom.
    EXPECT_EQ(cancel, CRect(400, 300 - 46, 100, 46));
    EXPECT_EQ(ok.GetX(), 400);
    EXPECT_EQ(ok.GetWidth(), 100);
    // Cancel starts at 300 - 46 = 254, so Ok has to end at 250.
    EXPECT_EQ(ok.GetBottom() + 4, cancel.GetY());
    // Six slots of 46 and five gaps of 4 make 296, which leaves 4 of the 300 pixels to share out.
    // A slot may therefore be one pixel taller, and both heights are accepted.
    EXPECT_GE(ok.GetHeight(), 46);
    EXPECT_LE(ok.GetHeight(), 47);
    const CRect grid = dialog->GetGrid()->GetRect();
    const CRect caption = dialog->GetCaptionBar()->GetRect();
    EXPECT_EQ(caption.GetHeight(), 300);
    // From left to right come the caption bar, a gap of 4, the grid, another gap of 4 and the
    // button column, which starts at 400.
    EXPECT_EQ(grid.GetX(), caption.GetRight() + 4);
    EXPECT_EQ(grid.GetRight() + 4, 400);
    EXPECT_EQ(grid.GetY(), 0);
    EXPECT_EQ(grid.GetHeight(), 300);
}

} // namespace
