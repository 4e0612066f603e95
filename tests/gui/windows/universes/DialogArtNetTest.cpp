// The Art-Net dialog: which destinations it takes (checked against a model
// of the rules in python3 over the same table), the port-address arrows,
// the keys and the Backspace hold.
#include "gui/windows/universes/DialogArtNet.h"
#include "support/TestFiles.h"

#include "gui/dialogs/DialogIp.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/GuardedScreen.h"
#include "support/RunCommand.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using widget_test::WidgetServices;

namespace {

// The dialog opened in a root area of 1280 by 800, with keys sent to the root rather than to the
// dialog, so that each test also covers the way a key takes to the open dialog. Time passes only
// when a test ticks the root itself.
struct Desk
{
    Desk() : root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        dialog = new CDialogArtNet(&root);
        root.OpenDialog(dialog, false);
    }
    // Press and release are separate so that a test can hold a key across ticks. The handled flag
    // is dropped, since the tests judge a key by what it does to the dialog.
    void Down(int key)
    {
        bool handled = false;
        root.KeyDown(key, handled);
    }
    void Up(int key)
    {
        bool handled = false;
        root.KeyUp(key, handled);
    }
    // Press and release with no tick between, so no hold time builds up.
    void Type(int key)
    {
        Down(key);
        Up(key);
    }
    void SetText(const std::string& text)
    {
        // Update is called by hand because no tick runs here, and the tests read the Ok button and
        // the field's colour straight afterwards.
        dialog->GetDestinationField()->SetText(text, false);
        dialog->Update();
    }
    CArea2 root;
    CDialogArtNet* dialog = nullptr;
};

// One destination text and whether it must be accepted. The same row is put to the dialog, to the
// static check and to the python3 model.
struct SDestinationCase {
    const char* text;
    bool valid;
};

// The destinations an operator may type; a port past 65535 would wrap when
// sent and is refused.
const SDestinationCase kDestinations[] = {
    {"2.255.255.255", true},   {"10.1.2.3:6454", true},   {"127.0.0.1", true},        {"10.1.2.3:65535", true},
    {"255.255.255.255", true}, {"0.1.2.3", false},        {"256.1.1.1", false},       {"10.1.2", false},
    {"10.1.2.3:70000", false}, {"10.1.2.3:65536", false}, {"", false},                {"10.1.2.3:", false},
    {"10.1.2.3:123456", false}, {" 10.1.2.3", false},     {"10.1.2.3 ", false},       {"a.b.c.d", false},
};

// The rules written again in python3: the whole text matches one of the two
// expressions, the first octet is not 0 and the port fits in 16 bits.
std::string PythonVerdicts()
{
    // Holds the table, the two expressions and the script for as long as python3 needs them. The
    // expressions come from CDialogIp's own constants, so the model differs from the program only
    // in the code around them.
    const TemporaryFolder folder("artnet-table-");
    const std::filesystem::path& dir = folder.Path();
    {
        // The inner scope closes the table before python3 is started, otherwise its last rows
        // could still sit in the stream's buffer. The other three streams are temporaries and
        // close at the end of their statements.
        std::ofstream table(dir / "table.txt");
        for (const SDestinationCase& c : kDestinations)
            table << c.text << "\n";
        // Written without a line end, since the script reads the whole file as the expression.
        std::ofstream(dir / "plain.txt") << CDialogIp::kAddressPattern;
        std::ofstream(dir / "port.txt") << CDialogIp::kAddressWithPortPattern;
        std::ofstream(dir / "check.py") << "import re,sys\n"
                                           "plain=open(sys.argv[1]).read()\n"
                                           "port=open(sys.argv[2]).read()\n"
                                           "for line in open(sys.argv[3]).read().split('\\n')[:-1]:\n"
                                           "    m=re.fullmatch(plain,line) or re.fullmatch(port,line)\n"
                                           "    ok=bool(m) and int(line.split('.')[0])!=0\n"
                                           "    if ok and ':' in line: ok=int(line.split(':')[1])<=65535\n"
                                           "    print(1 if ok else 0)\n";
    }
    std::string out;
    // EXPECT and not ASSERT, because the function returns a value. If the command fails, the
    // comparison in the calling test shows what output there was.
    EXPECT_TRUE(RunCommand("python3 " + (dir / "check.py").string() + " " + (dir / "plain.txt").string() + " " +
                               (dir / "port.txt").string() + " " + (dir / "table.txt").string(),
                           &out));
    return out;
}

