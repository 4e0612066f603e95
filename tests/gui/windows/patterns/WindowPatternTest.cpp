// The pattern window over the program's pattern library on the real engine
// thread: the caption, which editor "Change" opens for each kind of value,
// a confirmed editor changing only the selected values of its kind, an
// on/off value flipped at once, paste taking the clipboard's values in
// turn, the arrows stepping through the page, and a remote panel's rename
// request kept from covering an open editor.
#include "PatternWindowsRig.h"

#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogString.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/files/DialogFile.h"
#include "gui/windows/patterns/DialogFont.h"
#include "gui/windows/patterns/WindowPattern.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "proxy/clipboard/PrxClipboard.h"

#include <SDL.h>

namespace {

using pattern_windows_test::PatternWindowsRig;

// The page's patterns: 0 Text Scrolling (Font, Text, Vertical,
// Orientation), 1 Movie (Path, Repeat, Stretch, Saturation), 2 Matrix
// (Thickness, Overlap), 3 Gradient Radial (Background), 4 Static Fill.
const std::vector<std::int32_t> kTypes = {23, 29, 19, 3, 0};

// Runs a real CWindowPattern on a rig that holds one page with the five patterns of kTypes, and
// drives it as a user would. A test shows one pattern, selects grid rows, presses a button or key,
// closes the editor that opens and reads the pattern's value back. Edits reach the pattern later
// than the press, so tests wait with Until for an expected change and run a few more frames before
// checking that something stayed as it was.
class WindowPatternTest : public ::testing::Test
{
protected:
    WindowPatternTest()
    {
        window = new CWindowPattern(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1000, 480));
        o.root.SetVisible(true);
    }

    // The fatal ASSERT macros return from the function they stand in, which a constructor does not
    // allow, so the page is filled here. Patterns need their page first, and the selection needs
    // both.
    void SetUp() override
    {
        ASSERT_TRUE(o.AddPages({false}));
        ASSERT_TRUE(o.AddPatterns(0, kTypes));
        ASSERT_TRUE(o.SelectPages({0}));
    }

    // A failed ASSERT in this helper leaves only the helper; the test itself goes on with whatever
    // pattern was shown before.
    void Show(std::int32_t pattern)
    {
        ASSERT_TRUE(o.SelectPatterns(0, {pattern}));
        ASSERT_EQ(window->GetShownPattern(), o.Pattern(0, pattern));
    }
    // Selects rows first..last of the grid's column.
    void SelectRows(std::int32_t column, std::int32_t first, std::int32_t last, std::int32_t columns = 1)
    {
        // The rectangle is column, first row, width and height in cells: rows 1 to 3 of column 1
        // become (1, 1, 1, 3). Refresh follows because tests read the Change button straight
        // afterwards.
        window->GetGrid()->SetSelection(CRect(column, first, columns, last - first + 1));
        window->Refresh();
    }
    void Click(CAreaButtonSoft* button)
    {
        // A disabled button is reported here by name, instead of as a missing dialog later on.
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }
    bool Key(int key)
    {
        // One flag passes through both press and release, so the result does not tell which of the
        // two took the key.
        bool handled = false;
        window->OnKeyDown(key, handled);
        window->OnKeyUp(key, handled);
        return handled;
    }
    // Reads the pattern afresh on each call, which lets Until poll it. The pattern must exist, as
    // nothing here checks for null.
    CArgument Value(std::int32_t pattern, std::int32_t parameter)
    {
        return o.Pattern(0, pattern)->GetParameter(parameter)->GetValue();
    }
    // Closes the open editor with the result.
    void Close(CArea2* dialog, std::int32_t result)
    {
        ASSERT_NE(dialog, nullptr);
        // The tests pass 1 to confirm and 2 to cancel. The window drops the editor during the
        // following frames, so ask its getter again afterwards rather than using the old pointer.
        dialog->SetDialogResult(result);
        o.Frames(2);
    }

    PatternWindowsRig o;
    CWindowPattern* window = nullptr;
};

