/*
 * Keeps one controller's settings and moves them between device messages and an XML document,
 * driven by tables instead of code per setting. SettingsTable joins a get and a set command to a
 * field, its kind and its presence flag; ApplyReply stores replies through it and MakeSet builds
 * set messages from it. The read, write and factory lists say which commands a model gets, in what
 * order and from which firmware, and AppendList walks them. ReadXml raises the presence flags that
 * the write list obeys, so SetModel and ReadXml come before GetWriteRequests.
 */
#include "engine/controllers/VessaSettings.h"

#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "utils/net/IpAddressText.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Marks a row that can be read but not set, such as ip or dhcp. The write and factory lists do not
// name it, so FindBySet is not asked for it.
constexpr std::uint16_t kNoSet = 0xFFFF;
// These two set commands get a replaced text in the factory list, see AppendSteps. They must agree
// with the set column of SettingsTable, where 18 belongs to label and 172 to dmxDirection.
constexpr std::uint32_t kSetLabel = 18;
constexpr std::uint32_t kDmxSetPorts = 172;

// A row's kind fixes two things at once: the C++ type behind the untyped field pointer and the
// form of the payload. ApplyReply and MakeSet cast by it without a check, so a kind that does not
// match its member would read or write the wrong type. A new kind needs a case in both.
enum class EKind : std::uint8_t
{
    Unsigned,
    Signed,
    Float,
    Switch,
    Byte,
    Address,
    Text,
    Time,
    Date,
    Calibration
};

// How a per-entry command's index 1 picks its entry.
enum class EEntries : std::uint8_t
{
    One,   // no entries: the index is not looked at
    Four,  // entries 0..3, others change nothing
    Eight, // entries 0..7, others change nothing
    Sacn,  // 1, 2, 3 pick ports b, c, d; any other index port a
};

// Puts the bytes together lowest first, whatever the byte order of the machine: 40 1F 00 00 gives
// 0x1F40, which is 8000. Each byte is widened before its shift, so the top one cannot run into a
// sign bit. The caller must have made sure that four bytes are there.
std::uint32_t ReadLittle32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void PutLittle32(CVessaMessage& message, std::uint32_t value)
{
    message.SetUnsigned32(value);
}

} // namespace

// One row of SettingsTable. Field and flag are reached through functions instead of stored
// pointers, so that a single static table serves any settings object: the caller passes in its own
// values or flags and the entry it wants.
struct CVessaSettings::SField
{
    std::uint16_t get;
    std::uint16_t set;
    EKind kind;
    EEntries entries;
    // The field of the entry, of the kind's type.
    void* (*value)(SValues&, std::size_t);
    // The presence flag that guards the set message; null: none.
    bool* (*flag)(SPresent&, std::size_t);
};

// One step of a list: up to four commands, each from a firmware on, sent
// for each entry in turn (entries 0: one message with index 0). In the write
// list a step marked always is sent whatever the presence flags say.
struct CVessaSettings::SStep
{
    // A command number with the oldest firmware it may be sent to. The default 0.0 sets no lower
    // bound.
    struct SCommand
    {
        std::uint16_t command = 0;
        std::uint8_t major = 0;
        std::uint8_t minor = 0;
    };
    // Four is a hard limit, because SStepBuilder fills the slots without checking against it. A
    // longer group has to be split over several steps or sent by a loop, as AppendList does with
    // the timespans.
    std::array<SCommand, 4> commands{};
    std::uint8_t count = 0;
    std::uint8_t entries = 0;
    bool always = false;
};

namespace {

// Lambdas without captures convert to the plain function pointers that SField holds. VALUE ignores
// the entry, but its member may still name a fixed element of an array, as VALUE(oscOut[2]) does.
#define VALUE(member) [](CVessaSettings::SValues& v, std::size_t) -> void* { return &v.member; }
// Indexes without a check. ApplyReply limits the entry by the row's EEntries before it calls this,
// and on the sending side the entry count of the step does so; a step must therefore not count
// further than the array behind its row.
#define ENTRY(member) [](CVessaSettings::SValues& v, std::size_t e) -> void* { return &v.member[e]; }
// FLAG gives one flag for all entries of a setting, as for the timespans, while FLAGS gives each
// entry its own, as for the input modes.
#define FLAG(member) [](CVessaSettings::SPresent& p, std::size_t) -> bool* { return &p.member; }
#define FLAGS(member) [](CVessaSettings::SPresent& p, std::size_t e) -> bool* { return &p.member[e]; }

} // namespace

namespace {

// The settings: get command, set command, kind, entries, field, flag.
template <class TField>
const std::vector<TField>& SettingsTable()
{
    using K = EKind;
    using E = EEntries;
    // Built on the first call and shared afterwards. The two commands of a row need not be
    // neighbours: 184 is set by 183, and 240 by 244. With a null flag an ordinary write step drops
    // the setting, so rows such as forward, slaves and the sACN ports depend on steps marked
    // always. One flag may cover several rows: artnetSubnetIn stands for four input ports, which
    // have a command each.
    static const std::vector<TField> table = {
        {163, kNoSet, K::Address, E::One, VALUE(ip), nullptr},
        {3, kNoSet, K::Address, E::One, VALUE(subnet), nullptr},
        {5, kNoSet, K::Address, E::One, VALUE(router), nullptr},
        {17, 18, K::Text, E::One, VALUE(label), FLAG(label)},
        {28, 29, K::Switch, E::One, VALUE(duplicate), FLAG(duplicate)},
        {30, 31, K::Unsigned, E::One, VALUE(udpPort), FLAG(udpPort)},
        {32, 33, K::Unsigned, E::One, VALUE(oscPort), FLAG(oscPort)},
        {34, 35, K::Address, E::One, VALUE(oscOut[0]), FLAG(oscOut[0])},
        {36, 37, K::Address, E::One, VALUE(oscOut[1]), FLAG(oscOut[1])},
        {38, 39, K::Address, E::One, VALUE(oscOut[2]), FLAG(oscOut[2])},
        {40, 41, K::Address, E::One, VALUE(oscOut[3]), FLAG(oscOut[3])},
        {42, 43, K::Float, E::One, VALUE(latitude), FLAG(latitude)},
        {44, 45, K::Float, E::One, VALUE(longitude), FLAG(longitude)},
        {46, 47, K::Signed, E::One, VALUE(utc), FLAG(utc)},
        {48, 49, K::Unsigned, E::One, VALUE(artnetSubnetIn[0]), FLAG(artnetSubnetIn)},
        {50, 51, K::Unsigned, E::One, VALUE(artnetSubnetIn[1]), FLAG(artnetSubnetIn)},
        {52, 53, K::Unsigned, E::One, VALUE(artnetSubnetOut[0]), FLAG(artnetSubnetOut)},
        {54, 55, K::Unsigned, E::One, VALUE(artnetSubnetOut[1]), FLAG(artnetSubnetOut)},
        {56, 57, K::Text, E::One, VALUE(timecodeSource), FLAG(timecodeSource)},
        {58, 59, K::Text, E::One, VALUE(timecodeFps), FLAG(timecodeFps)},
        {60, 61, K::Switch, E::One, VALUE(timecodeOutputMtc), FLAG(timecodeOutputMtc)},
        {62, 63, K::Switch, E::One, VALUE(timecodeOutputOsc), FLAG(timecodeOutputOsc)},
        {64, 65, K::Switch, E::One, VALUE(timecodeOutputArtnet), FLAG(timecodeOutputArtnet)},
        {165, 166, K::Text, E::Eight, ENTRY(gpiMode), FLAGS(gpiMode)},
        {171, 172, K::Text, E::One, VALUE(dmxDirection), FLAG(dmxDirection)},
        {184, 183, K::Text, E::One, VALUE(daylightSavingTimeMode), FLAG(daylightSavingTimeMode)},
        {186, 187, K::Text, E::One, VALUE(sunriseOffset), FLAG(sunriseOffset)},
        {188, 189, K::Text, E::One, VALUE(sunsetOffset), FLAG(sunsetOffset)},
        {196, 197, K::Unsigned, E::One, VALUE(baudrate), FLAG(baudrate)},
        {198, 199, K::Byte, E::One, VALUE(databits), FLAG(databits)},
        {200, 201, K::Byte, E::One, VALUE(stopbits), FLAG(stopbits)},
        {202, 203, K::Text, E::One, VALUE(parity), FLAG(parity)},
        {206, 207, K::Switch, E::One, VALUE(artnetEnabledOutA), FLAG(artnetEnabledOutA)},
        {234, kNoSet, K::Switch, E::One, VALUE(dhcp), nullptr},
        {240, 244, K::Text, E::Sacn, ENTRY(sacnOut), nullptr},
        {241, 242, K::Address, E::One, VALUE(artnetDestination), FLAG(artnetDestination)},
        {269, 270, K::Unsigned, E::One, VALUE(artnetSubnetIn[2]), FLAG(artnetSubnetIn)},
        {271, 272, K::Unsigned, E::One, VALUE(artnetSubnetIn[3]), FLAG(artnetSubnetIn)},
        {273, 274, K::Unsigned, E::One, VALUE(artnetSubnetOut[2]), FLAG(artnetSubnetOut)},
        {275, 276, K::Unsigned, E::One, VALUE(artnetSubnetOut[3]), FLAG(artnetSubnetOut)},
        {277, 278, K::Text, E::Sacn, ENTRY(sacnIn), nullptr},
        {279, 280, K::Unsigned, E::One, VALUE(tcpPort), FLAG(tcpPort)},
        {281, 282, K::Switch, E::One, VALUE(forward), nullptr},
        {283, 284, K::Text, E::Four, ENTRY(kinetOut), FLAG(kinet)},
        {285, 286, K::Address, E::Four, ENTRY(slaves), nullptr},
        {290, 291, K::Switch, E::One, VALUE(dmxSlowDown), FLAG(dmxSlowDown)},
        {292, 293, K::Switch, E::One, VALUE(alllowMaster), nullptr},
        {294, 295, K::Address, E::One, VALUE(timeserver), FLAG(timeserver)},
        {300, 301, K::Text, E::One, VALUE(smpteFps), FLAG(smpteFps)},
        {302, 303, K::Text, E::One, VALUE(mtcFps), FLAG(mtcFps)},
        {304, 305, K::Text, E::One, VALUE(artFps), FLAG(artFps)},
        {306, 307, K::Text, E::One, VALUE(rtpFps), FLAG(rtpFps)},
        {308, 309, K::Switch, E::One, VALUE(smpteEnable), FLAG(smpteEnable)},
        {310, 311, K::Switch, E::One, VALUE(mtcEnable), FLAG(mtcEnable)},
        {312, 313, K::Switch, E::One, VALUE(artEnable), FLAG(artEnable)},
        {314, 315, K::Switch, E::One, VALUE(rtpEnable), FLAG(rtpEnable)},
        {316, 317, K::Switch, E::One, VALUE(autonoomPause), FLAG(autonoomPause)},
        {318, 319, K::Switch, E::One, VALUE(smpteSignal), FLAG(smpteSignal)},
        {320, 321, K::Switch, E::One, VALUE(artSignal), FLAG(artSignal)},
        // An input's calibration and label go with its mode's flag.
        {329, 330, K::Calibration, E::Eight, ENTRY(gpiCalibration), FLAGS(gpiMode)},
        {331, 332, K::Text, E::Eight, ENTRY(gpiLabel), FLAGS(gpiMode)},
        {333, 334, K::Text, E::Eight, ENTRY(gpoLabel), FLAGS(gpoLabel)},
        {336, 337, K::Text, E::One, VALUE(service), FLAG(service)},
        {338, 339, K::Switch, E::One, VALUE(rtpMidiServer), FLAG(rtpMidiMode)},
        {340, 341, K::Switch, E::One, VALUE(throughput), FLAG(throughput)},
        {346, 347, K::Switch, E::One, VALUE(shareAnalytics), FLAG(shareAnalytics)},
        {348, 349, K::Time, E::Four, ENTRY(startTime), FLAG(timespans)},
        {350, 351, K::Switch, E::Four, ENTRY(startTimeUsed), FLAG(timespans)},
        {352, 353, K::Date, E::Four, ENTRY(startDate), FLAG(timespans)},
        {354, 355, K::Switch, E::Four, ENTRY(startDateUsed), FLAG(timespans)},
        {356, 357, K::Time, E::Four, ENTRY(finishTime), FLAG(timespans)},
        {358, 359, K::Switch, E::Four, ENTRY(finishTimeUsed), FLAG(timespans)},
        {360, 361, K::Date, E::Four, ENTRY(finishDate), FLAG(timespans)},
        {362, 363, K::Switch, E::Four, ENTRY(finishDateUsed), FLAG(timespans)},
    };
    return table;
}

#undef VALUE
#undef ENTRY
#undef FLAG
#undef FLAGS

} // namespace

