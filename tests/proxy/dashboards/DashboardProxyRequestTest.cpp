// What the dashboard mirrors ask and send: the requests of notification 0
// in their orders, the requests of single notifications, and the commands
// of their operations, as the engine receives them.
#include "DashboardProxyRig.h"
#include "proxy/dashboards/PrxDashboardCommand.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardMaster.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/dashboards/PrxDashboardSelection.h"
#include "proxy/dashboards/PrxDashboardTempo.h"

#include <gtest/gtest.h>

using dashboardproxytest::RecordingDashboards;

namespace {

// Gives a request as type, command, first value and two indexes, with -1 for an index that is not
// set. Later values do not show: SetPressed(9, true) on the programmer reads "113 490 9 -1 -1",
// without the flag.
std::string Line(int32_t type, int32_t command, uint32_t first, int32_t index0 = -1, int32_t index1 = -1)
{
    return std::to_string(type) + " " + std::to_string(command) + " " + std::to_string(first) + " " +
           std::to_string(index0) + " " + std::to_string(index1);
}

// The index is for the wheels, which share type 114 and are told apart by it. The other dashboards
// leave it at -1.
CMacro Notification(int32_t type, uint32_t n, int32_t index0 = -1)
{
    CMacro macro(type, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(n));
    macro.SetIndex0(index0);
    return macro;
}

class DashboardRequestTest : public ::testing::Test
{
protected:
    DashboardRequestTest() : hub(&engines.engine, dashboardproxytest::MakeDashboardProxy)
    {
        // Posted hands over what was recorded since the last call and starts afresh. The tests
        // rely on this to compare one step at a time.
        engines.Posted(); // the display mirror's requests at construction
    }
    RecordingDashboards engines;
    proxytest::TestHub hub;
};

TEST_F(DashboardRequestTest, NotificationZeroAsksInEachDashboardsOrder)
{
    std::vector<std::string> wanted;
    hub.GetDashboardProgrammer()->OnMacro(Notification(113, 0));
    // The order is button by button, three requests each, with the attribute group once at the
    // end: 20 * 3 + 1 = 61. Asking for all buttons' 488 first would send the same requests and
    // still fail.
    for (uint32_t button = 0; button < 20; ++button)
        for (int32_t command : {488, 489, 185})
            wanted.push_back(Line(113, command, button));
    wanted.push_back(Line(113, 386, 0));
    EXPECT_EQ(engines.Posted(), wanted);

    wanted.clear();
    hub.GetDashboardTempo()->OnMacro(Notification(125, 0));
    // The tempo asks for its three single values before the pairs of its elements, where the
    // programmer asks for its single value last.
    for (int32_t command : {113, 119, 186})
        wanted.push_back(Line(125, command, 0));
    for (uint32_t element = 0; element < 2; ++element)
        for (int32_t command : {488, 489})
            wanted.push_back(Line(125, command, element));
    EXPECT_EQ(engines.Posted(), wanted);

    // Both mirrors follow one pattern and differ only in their number of elements: 6 * 2 = 12
    // requests and 19 * 2 = 38.
    for (const auto& [type, count] : {std::pair<int32_t, uint32_t>{119, 6}, {126, 19}}) {
        wanted.clear();
        if (type == 119)
            hub.GetDashboardSelection()->OnMacro(Notification(type, 0));
        else
            hub.GetDashboardCommand()->OnMacro(Notification(type, 0));
        for (uint32_t element = 0; element < count; ++element)
            for (int32_t command : {488, 489})
                wanted.push_back(Line(type, command, element));
        EXPECT_EQ(engines.Posted(), wanted) << type;
    }

    hub.GetDashboardMaster()->OnMacro(Notification(116, 0));
    EXPECT_EQ(engines.Posted(), (std::vector<std::string>{Line(116, 488, 0), Line(116, 489, 0)}))
        << "the flags only, not the level";

    wanted.clear();
    hub.GetDashboardDisplay()->OnMacro(Notification(115, 0));
    // Thirteen keys with two flags, four sub page names and the page make 13 * 2 + 4 + 1 = 31
    // requests.
    for (uint32_t key = 0; key < 13; ++key)
        for (int32_t command : {488, 489})
            wanted.push_back(Line(115, command, key));
    for (uint32_t key = 0; key < 4; ++key)
        wanted.push_back(Line(115, 491, key));
    wanted.push_back(Line(115, 494, 0));
    EXPECT_EQ(engines.Posted(), wanted);
}

TEST_F(DashboardRequestTest, SingleNotificationsAskForTheirValue)
{
    struct Case
    {
        int32_t type;
        uint32_t n;
        std::vector<std::string> asked;
    };
    // For elements the number is a base plus the position: 1011 asks 185 for button 11, 704 asks
    // 489 for button 4. Positions past the end ask nothing: 1020 with buttons 0 to 19, 706 with
    // six selection buttons, 719 with nineteen keys, 804 with four sub pages. Numbers the mirror
    // does not know, such as 5 and 7, ask nothing either.
    const Case cases[] = {
        {113, 1011, {Line(113, 185, 11)}}, {113, 704, {Line(113, 489, 4)}}, {113, 612, {Line(113, 488, 12)}},
        {113, 171, {Line(113, 386, 0)}},   {113, 5, {}},                     {113, 1020, {}},
        {125, 900, {Line(125, 137, 0)}},   {125, 701, {Line(125, 489, 1)}}, {125, 600, {Line(125, 488, 0)}},
        {125, 45, {Line(125, 119, 0)}},    {125, 92, {Line(125, 186, 0)}},  {125, 128, {Line(125, 113, 0)}},
        {125, 7, {}},                      {116, 900, {Line(116, 137, 0)}}, {116, 700, {Line(116, 489, 0)}},
        {116, 600, {Line(116, 488, 0)}},   {119, 703, {Line(119, 489, 3)}}, {119, 706, {}},
        {126, 618, {Line(126, 488, 18)}},  {126, 719, {}},                  {115, 802, {Line(115, 491, 2)}},
        {115, 712, {Line(115, 489, 12)}},  {115, 119, {Line(115, 494, 0)}}, {115, 804, {}},
    };
    for (const Case& c : cases) {
        const CMacro macro = Notification(c.type, c.n);
        switch (c.type) {
        case 113: hub.GetDashboardProgrammer()->OnMacro(macro); break;
        case 125: hub.GetDashboardTempo()->OnMacro(macro); break;
        case 116: hub.GetDashboardMaster()->OnMacro(macro); break;
        case 119: hub.GetDashboardSelection()->OnMacro(macro); break;
        case 126: hub.GetDashboardCommand()->OnMacro(macro); break;
        default: hub.GetDashboardDisplay()->OnMacro(macro); break;
        }
        EXPECT_EQ(engines.Posted(), c.asked) << c.type << " " << c.n;
    }
}

TEST_F(DashboardRequestTest, OperationsSendTheirCommandsAndNoUndoStep)
{
    hub.GetDashboardProgrammer()->SetPressed(9, true);
    hub.GetDashboardMaster()->SetLevel(0, 0.5f);
    hub.GetDashboardMaster()->SetPressed(0, true);
    hub.GetDashboardTempo()->SetPressed(1, false);
    hub.GetDashboardTempo()->SetBpm(128);
    hub.GetDashboardSelection()->SetPressed(2, true);
    hub.GetDashboardCommand()->SetPressed(17, false);
    hub.GetDashboardDisplay()->SetPressed(7, true);
    hub.GetDashboardDisplay()->PushPage(12);
    hub.GetDashboardDisplay()->PopPage();
    hub.GetDashboardDisplay()->ShowFollowUp();
    hub.GetDashboardDisplay()->SetSelection(1, 4);
    // Each call sends one macro, in the order of the calls. SetBpm and PushPage show their
    // argument, while SetSelection shows only its 1, because the 4 is not the first value.
    EXPECT_EQ(engines.Posted(),
              (std::vector<std::string>{Line(113, 490, 9), Line(116, 138, 0), Line(116, 490, 0), Line(125, 490, 1),
                                        Line(125, 116, 128), Line(119, 490, 2), Line(126, 490, 17),
                                        Line(115, 490, 7), Line(115, 20, 12), Line(115, 496, 0), Line(115, 495, 0),
                                        Line(115, 257, 1)}));
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

TEST_F(DashboardRequestTest, ValuesGoOneMacroPerValueWithItsSelectionPosition)
{
    CPrxDashboardProgrammer& panel = *hub.GetDashboardProgrammer();
    panel.SetValue(3, CArgument::CArgumentOfFloat(0.5f));
    // A list of one is sent like a single value, with position -1. The list of three below is
    // numbered 0 to 2, and an empty list sends nothing.
    panel.SetValues(3, {CArgument::CArgumentOfFloat(0.1f)});
    panel.SetValues(3, {CArgument::CArgumentOfFloat(0.1f), CArgument::CArgumentOfFloat(0.2f),
                        CArgument::CArgumentOfFloat(0.3f)});
    panel.SetValues(3, {});
    // The outer list runs over selection positions, the inner ones over attribute and value.
    // Position 0 sends two macros with index 0, position 1 sends none, and attribute 5 still goes
    // out with index 2: an empty entry keeps its place.
    panel.SetChanges({{{3, CArgument::CArgumentOfFloat(0.4f)}, {9, CArgument::CArgumentOfFloat(0.6f)}},
                      {},
                      {{5, CArgument::CArgumentOfFloat(1.0f)}}});
    panel.SetChanges({});
    EXPECT_EQ(engines.Posted(),
              (std::vector<std::string>{Line(113, 131, 3, -1), Line(113, 131, 3, -1), Line(113, 131, 3, 0),
                                        Line(113, 131, 3, 1), Line(113, 131, 3, 2), Line(113, 131, 3, 0),
                                        Line(113, 131, 9, 0), Line(113, 131, 5, 2)}));
}

TEST_F(DashboardRequestTest, WheelMirrorsFollowTheCountAndAskForTheirFields)
{
    CPrxDashboardProgrammer& panel = *hub.GetDashboardProgrammer();
    CPrxDashboardProgWheel& wheel = *panel.GetWheel(4);
    EXPECT_EQ(panel.GetWheelPosition(&wheel), 4);
    EXPECT_EQ(wheel.GetPosition(), 4);
    EXPECT_EQ(panel.GetWheel(14), nullptr);
    proxytest::CountingObserver observer;
    wheel.Attach(&observer);

    CMacro count(114, ECommand::GetCount);
    count.SetIndex0(4);
    count.SetValue(CArgument::CArgumentOfUnsigned(5));
    // The answer resizes the wheel's list and makes the mirror ask for every value in it, one
    // request per position with the wheel as first index.
    panel.OnMacro(count);
    EXPECT_EQ(wheel.GetCount(), 5u);
    EXPECT_EQ(engines.Posted().size(), 5u);
    count.SetValue(CArgument::CArgumentOfUnsigned(3));
    // Shrinking from 5 to 3 asks for the remaining three again instead of keeping the old values.
    panel.OnMacro(count);
    EXPECT_EQ(wheel.GetCount(), 3u);
    EXPECT_EQ(engines.Posted(), (std::vector<std::string>{Line(114, 130, 0, 4, 0), Line(114, 130, 0, 4, 1),
                                                         Line(114, 130, 0, 4, 2)}));
    // A new count that is not zero is not told to observers. They hear 84 when a value arrives
    // that differs.
    EXPECT_TRUE(observer.heard.empty());

    CMacro value(114, ECommand::GetValue);
    value.SetIndex0(4);
    value.SetIndex1(1);
    value.SetValue(CArgument::CArgumentOfFloat(0.5f));
    panel.OnMacro(value);
    // The same value a second time is no change, and index 3 below lies outside a list of three.
    // Of the three deliveries only the first is told.
    panel.OnMacro(value);
    value.SetIndex1(3);
    panel.OnMacro(value);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{84})) << "a change within the list only";
    EXPECT_FLOAT_EQ(wheel.GetValue(1).GetFloat(), 0.5f);

