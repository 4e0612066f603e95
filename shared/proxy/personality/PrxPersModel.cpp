/*
 * Mirrors one engine model for the user interface by trading macros with it. OnMacro hands an
 * incoming macro to the model itself or to the child its index names; OnReply turns a notification
 * into queries, or takes a value and marks the confirmation pending. While it is pending, Tick
 * polls the engine's digest until it equals the mirror's. The modes exist either as mirrors or as
 * one summary, and HoldModes, LetGoModes and KeepModes move between the two, so digest, class and
 * channel counts have a branch for each form.
 */
#include "proxy/personality/PrxPersModel.h"

#include "proxy/WatchSetFill.h"
#include "proxy/personality/PrxPersMode.h"

#include "engine/BatchQueue.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersModeList.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/personality/PrxPersChange.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"
#include "utils/system/DeleteLastFirst.h"

#include <algorithm>

float CPrxPersModel::s_poll = 0.0f;

namespace
{
// Notifications of the model that have no name of their own.
constexpr uint32_t kNotifyMatrixMapping = 181;
constexpr uint32_t kNotifyMatrixWidth = 182;
constexpr uint32_t kNotifyChangeLog = 204;

// Sent after a confirmed mirror; the model does not act on it.
constexpr int32_t kConfirmed = 469;

void AddRequest(CMacroBatch& batch, const CMacro& base, int32_t command)
{
    // The copy keeps the address of the macro being answered, so the request goes to the same
    // model and differs in its command.
    CMacro request = base;
    request.SetCommand(command);
    batch.Add(request);
}

// The count of a channel set: its highest offset plus one, 0 when empty.
uint32_t CountOf(const std::set<uint32_t>& channels)
{
    // The set is ordered, so its last element is the highest offset: {0, 1, 7} gives 8, gaps
    // included.
    return channels.empty() ? 0u : *channels.rbegin() + 1;
}

namespace Cls = FixtureClass;
using Summary = CPersModeList::SSummary;

// The class features a mode mirror has, as the engine's summary tells them.
uint32_t FeaturesOf(CPrxPersMode& mode)
{
    // Each bit must use the same test as DetectClass applies to the mirrors through
    // AnyModeFeature, or the derived class would change when the mirrors are dropped for their
    // summary.
    uint32_t features = 0;
    if (mode.FindWheel(Feature::Position))
        features |= Summary::kPosition;
    if (mode.GetCountWheelOfPart(WheelPart::Gobo) > 0)
        features |= Summary::kGobo;
    if (mode.HasRgbMix())
        features |= Summary::kRgbMix;
    if (mode.FindWheel(Feature::ColourCmy))
        features |= Summary::kCmy;
    if (mode.GetCountColourSlot() > 0)
        features |= Summary::kColourSlots;
    return features;
}
} // namespace

// Without a manufacturer or its manager m_modesOnDemand is false, so HoldsModes is true from the
// start and the modes are mirrored at all times.
CPrxPersModel::CPrxPersModel(CProxyPersonality* hub, CPrxPersManufacturer* manufacturer)
    : CPrxPersMode(hub, nullptr, EObjectType::PersModel), m_manufacturer(manufacturer), m_changeOwner(*this),
      m_modesOnDemand(manufacturer && manufacturer->GetManager() && manufacturer->GetManager()->GetModesOnDemand())
{
}

// Both lists go here, while the model's members still exist: the change-log entries have
// m_changeOwner, one of those members, as their parent.
CPrxPersModel::~CPrxPersModel()
{
    DeleteModes();
    DeleteChanges();
}

void CPrxPersModel::DeleteModes()
{
    DeleteLastFirst(m_modes);
}

void CPrxPersModel::DeleteChanges()
{
    DeleteLastFirst(m_changes);
}

int CPrxPersModel::GetIndex() const
{
    return m_manufacturer ? m_manufacturer->GetModelIndex(this) : -1;
}

CPrxPersMode* CPrxPersModel::GetMode(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_modes.size())
        return nullptr;
    return m_modes[static_cast<size_t>(index)];
}

int CPrxPersModel::GetModeIndex(const CPrxPersMode* mode) const
{
    const auto found = std::find(m_modes.begin(), m_modes.end(), mode);
    return found == m_modes.end() ? -1 : static_cast<int>(found - m_modes.begin());
}

void CPrxPersModel::KeepModes()
{
    // Read before the flag is set, since HoldsModes is true afterwards. Mirrors that a window's
    // hold has made already are kept and not made again.
    const bool held = HoldsModes();
    m_modesKept = true;
    if (!held)
        MakeModeMirrors();
}

