/*
 * Checks how the options part writes its XML file and reads it back, down to the bytes on disk.
 * Most reading tests hand Load a small text, which replaces the part and lets the new one read it;
 * Reload reads a saved file into a second part, so that the two can be compared. The remaining
 * tests deal with the file system: damaged files, folders and links in the way, writes that fail,
 * and the write when the part is destroyed. The modified flag runs through all of this: a good
 * load or save clears it, and SaveIfModified obeys it.
 */
#include "OptionsTestSupport.h"

#include "support/TestFiles.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <regex>

using namespace optionstest;

namespace {

using Strings = std::vector<std::string>;

// The file is compared with this list as a whole, so an element added, dropped or moved in the
// writer has to be changed here too. It names direct children of options only, not what lies
// inside menu, midi or audio.
const Strings kChildOrder = {
    "show_file",        "menu",          "enable_sounds",     "enable_keyboard",
    "udp_port",         "osc_port",      "check_updates",     "auto_save",
    "check_data",       "url_sync_server", "colour_mix_htp",  "clock_24hours",
    "track_cursor",     "bind_ip_override", "bind_ip",        "bank_button",
    "bank_fader",       "timecode_source", "language",        "midi",
    "audio",            "tab_colour",    "tab_options",       "tab_play",
    "scroll_monitor",   "screen_size",   "generator_attribute", "generator_order",
    "fanning_scale_pan", "fanning_scale_tilt", "last_check_update", "last_check_data",
    "release",          "wait",          "delay",             "fade_in",
    "fade_out",         "latitude",      "longitude",         "utc",
    "action_source",    "action_task_type", "action_touch_screen_type", "pattern_type",
    "forward_osc",      "forward_udp",   "input_gate",        "osc_mapping",
    "enable_run_program",
};

// Binary mode and truncation make the file hold exactly the given bytes, including NUL bytes,
// which the damaged-file test later compares with the copy that was kept.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// An options file holding the given children of "options".
std::string FileWith(const std::string& children)
{
    // The children are inserted without escaping, so a test can pass any bytes but has to escape
    // markup itself.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
           "<quorvix application=\"Stagorin\" version=\"1.4.39\"><options>" +
           children + "</options></quorvix>\n";
}

// A missing element and one without text both give the empty string, so an expected text that is
// empty would not show that the element exists.
std::string TextOf(const TiXmlElement* options, const char* name)
{
    const TiXmlElement* element = options->FirstChildElement(name);
    return element && element->GetText() ? element->GetText() : "";
}

} // namespace

class OptionsFileTest : public OptionsTest
{
protected:
    // Writes the file, then reads it into a second options part.
    COptions& Reload()
    {
        // Both parts use the same file, and a part writes it once more when it is destroyed. An
        // earlier second part therefore has to be gone before the new one is made and reads.
        second.reset();
        second = std::make_unique<COptions>(&secondParent, MakeHost());
        // Drops what construction reported, so that the summary holds only the reports of Load.
        secondParent.Clear();
        second->Load();
        return *second;
    }
    void Load(const std::string& text)
    {
        // The order matters: the old part writes its own options as it is destroyed, and would
        // overwrite the test's text if it went after WriteText. Its log lines are cleared for the
        // same reason.
        options.reset();
        LogLines().clear();
        WriteText(OptionsPath(), text);
        Make().Load();
    }

    void TearDown() override
    {
        // The second part also writes on destruction, so it has to go before the base fixture
        // tears down.
        second.reset();
        OptionsTest::TearDown();
    }

    // Declared before the part that points to it, so that it is destroyed after that part.
    RecordingParent secondParent;
    std::unique_ptr<COptions> second;
};