    count.SetValue(CArgument::CArgumentOfUnsigned(0));
    // With no values left there are no answers to wait for, so the mirror tells 84 at once and
    // asks nothing.
    panel.OnMacro(count);
    EXPECT_EQ(wheel.GetCount(), 0u);
    EXPECT_TRUE(engines.Posted().empty());
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{84, 84}));

    panel.OnMacro(Notification(114, 0, 4));
    EXPECT_EQ(engines.Posted(), (std::vector<std::string>{Line(114, 15, 0, 4), Line(114, 58, 0, 4),
                                                         Line(114, 185, 0, 4), Line(114, 502, 0, 4),
                                                         Line(114, 143, 0, 4), Line(114, 385, 0, 4)}));
    // Wheels end at 13, so a notification for 14 has to be dropped without a request.
    panel.OnMacro(Notification(114, 0, 14));
    EXPECT_TRUE(engines.Posted().empty()) << "no wheel 14";
    wheel.Detach(&observer);
}

TEST_F(DashboardRequestTest, WheelFieldsNotifyTheirNumbersOnChange)
{
    CPrxDashboardProgrammer& panel = *hub.GetDashboardProgrammer();
    CPrxDashboardProgWheel& wheel = *panel.GetWheel(2);
    proxytest::CountingObserver observer;
    wheel.Attach(&observer);
    // Delivers each answer twice. One entry per field in the list below then shows that only a
    // change is told, not every arrival.
    auto send = [&](int32_t command, const CArgument& value) {
        CMacro macro(114, command);
        macro.SetIndex0(2);
        macro.SetValue(value);
        panel.OnMacro(macro);
        panel.OnMacro(macro);
    };
    send(15, CArgument::CArgumentOfString("Zoom"));
    send(58, CArgument::CArgumentOfUnsigned(9));
    send(143, CArgument::CArgumentOfBool(true));
    send(185, CArgument::CArgumentOfBool(true));
    send(502, CArgument::CArgumentOfBool(true));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{1100, 500, 303, 1000, 19}));
    EXPECT_EQ(wheel.GetLabel(), "Zoom");
    EXPECT_EQ(wheel.GetAttribute(), 9);
    EXPECT_TRUE(wheel.IsVisible());
    // These look a wheel up by the attribute it carries, not by its number: wheel 2 was given
    // attribute 9 above. No wheel carries 8, and the answer is then false.
    EXPECT_TRUE(panel.IsWheelActive(9));
    EXPECT_TRUE(panel.IsWheelEnabled(9));
    EXPECT_EQ(panel.FindWheel(9), &wheel);
    EXPECT_FALSE(panel.IsWheelActive(8));
    wheel.Detach(&observer);
}

TEST_F(DashboardRequestTest, ObserveWheelsRenewsTheSet)
{
    CPrxDashboardProgrammer& panel = *hub.GetDashboardProgrammer();
    proxytest::CountingObserver area;
    std::set<CSubject*> observed;
    CPrxDashboardTempo& other = *hub.GetDashboardTempo();
    // The observer and the set are kept in step by hand: ObserveWheels goes by the set to know
    // what to let go of, so the tempo has to be in both.
    area.Observe(&other);
    observed.insert(&other);
    panel.ObserveWheels(&area, observed);
    EXPECT_EQ(observed.size(), 14u);
    EXPECT_FALSE(area.IsObserving(&other));
    EXPECT_TRUE(area.IsObserving(panel.GetWheel(13)));
    // Renewing a set that already holds the wheels must not attach the area a second time, or it
    // would hear each change twice.
    panel.ObserveWheels(&area, observed);
    EXPECT_EQ(panel.GetWheel(0)->GetObserverCount(), 1u);
}

} // namespace
