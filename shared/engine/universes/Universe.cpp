/*
 * Holds the levels and settings of one DMX universe, answers macros about them and passes the
 * levels on to a controller port. Most setters compare, store, mark the show as modified and
 * report; level changes only widen a changed span, which Tick reports and then hands to the port
 * in one piece. The controller is looked up from the connection, and its pointer is written and
 * used under the owner's controller lock. Loading writes most fields directly, without reports.
 */
#include "engine/universes/Universe.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/universes/LabelText.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniversePatch.h"
#include "engine/universes/VessaPorts.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"
#include "utils/log/ItemLogTally.h"
#include "utils/net/IpAddressText.h"

#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <bit>
#include <type_traits>

namespace {

const char* const kLogSource = "UniverseManager";

// The lines about single universes, counted while a show loads.
constexpr SItemLineKind kIgnoredSacnUniverse{"Ignored ", " sACN universe numbers of universes in all"};
constexpr SItemLineKind kIgnoredIpAddress{"Ignored ", " IP addresses of universes in all"};

// Channels count from 0 here, so the last valid one is the channel count minus 1.
bool ValidChannel(int32_t channel)
{
    return channel >= 0 && channel < static_cast<int32_t>(kDmxChannelCount);
}

// A signed decimal at the start of the text, blanks and a sign allowed;
// false when the text does not begin with one or it lies outside 32 bits.
bool ReadLeadingInteger(const char* text, int32_t& value)
{
    // strtol leaves errno alone on success, so an older ERANGE would otherwise reject a good
    // number. Text after the digits is accepted: "12abc" reads as 12.
    errno = 0;
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || read < INT32_MIN || read > INT32_MAX)
        return false;
    value = static_cast<int32_t>(read);
    return true;
}

// The whole text as an unsigned decimal.
bool ReadUnsigned(const char* text, unsigned long& value)
{
    // strtoul would also accept blanks and a minus sign, and would wrap "-1" to a huge number;
    // requiring a digit first rules both out.
    if (*text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    if (!end || *end != '\0')
        return false;
    // Too large for any number counts as too large for a byte.
    if (errno == ERANGE)
        value = ULONG_MAX;
    return true;
}

// The amount truncated to an integer, modulo 256 (-255..255); 0 for a value that is no number.
int32_t AmountModulo256(float amount)
{
    if (!std::isfinite(amount))
        return 0;
    // Reduced while still a double, because casting an amount such as 1e20 straight to an integer
    // is undefined. fmod keeps the sign: -300.7 becomes -300 and then -44.
    return static_cast<int32_t>(std::fmod(std::trunc(static_cast<double>(amount)), 256.0));
}

} // namespace

CUniverse::CUniverse(CUniverseManager& owner)
    : CEnginePart(&owner, EObjectType::Universe)
    , m_owner(owner)
{
}

// Lets go of the port's master flag. SetMaster calls the owner for the index, the lock and the
// controller lookup, so the owner must still be usable while its universes are destroyed.
CUniverse::~CUniverse()
{
    if (m_master)
        SetMaster(false);
}

int32_t CUniverse::GetIndex() const
{
    return m_owner.IndexOf(this);
}

// The index is looked up for each report, so it follows the universe's present place in the owner.
void CUniverse::Report(int32_t command, const CArgument& value)
{
    EmitIndexed(GetIndex(), command, value);
}

// ---------------------------------------------------------------------------
// Macros

CMacro CUniverse::MakeReply(const CMacro& request, const CArgument& value) const
{
    CMacro reply = request;
    reply.ClearValues();
    reply.SetValue(value);
    return reply;
}

