/*
 * Checks what the options part stores, what it reports to its parent and what it asks of the
 * application. Most tests call Make() for a fresh part, which starts out modified with the
 * recorded reports and host calls forgotten. They then act on it and compare parent.Summary(),
 * where N4 stands for a change of the modified flag. Because a modified part does not report N4
 * again, a test that wants to see it first calls SetModified(false) and then clears the parent,
 * since that call reports N4 itself.
 */
#include "OptionsTestSupport.h"

#include "utils/fixtures/AttributeFeatures.h"
#include "utils/colour/ColourRgba.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace optionstest;

namespace {
using Strings = std::vector<std::string>;
}

// Builds the part directly from the host description, with no setter called, so each value read
// here was put there by construction. The floats can be compared exactly because each is held
// against the same literal.
TEST_F(OptionsTest, ConstructionGivesTheDefaultsMarkedModified)
{
    // A local part goes at the end of the test body, before TearDown removes the folder, so the
    // file it writes on its way out still has a place to go.
    COptions built(&parent, MakeHost());
    EXPECT_TRUE(built.IsModified());
    EXPECT_EQ(built.GetFilePath(), OptionsPath());
    EXPECT_EQ(built.GetShowFile(), (folder / "show01.xml").string());
    EXPECT_EQ(built.GetLanguage(), "English");
    // Taken from the host's localAddress, which MakeHost parses from the same text; the override
    // flag below stays off.
    EXPECT_EQ(built.GetBindIp(), "192.168.1.20");
    EXPECT_FALSE(built.GetBindIpOverride());
    // rfind with start position 0 can match only at the beginning, so this is a prefix test and
    // leaves open what follows the address.
    EXPECT_EQ(built.GetUrlSyncServer().rfind("http://127.0.0.1", 0), 0u);
    EXPECT_EQ(built.GetUdpPort(), 7000);
    EXPECT_EQ(built.GetOscPort(), 8000);
    EXPECT_EQ(built.GetScreenSize(), 8u);
    EXPECT_EQ(built.GetFanningScalePan(), 0.25f);
    EXPECT_EQ(built.GetFanningScaleTilt(), 0.0f);
    EXPECT_EQ(built.GetLastCheckUpdate().ToText(), "2007-01-01");
    EXPECT_EQ(built.GetLastCheckData().ToText(), "2007-01-01");
    EXPECT_EQ(built.GetGeneratorAttribute(), Feature::Dimmer);
    EXPECT_EQ(built.GetGeneratorOrder(), 0u);
    EXPECT_TRUE(built.GetGeneratorValueOn() == CArgument::CArgumentOfFloat(1.0f));
    EXPECT_TRUE(built.GetGeneratorValueOff() == CArgument::CArgumentOfFloat(0.0f));
    EXPECT_TRUE(built.GetReleaseTime().Equals(CTime()));
    EXPECT_TRUE(built.GetFadeInTime().Equals(CTime(1.0)));
    EXPECT_TRUE(built.GetFadeOutTime().Equals(CTime(1.0)));
    EXPECT_EQ(built.GetLatitude(), 52.22f);
    EXPECT_EQ(built.GetLongitude(), 4.53f);
    EXPECT_EQ(built.GetUtcOffset(), 2);
    EXPECT_TRUE(built.GetEnableSounds());
    EXPECT_TRUE(built.GetColourMixHtp());
    EXPECT_TRUE(built.GetEnableKeyboard());
    EXPECT_TRUE(built.GetCheckData());
    for (size_t tab = 0; tab < 3; ++tab)
        EXPECT_TRUE(built.GetMenuTab(tab)) << tab;
    // The first three tabs start shown; selector 3 reads as false.
    EXPECT_FALSE(built.GetMenuTab(3));
    EXPECT_EQ(built.GetMidiDevice(0).GetInput(), "");
    EXPECT_EQ(built.GetMidiDevice(1).GetMap(), "");
}