TEST_F(WindowPatternTest, CaptionRowsAndChangeFollowTheSelection)
{
    o.patterns.Clear();
    o.Frames(1);
    EXPECT_EQ(window->GetShownPattern(), nullptr);
    EXPECT_EQ(window->GetCaptionText(), "");
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 0u);
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled());

    Show(1);
    EXPECT_EQ(window->GetCaptionText(), o.Pattern(0, 1)->GetLabel() + " [Movie]");
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 4u);
    SelectRows(1, 0, 0);
    EXPECT_TRUE(window->GetChangeButton()->IsEnabled());
    // Column 0 holds the labels and column 1 the values; a width of 2 takes in both, and Change is
    // offered for values alone.
    SelectRows(0, 0, 0, 2);
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled()) << "both columns";
    SelectRows(0, 1, 1);
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled()) << "labels";

    o.Pattern(0, 1)->SetLabel("Clip");
    ASSERT_TRUE(o.Until([&] { return window->GetCaptionText() == "Clip [Movie]"; }));
}

TEST_F(WindowPatternTest, ChangeOpensTheEditorOfTheValuesKind)
{
    struct Case
    {
        const char* what;
        std::int32_t pattern, row;
        // A function rather than a pointer, because the editor does not exist when the table is
        // built. It is called once after opening and again after closing, when it must give null.
        std::function<CArea2*()> dialog;
    };
    const Case cases[] = {
        {"Font", 0, 0, [&] { return static_cast<CArea2*>(window->GetFontDialog()); }},
        {"text", 0, 1, [&] { return static_cast<CArea2*>(window->GetStringDialog()); }},
        {"unsigned", 0, 3, [&] { return static_cast<CArea2*>(window->GetUnsignedDialog()); }},
        {"path", 1, 0, [&] { return static_cast<CArea2*>(window->GetFileDialog()); }},
        {"float", 1, 3, [&] { return static_cast<CArea2*>(window->GetFloatDialog()); }},
        {"colour", 3, 0, [&] { return static_cast<CArea2*>(window->GetColourDialog()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.pattern);
        SelectRows(1, c.row, c.row);
        // Return has to open the same editor as the Change button. The row number also serves as
        // the parameter index in Value.
        EXPECT_TRUE(Key(SDLK_RETURN));
        CArea2* dialog = c.dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(window->GetModalChild(), dialog);
        // Cancel changes nothing.
        const CArgument before = Value(c.pattern, c.row);
        Close(dialog, 2);
        EXPECT_EQ(c.dialog(), nullptr);
        EXPECT_EQ(window->GetModalChild(), nullptr);
        EXPECT_EQ(Value(c.pattern, c.row).ToText(), before.ToText());
    }
    // The file dialog asks for a file; the text dialog takes every character.
    Show(1);
    SelectRows(1, 0, 0);
    Key(SDLK_RETURN);
    ASSERT_NE(window->GetFileDialog(), nullptr);
    EXPECT_EQ(window->GetFileDialog()->GetName(), "CDialogFile");
    Close(window->GetFileDialog(), 2);
    Show(0);
    SelectRows(1, 1, 1);
    Key(SDLK_RETURN);
    ASSERT_NE(window->GetStringDialog(), nullptr);
    // Windows forbids these characters in file names, so a text editor that filtered its input
    // like a file name would fail here.
    window->GetStringDialog()->SetText("a/b\\c:*?\"<>|");
    Close(window->GetStringDialog(), 1);
    ASSERT_TRUE(o.Until([&] { return Value(0, 1).GetString() == "a/b\\c:*?\"<>|"; }));
}

TEST_F(WindowPatternTest, OnOffFlipsOnlyTheFirstRowAndEditorsOnlyTheirKind)
{
    Show(1);
    // The two flags must start out different: if both rows flipped, Stretch would go from on to
    // off and the later check would catch it.
    ASSERT_FALSE(Value(1, 1).GetBool());
    ASSERT_TRUE(Value(1, 2).GetBool());
    SelectRows(1, 1, 2);
    Click(window->GetChangeButton());
    EXPECT_EQ(window->GetModalChild(), nullptr);
    ASSERT_TRUE(o.Until([&] { return Value(1, 1).GetBool(); }));
    // Until stops as soon as Repeat is on; these frames give a wrong change to Stretch time to
    // arrive.
    o.Frames(5);
    EXPECT_TRUE(Value(1, 2).GetBool()) << "only the first row flips";
    EXPECT_EQ(o.hub.GetUndoCount() > 0, true);

    // Thickness (float) and Overlap (on/off): the number reaches the float only.
    Show(2);
    SelectRows(1, 0, 1);
    Click(window->GetChangeButton());
    ASSERT_NE(window->GetFloatDialog(), nullptr);
    // 0.5 is exact in binary, so the value can be compared with == after its way through the
    // engine.
    window->GetFloatDialog()->SetValue(0.5f);
    Close(window->GetFloatDialog(), 1);
    ASSERT_TRUE(o.Until([&] { return Value(2, 0).GetFloat() == 0.5f; }));
    o.Frames(5);
    EXPECT_TRUE(Value(2, 1).GetBool());
}

TEST_F(WindowPatternTest, PasteTakesTheItemsInTurnAndSkipsForeignKinds)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    Show(1);
    // Copy takes the selected rows, cut removes nothing.
    SelectRows(0, 0, 3, 2);
    bool handled = false;
    // Four rows by two columns are eight cells but give four items, one for each row and in row
    // order, so item 1 is Repeat.
    window->OnCommand(4, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(clipboard->GetCount(), 4u);
    EXPECT_EQ(clipboard->GetItem(1).GetKind(), ClipboardKind::Parameter);
    EXPECT_EQ(clipboard->GetItem(1).GetParameterLabel(), "Repeat");
    EXPECT_EQ(o.Pattern(0, 1)->GetParameterCount(), 4u);

    // Without this the four copied items would be pasted ahead of the two added below.
    clipboard->Clear();
    CClipboardItem level;
    level.SetParameter("Saturation", CArgument::CArgumentOfFloat(0.25f));
    CClipboardItem off;
    off.SetParameter("Stretch", CArgument::CArgumentOfBool(false));
    clipboard->Add(level);
    clipboard->Add(off);
    // Repeat takes the float (no), Stretch the flag (yes), Saturation the
    // float again (yes).
    SelectRows(1, 1, 3);
    // Rows 1, 2 and 3 meet items 0, 1 and 0. A refused item still uses up its turn; otherwise
    // Stretch would be offered the float and never go off.
    window->OnCommand(6, handled);
    ASSERT_TRUE(o.Until([&] { return Value(1, 3).GetFloat() == 0.25f && !Value(1, 2).GetBool(); }));
    EXPECT_FALSE(Value(1, 1).GetBool());
}

TEST_F(WindowPatternTest, ArrowsStepThroughThePageWrapping)
{
    Show(0);
    // Left from pattern 0 wraps to 4, the last of five, and Right wraps back to 0.
    EXPECT_TRUE(Key(SDLK_LEFT));
    EXPECT_EQ(window->GetShownPattern(), o.Pattern(0, 4));
    EXPECT_TRUE(Key(SDLK_RIGHT));
    EXPECT_EQ(window->GetShownPattern(), o.Pattern(0, 0));
    Click(window->GetRightButton());
    EXPECT_EQ(window->GetShownPattern(), o.Pattern(0, 1));
    // Stepping replaces the selected pattern instead of adding to it.
    EXPECT_EQ(o.patterns.GetCount(), 1u);
}

TEST_F(WindowPatternTest, RemoteRenameWaitsForNoOpenDialog)
{
    // The same message is sent twice, so only the open colour editor can account for the different
    // outcome.
    const auto request = [&] {
        CMacro text(EObjectType::DashboardDisplay, 497);
        text.SetValue(CArgument::CArgumentOfString("pattern"));
        o.hub.Receive(proxytest::BatchOf({text}));
    };
    Show(3);
    SelectRows(1, 0, 0);
    Click(window->GetChangeButton());
    CArea2* colour = window->GetColourDialog();
    ASSERT_NE(colour, nullptr);
    request();
    EXPECT_EQ(window->GetRenameDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), colour);
    // The editor must be gone before the second request, and Close runs the frames that take it
    // away.
    Close(colour, 2);
    request();
    ASSERT_NE(window->GetRenameDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), window->GetRenameDialog());
}

TEST_F(WindowPatternTest, ARemovedPatternClearsTheSelection)
{
    Show(4);
    // Pattern 4 is shown but pattern 0 is removed: the selection empties even though its own
    // pattern stays on the page.
    o.Page(0)->RemovePatterns({o.Pattern(0, 0)});
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Page(0)->GetPatternCount() == 4; }));
    EXPECT_EQ(o.patterns.GetCount(), 0u);
    EXPECT_EQ(window->GetShownPattern(), nullptr);
}

} // namespace
