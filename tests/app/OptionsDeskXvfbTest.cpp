// The options from the desk's screen on a real X server, as an operator
// uses them, on a show of four dimmers sending Art-Net to this machine:
// F12 and F3 for the file page, the show saved as "rig" by typing and two
// Returns, cleared with "New" and OK, opened again with a double click on
// rig.xml, then driven from the command line and read on the wire. Then F1
// and "Deutsch" relabel the tabs, F2 forwards OSC to a port oscdump listens
// on and picks Art-Net timecode, and F4 shows the edition and version.
// Every step is typed or clicked with xdotool; the run lives in a network
// namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App.h"
#include "app/App2.h"
#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/files/DialogFile.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/options/GroupTimecodeSource.h"
#include "gui/windows/options/ViewOptionsGeneral.h"
#include "gui/windows/options/WindowOptionsAbout.h"
#include "gui/windows/options/WindowOptionsComm.h"
#include "gui/windows/options/WindowOptionsCommOsc.h"
#include "gui/windows/options/WindowOptionsCommTimecode.h"
#include "gui/windows/options/WindowOptionsFile.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/files/PrxFile.h"
#include "proxy/files/PrxFileBrowser.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/network/PrxOscManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/timecode/PrxTimecodeManager.h"
#include "support/RunCommand.h"
#include "utils/net/AddressTexts.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_OPTIONS_DESK_UNDER_XVFB";

const std::string kShow = desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers());

using desktest::DeskRun;

// The first eight levels of Art-Net universe 0 are the four dimmers'
// coarse and fine bytes.
bool ArtNetShows(nettest::LiveFields& live, std::vector<int>& newest, const std::vector<int>& wanted)
{
    for (const std::string& line : live.NewLines()) {
        std::vector<int> levels = desktest::ArtNetLevels(line, wanted.size());
        if (!levels.empty())
            newest = levels;
    }
    return newest == wanted;
}