// Requests collect their replies in a batch that is sent once at the end. Set commands leave the
// batch empty, because the setters report by themselves and only when something changed.
void CUniverse::OnMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    CMacroBatch batch;
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfString(m_label)));
        break;
    case ECommand::SetLabel:
        SetLabel(value.GetString());
        break;
    case ECommand::Increment: {
        const int32_t channel = macro.GetIndex1();
        const int32_t amount = AmountModulo256(value.GetFloat());
        // Modulo 256 on the sum, negative amounts included.
        const int32_t sum = amount + static_cast<int32_t>(GetLevel(channel));
        // Level 10 with amount -20 gives -10, whose low byte is 246. A channel out of range reads
        // as 0 and is then ignored by SetLevel.
        SetLevel(channel, static_cast<uint8_t>(static_cast<uint32_t>(sum) & 0xFFu));
        break;
    }
    case ECommand::ccGetValidSubnet:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfBool(m_subnetValid)));
        break;
    case ECommand::GetValue:
        // One request is answered with a reply for each channel. The command is changed to that of
        // a single channel, and the second index says which one.
        for (int32_t channel = 0; channel < static_cast<int32_t>(kDmxChannelCount); ++channel) {
            CMacro reply = MakeReply(macro, CArgument::CArgumentOfUnsigned(m_levels[static_cast<size_t>(channel)]));
            reply.SetCommand(ECommand::GetChannelOut);
            reply.SetIndex1(channel);
            batch.Add(reply);
        }
        break;
    case ECommand::ccGetConnection:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfConnection(m_connection)));
        break;
    case ECommand::ccSetConnection:
        SetConnection(value.GetConnection(), false);
        break;
    case ECommand::ccGetEnableArtNet:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfBool(m_artNetEnabled)));
        break;
    case ECommand::ccSetEnableArtNet:
        SetArtNetEnabled(value.GetBool());
        break;
    case ECommand::ccGetMaster:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfBool(m_master)));
        break;
    case ECommand::ccSetMaster:
        SetMaster(value.GetBool());
        break;
    case ECommand::ccGetIp:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfIpAddress(m_artNetDestination)));
        break;
    case ECommand::ccSetIp:
        SetArtNetDestination(value.GetIpAddress());
        break;
    case ECommand::ccGetSubnet:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfUnsigned(m_artNetSubnet)));
        break;
    case ECommand::ccSetSubnet:
        // Only the low byte is kept, so 256 becomes 0.
        SetArtNetSubnet(static_cast<uint8_t>(value.GetUnsigned() & 0xFFu));
        break;
    case ECommand::ccGetEnabled:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfBool(m_sacnEnabled)));
        break;
    case kCommandSetSacnEnabled:
        SetSacnEnabled(value.GetBool());
        break;
    case ECommand::ccGetImage:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfImage(PackChannels(m_occupancy))));
        break;
    case kCommandGetSacnUniverse:
        batch.Add(MakeReply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_sacnUniverse))));
        break;
    case kCommandSetSacnUniverse:
        SetSacnUniverse(static_cast<int32_t>(value.GetUnsigned()));
        break;
    case kCommandMirrorLevels:
        SetLevelsMirrored(value.GetBool());
        break;
    default:
        break;
    }
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

// ---------------------------------------------------------------------------
// Settings

void CUniverse::SetLabel(const std::string& label)
{
    // Cut before the comparison, so that sending the same overlong label twice is seen as no
    // change.
    const std::string cut = CutLabelText(label);
    if (cut == m_label)
        return;
    m_label = cut;
    m_modified = true;
    Report(ECommand::GetLabel, CArgument::CArgumentOfString(m_label));
}

// Sets the label without marking the show as modified and without a report.
void CUniverse::Name(const std::string& label)
{
    m_label = CutLabelText(label);
}

void CUniverse::SetArtNetEnabled(bool enabled)
{
    if (enabled == m_artNetEnabled)
        return;
    m_artNetEnabled = enabled;
    m_modified = true;
    Report(ECommand::ccGetEnableArtNet, CArgument::CArgumentOfBool(enabled));
}

void CUniverse::SetSacnEnabled(bool enabled)
{
    if (enabled == m_sacnEnabled)
        return;
    m_sacnEnabled = enabled;
    m_modified = true;
    Report(ECommand::ccGetEnabled, CArgument::CArgumentOfBool(enabled));
}

