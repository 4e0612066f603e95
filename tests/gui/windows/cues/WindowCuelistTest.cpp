// The cuelist window over the program's cue, fixture and selection proxies
// on the real engine thread: when "Change" works, the buttons of each mode,
// the cells of the cue and target grids, the progress bars, the limits,
// durations over a rectangle of time cells, paste positions, the cursor
// keys, the targets mirrored into the fixture selection, removing cues
// picked in any order, the number and link dialogs, and the show saved
// after edits in the window.
#include "CueWindowRig.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/widgets/GridColumns.h"
#include "gui/windows/cues/DialogCueNumber.h"
#include "gui/windows/cues/DialogDuration.h"
#include "gui/windows/cues/DialogSelectFixture.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "gui/widgets/GridColumns.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "utils/argument/Argument.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace cuewindow_test;

namespace {

// Builds a message as the engine would send it to the mirrors. The position in indexes is the
// index slot: {0, 3} puts 0 in slot 0 and 3 in slot 1, which for a cue means cuelist 0, cue 3.
CMacro Reply(int32_t type, int32_t command, std::vector<int32_t> indexes, const CArgument& value)
{
    CMacro macro(type, command);
    for (size_t i = 0; i < indexes.size(); ++i)
        macro.SetIndex(static_cast<int>(i), indexes[i]);
    macro.SetValue(value);
    return macro;
}

// Goes into cue "Three" alone, so row 2 is the row whose Tasks cell reads "3" while the others
// read "-".
const char* const kTasks = "<action><tasks>"
                           "<task type=\"Group\" identifier=\"1\" feature=\"select\" function=\"control\"/>"
                           "<task type=\"Group\" identifier=\"2\" feature=\"select\" function=\"control\"/>"
                           "<task type=\"Group\" identifier=\"3\" feature=\"select\" function=\"control\"/>"
                           "</tasks></action>";

// "Main": six cues (1.0 "One" Halt 2s/2s; 2.5 "Two" Follow 3s/1s link 4.0;
// 3.0 "Three" Wait with three tasks; 4.0 .. 6.0) and the targets given;
// "Chaser": a chase of two cues.
std::string MainShow(const std::vector<std::string>& targets, int extraCues = 0)
{
    // Rows and cue indexes in the tests count from 0 while the labels count from one: "One" is row
    // 0 and "Four" is row 3. The release time written here as 00-00-02-50 is the one the window
    // shows as "2.50s".
    std::string text = "<show><cuelists><cuelist label=\"Main\" repeat=\"Bounce\" precedence=\"HTP\" "
                       "release_time=\"00-00-02-50\"><targets>";
    for (const std::string& target : targets)
        text += "<target>" + target + "</target>";
    text += "</targets><cues>"
            "<cue number=\"1.0\" label=\"One\" condition=\"Halt\" fade_in=\"00-00-02-00\" fade_out=\"00-00-02-00\"/>"
            "<cue number=\"2.5\" label=\"Two\" condition=\"Follow\" fade_in=\"00-00-03-00\" fade_out=\"00-00-01-00\" "
            "link=\"4.0\"/>"
            "<cue number=\"3.0\" label=\"Three\" condition=\"Wait\">" +
            std::string(kTasks) +
            "</cue>"
            "<cue number=\"4.0\" label=\"Four\"/><cue number=\"5.0\" label=\"Five\"/>"
            "<cue number=\"6.0\" label=\"Six\"/>";
    // The extra cues carry on after 6.0. With 250 of them the numbers run from 7.0 to 256.0, and
    // the cuelist holds 256 cues.
    for (int i = 0; i < extraCues; ++i)
        text += "<cue number=\"" + std::to_string(7 + i) + ".0\" label=\"X" + std::to_string(i) + "\"/>";
    text += "</cues></cuelist>"
            "<cuelist label=\"Chaser\" chase=\"true\"><cues><cue number=\"1.0\" fade_in=\"00-00-01-00\"/>"
            "<cue number=\"2.0\"/></cues></cuelist></cuelists></show>";
    return text;
}

class WindowCuelistTest : public ::testing::Test
{
protected:
    WindowCuelistTest()
    {
        window = new CWindowCuelist(&r.root, &r.hub);
        r.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 520));
        r.root.SetVisible(true);
        // Makes the fixture's own clipboard the one CPrxClipboard::Get() answers, so the window's
        // copy, cut and paste work on an object the tests can fill and read.
        clipboard.Publish();
    }
    ~WindowCuelistTest() override
    {
        // The clipboard member is about to be destroyed, so it is replaced as the published one
        // first. If another clipboard has been published meanwhile, that one is left in place.
        if (CPrxClipboard::Get() == &clipboard)
            CPrxClipboard().Publish();
    }

    // Patches three spots and loads the show with their labels as targets
    // (and a fourth target naming no fixture); the window shows "Main".
    void SetUpShow(int extraCues = 0, bool withTargets = true)
    {
        std::vector<std::string> labels;
        if (withTargets) {
            // Patching comes before loading because the targets are written into the show as the
            // labels of these fixtures.
            ASSERT_TRUE(r.Patch({{testpersonalities::kSpot16, 3}}));
            for (int i = 0; i < 3; ++i)
                labels.push_back(r.fixtures.GetFixture(i, false)->GetLabel());
            labels.push_back("Nobody");
        }
        // The last argument gives the number of cues and targets expected in each cuelist: {6, 4}
        // and {2, 0} by default, or {256, 0} and {2, 0} for 250 extra cues without targets.
        ASSERT_TRUE(r.Load(MainShow(labels, extraCues), {{6 + extraCues, int(labels.size())}, {2, 0}}));
        Show(0);
    }
    void Show(int index)
    {
        // Cuelist 0 is "Main" and 1 is "Chaser". The window is not told directly; it follows the
        // cuelist selection, hence the wait.
        CPrxCuelist* list = r.cues.GetCuelist(index);
        r.cuelists.Set(list);
        ASSERT_TRUE(r.Until([&] { return window->GetCuelist() == list; }));
    }
    // Looks the cuelist up on each call instead of keeping a pointer from before the show was
    // loaded.
    CPrxCuelist& Main() { return *r.cues.GetCuelist(0); }

    std::string Cell(int column, int row)
    {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        float progress = 0;
        // GetCueCell fills text, colour, highlight and progress in one call. Cell, CellColour and
        // Progress each pass all four and return the one they are named after.
        window->GetCueCell(column, row, text, colour, highlighted, progress);
        return text;
    }
    CColourRgba CellColour(int column, int row)
    {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        float progress = 0;
        window->GetCueCell(column, row, text, colour, highlighted, progress);
        return colour;
    }
    float Progress(int column, int row)
    {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        float progress = 0;
        window->GetCueCell(column, row, text, colour, highlighted, progress);
        return progress;
    }
    void Click(CAreaButtonSoft* button)
    {
        // Checked first, so that a disabled button fails here and not later as a wait that times
        // out. The macro needs a function returning void, which is why these helpers return
        // nothing.
        ASSERT_TRUE(button->IsEnabled());
        button->SimulatePress();
        button->SimulateRelease();
    }
    // A key pressed and released through the window (and its open dialog).
    void Key(int key)
    {
        // Down and up each get a fresh flag, so a key taken on the way down does not look already
        // handled on the way up.
        bool down = false;
        window->KeyDown(key, down);
        bool up = false;
        window->KeyUp(key, up);
    }
    void Type(const std::string& keys)
    {
        // SDL key codes of printable keys equal their ASCII codes, so each character can be sent
        // as a key. The cast keeps the code from turning negative where char is signed.
        for (char c : keys)
            Key(static_cast<unsigned char>(c));
    }
    // Reports of the engine a running cue makes: its run phase and position.
    void Running(int list, int cue, std::uint32_t phase, double seconds)
    {
        // Both reports reach the hub in one batch, and no cue really runs in the engine. The
        // position may be negative: the wait test sends -1.0 for a cue that is still waiting.
        r.hub.Receive(proxytest::BatchOf(
            {Reply(EObjectType::Cue, ECommand::GetState, {list, cue}, CArgument::CArgumentOfUnsigned(phase)),
             Reply(EObjectType::Cue, ECommand::GetPosition, {list, cue},
                              CArgument::CArgumentOfTime(CTime(seconds)))}));
    }
    std::string Labels()
    {
        std::string text;
        // Joins the labels with single blanks, so one comparison checks both the number of cues
        // and their order.
        for (std::uint32_t c = 0; c < Main().GetCount(); ++c)
            text += (c ? " " : "") + Main().GetCue(c)->GetLabel();
        return text;
    }

    // Declared first because the window is created on its root and hub, and because it has to
    // outlive the members below it.
    CueWindowRig r;
    CPrxClipboard clipboard;
    CWindowCuelist* window = nullptr;
};

