// The dump dialog over the program's DMX recorder and its mirror, with a
// controller manager of the test's own (16 memories, a byte budget) and a
// controller-manager mirror that answers a recording capacity: the status
// line per kind, playback, recording and state, the frame-rate list, the
// layout per state, the keys, and the desk's display area opening and
// closing it as a dump starts and ends.
#include "../queries/QueryRig.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaProgressBar.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/display/DeskDisplayLinks.h"
#include "gui/windows/dumper/DialogDump.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using query_test::QueryRig;

// What the shell's arithmetic makes of n >> 10.
std::string ShellKilobytes(std::uint32_t bytes)
{
    // The value is unsigned, so the command holds nothing but digits where it is pasted in and
    // needs no quoting. The shell does the shift itself, which gives the test a second calculation
    // to hold the dialog's own against: 1000000 >> 10 prints 976.
    const std::string command = "sh -c 'echo $(( " + std::to_string(bytes) + " >> 10 ))'";
    std::string out;
    // When the pipe can't be opened the result stays empty, and the caller then expects a text
    // with no number in it, so the comparison fails instead of passing unnoticed.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, pipe))
            out += line;
        pclose(pipe);
    }
    // echo ends its output with a newline, which would otherwise land between the number and "kB"
    // in the expected text.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// StatusText is called on the class without a dialog, so this test needs neither rig nor engine.