namespace {

// Fills a step from triples of command, major and minor, in the order given, so that the lists
// below can write a step as one expression. It takes four triples at most, the number of slots in
// SStep.
struct SStepBuilder
{
    CVessaSettings::SStep step;
    SStepBuilder(std::initializer_list<std::array<std::uint16_t, 3>> commands, std::uint8_t entries = 0,
                 bool always = false)
    {
        for (const auto& c : commands) {
            auto& slot = step.commands[step.count++];
            slot.command = c[0];
            slot.major = static_cast<std::uint8_t>(c[1]);
            slot.minor = static_cast<std::uint8_t>(c[2]);
        }
        step.entries = entries;
        step.always = always;
    }
};

// A plain command, one of a firmware from major.minor on, a command for
// entries 0..n-1, and the same sent always (write list).
std::array<std::uint16_t, 3> C(std::uint16_t command) { return {command, 0, 0}; }
// The triple of C with a firmware bound: G(165, 1, 5) is command 165 from firmware 1.5 on.
// SStepBuilder narrows both version numbers to a byte, so they have to stay below 256.
std::array<std::uint16_t, 3> G(std::uint16_t command, std::uint16_t major, std::uint16_t minor)
{
    return {command, major, minor};
}

using Steps = std::vector<CVessaSettings::SStep>;

// Makes one step per command, each with index 0 and the same firmware bound. The order of the
// commands here becomes the order of the messages.
void Add(Steps& steps, std::initializer_list<std::uint16_t> commands, std::uint8_t major = 0, std::uint8_t minor = 0,
         bool always = false)
{
    for (std::uint16_t command : commands)
        steps.push_back(SStepBuilder({G(command, major, minor)}, 0, always).step);
}

// For settings that the write list sends whether or not the document named them. AppendSteps looks
// at the mark for the write list alone, so the read and factory lists have no use for it.
void AddAlways(Steps& steps, std::initializer_list<std::uint16_t> commands, std::uint8_t major = 0,
               std::uint8_t minor = 0)
{
    Add(steps, commands, major, minor, true);
}

// Puts all the commands into a single step, which interleaves them by entry: 277 and 240 with two
// entries go out as 277/0, 240/0, 277/1, 240/1. Two calls with one command each would send all
// entries of the first command before the second.
void AddEntries(Steps& steps, std::initializer_list<std::array<std::uint16_t, 3>> commands, std::uint8_t entries,
                bool always = false)
{
    steps.push_back(SStepBuilder(commands, entries, always).step);
}

// The three lists per model: the part of every model, then the model's own.
struct SLists
{
    Steps common;
    // Indexed by the model number, 0 to 9. Nothing fills 4 and 5, so those models get the common
    // part alone.
    std::array<Steps, 10> models;
};

// The get commands. They are put together once, on the first call, and later calls return the same
// object, so the result must be treated as shared.
const SLists& ReadLists()
{
    static const SLists lists = [] {
        SLists l;
        // Command 11 has no row in SettingsTable. It is requested along with the others, but
        // IsSettingsReply answers false for its reply and ApplyReply ignores it.
        Add(l.common, {17, 163, 3, 5, 11, 30, 32, 34, 36, 38, 40, 48, 52});
        Steps& m0 = l.models[0];
        Add(m0, {28, 42, 44, 46, 184, 50, 54});
        // The Art-Net destination has a different starting firmware per model: 1.81 here, 1.36 for
        // model 1 and 1.20 for models 2 and 3. Models 6, 7 and 9 ask for it without a bound.
        Add(m0, {241}, 1, 81);
        Add(m0, {56, 58, 60, 62, 64, 186, 188});
        Steps& m1 = l.models[1];
        Add(m1, {279, 171, 196, 198, 200, 202, 206});
        Add(m1, {241}, 1, 36);
        AddEntries(m1, {C(165)}, 8);
        for (int model : {2, 3}) {
            Add(l.models[model], {241}, 1, 20);
            Add(l.models[model], {206});
        }
        Steps& m6 = l.models[6];
        // Model 6 has four Art-Net ports: 269 and 271 ask for inputs c and d, 273 and 275 for
        // outputs c and d. Model 7 stops at port b.
        Add(m6, {234, 42, 44, 46, 184, 294, 279, 281, 50, 269, 271, 54, 273, 275, 241, 171, 290, 56, 58, 186, 188});
        // Index 0 to 3 stands for port a to d, the numbering ApplyReply uses when the answers come
        // in.
        AddEntries(m6, {C(277), C(240)}, 4);
        AddEntries(m6, {C(283)}, 4);
        Add(m6, {292});
        AddEntries(m6, {C(285)}, 4);
        Add(m6, {346}, 1, 24);
        Steps& m7 = l.models[7];
        Add(m7, {234, 42, 44, 46, 184, 294, 279, 281, 50, 54, 241, 171, 290, 56, 58, 186, 188});
        AddEntries(m7, {C(277), C(240)}, 2);
        AddEntries(m7, {C(283)}, 2);
        Add(m7, {292});
        AddEntries(m7, {C(285)}, 4);
        // Input modes are asked from 1.5 and calibrations from 1.7. On firmware 1.6 AppendSteps
        // sends the four mode requests and leaves out the four for calibration.
        AddEntries(m7, {G(165, 1, 5)}, 4);
        AddEntries(m7, {G(329, 1, 7)}, 4);
        Add(m7, {346}, 1, 24);
        Steps& m8 = l.models[8];
        Add(m8, {234, 279, 281, 32, 34, 36, 38, 40});
        AddEntries(m8, {C(277)}, 1);
        AddEntries(m8, {C(240)}, 1);
        Add(m8, {56, 300, 302, 304, 308, 310, 312, 316, 318, 320});
        Add(m8, {306, 314, 336, 338, 340}, 1, 3);
        Add(m8, {346}, 1, 6);
        Steps& m9 = l.models[9];
        Add(m9, {234, 279, 281, 241, 171, 290});
        AddEntries(m9, {C(277), C(240)}, 2);
        AddEntries(m9, {C(283)}, 2);
        // Four separate steps, so all eight modes are asked before the first calibration. The
        // write list puts the matching set commands into one step instead and goes input by input.
        AddEntries(m9, {C(165)}, 8);
        AddEntries(m9, {C(329)}, 8);
        AddEntries(m9, {C(331)}, 8);
        AddEntries(m9, {C(333)}, 8);
        Add(m9, {196, 198, 200, 202});
        Add(m9, {346}, 1, 1);
        return l;
    }();
    return lists;
}

// The set commands for writing a document to the device. An ordinary step goes out only where the
// presence flag is up, so settings the document did not name stay untouched on the device. A step
// marked always sends the current value in any case.
const SLists& WriteLists()
{
    static const SLists lists = [] {
        SLists l;
        Add(l.common, {18, 31, 280, 33, 35, 37, 39, 41, 49, 53, 242});
        Add(l.models[0], {29, 43, 45, 47, 183, 187, 189, 51, 55, 57, 59, 61, 63, 65});
        Add(l.models[1], {172, 197, 199, 201, 203, 207});
        AddEntries(l.models[1], {C(166)}, 8);
        Add(l.models[2], {207});
        Add(l.models[3], {207});
        Steps& m6 = l.models[6];
        // The common part holds 280 as well, there under its flag; here the TCP port goes out
        // whatever the document said. 282 has no flag and would not be sent at all without the
        // mark.
        AddAlways(m6, {280, 282});
        AddEntries(m6, {C(284)}, 4);
        AddAlways(m6, {172, 291});
        Add(m6, {43, 45, 47, 183, 187, 189, 295, 51, 270, 272, 55, 274, 276});
        // The sACN ports and the slaves have no presence flag, so the last argument must be true;
        // without it AppendSteps would skip them.
        AddEntries(m6, {C(278)}, 4, true);
        AddEntries(m6, {C(244)}, 4, true);
        AddEntries(m6, {C(286)}, 4, true);
        AddAlways(m6, {293});
        Add(m6, {57, 59});
        AddAlways(m6, {347}, 1, 24);
        Steps& m7 = l.models[7];
        AddAlways(m7, {280, 282});
        AddEntries(m7, {C(284)}, 2);
        AddAlways(m7, {172, 291});
        Add(m7, {43, 45, 47, 183, 187, 189, 295, 51, 55});
        AddEntries(m7, {C(278)}, 2, true);
        AddEntries(m7, {C(244)}, 2, true);
        AddEntries(m7, {C(286)}, 4, true);
        AddAlways(m7, {293});
        // One step for both commands, so that an input's mode and calibration travel together:
        // 166/0, 330/0, 166/1 and so on. The firmware bound counts per command, so firmware 1.4 to
        // 1.6 gets the modes alone.
        AddEntries(m7, {G(166, 1, 4), G(330, 1, 7)}, 4);
        Add(m7, {57, 59});
        AddAlways(m7, {347}, 1, 24);
        Steps& m8 = l.models[8];
        // Model 8 sends its OSC port and the four OSC addresses whatever the flags say, where the
        // common part sends them under their flags.
        AddAlways(m8, {280, 33, 282, 35, 37, 39, 41});
        AddEntries(m8, {C(278)}, 1, true);
        AddEntries(m8, {C(244)}, 1, true);
        AddAlways(m8, {57, 301, 303, 305});
        AddAlways(m8, {307}, 1, 3);
        AddAlways(m8, {309, 311, 313});
        AddAlways(m8, {315}, 1, 3);
        AddAlways(m8, {319, 321, 317});
        AddEntries(m8, {C(284)}, 1);
        Add(m8, {337, 339, 341}, 1, 3);
        AddAlways(m8, {347}, 1, 6);
        Steps& m9 = l.models[9];
        AddAlways(m9, {280, 282});
        AddEntries(m9, {C(284)}, 1);
        AddAlways(m9, {172, 291});
        Add(m9, {51, 55});
        AddEntries(m9, {C(278)}, 1, true);
        AddEntries(m9, {C(244)}, 1, true);
        // At most 32 messages, entry by entry. The first three commands of an entry depend on the
        // mode flag of that input, the fourth on the label flag of the output with the same
        // number.
        AddEntries(m9, {C(166), C(330), C(332), C(334)}, 8);
        Add(m9, {197, 199, 201, 203});
        AddAlways(m9, {347}, 1, 1);
        return l;
    }();
    return lists;
}

// The set commands for a factory reset. AppendSteps does not look at presence flags for this list,
// so no step needs the always mark and each command within its firmware bound is sent. The values
// are the ones now in m_values, apart from the label and, on models 6, 7 and 9, the DMX ports.
const SLists& FactoryLists()
{
    static const SLists lists = [] {
        SLists l;
        Add(l.common, {18, 31, 33, 35, 37, 39, 41, 49, 53, 242});
        Add(l.models[0], {29, 43, 45, 47, 183, 187, 189, 51, 55, 57, 59, 61, 63, 65});
        // The common part of this list has no 280, unlike that of the write list, so the models
        // that set a TCP port name it themselves: 1, 6, 7, 8 and 9.
        Add(l.models[1], {280, 172, 197, 199, 201, 203, 207});
        AddEntries(l.models[1], {C(166)}, 8);
        Add(l.models[2], {207});
        Add(l.models[3], {207});
        Steps& m6 = l.models[6];
        Add(m6, {280, 282});
        AddEntries(m6, {C(284)}, 4);
        Add(m6, {172, 291, 43, 45, 47, 183, 187, 189, 295, 51, 270, 272, 55, 274, 276});
        AddEntries(m6, {C(278)}, 4);
        AddEntries(m6, {C(244)}, 4);
        Add(m6, {57, 59, 293});
        AddEntries(m6, {C(286)}, 4);
        Add(m6, {347}, 1, 24);
        // Of the timespans only the four used switches are sent here, from 1.25 on; ApplyDefaults
        // turns them off. The times and dates themselves are not sent, and the timespan loop in
        // AppendList passes over the factory list.
        AddEntries(m6, {G(355, 1, 25), G(351, 1, 25), G(363, 1, 25), G(359, 1, 25)}, 4);
        Steps& m7 = l.models[7];
        Add(m7, {280, 282});
        AddEntries(m7, {C(284)}, 2);
        Add(m7, {172, 291, 43, 45, 47, 183, 187, 189, 295, 51, 55});
        AddEntries(m7, {C(278)}, 2);
        AddEntries(m7, {C(244)}, 2);
        Add(m7, {57, 59, 293});
        AddEntries(m7, {C(286)}, 4);
        AddEntries(m7, {G(166, 1, 4), G(330, 1, 7)}, 4);
        Add(m7, {347}, 1, 24);
        AddEntries(m7, {G(355, 1, 25), G(351, 1, 25), G(363, 1, 25), G(359, 1, 25)}, 4);
        Steps& m8 = l.models[8];
        Add(m8, {280, 33, 282, 35, 37, 39, 41});
        AddEntries(m8, {C(278)}, 1);
        AddEntries(m8, {C(244)}, 1);
        Add(m8, {57, 301, 303, 305, 309, 311, 313, 319, 321, 317});
        Add(m8, {307, 315, 337, 339, 341}, 1, 3);
        Add(m8, {347}, 1, 6);
        Steps& m9 = l.models[9];
        Add(m9, {280, 282});
        AddEntries(m9, {C(284)}, 1);
        Add(m9, {172, 291});
        AddEntries(m9, {C(278)}, 1);
        AddEntries(m9, {C(244)}, 1);
        AddEntries(m9, {C(166), C(330), C(332), C(334)}, 8);
        Add(m9, {197, 199, 201, 203});
        Add(m9, {347}, 1, 1);
        return l;
    }();
    return lists;
}

} // namespace

