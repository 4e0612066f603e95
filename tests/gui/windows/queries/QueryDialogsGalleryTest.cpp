// The gallery pictures of the record-method, load and dump dialogs in their
// states, over the program's engine parts and mirrors, written to the build
// folder's gallery and checked at chosen places: the white default button,
// the chosen cue row, the disabled Replace and Ok, and the yellow too-big
// message.
#include "QueryRig.h"

#include "../GalleryPicture.h"
#include "gui/AreaServices.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaProgressBar.h"
#include "gui/windows/dumper/DialogDump.h"
#include "gui/windows/queries/DialogQuery.h"
#include "gui/windows/queries/DialogQueryLoad.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using query_test::QueryRig;

// The dialogs are placed by hand on one black page, rendered to an image, and judged by counting
// pixels of a colour inside an area's rectangle. The page is never ticked here: between pictures
// only rig.Until runs. Widgets report positions relative to their parent, so OnPage has to convert
// them before any pixels are counted.
class QueryDialogsGalleryTest : public ::testing::Test
{
protected:
    QueryDialogsGalleryTest()
        : rig(false)
        , page(nullptr, false, 1110, 540)
    {
        page.SetBackgroundColour(CColourRgba(0, 0, 0, 255));
        page.SetTextColour(CColourRgba(208, 208, 208, 255));
        page.SetVisible(true);
        // Column titles upper-cased, as the desk's translator gives them.
        CAreaServices::SetTranslator([](const std::string& text, bool upperCase) {
            std::string out = text;
            // The cast to unsigned char matters: toupper is undefined for negative values, which a
            // plain char can hold for bytes above 127.
            if (upperCase)
                for (char& c : out)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            return out;
        });
    }
    // The translator is global, so it is taken back to keep later tests from getting upper-cased
    // texts.
    ~QueryDialogsGalleryTest() override { CAreaServices::SetTranslator(nullptr); }

    template <class Dialog>
    Dialog* Place(Dialog* dialog, std::int32_t x, std::int32_t y)
    {
        page.AddChild(dialog);
        // Only the position changes; width and height stay as the dialog chose them. Layout
        // follows so that the children have their final places before a picture is taken.
        dialog->SetRect(CRect(x, y, dialog->GetWidth(), dialog->GetHeight()));
        dialog->Layout();
        return dialog;
    }
    CQuorvixImage Picture(const std::string& name)
    {
        // The image is exactly as large as the page, so page coordinates serve directly as pixel
        // coordinates in the checks.
        CQuorvixImage image(std::uint32_t(page.GetWidth()), std::uint32_t(page.GetHeight()));
        CTextureAdapter view(image);
        page.Render(view, CPoint(), true);
        gallery_picture::ExpectReadable(page, image);
        gallery_picture::Write(image, name);
        return image;
    }
    static CRect OnPage(const CArea2& area)
    {
        CRect rect = area.GetRect();
        // Adds the offset of each ancestor but stops before the topmost area, whose own position
        // is not part of the picture. A button at (20, 30) in a dialog at (10, 280) comes out at
        // (30, 310).
        for (const CArea2* up = area.GetParent(); up && up->GetParent(); up = up->GetParent())
            rect = CRect(rect.GetX() + up->GetX(), rect.GetY() + up->GetY(), rect.GetWidth(), rect.GetHeight());
        return rect;
    }
    // The limit lies well above the page's text grey of 208, so ordinary text never counts as
    // white.
    static bool IsWhite(const CColourRgba& c) { return c.GetRed() > 245 && c.GetGreen() > 245 && c.GetBlue() > 245; }
    static bool IsYellow(const CColourRgba& c) { return c.GetRed() > 200 && c.GetGreen() > 200 && c.GetBlue() < 80; }

    QueryRig rig;
    CArea2 page;
};