// It goes over a table of written-out texts first and then over the same four capacities with the
// shell's numbers.
TEST(DialogDumpText, StatusLinePerStateKindAndNumbers)
{
    struct Case
    {
        // Playback and recording count from 0 here and from 1 in the text, so playback 8 reads
        // "Fader 9" and recording 3 reads "Recording 4". The capacity is in bytes and shows up
        // only in the rows of state 6.
        std::int32_t state, kind, playback, recording;
        std::uint32_t capacity;
        std::string text;
    };
    // Kind 0 reads as a fader, while both 1 and 7 read as a button. Kilobytes are rounded down:
    // 1000000 / 1024 is 976.56 and shows 976, and 1023 shows 0. The largest 32-bit value must show
    // 4194303, which only holds if the shift is unsigned.
    const std::vector<Case> cases = {
        {1, 0, 0, 0, 0, "Dumping Playback Fader 1 in Recording 1."},
        {1, 1, 0, 0, 0, "Dumping Playback Button 1 in Recording 1."},
        // The second bank's first fader.
        {2, 0, 8, 3, 0, "Dumping Playback Fader 9 in Recording 4."},
        {4, 7, 15, 15, 0, "Dumping Playback Button 16 in Recording 16."},
        {6, 0, 0, 0, 3145728, "Recording is too big. Maximum size is 3072kB"},
        {6, 0, 0, 0, 1000000, "Recording is too big. Maximum size is 976kB"},
        {6, 1, 5, 2, 1023, "Recording is too big. Maximum size is 0kB"},
        {6, 1, 5, 2, 0xFFFFFFFFu, "Recording is too big. Maximum size is 4194303kB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDialogDump::StatusText(c.state, c.kind, c.playback, c.recording, c.capacity), c.text)
            << c.state << " " << c.capacity;
    // Kind, playback and recording can be 0 here because the message of state 6 doesn't name them:
    // the table's rows with playback 5 and recording 2 give the same wording.
    for (std::uint32_t bytes : {3145728u, 1000000u, 1023u, 0xFFFFFFFFu})
        EXPECT_EQ(CDialogDump::StatusText(6, 0, 0, 0, bytes),
                  "Recording is too big. Maximum size is " + ShellKilobytes(bytes) + "kB")
            << bytes;
}

class DialogDumpTest : public ::testing::Test
{
protected:
    // The root has to be visible for the visibility checks on the dialog's children to mean
    // anything. The cuelist is there before each test begins; the rename tests further down wait
    // for its name on Fader(0, 0).
    DialogDumpTest()
        : rig(false)
        , root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        rig.AddCuelist("Chase", {"One", "Two"}, -1, 0, 0);
    }

    // Arms a dump of the playback into the recording and opens the dialog.
    CDialogDump* Open(std::int32_t recording, std::int32_t playback, std::int32_t kind)
    {
        // A refused arming gives a null pointer, as does a mirror that doesn't follow in time, so
        // callers assert on the pointer before they use it.
        if (!rig.dumper->Arm(recording, playback, kind))
            return nullptr;
        // Arm works on the engine's recorder, and the mirror in the hub catches up later. All four
        // values are compared, not the state alone, so that what the mirror held from an earlier
        // dump can't pass for this one. The dialog is built only after that, from a mirror that is
        // up to date.
        if (!rig.Until([&] { return rig.hub.GetDumper()->GetState() == CBaseDumper::Armed &&
                                    rig.hub.GetDumper()->GetRecording() == recording &&
                                    rig.hub.GetDumper()->GetPlayback() == playback &&
                                    rig.hub.GetDumper()->GetBankKind() == kind; }))
            return nullptr;
        // The dialog goes to the root when it is opened. The tests only look at the returned
        // pointer and don't delete it.
        auto* dialog = new CDialogDump(&root, &rig.hub);
        root.OpenDialog(dialog, false);
        return dialog;
    }
    // This waits for the mirror, which is what the dialog sees, and not for the engine's recorder.
    // By the time it returns true the recorder has already been in that state.
    bool State(std::int32_t state)
    {
        return rig.Until([&] { return rig.hub.GetDumper()->GetState() == state; });
    }
    // Sends both halves of a key stroke. The flag is cleared in between, or a handled press would
    // hide a release that nobody took. The checks are EXPECTs, so the release is still sent after
    // a failed press and no key stays held.
    static void Key(CArea2& dialog, int key)
    {
        bool handled = false;
        dialog.OnKeyDown(key, handled);
        EXPECT_TRUE(handled) << key;
        handled = false;
        dialog.OnKeyUp(key, handled);
        EXPECT_TRUE(handled) << key;
    }
    // A pointer press and release on the row, scrolled into view first.
    static bool PressRow(CAreaGrid& grid, std::int32_t row)
    {
        grid.ScrollToRow(row, true);
        // Walks down the grid and asks it which row lies at each height, so the test needs to know
        // neither the height of the header nor that of a row. Both answers start at -1 on each
        // pass, so a point that hits no row can't keep the row found one pixel higher.
        for (std::int32_t y = 0; y < grid.GetHeight(); ++y) {
            std::int32_t column = -1;
            std::int32_t at = -1;
            grid.CellAtPoint(CPoint(10, y), column, at);
            if (at != row)
                continue;
            bool handled = false;
            // The first height that answers with the row is its top edge; two pixels further down
            // the press is clear of the border with the row above.
            grid.OnPointerDown(CPoint(10, y + 2), 1, handled);
            grid.OnPointerUp(CPoint(10, y + 2), handled);
            return true;
        }
        // The row was not found at any height of the grid, even after scrolling. Callers assert on
        // this, because their later waits would otherwise run out without saying why.
        return false;
    }
    // Reads column 0 and hands the highlight back through the parameter. Colour and icons have to
    // be passed to the grid but are dropped here.
    static std::string Cell(CAreaGrid& grid, std::int32_t row, bool& highlighted)
    {
        std::string text;
        CColourRgba colour;
        std::vector<CQuorvixImage> icons;
        highlighted = false;
        grid.GetCellContent(0, row, text, colour, highlighted, icons);
        return text;
    }

    // Members are destroyed in reverse order, so the root goes before the rig, while the hub whose
    // address the dialogs were given still exists. Swapping the two declarations would turn that
    // round.
    QueryRig rig;
    CArea2 root;
};

// Three dumps run one after the other on the same rig, followed by a fourth dialog for the fixed
// captions, which don't depend on what is being dumped.
TEST_F(DialogDumpTest, ShowsWhatIsDumpedWhereWithTheCaptionsOfItsControls)
{
    struct Case
    {
        std::int32_t recording, playback, kind;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0, "Dumping Playback Fader 1 in Recording 1."},
                                           {0, 0, 1, "Dumping Playback Button 1 in Recording 1."},
                                           {2, 8, 0, "Dumping Playback Fader 9 in Recording 3."}}) {
        CDialogDump* dialog = Open(c.recording, c.playback, c.kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetStatusLabel()->GetText(), c.text);
        // The next turn arms the same recorder again, so this dump is ended first and the mirror
        // must have seen it end. Otherwise the next dialog could be built over the remains of this
        // one.
        rig.dumper->Cancel();
        ASSERT_TRUE(State(CBaseDumper::Idle));
    }
    CDialogDump* dialog = Open(0, 0, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "Dump");
    EXPECT_EQ(dialog->GetNextButton()->GetText(), "Next");
    EXPECT_EQ(dialog->GetCancelButton()->GetText(), "Cancel");
    EXPECT_EQ(dialog->GetCreatingBar()->GetText(), "Creating...");
    EXPECT_EQ(dialog->GetSendingBar()->GetText(), "Sending...");
    EXPECT_EQ(dialog->GetIsolateBox()->GetLabel()->GetText(), "Isolate Channels");
    EXPECT_EQ(dialog->GetRateGrid()->GetHeaderTitle(0), "SAMPLE RATE");
    EXPECT_EQ(dialog->GetRateGrid()->GetRowCount(), 5u);
}

