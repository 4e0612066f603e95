// The pattern manager over the program's pattern library, selections,
// options and clipboard on the real engine thread: which buttons work when,
// what each press sends and how undo brings the saved "patterns" section
// back, the pattern-type chooser, moves that keep the moved pattern
// selected, selections cleared when their list shrinks, renaming several at
// once, and copy, cut and paste by the focused grid.
#include "PatternWindowsRig.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/patterns/DialogPatternType.h"
#include "gui/windows/patterns/WindowPatternManager.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/options/PrxOptions.h"
#include "utils/patterns/PatternTypeNames.h"

#include <SDL.h>

#include <functional>

namespace {

using pattern_windows_test::PatternWindowsRig;

// Fixture for the pattern manager window: each test gets a rig of its own, with the engine, the
// hub and the proxies that mirror the pattern library, and one window on top of it. The tests
// press buttons or keys, or edit through the rig, and then poll until the mirrors show the
// outcome, because an edit reaches them only after the engine has handled it. Reading labels,
// types or counts straight after an edit would still find the old state.
class WindowPatternManagerTest : public ::testing::Test
{
protected:
    WindowPatternManagerTest()
    {
        // The root takes the window as its child and nothing in the fixture deletes it, so the raw
        // pointer kept here is only for access.
        window = new CWindowPatternManager(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1180, 480));
        o.root.SetVisible(true);
    }

    // Press and Release are apart so that a test can let frames pass in between and hold the
    // button down. The ASSERT leaves only this helper: on a disabled button the failure is
    // recorded, no pointer press is sent and the calling test goes on.
    void Press(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
    }
    void Release(CAreaButtonSoft* button)
    {
        bool handled = false;
        button->OnPointerUp(CPoint(2, 2), handled);
    }
    void Click(CAreaButtonSoft* button)
    {
        Press(button);
        Release(button);
    }

    // Labels in list order as the mirrors hold them now, so callers first wait until their edit
    // has come back.
    std::vector<std::string> PageLabels() const
    {
        std::vector<std::string> labels;
        for (std::uint32_t i = 0; i < o.manager.GetPageCount(); ++i)
            labels.push_back(o.Page(std::int32_t(i))->GetLabel());
        return labels;
    }
    std::vector<std::string> PatternLabels(std::int32_t p) const
    {
        std::vector<std::string> labels;
        CPrxPatternPage* page = o.Page(p);
        // The null check stands first in the condition, so a page that does not exist gives an
        // empty list rather than a crash.
        for (std::uint32_t i = 0; page && i < page->GetPatternCount(); ++i)
            labels.push_back(page->GetPattern(std::int32_t(i))->GetLabel());
        return labels;
    }
    // The types in list order show both which patterns a page holds and where an added one landed,
    // which labels alone would not tell.
    std::vector<std::int32_t> PatternTypes(std::int32_t p) const
    {
        std::vector<std::int32_t> types;
        CPrxPatternPage* page = o.Page(p);
        for (std::uint32_t i = 0; page && i < page->GetPatternCount(); ++i)
            types.push_back(page->GetPattern(std::int32_t(i))->GetType());
        return types;
    }

    // The edit is one undo step that changes the saved section, and undo
    // brings the section back byte for byte.
    void CheckUndone(const char* what, const std::function<void()>& edit, const std::function<bool()>& changed)
    {
        SCOPED_TRACE(what);
        const std::string before = o.Sections();
        // The history is emptied first so that the count below is that of this edit alone, without
        // the steps that set up the test.
        o.hub.ClearHistory();
        edit();
        // Waiting for the mirrors as well as for the change keeps the saved section from being
        // compared while the edit is still on its way.
        ASSERT_TRUE(o.UntilPatiently([&] { return changed() && o.Mirrored(); }));
        EXPECT_NE(o.Sections(), before);
        // Stops here unless there is exactly one step: with two, the single Undo below could bring
        // back only half of the edit, and with none there would be nothing to undo.
        ASSERT_EQ(o.hub.GetUndoCount(), 1u);
        o.hub.Undo();
        std::string now;
        // The undo is polled for too, and the last text read is kept for the failure message. Only
        // the saved section is waited for, not the mirrors, so callers that go on wait for the
        // proxies themselves. They also repeat the edit if they need its result, since it is
        // undone when this returns.
        EXPECT_TRUE(o.UntilPatiently([&] {
            now = o.Sections();
            return now == before;
        })) << now << "\nwas\n"
            << before;
    }

