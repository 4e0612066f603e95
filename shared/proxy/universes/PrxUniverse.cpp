/*
 * Keeps the user interface's copy of one engine universe and sends the user's changes to the
 * engine. Most notifications are answered with requests for the settings they concern, and the
 * answers come back through OnMacro into the mirrored fields; a level notification carries its
 * levels itself, as an image. Level reports that nobody observes stay packed until a level is read
 * or an observed report arrives, so code that touches m_levels has to call ApplyKeptLevels first.
 * The setters leave the mirrored fields alone and send macros through the owner, whose list also
 * gives the universe its index.
 */
#include "proxy/universes/PrxUniverse.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <type_traits>

namespace {

constexpr int32_t kLastChannel = static_cast<int32_t>(kDmxChannelCount) - 1;

// Channels first..last (indexes within 0..511) of the 512 values packed four
// to a pixel of a 128 x 1 image, lowest byte first, written from into[first]
// on; an image without pixels reads as all 0. False, writing nothing, for an
// image of another width.
bool UnpackChannels(const CQuorvixImage& image, int32_t first, int32_t last, uint8_t* into)
{
    if (image.GetWidth() != CPrxUniverse::kImageWidth)
        return false;
    // The straight copy needs each pixel to be one 32-bit word with its lowest byte first. 128
    // pixels of 4 bytes are exactly the 512 channels, so a range within 0..511 stays inside the
    // first row.
    if constexpr (std::endian::native == std::endian::little && sizeof(CColourRgba) == sizeof(uint32_t) &&
                  std::is_trivially_copyable_v<CColourRgba>) {
        // A pixel's word holds its four channels from its lowest byte up,
        // which on this machine is their order in memory.
        if (image.GetPixels() && image.GetHeight() >= 1) {
            std::memcpy(into + first, reinterpret_cast<const unsigned char*>(image.GetPixels()) + first,
                        static_cast<size_t>(last - first + 1));
            return true;
        }
    }
    // Taken when the memory layout does not fit or the image has no pixels. Channel 6 lies in
    // pixel 1 at shift 8 * 2 = 16, so a pixel value of 0x04030201 gives channels 4 to 7 the levels
    // 1, 2, 3 and 4.
    for (int32_t channel = first; channel <= last; ++channel) {
        const uint32_t packed = image.GetPixelXY(static_cast<uint32_t>(channel) / 4, 0).GetValue();
        into[channel] = static_cast<uint8_t>((packed >> (8 * (static_cast<uint32_t>(channel) % 4))) & 0xFFu);
    }
    return true;
}

} // namespace

CPrxUniverse::CPrxUniverse(CPrxUniverseManager* owner)
    : m_owner(owner)
{
}

CPrxUniverse::~CPrxUniverse() = default;

int32_t CPrxUniverse::GetIndex() const
{
    // Looked up at each call instead of stored, because the positions shift when Resize takes
    // universes from the front of the list.
    return m_owner ? m_owner->IndexOf(this) : -1;
}

uint8_t CPrxUniverse::GetLevel(uint32_t channel) const
{
    // A reader that does not observe reads straight, at any frame: the
    // reports must keep coming. This read may still show the levels of the
    // last report before the stop; the next tick brings them all.
    if (!m_levelsRead && GetObserverCount() == 0) {
        // Set before the request and not cleared again, so that StoreLevels no longer asks the
        // engine to stop. A read while an observer is attached leaves it alone, so the reports may
        // still be stopped once that observer has gone.
        m_levelsRead = true;
        if (m_levelsStopped)
            MirrorLevels(true);
    }
    // The newest report may still be packed; without this step the reader would get the levels
    // from before it.
    ApplyKeptLevels();
    return channel < kDmxChannelCount ? m_levels[channel] : 0;
}

uint8_t CPrxUniverse::GetOccupancy(uint32_t channel) const
{
    return channel < kDmxChannelCount ? m_occupancy[channel] : 0;
}