// Follows one choice all the way round: the pressed row goes to the recorder, the recorder's rate
// comes back through the mirror, and the highlight moves with it.
TEST_F(DialogDumpTest, TheFiveFpsRowSetsTheRateAndTheListFollowsTheRecordersAnswer)
{
    CDialogDump* dialog = Open(0, 0, 0);
    ASSERT_NE(dialog, nullptr);
    CAreaGrid& rates = *dialog->GetRateGrid();
    // The order matters as well as the texts, since RowOfRate gives an index into this list: 40 is
    // row 0 and 5 is row 4.
    const std::vector<std::string> rows = {"40 fps", "30 fps", "20 fps", "10 fps", "5 fps"};
    for (std::int32_t row = 0; row < 5; ++row) {
        bool highlighted = false;
        EXPECT_EQ(Cell(rates, row, highlighted), rows[std::size_t(row)]);
        EXPECT_EQ(highlighted, row == 0) << "40 at start";
    }
    // Press the row of 5 as the operator does.
    ASSERT_TRUE(PressRow(rates, 4));
    // The highlight is read only after the mirror reports 5. Read straight after the press, it
    // could still be on the row of 40.
    ASSERT_TRUE(rig.Until([&] { return rig.hub.GetDumper()->GetFrameRate() == 5u; }));
    EXPECT_EQ(rig.dumper->GetFrameRate(), 5u) << "the engine took 5";
    bool highlighted = false;
    Cell(rates, 4, highlighted);
    EXPECT_TRUE(highlighted);
    Cell(rates, 0, highlighted);
    EXPECT_FALSE(highlighted);
    EXPECT_EQ(CDialogDump::RowOfRate(5), 4);
    EXPECT_EQ(CDialogDump::RowOfRate(25), 0) << "a rate not offered shows the first row";
}

TEST_F(DialogDumpTest, TheIsolateBoxSendsItsStateAndShowsTheRecorders)
{
    CDialogDump* dialog = Open(0, 0, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->GetIsolateBox()->IsChecked());
    dialog->GetIsolateBox()->SimulatePress();
    dialog->GetIsolateBox()->SimulateRelease();
    // Two waits, one for each leg: first the recorder takes the state the box sent, then the
    // mirror carries it back. The box is checked after the second, when it stands for the
    // recorder's state.
    ASSERT_TRUE(rig.Until([&] { return rig.dumper->GetIsolate(); }));
    ASSERT_TRUE(rig.Until([&] { return rig.hub.GetDumper()->GetIsolate(); }));
    EXPECT_TRUE(dialog->GetIsolateBox()->IsChecked());
    // The other direction: the recorder changes without anybody touching the box, and the box must
    // follow.
    rig.dumper->SetIsolate(false);
    ASSERT_TRUE(rig.Until([&] { return !dialog->GetIsolateBox()->IsChecked(); }));
}