void CUniverse::SetSacnUniverse(int32_t universe)
{
    if (universe == m_sacnUniverse)
        return;
    m_sacnUniverse = universe;
    m_modified = true;
    Report(kCommandGetSacnUniverse, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(universe)));
}

void CUniverse::SetArtNetSubnet(uint8_t subnet)
{
    if (subnet == m_artNetSubnet)
        return;
    m_artNetSubnet = subnet;
    m_modified = true;
    Report(ECommand::ccGetSubnet, CArgument::CArgumentOfUnsigned(subnet));
    // Comes after the new number is stored, so that the owner's check can see it.
    m_owner.RefreshSubnetValid();
}

void CUniverse::SetMaster(bool master)
{
    if (master == m_master)
        return;
    m_master = master;
    m_modified = true;
    Report(ECommand::ccGetMaster, CArgument::CArgumentOfBool(master));
    // Passes the new flag on to the port; storing it alone would not reach the controller.
    ResolveController();
}

void CUniverse::SetArtNetDestination(const CIpAddress& destination)
{
    if (IsSameIpAddress(destination, m_artNetDestination))
        return;
    m_artNetDestination = destination;
    m_modified = true;
    // The report says only that the destination changed and does not carry the address, which
    // ccGetIp returns.
    Report(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyArtNetDestination));
}

// The flag is not marked as a modification of the show, and WriteXml does not save it.
void CUniverse::SetSubnetValid(bool valid)
{
    if (valid == m_subnetValid)
        return;
    m_subnetValid = valid;
    Report(ECommand::ccGetValidSubnet, CArgument::CArgumentOfBool(valid));
}

void CUniverse::SetConnection(const CUniverseAddress& connection, bool silent)
{
    // The port the universe drove so far is let go, even when the address
    // stays: setting it again hands the master flag over anew.
    Admit(m_owner.FindController(m_connection.GetEndpoint()));
    // Must run while the old address is still stored, since the port letter is taken from it.
    // After the assignment the flag would be cleared on the new port and stay set on the old one.
    SendMasterFlag(false);
    if (connection != m_connection) {
        m_connection = connection;
        // A silent change, as used while loading, skips the modified mark and the report, but the
        // controller is still resolved below.
        if (!silent) {
            m_modified = true;
            Report(ECommand::ccGetConnection, CArgument::CArgumentOfConnection(connection));
        }
    }
    ResolveController();
}

// ---------------------------------------------------------------------------
// Controller

void CUniverse::Admit(CVessaPorts* found)
{
    // The pointer was found before this lock is taken. It is passed by address, and what it holds
    // once the lock is there is what gets stored.
    auto lock = m_owner.LockControllers(&found);
    m_controller = found;
}

// The lock covers both the test and the call, so the controller pointer cannot be replaced by
// Admit in between. A port letter at or past the controller's port count is ignored.
void CUniverse::SendMasterFlag(bool master)
{
    auto lock = m_owner.LockControllers();
    if (m_controller && m_connection.GetPortLetter() < m_controller->GetDmxPortCount())
        m_controller->SetPortMaster(m_connection.GetPortLetter(), master);
}

void CUniverse::ResolveController()
{
    Admit(m_owner.FindController(m_connection.GetEndpoint()));
    SendMasterFlag(m_master);
}

// Level reports go out even while the output is held. The pending flag survives a hold and a
// missing controller, so the newest levels are handed over on the first tick that allows it.
void CUniverse::Tick(int32_t position, bool holdOutput)
{
    SendLevelReports(position);
    if (!m_handOverPending || holdOutput)
        return;
    auto lock = m_owner.LockControllers();
    if (!m_controller)
        return;
    if (m_connection.GetPortLetter() < m_controller->GetDmxPortCount())
        m_controller->SetPortLevels(m_connection.GetPortLetter(), m_levels);
    // Cleared even when the controller lacks the port, which ends the attempts until a level
    // changes again.
    m_handOverPending = false;
}