// ---------------------------------------------------------------------------

CVessaSettings::CVessaSettings(CVessaDocument* owner)
    : m_owner(owner)
{
    ApplyDefaults();
}

// Only stores the two. The defaults for the timecode source, the DMX direction and the input modes
// depend on the model, and they follow a new model only when ApplyDefaults is called after this.
// The firmware decides which commands AppendSteps lets through.
void CVessaSettings::SetModel(std::int32_t model, const CVersionNumber& firmware)
{
    m_model = model;
    m_firmware = firmware;
}

// Sets values only: the presence flags stay as they are, so a default does not become something
// the write list sends by itself. The ip, subnet and router fields are left alone too. Some
// defaults are chosen by m_model, which therefore has to be set before the call.
void CVessaSettings::ApplyDefaults()
{
    SValues& v = m_values;
    v.latitude = 52.39f;
    v.longitude = 4.64f;
    v.timeserver = CIpAddress();
    v.utc = 1;
    v.daylightSavingTimeMode = "Disabled";
    v.sunriseOffset = "00:00";
    v.sunsetOffset = "00:00";
    v.tcpPort = 7000;
    v.udpPort = 7000;
    v.oscPort = 8000;
    v.forward = false;
    // All four are emptied before the first is given its address and port, so nothing of an
    // earlier document is left in the other three.
    v.oscOut = {};
    v.oscOut[0].Parse("192.168.1.40:8000");
    v.slaves = {};
    v.alllowMaster = false;
    // One number per port, from 16 for port a to 19 for port d.
    v.artnetSubnetIn = {16, 17, 18, 19};
    // Outputs start switched off. ReadArtnetXml stores the same value for a port whose text is
    // off.
    v.artnetSubnetOut = {kPortOff, kPortOff, kPortOff, kPortOff};
    v.artnetEnabledOutA = false;
    v.artnetDestination = CIpAddress();
    // All 32 bits set, which is the IPv4 limited broadcast address.
    v.artnetDestination.SetHostOrder(0xFFFFFFFFu);
    v.sacnIn = {"1", "2", "3", "4"};
    v.sacnOut = {"off", "off", "off", "off"};
    v.kinetOut = {"off", "off", "off", "off"};
    v.duplicate = false;
    v.timecodeOutputMtc = false;
    v.timecodeOutputOsc = false;
    v.timecodeOutputArtnet = false;
    v.dmxSlowDown = false;
    v.shareAnalytics = false;
    v.dhcp = false;
    v.label.clear();
    v.timecodeFps.clear();
    v.timecodeSource = m_model == 7 ? "SMPTE" : "Internal";
    // Models 1 and 9 start as inputs; for the others the text is empty until a reply or a document
    // fills it. The factory list replaces it for models 6, 7 and 9.
    v.dmxDirection = (m_model == 1 || m_model == 9) ? "Input" : "";
    v.startTime = {};
    v.startTimeUsed = {};
    v.startDate = {};
    v.startDateUsed = {};
    v.finishTime = {};
    v.finishTimeUsed = {};
    v.finishDate = {};
    v.finishDateUsed = {};
    v.baudrate = 9600;
    v.databits = 8;
    v.stopbits = 1;
    v.parity = "None";
    for (std::size_t i = 0; i < kGpiCount; ++i) {
        // The spelling follows the model: 1 and 9 get a capital D, the others a small one. MakeSet
        // hands the text on as it stands, so the difference reaches the device.
        v.gpiMode[i] = (m_model == 1 || m_model == 9) ? "Digital" : "digital";
        v.gpiCalibration[i] = SCalibration{};
        v.gpiLabel[i].clear();
        v.gpoLabel[i].clear();
    }
    v.autonoomPause = true;
    v.smpteFps = v.mtcFps = v.artFps = v.rtpFps = "25 FPS";
    v.smpteEnable = true;
    v.mtcEnable = true;
    v.artEnable = false;
    v.rtpEnable = false;
    v.smpteSignal = false;
    v.artSignal = false;
    v.service.clear();
    v.rtpMidiServer = false;
    v.throughput = false;
}

// ---------------------------------------------------------------------------
// Device messages

const CVessaSettings::SField* CVessaSettings::FindByGet(std::uint32_t command)
{
    // A plain walk through the table; the first row with the number wins, so a get command must
    // stand in one row only.
    for (const SField& field : SettingsTable<SField>())
        if (field.get == command)
            return &field;
    return nullptr;
}

// Null for a command without a row. AppendSteps skips such a command, while the timespan loop in
// AppendList uses the result unchecked and relies on its rows being there.
const CVessaSettings::SField* CVessaSettings::FindBySet(std::uint32_t command)
{
    for (const SField& field : SettingsTable<SField>())
        if (field.set == command)
            return &field;
    return nullptr;
}

// Tells a caller whether ApplyReply has a row for the command. It says nothing about the index,
// which ApplyReply may still refuse.
bool CVessaSettings::IsSettingsReply(std::uint32_t command)
{
    return FindByGet(command) != nullptr;
}