CPrxPersMode* CPrxPersModel::FindMode(const std::string& label) const
{
    // Model mirrors are made by their manufacturer mirror, never const.
    const_cast<CPrxPersModel*>(this)->KeepModes();
    for (CPrxPersMode* mode : m_modes)
        if (CompareNoCase(mode->GetLabel(), label) == 0)
            return mode;
    return nullptr;
}

uint32_t CPrxPersModel::GetCountSub(const CPrxPersMode* mode) const
{
    uint32_t count = static_cast<uint32_t>(m_subs.size());
    if (mode && GetModeIndex(mode) >= 0)
        count += static_cast<uint32_t>(mode->GetCountSub());
    return count;
}

uint32_t CPrxPersModel::GetMatrixWidth() const
{
    const uint32_t width = m_matrixWidth != 0 ? m_matrixWidth : static_cast<uint32_t>(m_subs.size());
    // Never 0, because GetMatrixHeight divides by it.
    return std::max(width, 1u);
}

uint32_t CPrxPersModel::GetMatrixHeight(const CPrxPersMode* mode) const
{
    const uint32_t count = GetCountSub(mode);
    const uint32_t width = GetMatrixWidth();
    // Whole division: 10 sub-fixtures at width 4 give height 2, and 3 at width 4 give 1.
    return count < width ? 1u : count / width;
}

CPrxPersChange* CPrxPersModel::GetChange(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_changes.size())
        return nullptr;
    return m_changes[static_cast<size_t>(index)];
}

uint32_t CPrxPersModel::GetClass()
{
    if (m_class != kNoClass)
        return m_class;
    // A change below a model whose digest is stale may not have reached
    // it: the cache holds only while the digest is current.
    if (m_derivedClassStale || IsStale())
    {
        m_derivedClass = DetectClass();
        // While the digest is still stale the flag stays set, so the next call derives the class
        // again instead of trusting the cache.
        m_derivedClassStale = IsStale();
    }
    return m_derivedClass;
}

bool CPrxPersModel::AnyModeFeature(uint32_t bit, bool (*mirrored)(const CPrxPersMode*)) const
{
    if (HoldsModes())
        return std::any_of(m_modes.begin(), m_modes.end(), mirrored);
    // The count is tested too, because a model whose count fell to 0 keeps the feature bits of its
    // last summary.
    return m_modeCount > 0 && (m_summary.features & bit) != 0;
}

void CPrxPersModel::HoldModes()
{
    // Taken before counting up, so that only the step from summary to mirrors makes them; a second
    // hold just raises the count.
    const bool held = HoldsModes();
    ++m_modeHolds;
    if (!held)
        MakeModeMirrors();
}

void CPrxPersModel::LetGoModes()
{
    // A let go without a hold is ignored. A count of -1 would swallow the next hold, which would
    // bring it to 0 and leave the modes not held.
    if (m_modeHolds == 0)
        return;
    --m_modeHolds;
    // Another window's hold or KeepModes still keeps the mirrors, as does a model without modes on
    // demand.
    if (!HoldsModes())
        DropModeMirrors();
}

void CPrxPersModel::MakeModeMirrors()
{
    const uint32_t count = m_modeCount;
    // From here the count lives in the size of m_modes, which GetCountMode reads while the modes
    // are held, and the mirrors answer in place of the summary. With a count of 0 no mirror is
    // made and nobody is notified.
    m_modeCount = 0;
    m_summary = Summary();
    CMacroBatch requests;
    if (BringModesToCount(count, requests))
    {
        // The new mirrors do not have the engine's data yet, so the model counts as unconfirmed
        // until a polled digest agrees.
        SetConfirmationPending();
        Notify(ENotification::NOTIFY_LIST_MODE);
        InvalidateCountChannel();
        Invalidate();
    }
    SendIfAny(requests);
}