TEST_F(OptionsFileTest, TheDefaultsAreWrittenInOrderAndWellFormed)
{
    COptions& options = Make();
    ASSERT_TRUE(options.Save());
    EXPECT_TRUE(Logged("Saved (" + OptionsPath() + ")"));

    // Needs the xmllint program on the machine; it exits with 0 only if the file is well-formed.
    // The path stands in single quotes for the shell and so must not contain one.
    const std::string command = "xmllint --noout '" + OptionsPath() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(OptionsPath());

    const std::string text = ReadWholeFile(OptionsPath());
    // rfind with start position 0 can match only at the beginning, which makes this a test for a
    // prefix.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>", 0), 0u) << text;

    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(OptionsPath().c_str()));
    const TiXmlElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "quorvix");
    EXPECT_STREQ(root->Attribute("application"), "Stagorin");
    EXPECT_STREQ(root->Attribute("version"), "1.4.39");
    // The attributes stand in the order the format has them.
    ASSERT_NE(root->FirstAttribute(), nullptr);
    EXPECT_STREQ(root->FirstAttribute()->Name(), "application");

    const TiXmlElement* element = root->FirstChildElement("options");
    ASSERT_NE(element, nullptr);
    Strings names;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        names.push_back(child->Value());
    EXPECT_EQ(names, kChildOrder);

    struct Expected {
        const char* name;
        std::string text;
    };
    // Floats are written with nine significant digits, enough for each to read back as the same
    // float: 52.22f becomes 52.2200012 and 4.53f becomes 4.53000021.
    const std::vector<Expected> texts = {
        {"show_file", (folder / "show01.xml").string()},
        {"enable_sounds", "on"},
        {"udp_port", "7000"},
        {"osc_port", "8000"},
        {"check_updates", "on"},
        {"bind_ip_override", "off"},
        {"bind_ip", "192.168.1.20"},
        {"timecode_source", "Internal"},
        {"language", "English"},
        {"screen_size", "WXGA (1280x800)"},
        {"generator_attribute", "Dimmer"},
        {"generator_order", "Forward"},
        {"fanning_scale_pan", "0.25"},
        {"fanning_scale_tilt", "0"},
        {"last_check_update", "2007-01-01"},
        {"fade_in", CTime(1.0).ToStorageText()},
        {"latitude", "52.2200012"},
        {"longitude", "4.53000021"},
        {"utc", "2"},
        {"action_source", "Plinthe"},
        {"action_task_type", "GPO"},
        {"action_touch_screen_type", "Button"},
        {"pattern_type", "Static Fill"},
        // Programs from show files and MIDI maps start only when the desk's owner says so.
        {"enable_run_program", "off"},
    };
    for (const Expected& e : texts)
        EXPECT_EQ(TextOf(element, e.name), e.text) << e.name;
    // Only the start of the address is held fixed; the rest may change without breaking the test.
    EXPECT_EQ(TextOf(element, "url_sync_server").rfind("http://127.0.0.1", 0), 0u);

    const TiXmlElement* menu = element->FirstChildElement("menu");
    EXPECT_STREQ(menu->Attribute("tab1"), "on");
    EXPECT_STREQ(menu->Attribute("tab3"), "on");
    const TiXmlElement* device = element->FirstChildElement("midi")->FirstChildElement("device");
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->Attribute("index"), "0");
    // A device without a map still gets the attribute, with an empty value.
    EXPECT_STREQ(device->Attribute("map"), "");
    EXPECT_STREQ(device->NextSiblingElement("device")->Attribute("index"), "1");
    // The forward flags are written as true and false, unlike the other flags, which are on and
    // off.
    EXPECT_STREQ(element->FirstChildElement("forward_osc")->Attribute("forward"), "false");
    EXPECT_EQ(TextOf(element->FirstChildElement("audio"), "enable_input"), "off");
}

