// The controller manager from the desk's screen on a real X server, as an
// operator uses it: a simulated Brendix2 at 10.77.1.2 and a Tessor at
// 10.77.1.3, which the desk asks for as suspects, stand on this machine's
// loopback in a network namespace of the test's own. F10 and F1 show the
// page with both controllers, their icons and model names; a double click
// blinks the Brendix2 (the simulator counts the request); "Change" on
// "Label", "Stage Left" and Return give it its new label, which the row
// then shows; "Set Date & Time" sets its clock; "Browse" hands
// "http://10.77.1.2" to an xdg-open of the test's own, which only writes it
// down; "Backup" writes its configuration into the backup folder and
// "Restore" brings it back after asking; "Upgrade", a firmware file of our
// own picked in the dialog and the question answered bring it back with
// the new version, its phases shown under its address meanwhile.
#include "DeskRun.h"
#include "FirmwareFileOfOurOwn.h"
#include "XvfbChild.h"
#include "../engine/controllers/ControllerRig.h"

#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/dialogs/DialogMessage.h"
#include "gui/windows/vessa/DialogBackup.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "gui/windows/vessa/WindowVessaManager.h"
#include "proxy/backups/PrxBackup.h"
#include "proxy/backups/PrxBackupManager.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/firmware/PrxFirmwareManager.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

const char* const kChildFlag = "STAGORIN_VESSA_DESK_UNDER_XVFB";

using desktest::DeskRun;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The row of the property list that shows the property.
std::int32_t PropertyRow(CWindowVessaManager* window, const std::string& name)
{
    const auto& ids = window->GetPropertyIds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        window->GetPropertyCell(0, std::int32_t(i), text, colour, highlighted);
        if (text == name)
            return std::int32_t(i);
    }
    return -1;
}

std::string PropertyValue(CWindowVessaManager* window, const std::string& name)
{
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    window->GetPropertyCell(1, PropertyRow(window, name), text, colour, highlighted);
    return text;
}

// The device list's row of the controller at the address; -1 when absent.
std::int32_t DeviceRow(CWindowVessaManager* window, const std::string& address)
{
    for (std::int32_t row = 0; row < std::int32_t(window->GetDeviceGrid()->GetRowCount()); ++row) {
        std::string text;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        window->GetDeviceCell(row, text, highlighted, icons);
        if (text == address)
            return row;
    }
    return -1;
}