// Stores one reply in m_values: the command finds the row, index 1 the entry, and the kind says
// how to read the bytes. For the fixed-size kinds a reply of the wrong length does not keep the
// old value but stores zero, off or a default object. The presence flags are not touched, so what
// the device reported is not thereby marked for writing.
void CVessaSettings::ApplyReply(const CVessaMessage& reply)
{
    const SField* field = FindByGet(reply.GetCommand());
    if (!field)
        return;
    std::size_t entry = 0;
    const std::uint16_t index = reply.GetIndex1();
    switch (field->entries) {
    case EEntries::One:
        break;
    case EEntries::Four:
        // Leaves before the field is looked up, since ENTRY would index past its array. With four
        // entries, index 3 is the last one accepted.
        if (index >= 4)
            return;
        entry = index;
        break;
    case EEntries::Eight:
        if (index >= 8)
            return;
        entry = index;
        break;
    case EEntries::Sacn:
        entry = (index >= 1 && index <= 3) ? index : 0;
        break;
    }
    // Points straight into m_values, so the assignments below change the setting itself.
    void* at = field->value(m_values, entry);
    const std::uint8_t length = reply.GetLength();
    const std::uint8_t* data = reply.GetData();
    switch (field->kind) {
    case EKind::Unsigned:
        *static_cast<std::uint32_t*>(at) = length == 4 ? ReadLittle32(data) : 0;
        break;
    case EKind::Signed:
        *static_cast<std::int32_t*>(at) = length == 4 ? static_cast<std::int32_t>(ReadLittle32(data)) : 0;
        break;
    case EKind::Float: {
        float number = 0.0f;
        // The bits are put together as an integer first and then copied, which gives the right
        // float on any byte order and avoids reading memory through a pointer of the wrong type.
        // The bytes 00 00 80 3F become 0x3F800000, which is 1.0.
        if (length == 4) {
            const std::uint32_t bits = ReadLittle32(data);
            std::memcpy(&number, &bits, sizeof number);
        }
        *static_cast<float*>(at) = number;
        break;
    }
    case EKind::Switch:
        *static_cast<bool*>(at) = length == 4 && ReadLittle32(data) != 0;
        break;
    // The device sends a full 32-bit number even for a small value; the lowest byte comes first
    // and is the one kept. MakeSet sends the field back as 32 bits as well.
    case EKind::Byte:
        *static_cast<std::uint8_t*>(at) = length == 4 ? data[0] : 0;
        break;
    case EKind::Address:
        *static_cast<CIpAddress*>(at) = reply.GetAddressRecord();
        break;
    case EKind::Text:
        *static_cast<std::string*>(at) = reply.GetText();
        break;
    case EKind::Time: {
        CTime time;
        // Hours, minutes and seconds take a byte each. Any other length stores a
        // default-constructed time over the old one.
        if (length == 3) {
            time.SetHours(data[0]);
            time.SetMinutes(data[1]);
            time.SetSeconds(data[2]);
        }
        *static_cast<CTime*>(at) = time;
        break;
    }
    case EKind::Date: {
        CDate date;
        if (length == 4) {
            // The year has its high byte first, unlike the 32-bit numbers: 07 D0 is 7 * 256 + 208,
            // which is 2000.
            date.SetYear(data[0] << 8 | data[1]);
            date.SetMonth(data[2]);
            date.SetDay(data[3]);
        }
        *static_cast<CDate*>(at) = date;
        break;
    }
    case EKind::Calibration: {
        // Big-endian halves; bytes the reply did not carry read as zero.
        std::array<std::uint8_t, 4> bytes{};
        // Copies four bytes at most, so a longer reply cannot overrun the array. The bytes 01 23
        // 0F FF give low 0x0123 and high 0x0FFF; a reply of only 01 23 gives the same low and a
        // high of 0.
        std::copy_n(data, std::min<std::size_t>(length, 4), bytes.begin());
        auto* pair = static_cast<SCalibration*>(at);
        pair->low = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
        pair->high = static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]);
        break;
    }
    }
}

// Builds the set message for one entry of a row from the current value; it checks neither flags
// nor firmware, which is left to AppendSteps and AppendList. The index is the entry, or 0 for a
// setting without entries. The row must have a real set command and the entry must lie within its
// array.
CVessaMessage CVessaSettings::MakeSet(const SField& field, std::size_t entry) const
{
    CVessaMessage message(field.set, field.entries == EEntries::One ? 0 : static_cast<std::uint16_t>(entry));
    // The accessor in the table takes values it may change, because ApplyReply writes through it.
    // Here the pointer is only read from, so the method stays const in effect.
    auto& values = const_cast<SValues&>(m_values);
    const void* at = field.value(values, entry);
    switch (field.kind) {
    case EKind::Unsigned:
        PutLittle32(message, *static_cast<const std::uint32_t*>(at));
        break;
    case EKind::Signed:
        PutLittle32(message, static_cast<std::uint32_t>(*static_cast<const std::int32_t*>(at)));
        break;
    case EKind::Float: {
        std::uint32_t bits = 0;
        // Copies the bits of the float unchanged, the reverse of what ApplyReply does.
        std::memcpy(&bits, at, sizeof bits);
        PutLittle32(message, bits);
        break;
    }
    case EKind::Switch:
        PutLittle32(message, *static_cast<const bool*>(at) ? 1u : 0u);
        break;
    case EKind::Byte:
        PutLittle32(message, *static_cast<const std::uint8_t*>(at));
        break;
    case EKind::Address:
        message.SetAddressRecord(*static_cast<const CIpAddress*>(at));
        break;
    case EKind::Text:
        message.SetText(*static_cast<const std::string*>(at));
        break;
    case EKind::Time: {
        const auto* time = static_cast<const CTime*>(at);
        const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(time->GetHours()),
                                       static_cast<std::uint8_t>(time->GetMinutes()),
                                       static_cast<std::uint8_t>(time->GetSeconds())};
        message.SetData(bytes, sizeof bytes);
        break;
    }
    case EKind::Date: {
        const auto* date = static_cast<const CDate*>(at);
        // Narrowed to 16 bits so that it splits into two bytes, high byte first as ApplyReply
        // expects: 2000 goes out as 07 D0.
        const auto year = static_cast<std::uint16_t>(date->GetYear());
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(year >> 8), static_cast<std::uint8_t>(year),
                                       static_cast<std::uint8_t>(date->GetMonth()),
                                       static_cast<std::uint8_t>(date->GetDay())};
        message.SetData(bytes, sizeof bytes);
        break;
    }
    case EKind::Calibration: {
        const auto* pair = static_cast<const SCalibration*>(at);
        // Both halves go out as one 32-bit number with high in the upper 16 bits: low 0x0123 and
        // high 0x0FFF give 0x0FFF0123. The widening before the shift keeps the upper half from
        // being treated as a signed int.
        PutLittle32(message, std::uint32_t(pair->high) << 16 | pair->low);
        break;
    }
    }
    return message;
}

bool CVessaSettings::IsFirmwareAtLeast(const CVersionNumber& version) const
{
    return CVersionNumber::IsAtLeast(m_firmware, version);
}

// Turns steps into messages, in the order step, entry, command. A command passes up to three
// tests: the firmware bound, for the set lists a row in SettingsTable, and for the write list the
// presence flag or the always mark. What fails a test is left out silently, so a list may name
// commands that a given device does not get.
void CVessaSettings::AppendSteps(const SStep* steps, std::size_t count, EList list,
                                 std::vector<CVessaMessage>& messages) const
{
    auto& present = const_cast<SPresent&>(m_present);
    for (std::size_t s = 0; s < count; ++s) {
        const SStep& step = steps[s];
        // A step without entries still runs once, with index 0.
        const std::size_t entries = step.entries == 0 ? 1 : step.entries;
        for (std::size_t entry = 0; entry < entries; ++entry) {
            for (std::size_t c = 0; c < step.count; ++c) {
                const auto& slot = step.commands[c];
                // The bound is major.minor with a patch of 0, so a command from 1.24 is sent to
                // 1.24.0 and later. This comes before the split by list, so it holds for reading
                // as well.
                if (!IsFirmwareAtLeast(CVersionNumber(slot.major, slot.minor, 0)))
                    continue;
                const auto index = static_cast<std::uint16_t>(step.entries == 0 ? 0 : entry);
                // A read request needs only the command and the index. The table is not consulted,
                // so commands without a row, such as 11, can be requested too.
                if (list == EList::Read) {
                    messages.emplace_back(slot.command, index);
                    continue;
                }
                const SField* field = FindBySet(slot.command);
                if (!field)
                    continue;
                // Without the always mark, a row whose flag pointer is null fails here just as one
                // whose flag is down does. The null test has to come before the call.
                if (list == EList::Write && !step.always && !(field->flag && *field->flag(present, entry)))
                    continue;
                CVessaMessage message = MakeSet(*field, entry);
                // The index of the step counts, not the one MakeSet chose: the entry in a step
                // with entries and 0 in one without.
                message.SetIndex1(index);
                // The label in m_values is passed over: the device gets the default name for its
                // model and for the variant of the owning document, or for no variant when there
                // is no owner.
                if (list == EList::Factory && slot.command == kSetLabel)
                    message.SetText(CBaseVessa::GetDefaultName(
                        m_model, m_owner ? m_owner->GetVariant() : CVessaDocument::kNoVariant));
                // On these three models the stored DMX direction is replaced by a fixed text.
                // Other models that have 172 in their factory list send the stored one.
                if (list == EList::Factory && slot.command == kDmxSetPorts &&
                    (m_model == 6 || m_model == 7 || m_model == 9))
                    message.SetText("ABCD");
                messages.push_back(message);
            }
        }
    }
}