// ---------------------------------------------------------------------------
// Levels and occupancy

void CUniverse::SetLevel(int32_t channel, uint8_t level)
{
    if (!ValidChannel(channel))
        return;
    uint8_t& stored = m_levels[static_cast<size_t>(channel)];
    // An equal level leaves the pending flag and the changed span alone, so repeated values cause
    // no traffic.
    if (stored == level)
        return;
    stored = level;
    m_handOverPending = true;
    m_levelsMark = 0;
    // An empty span has its first channel above its last, so the first change sets both ends.
    // Changes on channels 5 and 9 give the span 5 to 9, with the unchanged ones in between
    // included.
    m_changedFirst = std::min(m_changedFirst, channel);
    m_changedLast = std::max(m_changedLast, channel);
}

void CUniverse::SetLevels(int32_t start, const CUnitOwner::SChannel* channels, size_t count)
{
    // The changed span is widened once, after the loop.
    int32_t first = m_changedFirst;
    int32_t last = m_changedLast;
    bool changed = false;
    for (size_t i = 0; i < count; ++i) {
        if (channels[i].offset < 0)
            continue;
        // Only the low 16 bits of the offset count: offset 0x10003 with start 10 gives channel 13.
        // Negative offsets have been skipped above, and results outside the universe are dropped
        // below.
        const int32_t channel = static_cast<int32_t>(static_cast<uint32_t>(channels[i].offset) & 0xFFFFu) + start;
        if (!ValidChannel(channel))
            continue;
        uint8_t& stored = m_levels[static_cast<size_t>(channel)];
        if (stored == channels[i].value)
            continue;
        stored = channels[i].value;
        changed = true;
        first = std::min(first, channel);
        last = std::max(last, channel);
    }
    if (!changed)
        return;
    m_handOverPending = true;
    m_levelsMark = 0;
    m_changedFirst = first;
    m_changedLast = last;
}

uint8_t CUniverse::GetLevel(int32_t channel) const
{
    return ValidChannel(channel) ? m_levels[static_cast<size_t>(channel)] : 0;
}

// The target must have room for a whole universe; its size is not checked.
uint32_t CUniverse::CopyLevels(uint8_t* levels) const
{
    std::memcpy(levels, m_levels.data(), kDmxChannelCount);
    return static_cast<uint32_t>(kDmxChannelCount);
}

CQuorvixImage CUniverse::PackChannels(const std::array<uint8_t, kDmxChannelCount>& channels)
{
    CQuorvixImage image;
    PackChannels(channels, image);
    return image;
}

// Packs four channels into each pixel of a one-row image. The image width times four has to equal
// the channel count, since the fast copy and the loop both rely on it.
void CUniverse::PackChannels(const std::array<uint8_t, kDmxChannelCount>& channels, CQuorvixImage& into)
{
    into.Resize(kOccupancyImageWidth, 1, true);
    if constexpr (std::endian::native == std::endian::little && sizeof(CColourRgba) == sizeof(uint32_t) &&
                  std::is_trivially_copyable_v<CColourRgba>) {
        // A pixel's word holds its four channels from its lowest byte up,
        // which on this machine is their order in memory.
        if (into.GetPixels() && into.GetPixelCount() == static_cast<uint32_t>(kOccupancyImageWidth)) {
            std::memcpy(into.GetPixels(), channels.data(), kDmxChannelCount);
            return;
        }
    }
    // Pixel 2 takes channels 8 to 11, the first of them in the lowest byte: levels 1, 2, 3 and 4
    // become 0x04030201.
    for (int32_t pixel = 0; pixel < kOccupancyImageWidth; ++pixel) {
        const size_t first = static_cast<size_t>(pixel) * 4;
        const uint32_t packed = static_cast<uint32_t>(channels[first]) |
                                (static_cast<uint32_t>(channels[first + 1]) << 8) |
                                (static_cast<uint32_t>(channels[first + 2]) << 16) |
                                (static_cast<uint32_t>(channels[first + 3]) << 24);
        into.SetPixelXY(pixel, 0, CColourRgba::CColourRgbaOfValue(packed));
    }
}

