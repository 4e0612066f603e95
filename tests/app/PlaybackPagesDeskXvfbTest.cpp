// The playback pages on a real X server, driven as an operator drives them:
// the desk started on four 16-bit dimmers, the cuelists "Chase01" (a chase
// lighting one dimmer a step) and "Look" (two halted cues) and ten fader
// banks, Art-Net to 127.0.0.1. F6 and "Edit" show the grid editor, where
// three cells are picked, assigned "Chase01" and given bundle 5; "Run" and a
// click start a playback, whose chase steps tshark reads on lo; a double
// click on a fader strip block shows the playback window, whose Speed
// fader shortens the steps on the wire, whose right run button goes to the
// next cue, whose properties change a button's function, and whose "Edit
// Cuelist" shows the cuelist page. Each run lives in a network namespace
// of its own.
#include "DeskRun.h"
#include "ShowQuery.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "gui/windows/playbacks/BlockPlayback.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "gui/windows/playbacks/DialogPlaybackFunction.h"
#include "gui/windows/playbacks/ViewPlaybackRun.h"
#include "gui/windows/playbacks/WindowPlayback.h"
#include "gui/windows/playbacks/WindowPlaybackGridEdit.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include "support/RunCommand.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using desktest::Query;

const char* const kChildFlag = "STAGORIN_PLAYBACK_PAGES_DESK_UNDER_XVFB";

// The cue lighting the dimmers whose flags are set, the others dark.
std::string Cue(int number, const std::vector<bool>& lit)
{
    std::string cue = "<cue number=\"" + std::to_string(number) +
                      ".0\" condition=\"Halt\" fade_in=\"00-00-00-00\" fade_out=\"00-00-00-00\">";
    for (bool on : lit)
        cue += std::string("<stream><change attribute=\"Dimmer\"><argument type=\"Float\">") +
               (on ? "1.0000" : "0.0000") + "</argument></change></stream>";
    return cue + "</cue>";
}

std::string Cuelist(const char* label, bool chase, const std::string& cues)
{
    return std::string("<cuelist label=\"") + label + "\" repeat=\"Loop\" precedence=\"HTP\" chase=\"" +
           (chase ? "true" : "false") +
           "\" release_time=\"00-00-00-00\"><targets><target>D1</target><target>D2</target><target>D3</target>"
           "<target>D4</target></targets><cues>" +
           cues + "</cues></cuelist>";
}

std::string Show()
{
    const std::string chase = Cue(1, {true, false, false, false}) + Cue(2, {false, true, false, false}) +
                              Cue(3, {false, false, true, false}) + Cue(4, {false, false, false, true});
    const std::string look = Cue(1, {true, true, false, false}) + Cue(2, {false, false, true, true});
    std::string banks;
    for (int bank = 1; bank <= 10; ++bank)
        banks += "<bank label=\"F" + std::to_string(bank) + "\">" +
                 (bank == 1 ? "<playback index=\"1\" level=\"1.000000\">Look</playback>" : "") + "</bank>";
    return desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers(),
                              "<cuelists>" + Cuelist("Chase01", true, chase) + Cuelist("Look", false, look) +
                                  "</cuelists>\n<playbacks><faders>" + banks +
                                  "</faders><buttons><bank label=\"Buttons\" /></buttons></playbacks>\n");
}

// The point of a grid row's middle in a column, in window coordinates.
CPoint RowPoint(const CAreaGrid* grid, int32_t column, int32_t row)
{
    const CPoint origin = PointIn(grid, 0.0f, 0.0f);
    int32_t x = 3;
    for (int32_t c = 0; c < column; ++c)
        x += grid->GetColumnRect(std::uint32_t(c)).GetWidth();
    x += grid->GetColumnRect(std::uint32_t(column)).GetWidth() / 2;
    const int32_t y = grid->GetScrollbarWidth() + 2 + row * grid->GetRowHeight() + grid->GetRowHeight() / 2;
    return CPoint(origin.GetX() + x, origin.GetY() + y);
}

