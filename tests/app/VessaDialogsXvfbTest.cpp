// The three controller dialogs on a real X server over the desk's own
// mirrors, with a simulated Pindle1 and Brendix1 the desk finds on
// loopback, each opened by a small opening area on the desk's screen and
// worked with xdotool as an operator works them; the opening area does
// with each answer what the controller manager window does with it, and
// the test checks what reaches the simulated controllers: a GPO button
// pressed switches the Pindle1's output and lights once the controller
// reports it; "rack2" typed and Return pressed twice backs the Brendix1 up
// to rack2.xml in the backup folder (checked by xmllint), and a double
// click on that row restores its label; the firmware file of our own
// chosen with Return upgrades the Brendix1.
#include "DeskRun.h"
#include "FirmwareFileOfOurOwn.h"
#include "XvfbChild.h"
#include "../engine/controllers/ControllerRig.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/vessa/DialogBackup.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "gui/windows/vessa/DialogGpo.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/Selection.h"
#include "proxy/backups/PrxBackup.h"
#include "proxy/backups/PrxBackupManager.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/firmware/PrxFirmwareManager.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "support/RunCommand.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using desktest::DeskRun;

const char* const kChildFlag = "STAGORIN_VESSA_DIALOGS_UNDER_XVFB";

// The Pindle1 first, the Brendix1 second: the list is in address order.
constexpr const char* kPindle = "127.0.0.5";
constexpr const char* kBrendix = "127.0.0.6";

// Opens the dialogs and does with each answer what the controller manager
// window does: the chosen firmware's path to the controller, the backup
// dialog's path and sections to a backup or a restore.
class COpener : public CArea2
{
public:
    explicit COpener(CArea2* parent) : CArea2(parent, false, 1000, 700) {}

    void OnDialogClosed(CArea2* dialog, std::int32_t result) override
    {
        results.push_back(result);
        if (result != 1 || !target)
            return;
        if (auto* firmware = dynamic_cast<CDialogFirmware*>(dialog)) {
            if (CPrxFirmware* chosen = firmware->GetSelected()) {
                chosenPath = chosen->GetPath();
                target->UpgradeFirmware(chosenPath);
            }
        } else if (auto* backup = dynamic_cast<CDialogBackup*>(dialog)) {
            backupPath = backup->GetPath();
            if (backup->IsSaving())
                target->BackupToFile(backupPath, backup->GetSections());
            else
                target->RestoreFromFile(backupPath, backup->GetSections());
        }
    }

    CPrxVessa* target = nullptr;
    std::vector<std::int32_t> results;
    std::string chosenPath;
    std::string backupPath;
};

