// Gallery pages of the controller dialogs at 1024 x 768 and 1280 x 1024:
// the GPO dialog on a Pindle2 with outputs 1 and 3 on, the firmware dialog
// with its newest Brendix1 file chosen among grey files of other models,
// the backup dialog saving (with a name typed) and opening for a Pindle1
// (two boxes), and the overwrite question, each drawn on its screen and
// written to the build folder's gallery. Each dialog lies inside the
// screen, every text it draws stays inside its widget, every caption but
// the grey rows of other models (the dimmed state) keeps the least
// contrast against what lies under it, and each caption bar keeps the
// kit's grey face.
#include "VessaDialogRig.h"
#include "../GalleryPicture.h"

#include "gui/TextureAdapter.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/vessa/DialogBackup.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "gui/windows/vessa/DialogGpo.h"
#include "proxy/Selection.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "support/CaptionContrast.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <map>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace vessa_dialog_test;
using namespace gallery_picture;

namespace {

const CColourRgba kGrey(127, 127, 127, 255);

class VessaDialogsGalleryTest : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    VessaDialogsGalleryTest() : rig(GetParam().first, GetParam().second, "StagorinPro")
    {
        rig.Firmwares(4);
        rig.Firmware(0, 0, CVersionNumber(1, 20, 0), CDate(2015, 6, 1), 300000, "/fw/b120.xml");
        rig.Firmware(1, 6, CVersionNumber(1, 30, 0), CDate(2016, 3, 8), 2000000, "/fw/t130.xml");
        rig.Firmware(2, 0, CVersionNumber(1, 22, 3), CDate(2016, 1, 2), 1500, "/fw/b1223.xml");
        rig.Firmware(3, 9, CVersionNumber(2, 1, 0), CDate(2023, 2, 29), 900, "/fw/p21.xml");
        rig.Backups(3);
        rig.Backup(0, "rack2.xml", 0, CVersionNumber(1, 5, 0), CDate(2016, 3, 8), 4000);
        rig.Backup(1, "stage left tessor with a long name.xml", 6, CVersionNumber(1, 25, 0), CDate(2020, 2, 29),
                   2000000);
        rig.Backup(2, "pindle.xml", 1, CVersionNumber(2, 0, 0), CDate(2021, 2, 30), 12);
        rig.Controllers(1);
        rig.Answer(EObjectType::Vessa, ECommand::ccGetModel, 0, CArgument::CArgumentOfUnsigned(9));
        rig.Outputs(0, 5);
        rig.Posted();
    }