// Everything is read from the mirrors before they are deleted, and m_modeCount and m_summary are
// set before the observers are notified, so that a listener asking for counts or class gets its
// answer from the summary.
void CPrxPersModel::DropModeMirrors()
{
    // The summary the engine would give of the modes mirrored, with the
    // digest made from them.
    Summary summary;
    summary.count = static_cast<uint32_t>(m_modes.size());
    for (size_t i = 0; i < m_modes.size(); ++i)
    {
        summary.features |= FeaturesOf(*m_modes[i]);
        const uint32_t channels = CountOf(m_modes[i]->GetChannelSet());
        // The first mode sets the minimum, as starting from the summary's default could keep a
        // value that no mode has. Modes of 16 and 24 channels give 16 here and 24 as the most.
        summary.leastChannels = i == 0 ? channels : std::min(summary.leastChannels, channels);
        summary.mostChannels = std::max(summary.mostChannels, channels);
    }
    summary.modes = CPersModeList::ModesDigest(m_modes, [](CPrxPersMode* mode) { return mode->GetDigest(); });
    // The two digests must describe the same state: one made with every mode's digest, the other
    // with the single digest of all modes. ComputeDigest later compares the folded one to decide
    // whether the model's still holds.
    summary.model = MakeDigest(nullptr);
    summary.folded = ComputeFoldedDigest(summary.modes);
    const bool had = !m_modes.empty();
    DeleteModes();
    // Swapping with an empty vector also frees the storage, which clearing alone would keep.
    std::vector<CPrxPersMode*>().swap(m_modes);
    m_modeCount = summary.count;
    m_summary = summary;
    if (!had)
        return;
    Notify(ENotification::NOTIFY_LIST_MODE);
    InvalidateCountChannel();
    Invalidate();
    // Mirrors let go before they were whole leave a summary that is not
    // the engine's: the engine's replaces it.
    if (m_confirmationPending)
    {
        CMacroBatch requests;
        AskForSummaries(requests);
        SendIfAny(requests);
    }
}

bool CPrxPersModel::BringSummariesToCount(uint32_t count, CMacroBatch& batch)
{
    const bool changed = m_modeCount != count;
    m_modeCount = count;
    // Asked even when the count is the same. Until the answer comes the summary's count can differ
    // from m_modeCount, and ComputeDigest then gives the folded digest, so an old summary does not
    // confirm the new count.
    AskForSummaries(batch);
    return changed;
}

void CPrxPersModel::AskForSummaries(CMacroBatch& batch)
{
    // At count 0 the old summary simply stays in m_summary; ComputeDigest, AnyModeFeature and
    // CalculateCountChannel each test the count before they use it.
    if (m_modeCount == 0)
        return;
    CMacro request(EObjectType::PersModel, CPersModeList::kCommandGetModeSummaries);
    FillAddress(request);
    request.SetValue(CArgument::CArgumentOfUnsigned(0));
    batch.Add(request);
}

void CPrxPersModel::TakeDigestBesideFolded(const CDigest& model, const CDigest& folded)
{
    // Nothing is taken when the mirrors make the digest themselves, when the summary belongs to
    // another count, or when it has this digest already.
    if (HoldsModes() || m_modeCount == 0 || m_summary.count != m_modeCount || m_summary.model.Equals(model))
        return;
    // Agreement here means that label, angles, wheels and the rest match the engine's, and the
    // modes digest too, so the engine's own model digest can stand for this mirror although it has
    // no mode digests to build it from.
    if (!ComputeFoldedDigest(m_summary.modes).Equals(folded))
        return;
    m_summary.model = model;
    m_summary.folded = folded;
    Invalidate();
}

bool CPrxPersModel::TakeSummary(const std::string& text)
{
    Summary read;
    if (!CPersModeList::ReadSummary(text, read))
    {
        LogMessage("Personality", "The summary of the modes of \"" + m_label + "\" did not read; skipped.", 1);
        return false;
    }
    // An identical summary gives false, so OnReply does not mark the confirmation pending again
    // because of it.
    if (read == m_summary)
        return false;
    m_summary = read;
    return true;
}

