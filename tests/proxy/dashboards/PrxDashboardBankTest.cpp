// The bank and playback mirrors: what their notifications make them ask,
// what they send, and that the values the engine sends reach them.
#include "DashboardProxyRig.h"
#include "proxy/Observer.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"

#include <gtest/gtest.h>

using dashboardproxytest::RecordingDashboards;

namespace {

// Gives the text Recorder stores for a macro, so expected requests compare as strings: Line(123,
// 15, 1100, 2) becomes "123 15 1100 2 -1". The closing -1 is index1, which the requests in these
// tests leave unset; index0 stays -1 for macros that address the bank itself.
std::string Line(int32_t type, int32_t command, uint32_t first, int32_t index0 = -1)
{
    return std::to_string(type) + " " + std::to_string(command) + " " + std::to_string(first) + " " +
           std::to_string(index0) + " -1";
}

CMacro Notification(int32_t type, uint32_t n, int32_t index0 = -1)
{
    CMacro macro(type, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(n));
    macro.SetIndex0(index0);
    return macro;
}

class Observer : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { seen.push_back(notification); }
    std::vector<uint32_t> seen;
};

// The engine is declared before the hub because the hub is built on its address and must be
// destroyed first. The constructor throws away anything that building the hub posted, so a test
// starts from an empty record.
class BankMirrorTest : public ::testing::Test
{
protected:
    BankMirrorTest() : hub(&engines.engine, dashboardproxytest::MakeDashboardProxy) { engines.Posted(); }
    RecordingDashboards engines;
    proxytest::TestHub hub;
};

TEST_F(BankMirrorTest, PlaybackMirrorAsksWhatItsNotificationsName)
{
    CPrxDashboardBank& bank = *hub.GetDashboardFaderBank();
    bank.OnMacro(Notification(123, 1100, 2));
    EXPECT_EQ(engines.Posted(), (std::vector<std::string>{Line(123, 15, 1100, 2)})) << "only the label";
    bank.OnMacro(Notification(123, 7, 2));
    EXPECT_EQ(engines.Posted(), (std::vector<std::string>{Line(123, 62, 7, 2)}));
    // Numbers in the hundreds carry a sub-index that becomes the first value of the request: 902
    // asks 137 for 902 - 900 = 2, 701 asks 489 for button 1, and 603 asks 488 for button 3.
    bank.OnMacro(Notification(123, 902, 2));
    bank.OnMacro(Notification(123, 701, 2));
    bank.OnMacro(Notification(123, 603, 2));
    EXPECT_EQ(engines.Posted(),
              (std::vector<std::string>{Line(123, 137, 2, 2), Line(123, 489, 1, 2), Line(123, 488, 3, 2)}));
    // Notification 0 asks for the label, both flags of the four buttons and then the state: 1 + 8
    // + 1 = 10 requests, whose order is compared too.
    bank.OnMacro(Notification(123, 0, 2));
    std::vector<std::string> wanted{Line(123, 15, 0, 2)};
    for (uint32_t button = 0; button < 4; ++button) {
        wanted.push_back(Line(123, 488, button, 2));
        wanted.push_back(Line(123, 489, button, 2));
    }
    wanted.push_back(Line(123, 62, 0, 2));
    EXPECT_EQ(engines.Posted(), wanted);
    bank.OnMacro(Notification(123, 0, 8));
    EXPECT_TRUE(engines.Posted().empty()) << "no ninth playback";
}