void CUniverse::SetLevelsMirrored(bool mirrored)
{
    if (mirrored == m_levelsMirrored)
        return;
    m_levelsMirrored = mirrored;
    // Switching on marks the whole universe as changed, so the next tick's report covers every
    // channel and a new reader starts from complete levels.
    if (mirrored) {
        m_changedFirst = 0;
        m_changedLast = static_cast<int32_t>(kDmxChannelCount) - 1;
    }
}

void CUniverse::SendLevelReports(int32_t position)
{
    if (!m_levelsMirrored || m_changedFirst > m_changedLast)
        return;
    // A report of its own every tick: the value that carries the image is
    // made once and only shared from there, by the report and by the copy
    // the engine's queue takes. A report kept from one tick to the next
    // would, while a reader still held the last one, copy that image only to
    // write over it.
    CMacro macro(EObjectType::Universe, ECommand::Notify);
    macro.SetIndex0(position);
    // The indices give the first changed channel and the number of channels: the span 5 to 9 is
    // sent as 5 and 5. The image still holds all levels.
    macro.SetIndex1(m_changedFirst);
    macro.SetIndex2(m_changedLast - m_changedFirst + 1);
    macro.EditValue().SetUnsigned(kNotifyLevel);
    PackChannels(m_levels, m_packedLevels);
    macro.SetValue2(CArgument::CArgumentOfImage(m_packedLevels));
    // Emptied before the notification, so that a level changed in response to it starts a new span
    // and is reported on the next tick.
    m_changedFirst = static_cast<int32_t>(kDmxChannelCount);
    m_changedLast = -1;
    Notify(macro);
}

void CUniverse::RefreshOccupancy()
{
    const CUniversePatch* patch = m_owner.GetPatch();
    if (!patch)
        return;
    // The counts start from zero each time and replace the old ones only if they differ, so a
    // patch change elsewhere causes no report here.
    std::array<uint8_t, kDmxChannelCount> counts{};
    patch->VisitRanges(GetIndex(), [&counts](uint32_t start, uint32_t count) {
        // Only the channels within 1..512 count; wide footprints stop at the end.
        for (uint64_t channel = start; channel < static_cast<uint64_t>(start) + count && channel <= kDmxChannelCount;
             ++channel) {
            if (channel == 0)
                continue;
            // Patch ranges count channels from 1 and the array from 0: a range starting at 10 with
            // 3 channels raises entries 9 to 11.
            uint8_t& counted = counts[static_cast<size_t>(channel - 1)];
            // Stops at 255, because one more would wrap to 0 and show a crowded channel as free.
            if (counted < 255)
                ++counted;
        }
    });
    if (counts == m_occupancy)
        return;
    m_occupancy = counts;
    Report(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyOccupancy));
}

// Returns whether anything was written. With levelsHeld the levels are not compared, so the caller
// must know that the output already has them; if another setting differs, they are copied all the
// same. An output not yet present is filled in any case.
bool CUniverse::FillOutput(CUniverseOutput& output, bool levelsHeld) const
{
    if (output.present && output.artNetEnabled == m_artNetEnabled && output.sacnEnabled == m_sacnEnabled &&
        output.artNetSubnet == m_artNetSubnet && output.sacnUniverse == m_sacnUniverse &&
        output.artNetDestination.GetHostOrder() == m_artNetDestination.GetHostOrder() &&
        output.artNetDestination.GetPort() == m_artNetDestination.GetPort() &&
        (levelsHeld || output.levels == m_levels))
        return false;
    output.present = true;
    output.artNetEnabled = m_artNetEnabled;
    output.sacnEnabled = m_sacnEnabled;
    output.artNetSubnet = m_artNetSubnet;
    output.sacnUniverse = m_sacnUniverse;
    output.artNetDestination = m_artNetDestination;
    output.levels = m_levels;
    return true;
}