// A setting lost on the way through the file would come back as its default, so the test moves the
// settings away from their defaults before it saves.
TEST_F(OptionsFileTest, ChangedOptionsReadBackEqual)
{
    COptions& options = Make();
    TestAudioIn audio;
    audio.device = -1;
    audio.enabled = true;
    // While an audio part is attached, Save takes the input device and its switch from there, so
    // they are set on that object and not through the options.
    options.AttachAudioIn(&audio);
    CIpAddress first;
    first.Parse("10.0.0.1:9000");
    CIpAddress second;
    second.Parse("192.168.0.255:1");

    // Ampersand, quotes and angle brackets have a meaning in XML and must be escaped in element
    // text; the MIDI names below test the same in attributes.
    options.SetShowFile("/home/desk/shows/Gala & \"Friends\" <2>.xml");
    options.SetLanguage("Nederlands");
    options.SetEnableKeyboard(false);
    options.SetRunProgramEnabled(true);
    options.SetCheckUpdates(false);
    options.SetAutoSave(false);
    options.SetCheckData(false);
    options.SetClock24Hours(false);
    options.SetTrackCursor(false);
    options.SetEnableSounds(false);
    // 65535 and 0 are the two ends of the port range, and both must survive.
    options.SetUdpPort(65535);
    options.SetOscPort(0);
    options.SetTabColour(3);
    options.SetTabOptions(4);
    options.SetTabPlay(5);
    options.SetScrollMonitor(6);
    options.SetScreenSize(14);
    options.SetFanningScalePan(-1.5f);
    options.SetFanningScaleTilt(0.1f);
    options.SetLastCheckUpdate(CDate(2021, 12, 31));
    options.SetLastCheckData(CDate(2019, 2, 3));
    options.SetGeneratorAttribute(Feature::Colour2);
    options.SetGeneratorOrder(4);
    options.SetReleaseTime(CTime(0, 1, 30));
    options.SetWaitTime(CTime(1, 2, 3));
    options.SetDelayTime(CTime(0.5));
    options.SetFadeInTime(CTime(2.25));
    options.SetFadeOutTime(CTime(0, 0, 7));
    options.SetActionSource(8);
    options.SetActionTaskType(36);
    options.SetActionTouchScreenType(15);
    options.SetPatternType(30);
    options.SetLatitude(-33.8688f);
    options.SetLongitude(151.2093f);
    options.SetUtcOffset(-10);
    options.SetForwardOsc(true);
    options.AddOscForwardAddress();
    options.AddOscForwardAddress();
    options.SetOscForwardAddress(0, first);
    options.SetOscForwardAddress(1, second);
    options.AddUdpForwardAddress();
    options.SetUdpForwardAddress(0, second);
    options.SetTimecodeSource(3);
    options.SetBank(0, 11);
    options.SetBank(1, 12);
    options.SetMidiDevice(0, CBaseMidiDevice("In <1>", "Out \"2\"", "Map & more"));
    options.SetMidiDevice(1, CBaseMidiDevice("", "10.0.0.9", "Generic"));
    options.SetMenuTab(0, false);
    options.SetMenuTab(2, false);
    ASSERT_TRUE(options.Save());
    // The options part outlives this local audio object and writes again when it is destroyed, so
    // the pointer has to be taken back before the object goes.
    options.AttachAudioIn(nullptr);

    COptions& read = Reload();
    EXPECT_FALSE(read.IsModified());
    EXPECT_EQ(read.GetShowFile(), options.GetShowFile());
    EXPECT_EQ(read.GetLanguage(), "Nederlands");
    EXPECT_FALSE(read.GetEnableKeyboard());
    EXPECT_TRUE(read.GetRunProgramEnabled());
    EXPECT_FALSE(read.GetCheckUpdates());
    EXPECT_FALSE(read.GetAutoSave());
    EXPECT_FALSE(read.GetCheckData());
    EXPECT_FALSE(read.GetClock24Hours());
    EXPECT_FALSE(read.GetTrackCursor());
    EXPECT_FALSE(read.GetEnableSounds());
    EXPECT_EQ(read.GetUdpPort(), 65535);
    EXPECT_EQ(read.GetOscPort(), 0);
    EXPECT_EQ(read.GetTabColour(), 3u);
    EXPECT_EQ(read.GetTabOptions(), 4u);
    EXPECT_EQ(read.GetTabPlay(), 5u);
    EXPECT_EQ(read.GetScrollMonitor(), 6u);
    EXPECT_EQ(read.GetScreenSize(), 14u);
    EXPECT_EQ(read.GetFanningScalePan(), -1.5f);
    // Exact comparison is right here, since 0.1f is written with enough digits to read back as the
    // same bits.
    EXPECT_EQ(read.GetFanningScaleTilt(), 0.1f);
    EXPECT_FALSE(read.GetLastCheckUpdate().Differs(CDate(2021, 12, 31)));
    EXPECT_FALSE(read.GetLastCheckData().Differs(CDate(2019, 2, 3)));
    EXPECT_EQ(read.GetGeneratorAttribute(), Feature::Colour2);
    // The file has no element for the two generator values. They agree after reading only because
    // both parts derive them from the same attribute.
    EXPECT_TRUE(read.GetGeneratorValueOn() == options.GetGeneratorValueOn());
    EXPECT_TRUE(read.GetGeneratorValueOff() == options.GetGeneratorValueOff());
    EXPECT_EQ(read.GetGeneratorOrder(), 4u);
    EXPECT_TRUE(read.GetReleaseTime().Equals(options.GetReleaseTime()));
    EXPECT_TRUE(read.GetWaitTime().Equals(options.GetWaitTime()));
    EXPECT_TRUE(read.GetDelayTime().Equals(options.GetDelayTime()));
    EXPECT_TRUE(read.GetFadeInTime().Equals(options.GetFadeInTime()));
    EXPECT_TRUE(read.GetFadeOutTime().Equals(options.GetFadeOutTime()));
    EXPECT_EQ(read.GetActionSource(), 8u);
    EXPECT_EQ(read.GetActionTaskType(), 36u);
    EXPECT_EQ(read.GetActionTouchScreenType(), 15u);
    EXPECT_EQ(read.GetPatternType(), 30u);
    EXPECT_EQ(read.GetLatitude(), -33.8688f);
    EXPECT_EQ(read.GetLongitude(), 151.2093f);
    EXPECT_EQ(read.GetUtcOffset(), -10);
    EXPECT_TRUE(read.GetForwardOsc());
    EXPECT_FALSE(read.GetForwardUdp());
    ASSERT_EQ(read.GetOscForwardCount(), 2u);
    EXPECT_EQ(read.GetOscForwardAddress(0).GetHostOrder(), first.GetHostOrder());
    EXPECT_EQ(read.GetOscForwardAddress(0).GetPort(), 9000);
    EXPECT_EQ(read.GetOscForwardAddress(1).GetHostOrder(), second.GetHostOrder());
    ASSERT_EQ(read.GetUdpForwardCount(), 1u);
    EXPECT_EQ(read.GetUdpForwardAddress(0).GetPort(), 1);
    EXPECT_EQ(read.GetTimecodeSource(), 3u);
    EXPECT_EQ(read.GetBank(0), 11u);
    EXPECT_EQ(read.GetBank(1), 12u);
    EXPECT_TRUE(read.GetMidiDevice(0).Equals(CBaseMidiDevice("In <1>", "Out \"2\"", "Map & more")));
    EXPECT_TRUE(read.GetMidiDevice(1).Equals(CBaseMidiDevice("", "10.0.0.9", "Generic")));
    EXPECT_FALSE(read.GetMenuTab(0));
    EXPECT_TRUE(read.GetMenuTab(1));
    EXPECT_FALSE(read.GetMenuTab(2));
    // No audio input part yet: its settings are kept for it and written again.
    EXPECT_EQ(read.GetAudioInputDevice(), -1);
    EXPECT_TRUE(read.GetAudioInputEnabled());
}

TEST_F(OptionsFileTest, ReadingAFileOfDefaultsReportsAndEndsUnmodified)
{
    Make().Save();
    COptions& read = Reload();
    // The reset's reports, the port setters find nothing to change, then
    // everything again and the cleared flag.
    EXPECT_EQ(secondParent.Summary(), (Strings{"N136", "N0", "N0", "N4"}));
    EXPECT_FALSE(read.IsModified());
}

