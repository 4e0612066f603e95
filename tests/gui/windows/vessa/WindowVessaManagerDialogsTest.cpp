// The controller manager window opening its firmware, backup, restore and
// GPO dialogs over the program's mirrors fed by hand: which controllers each
// confirmed dialog reaches, the question named after them before an upgrade
// or a restore, and the cancels that the same buttons send during a
// transfer.
#include "VessaDialogRig.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/dialogs/DialogMessage.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/vessa/DialogBackup.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "gui/windows/vessa/DialogGpo.h"
#include "gui/windows/vessa/VessaProperties.h"
#include "gui/windows/vessa/WindowVessaManager.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace vessa_dialog_test;

namespace {

struct SUnit
{
    std::int32_t model = 0;
    const char* address = "10.77.1.2";
    std::int32_t state = 0;
    std::uint8_t macEnd = 1;
    const char* label = "Rack";
};

// Each test lists its controllers with Units(), picks some with Select(), presses buttons and
// closes the dialogs that open, and then reads with Sent() which controller requests were posted.
// Nothing carries these requests out, so a controller's state changes only when a test feeds a new
// one in.
class WindowVessaManagerDialogsTest : public ::testing::Test
{
protected:
    WindowVessaManagerDialogsTest()
    {
        window = CWindowVessaManager::CreateInto(rig.opener, &rig.hub);
        rig.opener->AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 700));
        // Hiding first makes the next line a real change from hidden to shown, whatever the window
        // started as.
        window->SetVisible(false);
        window->SetVisible(true);
        rig.Posted();
    }

    void Set(std::int32_t n, const SUnit& unit)
    {
        auto answer = [&](std::int32_t command, const CArgument& value) {
            rig.Answer(EObjectType::Vessa, command, n, value);
        };
        answer(ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(std::uint32_t(unit.model)));
        CIpAddress ip;
        ip.Parse(unit.address);
        ip.SetPort(16946);
        answer(ECommand::ccGetIp, CArgument::CArgumentOfIpAddress(ip));
        // One version for all units: at 1.25.0 an idle Brendix1 may upgrade, back up and restore,
        // so the buttons these tests press are not held back by firmware.
        answer(ECommand::ccGetVersion, CArgument::CArgumentOfVersion(CVersionNumber(1, 25, 0)));
        answer(ECommand::GetState, CArgument::CArgumentOfUnsigned(std::uint32_t(unit.state)));
        answer(ECommand::ccGetMac,
               CArgument::CArgumentOfMacAddress(std::array<std::uint8_t, 6>{0x00, 0x50, 0xC2, 0x00, 0x01, unit.macEnd}));
        answer(ECommand::GetLabel, CArgument::CArgumentOfString(unit.label));
        answer(ECommand::ccGetAnswered, CArgument::CArgumentOfBool(true));
    }
    void Units(const std::vector<SUnit>& units)
    {
        rig.Controllers(std::uint32_t(units.size()));
        for (std::size_t i = 0; i < units.size(); ++i)
            Set(std::int32_t(i), units[i]);
        // The frame lets the window react to the new list, and whatever it asks for in return is
        // dropped, so Sent() starts from nothing.
        rig.Frame();
        rig.Posted();
    }
    void Select(const std::vector<std::uint32_t>& rows)
    {
        std::vector<CPrxVessa*> list;
        for (std::uint32_t row : rows)
            list.push_back(rig.hub.GetVessaManager()->GetVessa(row));
        window->GetSelection().SetList(list);
        // The buttons follow the selection in a frame; without it Press() could still find the
        // previous selection's button states.
        rig.Frame();
    }
    void Press(CAreaButtonSoft* button)
    {
        // A disabled button would swallow the click and the test would fail later at a missing
        // dialog; the name in the message points at the button instead.
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        ClickButton(button);
        rig.Frame();
    }
    // Closes the window's open dialog with the result, as Ok (1) or Cancel (2) does.
    void Close(std::int32_t result)
    {
        CArea2* dialog = window->GetModalChild();
        ASSERT_NE(dialog, nullptr);
        dialog->SetDialogResult(result);
        rig.Frame();
    }
    // The controller requests among what was posted, as "command@controller value".
    std::vector<std::string> Sent()
    {
        // Fetching the posted lines also uses them up, so a second call returns just what was sent
        // in between. Lines for other object types are filtered out by their leading type number,
        // and that prefix is cut off, leaving for example the command number, "@" and "1
        // /fw/b1223.xml".
        std::vector<std::string> sent;
        const std::string prefix = std::to_string(EObjectType::Vessa) + "/";
        for (const std::string& line : rig.Posted())
            if (line.rfind(prefix, 0) == 0)
                sent.push_back(line.substr(prefix.size()));
        return sent;
    }
    // The "@" closes the number, so a search for command 12 does not match a line of command 123.
    // Callers append the controller's index, mostly with a space behind it for the same reason.
    static std::string Command(std::int32_t command) { return std::to_string(command) + "@"; }

    VessaDialogRig rig;
    CWindowVessaManager* window = nullptr;
};

