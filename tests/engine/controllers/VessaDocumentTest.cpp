// A controller's configuration document: the settings in XML per model, the
// readers' rows, files that come back as they were written (checked with
// xmllint), files that must not reach a controller, and the driver's
// backup, restore, cancel and defaults with it.
#include "engine/controllers/VessaDocument.h"

#include "engine/Macro.h"
#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/DocumentVessa.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaSettingsFill.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks configuration from the inside out: first a bare settings record written to and read from
// XML in memory, then whole documents saved to files and loaded again, and last a driver that
// backs up and restores on macros. Most checks are round trips or comparisons with exact text,
// because element names, order and spelling are what stored files depend on. No controller answers
// here: replies are built by hand, and clearing the driver's queue stands for a controller that
// has answered everything. The tick of 0.05 s makes 20 ticks a second, which the waits of the
// backup test are counted in.
constexpr float kTick = 0.05f;

// Lists direct child elements in document order and keeps repeats, so a comparison also checks how
// many "gpi" elements there are. Text and comments between elements are passed over.
std::vector<std::string> ChildNames(const TiXmlElement* element)
{
    std::vector<std::string> names;
    for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
        names.push_back(e->Value());
    return names;
}

// The record gets a model but no defaults: the list of elements depends on the model alone,
// whatever the values are.
std::vector<std::string> SettingsChildren(std::int32_t model)
{
    CVessaSettings settings(nullptr);
    settings.SetModel(model, {});
    TiXmlElement element("settings");
    settings.WriteXml(&element);
    return ChildNames(&element);
}

// The settings read from the text of a "settings" element.
void ReadSettings(CVessaSettings& settings, const std::string& children)
{
    // The children are wrapped in one root, which is the element the reader is given. If the text
    // does not parse, the ASSERT leaves only this helper: the record stays as it was and the
    // calling test goes on.
    TiXmlDocument document;
    document.Parse(("<settings>" + children + "</settings>").c_str());
    ASSERT_FALSE(document.Error()) << children;
    // Reading adds to what the record holds and does not reset it first, so several reads into one
    // record build on each other. The rows below rely on this.
    settings.ReadXml(document.RootElement());
}