void UseTheOptions()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxCommandLine* line = hub->GetCommandLine();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CPrxOptions* options = hub->GetOptions();
    CPrxFileBrowser* browser = hub->GetFileBrowser();
    ASSERT_TRUE(desk.RunUntil([&] { return fixtures->GetCount(false) == 4 && line->GetCount() > 1; }))
        << fixtures->GetCount(false) << " fixtures";
    CAreaDisplay* display = desk.main->GetDisplay();
    auto* filePage = WindowOf<CWindowOptionsFile>(display, "CWindowOptionsFile");
    auto* general = WindowOf<CViewOptionsGeneral>(display, "CViewOptionsGeneral");
    auto* comm = WindowOf<CWindowOptionsComm>(display, "CWindowOptionsComm");
    auto* about = WindowOf<CWindowOptionsAbout>(display, "CWindowOptionsAbout");
    ASSERT_TRUE(filePage && general && comm && about);
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    // F12, F3: the file page.
    ASSERT_TRUE(Xdo("key F12"));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key F3"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 27 && filePage->IsVisible(); }))
        << "page " << dashboard->GetPage();
    EXPECT_TRUE(desk.RunUntil([&] { return filePage->GetField()->GetText() == options->GetShowFile(); }));

    // "Save as", "rig" and Return twice: the first completes the name.
    const std::filesystem::path rig = desktest::DataFolder() / "rig.xml";
    ASSERT_TRUE(desk.Click(Middle(filePage->GetSaveAsButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return filePage->GetSaveAsDialog() != nullptr; }));
    CDialogFile* saveAs = filePage->GetSaveAsDialog();
    ASSERT_TRUE(desk.RunUntil([&] { return browser->GetPath() == desktest::DataFolder().string(); }))
        << browser->GetPath();
    ASSERT_TRUE(Xdo("type --delay 80 rig"));
    ASSERT_TRUE(desk.RunUntil([&] { return saveAs->GetNameField()->GetText() == "rig"; }))
        << saveAs->GetNameField()->GetText();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return saveAs->GetNameField()->GetText() == "rig.xml"; }));
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return std::filesystem::exists(rig) && options->GetShowFile() == rig.string(); }))
        << options->GetShowFile();
    EXPECT_TRUE(desk.RunUntil([&] { return filePage->GetField()->GetText() == rig.string(); }));
    EXPECT_EQ(filePage->GetOverwriteDialog(), nullptr);
    EXPECT_TRUE(RunCommand("xmllint --noout '" + rig.string() + "' 2>&1"));

    // "New" asks first; Return is its OK.
    ASSERT_TRUE(desk.Click(Middle(filePage->GetNewButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return filePage->GetNewDialog() != nullptr; }));
    desk.Frames(0.3);
    EXPECT_EQ(fixtures->GetCount(false), 4);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return fixtures->GetCount(false) == 0; }));

    // "Open" and a double click on rig.xml.
    ASSERT_TRUE(desk.Click(Middle(filePage->GetOpenButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return filePage->GetOpenDialog() != nullptr; }));
    CDialogFile* open = filePage->GetOpenDialog();
    std::int32_t row = -1;
    ASSERT_TRUE(desk.RunUntil([&] {
        const CPrxFile* entry = browser->FindByName("rig.xml");
        row = entry ? browser->IndexOf(entry) : -1;
        if (!entry || !entry->MatchesFilter() || open->GetGrid()->GetRowCount() != browser->GetCount())
            return false;
        // The folder holds more than the dialog shows at once.
        if (!open->GetGrid()->IsRowVisible(row))
            open->GetGrid()->ScrollToRow(row, true);
        return open->GetGrid()->IsRowVisible(row);
    }));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo(desk.At(CellMiddle(open->GetGrid(), 0, row)) + " click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return fixtures->GetCount(false) == 4; })) << fixtures->GetCount(false);
    EXPECT_EQ(filePage->GetOpenDialog(), nullptr);

    // The reloaded dimmers answer the command line on the wire.
    nettest::LiveFields artNet;
    ASSERT_TRUE(desktest::StartArtNet(artNet));
    ASSERT_TRUE(Xdo("key F1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 25 && general->IsVisible(); }))
        << "page " << dashboard->GetPage();
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> "; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    std::vector<int> newest;
    const std::vector<int> half = {127, 255, 127, 255, 127, 255, 127, 255};
    EXPECT_TRUE(desk.RunUntil([&] { return ArtNetShows(artNet, newest, half); })) << artNet.Log();
    artNet.Stop();

    // "Deutsch" on the general page: the options and the tabs follow.
    std::int32_t german = -1;
    CAreaGrid* languages = general->GetLanguageList();
    for (std::uint32_t i = 0; i < languages->GetRowCount(); ++i) {
        std::string text;
        CColourRgba colour;
        bool marked = false;
        std::vector<CQuorvixImage> icons;
        general->GetLanguageCell(std::int32_t(i), text, colour, marked, icons);
        if (text == "Deutsch")
            german = std::int32_t(i);
    }
    ASSERT_GE(german, 0);
    ASSERT_TRUE(desk.Click(CellMiddle(languages, 0, german)));
    ASSERT_TRUE(desk.RunUntil([&] { return options->GetLanguage() == "Deutsch"; })) << options->GetLanguage();
    EXPECT_TRUE(desk.RunUntil([&] { return display->GetTab(11)->GetText() == "Optionen"; }))
        << display->GetTab(11)->GetText();

    // F2, "OSC & UDP": a forward entry to 127.0.0.1:9100 and "Forward".
    ASSERT_TRUE(Xdo("key F2"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 26 && comm->IsVisible(); }));
    ASSERT_TRUE(desk.Click(Middle(comm->GetTabButton(CWindowOptionsComm::kOsc))));
    CWindowOptionsCommOsc* osc = comm->GetOscPage();
    ASSERT_TRUE(desk.RunUntil([&] { return osc->IsVisible(); }));
    const std::uint32_t entries = options->GetOscForwardCount();
    ASSERT_TRUE(desk.Click(Middle(osc->GetPlusButton(CWindowOptionsCommOsc::kOsc))));
    ASSERT_TRUE(desk.RunUntil([&] {
        return options->GetOscForwardCount() == entries + 1 &&
               osc->GetList(CWindowOptionsCommOsc::kOsc)->GetRowCount() == entries + 1;
    }));
    CAreaGrid* oscList = osc->GetList(CWindowOptionsCommOsc::kOsc);
    ASSERT_TRUE(Xdo(desk.At(CellMiddle(oscList, 0, std::int32_t(entries))) + " click --repeat 2 --delay 60 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return osc->GetAddressDialog() != nullptr; }));
    CDialogIp* address = osc->GetAddressDialog();
    ASSERT_TRUE(Xdo("keydown BackSpace"));
    desk.RunUntil([&] { return address->GetField()->GetText().empty(); }, 4.0);
    ASSERT_TRUE(Xdo("keyup BackSpace"));
    ASSERT_TRUE(Xdo("type --delay 60 127.0.0.1:9100"));
    ASSERT_TRUE(desk.RunUntil([&] { return address->GetField()->GetText() == "127.0.0.1:9100"; }))
        << address->GetField()->GetText();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] {
        return FormatIpv4WithPort(options->GetOscForwardAddress(entries)) == "127.0.0.1:9100";
    }));
    if (!options->GetForwardOsc()) {
        ASSERT_TRUE(desk.Click(Middle(osc->GetForwardBox(CWindowOptionsCommOsc::kOsc))));
    }
    ASSERT_TRUE(desk.RunUntil([&] { return options->GetForwardOsc(); }));
    // A message to the desk's OSC port comes out at 9100.
    const std::filesystem::path dump = std::filesystem::path(std::getenv("HOME")) / "oscdump.txt";
    std::string dumper;
    ASSERT_TRUE(RunCommand("timeout 30 oscdump -L 9100 > '" + dump.string() + "' 2>&1 & echo $!", &dumper));
    desk.Frames(0.5);
    // The page shows the port the desk listens on.
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetOscManager()->GetPort() != 0 &&
               osc->GetPortField(1)->GetText() == std::to_string(hub->GetOscManager()->GetPort());
    })) << osc->GetPortField(1)->GetText();
    const std::string port = std::to_string(hub->GetOscManager()->GetPort());
    bool forwarded = false;
    for (int attempt = 0; attempt < 20 && !forwarded; ++attempt) {
        RunCommand("oscsend 127.0.0.1 " + port + " /stagorin/test i 42 2>&1");
        forwarded = desk.RunUntil(
            [&] { return ReadWholeFile(dump).find("/stagorin/test") != std::string::npos; }, 0.5);
    }
    EXPECT_TRUE(forwarded) << "port " << port << ", " << hub->GetOscManager()->GetReceivedCount() << " received, "
                           << hub->GetOscManager()->GetSentCount() << " sent: " << ReadWholeFile(dump);
    // Only the listener this test started.
    if (dumper.find_first_not_of("0123456789\n") == std::string::npos && !dumper.empty())
        RunCommand("kill " + dumper.substr(0, dumper.find('\n')) + " 2>/dev/null; true");

    // "Timecode", "Art-Net": the engine listens to Art-Net timecode.
    ASSERT_TRUE(desk.Click(Middle(comm->GetTabButton(CWindowOptionsComm::kTimecode))));
    CWindowOptionsCommTimecode* timecode = comm->GetTimecodePage();
    ASSERT_TRUE(desk.RunUntil([&] { return timecode->IsVisible(); }));
    ASSERT_TRUE(desk.Click(Middle(timecode->GetGroup()->GetButton(3))));
    EXPECT_TRUE(desk.RunUntil([&] { return hub->GetTimecodeManager()->GetSource() == 3; }));

    // F4: the edition, the version and the system.
    ASSERT_TRUE(Xdo("key F4"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 28 && about->IsVisible(); }));
    const std::vector<CWindowOptionsAbout::SLine> lines = about->GetLines();
    std::string edition = CApp::GetEditionName();
    for (char& c : edition)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(lines[0].text, edition + " VERSION 1.4.39");
    EXPECT_EQ(lines[1].text, "FOR LINUX");
}

TEST(OptionsDeskXvfb, SavesClearsOpensAndSetsOptionsFromTheScreen)
{
    DriveTheDeskUnderXvfb(kChildFlag, "options-desk-xvfb-", "1280x800x24", "OptionsDeskXvfb.*", true, UseTheOptions);
}

} // namespace
