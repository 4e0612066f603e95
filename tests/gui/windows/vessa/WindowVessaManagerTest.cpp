// The controller manager window over controller mirrors fed with the
// engine's answers: the enabled buttons and captions of the selections the
// window meets, the property rows and their colours, the device list's
// texts, and what each button and dialog sends, to which controllers: the
// targets kept by MAC address from when a dialog opened, "Static" switching
// DHCP off first, one calibration question per controller in turn, the
// Art-Net destination checked and sent, and the questions that name every
// controller before its address or stored data change.
#include "VessaWindowRig.h"

#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogIpAndSubnet.h"
#include "gui/dialogs/DialogMessage.h"
#include "gui/dialogs/DialogString.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaRadio.h"
#include "engine/vessa/VessaMakerData.h"

#include <gtest/gtest.h>

namespace {

using vessawindow_test::SController;
using vessawindow_test::VessaWindowRig;

using vessawindow_test::Enabled;
using vessawindow_test::kOrange;
using vessawindow_test::kRed;

SController Brendix1(CVersionNumber firmware, std::uint8_t last = 0xF9)
{
    SController c;
    c.model = 0;
    c.firmware = firmware;
    c.mac[5] = last;
    return c;
}

// Each controller in a list needs its own last MAC byte, since the label and firmware are the same
// for all of them and dialogs find their targets by MAC address. The shared firmware also lets two
// Tessors count as alike when selected together.
SController Tessor(const char* address, std::uint8_t last, std::int32_t state = 0)
{
    SController c;
    c.model = 6;
    c.address = address;
    c.firmware = CVersionNumber(1, 40, 0);
    c.mac[5] = last;
    c.state = state;
    c.label = "Stage";
    return c;
}

// GoogleTest builds a new fixture for each test, so controllers, selection, clock and recorded
// commands never carry over. The maker's data is set on the window class instead and has to be
// cleared by hand.
class WindowVessaManagerTest : public ::testing::Test
{
protected:
    VessaWindowRig o;
};

TEST_F(WindowVessaManagerTest, SelectionsEnableTheButtonsTheirModelStateAndFirmwareAllow)
{
    // The expected string has one position per button, with a dash where the button is disabled;
    // rows is the length of the property list.
    struct Case
    {
        const char* what;
        std::vector<SController> list;
        std::vector<std::uint32_t> selected;
        const char* enabled;
        std::size_t rows;
    };
    SController pindle;
    pindle.model = 1;
    pindle.mac[5] = 0x10;
    // Until a controller has answered, the property list has only 2 rows instead of the 13 of an
    // idle Tessor, yet every button is enabled.
    SController silent = Tessor("10.77.1.4", 0x30);
    silent.answered = false;
    // Firmware parts must compare as numbers: 1.9.0 is older than 1.10.0 and enables only two
    // buttons, while a text comparison would put it after 1.10.0. Selections mixing models or
    // states enable nothing and show no rows, even when each controller alone would.
    const Case cases[] = {
        {"idle Brendix1 at 1.20.0", {Brendix1({1, 20, 0})}, {0}, "wbut-ckr", 14},
        {"idle Brendix1 at 1.9.0", {Brendix1({1, 9, 0})}, {0}, "--ut----", 14},
        {"idle Brendix1 at 1.10.0", {Brendix1({1, 10, 0})}, {0}, "wbut----", 14},
        {"two Tessors", {Tessor("10.77.1.3", 1), Tessor("10.77.1.5", 2)}, {0, 1}, "wbu-----", 13},
        {"a Tessor and a Pindle1", {Tessor("10.77.1.3", 1), pindle}, {0, 1}, "--------", 0},
        {"not yet answering", {silent}, {0}, "wbutfckr", 2},
        {"uploading", {Tessor("10.77.1.3", 1, 5)}, {0}, "--u-----", 13},
        {"two Tessors in different states", {Tessor("10.77.1.3", 1), Tessor("10.77.1.5", 2, 5)}, {0, 1},
         "--------", 0},
        {"nothing selected", {Tessor("10.77.1.3", 1)}, {}, "--------", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the controllers of the case before, so the device list has to follow both
        // growth and shrinkage.
        o.Controllers(c.list);
        o.Select(c.selected);
        EXPECT_EQ(Enabled(o.window), c.enabled);
        EXPECT_EQ(o.window->GetPropertyGrid()->GetRowCount(), c.rows);
        EXPECT_EQ(o.window->GetDeviceGrid()->GetRowCount(), c.list.size());
    }
}

TEST_F(WindowVessaManagerTest, AnUploadShowsItsProgressAndTheUpgradeButtonCancelsIt)
{
    // State 5 is a running upload. The status text is answered separately and is appended to the
    // window's own wording, giving "Uploading... 40%".
    o.Controllers({Tessor("10.77.1.3", 1, 5)});
    o.Answer(0, ECommand::ccGetStatusText, CArgument::CArgumentOfString("40%"));
    o.Select({0});
    EXPECT_EQ(o.window->GetDeviceDetail(0), "Uploading... 40%");
    EXPECT_EQ(o.window->GetUpgradeButton()->GetText(), "Cancel Upgrade");
    EXPECT_EQ(o.window->GetBackupButton()->GetText(), "Backup");
    EXPECT_EQ(o.window->GetCalibrationButton()->GetText(), "Start RTC Calibration");
    o.Click(o.window->GetUpgradeButton());
    // Posted returns the commands sent since its last call and forgets them. An entry reads as
    // command, then @ and the controller's position in the list, then the argument if there is
    // one.
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/394@0 5"}));

    // Idle again: the model's name, and the captions of an idle controller.
    o.Answer(0, ECommand::GetState, CArgument::CArgumentOfUnsigned(0));
    // State and status text are separate answers, so both have to be reset before the row reads as
    // idle.
    o.Answer(0, ECommand::ccGetStatusText, CArgument::CArgumentOfString(""));
    EXPECT_EQ(o.window->GetDeviceDetail(0), "Tessor");
    EXPECT_EQ(o.window->GetUpgradeButton()->GetText(), "Upgrade");

    struct Caption
    {
        std::int32_t state;
        const char* backup;
        const char* restore;
        const char* calibration;
        const char* detail;
    };
    // Each state alters exactly one of the three captions. The trailing spaces in two of the
    // details are part of the comparison, so trimming the window's text would fail here.
    const Caption captions[] = {
        {1, "Cancel Backup", "Restore", "Start RTC Calibration", "Backing up"},
        {2, "Backup", "Cancel Restore", "Start RTC Calibration", "Restoring... "},
        {3, "Backup", "Restore", "Stop RTC Calibration", "Calibrating "},
    };
    // The controller stays selected and only its state moves from 1 to 3, so a caption left over
    // from the previous state shows up as a failure in the next pass.
    for (const Caption& c : captions) {
        o.Answer(0, ECommand::GetState, CArgument::CArgumentOfUnsigned(std::uint32_t(c.state)));
        EXPECT_EQ(o.window->GetBackupButton()->GetText(), c.backup) << c.state;
        EXPECT_EQ(o.window->GetRestoreButton()->GetText(), c.restore) << c.state;
        EXPECT_EQ(o.window->GetCalibrationButton()->GetText(), c.calibration) << c.state;
        EXPECT_EQ(o.window->GetDeviceDetail(0), c.detail) << c.state;
    }
}

TEST_F(WindowVessaManagerTest, DeviceRowsShowTheAddressTheModelsIconAndTheSelection)
{
    o.Controllers({Tessor("10.77.1.3", 1), Brendix1({1, 20, 0})});
    // The selection is set on the window itself, by mirror instead of by row, and the device cells
    // have to pick it up as the highlight of row 1.
    o.window->GetSelection().SetList({o.Vessa(1)});
    struct Row
    {
        const char* text;
        bool highlighted;
    };
    const Row rows[] = {{"10.77.1.3", false}, {"10.77.1.2", true}};
    for (std::int32_t row = 0; row < 2; ++row) {
        std::string text;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        o.window->GetDeviceCell(row, text, highlighted, icons);
        EXPECT_EQ(text, rows[row].text);
        EXPECT_EQ(highlighted, rows[row].highlighted);
        // The check has to stop the test on failure, because the next line reads the first icon
        // and an empty vector would be read out of bounds.
        ASSERT_EQ(icons.size(), 1u) << "the device glyph of row " << row;
        EXPECT_GT(icons[0].GetWidth(), 0u);
    }
    EXPECT_EQ(o.window->GetDeviceDetail(1), "Brendix1");
}

TEST_F(WindowVessaManagerTest, ValuesShowOnlyForOneControllerWithTheirColours)
{
    SController brendix = Brendix1({1, 50, 0});
    // A byte 0xFF can never occur in UTF-8, so the window has to show the replacement character
    // U+FFFD, the bytes EF BF BD, in its place. The hex escape ends at the L only because L is no
    // hex digit; a following letter from A to F would be taken into the escape.
    brendix.label = "Stage\xFFLeft";
    o.Controllers({brendix, Brendix1({1, 50, 0}, 0xFA)});
    // These values are not part of the SController description and arrive as answers, before the
    // selection is made.
    o.Answer(0, ECommand::ccGetVersionPcb, CArgument::CArgumentOfVersion(CVersionNumber(0, 9, 0)));
    o.Answer(0, ECommand::ccGetSubnet, CArgument::CArgumentOfIpAddress(VessaWindowRig::Ip("255.255.0.0")));
    o.Select({0});
    EXPECT_EQ(o.Value("IP Address"), "10.77.1.2");
    EXPECT_EQ(o.Value("Subnet Mask"), "255.255.0.0");
    EXPECT_EQ(o.Value("Label"), "Stage\xEF\xBF\xBDLeft");
    EXPECT_EQ(o.Value("Serial"), "505");
    // The last part of a version is left out when it is zero, as here: 1.50.0 reads "1.50" and
    // 0.9.0 reads "0.9".
    EXPECT_EQ(o.Value("Firmware Version"), "1.50");
    EXPECT_EQ(o.Colour("Firmware Version"), kRed);
    EXPECT_EQ(o.Value("PCB Version"), "0.9");
    EXPECT_EQ(o.Colour("PCB Version"), kRed);
    EXPECT_EQ(o.Value("MAC Address"), "00:50:C2:00:01:F9");
    EXPECT_EQ(o.Value("Timecode"), "00-00-00-00");

    // Two selected: names only.
    o.Select({0, 1});
    // An empty list would make the empty value below pass without proving anything, so the rows
    // must be there first.
    ASSERT_GT(o.window->GetPropertyGrid()->GetRowCount(), 0u);
    EXPECT_EQ(o.Value("IP Address"), "");
    std::string name;
    CColourRgba colour;
    bool highlighted = false;
    // Column 0 holds the row's name, which stays visible although the value is blank for two
    // controllers.
    o.window->GetPropertyCell(0, o.Row("IP Address"), name, colour, highlighted);
    EXPECT_EQ(name, "IP Address");
}

TEST_F(WindowVessaManagerTest, TheMakersDataColoursMacAndSerial)
{
    // The last line pairs serial numbers with MAC addresses, counting up from 100 at
    // 00:50:C2:00:00:64, where 0x64 is 100. Serial 505 is 405 further on and belongs to
    // 00:50:C2:00:01:F9, as 0x01F9 is 505.
    CVessaMakerData maker;
    maker.Parse("mac-block 00:50:C2:00:00:00 00:50:C2:0F:FF:FF\nserials 100 999\n"
                "serial-mac 100 999 00:50:C2:00:00:64\n",
                "test");
    // The setting belongs to the class, not to this window, so it applies to windows of later
    // tests too until it is cleared.
    CWindowVessaManager::SetMakerData(&maker);
    struct Case
    {
        std::uint8_t fourth;
        std::uint8_t last;
        std::uint32_t serial;
        CColourRgba mac;
        CColourRgba serialColour;
    };
    // Taken from the grid so that the expectations hold whatever its normal text colour is.
    const CColourRgba plain = o.window->GetPropertyGrid()->GetTextColour();
    // The cases give, in order: a matching pair; a MAC address inside the block but one too high
    // for serial 505, orange; a serial beyond 999, red; and a MAC address outside the block, red.
    const Case cases[] = {
        {0x01, 0xF9, 505, plain, plain},
        {0x01, 0xFA, 505, kOrange, plain},
        // No correspondence covers an unissued serial number.
        {0x01, 0xF9, 1505, plain, kRed},
        {0x10, 0x00, 505, kRed, plain},
    };
    for (const Case& c : cases) {
        SController tessor = Tessor("10.77.1.3", c.last);
        tessor.mac[3] = 0;
        // The value 0x10 also moves the third byte to C3. Changing the fifth byte alone would give
        // 00:50:C2:00:10:00, which still lies inside the block ending at 00:50:C2:0F:FF:FF.
        tessor.mac[2] = c.fourth == 0x10 ? 0xC3 : 0xC2;
        tessor.mac[4] = c.fourth;
        tessor.serial = c.serial;
        o.Controllers({tessor});
        o.Select({0});
        EXPECT_EQ(o.Colour("MAC Address"), c.mac) << o.Value("MAC Address");
        EXPECT_EQ(o.Colour("Serial"), c.serialColour) << c.serial;
    }
    // Withdraws the pointer before the local maker data is destroyed and before other tests run.
    // The loop uses only EXPECT checks, which do not leave the function, so a failed case still
    // gets here.
    CWindowVessaManager::SetMakerData(nullptr);
}

TEST_F(WindowVessaManagerTest, TimeAndDateRowsWarnByTheDesksClock)
{
    o.Controllers({Tessor("10.77.1.3", 1)});
    // The clock has to be reported as running first, because a stopped one is orange whatever its
    // time is.
    o.Answer(0, ECommand::ccGetClockRunning, CArgument::CArgumentOfBool(true));
    o.Select({0});
    const CColourRgba plain = o.window->GetPropertyGrid()->GetTextColour();
    struct TimeCase
    {
        CTime desk;
        CTime controller;
        CColourRgba colour;
    };
    // Three minutes of difference are still plain and one second more is orange, in both
    // directions. The difference goes the short way round midnight: 23:59:30 against 00:00:30 is
    // 60 seconds, and 00:01:00 against 23:57:59 is 181 seconds, one too many.
    const TimeCase times[] = {
        {CTime(12, 0, 0), CTime(12, 3, 0), plain},
        {CTime(12, 0, 0), CTime(12, 3, 1), kOrange},
        {CTime(12, 0, 0), CTime(11, 57, 0), plain},
        {CTime(12, 0, 0), CTime(11, 56, 59), kOrange},
        {CTime(23, 59, 30), CTime(0, 0, 30), plain},
        {CTime(0, 1, 0), CTime(23, 58, 0), plain},
        {CTime(0, 1, 0), CTime(23, 57, 59), kOrange},
    };
    for (const TimeCase& c : times) {
        o.clock.SetTime(c.desk);
        o.Answer(0, ECommand::ccGetTime, CArgument::CArgumentOfTime(c.controller));
        EXPECT_EQ(o.Colour("Time"), c.colour) << c.desk.ToText(true, true, false) << " "
                                              << c.controller.ToText(true, true, false);
    }
    EXPECT_EQ(o.Value("Time"), "23:57:59");
    // Only the desk's clock moves here and no new answer arrives, so the colour must be worked out
    // from the current desk time whenever it is asked for.
    o.clock.SetTime(CTime(23, 57, 59));
    EXPECT_EQ(o.Colour("Time"), plain);
    // The times still agree at this point, so the orange comes from the stopped clock alone.
    o.Answer(0, ECommand::ccGetClockRunning, CArgument::CArgumentOfBool(false));
    EXPECT_EQ(o.Colour("Time"), kOrange);

    struct DateCase
    {
        CDate date;
        const char* text;
        CColourRgba colour;
    };
    // Measured from 2026-05-04, a deviation of one day up to exactly one year is orange, and one
    // day beyond the year is red, both forwards and backwards. February 31 is no calendar date, so
    // it gets a fixed text and red.
    const DateCase dates[] = {
        {CDate(2026, 5, 4), "2026-05-04", plain},
        {CDate(2026, 5, 5), "2026-05-05", kOrange},
        {CDate(2027, 5, 4), "2027-05-04", kOrange},
        {CDate(2027, 5, 5), "2027-05-05", kRed},
        {CDate(2025, 5, 4), "2025-05-04", kOrange},
        {CDate(2025, 5, 3), "2025-05-03", kRed},
        {CDate(2026, 2, 31), "not-a-date-time", kRed},
    };
    for (const DateCase& c : dates) {
        o.Answer(0, ECommand::ccGetDate, CArgument::CArgumentOfDate(c.date));
        EXPECT_EQ(o.Value("Date"), c.text);
        EXPECT_EQ(o.Colour("Date"), c.colour) << c.text;
    }
    // From 2031 on the date is fine when the desk's is near.
    o.clock.SetDate(CDate(2032, 1, 10));
    // Both dates have to be moved together; against the desk's new date, the date answered last
    // would not be near.
    o.Answer(0, ECommand::ccGetDate, CArgument::CArgumentOfDate(CDate(2032, 1, 10)));
    EXPECT_EQ(o.Colour("Date"), plain);
}

TEST_F(WindowVessaManagerTest, TheDhcpChoiceByChangeOnlyForModelsWithDhcpByDoubleClickAlways)
{
    SController wexo = Tessor("10.77.1.6", 6);
    wexo.model = 4;
    struct Case
    {
        SController controller;
        bool byChange;
        bool offered;
    };
    // The same controller is tried both ways. Model 0 gets the DHCP choice only through the double
    // click, model 4 through both.
    const Case cases[] = {
        {Brendix1({1, 20, 0}), true, false},
        {Brendix1({1, 20, 0}), false, true},
        {wexo, true, true},
        {wexo, false, true},
    };
    for (const Case& c : cases) {
        o.Controllers({c.controller});
        o.Select({0});
        // Change works on the cell picked beforehand, while the double click's path names the
        // controller and row itself and needs no picked cell.
        if (c.byChange) {
            o.PickCell("IP Address");
            o.Click(o.window->GetChangeButton());
        } else {
            o.window->EditProperty(o.Vessa(0), o.Row("IP Address"), false);
        }
        CDialogIpAndSubnet* dialog = o.window->GetAddressDialog();
        ASSERT_NE(dialog, nullptr);
        // A dialog without a mode selector and one whose selector is hidden both count as not
        // offering the choice. The null check has to come first.
        EXPECT_EQ(dialog->GetModeSelector() != nullptr && dialog->GetModeSelector()->IsVisible(), c.offered)
            << c.controller.model << (c.byChange ? " by Change" : " by double click");
        // Close(2) dismisses a dialog and Close(1) confirms it, throughout these tests.
        o.Close(2);
        EXPECT_EQ(o.window->GetAddressDialog(), nullptr);
    }
    // Checked once after the loop, this covers all four dismissed dialogs.
    EXPECT_TRUE(o.Posted().empty());
}

TEST_F(WindowVessaManagerTest, ChangeWorksOnlyOnEditableCells)
{
    o.Controllers({Tessor("10.77.1.3", 1)});
    o.Select({0});
    const std::pair<const char*, bool> cells[] = {{"IP Address", true}, {"Label", true}, {"Art-Net Destination", true},
                                                  {"Router", true},    {"Serial", false}, {"Time", false},
                                                  {"MAC Address", false}};
    for (const auto& [name, editable] : cells) {
        // The button follows the picked cell, so each pick has to update it while the selection
        // stays the same. The order ends with cells that cannot be edited, so the button also has
        // to switch off again.
        o.PickCell(name);
        EXPECT_EQ(o.window->GetChangeButton()->IsEnabled(), editable) << name;
    }
}

TEST_F(WindowVessaManagerTest, ALabelGoesToEverySelectedControllerStillListed)
{
    o.Controllers({Tessor("10.77.1.3", 1), Tessor("10.77.1.5", 2)});
    o.Select({0, 1});
    // A double click with two selected does nothing; Change edits.
    o.PickCell("Label");
    o.Click(o.window->GetChangeButton());
    ASSERT_NE(o.window->GetLabelDialog(), nullptr);
    o.window->GetLabelDialog()->SetText("Stage Left");
    o.Close(1);
    EXPECT_EQ(o.window->GetLabelDialog(), nullptr);
    // One command goes out per controller, in the order of the selection, with the text in quotes
    // because it contains a space.
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/16@0 \"Stage Left\"", "94/16@1 \"Stage Left\""}));
}