TEST_F(WindowVessaManagerDialogsTest, OneFirmwareDialogUpgradesEverySelectedControllerOfItsModelAfterAsking)
{
    // Two firmware files for different models, and three controllers of which the two Brendix1s
    // are selected. The dialog has to settle on the file for model 0, and the Tessor must neither
    // be named in the question nor receive a request.
    rig.Firmwares(2);
    rig.Firmware(0, 0, CVersionNumber(1, 22, 3), CDate(2016, 1, 2), 1500, "/fw/b1223.xml");
    rig.Firmware(1, 6, CVersionNumber(1, 30, 0), CDate(2016, 3, 8), 2000, "/fw/t130.xml");
    Units({{0, "10.77.1.2", 0, 1, "Left"}, {0, "10.77.1.3", 0, 2, "Right"}, {6, "10.77.1.4", 0, 3, "Tessor"}});
    Select({0, 1});
    rig.Posted();
    Press(window->GetUpgradeButton());
    CDialogFirmware* dialog = window->GetFirmwareDialog();
    ASSERT_NE(dialog, nullptr) << "one dialog for the first idle controller's model";
    ASSERT_NE(dialog->GetSelected(), nullptr);
    EXPECT_EQ(dialog->GetSelected()->GetPath(), "/fw/b1223.xml");
    Close(1);
    EXPECT_EQ(window->GetFirmwareDialog(), nullptr);
    // Nothing yet: the question names both Brendix1s.
    EXPECT_TRUE(Sent().empty());
    CDialogMessage* question = window->GetConfirmQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "Upload /fw/b1223.xml");
    EXPECT_EQ(question->GetDetailLabel()->GetText(),
              "\"Left\" 10.77.1.2 00:50:C2:00:01:01, \"Right\" 10.77.1.3 00:50:C2:00:01:02");
    Close(1);
    const std::vector<std::string> sent = Sent();
    // Exactly two requests, in the order of the selection, each carrying the chosen file. A third
    // would mean that the unselected Tessor was reached.
    ASSERT_EQ(sent.size(), 2u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0].rfind(Command(ECommand::ccUpgradeFirmware) + "0 ", 0), 0u) << sent[0];
    EXPECT_EQ(sent[1].rfind(Command(ECommand::ccUpgradeFirmware) + "1 ", 0), 0u) << sent[1];
    for (const std::string& line : sent)
        EXPECT_NE(line.find("/fw/b1223.xml"), std::string::npos) << line;

    // Cancelling the dialog or the question sends nothing.
    Press(window->GetUpgradeButton());
    // Cancelled at the first step, so the question does not even open.
    Close(2);
    EXPECT_EQ(window->GetConfirmQuestion(), nullptr);
    Press(window->GetUpgradeButton());
    // Here the file is confirmed and the question after it is cancelled: two dialogs, closed one
    // after the other through the same helper.
    Close(1);
    Close(2);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(WindowVessaManagerDialogsTest, DuringATransferTheButtonsCancelItAndOpenNoDialog)
{
    // One controller each in state 5, 1 and 2, which are uploading, backing up and restoring. In
    // these states the button of the running operation stays enabled and changes its meaning from
    // start to cancel.
    Units({{0, "10.77.1.2", 5, 1}, {0, "10.77.1.3", 1, 2}, {0, "10.77.1.5", 2, 3}});
    struct SCase
    {
        std::uint32_t row;
        // A pointer to the window's getter, so that one loop can press a different button for each
        // row.
        CAreaButtonSoft* (CWindowVessaManager::*button)() const;
    };
    const SCase cases[] = {{0, &CWindowVessaManager::GetUpgradeButton},
                           {1, &CWindowVessaManager::GetBackupButton},
                           {2, &CWindowVessaManager::GetRestoreButton}};
    for (const SCase& each : cases) {
        Select({each.row});
        Press((window->*each.button)());
        EXPECT_EQ(window->GetModalChild(), nullptr) << each.row;
        const std::vector<std::string> sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << each.row;
        // A single request, the same cancel command for the three operations, addressed to the
        // selected row. No space is required after the index, and with three rows the index cannot
        // be confused with a longer one.
        EXPECT_EQ(sent[0].rfind(Command(ECommand::ccCancelTransfer) + std::to_string(each.row), 0), 0u)
            << sent[0];
    }
}

