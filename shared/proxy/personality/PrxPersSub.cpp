/*
 * Maintains the wheel list of one sub-fixture, and of the mode and model mirrors built on it, with
 * the channel offsets those wheels use. OnMacro hands wheel macros down by index and its own to
 * OnReply, where a notification or differing digest asks for the wheel count; the count reply
 * resizes the list and asks the wheels for their digests. Channel data is computed on demand:
 * InvalidateCountChannel marks it stale and tells parents and observers, and the next query
 * recalculates it. Index, address and sending go by the mode if there is one, else by the model.
 */
#include "proxy/personality/PrxPersSub.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/ProxyPersonality.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/system/DeleteLastFirst.h"

#include <algorithm>

namespace
{
// Channel functions of the colour-mix questions.
constexpr int kRed = 16;
constexpr int kGreen = 18;
constexpr int kBlue = 20;
constexpr int kCyan = 30;

// Told to the observers when the channel set turned stale; no name.
constexpr uint32_t kChannelsStale = 0;

// An owner type not listed counts as a mode's sub-fixture.
int32_t WheelTypeOf(int32_t ownerType)
{
    switch (ownerType)
    {
    case EObjectType::PersModel:
        return EObjectType::PersModelWheel;
    case EObjectType::PersMode:
        return EObjectType::PersModeWheel;
    case EObjectType::PersModelSub:
        return EObjectType::PersModelSubWheel;
    default:
        return EObjectType::PersModeSubWheel;
    }
}
} // namespace

CPrxPersSub::CPrxPersSub(CProxyPersonality* hub, CPrxPersMode* model, CPrxPersMode* mode)
    : CPrxPersSub(hub, model, mode, mode ? EObjectType::PersModeSub : EObjectType::PersModelSub)
{
}

CPrxPersSub::CPrxPersSub(CProxyPersonality* hub, CPrxPersMode* model, CPrxPersMode* mode, int32_t objectType)
    : m_hub(hub)
    , m_model(model)
    , m_objectType(objectType)
    , m_mode(mode)
{
}

CPrxPersSub::~CPrxPersSub()
{
    DeleteLastFirst(m_wheels);
}

CPrxPersWheel* CPrxPersSub::GetWheel(int index) const
{
    return index >= 0 && index < static_cast<int>(m_wheels.size()) ? m_wheels[static_cast<size_t>(index)] : nullptr;
}

int CPrxPersSub::GetCountWheelOfPart(uint32_t part) const
{
    return static_cast<int>(std::count_if(m_wheels.begin(), m_wheels.end(), [&](const CPrxPersWheel* wheel) {
        return wheel->GetPart() == static_cast<int32_t>(part);
    }));
}

// The instance counts down only at wheels of the wanted part, since && skips the decrement for the
// others. With instance 1 and wheels of parts A, B, A, the first A takes it to 0, B leaves it
// alone and the second A is returned. Null when there are too few.
CPrxPersWheel* CPrxPersSub::FindWheelByPart(uint32_t part, uint32_t instance) const
{
    for (CPrxPersWheel* wheel : m_wheels)
    {
        if (wheel->GetPart() == static_cast<int32_t>(part) && instance-- == 0)
            return wheel;
    }
    return nullptr;
}

CPrxPersWheel* CPrxPersSub::FindWheel(uint32_t feature) const
{
    uint32_t part = WheelPart::Parked;
    uint32_t instance = 0;
    FeatureToPart(feature, part, instance);
    return FindWheelByPart(part, instance);
}

int CPrxPersSub::IndexOfWheel(const CPrxPersWheel* wheel) const
{
    const auto found = std::find(m_wheels.begin(), m_wheels.end(), wheel);
    return found == m_wheels.end() ? -1 : static_cast<int>(found - m_wheels.begin());
}

int CPrxPersSub::GetIndex() const
{
    if (m_mode)
        return m_mode->IndexOfSub(this);
    return m_model ? m_model->IndexOfSub(this) : -1;
}

bool CPrxPersSub::SupportsFeature(uint32_t feature) const
{
    CPrxPersWheel* wheel = FindWheel(feature);
    // A wheel of the right part is not enough; it must have the feature itself.
    return wheel && wheel->HasFeature(feature);
}

bool CPrxPersSub::HasColourMix() const
{
    return GetCountWheelOfPart(WheelPart::ColourMix) != 0;
}