// All positions come from a dialog of 400 by 300, a margin of 4 and buttons of 100 by 50. Next
// stands at 400 - 4 - 100 = 296 and 300 - 4 - 50 = 246, and Cancel one button and one gap further
// left, at 296 - 4 - 100 = 192.
TEST_F(DialogDumpTest, LayoutWaitingForSettings)
{
    CDialogDump* dialog = Open(0, 0, 0);
    ASSERT_NE(dialog, nullptr);
    dialog->SetRect(CRect(0, 0, 400, 300));
    dialog->Layout();
    // The caption bar runs down the whole left side. Its width is read from the widget, so the
    // checks below hold for whatever width it has, and everything else starts 4 to the right of
    // it.
    const std::int32_t r = dialog->GetCaptionBar()->GetRect().GetRight();
    EXPECT_EQ(dialog->GetCaptionBar()->GetRect(), CRect(0, 0, r, 300));
    EXPECT_EQ(dialog->GetNextButton()->GetRect(), CRect(296, 246, 100, 50));
    EXPECT_EQ(dialog->GetCancelButton()->GetRect(), CRect(192, 246, 100, 50));
    EXPECT_TRUE(dialog->GetNextButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetStatusLabel()->IsVisible());
    EXPECT_FALSE(dialog->GetCreatingBar()->IsVisible());
    EXPECT_FALSE(dialog->GetSendingBar()->IsVisible());
    const CRect box = dialog->GetIsolateBox()->GetRect();
    EXPECT_TRUE(dialog->GetIsolateBox()->IsVisible());
    EXPECT_EQ(box.GetX(), r + 4);
    EXPECT_EQ(box.GetBottom(), 246 - 4);
    EXPECT_EQ(box.GetRight(), 400 - 4);
    EXPECT_TRUE(dialog->GetRateGrid()->IsVisible());
    // The rate list gets what is left: from the top edge down to 4 above the isolate box, and from
    // r + 4 to 396 across. The last two numbers of the rectangle are width and height, hence the
    // subtraction.
    EXPECT_EQ(dialog->GetRateGrid()->GetRect(), CRect(r + 4, 0, 400 - 4 - (r + 4), box.GetY() - 4));
}

TEST_F(DialogDumpTest, LayoutWhileCreatingAndSendingThenTheDialogsDisplayAreaClosesIt)
{
    CDialogDump* dialog = Open(0, 0, 0);
    ASSERT_NE(dialog, nullptr);
    dialog->SetRect(CRect(0, 0, 400, 300));
    Key(*dialog, SDLK_RETURN);
    // The wait accepts any state from Capturing upwards, because a quick capture may already have
    // moved on when the mirror is looked at.
    ASSERT_TRUE(rig.Until([&] { return rig.hub.GetDumper()->GetState() >= CBaseDumper::Capturing; }));
    const std::int32_t r = dialog->GetCaptionBar()->GetRect().GetRight();
    EXPECT_FALSE(dialog->GetNextButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetRateGrid()->IsVisible());
    EXPECT_FALSE(dialog->GetIsolateBox()->IsVisible());
    for (CArea2* shown : std::vector<CArea2*>{dialog->GetStatusLabel(), dialog->GetCreatingBar(),
                                              dialog->GetSendingBar()})
        EXPECT_TRUE(shown->IsVisible()) << shown->GetName();
    // The label's height is not fixed by the test, so the bars are measured from its bottom edge:
    // the first begins 4 below it and is 70 high, the second begins 4 + 70 + 4 = 78 below it.
    const CRect label = dialog->GetStatusLabel()->GetRect();
    EXPECT_EQ(label.GetX(), r + 4);
    EXPECT_EQ(label.GetY(), 4);
    EXPECT_EQ(label.GetRight(), 396);
    EXPECT_EQ(dialog->GetCreatingBar()->GetRect(), CRect(r + 4, label.GetBottom() + 4, label.GetWidth(), 70));
    EXPECT_EQ(dialog->GetSendingBar()->GetRect(),
              CRect(r + 4, label.GetBottom() + 4 + 70 + 4, label.GetWidth(), 70));
    // Enter on the disabled Next does nothing and leaves nothing held.
    const std::int32_t state = rig.hub.GetDumper()->GetState();
    // Key also checks that the stroke is reported as handled, so the dialog takes Return even
    // while Next is disabled.
    Key(*dialog, SDLK_RETURN);
    EXPECT_FALSE(dialog->GetNextButton()->IsPressed());
    float creating = 0;
    // The largest value seen is kept, since the bar need not still stand at its end when the dump
    // is over. It is sampled before the state is tested, so the last pass counts too.
    ASSERT_TRUE(rig.Until([&] {
        creating = std::max(creating, dialog->GetCreatingBar()->GetValue());
        return rig.hub.GetDumper()->GetState() == CBaseDumper::Idle;
    }));
    EXPECT_GE(state, CBaseDumper::Capturing);
    EXPECT_FLOAT_EQ(creating, 1.0f) << "the creating bar reached the end";
    EXPECT_EQ(rig.hub.GetDumper()->GetRecording(), -1);
}

