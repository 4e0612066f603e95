// The serial page's MIDI monitor over the program's MIDI manager on our
// loopback ports: a Note On played into an input shows as a row (channel 0
// as 1, the message with its index, the velocity), and "Clear" empties the
// engine's logs, which the rows follow.
#include "../../../proxy/ProxyTestSupport.h"
#include "../../widgets/WidgetTestSupport.h"

#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiManagerSlot.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/monitor/ViewMonitorMidi.h"
#include "gui/windows/monitor/ViewMonitorSerial.h"
#include "linux/MidiLoopback.h"
#include "proxy/midi/PrxMidiManager.h"
#include "proxy/midi/PrxMidiSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The engine's tick run by the test itself.
class TickingEngine : public proxytest::TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::RunTick;
};

TEST(MonitorMidiLoopback, ANoteOnPlayedIntoTheLoopbackShowsItsRowAndClearEmptiesTheLogs)
{
    widget_test::InstalledResources resources;
    CMidiLoopback loopback;
    loopback.AddPort("Pads In", true, false);
    TickingEngine engine(
        [&](EPartSlot slot, CEngine& owner) {
            return slot == EPartSlot::MidiManager ? MakeMidiManagerSlot(owner, loopback) : CPartSlot{};
        },
        false);
    proxytest::TestHub hub(&engine, [](EProxySlot slot, CProxy& owner) {
        return slot == EProxySlot::MidiManager ? MakeMidiManagerProxySlot(owner) : CProxySlot{};
    });
    engine.SetProxy(&hub);
    const auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 200; ++i) {
            if (done())
                return true;
            engine.RunTick();
            engine.DeliverToProxy();
            engine.DrainInbox();
        }
        return done();
    };
    CMidiManager* midi = engine.GetMidiManager();
    ASSERT_NE(midi, nullptr);
    ASSERT_GT(midi->GetDeviceCount(), 0u);
    midi->GetDevice(0)->SetInput("Pads In");
    ASSERT_TRUE(midi->GetDevice(0)->HasInputStream());

    CArea2 root(nullptr, false, 1280, 800);
    root.SetVisible(true);
    auto* view = new CViewMonitorSerial(&root, &hub);
    root.AddChild(view);
    view->SetRect(CRect(0, 0, 1280, 600));
    CViewMonitorMidi* item = view->GetMidi();
    ASSERT_NE(item, nullptr);
    CAreaGrid* in = item->GetInputGrid();
    ASSERT_NE(in, nullptr);

    // Note On, channel 0, note 60, velocity 100, as PortMidi delivers it.
    loopback.Feed("Pads In", {0x00643C90u});
    ASSERT_TRUE(until([&] { return in->GetRowCount() == 1; })) << in->GetRowCount();
    const auto cell = [&](std::int32_t column) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        item->GetCellText(in, column, 0, text, colour, highlighted, icons);
        return text;
    };
    EXPECT_EQ(cell(1), "1");
    EXPECT_EQ(cell(2), "Note On - Index 60");
    EXPECT_EQ(cell(3), "100");
    EXPECT_EQ(cell(0).size(), 8u);

    view->GetButton(CViewMonitorSerial::kClear)->SimulatePress();
    view->GetButton(CViewMonitorSerial::kClear)->SimulateRelease();
    EXPECT_TRUE(until([&] { return in->GetRowCount() == 0 && midi->GetInputLogCount() == 0; }))
        << in->GetRowCount();
    engine.SetProxy(nullptr);
}

} // namespace
