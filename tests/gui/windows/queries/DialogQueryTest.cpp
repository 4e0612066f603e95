// The record-method and load dialogs over the program's cue, playback and
// selection parts and mirrors, with grid dashboards that write down the
// answers whole: the key table of each mode, every answer as the exact
// batch, the cue list that opens on the current cue and follows the
// selected playback, Replace only with a chosen row, and the load dialog's
// answers on press, by double click and without a playback.
#include "QueryRig.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/GridColumns.h"
#include "gui/windows/queries/DialogQuery.h"
#include "gui/windows/queries/DialogQueryLoad.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "support/InstalledSkin.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using query_test::QueryRig;

// These object types pick the mirror in Grid, select whose answers are read, and open each
// expected answer line.
constexpr std::int32_t kFixtures = EObjectType::DashboardFixture;
constexpr std::int32_t kGroups = EObjectType::DashboardGroup;
constexpr std::int32_t kPalettes = EObjectType::DashboardPalette;

// The answer batch's one macro as the kept grid writes it down.
std::string Answer(std::int32_t grid, std::int32_t command, std::uint32_t first, std::uint32_t second)
{
    // The text has to match the grid's own notation character for character. For command 590 with
    // 2 and 1 it reads "<grid>/590 [-1,-1,-1,-1] U2 U1".
    return std::to_string(grid) + "/" + std::to_string(command) + " [-1,-1,-1,-1] U" + std::to_string(first) + " U" +
           std::to_string(second);
}
std::string Record(std::int32_t grid, std::uint32_t method, std::uint32_t cue)
{
    // Command 590 carries the chosen method first and a cue row second. The methods expected below
    // are 0 for Append, 1 for Insert, 2 for Replace, 3 for Merge and 6 for Cancel; of these, only
    // Replace names a row.
    return Answer(grid, 590, method, cue);
}
// All 32 bits set, which stands in the second place of answers that carry no row index: methods 0,
// 1, 3 and 6 of the record dialog and Cancel of the load dialog.
constexpr std::uint32_t kAll = 0xFFFFFFFFu;

// A point inside the row of the list, in the list's coordinates; (-1, -1)
// when the row is not on screen.
CPoint PointOfRow(const CAreaGrid& list, std::int32_t row)
{
    // Asks the list itself about one pixel after another down a line at x = 10, so the header
    // height and the scroll position need not be known here. The first hit is the row's upper
    // edge, and half a row further down is its middle.
    for (std::int32_t y = 0; y < list.GetHeight(); ++y) {
        // Reset for each pixel, so that a hit from the step before cannot be taken for one at this
        // height.
        std::int32_t column = -1;
        std::int32_t at = -1;
        list.CellAtPoint(CPoint(10, y), column, at);
        if (at == row)
            return CPoint(10, y + list.GetRowHeight() / 2);
    }
    // Callers that press at the result should first check that y is not negative.
    return CPoint(-1, -1);
}