TEST_F(DialogDumpTest, TooBigShowsTheCapacityInYellowAndLeavesOnlyCancel)
{
    // Two separate numbers: the budget of 250 bytes is what the capture runs out of, the capacity
    // is what the message reports, 1000000 >> 10 = 976. Both are set before the capture starts.
    rig.capacity->capacity = 1000000;
    rig.recorder->budget = 250;
    CDialogDump* dialog = Open(1, 0, 0);
    ASSERT_NE(dialog, nullptr);
    dialog->SetRect(CRect(0, 0, 400, 300));
    dialog->GetNextButton()->SimulatePress();
    dialog->GetNextButton()->SimulateRelease();
    ASSERT_TRUE(State(CBaseDumper::TooBig));
    CAreaLabel& label = *dialog->GetStatusLabel();
    EXPECT_EQ(label.GetText(), "Recording is too big. Maximum size is 976kB");
    EXPECT_EQ(label.GetTextColour(), CColourRgba(255, 255, 0, 255));
    EXPECT_TRUE(label.IsVisible());
    const std::int32_t r = dialog->GetCaptionBar()->GetRect().GetRight();
    // The label is centred in the space to the right of the caption bar, not in the whole dialog.
    // With r at 40 and a label 200 wide that would be 40 + 180 - 100 = 120. Vertically it is
    // centred in the full height, 300 / 2 = 150.
    EXPECT_EQ(label.GetX(), r + (400 - r) / 2 - label.GetWidth() / 2);
    EXPECT_EQ(label.GetY(), 150 - label.GetHeight() / 2);
    EXPECT_FALSE(dialog->GetNextButton()->IsEnabled());
    EXPECT_TRUE(dialog->GetCancelButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetCreatingBar()->IsVisible());
    EXPECT_FALSE(dialog->GetSendingBar()->IsVisible());
    EXPECT_FALSE(dialog->GetRateGrid()->IsVisible()) << "hidden since the capture began";
    // Shown again (its display page left and taken again): the same look.
    dialog->SetVisible(false);
    // Showing the dialog must set its children by the state of the dump. Turning them all on would
    // bring back the bars and the settings over the message.
    dialog->SetVisible(true);
    EXPECT_TRUE(label.IsVisible());
    EXPECT_FALSE(dialog->GetCreatingBar()->IsVisible());
    EXPECT_FALSE(dialog->GetRateGrid()->IsVisible());
    EXPECT_FALSE(dialog->GetIsolateBox()->IsVisible());
    // Return goes to Next, which is disabled here, so the dump stays too big. Escape is the way
    // out and clears the recording to -1.
    Key(*dialog, SDLK_RETURN);
    EXPECT_EQ(rig.hub.GetDumper()->GetState(), CBaseDumper::TooBig);
    Key(*dialog, SDLK_ESCAPE);
    ASSERT_TRUE(State(CBaseDumper::Idle));
    EXPECT_EQ(rig.dumper->GetRecording(), -1);
}

TEST_F(DialogDumpTest, WithoutAControllerMirrorTheMessageNamesNoKilobytes)
{
    // A rig of its own, since the fixture's has the controller mirror. Open and State work on the
    // fixture's rig and root, so their steps are written out again here for this one.
    QueryRig bare(false, false);
    bare.AddCuelist("Chase", {"One"}, -1, 0, 0);
    bare.recorder->budget = 50;
    ASSERT_TRUE(bare.dumper->Arm(0, 0, 0));
    CArea2 top(nullptr, false, 1280, 800);
    top.SetVisible(true);
    auto* dialog = new CDialogDump(&top, &bare.hub);
    top.OpenDialog(dialog, false);
    // Return is sent only when the mirror shows the armed dump, because that is where the dialog
    // takes the state from.
    ASSERT_TRUE(bare.Until([&] { return bare.hub.GetDumper()->GetState() == CBaseDumper::Armed; }));
    Key(*dialog, SDLK_RETURN);
    ASSERT_TRUE(bare.Until([&] { return bare.hub.GetDumper()->GetState() == CBaseDumper::TooBig; }));
    EXPECT_EQ(dialog->GetStatusLabel()->GetText(), "Recording is too big. Maximum size is 0kB");
}

