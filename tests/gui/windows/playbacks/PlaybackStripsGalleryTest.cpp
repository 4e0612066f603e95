// The gallery pages of the playback strips and the bank window: the fader
// and button strips with blocks in every mode (cue, the four levels and the
// run state icon), the beat display and the bank window, written to the
// build folder's gallery and checked at chosen points.
#include "StripRig.h"
#include "../GalleryPicture.h"
#include "../../../proxy/playbacks/PlaybackProxyRig.h"

#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/Dot.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/playbacks/AreaBankButton.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/AreaTempo.h"
#include "gui/windows/playbacks/BlockPlayback.h"
#include "gui/windows/playbacks/DisplayBeat.h"
#include "gui/windows/playbacks/WindowBank.h"

#include <gtest/gtest.h>

#include <string>

using strips_test::StripRig;

namespace {

const CColourRgba kGreen(0, 255, 0, 255);
const CColourRgba kYellow(255, 255, 0, 255);
const CColourRgba kOrange(255, 128, 0, 255);
const CColourRgba kRed(255, 0, 0, 255);
const CColourRgba kGrey(127, 127, 127, 255);

// The picture of the area where it stands in the strip.
CRect Within(const CArea2& area, const CArea2& root)
{
    CRect rect = area.GetRect();
    for (const CArea2* up = area.GetParent(); up && up != &root; up = up->GetParent())
        rect = CRect(rect.GetX() + up->GetX(), rect.GetY() + up->GetY(), rect.GetWidth(), rect.GetHeight());
    return rect;
}

// A picture of several pictures one under another, on the screen grey.
CQuorvixImage Stack(const std::vector<const CQuorvixImage*>& images)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (const CQuorvixImage* image : images) {
        width = std::max<std::uint32_t>(width, image->GetWidth());
        height += image->GetHeight() + 8;
    }
    CQuorvixImage page(width, height);
    page.Fill(CColourRgba(48, 48, 48, 255), false);
    int y = 0;
    for (const CQuorvixImage* image : images) {
        page.CopyImageAt(CPoint(0, y), *image, false);
        y += image->GetHeight() + 8;
    }
    return page;
}

TEST(PlaybackStripsGalleryTest, BothStripsWithBlocksInEveryModeAndTheBeatDisplay)
{
    widget_test::InstalledResources resources{"StagorinPro"};
    StripRig rig;
    CAreaBankFader faders(nullptr, &rig.hub);
    CAreaBankButton buttons(nullptr, &rig.hub);
    faders.SetVisible(true);
    buttons.SetVisible(true);
    faders.SetRect(CRect(0, 0, 600, 322));
    buttons.SetRect(CRect(0, 0, 600, buttons.GetHeight()));

    rig.ReportBank(0, 0, "Main");
    rig.ReportBank(1, 2, "Chases");
    const char* labels[8] = {"Intro", "Wash", "Chase", "Spots", "Strobe", "Blue", "Finale", "Fog"};
    const uint32_t states[8] = {0, 0, 0, 0, 0, 1, 3, 2};
    const float faderLevels[8] = {1.0f, 0.625f, 0.8f, 0.5f, 0.3f, 0.7f, 0.0f, 0.4f};
    for (int32_t position = 0; position < 8; ++position) {
        rig.ReportLabel(0, position, labels[position]);
        rig.ReportCue(0, position, 4, position == 0 ? 5 : 0, 12);
        rig.ReportState(0, position, states[position]);
        rig.ReportLevel(0, position, 0, faderLevels[position]);
        rig.ReportLevel(0, position, 1, 0.5f + 0.05f * float(position));
        rig.ReportLevel(0, position, 2, 0.25f * float(position % 5));
        rig.ReportLevel(0, position, 3, position % 2 ? -0.5f : 0.5f);
        if (position < 4) {
            rig.ReportLabel(1, position, labels[7 - position]);
            rig.ReportState(1, position, states[7 - position]);
            rig.ReportCue(1, position, 1, 0, 3);
        }
    }
    rig.ReportHeld(0, 2, 1, true);
    // Blocks 0 to 5 in modes 0 to 5; 6 and 7 stopped and releasing.
    for (int32_t position = 0; position < 8; ++position)
        faders.GetDisplay()->GetBlock(position)->SetMode(position < 6 ? position : 0);
    // The tempo at 120 on the third beat with the break on.
    CMacro bpm = proxytest::MakeMacro(EObjectType::DashboardTempo, ECommand::GetBpm);
    bpm.SetValue(CArgument::CArgumentOfUnsigned(120));
    rig.Report(bpm);
    for (uint32_t lamp : {0u, 1u}) {
        CMacro lit = proxytest::MakeMacro(EObjectType::DashboardTempo, 488);
        lit.SetValue(CArgument::CArgumentOfUnsigned(lamp));
        lit.SetValue2(CArgument::CArgumentOfBool(true));
        rig.Report(lit);
    }
    CMacro step = proxytest::MakeMacro(EObjectType::DashboardTempo, ECommand::ccGetIndex);
    step.SetValue(CArgument::CArgumentOfUnsigned(17));
    rig.Report(step);

    const CQuorvixImage fader = widget_test::RenderAlone(faders, CColourRgba(48, 48, 48, 255));
    const CQuorvixImage button = widget_test::RenderAlone(buttons, CColourRgba(48, 48, 48, 255));
    gallery_picture::Write(Stack({&fader, &button}), "playback-strips");

    // Captions and texts as the Parts write them.
    EXPECT_EQ(faders.GetDisplay()->GetCaption()->GetText(), "1:Main");
    EXPECT_EQ(buttons.GetDisplay()->GetCaption()->GetText(), "3:Chases");
    const char* infos[8] = {"4.5 (12)", " 62%", " 60%", " 75%", " 50%", "4 (12)", "- (12)", "REL"};
    for (int32_t position = 0; position < 8; ++position)
        EXPECT_EQ(faders.GetDisplay()->GetBlock(position)->GetInfoLabel()->GetText(), infos[position]) << position;

    // Each block's frame in its run state colour, at its left edge half way down.
    const CColourRgba frames[8] = {kGreen, kGreen, kGreen, kGreen, kGreen, kYellow, kRed, kOrange};
    for (int32_t position = 0; position < 8; ++position) {
        const CRect block = Within(*faders.GetDisplay()->GetBlock(position), faders);
        EXPECT_EQ(fader.GetPixelXY(std::uint32_t(block.GetX()), std::uint32_t(block.GetY() + block.GetHeight() / 2)),
                  frames[position])
            << "block " << position;
    }
    // The bars in grey in the first block; the icon instead in the sixth.
    const CRect first = Within(*faders.GetDisplay()->GetBlock(0), faders);
    EXPECT_GT(gallery_picture::CountPixels(fader, first, [](const CColourRgba& c) { return c == kGrey; }), 20);
    const CRect sixth = Within(*faders.GetDisplay()->GetBlock(5), faders);
    EXPECT_GT(gallery_picture::CountPixels(fader, CRect(sixth.GetX() + 2, sixth.GetY() + 14, sixth.GetWidth() - 4, 10),
                                           [](const CColourRgba& c) {
                                               return c.GetRed() > 60 && c.GetRed() == c.GetGreen() &&
                                                      c.GetGreen() == c.GetBlue();
                                           }),
              0);
    // The beat display: red digits, the third lamp lit, the Break lamp red.
    CAreaTempo& tempo = *faders.GetTempo();
    EXPECT_EQ(tempo.GetBeatDisplay()->GetBpm(), 120);
    EXPECT_TRUE(tempo.GetBeatDisplay()->GetDot(2)->IsOn());
    EXPECT_GT(gallery_picture::CountPixels(fader, Within(*tempo.GetBeatDisplay(), faders), gallery_picture::IsRed), 40);
    EXPECT_GT(gallery_picture::CountPixels(fader, Within(*tempo.GetBreakButton(), faders), gallery_picture::IsRed), 5);
    EXPECT_EQ(gallery_picture::CountPixels(fader, Within(*tempo.GetTempoButton(), faders), gallery_picture::IsRed), 0);
    // The go button of the held playback shows pressed; the others not.
    EXPECT_TRUE(faders.GetFader(2)->GetGoButton()->IsPressed());
    EXPECT_FALSE(faders.GetFader(1)->GetGoButton()->IsPressed());
}