    // Sends one half of a key stroke and returns whether the window took it, so that tests can
    // also check for keys the window leaves alone.
    bool Key(int key, bool down)
    {
        bool handled = false;
        if (down)
            window->OnKeyDown(key, handled);
        else
            window->OnKeyUp(key, handled);
        return handled;
    }

    // Asks the window for a cell's content directly, without drawing the grid. Column 0 is the
    // number counted from 1, column 1 the label and column 2 the type name with its icon. The two
    // pointers are optional and are filled only when given.
    std::string PatternCell(std::int32_t column, std::int32_t row, bool* selected = nullptr,
                            std::size_t* icons = nullptr)
    {
        std::string text;
        CColourRgba colour;
        bool chosen = false;
        std::vector<CQuorvixImage> images;
        window->GetPatternCell(column, row, text, colour, chosen, images);
        if (selected)
            *selected = chosen;
        if (icons)
            *icons = images.size();
        return text;
    }

    PatternWindowsRig o;
    CWindowPatternManager* window = nullptr;
};

// Checks the buttons first with no page at all, then over a table of selections, and last at the
// limit of 32 pages.
TEST_F(WindowPatternManagerTest, ButtonsFollowThePagesAndPatterns)
{
    o.rig.RunFrames(5);
    for (CAreaButtonSoft* button :
         {window->GetRemovePageButton(), window->GetRenamePageButton(), window->GetPageUpButton(),
          window->GetPageDownButton(), window->GetAddPatternButton(), window->GetRemovePatternButton(),
          window->GetRenamePatternButton(), window->GetEditButton(), window->GetPatternUpButton(),
          window->GetPatternDownButton()})
        EXPECT_FALSE(button->IsEnabled()) << "no page: " << button->GetName();
    EXPECT_TRUE(window->GetAddPageButton()->IsEnabled());
    EXPECT_TRUE(window->GetAddDefaultPageButton()->IsEnabled());
    EXPECT_EQ(window->GetPatternGrid()->GetRowCount(), 0u);

    // 0 full (31 patterns), 1 with 32 patterns, 2 empty.
    ASSERT_TRUE(o.AddPages({true, true, false}));
    // Page 1 starts with the 31 patterns of a full page, so one more brings it to 32, where adding
    // a pattern stops. Page 0 stays at 31 and still takes one.
    ASSERT_TRUE(o.AddPatterns(1, {0}));

    // One selection and the state expected of each button. The pattern indices count within
    // patternPage, which is given apart from the selected pages because several pages can be
    // selected at once.
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> pages;
        std::int32_t patternPage;
        std::vector<std::int32_t> patterns;
        bool removePage, renamePage, pageUp, pageDown, addPattern, removePattern, renamePattern, edit, patternUp,
            patternDown;
        std::uint32_t rows;
    };
    // Remove for patterns is on in the first row although no pattern is selected, since holding it
    // clears the whole page; it goes off only on the empty page. Two patterns turn Edit off but
    // leave Up and Down on: 3 and 4 of 31 touch neither end. Two selected pages turn off the moves
    // of pages and of patterns alike, while Edit still works for the one selected pattern.
    const Case cases[] = {
        {"first page, nothing of it", {0}, 0, {}, true, true, false, true, true, true, false, false, false, false, 31},
        {"first pattern", {0}, 0, {0}, true, true, false, true, true, true, true, true, false, true, 31},
        {"last pattern", {0}, 0, {30}, true, true, false, true, true, true, true, true, true, false, 31},
        {"two patterns", {0}, 0, {3, 4}, true, true, false, true, true, true, true, false, true, true, 31},
        {"full page", {1}, 1, {5}, true, true, true, true, false, true, true, true, true, true, 32},
        {"empty last page", {2}, 2, {}, true, true, true, false, true, false, false, false, false, false, 0},
        {"two pages", {0, 1}, 0, {5}, true, true, false, false, true, true, true, true, false, false, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(o.SelectPages(c.pages));
        ASSERT_TRUE(o.SelectPatterns(c.patternPage, c.patterns));
        // A frame passes between the new selection and the reading of the buttons, so that the
        // window can follow it.
        o.Frames(1);
        EXPECT_TRUE(window->GetAddPageButton()->IsEnabled());
        EXPECT_EQ(window->GetRemovePageButton()->IsEnabled(), c.removePage);
        EXPECT_EQ(window->GetRenamePageButton()->IsEnabled(), c.renamePage);
        EXPECT_EQ(window->GetPageUpButton()->IsEnabled(), c.pageUp);
        EXPECT_EQ(window->GetPageDownButton()->IsEnabled(), c.pageDown);
        EXPECT_EQ(window->GetAddPatternButton()->IsEnabled(), c.addPattern);
        EXPECT_EQ(window->GetRemovePatternButton()->IsEnabled(), c.removePattern);
        EXPECT_EQ(window->GetRenamePatternButton()->IsEnabled(), c.renamePattern);
        EXPECT_EQ(window->GetEditButton()->IsEnabled(), c.edit);
        EXPECT_EQ(window->GetPatternUpButton()->IsEnabled(), c.patternUp);
        EXPECT_EQ(window->GetPatternDownButton()->IsEnabled(), c.patternDown);
        EXPECT_EQ(window->GetPatternGrid()->GetRowCount(), c.rows);
    }
    // Two pages: the rows follow the first, but stay blank.
    ASSERT_TRUE(o.SelectPages({0, 1}));
    EXPECT_EQ(PatternCell(1, 0), "");
    ASSERT_TRUE(o.SelectPages({0}));
    EXPECT_EQ(PatternCell(1, 0), o.Pattern(0, 0)->GetLabel());

    // 32 pages stop both page adds.
    o.pages.Clear();
    // Three pages exist, so this adds 29. The count is read once and then kept here, because the
    // mirrored count lags behind the adds and testing it in the loop could send too many.
    for (std::uint32_t count = o.manager.GetPageCount(); count < 32; ++count)
        o.manager.AddPage(-1);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.manager.GetPageCount() == 32 && o.Mirrored(); }));
    o.Frames(1);
    EXPECT_FALSE(window->GetAddPageButton()->IsEnabled());
    EXPECT_FALSE(window->GetAddDefaultPageButton()->IsEnabled());
}

