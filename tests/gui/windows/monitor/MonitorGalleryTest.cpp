// Gallery pages of the monitors: the main screen at 1024 x 768, 1280 x 800
// and 1920 x 1080 with F9 and then F1, F3 or F4 pressed through the display dashboard, showing the
// output monitor with lit and fading cells, the serial page's MIDI lists and
// the network page in its OSC, UDP and Art-Net modes, each with traffic in
// its lists, written to the build folder's gallery. Each page stays inside
// the screen and draws what it lists.
#include "../GalleryPicture.h"
#include "../MainScreenEngine.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/monitor/GroupMonitorArtNetChannels.h"
#include "gui/windows/monitor/GroupMonitorArtNetUniverseItem.h"
#include "gui/windows/monitor/GroupMonitorArtNetUniverses.h"
#include "gui/windows/monitor/GroupMonitorChannels.h"
#include "gui/windows/monitor/ViewMonitorArtNet.h"
#include "gui/windows/monitor/ViewMonitorMidi.h"
#include "gui/windows/monitor/ViewMonitorNetwork.h"
#include "gui/windows/monitor/ViewMonitorOsc.h"
#include "gui/windows/monitor/ViewMonitorRs232.h"
#include "gui/windows/monitor/ViewMonitorSerial.h"
#include "gui/windows/monitor/ViewMonitorUdp.h"
#include "gui/windows/monitor/WindowMonitorOutput.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "support/CaptionContrast.h"
#include "utils/midi/MidiEvent.h"
#include "utils/net/UdpMessage.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace mainscreen_test;
using namespace gallery_picture;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001u;