TEST_F(WindowCuelistTest, WithoutACuelistEverythingReadsUnknownAndOnlyCloseWorks)
{
    r.Frames(5);
    EXPECT_EQ(window->GetCuelist(), nullptr);
    EXPECT_EQ(window->GetCaption(), "unknown");
    EXPECT_EQ(window->GetCueGrid()->GetRowCount(), 0u);
    EXPECT_EQ(window->GetTargetGrid()->GetRowCount(), 0u);
    for (CAreaButtonSoft* button : {window->GetAddButton(), window->GetRemoveButton(), window->GetEditButton(),
                                    window->GetChangeButton()})
        EXPECT_FALSE(button->IsEnabled());
    EXPECT_TRUE(window->GetCloseButton()->IsEnabled());
    // Radio selections count from 0. Without a cuelist the window falls back to these defaults,
    // which differ from the "Bounce" (1) and "HTP" (0) that "Main" shows in the next test.
    EXPECT_EQ(window->GetLoopRadio()->GetSelection(), 3u) << "Off";
    EXPECT_EQ(window->GetPrecedenceRadio()->GetSelection(), 1u) << "LTP";
    EXPECT_FALSE(window->GetChaseCheckbox()->IsChecked());
    EXPECT_EQ(window->GetReleaseLabel()->GetText(), "");
    // Presses without a cuelist send nothing and open nothing.
    window->DoubleClickCue(6, 0);
    EXPECT_EQ(window->GetDurationDialog(), nullptr);
}

TEST_F(WindowCuelistTest, ShowsTheSettingsAndTheButtonsOfEachMode)
{
    SetUpShow();
    EXPECT_EQ(window->GetCaption(), "Main");
    EXPECT_EQ(window->GetLoopRadio()->GetSelection(), 1u) << "Bounce";
    EXPECT_EQ(window->GetPrecedenceRadio()->GetSelection(), 0u) << "HTP";
    EXPECT_FALSE(window->GetChaseCheckbox()->IsChecked());
    EXPECT_EQ(window->GetReleaseLabel()->GetText(), "2.50s");
    EXPECT_EQ(window->GetCueGrid()->GetRowCount(), 6u);
    EXPECT_EQ(window->GetTargetGrid()->GetRowCount(), 4u);

    struct Case
    {
        const char* what;
        int mode;
        std::vector<int> selected;
        bool add, remove, edit;
    };
    // In the cue view "Add" and "Remove" work whatever is selected, while "Edit" needs exactly one
    // cue. In the target view "Edit" stays off although one cue is selected, because the mode
    // counts as well.
    const Case cases[] = {
        {"cues, nothing selected", CWindowCuelist::kModeCues, {}, true, true, false},
        {"cues, one selected", CWindowCuelist::kModeCues, {1}, true, true, true},
        {"cues, two selected", CWindowCuelist::kModeCues, {1, 2}, true, true, false},
        {"targets", CWindowCuelist::kModeTargets, {1}, true, true, false},
    };
    for (const Case& each : cases) {
        ASSERT_TRUE(r.SelectCues(Main(), each.selected));
        // Tab toggles between the two views, so it is pressed only when the case needs the other
        // one. The first three cases share a view, and a Tab for each of them would switch away
        // from it.
        if (window->GetMode() != each.mode)
            Key(SDLK_TAB);
        ASSERT_EQ(window->GetMode(), each.mode) << each.what;
        EXPECT_EQ(window->GetCueGrid()->IsVisible(), each.mode == CWindowCuelist::kModeCues) << each.what;
        EXPECT_EQ(window->GetTargetGrid()->IsVisible(), each.mode == CWindowCuelist::kModeTargets) << each.what;
        EXPECT_EQ(window->GetViewRadio()->GetSelection(), std::uint32_t(each.mode)) << each.what;
        EXPECT_EQ(window->GetAddButton()->IsEnabled(), each.add) << each.what;
        EXPECT_EQ(window->GetRemoveButton()->IsEnabled(), each.remove) << each.what;
        EXPECT_EQ(window->GetEditButton()->IsEnabled(), each.edit) << each.what;
        if (each.mode == CWindowCuelist::kModeTargets) {
            EXPECT_FALSE(window->GetChangeButton()->IsEnabled()) << each.what;
        }
    }
    Key(SDLK_TAB);
    EXPECT_EQ(window->GetMode(), CWindowCuelist::kModeCues);

    // The settings go to the engine and come back.
    window->GetLoopRadio()->SetSelection(2);
    bool handled = false;
    CAreaRadio& loop = *window->GetLoopRadio();
    // The press lands 3 pixels inside the bottom right corner of the radio. SetSelection above
    // moves the radio first, so the press has a known starting point.
    loop.OnPointerDown(CPoint(loop.GetWidth() - 3, loop.GetHeight() - 3), 1, handled);
    // The expected value is read from the radio after the press instead of being written down, so
    // the check is that cuelist and radio agree.
    EXPECT_TRUE(r.Until([&] { return Main().GetRepeat() == loop.GetSelection(); }));
}