// Works in two legs: the dialog is compared with the table's verdicts, and the table's verdicts
// with python3's. Together they tie the dialog to the model.
TEST(DialogArtNet, DestinationsFollowTheRulesWhateverEnabledSays)
{
    WidgetServices services;
    Desk desk;
    const CColourRgba red(255, 0, 0, 255);
    std::string ours;
    // Both rounds expect the same verdicts, because clearing "Enabled" must not change which texts
    // are valid.
    for (bool enabled : {true, false}) {
        desk.dialog->SetEnabled(enabled);
        for (const SDestinationCase& c : kDestinations) {
            desk.SetText(c.text);
            EXPECT_EQ(desk.dialog->GetOkButton()->IsEnabled(), c.valid) << c.text << " enabled " << enabled;
            // The field's dim colour must be red exactly when the text is refused, so a valid text
            // after a refused one must also lose the red.
            EXPECT_EQ(desk.dialog->GetDestinationField()->GetDimColour() == red, !c.valid) << c.text;
            EXPECT_EQ(CDialogArtNet::IsValidDestination(c.text), c.valid) << c.text;
            // Collected in the first round only, since python3 judges each row once. The sixteen
            // rows give five lines of 1 and then eleven of 0.
            if (enabled)
                ours += c.valid ? "1\n" : "0\n";
        }
    }
    EXPECT_EQ(ours, PythonVerdicts());

    // A typed port travels with the destination; the field shows no port.
    desk.SetText("10.1.2.3:6454");
    // The octets 10, 1, 2, 3 from the highest byte down: 0A 01 02 03.
    EXPECT_EQ(desk.dialog->GetDestination().GetHostOrder(), 0x0A010203u);
    EXPECT_EQ(desk.dialog->GetDestination().GetPort(), 6454u);
    desk.SetText("10.1.2.3:70000");
    EXPECT_EQ(desk.dialog->GetDestination().GetHostOrder(), 0u);
    CIpAddress preset;
    preset.SetHostOrder(0x02000001u);
    preset.SetPort(6454);
    desk.dialog->SetDestination(preset);
    EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "2.0.0.1");
}

// The port address is one byte: the subnet in the upper four bits, the universe in the lower four,
// shown in decimal as "subnet.universe". Each half wraps by itself without a carry, so universe up
// from 0x3F gives 0x30 and not 0x40, and subnet down from 0x05 gives 0xF5, shown as 15.5.
TEST(DialogArtNet, ArrowsStepSubnetAndUniverseEachWithinItsFourBits)
{
    WidgetServices services;
    Desk desk;
    desk.dialog->SetEnabled(true);
    struct SStep {
        std::uint8_t from;
        CAreaButtonSoft* button;
        std::uint8_t to;
        const char* shown;
    };
    const SStep steps[] = {
        {0x0F, desk.dialog->GetUniverseUpButton(), 0x00, "0.0"},
        {0x3F, desk.dialog->GetUniverseUpButton(), 0x30, "3.0"},
        {0x30, desk.dialog->GetUniverseDownButton(), 0x3F, "3.15"},
        {0x05, desk.dialog->GetSubnetDownButton(), 0xF5, "15.5"},
        {0xF5, desk.dialog->GetSubnetUpButton(), 0x05, "0.5"},
        {0x12, desk.dialog->GetSubnetUpButton(), 0x22, "2.2"},
    };
    for (const SStep& s : steps) {
        // Each row sets its own start, so a failed row does not spoil the next.
        desk.dialog->SetPortAddress(s.from);
        s.button->SimulatePress();
        s.button->SimulateRelease();
        EXPECT_EQ(desk.dialog->GetPortAddress(), s.to) << int(s.from);
        EXPECT_EQ(desk.dialog->GetPortField()->GetText(), s.shown) << int(s.from);
    }
    // The arrow keys work the universe arrows.
    desk.dialog->SetPortAddress(0x1F);
    desk.Type(SDLK_UP);
    EXPECT_EQ(desk.dialog->GetPortAddress(), 0x10);
    desk.Type(SDLK_DOWN);
    EXPECT_EQ(desk.dialog->GetPortAddress(), 0x1F);
    // Cleared, the presets and arrows are disabled; Ok still follows the text.
    desk.dialog->SetEnabled(false);
    EXPECT_FALSE(desk.dialog->GetUniverseUpButton()->IsEnabled());
    EXPECT_FALSE(desk.dialog->GetPresetButton(1)->IsEnabled());
    desk.dialog->SetEnabled(true);
    desk.dialog->GetPresetButton(1)->SimulatePress();
    desk.dialog->GetPresetButton(1)->SimulateRelease();
    EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "2.255.255.255");
    EXPECT_TRUE(desk.dialog->GetOkButton()->IsEnabled());
}