// The first match wins, so the order of the tests is part of the result. Own sub-fixtures come
// first, and only the front one is looked at; then the model's own wheels are tried, in some tests
// together with its modes.
uint32_t CPrxPersModel::DetectClass() const
{
    bool decided = false;
    if (!m_subs.empty())
    {
        const CPrxPersSub* first = m_subs.front();
        if (first->HasColourMix())
            return Cls::Panel;
        if (first->FindWheel(Feature::Dimmer))
            return Cls::Dimmer;
        if (first->FindWheel(Feature::Shutter))
            return Cls::Switchpack;
        // When the first sub-fixture has none of the three, the barrel and position tests are
        // skipped, but those from fog down still run.
        decided = true;
    }
    if (!decided)
    {
        if (FindWheel(Feature::Barrel))
            return Cls::Barrel;
        if (FindWheel(Feature::Position) ||
            AnyModeFeature(Summary::kPosition,
                           [](const CPrxPersMode* mode) { return mode->FindWheel(Feature::Position) != nullptr; }))
        {
            // Both ranges must exceed their limit: pan 540 with tilt 270 goes on to the yoke
            // classes, while tilt 150 gives Scanner, as do the initial 180 and 90. Written as
            // negations, the tests also send a NaN angle to Scanner.
            if (!(m_anglePan > 300.0f) || !(m_angleTilt > 150.0f))
                return Cls::Scanner;
            const bool gobo = GetCountWheelOfPart(WheelPart::Gobo) > 0 ||
                              AnyModeFeature(Summary::kGobo, [](const CPrxPersMode* mode) {
                                  return mode->GetCountWheelOfPart(WheelPart::Gobo) > 0;
                              });
            return gobo ? Cls::YokeSpot : Cls::YokeWash;
        }
    }
    if (FindWheel(Feature::Fog))
        return Cls::Fog;
    if (HasRgbMix() ||
        AnyModeFeature(Summary::kRgbMix, [](const CPrxPersMode* mode) { return mode->HasRgbMix(); }))
        return Cls::Led;
    if (HasCmyMix() || GetCountWheelOfPart(WheelPart::ColourFix) > 0)
        return Cls::ColourChanger;
    if (AnyModeFeature(Summary::kCmy,
                       [](const CPrxPersMode* mode) { return mode->FindWheel(Feature::ColourCmy) != nullptr; }) ||
        AnyModeFeature(Summary::kColourSlots,
                       [](const CPrxPersMode* mode) { return mode->GetCountColourSlot() > 0; }))
        return Cls::ColourChanger;
    // From here on only the model's own wheels count: a dimmer found in nothing but a mode leaves
    // the class Unknown.
    if (FindWheel(Feature::StrobeLinear))
        return Cls::Strobe;
    if (FindWheel(Feature::Dimmer))
        return Cls::Dimmer;
    if (FindWheel(Feature::Shutter))
        return Cls::Switchpack;
    return Cls::Unknown;
}

std::set<uint32_t> CPrxPersModel::OwnChannels()
{
    // A set, so an offset used by several wheels or sub-fixtures counts once.
    std::set<uint32_t> channels;
    for (CPrxPersWheel* wheel : m_wheels)
        for (int32_t offset : wheel->GetChannelOffsets())
            channels.insert(static_cast<uint32_t>(offset));
    for (CPrxPersSub* sub : m_subs)
    {
        const std::set<uint32_t> subChannels = sub->GetChannelSet();
        channels.insert(subChannels.begin(), subChannels.end());
    }
    return channels;
}

uint32_t CPrxPersModel::GetCountChannel(CPrxPersMode* mode)
{
    // Worked out at every call, not taken from the cache. Own offsets 0 and 1 with a mode using 2
    // to 15 give 16; a null mode leaves the own channels, here 2.
    std::set<uint32_t> channels = OwnChannels();
    if (mode)
    {
        const std::set<uint32_t> modeChannels = mode->GetChannelSet();
        channels.insert(modeChannels.begin(), modeChannels.end());
    }
    return CountOf(channels);
}

// Fills minimum, maximum, channel set and highest offset together, so one clearing of
// m_channelsStale covers them all. Own offsets 0 and 1 with one mode reaching offset 7 and another
// reaching 15 give per-mode counts of 8 and 16, hence a minimum of 8 and a maximum of 16.
void CPrxPersModel::CalculateCountChannel()
{
    const std::set<uint32_t> own = OwnChannels();
    std::set<uint32_t> all = own;
    std::vector<uint32_t> perMode;
    for (CPrxPersMode* mode : m_modes)
    {
        std::set<uint32_t> withMode = own;
        const std::set<uint32_t> modeChannels = mode->GetChannelSet();
        withMode.insert(modeChannels.begin(), modeChannels.end());
        all.insert(modeChannels.begin(), modeChannels.end());
        perMode.push_back(CountOf(withMode));
    }
    // Modes kept as their summary add only the highest channel of any, and
    // the fewest channels of one.
    if (!HoldsModes() && m_modeCount > 0)
    {
        // A most of 16 inserts offset 15 alone, which gives the right count but leaves the modes'
        // other channels out of m_channels. The test for 0 keeps the subtraction from wrapping to
        // the largest unsigned value.
        if (m_summary.mostChannels > 0)
            all.insert(m_summary.mostChannels - 1);
        // No mode brings the count below the model's own: own 2 with a least of 8 gives 8, own 10
        // with a least of 8 gives 10.
        perMode.push_back(std::max(CountOf(own), m_summary.leastChannels));
    }
    m_maxCountChannel = CountOf(all);
    // No per-mode count exceeds the maximum, so it is a fit start, and without modes the two stay
    // equal.
    m_minCountChannel = m_maxCountChannel;
    for (uint32_t count : perMode)
        m_minCountChannel = std::min(m_minCountChannel, count);
    m_channelFigure = all.empty() ? 0u : *all.rbegin();
    // Moves the set away, so it must follow the last reading of it above.
    m_channels = std::move(all);
    m_channelsStale = false;
}