// Shared setup for both dialogs: cuelists are added on the engine's side, their mirrors reach the
// dialogs through the hub, and what a dialog answers comes back as text from rig.Answers. A dialog
// given to root.OpenDialog is left to the root, while one that a test only constructs is deleted
// by that test.
class QueryDialogTest : public ::testing::Test
{
protected:
    QueryDialogTest()
        : rig(true)
        , root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        // The desk's translator upper-cases where asked.
        CAreaServices::SetTranslator([](const std::string& text, bool upperCase) {
            // Without the flag the text passes through unchanged, which is why "Record Method"
            // keeps its small letters while the list header reads "CUES". The cast to unsigned
            // char below is needed because toupper is undefined for negative values.
            std::string out = text;
            if (upperCase)
                for (char& c : out)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            return out;
        });
    }
    // The translator is set through a static call and would outlast the test, so it is taken out
    // again here.
    ~QueryDialogTest() override { CAreaServices::SetTranslator(nullptr); }

    CPrxDashboardGrid* Grid(std::int32_t type) const
    {
        // Any type other than fixtures or groups ends up at the palette mirror.
        return type == kFixtures ? rig.hub.GetDashboardFixture()
               : type == kGroups ? rig.hub.GetDashboardGroup()
                                 : rig.hub.GetDashboardPalette();
    }
    // Opens the dialog as a modal child of the root. Dialogs opened earlier are not closed, so a
    // test may stack several and the newest is the modal one.
    CDialogQuery* OpenRecord(std::int32_t type, std::int32_t mode)
    {
        auto* dialog = new CDialogQuery(&root, &rig.hub, Grid(type), mode);
        root.OpenDialog(dialog, false);
        // The result is dropped on purpose: reading the answers also uses them up, so the test
        // starts from an empty record.
        rig.Answers(type);
        return dialog;
    }
    // The load dialog is tested over the fixture grid alone, which is also the grid that the Load
    // helper expects.
    CDialogQueryLoad* OpenLoad()
    {
        auto* dialog = new CDialogQueryLoad(&root, &rig.hub, Grid(kFixtures));
        root.OpenDialog(dialog, false);
        rig.Answers(kFixtures);
        return dialog;
    }
    // Key down and up; whether each was reported handled.
    static std::pair<bool, bool> Key(CArea2& dialog, int key)
    {
        // Separate flags, both false beforehand, show whether the dialog claims the release of a
        // key as well as its press.
        bool down = false;
        bool up = false;
        dialog.OnKeyDown(key, down);
        dialog.OnKeyUp(key, up);
        return {down, up};
    }
    // Goes through both halves of a click, so it works for the record dialog, which answers on
    // release, and for the load dialog, which answers on press.
    static void Press(CAreaButton* button)
    {
        button->SimulatePress();
        button->SimulateRelease();
    }

    // Songs (cues A, B, C; current B) on fader 1, Other (X, Y; none
    // current) on fader 2.
    bool TwoCuelists()
    {
        // The number after the cue names is the current cue counted from 0, so 1 is B and -1 is
        // none. The last number is the fader, also from 0; tests pass it as the second argument of
        // rig.Select, followed by the number of cues in that list.
        rig.AddCuelist("Songs", {"A", "B", "C"}, 1, 0, 0);
        rig.AddCuelist("Other", {"X", "Y"}, -1, 0, 1);
        // The cuelists are made on the engine's side and their mirrors follow later, so tests that
        // compare against rig.Mirror must wait for both.
        return rig.Until([&] { return rig.Mirror("Songs") && rig.Mirror("Other"); });
    }

    // Declared before root and therefore destroyed after it, so the hub that the dialogs refer to
    // is still there while the root goes.
    QueryRig rig;
    CArea2 root;
};

// ---------------------------------------------------------------------------
// Record-method dialog

TEST_F(QueryDialogTest, KeyTableOfEveryModeSendsTheExactAnswerOrNothing)
{
    // Cue row 1 is current in the selected list, which is why each Replace expected below names 1.
    ASSERT_TRUE(TwoCuelists());
    ASSERT_TRUE(rig.Select(0, 0, 3));
    struct Case
    {
        std::int32_t mode;
        std::int32_t grid;
        int key;
        // Whether the dialog claims the key, on press and on release alike. It is separate from
        // sent, because a key can be claimed and still send nothing, as Enter is in mode 3.
        bool handled;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        // Mode 0 over the fixture grid: the chosen row is the current cue, 1.
        {0, kFixtures, SDLK_RETURN, true, {Record(kFixtures, 0, kAll)}},
        {0, kFixtures, SDLK_a, true, {Record(kFixtures, 0, kAll)}},
        {0, kFixtures, SDLK_i, true, {Record(kFixtures, 1, kAll)}},
        {0, kFixtures, SDLK_INSERT, true, {Record(kFixtures, 1, kAll)}},
        {0, kFixtures, SDLK_r, true, {Record(kFixtures, 2, 1)}},
        {0, kFixtures, SDLK_m, true, {Record(kFixtures, 3, kAll)}},
        {0, kFixtures, SDLK_c, true, {Record(kFixtures, 6, kAll)}},
        {0, kFixtures, SDLK_ESCAPE, true, {Record(kFixtures, 6, kAll)}},
        {0, kFixtures, SDLK_x, false, {}},
        // Modes 1 and 2: Enter replaces; Append and Insert are not there.
        {1, kGroups, SDLK_RETURN, true, {Record(kGroups, 2, 1)}},
        {1, kGroups, SDLK_a, false, {}},
        {1, kGroups, SDLK_i, false, {}},
        {1, kGroups, SDLK_INSERT, false, {}},
        {1, kGroups, SDLK_m, true, {Record(kGroups, 3, kAll)}},
        {1, kGroups, SDLK_ESCAPE, true, {Record(kGroups, 6, kAll)}},
        {2, kPalettes, SDLK_RETURN, true, {Record(kPalettes, 2, 1)}},
        {2, kPalettes, SDLK_r, true, {Record(kPalettes, 2, 1)}},
        {2, kPalettes, SDLK_c, true, {Record(kPalettes, 6, kAll)}},
        {2, kPalettes, SDLK_a, false, {}},
        // Another mode has no default: Enter is taken and does nothing.
        {3, kPalettes, SDLK_RETURN, true, {}},
        {3, kPalettes, SDLK_r, true, {Record(kPalettes, 2, 1)}},
    };
    // Each case gets a fresh dialog on top of the earlier ones, so no state from one key can
    // affect the next.
    for (const Case& c : cases) {
        CDialogQuery* dialog = OpenRecord(c.grid, c.mode);
        // Read after the dialog is open, so whatever opening it sent is not counted against the
        // key.
        const std::uint32_t before = rig.engine.GetReceivedBatchCount();
        const auto [down, up] = Key(*dialog, c.key);
        EXPECT_EQ(down, c.handled) << "mode " << c.mode << " key " << c.key;
        EXPECT_EQ(up, c.handled) << "mode " << c.mode << " key " << c.key;
        EXPECT_EQ(rig.Answers(c.grid), c.sent) << "mode " << c.mode << " key " << c.key;
        // Answers lists only what reached this grid as an answer, while the batch count would also
        // reveal a stray message sent elsewhere. It must grow by exactly 0 or 1 here.
        EXPECT_EQ(rig.engine.GetReceivedBatchCount(), before + c.sent.size()) << "one batch per answer";
        EXPECT_EQ(rig.hub.GetUndoCount(), 0u) << "no undo step";
        EXPECT_EQ(root.GetModalChild(), dialog) << "the dialog never closes itself";
        EXPECT_EQ(dialog->GetDialogResult(), 0);
    }
}