void ManageTheControllers()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(
        desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers())));
    // The controllers' addresses on this namespace's loopback.
    ASSERT_TRUE(RunCommand("ip addr add 10.77.1.2/32 dev lo && ip addr add 10.77.1.3/32 dev lo"));
    std::ofstream(desktest::DataFolder() / "suspects.txt") << "10.77.1.2\n10.77.1.3\n";
    // An xdg-open that writes its address down and opens nothing.
    const std::filesystem::path bin = desktest::DataFolder() / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path opened = desktest::DataFolder() / "opened.txt";
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ::setenv("PATH", path.c_str(), 1);

    CControllerSimulator simulator;
    vessarig::Simulated brendix = vessarig::Controller("Brendix2", 7, "10.77.1.2");
    brendix.label = "Rack";
    brendix.firmwareMajor = 1;
    brendix.firmwareMinor = 25;
    brendix.newFirmwareMajor = 1;
    brendix.newFirmwareMinor = 26;
    simulator.Add(brendix);
    vessarig::Simulated tessor = vessarig::Controller("Tessor", 6, "10.77.1.3");
    tessor.label = "Truss";
    simulator.Add(tessor);
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();

    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CAreaDisplay* display = desk.main->GetDisplay();
    auto* window = WindowOf<CWindowVessaManager>(display, "CWindowVessaManager");
    ASSERT_NE(window, nullptr);
    CPrxDashboardDisplay* dashboard = desk.hub->GetDashboardDisplay();
    CPrxVessaManager* manager = desk.hub->GetVessaManager();
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    // F10, the "Network" tab, then F1, its "Vessas" sub-page.
    ASSERT_TRUE(Xdo("key F10"));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 9 && window->IsVisible(); }))
        << "page " << dashboard->GetPage();
    EXPECT_EQ(display->GetTab(0)->GetText(), "Vessas");
    CAreaGrid* devices = window->GetDeviceGrid();
    ASSERT_TRUE(desk.RunUntil(
        [&] {
            return devices->GetRowCount() == 2 && DeviceRow(window, "10.77.1.2") >= 0 &&
                   DeviceRow(window, "10.77.1.3") >= 0 && window->GetDeviceDetail(0) != "-" &&
                   window->GetDeviceDetail(1) != "-";
        },
        40.0))
        << manager->GetCount() << " controllers";
    const std::int32_t brendixRow = DeviceRow(window, "10.77.1.2");
    const std::int32_t tessorRow = DeviceRow(window, "10.77.1.3");
    EXPECT_EQ(window->GetDeviceDetail(brendixRow), "Brendix2");
    EXPECT_EQ(window->GetDeviceDetail(tessorRow), "Tessor");
    for (std::int32_t row : {brendixRow, tessorRow}) {
        std::string text;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        window->GetDeviceCell(row, text, highlighted, icons);
        ASSERT_EQ(icons.size(), 1u) << text;
        EXPECT_GT(icons[0].GetWidth(), 0u) << text;
    }

    // A double click on the Brendix2's row blinks it, and only it.
    const std::size_t blinks = simulator.CountRequests(0, 22);
    ASSERT_TRUE(Xdo(desk.At(CellMiddle(devices, 0, brendixRow)) + " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return simulator.CountRequests(0, 22) > blinks; }))
        << simulator.CountRequests(0, 22);
    EXPECT_EQ(simulator.CountRequests(1, 22), 0u);

    // Select it alone; "Label", "Change", "Stage Left", Return.
    ASSERT_TRUE(desk.Click(CellMiddle(devices, 0, brendixRow)));
    ASSERT_TRUE(desk.RunUntil([&] {
        return window->GetSelection().GetCount() == 1 && window->GetSelection().GetItem(0) == manager->GetVessa(std::uint32_t(brendixRow)) &&
               PropertyRow(window, "Label") >= 0;
    }));
    EXPECT_EQ(PropertyValue(window, "Label"), "Rack");
    // The list is taller than the page: the wheel over it brings "Label" into view.
    CAreaGrid* properties = window->GetPropertyGrid();
    for (int turn = 0; turn < 12 && !properties->IsRowVisible(PropertyRow(window, "Label") + 1); ++turn) {
        ASSERT_TRUE(Xdo(desk.At(Middle(properties)) + " click 5"));
        desk.Frames(0.3);
    }
    ASSERT_TRUE(properties->IsRowVisible(PropertyRow(window, "Label"))) << properties->GetScrollOffset();
    ASSERT_TRUE(desk.Click(CellMiddle(properties, 1, PropertyRow(window, "Label"))));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetChangeButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(window->GetChangeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetLabelDialog() != nullptr; }));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key --delay 40 BackSpace BackSpace BackSpace BackSpace"));
    ASSERT_TRUE(Xdo("type --delay 60 'Stage Left'"));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return simulator.GetState(0).label == "Stage Left"; }, 30.0))
        << simulator.GetState(0).label;
    EXPECT_EQ(simulator.GetState(1).label, "Truss");
    EXPECT_TRUE(desk.RunUntil([&] { return PropertyValue(window, "Label") == "Stage Left"; }))
        << PropertyValue(window, "Label");

    // "Set Date & Time" sends the desk's clock to it.
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetDateTimeButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(window->GetDateTimeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return !simulator.GetStored(0, 16).empty() && !simulator.GetStored(0, 14).empty(); }));
    EXPECT_TRUE(simulator.GetStored(1, 16).empty());

    // "Backup", "rack2" typed, Return gives rack2.xml and Return again takes
    // it: the controller's configuration lands in the backup folder.
    CPrxVessa* mirror = manager->GetVessa(std::uint32_t(brendixRow));
    CPrxBackupManager& backups = *desk.hub->GetBackupManager();
    const std::filesystem::path folder = backups.GetFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetBackupButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(window->GetBackupButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetBackupDialog() != nullptr; }));
    CDialogBackup* save = window->GetBackupDialog();
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("type --delay 40 rack2"));
    ASSERT_TRUE(desk.RunUntil([&] { return save->GetFileName() == "rack2"; })) << save->GetFileName();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return save->GetFileName() == "rack2.xml"; })) << save->GetFileName();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil(
        [&] { return std::filesystem::exists(folder / "rack2.xml") && mirror->GetState() == 0; }, 60.0))
        << "state " << mirror->GetState() << " \"" << mirror->GetStatusText() << "\"";
    EXPECT_TRUE(RunCommand("xmllint --noout '" + (folder / "rack2.xml").string() + "' 2>&1"));

    // "Restore": the label changed at the controller comes back from the
    // file, once the question naming the controller is answered.
    mirror->SetLabel("Changed");
    ASSERT_TRUE(desk.RunUntil([&] { return simulator.GetState(0).label == "Changed"; }));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetRestoreButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(window->GetRestoreButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetRestoreDialog() != nullptr; }));
    CDialogBackup* restore = window->GetRestoreDialog();
    CPrxBackup* saved = nullptr;
    ASSERT_TRUE(desk.RunUntil([&] {
        saved = backups.FindByFileName("rack2.xml");
        return saved && saved->GetIndex() >= 0;
    }));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo(desk.At(CellMiddle(restore->GetGrid(), 0, saved->GetIndex())) + " click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetConfirmQuestion() != nullptr; }));
    EXPECT_NE(window->GetConfirmQuestion()->GetDetailLabel()->GetText().find("10.77.1.2"), std::string::npos)
        << window->GetConfirmQuestion()->GetDetailLabel()->GetText();
    EXPECT_EQ(simulator.GetState(0).label, "Changed") << "nothing before the answer";
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return simulator.GetState(0).label == "Stage Left"; }, 60.0))
        << simulator.GetState(0).label;
    EXPECT_EQ(simulator.GetState(1).label, "Truss");

    // "Browse" opens its web page, once the restore has ended (the buttons
    // wait for an idle controller).
    ASSERT_TRUE(desk.RunUntil([&] { return mirror->GetState() == 0 && window->GetBrowseButton()->IsEnabled(); },
                              60.0))
        << "state " << mirror->GetState();
    // The screen catches up with the restore's end a moment later: the
    // click goes to the button once it is drawn enabled too.
    desk.Frames(1.5);
    ASSERT_TRUE(desk.Click(Middle(window->GetBrowseButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return ReadAll(opened) == "http://10.77.1.2\n"; }))
        << ReadAll(opened) << " browse enabled " << window->GetBrowseButton()->IsEnabled() << " visible "
        << window->GetBrowseButton()->IsVisible() << " at " << Middle(window->GetBrowseButton()).GetX() << ","
        << Middle(window->GetBrowseButton()).GetY() << " state " << mirror->GetState() << " question "
        << (window->GetConfirmQuestion() != nullptr) << " restore " << (window->GetRestoreDialog() != nullptr)
        << " selected " << window->GetSelection().GetCount();

    // "Upgrade": a firmware file of our own for the Brendix2 in the
    // library's user folder (in the common folder, beside the backups).
    const std::filesystem::path user = folder.parent_path() / "Firmware" / "User";
    std::filesystem::create_directories(user);
    ASSERT_TRUE(desktest::WriteFirmwareFile({"Brendix2", "1.26.0", "20250301", 6000, 11},
                                            desktest::DataFolder() / "image.bin", user / "brendix2-1.26.xml"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetUpgradeButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.Click(Middle(window->GetUpgradeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetFirmwareDialog() != nullptr; }));
    CDialogFirmware* firmwareDialog = window->GetFirmwareDialog();
    EXPECT_EQ(firmwareDialog->GetModel(), 7);
    // The dialog scans the folders as it opens: the file's row appears.
    CPrxFirmwareManager& firmwares = *desk.hub->GetFirmwareManager();
    CPrxFirmware* ours = nullptr;
    ASSERT_TRUE(desk.RunUntil([&] {
        ours = nullptr;
        for (std::uint32_t i = 0; i < firmwares.GetCount(); ++i)
            if (std::filesystem::path(firmwares.GetFirmware(i)->GetPath()).filename() == "brendix2-1.26.xml")
                ours = firmwares.GetFirmware(i);
        return ours && ours->GetDevice() == 7 && ours->GetIndex() >= 0 &&
               std::int32_t(firmwareDialog->GetGrid()->GetRowCount()) > ours->GetIndex();
    }));
    desk.Frames(0.3);
    ASSERT_TRUE(firmwareDialog->GetGrid()->IsRowVisible(ours->GetIndex()));
    ASSERT_TRUE(desk.Click(CellMiddle(firmwareDialog->GetGrid(), 0, ours->GetIndex())));
    ASSERT_TRUE(desk.RunUntil([&] { return firmwareDialog->GetSelected() == ours && firmwareDialog->GetOkButton()->IsEnabled(); }));
    ASSERT_TRUE(Xdo("key Return"));
    // The question names the controller; nothing is sent before the answer.
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetFirmwareDialog() == nullptr && window->GetConfirmQuestion() != nullptr; }));
    EXPECT_NE(window->GetConfirmQuestion()->GetDetailLabel()->GetText().find("10.77.1.2"), std::string::npos)
        << window->GetConfirmQuestion()->GetDetailLabel()->GetText();
    EXPECT_EQ(mirror->GetState(), 0);
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key Return"));
    // The device list's second line through the upgrade, read every frame.
    std::set<std::string> shown;
    const auto upgraded = [&] {
        shown.insert(window->GetDeviceDetail(DeviceRow(window, "10.77.1.2")));
        return mirror->GetVersionFirmware() == CVersionNumber(1, 26, 0) && mirror->GetState() == 0;
    };
    EXPECT_TRUE(desk.RunUntil(upgraded, 90.0)) << mirror->GetStatusText();
    EXPECT_EQ(simulator.GetUpload(0).verified, 1);
    EXPECT_EQ(simulator.GetUpload(1).verified, -1) << "the Tessor was asked to check an image";
    std::string seen;
    bool preparing = false;
    bool uploadingWithPercent = false;
    for (const std::string& text : shown) {
        seen += "\"" + text + "\" ";
        preparing = preparing || text.rfind("Preparing... ", 0) == 0;
        uploadingWithPercent = uploadingWithPercent || (text.rfind("Uploading... ", 0) == 0 && text.size() > 13 &&
                                                        text.back() == '%' && std::isdigit(static_cast<unsigned char>(text[13])));
    }
    EXPECT_TRUE(preparing) << seen;
    EXPECT_TRUE(uploadingWithPercent) << seen;
    EXPECT_TRUE(desk.RunUntil([&] { return PropertyValue(window, "Firmware Version").find("1.26") != std::string::npos; }))
        << PropertyValue(window, "Firmware Version");
    simulator.Stop();
}

TEST(VessaManagerDeskXvfb, TheOperatorManagesTwoControllersFromTheScreen)
{
    DriveTheDeskUnderXvfb(kChildFlag, "vessa-desk-xvfb-", "1280x800x24", "VessaManagerDeskXvfb.*", false,
                          ManageTheControllers);
}

} // namespace
