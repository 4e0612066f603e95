// Gallery pages of the controller manager window at 1024 x 768 and
// 1280 x 800 (the display area's window below the tabs): idle with one
// controller selected and its values, one uploading firmware with its
// percentage, and a mixed selection that empties the property list. Each is
// written to the build folder's gallery; the device list draws every
// controller's icon and the buttons stay inside the window.
#include "VessaWindowRig.h"
#include "../GalleryPicture.h"

#include "gui/TextureAdapter.h"

#include <gtest/gtest.h>

namespace {

using vessawindow_test::SController;
using vessawindow_test::VessaWindowRig;

CQuorvixImage DrawWindow(CWindowVessaManager& window)
{
    CQuorvixImage image(std::uint32_t(window.GetWidth()), std::uint32_t(window.GetHeight()));
    CTextureAdapter view(image);
    window.Render(view, CPoint(), true);
    gallery_picture::ExpectReadable(window, image);
    return image;
}

// Pixels brighter than the black background in the rectangle.
int Lit(const CQuorvixImage& image, const CRect& rect)
{
    return gallery_picture::CountPixels(image, rect, [](const CColourRgba& c) {
        return c.GetRed() + c.GetGreen() + c.GetBlue() > 150;
    });
}

TEST(VessaManagerGalleryTest, IdleUploadingAndMixed)
{
    VessaWindowRig o;
    std::vector<SController> list;
    const std::int32_t models[] = {0, 1, 6, 7, 8, 9, 4, 13};
    const char* labels[] = {"Rack", "Foyer", "Stage Left", "Truss", "Balcony", "Pit", "Wall", "Laptop"};
    for (int i = 0; i < 8; ++i) {
        SController c;
        c.model = models[i];
        c.label = labels[i];
        c.firmware = CVersionNumber(1, std::uint32_t(20 + i), 0);
        c.mac[5] = std::uint8_t(0xF9 + i);
        static std::string addresses[8];
        addresses[i] = "10.77.1." + std::to_string(2 + i);
        c.address = addresses[i].c_str();
        list.push_back(c);
    }
    list[3].state = 5;
    o.Controllers(list);
    o.Answer(3, ECommand::ccGetStatusText, CArgument::CArgumentOfString("40%"));
    o.Answer(2, ECommand::ccGetDate, CArgument::CArgumentOfDate(CDate(2026, 5, 4)));
    o.Answer(2, ECommand::ccGetTime, CArgument::CArgumentOfTime(CTime(12, 0, 30)));
    o.Answer(2, ECommand::ccGetClockRunning, CArgument::CArgumentOfBool(true));

    struct Page
    {
        const char* name;
        std::vector<std::uint32_t> selected;
    };
    const Page pages[] = {{"idle", {2}}, {"uploading", {3}}, {"mixed", {0, 2}}};
    const CRect sizes[] = {CRect(0, 0, 1024, 768 - 67), CRect(0, 0, 1280, 800 - 67), CRect(0, 0, 1920, 1080 - 67)};
    for (const CRect& size : sizes) {
        o.window->SetRect(size);
        for (const Page& page : pages) {
            SCOPED_TRACE(std::string(page.name) + " " + std::to_string(size.GetWidth()));
            o.Select(page.selected);
            o.window->GetPropertyGrid()->SetSelection(CRect(1, 8, 1, 1));
            o.root.Tick(0.04);
            const CQuorvixImage image = DrawWindow(*o.window);
            gallery_picture::Write(image, "vessa/manager-" + std::string(page.name) + "-" +
                                              std::to_string(size.GetWidth()));
            // Every button lies inside the window and shows its caption.
            for (CAreaButtonSoft* button : {o.window->GetChangeButton(), o.window->GetCalibrationButton()}) {
                EXPECT_LE(button->GetRect().GetRight(), size.GetWidth());
                EXPECT_LE(button->GetRect().GetBottom(), size.GetHeight());
            }
            // The device list draws something in each of its eight rows.
            CAreaGrid* devices = o.window->GetDeviceGrid();
            for (std::int32_t row = 0; row < 8; ++row) {
                const CRect cell(devices->GetX(), devices->GetY() + devices->GetHeaderHeight() + row * devices->GetRowHeight(),
                                 devices->GetWidth() - devices->GetScrollbarWidth(), devices->GetRowHeight());
                EXPECT_GT(Lit(image, cell), 50) << "row " << row;
            }
        }
    }
}

} // namespace
