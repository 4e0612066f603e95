// What the operator sets through the grid editor and the playback window
// is what the engine writes into the show's "playbacks" section: read back
// with xmllint, settings at their defaults leave no attribute.
#include "PlaybackWindowsRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "gui/windows/playbacks/DialogPlaybackFunction.h"
#include "gui/windows/playbacks/WindowPlayback.h"
#include "gui/windows/playbacks/WindowPlaybackGridEdit.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using namespace playbackwindows_test;

namespace {

// Returns what the XPath expression yields as text, so counts are compared as "0" or "2". The
// expression stands in single quotes on the command line and must itself use double quotes. A
// failed command is recorded as a test failure, but the caller still goes on with the answer it
// got.
std::string Query(const std::string& file, const std::string& xpath)
{
    std::string answer;
    EXPECT_TRUE(RunCommand("xmllint --xpath '" + xpath + "' '" + file + "'", &answer)) << xpath;
    while (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    return answer;
}

// Follows settings from the operator's controls to the written XML. The grid editor assigns a
// cuelist to two playbacks and a bundle to one, then the playback window changes the function and
// fader start of that same one. Each step waits until the mirrors show the change, since the
// section is taken from the engine's side. The fourth playback gets only the cuelist and so shows
// which attributes are left out at their defaults.
TEST(PlaybackSectionXmlTest, SettingsMadeThroughTheWindowsAreWrittenOnlyWhenNotDefault)
{
    Rig rig;
    ASSERT_TRUE(rig.Load(2));
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.hub.GetCueManager()->FindCuelist("Chase01") != nullptr; }));
    auto editor = std::make_unique<CWindowPlaybackGridEdit>(nullptr, &rig.hub);
    editor->SetRect(CRect(0, 0, 1000, 400));
    editor->SetVisible(true);
    auto window = std::make_unique<CWindowPlayback>(nullptr, &rig.hub);
    window->SetRect(CRect(0, 0, 1000, 400));
    window->Layout();
    // FramesUntil needs both windows to live on while it waits, so each frame ticks them. The
    // lambda refers to the local pointers and must not run once they are reset.
    rig.frame = [&] {
        editor->Tick(0.04);
        window->Tick(0.04);
    };
    CPrxPlayback* third = rig.manager.GetPlayback(0, 0, 2);
    CPrxPlayback* fourth = rig.manager.GetPlayback(0, 0, 3);

    // The editor: Chase01 on positions 3 and 4, bundle 5 on position 3.
    rig.selection.SetList({third, fourth});
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.selection.GetCount() == 2 && rig.selection.GetItem(1); }));
    Rig::Click(editor->GetButton(CWindowPlaybackGrid::kAssign));
    ASSERT_NE(editor->GetAssignmentDialog(), nullptr);
    editor->GetAssignmentDialog()->OnPick(2, {rig.hub.GetCueManager()->FindCuelist("Chase01")});
    Rig::Click(editor->GetAssignmentDialog()->GetOk());
    // Ticked before the selection is narrowed, while both playbacks are still selected for the
    // assignment.
    editor->Tick(0.04);
    // Only position 3 stays selected, so that the bundle does not reach position 4.
    rig.selection.Set(third);
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.selection.GetCount() == 1 && rig.selection.GetItem(0) == third; }));
    Rig::Click(editor->GetButton(CWindowPlaybackGrid::kSetBundle));
    ASSERT_NE(editor->GetBundleDialog(), nullptr);
    Rig::Click(editor->GetBundleDialog()->GetBundleButton(5));
    Rig::Click(editor->GetBundleDialog()->GetOk());
    editor->Tick(0.04);
    ASSERT_TRUE(rig.FramesUntil([&] { return third->GetBundle() == 5 && fourth->GetLabel() == "Chase01"; }));

    // The playback window on position 3: the primary button Solo, fader start on.
    editor->SetVisible(false);
    window->SetVisible(true);
    // Positions count from 0, so 2 is the third playback, the one that already has the bundle.
    rig.hub.GetDashboardDisplay()->SetSelection(0, 2);
    ASSERT_TRUE(rig.FramesUntil([&] { return window->GetPlayback() == third; }));
    CAreaGrid& grid = *window->GetGrid();
    bool handled = false;
    // Double-clicks just inside the second column, in the middle of the row with index 4, to open
    // the function dialog.
    grid.OnDoubleClick(CPoint(3 + grid.GetColumnRect(0).GetWidth() + 5,
                              grid.GetScrollbarWidth() + 2 + 4 * grid.GetRowHeight() + grid.GetRowHeight() / 2),
                       1, handled);
    ASSERT_NE(window->GetFunctionDialog(), nullptr);
    // Row 1 is Solo, which is expected in the file by name, not by number.
    window->GetFunctionDialog()->OnPress(1);
    Rig::Click(window->GetFunctionDialog()->GetOk());
    window->Tick(0.04);
    bool down = false;
    window->KeyDown(SDLK_f, down);
    ASSERT_TRUE(rig.FramesUntil([&] { return third->GetFunctionPrimary() == 1 && third->GetFaderStart(); }));

    TemporaryFolder folder("playbacks");
    const std::string file = (folder / "playbacks.xml").string();
    // The temporary stream closes at the end of the statement, so the file is complete before
    // xmllint reads it.
    std::ofstream(file) << rig.Section();
    // XPath counts banks from 1 while the index attribute counts from 0, so bank[1] with index 2
    // is the third playback of the first bank.
    const std::string third3 = "/playbacks/faders/bank[1]/playback[@index=\"2\"]";
    const std::string fourth4 = "/playbacks/faders/bank[1]/playback[@index=\"3\"]";
    EXPECT_EQ(Query(file, "string(" + third3 + ")"), "Chase01");
    EXPECT_EQ(Query(file, "string(" + third3 + "/@bundle)"), "5");
    EXPECT_EQ(Query(file, "string(" + third3 + "/@function_button_primair)"), "Solo");
    EXPECT_EQ(Query(file, "string(" + third3 + "/@fader_start)"), "true");
    // Counted, because string() gives an empty text both for a missing attribute and for an empty
    // one.
    EXPECT_EQ(Query(file, "count(" + third3 + "/@function_button_secundair)"), "0") << "still Go+";
    EXPECT_EQ(Query(file, "string(" + fourth4 + ")"), "Chase01");
    EXPECT_EQ(Query(file, "count(" + fourth4 + "/@*[starts-with(name(), \"function_button\")])"), "0");
    // The union checks three attributes at once: the count is 0 only if none of them was written.
    EXPECT_EQ(Query(file, "count(" + fourth4 + "/@bundle | " + fourth4 + "/@fader_start | " + fourth4 +
                              "/@background)"),
              "0");
    // Only the two playbacks with a cuelist appear; the bank's empty positions leave no element.
    EXPECT_EQ(Query(file, "count(/playbacks/faders/bank[1]/playback)"), "2");
    window.reset();
    editor.reset();
}

} // namespace