// The default page holds types 0 to 30 in order, so in the loop below a row's index is also its
// type.
TEST_F(WindowPatternManagerTest, AddDefaultPageHoldsEveryTypeWithItsNameAndIcon)
{
    o.rig.RunFrames(5);
    CheckUndone("add default page", [&] { Click(window->GetAddDefaultPageButton()); },
                [&] { return o.manager.GetPageCount() == 1 && o.Page(0)->GetPatternCount() == 31; });
    // The undone page has to leave the mirrors before the next click. Otherwise its old count of
    // one page with 31 patterns could pass for the result of the second add.
    ASSERT_TRUE(o.UntilPatiently([&] { return o.manager.GetPageCount() == 0; }));
    Click(window->GetAddDefaultPageButton());
    ASSERT_TRUE(o.UntilPatiently(
        [&] { return o.manager.GetPageCount() == 1 && o.Page(0)->GetPatternCount() == 31 && o.Mirrored(); }));
    ASSERT_TRUE(o.SelectPages({0}));
    std::vector<std::int32_t> expected;
    for (std::int32_t type = 0; type < 31; ++type)
        expected.push_back(type);
    EXPECT_EQ(PatternTypes(0), expected);
    for (std::int32_t row = 0; row < 31; ++row) {
        SCOPED_TRACE(row);
        std::size_t icons = 0;
        // Rows are shown from 1: row 0 reads "1" and row 30 reads "31".
        EXPECT_EQ(PatternCell(0, row), std::to_string(row + 1));
        EXPECT_EQ(PatternCell(2, row, nullptr, &icons), PatternTypeName(row));
        EXPECT_EQ(icons, 1u);
    }
}