TEST_F(OptionsFileTest, ReadingTellsTheApplicationAboutSounds)
{
    Load(FileWith("<enable_sounds>off</enable_sounds>"));
    // Two calls are expected: the reset at the start of Load turns sounds on, then the file turns
    // them off.
    EXPECT_EQ(calls.sounds, (std::vector<bool>{true, false}));
    EXPECT_FALSE(options->GetEnableSounds());
}

TEST_F(OptionsFileTest, AudioSettingsGoToTheAttachedPart)
{
    WriteText(OptionsPath(), FileWith("<audio><device_input>0x1F</device_input><enable_input>ON</enable_input>"
                                      "<enable_output>off</enable_output></audio>"));
    COptions& part = Make();
    TestAudioIn audio;
    // Attached before Load, so the values go straight to the audio part.
    part.AttachAudioIn(&audio);
    part.Load();
    EXPECT_EQ(audio.device, 31);
    EXPECT_TRUE(audio.enabled);
    // There is no enable_sounds in this file: enable_output is what turned the sounds flag off.
    EXPECT_FALSE(part.GetEnableSounds());
    // The audio object is local, so it is detached before it goes out of scope.
    part.AttachAudioIn(nullptr);

    struct Case {
        const char* text;
        int32_t device;
    };
    // The prefix picks the base, as in C: 010 is octal and gives 8, 0x10 is hexadecimal and gives
    // 16. Text that is no number, or a number too large for 32 bits, gives 0.
    const std::vector<Case> cases = {{"12", 12}, {"-3", -3}, {"010", 8}, {"0x10", 16}, {"ten", 0}, {"99999999999", 0}};
    for (const Case& c : cases) {
        Load(FileWith(std::string("<audio><device_input>") + c.text + "</device_input></audio>"));
        EXPECT_EQ(options->GetAudioInputDevice(), c.device) << c.text;
    }
}

TEST_F(OptionsFileTest, FlagsAreOnOnlyForOn)
{
    struct Case {
        const char* text;
        bool on;
    };
    // Case is ignored but the whole word has to match. Any other text turns the flag off and does
    // not keep the default: check_updates is on by default, yet reads as off for true, 1 and yes.
    const std::vector<Case> cases = {{"on", true},    {"ON", true},    {"On", true},  {"true", false},
                                     {"1", false},    {"yes", false},  {"off", false}, {"onn", false}};
    for (const Case& c : cases) {
        Load(FileWith(std::string("<check_updates>") + c.text + "</check_updates><bind_ip_override>" + c.text +
                      "</bind_ip_override>"));
        EXPECT_EQ(options->GetCheckUpdates(), c.on) << c.text;
        EXPECT_EQ(options->GetBindIpOverride(), c.on) << c.text;
    }
}

TEST_F(OptionsFileTest, NumbersOutOfRangeOrNotNumbersKeepTheDefaultAndAreLogged)
{
    struct Case {
        const char* element;
        const char* text;
        std::function<bool(const COptions&)> holdsDefault;
    };
    // Cut to 16 bits, -25536 would become the valid port 40000, so the range has to be checked
    // first. In 80x the trailing letter spoils the whole number, and 1e99 is too large for a
    // float.
    const std::vector<Case> cases = {
        {"udp_port", "70000", [](const COptions& o) { return o.GetUdpPort() == 7000; }},
        {"udp_port", "-25536", [](const COptions& o) { return o.GetUdpPort() == 7000; }},
        {"osc_port", "eighty", [](const COptions& o) { return o.GetOscPort() == 8000; }},
        {"osc_port", "80x", [](const COptions& o) { return o.GetOscPort() == 8000; }},
        {"tab_colour", "-1", [](const COptions& o) { return o.GetTabColour() == 0; }},
        {"tab_play", "4294967296", [](const COptions& o) { return o.GetTabPlay() == 0; }},
        {"bank_fader", "1.5", [](const COptions& o) { return o.GetBank(0) == 0; }},
        {"utc", "two", [](const COptions& o) { return o.GetUtcOffset() == 2; }},
        {"utc", "99999999999999999999", [](const COptions& o) { return o.GetUtcOffset() == 2; }},
        {"latitude", "north", [](const COptions& o) { return o.GetLatitude() == 52.22f; }},
        {"latitude", "nan", [](const COptions& o) { return o.GetLatitude() == 52.22f; }},
        {"longitude", "-inf", [](const COptions& o) { return o.GetLongitude() == 4.53f; }},
        {"fanning_scale_pan", "INFINITY", [](const COptions& o) { return o.GetFanningScalePan() == 0.25f; }},
        {"fanning_scale_tilt", "1e99", [](const COptions& o) { return o.GetFanningScaleTilt() == 0.0f; }},
        {"fade_in", "soon", [](const COptions& o) { return o.GetFadeInTime().Equals(CTime(1.0)); }},
    };
    for (const Case& c : cases) {
        LogLines().clear();
        Load(FileWith(std::string("<") + c.element + ">" + c.text + "</" + c.element + ">"));
        EXPECT_TRUE(c.holdsDefault(*options)) << c.element << " " << c.text;
        // The log line matters most for tab_play: 4294967296 cut to 32 bits would be 0, which is
        // also the default, so the value alone would not show the refusal.
        EXPECT_TRUE(LoggedContaining(c.text)) << c.element << " " << c.text;
    }
}