// A button can be used again and again because the dialog stays open after answering, and each
// full click gives one answer.
TEST_F(QueryDialogTest, ButtonsAnswerOnReleaseEachPressOnceAndMergeAlwaysNamesTheCurrentCue)
{
    ASSERT_TRUE(TwoCuelists());
    ASSERT_TRUE(rig.Select(0, 0, 3));
    CDialogQuery* dialog = OpenRecord(kFixtures, 0);
    dialog->GetMergeButton()->SimulatePress();
    EXPECT_TRUE(rig.Answers(kFixtures).empty()) << "a click answers on release";
    dialog->GetMergeButton()->SimulateRelease();
    // Moves the choice away from the current cue between two Merge clicks. Both Merge answers must
    // be identical, while the Replace clicks that follow must name row 2.
    dialog->ChooseRow(2);
    Press(dialog->GetMergeButton());
    Press(dialog->GetReplaceButton());
    Press(dialog->GetReplaceButton());
    // The first entry comes from the release above, the other three from the full clicks. The
    // answers keep the order of the clicks.
    EXPECT_EQ(rig.Answers(kFixtures), (std::vector<std::string>{Record(kFixtures, 3, kAll), Record(kFixtures, 3, kAll),
                                                                Record(kFixtures, 2, 2), Record(kFixtures, 2, 2)}));
    EXPECT_EQ(root.GetModalChild(), dialog);
}