TEST_F(WindowVessaManagerTest, AConfirmedDialogActsOnTheControllersItWasOpenedFor)
{
    o.Controllers({Tessor("10.77.1.3", 1), Tessor("10.77.1.5", 2), Tessor("10.77.1.7", 3)});
    o.Select({0});
    o.Click(o.window->GetDefaultsButton());
    CDialogMessage* question = o.window->GetDefaultsQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "All user data will be lost.");
    // All three controllers carry the label "Stage", so the address and MAC address are what tells
    // the operator which one is meant.
    EXPECT_EQ(question->GetDetailLabel()->GetText(), "Are you sure? \"Stage\" 10.77.1.3 00:50:C2:00:01:01");

    // While the question is open the first controller goes: the list
    // shrinks from the front and the mirror that stood for it now mirrors
    // the second one, which the operator never confirmed.
    o.window->GetSelection().SetList({o.Vessa(1)});
    // Position 0 now holds the controller with last MAC byte 02 and position 1 the one with 03. A
    // dialog that had remembered a position or a mirror instead of the MAC address would reset
    // 10.77.1.5.
    o.Count(2);
    o.Set(0, Tessor("10.77.1.5", 2));
    o.Set(1, Tessor("10.77.1.7", 3));
    // Drops whatever the changes to the list sent, so that the next check sees only what the
    // confirmation causes.
    o.Posted();
    o.Close(1);
    EXPECT_TRUE(o.Posted().empty());
    // The confirmation is not dropped silently: a message names the controller that is gone, using
    // the details taken when the question was opened.
    ASSERT_NE(o.window->GetGoneMessage(), nullptr);
    EXPECT_EQ(o.window->GetGoneMessage()->GetDetailLabel()->GetText(), "\"Stage\" 10.77.1.3 00:50:C2:00:01:01");
    o.Close(1);

    // The same question for the controller still there reaches it, at its
    // new position.
    o.Select({1});
    o.Click(o.window->GetDefaultsButton());
    o.Close(1);
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/406@1"}));
}