TEST_F(WindowCuelistTest, ChangeFollowsTheColumnTheWidthTheChaseFlagAndTheSelection)
{
    SetUpShow();
    struct Case
    {
        int column, width;
        std::vector<int> selected;
        bool chase;
        bool enabled;
    };
    // Columns 4 to 7 hold times and can be changed together. A width of 4 from column 4 ends at
    // column 7 and is accepted, while 5 would reach the Tasks column and is refused. Label and
    // Tasks need exactly one selected cue, and the link accepts two. In a chase, columns 3 to 7
    // are refused, but the number and the link can still be changed.
    const Case cases[] = {
        {0, 1, {0}, false, true},      {0, 2, {0}, false, false},     {1, 1, {0}, false, false},
        {2, 1, {0}, false, true},      {2, 1, {0, 1}, false, false},  {3, 1, {0}, false, true},
        {3, 1, {0}, true, false},      {4, 4, {0}, false, true},      {4, 5, {0}, false, false},
        {4, 1, {0}, true, false},      {5, 3, {0}, false, true},      {5, 4, {0}, false, false},
        {5, 1, {0}, true, false},      {6, 2, {0}, false, true},      {6, 3, {0}, false, false},
        {6, 1, {0}, true, false},      {7, 1, {0}, false, true},      {7, 2, {0}, false, false},
        {7, 1, {0}, true, false},      {8, 1, {0}, false, true},      {8, 1, {0, 1}, false, false},
        {9, 1, {0, 1}, false, true},   {9, 2, {0}, false, false},     {0, 1, {0}, true, true},
        {9, 1, {0}, true, true},
    };
    for (const Case& each : cases) {
        Show(each.chase ? 1 : 0);
        CPrxCuelist& list = *window->GetCuelist();
        ASSERT_TRUE(r.SelectCues(list, each.selected));
        // The rectangle stays on row 0 even when two cues are selected, so the cell rectangle and
        // the cue selection are varied apart from each other.
        window->GetCueGrid()->SetSelection(CRect(each.column, 0, each.width, 1));
        window->RefreshControls();
        EXPECT_EQ(window->GetChangeButton()->IsEnabled(), each.enabled)
            << "column " << each.column << " width " << each.width << " selected " << each.selected.size()
            << (each.chase ? " chase" : "");
    }
}

TEST_F(WindowCuelistTest, CellsShowNumbersPhasesConditionsTimesTasksAndLinks)
{
    SetUpShow();
    // Reports value 1 for cuelist 0 as if the engine had sent it. The wait below expects it back
    // as the current index, which makes "Two" the current cue.
    r.hub.Receive(proxytest::BatchOf(
        {Reply(EObjectType::CueList, 186, {0}, CArgument::CArgumentOfUnsigned(1))}));
    ASSERT_TRUE(r.Until([&] { return Main().GetCurrentIndex() == 1; }));
    EXPECT_EQ(Cell(0, 0), "1.0");
    // The current cue has ">" added to its number: "2.5" becomes "2.5>", while row 0 stays "1.0".
    EXPECT_EQ(Cell(0, 1), "2.5>");
    EXPECT_EQ(Cell(2, 1), "Two");
    EXPECT_EQ(Cell(3, 0), "Halt");
    EXPECT_EQ(CellColour(3, 0), CColourRgba(255, 255, 0, 255));
    EXPECT_EQ(Cell(3, 1), "Follow");
    EXPECT_EQ(CellColour(3, 1), CColourRgba(0, 255, 0, 255));
    EXPECT_EQ(Cell(3, 2), "Wait");
    EXPECT_EQ(CellColour(3, 2), CColourRgba(0, 255, 0, 255));
    EXPECT_EQ(Cell(6, 1), "3s");
    EXPECT_EQ(Cell(7, 1), "1s");
    // This cell is waited for rather than read at once, since the tasks may reach the mirror later
    // than the cues themselves.
    ASSERT_TRUE(r.Until([&] { return Cell(8, 2) == "3"; })) << Cell(8, 2);
    EXPECT_EQ(Cell(8, 0), "-");
    EXPECT_EQ(Cell(9, 0), "-");
    EXPECT_EQ(Cell(9, 1), "4.0");

    // A fade-out equal to the fade-in is dimmed: half the text colour, or a
    // quarter of the background on a selected row.
    const CColourRgba text = window->GetTextColour();
    // Row 0 fades 2s in and 2s out, so its fade-out cell is dimmed. Row 1 has 3s and 1s and keeps
    // the full text colour.
    EXPECT_EQ(CellColour(7, 0), text.Scaled(0.5f));
    EXPECT_EQ(CellColour(7, 1), text);
    ASSERT_TRUE(r.SelectCues(Main(), {0}));
    EXPECT_EQ(CellColour(7, 0), window->GetBackgroundColour().Scaled(0.25f));
    // An ordinary cell of a selected row uses half the background colour. The dimmed cell above
    // halves that once more, giving the quarter.
    EXPECT_EQ(CellColour(2, 0), window->GetBackgroundColour().Scaled(0.5f));

    // The position column takes the colour of the run phase.
    const CColourRgba phases[] = {CColourRgba(87, 253, 233, 255), CColourRgba(255, 255, 0, 255),
                                  CColourRgba(0, 255, 0, 255), CColourRgba(255, 0, 0, 255)};
    for (std::uint32_t phase = 0; phase < 4; ++phase) {
        Running(0, 3, phase, 1.0);
        ASSERT_TRUE(r.Until([&] { return Main().GetCue(3)->GetRunPhase() == phase; }));
        EXPECT_EQ(CellColour(1, 3), phases[phase]) << phase;
    }
    // The expected text comes from CTime itself with the same flags, so the test fixes which
    // format the column uses and not how that format looks.
    EXPECT_EQ(Cell(1, 3), CTime(1.0).ToText(false, true, true));

    // A chase reads "Chase" in the condition and time columns.
    Show(1);
    for (int column : {3, 4, 5, 6, 7})
        EXPECT_EQ(Cell(column, 0), "Chase") << column;
    EXPECT_TRUE(window->GetChaseCheckbox()->IsChecked());
    // A double click there only selects the cue.
    DoubleClickCell(*window->GetCueGrid(), 6, 1);
    EXPECT_EQ(window->GetDurationDialog(), nullptr);
    EXPECT_TRUE(r.Until([&] { return r.cueSelection.GetCount() == 1 && r.cueSelection.GetItem(0) ==
                                                                            window->GetCuelist()->GetCue(1); }));
}

TEST_F(WindowCuelistTest, BarsOverZeroTimesAreEmptyBeforeTheStartAndFullAfter)
{
    SetUpShow();
    struct Case
    {
        int cue;
        double position;
        int column;
        float expected;
    };
    // Cue 3 ("Four") has no delay and no fades; cue 1 ("Two") fades in 3s
    // and out 1s.
    const Case cases[] = {
        {3, 0.0, 1, 0.0f},  {3, 0.0, 5, 0.0f},  {3, 0.0, 6, 0.0f},  {3, 0.0, 7, 0.0f},
        {3, 0.5, 1, 1.0f},  {3, 0.5, 5, 1.0f},  {3, 0.5, 6, 1.0f},  {3, 0.5, 7, 1.0f},
        {1, 1.5, 1, 0.5f},  {1, 1.5, 6, 0.5f},  {1, 1.5, 7, 1.0f},  {1, 6.0, 6, 1.0f},
        {1, 0.0, 6, 0.0f},
    };
    for (const Case& each : cases) {
        Running(0, each.cue, 2, each.position);
        // Waits for this very position, so that the bar is not read from the report of the case
        // before.
        ASSERT_TRUE(r.Until([&] {
            return Main().GetCue(std::uint32_t(each.cue))->GetPosition().GetTotalSeconds() == each.position;
        }));
        EXPECT_FLOAT_EQ(Progress(each.column, each.cue), each.expected)
            << "cue " << each.cue << " at " << each.position << " column " << each.column;
    }
    // Columns without a bar.
    for (int column : {0, 2, 3, 8, 9})
        EXPECT_EQ(Progress(column, 1), 0.0f) << column;
}

