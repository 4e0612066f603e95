// The assignment dialog over the real engine and the mirrors: it presets
// the program's cuelist selection with the playback's cuelist, answers the
// cuelist last picked in it at once (a pick and Ok in one frame assign the
// pick), keeps the selection after Cancel, and Clear confirms with no
// cuelist.
#include "PlaybackDialogRig.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/windows/operator/FixtureClass.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "proxy/personality/PrxPersReference.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using playback_dialog_test::PlaybackDialogRig;

namespace {

// Builds a fresh rig for each test with four cuelists, one assigned playback and an unrelated
// selection. A test then opens the dialog, drives it by pointer, key or direct call, and reads two
// things: the dialog's own answer, there at once, and the rig's selection or the playback's label,
// which change only after the engine has answered. The dialog only reports a result and a cuelist;
// the playback changes when the test calls AssignTo. Engine state is therefore checked through
// rig.Until, while checks placed before any wait pin down what must hold without an answer.
class DialogPlaybackAssignmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order fixes the row numbers used throughout: Chase01 is 0, Look 1, Other 2 and Spare
        // 3.
        for (const char* label : {"Chase01", "Look", "Other", "Spare"})
            ASSERT_NE(rig.AddCuelist(label, {}, 2), nullptr) << label;
        playback = rig.Playback(0, 0, 3);
        // Row 1, so every dialog opened for this playback presets "Look".
        ASSERT_TRUE(rig.Assign(playback, rig.cues.GetCuelist(1)));
        // Something else is selected before the dialog opens.
        rig.cuelistSelection.Set(rig.cues.GetCuelist(2));
        ASSERT_TRUE(rig.Until([&] { return rig.Selected() == "Other"; }));
        // Drops the undo steps of the setup, so that the tests can expect absolute counts such as
        // 0 or 1.
        rig.rig.hub.ClearHistory();
    }

    CDialogPlaybackAssignment* Open(const std::vector<CPrxPlayback*>& playbacks)
    {
        auto* dialog = CDialogPlaybackAssignment::CreateInto(&rig.root, &rig.rig.hub);
        rig.root.OpenDialog(dialog, false);
        // The preset happens here and not on creation, so the dialog is already open in the root
        // when it touches the selection.
        dialog->SetPlaybacks(playbacks);
        return dialog;
    }

    // Gives the root coordinates of the vertical middle of a row, 20 right of the list's left
    // edge. The row is not checked against the list: with four rows, row 6 gives a point below the
    // last one, which a test uses on purpose. The sum ignores scrolling.
    CPoint RowPoint(CDialogPlaybackAssignment* dialog, int32_t row) const
    {
        auto* list = dialog->GetList();
        return CPoint(dialog->GetX() + list->GetX() + 20, dialog->GetY() + list->GetY() + list->GetHeaderHeight() +
                                                              row * list->GetRowHeight() + list->GetRowHeight() / 2);
    }

    // Sends press and release through the root, as real input would arrive, and runs no frame, so
    // the engine cannot have answered when this returns.
    void PressRow(CDialogPlaybackAssignment* dialog, int32_t row)
    {
        const CPoint at = RowPoint(dialog, row);
        bool handled = false;
        rig.root.PointerDown(1, at, 1, handled);
        handled = false;
        rig.root.PointerUp(1, at, handled);
    }

    // Expects the dialog to take both the press and the release, so each use also checks that the
    // key does not pass through.
    static void Key(CDialogPlaybackAssignment* dialog, int key)
    {
        bool handled = false;
        dialog->OnKeyDown(key, handled);
        EXPECT_TRUE(handled) << key;
        handled = false;
        dialog->OnKeyUp(key, handled);
        EXPECT_TRUE(handled) << key;
    }

    static void Click(CAreaButton* button)
    {
        button->SimulatePress();
        button->SimulateRelease();
    }

    bool Highlighted(CDialogPlaybackAssignment* dialog, int32_t row)
    {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        dialog->GetCellContent(0, row, text, colour, highlighted, icons);
        // A highlighted row is drawn inverted, its text in the background colour; the flag and the
        // colour must agree.
        EXPECT_EQ(colour, highlighted ? dialog->GetBackgroundColour() : dialog->GetTextColour()) << row;
        return highlighted;
    }

    // Turns null into "none", so an expectation can name a missing cuelist and a failure prints
    // readable text.
    std::string Label(const CPrxCuelist* cuelist) { return cuelist ? cuelist->GetLabel() : "none"; }

    PlaybackDialogRig rig;
    CPrxPlayback* playback = nullptr;
};