TEST_F(WindowVessaManagerTest, AStaticAddressSwitchesDhcpOffFirstAndEveryAddressChangeAsks)
{
    SController wexo = Tessor("10.77.1.6", 6);
    wexo.model = 4;
    // The controller has to start with DHCP on, as otherwise choosing a static address would not
    // show the switch being turned off.
    wexo.dhcp = true;
    o.Controllers({wexo});
    o.Select({0});
    o.PickCell("IP Address");
    o.Click(o.window->GetChangeButton());
    CDialogIpAndSubnet* dialog = o.window->GetAddressDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->SetDhcp(false);
    dialog->SetAddress(VessaWindowRig::Ip("10.77.1.9"));
    dialog->SetSubnet(VessaWindowRig::Ip("255.255.255.0"));
    o.Close(1);
    // Nothing yet: a question names the controller first.
    EXPECT_TRUE(o.Posted().empty());
    CDialogMessage* question = o.window->GetConfirmQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "Set IP Address 10.77.1.9, Subnet Mask 255.255.255.0");
    EXPECT_EQ(question->GetDetailLabel()->GetText(), "\"Stage\" 10.77.1.6 00:50:C2:00:01:06");
    o.Close(1);
    // Kept in a variable because reading the commands also clears them, and several checks need
    // the same three.
    const std::vector<std::string> sent = o.Posted();
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "94/627@0 false");
    // The nine characters compared are the command, the position and the space before the
    // argument. The address is then searched for separately, so the rest of the argument's form is
    // left open.
    EXPECT_EQ(sent[1].substr(0, 9), "94/400@0 ");
    EXPECT_NE(sent[1].find("10.77.1.9"), std::string::npos) << sent[1];
    EXPECT_EQ(sent[2].substr(0, 9), "94/402@0 ");
    EXPECT_NE(sent[2].find("255.255.255.0"), std::string::npos) << sent[2];

    // Cancelling the question sends nothing.
    o.Click(o.window->GetChangeButton());
    // The IP Address cell is still picked, so Change opened the same dialog again. With DHCP on,
    // the question mentions no address or subnet mask.
    o.window->GetAddressDialog()->SetDhcp(true);
    o.Close(1);
    ASSERT_NE(o.window->GetConfirmQuestion(), nullptr);
    EXPECT_EQ(o.window->GetConfirmQuestion()->GetMessageLabel()->GetText(), "Switch DHCP on");
    o.Close(2);
    EXPECT_TRUE(o.Posted().empty());
    EXPECT_EQ(o.window->GetConfirmQuestion(), nullptr);
}