// Which dimmers the chase lights, packet by packet, with the capture time.
class ChaseOnWire
{
public:
    bool Start()
    {
        return live.Start("udp port 6454", "-Y artnet.output",
                          {"frame.time_relative", "artnet.output.universe", "udp.payload"});
    }
    void Read()
    {
        for (const std::string& line : live.NewLines()) {
            const std::vector<std::string> fields = nettest::SplitTabs(line);
            if (fields.size() < 3 || fields[1] != "0" || fields[2].size() < 2 * (18 + 8))
                continue;
            int pattern = 0;
            for (int dimmer = 0; dimmer < 4; ++dimmer)
                if (std::stoi(fields[2].substr(2 * (18 + 2 * dimmer), 2), nullptr, 16) > 200)
                    pattern |= 1 << dimmer;
            const double time = std::stod(fields[0]);
            if (pattern != last) {
                changes.push_back({time, pattern});
                last = pattern;
            }
        }
    }
    // Single lit dimmers seen since the index, each once.
    int Steps(std::size_t from) const
    {
        int steps = 0;
        for (std::size_t i = from; i < changes.size(); ++i)
            if (changes[i].second == 1 || changes[i].second == 2 || changes[i].second == 4 || changes[i].second == 8)
                ++steps;
        return steps;
    }
    // The median time between changes after the index.
    double MedianStep(std::size_t from) const
    {
        std::vector<double> gaps;
        for (std::size_t i = from + 1; i < changes.size(); ++i)
            gaps.push_back(changes[i].first - changes[i - 1].first);
        if (gaps.empty())
            return 0.0;
        std::sort(gaps.begin(), gaps.end());
        return gaps[gaps.size() / 2];
    }

    nettest::LiveFields live;
    std::vector<std::pair<double, int>> changes;
    int last = -1;
};

using desktest::DeskRun;