void WorkTheDialogs()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(desktest::ShowText(desktest::kArtNetStage, "")));
    std::ofstream(desktest::DataFolder() / "suspects.txt") << kPindle << "\n" << kBrendix << "\n";
    CControllerSimulator simulator;
    simulator.ListenForBroadcasts("127.255.255.255");
    vessarig::Simulated pindle = vessarig::Controller("Pindle1", 1, kPindle);
    pindle.label = "MyPindle";
    simulator.Add(pindle);
    vessarig::Simulated brendix = vessarig::Controller("Brendix1", 0, kBrendix);
    brendix.label = "Rack Two";
    brendix.firmwareMajor = 1;
    brendix.firmwareMinor = 10;
    brendix.newFirmwareMajor = 1;
    brendix.newFirmwareMinor = 11;
    simulator.Add(brendix);
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();

    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CApp2& app = desk.app;
    CArea2* main = desk.main;
    CProxyStagorin* hub = desk.hub;
    CPrxVessaManager& controllers = *hub->GetVessaManager();
    ASSERT_TRUE(desk.RunUntil(
        [&] {
            return controllers.GetCount() == 2 && controllers.GetVessa(0)->GetModel() == 1 &&
                   controllers.GetVessa(1)->GetModel() == 0 && controllers.GetVessa(1)->GetState() == 0 &&
                   controllers.GetVessa(1)->GetLabel() == "Rack Two";
        },
        30.0))
        << controllers.GetCount() << " controllers";
    CPrxVessa* pindleMirror = controllers.GetVessa(0);
    CPrxVessa* brendixMirror = controllers.GetVessa(1);

    // The opener stands alone on the screen and takes the keys.
    for (int i = 0; i < main->GetChildCount(); ++i)
        main->GetChild(i)->SetVisible(false);
    auto* opener = new COpener(main);
    opener->SetRect(CRect(140, 50, 1000, 700));
    main->AddChild(opener);
    opener->SetVisible(true);
    main->SetFocus(opener);
    ASSERT_NO_FATAL_FAILURE(desk.Focus(0.0));
    const auto open = [&](auto* dialog) {
        opener->OpenDialog(dialog, false);
        for (int frame = 0; frame < 5; ++frame)
            app.RunFrame();
        return dialog;
    };
    const auto closedWith = [&](std::size_t closed, std::int32_t result) {
        return desk.RunUntil([&] { return opener->results.size() == closed && opener->results.back() == result; });
    };

    // GPO: output 3 on at the controller lights "3"; "2" clicked switches
    // output 1 at the controller and lights once the controller reports it.
    simulator.SetOutput(0, 2, true);
    CSelection<CPrxVessa> selection;
    selection.Set(pindleMirror);
    auto* gpo = open(CDialogGpo::CreateInto(opener, &controllers, &selection));
    ASSERT_TRUE(desk.RunUntil([&] { return gpo->GetOutputButton(2)->IsOn(); })) << pindleMirror->GetOutputMask();
    EXPECT_FALSE(gpo->GetOutputButton(1)->IsOn());
    ASSERT_TRUE(desk.Click(Middle(gpo->GetOutputButton(1))));
    ASSERT_TRUE(desk.RunUntil([&] { return simulator.GetState(0).outputMask == 0x6u; }))
        << simulator.GetState(0).outputMask;
    EXPECT_EQ(simulator.CountRequests(0, 170), 1u) << "one toggle of output 1";
    EXPECT_TRUE(desk.RunUntil([&] { return gpo->GetOutputButton(1)->IsOn(); })) << pindleMirror->GetOutputMask();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(closedWith(1, 1));

    // Backup: "rack2" typed, Return gives rack2.xml, Return again takes it;
    // the desk writes the file into the backup folder.
    CPrxBackupManager& backups = *hub->GetBackupManager();
    const fs::path folder = backups.GetFolder();
    ASSERT_FALSE(folder.empty());
    opener->target = brendixMirror;
    auto* save = open(CDialogBackup::CreateInto(opener, &backups, 0, true));
    ASSERT_TRUE(Xdo("type --delay 40 rack2"));
    ASSERT_TRUE(desk.RunUntil([&] { return save->GetFileName() == "rack2"; })) << save->GetFileName();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return save->GetFileName() == "rack2.xml"; })) << save->GetFileName();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(closedWith(2, 1));
    EXPECT_EQ(opener->backupPath, (folder / "rack2.xml").string());
    ASSERT_TRUE(desk.RunUntil([&] { return fs::exists(folder / "rack2.xml") && brendixMirror->GetState() == 0; },
                              60.0))
        << "folder " << fs::exists(folder) << ", state " << brendixMirror->GetState() << ", \""
        << brendixMirror->GetStatusText() << "\"";
    EXPECT_TRUE(RunCommand("xmllint --noout '" + (folder / "rack2.xml").string() + "' 2>&1"));

    // Restore: the label changed at the controller comes back from the
    // file when its row is double-clicked in the open dialog.
    brendixMirror->SetLabel("Changed");
    ASSERT_TRUE(desk.RunUntil([&] { return simulator.GetState(1).label == "Changed"; }));
    auto* restore = open(CDialogBackup::CreateInto(opener, &backups, 0, false));
    CPrxBackup* saved = nullptr;
    ASSERT_TRUE(desk.RunUntil([&] {
        saved = backups.FindByFileName("rack2.xml");
        return saved && saved->GetModel() == 0 && saved->GetIndex() >= 0;
    }));
    ASSERT_TRUE(Xdo(desk.At(CellMiddle(restore->GetGrid(), 0, saved->GetIndex())) + " click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(closedWith(3, 1));
    EXPECT_EQ(opener->backupPath, (folder / "rack2.xml").string());
    EXPECT_TRUE(desk.RunUntil([&] { return simulator.GetState(1).label == "Rack Two"; }, 60.0))
        << simulator.GetState(1).label;

    // Firmware: a file of our own for the Brendix1 in the library's user
    // folder, preselected when the dialog opens (it scans the folders);
    // Return takes it and the upgrade runs to the new version.
    // The library's folders lie in the common folder, beside the backups.
    CPrxFirmwareManager& firmwares = *hub->GetFirmwareManager();
    const fs::path user = folder.parent_path() / "Firmware" / "User";
    fs::create_directories(user);
    ASSERT_TRUE(desktest::WriteFirmwareFile({"Brendix1", "1.11.0", "20250101", 3000, 7},
                                            desktest::DataFolder() / "b.bin", user / "brendix-1.11.xml"));
    firmwares.Refresh();
    ASSERT_TRUE(desk.RunUntil([&] { return firmwares.GetNewestFirmware(0) != nullptr; }));
    auto* firmware = open(CDialogFirmware::CreateInto(opener, &firmwares, 0));
    ASSERT_NE(firmware->GetSelected(), nullptr);
    EXPECT_TRUE(firmware->GetOkButton()->IsEnabled());
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(closedWith(4, 1));
    EXPECT_EQ(fs::path(opener->chosenPath).filename(), "brendix-1.11.xml");
    ASSERT_TRUE(desk.RunUntil([&] { return simulator.GetUpload(1).restarts == 1; }, 60.0));
    EXPECT_EQ(simulator.GetUpload(1).verified, 1);
    EXPECT_TRUE(desk.RunUntil(
        [&] { return brendixMirror->GetVersionFirmware() == CVersionNumber(1, 11, 0) && brendixMirror->GetState() == 0; },
        60.0))
        << brendixMirror->GetStatusText();

    // Escape cancels the open dialog and sends nothing.
    open(CDialogBackup::CreateInto(opener, &backups, 0, false));
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(closedWith(5, 2));
    simulator.Stop();
}

TEST(VessaDialogsXvfb, EachControllerDialogReachesTheSimulatedControllers)
{
    DriveTheDeskUnderXvfb(kChildFlag, "vessa-dialogs-xvfb-", "1280x800x24", "VessaDialogsXvfb.*", false,
                          WorkTheDialogs);
}

} // namespace