TEST_F(WindowVessaManagerTest, TheRouterAsksAndIsSent)
{
    o.Controllers({Tessor("10.77.1.3", 1)});
    o.Select({0});
    o.PickCell("Router");
    o.Click(o.window->GetChangeButton());
    ASSERT_NE(o.window->GetRouterDialog(), nullptr);
    o.window->GetRouterDialog()->SetAddress(VessaWindowRig::Ip("10.77.1.254"));
    o.Close(1);
    ASSERT_NE(o.window->GetConfirmQuestion(), nullptr);
    // The first Close(1) confirmed the address and opened the question; this one answers the
    // question, and only then is the router sent.
    o.Close(1);
    const std::vector<std::string> sent = o.Posted();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 9), "94/416@0 ");
    EXPECT_NE(sent[0].find("10.77.1.254"), std::string::npos);
}

TEST_F(WindowVessaManagerTest, TheArtNetDestinationIsCheckedAndSent)
{
    o.Controllers({Tessor("10.77.1.3", 1)});
    o.Select({0});
    o.PickCell("Art-Net Destination");
    o.Click(o.window->GetChangeButton());
    CDialogString* dialog = o.window->GetArtnetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetText(), "0.0.0.0");
    for (const auto& [text, valid] : std::vector<std::pair<std::string, bool>>{
             {"10.77.1.255", true}, {"10.77.1", false}, {"10.77.1.256", false}, {"", false}, {"2.0.0.1", true}}) {
        dialog->SetText(text);
        EXPECT_EQ(dialog->GetOkButton()->IsEnabled(), valid) << text;
    }
    o.Close(1);
    EXPECT_EQ(o.window->GetArtnetDialog(), nullptr);
    const std::vector<std::string> sent = o.Posted();
    // One confirmation was enough: unlike the address and the router, this value is sent without a
    // further question.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, 9), "94/614@0 ");
    EXPECT_NE(sent[0].find("2.0.0.1"), std::string::npos) << sent[0];
}