TEST_F(WindowCuelistTest, AddStopsAtTwoHundredAndFiftySixCues)
{
    // The six cues of "Main" plus 250 make exactly the limit. Targets play no part here, so no
    // fixtures are patched.
    SetUpShow(250, false);
    EXPECT_EQ(Main().GetCount(), 256u);
    EXPECT_FALSE(window->GetAddButton()->IsEnabled());
    // Index 255 is the last cue. Removing it leaves 255, one below the limit, and "Add" comes
    // back.
    ASSERT_TRUE(r.SelectCues(Main(), {255}));
    Click(window->GetRemoveButton());
    ASSERT_TRUE(r.Until([&] { return Main().GetCount() == 255; }));
    EXPECT_TRUE(window->GetAddButton()->IsEnabled());
    // Add puts a new cue right after the first selected one.
    ASSERT_TRUE(r.SelectCues(Main(), {1}));
    Click(window->GetAddButton());
    // The new cue takes index 2 and pushes "Three" from 2 to 3. Waiting for the count together
    // with that label shows where the cue went, not just that one was added.
    ASSERT_TRUE(r.Until([&] { return Main().GetCount() == 256 && Main().GetCue(3)->GetLabel() == "Three"; }));
    EXPECT_EQ(Main().GetCue(1)->GetLabel(), "Two");
    EXPECT_EQ(Main().GetCue(2)->GetLabel(), "");
    // The list is full again after a single addition, so the button must be off again.
    EXPECT_FALSE(window->GetAddButton()->IsEnabled());
}

TEST_F(WindowCuelistTest, OneDurationOverARectangleOfTimeCellsSetsExactlyThoseCells)
{
    SetUpShow();
    const std::string before = r.Saved();
    // Delay and fade-in of rows 1 to 3.
    DragCells(*window->GetCueGrid(), 5, 1, 6, 3);
    // The drag was given two corner cells, while the selection is a position and a size: column 5,
    // row 1, 2 wide and 3 high.
    EXPECT_EQ(window->GetCueGrid()->GetSelection(), CRect(5, 1, 2, 3));
    // Dragging over cells selects the cues of those rows too. That selection has to arrive before
    // "Change" is pressed.
    ASSERT_TRUE(r.Until([&] { return r.cueSelection.GetCount() == 3; }));
    ASSERT_TRUE(window->GetChangeButton()->IsEnabled());
    Click(window->GetChangeButton());
    CDialogDuration* dialog = window->GetDurationDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetField()->GetText(), "0s") << "the delay of row 1";
    Click(dialog->GetClearButton());
    Type("7s");
    Key(SDLK_RETURN);
    // Row 3 in the fade-in column is the last corner of the rectangle. Once it has changed, a few
    // more frames let a stray write to another cell show up before the table is compared.
    ASSERT_TRUE(r.Until([&] { return Main().GetCue(3)->GetFadeIn().GetTotalSeconds() == 7.0; }));
    r.Frames(5);
    struct Expect
    {
        int cue;
        double delay, fadeIn, fadeOut;
    };
    // Rows 1 to 3 get 7 seconds in delay and fade-in and keep their fade-outs: "Two" still has 1
    // and the others 0. Rows 0, 4 and 5 keep what the show gave them.
    const Expect expected[] = {{0, 0, 2, 2}, {1, 7, 7, 1}, {2, 7, 7, 0}, {3, 7, 7, 0}, {4, 0, 0, 0}, {5, 0, 0, 0}};
    for (const Expect& each : expected) {
        const CPrxCue& cue = *Main().GetCue(std::uint32_t(each.cue));
        EXPECT_EQ(cue.GetDelay().GetTotalSeconds(), each.delay) << each.cue;
        EXPECT_EQ(cue.GetFadeIn().GetTotalSeconds(), each.fadeIn) << each.cue;
        EXPECT_EQ(cue.GetFadeOut().GetTotalSeconds(), each.fadeOut) << each.cue;
    }
    EXPECT_EQ(window->GetDurationDialog(), nullptr);
}

TEST_F(WindowCuelistTest, TheWaitCellSetsShowsAndUndoesAFollowOrWaitCuesWait)
{
    SetUpShow();
    EXPECT_EQ(Cell(4, 2), "0s");
    // A double click on the wait of "Three" (a Wait cue) and a typed time.
    DoubleClickCell(*window->GetCueGrid(), 4, 2);
    CDialogDuration* dialog = window->GetDurationDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetField()->GetText(), "0s");
    Click(dialog->GetClearButton());
    Type("4s");
    Key(SDLK_RETURN);
    ASSERT_TRUE(r.Until([&] { return Cell(4, 2) == "4s"; })) << Cell(4, 2);
    // Expects the condition right after the label in the saved text, so this check depends on the
    // order in which the attributes are written.
    EXPECT_NE(r.Saved().find("label=\"Three\" condition=\"Wait\""), std::string::npos);
    EXPECT_NE(r.Saved().find("wait=\"00-00-04-00\""), std::string::npos) << r.Saved();
    // The double click concerned row 2 alone; the other cue that could have a wait is untouched.
    EXPECT_EQ(Main().GetCue(1)->GetWait().GetTotalSeconds(), 0.0);
    // The cue waits from minus its wait up to 0: its bar fills meanwhile;
    // a Halt cue has none.
    Running(0, 2, 0, -1.0);
    ASSERT_TRUE(r.Until([&] { return Main().GetCue(2)->GetPosition().GetTotalSeconds() == -1.0; }));
    // With a wait of 4s the cue counts from -4 up to 0. At -1, three of the four seconds have
    // passed: 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(Progress(4, 2), 0.75f);
    EXPECT_EQ(Progress(5, 2), 0.0f) << "its delay has not begun";
    Running(0, 0, 2, 1.0);
    ASSERT_TRUE(r.Until([&] { return Main().GetCue(0)->GetPosition().GetTotalSeconds() == 1.0; }));
    EXPECT_EQ(Progress(4, 0), 0.0f);
    // Undo gives the wait back.
    r.hub.Undo();
    // One undo takes back the whole edit, so "Three" is at 0s again when the next part starts.
    ASSERT_TRUE(r.Until([&] { return Cell(4, 2) == "0s"; })) << Cell(4, 2);

    // "Change" over the wait and delay cells of rows 1 and 2 sets both.
    DragCells(*window->GetCueGrid(), 4, 1, 5, 2);
    // The drag covers columns 4 and 5 on rows 1 and 2, so four cells on two cues will take the one
    // duration.
    ASSERT_TRUE(r.Until([&] { return r.cueSelection.GetCount() == 2; }));
    ASSERT_TRUE(window->GetChangeButton()->IsEnabled());
    Click(window->GetChangeButton());
    dialog = window->GetDurationDialog();
    ASSERT_NE(dialog, nullptr);
    Click(dialog->GetClearButton());
    Type("3s");
    Key(SDLK_RETURN);
    ASSERT_TRUE(r.Until([&] { return Main().GetCue(2)->GetDelay().GetTotalSeconds() == 3.0; }));
    r.Frames(5);
    // All six cues are compared, so a value written outside the two rows would be found as well as
    // one missing inside them.
    for (std::uint32_t cue = 0; cue < 6; ++cue) {
        const bool set = cue == 1 || cue == 2;
        EXPECT_EQ(Main().GetCue(cue)->GetWait().GetTotalSeconds(), set ? 3.0 : 0.0) << cue;
        EXPECT_EQ(Main().GetCue(cue)->GetDelay().GetTotalSeconds(), set ? 3.0 : 0.0) << cue;
    }
    EXPECT_EQ(Cell(4, 1), "3s");
    // A chase's cues have no wait to set.
    Show(1);
    EXPECT_EQ(Cell(4, 0), "Chase");
}

