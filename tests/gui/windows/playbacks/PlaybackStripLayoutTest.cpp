// Where the playback strips put their parts: the number button of a
// playback fader from 201 pixels, the third empty slot of the fader strip
// from 11 LED button widths, the paging column with the selection and tempo
// areas, and the button strip's height and paging buttons.
#include "StripRig.h"

#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaFader.h"
#include "gui/windows/playbacks/AreaBankButton.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/AreaPlaybackButton.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/windows/playbacks/AreaSelection.h"
#include "gui/windows/playbacks/AreaTempo.h"
#include "gui/windows/playbacks/DisplayBeat.h"

#include <gtest/gtest.h>

using strips_test::StripRig;

namespace {

// Sets rectangles on playback faders and strips and compares where their parts end up. The sizes
// are chosen in pairs on both sides of a threshold, so a limit that moved by a single pixel is
// noticed. The strips are built without a parent over the rig's hub, and the last test checks
// which dashboards they bind to.
class PlaybackStripLayoutTest : public ::testing::Test
{
protected:
    widget_test::InstalledResources resources;
    StripRig rig;
};

TEST_F(PlaybackStripLayoutTest, TheNumberButtonComesAt201PixelsAndGoesBelow)
{
    CAreaPlaybackFader fader(nullptr, &rig.hub, 3);
    fader.SetVisible(true);
    EXPECT_EQ(fader.GetBackgroundColour(), CColourRgba(48, 48, 48, 255));
    // One pixel too low for the number button. The go button is centred, (66 - 40) / 2 = 13, and
    // the fader takes the rest from 44 down: 44 + 156 = 200.
    fader.SetRect(CRect(0, 0, 66, 200));
    EXPECT_EQ(fader.GetNumberButton(), nullptr);
    EXPECT_EQ(fader.GetGoButton()->GetRect(), CRect(13, 0, 40, 40));
    EXPECT_EQ(fader.GetFader()->GetRect(), CRect(0, 44, 66, 156));

    fader.SetRect(CRect(0, 0, 66, 201));
    ASSERT_NE(fader.GetNumberButton(), nullptr);
    // The fader was built with index 3, and the button counts from 1.
    EXPECT_EQ(fader.GetNumberButton()->GetText(), "4");
    EXPECT_EQ(fader.GetNumberButton()->GetRect(), CRect(13, 161, 40, 40));
    // With both buttons the gap of 4 goes: the fader fills 40 to 161 exactly between them.
    EXPECT_EQ(fader.GetFader()->GetRect(), CRect(0, 40, 66, 121));

    // Shrinking must take the button away again, not only leave it out at first.
    fader.SetRect(CRect(0, 0, 66, 150));
    EXPECT_EQ(fader.GetNumberButton(), nullptr);
}

TEST_F(PlaybackStripLayoutTest, ElevenLedWidthsReserveAThirdEmptySlot)
{
    CAreaBankFader strip(nullptr, &rig.hub);
    strip.SetVisible(true);
    // Asked from the strip instead of written as a number, so the threshold follows the button's
    // real width.
    const int led = strip.GetLedButtonWidth();
    ASSERT_GT(led, 0);
    for (int width : {11 * led, 11 * led - 1}) {
        SCOPED_TRACE(width);
        strip.SetRect(CRect(0, 0, width, 322));
        const int slots = width >= 11 * led ? 11 : 10;
        const int r = width - 6;
        // The usable width less the gaps of 2, shared among the slots. If the LED width were 40,
        // 440 pixels would give (434 - 20) / 11 = 37 and 439 would give (433 - 18) / 10 = 41.
        const int slot = (r - 2 * (slots - 1)) / slots;
        // The first fader stands after the empty slots; each fader is one slot wide.
        EXPECT_NEAR(strip.GetFader(0)->GetX(), 3 + (slots - 8) * (slot + 2), 1);
        // The division leaves a remainder, so single faders may differ by a pixel. The last one
        // must still end exactly at the margin.
        EXPECT_NEAR(strip.GetFader(0)->GetWidth(), slot, 1);
        EXPECT_EQ(strip.GetFader(7)->GetRect().GetRight(), 3 + r);
    }
}

TEST_F(PlaybackStripLayoutTest, ThePagingColumnHoldsTheSelectionAndTempoAreas)
{
    CAreaBankFader strip(nullptr, &rig.hub);
    strip.SetVisible(true);
    strip.SetRect(CRect(0, 0, 600, 322));
    EXPECT_EQ(strip.GetDisplay()->GetRect(), CRect(0, 0, 600, 50));
    EXPECT_EQ(strip.GetDownButton()->GetRect(), CRect(3, 53, 40, 40));
    EXPECT_EQ(strip.GetUpButton()->GetRect(), CRect(43, 53, 40, 40));
    // The top lies at 322 - 200 - 4 = 118 and the bottom at 198, where the tempo area may begin at
    // the earliest.
    EXPECT_EQ(strip.GetSelection()->GetRect(), CRect(3, 322 - 5 * 40 - 4, 80, 80));
    const CAreaTempo& tempo = *strip.GetTempo();
    EXPECT_EQ(tempo.GetX(), 3);
    EXPECT_EQ(tempo.GetBottom(), 320);
    EXPECT_GE(tempo.GetY(), strip.GetSelection()->GetBottom());
    EXPECT_EQ(tempo.GetBeatDisplay()->GetX(), 0);
    EXPECT_EQ(tempo.GetTempoButton()->GetY(), tempo.GetBeatDisplay()->GetBottom() + 3);
    EXPECT_EQ(tempo.GetBreakButton()->GetX(), tempo.GetTempoButton()->GetRect().GetRight());
    // Nothing of the column reaches into the faders.
    EXPECT_LE(tempo.GetRect().GetRight(), strip.GetFader(0)->GetX());
}

TEST_F(PlaybackStripLayoutTest, TheButtonStripSizesItselfAndPagesAtTheRight)
{
    CAreaBankButton strip(nullptr, &rig.hub);
    strip.SetVisible(true);
    // The strip has this height from its construction, before any rectangle is set: display,
    // button and a margin of 3.
    EXPECT_EQ(strip.GetHeight(), 50 + 40 + 3);
    for (int width : {429, 430}) {
        strip.SetRect(CRect(0, 0, width, strip.GetHeight()));
        EXPECT_EQ(strip.GetDownButton()->GetRect(), CRect(width - 80, 53, 40, 40));
        EXPECT_EQ(strip.GetUpButton()->GetRect(), CRect(width - 40, 53, 40, 40));
        const int slots = width >= 430 ? 11 : 10;
        // 430 pixels give (424 - 20) / 11 = 36, while 429 give (423 - 18) / 10 = 40, so one pixel
        // more makes the slots narrower.
        const int slot = (width - 6 - 2 * (slots - 1)) / slots;
        EXPECT_EQ(strip.GetButton(0)->GetRect().GetX(), 3);
        EXPECT_EQ(strip.GetButton(0)->GetWidth(), slot);
        // Centred in its slot and always 40 wide: in a slot of 36 it starts at -2, in one of 40 at
        // 0.
        EXPECT_EQ(strip.GetButton(0)->GetButton()->GetRect(), CRect(slot / 2 - 20, 0, 40, 40));
    }
}

TEST_F(PlaybackStripLayoutTest, TheStripsBindTheirBanksPlaybackDashboards)
{
    CAreaBankFader faders(nullptr, &rig.hub);
    CAreaBankButton buttons(nullptr, &rig.hub);
    for (int i = 0; i < 8; ++i) {
        // Compares pointers, so the strips must use the hub's own dashboards and not copies. No
        // rectangle was set, so the binding does not depend on layout.
        EXPECT_EQ(faders.GetFader(i)->GetPlayback(), rig.hub.GetDashboardFaderBank()->GetItem(i));
        EXPECT_EQ(buttons.GetButton(i)->GetPlayback(), rig.hub.GetDashboardButtonBank()->GetItem(i));
    }
    // Without a hub nothing is bound and nothing is sent.
    CAreaBankFader alone(nullptr, nullptr);
    // The faders are still made without a hub; only their playback is null.
    EXPECT_EQ(alone.GetFader(0)->GetPlayback(), nullptr);
}

} // namespace