TEST_F(WindowVessaManagerTest, CalibrationQuestionsComeOneAfterAnotherEachForItsController)
{
    o.Controllers({Tessor("10.77.1.3", 1), Tessor("10.77.1.5", 2)});
    // All four numbers differ, so a question that mixed up the controllers or swapped calibration
    // and drift would show a wrong text.
    o.Answer(0, ECommand::ccGetCalibration, CArgument::CArgumentOfFloat(1.5f));
    o.Answer(0, ECommand::ccGetDrift, CArgument::CArgumentOfFloat(-0.25f));
    o.Answer(1, ECommand::ccGetCalibration, CArgument::CArgumentOfFloat(2.0f));
    o.Answer(1, ECommand::ccGetDrift, CArgument::CArgumentOfFloat(0.75f));
    o.Select({1, 0});
    // Both controllers' values arrive; the second one's first.
    o.Notice(1, NOTIFY_CLOCK_MEASURED);
    o.Notice(0, NOTIFY_CLOCK_MEASURED);
    // The second controller's question is already waiting for an answer at this point, and a
    // repeated notice must not queue another one for it.
    o.Notice(1, NOTIFY_CLOCK_MEASURED);
    o.Posted();
    CDialogMessage* question = o.window->GetCalibrationQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "Current calibration value is 2.00%");
    EXPECT_EQ(question->GetDetailLabel()->GetText(), "Recommended calibration value is 0.75%");
    o.Close(1);
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/419@1"}));
    // Confirming the first question brings up the next, so the pointer has to be fetched again.
    question = o.window->GetCalibrationQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "Current calibration value is 1.50%");
    EXPECT_EQ(question->GetDetailLabel()->GetText(), "Recommended calibration value is -0.25%");
    o.Close(1);
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/419@0"}));
    // The repeated notice of the second asked nothing more.
    EXPECT_EQ(o.window->GetCalibrationQuestion(), nullptr);
    // After the last answer the window must be free of any dialog, not just of calibration
    // questions.
    EXPECT_EQ(o.window->GetModalChild(), nullptr);
}