// The mode decides which buttons exist at all: getters of controls that a mode leaves out return
// null, so callers must check them before use.
TEST_F(QueryDialogTest, ButtonsCaptionsDefaultAndCueListPerMode)
{
    ASSERT_TRUE(TwoCuelists());
    ASSERT_TRUE(rig.Select(0, 0, 3));
    CDialogQuery* zero = OpenRecord(kFixtures, 0);
    EXPECT_EQ(zero->GetCaptionBar()->GetCaption(), "Record Method");
    EXPECT_EQ(zero->GetDefaultButton(), zero->GetAppendButton());
    // The default button is marked by white text, and it is the one that Enter triggers.
    EXPECT_EQ(zero->GetAppendButton()->GetTextColour(), CColourRgba(255, 255, 255, 255));
    EXPECT_NE(zero->GetInsertButton()->GetTextColour(), CColourRgba(255, 255, 255, 255));
    ASSERT_NE(zero->GetCueList(), nullptr);
    EXPECT_EQ(zero->GetCueList()->GetHeaderTitle(0), "CUES");
    EXPECT_EQ(zero->GetCueList()->GetHeaderTitle(1), "");
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    // Arguments are column first, then row. Column 0 shows the row number counted from 1, so row 2
    // reads "3".
    zero->GetCueList()->GetCellContent(0, 2, text, colour, highlighted, icons);
    EXPECT_EQ(text, "3");
    EXPECT_FALSE(highlighted);
    EXPECT_EQ(colour, zero->GetTextColour());
    // Row 1 is the current cue and was chosen when the dialog opened, so it is the highlighted
    // one.
    zero->GetCueList()->GetCellContent(1, 1, text, colour, highlighted, icons);
    EXPECT_EQ(text, "B");
    EXPECT_TRUE(highlighted) << "the chosen row";
    EXPECT_EQ(colour, CColourRgba(48, 48, 48, 255)) << "in the dialog's background colour";
    for (std::int32_t mode : {1, 2}) {
        CDialogQuery* other = OpenRecord(mode == 1 ? kGroups : kPalettes, mode);
        EXPECT_EQ(other->GetAppendButton(), nullptr);
        EXPECT_EQ(other->GetInsertButton(), nullptr);
        EXPECT_EQ(other->GetCueList(), nullptr);
        EXPECT_EQ(other->GetDefaultButton(), other->GetReplaceButton());
        // Without a list there is no row to choose, yet Replace is on in these modes; the key
        // table shows it answering with the current cue.
        EXPECT_TRUE(other->GetReplaceButton()->IsEnabled());
    }
    // Modes outside 0 to 2 have no default button, which is why Enter sends nothing there.
    EXPECT_EQ(OpenRecord(kPalettes, 5)->GetDefaultButton(), nullptr);
}

TEST_F(QueryDialogTest, ModeZeroOpensOnTheCurrentCueCentredAndFollowsAChangeOfPlayback)
{
    std::vector<std::string> many;
    // Forty rows are meant to overflow the list, so that centring needs a real scroll offset. Row
    // 20, counted from 0, is "Cue 21".
    for (int i = 0; i < 40; ++i)
        many.push_back("Cue " + std::to_string(i + 1));
    rig.AddCuelist("Long", many, 20, 0, 0);
    rig.AddCuelist("Other", {"X", "Y"}, -1, 0, 1);
    ASSERT_TRUE(rig.Until([&] { return rig.Mirror("Long") && rig.Mirror("Other"); }));
    ASSERT_TRUE(rig.Select(0, 0, 40));
    CDialogQuery* dialog = OpenRecord(kFixtures, 0);
    CAreaGrid& list = *dialog->GetCueList();
    EXPECT_EQ(dialog->GetCuelist(), rig.Mirror("Long"));
    EXPECT_EQ(dialog->GetSelectedCue(), 20);
    EXPECT_EQ(list.GetRowCount(), 40u);
    const std::int32_t visible = std::int32_t(list.GetVisibleRowCount());
    // With a single visible row, centring could not be told apart from scrolling the row to the
    // top.
    ASSERT_GT(visible, 1);
    // Integer division decides the row at the top: with 9 rows visible, 20 - 4 puts row 16 first
    // and row 20 in the middle.
    EXPECT_EQ(list.GetScrollOffset(), (20 - visible / 2) * list.GetRowHeight()) << "row 20 in the middle";
    EXPECT_TRUE(list.IsRowVisible(20));

    // The dialog stays open while the playback changes, so it has to swap the cuelist, the chosen
    // row, the row count and the scroll offset together.
    ASSERT_TRUE(rig.Select(0, 1, 2));
    EXPECT_EQ(dialog->GetCuelist(), rig.Mirror("Other"));
    EXPECT_EQ(dialog->GetSelectedCue(), 0) << "no current cue chooses row 0";
    EXPECT_EQ(list.GetRowCount(), 2u);
    // An offset kept from the long list would leave both rows of the short one out of sight.
    EXPECT_EQ(list.GetScrollOffset(), 0);
    Key(*dialog, SDLK_r);
    // Shows that the fallback row is a real choice: Replace names row 0 although no cue is
    // current.
    EXPECT_EQ(rig.Answers(kFixtures), std::vector<std::string>{Record(kFixtures, 2, 0)});

    // A cue added to the shown cuelist grows the list.
    rig.engine.GetCueManager()->GetCuelist(1)->AddCue(-1, false, false);
    // The new cue reaches the list by way of the mirror, hence the wait instead of a direct check.
    ASSERT_TRUE(rig.Until([&] { return list.GetRowCount() == 3u; }));
}