// The common part goes first, then the model's own steps, then for models 6 and 7 the timespans.
// Messages are added at the end of the vector, so what the caller already put there stays in
// front.
void CVessaSettings::AppendList(EList list, std::vector<CVessaMessage>& messages) const
{
    const SLists& lists = list == EList::Read ? ReadLists() : list == EList::Write ? WriteLists() : FactoryLists();
    AppendSteps(lists.common.data(), lists.common.size(), list, messages);
    // An unknown model, a negative one included, gets the common part and nothing more. The test
    // also protects the array access below.
    if (m_model < 0 || m_model >= static_cast<std::int32_t>(lists.models.size()))
        return;
    const Steps& own = lists.models[static_cast<std::size_t>(m_model)];
    AppendSteps(own.data(), own.size(), list, messages);
    // A step has four slots, too few for the eight values of a timespan, so these go through a
    // loop that keeps the values of one entry together. The factory list is left out because it
    // has its own steps for the used switches.
    if ((m_model == 6 || m_model == 7) && list != EList::Factory &&
        IsFirmwareAtLeast(CVersionNumber(1, 25, 0))) {
        // The timespans, entry by entry: the eight values of each.
        const std::uint16_t first = list == EList::Read ? 348 : 349;
        for (std::uint16_t entry = 0; entry < kTimespanCount; ++entry)
            for (std::uint16_t c = 0; c < 8; ++c) {
                // The eight commands lie two apart: reading takes 348, 350 and so on up to 362,
                // writing 349 up to 363. For c = 3 that is 354 or 355, the switch for the start
                // date.
                const auto command = static_cast<std::uint16_t>(first + 2 * c);
                if (list == EList::Read) {
                    messages.emplace_back(command, entry);
                    continue;
                }
                // One flag stands for all timespans, so a document with a timespans group sends
                // all the entries, and one without it sends none.
                if (!m_present.timespans)
                    continue;
                // The pointer is used without a check, so each odd number from 349 to 363 must
                // keep its row in SettingsTable.
                messages.push_back(MakeSet(*FindBySet(command), entry));
            }
    }
}

// The messages depend on the model and firmware from SetModel; the stored values play no part. The
// answers are meant for ApplyReply.
void CVessaSettings::GetReadRequests(std::vector<CVessaMessage>& messages) const
{
    AppendList(EList::Read, messages);
}

// Call after ReadXml, which raises the flags. While no flag is up, only steps marked always yield
// messages; models 0 to 3 have no such steps, so nothing is added for them.
void CVessaSettings::GetWriteRequests(std::vector<CVessaMessage>& messages) const
{
    AppendList(EList::Write, messages);
}

// Sends what m_values holds at this moment, whatever the flags say. For real defaults the object
// must be freshly built or have had ApplyDefaults called.
void CVessaSettings::GetFactoryRequests(std::vector<CVessaMessage>& messages) const
{
    AppendList(EList::Factory, messages);
}

// ---------------------------------------------------------------------------
// XML

