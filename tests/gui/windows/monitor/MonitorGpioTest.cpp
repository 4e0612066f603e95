// The GPIO monitor page: the controllers' general-purpose inputs and
// outputs. First over the controller mirrors fed by hand (rows per
// direction, the port columns' titles and widths, "On" in green, empty
// cells beyond a model's ports, the list followed as it shrinks), then over
// the program's controller manager in a running engine against simulated
// controllers on loopback in a network of the test's own: an input switched
// on the simulator turns its cell green "On" and back.
#include "MonitorRig.h"
#include "../../../engine/controllers/ControllerRig.h"

#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/monitor/ViewMonitorGpio.h"
#include "gui/windows/monitor/ViewMonitorGpioMain.h"
#include "gui/windows/monitor/ViewMonitorRs232.h"
#include "gui/windows/monitor/ViewMonitorSerial.h"
#include "proxy/WatchSet.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace monitor_test;

namespace {

const CColourRgba kGreen(0, 255, 0, 255);
// What a cell's colour is before the item sets it.
const CColourRgba kUnset(1, 2, 3, 4);

// The texts of a row's nine cells, separated by "|".
std::string Row(CViewMonitorItem* item, CAreaGrid* grid, std::int32_t row)
{
    std::string text;
    for (std::int32_t column = 0; column < 9; ++column)
        text += (column ? "|" : "") + Cell(item, grid, column, row);
    return text;
}

class MonitorGpioTest : public ::testing::Test
{
protected:
    CViewMonitorGpioMain* Make(std::int32_t width = 1280, std::int32_t height = 600)
    {
        return rig.Make<CViewMonitorGpioMain>(width, height);
    }

    // The engine's controller list of that many, and what it answers for
    // controller n: its model, its address, an input value, its outputs.
    void Count(std::uint32_t count)
    {
        CMacro macro = proxytest::MakeMacro(EObjectType::VessaManager, ECommand::GetCount);
        macro.SetValue(CArgument::CArgumentOfUnsigned(count));
        rig.FromEngine(macro);
    }
    void Answer(std::int32_t n, std::int32_t command, const CArgument& value, std::int32_t port = -1)
    {
        CMacro macro = proxytest::MakeMacro(EObjectType::Vessa, command, n);
        macro.SetIndex1(port);
        macro.SetValue(value);
        rig.FromEngine(macro);
    }
    void Controller(std::int32_t n, std::int32_t model, const char* address)
    {
        Answer(n, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(std::uint32_t(model)));
        CIpAddress ip;
        ip.Parse(address);
        ip.SetPort(16946);
        Answer(n, ECommand::ccGetIp, CArgument::CArgumentOfIpAddress(ip));
    }
    void Input(std::int32_t n, std::int32_t port, std::uint32_t value)
    {
        Answer(n, ECommand::ccGetInputValue, CArgument::CArgumentOfUnsigned(value), port);
    }

    // A Brendix2 (four inputs, no outputs), a Pindle2 (eight of each) and a
    // Tessor (neither), in that order.
    void ThreeControllers()
    {
        Count(3);
        Controller(0, 7, "127.0.0.5");
        Controller(1, 9, "127.0.0.6");
        Controller(2, 6, "127.0.0.20");
        rig.Posted();
    }