// Replace overwrites a cue, so it needs a chosen row that lies within the list as shown. Each step
// below removes or restores one part of that condition while the same dialog stays open.
TEST_F(QueryDialogTest, ReplaceAndRAreOffUntilACueRowIsShownAndChosen)
{
    rig.AddCuelist("Songs", {"A", "B", "C"}, 1, 0, 0);
    rig.AddCuelist("Empty", {}, -1, 0, 1);
    ASSERT_TRUE(rig.Until([&] { return rig.Mirror("Songs") && rig.Mirror("Empty"); }));
    // No playback selected.
    CDialogQuery* dialog = OpenRecord(kFixtures, 0);
    EXPECT_EQ(dialog->GetCuelist(), nullptr);
    EXPECT_EQ(dialog->GetCueList()->GetRowCount(), 0u);
    EXPECT_FALSE(dialog->GetReplaceButton()->IsEnabled());
    // The key is claimed even while Replace is off, so it does not travel on to something behind
    // the dialog.
    EXPECT_EQ(Key(*dialog, SDLK_r), std::make_pair(true, true)) << "the key is the dialog's";
    Press(dialog->GetReplaceButton());
    EXPECT_TRUE(rig.Answers(kFixtures).empty()) << "no cue the operator never saw is replaced";
    // Append names no cue, so it does not depend on a list or a row.
    Key(*dialog, SDLK_a);
    EXPECT_EQ(rig.Answers(kFixtures), std::vector<std::string>{Record(kFixtures, 0, kAll)}) << "Append still works";

    // A playback whose cuelist has no cue.
    ASSERT_TRUE(rig.Select(0, 1, 0));
    EXPECT_EQ(dialog->GetCuelist(), rig.Mirror("Empty"));
    // Having a cuelist is not enough: with no rows, row 0 does not exist either.
    EXPECT_FALSE(dialog->GetReplaceButton()->IsEnabled());

    // A row shown and chosen.
    ASSERT_TRUE(rig.Select(0, 0, 3));
    // Selecting this playback chooses its current cue, row 1 of 3, without any click.
    EXPECT_TRUE(dialog->GetReplaceButton()->IsEnabled());
    // An index past the end is neither refused nor clamped to the last row; it leaves nothing that
    // Replace could name.
    dialog->ChooseRow(7);
    EXPECT_FALSE(dialog->GetReplaceButton()->IsEnabled()) << "a row past the list";
    dialog->ChooseRow(2);
    EXPECT_TRUE(dialog->GetReplaceButton()->IsEnabled());
    // The cuelist shrinks under the chosen row.
    CCuelist* songs = rig.engine.GetCueManager()->GetCuelist(0);
    // Takes away the last of three cues. The chosen row 2 is then past the remaining rows 0 and 1,
    // and the choice is not moved to a neighbour.
    songs->RemoveCue(songs->GetCue(2));
    ASSERT_TRUE(rig.Until([&] { return dialog->GetCueList()->GetRowCount() == 2u; }));
    EXPECT_FALSE(dialog->GetReplaceButton()->IsEnabled());
    Key(*dialog, SDLK_r);
    EXPECT_TRUE(rig.Answers(kFixtures).empty());
}

// Covers the moment when the selection mirror knows how many playbacks are selected but has no
// item for them. Count and item have to be checked separately, since a count of 1 does not promise
// a usable pointer.
TEST_F(QueryDialogTest, AFirstSelectedPlaybackNotResolvedYetCountsAsNone)
{
    ASSERT_TRUE(TwoCuelists());
    // The engine reports one selected playback; the mirror has not heard
    // which one yet.
    CMacro count = proxytest::MakeMacro(EObjectType::SelectionPlayback, ECommand::GetCount);
    // Only the count is delivered, by handing the batch straight to the hub, so the half-known
    // state holds for the checks below.
    count.SetValue(CArgument::CArgumentOfUnsigned(1));
    rig.hub.Receive(proxytest::BatchOf({count}));
    ASSERT_EQ(rig.hub.GetSelectionPlayback()->GetCount(), 1u);
    ASSERT_EQ(rig.hub.GetSelectionPlayback()->GetItem(0), nullptr);
    // Constructed without being opened, because the constructor already reads the selection and
    // must cope with the missing item.
    auto* record = new CDialogQuery(&root, &rig.hub, Grid(kFixtures), 0);
    EXPECT_EQ(record->GetCuelist(), nullptr);
    EXPECT_FALSE(record->GetReplaceButton()->IsEnabled());
    auto* load = new CDialogQueryLoad(&root, &rig.hub, Grid(kFixtures));
    EXPECT_EQ(load->GetCuelist(), nullptr);
    EXPECT_FALSE(load->GetOkButton()->IsEnabled());
    // Neither dialog was handed to OpenDialog, so the test deletes both itself.
    delete record;
    delete load;
}