std::string ReadFile(const fs::path& path)
{
    // Binary mode, so that two files are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command with the expression in single quotes, so an expression may use double
// quotes but no single ones. A failing xmllint is reported as a test failure, and whatever was
// printed is still returned.
std::string XPath(const fs::path& file, const std::string& expression)
{
    std::string out;
    EXPECT_TRUE(RunCommand("xmllint --xpath '" + expression + "' '" + file.string() + "'", &out)) << expression;
    // Drops the line end that xmllint puts after its result; line ends within the result stay.
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

using Names = std::vector<std::string>;

} // namespace

// The vectors are compared as a whole, so a missing, extra or moved element fails. Anyone who adds
// a setting has to extend the list of each model that writes it.
TEST(VessaSettingsXml, EachModelWritesItsElementsInOrder)
{
    const Names identity = {"ip", "subnet", "router", "label"};
    // These models write the four identity elements and nothing more.
    for (std::int32_t model : {4, 5, 10, 12, 13, 14})
        EXPECT_EQ(SettingsChildren(model), identity) << "model " << model;
    // Puts the identity elements in front, since each model's list starts with them.
    auto with = [&](Names more) {
        Names all = identity;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Names oscOuts = {"osc_out0", "osc_out1", "osc_out2", "osc_out3"};
    // Model 0 has the flat form, with an element for each output and subnet, where the models from
    // 6 up use groups such as "osc" and "artnet".
    EXPECT_EQ(SettingsChildren(0),
              with({"udp_port", "osc_port", "osc_out0", "osc_out1", "osc_out2", "osc_out3", "artnet_subnet_in_a",
                    "artnet_subnet_in_b", "artnet_subnet_out_a", "artnet_subnet_out_b", "artnet_destination",
                    "duplicate", "latitude", "longitude", "utc", "daylight_saving_time_mode", "sunrise_offset",
                    "sunset_offset", "timecode_source", "timecode_fps", "timecode_output_mtc", "timecode_output_osc",
                    "timecode_output_artnet"}));
    EXPECT_EQ(SettingsChildren(1),
              with({"udp_port", "tcp_port", "osc_port", "osc_out0", "osc_out1", "osc_out2", "osc_out3",
                    "artnet_subnet_in_a", "artnet_subnet_out_a", "artnet_enabled_out_a", "artnet_destination",
                    "dmx_direction", "uart", "gpi", "gpi", "gpi", "gpi", "gpi", "gpi", "gpi", "gpi"}));
    for (std::int32_t model : {2, 3})
        EXPECT_EQ(SettingsChildren(model),
                  with({"udp_port", "osc_port", "osc_out0", "osc_out1", "osc_out2", "osc_out3", "artnet_subnet_in_a",
                        "artnet_subnet_out_a", "artnet_enabled_out_a", "artnet_destination"}));
    // Shared by models 6 and 7, whose lists differ only at the end: model 7 puts four inputs
    // before the timespans.
    const Names tessor = {"dhcp", "tcp_port", "udp_port", "daylight_saving_time_mode", "timecode_source",
                          "timecode_fps", "dmx_direction", "dmx_slow_down", "share_analytics", "location",
                          "timeserver", "osc", "slaves", "artnet", "sacn", "kinet"};
    Names six = tessor;
    six.push_back("timespans");
    EXPECT_EQ(SettingsChildren(6), with(six));
    Names seven = tessor;
    seven.insert(seven.end(), {"gpi", "gpi", "gpi", "gpi", "timespans"});
    EXPECT_EQ(SettingsChildren(7), with(seven));
    EXPECT_EQ(SettingsChildren(8), with({"dhcp", "tcp_port", "udp_port", "share_analytics", "osc", "artnet", "sacn",
                                         "timecode", "rtp-midi"}));
    Names nine = {"dhcp", "tcp_port", "udp_port", "dmx_direction", "dmx_slow_down", "share_analytics", "osc",
                  "artnet", "sacn", "kinet"};
    // Inputs and outputs are written as one element each, eight of both, with the uart after them.
    nine.insert(nine.end(), 8, "gpi");
    nine.insert(nine.end(), 8, "gpo");
    nine.push_back("uart");
    EXPECT_EQ(SettingsChildren(9), with(nine));
}

// Compares pieces of the printed text, attribute order included. One record of each of the models
// 6, 9 and 8 is taken, because each writes groups the others lack or write differently.
TEST(VessaSettingsXml, GroupsAsWritten)
{
    CVessaSettings settings(nullptr);
    settings.SetModel(6, {});
    settings.ApplyDefaults();
    // Index 1 is output b. A value of 300 is written as "off", just like the untouched output a
    // beside it.
    settings.Values().artnetSubnetOut[1] = 300;
    settings.Values().gpiMode[0] = "ANALOG";
    // Array index 2 becomes timespan 3 in the file. The finish time is only marked as used and
    // given no value, so it is written as zeros, while the unused start time and finish date leave
    // no attribute.
    settings.Values().startDateUsed[2] = true;
    settings.Values().startDate[2] = CDate(2026, 12, 24);
    settings.Values().finishTimeUsed[2] = true;
    TiXmlElement element("settings");
    settings.WriteXml(&element);
    TiXmlPrinter printer;
    // Stream printing leaves out indentation and line ends; without it the one-line texts searched
    // for below would not be found.
    printer.SetStreamPrinting();
    element.Accept(&printer);
    const std::string text = printer.CStr();
    EXPECT_NE(text.find("<artnet destination=\"255.255.255.255\"><in_a>16</in_a><in_b>17</in_b><in_c>18</in_c>"
                        "<in_d>19</in_d><out_a>off</out_a><out_b>off</out_b>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<osc port=\"8000\" forward=\"false\"><ip>192.168.1.40:8000</ip><ip>0.0.0.0:0</ip>"),
              std::string::npos);
    // The three l's are part of the written format; the reader also takes the usual spelling.
    EXPECT_NE(text.find("<slaves alllow_master=\"false\"><ip>0.0.0.0</ip>"), std::string::npos);
    EXPECT_NE(text.find("<location latitude=\"52.39\" longitude=\"4.64\" utc=\"1\" sunrise_offset=\"00:00\" "
                        "sunset_offset=\"00:00\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<timespan index=\"3\" start_date=\"2026-12-24\" finish_time=\"00-00-00-00\" />"),
              std::string::npos);
    // A timespan with nothing in use still gets its element, with the index alone.
    EXPECT_NE(text.find("<timespan index=\"1\" />"), std::string::npos);

    // The full form of an input: calibration only for "analog" in any case.
    CVessaSettings pindle(nullptr);
    pindle.SetModel(9, {});
    pindle.ApplyDefaults();
    // Both spellings are stored and written as given. Only the first equals "analog" when case is
    // ignored, so only input 1 gets a calibration attribute.
    pindle.Values().gpiMode[0] = "ANALOG";
    pindle.Values().gpiMode[1] = "analogue";
    // Written with three hex digits each: 0x12 becomes 0x012 and 0xABC stays as it is.
    pindle.Values().gpiCalibration[0] = {0x12, 0xABC};
    TiXmlElement nine("settings");
    pindle.WriteXml(&nine);
    TiXmlPrinter p9;
    p9.SetStreamPrinting();
    nine.Accept(&p9);
    const std::string t9 = p9.CStr();
    EXPECT_NE(t9.find("<gpi index=\"1\" calibration=\"[0x012,0xABC]\" label=\"\">ANALOG</gpi>"), std::string::npos)
        << t9;
    EXPECT_NE(t9.find("<gpi index=\"2\" label=\"\">analogue</gpi>"), std::string::npos);
    // Indexes in the file count from 1, so 8 is the last output.
    EXPECT_NE(t9.find("<gpo index=\"8\" label=\"\" />"), std::string::npos);
    EXPECT_NE(t9.find("<uart index=\"0\"><mode>RS-232</mode><baudrate>9600</baudrate><databits>8</databits>"
                      "<parity>None</parity><stopbits>1</stopbits></uart>"),
              std::string::npos);
    EXPECT_EQ(pindle.GetCalibrationText(8), "[0x000,0xFFF]");

    CVessaSettings horvane(nullptr);
    horvane.SetModel(8, {});
    horvane.ApplyDefaults();
    horvane.Values().autonoomPause = false;
    TiXmlElement eight("settings");
    horvane.WriteXml(&eight);
    TiXmlPrinter p8;
    p8.SetStreamPrinting();
    eight.Accept(&p8);
    EXPECT_NE(std::string(p8.CStr()).find("<autonoom_pause>false</autonoom_pause>"), std::string::npos);
    EXPECT_NE(std::string(p8.CStr()).find("<mode>Client</mode>"), std::string::npos);
}

// Each block is one row with a record of its own, and its trace names the row in a failure.
// Besides the values, the rows check the Present flags, which tell that a file held a setting even
// where its value was not taken.
TEST(VessaSettingsXml, ReadingRows)
{
    {
        SCOPED_TRACE("off and 65535");
        CVessaSettings s(nullptr);
        // In the group form "off" is taken in any case and stored as 65535.
        ReadSettings(s, "<artnet><out_a>3</out_a><out_b>OFF</out_b></artnet>");
        EXPECT_EQ(s.Values().artnetSubnetOut[1], 65535u);
        EXPECT_TRUE(s.Present().artnetSubnetOut);
        // A value other than 65535 is put in first, since otherwise an ignored "off" could not be
        // told from one that was taken.
        s.Values().artnetSubnetOut[0] = 5;
        ReadSettings(s, "<artnet_subnet_out_a>off</artnet_subnet_out_a>");
        EXPECT_EQ(s.Values().artnetSubnetOut[0], 5u) << "the flat reader does not take off";
        EXPECT_TRUE(s.Present().artnetSubnetOut);
        // The flat form does take the number itself, so an output can be switched off that way.
        ReadSettings(s, "<artnet_subnet_out_a>65535</artnet_subnet_out_a>");
        EXPECT_EQ(s.Values().artnetSubnetOut[0], 65535u);
        // The value lands in index 1, but the flag belongs to the group as a whole and hangs on
        // in_a.
        ReadSettings(s, "<artnet><in_b>9</in_b></artnet>");
        EXPECT_EQ(s.Values().artnetSubnetIn[1], 9u);
        EXPECT_FALSE(s.Present().artnetSubnetIn) << "only in_a sets the inputs' flag";
    }
    {
        SCOPED_TRACE("allow_master");
        CVessaSettings s(nullptr);
        ReadSettings(s, "<slaves allow_master=\"TRUE\"/>");
        EXPECT_TRUE(s.Values().alllowMaster);
        // With both spellings present the one with three l's decides: false wins over true here.
        ReadSettings(s, "<slaves alllow_master=\"false\" allow_master=\"true\"/>");
        EXPECT_FALSE(s.Values().alllowMaster);
    }
    {
        SCOPED_TRACE("booleans by key");
        CVessaSettings s(nullptr);
        // The model is needed for the write requests at the end of this row, which depend on it.
        s.SetModel(0, {});
        std::string exact, anyCase;
        // These keys are compared exactly with lower-case "true", so "TRUE" reads as false.
        for (const char* key : {"duplicate", "dmx_slow_down", "share_analytics", "timecode_output_mtc",
                                "timecode_output_osc", "timecode_output_artnet"})
            exact += std::string("<") + key + ">TRUE</" + key + ">";
        // These keys ignore case, in the flat element as well as in the timecode group.
        ReadSettings(s, exact + "<artnet_enabled_out_a>TRUE</artnet_enabled_out_a><timecode><autonoom_pause>TRUE"
                                "</autonoom_pause><smpte_enable>True</smpte_enable><mtc_enable>TRUE</mtc_enable>"
                                "<art_enable>TRUE</art_enable><rtp_enable>TRUE</rtp_enable><smpte_signal>TRUE"
                                "</smpte_signal><art_signal>tRuE</art_signal></timecode>");
        const auto& v = s.Values();
        for (bool flag : {v.duplicate, v.dmxSlowDown, v.shareAnalytics, v.timecodeOutputMtc, v.timecodeOutputOsc,
                          v.timecodeOutputArtnet})
            EXPECT_FALSE(flag);
        for (bool flag : {v.autonoomPause, v.smpteEnable, v.mtcEnable, v.artEnable, v.rtpEnable, v.smpteSignal,
                          v.artSignal, v.artnetEnabledOutA})
            EXPECT_TRUE(flag);
        // The flag is set although the value read as false: being present and being true are kept
        // apart.
        EXPECT_TRUE(s.Present().timecodeOutputArtnet);
        std::vector<CVessaMessage> messages;
        s.GetWriteRequests(messages);
        std::vector<std::uint32_t> commands;
        for (const CVessaMessage& m : messages)
            commands.push_back(m.GetCommand());
        // Most of the elements read above belong to other models. For model 0 they come to four
        // messages, and the comparison holds their number and order.
        EXPECT_EQ(commands, (std::vector<std::uint32_t>{29, 61, 63, 65})) << "the model-0 outputs go as read";
    }
    {
        SCOPED_TRACE("gpi index 0 and 9, uart index 1");
        CVessaSettings s(nullptr);
        // Input indexes run from 1 to 8, so 0, 9 and a missing index are all passed over. The uart
        // is taken only with index 0, and its baud rate stays at 9600.
        ReadSettings(s, "<gpi index=\"0\">x</gpi><gpi index=\"9\">x</gpi><gpi>x</gpi><uart index=\"1\">"
                        "<baudrate>1</baudrate></uart>");
        for (const std::string& mode : s.Values().gpiMode)
            EXPECT_EQ(mode, "digital");
        EXPECT_EQ(s.Values().baudrate, 9600u);
        EXPECT_FALSE(s.Present().baudrate);
        // The element's text wins over the mode attribute, and a calibration bound is read as hex
        // with or without 0x: "FFE" gives 0xFFE.
        ReadSettings(s, "<gpi index=\"2\" mode=\"analog\" calibration=\"[0x1a,FFE]\" label=\"Fader\">Digital</gpi>"
                        "<uart index=\"0\"><baudrate>19200</baudrate><databits>x</databits></uart>");
        EXPECT_EQ(s.Values().gpiMode[1], "Digital");
        EXPECT_TRUE(s.Present().gpiMode[1]);
        EXPECT_EQ(s.Values().gpiCalibration[1].low, 0x1A);
        EXPECT_EQ(s.Values().gpiCalibration[1].high, 0xFFE);
        EXPECT_EQ(s.Values().gpiLabel[1], "Fader");
        EXPECT_EQ(s.Values().baudrate, 19200u);
        EXPECT_TRUE(s.Present().baudrate);
        // A field that is no number is left out by itself, while the baud rate next to it is still
        // taken.
        EXPECT_FALSE(s.Present().databits);
    }
    {
        SCOPED_TRACE("an empty timespan attribute");
        CVessaSettings s(nullptr);
        // Model 6 writes timespans. With a model that does not, the search for that element
        // further down would give null.
        s.SetModel(6, {});
        ReadSettings(s, "<timespans><timespan index=\"2\" start_date=\"2026-01-02\" start_time=\"10-00-00-00\"/>"
                        "<x index=\"5\" start_date=\"2026-01-02\"/></timespans>");
        EXPECT_TRUE(s.Values().startDateUsed[1]);
        EXPECT_EQ(s.Values().startDate[1].ToText(), "2026-01-02");
        EXPECT_EQ(s.Values().startTime[1].ToStorageText(), "10-00-00-00");
        EXPECT_TRUE(s.Present().timespans);
        // An empty attribute and a missing one differ: the empty start date clears its used flag,
        // while the start time, not named at all, keeps what the first read gave it.
        ReadSettings(s, "<timespans><timespan index=\"2\" start_date=\"\"/></timespans>");
        EXPECT_FALSE(s.Values().startDateUsed[1]);
        EXPECT_TRUE(s.Values().startTimeUsed[1]);
        TiXmlElement element("settings");
        s.WriteXml(&element);
        // The first child is timespan 1, so its next sibling is the timespan 2 that was read.
        const TiXmlElement* span = element.FirstChildElement("timespans")->FirstChildElement()->NextSiblingElement();
        EXPECT_EQ(span->Attribute("start_date"), nullptr);
        EXPECT_STREQ(span->Attribute("start_time"), "10-00-00-00");
    }
    {
        SCOPED_TRACE("five ip under osc");
        CVessaSettings s(nullptr);
        ReadSettings(s, "<osc port=\"9001\" forward=\"TRUE\"><ip>1.1.1.1:1</ip><ip>2.2.2.2</ip><ip>x</ip>"
                        "<ip>4.4.4.4:4</ip><ip>5.5.5.5:5</ip></osc>");
        EXPECT_EQ(s.Values().oscPort, 9001u);
        EXPECT_TRUE(s.Values().forward);
        EXPECT_EQ(FormatIpAddress(s.Values().oscOut[0]), "1.1.1.1");
        EXPECT_EQ(FormatIpAddress(s.Values().oscOut[1]), "2.2.2.2");
        // An address without a port gives port 0.
        EXPECT_EQ(s.Values().oscOut[1].GetPort(), 0);
        EXPECT_EQ(FormatIpAddress(s.Values().oscOut[2]), "0.0.0.0") << "no address leaves the output";
        EXPECT_TRUE(s.Present().oscOut[2]);
        EXPECT_EQ(FormatIpAddress(s.Values().oscOut[3]), "4.4.4.4");
    }
    {
        SCOPED_TRACE("a model-0 file into a model-7 record");
        CVessaSettings brendix1(nullptr);
        brendix1.SetModel(0, {});
        // Moves the values off their factory settings, so that the second record, which starts
        // from defaults, can match only by having read them.
        FillAwayFromFactory(brendix1);
        TiXmlElement element("settings");
        brendix1.WriteXml(&element);
        CVessaSettings brendix2(nullptr);
        brendix2.SetModel(7, {});
        brendix2.ApplyDefaults();
        // The element holds the flat form of model 0 while model 7 writes groups: the reader takes
        // either form, whatever the record's own model is.
        brendix2.ReadXml(&element);
        const auto& a = brendix1.Values();
        const auto& b = brendix2.Values();
        EXPECT_EQ(b.label, a.label);
        EXPECT_EQ(b.udpPort, a.udpPort);
        EXPECT_EQ(b.oscPort, a.oscPort);
        EXPECT_EQ(FormatIpAddress(b.oscOut[3]), FormatIpAddress(a.oscOut[3]));
        EXPECT_EQ(b.artnetSubnetIn[1], a.artnetSubnetIn[1]);
        EXPECT_EQ(b.artnetSubnetOut[1], a.artnetSubnetOut[1]);
        EXPECT_EQ(b.duplicate, a.duplicate);
        EXPECT_FLOAT_EQ(b.latitude, 51.5f);
        EXPECT_EQ(b.utc, a.utc);
        EXPECT_EQ(b.sunsetOffset, a.sunsetOffset);
        EXPECT_EQ(b.timecodeSource, a.timecodeSource);
        EXPECT_EQ(b.timecodeOutputArtnet, a.timecodeOutputArtnet);
        // The first record's address was written to the element, but the reader leaves the second
        // record's at zero, so loading a file does not give a controller the address of another
        // one.
        EXPECT_EQ(b.ip.GetHostOrder(), 0u) << "ip is never read back";
    }
}

// Texts left empty come back empty, whichever form wrote them: an empty
// sunrise offset in the location group was written as an empty element and
// read back as the default "00:00", so a second save differed from the first.
TEST(VessaSettingsXml, EmptyTextsComeBackEmptyFromEitherForm)
{
    // Model 0 writes flat elements and models 6 and 7 write groups, so some rows are read in one
    // form and written in the other. The rows also cover an attribute without any value, which
    // must still parse, and texts of nothing but white space.
    const std::vector<std::pair<std::int32_t, std::string>> cases = {
        {0, "<location sunrise_offset=\"\" sunset_offset=\"\"/>"},
        {0, "<location sunrise_offset=/>"},
        {0, "<location sunrise_offset=\" \" sunset_offset=\"\t\n\"/>"},
        {0, "<sunrise_offset></sunrise_offset><sunset_offset/>"},
        {0, "<daylight_saving_time_mode/><timecode_source></timecode_source><timecode_fps/>"},
        {6, "<location sunrise_offset=\"\"/><dmx_direction/>"},
        {7, "<sunrise_offset/><timecode_source/>"},
    };
    for (const auto& [model, children] : cases) {
        SCOPED_TRACE(children);
        CVessaSettings first(nullptr);
        first.SetModel(model, {});
        // Defaults go in before reading, in both records. An empty text that got lost would then
        // come back as its default, and the second output would differ from the first.
        first.ApplyDefaults();
        ReadSettings(first, children);
        TiXmlElement written("settings");
        first.WriteXml(&written);
        CVessaSettings second(nullptr);
        second.SetModel(model, {});
        second.ApplyDefaults();
        second.ReadXml(&written);
        TiXmlElement again("settings");
        second.WriteXml(&again);
        TiXmlPrinter a, b;
        written.Accept(&a);
        again.Accept(&b);
        // The comparison of the whole text covers every element; the two values after it name the
        // likely culprits directly.
        EXPECT_EQ(b.Str(), a.Str());
        EXPECT_EQ(second.Values().sunriseOffset, first.Values().sunriseOffset);
        EXPECT_EQ(second.Values().timecodeSource, first.Values().timecodeSource);
    }
    CVessaSettings s(nullptr);
    s.SetModel(0, {});
    s.ApplyDefaults();
    ReadSettings(s, "<sunrise_offset></sunrise_offset><sunset_offset>01:30</sunset_offset>");
    EXPECT_EQ(s.Values().sunriseOffset, "");
    // An empty element still counts as present, so an emptied setting is not mistaken for one the
    // file leaves out.
    EXPECT_TRUE(s.Present().sunriseOffset);
    EXPECT_EQ(s.Values().sunsetOffset, "01:30");
}

// Fills a document for each model, saves it, loads it into a second driver, saves again and
// compares the two files. Values are set away from their defaults, since a default lost on the way
// would look the same in both files.
TEST(VessaDocumentFiles, EveryModelComesBackAsWrittenAndPassesXmllint)
{
    TemporaryFolder folder("vessa-doc-");
    CVessaTestOwner owner;
    // These two end up in the header as backup_utility and utility_version, and are checked there
    // below.
    owner.Host().editionName = "Stagorin";
    owner.Host().version = CVersionNumber(3, 1, 4);
    for (std::int32_t model = 0; model < CBaseVessa::kModelCount; ++model) {
        SCOPED_TRACE("model " + std::to_string(model));
        CDocumentVessa first(&owner, model);
        CVessaDocument& written = first.GetDocument();
        written.GetSettings().SetModel(model, {});
        FillAwayFromFactory(written.GetSettings());
        std::vector<CVessaMessage> ignored;
        // The requests themselves are not needed. The call carries the section mask, which
        // SaveFile does not take as an argument; -1 has all bits set and so selects each section
        // the model has.
        written.AppendRequests(-1, ignored);
        if (model == 0) {
            CVessaConsole& console = written.GetConsole();
            console.SetRouteArtnet(true);
            console.GetCue(0).label = "Walk in";
            console.GetCue(0).fade = 3.5;
            // The link counts from 0 here and from 1 in the file, where it is expected as 2. The
            // same goes for group 2, whose index in the file is 3.
            console.GetCue(0).linkForward = 1;
            for (std::size_t c = 0; c < CVessaConsoleCue::kChannels; ++c)
                console.GetCue(1).channels[c] = static_cast<std::uint8_t>(c);
            console.GetGroup(2).label = "Front";
            // The last member is set to the highest value, so a list cut short or narrowed would
            // change the file.
            console.GetGroup(2).members[127] = 255;
        }
        if (model == 2 || model == 3) {
            // A patch and cuelists with every field away from zero.
            TiXmlDocument patch;
            // The escaped ampersand has to survive both ways: it is stored as "&", escaped again
            // when written, and read by xmllint as "Wash & spot".
            patch.Parse("<patch><fixture label=\"Wash &amp; spot\" personality=\"RGBW Par\" address=\"301\"/>"
                        "<fixture label=\"Back\" address=\"512\"/></patch>");
            written.GetPatch().ReadXml(patch.RootElement());
            TiXmlDocument cuelists;
            // Leaves gaps on purpose: a cuelist with an index only, a cue with nothing in it, and
            // the streams 1 and 32 with none between them. The state is not given and is expected
            // back as "Released".
            cuelists.Parse("<cuelists><cuelist index=\"1\"/><cuelist index=\"2\" label=\"Chase\" loop=\"true\" ltp=\"true\" "
                           "intensity=\"200\" targets=\"80000005\"><cue label=\"One\" hold=\"0.25\" "
                           "fade=\"1.5\"><fx algo=\"Wave\" param1=\"1\" param2=\"2\" param3=\"3\" "
                           "param4=\"255\"/><stream index=\"1\" enabled=\"true\" intensity=\"255\" red=\"1\" "
                           "green=\"2\" blue=\"3\" amber=\"4\" white=\"5\" cold=\"6\" special=\"7\"/>"
                           "<stream index=\"32\" enabled=\"true\"/></cue><cue/></cuelist></cuelists>");
            // The model and the version are set before reading, as they are for the settings.
            written.GetCuelists().SetModel(model, CVersionNumber(1, 26, 0));
            written.GetCuelists().ReadXml(cuelists.RootElement());
        }
        const fs::path one = folder / ("one-" + std::to_string(model) + ".xml");
        const fs::path two = folder / ("two-" + std::to_string(model) + ".xml");
        std::string reason;
        ASSERT_TRUE(written.SaveFile(one.string(), &reason)) << reason;

        // A fresh driver of the same model, so whatever the second file holds came out of the
        // first.
        CDocumentVessa second(&owner, model);
        CVessaDocument& read = second.GetDocument();
        ASSERT_TRUE(read.LoadFile(one.string(), -1, &reason)) << reason;
        std::vector<CVessaMessage> sets;
        // The messages are not compared. Building them between loading and saving shows that it
        // leaves the content as it was read.
        read.AppendSetMessages(-1, sets);
        ASSERT_TRUE(read.SaveFile(two.string(), &reason)) << reason;
        EXPECT_EQ(ReadFile(one), ReadFile(two));
        EXPECT_TRUE(RunCommand("xmllint --noout '" + one.string() + "' 2>&1"));
        // One concat checks many values in a single run. No reply has come in, so the controller's
        // own numbers are zeros, while the program's name and version are the owner's. The count
        // of 8 holds the number of root attributes.
        EXPECT_EQ(XPath(one, "concat(/vessa/@protocol_version, \"|\", /vessa/@mac_address, \"|\", "
                             "/vessa/@version_firmware, \"|\", /vessa/@version_pcb, \"|\", /vessa/@pcb_serial, \"|\", "
                             "/vessa/@utility_version, \"|\", /vessa/@backup_utility, \"|\", count(/vessa/@*), \"|\", "
                             "/vessa/settings/label)"),
                  "0.06|00:00:00:00:00:00|0.0|0.0|0|3.1.4|Stagorin|8|Stage left");
        if (model == 0) {
            EXPECT_EQ(XPath(one, "concat(/vessa/console/@route_to_artnet, \"|\", count(//cues/cue), \"|\", "
                                 "//cue[1]/@link_forward, \"|\", string-length(//cue[2]), \"|\", //group/@index)"),
                      "true|2|2|1368|3");
        }
        if (model == 2 || model == 3) {
            // The positions in the XPath count from 1: the second stream element is the one with
            // index 32.
            EXPECT_EQ(XPath(one, "concat(count(/vessa/patch/fixture), \"|\", /vessa/patch/fixture[1]/@label, \"|\", "
                                 "count(/vessa/cuelists/cuelist), \"|\", /vessa/cuelists/cuelist[2]/@state, \"|\", "
                                 "count(//cue), \"|\", //stream[1]/@cold, \"|\", //stream[2]/@index)"),
                      "2|Wash & spot|2|Released|2|6|32");
        }
    }
}

TEST(VessaDocumentFiles, RootAttributesInOrderAndSectionsPerMaskAndModel)
{
    TemporaryFolder folder("vessa-doc-");
    CVessaTestOwner owner;
    // Saves an empty document with the given mask and returns the names of its sections. The same
    // file is written over at each call, so it must be read before the next one, as it is here.
    auto sections = [&](std::int32_t model, std::int32_t mask) {
        CDocumentVessa vessa(&owner, model);
        std::vector<CVessaMessage> ignored;
        vessa.GetDocument().AppendRequests(mask, ignored);
        const fs::path path = folder / "s.xml";
        EXPECT_TRUE(vessa.GetDocument().SaveFile(path.string()));
        TiXmlDocument document;
        EXPECT_TRUE(document.LoadFile(path.string().c_str()));
        Names attributes;
        for (const TiXmlAttribute* a = document.RootElement()->FirstAttribute(); a; a = a->Next())
            attributes.push_back(a->Name());
        // The attributes are compared in the order they stand in the file, and they are the same
        // for each mask and model tried.
        EXPECT_EQ(attributes, (Names{"device", "version_pcb", "version_firmware", "pcb_serial", "mac_address",
                                     "backup_utility", "utility_version", "protocol_version"}));
        EXPECT_TRUE(RunCommand("xmllint --noout '" + path.string() + "' 2>&1"));
        return ChildNames(document.RootElement());
    };
    // Bit 0 alone selects the settings.
    EXPECT_EQ(sections(6, 1), (Names{"settings"}));
    // The mask selects but adds nothing: with all bits set, model 8 still has only the two
    // sections it supports.
    EXPECT_EQ(sections(8, -1), (Names{"settings", "show_control"}));
    EXPECT_EQ(sections(6, -1), (Names{"settings", "show_control", "playbacks", "tracks"}));
    EXPECT_EQ(sections(0, -1), (Names{"settings", "show_control", "console", "recorder"}));
    EXPECT_EQ(sections(2, -1), (Names{"settings", "show_control", "patch", "cuelists"}));
    EXPECT_EQ(sections(3, CBaseVessa::MakeSectionMask(false, true, false, false, true)),
              (Names{"show_control", "patch"}));

    // The header from the replies.
    CDocumentVessa vessa(&owner, 7);
    CVessaDocument& document = vessa.GetDocument();
    // The command number tells the document what a reply holds: 0 the MAC address, 9 the firmware,
    // 11 the serial number and 7 the OEM code.
    CVessaMessage mac(0);
    mac.SetDataFromBytes({0x00, 0x50, 0xC2, 0xAB, 0xCD, 0xEF});
    document.HandleReply(mac);
    CVessaMessage firmware(9);
    // The two bytes become the text "1.25".
    firmware.SetDataFromBytes({1, 25});
    document.HandleReply(firmware);
    CVessaMessage serial(11);
    serial.SetUnsigned32(123456);
    document.HandleReply(serial);
    CVessaMessage oem(7);
    oem.SetUnsigned32(77);
    document.HandleReply(oem);
    std::vector<CVessaMessage> ignored;
    // Called after the replies, which shows that asking for sections leaves the header values
    // alone.
    document.AppendRequests(1, ignored);
    const fs::path path = folder / "h.xml";
    ASSERT_TRUE(document.SaveFile(path.string()));
    EXPECT_EQ(XPath(path, "string(/vessa/@mac_address)"), "00:50:C2:AB:CD:EF");
    EXPECT_EQ(XPath(path, "string(/vessa/@version_firmware)"), "1.25");
    EXPECT_EQ(XPath(path, "string(/vessa/@pcb_serial)"), "123456");
    EXPECT_EQ(XPath(path, "string(/vessa/@device)"), CBaseVessa::GetEditionModelName(7, 0));
    // Searches the whole file for the digits, so no other value in this test may contain 77; the
    // serial number and MAC address above do not.
    EXPECT_EQ(ReadFile(path).find("77"), std::string::npos) << "the OEM code is never written";
    EXPECT_EQ(document.GetOem(), 77u);
}

TEST(VessaDocumentFiles, FilesThatHoldNoConfigurationAreRefused)
{
    TemporaryFolder folder("vessa-doc-");
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 6);
    CVessaDocument& document = vessa.GetDocument();
    document.GetSettings().SetModel(6, {});
    // A marker: as long as the label reads "Kept", the record was not touched.
    document.GetSettings().SetLabel("Kept");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(folder / "garbage.xml") << "<vessa><settings>";
    std::ofstream(folder / "other.xml") << "<show><settings><label>Other</label></settings></show>";
    std::string reason;
    EXPECT_FALSE(document.LoadFile((folder / "missing.xml").string(), -1, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(document.LoadFile((folder / "garbage.xml").string(), -1, &reason));
    // Text that does not parse is turned down before any section is reset, unlike the well-formed
    // file with a wrong root below.
    EXPECT_EQ(document.GetSettings().Values().label, "Kept") << "an unreadable file changes nothing";
    EXPECT_FALSE(document.LoadFile((folder / "other.xml").string(), -1, &reason));
    EXPECT_EQ(reason, "no \"vessa\" root");
    EXPECT_EQ(document.GetSettings().Values().label, CBaseVessa::GetDefaultName(6, vessa.GetVariant()))
        << "the selected sections are reset";

    // Missing sections of a good file are reset; the file still counts.
    std::ofstream(folder / "empty.xml") << "<vessa device=\"Tessor\"/>";
    // The load before this one reset the label, so the marker has to be set again.
    document.GetSettings().SetLabel("Kept");
    // A mask of 1 resets the settings only, which is enough to see that the missing section falls
    // back to the default label.
    EXPECT_TRUE(document.LoadFile((folder / "empty.xml").string(), 1, &reason));
    EXPECT_EQ(document.GetSettings().Values().label, CBaseVessa::GetDefaultName(6, vessa.GetVariant()));
}

// The save is tried in a child process, because giving up root's rights there must not affect the
// rest of the test program. The child reports the outcome by its exit code and the reason through
// a pipe.
TEST(VessaDocumentFiles, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    TemporaryFolder folder("vessa-doc-");
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    const fs::path path = locked / "backup.xml";
    std::ofstream(path) << "old";
    // Without write permission on the folder no new file can be made in it, though the old one can
    // still be read.
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    // Root writes into any folder; in a user namespace of its own the
    // folder's owner is no one it may stand for, so the folder is read-only.
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipes[0]);
        // Only root needs the new user namespace; for any other user the mode of the folder is
        // enough. Exit code 2 tells that the namespace could not be made, so this is not taken for
        // a failed save.
        if (getuid() == 0 && unshare(CLONE_NEWUSER) != 0)
            _exit(2);
        CVessaDocument document(nullptr);
        std::string reason;
        const bool saved = document.SaveFile(path.string(), &reason);
        if (write(pipes[1], reason.data(), reason.size()) < 0)
            _exit(3);
        // Code 0 means the save failed as it should, and 1 that it went through. _exit skips
        // destructors and exit handlers, so the child does not clean up the folder the parent
        // still uses.
        _exit(saved ? 1 : 0);
    }
    // The parent has to close its own writing end, or the read below would not see the end of the
    // data after the child has gone.
    close(pipes[1]);
    std::string reason;
    char chunk[512];
    ssize_t n;
    // Reads to the end before waiting for the child, so the child cannot get stuck on a full pipe.
    while ((n = read(pipes[0], chunk, sizeof chunk)) > 0)
        reason.append(chunk, static_cast<std::size_t>(n));
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The rights come back before the first ASSERT that could leave the test, so that the folder
    // can be cleaned up either way.
    chmod(locked.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail";
    // The reason has to name the place, so that a user knows which folder refused the file.
    EXPECT_NE(reason.find(locked.string()), std::string::npos) << reason;
    EXPECT_EQ(ReadFile(path), "old");
}

TEST(VessaConfigurationFlows, RestoresOfFilesThatHoldNoConfigurationAreRefused)
{
    TemporaryFolder folder("vessa-doc-");
    std::ofstream(folder / "garbage.xml") << "not xml at all <";
    std::ofstream(folder / "other.xml") << "<?xml version=\"1.0\"?><show><settings/></show>";
    CVessaTestOwner owner;
    for (const char* name : {"missing.xml", "garbage.xml", "other.xml"}) {
        SCOPED_TRACE(name);
        // Made anew for each file, so the count of one line holds for that restore alone.
        CLogCapture log;
        CDocumentVessa vessa(&owner, 6);
        const std::string path = (folder / name).string();
        CMacro restore(EObjectType::Vessa, ECommand::ccRestoreFromFile);
        restore.SetValue(CArgument::CArgumentOfString(path));
        // All bits set, the same mask as the -1 used elsewhere.
        restore.SetValue2(CArgument::CArgumentOfUnsigned(0xFFFFFFFFu));
        vessa.HandleMacro(restore);
        EXPECT_EQ(vessa.GetState(), CVessa::kIdle);
        // Nothing may be queued: a request sent from a refused file would leave the controller
        // partly configured.
        EXPECT_EQ(vessa.GetRequestCount(), 0u);
        EXPECT_EQ(vessa.GetStatusText(), "Restore refused");
        const auto lines = log.Get();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 matches only at the start of the line. The reason follows the
        // prefix and differs per file, so it is left open.
        EXPECT_EQ(lines[0].rfind("[Vessa/1] Restore of \"" + path + "\" refused for Tessor at 127.0.0.5: ", 0), 0u)
            << lines[0];
    }
}

namespace {

// The backup's file is written beside the engine thread: the driver stays
// in state 1, ticked, until the file is written or has failed.
void TickWhileWriting(CVessa& vessa)
{
    // Gives up after 5000 waits of 2 ms, about ten seconds, and reports nothing itself: callers
    // check the state afterwards.
    for (int i = 0; i < 5000 && vessa.GetState() == CVessa::kBackup; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        vessa.Tick(kTick);
    }
}

} // namespace

// One driver goes through the flows in turn, and each starts from the idle state the one before
// left. The restore reads the file the second backup wrote, so the order of the parts matters.
TEST(VessaConfigurationFlows, BackupRestoreCancelAndDefaultsInTheDriver)
{
    TemporaryFolder folder("vessa-doc-");
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 9, CVersionNumber(1, 1, 0));
    const std::string path = (folder / "b.xml").string();
    CMacro backup(EObjectType::Vessa, ECommand::ccBackupToFile);
    backup.SetValue(CArgument::CArgumentOfString(path));
    // The mask 1 limits the backup to the settings.
    backup.SetValue2(CArgument::CArgumentOfUnsigned(1));
    vessa.HandleMacro(backup);
    EXPECT_EQ(vessa.GetState(), CVessa::kBackup);
    EXPECT_GT(vessa.GetRequestCount(), 60u);

    // A cancelled backup writes nothing.
    CMacro cancel(EObjectType::Vessa, ECommand::ccCancelTransfer);
    vessa.HandleMacro(cancel);
    EXPECT_EQ(vessa.GetState(), CVessa::kIdle);
    EXPECT_EQ(vessa.GetRequestCount(), 0u);
    // 40 ticks are two seconds, twice the delay after which a finished backup would be written.
    for (int i = 0; i < 40; ++i)
        vessa.Tick(kTick);
    EXPECT_FALSE(fs::exists(path));

    // A backup whose queue empties is written after a second.
    vessa.HandleMacro(backup);
    // Stands for a controller that has answered every request.
    vessa.ClearRequests();
    // 19 ticks are 0.95 s, just short of the second; the three after them bring it to 1.1 s.
    for (int i = 0; i < 19; ++i)
        vessa.Tick(kTick);
    EXPECT_EQ(vessa.GetState(), CVessa::kBackup);
    for (int i = 0; i < 3; ++i)
        vessa.Tick(kTick);
    TickWhileWriting(vessa);
    EXPECT_EQ(vessa.GetState(), CVessa::kIdle);
    EXPECT_TRUE(fs::exists(path));

    // A restore of it queues the model's set messages with a progress base.
    CMacro restore(EObjectType::Vessa, ECommand::ccRestoreFromFile);
    restore.SetValue(CArgument::CArgumentOfString(path));
    restore.SetValue2(CArgument::CArgumentOfUnsigned(1));
    vessa.HandleMacro(restore);
    EXPECT_EQ(vessa.GetState(), CVessa::kRestore);
    EXPECT_GT(vessa.GetRequestCount(), 0u);
    // The base is the length of the full queue, against which progress can be measured as the
    // queue shrinks.
    EXPECT_EQ(vessa.GetProgressBase(), vessa.GetRequestCount());
    vessa.HandleMacro(cancel);
    EXPECT_EQ(vessa.GetState(), CVessa::kIdle);

    // A backup that cannot be written says so.
    CLogCapture log;
    const std::string nowhere = (folder / "no-such-folder" / "b.xml").string();
    // Only the path is replaced; the mask of 1 stays in the macro.
    backup.SetValue(CArgument::CArgumentOfString(nowhere));
    vessa.HandleMacro(backup);
    vessa.ClearRequests();
    // 22 ticks are 1.1 s, past the delay, so the write has been started and can fail.
    for (int i = 0; i < 22; ++i)
        vessa.Tick(kTick);
    TickWhileWriting(vessa);
    EXPECT_EQ(vessa.GetState(), CVessa::kIdle);
    EXPECT_EQ(vessa.GetStatusText(), "Backup failed");
    const auto lines = log.Get();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[Vessa/1] Backup of Pindle2 at 127.0.0.5 not saved: ", 0), 0u) << lines[0];
    // The line names the path that was asked for, so the log alone tells which file is missing.
    EXPECT_NE(lines[0].find(nowhere), std::string::npos) << lines[0];

    // Defaults: the show control cleared, then the factory list of the model.
    CMacro defaults(EObjectType::Vessa, ECommand::ccApplyDefaults);
    vessa.HandleMacro(defaults);
    EXPECT_EQ(vessa.GetState(), CVessa::kApplyDefaults);
    const std::vector<CVessaMessage> queued = vessa.GetQueuedRequests();
    ASSERT_FALSE(queued.empty());
    // The clearing has to come first, as the factory settings are queued behind it.
    EXPECT_EQ(queued[0].GetCommand(), 71u);
    // Starts with one empty message that takes the place of the clearing request, so both lists
    // have the same length when the factory requests are added behind it.
    std::vector<CVessaMessage> factory(1);
    CVessaSettings record(nullptr);
    // The same model and version as the driver was made with, so that both build the same factory
    // list.
    record.SetModel(9, CVersionNumber(1, 1, 0));
    record.ApplyDefaults();
    record.GetFactoryRequests(factory);
    EXPECT_EQ(vessa.GetRequestCount(), factory.size());
}