TEST_F(DialogPlaybackAssignmentTest, OpensPresetWithThePlaybacksCuelistOnceTheEngineAnswers)
{
    CDialogPlaybackAssignment* dialog = Open({playback});
    // The answer is known at once; the old selection is gone at once.
    EXPECT_EQ(Label(dialog->GetCuelist()), "Look");
    // Checked before any frame runs: "Other" has to go at once, while "Look" shows up only after
    // the engine's answer.
    EXPECT_EQ(rig.cuelistSelection.GetCount(), 0u);
    ASSERT_TRUE(rig.Until([&] { return rig.Selected() == "Look"; })) << rig.Selected();
    EXPECT_EQ(dialog->GetList()->GetRowCount(), 4u);
    for (int32_t row = 0; row < 4; ++row)
        EXPECT_EQ(Highlighted(dialog, row), row == 1) << row;
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "Assign Playback");
    // Translated and upper-cased.
    CAreaServices::SetTranslator([](const std::string& text, bool upper) {
        std::string out = text;
        if (upper)
            for (char& c : out)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
    });
    // The headers are translated when asked for, since this translator was installed after the
    // dialog opened.
    EXPECT_EQ(dialog->GetHeaderText(0), "CUELISTS");
    EXPECT_EQ(dialog->GetHeaderText(1), "ATTRIBUTES");
    EXPECT_EQ(dialog->GetHeaderText(2), "TARGETS");
    // The translator is static and would outlive this test. The checks above are EXPECTs, so a
    // failure there still reaches this reset.
    CAreaServices::SetTranslator(nullptr);
    // A playback whose label names no cuelist opens with nothing selected.
    CPrxPlayback* empty = rig.Playback(0, 0, 4);
    CDialogPlaybackAssignment* other = Open({empty});
    EXPECT_EQ(other->GetCuelist(), nullptr);
    // Gives a late answer time to arrive; an immediate check could pass before a wrong preset
    // showed.
    rig.Frames(10);
    EXPECT_EQ(rig.Selected(), "");
    EXPECT_EQ(other->GetDialogResult(), 0);
}

TEST_F(DialogPlaybackAssignmentTest, APickAndOkInOneFrameAssignThePick)
{
    CDialogPlaybackAssignment* dialog = Open({playback});
    ASSERT_TRUE(rig.Until([&] { return rig.Selected() == "Look"; }));
    // No frame between the pick and Ok: the engine has not answered yet.
    PressRow(dialog, 0);
    Key(dialog, SDLK_RETURN);
    // Proves the premise of the test: the mirror still holds the preset, so the answer below can
    // only come from the pick kept by the dialog.
    EXPECT_EQ(rig.Selected(), "Look");
    ASSERT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(Label(dialog->GetCuelist()), "Chase01");
    dialog->AssignTo({playback});
    // One step for the assignment alone; neither the preset nor the pick adds to the undo history.
    EXPECT_EQ(rig.rig.hub.GetUndoCount(), 1u);
    EXPECT_TRUE(rig.Until([&] { return playback->GetLabel() == "Chase01"; }));
    // The global selection is still updated.
    EXPECT_TRUE(rig.Until([&] { return rig.Selected() == "Chase01"; })) << rig.Selected();
    rig.rig.hub.Undo();
    EXPECT_TRUE(rig.Until([&] { return playback->GetLabel() == "Look"; }));
}