uint32_t CPrxPersModel::GetMinCountChannel()
{
    if (m_channelsStale)
        CalculateCountChannel();
    return m_minCountChannel;
}

uint32_t CPrxPersModel::GetMaxCountChannel()
{
    if (m_channelsStale)
        CalculateCountChannel();
    return m_maxCountChannel;
}

// The number returned is also the next free index: callers such as BringModesToCount put a child's
// position there, which is the index OnMacro reads back.
int CPrxPersModel::FillAddress(CMacro& macro) const
{
    if (!m_manufacturer)
        return 1;
    m_manufacturer->FillAddress(macro);
    macro.SetIndex1(GetIndex());
    return 2;
}

void CPrxPersModel::Send(const CMacroBatch& batch)
{
    if (m_manufacturer && batch.GetCount() > 0)
        m_manufacturer->Send(batch);
}

void CPrxPersModel::OnMacro(const CMacro& macro)
{
    // The child's position in its list; the object type tells which list. A position for which the
    // getter gives null is dropped silently.
    const int32_t index = macro.GetIndex2();
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModel:
        OnReply(macro);
        break;
    case EObjectType::PersMode:
    case EObjectType::PersModeWheel:
    case EObjectType::PersModeSlot:
    case EObjectType::PersModeSub:
    case EObjectType::PersModeSubWheel:
    case EObjectType::PersModeSubSlot:
    case EObjectType::PersModeRange:
    case EObjectType::PersModeSubRange:
    case EObjectType::PersModeSlotRange:
    case EObjectType::PersModeSubSlotRange:
    case EObjectType::PersModeSlotColour:
    case EObjectType::PersModeSubSlotColour:
        // A mirrored mode takes the macro itself. Without mirrors only a notification for a
        // position inside the count has an effect, so a late reply meant for a mirror deleted
        // meanwhile is ignored.
        if (CPrxPersMode* mode = GetMode(index))
        {
            mode->OnMacro(macro);
        }
        else if (!HoldsModes() && macro.GetCommand() == ECommand::Notify && index >= 0 &&
                 static_cast<uint32_t>(index) < m_modeCount)
        {
            // A mode no mirror stands for changed: the summary is asked again.
            CMacroBatch requests;
            AskForSummaries(requests);
            SendIfAny(requests);
        }
        break;
    case EObjectType::PersModelWheel:
    case EObjectType::PersModelSlot:
    case EObjectType::PersModelRange:
    case EObjectType::PersModelSlotRange:
    case EObjectType::PersModelSlotColour:
        if (CPrxPersWheel* wheel = GetWheel(index))
            wheel->OnMacro(macro);
        break;
    case EObjectType::PersModelSub:
    case EObjectType::PersModelSubWheel:
    case EObjectType::PersModelSubSlot:
    case EObjectType::PersModelSubRange:
    case EObjectType::PersModelSubSlotRange:
    case EObjectType::PersModelSubSlotColour:
        if (CPrxPersSub* sub = GetSub(index))
            sub->OnMacro(macro);
        break;
    case EObjectType::PersChange:
        if (CPrxPersChange* entry = GetChange(index))
            entry->Receive(macro);
        break;
    default:
        break;
    }
}