TEST_F(WindowPatternManagerTest, PageAddGoesAfterTheFirstSelectedPageOrAtTheEnd)
{
    ASSERT_TRUE(o.AddPages({false, false, false}));
    ASSERT_EQ(PageLabels(), (std::vector<std::string>{"Page01", "Page02", "Page03"}));
    // With no page selected, the new page goes to the end of the list.
    o.pages.Clear();
    CheckUndone("add at the end", [&] { Click(window->GetAddPageButton()); },
                [&] { return o.manager.GetPageCount() == 4; });
    ASSERT_TRUE(o.UntilPatiently([&] { return o.manager.GetPageCount() == 3; }));
    Click(window->GetAddPageButton());
    ASSERT_TRUE(o.UntilPatiently([&] { return o.manager.GetPageCount() == 4 && o.Mirrored(); }));
    EXPECT_EQ(PageLabels(), (std::vector<std::string>{"Page01", "Page02", "Page03", "Page04"}));

    // Page 1 is chosen before page 0, and the first chosen counts, not the topmost. The new page
    // therefore lands behind Page02 and is named Page05, the number after the four in use.
    ASSERT_TRUE(o.SelectPages({1, 0}));
    Click(window->GetAddPageButton());
    ASSERT_TRUE(o.UntilPatiently([&] { return o.manager.GetPageCount() == 5 && o.Mirrored(); }));
    EXPECT_EQ(PageLabels(), (std::vector<std::string>{"Page01", "Page02", "Page05", "Page03", "Page04"}));
}

TEST_F(WindowPatternManagerTest, PatternAddThroughTheTypeChooser)
{
    ASSERT_TRUE(o.AddPages({false}));
    ASSERT_TRUE(o.AddPatterns(0, {0, 1}));
    CPrxOptions& options = *o.hub.GetOptions();
    ASSERT_TRUE(o.SelectPages({0}));
    ASSERT_TRUE(o.SelectPatterns(0, {}));

    // Cancel adds nothing and leaves the option.
    const std::uint32_t option = options.GetPatternType();
    Click(window->GetAddPatternButton());
    ASSERT_NE(window->GetTypeDialog(), nullptr);
    EXPECT_EQ(window->GetTypeDialog()->GetType(), std::int32_t(option));
    // A type is picked before cancelling, so that a cancel which still added a pattern or stored
    // the choice would show up. Result 2 is cancel and 1 is Ok.
    window->GetTypeDialog()->SetType(24);
    window->GetTypeDialog()->SetDialogResult(2);
    // The window acts on the dialog's result during a later frame, and only then does it let go of
    // the dialog.
    o.Frames(3);
    EXPECT_EQ(window->GetTypeDialog(), nullptr);
    EXPECT_EQ(o.Page(0)->GetPatternCount(), 2u);
    EXPECT_EQ(options.GetPatternType(), option);

    // Ok with no pattern selected appends, and remembers the type.
    Click(window->GetAddPatternButton());
    window->GetTypeDialog()->SetType(24);
    window->GetTypeDialog()->SetDialogResult(1);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Page(0)->GetPatternCount() == 3 && o.Mirrored(); }));
    EXPECT_EQ(PatternTypes(0), (std::vector<std::int32_t>{0, 1, 24}));
    // The remembered type is waited for on its own, as the pattern's arrival says nothing about
    // whether the option has come back.
    ASSERT_TRUE(o.Until([&] { return options.GetPatternType() == 24u; }));

    // Preset to the remembered type; after the first selected pattern.
    ASSERT_TRUE(o.SelectPatterns(0, {0, 2}));
    Click(window->GetAddPatternButton());
    EXPECT_EQ(window->GetTypeDialog()->GetType(), 24);
    // One past the last type is held at 30.
    window->GetTypeDialog()->SetType(31);
    EXPECT_EQ(window->GetTypeDialog()->GetType(), 30);
    window->GetTypeDialog()->SetDialogResult(1);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Page(0)->GetPatternCount() == 4 && o.Mirrored(); }));
    // Positions 0 and 2 were selected, so the new pattern goes in behind position 0: 0, 1, 24
    // becomes 0, 30, 1, 24.
    EXPECT_EQ(PatternTypes(0), (std::vector<std::int32_t>{0, 30, 1, 24}));
}