// Everything the operator does on the desk; the desk saves its show as it ends.
void DriveTheDesk()
{
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CAreaMain* main = desk.main;
    CAreaDisplay* display = main->GetDisplay();
    CPrxPlaybackManager* manager = hub->GetPlaybackManager();
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetFixtureManager()->GetCount(false) == 4 && manager->GetBankCount(0) == 10 &&
               manager->GetPlayback(0, 0, 1) && manager->GetPlayback(0, 0, 1)->GetLabel() == "Look";
    })) << manager->GetBankCount(0) << " fader banks";

    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto click = [&](const CArea2* area) { return desk.Click(Middle(area)); };

    // F6, then "Edit": the grid editor on page 15.
    auto* editor = WindowOf<CWindowPlaybackGridEdit>(display, "CWindowPlaybackGridEdit");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(Xdo("key F6"));
    ASSERT_TRUE(desk.RunUntil([&] { return display->GetTab(1)->GetText() == "Edit"; }))
        << "\"" << display->GetTab(1)->GetText() << "\"";
    ASSERT_TRUE(click(display->GetTab(1)));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 15 && editor->IsVisible(); }))
        << "page " << dashboard->GetPage();
    if (editor->GetKind() != 0) {
        ASSERT_TRUE(Xdo("key Tab"));
        ASSERT_TRUE(desk.RunUntil([&] { return editor->GetKind() == 0; }));
    }

    // Cells 1, 3 and 4 of bank 1: a click, then two with Ctrl.
    ASSERT_TRUE(click(editor->GetCell(0)));
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetSelectionPlayback()->GetCount() == 1; }));
    for (int32_t cell : {2, 3})
        ASSERT_TRUE(Xdo(desk.At(PointIn(editor->GetCell(cell), 0.5f, 0.5f)) +
                        " keydown Control_L click 1 keyup Control_L"));
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetSelectionPlayback()->GetCount() == 3; }))
        << hub->GetSelectionPlayback()->GetCount();

    // Assign, "Chase01" picked, Return: the engine's three playbacks hold it.
    ASSERT_TRUE(click(editor->GetButton(CWindowPlaybackGrid::kAssign)));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetAssignmentDialog() != nullptr; }));
    CDialogPlaybackAssignment* assignment = editor->GetAssignmentDialog();
    ASSERT_TRUE(desk.RunUntil([&] { return assignment->GetList()->GetRowCount() == 2; }));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo(desk.At(RowPoint(assignment->GetList(), 0, 0)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return assignment->GetOk()->IsEnabled(); }));
    ASSERT_TRUE(Xdo("key Return"));
    const auto holds = [&](int32_t position, const std::string& label) {
        return manager->GetPlayback(0, 0, position)->GetLabel() == label;
    };
    EXPECT_TRUE(desk.RunUntil([&] { return holds(0, "Chase01") && holds(2, "Chase01") && holds(3, "Chase01"); }))
        << manager->GetPlayback(0, 0, 0)->GetLabel();
    EXPECT_EQ(editor->GetAssignmentDialog(), nullptr);
    EXPECT_TRUE(holds(1, "Look"));

    // Set Bundle, 5, Return.
    ASSERT_TRUE(click(editor->GetButton(CWindowPlaybackGrid::kSetBundle)));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetBundleDialog() != nullptr; }));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key 5"));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetBundleDialog()->GetBundle() == 5; }));
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return manager->GetPlayback(0, 0, 0)->GetBundle() == 5 && manager->GetPlayback(0, 0, 2)->GetBundle() == 5 &&
               manager->GetPlayback(0, 0, 3)->GetBundle() == 5;
    }));

    // The fader of playback 1.1 up, then "Run" and a click on its cell: the chase runs on the wire.
    hub->GetDashboardFaderBank()->GetItem(0)->SetLevel(0, 1.0f);
    auto* run = WindowOf<CViewPlaybackRun>(display, "CViewPlaybackRun");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(click(display->GetTab(2)));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 16 && run->IsVisible(); }))
        << "page " << dashboard->GetPage();
    ChaseOnWire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_TRUE(click(run->GetCell(0)));
    CPrxDashboardPlayback* first = hub->GetDashboardFaderBank()->GetItem(0);
    EXPECT_TRUE(desk.RunUntil([&] { return CBaseDashboardPlayback::IsStateRunning(first->GetState()); }))
        << first->GetState();
    EXPECT_TRUE(desk.RunUntil([&] {
        wire.Read();
        return wire.Steps(0) >= 6;
    })) << wire.changes.size() << " changes\n" << wire.live.Log();
    const double before = wire.MedianStep(1);

    // A double click on the strip's first block: the playback window for it.
    auto* window = WindowOf<CWindowPlayback>(display, "CWindowPlayback");
    ASSERT_NE(window, nullptr);
    CBlockPlayback* block = main->GetBankFader()->GetDisplay()->GetBlock(0);
    ASSERT_TRUE(Xdo(desk.At(PointIn(block, 0.5f, 0.5f)) + " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 17 && window->IsVisible(); }))
        << "page " << dashboard->GetPage();
    EXPECT_TRUE(desk.RunUntil([&] { return window->GetCaptionBar() && window->GetPlayback() == manager->GetPlayback(0, 0, 0); }));

    // Speed dragged from its middle three quarters up: the steps shorten.
    CAreaFaderSoft* speed = window->GetFader(CWindowPlayback::kSpeed);
    int32_t start = 0;
    int32_t end = 0;
    speed->GetTrackRange(start, end);
    const CPoint top = PointIn(speed, 0.0f, 0.0f);
    const int32_t x = top.GetX() + speed->GetWidth() / 2;
    const int32_t middle = top.GetY() + (start + end) / 2;
    const int32_t higher = top.GetY() + end - (end - start) * 3 / 4;
    ASSERT_TRUE(desk.Drag(CPoint(x, middle), CPoint(x, higher)));
    EXPECT_TRUE(desk.RunUntil([&] { return first->GetLevel(1) > 0.6f; })) << first->GetLevel(1);
    desk.Frames(0.5);
    wire.Read();
    const std::size_t mark = wire.changes.size();
    EXPECT_TRUE(desk.RunUntil([&] {
        wire.Read();
        return wire.Steps(mark) >= 8;
    }));
    const double after = wire.MedianStep(mark + 1);
    EXPECT_LT(after, before * 0.75) << "steps of " << before << " s, then " << after << " s";
    wire.live.Stop();

    // "Button Primair": a double click, "Solo", Ok.
    CAreaGrid* grid = window->GetGrid();
    ASSERT_TRUE(Xdo(desk.At(RowPoint(grid, 1, 4)) + " click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetFunctionDialog() != nullptr; }));
    CDialogPlaybackFunction* function = window->GetFunctionDialog();
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo(desk.At(RowPoint(function->GetList(), 0, 1)) + " click 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return function->GetFunction() == 1; })) << function->GetFunction();
    ASSERT_TRUE(click(function->GetOk()));
    EXPECT_TRUE(desk.RunUntil([&] { return manager->GetPlayback(0, 0, 0)->GetFunctionPrimary() == 1; }));
    // "f" switches its fader start on.
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetFunctionDialog() == nullptr; }));
    ASSERT_TRUE(Xdo("key f"));
    EXPECT_TRUE(desk.RunUntil([&] { return manager->GetPlayback(0, 0, 0)->GetFaderStart(); }));

    // The "Look" playback's block: the right run button goes cue by cue.
    CBlockPlayback* second = main->GetBankFader()->GetDisplay()->GetBlock(1);
    ASSERT_TRUE(Xdo(desk.At(PointIn(second, 0.5f, 0.5f)) + " click --repeat 2 --delay 80 1"));
    CPrxDashboardPlayback* look = hub->GetDashboardFaderBank()->GetItem(1);
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetDashboard() == look; }));
    ASSERT_TRUE(click(window->GetRunButton(CWindowPlayback::kRight)));
    EXPECT_TRUE(desk.RunUntil([&] { return CBaseDashboardPlayback::IsStateRunning(look->GetState()); }));
    const int32_t cue = look->GetCueIndex();
    ASSERT_TRUE(click(window->GetRunButton(CWindowPlayback::kRight)));
    EXPECT_TRUE(desk.RunUntil([&] { return look->GetCueIndex() == cue + 1; }))
        << cue << " then " << look->GetCueIndex();

    // "Edit Cuelist": the cuelist page.
    ASSERT_TRUE(desk.RunUntil([&] { return window->GetButton(CWindowPlayback::kEditCuelist)->IsEnabled(); }));
    ASSERT_TRUE(click(window->GetButton(CWindowPlayback::kEditCuelist)));
    CArea2* cuelistWindow = WindowOf<CArea2>(display, "CWindowCuelist");
    EXPECT_TRUE(desk.RunUntil([&] {
        return dashboard->GetPage() == 7 && (!cuelistWindow || (cuelistWindow->IsVisible() && !window->IsVisible()));
    })) << "page " << dashboard->GetPage();
}