// Both dialogs hold on to a cuelist mirror that can disappear while they are shown. They have to
// let go of it and turn off the button that would name one of its cues.
TEST_F(QueryDialogTest, ACuelistDeletedWhileShownLeavesAnEmptyList)
{
    ASSERT_TRUE(TwoCuelists());
    ASSERT_TRUE(rig.Select(0, 0, 3));
    CDialogQuery* record = OpenRecord(kFixtures, 0);
    // Built beside the open record dialog without being opened itself, so one removal on the
    // engine's side is checked on both.
    auto* load = new CDialogQueryLoad(&root, &rig.hub, Grid(kFixtures));
    ASSERT_NE(load->GetCuelist(), nullptr);
    rig.engine.GetCueManager()->RemoveAll();
    ASSERT_TRUE(rig.Until([&] { return record->GetCuelist() == nullptr && load->GetCuelist() == nullptr; }));
    EXPECT_EQ(record->GetCueList()->GetRowCount(), 0u);
    EXPECT_FALSE(record->GetReplaceButton()->IsEnabled());
    EXPECT_FALSE(load->GetOkButton()->IsEnabled());
    // Only this one is deleted here; the record dialog was opened through the root.
    delete load;
}

// Checks the placing of the controls within 350 by 250 pixels, relative to the caption bar, whose
// width is read from the dialog and not assumed.
TEST_F(QueryDialogTest, LayoutOfModeZeroAndOfTheOtherModes)
{
    ASSERT_TRUE(TwoCuelists());
    CDialogQuery* zero = OpenRecord(kFixtures, 0);
    zero->SetRect(CRect(0, 0, 350, 250));
    const std::int32_t bar = zero->GetCaptionBar()->GetWidth();
    EXPECT_EQ(zero->GetCaptionBar()->GetRect(), CRect(0, 0, bar, 250));
    // A margin of 8 pixels separates the content from the bar on the left and from the dialog's
    // edge on the right.
    const std::int32_t left = bar + 8;
    const std::int32_t width = 350 - left - 8;
    // Five equal shares of 234 pixels with gaps of 8: 40 each, the last the rest.
    const CRect append = zero->GetAppendButton()->GetRect();
    EXPECT_EQ(append, CRect(left, 8, width, 40));
    const CRect insert = zero->GetInsertButton()->GetRect();
    // The second slot begins at 8 + 40 + 8 = 56.
    EXPECT_EQ(insert.GetY(), 56);
    // Below Append the width is split in two with a gap of 4. With a bar of 26, left is 34 and
    // width 308, so the list starts at 34 + 152 + 4 = 190 and is 152 wide.
    const std::int32_t listLeft = left + (width - 4) / 2 + 4;
    const CRect list = zero->GetCueList()->GetRect();
    // The list begins level with Insert, since Append spans the full width above it, and runs down
    // to the lower margin at 242.
    EXPECT_EQ(list, CRect(listLeft, 56, left + width - listLeft, 242 - 56));
    for (CAreaButtonSoft* button : {zero->GetInsertButton(), zero->GetReplaceButton(), zero->GetMergeButton(),
                                    zero->GetCancelButton()}) {
        EXPECT_EQ(button->GetX(), left) << button->GetName();
        EXPECT_EQ(button->GetWidth(), list.GetWidth()) << button->GetName();
        EXPECT_LT(button->GetRect().GetRight(), listLeft) << button->GetName();
    }
    // Cancel starts at 8 + 4 × 48 = 200 and takes the 42 pixels left over, so the column ends
    // level with the list.
    EXPECT_EQ(zero->GetCancelButton()->GetRect().GetBottom(), 242);

    CDialogQuery* one = OpenRecord(kGroups, 1);
    one->SetRect(CRect(0, 0, 350, 250));
    // Three buttons share 234 - 2 × 8 = 218 pixels. That is 72 each with 2 over, which go to the
    // middle button, unlike mode 0 where the last one takes the rest. The tops are therefore 8, 88
    // and 170.
    EXPECT_EQ(one->GetReplaceButton()->GetRect(), CRect(left, 8, width, 72));
    EXPECT_EQ(one->GetMergeButton()->GetRect(), CRect(left, 88, width, 74));
    EXPECT_EQ(one->GetCancelButton()->GetRect(), CRect(left, 170, width, 72));
}