bool CPrxUniverse::IsRangeFree(uint32_t startChannel, uint32_t count) const
{
    // Start channel 1 becomes index 0, and 0 wraps to 65535, which the test below rejects. Start
    // channel 510 with a count of 3 gives 509 + 3 = 512 and fits, while a count of 4 gives 513 and
    // does not. The sum is taken in 64 bits so that a huge count cannot wrap round to a small one.
    const uint32_t first = static_cast<uint16_t>(startChannel - 1);
    if (static_cast<uint64_t>(first) + count > kDmxChannelCount)
        return false;
    for (uint32_t channel = first; channel < first + count; ++channel) {
        if (m_occupancy[channel] > 1)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Mirroring

void CPrxUniverse::OnMacro(const CMacro& macro)
{
    if (macro.GetCommand() == ECommand::Notify)
        OnNotification(macro);
    else
        OnReport(macro);
}

// Turns a notification into the Get requests that bring the mirror up to date; OnReport takes the
// answers. A level notification needs no request and goes straight to StoreLevels, and a number
// not listed here is ignored.
void CPrxUniverse::OnNotification(const CMacro& macro)
{
    static constexpr int32_t kRefresh[] = {
        ECommand::GetLabel,    ECommand::ccGetConnection, kCommandGetSacnUniverse, ECommand::ccGetEnabled,
        ECommand::ccGetEnableArtNet, ECommand::ccGetIp,   ECommand::ccGetSubnet,     ECommand::ccGetImage,
        ECommand::ccGetValidSubnet,  ECommand::ccGetMaster};
    static constexpr int32_t kOccupancy[] = {ECommand::ccGetImage};
    static constexpr int32_t kDestination[] = {ECommand::ccGetIp};
    std::span<const int32_t> commands;
    switch (macro.GetValue().GetUnsigned()) {
    case NOTIFY_UNKNOWN:
        commands = kRefresh;
        break;
    case kNotifyOccupancy:
        commands = kOccupancy;
        break;
    case kNotifyArtNetDestination:
        commands = kDestination;
        break;
    case kNotifyLevel:
        StoreLevels(macro);
        return;
    default:
        return;
    }
    CMacroBatch requests;
    for (int32_t command : commands) {
        // The copy keeps the notification's object type and index, so that the request goes to the
        // same universe.
        CMacro request = macro;
        request.ClearValues();
        request.SetCommand(command);
        requests.Add(request);
    }
    if (m_owner)
        m_owner->SendBatch(requests);
}

void CPrxUniverse::StoreLevels(const CMacro& macro)
{
    const int32_t first = macro.GetIndex1();
    const int32_t count = macro.GetIndex2();
    if (first < 0 || first > kLastChannel || count <= 0)
        return;
    // The count is cut to 512 before it is added, so that a huge one cannot overflow the sum.
    // First channel 510 with a count of 10 gives 519, which is cut to 511.
    const int32_t last = std::min(kLastChannel, first + std::min(count, kLastChannel + 1) - 1);
    if (GetObserverCount() == 0) {
        // Nobody to tell: keep the report as it came. A kept report whose
        // range this one does not cover goes into the levels first, so that
        // the channels only it holds stay.
        if (m_keptFirst <= m_keptLast && (first > m_keptFirst || last < m_keptLast))
            ApplyKeptLevels();
        // By now an older kept report is either unpacked or wholly covered, so replacing it loses
        // nothing: a kept 0..99 is unpacked before 50..60 takes its place, but simply dropped for
        // 0..511.
        m_keptLevels = macro.PeekValue2();
        m_keptFirst = first;
        m_keptLast = last;
        // The digest goes stale once, as it would at every level.
        Invalidate();
        // Asked at every such report: one that comes after the stop was
        // on its way already, or the engine let every universe report again
        // when its list changed.
        if (!m_levelsRead)
            MirrorLevels(false);
        return;
    }
    // The older report first: the newer one's channels win.
    ApplyKeptLevels();
    // Only the reported range is read out of the image.
    if (!UnpackChannels(macro.PeekValue2().GetImage(), first, last, m_levels.data()))
        return;
    // The whole range is stored before the first observer hears of it, so one that reads several
    // channels sees a single report and not a mixture. Channel 7 is told as 1207.
    for (int32_t channel = first; channel <= last; ++channel)
        Notify(kNotifyLevel + static_cast<uint32_t>(channel));
}

void CPrxUniverse::Attach(CObserver* observer)
{
    // Registered before the request, so that the observer count is above 0 when the resumed
    // reports arrive and StoreLevels does not stop them again.
    CSubject::Attach(observer);
    if (m_levelsStopped)
        MirrorLevels(true);
}

// Const because GetLevel, a const read, may have to ask for the reports; of this object only the
// mutable flag changes. The batch carries no undo macro, as this is not a change the user made.
void CPrxUniverse::MirrorLevels(bool mirrored) const
{
    m_levelsStopped = !mirrored;
    const int32_t index = GetIndex();
    if (!m_owner || index < 0)
        return;
    CMacroBatch batch;
    batch.Add(Addressed(kCommandMirrorLevels, CArgument::CArgumentOfBool(mirrored)));
    m_owner->SendBatch(batch);
}

void CPrxUniverse::ApplyKeptLevels() const
{
    if (m_keptFirst > m_keptLast)
        return;
    UnpackChannels(m_keptLevels.GetImage(), m_keptFirst, m_keptLast, m_levels.data());
    // Let go even if the image had the wrong width and nothing was unpacked, so that it is not
    // tried again at every read. The range 0..-1 marks that nothing is kept.
    m_keptLevels = CArgument();
    m_keptFirst = 0;
    m_keptLast = -1;
}

void CPrxUniverse::StoreOccupancy(const CArgument& value)
{
    // Unpacked into a local array first, so that the counts are replaced as a whole. An image of
    // the wrong width leaves the earlier counts standing.
    std::array<uint8_t, kDmxChannelCount> counts{};
    if (UnpackChannels(value.GetImage(), 0, kLastChannel, counts.data()))
        m_occupancy = counts;
}

namespace {

// Stores the value and tells the observers when it differs.
template <typename T>
void Mirror(CSubject& subject, T& field, const T& value, uint32_t notification)
{
    if (field == value)
        return;
    // Stored before the notification, so that an observer reading the field in response finds the
    // new value.
    field = value;
    subject.Notify(notification);
}

} // namespace

// Stores the engine's answers in the mirrored fields. A setting is told to the observers only when
// it differs, whereas a single level is told each time, just as in StoreLevels.
void CPrxUniverse::OnReport(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        Mirror(*this, m_label, value.GetString(), NOTIFY_LABEL);
        break;
    case ECommand::ccGetValidSubnet:
        Mirror(*this, m_subnetValid, value.GetBool(), kNotifySubnetValid);
        break;
    case ECommand::GetChannelOut: {
        const int32_t channel = macro.GetIndex1();
        if (channel < 0 || channel > kLastChannel)
            break;
        // A kept report is older than this answer.
        ApplyKeptLevels();
        // Had the kept report stayed packed, a later read would unpack it over this newer level.
        // Only the low byte of the answer counts.
        m_levels[static_cast<size_t>(channel)] = static_cast<uint8_t>(value.GetUnsigned() & 0xFFu);
        Notify(kNotifyLevel + static_cast<uint32_t>(channel));
        break;
    }
    case ECommand::ccGetConnection: {
        const CUniverseAddress connection = value.GetConnection();
        if (connection != m_connection) {
            m_connection = connection;
            Notify(kNotifyConnection);
        }
        break;
    }
    case ECommand::ccGetEnableArtNet:
        Mirror(*this, m_artNetEnabled, value.GetBool(), NOTIFY_ENABLED);
        break;
    case ECommand::ccGetMaster:
        Mirror(*this, m_master, value.GetBool(), kNotifyMaster);
        break;
    case ECommand::ccGetIp: {
        // Addresses are compared with IsSameIpAddress, here and in the setter, so that both agree
        // on what counts as a change.
        const CIpAddress destination = value.GetIpAddress();
        if (!IsSameIpAddress(destination, m_artNetDestination)) {
            m_artNetDestination = destination;
            Notify(kNotifyArtNetDestination);
        }
        break;
    }
    case ECommand::ccGetSubnet:
        Mirror(*this, m_artNetSubnet, static_cast<uint8_t>(value.GetUnsigned() & 0xFFu), kNotifyArtNetSubnet);
        break;
    case ECommand::ccGetEnabled:
        Mirror(*this, m_sacnEnabled, value.GetBool(), NOTIFY_ENABLED);
        break;
    // This image holds the patch counts in the same packing as the levels, one byte per channel.
    case ECommand::ccGetImage:
        StoreOccupancy(value);
        break;
    case kCommandGetSacnUniverse:
        Mirror(*this, m_sacnUniverse, static_cast<int32_t>(value.GetUnsigned()), kNotifySacnUniverse);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Changes

CMacro CPrxUniverse::Addressed(int32_t command, const CArgument& value) const
{
    CMacro macro(EObjectType::Universe, command);
    // The index is read while the macro is built, so the macro names a position and not this
    // object. Without an owner it is -1.
    macro.SetIndex0(GetIndex());
    macro.SetValue(value);
    return macro;
}

// The setters pass the mirrored field as the old value. It still holds the setting from before the
// change, because only OnReport writes it, so the undo macro leads back to what the engine last
// reported.
void CPrxUniverse::SendChange(int32_t command, const CArgument& value, const CArgument& old)
{
    if (!m_owner)
        return;
    CMacroBatch batch;
    batch.Add(Addressed(command, value));
    batch.AddUndo(Addressed(command, old));
    m_owner->SendBatch(batch);
}

// Like the other setters, it sends nothing when the value equals the mirrored one, which keeps
// steps without effect out of the undo list.
void CPrxUniverse::SetLabel(const std::string& label)
{
    if (label != m_label)
        SendChange(ECommand::SetLabel, CArgument::CArgumentOfString(label), CArgument::CArgumentOfString(m_label));
}

void CPrxUniverse::SetConnection(const CUniverseAddress& connection)
{
    if (!(connection == m_connection))
        SendChange(ECommand::ccSetConnection, CArgument::CArgumentOfConnection(connection),
                   CArgument::CArgumentOfConnection(m_connection));
}

void CPrxUniverse::SetArtNetDestination(const CIpAddress& destination)
{
    if (!IsSameIpAddress(destination, m_artNetDestination))
        SendChange(ECommand::ccSetIp, CArgument::CArgumentOfIpAddress(destination),
                   CArgument::CArgumentOfIpAddress(m_artNetDestination));
}

void CPrxUniverse::SetArtNetSubnet(uint8_t subnet)
{
    if (subnet != m_artNetSubnet)
        SendChange(ECommand::ccSetSubnet, CArgument::CArgumentOfUnsigned(subnet),
                   CArgument::CArgumentOfUnsigned(m_artNetSubnet));
}

void CPrxUniverse::SetArtNetEnabled(bool enabled)
{
    if (enabled != m_artNetEnabled)
        SendChange(ECommand::ccSetEnableArtNet, CArgument::CArgumentOfBool(enabled),
                   CArgument::CArgumentOfBool(m_artNetEnabled));
}

void CPrxUniverse::SetSacnUniverse(uint32_t universe)
{
    // The mirrored number is signed while the macros carry it unsigned, so both sides are compared
    // unsigned.
    if (universe != static_cast<uint32_t>(m_sacnUniverse))
        SendChange(kCommandSetSacnUniverse, CArgument::CArgumentOfUnsigned(universe),
                   CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_sacnUniverse)));
}

void CPrxUniverse::SetSacnEnabled(bool enabled)
{
    if (enabled != m_sacnEnabled)
        SendChange(kCommandSetSacnEnabled, CArgument::CArgumentOfBool(enabled),
                   CArgument::CArgumentOfBool(m_sacnEnabled));
}

void CPrxUniverse::SetMaster(bool master)
{
    if (master != m_master)
        SendChange(ECommand::ccSetMaster, CArgument::CArgumentOfBool(master), CArgument::CArgumentOfBool(m_master));
}

// Call this while the universe is still in its owner's list, since Addressed takes the index from
// there. The macro that adds the universe again must already be in the undo list, because these
// macros need a universe at that position to act on.
void CPrxUniverse::AddRestoreMacros(CMacroBatch& batch) const
{
    batch.AddUndo(Addressed(ECommand::SetLabel, CArgument::CArgumentOfString(m_label)));
    batch.AddUndo(Addressed(ECommand::ccSetConnection, CArgument::CArgumentOfConnection(m_connection)));
    batch.AddUndo(Addressed(ECommand::ccSetIp, CArgument::CArgumentOfIpAddress(m_artNetDestination)));
    batch.AddUndo(Addressed(ECommand::ccSetSubnet, CArgument::CArgumentOfUnsigned(m_artNetSubnet)));
    batch.AddUndo(Addressed(ECommand::ccSetEnableArtNet, CArgument::CArgumentOfBool(m_artNetEnabled)));
    // A re-added universe starts with the engine's defaults for these.
    batch.AddUndo(Addressed(kCommandSetSacnUniverse, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_sacnUniverse))));
    batch.AddUndo(Addressed(kCommandSetSacnEnabled, CArgument::CArgumentOfBool(m_sacnEnabled)));
    batch.AddUndo(Addressed(ECommand::ccSetMaster, CArgument::CArgumentOfBool(m_master)));
}