// Starts from a part with two settings off their defaults and the modified flag cleared, so the
// summary holds just what Reset itself causes. N4 comes second because the first change, the
// generator attribute, is what raises the flag.
TEST_F(OptionsTest, ResetReportsInItsOrderAndTellsTheApplication)
{
    COptions& options = Make();
    options.SetLanguage("Deutsch");
    options.SetEnableSounds(false);
    options.SetModified(false);
    // Both records are emptied after the setters above, which have already reported and called the
    // host.
    parent.Clear();
    calls = HostCalls();

    options.Reset();
    // The generator attribute is always set afresh, the values follow it,
    // then the language, everything, and the modified flag.
    EXPECT_EQ(parent.Summary(), (Strings{"N136", "N4", "N120", "N0"}));
    // Sounds come back on through the host call alone; the summary holds no N296, the report
    // SetEnableSounds gives.
    EXPECT_EQ(calls.sounds, std::vector<bool>{true});
    EXPECT_EQ(calls.languages, Strings{"English"});
    EXPECT_TRUE(options.IsModified());
    EXPECT_TRUE(options.GetEnableSounds());
}

TEST_F(OptionsTest, ResetGivesTheGeneratorItsDefaultsEvenWhenUnchanged)
{
    COptions& options = Make();
    // Shutter turns the two values into booleans, false for on and true for off, so the reset has
    // to bring back the floats as well as the attribute.
    options.SetGeneratorAttribute(Feature::Shutter);
    options.Reset();
    EXPECT_EQ(options.GetGeneratorAttribute(), Feature::Dimmer);
    EXPECT_TRUE(options.GetGeneratorValueOn() == CArgument::CArgumentOfFloat(1.0f));
    EXPECT_TRUE(options.GetGeneratorValueOff() == CArgument::CArgumentOfFloat(0.0f));
}

// Each setter: what it reports, in order, when the value changes from a
// state that is not modified; and that the same value again does nothing.
struct SetterCase {
    const char* what;
    std::function<void(COptions&)> set;
    // The order counts. The ports and the times report N4 before their own notification, the other
    // settings that have one report it first, and some settings report N4 alone.
    Strings reports;
    // The list entries are replaced without a look at what they held.
    bool sameValueIsNoChange = true;
};

// Adds nothing to the fixture; gtest names a suite after its fixture class, so this gives the
// setter table a suite of its own.
class OptionsSetterTest : public OptionsTest
{
};