TEST_F(QueryDialogsGalleryTest, RecordMethodAndLoadDialogs)
{
    std::vector<std::string> cues;
    // Counting starts at 1, so the sixth cue, "Blackout", has index 5: the same 5 that is passed
    // to AddCuelist and looked for as the current row below.
    for (int i = 1; i <= 12; ++i)
        cues.push_back(i == 6 ? "Blackout" : "Look " + std::to_string(i));
    rig.AddCuelist("Songs", cues, 5, 0, 0);
    ASSERT_TRUE(rig.Until([&] { return rig.Mirror("Songs") != nullptr; }));

    // Without a selected playback: no cue list, Replace and Ok off.
    auto* bare = Place(new CDialogQuery(&page, &rig.hub, rig.hub.GetDashboardFixture(), 0), 10, 10);
    auto* empty = Place(new CDialogQueryLoad(&page, &rig.hub, rig.hub.GetDashboardFixture()), 380, 10);
    auto* groups = Place(new CDialogQuery(&page, &rig.hub, rig.hub.GetDashboardGroup(), 1), 750, 10);
    // The picture is taken before the playback is selected, so it records the state without one.
    const CQuorvixImage before = Picture("query-dialogs-without-playback");
    EXPECT_FALSE(bare->GetReplaceButton()->IsEnabled());
    EXPECT_FALSE(empty->GetOkButton()->IsEnabled());
    EXPECT_GT(gallery_picture::CountPixels(before, OnPage(*bare->GetAppendButton()), IsWhite), 10)
        << "the default button's text is white";
    // Exactly none: only the default button may have white text, and in mode 0 that is Append, not
    // Insert.
    EXPECT_EQ(gallery_picture::CountPixels(before, OnPage(*bare->GetInsertButton()), IsWhite), 0);
    EXPECT_GT(gallery_picture::CountPixels(before, OnPage(*groups->GetReplaceButton()), IsWhite), 10);

    // The playback selected: its cues, the current one chosen and centred.
    ASSERT_TRUE(rig.Select(0, 0, 12));
    // The second set stands at y 280, below the first, which stays on the page.
    auto* chosen = Place(new CDialogQueryLoad(&page, &rig.hub, rig.hub.GetDashboardFixture()), 380, 280);
    auto* palettes = Place(new CDialogQuery(&page, &rig.hub, rig.hub.GetDashboardPalette(), 2), 750, 280);
    auto* listed = Place(new CDialogQuery(&page, &rig.hub, rig.hub.GetDashboardFixture(), 0), 10, 280);
    // Moves the choice only in the load dialog. The row checks below read the record dialog,
    // listed, which keeps the current cue chosen.
    chosen->ChooseRow(7);
    const CQuorvixImage after = Picture("query-dialogs-with-playback");
    EXPECT_TRUE(listed->GetReplaceButton()->IsEnabled());
    EXPECT_TRUE(chosen->GetOkButton()->IsEnabled());
    EXPECT_TRUE(listed->GetCueList()->IsRowVisible(5));
    EXPECT_EQ(palettes->GetDefaultButton(), palettes->GetReplaceButton());
    // The chosen row is drawn on the highlight: more light pixels in its band
    // than in a band of another row.
    const CRect list = OnPage(*listed->GetCueList());
    const auto band = [&](std::int32_t row) {
        // Top of a row on the page: list top, plus header, plus the rows above, minus what is
        // scrolled away. With a header and rows of 20 and a scroll of 40, row 5 starts 20 + 100 -
        // 40 = 80 below the list's top.
        const std::int32_t top = list.GetY() + listed->GetCueList()->GetHeaderHeight() +
                                 row * listed->GetCueList()->GetRowHeight() - listed->GetCueList()->GetScrollOffset();
        // Inset by 4 above and below to keep clear of neighbouring rows, and ending 41 short of
        // the right edge.
        return CRect(list.GetX() + 4, top + 4, list.GetWidth() - 45, listed->GetCueList()->GetRowHeight() - 8);
    };
    const auto light = [](const CColourRgba& c) { return c.GetRed() > 100; };
    // Both rows hold light text, so a mere difference would prove little. If row 4 has 100 light
    // pixels, row 5 needs more than 250; if row 4 has none, it still needs more than 50.
    EXPECT_GT(gallery_picture::CountPixels(after, band(5), light),
              2 * gallery_picture::CountPixels(after, band(4), light) + 50);
}

TEST_F(QueryDialogsGalleryTest, DumpDialogInItsStates)
{
    rig.AddCuelist("Chase", {"One", "Two"}, -1, 0, 0);
    rig.capacity->capacity = 3145728;
    ASSERT_TRUE(rig.dumper->Arm(0, 0, 0));
    // Arm acts on the engine's dumper while the dialog is built on the hub, so the mirrored state
    // must arrive first.
    ASSERT_TRUE(rig.Until([&] { return rig.hub.GetDumper()->GetState() == CBaseDumper::Armed; }));
    auto* dialog = Place(new CDialogDump(&page, &rig.hub), 10, 10);
    dialog->SetVisible(true);
    Picture("dump-dialog-settings");
    EXPECT_TRUE(dialog->GetRateGrid()->IsVisible());

    rig.dumper->StartCapture();
    ASSERT_TRUE(rig.Until([&] {
        // Waiting for some progress as well as the state keeps the picture from showing an empty
        // bar.
        return rig.hub.GetDumper()->GetState() == CBaseDumper::Capturing && rig.hub.GetDumper()->GetCaptureProgress() > 0.2f;
    })) << rig.hub.GetDumper()->GetState() << " " << rig.hub.GetDumper()->GetCaptureProgress();
    Picture("dump-dialog-creating");
    EXPECT_TRUE(dialog->GetCreatingBar()->IsVisible());
    rig.dumper->Cancel();
    // The mirror must be seen back at Idle before arming again; otherwise the next wait for Armed
    // could not be told apart from the first run.
    ASSERT_TRUE(rig.Until([&] { return rig.hub.GetDumper()->GetState() == CBaseDumper::Idle; }));

    // Set only for this second run, so that the capture ends in TooBig; the first one had to stay
    // capturing long enough for its picture.
    rig.recorder->budget = 250;
    ASSERT_TRUE(rig.dumper->Arm(0, 0, 0));
    ASSERT_TRUE(rig.Until([&] { return rig.hub.GetDumper()->GetState() == CBaseDumper::Armed; }));
    rig.dumper->StartCapture();
    ASSERT_TRUE(rig.Until([&] { return rig.hub.GetDumper()->GetState() == CBaseDumper::TooBig; }));
    const CQuorvixImage tooBig = Picture("dump-dialog-too-big");
    // The same dialog has gone through all the states, so this also shows that its status label
    // follows the dumper without the dialog being rebuilt.
    EXPECT_GT(gallery_picture::CountPixels(tooBig, OnPage(*dialog->GetStatusLabel()), IsYellow), 30);
}

} // namespace