void RunThePlaybackPages()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(Show()));
    DriveTheDesk();
    if (::testing::Test::HasFatalFailure())
        return;

    // The saved show's playbacks: what the pages set, and nothing at its default.
    const fs::path show = desktest::DataFolder() / "show01.xml";
    const std::string bank = "/show/playbacks/faders/bank[1]/playback";
    EXPECT_EQ(Query(show, "string(" + bank + "[@index=\"0\"])"), "Chase01");
    EXPECT_EQ(Query(show, "string(" + bank + "[@index=\"0\"]/@bundle)"), "5");
    EXPECT_EQ(Query(show, "string(" + bank + "[@index=\"0\"]/@function_button_primair)"), "Solo");
    EXPECT_EQ(Query(show, "string(" + bank + "[@index=\"0\"]/@fader_start)"), "true");
    for (const char* position : {"2", "3"}) {
        const std::string playback = bank + "[@index=\"" + position + "\"]";
        EXPECT_EQ(Query(show, "string(" + playback + ")"), "Chase01") << position;
        EXPECT_EQ(Query(show, "string(" + playback + "/@bundle)"), "5") << position;
        EXPECT_EQ(Query(show, "count(" + playback + "/@*[starts-with(name(), \"function_button\")] | " + playback +
                                  "/@fader_start)"),
                  "0")
            << position;
    }
    EXPECT_EQ(Query(show, "string(" + bank + "[@index=\"1\"])"), "Look");
    EXPECT_EQ(Query(show, "count(" + bank + "[@index=\"1\"]/@bundle)"), "0");
}

TEST(PlaybackPagesDeskXvfb, GridEditorRunViewAndPlaybackWindowAsTheOperatorUsesThem)
{
    DriveTheDeskUnderXvfb(kChildFlag, "pages-xvfb-", "1920x1080x24", "PlaybackPagesDeskXvfb.*", true,
                          RunThePlaybackPages);
}

} // namespace
