// The function dialog: the preset chooses a row, a press chooses another,
// Ok hands the choice back and Cancel nothing; a preset outside the list
// chooses no row and leaves Ok as it was.
#include "../../widgets/WidgetTestSupport.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/playbacks/DialogPlaybackFunction.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opens a function dialog on a 1280 by 800 root area and works it through pointer presses sent to
// the root and through direct button, key and row calls. A choice comes from SetFunction or a row
// press and is read back with GetFunction and IsRowChosen. The dialog result stays 0 until Ok
// makes it 1 or Cancel makes it 2. The tests with case tables make a new dialog for each case and
// repoint the dialog member, so neither choice nor result carries over.
class DialogPlaybackFunctionTest : public ::testing::Test
{
protected:
    DialogPlaybackFunctionTest()
        : root(nullptr, false, 1280, 800)
    {
        dialog = CDialogPlaybackFunction::CreateInto(&root, 4);
        root.OpenDialog(dialog, false);
        root.SetVisible(true);
    }

    // Works the button directly, without the root's hit testing, so the outcome does not depend on
    // where the button lies.
    static void Click(CAreaButton* button)
    {
        button->SimulatePress();
        button->SimulateRelease();
    }

    // Asks every row, not only the expected one, so a former row that stayed chosen would appear
    // as an extra entry. An empty list means that no row is chosen.
    std::vector<int32_t> ChosenRows() const
    {
        std::vector<int32_t> rows;
        for (int32_t row = 0; row < 5; ++row)
            if (dialog->IsRowChosen(row))
                rows.push_back(row);
        return rows;
    }

    // A pointer press in the middle of a row of the list.
    void PressRow(int32_t row)
    {
        // The list's position is relative to the dialog while the root takes page positions, so
        // both offsets are added. Row 1 is hit one and a half row heights below the header.
        CAreaGrid* list = dialog->GetList();
        const CPoint at(dialog->GetX() + list->GetX() + list->GetWidth() / 2,
                        dialog->GetY() + list->GetY() + list->GetHeaderHeight() + row * list->GetRowHeight() +
                            list->GetRowHeight() / 2);
        bool handled = false;
        root.PointerDown(1, at, 1, handled);
        handled = false;
        root.PointerUp(1, at, handled);
    }

    // Declared before the root so that it is built first and destroyed last.
    widget_test::InstalledResources resources;
    CArea2 root;
    CDialogPlaybackFunction* dialog = nullptr;
};

TEST_F(DialogPlaybackFunctionTest, ListsTheFiveFunctionsUnderItsCaption)
{
    EXPECT_EQ(dialog->GetWidth(), 600);
    EXPECT_EQ(dialog->GetHeight(), 300);
    EXPECT_EQ(dialog->GetKind(), 4u);
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "Select Function");
    EXPECT_EQ(dialog->GetList()->GetRowCount(), 5u);
    EXPECT_EQ(dialog->GetList()->GetHeaderTitle(0), "FUNCTION");
    // The order matters: the row index is the function number, so Go+ is function 2.
    const std::vector<std::string> names = {"Flash", "Solo", "Go+", "Go-", "Release"};
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_EQ(dialog->GetRowText(row), names[size_t(row)]) << row;
    // One past the last row gives an empty text.
    EXPECT_EQ(dialog->GetRowText(5), "");
    EXPECT_EQ(dialog->GetOk()->GetText(), "Ok");
    EXPECT_EQ(dialog->GetCancel()->GetText(), "Cancel");
    // Row height (300 - 16) / 5 = 56: Cancel in the corner, Ok 4 above it,
    // the list between the caption and Ok.
    EXPECT_EQ(dialog->GetCancel()->GetRect(), CRect(500, 244, 100, 56));
    EXPECT_EQ(dialog->GetOk()->GetRect(), CRect(500, 184, 100, 56));
    const CRect caption = dialog->GetCaptionBar()->GetRect();
    EXPECT_EQ(caption.GetHeight(), 300);
    // The list starts 4 after the caption and ends at 496, which is 4 before the buttons at 500,
    // whatever the caption's width.
    EXPECT_EQ(dialog->GetList()->GetRect(), CRect(caption.GetWidth() + 4, 0, 496 - caption.GetWidth() - 4, 300));
}