TEST_F(WindowVessaManagerDialogsTest, ABackupGoesToTheChosenFileAndARestoreAsksFirst)
{
    // A backup or a restore takes one controller at a time.
    Units({{0, "10.77.1.2", 0, 1, "Left"}, {0, "10.77.1.3", 0, 2, "Right"}});
    Select({1});
    Press(window->GetBackupButton());
    CDialogBackup* backup = window->GetBackupDialog();
    ASSERT_NE(backup, nullptr);
    // As the operator types it: the first press gives the name its
    // extension, the second confirms it.
    backup->SetFileName("rack2");
    Press(backup->GetActionButton());
    const std::string path = (rig.BackupFolder() / "rack2.xml").string();
    ASSERT_EQ(backup->GetPath(), path);
    // Read before the second press, because that press confirms and closes the dialog.
    const std::int32_t sections = backup->GetSections();
    Press(backup->GetActionButton());
    EXPECT_EQ(window->GetBackupDialog(), nullptr);
    std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0].rfind(Command(ECommand::ccBackupToFile) + "1 ", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find(path), std::string::npos) << sent[0];
    // Converted to unsigned before printing, so the expected text matches a request that carries
    // the sections as an unsigned number even if the top bit is set.
    EXPECT_NE(sent[0].find(std::to_string(std::uint32_t(sections))), std::string::npos) << sent[0];

    // Cancelled, the backup dialog sends nothing.
    Press(window->GetBackupButton());
    window->GetBackupDialog()->SetFileName("other");
    Close(2);
    EXPECT_TRUE(Sent().empty());

    Select({0});
    Press(window->GetRestoreButton());
    CDialogBackup* restore = window->GetRestoreDialog();
    ASSERT_NE(restore, nullptr);
    // The extension is typed this time, and the result is set directly, so no press is needed to
    // complete the name. The path must come out the same as for the backup.
    restore->SetFileName("rack2.xml");
    Close(1);
    EXPECT_EQ(window->GetRestoreDialog(), nullptr);
    // A restore overwrites what the controller holds, so unlike the backup it sends nothing until
    // the question has been confirmed.
    EXPECT_TRUE(Sent().empty()) << "a restore asks first";
    CDialogMessage* question = window->GetConfirmQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "Restore " + path);
    EXPECT_EQ(question->GetDetailLabel()->GetText(), "\"Left\" 10.77.1.2 00:50:C2:00:01:01");
    Close(1);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0].rfind(Command(ECommand::ccRestoreFromFile) + "0 ", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find(path), std::string::npos) << sent[0];
}

TEST_F(WindowVessaManagerDialogsTest, TheGpoRowOpensTheOutputsOfAPindleAndIsForgottenOnClose)
{
    Units({{1, "10.77.1.6", 0, 6, "Pindle"}, {6, "10.77.1.7", 0, 7, "Tessor"}});
    struct SCase
    {
        std::uint32_t row;
        bool opens;
    };
    for (const SCase& each : {SCase{0, true}, SCase{1, false}}) {
        Select({each.row});
        // Read after Select(), since the list of rows belongs to the current selection, and the
        // position of the GPO row is searched rather than assumed.
        const std::vector<std::uint32_t>& ids = window->GetPropertyIds();
        std::int32_t gpo = -1;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (VessaPropertyName(ids[i]) == "GPO")
                gpo = std::int32_t(i);
        if (!each.opens) {
            EXPECT_EQ(gpo, -1) << "only a Pindle lists its outputs";
            continue;
        }
        ASSERT_GE(gpo, 0);
        window->GetPropertyGrid()->SetSelection(CRect(1, gpo, 1, 1));
        Press(window->GetChangeButton());
        ASSERT_NE(window->GetGpoDialog(), nullptr);
        Close(1);
        // The window must drop its pointer once the dialog is closed, or a later look at it would
        // reach a dialog that is gone.
        EXPECT_EQ(window->GetGpoDialog(), nullptr);
    }
}

} // namespace