TEST_F(WindowPatternManagerTest, TypeChooserStepsWithTheArrowsAndStopsAtTheEnds)
{
    // The chooser needs no engine, so it hangs on a bare root here. The root takes the dialog as
    // its child, and the test does not delete it.
    CArea2 root(nullptr, false, 800, 600);
    auto* dialog = new CDialogPatternType(&root);
    root.AddChild(dialog);
    EXPECT_EQ(dialog->GetType(), 0);
    EXPECT_EQ(dialog->GetRowText(0), "Static Fill");
    EXPECT_EQ(dialog->GetRowText(30), "Video Capture");
    // Only the press is sent, which is enough for a step. The dialog takes the arrow even at
    // either end, where the type stays as it is.
    const auto key = [&](int code) {
        bool handled = false;
        dialog->OnKeyDown(code, handled);
        EXPECT_TRUE(handled);
    };
    key(SDLK_UP);
    EXPECT_EQ(dialog->GetType(), 0);
    key(SDLK_DOWN);
    EXPECT_EQ(dialog->GetType(), 1);
    // A value far out of range is held at the last type as well, not refused: 400 gives 30.
    dialog->SetType(400);
    EXPECT_EQ(dialog->GetType(), 30);
    key(SDLK_DOWN);
    EXPECT_EQ(dialog->GetType(), 30);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    bool handled = false;
    dialog->OnKeyDown(SDLK_ESCAPE, handled);
    dialog->OnKeyUp(SDLK_ESCAPE, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
}

// A proxy stands for a position, not for a particular pattern. After a move the selection must
// therefore pass to the proxy at the new position, or it would point at the neighbour that took
// the old place.
TEST_F(WindowPatternManagerTest, MovesKeepTheMovedItemSelected)
{
    ASSERT_TRUE(o.AddPages({false, false}));
    ASSERT_TRUE(o.AddPatterns(0, {0, 1, 2, 3}));
    ASSERT_TRUE(o.SelectPages({0}));
    ASSERT_TRUE(o.SelectPatterns(0, {1}));
    const std::string moved = o.Pattern(0, 1)->GetLabel();
    CheckUndone("pattern down", [&] { Click(window->GetPatternDownButton()); },
                [&] { return o.Pattern(0, 2)->GetLabel() == moved; });
    // Waits for the undone move to show in the mirrors before position 1 is selected again; until
    // then that position still holds the neighbour.
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Pattern(0, 1)->GetLabel() == moved; }));
    ASSERT_TRUE(o.SelectPatterns(0, {1}));
    Click(window->GetPatternDownButton());
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Pattern(0, 2)->GetLabel() == moved; }));
    ASSERT_EQ(o.patterns.GetCount(), 1u);
    EXPECT_EQ(o.patterns.GetItem(0)->GetLabel(), moved);
    // Two clicks with no wait in between take the pattern from 2 by way of 1 to 0. The second has
    // to count from where the first leaves it, although the mirrors may still show the old order.
    Click(window->GetPatternUpButton());
    Click(window->GetPatternUpButton());
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Pattern(0, 0)->GetLabel() == moved; }));
    // Compares the proxies themselves, not their labels: the selected item has to be the one at
    // the new position.
    EXPECT_EQ(o.patterns.GetItem(0), o.Pattern(0, 0));
    o.Frames(1);
    EXPECT_FALSE(window->GetPatternUpButton()->IsEnabled());

    // Keys work the pattern buttons while a page and a pattern are selected.
    EXPECT_TRUE(Key(SDLK_DOWN, true));
    EXPECT_TRUE(Key(SDLK_DOWN, false));
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Pattern(0, 1)->GetLabel() == moved; }));
    EXPECT_EQ(o.patterns.GetItem(0), o.Pattern(0, 1));

    const std::string page = o.Page(0)->GetLabel();
    Click(window->GetPageDownButton());
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Page(1)->GetLabel() == page; }));
    EXPECT_EQ(o.pages.GetItem(0), o.Page(1));

    // The page is still selected, but without a pattern the window leaves both keys unhandled.
    o.patterns.Clear();
    EXPECT_FALSE(Key(SDLK_DOWN, true));
    EXPECT_FALSE(Key(SDLK_INSERT, true));
}