TEST_F(WindowCuelistTest, PasteLandsAfterTheSelectedCueInClipboardOrderOrAtTheEnd)
{
    SetUpShow();
    // Copy "Five" and "Six"; an item of another kind between them still counts.
    ASSERT_TRUE(r.SelectCues(Main(), {4}));
    bool handled = false;
    // Command 5 copies the selected cue, "Five", into the clipboard. The two items added by hand
    // below bring the count to three.
    window->OnCommand(5, handled);
    EXPECT_TRUE(handled);
    CClipboardItem other;
    other.SetStreamPreview(CStreamPreview());
    clipboard.Add(other);
    CClipboardItem six;
    six.SetCue(*Main().GetCue(5));
    clipboard.Add(six);
    ASSERT_EQ(clipboard.GetCount(), 3u);
    ASSERT_TRUE(r.SelectCues(Main(), {2}));
    // The first cue goes in at 2 + 1 + 0 = 3, giving One Two Three Five Four Five Six. The second
    // goes in at 2 + 1 + 2 = 5, counted in that longer list, so it lands between "Four" and the
    // old "Five".
    window->OnCommand(6, handled);
    // Item 0 lands at index 3, item 2 at index 5 (item 1 is no cue but counts).
    EXPECT_TRUE(r.Until([&] { return Labels() == "One Two Three Five Four Six Five Six"; })) << Labels();
    // With nothing selected every cue copy goes to the end.
    ASSERT_TRUE(r.SelectCues(Main(), {}));
    window->OnCommand(6, handled);
    EXPECT_TRUE(r.Until([&] { return Labels() == "One Two Three Five Four Six Five Six Five Six"; })) << Labels();
    // Two cue copies after index 2 land at 3 and 4.
    clipboard.Clear();
    // Filled directly instead of by copying, so the clipboard holds exactly two cues with no gap
    // between them, in contrast to the first paste.
    for (std::uint32_t cue : {0u, 1u}) {
        CClipboardItem item;
        item.SetCue(*Main().GetCue(cue));
        clipboard.Add(item);
    }
    ASSERT_TRUE(r.SelectCues(Main(), {2}));
    // The indexes are 2 + 1 + 0 = 3 and 2 + 1 + 1 = 4, so the copies stay side by side and in
    // clipboard order.
    window->OnCommand(6, handled);
    EXPECT_TRUE(r.Until([&] { return Labels() == "One Two Three One Two Five Four Six Five Six Five Six"; }))
        << Labels();
    // Cut removes the selected cues after copying them.
    ASSERT_TRUE(r.SelectCues(Main(), {0}));
    window->OnCommand(4, handled);
    // The list grew from 6 to 8, 10 and 12 cues with the three pastes, and the cut takes one away.
    ASSERT_TRUE(r.Until([&] { return Main().GetCount() == 11; }));
    // Cutting replaces what the clipboard held: two cues were in it before, and one is left.
    EXPECT_EQ(clipboard.GetCount(), 1u);
    EXPECT_EQ(clipboard.GetItem(0).GetCue().GetLabel(), "One");
}

TEST_F(WindowCuelistTest, CuesPickedFiveThenTwoAreRemovedExactly)
{
    SetUpShow();
    PressCell(*window->GetCueGrid(), 2, 5);
    // With the second query answering true, the next press adds to the selection instead of
    // replacing it. The queries are shared by all widgets, so they are reset straight after the
    // press and do not leak into later ones.
    CAreaServices::SetModifierQuery([] { return false; }, [] { return true; });
    PressCell(*window->GetCueGrid(), 2, 2);
    CAreaServices::SetModifierQuery(nullptr, nullptr);
    ASSERT_TRUE(r.Until([&] {
        // The selection keeps the order of picking, with the higher index first. The removal below
        // has to cope with that order.
        return r.cueSelection.GetCount() == 2 && r.cueSelection.GetItem(0) == Main().GetCue(5) &&
               r.cueSelection.GetItem(1) == Main().GetCue(2);
    }));
    // Removing one cue moves those behind it: once index 2 is gone, "Six" sits at 4 and no longer
    // at 5. The labels left over show that exactly the two picked cues went.
    Key(SDLK_DELETE);
    EXPECT_TRUE(r.Until([&] { return Labels() == "One Two Four Five"; })) << Labels();
    // A single undo brings both cues back to their old places.
    r.hub.Undo();
    EXPECT_TRUE(r.Until([&] { return Labels() == "One Two Three Four Five Six"; })) << Labels();
}

TEST_F(WindowCuelistTest, DownAndUpWrapAndTheGridFollowsTheAnswer)
{
    // Six cues plus 40 make 46, enough that the grid has to scroll. The last index is 45.
    SetUpShow(40, false);
    const int count = int(Main().GetCount());
    struct Case
    {
        std::vector<int> before;
        int key;
        int after;
    };
    // With nothing selected, Down starts at the first cue and Up at the last. At either end the
    // step wraps round, and in between it moves by one.
    const Case cases[] = {
        {{}, SDLK_DOWN, 0},        {{}, SDLK_UP, count - 1}, {{0}, SDLK_UP, count - 1},
        {{count - 1}, SDLK_DOWN, 0}, {{3}, SDLK_DOWN, 4},    {{3}, SDLK_UP, 2},
        {{30}, SDLK_DOWN, 31},
    };
    for (const Case& each : cases) {
        ASSERT_TRUE(r.SelectCues(Main(), each.before));
        // Scrolls to row 23 before each key, so that rows such as 0 and 45 come into view only if
        // the grid follows the selection.
        window->GetCueGrid()->ScrollToRow(count / 2, true);
        Key(each.key);
        ASSERT_TRUE(r.Until([&] {
            return r.cueSelection.GetCount() == 1 && r.cueSelection.GetItem(0) == Main().GetCue(std::uint32_t(each.after));
        })) << each.after;
        // Gives the grid time to finish scrolling before its offset is read.
        r.Frames(30);
        // In view, the last row perhaps only partly.
        const CAreaGrid& grid = *window->GetCueGrid();
        // The division rounds down, so a top row that is partly scrolled out still counts as the
        // first one in view.
        const int first = grid.GetScrollOffset() / grid.GetRowHeight();
        EXPECT_GE(each.after, first) << each.after;
        EXPECT_LE(each.after, first + int(grid.GetVisibleRowCount())) << each.after;
    }
}

