// The dashboard mirrors over the program's dashboards: each field the
// engine holds reaches its mirror, and each change reaches the mirror's
// observers with its number.
#include "DashboardProxyRig.h"
#include "engine/dashboards/DashboardCommand.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardMaster.h"
#include "engine/dashboards/DashboardProgWheel.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardSelection.h"
#include "engine/dashboards/DashboardTempo.h"
#include "proxy/dashboards/PrxDashboardCommand.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardMaster.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/dashboards/PrxDashboardSelection.h"
#include "proxy/dashboards/PrxDashboardTempo.h"

#include <gtest/gtest.h>

namespace {

// Takes over TestEngine's constructors and makes CEngine's MakeProgramPart a public name, because
// the part factory in the fixture calls it from outside the class.
class ProgramEngine : public proxytest::TestEngine
{
public:
    using proxytest::TestEngine::TestEngine;
    using CEngine::MakeProgramPart;
};

// Builds by hand the message that tells a mirror of change n, so that it can go straight into
// OnMacro. The index is left unset, and callers that address a wheel set it afterwards.
CMacro Notification(int32_t type, uint32_t n)
{
    CMacro macro(type, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(n));
    return macro;
}

class DashboardMirrorTest : public ::testing::Test
{
protected:
    DashboardMirrorTest()
        : engine(
              [](EPartSlot slot, CEngine& owner) {
                  // Only the selection, the programmer, the command line and the dashboard slots
                  // get the program's parts. Other slots get an empty CPartSlot, so a dashboard
                  // that comes to depend on a further part needs its slot listed here.
                  switch (slot) {
                  case EPartSlot::SelectionFixture:
                  case EPartSlot::Programmer:
                  case EPartSlot::CommandLine:
                      return ProgramEngine::MakeProgramPart(slot, owner);
                  default:
                      return dashboardproxytest::IsDashboardSlot(slot) ? ProgramEngine::MakeProgramPart(slot, owner)
                                                                       : CPartSlot{};
                  }
              },
              false)
        , hub(&engine, dashboardproxytest::MakeDashboardProxy)
    {
        // The hub is constructed with the engine's address, so the engine comes first and learns
        // of the hub only here, before the first delivery.
        engine.SetProxy(&hub);
        // Works off what construction left queued. The display mirror posts its requests when it
        // is built, which is why it gets no notification 0 below.
        Pump();
        // Every mirror asks for everything, as after the engine's notification 0.
        hub.GetDashboardProgrammer()->OnMacro(Notification(113, 0));
        // The wheels are reached through the programmer mirror, by type 114 and the wheel's
        // number, 0 to 13, as the first index.
        for (int32_t n = 0; n < 14; ++n) {
            CMacro wheel = Notification(114, 0);
            wheel.SetIndex0(n);
            hub.GetDashboardProgrammer()->OnMacro(wheel);
        }
        hub.GetDashboardTempo()->OnMacro(Notification(125, 0));
        hub.GetDashboardMaster()->OnMacro(Notification(116, 0));
        hub.GetDashboardSelection()->OnMacro(Notification(119, 0));
        hub.GetDashboardCommand()->OnMacro(Notification(126, 0));
        Pump();
    }

    // Runs the engine's inbox and hands what it sent to the hub until both are quiet.
    void Pump()
    {
        // In a round the engine answers its inbox and the answers go to the mirrors, whose
        // follow-up requests wait for the next round: a wheel's count, for instance, makes its
        // mirror ask for the values. Eight rounds are a fixed bound, so a longer chain of
        // exchanges would need more.
        for (int i = 0; i < 8; ++i) {
            engine.DrainInbox();
            engine.DeliverToProxy();
        }
    }