TEST_F(OptionsFileTest, NumbersThatReadAreHeldToTheirRange)
{
    // Here the limits act differently from the ports: an offset of -20 and a latitude of -91.5 are
    // moved to the nearest limit, -12 and -90, and logged, while a port out of range is refused. A
    // leading plus sign and an exponent are both read.
    Load(FileWith("<udp_port>+40000</udp_port><osc_port>0</osc_port><tab_options>4294967295</tab_options>"
                  "<utc>-20</utc><latitude>-91.5</latitude><longitude>+12.5</longitude>"
                  "<fanning_scale_pan>-2.5e0</fanning_scale_pan><release>-00-00-05-00</release>"));
    EXPECT_EQ(options->GetUdpPort(), 40000);
    EXPECT_EQ(options->GetOscPort(), 0);
    EXPECT_EQ(options->GetTabOptions(), 4294967295u);
    EXPECT_EQ(options->GetUtcOffset(), -12);
    EXPECT_EQ(options->GetLatitude(), -90.0f);
    EXPECT_EQ(options->GetLongitude(), 12.5f);
    EXPECT_EQ(options->GetFanningScalePan(), -2.5f);
    EXPECT_TRUE(options->GetReleaseTime().Equals(CTime()));
    // The negative release time becomes a zero that no longer carries the minus sign.
    EXPECT_TRUE(options->GetReleaseTime().IsPositive());
    EXPECT_TRUE(LoggedContaining("utc"));
    EXPECT_TRUE(LoggedContaining("latitude"));
    EXPECT_TRUE(LoggedContaining("release"));
}

TEST_F(OptionsFileTest, TheUdpPortOfAFileIsReportedLikeAChange)
{
    Load(FileWith("<udp_port>7100</udp_port><osc_port>8000</osc_port>"));
    // 7100 differs from the default and sends N217, while 8000 equals the default and sends no
    // N216. The flag still ends up cleared, because Load clears it after the values are set.
    const Strings summary = parent.Summary();
    EXPECT_NE(std::find(summary.begin(), summary.end(), "N217"), summary.end());
    EXPECT_EQ(std::find(summary.begin(), summary.end(), "N216"), summary.end());
    EXPECT_FALSE(options->IsModified());
}

TEST_F(OptionsFileTest, EmptyTextsAndUnknownNamesKeepTheDefaults)
{
    // Names of elements are matched exactly, so Udp_Port is an unknown element and its 9 is
    // ignored. Empty texts count as not given, and names that no list knows leave the default in
    // place.
    Load(FileWith("<show_file></show_file><language/><screen_size>Huge</screen_size>"
                  "<generator_attribute>Parked</generator_attribute><generator_order>Sideways</generator_order>"
                  "<Udp_Port>9</Udp_Port><something>else</something>"));
    EXPECT_EQ(options->GetShowFile(), (folder / "show01.xml").string());
    EXPECT_EQ(options->GetLanguage(), "English");
    EXPECT_EQ(options->GetScreenSize(), 8u);
    EXPECT_EQ(options->GetGeneratorAttribute(), Feature::Dimmer);
    EXPECT_EQ(options->GetGeneratorOrder(), 0u);
    EXPECT_EQ(options->GetUdpPort(), 7000);
}

TEST_F(OptionsFileTest, AShowFileWithoutAFolderLiesInTheDataFolder)
{
    // A relative name is joined to the data folder as it stands: the two dots in ../gig.xml are
    // kept, not resolved. An absolute path is used unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"gig.xml", (folder / "gig.xml").string()},
        {"sub/gig.xml", (folder / "sub" / "gig.xml").string()},
        {"../gig.xml", (folder / ".." / "gig.xml").string()},
        {"/elsewhere/gig.xml", "/elsewhere/gig.xml"},
        // File names are bytes: a file whose name is not UTF-8 is the one
        // opened (and saved), not one named by the characters read.
        {"Th\xe9" "atre.xml", (folder / "Th\xe9" "atre.xml").string()},
        {"Caf\xc3\xa9.xml", (folder / "Caf\xc3\xa9.xml").string()},   // UTF-8 stays UTF-8
    };
    // The literal is split because the hex escape would otherwise take the following letter a as
    // one more digit.
    WriteText((folder / "Th\xe9" "atre.xml").string(), "<show/>");
    for (const auto& [text, path] : cases) {
        Load(FileWith("<show_file>" + text + "</show_file>"));
        EXPECT_EQ(options->GetShowFile(), path) << text;
    }
}