bool CPrxPersSub::HasRgbMix() const
{
    // One of the three functions is enough for a yes; they need not all be there.
    CPrxPersWheel* wheel = FindWheel(Feature::ColourRgb);
    return wheel &&
           (wheel->CountFunction(kRed) != 0 || wheel->CountFunction(kGreen) != 0 || wheel->CountFunction(kBlue) != 0);
}

bool CPrxPersSub::HasCmyMix() const
{
    CPrxPersWheel* wheel = FindWheel(Feature::ColourRgb);
    return wheel && wheel->CountFunction(kCyan) != 0;
}

int CPrxPersSub::GetCountColourSlot() const
{
    int count = 0;
    for (const CPrxPersWheel* wheel : m_wheels)
    {
        if (wheel->GetPart() == static_cast<int32_t>(WheelPart::ColourFix))
            count += wheel->GetCountSlot();
    }
    return count;
}

std::set<uint32_t> CPrxPersSub::GetChannelSet()
{
    if (m_channelsStale)
        CalculateCountChannel();
    return m_channels;
}

uint32_t CPrxPersSub::GetCountChannel()
{
    if (m_channelsStale)
        CalculateCountChannel();
    return m_channelFigure;
}

void CPrxPersSub::ReplaceChannelSet(std::set<uint32_t>&& channels)
{
    m_channels = std::move(channels);
    // The set is sorted, so its last element is the highest offset: {1, 2, 5} gives 5. If the set
    // then becomes {1, 5}, the figure stays 5 and neither model nor mode is told.
    const uint32_t figure = m_channels.empty() ? 0u : *m_channels.rbegin();
    if (figure != m_channelFigure)
    {
        m_channelFigure = figure;
        if (m_model)
            m_model->InvalidateCountChannel();
        else if (m_mode)
            m_mode->InvalidateCountChannel();
    }
    // Cleared last: while the flag is still set, an InvalidateCountChannel call that comes back to
    // this object returns at once.
    m_channelsStale = false;
}

void CPrxPersSub::CalculateCountChannel()
{
    std::set<uint32_t> channels;
    for (CPrxPersWheel* wheel : m_wheels)
    {
        for (int32_t offset : wheel->GetChannelOffsets())
            channels.insert(static_cast<uint32_t>(offset));
    }
    ReplaceChannelSet(std::move(channels));
}

// Once stale, later calls stop here until a query has recalculated the set. The flag is set before
// the parents are told, so a call that comes back from them ends here too.
void CPrxPersSub::InvalidateCountChannel()
{
    if (m_channelsStale)
        return;
    m_channelsStale = true;
    if (m_model)
        m_model->InvalidateCountChannel();
    if (m_mode)
        m_mode->InvalidateCountChannel();
    Notify(kChannelsStale);
}

// The parent writes the levels above and returns the free one, which takes this object's position.
// OnMacro reads the wheel of a mode's sub-fixture from index 4, so the sub-fixture itself must
// land at 3 and the result be 4.
int CPrxPersSub::FillAddress(CMacro& macro) const
{
    int level = 0;
    if (m_mode)
        level = m_mode->FillAddress(macro);
    else if (m_model)
        level = m_model->FillAddress(macro);
    macro.SetIndex(level, GetIndex());
    return level + 1;
}

void CPrxPersSub::Send(const CMacroBatch& batch)
{
    if (m_mode)
        m_mode->Send(batch);
    else if (m_model)
        m_model->Send(batch);
}

void CPrxPersSub::SendIfAny(const CMacroBatch& batch)
{
    if (batch.GetCount() > 0)
        Send(batch);
}

CPrxGoboManager* CPrxPersSub::GetGoboManager() const
{
    return m_hub ? m_hub->GetGoboManager() : nullptr;
}

// Below a mode the wheel position sits one level deeper than below a model. A macro for a position
// without wheel mirror is dropped.
void CPrxPersSub::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModelSubWheel:
    case EObjectType::PersModelSubSlot:
    case EObjectType::PersModelSubRange:
    case EObjectType::PersModelSubSlotRange:
    case EObjectType::PersModelSubSlotColour:
        if (CPrxPersWheel* wheel = GetWheel(macro.GetIndex3()))
            wheel->OnMacro(macro);
        break;
    case EObjectType::PersModeSubWheel:
    case EObjectType::PersModeSubSlot:
    case EObjectType::PersModeSubRange:
    case EObjectType::PersModeSubSlotRange:
    case EObjectType::PersModeSubSlotColour:
        if (CPrxPersWheel* wheel = GetWheel(macro.GetIndex4()))
            wheel->OnMacro(macro);
        break;
    case EObjectType::PersModelSub:
    case EObjectType::PersModeSub:
        OnReply(macro);
        break;
    default:
        break;
    }
}

