// The DMX address dialog: spinner, DIP switches and typed digits stay in
// step, the channel stays within 1 to 512, and Return and Escape end it on
// release.
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaDip.h"
#include "gui/widgets/AreaUpDownSingle.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/patch/DialogDmxAddress.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds keys and pointer presses straight into a dialog without a parent or an engine, and
// compares the address, spinners and switches right after each input, with no tick or wait. The
// shared dialog is shown and laid out before a test body runs, because PressSwitch computes its
// points from the switches' position and size. Tests that need an untouched entry or result build
// a dialog of their own.
class DialogDmxAddressTest : public ::testing::Test
{
protected:
    DialogDmxAddressTest() : dialog(nullptr, true)
    {
        dialog.SetVisible(true);
        dialog.Layout();
    }

    // Reports whether the key press was taken. The release is sent as well, so the key does not
    // stay down for the next call, but its answer is dropped.
    bool Key(int key)
    {
        bool down = false;
        dialog.KeyDown(key, down);
        bool up = false;
        dialog.KeyUp(key, up);
        return down;
    }

    // The index counts from 0, so index 9 is switch 10. The point lies one pixel inside the
    // switch's cell, at half height.
    void PressSwitch(int index)
    {
        CAreaDip& dip = *dialog.GetDip();
        const CPoint at(dip.GetX() + index * dip.GetCellWidth() + 1, dip.GetY() + dip.GetHeight() / 2);
        bool handled = false;
        dialog.PointerDown(0, at, 1, handled);
        dialog.PointerUp(0, at, handled);
        EXPECT_TRUE(handled);
    }

    // Members are built in order and destroyed in reverse, so the resources are there for the
    // dialog's whole life.
    widget_test::InstalledResources resources;
    CDialogDmxAddress dialog;
};

TEST_F(DialogDmxAddressTest, APresetShowsInTheSpinnersAndTheSwitches)
{
    dialog.SetAddress(CFixtureAddress(3, 200));
    // The address counts universes from 0 and the spinner from 1, so 3 shows as 4. Channels are
    // the same in both.
    EXPECT_EQ(dialog.GetUniverseSpinner()->GetValue(), 4u);
    EXPECT_EQ(dialog.GetChannelSpinner()->GetValue(), 200u);
    // Switches 4, 7 and 8: 8 + 64 + 128.
    EXPECT_EQ(dialog.GetDip()->GetValue(), 8u + 64u + 128u);
    EXPECT_EQ(dialog.GetAddress().GetUniverse(), 3);
    EXPECT_EQ(dialog.GetAddress().GetStartChannel(), 200);
    // Without the universe spinner.
    CDialogDmxAddress plain(nullptr, false);
    EXPECT_EQ(plain.GetUniverseSpinner(), nullptr);
}

TEST_F(DialogDmxAddressTest, TypedDigitsMakeEntriesOfThree)
{
    const struct
    {
        std::vector<int> digits;
        int channel;
    } cases[] = {
        {{1, 0, 0}, 100}, {{9, 9, 9}, 512}, {{6, 0, 0}, 512}, {{0}, 1}, {{4, 2}, 42},
        // The fourth digit starts a new entry.
        {{1, 2, 3, 7}, 7},
    };
    for (const auto& entry : cases) {
        // A new dialog for every case, so digits left from an unfinished entry such as 4, 2 cannot
        // join the next one.
        CDialogDmxAddress fresh(nullptr, true);
        fresh.SetVisible(true);
        for (int digit : entry.digits) {
            bool down = false;
            // SDL numbers the digit keys in sequence, so adding the digit to SDLK_0 gives its key.
            // Digits count on the press; no release is sent.
            fresh.KeyDown(SDLK_0 + digit, down);
            EXPECT_TRUE(down);
        }
        EXPECT_EQ(fresh.GetAddress().GetStartChannel(), entry.channel) << entry.digits.size() << " digits";
        EXPECT_EQ(fresh.GetDip()->GetValue(), std::uint32_t(entry.channel));
    }
    // The arrows stop at 1 and 512.
    EXPECT_TRUE(Key(SDLK_DOWN));
    EXPECT_EQ(dialog.GetAddress().GetStartChannel(), 1);
    dialog.SetAddress(CFixtureAddress(0, 512));
    // The key is taken even though the value cannot move any further.
    EXPECT_TRUE(Key(SDLK_UP));
    EXPECT_EQ(dialog.GetAddress().GetStartChannel(), 512);
    EXPECT_FALSE(Key(SDLK_a));
}

TEST_F(DialogDmxAddressTest, SwitchesSetTheChannelWithin1To512)
{
    dialog.SetAddress(CFixtureAddress(0, 1));
    // Switch 10 is worth 512: 1 + 512 makes 513, which is cut to 512, and that turns switch 1 off.
    PressSwitch(9);
    EXPECT_EQ(dialog.GetAddress().GetStartChannel(), 512) << "switches 1 and 10: above 512";
    EXPECT_EQ(dialog.GetDip()->GetValue(), 512u);
    PressSwitch(9);
    // Every switch off: channel 1, switch 1 on again.
    EXPECT_EQ(dialog.GetAddress().GetStartChannel(), 1);
    EXPECT_EQ(dialog.GetDip()->GetValue(), 1u);
    // Index 2 is worth 4, added to the 1 that is still on.
    PressSwitch(2);
    EXPECT_EQ(dialog.GetAddress().GetStartChannel(), 5);
    EXPECT_EQ(dialog.GetChannelSpinner()->GetValue(), 5u);
    // The pixels right of the tenth switch: 1024 added, 512 taken.
    CAreaDip& dip = *dialog.GetDip();
    // The ten cells have whole-pixel widths, so pixels are left over only when the width does not
    // divide by ten.
    if (dip.GetWidth() % 10 != 0) {
        bool handled = false;
        const CPoint at(dip.GetX() + dip.GetWidth() - 1, dip.GetY() + 2);
        dialog.PointerDown(0, at, 1, handled);
        EXPECT_EQ(dialog.GetAddress().GetStartChannel(), 512);
    }
}

TEST_F(DialogDmxAddressTest, ReturnAndEscapeEndItOnRelease)
{
    for (const auto& [key, result] : {std::pair{SDLK_RETURN, 1}, std::pair{SDLK_ESCAPE, 2}}) {
        CDialogDmxAddress fresh(nullptr, true);
        fresh.SetVisible(true);
        bool down = false;
        fresh.KeyDown(key, down);
        EXPECT_TRUE(down);
        // The press is taken but leaves the result at 0; the release sets it.
        EXPECT_EQ(fresh.GetDialogResult(), 0);
        bool up = false;
        fresh.KeyUp(key, up);
        EXPECT_EQ(fresh.GetDialogResult(), result);
    }
}

} // namespace
