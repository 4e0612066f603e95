/*
 * Mirrors what a mode and the model mirror derived from it have in common: label, matrix values,
 * wheels and sub-fixtures. An incoming macro goes by its object type to a sub-fixture, to a wheel
 * or to OnReply, which turns notifications into requests and replies into stored values. Count
 * replies resize a list and have its entries asked for their digests, so a refresh works its way
 * down the tree. Staleness of the digest and of the channel set travels the other way, up to the
 * model.
 */
#include "proxy/personality/PrxPersMode.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/system/DeleteLastFirst.h"

#include <algorithm>

namespace
{
// Mode notifications without names: matrix mapping, matrix width, channel
// set stale.
constexpr uint32_t kMatrixMappingChanged = 181;
constexpr uint32_t kMatrixWidthChanged = 182;
constexpr uint32_t kChannelsStale = 1200;

// Takes the macro by value, so the caller's copy keeps its address and command for the next
// request.
void AddRequest(CMacroBatch& batch, CMacro request, int32_t command)
{
    request.SetCommand(command);
    batch.Add(request);
}
} // namespace

CPrxPersMode::CPrxPersMode(CProxyPersonality* hub, CPrxPersMode* model)
    : CPrxPersMode(hub, model, EObjectType::PersMode)
{
}

std::atomic<std::size_t> CPrxPersMode::s_modeMirrors{0};

// The null stands where a sub-fixture of a mode passes its mode: a mode has only a model above it.
CPrxPersMode::CPrxPersMode(CProxyPersonality* hub, CPrxPersMode* model, int32_t objectType)
    : CPrxPersSub(hub, model, nullptr, objectType)
{
    // The model mirror passes its own type and is not counted. Relaxed order is enough, as the
    // number guards no other data.
    if (objectType == EObjectType::PersMode)
        s_modeMirrors.fetch_add(1, std::memory_order_relaxed);
}

CPrxPersMode::~CPrxPersMode()
{
    DeleteLastFirst(m_subs);
    // The same test as in the constructor, so a model mirror does not lower a count it never
    // raised.
    if (GetObjectType() == EObjectType::PersMode)
        s_modeMirrors.fetch_sub(1, std::memory_order_relaxed);
}

CPrxPersSub* CPrxPersMode::GetSub(int index) const
{
    return index >= 0 && index < static_cast<int>(m_subs.size()) ? m_subs[static_cast<size_t>(index)] : nullptr;
}

int CPrxPersMode::IndexOfSub(const CPrxPersSub* sub) const
{
    const auto found = std::find(m_subs.begin(), m_subs.end(), sub);
    return found == m_subs.end() ? -1 : static_cast<int>(found - m_subs.begin());
}

int CPrxPersMode::GetModeIndex(const CPrxPersMode*) const
{
    return -1;
}

int CPrxPersMode::GetIndex() const
{
    return m_model ? m_model->GetModeIndex(this) : -1;
}

// The levels above write their indices first and return the next free one. If the model returns 2,
// the mode's position goes into index 2 and 3 is returned, the index at which OnMacro looks up
// sub-fixtures and wheels. Without a model the macro stays untouched.
int CPrxPersMode::FillAddress(CMacro& macro) const
{
    if (!m_model)
        return 1;
    const int level = m_model->FillAddress(macro);
    macro.SetIndex(level, GetIndex());
    return level + 1;
}

void CPrxPersMode::OnMacro(const CMacro& macro)
{
    // Everything below a sub-fixture goes to that sub-fixture, while the wheel types mean the
    // mode's own wheels; both use index 3. A macro for an entry not in the list is dropped.
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModeSub:
    case EObjectType::PersModeSubWheel:
    case EObjectType::PersModeSubSlot:
    case EObjectType::PersModeSubRange:
    case EObjectType::PersModeSubSlotRange:
    case EObjectType::PersModeSubSlotColour:
        if (CPrxPersSub* sub = GetSub(macro.GetIndex3()))
            sub->OnMacro(macro);
        break;
    case EObjectType::PersModeWheel:
    case EObjectType::PersModeSlot:
    case EObjectType::PersModeRange:
    case EObjectType::PersModeSlotRange:
    case EObjectType::PersModeSlotColour:
        if (CPrxPersWheel* wheel = GetWheel(macro.GetIndex3()))
            wheel->OnMacro(macro);
        break;
    case EObjectType::PersMode:
        OnReply(macro);
        break;
    default:
        break;
    }
}