// The cue list's number column shows its title and numbers whole (it was
// narrower than "CUES" and showed "C..."), the labels keep the rest, in the
// record-method dialog and the load dialog, as the desk sizes them.
TEST_F(QueryDialogTest, TheCueListShowsItsNumberTitleWholeAndTheLabelsTheRest)
{
    // The desk's fonts, so that texts have their widths.
    const testsupport::InstalledSkin skin;
    ASSERT_TRUE(TwoCuelists());
    ASSERT_TRUE(rig.Select(0, 0, 3));
    // Run for both dialogs: column 0 must be at least as wide as its content needs, column 1 must
    // keep some width, and both together must leave room for the scrollbar and 2 more pixels.
    const auto check = [](CAreaGrid& list, const char* dialog) {
        EXPECT_GE(list.GetColumnWidth(0), grid_columns::NeededWidth(list, 0)) << dialog;
        EXPECT_GT(list.GetColumnWidth(1), 0) << dialog;
        EXPECT_LE(list.GetColumnWidth(0) + list.GetColumnWidth(1), list.GetWidth() - list.GetScrollbarWidth() - 2)
            << dialog;
    };
    CDialogQuery* record = OpenRecord(kFixtures, 0);
    ASSERT_EQ(record->GetCueList()->GetRowCount(), 3u);
    check(*record->GetCueList(), "record method");
    record->SetRect(CRect(0, 0, 350, 250));
    // Checked again after the resize, because the widths have to be worked out afresh for the new
    // size.
    check(*record->GetCueList(), "record method, resized");
    CDialogQueryLoad* load = OpenLoad();
    ASSERT_EQ(load->GetCueList()->GetRowCount(), 3u);
    check(*load->GetCueList(), "load");
}

// ---------------------------------------------------------------------------
// Load dialog

std::string Load(std::uint32_t answer, std::uint32_t cue)
{
    // Command 591 carries 5 with the chosen row for a load, or 6 with kAll for Cancel.
    return Answer(kFixtures, 591, answer, cue);
}

// Unlike the record dialog, these buttons send on the press, so the release has to stay silent or
// each click would answer twice.
TEST_F(QueryDialogTest, LoadButtonsAnswerOnPressEachPressOnceAndKeysWorkThem)
{
    ASSERT_TRUE(TwoCuelists());
    ASSERT_TRUE(rig.Select(0, 0, 3));
    CDialogQueryLoad* dialog = OpenLoad();
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "Load");
    EXPECT_EQ(dialog->GetChosenCue(), 1);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    dialog->GetOkButton()->SimulatePress();
    EXPECT_EQ(rig.Answers(kFixtures), std::vector<std::string>{Load(5, 1)}) << "on press";
    dialog->GetOkButton()->SimulateRelease();
    EXPECT_TRUE(rig.Answers(kFixtures).empty()) << "the release sends nothing";
    Press(dialog->GetOkButton());
    Press(dialog->GetCancelButton());
    EXPECT_EQ(rig.Answers(kFixtures), (std::vector<std::string>{Load(5, 1), Load(6, kAll)}));
    struct KeyCase
    {
        int key;
        bool handled;
        std::vector<std::string> sent;
    };
    // Enter and L load the chosen row, Escape and C cancel. A and M belong to the record dialog
    // and must be left unclaimed here.
    const std::vector<KeyCase> keys = {
        {SDLK_RETURN, true, {Load(5, 1)}}, {SDLK_l, true, {Load(5, 1)}},    {SDLK_ESCAPE, true, {Load(6, kAll)}},
        {SDLK_c, true, {Load(6, kAll)}},   {SDLK_a, false, {}},             {SDLK_m, false, {}},
    };
    for (const KeyCase& k : keys) {
        const auto [down, up] = Key(*dialog, k.key);
        EXPECT_EQ(down, k.handled) << k.key;
        EXPECT_EQ(up, k.handled) << k.key;
        EXPECT_EQ(rig.Answers(kFixtures), k.sent) << k.key;
        // A key works its button, so neither button may be left looking pressed after the key is
        // up.
        EXPECT_FALSE(dialog->GetOkButton()->IsPressed());
        EXPECT_FALSE(dialog->GetCancelButton()->IsPressed());
    }
    EXPECT_EQ(root.GetModalChild(), dialog) << "it stays until its window removes it";
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
}

