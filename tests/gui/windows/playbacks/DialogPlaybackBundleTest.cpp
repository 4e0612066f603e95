// The bundle dialog over the real engine and the playback mirrors: its
// latches follow the choice, its red marks every playback's bundle as the
// engine reports it, and the choice reaches the engine as one undo step.
#include "PlaybackDialogRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "proxy/WatchSet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using playback_dialog_test::PlaybackDialogRig;

namespace {

const CColourRgba kRed(255, 0, 0, 255);

class DialogPlaybackBundleTest : public ::testing::Test
{
protected:
    CDialogPlaybackBundle* Open(CPrxPlayback* playback)
    {
        auto* dialog = CDialogPlaybackBundle::CreateInto(&rig.root, &rig.rig.hub);
        rig.root.OpenDialog(dialog, false);
        dialog->SetPlayback(playback);
        return dialog;
    }

    bool SetBundle(CPrxPlayback* playback, int32_t bundle)
    {
        playback->SetBundle(bundle);
        return rig.Until([&] { return playback->GetBundle() == bundle; });
    }

    static void Key(CDialogPlaybackBundle* dialog, int key)
    {
        bool handled = false;
        dialog->OnKeyDown(key, handled);
        dialog->OnKeyUp(key, handled);
    }

    // The numbers latched on, and those drawn red.
    static std::vector<uint32_t> On(const CDialogPlaybackBundle* dialog)
    {
        std::vector<uint32_t> on;
        for (uint32_t bundle = 1; bundle <= 24; ++bundle)
            if (dialog->GetBundleButton(bundle)->IsOn())
                on.push_back(bundle);
        return on;
    }
    static std::vector<uint32_t> Red(const CDialogPlaybackBundle* dialog)
    {
        std::vector<uint32_t> red;
        for (uint32_t bundle = 1; bundle <= 24; ++bundle)
            if (dialog->GetBundleButton(bundle)->GetTextColour() == kRed)
                red.push_back(bundle);
        return red;
    }

    PlaybackDialogRig rig;
};

TEST_F(DialogPlaybackBundleTest, FiveThenOkSetsTheBundleAsOneUndoStep)
{
    CPrxPlayback* playback = rig.Playback(0, 0, 2);
    ASSERT_NE(playback, nullptr);
    ASSERT_EQ(playback->GetBundle(), 0);
    CDialogPlaybackBundle* dialog = Open(playback);
    EXPECT_TRUE(dialog->GetNone()->IsOn());
    EXPECT_EQ(On(dialog), std::vector<uint32_t>{});
    Key(dialog, SDLK_5);
    EXPECT_FALSE(dialog->GetNone()->IsOn());
    EXPECT_EQ(On(dialog), std::vector<uint32_t>{5});
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    Key(dialog, SDLK_RETURN);
    ASSERT_EQ(dialog->GetDialogResult(), 1);
    const size_t steps = rig.rig.hub.GetUndoCount();
    dialog->ApplyTo(playback);
    EXPECT_EQ(rig.rig.hub.GetUndoCount(), steps + 1);
    ASSERT_TRUE(rig.Until([&] { return playback->GetBundle() == 5; }));
    rig.rig.hub.Undo();
    ASSERT_TRUE(rig.Until([&] { return playback->GetBundle() == 0; }));
}

TEST_F(DialogPlaybackBundleTest, AnUnchangedOkSendsNothing)
{
    CPrxPlayback* playback = rig.Playback(0, 0, 1);
    ASSERT_TRUE(SetBundle(playback, 4));
    CDialogPlaybackBundle* dialog = Open(playback);
    EXPECT_EQ(On(dialog), std::vector<uint32_t>{4});
    // Chosen away and back again.
    Key(dialog, SDLK_0);
    EXPECT_TRUE(dialog->GetNone()->IsOn());
    Key(dialog, SDLK_4);
    Key(dialog, SDLK_RETURN);
    ASSERT_EQ(dialog->GetDialogResult(), 1);
    const size_t steps = rig.rig.hub.GetUndoCount();
    dialog->ApplyTo(playback);
    dialog->ApplyTo(nullptr);
    EXPECT_EQ(rig.rig.hub.GetUndoCount(), steps);
    // None on a playback of a bundle is an edit.
    Key(dialog, SDLK_0);
    dialog->ApplyTo(playback);
    EXPECT_EQ(rig.rig.hub.GetUndoCount(), steps + 1);
    EXPECT_TRUE(rig.Until([&] { return playback->GetBundle() == 0; }));
}

TEST_F(DialogPlaybackBundleTest, KeysChooseNoneAndTheFirstNineBundles)
{
    CDialogPlaybackBundle* dialog = Open(rig.Playback(0, 0, 0));
    for (int digit = 1; digit <= 9; ++digit) {
        Key(dialog, SDLK_0 + digit);
        EXPECT_EQ(dialog->GetBundle(), uint32_t(digit)) << digit;
        EXPECT_EQ(On(dialog), std::vector<uint32_t>{uint32_t(digit)}) << digit;
    }
    Key(dialog, SDLK_0);
    EXPECT_EQ(dialog->GetBundle(), 0u);
    // Other keys are not the dialog's; bundle 17 is reached by the pointer only.
    for (int key : {SDLK_a, SDLK_KP_7, SDLK_F1}) {
        bool handled = false;
        dialog->OnKeyDown(key, handled);
        EXPECT_FALSE(handled) << key;
    }
    EXPECT_EQ(dialog->GetBundle(), 0u);
    CAreaButtonSoft* seventeen = dialog->GetBundleButton(17);
    EXPECT_EQ(seventeen->GetText(), "17");
    bool handled = false;
    const CPoint at(dialog->GetX() + seventeen->GetX() + 5, dialog->GetY() + seventeen->GetY() + 5);
    rig.root.PointerDown(1, at, 1, handled);
    handled = false;
    rig.root.PointerUp(1, at, handled);
    EXPECT_EQ(dialog->GetBundle(), 17u);
    EXPECT_EQ(On(dialog), std::vector<uint32_t>{17});
    Key(dialog, SDLK_ESCAPE);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
}

TEST_F(DialogPlaybackBundleTest, UsedBundlesAreRedAndFollowEveryPlayback)
{
    CPrxPlayback* own = rig.Playback(0, 0, 0);
    CPrxPlayback* other = rig.Playback(1, 0, 6);
    ASSERT_TRUE(SetBundle(own, 3));
    ASSERT_TRUE(SetBundle(other, 7));
    CDialogPlaybackBundle* dialog = Open(own);
    // Its own bundle is in use as well.
    EXPECT_EQ(Red(dialog), (std::vector<uint32_t>{3, 7}));
    EXPECT_EQ(dialog->GetBundleButton(4)->GetTextColour(), dialog->GetTextColour());
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 24u);
    // Another playback takes bundle 12 while the dialog is open: only that
    // playback reports it.
    ASSERT_TRUE(SetBundle(rig.Playback(0, 0, 5), 12));
    EXPECT_EQ(Red(dialog), (std::vector<uint32_t>{3, 7, 12}));
    ASSERT_TRUE(SetBundle(other, 0));
    EXPECT_EQ(Red(dialog), (std::vector<uint32_t>{3, 12}));
    // A new bank's playbacks are watched as well.
    rig.playbacks.AddBank(0);
    ASSERT_TRUE(rig.Until([&] { return rig.playbacks.GetBankCount(0) == 3; }));
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 32u);
    ASSERT_TRUE(SetBundle(rig.Playback(0, 2, 7), 24));
    EXPECT_EQ(Red(dialog), (std::vector<uint32_t>{3, 12, 24}));
    // Its bank going takes it out of the marks and the set.
    // (The mirror drops a bank proxy from the front and the others ask
    // again for the values of their new places.)
    rig.playbacks.RemoveBanks({rig.playbacks.GetBank(0, 2)});
    ASSERT_TRUE(rig.Until([&] { return rig.playbacks.GetBankCount(0) == 2; }));
    EXPECT_EQ(dialog->GetWatchSet().GetCount(), 24u);
    EXPECT_TRUE(rig.Until([&] { return Red(dialog) == std::vector<uint32_t>{3, 12}; }));
    EXPECT_TRUE(rig.Until([&] { return rig.Playback(0, 0, 5)->GetBundle() == 12; }));
}