bool CPrxPersModel::BringModesToCount(uint32_t count, CMacroBatch& batch)
{
    bool changed = false;
    while (m_modes.size() > count)
    {
        CPrxPersMode* last = m_modes.back();
        // Taken off the list before it is deleted, so that m_modes holds no dangling pointer if
        // the deletion leads anyone to look at the list.
        m_modes.pop_back();
        delete last;
        changed = true;
    }
    // The modes mirrored already compare digests; the new ones are answered
    // all at once by the model, their labels, matrices and counts in one
    // list, rather than each mode with two or three macros of its own.
    const size_t known = m_modes.size();
    m_modes.reserve(count);
    while (m_modes.size() < count)
    {
        m_modes.push_back(new CPrxPersMode(m_hub, this));
        changed = true;
    }
    CMacro request(EObjectType::PersMode, ECommand::ccDigest);
    const int level = FillAddress(request);
    // With 3 modes known and a count of 5, positions 0 to 2 are asked for their digests here, and
    // the list below is asked from position 3 on. Both kinds of request are added even when the
    // count did not change.
    for (size_t i = 0; i < known; ++i)
    {
        request.SetIndex(level, static_cast<int32_t>(i));
        batch.Add(request);
    }
    if (known < m_modes.size())
    {
        CMacro list(EObjectType::PersModel, CPersModeList::kCommandGetModes);
        FillAddress(list);
        list.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(known)));
        batch.Add(list);
    }
    return changed;
}

bool CPrxPersModel::TakeModeList(uint32_t first, const std::string& text, CMacroBatch& batch)
{
    std::vector<CPersModeList::SMode> modes;
    if (!CPersModeList::Read(text, modes))
    {
        for (size_t i = first; i < m_modes.size(); ++i)
            m_modes[i]->AskForEverything(batch);
        return false;
    }
    bool changed = false;
    // Bounded on both sides: the model may have lost modes since the list was asked for, and the
    // list may hold fewer entries than there are mirrors left.
    for (size_t k = 0; k < modes.size() && first + k < m_modes.size(); ++k)
    {
        const CPersModeList::SMode& entry = modes[k];
        m_modes[first + k]->TakeFirstInformation(entry.label, entry.mapping, entry.width, entry.subs, entry.wheels,
                                                 batch);
        // Set for any entry taken, without comparing it to what the mirror held, so the
        // confirmation poll runs after every list that brought one.
        changed = true;
    }
    return changed;
}

bool CPrxPersModel::BringChangesToCount(uint32_t count, CMacroBatch& batch)
{
    bool changed = false;
    while (m_changes.size() > count)
    {
        CPrxPersChange* last = m_changes.back();
        m_changes.pop_back();
        delete last;
        changed = true;
    }
    while (m_changes.size() < count)
    {
        // The entry reaches the model through m_changeOwner, which passes its Send and Invalidate
        // on.
        m_changes.push_back(new CPrxPersChange(&m_changeOwner));
        changed = true;
    }
    CMacro request(EObjectType::PersChange, ECommand::ccDigest);
    const int level = FillAddress(request);
    // Unlike new modes, new entries are asked for their digests one by one like the old ones, so
    // the loop covers the whole list.
    for (size_t i = 0; i < m_changes.size(); ++i)
    {
        request.SetIndex(level, static_cast<int32_t>(i));
        batch.Add(request);
    }
    return changed;
}