TEST_F(OptionsFileTest, NamedValuesReadByTheirNames)
{
    Load(FileWith("<screen_size>xga (1024x768)</screen_size><generator_attribute>gobo rotation</generator_attribute>"
                  "<generator_order>zigzag</generator_order><action_source>OSC</action_source>"
                  "<action_task_type>nothing known</action_task_type><pattern_type>Vortex</pattern_type>"
                  "<last_check_data>2015-06-07</last_check_data><wait>00-01-02-50</wait>"));
    // Written in small letters, the name does not match the exact comparison, so the default 8
    // stays.
    EXPECT_EQ(options->GetScreenSize(), 8u);  // the application compares exactly in this test
    // The name without a number selects the first of the gobo rotations.
    EXPECT_EQ(options->GetGeneratorAttribute(), Feature::Gobo1Rotation);
    EXPECT_EQ(options->GetGeneratorOrder(), 2u);
    EXPECT_EQ(options->GetActionSource(), 8u);
    // An unknown task type does not keep its default, as an unknown generator order does, but
    // reads as 42.
    EXPECT_EQ(options->GetActionTaskType(), 42u);
    EXPECT_EQ(options->GetPatternType(), 4u);
    EXPECT_EQ(options->GetLastCheckData().ToText(), "2015-06-07");
    EXPECT_EQ(options->GetWaitTime().ToStorageText(), "00-01-02-50");
}

TEST_F(OptionsFileTest, TimecodeSourceNamesTheFirstFourOrArtNet)
{
    struct Case {
        const char* text;
        uint32_t source;
    };
    // Whatever is not one of the first four names becomes 4, so a dash and LTC read the same as
    // Art-Net.
    const std::vector<Case> cases = {{"Internal", 0}, {"smpte", 1}, {"mtc", 2}, {"OSC", 3},
                                     {"Art-Net", 4},  {"-", 4},     {"LTC", 4}};
    for (const Case& c : cases) {
        Load(FileWith(std::string("<timecode_source>") + c.text + "</timecode_source>"));
        EXPECT_EQ(options->GetTimecodeSource(), c.source) << c.text;
        EXPECT_FALSE(options->IsModified()) << c.text;
    }
}

TEST_F(OptionsFileTest, MenuReadsTheTabsItHasAndLogsThem)
{
    // The attributes count from 1 and the getter from 0. The missing tab2 keeps its default, on,
    // and the tab4 in the file has no effect on the three tabs.
    Load(FileWith("<menu tab1=\"off\" tab3=\"ON\" tab4=\"off\"/>"));
    EXPECT_FALSE(options->GetMenuTab(0));
    EXPECT_TRUE(options->GetMenuTab(1));
    EXPECT_TRUE(options->GetMenuTab(2));
    // The log shows one digit for each tab read, in order: 0 for tab1 and 1 for tab3. The missing
    // tab2 and the unknown tab4 add none, so an empty menu logs the bare prefix.
    EXPECT_TRUE(Logged("tab 01"));

    Load(FileWith("<menu/>"));
    EXPECT_TRUE(Logged("tab "));
}

TEST_F(OptionsFileTest, MidiDevicesBySlotAndOnlyTheirPresentAttributes)
{
    // The index attribute picks the slot, whatever the order in the file. The device with index 2
    // and the one without an index must not end up in slot 0 or 1, and attributes that are not
    // given stay empty.
    Load(FileWith("<midi><device index=\"1\" input=\"Keys\" map=\"Generic\"/>"
                  "<device index=\"2\" input=\"Lost\"/><device input=\"No index\"/>"
                  "<device index=\"0\" output=\"Out\"/></midi>"));
    EXPECT_TRUE(options->GetMidiDevice(1).Equals(CBaseMidiDevice("Keys", "", "Generic")));
    EXPECT_TRUE(options->GetMidiDevice(0).Equals(CBaseMidiDevice("", "Out", "")));
}

TEST_F(OptionsFileTest, OlderListNamesAreReadAndTheLaterListCounts)
{
    // Each child of a list counts, whatever its name. The flag is on for true in any case, while
    // yes leaves it off.
    Load(FileWith("<forward_osc forward=\"TRUE\"><forward>10.0.0.1:1</forward></forward_osc>"
                  "<output_ip_osc><x>10.0.0.2:2</x><y>10.0.0.3</y><z/><w>not an address</w></output_ip_osc>"
                  "<output_ip_udp forward=\"yes\"><forward>1.2.3.4:5</forward></output_ip_udp>"));
    // The later element replaces the list but, without the attribute, keeps the flag.
    EXPECT_TRUE(options->GetForwardOsc());
    // Two of the four children remain: the empty one is skipped, and the text that is no address
    // is refused and logged.
    ASSERT_EQ(options->GetOscForwardCount(), 2u);
    EXPECT_EQ(options->GetOscForwardAddress(0).GetPort(), 2);
    // An address without a port is accepted and gets port 0.
    EXPECT_EQ(options->GetOscForwardAddress(1).GetPort(), 0);
    EXPECT_EQ(FormatIpv4WithPort(options->GetOscForwardAddress(1)), "10.0.0.3:0");
    EXPECT_TRUE(LoggedContaining("not an address"));
    EXPECT_FALSE(options->GetForwardUdp());
    ASSERT_EQ(options->GetUdpForwardCount(), 1u);

    // Written back under the current names.
    ASSERT_TRUE(options->Save());
    const std::string text = ReadWholeFile(OptionsPath());
    EXPECT_EQ(text.find("output_ip"), std::string::npos);
    EXPECT_NE(text.find("<forward_osc forward=\"true\">"), std::string::npos) << text;
}