// Runs each test once per screen size, the parameter being width and height. A test opens its page
// with ShowPage, feeds traffic through the hub or a proxy, then checks the lists and calls
// Picture.
class MonitorGalleryTest : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    MonitorGalleryTest() : main(nullptr, GetParam().first, GetParam().second, &rig.hub)
    {
        main.Refresh(false);
        main.ShowCurrentPage();
    }

    // Opens a page and returns its window, or null if the page number never arrives, no window has
    // that name, or the window is of another type. Callers must assert the result before using it.
    template <class Window>
    Window* ShowPage(int subTab, std::int32_t page, const char* name)
    {
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        // Tabs count from zero, so 8 is F9 and a subTab of 0, 2 or 3 is F1, F3 or F4. F9 has to
        // come first, and each press is released before the next.
        for (int tab : {8, subTab}) {
            dashboard.SetPressed(tab, true);
            dashboard.SetPressed(tab, false);
        }
        // The screen's tick is handed to the wait, so the screen keeps running while the page
        // number is still on its way.
        if (!rig.FramesUntil([&] { return dashboard.GetPage() == page; }, [&] { main.Tick(0.04); }))
            return nullptr;
        main.Tick(0.04);
        for (const auto& place : main.GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == name)
                return dynamic_cast<Window*>(place.window);
        return nullptr;
    }

    void FromEngine(const CMacro& macro) { rig.hub.Receive(proxytest::BatchOf({macro})); }

    // Command 47 lands in the input list and 48 does not. The time goes in as seconds of the day:
    // second 1 gives 72000 + 900 + 1 = 72901, which is 20:15:01.
    void Osc(std::int32_t command, const std::string& address, const CArgument& argument, std::int32_t second)
    {
        CMacro macro(EObjectType::OscManager, command);
        macro.SetIndex0(20 * 3600 + 15 * 60 + second);
        macro.SetIndex1(std::int32_t(kLoopback));
        macro.SetIndex2(command == 47 ? 53000 : 9000);
        macro.SetIndex3(command == 47 ? 0 : 1);
        macro.SetValue(argument);
        macro.SetValue2(CArgument::CArgumentOfString(address));
        FromEngine(macro);
    }

    // Here the peer's address and port travel inside the message value, not in the macro's indexes
    // as they do for Osc.
    void Udp(std::int32_t command, const std::string& text)
    {
        CIpAddress endpoint;
        endpoint.SetHostOrder(kLoopback);
        endpoint.SetPort(command == 47 ? 41234 : 7000);
        CMacro macro(EObjectType::UdpManager, command);
        macro.SetValue(CArgument::CArgumentOfUdpMessage(CUdpMessage(CTime(), endpoint, text)));
        FromEngine(macro);
    }

    void Midi(std::int32_t command, std::int32_t channel, std::uint8_t index, std::uint8_t value)
    {
        CMacro macro(EObjectType::MidiManager, command);
        // The event takes the value first and the key second, the reverse of this helper's
        // parameters.
        macro.SetValue(CArgument::CArgumentOfMidiMessage(CMidiEvent(value, CMidiKey(9, channel, index), CTime())));
        FromEngine(macro);
    }

    // The page drawn, written to the gallery, and how many pixels of the
    // rectangle are not black.
    int Picture(const std::string& name, const CArea2& area)
    {
        // The ticks run after the traffic has been fed, so whatever the page updates only on a
        // tick is in the picture.
        for (int frame = 0; frame < 3; ++frame)
            main.Tick(0.04);
        const CQuorvixImage image = Draw(main);
        // The size is part of the name, as in "monitor-output-1024x768", so the three runs don't
        // overwrite each other. Writing comes before the bounds checks, which leaves a picture to
        // look at when they fail.
        Write(image, name + "-" + std::to_string(main.GetWidth()) + "x" + std::to_string(main.GetHeight()));
        const CRect rect = InMain(area);
        EXPECT_GE(rect.GetX(), 0) << name;
        EXPECT_GE(rect.GetY(), 0) << name;
        EXPECT_LE(rect.GetRight(), main.GetWidth()) << name;
        EXPECT_LE(rect.GetBottom(), main.GetHeight()) << name;
        return CountPixels(image, rect, IsNotBlack);
    }

    // Every enabled caption of the view's button column measured on the
    // drawn screen; how many were measured.
    int MeasureButtons(const CViewMonitor& view, const std::string& mode)
    {
        std::vector<CArea2::STextDrawn> drawn;
        // The observer is shared by all areas and holds a reference to the local list. It must be
        // set before Render and cleared before this method returns, or later drawing would write
        // to a list that is gone.
        CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { drawn.push_back(text); });
        CQuorvixImage image(std::uint32_t(main.GetWidth()), std::uint32_t(main.GetHeight()));
        CTextureAdapter target(image);
        main.Render(target, CPoint(), true);
        gallery_picture::ExpectReadable(main, image);
        CArea2::SetTextObserver(nullptr);
        int measured = 0;
        for (const auto& text : drawn) {
            const auto* button = dynamic_cast<const CAreaButtonSoft*>(text.area);
            // Only direct children of the view count, so buttons deeper inside a mode's own view
            // are left out. Captions without ink have nothing to measure.
            if (!button || button->GetParent() != &view || !button->IsEnabled() || text.ink.GetWidth() == 0)
                continue;
            const caption_contrast::SMeasured colours =
                caption_contrast::Measure(image, caption_contrast::InkOnImage(text));
            ++measured;
            EXPECT_GE(colours.Ratio(), caption_contrast::kLeast)
                << mode << ": \"" << text.text << "\"" << (button->IsOn() ? " lit" : "") << " reads "
                << int(colours.text.GetRed()) << "," << int(colours.text.GetGreen()) << ","
                << int(colours.text.GetBlue()) << " on " << int(colours.ground.GetRed()) << ","
                << int(colours.ground.GetGreen()) << "," << int(colours.ground.GetBlue());
        }
        return measured;
    }

    // Members are built in this order and destroyed in reverse. The main screen takes the rig's
    // hub in its constructor, so it must stay declared after the rig.
    widget_test::InstalledResources resources{"StagorinPro"};
    MainScreenEngine rig;
    CAreaMain main;
};