TEST(DialogArtNet, TypingBackspaceHoldReturnAndEscape)
{
    WidgetServices services;
    Desk desk;
    desk.dialog->SetEnabled(true);
    // Starts from an empty field, so that the text checked below comes from the keys alone.
    desk.SetText("");
    for (int key : {SDLK_1, SDLK_0, SDLK_PERIOD, SDLK_1, SDLK_PERIOD, SDLK_2, SDLK_PERIOD, SDLK_3})
        desk.Type(key);
    EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "10.1.2.3");
    EXPECT_TRUE(desk.dialog->GetOkButton()->IsEnabled());

    // Held for a second, Backspace empties the field once.
    desk.Down(SDLK_BACKSPACE);
    // The press itself removes one character at once; emptying the field is a second effect of the
    // same hold.
    EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "10.1.2.");
    // Nine ticks make 0.9 seconds, just short of the limit, and the next 0.15 makes 1.05. Neither
    // check sits on exactly one second, where rounding could decide.
    for (int i = 0; i < 9; ++i)
        desk.root.Tick(0.1);
    EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "10.1.2.");
    desk.root.Tick(0.15);
    EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "");
    // Backspace is still down here. The 5 must survive two more seconds, which shows that one hold
    // empties the field a single time.
    desk.Type(SDLK_5);
    desk.root.Tick(2.0);
    EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "5");
    desk.Up(SDLK_BACKSPACE);

    // Cleared, typing leaves the field alone.
    desk.dialog->SetEnabled(false);
    desk.Type(SDLK_7);
    EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "5");

    // Return with an invalid text does not close; Escape cancels.
    desk.Type(SDLK_RETURN);
    // The tick gives the dialog the chance to close. It must still be the root's modal child,
    // since "5" is no address.
    desk.root.Tick(0.04);
    EXPECT_EQ(desk.root.GetModalChild(), desk.dialog);
    desk.Type(SDLK_ESCAPE);
    EXPECT_EQ(desk.dialog->GetDialogResult(), 2);
}

// A held key repeats its press: the repeats neither restart the hold nor
// stop it emptying the field after a second, with output on or off.
TEST(DialogArtNet, BackspaceHeldWithTheKeyRepeatingEmptiesTheFieldAfterASecond)
{
    for (const bool enabled : {false, true}) {
        WidgetServices services;
        Desk desk;
        desk.dialog->SetEnabled(true);
        // Long enough, at 65 characters, that ten single deletions cannot empty it. An empty field
        // at the end can then only come from the hold.
        desk.SetText("10.1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23.24");
        desk.dialog->SetEnabled(enabled);
        // Taken after the flag is set, as the length from which the deletions are counted.
        const std::string before = desk.dialog->GetDestinationField()->GetText();
        desk.Down(SDLK_BACKSPACE);
        for (int i = 0; i < 9; ++i) {
            desk.root.Tick(0.1);
            // A further press without a release stands for the keyboard's repeat.
            desk.Down(SDLK_BACKSPACE);
        }
        EXPECT_FALSE(desk.dialog->GetDestinationField()->GetText().empty()) << enabled;
        // Enabled, the first press and nine repeats remove ten characters. Cleared, they remove
        // none, though the hold below still empties the field.
        EXPECT_EQ(desk.dialog->GetDestinationField()->GetText().size() + (enabled ? 10 : 0), before.size()) << enabled;
        // This is 1.05 seconds after the first press but only 0.15 after the last repeat, so a
        // repeat that restarted the hold would leave text behind.
        desk.root.Tick(0.15);
        EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "") << enabled;
        desk.Up(SDLK_BACKSPACE);
    }
}

// The result stays 0 while the key is down and is set on release: 1 confirms, 2 cancels. The text
// must come through unchanged, so none of these keys may edit the field.
TEST(DialogArtNet, ReturnAndKeypadEnterConfirmEscapeCancels)
{
    const std::pair<int, std::int32_t> cases[] = {{SDLK_RETURN, 1}, {SDLK_KP_ENTER, 1}, {SDLK_ESCAPE, 2}};
    for (const auto& [key, result] : cases) {
        // A new dialog for each key, since a result once set would hide what the next key does.
        WidgetServices services;
        Desk desk;
        desk.dialog->SetEnabled(true);
        desk.SetText("10.1.2.3");
        desk.Down(key);
        EXPECT_EQ(desk.dialog->GetDialogResult(), 0) << key;
        desk.Up(key);
        EXPECT_EQ(desk.dialog->GetDialogResult(), result) << key;
        EXPECT_EQ(desk.dialog->GetDestinationField()->GetText(), "10.1.2.3") << key;
    }
}

} // namespace