TEST_F(OptionsFileTest, AMissingFileLeavesTheDefaultsModified)
{
    COptions& options = Make();
    // A missing file is not an error. The defaults stay and count as modified, so the next save
    // point creates the file.
    options.Load();
    EXPECT_TRUE(Logged("No options file found"));
    EXPECT_TRUE(options.IsModified());

    options.SaveIfModified();
    EXPECT_FALSE(options.IsModified());
    EXPECT_TRUE(std::filesystem::exists(OptionsPath()));
}

// The files beside the options file whose name begins with "options.xml.damaged-".
Strings DamagedCopies(const std::filesystem::path& folder)
{
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("options.xml.damaged-", 0) == 0)
            names.push_back(entry.path().string());
    }
    return names;
}

TEST_F(OptionsFileTest, ADamagedFileLoadsTheDefaultsAndIsKeptBeforeItIsWrittenOver)
{
    // Writes a good file to cut the first two damaged texts from.
    Make().Save();
    const std::string good = ReadWholeFile(OptionsPath());
    // The second text ends inside a number: the tag has ten characters, so adding 12 keeps just
    // the first two digits of 7000. The text with NUL bytes needs its length, or it would end at
    // the first one. The last two are well-formed XML but lack the expected root or options
    // element, and count as damaged too.
    const std::vector<std::string> damaged = {
        good.substr(0, good.size() / 2),
        good.substr(0, good.find("<udp_port>") + 12),
        "",
        "not xml at all",
        "<quorvix><options><udp_port>7100</udp_port>",
        std::string("\0\0\xFF\xFE<", 5),
        std::string(100000, '<'),
        "<other><options><udp_port>1</udp_port></options></other>",
        "<quorvix><settings/></quorvix>",
    };
    for (const std::string& text : damaged) {
        // Copies from the previous round go first, since exactly one is expected per text.
        for (const std::string& copy : DamagedCopies(folder))
            std::filesystem::remove(copy);
        LogLines().clear();
        Load(text);
        EXPECT_TRUE(LoggedContaining("Could not read " + OptionsPath() + ": ")) << text;
        EXPECT_TRUE(options->IsModified());
        // Some of these texts hold a complete udp_port of 7100 or 1. Nothing may be taken from a
        // damaged file, so the default has to remain.
        EXPECT_EQ(options->GetUdpPort(), 7000);
        EXPECT_EQ(options->GetShowFile(), (folder / "show01.xml").string());
        // Nothing is copied until the file is about to be written over.
        EXPECT_TRUE(DamagedCopies(folder).empty());

        ASSERT_TRUE(options->Save());
        const Strings kept = DamagedCopies(folder);
        ASSERT_EQ(kept.size(), 1u) << text;
        EXPECT_TRUE(std::regex_match(kept[0], std::regex(".*/options\\.xml\\.damaged-[0-9]{8}-[0-9]{6}")))
            << kept[0];
        // The copy holds the same bytes as the damaged file, even where these are no text at all.
        EXPECT_EQ(ReadWholeFile(kept[0]), text);
        EXPECT_TRUE(LoggedContaining("; kept it as " + kept[0]));
        EXPECT_NE(ReadWholeFile(OptionsPath()), text);

        // Saved once, the file is the desk's own again: later saves keep nothing.
        ASSERT_TRUE(options->Save());
        EXPECT_EQ(DamagedCopies(folder).size(), 1u);
    }
}

TEST_F(OptionsFileTest, AnOptionsFileThatIsAFolderIsNeitherReadNorReplaced)
{
    // A folder under the file's name is reported as such and not as damage. The defaults stay in
    // force, and Save has to fail and leave the folder where it is.
    std::filesystem::create_directory(OptionsPath());
    COptions& options = Make();
    options.Load();
    EXPECT_TRUE(Logged("Could not read " + OptionsPath() + ": is a folder"));
    EXPECT_EQ(options.GetUdpPort(), 7000);
    EXPECT_FALSE(options.Save());
    EXPECT_TRUE(LoggedContaining("Failed to save (" + OptionsPath() + "): "));
    EXPECT_TRUE(std::filesystem::is_directory(OptionsPath()));
    options.SetUdpPort(7001); // the part still saves when it goes, and fails again quietly
}

TEST_F(OptionsFileTest, APlantedTemporaryLinkIsNeverFollowed)
{
    const auto victim = folder / "victim.txt";
    WriteText(victim.string(), "precious");
    // Save writes to this temporary name first. If it wrote through a link already standing there,
    // the options would end up in victim.txt.
    std::filesystem::create_symlink(victim, OptionsPath() + ".tmp");
    COptions& options = Make();
    options.SetUdpPort(7100);
    ASSERT_TRUE(options.Save());
    EXPECT_EQ(ReadWholeFile(victim), "precious");
    // Had the link itself been renamed into place, the options file would now be a link.
    EXPECT_FALSE(std::filesystem::is_symlink(OptionsPath()));
    // symlink_status looks at the link itself; a plain exists would follow it and miss one whose
    // target is gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(OptionsPath() + ".tmp")));
    EXPECT_EQ(Reload().GetUdpPort(), 7100);
}