TEST_F(DialogDumpTest, EscapeCancelsInEveryState)
{
    struct Case
    {
        // The budget decides how far the dump gets. 1 << 30 bytes is far more than the capture
        // uses before Escape comes, while 150 runs out soon and leads to TooBig.
        std::int32_t state;
        std::uint32_t budget;
    };
    // Armed, capturing (a long cue at 40 frames a second) and too big.
    for (const Case& c : std::vector<Case>{{CBaseDumper::Armed, 1u << 30},
                                           {CBaseDumper::Capturing, 1u << 30},
                                           {CBaseDumper::TooBig, 150}}) {
        rig.recorder->budget = c.budget;
        CDialogDump* dialog = Open(0, 0, 0);
        ASSERT_NE(dialog, nullptr) << c.state;
        // Open already leaves the dump armed, so only the other two states need the capture
        // started. It is started on the recorder itself, which keeps the Next button out of this
        // test.
        if (c.state != CBaseDumper::Armed) {
            rig.dumper->StartCapture();
            ASSERT_TRUE(State(c.state)) << c.state;
        }
        Key(*dialog, SDLK_ESCAPE);
        EXPECT_FALSE(dialog->GetCancelButton()->IsPressed());
        // The same rig serves the next turn, which can only arm again after this dump has ended.
        ASSERT_TRUE(State(CBaseDumper::Idle)) << c.state;
        EXPECT_EQ(rig.dumper->GetRecording(), -1) << c.state;
    }
}

// The desk's display links over the same mirrors: the display area shows
// the dump dialog at a third of its width while a dump is under way, and
// opens the rename dialogs a remote panel asks for.
class DeskDisplayLinksTest : public DialogDumpTest
{
protected:
    // The links are set for the class and not for one display area, so they have to be in place
    // before a test makes its CAreaDisplay.
    DeskDisplayLinksTest() : links(&rig.hub) { CAreaDisplay::SetLinks(&links); }
    // The body of a destructor runs before the members are destroyed, so the class lets go of the
    // pointer while the links still exist. Without this the next test's display area would find a
    // dead object.
    ~DeskDisplayLinksTest() override { CAreaDisplay::SetLinks(nullptr); }
    CDeskDisplayLinks links;
};

