// The gallery pages of the playback dialogs and the cuelist preview, each
// drawn at 1280 x 800 over the real engine and mirrors, written to the
// build folder's gallery and checked at chosen points: the preview's run
// bar, the chosen function row, the red bundle numbers and the class icons
// of the assignment list.
#include "PlaybackDialogRig.h"
#include "../GalleryPicture.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "gui/windows/playbacks/DialogPlaybackFunction.h"
#include "gui/windows/playbacks/PreviewCuelist.h"
#include "utils/time/Time.h"

#include <gtest/gtest.h>

#include <string>

using playback_dialog_test::PlaybackDialogRig;

namespace {

// The personality that all three fixtures of the page are patched with; PatchBound looks it up in
// the library by this text.
constexpr const char* kDimmerPack = "\"Test Operator\" \"Dimmer Pack 4\" \"4 Channel\" \"-1\"";

// Builds one show through the mirrors and draws four pages from it: the preview, then the
// function, bundle and assignment dialogs. Each page is set up, awaited where the engine has to
// answer, drawn, written to the gallery and then probed by counting pixels in a few rectangles.
// The pages share the cuelist Look, its playback and the root, so their order matters.
class PlaybackDialogsGalleryTest : public ::testing::Test
{
protected:
    // The picture starts as opaque black, so pixels that are not black were drawn by the areas.
    // Readability is checked on the finished picture, after rendering.
    CQuorvixImage Draw()
    {
        CQuorvixImage image(1280, 800);
        image.Fill(CColourRgba(0, 0, 0, 255), false);
        CTextureAdapter view(image);
        rig.root.Render(view, CPoint(), true);
        gallery_picture::ExpectReadable(rig.root, image);
        return image;
    }

    // The area's rectangle on the page.
    static CRect OnPage(const CArea2& area)
    {
        // Adds the position of each parent below the root. The loop stops at the root, which has
        // no parent and is drawn at the picture's origin.
        CRect rect = area.GetRect();
        for (const CArea2* up = area.GetParent(); up && up->GetParent(); up = up->GetParent())
            rect = CRect(rect.GetX() + up->GetX(), rect.GetY() + up->GetY(), rect.GetWidth(), rect.GetHeight());
        return rect;
    }