TEST_F(DialogPlaybackAssignmentTest, AQuickDoubleClickAnswersTheDoubleClickedCuelist)
{
    CDialogPlaybackAssignment* dialog = Open({playback});
    const CPoint at = RowPoint(dialog, 3);
    bool handled = false;
    rig.root.PointerDown(1, at, 1, handled);
    handled = false;
    rig.root.PointerUp(1, at, handled);
    handled = false;
    // Follows the first click without a frame between, so the dialog must answer from the click
    // itself and not from the mirrored selection.
    rig.root.DoubleClick(1, at, 1, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(Label(dialog->GetCuelist()), "Spare");
    // A double click below the last row confirms nothing.
    CDialogPlaybackAssignment* other = Open({playback});
    handled = false;
    rig.root.DoubleClick(1, RowPoint(other, 6), 1, handled);
    EXPECT_EQ(other->GetDialogResult(), 0);
}

TEST_F(DialogPlaybackAssignmentTest, PicksOfTheListMoveTheAnswerAndTheSelection)
{
    struct Case
    {
        const char* name;
        // How the rows are combined with the selection, as the cases use it: 0 clears, 1 adds, 2
        // replaces and 3 toggles.
        int32_t kind;
        std::vector<int32_t> rows;
        // What the dialog answers before the engine does. It can differ from the selection: adding
        // Chase01 to Look keeps Look as the answer, while toggling Spare on moves the answer to
        // Spare.
        std::string answer;
        std::string selected; // once the engine answered
    };
    // Starting from the preset "Look".
    const Case cases[] = {
        {"set one", 2, {2}, "Other", "Other"},
        {"set a range: its first row", 2, {1, 2, 3}, "Look", "Look Other Spare"},
        {"toggle another on", 3, {3}, "Spare", "Look Spare"},
        {"toggle the answer off", 3, {1}, "none", ""},
        {"add", 1, {0}, "Look", "Look Chase01"},
        {"clear", 0, {}, "none", ""},
    };
    for (const Case& c : cases) {
        // A new dialog for each case presets "Look" again, which undoes the selection left by the
        // case before.
        CDialogPlaybackAssignment* dialog = Open({playback});
        ASSERT_TRUE(rig.Until([&] { return rig.Selected() == "Look"; })) << c.name;
        std::vector<CPrxCuelist*> cuelists;
        for (int32_t row : c.rows)
            cuelists.push_back(rig.cues.GetCuelist(row));
        dialog->OnPick(c.kind, cuelists);
        EXPECT_EQ(Label(dialog->GetCuelist()), c.answer) << c.name;
        // The labels come in the order of selection, not of rows: adding row 0 to row 1 gives
        // "Look Chase01".
        EXPECT_TRUE(rig.Until([&] { return rig.Selected() == c.selected; })) << c.name << ": " << rig.Selected();
        EXPECT_EQ(rig.rig.hub.GetUndoCount(), 0u) << c.name;
    }
}

TEST_F(DialogPlaybackAssignmentTest, ClearConfirmsWithNoCuelistAndCancelKeepsTheSelection)
{
    CDialogPlaybackAssignment* dialog = Open({playback});
    ASSERT_TRUE(rig.Until([&] { return rig.Selected() == "Look"; }));
    Click(dialog->GetClear());
    // The same result as Ok, so a caller tells Clear apart only by the null cuelist.
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetCuelist(), nullptr);
    EXPECT_EQ(rig.cuelistSelection.GetCount(), 0u);
    // Assigning no cuelist empties the playback's label, and this too can be undone.
    dialog->AssignTo({playback});
    EXPECT_TRUE(rig.Until([&] { return playback->GetLabel().empty(); }));
    rig.rig.hub.Undo();
    EXPECT_TRUE(rig.Until([&] { return playback->GetLabel() == "Look"; }));

    // Delete is Clear; Cancel leaves the playback but keeps the pick.
    CDialogPlaybackAssignment* deleting = Open({playback});
    Key(deleting, SDLK_DELETE);
    EXPECT_EQ(deleting->GetDialogResult(), 1);
    EXPECT_EQ(deleting->GetCuelist(), nullptr);
    // The Delete above was confirmed but not passed to AssignTo, so the playback still runs "Look"
    // here.
    CDialogPlaybackAssignment* cancelled = Open({playback});
    PressRow(cancelled, 2);
    Key(cancelled, SDLK_ESCAPE);
    EXPECT_EQ(cancelled->GetDialogResult(), 2);
    // The root drops a finished dialog on its tick; after this one no modal child is left, the
    // earlier dialogs included.
    rig.root.Tick(0.04);
    EXPECT_EQ(rig.root.GetModalChild(), nullptr);
    EXPECT_TRUE(rig.Until([&] { return rig.Selected() == "Other"; })) << rig.Selected();
    // Leaves time for a wrongly sent assignment to reach the label before it is checked.
    rig.Frames(5);
    EXPECT_EQ(playback->GetLabel(), "Look");
}

TEST_F(DialogPlaybackAssignmentTest, AssignsToSeveralPlaybacksInOneUndoStep)
{
    // The assigned playback comes last, so a preset taken from any but the first would show
    // "Look".
    std::vector<CPrxPlayback*> three = {rig.Playback(0, 1, 0), rig.Playback(0, 1, 1), playback};
    CDialogPlaybackAssignment* dialog = Open(three);
    // Preset from the first playback, which runs nothing.
    EXPECT_EQ(dialog->GetCuelist(), nullptr);
    PressRow(dialog, 0);
    Key(dialog, SDLK_RETURN);
    dialog->AssignTo(three);
    EXPECT_EQ(rig.rig.hub.GetUndoCount(), 1u);
    EXPECT_TRUE(rig.Until([&] {
        for (CPrxPlayback* each : three)
            if (each->GetLabel() != "Chase01")
                return false;
        return true;
    }));
    rig.rig.hub.Undo();
    EXPECT_TRUE(rig.Until([&] {
        // One undo gives each playback its own former state back, not a common one.
        return three[0]->GetLabel().empty() && three[1]->GetLabel().empty() && three[2]->GetLabel() == "Look";
    }));
}

