// Edits made with the cuelist window's own controls and dialogs, read back
// from the engine over the program's cue proxies on the real engine thread:
// the loop mode and the chase flag in the show the engine saves afterwards
// (read with xmllint), and a cue renamed through the window's rename dialog.
#include "CueWindowRig.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace cuewindow_test;

namespace {

// "Main": three cues, looping "Bounce", no chase.
const char* const kShow = "<show><cuelists><cuelist label=\"Main\" repeat=\"Bounce\"><cues>"
                          "<cue number=\"1.0\" label=\"One\"/><cue number=\"2.0\" label=\"Two\"/>"
                          "<cue number=\"3.0\" label=\"Three\"/></cues></cuelist></cuelists></show>";

class WindowCuelistEngineEditsTest : public ::testing::Test
{
protected:
    WindowCuelistEngineEditsTest()
    {
        window = new CWindowCuelist(&r.root, &r.hub);
        r.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 520));
        r.root.SetVisible(true);
    }

    void ShowMain()
    {
        ASSERT_TRUE(r.Load(kShow, {{3, 0}}));
        r.cuelists.Set(r.cues.GetCuelist(0));
        ASSERT_TRUE(r.Until([&] { return window->GetCuelist() == r.cues.GetCuelist(0); }));
    }
    CPrxCuelist& Main() { return *r.cues.GetCuelist(0); }

    // A key pressed and released through the window (and its open dialog).
    void Key(int key)
    {
        bool down = false;
        window->KeyDown(key, down);
        bool up = false;
        window->KeyUp(key, up);
    }

    CueWindowRig r;
    CWindowCuelist* window = nullptr;
};

TEST_F(WindowCuelistEngineEditsTest, TheSavedShowHoldsTheLoopModeAndChaseSetWithTheControls)
{
    if (!RunCommand(std::string("command -v xmllint >/dev/null 2>&1")))
        GTEST_SKIP() << "xmllint is not installed";
    ShowMain();
    TemporaryFolder folder("cuelist-window-controls-");
    const std::string path = (folder.Path() / "show.xml").string();
    const auto query = [&](const std::string& attribute) {
        std::string out;
        RunCommand("xmllint --xpath 'string(/show/cuelists/cuelist[@label=\"Main\"]/@" + attribute + ")' '" + path +
                       "'",
                   &out);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    };

    struct Case
    {
        std::uint32_t loop;
        bool chase;
        const char* repeat;
        const char* chaseText;
    };
    const Case cases[] = {{2, true, "Random", "true"}, {3, false, "Off", "false"}, {0, true, "Loop", "true"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.repeat);
        // A press in the middle of the loop mode's segment.
        CAreaRadio& loop = *window->GetLoopRadio();
        const std::int32_t segment = loop.GetSegmentWidth();
        ASSERT_GT(segment, 0);
        bool handled = false;
        loop.OnPointerDown(CPoint(std::int32_t(each.loop) * segment + segment / 2, loop.GetHeight() / 2), 1, handled);
        EXPECT_EQ(loop.GetSelection(), each.loop);
        // The checkbox pressed when its state is not the one wanted.
        CAreaCheckbox& chase = *window->GetChaseCheckbox();
        if (chase.IsChecked() != each.chase) {
            chase.SimulatePress();
            chase.SimulateRelease();
        }
        ASSERT_TRUE(r.Until([&] { return Main().GetRepeat() == each.loop && Main().GetChase() == each.chase; }))
            << Main().GetRepeat() << " " << Main().GetChase();
        {
            std::ofstream out(path);
            out << r.Saved();
        }
        EXPECT_EQ(query("repeat"), each.repeat);
        EXPECT_EQ(query("chase"), each.chaseText);
        EXPECT_EQ(query("label"), "Main");
    }
}

TEST_F(WindowCuelistEngineEditsTest, ACueRenamedInTheWindowsDialogHasTheTypedLabelInTheEngine)
{
    ShowMain();
    // A double click on the label of the second cue, as the grid reports it.
    DoubleClickCell(*window->GetCueGrid(), 2, 1);
    CDialogRename* dialog = window->GetRenameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetKind(), CDialogRename::kCue);
    EXPECT_EQ(dialog->GetNewLabel(), "Two");
    for (std::size_t i = 0; i < std::string("Two").size(); ++i)
        Key(SDLK_BACKSPACE);
    for (char c : std::string("spot"))
        Key(static_cast<unsigned char>(c));
    ASSERT_EQ(dialog->GetNewLabel(), "spot");
    Key(SDLK_RETURN);
    r.Frames(2);
    EXPECT_EQ(window->GetRenameDialog(), nullptr);

    // The engine holds it (the mirror follows its answer).
    std::string saved;
    ASSERT_TRUE(r.Until([&] {
        saved = r.Saved();
        return saved.find("label=\"spot\"") != std::string::npos;
    })) << saved;
    EXPECT_NE(saved.find("number=\"2.0\" label=\"spot\""), std::string::npos) << saved;
    for (const char* kept : {"label=\"One\"", "label=\"Three\""})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    EXPECT_TRUE(r.Until([&] { return Main().GetCue(1)->GetLabel() == "spot"; }));
}

} // namespace