    MonitorRig rig;
};

TEST_F(MonitorGpioTest, ThePageHasOnlyInputsAndOutputsAndKeepsItsItem)
{
    CViewMonitorGpioMain* view = Make();
    // Shown as the display shows its page.
    view->SetVisible(false);
    view->SetVisible(true);
    EXPECT_EQ(view->GetMode(), 0);
    CViewMonitorGpio* gpio = view->GetGpio();
    ASSERT_NE(gpio, nullptr);
    EXPECT_EQ(view->GetItem(), gpio);
    for (int index = 0; index < CViewMonitor::kButtonCount; ++index) {
        const bool used = index == CViewMonitor::kInputs || index == CViewMonitor::kOutputs;
        EXPECT_EQ(view->GetButton(index)->IsEnabled(), used) << index;
        EXPECT_EQ(view->GetButton(index)->IsVisible(), used) << index;
    }
    EXPECT_TRUE(view->GetButton(CViewMonitor::kInputs)->IsOn());
    EXPECT_TRUE(view->GetButton(CViewMonitor::kOutputs)->IsOn());
    ASSERT_NE(gpio->GetInputGrid(), nullptr);
    ASSERT_NE(gpio->GetOutputGrid(), nullptr);
    EXPECT_EQ(gpio->GetInputCaption()->GetCaption(), "GPI MONITOR");
    EXPECT_EQ(gpio->GetOutputCaption()->GetCaption(), "GPO MONITOR");
    EXPECT_EQ(gpio->GetInputGrid()->GetColumnCount(), 9u);

    // The mode again, "Inputs" off and on, F5: the same item, and F5 asks
    // nothing of the engine.
    view->SetMode(0);
    ClickButton(view->GetButton(CViewMonitor::kInputs));
    EXPECT_EQ(gpio->GetInputGrid(), nullptr);
    ClickButton(view->GetButton(CViewMonitor::kOutputs));
    // Never both lists off.
    EXPECT_NE(gpio->GetInputGrid(), nullptr);
    EXPECT_EQ(gpio->GetOutputGrid(), nullptr);
    bool handled = false;
    view->OnKeyDown(SDLK_F5, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(rig.Posted().empty());
    EXPECT_EQ(view->GetGpio(), gpio);
    view->SetVisible(false);
    for (int index = 0; index < CViewMonitor::kButtonCount; ++index)
        EXPECT_FALSE(view->GetButton(index)->IsVisible()) << index;
}

TEST_F(MonitorGpioTest, RowsPerDirectionPortsOnInGreenAndNothingBeyondAModelsPorts)
{
    CViewMonitorGpioMain* view = Make();
    view->SetVisible(true);
    CViewMonitorGpio* gpio = view->GetGpio();
    ThreeControllers();
    CAreaGrid* in = gpio->GetInputGrid();
    CAreaGrid* out = gpio->GetOutputGrid();
    // Inputs: the Brendix2 and the Pindle2; outputs: the Pindle2 only.
    ASSERT_EQ(in->GetRowCount(), 2u);
    ASSERT_EQ(out->GetRowCount(), 1u);
    EXPECT_EQ(Row(gpio, in, 0), "127.0.0.5|Off|Off|Off|Off||||");
    EXPECT_EQ(Row(gpio, in, 1), "127.0.0.6|Off|Off|Off|Off|Off|Off|Off|Off");
    EXPECT_EQ(Row(gpio, out, 0), "127.0.0.6|Off|Off|Off|Off|Off|Off|Off|Off");
    EXPECT_EQ(gpio->GetController(false, 0), rig.hub.GetVessaManager()->GetVessa(1));
    // A row beyond the list shows nothing.
    EXPECT_EQ(Row(gpio, out, 1), "||||||||");

    // Input 2 of the Brendix2 (any value but 0 is on), input 8 of the
    // Pindle2 and its output 1.
    Input(0, 1, 40000);
    Input(1, 7, 1);
    Answer(1, ECommand::ccGetOutputs, CArgument::CArgumentOfUnsigned(0x01));
    EXPECT_EQ(Row(gpio, in, 0), "127.0.0.5|Off|On|Off|Off||||");
    EXPECT_EQ(Row(gpio, in, 1), "127.0.0.6|Off|Off|Off|Off|Off|Off|Off|On");
    EXPECT_EQ(Row(gpio, out, 0), "127.0.0.6|On|Off|Off|Off|Off|Off|Off|Off");
    CColourRgba colour;
    EXPECT_EQ(Cell(gpio, in, 2, 0, &colour), "On");
    EXPECT_EQ(colour, kGreen);
    // "Off" and the address keep the grid's own colour.
    EXPECT_EQ(Cell(gpio, in, 1, 0, &colour), "Off");
    EXPECT_EQ(colour, kUnset);
    Cell(gpio, in, 0, 0, &colour);
    EXPECT_EQ(colour, kUnset);

    // The Brendix2 becomes a Tessor: no inputs, so the Pindle2 moves up.
    Answer(0, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(6));
    ASSERT_EQ(in->GetRowCount(), 1u);
    EXPECT_EQ(Cell(gpio, in, 0, 0), "127.0.0.6");
}

TEST_F(MonitorGpioTest, PortTitlesAndWidthsFollowTheGridsWidth)
{
    struct Case
    {
        std::int32_t viewWidth;
        std::int32_t gridWidth;
        const char* third;
    };
    // Both lists side by side: a grid is (item - 8 - 2 captions) / 2 wide.
    // Above 400 the port columns read "Port 1" .. "Port 8" where the widest
    // title shows whole in them, else their numbers.
    const Case cases[] = {
        {968, 400, "3"},
        {970, 401, "3"},
        {1280, 536, "3"},
        {2000, 896, "Port 3"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.viewWidth);
        CViewMonitorGpioMain* view = Make(test.viewWidth);
        CViewMonitorGpio* gpio = view->GetGpio();
        for (CAreaGrid* grid : {gpio->GetInputGrid(), gpio->GetOutputGrid()}) {
            ASSERT_EQ(grid->GetWidth(), test.gridWidth);
            EXPECT_EQ(Header(gpio, grid, 0), "DEVICES");
            EXPECT_EQ(Header(gpio, grid, 3), test.third);
            EXPECT_EQ(grid->GetColumnWidth(0), 120);
            for (std::uint32_t column = 1; column <= 8; ++column)
                EXPECT_EQ(grid->GetColumnWidth(column), (test.gridWidth - 160) / 8) << column;
        }
        rig.root.DeleteChild(view);
    }
    // On a page too small for the port columns they get no width at all,
    // never a negative one.
    CViewMonitorGpioMain* tiny = Make(200, 100);
    EXPECT_EQ(tiny->GetGpio()->GetInputGrid()->GetColumnWidth(1), 0);
    EXPECT_EQ(Header(tiny->GetGpio(), tiny->GetGpio()->GetInputGrid(), 8), "8");
}

TEST_F(MonitorGpioTest, TheItemObservesExactlyTheListsControllers)
{
    CViewMonitorGpioMain* view = Make();
    view->SetVisible(true);
    CViewMonitorGpio* gpio = view->GetGpio();
    CPrxVessaManager& list = *rig.hub.GetVessaManager();
    ThreeControllers();
    ASSERT_EQ(gpio->GetWatchedControllers().GetCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(gpio->GetWatchedControllers().Contains(list.GetVessa(i))) << i;

    // Two left: the first mirror goes and each asks again for its values.
    Count(2);
    rig.Posted();
    EXPECT_EQ(gpio->GetWatchedControllers().GetCount(), 2u);
    EXPECT_TRUE(gpio->GetWatchedControllers().Contains(list.GetVessa(0)));
    EXPECT_TRUE(gpio->GetWatchedControllers().Contains(list.GetVessa(1)));
    // Until the engine answers, the mirrors hold their old controllers.
    Controller(0, 9, "127.0.0.6");
    Controller(1, 6, "127.0.0.20");
    EXPECT_EQ(gpio->GetInputGrid()->GetRowCount(), 1u);
    EXPECT_EQ(gpio->GetOutputGrid()->GetRowCount(), 1u);
    EXPECT_EQ(Cell(gpio, gpio->GetOutputGrid(), 0, 0), "127.0.0.6");

    // Hidden, the page lets go of the list but keeps its controllers; shown
    // again, it follows the list it missed.
    view->SetVisible(false);
    Count(3);
    Controller(2, 7, "127.0.0.7");
    rig.Posted();
    EXPECT_EQ(gpio->GetInputGrid()->GetRowCount(), 1u);
    view->SetVisible(true);
    EXPECT_EQ(gpio->GetWatchedControllers().GetCount(), 3u);
    EXPECT_EQ(gpio->GetInputGrid()->GetRowCount(), 2u);
    EXPECT_EQ(Cell(gpio, gpio->GetInputGrid(), 0, 1), "127.0.0.7");
}

// The program's controller manager run by the engine's own thread.
class CControllerEngine : public proxytest::TestEngine
{
public:
    CControllerEngine() : TestEngine(&MakePart, true) {}

private:
    static CPartSlot MakePart(EPartSlot slot, CEngine& engine)
    {
        return slot == EPartSlot::VessaManager ? MakeProgramPart(slot, engine) : CPartSlot{};
    }
};

class MonitorGpioOverTheEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_folder = fs::temp_directory_path() / ("gpio-monitor-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        if (m_root)
            m_root.reset();
        if (m_engine)
            m_engine->SetProxy(nullptr);
        m_hub.reset();
        m_engine.reset();
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

    void Start()
    {
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost controllers;
        controllers.dataDirectory = m_folder.string();
        CIpAddress broadcast;
        broadcast.Parse("127.255.255.255");
        controllers.broadcasts = {broadcast};
        controllers.discovery = true;
        SetVessaHost(controllers);
        m_engine = std::make_unique<CControllerEngine>();
        m_hub = std::make_unique<proxytest::TestHub>(m_engine.get(), [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::VessaManager ? MakeVessaManagerProxySlot(owner) : CProxySlot{};
        });
        m_engine->SetProxy(m_hub.get());
        m_root = std::make_unique<CArea2>(nullptr, false, 1280, 800);
        m_root->SetVisible(true);
        m_view = new CViewMonitorGpioMain(m_root.get(), m_hub.get());
        m_root->AddChild(m_view);
        m_view->SetRect(CRect(0, 0, 1280, 600));
        m_view->SetVisible(true);
    }
    bool FramesUntil(const std::function<bool()>& done, int seconds = 15)
    {
        return proxytest::PlayFramesUntil(*m_engine, *m_hub, done, [&] { m_root->Tick(0.04); },
                                          std::chrono::seconds(seconds));
    }

    widget_test::InstalledResources m_resources;
    fs::path m_folder;
    nettest::CapturedLog m_log;
    CControllerSimulator m_simulator;
    std::unique_ptr<CControllerEngine> m_engine;
    std::unique_ptr<proxytest::TestHub> m_hub;
    std::unique_ptr<CArea2> m_root;
    CViewMonitorGpioMain* m_view = nullptr;
};

TEST_F(MonitorGpioOverTheEngine, AnInputSwitchedOnTheControllerTurnsItsCellGreenAndBack)
{
    // A Pindle2 at .5 (eight inputs, eight outputs) and a Tessor at .20
    // (none), each answering the broadcast probe.
    m_simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.5"));
    m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.20"));
    ASSERT_NO_FATAL_FAILURE(Start());
    CViewMonitorGpio* gpio = m_view->GetGpio();
    CAreaGrid* in = gpio->GetInputGrid();
    CAreaGrid* out = gpio->GetOutputGrid();
    ASSERT_TRUE(FramesUntil([&] {
        return m_hub->GetVessaManager()->GetCount() == 2 && in->GetRowCount() == 1 &&
               Cell(gpio, in, 0, 0) == "127.0.0.5";
    })) << m_hub->GetVessaManager()->GetCount() << " controllers, " << in->GetRowCount() << " rows";
    EXPECT_EQ(Row(gpio, in, 0), "127.0.0.5|Off|Off|Off|Off|Off|Off|Off|Off");
    // The Tessor has no outputs either: the Pindle2 alone.
    ASSERT_EQ(out->GetRowCount(), 1u);
    EXPECT_EQ(Cell(gpio, out, 0, 0), "127.0.0.5");

    // The screen as drawn so far: no port is on.
    CQuorvixImage screen(1280, 800);
    const CTextureAdapter target(screen);
    const auto greenPixels = [&] {
        m_root->Render(target, CPoint(), false);
        int count = 0;
        for (std::int32_t y = in->GetY(); y < in->GetY() + in->GetHeight(); ++y)
            for (std::int32_t x = in->GetX(); x < in->GetX() + in->GetWidth(); ++x) {
                const CColourRgba c = screen.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
                count += c.GetGreen() > 180 && c.GetRed() < 80 && c.GetBlue() < 80;
            }
        return count;
    };
    m_root->Render(target, CPoint(), true);
    EXPECT_EQ(greenPixels(), 0);

    // Input 2 switched on at the controller: the desk polls it, the mirror
    // hears it and the cell turns green "On", on the screen too.
    m_simulator.SetInputValue(0, 1, 1);
    ASSERT_TRUE(FramesUntil([&] { return Cell(gpio, in, 2, 0) == "On"; })) << Row(gpio, in, 0);
    CColourRgba colour;
    Cell(gpio, in, 2, 0, &colour);
    EXPECT_EQ(colour, kGreen);
    m_root->Tick(0.04);
    EXPECT_GT(greenPixels(), 10);
    EXPECT_EQ(Row(gpio, in, 0), "127.0.0.5|Off|On|Off|Off|Off|Off|Off|Off");
    m_simulator.SetInputValue(0, 1, 0);
    EXPECT_TRUE(FramesUntil([&] { return Cell(gpio, in, 2, 0) == "Off"; })) << Row(gpio, in, 0);
}

// The desk polls a Pindle2's outputs; the mask it hears reaches the mirror
// through the engine's answer, and the GPO monitor shows the port on.
TEST_F(MonitorGpioOverTheEngine, AnOutputSwitchedOnTheControllerShowsOnInTheGpoMonitor)
{
    m_simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.5"));
    ASSERT_NO_FATAL_FAILURE(Start());
    CViewMonitorGpio* gpio = m_view->GetGpio();
    CAreaGrid* out = gpio->GetOutputGrid();
    ASSERT_TRUE(FramesUntil([&] { return out->GetRowCount() == 1 && Cell(gpio, out, 0, 0) == "127.0.0.5"; }))
        << m_hub->GetVessaManager()->GetCount() << " controllers, " << out->GetRowCount() << " rows";
    EXPECT_EQ(Row(gpio, out, 0), "127.0.0.5|Off|Off|Off|Off|Off|Off|Off|Off");

    m_simulator.SetOutput(0, 2, true);
    m_simulator.SetOutput(0, 7, true);
    ASSERT_TRUE(FramesUntil([&] { return Row(gpio, out, 0) == "127.0.0.5|Off|Off|On|Off|Off|Off|Off|On"; }))
        << Row(gpio, out, 0);
    CColourRgba colour;
    Cell(gpio, out, 3, 0, &colour);
    EXPECT_EQ(colour, kGreen);
    EXPECT_EQ(m_hub->GetVessaManager()->GetVessa(0)->GetOutputMask(), 0x84u);

    m_simulator.SetOutput(0, 2, false);
    EXPECT_TRUE(FramesUntil([&] { return Row(gpio, out, 0) == "127.0.0.5|Off|Off|Off|Off|Off|Off|Off|On"; }))
        << Row(gpio, out, 0);
}

// The serial page beside the GPIO page, over the same engine and simulator.
class MonitorSerialOverTheEngine : public MonitorGpioOverTheEngine
{
protected:
    CViewMonitorRs232* ShowRs232()
    {
        auto* serial = new CViewMonitorSerial(m_root.get(), m_hub.get());
        m_root->AddChild(serial);
        serial->SetRect(CRect(0, 0, 1280, 600));
        serial->SetVisible(true);
        ClickButton(serial->GetButton(CViewMonitorSerial::kRs232));
        return serial->GetRs232();
    }
};

// A Pindle2's serial port receives "AB", a line end and "C": the RS-232
// monitor shows the line with the controller's address; "C" waits for its
// own line end.
TEST_F(MonitorSerialOverTheEngine, ALineAPindleReceivesShowsInTheRs232Monitor)
{
    m_simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.5"));
    ASSERT_NO_FATAL_FAILURE(Start());
    CViewMonitorRs232* rs232 = ShowRs232();
    ASSERT_NE(rs232, nullptr);
    CAreaGrid* in = rs232->GetInputGrid();
    ASSERT_NE(in, nullptr);
    // Once listed, the controller has been asked: the simulator knows where to send.
    ASSERT_TRUE(FramesUntil(
        [&] { return m_hub->GetVessaManager()->GetCount() == 1 && m_simulator.CountRequests(0, 204) > 0; }));
    ASSERT_TRUE(m_simulator.PushSerialInput(0, "AB\r\nC"));
    ASSERT_TRUE(FramesUntil([&] { return in->GetRowCount() == 1; }));
    EXPECT_EQ(Cell(rs232, in, 0, 0), "127.0.0.5");
    EXPECT_EQ(Cell(rs232, in, 1, 0), "AB");
    ASSERT_TRUE(m_simulator.PushSerialInput(0, "\r"));
    ASSERT_TRUE(FramesUntil([&] { return in->GetRowCount() == 2; }));
    EXPECT_EQ(Cell(rs232, in, 1, 0), "C");
    EXPECT_EQ(Cell(rs232, in, 1, 1), "AB");
    EXPECT_EQ(rs232->GetOutputGrid()->GetRowCount(), 0u);
}

} // namespace