TEST(PlaybackStripsGalleryTest, TheBankWindow)
{
    widget_test::InstalledResources resources{"StagorinPro"};
    playbacktest::PlaybackRig rig;
    rig.Banks(0, 4);
    rig.Banks(1, 2);
    const char* faders[4] = {"Main", "Chases", "Effects", "Encore"};
    for (int32_t i = 0; i < 4; ++i)
        rig.BankLabel(0, i, faders[i]);
    rig.BankLabel(1, 0, "Specials");
    rig.BankLabel(1, 1, "Blinders");
    // Under an area with the main screen's font and the display area's colours.
    CArea2 screen(nullptr, false, 1000, 420);
    screen.SetFontSize(11);
    screen.SetTextColour(CColourRgba(208, 208, 208, 255));
    screen.SetDimColour(CColourRgba(166, 166, 166, 255));
    screen.SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    auto* made = new CWindowBank(&screen, &rig.hub);
    screen.AddChild(made);
    CWindowBank& window = *made;
    window.SetRect(CRect(0, 0, 1000, 420));
    screen.SetVisible(true);
    window.OnVisibilityChanged();
    window.GetColumn(0).grid->SetSelection(CRect(1, 1, 1, 1));
    window.UpdateStates();
    const CQuorvixImage page = widget_test::RenderAlone(screen, CColourRgba(0, 0, 0, 255));
    gallery_picture::ExpectReadable(screen, page);
    gallery_picture::Write(page, "bank-window");

    EXPECT_EQ(window.GetColumn(0).grid->GetRowCount(), 4u);
    EXPECT_TRUE(window.GetColumn(0).change->IsEnabled());
    EXPECT_TRUE(window.GetColumn(0).up->IsEnabled());
    // The grids stand between the two columns of buttons.
    EXPECT_EQ(window.GetColumn(0).grid->GetX(), 104);
    EXPECT_EQ(window.GetColumn(1).add->GetX(), 900);
    EXPECT_EQ(window.GetColumn(0).grid->GetWidth(), (900 - 104 - 8) / 2);
    // Something is drawn in each grid and on each button column.
    for (const CArea2* area : {static_cast<const CArea2*>(window.GetColumn(0).grid),
                               static_cast<const CArea2*>(window.GetColumn(1).grid),
                               static_cast<const CArea2*>(window.GetColumn(0).add),
                               static_cast<const CArea2*>(window.GetColumn(1).remove)})
        EXPECT_GT(gallery_picture::CountPixels(page, area->GetRect(), gallery_picture::IsNotBlack), 100);
}

} // namespace