// Runs each case twice on its own part: the first call must give the listed reports and raise the
// modified flag, the second call with the same value must do neither, except for the forward
// addresses.
TEST_F(OptionsSetterTest, EachSetterReportsOnceAndOnlyForAChange)
{
    CIpAddress address;
    address.Parse("10.1.2.3:9000");
    // Each value has to differ from the default, or the first call would be no change: port 7001
    // against 7000, screen size 5 against 8. The generator attribute gives N135 twice because
    // Gobo1 replaces both the on and the off value, while N4 appears once, at the first change.
    const std::vector<SetterCase> cases = {
        {"show file", [](COptions& o) { o.SetShowFile("/shows/a.xml"); }, {"N10", "N4"}},
        {"language", [](COptions& o) { o.SetLanguage("Nederlands"); }, {"N120", "N4"}},
        {"keyboard", [](COptions& o) { o.SetEnableKeyboard(false); }, {"N0", "N4"}},
        {"check updates", [](COptions& o) { o.SetCheckUpdates(false); }, {"N81", "N4"}},
        {"auto save", [](COptions& o) { o.SetAutoSave(false); }, {"N287", "N4"}},
        {"check data", [](COptions& o) { o.SetCheckData(false); }, {"N138", "N4"}},
        {"24 hours", [](COptions& o) { o.SetClock24Hours(false); }, {"N159", "N4"}},
        {"track cursor", [](COptions& o) { o.SetTrackCursor(false); }, {"N281", "N4"}},
        {"sounds", [](COptions& o) { o.SetEnableSounds(false); }, {"N296", "N4"}},
        {"udp port", [](COptions& o) { o.SetUdpPort(7001); }, {"N4", "N217"}},
        {"osc port", [](COptions& o) { o.SetOscPort(8001); }, {"N4", "N216"}},
        {"tab colour", [](COptions& o) { o.SetTabColour(2); }, {"N123", "N4"}},
        {"tab options", [](COptions& o) { o.SetTabOptions(2); }, {"N124", "N4"}},
        {"tab play", [](COptions& o) { o.SetTabPlay(2); }, {"N125", "N4"}},
        {"scroll monitor", [](COptions& o) { o.SetScrollMonitor(2); }, {"N0", "N4"}},
        {"screen size", [](COptions& o) { o.SetScreenSize(5); }, {"N73", "N4"}},
        {"fan pan", [](COptions& o) { o.SetFanningScalePan(0.5f); }, {"N126", "N4"}},
        {"fan tilt", [](COptions& o) { o.SetFanningScaleTilt(0.5f); }, {"N127", "N4"}},
        {"last update check", [](COptions& o) { o.SetLastCheckUpdate(CDate(2020, 5, 6)); }, {"N139", "N4"}},
        {"last data check", [](COptions& o) { o.SetLastCheckData(CDate(2020, 5, 6)); }, {"N140", "N4"}},
        {"generator attribute", [](COptions& o) { o.SetGeneratorAttribute(Feature::Gobo1); },
         {"N136", "N4", "N135", "N135"}},
        {"generator order", [](COptions& o) { o.SetGeneratorOrder(2); }, {"N137", "N4"}},
        {"generator on", [](COptions& o) { o.SetGeneratorValueOn(CArgument::CArgumentOfFloat(0.5f)); },
         {"N135", "N4"}},
        {"generator off", [](COptions& o) { o.SetGeneratorValueOff(CArgument::CArgumentOfFloat(0.5f)); },
         {"N135", "N4"}},
        {"release", [](COptions& o) { o.SetReleaseTime(CTime(2.0)); }, {"N4", "N6"}},
        {"wait", [](COptions& o) { o.SetWaitTime(CTime(2.0)); }, {"N4", "N91"}},
        {"delay", [](COptions& o) { o.SetDelayTime(CTime(2.0)); }, {"N4", "N54"}},
        {"fade in", [](COptions& o) { o.SetFadeInTime(CTime(2.0)); }, {"N4", "N26"}},
        {"fade out", [](COptions& o) { o.SetFadeOutTime(CTime(2.0)); }, {"N4", "N27"}},
        {"action source", [](COptions& o) { o.SetActionSource(3); }, {"C300", "N4"}},
        {"action task type", [](COptions& o) { o.SetActionTaskType(3); }, {"C296", "N4"}},
        {"action touch type", [](COptions& o) { o.SetActionTouchScreenType(3); }, {"C302", "N4"}},
        {"pattern type", [](COptions& o) { o.SetPatternType(3); }, {"C298", "N4"}},
        {"latitude", [](COptions& o) { o.SetLatitude(40.0f); }, {"N200", "N4"}},
        {"longitude", [](COptions& o) { o.SetLongitude(40.0f); }, {"N201", "N4"}},
        {"utc", [](COptions& o) { o.SetUtcOffset(-5); }, {"N198", "N4"}},
        {"forward osc", [](COptions& o) { o.SetForwardOsc(true); }, {"N267", "N4"}},
        {"forward udp", [](COptions& o) { o.SetForwardUdp(true); }, {"N268", "N4"}},
        {"timecode source", [](COptions& o) { o.SetTimecodeSource(2); }, {"N4"}},
        {"fader bank", [](COptions& o) { o.SetBank(0, 3); }, {"N4"}},
        {"button bank", [](COptions& o) { o.SetBank(1, 3); }, {"N4"}},
        {"midi device", [](COptions& o) { o.SetMidiDevice(1, CBaseMidiDevice("in", "out", "map")); }, {"N4"}},
        {"menu tab", [](COptions& o) { o.SetMenuTab(2, false); }, {"N4"}},
        {"osc address", [address](COptions& o) { o.SetOscForwardAddress(0, address); }, {"C560", "N4"}, false},
        {"udp address", [address](COptions& o) { o.SetUdpForwardAddress(0, address); }, {"C567", "N4"}, false},
    };
    for (const SetterCase& c : cases) {
        COptions& options = Make();
        // The two address cases write to entry 0, and a setter past the end of its list does
        // nothing, so both lists need an entry first.
        options.AddOscForwardAddress();
        options.AddUdpForwardAddress();
        // Adding the entries reports too, and this call reports N4, so the parent is cleared last.
        options.SetModified(false);
        parent.Clear();

        c.set(options);
        EXPECT_EQ(parent.Summary(), c.reports) << c.what;
        EXPECT_TRUE(options.IsModified()) << c.what;

        // With the flag down again, a repeated set that wrongly counted as a change would show up
        // both in the reports and in the flag.
        options.SetModified(false);
        parent.Clear();
        c.set(options);
        // For the forward addresses sameValueIsNoChange is false, so here the list of reports must
        // not be empty and the flag must be up again.
        EXPECT_EQ(parent.notified.empty(), c.sameValueIsNoChange) << c.what;
        EXPECT_EQ(options.IsModified(), !c.sameValueIsNoChange) << c.what;
    }
}