TEST_F(WindowCuelistTest, SelectedTargetsSelectExactlyTheirFixtures)
{
    SetUpShow();
    Key(SDLK_TAB);
    ASSERT_EQ(window->GetMode(), CWindowCuelist::kModeTargets);
    // Rows 0 and 2 name fixtures 0 and 2; row 3 names no fixture and is red.
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    window->GetTargetCell(1, 3, text, colour, highlighted, icons);
    EXPECT_EQ(text, "Nobody");
    EXPECT_EQ(colour, CColourRgba(255, 0, 0, 255));
    // Column 0 numbers the targets from one, so the target at index 3 reads "4".
    window->GetTargetCell(0, 3, text, colour, highlighted, icons);
    EXPECT_EQ(text, "4");

    PressCell(*window->GetTargetGrid(), 1, 0);
    CAreaServices::SetModifierQuery([] { return false; }, [] { return true; });
    PressCell(*window->GetTargetGrid(), 1, 2);
    PressCell(*window->GetTargetGrid(), 1, 3);
    CAreaServices::SetModifierQuery(nullptr, nullptr);
    // All three targets are selected, though the last one has no fixture. It therefore adds
    // nothing to the fixture selection, which ends up with two.
    ASSERT_EQ(r.targets.GetCount(), 3u);
    ASSERT_TRUE(r.Until([&] {
        return r.fixtureSelection.GetCount() == 2 && r.fixtureSelection.GetFixture(0) == r.fixtures.GetFixture(0, false) &&
               r.fixtureSelection.GetFixture(1) == r.fixtures.GetFixture(2, false);
    })) << r.fixtureSelection.GetCount();
    // Down steps through the targets and wraps.
    r.targets.Set(Main().GetTarget(3));
    Key(SDLK_DOWN);
    // Checked without waiting: the target selection changes as soon as the key is handled, unlike
    // the cue and fixture selections elsewhere in these tests.
    EXPECT_EQ(r.targets.GetItem(0), Main().GetTarget(0));
    Key(SDLK_UP);
    EXPECT_EQ(r.targets.GetItem(0), Main().GetTarget(3));
}

TEST_F(WindowCuelistTest, NumberAndLinkTakeOnlyCueNumbersAndZeroClearsALink)
{
    SetUpShow();
    struct Case
    {
        const char* typed;
        bool valid;
    };
    // A number is one whole part or two joined by a dot, each at most 65535. Both sides of the dot
    // need digits, so "1." and ".5" fail, as do signs, blanks and trailing letters.
    const Case cases[] = {
        {"4", true},       {"4.5", true},      {"65535.65535", true}, {"0", true},   {"", false},
        {"abc", false},    {"65536", false},   {"1.65536", false},    {"1.", false}, {".5", false},
        {"1.2.3", false},  {"-1", false},      {" 2", false},         {"2x", false},
    };
    for (const Case& each : cases) {
        // The dialog is built on its own, without a parent, and Check() is called by hand, so the
        // rule is tested apart from the window.
        CDialogCueNumber dialog(nullptr);
        dialog.GetField()->SetText(each.typed, false);
        dialog.Check();
        EXPECT_EQ(dialog.GetOkButton()->IsEnabled(), each.valid) << "\"" << each.typed << "\"";
    }
    // "Set Link" on the link cell of rows 1 and 2: 7.5, then "0" clears both.
    for (const char* typed : {"7.5", "0"}) {
        // "Two" starts with a link to 4.0 and "Three" with none. Both must end up with the same
        // value in each round, whatever they held before.
        DragCells(*window->GetCueGrid(), 9, 1, 9, 2);
        ASSERT_TRUE(r.Until([&] { return r.cueSelection.GetCount() == 2; }));
        Click(window->GetChangeButton());
        CDialogCueNumber* dialog = window->GetLinkDialog();
        ASSERT_NE(dialog, nullptr);
        Click(dialog->GetClearButton());
        Type(typed);
        Key(SDLK_RETURN);
        // A link of zero is not shown as a number; the cell goes back to "-" as for a cue that
        // never had one.
        const std::string expected = std::string(typed) == "0" ? "-" : "7.5";
        ASSERT_TRUE(r.Until([&] { return Cell(9, 1) == expected && Cell(9, 2) == expected; })) << typed;
        // Row 0 lies outside the drag and keeps its empty link in both rounds.
        EXPECT_EQ(Cell(9, 0), "-");
    }
    // A refused number keeps the dialog open and changes nothing.
    DoubleClickCell(*window->GetCueGrid(), 0, 3);
    CDialogCueNumber* number = window->GetNumberDialog();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetText(), "4.0");
    Click(number->GetClearButton());
    Type("x");
    Key(SDLK_RETURN);
    r.Frames(5);
    // The same dialog object must still be open after some frames, not a new one in its place.
    EXPECT_EQ(window->GetNumberDialog(), number);
    Key(SDLK_ESCAPE);
    r.Frames(3);
    EXPECT_EQ(window->GetNumberDialog(), nullptr);
    // The number is read from the cell, which shows that neither the refused Return nor Escape
    // reached the cue.
    EXPECT_EQ(Cell(0, 3), "4.0");
}

TEST_F(WindowCuelistTest, TheSavedShowHoldsTheEditsMadeInTheWindow)
{
    SetUpShow();
    // Fade-in of "Four" by a double click and a typed duration.
    DoubleClickCell(*window->GetCueGrid(), 6, 3);
    CDialogDuration* dialog = window->GetDurationDialog();
    ASSERT_NE(dialog, nullptr);
    Click(dialog->GetClearButton());
    Type("2s");
    Key(SDLK_RETURN);
    r.Frames(2);
    // Its condition: Halt to Follow.
    DoubleClickCell(*window->GetCueGrid(), 3, 3);
    // A double click on the condition cell changes it directly, with no dialog. Value 1 is the one
    // saved as "Follow" below.
    ASSERT_TRUE(r.Until([&] { return Main().GetCue(3)->GetCondition() == 1; }));
    // Its link through "Change".
    window->GetCueGrid()->SetSelection(CRect(9, 3, 1, 1));
    window->RefreshControls();
    // The cue is not selected again here: the button acts on the cue left selected by the double
    // clicks above, and the refresh makes it see the new column.
    Click(window->GetChangeButton());
    ASSERT_NE(window->GetLinkDialog(), nullptr);
    Click(window->GetLinkDialog()->GetClearButton());
    Type("1.5");
    Key(SDLK_RETURN);
    r.Frames(2);
    // The edits reach the mirror separately, so all three are awaited in one condition. If the
    // wait fails, the current values are printed to show which one is missing.
    ASSERT_TRUE(r.Until([&] {
        const CPrxCue& cue = *Main().GetCue(3);
        return cue.GetFadeIn().GetTotalSeconds() == 2.0 && cue.GetCondition() == 1 && cue.GetLink().ToText() == "1.5";
    })) << Main().GetCue(3)->GetFadeIn().ToStorageText() << " " << Main().GetCue(3)->GetCondition() << " "
        << Main().GetCue(3)->GetLink().ToText();
    // Its number through "Set Number" (renumbering the selected cue).
    DoubleClickCell(*window->GetCueGrid(), 0, 3);
    ASSERT_NE(window->GetNumberDialog(), nullptr);
    Click(window->GetNumberDialog()->GetClearButton());
    Type("4.5");
    Key(SDLK_RETURN);
    ASSERT_TRUE(r.Until([&] { return Main().GetCue(3)->GetNumber().ToText() == "4.5"; }));

    // The process id in the name keeps test processes running at the same time from writing to
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("cuelist-window-" + std::to_string(::getpid()) + ".xml");
    {
        // The inner block closes the stream, so the file is complete on disk before xmllint opens
        // it.
        std::ofstream out(file);
        out << r.Saved();
    }
    const auto query = [&](const std::string& attribute) {
        // XPath counts from 1, so cue[4] is the cue at index 3. A missing attribute gives an empty
        // string, and so does a failing xmllint, whose error output is dropped; either way the
        // comparisons below fail.
        const std::string command = "xmllint --xpath 'string(//cuelist[@label=\"Main\"]/cues/cue[4]/@" + attribute +
                                    ")' " + file.string() + " 2>/dev/null";
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            ::pclose(pipe);
        }
        // xmllint ends its output with a line break, which would spoil the exact comparison.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    };
    // The typed "2s" is saved in the stored form, with the seconds in the third group.
    EXPECT_EQ(query("fade_in"), "00-00-02-00");
    EXPECT_EQ(query("condition"), "Follow");
    EXPECT_EQ(query("link"), "1.5");
    EXPECT_EQ(query("number"), "4.5");
    EXPECT_EQ(query("label"), "Four");
    std::filesystem::remove(file);
}

} // namespace