TEST_F(DeskDisplayLinksTest, TheDisplayAreaOpensTheDumpDialogWhileADumpIsUnderWay)
{
    CAreaDisplay display(nullptr, &rig.hub);
    display.SetVisible(true);
    display.SetRect(CRect(0, 0, 1200, 450));
    EXPECT_EQ(links.GetRecorder(), rig.hub.GetDumper());
    EXPECT_EQ(display.GetRecordingDialog(), nullptr);
    // Only the recorder is told. That the dialog opens must come from the display area noticing
    // the armed dump by itself.
    ASSERT_TRUE(rig.dumper->Arm(0, 0, 0));
    ASSERT_TRUE(rig.Until([&] { return display.GetRecordingDialog() != nullptr; }));
    auto* dialog = dynamic_cast<CDialogDump*>(display.GetRecordingDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(display.GetModalChild(), dialog);
    // A third of the display area's width: 1200 / 3 = 400.
    EXPECT_EQ(dialog->GetWidth(), 400);
    // 20 fps, then Next: the dump runs to its end and the dialog goes.
    CAreaGrid& rates = *dialog->GetRateGrid();
    ASSERT_TRUE(PressRow(rates, 2));
    ASSERT_TRUE(rig.Until([&] { return rig.hub.GetDumper()->GetFrameRate() == 20u; }));
    bool highlighted = false;
    Cell(rates, 2, highlighted);
    EXPECT_TRUE(highlighted);
    // Return through the display area's key routing, as the desk sends it.
    bool down = false;
    display.KeyDown(SDLK_RETURN, down);
    bool up = false;
    display.KeyUp(SDLK_RETURN, up);
    // From here on the dialog is gone, so neither it nor the grid taken from it may be touched;
    // the lines after this read only the rig.
    ASSERT_TRUE(rig.Until([&] { return display.GetRecordingDialog() == nullptr; }))
        << "state " << rig.dumper->GetState() << " rate " << rig.dumper->GetFrameRate();
    EXPECT_EQ(rig.dumper->GetState(), CBaseDumper::Idle);
}

TEST_F(DeskDisplayLinksTest, RenameRequestsOpenTheCuelistOrBankRenameDialog)
{
    rig.playbacks->AddBank(0, 1, false);
    rig.Notify(EObjectType::PlaybackManager, NOTIFY_UNKNOWN);
    // The pointers are tested before the label is read, as the mirrors may not exist on the first
    // passes. The label must have arrived, since the dialog's text field is compared with it at
    // the end.
    ASSERT_TRUE(rig.Until([&] { return rig.Mirror("Chase") && rig.Fader(0, 0) && rig.Fader(0, 0)->GetLabel() == "Chase"; }));
    CArea2 parent(nullptr, false, 800, 600);
    struct Case
    {
        std::string target;
        std::int32_t bank, item;
        std::int32_t kind; // -1 for none
    };
    // Banks count from 1 and items from 0, so bank 1 with item 0 is the fader that carries
    // "Chase". Item 1, bank 0 and bank 9 give no dialog. For the target "bank", 1 and -1 are
    // accepted while 0 and -3 are not, and an unknown target such as "group" gives nothing.
    const std::vector<Case> cases = {
        {"playback", 1, 0, CDialogRename::kCuelist}, {"playback", 1, 1, -1}, {"playback", 0, 0, -1},
        {"playback", 9, 0, -1},                      {"bank", 1, -1, CDialogRename::kBank},
        {"bank", -1, -1, CDialogRename::kBank},      {"bank", 0, -1, -1},
        {"bank", -3, -1, -1},                        {"group", 1, 0, -1},
    };
    for (const Case& c : cases) {
        CArea2* made = links.MakeRenameDialog(&parent, c.target, c.bank, c.item);
        auto* rename = dynamic_cast<CDialogRename*>(made);
        // The check is on the pointer as it was returned and not on the cast one, so a dialog of
        // some other class would fail here too.
        if (c.kind < 0) {
            EXPECT_EQ(made, nullptr) << c.target << " " << c.bank << " " << c.item;
            continue;
        }
        ASSERT_NE(rename, nullptr) << c.target << " " << c.bank;
        EXPECT_EQ(rename->GetKind(), c.kind) << c.target << " " << c.bank;
        // The dialog was only made and never opened, so the test has to delete it itself.
        delete made;
    }
    CDialogRename* cuelist = dynamic_cast<CDialogRename*>(links.MakeRenameDialog(&parent, "playback", 1, 0));
    ASSERT_NE(cuelist, nullptr);
    EXPECT_EQ(cuelist->GetCurrentField()->GetText(), "Chase");
    delete cuelist;
}

TEST_F(DeskDisplayLinksTest, ARemotePanelsRenameRequestOpensTheDialogInTheDisplayArea)
{
    // The request further down is answered at once from what the mirrors hold, so the cuelist's
    // name must be there before it is sent.
    ASSERT_TRUE(rig.Until([&] { return rig.Mirror("Chase") && rig.Fader(0, 0) && rig.Fader(0, 0)->GetLabel() == "Chase"; }));
    CAreaDisplay display(nullptr, &rig.hub);
    display.SetVisible(true);
    display.SetRect(CRect(0, 0, 1200, 450));
    // What the engine's display dashboard hands over for a rename of the
    // first fader of the first fader bank.
    CMacro text(EObjectType::DashboardDisplay, 497);
    // The same request as the first row of the table in the test above: bank 1, item 0 and the
    // target "playback".
    text.SetIndex0(1);
    text.SetIndex1(0);
    text.SetValue(CArgument::CArgumentOfString("playback"));
    rig.hub.Receive(proxytest::BatchOf({text}));
    // No frames are run in between: the dialog must exist as soon as the hub has taken the
    // message.
    auto* rename = dynamic_cast<CDialogRename*>(display.GetRenameDialog());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(display.GetModalChild(), rename);
    EXPECT_EQ(rename->GetKind(), CDialogRename::kCuelist);
    EXPECT_EQ(rename->GetCurrentField()->GetText(), "Chase");
}

} // namespace