namespace {

// Port 0 is a, port 3 is d. PortOf does the reverse when reading, so the two must stay in step.
const char* const kPortLetters[] = {"a", "b", "c", "d"};

std::string AddressText(const CIpAddress& address)
{
    return FormatIpAddress(address);
}

// The port is written even when it is 0. The OSC addresses use this form; the slaves, the time
// server and the Art-Net destination are written without a port.
std::string AddressWithPortText(const CIpAddress& address)
{
    return FormatIpAddress(address) + ":" + std::to_string(address.GetPort());
}

const char* BoolText(bool value)
{
    return value ? "true" : "false";
}

// For the flat switches and the throughput element, where only lower-case true counts. A missing
// text is false.
bool IsTrueExactly(const char* text)
{
    return text && std::strcmp(text, "true") == 0;
}

// The lenient form, for the OSC forward and slaves master attributes, the Art-Net output switch
// and the timecode group: True and TRUE count as well. A missing text is false.
bool IsTrueAnyCase(const char* text)
{
    return text && CompareNoCase(text, "true") == 0;
}

// On a missing or unreadable text the field keeps its value and the result is false. Only the
// start has to be a number: 8000x reads as 8000.
bool ReadUnsigned(const char* text, std::uint32_t& value)
{
    unsigned number = 0;
    if (!text || std::sscanf(text, "%u", &number) != 1)
        return false;
    value = number;
    return true;
}

// A dotted address with an optional port; anything else leaves it.
bool ReadAddress(const char* text, CIpAddress& address)
{
    return text && address.Parse(text);
}

// Blanks as the XML reader counts them when it drops a text of nothing else.
bool IsBlankText(const char* text)
{
    // An empty text counts as blank, as the loop then finds nothing against it. The cast is needed
    // because isspace must not be given a negative char.
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

// TinyXML gives null for an element without text, which must not reach a std::string; it becomes
// an empty text instead.
std::string ElementText(const TiXmlElement* element)
{
    const char* text = element->GetText();
    return text ? text : "";
}

// The parent takes over the new element and deletes it with itself, so the returned pointer is
// only for filling the group and must not be deleted.
TiXmlElement* AddGroup(TiXmlElement* parent, const char* name)
{
    auto* group = new TiXmlElement(name);
    parent->LinkEndChild(group);
    return group;
}

// Ignores case, since the mode may come from the device or from a document in either spelling. The
// length test settles most other modes without a comparison.
bool IsAnalogMode(const std::string& mode)
{
    return mode.size() == 6 && CompareNoCase(mode, "analog") == 0;
}

} // namespace

// Gives the pair in the form that ReadGpiXml scans. An input beyond the last one yields the
// default calibration instead of reading past the array.
std::string CVessaSettings::GetCalibrationText(std::size_t input) const
{
    const SCalibration pair = input < kGpiCount ? m_values.gpiCalibration[input] : SCalibration{};
    char text[40];
    // At least three hex digits each: low 0x12 and high 0xFFF give [0x012,0xFFF]. Four digits fit
    // too, and the longest result is 15 characters, well inside the buffer.
    std::snprintf(text, sizeof text, "[0x%03X,0x%03X]", pair.low, pair.high);
    return text;
}

// Writes the current values in the layout of the model, without looking at the presence flags, so
// settings at their defaults are in the document too. The four addresses and texts at the top are
// for every model; the switch at the end picks the rest. The lambdas before it are the building
// blocks that several models share, and the order in which a case calls them is the order of the
// elements.
void CVessaSettings::WriteXml(TiXmlElement* settings) const
{
    if (!settings)
        return;
    const SValues& v = m_values;
    AddElementText(settings, "ip", AddressText(v.ip));
    AddElementText(settings, "subnet", AddressText(v.subnet));
    AddElementText(settings, "router", AddressText(v.router));
    AddElementText(settings, "label", v.label);

    auto oscOuts = [&] {
        for (std::size_t i = 0; i < 4; ++i)
            AddElementText(settings, ("osc_out" + std::to_string(i)).c_str(), AddressWithPortText(v.oscOut[i]));
    };
    // The grouped form for models 6 to 9: port and forward are attributes, and the four addresses
    // are told apart by their order alone. ReadOscXml relies on that order, so an empty address
    // must still be written.
    auto oscGroup = [&] {
        TiXmlElement* group = AddGroup(settings, "osc");
        group->SetAttribute("port", static_cast<int>(v.oscPort));
        group->SetAttribute("forward", BoolText(v.forward));
        for (const CIpAddress& out : v.oscOut)
            AddElementText(group, "ip", AddressWithPortText(out));
    };
    // The attribute name has three l's and must keep them to match written documents;
    // ReadSlavesXml looks for this spelling first. The slaves are told apart by their order, as
    // the OSC addresses are.
    auto slavesGroup = [&] {
        TiXmlElement* group = AddGroup(settings, "slaves");
        group->SetAttribute("alllow_master", BoolText(v.alllowMaster));
        for (const CIpAddress& slave : v.slaves)
            AddElementText(group, "ip", AddressText(slave));
    };
    // All inputs come before the outputs. Of the four stored ports only the first ones are
    // written, as many as the model has, for instance in_a, in_b, out_a and out_b for two.
    auto artnetGroup = [&](std::size_t ports) {
        TiXmlElement* group = AddGroup(settings, "artnet");
        group->SetAttribute("destination", AddressText(v.artnetDestination).c_str());
        for (std::size_t p = 0; p < ports; ++p)
            AddElementUnsigned(group, (std::string("in_") + kPortLetters[p]).c_str(), v.artnetSubnetIn[p]);
        // Numbers up to 255 are written as they are, anything from 256 on as off.
        for (std::size_t p = 0; p < ports; ++p)
            AddElementText(group, (std::string("out_") + kPortLetters[p]).c_str(),
                           v.artnetSubnetOut[p] < 256 ? std::to_string(v.artnetSubnetOut[p]) : "off");
    };
    auto sacnGroup = [&](std::size_t ports) {
        TiXmlElement* group = AddGroup(settings, "sacn");
        for (std::size_t p = 0; p < ports; ++p)
            AddElementText(group, (std::string("in_") + kPortLetters[p]).c_str(), v.sacnIn[p]);
        for (std::size_t p = 0; p < ports; ++p)
            AddElementText(group, (std::string("out_") + kPortLetters[p]).c_str(), v.sacnOut[p]);
    };
    auto kinetGroup = [&](std::size_t ports) {
        TiXmlElement* group = AddGroup(settings, "kinet");
        for (std::size_t p = 0; p < ports; ++p)
            AddElementText(group, (std::string("out_") + kPortLetters[p]).c_str(), v.kinetOut[p]);
    };
    // Here the location is a set of attributes, where model 0 writes the same values as elements.
    // ReadXml takes both forms.
    auto locationGroup = [&] {
        TiXmlElement* group = AddGroup(settings, "location");
        group->SetDoubleAttribute("latitude", static_cast<double>(v.latitude));
        group->SetDoubleAttribute("longitude", static_cast<double>(v.longitude));
        group->SetAttribute("utc", v.utc);
        group->SetAttribute("sunrise_offset", v.sunriseOffset.c_str());
        group->SetAttribute("sunset_offset", v.sunsetOffset.c_str());
    };
    // ReadUartXml accepts only a group with index 0, so the attribute is needed for the values to
    // come back. The mode is a fixed text that has no field behind it and is not read again.
    auto uartGroup = [&] {
        TiXmlElement* group = AddGroup(settings, "uart");
        group->SetAttribute("index", 0);
        AddElementText(group, "mode", "RS-232");
        AddElementUnsigned(group, "baudrate", v.baudrate);
        AddElementInt(group, "databits", v.databits);
        AddElementText(group, "parity", v.parity);
        AddElementInt(group, "stopbits", v.stopbits);
    };
    // Writes the first count inputs, numbered from 1, with the mode as the element's text. With
    // full set the label is added, and for analog inputs the calibration.
    auto gpiElements = [&](std::size_t count, bool full) {
        for (std::size_t i = 0; i < count; ++i) {
            TiXmlElement* gpi = new TiXmlElement("gpi");
            gpi->SetAttribute("index", static_cast<int>(i + 1));
            if (full) {
                // The pair is written for analog inputs only, so the stored calibration of a
                // digital input does not reach the document.
                if (IsAnalogMode(v.gpiMode[i]))
                    gpi->SetAttribute("calibration", GetCalibrationText(i).c_str());
                gpi->SetAttribute("label", v.gpiLabel[i].c_str());
            }
            // An empty mode gets no text node. On reading, such an element leaves both the mode
            // and its flag alone.
            if (!v.gpiMode[i].empty())
                gpi->LinkEndChild(new TiXmlText(v.gpiMode[i].c_str()));
            settings->LinkEndChild(gpi);
        }
    };
    auto gpoElements = [&] {
        for (std::size_t i = 0; i < kGpiCount; ++i) {
            TiXmlElement* gpo = AddGroup(settings, "gpo");
            gpo->SetAttribute("index", static_cast<int>(i + 1));
            gpo->SetAttribute("label", v.gpoLabel[i].c_str());
        }
    };
    // Each timespan is written, even when none of its four values is used, so that the entries
    // keep their numbers. The argument changes nothing but the order of the attributes: model 6
    // puts the date first, model 7 the time.
    auto timespansGroup = [&](bool dateFirst) {
        TiXmlElement* group = AddGroup(settings, "timespans");
        for (std::size_t i = 0; i < kTimespanCount; ++i) {
            TiXmlElement* span = AddGroup(group, "timespan");
            span->SetAttribute("index", static_cast<int>(i + 1));
            // An unused value leaves no attribute, so the time behind it is not kept in the
            // document.
            auto time = [&](const char* name, bool used, const CTime& value) {
                if (used)
                    span->SetAttribute(name, value.ToStorageText().c_str());
            };
            auto date = [&](const char* name, bool used, const CDate& value) {
                if (used)
                    span->SetAttribute(name, value.ToText().c_str());
            };
            if (dateFirst) {
                date("start_date", v.startDateUsed[i], v.startDate[i]);
                time("start_time", v.startTimeUsed[i], v.startTime[i]);
                date("finish_date", v.finishDateUsed[i], v.finishDate[i]);
                time("finish_time", v.finishTimeUsed[i], v.finishTime[i]);
            } else {
                time("start_time", v.startTimeUsed[i], v.startTime[i]);
                date("start_date", v.startDateUsed[i], v.startDate[i]);
                time("finish_time", v.finishTimeUsed[i], v.finishTime[i]);
                date("finish_date", v.finishDateUsed[i], v.finishDate[i]);
            }
        }
    };
    // Models 6 and 7 share their start, up to the slaves.
    auto tessorStart = [&] {
        AddElementBool(settings, "dhcp", v.dhcp);
        AddElementUnsigned(settings, "tcp_port", v.tcpPort);
        AddElementUnsigned(settings, "udp_port", v.udpPort);
        AddElementText(settings, "daylight_saving_time_mode", v.daylightSavingTimeMode);
        AddElementText(settings, "timecode_source", v.timecodeSource);
        AddElementText(settings, "timecode_fps", v.timecodeFps);
        AddElementText(settings, "dmx_direction", v.dmxDirection);
        AddElementBool(settings, "dmx_slow_down", v.dmxSlowDown);
        AddElementBool(settings, "share_analytics", v.shareAnalytics);
        locationGroup();
        AddElementText(settings, "timeserver", AddressText(v.timeserver));
        oscGroup();
        slavesGroup();
    };

    // Model 0 and models 1 to 3 use flat elements for OSC and Art-Net, models 6 to 9 use groups.
    // Models 4, 5 and unknown ones fall to the default and end with the four common elements.
    switch (m_model) {
    case 0:
        AddElementUnsigned(settings, "udp_port", v.udpPort);
        AddElementUnsigned(settings, "osc_port", v.oscPort);
        oscOuts();
        AddElementUnsigned(settings, "artnet_subnet_in_a", v.artnetSubnetIn[0]);
        AddElementUnsigned(settings, "artnet_subnet_in_b", v.artnetSubnetIn[1]);
        AddElementUnsigned(settings, "artnet_subnet_out_a", v.artnetSubnetOut[0]);
        AddElementUnsigned(settings, "artnet_subnet_out_b", v.artnetSubnetOut[1]);
        AddElementText(settings, "artnet_destination", AddressText(v.artnetDestination));
        AddElementBool(settings, "duplicate", v.duplicate);
        AddElementFloat(settings, "latitude", v.latitude);
        AddElementFloat(settings, "longitude", v.longitude);
        AddElementInt(settings, "utc", v.utc);
        AddElementText(settings, "daylight_saving_time_mode", v.daylightSavingTimeMode);
        AddElementText(settings, "sunrise_offset", v.sunriseOffset);
        AddElementText(settings, "sunset_offset", v.sunsetOffset);
        AddElementText(settings, "timecode_source", v.timecodeSource);
        AddElementText(settings, "timecode_fps", v.timecodeFps);
        AddElementBool(settings, "timecode_output_mtc", v.timecodeOutputMtc);
        AddElementBool(settings, "timecode_output_osc", v.timecodeOutputOsc);
        AddElementBool(settings, "timecode_output_artnet", v.timecodeOutputArtnet);
        break;
    case 1:
        AddElementUnsigned(settings, "udp_port", v.udpPort);
        AddElementUnsigned(settings, "tcp_port", v.tcpPort);
        AddElementUnsigned(settings, "osc_port", v.oscPort);
        oscOuts();
        AddElementUnsigned(settings, "artnet_subnet_in_a", v.artnetSubnetIn[0]);
        AddElementUnsigned(settings, "artnet_subnet_out_a", v.artnetSubnetOut[0]);
        AddElementBool(settings, "artnet_enabled_out_a", v.artnetEnabledOutA);
        AddElementText(settings, "artnet_destination", AddressText(v.artnetDestination));
        AddElementText(settings, "dmx_direction", v.dmxDirection);
        uartGroup();
        // False leaves out the label and calibration, which model 1 has no commands for; the
        // element then holds only index and mode.
        gpiElements(kGpiCount, false);
        break;
    case 2:
    case 3:
        AddElementUnsigned(settings, "udp_port", v.udpPort);
        AddElementUnsigned(settings, "osc_port", v.oscPort);
        oscOuts();
        AddElementUnsigned(settings, "artnet_subnet_in_a", v.artnetSubnetIn[0]);
        AddElementUnsigned(settings, "artnet_subnet_out_a", v.artnetSubnetOut[0]);
        AddElementBool(settings, "artnet_enabled_out_a", v.artnetEnabledOutA);
        AddElementText(settings, "artnet_destination", AddressText(v.artnetDestination));
        break;
    case 6:
        tessorStart();
        artnetGroup(4);
        sacnGroup(4);
        kinetGroup(4);
        timespansGroup(true);
        break;
    case 7:
        tessorStart();
        artnetGroup(2);
        sacnGroup(2);
        kinetGroup(2);
        gpiElements(4, true);
        timespansGroup(false);
        break;
    // The braces give the two group pointers a scope of their own, without which the later case
    // labels would jump past their initialisation.
    case 8: {
        AddElementBool(settings, "dhcp", v.dhcp);
        AddElementUnsigned(settings, "tcp_port", v.tcpPort);
        AddElementUnsigned(settings, "udp_port", v.udpPort);
        AddElementBool(settings, "share_analytics", v.shareAnalytics);
        oscGroup();
        artnetGroup(1);
        sacnGroup(1);
        // On this model the timecode source stands in the group as source, not as a flat
        // timecode_source element. Both names lead to the same field on reading.
        TiXmlElement* timecode = AddGroup(settings, "timecode");
        AddElementText(timecode, "source", v.timecodeSource);
        AddElementBool(timecode, "autonoom_pause", v.autonoomPause);
        AddElementText(timecode, "smpte_fps", v.smpteFps);
        AddElementText(timecode, "mtc_fps", v.mtcFps);
        AddElementText(timecode, "art_fps", v.artFps);
        AddElementText(timecode, "rtp_fps", v.rtpFps);
        AddElementBool(timecode, "smpte_enable", v.smpteEnable);
        AddElementBool(timecode, "mtc_enable", v.mtcEnable);
        AddElementBool(timecode, "art_enable", v.artEnable);
        AddElementBool(timecode, "rtp_enable", v.rtpEnable);
        AddElementBool(timecode, "smpte_signal", v.smpteSignal);
        AddElementBool(timecode, "art_signal", v.artSignal);
        TiXmlElement* rtpMidi = AddGroup(settings, "rtp-midi");
        AddElementText(rtpMidi, "service", v.service);
        // A switch written as a word. ReadRtpMidiXml takes exactly Server for true and anything
        // else for false.
        AddElementText(rtpMidi, "mode", v.rtpMidiServer ? "Server" : "Client");
        AddElementBool(rtpMidi, "throughput", v.throughput);
        break;
    }
    case 9:
        AddElementBool(settings, "dhcp", v.dhcp);
        AddElementUnsigned(settings, "tcp_port", v.tcpPort);
        AddElementUnsigned(settings, "udp_port", v.udpPort);
        AddElementText(settings, "dmx_direction", v.dmxDirection);
        AddElementBool(settings, "dmx_slow_down", v.dmxSlowDown);
        AddElementBool(settings, "share_analytics", v.shareAnalytics);
        oscGroup();
        artnetGroup(1);
        sacnGroup(1);
        kinetGroup(1);
        gpiElements(kGpiCount, true);
        gpoElements();
        uartGroup();
        break;
    default:
        break;
    }
}

// Reads the document into m_values and raises the presence flag of what it finds. The values are
// not reset first: a setting the document lacks keeps its value, and only its cleared flag keeps
// it out of an ordinary write step. The model is not looked at, so both the flat and the grouped
// form are accepted for any model. The ip, subnet, router and dhcp elements have no branch here,
// in line with their rows having no set command.
void CVessaSettings::ReadXml(const TiXmlElement* settings)
{
    if (!settings)
        return;
    SValues& v = m_values;
    SPresent& p = m_present;
    // The flags of the flat elements and of the groups that set theirs
    // whenever they are met; the timecode group clears its own.
    p.label = p.udpPort = p.tcpPort = p.oscPort = false;
    p.oscOut = {};
    p.artnetSubnetIn = p.artnetSubnetOut = p.artnetEnabledOutA = p.artnetDestination = false;
    p.duplicate = p.latitude = p.longitude = p.utc = false;
    p.daylightSavingTimeMode = p.sunriseOffset = p.sunsetOffset = p.timeserver = false;
    p.timecodeSource = p.timecodeFps = false;
    p.timecodeOutputMtc = p.timecodeOutputOsc = p.timecodeOutputArtnet = false;
    p.dmxDirection = p.dmxSlowDown = p.shareAnalytics = false;
    p.baudrate = p.databits = p.stopbits = p.parity = false;
    p.kinet = p.service = p.rtpMidiMode = p.throughput = false;
    p.gpiMode = {};
    p.timespans = false;

    auto text = [](const TiXmlElement* e) { return e->GetText(); };
    // Order matters only for repeats: when two elements lead to the same field, as a flat osc_port
    // and the port of an osc group do, the later one wins.
    for (const TiXmlElement* e = settings->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        // The flag tells that the element was there, not that its number could be read. With an
        // unreadable text the old value stays and is sent.
        auto flatUnsigned = [&](bool& flag, std::uint32_t& field) {
            flag = true;
            ReadUnsigned(text(e), field);
        };
        // An empty element is an empty text, as an empty attribute of the
        // location group is: what is written comes back as written.
        auto flatText = [&](bool& flag, std::string& field) {
            flag = true;
            field = ElementText(e);
        };
        auto flatAddress = [&](bool& flag, CIpAddress& field) {
            flag = true;
            ReadAddress(text(e), field);
        };
        // A present element without text means off, not unchanged.
        auto flatSwitch = [&](bool& flag, bool& field) {
            flag = true;
            field = IsTrueExactly(text(e));
        };
        if (name == "label") {
            p.label = true;
            v.label = ElementText(e);
        } else if (name == "udp_port") {
            flatUnsigned(p.udpPort, v.udpPort);
        } else if (name == "tcp_port") {
            flatUnsigned(p.tcpPort, v.tcpPort);
        } else if (name == "osc_port") {
            flatUnsigned(p.oscPort, v.oscPort);
        } else if (name.size() == 8 && name.compare(0, 7, "osc_out") == 0 && name[7] >= '0' && name[7] <= '3') {
            // The last character is the entry, so osc_out2 goes to oscOut[2]. The branch has
            // already limited it to 0 to 3.
            const std::size_t i = static_cast<std::size_t>(name[7] - '0');
            flatAddress(p.oscOut[i], v.oscOut[i]);
        } else if (name.compare(0, 17, "artnet_subnet_in_") == 0 && name.size() == 18 && name[17] >= 'a' &&
                   name[17] <= 'd') {
            // The letter after the 17 characters of the prefix picks the port: artnet_subnet_in_c
            // gives 2. In this flat form any of the ports raises the shared flag.
            flatUnsigned(p.artnetSubnetIn, v.artnetSubnetIn[static_cast<std::size_t>(name[17] - 'a')]);
        } else if (name.compare(0, 18, "artnet_subnet_out_") == 0 && name.size() == 19 && name[18] >= 'a' &&
                   name[18] <= 'd') {
            flatUnsigned(p.artnetSubnetOut, v.artnetSubnetOut[static_cast<std::size_t>(name[18] - 'a')]);
        } else if (name == "artnet_enabled_out_a") {
            p.artnetEnabledOutA = true;
            v.artnetEnabledOutA = IsTrueAnyCase(text(e));
        } else if (name == "artnet_destination") {
            flatAddress(p.artnetDestination, v.artnetDestination);
        } else if (name == "duplicate") {
            flatSwitch(p.duplicate, v.duplicate);
        } else if (name == "latitude" || name == "longitude") {
            // The two share a branch because they are handled alike. As with the other flat
            // numbers, the flag goes up even when the text is no number and the old value stays.
            bool& flag = name == "latitude" ? p.latitude : p.longitude;
            float& field = name == "latitude" ? v.latitude : v.longitude;
            flag = true;
            float number = 0.0f;
            if (text(e) && std::sscanf(text(e), "%f", &number) == 1)
                field = number;
        } else if (name == "utc") {
            p.utc = true;
            // %i takes the base from the prefix, so 0x2 is accepted as 2. Signs are allowed, as
            // the offset may be negative.
            int number = 0;
            if (text(e) && std::sscanf(text(e), "%i", &number) == 1)
                v.utc = number;
        } else if (name == "daylight_saving_time_mode") {
            flatText(p.daylightSavingTimeMode, v.daylightSavingTimeMode);
        } else if (name == "sunrise_offset") {
            flatText(p.sunriseOffset, v.sunriseOffset);
        } else if (name == "sunset_offset") {
            flatText(p.sunsetOffset, v.sunsetOffset);
        } else if (name == "timeserver") {
            flatAddress(p.timeserver, v.timeserver);
        } else if (name == "timecode_source") {
            flatText(p.timecodeSource, v.timecodeSource);
        } else if (name == "timecode_fps") {
            flatText(p.timecodeFps, v.timecodeFps);
        } else if (name == "timecode_output_mtc") {
            flatSwitch(p.timecodeOutputMtc, v.timecodeOutputMtc);
        } else if (name == "timecode_output_osc") {
            flatSwitch(p.timecodeOutputOsc, v.timecodeOutputOsc);
        } else if (name == "timecode_output_artnet") {
            flatSwitch(p.timecodeOutputArtnet, v.timecodeOutputArtnet);
        } else if (name == "dmx_direction") {
            flatText(p.dmxDirection, v.dmxDirection);
        } else if (name == "dmx_slow_down") {
            flatSwitch(p.dmxSlowDown, v.dmxSlowDown);
        } else if (name == "share_analytics") {
            flatSwitch(p.shareAnalytics, v.shareAnalytics);
        } else if (name == "gpi") {
            ReadGpiXml(e);
        } else if (name == "gpo") {
            ReadGpoXml(e);
        } else if (name == "uart") {
            ReadUartXml(e);
        } else if (name == "sacn") {
            ReadSacnXml(e);
        } else if (name == "artnet") {
            ReadArtnetXml(e);
        } else if (name == "kinet") {
            ReadKinetXml(e);
        } else if (name == "rtp-midi") {
            ReadRtpMidiXml(e);
        } else if (name == "osc") {
            ReadOscXml(e);
        } else if (name == "slaves") {
            ReadSlavesXml(e);
        } else if (name == "location") {
            ReadLocationXml(e);
        } else if (name == "timecode") {
            ReadTimecodeXml(e);
        } else if (name == "timespans") {
            ReadTimespansXml(e);
        }
    }
}

namespace {

// The port of a child named prefix + letter a..d; -1 for any other name.
int PortOf(const std::string& name, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    // The name must be the prefix and exactly one more character, which also makes the access to
    // the letter below valid. With the prefix in_, in_c gives 2, while in_e and in_ab give -1.
    if (name.size() != length + 1 || name.compare(0, length, prefix) != 0)
        return -1;
    const char letter = name[length];
    return letter >= 'a' && letter <= 'd' ? letter - 'a' : -1;
}

// The entry of an "index" attribute counted from 1, below `count`; -1 otherwise.
int EntryOf(const TiXmlElement* element, int count)
{
    // A missing attribute and one that is no number are treated alike. With a count of 8, index 1
    // gives 0 and index 8 gives 7, while 0 and 9 give -1.
    int index = 0;
    if (element->QueryIntAttribute("index", &index) != TIXML_SUCCESS)
        return -1;
    return index >= 1 && index <= count ? index - 1 : -1;
}

} // namespace

// The mode may stand in a mode attribute or, as WriteXml puts it, in the text. Only the mode
// raises the flag, and the set commands for calibration and label share it, so an element with
// just a label changes the stored label but does not cause a write.
void CVessaSettings::ReadGpiXml(const TiXmlElement* element)
{
    const int entry = EntryOf(element, static_cast<int>(kGpiCount));
    if (entry < 0)
        return;
    const auto i = static_cast<std::size_t>(entry);
    if (const char* mode = element->Attribute("mode")) {
        m_values.gpiMode[i] = mode;
        m_present.gpiMode[i] = true;
    }
    if (const char* calibration = element->Attribute("calibration")) {
        unsigned low = 0, high = 0;
        // Both numbers must be read before either is stored, so a damaged text leaves the old pair
        // whole. %x accepts the 0x that GetCalibrationText writes.
        if (std::sscanf(calibration, "[%x,%x]", &low, &high) == 2) {
            m_values.gpiCalibration[i].low = static_cast<std::uint16_t>(low);
            m_values.gpiCalibration[i].high = static_cast<std::uint16_t>(high);
        }
    }
    if (const char* label = element->Attribute("label"))
        m_values.gpiLabel[i] = label;
    // Comes after the attribute on purpose of precedence: when an element has both, the text is
    // the mode that stays.
    if (const char* mode = element->GetText()) {
        m_values.gpiMode[i] = mode;
        m_present.gpiMode[i] = true;
    }
}

// Only the label attribute is looked at. Each output has its own flag, so a document that names
// output 3 sends label entry 2 and no other; an empty label counts as named.
void CVessaSettings::ReadGpoXml(const TiXmlElement* element)
{
    const int entry = EntryOf(element, static_cast<int>(kGpiCount));
    if (entry < 0)
        return;
    if (const char* label = element->Attribute("label")) {
        m_values.gpoLabel[static_cast<std::size_t>(entry)] = label;
        m_present.gpoLabel[static_cast<std::size_t>(entry)] = true;
    }
}

// Stricter than the flat elements: a value without text or with an unreadable number is passed
// over and its flag stays down, so the write list leaves the device's value alone.
void CVessaSettings::ReadUartXml(const TiXmlElement* group)
{
    if (!group)
        return;
    int index = -1;
    // Only the port with index 0 has fields here. A group without an index or with another one is
    // skipped whole.
    if (group->QueryIntAttribute("index", &index) != TIXML_SUCCESS || index != 0)
        return;
    for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* text = e->GetText();
        if (!text)
            continue;
        const std::string name = e->Value();
        std::uint32_t number = 0;
        if (name == "parity") {
            m_values.parity = text;
            m_present.parity = true;
        } else if (name == "baudrate") {
            if (ReadUnsigned(text, number)) {
                m_values.baudrate = number;
                m_present.baudrate = true;
            }
        } else if (name == "databits" || name == "stopbits") {
            // One branch for both byte-sized fields; the name picks the field and its flag
            // together, so they cannot drift apart.
            if (ReadUnsigned(text, number)) {
                (name == "databits" ? m_values.databits : m_values.stopbits) = static_cast<std::uint8_t>(number);
                (name == "databits" ? m_present.databits : m_present.stopbits) = true;
            }
        }
    }
}