TEST_F(WindowVessaManagerTest, TheCalibrationButtonEndsAMeasurementAndTheQuestionFollowsTheValuesThatComeAfter)
{
    o.Controllers({Tessor("10.77.1.3", 1, 3)});
    o.Select({0});
    // In state 3 the button measures again, which ends the measurement.
    o.Click(o.window->GetCalibrationButton());
    // This is the same command the button sends to an idle controller; the controller's state
    // decides whether it starts or ends a measurement.
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/414@0"}));

    // The engine's notice comes before the mirror has asked for the values.
    o.Notice(0, NOTIFY_DRIFT);
    o.Notice(0, NOTIFY_CLOCK_MEASURED);
    o.Posted();
    CDialogMessage* question = o.window->GetCalibrationQuestion();
    ASSERT_NE(question, nullptr);
    // No drift has been answered yet, so the question opens with 0.00% and must not wait for the
    // value.
    EXPECT_EQ(question->GetDetailLabel()->GetText(), "Recommended calibration value is 0.00%");
    // The dialog stays open while the answers come in, and the texts are read through the same
    // pointer afterwards, so the window has to update the existing question.
    o.Answer(0, ECommand::ccGetDrift, CArgument::CArgumentOfFloat(-0.25f));
    o.Answer(0, ECommand::ccGetCalibration, CArgument::CArgumentOfFloat(0.5f));
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "Current calibration value is 0.50%");
    EXPECT_EQ(question->GetDetailLabel()->GetText(), "Recommended calibration value is -0.25%");
    o.Close(1);
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/419@0"}));
}