    // Compares getter with getter and not with fixed values, so it fits any state once Pump has
    // run. Two sides that both still held their defaults would agree as well, so the tests add
    // fixed expectations of their own.
    void ExpectMirrored()
    {
        const CDashboardProgrammer& panel = *engine.GetDashboardProgrammer();
        const CPrxDashboardProgrammer& mirror = *hub.GetDashboardProgrammer();
        for (int32_t button = 0; button < 20; ++button) {
            EXPECT_EQ(mirror.GetButton(button), panel.GetButton(button)) << button;
            EXPECT_EQ(mirror.IsPressed(button), panel.IsPressed(button)) << button;
            EXPECT_EQ(mirror.IsActive(button), panel.IsActive(button)) << button;
        }
        EXPECT_EQ(mirror.GetAttributeGroup(), panel.GetAttributeGroup());
        for (int32_t n = 0; n < 14; ++n) {
            const CDashboardProgWheel& wheel = *panel.GetWheel(n);
            const CPrxDashboardProgWheel& copy = *mirror.GetWheel(n);
            EXPECT_EQ(copy.GetLabel(), wheel.GetLabel()) << n;
            EXPECT_EQ(copy.GetAttribute(), wheel.GetAttribute()) << n;
            EXPECT_EQ(copy.IsVisible(), wheel.IsVisible()) << n;
            EXPECT_EQ(copy.IsActive(), wheel.IsActive()) << n;
            EXPECT_EQ(copy.IsEnabled(), wheel.IsEnabled()) << n;
            // The wheels' lists are compared by length only, not value by value.
            EXPECT_EQ(copy.GetCount(), wheel.GetCount()) << n;
        }
        const CDashboardDisplay& display = *engine.GetDashboardDisplay();
        const CPrxDashboardDisplay& screen = *hub.GetDashboardDisplay();
        for (int32_t key = 0; key < 13; ++key) {
            EXPECT_EQ(screen.IsLit(key), display.IsLit(key)) << key;
            EXPECT_EQ(screen.IsPressed(key), display.IsPressed(key)) << key;
        }
        for (int32_t key = 0; key < 4; ++key)
            EXPECT_EQ(screen.GetSubPageName(key), display.GetSubPageName(key)) << key;
        EXPECT_EQ(screen.GetPage(), display.GetPage());
        EXPECT_EQ(screen.GetSelectionKind(), display.GetSelectionKind());
        EXPECT_EQ(screen.GetSelectionIndex(), display.GetSelectionIndex());
        const CDashboardMaster& master = *engine.GetDashboardMaster();
        EXPECT_EQ(hub.GetDashboardMaster()->IsOn(), master.IsOn());
        EXPECT_EQ(hub.GetDashboardMaster()->IsPressed(0), master.IsPressed(0));
        EXPECT_FLOAT_EQ(hub.GetDashboardMaster()->GetLevel(0), master.GetLevel(0));
        const CDashboardTempo& tempo = *engine.GetDashboardTempo();
        const CPrxDashboardTempo& beat = *hub.GetDashboardTempo();
        for (int32_t element = 0; element < 2; ++element) {
            EXPECT_EQ(beat.IsLit(element), tempo.IsLit(element));
            EXPECT_EQ(beat.IsPressed(element), tempo.IsPressed(element));
        }
        EXPECT_EQ(beat.GetBpm(), tempo.GetBpm());
        EXPECT_EQ(beat.GetBeat(), tempo.GetBeat());
        EXPECT_EQ(beat.IsFollowingMidi(), tempo.IsFollowingMidi());
        EXPECT_FLOAT_EQ(beat.GetLevel(0), tempo.GetLevel(0));
        for (int32_t button = 0; button < 6; ++button)
            EXPECT_EQ(hub.GetDashboardSelection()->IsPressed(button),
                      engine.GetDashboardSelection()->IsPressed(button));
        for (int32_t key = 0; key < 19; ++key)
            EXPECT_EQ(hub.GetDashboardCommand()->IsPressed(key), engine.GetDashboardCommand()->IsPressed(key));
    }