// The part is still modified from its construction, so two changes give two N125 and no N4.
TEST_F(OptionsTest, AModifiedPartReportsChangesWithoutTheModifiedNotification)
{
    COptions& options = Make();
    ASSERT_TRUE(options.IsModified());
    options.SetTabPlay(4);
    options.SetTabPlay(5);
    EXPECT_EQ(parent.Summary(), (Strings{"N125", "N125"}));
}

// Make leaves the flag up, so setting it to true is silent; of the two calls with false only the
// first is a change, hence a single N4.
TEST_F(OptionsTest, SetModifiedReportsOnlyAChange)
{
    COptions& options = Make();
    options.SetModified(true);
    EXPECT_TRUE(parent.notified.empty());
    options.SetModified(false);
    options.SetModified(false);
    EXPECT_EQ(parent.Summary(), Strings{"N4"});
    EXPECT_FALSE(options.IsModified());
}

// The first three calls repeat the defaults and must not reach the host; the next three change the
// values and must each reach it once.
TEST_F(OptionsTest, SettersPassTheirChangeToTheApplication)
{
    COptions& options = Make();
    options.SetLanguage("English");
    options.SetScreenSize(8);
    options.SetEnableSounds(true);
    EXPECT_TRUE(calls.languages.empty());
    EXPECT_EQ(calls.displayModeRequests, 0);
    EXPECT_TRUE(calls.sounds.empty());

    // Letter case counts: "english" is another name.
    options.SetLanguage("english");
    options.SetScreenSize(14);
    options.SetEnableSounds(false);
    EXPECT_EQ(calls.languages, Strings{"english"});
    // The display mode hook carries no mode number, so only the number of requests can be checked.
    EXPECT_EQ(calls.displayModeRequests, 1);
    EXPECT_EQ(calls.sounds, std::vector<bool>{false});
}

// The three hooks are emptied, so a setter has to look before it calls and must store its value
// either way.
TEST_F(OptionsTest, WithoutASoundPlayerOrLanguageManagerSettersStillStore)
{
    COptionsHost host = MakeHost();
    host.setSoundsEnabled = nullptr;
    host.setLanguage = nullptr;
    host.requestDisplayModeChange = nullptr;
    // Hides the fixture's own options member on purpose of the altered host; this part ends with
    // the test body, while the folder still exists.
    COptions options(&parent, host);
    options.SetEnableSounds(false);
    options.SetLanguage("Deutsch");
    options.SetScreenSize(5);
    EXPECT_FALSE(options.GetEnableSounds());
    EXPECT_EQ(options.GetLanguage(), "Deutsch");
    EXPECT_EQ(options.GetScreenSize(), 5u);
}