TEST_F(WindowPatternManagerTest, ShrinkingListsClearTheSelections)
{
    ASSERT_TRUE(o.AddPages({false, false, false}));
    ASSERT_TRUE(o.AddPatterns(0, {0, 1, 2}));
    ASSERT_TRUE(o.SelectPages({1}));
    // A removed page: the proxy left at position 1 mirrors the page that
    // was third, which the operator never chose.
    o.manager.RemovePages({o.Page(0)});
    // Only the removed page had patterns, so an empty page at position 0 shows that the mirrors
    // have moved up and not merely that the count has dropped.
    ASSERT_TRUE(o.UntilPatiently(
        [&] { return o.manager.GetPageCount() == 2 && o.Page(0)->GetPatternCount() == 0 && o.Mirrored(); }));
    EXPECT_EQ(o.pages.GetCount(), 0u);

    ASSERT_TRUE(o.SelectPages({0}));
    ASSERT_TRUE(o.AddPatterns(0, {3, 4}));
    ASSERT_TRUE(o.SelectPatterns(0, {0}));
    // An undone add shrinks the page.
    ASSERT_GT(o.hub.GetUndoCount(), 0u);
    // Each pattern added is a step of its own, so one undo takes back just the second: two
    // patterns become one.
    o.hub.Undo();
    ASSERT_TRUE(o.Until([&] { return o.Page(0)->GetPatternCount() == 1; })) << o.Page(0)->GetPatternCount();
    // The selected pattern at position 0 is still there, yet the selection is cleared, because any
    // shrinking of the list clears it. The page selection stays, as the list of pages kept its
    // length.
    EXPECT_EQ(o.patterns.GetCount(), 0u);
    EXPECT_EQ(o.pages.GetCount(), 1u);
}

TEST_F(WindowPatternManagerTest, RemoveAndLongPressRemoveAreOneUndoStep)
{
    ASSERT_TRUE(o.AddPages({false, false}));
    ASSERT_TRUE(o.AddPatterns(0, {0, 1, 2}));
    ASSERT_TRUE(o.SelectPages({0}));
    ASSERT_TRUE(o.SelectPatterns(0, {0, 2}));
    // Positions 0 and 2 go together, which leaves one pattern, and a single undo brings both back.
    CheckUndone("remove patterns", [&] { Click(window->GetRemovePatternButton()); },
                [&] { return o.Page(0)->GetPatternCount() == 1; });
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Page(0)->GetPatternCount() == 3; }));
    ASSERT_TRUE(o.SelectPages({0}));
    // Holding the button for 20 frames clears the page, whatever is selected. The release after it
    // must not remove anything more, as a second step would fail the count in CheckUndone.
    CheckUndone("clear patterns",
                [&] {
                    Press(window->GetRemovePatternButton());
                    o.Frames(20);
                    Release(window->GetRemovePatternButton());
                },
                [&] { return o.Page(0)->GetPatternCount() == 0; });
    ASSERT_TRUE(o.UntilPatiently([&] { return o.manager.GetPageCount() == 2; }));
    ASSERT_TRUE(o.SelectPages({1}));
    CheckUndone("remove page", [&] { Click(window->GetRemovePageButton()); },
                [&] { return o.manager.GetPageCount() == 1; });
}

TEST_F(WindowPatternManagerTest, SeveralRenamedGetFreeNumbersIgnoringCase)
{
    ASSERT_TRUE(o.AddPages({false}));
    ASSERT_TRUE(o.AddPatterns(0, {0, 1, 2}));
    o.Pattern(0, 0)->SetLabel("WASH01");
    // The new label has to be back in the mirror before the dialog opens, so that the number it
    // takes is known when the others are planned.
    ASSERT_TRUE(o.Until([&] { return o.Pattern(0, 0)->GetLabel() == "WASH01"; }));
    ASSERT_TRUE(o.SelectPages({0}));
    ASSERT_TRUE(o.SelectPatterns(0, {1, 2}));
    Click(window->GetRenamePatternButton());
    CDialogRename* dialog = window->GetRenameDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->SetNewLabel("wash");
    dialog->Validate();
    // WASH01 counts as wash01, so number 1 is taken and the two patterns get 02 and 03, spelled as
    // typed.
    EXPECT_EQ(dialog->PlanLabels(), (std::vector<std::string>{"wash02", "wash03"}));
    bool handled = false;
    dialog->OnKeyDown(SDLK_RETURN, handled);
    dialog->OnKeyUp(SDLK_RETURN, handled);
    // Waits for the second of the two new names; the comparison below then covers the whole page,
    // including the first pattern, which was not selected and keeps its capitals.
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Pattern(0, 2)->GetLabel() == "wash03"; }));
    EXPECT_EQ(PatternLabels(0), (std::vector<std::string>{"WASH01", "wash02", "wash03"}));
    EXPECT_EQ(window->GetRenameDialog(), nullptr);
}