TEST_F(DialogPlaybackFunctionTest, PresetsPressesAndTheResult)
{
    struct Case
    {
        const char* name;
        uint32_t preset;
        int32_t press; // -1: none
        bool ok;       // Ok or Cancel
        std::vector<int32_t> chosen;
        bool okEnabled;
        int32_t result;
        // What GetFunction answers after closing. Cancel does not restore the preset: with preset
        // 3 and row 0 pressed it answers 0, so only the result tells a cancelled choice from a
        // confirmed one.
        uint32_t function;
    };
    const Case cases[] = {
        {"preset Go+ confirmed", 2, -1, true, {2}, true, 1, 2},
        {"preset Go+, Release pressed", 2, 4, true, {4}, true, 1, 4},
        {"preset 5 chooses no row and keeps Ok", 5, -1, true, {}, true, 1, 5},
        {"preset 5, Solo pressed", 5, 1, true, {1}, true, 1, 1},
        {"a number far outside", 77, -1, true, {}, true, 1, 77},
        {"cancelled", 3, 0, false, {0}, true, 2, 0},
    };
    for (const Case& c : cases) {
        // The first case opens over the fixture's own dialog, which is still undecided, so the
        // press must reach the dialog opened last. Kind 3 differs from the fixture's 4 and shows
        // at the end which dialog answered.
        dialog = CDialogPlaybackFunction::CreateInto(&root, 3);
        root.OpenDialog(dialog, false);
        dialog->SetFunction(c.preset);
        if (c.press >= 0)
            PressRow(c.press);
        EXPECT_EQ(ChosenRows(), c.chosen) << c.name;
        EXPECT_EQ(dialog->GetOk()->IsEnabled(), c.okEnabled) << c.name;
        // Choosing a row must not close the dialog, so the result is still 0 here.
        EXPECT_EQ(dialog->GetDialogResult(), 0) << c.name;
        Click(c.ok ? dialog->GetOk() : dialog->GetCancel());
        EXPECT_EQ(dialog->GetDialogResult(), c.result) << c.name;
        EXPECT_EQ(dialog->GetFunction(), c.function) << c.name;
        EXPECT_EQ(dialog->GetKind(), 3u) << c.name;
    }
}

TEST_F(DialogPlaybackFunctionTest, AChosenRowIsDrawnInTheBackgroundColour)
{
    dialog->SetFunction(2);
    // Row 1 is the counterpart: not chosen, it keeps the normal text colour and no highlight.
    for (int32_t row : {1, 2}) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        dialog->GetCell(row, text, colour, highlighted);
        EXPECT_EQ(highlighted, row == 2) << row;
        EXPECT_EQ(colour, row == 2 ? dialog->GetBackgroundColour() : dialog->GetTextColour()) << row;
    }
    // A press changes the choice and updates Ok; only list rows count.
    dialog->OnPress(7);
    // Row 7 does not exist, so the choice stays at 2. SetFunction is less strict and keeps even
    // 77.
    EXPECT_EQ(dialog->GetFunction(), 2u);
    dialog->OnPress(0);
    EXPECT_EQ(dialog->GetFunction(), 0u);
}

TEST_F(DialogPlaybackFunctionTest, ReturnAndEscapeWorkTheButtonsOnRelease)
{
    struct Case
    {
        int key;
        bool handled;
        int32_t result;
    };
    // Return and Escape end in the same results as Ok and Cancel. The other two keys must stay
    // unhandled both down and up.
    const Case cases[] = {{SDLK_RETURN, true, 1}, {SDLK_ESCAPE, true, 2}, {SDLK_a, false, 0}, {SDLK_F1, false, 0}};
    for (const Case& c : cases) {
        dialog = CDialogPlaybackFunction::CreateInto(&root, 4);
        root.OpenDialog(dialog, false);
        bool handled = false;
        dialog->OnKeyDown(c.key, handled);
        EXPECT_EQ(handled, c.handled) << c.key;
        EXPECT_EQ(dialog->GetDialogResult(), 0) << "key down only presses " << c.key;
        // Cleared again, since a true left from the key down would hide a key up that was not
        // taken.
        handled = false;
        dialog->OnKeyUp(c.key, handled);
        EXPECT_EQ(handled, c.handled) << c.key;
        EXPECT_EQ(dialog->GetDialogResult(), c.result) << c.key;
    }
}

} // namespace