TEST_F(WindowVessaManagerTest, ButtonsSendToEverySelectedControllerOrTheFirst)
{
    o.Controllers({Tessor("10.77.1.3", 1), Tessor("10.77.1.5", 2)});
    o.Select({1, 0});
    o.Click(o.window->GetBlinkButton());
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/367@1", "94/367@0"}));
    o.Click(o.window->GetBrowseButton());
    // Browsing opens a single page, for the first selected controller only, and sends no command
    // to the engine.
    EXPECT_EQ(o.urls, (std::vector<std::string>{"http://10.77.1.5"}));
    EXPECT_TRUE(o.Posted().empty());
    o.Select({0});
    o.Click(o.window->GetDateTimeButton());
    const std::vector<std::string> sent = o.Posted();
    // A single press sends two commands to the one selected controller, and the checks below fix
    // their order.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].substr(0, 9), "94/377@0 ") << sent[0];
    EXPECT_EQ(sent[1].substr(0, 9), "94/199@0 ") << sent[1];
    o.Click(o.window->GetCalibrationButton());
    EXPECT_EQ(o.Posted(), (std::vector<std::string>{"94/414@0"}));
}

TEST_F(WindowVessaManagerTest, AnAnswerGrowsThePropertyListAndAReleasedControllerLeavesTheSelection)
{
    SController silent = Tessor("10.77.1.3", 1);
    silent.answered = false;
    o.Controllers({silent, Tessor("10.77.1.5", 2)});
    // Both are idle Tessors with one firmware: the first one's rows.
    o.Select({0, 1});
    EXPECT_EQ(o.window->GetPropertyGrid()->GetRowCount(), 2u);
    o.Select({0});
    EXPECT_EQ(o.window->GetPropertyGrid()->GetRowCount(), 2u);
    // The selection is not touched again, so the answer by itself has to extend the list from 2
    // rows to 13.
    o.Answer(0, ECommand::ccGetAnswered, CArgument::CArgumentOfBool(true));
    EXPECT_EQ(o.window->GetPropertyGrid()->GetRowCount(), 13u);
    o.Select({0, 1});
    // Cutting the list to one entry removes the controller at position 1 while it is selected. The
    // selection has to drop it as well, or it would keep pointing at a controller that is no
    // longer listed.
    o.Count(1);
    o.Posted();
    EXPECT_EQ(o.window->GetSelection().GetCount(), 1u);
    EXPECT_EQ(o.window->GetDeviceGrid()->GetRowCount(), 1u);
}

} // namespace