TEST_F(DialogPlaybackAssignmentTest, UpAndDownStepTheSelectionAndTheAnswerFollows)
{
    CDialogPlaybackAssignment* dialog = Open({playback});
    ASSERT_TRUE(rig.Until([&] { return rig.Selected() == "Look"; }));
    Key(dialog, SDLK_DOWN);
    EXPECT_TRUE(rig.Until([&] { return rig.Selected() == "Other"; })) << rig.Selected();
    EXPECT_EQ(Label(dialog->GetCuelist()), "Other");
    Key(dialog, SDLK_UP);
    // Sent without waiting after the first Up. Two steps from row 2 must reach row 0; stepping
    // from the engine's unanswered selection would stop at row 1.
    Key(dialog, SDLK_UP);
    EXPECT_TRUE(rig.Until([&] { return rig.Selected() == "Chase01"; })) << rig.Selected();
    EXPECT_EQ(Label(dialog->GetCuelist()), "Chase01");
    // Every key is the dialog's.
    Key(dialog, SDLK_F1);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
}

TEST_F(DialogPlaybackAssignmentTest, TargetsShowTheirFixtureClassOnceEachAndLayout)
{
    // Three fixtures of one class.
    ASSERT_TRUE(rig.PatchBound("\"Test Operator\" \"Dimmer Pack 4\" \"4 Channel\" \"-1\"", 3));
    std::vector<std::string> targets;
    for (int32_t i = 0; i < 3; ++i)
        targets.push_back(rig.rig.Patched(i)->GetLabel());
    // A target that matches no patched fixture, to show that unknown labels are skipped.
    targets.push_back("Nobody");
    ASSERT_NE(rig.AddCuelist("Spots", targets, 1), nullptr);
    CDialogPlaybackAssignment* dialog = Open({playback});
    // The new cuelist becomes row 4, which the cell checks below rely on.
    ASSERT_TRUE(rig.Until([&] { return dialog->GetList()->GetRowCount() == 5u; }));
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    dialog->GetCellContent(2, 4, text, colour, highlighted, icons);
    // Three dimmers of one class: three equal icons; no icon for "Nobody".
    ASSERT_EQ(icons.size(), 3u);
    // Keeps the comparisons below meaningful, as empty images would also be equal.
    EXPECT_GT(icons[0].GetPixelCount(), 0u);
    EXPECT_FALSE(icons[0].Differs(icons[1]));
    EXPECT_FALSE(icons[0].Differs(icons[2]));
    // Emptied so that the next check cannot see icons from the previous call; row 0 is Chase01,
    // which has no targets.
    icons.clear();
    dialog->GetCellContent(2, 0, text, colour, highlighted, icons);
    EXPECT_TRUE(icons.empty());
    text.clear();
    dialog->GetCellContent(0, 4, text, colour, highlighted, icons);
    EXPECT_EQ(text, "Spots");
    text = "x";
    // Valid rows are 0 to 4; the preset "x" shows that the text is left untouched.
    dialog->GetCellContent(0, 9, text, colour, highlighted, icons);
    EXPECT_EQ(text, "x") << "a row past the list yields nothing";

    // Seven slots of the right column: Clear, Ok and Cancel at the bottom.
    EXPECT_EQ(dialog->GetWidth(), 700);
    EXPECT_EQ(dialog->GetHeight(), 350);
    const CRect clear = dialog->GetClear()->GetRect();
    const CRect ok = dialog->GetOk()->GetRect();
    const CRect cancel = dialog->GetCancel()->GetRect();
    // The right column is the last 100 of the 700 width.
    EXPECT_EQ(clear.GetX(), 600);
    EXPECT_EQ(ok.GetY(), clear.GetBottom() + 1);
    EXPECT_EQ(cancel.GetY(), ok.GetBottom() + 1);
    EXPECT_EQ(cancel.GetBottom(), 350);
    const CRect list = dialog->GetList()->GetRect();
    EXPECT_EQ(list.GetX(), dialog->GetCaptionBar()->GetWidth() + 4);
    // Ends 4 short of the button column at 600, the same gap as between caption bar and list.
    EXPECT_EQ(list.GetX() + list.GetWidth(), 596);
    EXPECT_EQ(list.GetHeight(), 350);
}

} // namespace
