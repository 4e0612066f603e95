// The coordinate dialog: the read-out after presets, Center and nudges
// (checked against python3's %-formatting of the same numbers), the keys,
// Ok and Cancel, and the button column of a 290-pixel dialog.
#include "ValueDialogTestSupport.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "utils/text/CompareNoCase.h"
#include "../programmer/ProgrammerDialogTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace value_dialog_test;

namespace {

// What python3 prints for "%.0f%% : %.0f%%" % (100 * x, 100 * y), one line
// per coordinate; the components are handed over with every digit.
std::vector<std::string> PythonReadouts(const std::vector<CCoordinate>& coordinates)
{
    // Builds one short loop over all the pairs, so Python is started once and prints one line per
    // coordinate, in the order given. For (-0.5, 0.25) the line is "-50% : 25%".
    std::string program = "for x, y in [";
    for (const CCoordinate& c : coordinates) {
        char pair[96];
        // 17 significant digits are enough for Python to read back the very same double, so any
        // difference comes from the formatting and not from the number.
        std::snprintf(pair, sizeof pair, "(%.17g, %.17g),", double(c.GetX()), double(c.GetY()));
        program += pair;
    }
    // Appended as plain text and not through printf, so the doubled percent signs reach Python,
    // whose own formatting turns each pair into one.
    program += "]: print('%.0f%% : %.0f%%' % (100 * x, 100 * y))";
    // The program uses single quotes only, so the shell's double quotes hold it together as one
    // argument.
    const std::string command = "python3 -c \"" + program + "\"";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // Without a pipe the list stays empty, and the caller's comparison with the read-outs fails.
    if (!pipe)
        return lines;
    char line[128];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        lines.push_back(text);
    }
    pclose(pipe);
    return lines;
}

// Holds a visible parent on which each test opens its dialogs. Keys and clicks are sent to the
// parent or the dialog, and the results are read back from the dialog.
class DialogCoordinateTest : public ::testing::Test
{
protected:
    DialogCoordinateTest() : root(nullptr, false, 1280, 800) { root.SetVisible(true); }

    CDialogCoordinate* Open()
    {
        auto* dialog = new CDialogCoordinate(&root);
        root.OpenDialog(dialog, false);
        return dialog;
    }

    widget_test::InstalledResources resources;
    CArea2 root;
};

TEST_F(DialogCoordinateTest, TheReadoutFollowsPresetsCenterAndNudgesAsPythonFormatsThem)
{
    struct Case
    {
        const char* name;
        std::function<void(CDialogCoordinate&)> steps;
        // Null when a case has no fixed text; its read-out is still compared with ReadoutText and
        // with Python.
        const char* readout;
    };
    // Returns a step that presses the keys in turn. The list is captured by value because the step
    // runs later, after the temporary is gone.
    const auto keys = [](std::vector<int> pressed) {
        return [pressed](CDialogCoordinate& dialog) {
            for (int key : pressed)
                Key(dialog, key);
        };
    };
    const Case cases[] = {
        {"opened", [](CDialogCoordinate&) {}, "0% : 0%"},
        {"preset", [](CDialogCoordinate& d) { d.SetCoordinate(CCoordinate(-0.5f, 0.25f)); }, "-50% : 25%"},
        {"corner", [](CDialogCoordinate& d) { d.SetCoordinate(CCoordinate(1, -1)); }, "100% : -100%"},
        {"clamped", [](CDialogCoordinate& d) { d.SetCoordinate(CCoordinate(3, -7)); }, "100% : -100%"},
        {"center",
         [](CDialogCoordinate& d) {
             d.SetCoordinate(CCoordinate(0.7f, -0.3f));
             programmer_dialog_test::ClickOn(*d.GetParent(), *d.GetCenterButton());
         },
         "0% : 0%"},
        {"four right",
         [&](CDialogCoordinate& d) {
             // Each key moves the pad by 0.025, so four presses reach 0.1, shown as 10%.
             d.SetCoordinate(CCoordinate(0, 0));
             keys({SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT})(d);
         },
         "10% : 0%"},
        {"up down left",
         [&](CDialogCoordinate& d) {
             // Up, up and down leave one step up, so y is 0.525; two steps left make x 0.45. 52.5
             // lies right between two whole percentages, so the text depends on the exact float
             // and is left to Python.
             d.SetCoordinate(CCoordinate(0.5f, 0.5f));
             keys({SDLK_UP, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_LEFT})(d);
         },
         nullptr},
        {"right at the edge",
         [&](CDialogCoordinate& d) {
             // One step would already give 1.015; the value is held at 1.
             d.SetCoordinate(CCoordinate(0.99f, 0));
             keys({SDLK_RIGHT, SDLK_RIGHT})(d);
         },
         "100% : 0%"},
        // Without points the pad has nothing to nudge.
        {"nudge without points", keys({SDLK_RIGHT, SDLK_UP}), "0% : 0%"},
    };
    // Both lists grow in the order of the cases, so index 6 below is "up down left". Inserting a
    // case before it means changing that index.
    std::vector<CCoordinate> centres;
    std::vector<std::string> readouts;
    for (const Case& c : cases) {
        CDialogCoordinate* dialog = Open();
        c.steps(*dialog);
        centres.push_back(dialog->GetCoordinate());
        readouts.push_back(dialog->GetReadout()->GetText());
        EXPECT_EQ(readouts.back(), CDialogCoordinate::ReadoutText(centres.back())) << c.name;
        if (c.readout) {
            EXPECT_EQ(readouts.back(), c.readout) << c.name;
        }
    }
    EXPECT_EQ(PythonReadouts(centres), readouts);
    // The last nudges moved x and y as the pad's step says.
    EXPECT_FLOAT_EQ(centres[6].GetX(), 0.45f);
    EXPECT_FLOAT_EQ(centres[6].GetY(), 0.525f);
}