// Fills the batch even when it returns false, so the caller has to send it either way. With 4
// mirrors and a count of 2, the last two are deleted, positions 0 and 1 are asked for their
// digests, and the result is true.
bool CPrxPersMode::BringSubsToCount(uint32_t count, CMacroBatch& batch)
{
    const bool ofModel = m_objectType == EObjectType::PersModel;
    const int32_t subType = ofModel ? EObjectType::PersModelSub : EObjectType::PersModeSub;
    CMacro request(subType, ECommand::ccDigest);
    // The upper part of the address is written once; the loop at the end changes only the index at
    // this level.
    const int level = FillAddress(request);

    bool changed = false;
    while (m_subs.size() > count)
    {
        CPrxPersSub* last = m_subs.back();
        // Taken out of the list before the delete, so GetSub cannot return a mirror that is being
        // destroyed.
        m_subs.pop_back();
        delete last;
        changed = true;
    }
    while (m_subs.size() < count)
    {
        // A sub-fixture of the model gets this mirror as its model and no mode; one of a mode gets
        // both.
        m_subs.push_back(ofModel ? new CPrxPersSub(m_hub, this) : new CPrxPersSub(m_hub, m_model, this));
        changed = true;
    }
    for (size_t j = 0; j < m_subs.size(); ++j)
    {
        request.SetIndex(level, static_cast<int32_t>(j));
        batch.Add(request);
    }
    return changed;
}

// As in the two methods after it, a value already held ends here, so a refresh that brings nothing
// new raises no notification.
void CPrxPersMode::TakeLabel(const std::string& label)
{
    if (label == m_label)
        return;
    m_label = label;
    Notify(ENotification::NOTIFY_LABEL);
}

void CPrxPersMode::TakeMatrixMapping(uint32_t mapping)
{
    if (mapping == m_matrixMapping)
        return;
    m_matrixMapping = mapping;
    Notify(kMatrixMappingChanged);
}

void CPrxPersMode::TakeMatrixWidth(uint32_t width)
{
    if (width == m_matrixWidth)
        return;
    m_matrixWidth = width;
    Notify(kMatrixWidthChanged);
}

void CPrxPersMode::OnReply(const CMacro& macro)
{
    CMacro request = macro;
    // The address of the received macro serves for all requests below; only its values must go.
    request.ClearValues();
    CMacroBatch batch;
    const CArgument value = macro.GetValue();

    // The two counts also reach the levels below, because their replies ask each sub-fixture or
    // wheel for its digest.
    auto refreshAll = [&] {
        AddRequest(batch, request, ECommand::GetLabel);
        AddRequest(batch, request, ECommand::GetCountWheel);
        AddRequest(batch, request, ECommand::GetCountSub);
        AddRequest(batch, request, ECommand::ccGetMatrix);
    };

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        switch (value.GetUnsigned())
        {
        case ENotification::NOTIFY_MODIFIED:
        case ENotification::NOTIFY_RELEASE:
            break;
        case ENotification::NOTIFY_LIST_SUB:
            AddRequest(batch, request, ECommand::GetCountSub);
            break;
        case ENotification::NOTIFY_LIST_WHEEL:
            AddRequest(batch, request, ECommand::GetCountWheel);
            break;
        case kMatrixMappingChanged:
            AddRequest(batch, request, ECommand::ccGetMatrixMapping);
            break;
        case kMatrixWidthChanged:
            AddRequest(batch, request, ECommand::ccGetMatrixWidth);
            break;
        case ENotification::NOTIFY_LABEL:
            AddRequest(batch, request, ECommand::GetLabel);
            break;
        // An unlisted number does not tell what changed, so everything is asked for again.
        default:
            refreshAll();
            break;
        }
        break;
    case ECommand::GetCountWheel:
        if (BringWheelsToCount(value.GetUnsigned(), batch))
        {
            // The channel set is gathered from wheels and sub-fixtures, so it is marked stale
            // before the observers hear of the new list.
            InvalidateCountChannel();
            Notify(ENotification::NOTIFY_LIST_WHEEL);
        }
        break;
    case ECommand::GetCountSub:
        if (BringSubsToCount(value.GetUnsigned(), batch))
        {
            InvalidateCountChannel();
            Notify(ENotification::NOTIFY_LIST_SUB);
        }
        break;
    case ECommand::GetLabel:
        TakeLabel(value.GetString());
        break;
    case ECommand::ccDigest:
        if (NeedsRefresh(macro))
            refreshAll();
        break;
    // This reply carries both matrix values, the mapping first and the width second; the two cases
    // after it carry one each.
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
    default:
        break;
    }
    SendIfAny(batch);
}