TEST_F(QueryDialogTest, LoadRowsPressAndDoubleClick)
{
    ASSERT_TRUE(TwoCuelists());
    ASSERT_TRUE(rig.Select(0, 0, 3));
    CDialogQueryLoad* dialog = OpenLoad();
    CAreaGrid& list = *dialog->GetCueList();
    EXPECT_EQ(list.GetHeaderTitle(0), "CUES");
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    list.GetCellContent(1, 2, text, colour, highlighted, icons);
    EXPECT_EQ(text, "C");
    const CPoint row2 = PointOfRow(list, 2);
    // PointOfRow gives a negative y for a row that is off screen, and pressing there would prove
    // nothing.
    ASSERT_GE(row2.GetY(), 0);
    bool handled = false;
    // The buttons answer on press but a row does not: a single click moves the choice and sends
    // nothing.
    list.OnPointerDown(row2, 1, handled);
    list.OnPointerUp(row2, handled);
    EXPECT_EQ(dialog->GetChosenCue(), 2);
    EXPECT_TRUE(rig.Answers(kFixtures).empty()) << "a press only chooses";
    list.GetCellContent(0, 2, text, colour, highlighted, icons);
    EXPECT_EQ(text, "3");
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(colour, CColourRgba(48, 48, 48, 255));
    const CPoint row0 = PointOfRow(list, 0);
    // Row 2 is still chosen at this point and no press comes first, so the double click itself has
    // to choose row 0 before it answers.
    list.OnDoubleClick(row0, 1, handled);
    EXPECT_EQ(rig.Answers(kFixtures), std::vector<std::string>{Load(5, 0)}) << "a double click answers at once";
    EXPECT_EQ(dialog->GetChosenCue(), 0);
}

// The dialog may be opened before any playback is selected. Cancel must work in that state, and a
// later selection must bring the list and OK to life without reopening.
TEST_F(QueryDialogTest, LoadWithoutAPlaybackOffersOnlyCancelAndFollowsTheSelection)
{
    ASSERT_TRUE(TwoCuelists());
    CDialogQueryLoad* dialog = OpenLoad();
    EXPECT_EQ(dialog->GetCueList()->GetRowCount(), 0u);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    Key(*dialog, SDLK_RETURN);
    Press(dialog->GetOkButton());
    // The third way to load, after Enter and the button: a direct call with row 0 must also send
    // nothing while the list is empty.
    dialog->LoadRow(0);
    EXPECT_TRUE(rig.Answers(kFixtures).empty());
    Press(dialog->GetCancelButton());
    EXPECT_EQ(rig.Answers(kFixtures), std::vector<std::string>{Load(6, kAll)});

    // Another playback selected: its cuelist, a current cue of -1 choosing row 0.
    ASSERT_TRUE(rig.Select(0, 1, 2));
    EXPECT_EQ(dialog->GetCuelist(), rig.Mirror("Other"));
    EXPECT_EQ(dialog->GetChosenCue(), 0);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    ASSERT_TRUE(rig.Select(0, 0, 3));
    // Coming back to this playback chooses its own current cue, row 1, and does not keep row 0
    // from the list shown before.
    EXPECT_EQ(dialog->GetChosenCue(), 1);
    Key(*dialog, SDLK_RETURN);
    EXPECT_EQ(rig.Answers(kFixtures), std::vector<std::string>{Load(5, 1)});
}

// The layout needs no cuelist, so the dialog is opened with none.
TEST_F(QueryDialogTest, LoadLayoutPutsOkAndCancelInTheLastTwoOfSixSlots)
{
    CDialogQueryLoad* dialog = OpenLoad();
    dialog->SetRect(CRect(0, 0, 350, 250));
    const std::int32_t bar = dialog->GetCaptionBar()->GetWidth();
    EXPECT_EQ(dialog->GetCaptionBar()->GetRect(), CRect(0, 0, bar, 250));
    // 250 high, five gaps of 4: slots of 38 or 39, the last from 212.
    EXPECT_EQ(dialog->GetOkButton()->GetRect(), CRect(250, 169, 100, 39));
    EXPECT_EQ(dialog->GetCancelButton()->GetRect(), CRect(250, 212, 100, 38));
    // The list fills the height between bar and buttons with a gap of 4 on both sides, so its
    // right edge is at 246.
    EXPECT_EQ(dialog->GetCueList()->GetRect(), CRect(bar + 4, 0, 250 - 4 - (bar + 4), 250));
}

} // namespace