TEST_P(MonitorGalleryTest, TheOutputPageWithLitAndFadingCells)
{
    auto* output = ShowPage<CWindowMonitorOutput>(0, 29, "CWindowMonitorOutput");
    ASSERT_NE(output, nullptr);
    // The report below is addressed to universe 0, which must be known to the proxy before the
    // report arrives.
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.hub.GetUniverseManager()->GetCount() >= 1; }));
    std::array<std::uint8_t, 512> levels{};
    // Channel c gets level c * 5, at most 47 * 5 = 235, which still fits a byte. The remaining
    // channels stay at 0.
    for (std::size_t c = 0; c < 48; ++c)
        levels[c] = std::uint8_t(c * 5);
    CMacro report = proxytest::MakeMacro(EObjectType::Universe, ECommand::Notify, 0);
    report.SetValue(CArgument::CArgumentOfUnsigned(1200));
    report.SetIndex1(0);
    report.SetIndex2(48);
    // The 512 levels travel as 128 pixels of four channels, lowest byte first. Pixel 5 holds
    // channels 20 to 23 with levels 100, 105, 110 and 115, giving 0x736E6964.
    CQuorvixImage image = CQuorvixImage::CQuorvixImageOfSize(128, 1);
    for (std::uint32_t pixel = 0; pixel < 128; ++pixel) {
        const std::size_t at = pixel * 4;
        image.SetPixelXY(pixel, 0,
                         CColourRgba::CColourRgbaOfValue(levels[at] | (levels[at + 1] << 8) | (levels[at + 2] << 16) |
                                                         (std::uint32_t(levels[at + 3]) << 24)));
    }
    report.SetValue2(CArgument::CArgumentOfImage(image));
    FromEngine(report);
    // Thirty ticks of 0.04 advance the screen by 1.2, far enough into the fade while channel 20,
    // at level 100, must still have some highlight left.
    for (int frame = 0; frame < 30; ++frame)
        main.Tick(0.04);
    EXPECT_GT(output->GetChannels()->GetRecord(20).highlight, 0);
    const int drawn = Picture("monitor-output", *output);
    EXPECT_GT(drawn, 10000);
}

TEST_P(MonitorGalleryTest, TheSerialPageWithMidiTraffic)
{
    auto* serial = ShowPage<CViewMonitorSerial>(2, 31, "CViewMonitorSerial");
    ASSERT_NE(serial, nullptr);
    Midi(47, 0, 60, 100);
    Midi(47, 3, 64, 90);
    Midi(47, -1, 7, 127);
    Midi(48, 9, 36, 127);
    // Three of the four events use command 47; the one sent with 48 must not appear among the
    // inputs.
    ASSERT_EQ(serial->GetMidi()->GetInputGrid()->GetRowCount(), 3u);
    EXPECT_GT(Picture("monitor-serial-midi", *serial), 5000);
}

TEST_P(MonitorGalleryTest, TheSerialPageWithRs232Traffic)
{
    auto* serial = ShowPage<CViewMonitorSerial>(2, 31, "CViewMonitorSerial");
    ASSERT_NE(serial, nullptr);
    // The mode is set directly here, without a button press, and the RS-232 view is fetched only
    // afterwards.
    serial->SetMode(CViewMonitorSerial::kRs232);
    ASSERT_NE(serial->GetRs232(), nullptr);
    CPrxVessaManager& vessas = *rig.hub.GetVessaManager();
    // These entries go straight into the controllers' proxy, not through the hub as macros.
    const auto line = [&](const char* address, const std::string& text, bool received) {
        CIpAddress ip;
        ip.Parse(address);
        const CSerialMonitorEntry entry(ip, CArgument::CArgumentOfString(text));
        if (received)
            vessas.AddSerialReceived(entry);
        else
            vessas.AddSerialSent(entry);
    };
    line("127.0.0.5", "PROJECTOR ON", true);
    line("127.0.0.5", "LAMP 1200H", true);
    line("127.0.0.6", "DOOR OPEN", true);
    line("127.0.0.5", "PWR ON", false);
    ASSERT_EQ(serial->GetRs232()->GetInputGrid()->GetRowCount(), 3u);
    EXPECT_GT(Picture("monitor-serial-rs232", *serial), 5000);
}