namespace {

TEST_F(WindowCuelistTest, EditLeadsToTheCuePageTasksToTheActionPageAndCloseGoesBack)
{
    SetUpShow();
    CPrxDashboardDisplay& display = *r.hub.GetDashboardDisplay();
    // Kept for the last step, where "Close" must lead back to whatever page was showing before the
    // cuelist page.
    const std::int32_t start = display.GetPage();
    display.PushPage(7);
    ASSERT_TRUE(r.Until([&] { return display.GetPage() == 7; }));
    // "Edit" with one cue selected: the detail page of the cuelist page.
    ASSERT_TRUE(r.SelectCues(Main(), {1}));
    Click(window->GetEditButton());
    // Pages form a stack: "Edit" pushes page 8 on top of 7, and PopPage returns to 7. The rest of
    // the test relies on 7 being on top again.
    ASSERT_TRUE(r.Until([&] { return display.GetPage() == 8; })) << display.GetPage();
    display.PopPage();
    ASSERT_TRUE(r.Until([&] { return display.GetPage() == 7; }));
    // "Change" on the Tasks cell of the cue with three tasks: the action page.
    ASSERT_TRUE(r.SelectCues(Main(), {2}));
    window->GetCueGrid()->SetSelection(CRect(8, 2, 1, 1));
    window->RefreshControls();
    Click(window->GetChangeButton());
    ASSERT_TRUE(r.Until([&] { return display.GetPage() == 12; })) << display.GetPage();
    // The action page's editor follows the action selection: it holds the
    // cue's action.
    const CPrxSelectionAction& actions = *r.hub.GetSelectionAction();
    ASSERT_NE(Main().GetCue(2)->GetAction(), nullptr);
    // The count matters as much as the item, since a leftover action beside the cue's own would be
    // edited along with it.
    EXPECT_TRUE(r.Until([&] { return actions.GetCount() == 1 && actions.GetItem(0) == Main().GetCue(2)->GetAction(); }))
        << actions.GetCount() << " actions selected";
    display.PopPage();
    ASSERT_TRUE(r.Until([&] { return display.GetPage() == 7; }));
    // Escape works "Close": the page before comes back.
    Key(SDLK_ESCAPE);
    // Both pushed detail pages have been popped by now, so closing takes page 7 off and uncovers
    // the starting page.
    EXPECT_TRUE(r.Until([&] { return display.GetPage() == start; })) << display.GetPage();
}

} // namespace

namespace {

TEST_F(WindowCuelistTest, TheLayoutKeepsEveryColumnAWidthOfItsOwn)
{
    struct Case
    {
        std::int32_t windowWidth;
        std::int32_t firstColumn; // 30 narrow, 35 wide
    };
    // Window widths whose grid is narrower than 451, between 451 and 650
    // (where the wide columns would leave the label nothing), and wide.
    const Case cases[] = {{700, 30}, {904, 30}, {1100, 35}, {1280, 35}};
    for (const Case& each : cases) {
        window->SetRect(CRect(0, 0, each.windowWidth, 500));
        window->Layout();
        const CAreaGrid& grid = *window->GetCueGrid();
        // Gaps of 4 pixels separate the grid from the radio on its left and from the buttons on
        // its right, so the grid's width follows from the window's.
        EXPECT_EQ(grid.GetX(), window->GetViewRadio()->GetX() + window->GetViewRadio()->GetWidth() + 4);
        EXPECT_EQ(grid.GetX() + grid.GetWidth(), window->GetEditButton()->GetX() - 4) << each.windowWidth;
        // The table's width, or what the title and the cues need where
        // that is more, while every column's need fits; never past the
        // grid's right edge.
        CAreaGrid& fitted = *window->GetCueGrid();
        std::int32_t needs = 0;
        std::int32_t sum = 0;
        for (std::uint32_t column = 0; column < fitted.GetColumnCount(); ++column) {
            needs += grid_columns::NeededWidth(fitted, column);
            sum += grid.GetColumnWidth(column);
            EXPECT_GT(grid.GetColumnWidth(column), 0) << each.windowWidth << " column " << column;
        }
        EXPECT_LE(sum, grid.GetWidth() - grid.GetScrollbarWidth()) << each.windowWidth;
        // The exact first width and the minimum widths are asserted only when the needs of all
        // columns fit, with 2 pixels to spare. In a narrower grid some column has to give way, and
        // the checks above still demand a positive width for each and a sum inside the grid.
        if (needs <= grid.GetWidth() - grid.GetScrollbarWidth() - 2) {
            // The table's width is a lower limit: if the title or a cue number needs more, the
            // column takes the larger value.
            EXPECT_EQ(grid.GetColumnWidth(0), std::max(each.firstColumn, grid_columns::NeededWidth(fitted, 0)))
                << each.windowWidth;
            for (std::uint32_t column = 0; column < fitted.GetColumnCount(); ++column)
                EXPECT_GE(grid.GetColumnWidth(column), grid_columns::NeededWidth(fitted, column))
                    << each.windowWidth << " column " << column;
        }
        // A press in each column's middle finds that column.
        for (std::int32_t column = 0; column < 8; ++column) {
            const CRect rect = grid.GetColumnRect(std::uint32_t(column));
            // Starts at a value that is no column, so a press that finds nothing cannot pass for
            // column 0.
            std::int32_t found = -1;
            std::int32_t row = -1;
            grid.CellAtPoint(CPoint(3 + rect.GetX() + rect.GetWidth() / 2, grid.GetScrollbarWidth() + 10), found, row);
            EXPECT_EQ(found, column) << each.windowWidth;
        }
    }
    // The control and button columns.
    window->SetRect(CRect(0, 0, 1280, 500));
    window->Layout();
    // The positions build on each other: the caption bar is 50 wide, the radio starts at 50 + 4 =
    // 54, and with its 170 pixels the grid begins at 54 + 170 + 4 = 228.
    EXPECT_EQ(window->GetCaptionBar()->GetRect(), CRect(0, 0, 50, 500));
    EXPECT_EQ(window->GetViewRadio()->GetX(), 54);
    EXPECT_EQ(window->GetViewRadio()->GetWidth(), 170);
    EXPECT_EQ(window->GetAddButton()->GetRect().GetX(), 1280 - 90);
    EXPECT_LT(window->GetEditButton()->GetY(), window->GetCloseButton()->GetY());
    window->SetRect(CRect(0, 0, 700, 500));
    window->Layout();
    // A narrow window gets a caption bar 10 pixels slimmer, which moves everything placed to its
    // right.
    EXPECT_EQ(window->GetCaptionBar()->GetWidth(), 40);
}

} // namespace