// Commands 4, 5 and 6 are cut, copy and paste. Which list they work on depends on the focused
// grid, so the focus is set before each group.
TEST_F(WindowPatternManagerTest, CopyCutAndPasteFollowTheFocus)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    ASSERT_TRUE(o.AddPages({false, false}));
    ASSERT_TRUE(o.AddPatterns(0, {0, 10, 20}));
    ASSERT_TRUE(o.SelectPages({0}));
    ASSERT_TRUE(o.SelectPatterns(0, {1, 2}));
    const auto command = [&](int code) {
        bool handled = false;
        window->OnCommand(code, handled);
        EXPECT_TRUE(handled);
    };
    // Neither grid focused: copy only clears.
    clipboard->AddText("left over");
    // The clipboard is shared by the whole program, so the test puts an entry there itself to see
    // it go. Even with no grid focused the command counts as handled.
    window->SetFocus(nullptr);
    command(5);
    EXPECT_EQ(clipboard->GetCount(), 0u);

    window->SetFocus(window->GetPatternGrid());
    command(5);
    ASSERT_EQ(clipboard->GetCount(), 2u);
    EXPECT_EQ(clipboard->GetItem(0).GetKind(), ClipboardKind::Pattern);
    // Copied from page 0 and pasted into the empty page 1, the patterns keep their order and
    // types: 10, then 20.
    ASSERT_TRUE(o.SelectPages({1}));
    command(6);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.Page(1)->GetPatternCount() == 2 && o.Mirrored(); }));
    EXPECT_EQ(PatternTypes(1), (std::vector<std::int32_t>{10, 20}));

    window->SetFocus(window->GetPageGrid());
    ASSERT_TRUE(o.SelectPages({1}));
    // Cut on the page grid takes the page into the clipboard as one entry and removes it from the
    // list.
    command(4);
    ASSERT_EQ(clipboard->GetCount(), 1u);
    EXPECT_EQ(clipboard->GetItem(0).GetKind(), ClipboardKind::PatternPage);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.manager.GetPageCount() == 1; }));
    ASSERT_TRUE(o.SelectPages({0}));
    command(6);
    ASSERT_TRUE(o.UntilPatiently([&] { return o.manager.GetPageCount() == 2 && o.Mirrored(); }));
    // The pasted page stands behind page 0 and still has its two patterns, so a copied page
    // carries its contents even after the original is gone.
    EXPECT_EQ(PatternTypes(1), (std::vector<std::int32_t>{10, 20}));
}

TEST_F(WindowPatternManagerTest, EditShowsThePatternWindow)
{
    ASSERT_TRUE(o.AddPages({false}));
    ASSERT_TRUE(o.AddPatterns(0, {0}));
    ASSERT_TRUE(o.SelectPages({0}));
    ASSERT_TRUE(o.SelectPatterns(0, {0}));
    CPrxDashboardDisplay* display = o.hub.GetDashboardDisplay();
    // Return, pressed and released with one pattern selected, does what Edit does. The result is
    // read from the dashboard display, whose page changes a little later and is therefore polled
    // for.
    EXPECT_TRUE(Key(SDLK_RETURN, true));
    EXPECT_TRUE(Key(SDLK_RETURN, false));
    ASSERT_TRUE(o.Until([&] { return display->GetPage() == CWindowPatternManager::kPagePattern; }));
}

} // namespace