// ---------------------------------------------------------------------------
// Show file

void CUniverse::ParseDottedQuad(const std::string& text, CIpAddress& address)
{
    uint32_t octets = 0;
    size_t start = 0;
    for (int octet = 0; octet < 4 && start <= text.size(); ++octet) {
        const size_t end = text.find_first_of(".:", start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int32_t value = 0;
        if (!ReadLeadingInteger(part.c_str(), value))
            break;
        octets |= (static_cast<uint32_t>(value) & 0xFFu) << (8 * (3 - octet));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    address.SetHostOrder(octets);
}

// An attribute that is absent leaves its field as it was.
void CUniverse::ReadXml(const TiXmlElement& element)
{
    if (const char* label = element.Attribute("label"))
        m_label = CutLabelText(label);
    // Has to be read before the connection, because SetConnection sends this flag to the port it
    // finds.
    if (const char* master = element.Attribute("master"))
        m_master = std::strcmp(master, "true") == 0;
    // The "vessa" attribute wins when both are present.
    const char* connection = element.Attribute("vessa");
    if (!connection)
        connection = element.Attribute("connection");
    if (connection) {
        CUniverseAddress address;
        address.Parse(connection);
        SetConnection(address, true);
    }
    if (const char* artNet = element.Attribute("artnet")) {
        CIpAddress destination;
        // The attribute may hold either a destination, which also switches Art-Net on, or just the
        // switch. An "ip" attribute read further down replaces a destination taken from here.
        if (destination.Parse(artNet)) {
            m_artNetDestination = destination;
            m_artNetEnabled = true;
        } else {
            m_artNetEnabled = std::strcmp(artNet, "true") == 0;
        }
    }
    if (const char* sacn = element.Attribute("sacn"))
        m_sacnEnabled = std::strcmp(sacn, "true") == 0;
    if (const char* sacnUniverse = element.Attribute("sacn_universe")) {
        int32_t value = 0;
        if (ReadLeadingInteger(sacnUniverse, value))
            m_sacnUniverse = value;
        else
            LogItem(kIgnoredSacnUniverse, kLogSource,
                    std::string("Ignored the sACN universe \"") + sacnUniverse + "\" of " + m_label, 1);
    }
    if (const char* ip = element.Attribute("ip")) {
        // Only a whole address: a part past 255 would send to another host.
        if (CIpAddress::IsValidText(ip))
            ParseDottedQuad(ip, m_artNetDestination);
        else
            LogItem(kIgnoredIpAddress, kLogSource, std::string("Ignored the IP address \"") + ip + "\" of " + m_label,
                    1);
    }
    if (const char* sub = element.Attribute("sub")) {
        unsigned long value = 0;
        // A number of 256 or more becomes 0, while text that is no plain number keeps the present
        // value.
        if (ReadUnsigned(sub, value))
            m_artNetSubnet = value < 256 ? static_cast<uint8_t>(value) : 0;
    }
}

void CUniverse::WriteXml(TiXmlElement& element) const
{
    element.SetAttribute("label", m_label);
    // Written only when false; a universe read without the attribute keeps its flag, which is true
    // from construction.
    if (!m_master)
        element.SetAttribute("master", "false");
    element.SetAttribute("vessa", m_connection.ToText());
    // The switch and the address go into separate attributes, so a disabled universe keeps its
    // destination in the file.
    element.SetAttribute("artnet", m_artNetEnabled ? "true" : "false");
    element.SetAttribute("sacn", m_sacnEnabled ? "true" : "false");
    element.SetAttribute("sacn_universe", std::to_string(m_sacnUniverse));
    element.SetAttribute("ip", FormatIpAddress(m_artNetDestination));
    element.SetAttribute("sub", std::to_string(static_cast<unsigned>(m_artNetSubnet)));
}