// A negative time is held to zero before it is compared with the stored one, so whether it reports
// depends on what was stored.
TEST_F(OptionsTest, NegativeTimesBecomeZero)
{
    COptions& options = Make();
    CTime negative(-3.0);
    ASSERT_FALSE(negative.IsPositive());
    // Zero is stored already: nothing to report.
    options.SetReleaseTime(negative);
    options.SetDelayTime(negative);
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_TRUE(options.GetReleaseTime().Equals(CTime()));

    // Fade in starts at one second, so going from 1 to 0 is a change and gives N26. N4 is absent
    // because the part is still modified.
    options.SetFadeInTime(negative);
    EXPECT_TRUE(options.GetFadeInTime().Equals(CTime()));
    EXPECT_EQ(parent.Summary(), Strings{"N26"});
}

TEST_F(OptionsTest, LocationAndFanScalesRejectWhatIsNoNumberAndHoldToTheGlobe)
{
    COptions& options = Make();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN is unequal to everything, itself included, so a plain comparison with the stored value
    // would take it for a change; it has to be turned away before that.
    options.SetLatitude(nan);
    options.SetLongitude(inf);
    options.SetFanningScalePan(nan);
    options.SetFanningScaleTilt(-inf);
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_EQ(options.GetLatitude(), 52.22f);
    EXPECT_EQ(options.GetFanningScalePan(), 0.25f);

    // Finite values outside the range are held to its edge instead of refused: 95 becomes 90, -190
    // becomes -180 and an offset of 40 becomes 14.
    options.SetLatitude(95.0f);
    options.SetLongitude(-190.0f);
    options.SetUtcOffset(40);
    EXPECT_EQ(options.GetLatitude(), 90.0f);
    EXPECT_EQ(options.GetLongitude(), -180.0f);
    EXPECT_EQ(options.GetUtcOffset(), 14);
    // Held values that equal the stored ones are no change.
    parent.Clear();
    // The comparison comes after the holding: 91 turns into 90, which is stored already, and 100
    // turns into 14, so neither call reports.
    options.SetLatitude(91.0f);
    options.SetUtcOffset(100);
    EXPECT_TRUE(parent.notified.empty());
}

// Setting the attribute also picks new on and off values by feature, or leaves both as they are.
// Each case starts from marker values, so a feature that leaves them alone can be told from one
// that writes them.
TEST_F(OptionsTest, GeneratorValuesFollowTheFeature)
{
    const CArgument boolOff = CArgument::CArgumentOfBool(false);
    const CArgument boolOn = CArgument::CArgumentOfBool(true);
    const CArgument white = CArgument::CArgumentOfColourRgba(CColourRgba(255, 255, 255, 255));
    const CArgument black = CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 0, 255));
    const CArgument red = CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 255));
    const CArgument one = CArgument::CArgumentOfUnsigned(1);
    const CArgument zero = CArgument::CArgumentOfUnsigned(0);
    const CArgument full = CArgument::CArgumentOfFloat(1.0f);
    const CArgument none = CArgument::CArgumentOfFloat(0.0f);
    // A value neither table gives, to see which features leave the values alone.
    const CArgument marker = CArgument::CArgumentOfString("kept");

    struct Case {
        // A plain number, so the table can also hold 61, which is given without a Feature name and
        // leaves the values alone.
        uint32_t feature;
        CArgument on;
        CArgument off;
    };
    // The first group is inverted, with false as its on value and true as its off value. Colour
    // RGB goes from white to black, while CMY and the numbered colours use red for on and white
    // for off.
    std::vector<Case> cases = {
        {Feature::Shutter, boolOff, boolOn},   {Feature::LampOn, boolOff, boolOn},
        {Feature::LampOff, boolOff, boolOn},   {Feature::Reset, boolOff, boolOn},
        {Feature::Lad, boolOff, boolOn},       {Feature::StandAlone, boolOff, boolOn},
        {Feature::Display, boolOff, boolOn},   {Feature::ColourRgb, white, black},
        {Feature::ColourCmy, red, white},      {Feature::Colour1, red, white},
        {Feature::Colour2, red, white},        {Feature::Colour3, red, white},
        {Feature::Gobo1, one, zero},           {Feature::Gobo2, one, zero},
        {Feature::Gobo3, one, zero},           {Feature::Prism, one, zero},
        {Feature::Macro, one, zero},           {Feature::IntensityFx, marker, marker},
        {Feature::IrisFx, marker, marker},     {Feature::ColourMixFx, marker, marker},
        {Feature::Frame, marker, marker},      {Feature::Position, marker, marker},
        {Feature::Shape, marker, marker},      {Feature::Speed, marker, marker},
        {Feature::Parked, marker, marker},     {61, marker, marker},
        {Feature::Dimmer, full, none},         {Feature::Zoom, full, none},
        {Feature::Gobo1Rotation, full, none},  {Feature::Custom8, full, none},
    };
    for (const Case& c : cases) {
        COptions& options = Make();
        // The part must stand on another feature than the one tested, or setting it would be no
        // change and nothing would follow.
        options.SetGeneratorAttribute(Feature::Focus == c.feature ? Feature::Zoom : Feature::Focus);
        // The markers go in after the attribute, because a change of attribute can itself
        // overwrite both values.
        options.SetGeneratorValueOn(marker);
        options.SetGeneratorValueOff(marker);
        parent.Clear();

        options.SetGeneratorAttribute(c.feature);
        EXPECT_EQ(options.GetGeneratorAttribute(), c.feature);
        EXPECT_TRUE(options.GetGeneratorValueOn() == c.on) << c.feature;
        EXPECT_TRUE(options.GetGeneratorValueOff() == c.off) << c.feature;
        // Each replaced value gives one N135. Dimmer turns both markers into 1.0 and 0.0 and gives
        // N136, N135, N135; Frame keeps them and gives N136 alone.
        const Strings expected = c.on == marker ? Strings{"N136"} : Strings{"N136", "N135", "N135"};
        EXPECT_EQ(parent.Summary(), expected) << c.feature;
    }
}

