// The select-fixture dialog over the program's fixture manager, matrix and
// fixture selection on the real engine thread: matrix layers listed first,
// Shift presses spanning rows either way, a press below the last row
// clearing the selection (and Ok with it), Cancel keeping what was chosen,
// the cursor keys scrolling when the engine answers, and a patch of 100
// bars of 32 cells listing all 3,200 sub-fixtures.
#include "CueWindowRig.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/DialogSelectFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace cuewindow_test;

namespace {

// Used with Patch like the testpersonalities constants. The last test relies on each bar having 32
// sub-fixtures.
constexpr const char* kBar32 = "\"Test Cue Windows\" \"Bar 32\" \"32 Cells\" \"-1\"";

// The desk's screen as an opener that writes down every answer it hears.
class COpener : public CArea2
{
public:
    COpener() : CArea2(nullptr, false, 1280, 800) {}
    void OnDialogClosed(CArea2*, std::int32_t result) override { results.push_back(result); }
    std::vector<std::int32_t> results;
};

class DialogSelectFixtureTest : public ::testing::Test
{
protected:
    void Open()
    {
        // The opener is placed in the rig's tree and the root made visible before the dialog
        // opens. The dialog is laid out at once, so the lists have their sizes before the first
        // frame.
        opener = new COpener();
        r.root.AddChild(opener);
        opener->SetRect(CRect(0, 0, 1280, 800));
        r.root.SetVisible(true);
        dialog = CDialogSelectFixture::CreateInto(opener, &r.hub);
        opener->OpenDialog(dialog, false);
        dialog->Layout();
    }
    // Waits until the fixture selection holds exactly the rows of the list.
    ::testing::AssertionResult Selects(CDialogSelectFixture::FixtureGrid& list, const std::vector<int>& rows)
    {
        // A row means a different thing in each list: in the fixtures list it counts matrix layers
        // too, in the Subs list it is the index over all sub-fixtures. Order matters in the
        // comparison, so rows must be given in the order the selection holds them. It waits
        // because the engine thread answers later than the press.
        std::vector<CPrxFixtureSub*> wanted;
        for (int row : rows)
            wanted.push_back(&list == dialog->GetFixturesList() ? r.fixtures.GetFixture(row, true)
                                                               : r.fixtures.GetSubByIndex(row));
        if (r.Until([&] { return r.fixtureSelection.GetFixtures() == wanted; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "selected " << r.fixtureSelection.GetCount();
    }
    void Key(int key)
    {
        bool down = false;
        opener->KeyDown(key, down);
        bool up = false;
        opener->KeyUp(key, up);
    }
    void Shift(bool held)
    {
        // The first query answers for Shift, the second stays false. They are static, so each
        // Shift(true) needs a Shift(false) after it, or later presses and tests would still see
        // the key held.
        if (held)
            CAreaServices::SetModifierQuery([] { return true; }, [] { return false; });
        else
            CAreaServices::SetModifierQuery(nullptr, nullptr);
    }

    CueWindowRig r;
    COpener* opener = nullptr;
    CDialogSelectFixture* dialog = nullptr;
};

TEST_F(DialogSelectFixtureTest, MatrixLayersComeFirstAndEveryRowShowsItsLabel)
{
    ASSERT_TRUE(r.Patch({{testpersonalities::kSpot16, 2}, {testpersonalities::kBar4, 1}}));
    // The same macro sent twice makes two matrix layers. With the two spots and one bar patched
    // above, that gives 2 + 3 = 5 rows.
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::Matrix, 21));
    batch.Add(CMacro(EObjectType::Matrix, 21));
    r.hub.Send(batch);
    // The counts alone are not enough: labels and the bar's four cells are waited for as well, so
    // that no row is compared while its data is still on the way from the engine.
    ASSERT_TRUE(r.Until([&] {
        if (r.fixtures.GetLayerCount() != 2 || r.fixtures.GetCount(true) != 5)
            return false;
        for (int i = 0; i < 5; ++i)
            if (r.fixtures.GetFixture(i, true)->GetLabel().empty())
                return false;
        return r.fixtures.GetFixture(2, false)->GetSubCount() == 4;
    }));
    Open();
    r.Frames(3);
    CDialogSelectFixture::FixtureGrid& list = *dialog->GetFixturesList();
    ASSERT_EQ(list.GetRowCount(), 5u);
    EXPECT_EQ(dialog->GetSubsList()->GetRowCount(), std::uint32_t(r.fixtures.GetSubCount()));
    std::vector<std::string> labels;
    for (int row = 0; row < 5; ++row) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        dialog->GetCell(&list, row, text, colour, highlighted, icons);
        labels.push_back(text);
    }
    // GetFixture counts the layers when its second argument is true and skips them when false. Row
    // 2 is therefore patched fixture 0, and row 4 is patched fixture 2, the bar.
    EXPECT_EQ(labels[0], r.fixtures.GetFixture(0, true)->GetLabel());
    EXPECT_EQ(labels[2], r.fixtures.GetFixture(0, false)->GetLabel()) << "the first patched fixture after two layers";
    EXPECT_EQ(labels[4], r.fixtures.GetFixture(2, false)->GetLabel());
    EXPECT_EQ(dialog->GetFixtureWatch().GetCount(), 5u);
    // A sub-fixture reads "<fixture> - [nn]".
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    // The last sub-fixture is the fourth cell of the bar, hence [04]: cells are numbered from 1
    // with two digits.
    dialog->GetCell(dialog->GetSubsList(), int(r.fixtures.GetSubCount()) - 1, text, colour, highlighted, icons);
    EXPECT_EQ(text, r.fixtures.GetFixture(2, false)->GetLabel() + " - [04]");
}

TEST_F(DialogSelectFixtureTest, ShiftSpansRowsAPressBelowClearsAndCancelKeepsTheChoice)
{
    // Seven fixtures fill rows 0 to 6, so row 7 further down is the first one below the list.
    ASSERT_TRUE(r.Patch({{testpersonalities::kSpot16, 7}}));
    Open();
    r.Frames(3);
    CDialogSelectFixture::FixtureGrid& list = *dialog->GetFixturesList();
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    PressCell(list, 0, 2);
    ASSERT_TRUE(Selects(list, {2}));
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    Shift(true);
    PressCell(list, 0, 5);
    Shift(false);
    EXPECT_TRUE(Selects(list, {2, 3, 4, 5}));
    // From the anchor (row 5) upwards.
    Shift(true);
    PressCell(list, 0, 3);
    Shift(false);
    // The last pressed row became the anchor, even though it was pressed with Shift. Were the
    // anchor still row 2, this press would give {2, 3}. The new span also replaces the old one, so
    // row 2 drops out.
    EXPECT_TRUE(Selects(list, {3, 4, 5}));
    // Below the last row: nothing, and Ok goes off.
    PressCell(list, 0, 7);
    // Ok follows the selection, so the empty selection must have arrived before the button is
    // checked.
    ASSERT_TRUE(Selects(list, {}));
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // A double click in the Subs list does not close the dialog.
    DoubleClickCell(*dialog->GetSubsList(), 0, 0);
    r.Frames(3);
    EXPECT_TRUE(opener->results.empty());
    // Cancel leaves the choice in force.
    PressCell(list, 0, 1);
    ASSERT_TRUE(Selects(list, {1}));
    Key(SDLK_ESCAPE);
    r.Frames(3);
    EXPECT_EQ(opener->results, std::vector<std::int32_t>{2});
    // The extra frames give the engine time to answer, so that a selection cleared late by the
    // closing dialog would show up here.
    r.Frames(10);
    EXPECT_EQ(r.fixtureSelection.GetCount(), 1u);
    EXPECT_EQ(r.fixtureSelection.GetFixture(0), r.fixtures.GetFixture(1, true));
}

TEST_F(DialogSelectFixtureTest, DownAndUpStepThroughTheFixturesAndTheListFollowsTheAnswer)
{
    // Thirty fixtures make rows 0 to 29. Up from row 0 wraps to 29, and Down from there wraps back
    // to 0, so both steps cross the whole list.
    ASSERT_TRUE(r.Patch({{testpersonalities::kSpot16, 30}}));
    Open();
    r.Frames(3);
    CDialogSelectFixture::FixtureGrid& list = *dialog->GetFixturesList();
    PressCell(list, 0, 0);
    ASSERT_TRUE(Selects(list, {0}));
    Key(SDLK_UP);
    ASSERT_TRUE(Selects(list, {29})) << "before the first comes the last";
    r.Frames(30);
    // The offset divided by the row height gives the first row in view. The upper bound includes
    // one row more than the visible count, which leaves room for a row that is only partly shown.
    const int first = list.GetScrollOffset() / list.GetRowHeight();
    EXPECT_GE(29, first);
    EXPECT_LE(29, first + int(list.GetVisibleRowCount()));
    Key(SDLK_DOWN);
    ASSERT_TRUE(Selects(list, {0}));
    r.Frames(30);
    EXPECT_EQ(list.GetScrollOffset(), 0);
    // Return confirms.
    Key(SDLK_RETURN);
    r.Frames(3);
    EXPECT_EQ(opener->results, std::vector<std::int32_t>{1});
}

TEST_F(DialogSelectFixtureTest, AHundredBarsOfThirtyTwoCellsListEverySubFixture)
{
    ASSERT_TRUE(r.Patch({{kBar32, 100}}));
    Open();
    // The wait comes after Open, so the sub-fixtures may still be arriving while the dialog is up,
    // and its lists must keep pace.
    ASSERT_TRUE(r.Until([&] { return r.fixtures.GetSubCount() == 3200; })) << r.fixtures.GetSubCount();
    r.Frames(3);
    EXPECT_EQ(dialog->GetFixturesList()->GetRowCount(), 100u);
    EXPECT_EQ(dialog->GetSubsList()->GetRowCount(), 3200u);
    EXPECT_EQ(dialog->GetSubWatch().GetCount(), 3200u);
    // The rows sit on the edges between bars: 31 is cell 32 of bar 0, 32 is cell 01 of bar 1, 1600
    // is cell 01 of bar 50, and 3199 is cell 32 of bar 99.
    for (int row : {0, 31, 32, 1600, 3199}) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        dialog->GetCell(dialog->GetSubsList(), row, text, colour, highlighted, icons);
        char number[8];
        std::snprintf(number, sizeof number, "%02d", row % 32 + 1);
        EXPECT_EQ(text, r.fixtures.GetFixture(row / 32, false)->GetLabel() + " - [" + number + "]") << row;
    }
    // The last sub-fixture is reachable and selectable.
    dialog->GetSubsList()->ScrollToRow(3199, true);
    PressCell(*dialog->GetSubsList(), 0, 3199);
    EXPECT_TRUE(Selects(*dialog->GetSubsList(), {3199}));
}

} // namespace