namespace {

TEST_F(WindowCuelistTest, TargetsAreAddedAndRenamedThroughTheSelectFixtureDialog)
{
    SetUpShow();
    // Three more spots, which no target names yet.
    ASSERT_TRUE(r.Patch({{testpersonalities::kSpot16, 3}}));
    Key(SDLK_TAB);
    // "Add": the dialog, a fixture chosen in it, Ok: a target of its label.
    Click(window->GetAddButton());
    CDialogSelectFixture* add = window->GetNewTargetDialog();
    ASSERT_NE(add, nullptr);
    // The first patch filled indexes 0 to 2, so index 3 is the first of the new spots and row 3 of
    // the dialog's list.
    CPrxFixtureSub* fourth = r.fixtures.GetFixture(3, false);
    r.Frames(2);
    PressCell(*add->GetFixturesList(), 0, 3);
    // The choice goes through the shared fixture selection. It must have arrived before Return is
    // pressed, or the dialog would have no fixture to take the label from.
    ASSERT_TRUE(r.Until([&] { return r.fixtureSelection.GetFixture(0) == fourth; }));
    Key(SDLK_RETURN);
    // Four targets were loaded, so the new one is the fifth, at index 4. Its label is awaited
    // separately because it may arrive after the target itself.
    ASSERT_TRUE(r.Until([&] { return Main().GetCountTarget() == 5; }));
    ASSERT_TRUE(r.Until([&] { return Main().GetTarget(4)->GetLabel() == fourth->GetLabel(); }));
    EXPECT_EQ(window->GetNewTargetDialog(), nullptr);
    // A double click on rows 2 and 3 (selected by a drag) and two fixtures
    // chosen: each row takes the label of the fixture at its place.
    DragCells(*window->GetTargetGrid(), 1, 2, 1, 3);
    DoubleClickCell(*window->GetTargetGrid(), 1, 2);
    // Set again after the double click, so the renaming covers both rows whatever selection the
    // click left: column 1 from row 2, 1 wide and 2 high.
    window->GetTargetGrid()->SetSelection(CRect(1, 2, 1, 2));
    CDialogSelectFixture* rename = window->GetRenameTargetsDialog();
    ASSERT_NE(rename, nullptr);
    r.Frames(5);
    CPrxFixtureSub* fifth = r.fixtures.GetFixture(4, false);
    CPrxFixtureSub* sixth = r.fixtures.GetFixture(5, false);
    // The order of this list decides the result: the first fixture goes to row 2 and the second to
    // row 3, where "Nobody" stood.
    r.fixtureSelection.ReplaceList({fifth, sixth});
    ASSERT_TRUE(r.Until([&] {
        return r.fixtureSelection.GetCount() == 2 && r.fixtureSelection.GetFixture(0) == fifth &&
               r.fixtureSelection.GetFixture(1) == sixth && rename->GetOkButton()->IsEnabled();
    }));
    Click(rename->GetOkButton());
    ASSERT_TRUE(r.Until([&] {
        return Main().GetTarget(2)->GetLabel() == fifth->GetLabel() && Main().GetTarget(3)->GetLabel() == sixth->GetLabel();
    })) << Main().GetTarget(2)->GetLabel() << " " << Main().GetTarget(3)->GetLabel();
    // Row 0 lies outside the selected rows and must keep the label of its own fixture.
    EXPECT_EQ(Main().GetTarget(0)->GetLabel(), r.fixtures.GetFixture(0, false)->GetLabel());
    // Cancel changes nothing.
    DoubleClickCell(*window->GetTargetGrid(), 1, 0);
    ASSERT_NE(window->GetRenameTargetsDialog(), nullptr);
    Key(SDLK_ESCAPE);
    r.Frames(3);
    EXPECT_EQ(window->GetRenameTargetsDialog(), nullptr);
    EXPECT_EQ(Main().GetTarget(0)->GetLabel(), r.fixtures.GetFixture(0, false)->GetLabel());
}

TEST_F(WindowCuelistTest, SettingsReleaseTimeAndSelectAllGoThroughTheMirrors)
{
    SetUpShow();
    // The release time from a press on its label.
    bool handled = false;
    // The label itself acts as the button: a press near its top left corner opens the dialog,
    // already filled with the current release time.
    window->GetReleaseLabel()->OnPointerDown(CPoint(2, 2), 1, handled);
    CDialogDuration* release = window->GetReleaseDialog();
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->GetField()->GetText(), "2.50s");
    Click(release->GetClearButton());
    Type("4s");
    Key(SDLK_RETURN);
    ASSERT_TRUE(r.Until([&] { return Main().GetReleaseTime().GetTotalSeconds() == 4.0; }));
    // Whole seconds are shown without decimals, so the label reads "4s" where it read "2.50s"
    // before.
    EXPECT_TRUE(r.Until([&] { return window->GetReleaseLabel()->GetText() == "4s"; }));
    // Precedence and chase.
    CAreaRadio& precedence = *window->GetPrecedenceRadio();
    // The press is near the right edge at half height and picks option 1, "LTP". The show starts
    // with "HTP", so the wait sees a real change.
    precedence.OnPointerDown(CPoint(precedence.GetWidth() - 3, precedence.GetHeight() / 2), 1, handled);
    ASSERT_TRUE(r.Until([&] { return Main().GetPrecedence() == 1; }));
    window->GetChaseCheckbox()->SimulatePress();
    window->GetChaseCheckbox()->SimulateRelease();
    ASSERT_TRUE(r.Until([&] { return Main().GetChase(); }));
    // Setting the flag is enough for the cells of the same cuelist to read "Chase"; the cuelist is
    // not selected again.
    EXPECT_TRUE(r.Until([&] { return Cell(3, 0) == "Chase"; }));
    // Select all (command 10) selects every cue of the cuelist.
    window->OnCommand(10, handled);
    EXPECT_TRUE(r.Until([&] { return r.cueSelection.GetCount() == 6 && r.cueSelection.GetItem(5) == Main().GetCue(5); }));
    // A long press on "Remove" empties the cuelist.
    window->GetRemoveButton()->SimulatePress();
    // The button stays held while these frames pass. Widgets learn the time from their ticks, so
    // it is the number of frames that makes this a long press.
    r.Frames(40);
    window->GetRemoveButton()->SimulateRelease();
    EXPECT_TRUE(r.Until([&] { return Main().GetCount() == 0; })) << Main().GetCount();
}

} // namespace