// Dimmer and Zoom share the values 1 and 0, so moving between them changes the attribute but
// neither value, and no N135 follows.
TEST_F(OptionsTest, AValueSetterReportsOnlyWhenItsOwnValueChanges)
{
    COptions& options = Make();
    options.SetGeneratorAttribute(Feature::Zoom);  // float 1 and 0, as after a reset
    EXPECT_EQ(parent.Summary(), Strings{"N136"});
    parent.Clear();
    options.SetGeneratorValueOn(CArgument::CArgumentOfFloat(1.0f));
    EXPECT_TRUE(parent.notified.empty());
}

// Walks the OSC list through adding, replacing and removing, then checks that the UDP list keeps
// its own entries and count. Entries are addressed by position, and an index past the end is
// ignored.
TEST_F(OptionsTest, ForwardListsAddRemoveAndReplaceEntries)
{
    COptions& options = Make();
    options.SetModified(false);
    parent.Clear();

    options.AddOscForwardAddress();
    options.AddOscForwardAddress();
    // Two adds give three reports: the count 1, the modified flag raised by the first add, and the
    // count 2.
    ASSERT_EQ(parent.notified.size(), 3u);
    EXPECT_EQ(parent.notified[0].GetCommand(), ECommand::ccGetCountForwardOsc);
    EXPECT_EQ(parent.notified[0].GetValue().GetUnsigned(), 1u);
    EXPECT_EQ(parent.Summary(), (Strings{"C555", "N4", "C555"}));
    EXPECT_EQ(parent.notified[2].GetValue().GetUnsigned(), 2u);
    // A new entry starts with address 0 until it is set.
    EXPECT_EQ(options.GetOscForwardAddress(1).GetHostOrder(), 0u);

    CIpAddress address;
    address.Parse("10.0.0.7:53000");
    parent.Clear();
    options.SetOscForwardAddress(1, address);
    ASSERT_EQ(parent.notified.size(), 1u);
    // A replacement carries the position in index 0 and the new address, port included, as its
    // value.
    EXPECT_EQ(parent.notified[0].GetIndex0(), 1);
    EXPECT_EQ(parent.notified[0].GetValue().GetIpAddress().GetPort(), 53000);
    // Replacing with the same entry reports again: the lists do not compare.
    options.SetOscForwardAddress(1, address);
    EXPECT_EQ(parent.notified.size(), 2u);

    // Past the end: nothing at all, not even the modified flag.
    options.SetModified(false);
    parent.Clear();
    // The OSC list holds entries 0 and 1, so 2 is the first index past its end; the UDP list is
    // still empty, so even 0 is past its end.
    options.SetOscForwardAddress(2, address);
    options.RemoveOscForwardAddress(2);
    options.RemoveUdpForwardAddress(0);
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_FALSE(options.IsModified());

    // Removing one of two equal entries leaves the other.
    options.SetOscForwardAddress(0, address);
    // Both entries now hold the same address, so a removal by value could take the two at once;
    // the count must drop from 2 to 1.
    options.RemoveOscForwardAddress(0);
    EXPECT_EQ(options.GetOscForwardCount(), 1u);
    EXPECT_EQ(options.GetOscForwardAddress(0).GetPort(), 53000);
    // Removing reports through the same command as adding, with the new count as its value.
    EXPECT_EQ(parent.notified.back().GetCommand(), ECommand::ccGetCountForwardOsc);
    EXPECT_EQ(parent.notified.back().GetValue().GetUnsigned(), 1u);

    options.AddUdpForwardAddress();
    EXPECT_EQ(parent.notified.back().GetCommand(), ECommand::ccGetCountForwardUdp);
    EXPECT_EQ(options.GetUdpForwardCount(), 1u);
}