    // Draws the screen with the dialog open, writes the page and checks the
    // dialog's place, its texts and their contrast; the texts drawn in the
    // dialog, as drawn (a text cut to its room is drawn cut).
    std::vector<std::string> Page(const std::string& name, const CArea2* dialog)
    {
        std::vector<std::string> texts;
        for (int frame = 0; frame < 3; ++frame)
            rig.Frame();
        const auto [width, height] = GetParam();
        std::vector<CArea2::STextDrawn> drawn;
        CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { drawn.push_back(text); });
        CQuorvixImage screen(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        CTextureAdapter view(screen);
        rig.root.Render(view, CPoint(), true);
        gallery_picture::ExpectReadable(rig.root, screen);
        CArea2::SetTextObserver(nullptr);
        Write(screen, "vessa-dialog-" + name + "-" + std::to_string(width) + "x" + std::to_string(height));

        const CRect rect = InMain(*dialog);
        EXPECT_GE(rect.GetX(), 0) << name;
        EXPECT_GE(rect.GetY(), 0) << name;
        EXPECT_LE(rect.GetRight(), width) << name;
        EXPECT_LE(rect.GetBottom(), height) << name;
        int measured = 0;
        for (const CArea2::STextDrawn& text : drawn) {
            if (text.ink.GetWidth() == 0)
                continue;
            bool inDialog = false;
            for (const CArea2* up = text.area; up && !inDialog; up = up->GetParent())
                inDialog = up == dialog;
            if (!inDialog)
                continue;
            texts.push_back(text.text);
            SCOPED_TRACE(name + ": \"" + text.text + "\"");
            EXPECT_GE(text.ink.GetX(), text.target.GetX());
            EXPECT_GE(text.ink.GetY(), text.target.GetY());
            EXPECT_LE(text.ink.GetRight(), text.target.GetRight());
            EXPECT_LE(text.ink.GetBottom(), text.target.GetBottom());
            // A caption bar draws its caption turned in a picture of its own:
            // it is measured over its whole face below.
            if (!text.area->IsEnabled() || dynamic_cast<const CAreaCaptionBar*>(text.area))
                continue;
            const caption_contrast::SMeasured colours =
                caption_contrast::Measure(screen, caption_contrast::InkOnImage(text));
            // Rows of other models are dimmed on purpose.
            if (colours.text == kGrey)
                continue;
            std::printf("%-10s %-28s ground %3d,%3d,%3d text %3d,%3d,%3d %5.2f:1\n", name.c_str(), text.text.c_str(),
                        colours.ground.GetRed(), colours.ground.GetGreen(), colours.ground.GetBlue(),
                        colours.text.GetRed(), colours.text.GetGreen(), colours.text.GetBlue(), colours.Ratio());
            EXPECT_GE(colours.Ratio(), caption_contrast::kLeast);
            ++measured;
        }
        EXPECT_GT(measured, 3) << name;

        // The caption bar: its face is the commonest colour over it, its
        // caption the colour farthest from that in luminance.
        const CAreaCaptionBar* bar = nullptr;
        for (int i = 0; i < dialog->GetChildCount() && !bar; ++i)
            bar = dynamic_cast<const CAreaCaptionBar*>(dialog->GetChild(i));
        EXPECT_NE(bar, nullptr) << name;
        if (!bar)
            return texts;
        const CRect face = InMain(*bar);
        std::map<std::uint32_t, int> counts;
        for (std::int32_t y = face.GetY() + 4; y < face.GetBottom() - 4; ++y)
            for (std::int32_t x = face.GetX() + 4; x < face.GetRight() - 4; ++x) {
                const CColourRgba c = screen.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
                ++counts[std::uint32_t(c.GetRed()) << 16 | std::uint32_t(c.GetGreen()) << 8 | c.GetBlue()];
            }
        std::uint32_t commonest = 0;
        int most = -1;
        for (const auto& [colour, count] : counts)
            if (count > most) {
                most = count;
                commonest = colour;
            }
        const CColourRgba ground(std::uint8_t(commonest >> 16), std::uint8_t(commonest >> 8), std::uint8_t(commonest),
                                 255);
        double farthest = -1.0;
        CColourRgba ink;
        for (const auto& [colour, count] : counts) {
            const CColourRgba c(std::uint8_t(colour >> 16), std::uint8_t(colour >> 8), std::uint8_t(colour), 255);
            const double difference =
                std::abs(caption_contrast::Luminance(c) - caption_contrast::Luminance(ground));
            if (difference > farthest) {
                farthest = difference;
                ink = c;
            }
        }
        const double ratio = caption_contrast::Contrast(ink, ground);
        std::printf("%-10s caption bar ground %3d,%3d,%3d text %3d,%3d,%3d %5.2f:1\n", name.c_str(), ground.GetRed(),
                    ground.GetGreen(), ground.GetBlue(), ink.GetRed(), ink.GetGreen(), ink.GetBlue(), ratio);
        // Every dialog's bar has the kit's one grey face, none tinted by a
        // dialog's own text colour, and its caption reads at 4.5:1 there.
        EXPECT_EQ(ground.GetRed(), ground.GetGreen()) << name;
        EXPECT_EQ(ground.GetRed(), ground.GetBlue()) << name;
        EXPECT_GE(ratio, caption_contrast::kLeast) << name << " caption bar";
        return texts;
    }

    VessaDialogRig rig;
};

TEST_P(VessaDialogsGalleryTest, EveryControllerDialogOnItsScreen)
{
    CSelection<CPrxVessa> selection;
    selection.Set(rig.hub.GetVessaManager()->GetVessa(0));
    auto* gpo = rig.Open(CDialogGpo::CreateInto(rig.opener, rig.hub.GetVessaManager(), &selection));
    ASSERT_TRUE(gpo->GetOutputButton(0)->IsOn());
    Page("gpo", gpo);
    ClickButton(gpo->GetOkButton());
    rig.Frame();

    auto* firmware = rig.Open(CDialogFirmware::CreateInto(rig.opener, rig.hub.GetFirmwareManager(), 0));
    ASSERT_NE(firmware->GetSelected(), nullptr);
    const std::vector<std::string> firmwareTexts = Page("firmware", firmware);
    EXPECT_EQ(std::count(firmwareTexts.begin(), firmwareTexts.end(), "not-a-date-time"), 1);
    ClickButton(firmware->GetCancelButton());
    rig.Frame();

    auto* save = rig.Open(CDialogBackup::CreateInto(rig.opener, rig.hub.GetBackupManager(), 0, true));
    save->SetFileName("rack2.xml");
    // pindle.xml's 30 February is shown whole as no date, not cut in its column.
    const std::vector<std::string> saveTexts = Page("backup-save", save);
    EXPECT_EQ(std::count(saveTexts.begin(), saveTexts.end(), "not-a-date-time"), 1);
    // The overwrite question over it.
    std::ofstream(rig.BackupFolder() / "rack2.xml") << "<backup/>";
    ClickButton(save->GetActionButton());
    ASSERT_NE(save->GetQuestion(), nullptr);
    Page("backup-overwrite", save->GetQuestion());
    ClickButton(save->GetQuestion()->GetCancelButton());
    rig.Frame();
    ASSERT_EQ(save->GetQuestion(), nullptr);
    ClickButton(save->GetCancelButton());
    rig.Frame();

    auto* open = rig.Open(CDialogBackup::CreateInto(rig.opener, rig.hub.GetBackupManager(), 1, false));
    open->PressRow(2);
    ASSERT_TRUE(open->GetActionButton()->IsEnabled());
    Page("backup-open-pindle", open);
}

INSTANTIATE_TEST_SUITE_P(Sizes, VessaDialogsGalleryTest,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1280, 1024}), [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