void CPrxPersMode::AskForEverything(CMacroBatch& batch)
{
    // The first answer comes as the label and, when not empty, the counts of
    // sub-fixtures and wheels (which a new mirror holds as none), in one
    // batch; the matrix has an answer of its own.
    CMacro request(m_objectType, ECommand::ccGetInitialInfo);
    FillAddress(request);
    for (int32_t command : {ECommand::ccGetInitialInfo, ECommand::ccGetMatrix})
        AddRequest(batch, request, command);
    // Everything has just been asked for, so the mark for a refresh at the first digest is
    // dropped.
    m_refreshOnDigest = false;
}

// Meant for a mirror whose lists are still empty: a count of 0 is skipped and does not clear a
// list. The caller sends the batch, which holds the digest requests of the new wheels and
// sub-fixtures.
void CPrxPersMode::TakeFirstInformation(const std::string& label, uint32_t mapping, uint32_t width, uint32_t subs,
                                        uint32_t wheels, CMacroBatch& batch)
{
    m_refreshOnDigest = false;
    TakeLabel(label);
    TakeMatrixMapping(mapping);
    TakeMatrixWidth(width);
    // As the first information's own answer: a count of none is left out,
    // which a new mirror holds already.
    if (wheels != 0 && BringWheelsToCount(wheels, batch))
    {
        InvalidateCountChannel();
        Notify(ENotification::NOTIFY_LIST_WHEEL);
    }
    if (subs != 0 && BringSubsToCount(subs, batch))
    {
        InvalidateCountChannel();
        Notify(ENotification::NOTIFY_LIST_SUB);
    }
}

// The figure is the highest channel, not the number of channels. Wheels with the offsets 1 and 2
// and a sub-fixture with 2 and 5 give the set 1, 2, 5 and the figure 5; without channels it is 0.
void CPrxPersMode::CalculateCountChannel()
{
    std::set<uint32_t> channels;
    for (CPrxPersWheel* wheel : m_wheels)
    {
        for (int32_t offset : wheel->GetChannelOffsets())
            channels.insert(static_cast<uint32_t>(offset));
    }
    for (CPrxPersSub* sub : m_subs)
    {
        const std::set<uint32_t> subChannels = sub->GetChannelSet();
        channels.insert(subChannels.begin(), subChannels.end());
    }
    // The set is sorted, so its last element is the highest. It has to be read before the set is
    // moved away.
    const uint32_t figure = channels.empty() ? 0u : *channels.rbegin();
    m_channels = std::move(channels);
    if (figure != m_channelFigure)
    {
        m_channelFigure = figure;
        // The model hears of it only when the figure differs; a changed set with the same highest
        // channel stays within this mode.
        if (m_model)
            m_model->InvalidateCountChannel();
    }
    m_channelsStale = false;
}

void CPrxPersMode::InvalidateCountChannel()
{
    // Already stale means the model and the observers were told before; this also keeps many
    // changes in a row from repeating the notification.
    if (m_channelsStale)
        return;
    m_channelsStale = true;
    // The model is marked first, so an observer that turns to the model on the notification
    // already finds it stale.
    if (m_model)
        m_model->InvalidateCountChannel();
    Notify(kChannelsStale);
}

void CPrxPersMode::Invalidate()
{
    // Stops the climb to the model when this digest is stale already.
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_model)
        m_model->Invalidate();
}

CDigest CPrxPersMode::ComputeDigest()
{
    CDigestBuilder builder;
    // The mapping goes in signed and the width unsigned, which matters for large values: with all
    // 32 bits set the mapping counts as -1, the width as 4294967295. The order of the parts
    // belongs to the digest as well.
    builder.AddInt(static_cast<int32_t>(m_matrixMapping));
    builder.AddUnsigned(m_matrixWidth);
    builder.AddString(m_label);
    for (CPrxPersSub* sub : m_subs)
        builder.AddDigest(sub->GetDigest());
    for (CPrxPersWheel* wheel : m_wheels)
        builder.AddDigest(wheel->GetDigest());
    return builder.GetDigest();
}