TEST_F(BankMirrorTest, BankMirrorFollowsPageAndLabel)
{
    CPrxDashboardBank& bank = *hub.GetDashboardButtonBank();
    bank.OnMacro(Notification(122, 171));
    bank.OnMacro(Notification(122, 1100));
    bank.OnMacro(Notification(122, 701));
    EXPECT_EQ(engines.Posted(),
              (std::vector<std::string>{Line(122, 386, 171), Line(122, 15, 1100), Line(122, 489, 1)}));
    // For the bank itself, 0 asks for the flags of two buttons and nothing else; page and label
    // have their own numbers, 171 and 1100.
    bank.OnMacro(Notification(122, 0));
    EXPECT_EQ(engines.Posted(), (std::vector<std::string>{Line(122, 488, 0), Line(122, 489, 0), Line(122, 488, 1),
                                                          Line(122, 489, 1)}));

    Observer observer;
    bank.Attach(&observer);
    CMacro index(122, 386);
    index.SetValue(CArgument::CArgumentOfUnsigned(3));
    // The same page arrives twice, but the observer hears 171 once because the second macro
    // changes nothing.
    bank.OnMacro(index);
    bank.OnMacro(index);
    CMacro label(122, 15);
    label.SetValue(CArgument::CArgumentOfString("Songs"));
    bank.OnMacro(label);
    EXPECT_EQ(observer.seen, (std::vector<uint32_t>{171, 1100}));
    EXPECT_EQ(bank.GetBankIndex(), 3);
    EXPECT_EQ(bank.GetLabel(), "Songs");
    bank.Detach(&observer);

    // A press on the bank goes out as type 122 without index0, while an item sends type 124 with
    // its position, 4, as index0. The record keeps the first value and the indexes, so the pressed
    // state and the level 0.5 are not compared here.
    bank.SetPressed(1, true);
    bank.GetItem(4)->SetPressed(2, true);
    bank.GetItem(4)->SetLevel(0, 0.5f);
    EXPECT_EQ(engines.Posted(), (std::vector<std::string>{Line(122, 490, 1), Line(124, 490, 2, 4),
                                                          Line(124, 138, 0, 4)}));
    EXPECT_EQ(bank.GetItem(4)->GetPosition(), 4);
    EXPECT_EQ(bank.GetItem(4)->GetBank(), &bank);
    EXPECT_EQ(bank.GetItem(8), nullptr);
}

TEST_F(BankMirrorTest, PlaybackMirrorStoresWhatTheEngineSends)
{
    CPrxDashboardPlayback& playback = *hub.GetDashboardFaderBank()->GetItem(1);
    Observer observer;
    playback.Attach(&observer);
    // Sends through the bank instead of straight to the playback, so the bank's choice of item by
    // index0 is tested as well.
    auto send = [&](int32_t command, const CArgument& first, const CArgument* second = nullptr) {
        CMacro macro(123, command);
        macro.SetIndex0(1);
        macro.SetValue(first);
        if (second)
            macro.SetValue2(*second);
        hub.GetDashboardFaderBank()->OnMacro(macro);
    };
    const CArgument half = CArgument::CArgumentOfFloat(0.5f);
    const CArgument yes = CArgument::CArgumentOfBool(true);
    send(1, CArgument::CArgumentOfUnsigned(5));
    send(15, CArgument::CArgumentOfString("Intro"));
    send(62, CArgument::CArgumentOfPlayState(0));
    send(137, CArgument::CArgumentOfUnsigned(2), &half);
    send(186, CArgument::CArgumentOfUnsigned(3));
    send(230, CArgument::CArgumentOfCueNumber(CCueNumber(4, 1)));
    send(488, CArgument::CArgumentOfUnsigned(0), &yes);
    send(489, CArgument::CArgumentOfUnsigned(3), &yes);
    // Repeats the label already stored, so nine macros lead to eight notifications. Indexed fields
    // add their index to the number: 137 for level 2 gives 900 + 2 = 902, and 489 for button 3
    // gives 703.
    send(15, CArgument::CArgumentOfString("Intro"));
    EXPECT_EQ(observer.seen, (std::vector<uint32_t>{3, 1100, 7, 902, 92, 266, 600, 703}));
    EXPECT_EQ(playback.GetCueCount(), 5);
    EXPECT_EQ(playback.GetLabel(), "Intro");
    EXPECT_EQ(playback.GetState(), 0);
    EXPECT_FLOAT_EQ(playback.GetLevel(2), 0.5f);
    EXPECT_EQ(playback.GetCueIndex(), 3);
    EXPECT_EQ(playback.GetCueNumber().GetMajor(), 4);
    EXPECT_TRUE(playback.IsLit(0) && playback.IsPressed(3));
    EXPECT_EQ(playback.GetStateColour().GetValue(), CColourRgba(0, 255, 0).GetValue());
    playback.Detach(&observer);
}

} // namespace