TEST_F(DialogPlaybackBundleTest, LaysOutNoneAndFourRowsOfSixBesideOkAndCancel)
{
    CDialogPlaybackBundle* dialog = Open(nullptr);
    EXPECT_EQ(dialog->GetWidth(), 700);
    EXPECT_EQ(dialog->GetHeight(), 340);
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "Playback Bundle");
    EXPECT_EQ(dialog->GetNone()->GetText(), "None");
    EXPECT_EQ(dialog->GetCaptionBar()->GetHeight(), 340);
    const CRect ok = dialog->GetOk()->GetRect();
    const CRect cancel = dialog->GetCancel()->GetRect();
    EXPECT_EQ(ok.GetX(), 600);
    EXPECT_EQ(ok.GetWidth(), 100);
    EXPECT_EQ(cancel.GetX(), 600);
    EXPECT_GT(ok.GetY(), 340 / 2);
    EXPECT_EQ(cancel.GetY(), ok.GetBottom() + 1);
    EXPECT_EQ(cancel.GetBottom(), 340);
    // Rows (340 - 16) / 5 = 64 high, 4 apart.
    const int32_t left = dialog->GetCaptionBar()->GetWidth() + 4;
    EXPECT_EQ(dialog->GetNone()->GetRect(), CRect(left, 0, 596 - left, 64));
    for (uint32_t bundle = 1; bundle <= 24; ++bundle) {
        const CRect rect = dialog->GetBundleButton(bundle)->GetRect();
        const int32_t row = int32_t(bundle - 1) / 6;
        EXPECT_EQ(rect.GetY(), 68 * (row + 1)) << bundle;
        EXPECT_EQ(rect.GetHeight(), 64) << bundle;
        if (bundle % 6 == 1) {
            EXPECT_EQ(rect.GetX(), left) << bundle;
        }
        if (bundle % 6 == 0) {
            EXPECT_EQ(rect.GetX() + rect.GetWidth(), 596) << bundle;
        } else {
            EXPECT_EQ(dialog->GetBundleButton(bundle + 1)->GetX(), rect.GetX() + rect.GetWidth() + 4) << bundle;
        }
    }
    // Without a playback nothing is chosen and nothing is applied.
    EXPECT_TRUE(dialog->GetNone()->IsOn());
    const size_t steps = rig.rig.hub.GetUndoCount();
    dialog->ApplyTo(nullptr);
    EXPECT_EQ(rig.rig.hub.GetUndoCount(), steps);
}

} // namespace