    PlaybackDialogRig rig;
};

TEST_F(PlaybackDialogsGalleryTest, ThePreviewAndTheThreeDialogs)
{
    rig.root.SetTextColour(CColourRgba(208, 208, 208, 255));
    rig.root.SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    ASSERT_TRUE(rig.PatchBound(kDimmerPack, 3));
    std::vector<std::string> targets;
    // Targets are named by fixture label, so the labels are read from the patched fixtures and not
    // written out here.
    for (int i = 0; i < 3; ++i)
        targets.push_back(rig.rig.Patched(i)->GetLabel());
    CPrxCuelist* look = rig.AddCuelist("Look", targets, 4);
    ASSERT_NE(look, nullptr);
    ASSERT_NE(rig.AddCuelist("Chase01", {targets[0]}, 2), nullptr);
    for (uint32_t c = 0; c < 4; ++c) {
        // Fade in takes 20, 21, 22 and 23 seconds, and only cue 1 has an equal fade out. The first
        // fade must be long enough to be still running when the page is drawn.
        look->GetCue(c)->SetFadeIn(CTime(20.0 + c));
        look->GetCue(c)->SetFadeOut(CTime(c == 1 ? 20.0 + c : 5.0));
        look->GetCue(c)->SetCondition(c % 3);
    }
    look->GetCue(0)->SetLabel("Open");
    CPrxPlayback* playback = rig.Playback(0, 0, 0);
    ASSERT_TRUE(rig.Assign(playback, look));
    ASSERT_TRUE(rig.Assign(rig.Playback(1, 0, 0), look));
    playback->SetBundle(5);
    rig.Playback(0, 1, 4)->SetBundle(17);
    // The settings go to the engine and come back to the mirrors. Drawing before they arrive would
    // show old values.
    ASSERT_TRUE(rig.Until([&] {
        return playback->GetBundle() == 5 && rig.Playback(0, 1, 4)->GetBundle() == 17 &&
               look->GetCue(3)->GetCondition() == 0 && look->GetCue(0)->GetLabel() == "Open";
    }));

    // The preview, its first cue running.
    auto* preview = CPreviewCuelist::CreateInto(&rig.root, &rig.rig.hub);
    preview->SetRect(CRect(40, 40, 600, 300));
    preview->SetVisible(true);
    preview->OnVisibilityChanged();
    preview->SetCuelist(look);
    preview->OnCellDoubleClick(0);
    // Past 4 of the 20 seconds about a fifth of the fade is done, so the bar is wide enough to be
    // counted and still moving.
    ASSERT_TRUE(rig.Until([&] { return look->GetCue(0)->GetPosition().GetTotalSeconds() > 4; }));
    CQuorvixImage page = Draw();
    gallery_picture::Write(page, "playback-preview");
    {
        // The fade-in bar of the running row along the bottom of its cell.
        auto* grid = preview->GetGrid();
        const CRect cell = grid->GetColumnRect(4);
        const CRect at = OnPage(*grid);
        // A strip 5 high that starts 6 above the bottom of the first row, as wide as column 4.
        const CRect bar(at.GetX() + cell.GetX(), at.GetY() + grid->GetHeaderHeight() + grid->GetRowHeight() - 6,
                        cell.GetWidth(), 5);
        EXPECT_GT(gallery_picture::CountPixels(page, bar, [](const CColourRgba& c) { return c.GetRed() > 150; }), 10);
    }
    // Hidden so that the preview does not show on the dialog pages.
    preview->SetVisible(false);
    preview->OnVisibilityChanged();

    // Function: "Go+" chosen.
    auto* function = CDialogPlaybackFunction::CreateInto(&rig.root, 4);
    rig.root.OpenDialog(function, false);
    function->SetFunction(2);
    page = Draw();
    gallery_picture::Write(page, "playback-function");
    EXPECT_GT(gallery_picture::CountPixels(page, OnPage(*function->GetOk()), gallery_picture::IsNotBlack), 100);

    // Bundle: 5 chosen, 5 and 17 in use.
    auto* bundle = CDialogPlaybackBundle::CreateInto(&rig.root, &rig.rig.hub);
    rig.root.OpenDialog(bundle, false);
    bundle->SetPlayback(playback);
    page = Draw();
    gallery_picture::Write(page, "playback-bundle");
    EXPECT_GT(gallery_picture::CountPixels(page, OnPage(*bundle->GetBundleButton(17)), gallery_picture::IsRed), 5);
    // No playback uses bundle 16, so it is the counterpart: red on 17 comes from the playback in
    // the second fader bank, not from a colour that every button has.
    EXPECT_EQ(gallery_picture::CountPixels(page, OnPage(*bundle->GetBundleButton(16)), gallery_picture::IsRed), 0);

    // Assignment: the playback's cuelist preset, class icons in Targets.
    auto* assignment = CDialogPlaybackAssignment::CreateInto(&rig.root, &rig.rig.hub);
    rig.root.OpenDialog(assignment, false);
    assignment->SetPlayback(playback);
    // SetPlayback selects the assigned cuelist through the engine, so the page waits until the
    // selection mirror names it.
    ASSERT_TRUE(rig.Until([&] { return rig.Selected() == "Look"; }));
    page = Draw();
    gallery_picture::Write(page, "playback-assignment");
    auto* list = assignment->GetList();
    const CRect targets2 = list->GetColumnRect(2);
    const CRect listAt = OnPage(*list);
    // The first list row within column 2. Look was added first and has all three fixtures as
    // targets, so icons are expected there.
    const CRect row0(listAt.GetX() + targets2.GetX(), listAt.GetY() + list->GetHeaderHeight(), targets2.GetWidth(),
                     list->GetRowHeight());
    EXPECT_GT(gallery_picture::CountPixels(page, row0, gallery_picture::IsNotBlack), 100);
}

} // namespace