void CPrxPersModel::OnReply(const CMacro& macro)
{
    CMacro base = macro;
    // The base keeps the address for the follow-up requests, while the values of the reply must
    // not travel back with them.
    base.ClearValues();
    CMacroBatch requests;
    const CArgument value = macro.GetValue();
    bool changedMirror = false;

    // Asks for just what the notification names. A number not listed asks for everything, which
    // the digest case below uses by passing NOTIFY_UNKNOWN.
    auto onNotify = [&](uint32_t number) {
        switch (number)
        {
        case ENotification::NOTIFY_MODIFIED:
            AddRequest(requests, base, ECommand::ccGetModified);
            break;
        case ENotification::NOTIFY_RELEASE:
            // Passed on without asking the engine anything; CPrxPersModeHold, for one, drops its
            // model on hearing it.
            Notify(ENotification::NOTIFY_RELEASE);
            break;
        case ENotification::NOTIFY_LIST_MODE:
            AddRequest(requests, base, ECommand::GetCountMode);
            break;
        case ENotification::NOTIFY_CLASS:
            AddRequest(requests, base, ECommand::GetClass);
            break;
        case ENotification::NOTIFY_LIST_SUB:
            AddRequest(requests, base, ECommand::GetCountSub);
            break;
        case ENotification::NOTIFY_LIST_WHEEL:
            AddRequest(requests, base, ECommand::GetCountWheel);
            break;
        case ENotification::NOTIFY_ALIAS:
            AddRequest(requests, base, ECommand::ccGetAlias);
            break;
        case ENotification::NOTIFY_ANGLE:
            AddRequest(requests, base, ECommand::ccGetAngle);
            break;
        case kNotifyMatrixMapping:
            AddRequest(requests, base, ECommand::ccGetMatrixMapping);
            break;
        case kNotifyMatrixWidth:
            AddRequest(requests, base, ECommand::ccGetMatrixWidth);
            break;
        case kNotifyChangeLog:
            AddRequest(requests, base, ECommand::ccGetCountChange);
            break;
        case ENotification::NOTIFY_LABEL:
            AddRequest(requests, base, ECommand::GetLabel);
            break;
        default:
            // The last command brings matrix mapping and width in one reply, so neither is asked
            // for singly.
            for (int32_t command : {ECommand::ccGetModified, ECommand::GetLabel, ECommand::GetCountMode,
                                    ECommand::GetCountSub, ECommand::GetCountWheel, ECommand::ccGetCountChange,
                                    ECommand::GetClass, ECommand::ccGetAlias, ECommand::ccGetAngle,
                                    ECommand::ccGetMatrix})
                AddRequest(requests, base, command);
            break;
        }
    };

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        onNotify(value.GetUnsigned());
        break;
    case ECommand::ccGetCountChange:
        if (BringChangesToCount(value.GetUnsigned(), requests))
        {
            changedMirror = true;
            Notify(kNotifyChangeLog);
        }
        break;
    case ECommand::GetCountWheel:
        if (BringWheelsToCount(value.GetUnsigned(), requests))
        {
            changedMirror = true;
            Notify(ENotification::NOTIFY_LIST_WHEEL);
            InvalidateCountChannel();
        }
        break;
    case ECommand::GetCountMode:
        // The result tells only whether the count changed. The requests are in the batch either
        // way, so modes that changed while their number stayed the same are still looked at.
        if (HoldsModes() ? BringModesToCount(value.GetUnsigned(), requests)
                         : BringSummariesToCount(value.GetUnsigned(), requests))
        {
            changedMirror = true;
            Notify(ENotification::NOTIFY_LIST_MODE);
            InvalidateCountChannel();
        }
        break;
    case ECommand::GetCountSub:
        if (BringSubsToCount(value.GetUnsigned(), requests))
        {
            changedMirror = true;
            Notify(ENotification::NOTIFY_LIST_SUB);
            InvalidateCountChannel();
        }
        break;
    case ECommand::GetLabel:
        if (value.GetString() != m_label)
        {
            changedMirror = true;
            TakeLabel(value.GetString());
        }
        break;
    case ECommand::GetClass:
        if (value.GetUnsigned() != m_class)
        {
            m_class = value.GetUnsigned();
            changedMirror = true;
            Notify(ENotification::NOTIFY_CLASS);
        }
        break;
    case ECommand::ccGetAngle:
    {
        const float pan = value.GetFloat();
        const float tilt = macro.GetValue2().GetFloat();
        if (pan != m_anglePan || tilt != m_angleTilt)
        {
            m_anglePan = pan;
            m_angleTilt = tilt;
            changedMirror = true;
            Notify(ENotification::NOTIFY_ANGLE);
        }
        break;
    }
    case ECommand::ccGetAlias:
        if (value.GetString() != m_alias)
        {
            m_alias = value.GetString();
            changedMirror = true;
            Notify(ENotification::NOTIFY_ALIAS);
        }
        break;
    case ECommand::ccGetModified:
        if (value.GetBool() != m_modified)
        {
            // Does not set changedMirror: the modified flag is not part of the digest, so a poll
            // could confirm nothing about it.
            m_modified = value.GetBool();
            Notify(ENotification::NOTIFY_MODIFIED);
        }
        break;
    case ECommand::ccDigest:
        // The first reply after creation refreshes whatever it holds: the
        // joined texts of different models can be equal.
        if (NeedsRefresh(macro))
            onNotify(ENotification::NOTIFY_UNKNOWN);
        break;
    case ECommand::ccGetMatrix:
        TakeMatrixMapping(value.GetUnsigned());
        TakeMatrixWidth(macro.GetValue2().GetUnsigned());
        break;
    case ECommand::ccGetMatrixMapping:
        TakeMatrixMapping(value.GetUnsigned());
        break;
    case ECommand::ccGetMatrixWidth:
        TakeMatrixWidth(value.GetUnsigned());
        break;
    case CPersModeList::kCommandGetModes:
        if (TakeModeList(value.GetUnsigned(), macro.GetValue2().GetString(), requests))
            changedMirror = true;
        // The list's text is freed once its batch is emptied: a library of
        // thousands of models leaves megabytes, which go back to the system
        // once the flow is quiet again (counted again here, as read, since
        // the engine's count may already have been given back meanwhile).
        CBatchQueue::CountRoomLetGo(macro.GetValue2().GetString().size());
        break;
    case CPersModeList::kCommandGetModeSummaries:
        // Answers that arrive after the modes were made again are stale.
        if (!HoldsModes() && TakeSummary(macro.GetValue2().GetString()))
        {
            changedMirror = true;
            // The summary feeds the channel counts as well as the digest and the derived class, so
            // both caches are marked stale.
            InvalidateCountChannel();
            Invalidate();
        }
        break;
    case ECommand::ccGetLoop:
        // Must come before the comparison: without mode mirrors, taking over the engine's digest
        // is what lets GetDigest agree with it after a label or wheel changed.
        TakeDigestBesideFolded(value.GetDigest(), macro.GetValue2().GetDigest());
        if (value.GetDigest().Equals(GetDigest()))
        {
            // Ends the polling. When the digests differ nothing is asked here; the flag stays set
            // and Tick polls again.
            m_confirmationPending = false;
            Notify(kNotifyConfirmed);
            AddRequest(requests, base, kConfirmed);
        }
        break;
    default:
        break;
    }
    if (changedMirror)
        SetConfirmationPending();
    SendIfAny(requests);
}