    // Must stay declared before the hub: members are built in this order and destroyed in reverse,
    // and the hub is given the engine's address.
    ProgramEngine engine;
    proxytest::TestHub hub;
};

TEST_F(DashboardMirrorTest, AtStartEveryFieldIsMirrored)
{
    EXPECT_TRUE(hub.GetDashboardProgrammer()->GetButton(12));
    EXPECT_EQ(hub.GetDashboardProgrammer()->GetWheel(0)->GetLabel(), "Intensity");
    EXPECT_EQ(hub.GetDashboardDisplay()->GetPage(), 0);
    EXPECT_EQ(hub.GetDashboardDisplay()->GetSubPageName(1), 18);
    ExpectMirrored();
}

TEST_F(DashboardMirrorTest, ChangesReachTheObserversWithTheirNumbers)
{
    // One observer for each mirror keeps the numbers apart, since several mirrors use the same
    // ones, such as 700. They are attached after the fixture's pumps, so the start-up traffic is
    // not recorded.
    proxytest::CountingObserver panelHeard, screenHeard, masterHeard, tempoHeard, selectionHeard, keysHeard, wheelHeard;
    hub.GetDashboardProgrammer()->Attach(&panelHeard);
    hub.GetDashboardDisplay()->Attach(&screenHeard);
    hub.GetDashboardMaster()->Attach(&masterHeard);
    hub.GetDashboardTempo()->Attach(&tempoHeard);
    hub.GetDashboardSelection()->Attach(&selectionHeard);
    hub.GetDashboardCommand()->Attach(&keysHeard);
    hub.GetDashboardProgrammer()->GetWheel(0)->Attach(&wheelHeard);

    hub.GetDashboardProgrammer()->SetPressed(13, true); // the Position page
    hub.GetDashboardProgrammer()->SetPressed(9, true);  // Blind
    hub.GetDashboardDisplay()->SetPressed(7, true);
    hub.GetDashboardDisplay()->SetSelection(1, 2);
    hub.GetDashboardMaster()->SetLevel(0, 0.25f);
    hub.GetDashboardMaster()->SetPressed(0, true);
    hub.GetDashboardTempo()->SetPressed(0, true);
    hub.GetDashboardSelection()->SetPressed(3, true);
    hub.GetDashboardCommand()->SetPressed(5, true);
    // The Position page has to reach the engine before ScrollWheels, which acts on the engine
    // directly. Without this the scroll would apply to the wheels of the page before it.
    Pump();
    engine.GetDashboardProgrammer()->ScrollWheels(0, 3);
    engine.GetDashboardTempo()->SetLevel(0, 0.5f);
    engine.GetDashboardDisplay()->SendText("cue", -1, -1);
    Pump();
    ExpectMirrored();

    // Asks only whether a number was heard, for mirrors that may hear others too. Where the full
    // sequence is known, the whole list is compared instead.
    auto heard = [](const proxytest::CountingObserver& observer, uint32_t n) {
        return std::find(observer.heard.begin(), observer.heard.end(), n) != observer.heard.end();
    };
    // The number is a base plus the button: 700 for pressed, 600 for lit. Pressing 13 gives 713,
    // lights 13 with 613 and darkens 12, lit at the start, with 612.
    EXPECT_TRUE(heard(panelHeard, 713));
    EXPECT_TRUE(heard(panelHeard, 613));
    EXPECT_TRUE(heard(panelHeard, 612));
    EXPECT_TRUE(heard(panelHeard, 609));
    EXPECT_TRUE(heard(panelHeard, 171));
    EXPECT_EQ(hub.GetDashboardProgrammer()->GetAttributeGroup(), 1);
    EXPECT_TRUE(heard(wheelHeard, 1100)) << "Pan";
    EXPECT_TRUE(heard(wheelHeard, 500));
    EXPECT_TRUE(heard(wheelHeard, 303)) << "visible after the scroll";
    EXPECT_EQ(hub.GetDashboardProgrammer()->GetWheel(0)->GetLabel(), "Pan");
    EXPECT_TRUE(heard(screenHeard, 707));
    EXPECT_TRUE(heard(screenHeard, 607));
    EXPECT_TRUE(heard(screenHeard, 800));
    EXPECT_TRUE(heard(screenHeard, 119));
    EXPECT_TRUE(heard(screenHeard, 38));
    EXPECT_TRUE(heard(screenHeard, 187));
    EXPECT_EQ(hub.GetDashboardDisplay()->GetText(), "cue");
    EXPECT_EQ(hub.GetDashboardDisplay()->GetTextIndex0(), -1);
    // The level comes first, then the press and the light that goes on with it, in the order of
    // the two calls above and with nothing told twice.
    EXPECT_EQ(masterHeard.heard, (std::vector<uint32_t>{900, 700, 600}));
    EXPECT_TRUE(hub.GetDashboardMaster()->IsOn());
    EXPECT_TRUE(heard(tempoHeard, 700));
    EXPECT_TRUE(heard(tempoHeard, 900));
    // The number is 700 + 3 alone: the press is told, and no change of the light comes with it.
    EXPECT_EQ(selectionHeard.heard, (std::vector<uint32_t>{703}));
    EXPECT_EQ(keysHeard.heard, (std::vector<uint32_t>{705}));

    // The observers are locals and die before the fixture's mirrors, so they are detached while
    // both sides still exist.
    hub.GetDashboardProgrammer()->GetWheel(0)->Detach(&wheelHeard);
    hub.GetDashboardProgrammer()->Detach(&panelHeard);
    hub.GetDashboardDisplay()->Detach(&screenHeard);
    hub.GetDashboardMaster()->Detach(&masterHeard);
    hub.GetDashboardTempo()->Detach(&tempoHeard);
    hub.GetDashboardSelection()->Detach(&selectionHeard);
    hub.GetDashboardCommand()->Detach(&keysHeard);
}

TEST_F(DashboardMirrorTest, TheBeatLampIsToldOnceABeat)
{
    // Eight eighth-beat steps a beat: a bar round from the first step, the
    // mirror hears each beat once and always holds the beat of the step.
    proxytest::CountingObserver tempoHeard;
    CPrxDashboardTempo& mirror = *hub.GetDashboardTempo();
    mirror.Attach(&tempoHeard);
    // The steps run from 1 to 63 and end on 0. Step 13 gives 13 / 8 = 1, step 40 gives 5 % 4 = 1
    // and step 63 gives 7 % 4 = 3, so the return to 0 is one more change of beat.
    for (int32_t step = 1; step <= 64; ++step) {
        engine.GetDashboardTempo()->SetStep(step % 64);
        Pump();
        EXPECT_EQ(mirror.GetBeat(), step % 64 / 8 % 4) << step;
        ExpectMirrored();
    }
    // The beat changes at steps 8, 16 and so on up to 64, which makes eight. Step 1 still lies in
    // beat 0, which the mirror already holds, so it tells nothing.
    EXPECT_EQ(tempoHeard.heard, std::vector<uint32_t>(8, CPrxDashboardTempo::kNotifyBeat));
    mirror.Detach(&tempoHeard);
}

} // namespace
