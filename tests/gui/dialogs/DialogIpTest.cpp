/*
 * Checks the IPv4 entry dialogs, from the address patterns to the state of Ok. A table of sample
 * strings goes through CDialogIp's own matcher, Python's re module and grep -P, and all three must
 * give the same list of ones and zeros. The other tests fill the fields directly, press the octet
 * buttons or send keys through a root area, then read the field text, colours, focus, Ok state and
 * dialog result. The pattern test runs external commands, so python3 and a grep that supports -P
 * have to be installed.
 */
#include "gui/dialogs/DialogIp.h"
#include "support/TestFiles.h"
#include "gui/dialogs/DialogIpAndSubnet.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaRadio.h"

#include "gui/widgets/GuardedScreen.h"
#include "support/RunCommand.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

// Holds just the root area; each test puts its own dialogs into it and declares its WidgetServices
// first, so that they outlive the areas.
struct Desk
{
    Desk() : root(nullptr, false, 1280, 800) { root.SetVisible(true); }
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
    void Type(int key)
    {
        Down(key);
        Up(key);
    }
    CArea2 root;
};

// Order matters: the pattern test ends with an expected list that has one digit per entry, so a
// new entry needs a new digit there. Entries must not contain a single quote, because they are put
// between single quotes in a shell command.
const std::vector<std::string> kTable = {"192.168.1.10", "192.168.1.10:8000", "0.1.2.3",    "256.1.1.1",
                                         "1.2.3",        "01.2.3.4",          "10.0.0.1:70000", "10.0.0.1:",
                                         "0.0.0.0:0",    "255.255.255.255",   "1.2.3.4:65535"};

// Which table entries a reference tool finds matching as a whole, one 0 or 1 per line.
std::string ReferenceMatches(const std::string& tool, const std::string& pattern)
{
    const TemporaryFolder folder("ip-table-");
    const std::filesystem::path& dir = folder.Path();
    {
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before a tool reads it.
        std::ofstream(dir / "table.txt") << [] {
            std::string all;
            for (const std::string& t : kTable)
                all += t + "\n";
            return all;
        }();
        // Passing the pattern in a file spares it from shell quoting. No newline is added, since
        // the script reads the whole file as the pattern and would then demand that newline in
        // every entry.
        std::ofstream(dir / "pattern.txt") << pattern;
    }
    std::string out;
    if (tool == "python3") {
        const std::string script = "import re,sys\n"
                                   "p=open(sys.argv[1]).read()\n"
                                   "for line in open(sys.argv[2]).read().splitlines():\n"
                                   "    print(1 if re.fullmatch(p, line) else 0)\n";
        std::ofstream(dir / "match.py") << script;
        EXPECT_TRUE(RunCommand("python3 " + (dir / "match.py").string() + " " + (dir / "pattern.txt").string() +
                                   " " + (dir / "table.txt").string(),
                               &out));
    } else {
        for (const std::string& t : kTable) {
            // With -q grep prints nothing and answers through its exit status, so it runs once per
            // entry, and the line is written here in the same form the script prints.
            const bool matched = RunCommand("printf '%s\\n' '" + t + "' | grep -P -x -q -f " +
                                            (dir / "pattern.txt").string());
            out += matched ? "1\n" : "0\n";
        }
    }
    return out;
}

std::string OurMatches(bool withPort)
{
    std::string out;
    for (const std::string& t : kTable)
        out += CDialogIp::MatchesPattern(t, withPort) ? "1\n" : "0\n";
    return out;
}

TEST(IpPatterns, AgreeWithPythonAndGrep)
{
    for (bool withPort : {false, true}) {
        const std::string pattern = withPort ? CDialogIp::kAddressWithPortPattern : CDialogIp::kAddressPattern;
        const std::string ours = OurMatches(withPort);
        EXPECT_EQ(ours, ReferenceMatches("python3", pattern)) << withPort;
        EXPECT_EQ(ours, ReferenceMatches("grep", pattern)) << withPort;
    }
    EXPECT_EQ(OurMatches(false), "1\n0\n1\n0\n0\n1\n0\n0\n0\n1\n0\n");
}

TEST(DialogIp, OkFollowsTheAddressRules)
{
    WidgetServices services;
    Desk desk;
    // Both dialogs are added as plain children and not opened, so each sample can be tried in the
    // two side by side.
    auto* plain = CDialogIp::CreateInto(&desk.root, false);
    desk.root.AddChild(plain);
    auto* port = CDialogIp::CreateInto(&desk.root, true);
    desk.root.AddChild(port);
    struct Case
    {
        const char* text;
        bool plainValid;
        bool portValid;
    };
    const Case cases[] = {
        {"192.168.1.10", true, true},       {"192.168.1.10:8000", false, true}, {"0.1.2.3", false, false},
        {"256.1.1.1", false, false},        {"1.2.3", false, false},            {"10.0.0.1:70000", false, false},
        {"10.0.0.1:65535", false, true},    {"10.0.0.1:", false, false},        {"0.0.0.0:0", false, false},
        {"01.2.3.4", true, true},
    };
    const CColourRgba red(255, 0, 0, 255);
    for (const Case& c : cases) {
        plain->GetField()->SetText(c.text, false);
        plain->Validate();
        port->GetField()->SetText(c.text, false);
        port->Validate();
        EXPECT_EQ(plain->GetOkButton()->IsEnabled(), c.plainValid) << c.text;
        EXPECT_EQ(port->GetOkButton()->IsEnabled(), c.portValid) << c.text;
        // Compares two booleans, so red must appear for each invalid text and be gone again for
        // each valid one.
        EXPECT_EQ(plain->GetField()->GetDimColour() == red, !c.plainValid) << c.text;
    }
    port->AllowUnspecified();
    port->GetField()->SetText("0.0.0.0:0", false);
    port->Validate();
    EXPECT_TRUE(port->GetOkButton()->IsEnabled());
}