TEST_F(OptionsFileTest, AnOptionsFileThatIsALinkIsWrittenThroughAndKeepsItsPermissions)
{
    const auto real = folder / "elsewhere" / "real-options.xml";
    std::filesystem::create_directory(folder / "elsewhere");
    WriteText(real.string(), "old");
    // Narrower than a new file usually gets, so a replacement that did not take over the
    // permissions would be noticed.
    std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The target is relative and is resolved from the folder of the link, not from the working
    // directory.
    std::filesystem::create_symlink("elsewhere/real-options.xml", OptionsPath());

    COptions& options = Make();
    options.SetUdpPort(7100);
    ASSERT_TRUE(options.Save());
    // The new content has to reach the file behind the link. Renaming a file onto the path of the
    // link would replace the link and leave the real file old.
    EXPECT_TRUE(std::filesystem::is_symlink(OptionsPath()));
    EXPECT_NE(ReadWholeFile(real).find("<udp_port>7100</udp_port>"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Reload().GetUdpPort(), 7100);
}

TEST_F(OptionsFileTest, AFailedWriteKeepsTheOldFileAndTheModifiedFlag)
{
    COptions& options = Make();
    options.SetUdpPort(7100);
    ASSERT_TRUE(options.Save());
    const std::string before = ReadWholeFile(OptionsPath());

    // A folder in the way of the temporary file makes the write fail.
    std::filesystem::create_directory(OptionsPath() + ".tmp");
    options.SetUdpPort(7200);
    // Cleared after the setter, so that what is checked below comes from the failed save alone.
    parent.Clear();
    EXPECT_FALSE(options.Save());
    EXPECT_TRUE(LoggedContaining("Failed to save (" + OptionsPath() + "): every temporary name beside "));
    EXPECT_TRUE(options.IsModified());
    // The flag has not changed, so no N4 is due.
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_EQ(ReadWholeFile(OptionsPath()), before);

    // Failing again says nothing new.
    LogLines().clear();
    options.SaveIfModified();
    EXPECT_TRUE(options.IsModified());
    EXPECT_TRUE(LogLines().empty());

    // The next save point tries again.
    std::filesystem::remove(OptionsPath() + ".tmp");
    options.SaveIfModified();
    EXPECT_FALSE(options.IsModified());
    // The save that succeeds turns the flag off, which is reported once.
    EXPECT_EQ(parent.Summary(), Strings{"N4"});
    // The value set before the failure was kept in memory and is the one that reaches the file.
    EXPECT_EQ(Reload().GetUdpPort(), 7200);
}

TEST_F(OptionsFileTest, AWriteIntoAMissingFolderFails)
{
    COptionsHost host = MakeHost();
    host.dataDirectory = (folder / "missing").string();
    COptions options(&parent, host);
    // Save creates no folders: it fails, keeps the modified flag and leaves the disk as it was.
    EXPECT_FALSE(options.Save());
    EXPECT_TRUE(options.IsModified());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(OptionsFileTest, SavingLeavesNoTemporaryFileAndReplacesTheOldOne)
{
    WriteText(OptionsPath(), "old content");
    COptions& options = Make();
    ASSERT_TRUE(options.Save());
    EXPECT_FALSE(std::filesystem::exists(OptionsPath() + ".tmp"));
    EXPECT_NE(ReadWholeFile(OptionsPath()), "old content");
    Strings entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    // The old text was no options file, yet no damaged copy lies beside the new one: a copy is
    // made only if the part tried to load the file, and this one did not.
    EXPECT_EQ(entries, Strings{"options.xml"});
}

TEST_F(OptionsFileTest, SaveIfModifiedWritesOnlyWhenModified)
{
    COptions& options = Make();
    // A new part counts as modified from the start, so this first call writes.
    options.SaveIfModified();
    ASSERT_TRUE(std::filesystem::exists(OptionsPath()));
    std::filesystem::remove(OptionsPath());
    // Only the flag decides. It is off after the first save, so the file is not written again
    // although it is gone.
    options.SaveIfModified();
    EXPECT_FALSE(std::filesystem::exists(OptionsPath()));
}

TEST_F(OptionsFileTest, TheLastWriteHappensWhenThePartGoesAway)
{
    {
        COptions options(&parent, MakeHost());
        options.SetTabPlay(9);
        // This save clears the flag, so the write at the end of the scope cannot come from
        // SaveIfModified's rule: the destructor writes even when nothing has changed.
        options.Save();
        std::filesystem::remove(OptionsPath());
        parent.Clear();
    }
    EXPECT_TRUE(std::filesystem::exists(OptionsPath()));
    // The write in the destructor sends nothing to the parent.
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_EQ(Reload().GetTabPlay(), 9u);
}

TEST_F(OptionsFileTest, WithoutADataFolderNothingIsReadOrWritten)
{
    const auto workingFolder = std::filesystem::current_path();
    // With an empty data folder a relative file name would land in the working directory. Moving
    // that to the test folder makes such a file visible to the last check.
    std::filesystem::current_path(folder);
    {
        COptionsHost host = MakeHost();
        host.dataDirectory.clear();
        COptions options(&parent, host);
        EXPECT_EQ(options.GetFilePath(), "");
        options.Load();
        EXPECT_TRUE(Logged("No options file found"));
        EXPECT_FALSE(options.Save());
        EXPECT_TRUE(options.IsModified());
    }
    // Restored after the part is gone, so that its attempt to write on destruction also falls in
    // the test folder.
    std::filesystem::current_path(workingFolder);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
