// The sACN dialog: digits compose the universe number, the arrow keys step
// it once on release and faster while held, never past either end, and
// nothing changes while "Enabled" is cleared.
#include "gui/windows/universes/DialogSAcn.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/widgets/GuardedScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using widget_test::WidgetServices;

namespace {

// Like the Art-Net test's Desk, with keys going through the root; the unnamed namespace keeps the
// two types apart. The dialog starts enabled, because digits and arrows do nothing otherwise.
struct Desk
{
    Desk() : root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        dialog = new CDialogSAcn(&root);
        root.OpenDialog(dialog, false);
        dialog->SetEnabled(true);
    }
    void Down(int key)
    {
        bool handled = false;
        root.KeyDown(key, handled);
    }
    void Up(int key)
    {
        bool handled = false;
        root.KeyUp(key, handled);
    }
    void Type(int key)
    {
        Down(key);
        Up(key);
    }
    CArea2 root;
    CDialogSAcn* dialog = nullptr;
};

// One row: the keys typed, with a pause of the given seconds before each.
struct SDigitCase {
    const char* name;
    // The number before typing. It is 7 in each row, so a first digit that was appended instead of
    // replacing it would show.
    std::uint32_t start;
    std::vector<std::pair<double, int>> keys;
    std::uint32_t result;
};

// Digits join while less than two seconds pass between them and fewer than five have been typed.
// So 1 and, after 1.9 seconds, 4 give 14, five nines are held to 63999, and a sixth digit starts
// over. A lone 0 is raised to 1, yet 0 then 5 gives 5 and not 15, so the raised value does not
// count as a typed digit.
TEST(DialogSAcn, DigitsComposeTheNumberAndAPauseStartsANewOne)
{
    WidgetServices services;
    const SDigitCase cases[] = {
        {"123", 7, {{0, SDLK_1}, {0.5, SDLK_2}, {0.5, SDLK_3}}, 123},
        {"a 4 after 2 s", 7, {{0, SDLK_1}, {0.1, SDLK_2}, {0.1, SDLK_3}, {2.0, SDLK_4}}, 4},
        {"a 4 just before 2 s", 7, {{0, SDLK_1}, {1.9, SDLK_4}}, 14},
        {"nine five times", 7, {{0, SDLK_9}, {0, SDLK_9}, {0, SDLK_9}, {0, SDLK_9}, {0, SDLK_9}}, 63999},
        {"the sixth starts anew", 7,
         {{0, SDLK_1}, {0, SDLK_1}, {0, SDLK_1}, {0, SDLK_1}, {0, SDLK_1}, {0, SDLK_2}}, 2},
        {"a leading 0", 7, {{0, SDLK_0}, {0, SDLK_5}}, 5},
        {"0 alone is 1", 7, {{0, SDLK_0}}, 1},
    };
    for (const SDigitCase& c : cases) {
        // A new dialog for each row, so that no digits or elapsed time carry over from the row
        // before.
        Desk desk;
        desk.dialog->SetUniverse(c.start);
        for (const auto& [pause, key] : c.keys) {
            if (pause > 0)
                desk.root.Tick(pause);
            desk.Type(key);
        }
        EXPECT_EQ(desk.dialog->GetUniverse(), c.result) << c.name;
    }
}

TEST(DialogSAcn, ArrowKeysStepOnceOnReleaseAndFasterWhileHeld)
{
    WidgetServices services;
    Desk desk;
    desk.dialog->SetUniverse(5);
    desk.Type(SDLK_UP);
    EXPECT_EQ(desk.dialog->GetUniverse(), 6u);

    // Held Down near the bottom ends at 1, never wrapping to the top.
    desk.dialog->SetUniverse(5);
    desk.Down(SDLK_DOWN);
    // Ten seconds of holding, far more than the way from 5 to 1 needs. The release afterwards
    // brings its own step, which must stop at 1 as well.
    for (int i = 0; i < 200; ++i)
        desk.root.Tick(0.05);
    EXPECT_EQ(desk.dialog->GetUniverse(), 1u);
    desk.Up(SDLK_DOWN);
    EXPECT_EQ(desk.dialog->GetUniverse(), 1u);

    // Held Up: nothing for the first half second, then ones, then tens.
    desk.dialog->SetUniverse(100);
    desk.Down(SDLK_UP);
    // Two quarters add up to exactly 0.5, without rounding.
    desk.root.Tick(0.25);
    desk.root.Tick(0.25);
    EXPECT_EQ(desk.dialog->GetUniverse(), 100u);
    desk.root.Tick(0.1);
    EXPECT_EQ(desk.dialog->GetUniverse(), 100u);
    // The first step comes at 0.7 seconds; at 0.6 the number is still 100.
    desk.root.Tick(0.1);
    EXPECT_EQ(desk.dialog->GetUniverse(), 101u);
    for (int i = 0; i < 30; ++i)
        desk.root.Tick(0.1);
    // Three more seconds bring the hold into steps of ten. The number reached is read rather than
    // fixed, so the test does not depend on when the ones end.
    const std::uint32_t before = desk.dialog->GetUniverse();
    desk.root.Tick(0.1);
    EXPECT_EQ(desk.dialog->GetUniverse(), before + 10);
    desk.Up(SDLK_UP);
    // Ten from the last tick and one from the release, which steps once even after a long hold.
    EXPECT_EQ(desk.dialog->GetUniverse(), before + 11);

    // At the top the value stays.
    desk.dialog->SetUniverse(CDialogSAcn::kMaximum);
    desk.Type(SDLK_UP);
    EXPECT_EQ(desk.dialog->GetUniverse(), CDialogSAcn::kMaximum);
}

TEST(DialogSAcn, ClearedEnabledDisablesTheSpinnerAndKeepsTheNumber)
{
    WidgetServices services;
    Desk desk;
    desk.dialog->SetUniverse(42);
    desk.dialog->SetEnabled(false);
    EXPECT_FALSE(desk.dialog->GetSpinner()->IsEnabled());
    // Neither a digit nor an arrow may change the 42 while the box is cleared.
    desk.Type(SDLK_7);
    desk.Type(SDLK_UP);
    EXPECT_EQ(desk.dialog->GetUniverse(), 42u);
    // Goes through the check box itself, so that a user's click, and not just SetEnabled, is seen
    // to bring the spinner back.
    desk.dialog->GetEnabledBox()->SimulatePress();
    desk.dialog->GetEnabledBox()->SimulateRelease();
    EXPECT_TRUE(desk.dialog->GetEnabled());
    EXPECT_TRUE(desk.dialog->GetSpinner()->IsEnabled());

    desk.Type(SDLK_RETURN);
    EXPECT_EQ(desk.dialog->GetDialogResult(), 1);
}

TEST(DialogSAcn, ReturnAndKeypadEnterConfirmEscapeCancels)
{
    const std::pair<int, std::int32_t> cases[] = {{SDLK_RETURN, 1}, {SDLK_KP_ENTER, 1}, {SDLK_ESCAPE, 2}};
    for (const auto& [key, result] : cases) {
        WidgetServices services;
        Desk desk;
        desk.Down(key);
        // Nothing is decided on the press; the release sets 1 to confirm or 2 to cancel.
        EXPECT_EQ(desk.dialog->GetDialogResult(), 0) << key;
        desk.Up(key);
        EXPECT_EQ(desk.dialog->GetDialogResult(), result) << key;
    }
}

} // namespace