TEST(DialogIp, OctetButtonsAndArrowKeysStepWithWrapping)
{
    WidgetServices services;
    Desk desk;
    auto* dialog = CDialogIp::CreateInto(&desk.root, false);
    desk.root.OpenDialog(dialog, false);
    CIpAddress address;
    ASSERT_TRUE(address.Parse("10.0.0.255"));
    dialog->SetAddress(address);
    // Octets count from 1 at the left, so 4 is the last. Stepping 255 up wraps to 0 and carries
    // nothing into the third octet.
    dialog->GetUpButton(4)->SimulatePress();
    dialog->GetUpButton(4)->SimulateRelease();
    EXPECT_EQ(dialog->GetField()->GetText(), "10.0.0.0");
    ASSERT_TRUE(address.Parse("1.2.3.4"));
    dialog->SetAddress(address);
    // Stepping is not held back by the address rules: the first octet may go down to 0, and Ok is
    // then disabled.
    dialog->GetDownButton(1)->SimulatePress();
    dialog->GetDownButton(1)->SimulateRelease();
    EXPECT_EQ(dialog->GetField()->GetText(), "0.2.3.4");
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    dialog->GetField()->SetText("", false);
    desk.Type(SDLK_UP);
    EXPECT_EQ(dialog->GetField()->GetText(), "0.0.0.1");
    desk.Type(SDLK_DOWN);
    desk.Type(SDLK_DOWN);
    EXPECT_EQ(dialog->GetField()->GetText(), "0.0.0.255");
    desk.Type(SDLK_ESCAPE);
    EXPECT_EQ(dialog->GetDialogResult(), 2);

    auto* withPort = CDialogIp::CreateInto(&desk.root, true);
    desk.root.OpenDialog(withPort, false);
    desk.Type(SDLK_UP);
    // With a port the step writes the port as well, as 0 when none was entered.
    EXPECT_EQ(withPort->GetField()->GetText(), "0.0.0.1:0");
}

TEST(DialogIpAndSubnet, StaticModeChecksBothFieldsAndDhcpTakesAnything)
{
    WidgetServices services;
    Desk desk;
    // The first flag decides whether the mode selector is shown; the Tab test passes false and
    // finds it hidden.
    auto* dialog = CDialogIpAndSubnet::CreateInto(&desk.root, true, false);
    desk.root.OpenDialog(dialog, false);
    EXPECT_TRUE(dialog->GetModeSelector()->IsVisible());
    CIpAddress address, mask;
    ASSERT_TRUE(address.Parse("192.168.1.5"));
    ASSERT_TRUE(mask.Parse("255.255.255.0"));
    dialog->SetAddress(address);
    dialog->SetSubnet(mask);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    struct Case
    {
        const char* address;
        const char* subnet;
        bool ok;
    };
    for (const Case& c : {Case{"192.168.1.5", "255.0.255.0", false}, Case{"0.1.2.3", "255.255.0.0", false},
                          Case{"10.1.2.3", "255.255.0.0", true}, Case{"10.1.2.3", "255.255.255.255", true},
                          Case{"10.1.2.3:80", "255.0.0.0", false}, Case{"10.1.2", "255.0.0.0", false}}) {
        dialog->GetAddressField()->SetText(c.address, false);
        dialog->GetSubnetField()->SetText(c.subnet, false);
        // Checked after both fields are set, since in between a new address stands beside the
        // previous row's mask.
        EXPECT_EQ(dialog->GetOkButton()->IsEnabled(), c.ok) << c.address << " " << c.subnet;
    }
    dialog->GetSubnetField()->SetText("255.0.255.0", false);
    EXPECT_EQ(dialog->GetSubnetField()->GetTextColour(), CColourRgba(255, 0, 0, 255));
    // The fields still hold 10.1.2 and the broken mask, but DHCP mode ignores both, so Ok is
    // enabled and Return confirms.
    dialog->SetDhcp(true);
    EXPECT_TRUE(dialog->IsDhcp());
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    desk.Type(SDLK_RETURN);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST(DialogIpAndSubnet, TabAlternatesBetweenTheFieldsWithoutASelector)
{
    WidgetServices services;
    Desk desk;
    auto* dialog = CDialogIpAndSubnet::CreateInto(&desk.root, false, false);
    desk.root.OpenDialog(dialog, false);
    EXPECT_FALSE(dialog->GetModeSelector()->IsVisible());
    EXPECT_FALSE(dialog->IsDhcp());
    // Focus is set explicitly, so the test does not depend on where it starts. Two Tabs then show
    // a full round: address, subnet, address.
    dialog->SetFocus(dialog->GetAddressField());
    desk.Type(SDLK_TAB);
    EXPECT_EQ(dialog->GetFocus(), dialog->GetSubnetField());
    desk.Type(SDLK_TAB);
    EXPECT_EQ(dialog->GetFocus(), dialog->GetAddressField());
}

TEST(IpDialogDrawing, BothStayInsideTheirRectangles)
{
    WidgetServices services;
    for (int kind = 0; kind < 2; ++kind) {
        // The casts give both branches the same pointer type, which the conditional operator needs
        // for two unrelated dialog classes.
        CArea2* dialog = kind == 0 ? static_cast<CArea2*>(new CDialogIp(nullptr, true))
                                   : static_cast<CArea2*>(new CDialogIpAndSubnet(nullptr, true, false));
        GuardedScreen screen(dialog->GetWidth(), dialog->GetHeight());
        screen.Place(dialog);
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*dialog), 0) << kind;
    }
}

} // namespace