// Out-of-range selectors are treated differently: for menu tabs they change nothing, while for
// banks and MIDI devices the higher ones shown here land on the second item.
TEST_F(OptionsTest, MenuTabsAndBanksAndMidiDevicesBySelector)
{
    COptions& options = Make();
    options.SetModified(false);
    options.SetMenuTab(3, false);
    options.SetMenuTab(100, false);
    EXPECT_FALSE(options.IsModified());
    options.SetMenuTab(1, false);
    EXPECT_FALSE(options.GetMenuTab(1));
    EXPECT_TRUE(options.GetMenuTab(0));

    options.SetBank(0, 2);
    // Selector 7 writes the bank that selector 1 reads, so the 2 stored under 0 stays untouched.
    options.SetBank(7, 5);
    EXPECT_EQ(options.GetBank(0), 2u);
    EXPECT_EQ(options.GetBank(1), 5u);

    options.SetMidiDevice(0, CBaseMidiDevice("A", "B", "C"));
    options.SetMidiDevice(3, CBaseMidiDevice("D", "E", "F"));
    EXPECT_EQ(options.GetMidiDevice(0).GetOutput(), "B");
    EXPECT_EQ(options.GetMidiDevice(1).GetMap(), "F");
    // Written through selector 3 and read here through 9, both of which reach the device that
    // selector 1 names.
    EXPECT_EQ(options.GetMidiDevice(9).GetInput(), "D");
}

// The part keeps a pointer to the attached audio input and answers from it; with none attached it
// gives device 0 and not enabled.
TEST_F(OptionsTest, AudioInputSettingsComeFromTheAttachedPart)
{
    COptions& options = Make();
    EXPECT_EQ(options.GetAudioIn(), nullptr);
    EXPECT_EQ(options.GetAudioInputDevice(), 0);
    EXPECT_FALSE(options.GetAudioInputEnabled());

    TestAudioIn audio;
    audio.device = 3;
    audio.enabled = true;
    options.AttachAudioIn(&audio);
    EXPECT_EQ(options.GetAudioIn(), &audio);
    EXPECT_EQ(options.GetAudioInputDevice(), 3);
    EXPECT_TRUE(options.GetAudioInputEnabled());
    // The audio object is local and goes when this body ends, but the options part lives on until
    // TearDown. Detaching keeps it from holding a pointer to a destroyed object.
    options.AttachAudioIn(nullptr);
}