// There are no flags to raise, because the write list sends the sACN ports in steps marked always.
// A port without a child element keeps its text; one with an empty element gets an empty text.
void CVessaSettings::ReadSacnXml(const TiXmlElement* group)
{
    if (!group)
        return;
    for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        const char* text = e->GetText();
        if (const int in = PortOf(name, "in_"); in >= 0)
            m_values.sacnIn[static_cast<std::size_t>(in)] = text ? text : "";
        else if (const int out = PortOf(name, "out_"); out >= 0)
            m_values.sacnOut[static_cast<std::size_t>(out)] = text ? text : "";
    }
}

// The grouped counterpart of the flat artnet elements, storing into the same fields. The
// destination is an attribute, and an enabled attribute is accepted although WriteXml does not put
// one there.
void CVessaSettings::ReadArtnetXml(const TiXmlElement* group)
{
    if (!group)
        return;
    if (const char* enabled = group->Attribute("enabled")) {
        m_values.artnetEnabledOutA = IsTrueAnyCase(enabled);
        m_present.artnetEnabledOutA = true;
    }
    if (const char* destination = group->Attribute("destination")) {
        // An unreadable address leaves the old one in place, but the flag goes up all the same and
        // the old address is sent.
        ReadAddress(destination, m_values.artnetDestination);
        m_present.artnetDestination = true;
    }
    for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        const char* text = e->GetText();
        if (const int in = PortOf(name, "in_"); in >= 0) {
            ReadUnsigned(text, m_values.artnetSubnetIn[static_cast<std::size_t>(in)]);
            // Port a alone raises the shared flag in this form. A group with only in_b stores the
            // number but does not mark the inputs for writing.
            if (in == 0)
                m_present.artnetSubnetIn = true;
        } else if (const int out = PortOf(name, "out_"); out >= 0) {
            std::uint32_t& field = m_values.artnetSubnetOut[static_cast<std::size_t>(out)];
            // Off is taken in any case and becomes kPortOff. Any other text has to be a number, or
            // the port keeps its value.
            if (text && CompareNoCase(text, "off") == 0)
                field = kPortOff;
            else
                ReadUnsigned(text, field);
            if (out == 0)
                m_present.artnetSubnetOut = true;
        }
    }
}