// Changes state: the call uses up the flag, so call it once per digest reply. With the flag set
// the digests are not compared at all.
bool CPrxPersSub::NeedsRefresh(const CMacro& reply)
{
    // The first reply after creation refreshes in any case: the joined texts
    // of different objects can be equal.
    const bool refresh = m_refreshOnDigest || !reply.GetValue().GetDigest().Equals(GetDigest());
    m_refreshOnDigest = false;
    return refresh;
}

bool CPrxPersSub::BringWheelsToCount(uint32_t count, CMacroBatch& batch)
{
    const int32_t wheelType = WheelTypeOf(m_objectType);
    CMacro request(wheelType, ECommand::ccDigest);
    const int level = FillAddress(request);

    bool changed = false;
    // Wheels go from the end, so the remaining ones keep their positions, and each leaves the list
    // before it is deleted.
    while (m_wheels.size() > count)
    {
        CPrxPersWheel* last = m_wheels.back();
        m_wheels.pop_back();
        delete last;
        changed = true;
    }
    while (m_wheels.size() < count)
    {
        CPrxPersWheel* wheel = nullptr;
        // The object type decides which parents the wheel gets. The casts of this rely on the
        // first two types being passed only by the mode and model mirrors, which derive from this
        // class.
        switch (m_objectType)
        {
        case EObjectType::PersModel:
            wheel = new CPrxPersWheel(GetGoboManager(), wheelType, static_cast<CPrxPersMode*>(this), nullptr, nullptr);
            break;
        case EObjectType::PersMode:
            wheel = new CPrxPersWheel(GetGoboManager(), wheelType, nullptr, static_cast<CPrxPersMode*>(this), nullptr);
            break;
        case EObjectType::PersModelSub:
            wheel = new CPrxPersWheel(GetGoboManager(), wheelType, m_model, nullptr, this);
            break;
        default:
            wheel = new CPrxPersWheel(GetGoboManager(), wheelType, nullptr, m_mode, this);
            break;
        }
        m_wheels.push_back(wheel);
        changed = true;
    }
    // Old wheels are asked as well as new ones, since a wheel can differ while the count is the
    // same.
    for (size_t j = 0; j < m_wheels.size(); ++j)
    {
        request.SetIndex(level, static_cast<int32_t>(j));
        batch.Add(request);
    }
    return changed;
}

void CPrxPersSub::OnReply(const CMacro& macro)
{
    CMacro request = macro;
    request.ClearValues();
    CMacroBatch batch;
    const CArgument value = macro.GetValue();

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        switch (value.GetUnsigned())
        {
        case ENotification::NOTIFY_MODIFIED:
        case ENotification::NOTIFY_RELEASE:
            break;
        default:
            // The wheel count is the one thing this mirror asks for itself, so other notifications
            // all lead to it; the wheel digests requested after the reply then find what changed.
            request.SetCommand(ECommand::GetCountWheel);
            batch.Add(request);
            break;
        }
        break;
    case ECommand::GetCountWheel:
        if (BringWheelsToCount(value.GetUnsigned(), batch))
        {
            // Comes before the notification, so that an observer that asks for channels on hearing
            // it gets a recalculated set.
            InvalidateCountChannel();
            Notify(ENotification::NOTIFY_LIST_WHEEL);
        }
        break;
    case ECommand::ccDigest:
        if (NeedsRefresh(macro))
        {
            request.SetCommand(ECommand::GetCountWheel);
            batch.Add(request);
        }
        break;
    default:
        break;
    }
    SendIfAny(batch);
}

void CPrxPersSub::Invalidate()
{
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_model)
        m_model->Invalidate();
    if (m_mode)
        m_mode->Invalidate();
}

// Nothing but the wheels enters, in list order, so sub-fixtures without wheels have equal digests;
// the first-reply rule in NeedsRefresh covers that case.
CDigest CPrxPersSub::ComputeDigest()
{
    CDigestBuilder builder;
    for (CPrxPersWheel* wheel : m_wheels)
        builder.AddDigest(wheel->GetDigest());
    return builder.GetDigest();
}