TEST_P(MonitorGalleryTest, TheNetworkPageInEachMode)
{
    auto* network = ShowPage<CViewMonitorNetwork>(3, 32, "CViewMonitorNetwork");
    ASSERT_NE(network, nullptr);
    // One message each with a float, a string and a bool, so the input list has to show three
    // kinds of argument.
    Osc(47, "/test", CArgument::CArgumentOfFloat(0.5f), 1);
    Osc(47, "/cue/go", CArgument::CArgumentOfString("main"), 2);
    Osc(47, "/fader/1", CArgument::CArgumentOfBool(true), 3);
    Osc(48, "/feedback/1", CArgument::CArgumentOfFloat(1.0f), 4);
    ASSERT_EQ(network->GetOsc()->GetInputGrid()->GetRowCount(), 3u);
    EXPECT_GT(Picture("monitor-network-osc", *network), 5000);
    // The lit mode and list buttons read on their faces, as the unlit ones.
    EXPECT_EQ(MeasureButtons(*network, "OSC"), 6);

    // Sent while the OSC mode is still showing. The two input rows asserted below prove that
    // messages received before the UDP view is opened are listed in it.
    Udp(47, "GO");
    Udp(47, "level=128");
    Udp(48, "ack");
    network->GetButton(CViewMonitorNetwork::kUdp)->SimulatePress();
    network->GetButton(CViewMonitorNetwork::kUdp)->SimulateRelease();
    ASSERT_NE(network->GetUdp(), nullptr);
    ASSERT_EQ(network->GetUdp()->GetInputGrid()->GetRowCount(), 2u);
    EXPECT_GT(Picture("monitor-network-udp", *network), 5000);
    EXPECT_EQ(MeasureButtons(*network, "UDP"), 6);

    network->GetButton(CViewMonitorNetwork::kArtNet)->SimulatePress();
    network->GetButton(CViewMonitorNetwork::kArtNet)->SimulateRelease();
    CViewMonitorArtNet* artNet = network->GetArtNet();
    ASSERT_NE(artNet, nullptr);
    bool handled = false;
    // Universe 2 and subnet 1 are picked by pressing just inside each item's corner. Together they
    // make 1 * 16 + 2 = 18, the index the frame below carries, so the frame belongs to the chosen
    // universe.
    artNet->GetUniverseChooser()->GetItem(2)->OnPointerDown(CPoint(1, 1), 1, handled);
    artNet->GetSubnetChooser()->GetItem(1)->OnPointerDown(CPoint(1, 1), 1, handled);
    CQuorvixImage levels = CQuorvixImage::CQuorvixImageOfSize(128, 1);
    // The first 16 pixels fill 64 channels and the rest are 0. Pixel 0 gives levels 16, 64, 255
    // and 128. Adding the pixel number changes only the lowest byte, which reaches 31 at pixel 15
    // without a carry.
    for (std::uint32_t pixel = 0; pixel < 128; ++pixel)
        levels.SetPixelXY(pixel, 0, CColourRgba::CColourRgbaOfValue(pixel < 16 ? 0x80FF4010u + pixel : 0u));
    CMacro received(EObjectType::ArtNetManager, 47);
    received.SetIndex0(18);
    received.SetIndex1(std::int32_t(kLoopback));
    received.SetValue(CArgument::CArgumentOfImage(levels));
    received.SetValue2(CArgument::CArgumentOfTime(CTime()));
    FromEngine(received);
    EXPECT_EQ(artNet->GetChannels()->GetTitle(), "Sub.Uni 1.2");
    EXPECT_GT(Picture("monitor-network-artnet", *network), 10000);
}

// The generator names each run by its size, such as "1280x800", so a failure tells which screen it
// happened on.
INSTANTIATE_TEST_SUITE_P(Sizes, MonitorGalleryTest,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1280, 800}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