void CPrxPersModel::SetConfirmationPending()
{
    m_confirmationPending = true;
    if (m_manufacturer)
        m_manufacturer->WakePolls();
}

void CPrxPersModel::Tick(float seconds, CMacroBatch& polls)
{
    // A confirmed model returns before adding its seconds, so it does not hurry the shared
    // accumulator.
    if (!m_confirmationPending)
        return;
    s_poll += seconds;
    if (s_poll > 1.0f)
    {
        // Set to 0, not reduced by one second. Two pending models adding 0.3 each reach 0.3, 0.6,
        // 0.9 and 1.2, so the second model polls on its second tick and the remaining 0.2 is
        // dropped.
        s_poll = 0.0f;
        CMacro request(EObjectType::PersModel, ECommand::ccGetLoop);
        FillAddress(request);
        polls.Add(request);
    }
}

void CPrxPersModel::Invalidate()
{
    // Set before the early return, so the class is marked even when the digest is stale already. A
    // stale model has passed that on to its manufacturer before, so the way up ends there.
    m_derivedClassStale = true;
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_manufacturer)
        m_manufacturer->Invalidate();
}

CDigest CPrxPersModel::ComputeDigest()
{
    if (!HoldsModes() && m_modeCount > 0)
    {
        const CDigest folded = ComputeFoldedDigest(m_summary.modes);
        // A label changed since the summary came makes the folded digest differ from the stored
        // one, and the folded one is given back. That lasts until a new summary or a polled pair
        // of digests matches again.
        return m_summary.count == m_modeCount && folded.Equals(m_summary.folded) ? m_summary.model : folded;
    }
    return MakeDigest(nullptr);
}

CDigest CPrxPersModel::ComputeFoldedDigest(const CDigest& modes)
{
    return MakeDigest(&modes);
}

CDigest CPrxPersModel::MakeDigest(const CDigest* folded)
{
    // Fields and order must stay as the engine's model has them: one added, left out or moved
    // would keep the digests from agreeing, and the model would go on polling.
    CDigestBuilder builder;
    builder.AddString(m_label);
    builder.AddString(m_alias);
    builder.AddUnsigned(m_class);
    builder.AddFloat(m_anglePan);
    builder.AddFloat(m_angleTilt);
    // The single digest goes exactly where the modes' digests would, so the two forms differ in
    // nothing else.
    if (folded)
        builder.AddDigest(*folded);
    else
        for (CPrxPersMode* mode : m_modes)
            builder.AddDigest(mode->GetDigest());
    for (CPrxPersSub* sub : m_subs)
        builder.AddDigest(sub->GetDigest());
    for (CPrxPersWheel* wheel : m_wheels)
        builder.AddDigest(wheel->GetDigest());
    for (CPrxPersChange* entry : m_changes)
        builder.AddDigest(entry->GetDigest());
    return builder.GetDigest();
}

void CPrxPersModel::ObserveModes(CObserver* area, CWatchSet* set, CPrxPersModel* model)
{
    WatchSetFill::ObserveModes(area, set, model);
}