// One flag covers all outputs. A group that holds only out_b still makes the write list send each
// output the model has, the others with the values they had before.
void CVessaSettings::ReadKinetXml(const TiXmlElement* group)
{
    if (!group)
        return;
    for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (const int out = PortOf(e->Value(), "out_"); out >= 0) {
            const char* text = e->GetText();
            m_values.kinetOut[static_cast<std::size_t>(out)] = text ? text : "";
            m_present.kinet = true;
        }
    }
}

void CVessaSettings::ReadRtpMidiXml(const TiXmlElement* group)
{
    if (!group)
        return;
    for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        const char* text = e->GetText();
        if (name == "service") {
            // An empty service element is passed over and keeps both the text and the flag,
            // whereas the two elements below count as present even without a text.
            if (text) {
                m_values.service = text;
                m_present.service = true;
            }
        } else if (name == "mode") {
            // Exactly Server means server; Client, an empty element and any other text mean
            // client.
            m_values.rtpMidiServer = text && std::strcmp(text, "Server") == 0;
            m_present.rtpMidiMode = true;
        } else if (name == "throughput") {
            m_values.throughput = IsTrueExactly(text);
            m_present.throughput = true;
        }
    }
}

// Fills the same port and addresses as the flat osc_port and osc_out elements, which is why it
// raises the same flags.
void CVessaSettings::ReadOscXml(const TiXmlElement* group)
{
    if (!group)
        return;
    if (const char* port = group->Attribute("port")) {
        m_present.oscPort = true;
        ReadUnsigned(port, m_values.oscPort);
    }
    // No flag is raised, as none exists: the models with command 282 in their write list send it
    // marked always.
    if (const char* forward = group->Attribute("forward"))
        m_values.forward = IsTrueAnyCase(forward);
    // The position among the ip children is the entry, so the third goes to oscOut[2]. An
    // unreadable address keeps the old value but still uses up its place, which keeps the later
    // ones in line. Children beyond the fourth are ignored.
    std::size_t next = 0;
    for (const TiXmlElement* e = group->FirstChildElement("ip"); e && next < 4; e = e->NextSiblingElement("ip")) {
        ReadAddress(e->GetText(), m_values.oscOut[next]);
        m_present.oscOut[next] = true;
        ++next;
    }
}

// Raises no flags, since slaves and master switch are sent in steps marked always. A group with
// two addresses changes the first two slaves and leaves the other two as they were.
void CVessaSettings::ReadSlavesXml(const TiXmlElement* group)
{
    if (!group)
        return;
    // The spelling WriteXml uses is tried first, the ordinary one only when that is absent.
    // Without either the switch keeps its value.
    const char* master = group->Attribute("alllow_master");
    if (!master)
        master = group->Attribute("allow_master");
    if (master)
        m_values.alllowMaster = IsTrueAnyCase(master);
    // Counted by position, as for the OSC addresses: the index moves on even when an address
    // cannot be read.
    std::size_t next = 0;
    for (const TiXmlElement* e = group->FirstChildElement("ip"); e && next < 4; e = e->NextSiblingElement("ip"))
        ReadAddress(e->GetText(), m_values.slaves[next++]);
}

// Stores into the same fields as the flat location elements but demands more: latitude, longitude
// and utc raise their flag only when the number could be read, so a damaged attribute is not
// written to the device.
void CVessaSettings::ReadLocationXml(const TiXmlElement* group)
{
    if (!group)
        return;
    float number = 0.0f;
    if (const char* text = group->Attribute("latitude"); text && std::sscanf(text, "%f", &number) == 1) {
        m_values.latitude = number;
        m_present.latitude = true;
    }
    if (const char* text = group->Attribute("longitude"); text && std::sscanf(text, "%f", &number) == 1) {
        m_values.longitude = number;
        m_present.longitude = true;
    }
    int utc = 0;
    if (const char* text = group->Attribute("utc"); text && std::sscanf(text, "%d", &utc) == 1) {
        m_values.utc = utc;
        m_present.utc = true;
    }
    // Another model writes the offsets as elements, whose text is empty when
    // it is only blanks: read them so here too, so that they come back alike.
    if (const char* text = group->Attribute("sunrise_offset")) {
        m_values.sunriseOffset = IsBlankText(text) ? "" : text;
        m_present.sunriseOffset = true;
    }
    if (const char* text = group->Attribute("sunset_offset")) {
        m_values.sunsetOffset = IsBlankText(text) ? "" : text;
        m_present.sunsetOffset = true;
    }
}

void CVessaSettings::ReadTimecodeXml(const TiXmlElement* group)
{
    if (!group)
        return;
    SValues& v = m_values;
    SPresent& p = m_present;
    // These flags are cleared here and not in ReadXml, so a document without a timecode group
    // leaves all but that of the source as they were. The source shares its flag with the flat
    // timecode_source element, which ReadXml does clear.
    p.timecodeSource = p.autonoomPause = false;
    p.smpteFps = p.mtcFps = p.artFps = p.rtpFps = false;
    p.smpteEnable = p.mtcEnable = p.artEnable = p.rtpEnable = p.smpteSignal = p.artSignal = false;
    // Ties an element name to its field and flag, so that the loop below can treat the texts
    // alike. The pointers lead into this object and are used only during the call. A new timecode
    // setting needs a line in one of the two arrays and its flag in the clearing above.
    struct STextKey
    {
        const char* name;
        std::string* field;
        bool* flag;
    };
    struct SSwitchKey
    {
        const char* name;
        bool* field;
        bool* flag;
    };
    const STextKey texts[] = {{"source", &v.timecodeSource, &p.timecodeSource},
                              {"smpte_fps", &v.smpteFps, &p.smpteFps},
                              {"mtc_fps", &v.mtcFps, &p.mtcFps},
                              {"art_fps", &v.artFps, &p.artFps},
                              {"rtp_fps", &v.rtpFps, &p.rtpFps}};
    const SSwitchKey switches[] = {{"autonoom_pause", &v.autonoomPause, &p.autonoomPause},
                                   {"smpte_enable", &v.smpteEnable, &p.smpteEnable},
                                   {"mtc_enable", &v.mtcEnable, &p.mtcEnable},
                                   {"art_enable", &v.artEnable, &p.artEnable},
                                   {"rtp_enable", &v.rtpEnable, &p.rtpEnable},
                                   {"smpte_signal", &v.smpteSignal, &p.smpteSignal},
                                   {"art_signal", &v.artSignal, &p.artSignal}};
    // A child can match at most one key, since the names differ across both arrays; an unknown
    // name matches none and is ignored.
    for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        for (const STextKey& key : texts)
            if (name == key.name) {
                *key.flag = true;
                // An empty element raises the flag but keeps the old text, so that old text is
                // sent. This differs from the flat texts, which become empty.
                if (e->GetText())
                    *key.field = e->GetText();
            }
        for (const SSwitchKey& key : switches)
            if (name == key.name) {
                *key.flag = true;
                *key.field = IsTrueAnyCase(e->GetText());
            }
    }
}

void CVessaSettings::ReadTimespansXml(const TiXmlElement* group)
{
    if (!group)
        return;
    // Raised as soon as the group is met, even when it holds no timespan. The write list then
    // sends all eight values of each entry, including those the document did not change.
    m_present.timespans = true;
    SValues& v = m_values;
    for (const TiXmlElement* e = group->FirstChildElement(); e; e = e->NextSiblingElement()) {
        unsigned index = 0;
        const char* indexText = e->Attribute("index");
        // Counted from 1. The test against 1 must come before the subtraction below, because the
        // index is unsigned and 0 - 1 would wrap to a huge number. A child with a bad index is
        // skipped and the others are still read.
        if (!indexText || std::sscanf(indexText, "%u", &index) != 1 || index < 1 || index > kTimespanCount)
            continue;
        const std::size_t i = index - 1;
        auto time = [&](const char* name, CTime& field, bool& used) {
            // Three cases: a filled attribute sets the time and marks it used, an empty one marks
            // it unused, and an absent one leaves both the time and its switch as they were.
            // WriteXml leaves out unused values, so reading its output does not by itself turn off
            // a switch that was on before.
            if (const char* text = e->Attribute(name)) {
                field.ParseText(text);
                used = *text != '\0';
            }
        };
        auto date = [&](const char* name, CDate& field, bool& used) {
            if (const char* text = e->Attribute(name)) {
                field.ParseCString(text);
                used = *text != '\0';
            }
        };
        time("start_time", v.startTime[i], v.startTimeUsed[i]);
        date("start_date", v.startDate[i], v.startDateUsed[i]);
        time("finish_time", v.finishTime[i], v.finishTimeUsed[i]);
        date("finish_date", v.finishDate[i], v.finishDateUsed[i]);
    }
}