TEST_F(DialogCoordinateTest, OkAndCancelCloseAndTheValueIsThePadsCentre)
{
    struct Case
    {
        const char* name;
        // Zero means the case is a click, and `viaButton` then picks Ok or Cancel; with a key set,
        // `viaButton` is not looked at.
        int key;
        bool viaButton;
        int result;
    };
    const Case cases[] = {
        {"Ok button", 0, true, 1},
        {"Cancel button", 0, false, 2},
        {"Return", SDLK_RETURN, false, 1},
        {"Escape", SDLK_ESCAPE, false, 2},
    };
    for (const Case& c : cases) {
        CDialogCoordinate* dialog = Open();
        dialog->SetCoordinate(CCoordinate(0.25f, -0.75f));
        // Sent to `root` and not to the dialog, so the key has to find its way to the open dialog.
        if (c.key != 0)
            Key(root, c.key);
        else
            programmer_dialog_test::ClickOn(root, c.viaButton ? static_cast<CArea2&>(*dialog->GetOkButton())
                                                              : static_cast<CArea2&>(*dialog->GetCancelButton()));
        // Ok gives 1 and Cancel 2, and neither may change the coordinate.
        EXPECT_EQ(dialog->GetDialogResult(), c.result) << c.name;
        EXPECT_FLOAT_EQ(dialog->GetCoordinate().GetX(), 0.25f) << c.name;
        EXPECT_FLOAT_EQ(dialog->GetCoordinate().GetY(), -0.75f) << c.name;
    }
}

TEST_F(DialogCoordinateTest, ArrowsReturnAndEscapeAreTakenAndNoOtherKey)
{
    CDialogCoordinate* dialog = Open();
    dialog->SetCoordinate(CCoordinate(0, 0));
    struct Case
    {
        int key;
        bool down;
        bool up;
    };
    // Arrows are taken on the way down only, Return both ways. Return stands last because it ends
    // the dialog that all the rows share.
    const Case cases[] = {
        {SDLK_RIGHT, true, false}, {SDLK_LEFT, true, false}, {SDLK_UP, true, false},  {SDLK_DOWN, true, false},
        {SDLK_a, false, false},    {SDLK_SPACE, false, false}, {SDLK_RETURN, true, true},
    };
    for (const Case& c : cases) {
        const KeyAnswer answer = Key(*dialog, c.key);
        EXPECT_EQ(answer.down, c.down) << c.key;
        EXPECT_EQ(answer.up, c.up) << c.key;
    }
}

TEST_F(DialogCoordinateTest, TheTextGoesToThePadAndTheCaptionStays)
{
    CDialogCoordinate* dialog = Open();
    const std::string caption = dialog->GetCaptionBar()->GetCaption();
    dialog->SetText("set Position");
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), caption);
    // Letter case is ignored here, while the check above demands the caption unchanged to the
    // letter.
    EXPECT_EQ(CompareNoCase(caption, "set position"), 0) << caption;
}

TEST_F(DialogCoordinateTest, At290HighEachButtonIs54HighAndThePadIsSquare)
{
    CDialogCoordinate* dialog = Open();
    ASSERT_EQ(dialog->GetHeight(), 290);
    dialog->Layout();
    // Counted from the bottom, 236 + 54 is 290, and Ok ends at 178 + 54 = 232, 4 above Cancel.
    // From the top, the read-out starts at 54 + 4 = 58.
    EXPECT_EQ(dialog->GetCancelButton()->GetRect(), CRect(400, 236, 100, 54));
    EXPECT_EQ(dialog->GetOkButton()->GetRect(), CRect(400, 178, 100, 54));
    EXPECT_EQ(dialog->GetCenterButton()->GetRect(), CRect(400, 0, 100, 54));
    EXPECT_EQ(dialog->GetReadout()->GetRect(), CRect(400, 58, 100, 54));
    const CRect caption = dialog->GetCaptionBar()->GetRect();
    EXPECT_EQ(caption.GetHeight(), 290);
    EXPECT_EQ(dialog->GetAxis()->GetRect(), CRect(caption.GetRight() + 4, 0, 290, 290));
}

} // namespace
