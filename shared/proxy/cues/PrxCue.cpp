/*
 * Mirrors one cue of the engine and turns the operator's edits into macro batches with their undo.
 * Answers arrive in OnMacro, which passes them to the cue's fields, its streams or its action, and
 * a reported count or a differing digest leads to further reads. Stream contents live in one of
 * two forms, proxies in m_streams or plain records in m_records, and HoldStreams and LetGoStreams
 * convert between them for a cue that works on demand. Setters leave the fields alone; these
 * change when the engine reports the new value.
 */
#include "proxy/cues/PrxCue.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/WatchSetFill.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/cues/StreamPreview.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/memory/DropFront.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t kNotifyCondition = 90;
constexpr uint32_t kNotifyWait = 91;
constexpr uint32_t kNotifyLink = 265;
constexpr uint32_t kNotifyNumber = 266;
constexpr int32_t kGetLink = 228;
constexpr int32_t kSetLink = 229;
constexpr int32_t kGetNumber = 230;
constexpr int32_t kSetNumber = 231;
constexpr int32_t kSetPalette = 146;
// Condition and run phase of a cue the engine has not described yet.
constexpr uint32_t kUnknownCondition = 3;
constexpr uint32_t kNoPhase = 4;

// Turns a received macro into a question about the same object: type and indexes stay, and the
// values are cleared so that the received answer does not travel back.
CMacro Request(const CMacro& macro, int32_t command)
{
    CMacro request = macro;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

bool Same(const CTime& a, const CTime& b) { return a.Equals(b); }
bool Same(const CCueNumber& a, const CCueNumber& b) { return a.Equals(b); }
bool Same(const std::string& a, const std::string& b) { return a == b; }
bool Same(uint32_t a, uint32_t b) { return a == b; }

} // namespace

// Without a cuelist or a manager the cue does not work on demand, and HoldStreams and LetGoStreams
// then only count.
CPrxCue::CPrxCue(CPrxCuelist* cuelist)
    : m_cuelist(cuelist)
    , m_onDemand(cuelist && cuelist->GetManager() && cuelist->GetManager()->GetStreamsOnDemand())
{
    m_condition = kUnknownCondition;
    m_runPhase = kNoPhase;
}

CPrxCue::~CPrxCue()
{
    // Each stream leaves the list before it is destroyed, so code that runs during its
    // destruction, such as an observer hearing of the release, no longer finds it in the cue.
    while (!m_streams.empty()) {
        std::unique_ptr<CPrxCueStream> last = std::move(m_streams.back());
        m_streams.pop_back();
        last.reset();
    }
    m_action.reset();
}

void CPrxCue::CountPartWatchers(std::ptrdiff_t delta)
{
    // The sum is formed as a signed number so that a negative delta can lower the unsigned count:
    // 3 and -1 give 2. Callers must not take off more than they put on.
    m_partWatchers = static_cast<size_t>(static_cast<std::ptrdiff_t>(m_partWatchers) + delta);
}

void CPrxCue::ReleaseWatchers()
{
    // Goes from the last stream down and stops as soon as no part is watched any more. Observers
    // that are released may let go of the streams in turn, so the index is checked against the
    // size again on each pass.
    for (size_t i = m_streams.size(); i-- > 0 && m_partWatchers > 0;) {
        if (i < m_streams.size() && m_streams[i]->GetWatcherCount() > 0)
            m_streams[i]->ReleaseWatchers();
    }
    // The action tells its own as it goes; it is made again if asked for.
    if (m_action && m_action->GetObserverCount() > 0)
        m_action.reset();
    ReleaseAllObservers();
}

// The action is made on first use, also through a const cue, which is why the const is cast away.
// The result is never null, but asking for it is enough to create it.
CPrxAction* CPrxCue::GetAction() const
{
    if (!m_action)
        m_action = std::make_unique<CPrxAction>(static_cast<CPrxActionCueOwner*>(const_cast<CPrxCue*>(this)));
    return m_action.get();
}

uint32_t CPrxCue::CountStreams() const
{
    return static_cast<uint32_t>(HoldsStreams() ? m_streams.size() : m_records.size());
}

size_t CPrxCue::CountParts() const
{
    // The cue itself counts as 1, then come its streams and their changes: two streams with 3 and
    // 1 changes give 1 + 2 + 4 = 7.
    size_t parts = 1 + CountStreams();
    if (HoldsStreams()) {
        for (const auto& stream : m_streams)
            parts += stream->GetCount();
    } else {
        for (const Records& records : m_records)
            parts += records.size();
    }
    return parts;
}

void CPrxCue::HoldStreams()
{
    // Holds are counted and only the first one builds the proxies, so a second holder finds them
    // ready. Each call needs its own LetGoStreams.
    ++m_holds;
    if (!m_onDemand || m_holds != 1)
        return;
    m_streams.reserve(m_records.size());
    for (Records& records : m_records) {
        // The stream joins the list before it is filled, so IndexOfStream can already find it
        // while Fill runs.
        m_streams.push_back(std::make_unique<CPrxCueStream>(this));
        m_streams.back()->Fill(std::move(records));
    }
    // The records have been moved from. They must go, because RebuildFeatures walks both forms and
    // relies on one of them being empty.
    m_records.clear();
    m_records.shrink_to_fit();
}

void CPrxCue::LetGoStreams()
{
    // A call without a matching hold is ignored, so the count cannot drop below zero.
    if (m_holds == 0)
        return;
    --m_holds;
    if (!m_onDemand || m_holds != 0)
        return;
    // The contents are taken while the proxies still exist but stored in m_records only after the
    // last proxy is gone, so no stream is ever present in both forms.
    std::vector<Records> records;
    records.reserve(m_streams.size());
    for (const auto& stream : m_streams)
        records.push_back(stream->ToRecords());
    // The last first, as the cue's destruction lets them go; each tells its
    // observers of the release.
    while (!m_streams.empty()) {
        std::unique_ptr<CPrxCueStream> last = std::move(m_streams.back());
        m_streams.pop_back();
        last.reset();
    }
    m_streams.shrink_to_fit();
    m_records = std::move(records);
}

// Stream i belongs to target i of the cuelist, so the label comes from there. A missing cuelist or
// target gives a fixed word.
std::string CPrxCue::TargetLabel(uint32_t position) const
{
    const CPrxCueTarget* target = m_cuelist ? m_cuelist->GetTarget(position) : nullptr;
    return target ? target->GetLabel() : std::string("unknown");
}

CMacro CPrxCue::StreamMacro(int32_t command, uint32_t position) const
{
    CMacro macro(EObjectType::CueStream, command);
    macro.SetIndex0(GetCuelistIndex());
    macro.SetIndex1(GetIndex());
    macro.SetIndex2(static_cast<int32_t>(position));
    return macro;
}

// Both forms have to give the same digest for the same contents, or a mere change of form would
// look like a difference from the engine and cause new reads. A position past the end gives the
// digest of an empty builder.
CDigest CPrxCue::StreamDigest(uint32_t position)
{
    if (position >= CountStreams())
        return CDigestBuilder().GetDigest();
    if (HoldsStreams())
        return m_streams[position]->GetDigest();
    CDigestBuilder builder;
    for (const CPrxCueChangeRecord& record : m_records[position])
        builder.AddDigest(record.ComputeDigest());
    return builder.GetDigest();
}

// Hands the visitor attribute, value and palette index from whichever form is present, so the undo
// code below is written once. A position past the end visits nothing.
template <typename F>
void CPrxCue::ForEachChange(uint32_t position, F&& visit) const
{
    if (HoldsStreams()) {
        if (const CPrxCueStream* stream = GetStream(position))
            for (uint32_t c = 0; c < stream->GetCount(); ++c) {
                const CPrxCueChange& change = *stream->GetChange(c);
                visit(change.GetAttribute(), change.GetValue(), change.GetPaletteIndex());
            }
        return;
    }
    if (position < m_records.size())
        for (const CPrxCueChangeRecord& record : m_records[position])
            visit(record.GetAttribute(), record.GetValue(), record.GetPalette());
}

CStreamPreview CPrxCue::PreviewOfStream(uint32_t position) const
{
    CStreamPreview preview;
    if (HoldsStreams()) {
        if (const CPrxCueStream* stream = GetStream(position))
            preview.FromCueStream(*stream);
    } else if (position < m_records.size()) {
        // A list of records does not know its target, so the label is passed along with it.
        preview.FromCueRecords(TargetLabel(position), m_records[position]);
    }
    return preview;
}

// Null past the end, and for every position while the cue has only records, since m_streams is
// empty then.
CPrxCueStream* CPrxCue::GetStream(uint32_t position) const
{
    return position < m_streams.size() ? m_streams[position].get() : nullptr;
}

int32_t CPrxCue::IndexOfStream(const CPrxCueStream* stream) const
{
    // The position is searched for on each call, because streams dropped from the front move the
    // ones behind them.
    for (size_t i = 0; i < m_streams.size(); ++i)
        if (m_streams[i].get() == stream)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CPrxCue::GetIndex() const
{
    return m_cuelist ? m_cuelist->IndexOfCue(this) : -1;
}

int32_t CPrxCue::GetCuelistIndex() const
{
    return m_cuelist ? m_cuelist->GetIndex() : -1;
}

int32_t CPrxCue::GetFeature(uint32_t position) const
{
    return position < m_features.size() ? m_features[position] : CPrxCuelist::kNoFeature;
}

void CPrxCue::Invalidate()
{
    // A cue that is already stale has told its cuelist before, so a run of changes climbs the
    // chain only once.
    if (m_stale)
        return;
    m_stale = true;
    if (m_cuelist)
        m_cuelist->Invalidate();
}

CDigest CPrxCue::ComputeDigest()
{
    // HandleMacro compares this digest with the engine's, so the choice and order of the fields
    // must match what the engine uses; otherwise every comparison would end in a full read. Run
    // phase, number, link and action are not part of it, so equal digests say nothing about them.
    CDigestBuilder builder;
    builder.AddTime(m_position);
    builder.AddTime(m_wait);
    builder.AddTime(m_delay);
    builder.AddTime(m_fadeIn);
    builder.AddTime(m_fadeOut);
    builder.AddInt(static_cast<int32_t>(m_condition));
    builder.AddString(m_label);
    const uint32_t count = CountStreams();
    for (uint32_t s = 0; s < count; ++s)
        builder.AddDigest(StreamDigest(s));
    return builder.GetDigest();
}

void CPrxCue::ObserveStreams(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveStreams(area, set, this);
}

void CPrxCue::ObserveChanges(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveChanges(area, set, this);
}

void CPrxCue::RebuildFeatures()
{
    m_features.clear();
    // Each feature is listed once, where it first appears: 4, 7, 4 gives 4, 7.
    auto add = [this](int32_t feature) {
        if (std::find(m_features.begin(), m_features.end(), feature) == m_features.end())
            m_features.push_back(feature);
    };
    for (const auto& stream : m_streams)
        for (int32_t feature : stream->FeatureList())
            add(feature);
    // A record's features in the order a stream proxy would list them.
    for (const Records& records : m_records)
        for (const CPrxCueChangeRecord& record : records)
            if (static_cast<int32_t>(record.GetAttribute()) != CPrxCuelist::kNoFeature)
                add(static_cast<int32_t>(record.GetAttribute()));
    // The cue's own list is finished before the cuelist rebuilds its own.
    if (m_cuelist)
        m_cuelist->RebuildFeatures();
    Notify(NOTIFY_POSITION);
}

void CPrxCue::Send(const CMacroBatch& batch)
{
    // An empty batch is not sent, so callers may fill one conditionally and pass it on without a
    // check.
    if (m_cuelist && batch.GetCount() > 0)
        m_cuelist->Send(batch);
}

void CPrxCue::Send(CMacroBatch&& batch)
{
    if (m_cuelist && batch.GetCount() > 0)
        m_cuelist->Send(std::move(batch));
}

void CPrxCue::SendReads(const CMacro& first, int index, uint32_t count)
{
    if (m_cuelist)
        m_cuelist->SendReads(first, index, count);
}

void CPrxCue::SendRequests(CMacroBatch&& requests)
{
    if (m_cuelist)
        m_cuelist->SendRequests(std::move(requests));
}

void CPrxCue::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::Cue:
        HandleMacro(macro);
        break;
    case EObjectType::CueStream:
    case EObjectType::CueChange:
        // Without proxies the records take stream and change macros alike. With them index 2 picks
        // the stream, and a macro for a position the cue does not have is dropped.
        if (!HoldsStreams())
            HandleRecordMacro(macro);
        else if (macro.GetIndex2() >= 0)
            if (CPrxCueStream* stream = GetStream(static_cast<uint32_t>(macro.GetIndex2())))
                stream->OnMacro(macro);
        break;
    case EObjectType::CueAction:
    case EObjectType::CueActionTask:
        // Creates the action when there is none yet, so an answer that arrives early still has a
        // place to go.
        GetAction()->Receive(macro);
        break;
    default:
        break;
    }
}

template <typename T>
void CPrxCue::Store(T& field, const T& value, uint32_t notification)
{
    // Repeated answers stay silent, so a full read of the cue notifies only for the fields that
    // really differ.
    if (Same(field, value))
        return;
    field = value;
    Notify(notification);
}

void CPrxCue::HandleMacro(const CMacro& macro)
{
    CMacroBatch requests;
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        // Stays -1 for the two notifications that call for no read, and then nothing is requested.
        int32_t one = -1;
        switch (value.GetUnsigned()) {
        case NOTIFY_MODIFIED:
        case NOTIFY_RELEASE:
            break;
        case NOTIFY_LIST: one = ECommand::GetCount; break;
        case NOTIFY_STATE: one = ECommand::GetState; break;
        case NOTIFY_FADE_IN: one = ECommand::GetFadeIn; break;
        case NOTIFY_FADE_OUT: one = ECommand::GetFadeOut; break;
        case NOTIFY_DELAY: one = ECommand::GetDelay; break;
        case kNotifyCondition: one = ECommand::GetCondition; break;
        case kNotifyWait: one = ECommand::GetWait; break;
        case NOTIFY_POSITION: one = ECommand::GetPosition; break;
        case NOTIFY_LABEL: one = ECommand::GetLabel; break;
        default:
            // One request: the engine answers every read of the cue and the
            // count of its tasks, as if each were asked alone.
            one = ECommand::ccGetInitialInfo;
            break;
        }
        if (one >= 0)
            requests.Add(Request(macro, one));
        break;
    }
    case ECommand::GetLabel:
        Store(m_label, value.GetString(), NOTIFY_LABEL);
        break;
    case ECommand::GetState:
        Store(m_runPhase, value.GetUnsigned(), NOTIFY_STATE);
        break;
    case ECommand::GetCondition:
        Store(m_condition, value.GetUnsigned(), kNotifyCondition);
        break;
    case ECommand::GetPosition:
        Store(m_position, value.GetClockTime(), NOTIFY_POSITION);
        break;
    case ECommand::GetWait:
        Store(m_wait, value.GetClockTime(), kNotifyWait);
        break;
    case ECommand::GetDelay:
        Store(m_delay, value.GetClockTime(), NOTIFY_DELAY);
        break;
    case ECommand::GetFadeIn:
        Store(m_fadeIn, value.GetClockTime(), NOTIFY_FADE_IN);
        break;
    case ECommand::GetFadeOut:
        Store(m_fadeOut, value.GetClockTime(), NOTIFY_FADE_OUT);
        break;
    case kGetLink:
        Store(m_link, value.GetCueNumber(), kNotifyLink);
        break;
    case kGetNumber:
        Store(m_number, value.GetCueNumber(), kNotifyNumber);
        break;
    case ECommand::GetCount: {
        // Taken before Resize, since afterwards the old number can no longer be told.
        const uint32_t before = CountStreams();
        Resize(value.GetUnsigned(), requests);
        // The streams it kept compare their digests with the engine's; new
        // ones (behind them) have nothing to compare and ask for their
        // count at once.
        const uint32_t kept = std::min(before, CountStreams());
        // SendReads gets the first request, the index that runs and the number of positions. Going
        // from 3 streams to 5 keeps 3, so positions 0 to 2 ask for digests and 3 and 4 for counts.
        // Going from 5 to 2 keeps 2 and leaves 0 for the second call.
        CMacro ask = Request(macro, ECommand::ccDigest);
        ask.SetObjectType(EObjectType::CueStream);
        ask.SetIndex2(0);
        SendReads(ask, 2, kept);
        ask.SetCommand(ECommand::GetCount);
        ask.SetIndex2(static_cast<int32_t>(kept));
        SendReads(ask, 2, CountStreams() - kept);
        break;
    }
    case ECommand::ccDigest:
        // Equal digests end the exchange with no further read. Otherwise the cue behaves as if the
        // engine had sent a general notification and asks for its initial info; the nested call
        // only sends that request, so it goes no deeper.
        if (!value.GetDigest().Equals(GetDigest())) {
            CMacro again = Request(macro, ECommand::Notify);
            again.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
            HandleMacro(again);
        }
        break;
    default:
        break;
    }
    SendRequests(std::move(requests));
}

void CPrxCue::HandleRecordMacro(const CMacro& macro)
{
    // An answer may concern a stream that has been dropped since the question was sent, so the
    // position is checked before the records are touched.
    if (macro.GetIndex2() < 0 || static_cast<size_t>(macro.GetIndex2()) >= m_records.size())
        return;
    const auto position = static_cast<uint32_t>(macro.GetIndex2());
    Records& records = m_records[position];
    CMacroBatch requests;
    if (macro.GetObjectType() == EObjectType::CueChange) {
        if (macro.GetIndex3() < 0 || static_cast<size_t>(macro.GetIndex3()) >= records.size())
            return;
        bool attribute = false;
        // Receive tells whether the record changed and, through its last argument, whether the
        // attribute did. The feature list depends on attributes alone, so it is rebuilt only in
        // the second case.
        if (records[static_cast<size_t>(macro.GetIndex3())].Receive(macro, requests, attribute)) {
            Invalidate();
            if (attribute)
                RebuildFeatures();
        }
        SendRequests(std::move(requests));
        return;
    }
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        if (value.GetUnsigned() != NOTIFY_MODIFIED && value.GetUnsigned() != NOTIFY_RELEASE)
            requests.Add(Request(macro, ECommand::GetCount));
        break;
    case ECommand::GetCount: {
        // Fewer changes take records from the front, as a stream proxy
        // drops its change proxies.
        const uint32_t count = value.GetUnsigned();
        const size_t before = records.size();
        const bool changed = records.size() != count;
        // Going from 5 records to 3, the first 2 are erased and the old 2, 3 and 4 become 0, 1 and
        // 2. The digest reads below then find those that do not match their new place.
        if (records.size() > count)
            records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() - count));
        // After the erase this can only lengthen the list; on its own it would cut from the back.
        records.resize(count);
        const auto kept = static_cast<uint32_t>(std::min(before, records.size()));
        CMacro ask = Request(macro, ECommand::ccDigest);
        ask.SetObjectType(EObjectType::CueChange);
        ask.SetIndex3(0);
        SendReads(ask, 3, kept);
        // New records have nothing to compare, so they skip the digest and ask for their contents
        // directly.
        ask.SetCommand(ECommand::ccGetInitialInfo);
        ask.SetIndex3(static_cast<int32_t>(kept));
        SendReads(ask, 3, count - kept);
        if (changed) {
            Invalidate();
            RebuildFeatures();
        }
        break;
    }
    case ECommand::ccDigest:
        // The count answer makes each kept record compare its own digest, so a difference is
        // narrowed down from cue to stream to change and only the differing changes are read
        // again.
        if (!value.GetDigest().Equals(StreamDigest(position)))
            requests.Add(Request(macro, ECommand::GetCount));
        break;
    default:
        break;
    }
    SendRequests(std::move(requests));
}

void CPrxCue::Resize(uint32_t count, CMacroBatch&)
{
    if (!HoldsStreams()) {
        const bool changed = m_records.size() != count;
        if (m_records.size() > count)
            m_records.erase(m_records.begin(),
                            m_records.begin() + static_cast<std::ptrdiff_t>(m_records.size() - count));
        m_records.resize(count);
        if (changed) {
            // The features are rebuilt before the list notification, so an observer that reads
            // them on hearing it gets the new ones.
            RebuildFeatures();
            Notify(NOTIFY_LIST);
        }
        return;
    }
    // Streams go from the front here as records do above, so the kept contents stand at the same
    // positions in either form.
    bool changed = DropFront(m_streams, count);
    m_streams.reserve(count);
    while (m_streams.size() < count) {
        // New streams go behind the kept ones; the count handling in HandleMacro relies on that
        // when it splits the positions into kept and new.
        m_streams.push_back(std::make_unique<CPrxCueStream>(this));
        changed = true;
    }
    if (changed) {
        RebuildFeatures();
        Notify(NOTIFY_LIST);
    }
}

CMacro CPrxCue::MakeMacro(int32_t command) const
{
    CMacro macro(EObjectType::Cue, command);
    // The address is looked up for each macro, because the cue's index changes as cues come and go
    // before it. Without a cuelist both indexes are -1.
    macro.SetIndex0(GetCuelistIndex());
    macro.SetIndex1(GetIndex());
    return macro;
}

void CPrxCue::SendEdit(int32_t command, const CArgument& value, const CArgument& present)
{
    if (!m_cuelist)
        return;
    CMacro forward = MakeMacro(command);
    // The undo starts as a copy of the forward macro, so both have the same address and command
    // and differ only in the value. Callers pass the mirrored field as the present value.
    CMacro undo = forward;
    forward.SetValue(value);
    undo.SetValue(present);
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(undo);
    Send(batch);
}

void CPrxCue::SetLabel(const std::string& label)
{
    SendEdit(ECommand::SetLabel, CArgument::CArgumentOfString(label), CArgument::CArgumentOfString(m_label));
}

void CPrxCue::SetCondition(uint32_t condition)
{
    // Choosing the present condition again sends nothing, so it leaves no undo step that would do
    // nothing.
    if (condition == m_condition)
        return;
    SendEdit(ECommand::SetCondition, CArgument::CArgumentOfCueCondition(condition),
             CArgument::CArgumentOfCueCondition(m_condition));
}

void CPrxCue::SetWait(const CTime& time)
{
    if (time.Equals(m_wait))
        return;
    SendEdit(ECommand::SetWait, CArgument::CArgumentOfTime(time), CArgument::CArgumentOfTime(m_wait));
}

void CPrxCue::SetDelay(const CTime& time)
{
    if (time.Equals(m_delay))
        return;
    SendEdit(ECommand::SetDelay, CArgument::CArgumentOfTime(time), CArgument::CArgumentOfTime(m_delay));
}

void CPrxCue::SetFadeIn(const CTime& time)
{
    SendEdit(ECommand::SetFadeIn, CArgument::CArgumentOfTime(time), CArgument::CArgumentOfTime(m_fadeIn));
}

void CPrxCue::SetFadeOut(const CTime& time)
{
    SendEdit(ECommand::SetFadeOut, CArgument::CArgumentOfTime(time), CArgument::CArgumentOfTime(m_fadeOut));
}

void CPrxCue::SetLink(const CCueNumber& link)
{
    SendEdit(kSetLink, CArgument::CArgumentOfCueNumber(link), CArgument::CArgumentOfCueNumber(m_link));
}

void CPrxCue::AddAttribute(uint32_t feature)
{
    if (!m_cuelist)
        return;
    CMacroBatch batch;
    CMacro forward = MakeMacro(ECommand::AddAttribute);
    forward.SetValue(CArgument::CArgumentOfUnsigned(feature));
    batch.Add(forward);
    CMacro undo = MakeMacro(ECommand::RemoveAttribute);
    undo.SetValue(CArgument::CArgumentOfUnsigned(feature));
    // This must stand before the restores in the undo list, or it would take the restored changes
    // away again.
    batch.AddUndo(undo);
    // The engine adds a change only to the streams without one; the undo
    // removes the feature from every stream and gives those that held it
    // their change back.
    AppendHeldChanges(feature, batch);
    Send(batch);
}

void CPrxCue::AppendHeldChanges(uint32_t feature, CMacroBatch& batch) const
{
    // Writes undo macros only, taken from the mirror as it stands, so it has to run before the
    // engine's answer to the edit arrives.
    const uint32_t streams = CountStreams();
    for (uint32_t s = 0; s < streams; ++s) {
        uint32_t count = 0;
        bool held = false;
        CArgument value;
        int32_t paletteIndex = -1;
        ForEachChange(s, [&](uint32_t attribute, const CArgument& changeValue, int32_t changePalette) {
            // Counting goes on after the first match, because the place worked out below needs the
            // number of all changes.
            ++count;
            if (held || attribute != feature)
                return;
            held = true;
            value = changeValue;
            paletteIndex = changePalette;
        });
        if (!held)
            continue;
        // The first change of the feature goes; a later one of the same
        // feature stays and moves up.
        const uint32_t place = count - 1;
        CMacro add = StreamMacro(ECommand::Add, s);
        add.SetValue(CArgument::CArgumentOfUnsigned(feature));
        add.SetValue2(value);
        batch.AddUndo(add);
        // The add carries only attribute and value, so a palette needs a macro of its own,
        // addressed to the change just added back.
        if (paletteIndex != -1) {
            CMacro palette = StreamMacro(kSetPalette, s);
            palette.SetObjectType(EObjectType::CueChange);
            palette.SetIndex3(static_cast<int32_t>(place));
            palette.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(paletteIndex)));
            batch.AddUndo(palette);
        }
    }
}

void CPrxCue::AppendChangeEdits(uint32_t feature, const std::vector<SChangeEdit>& edits, CMacroBatch& batch) const
{
    // Edits go to the first change of the feature in each stream, and a stream without one may get
    // a new change. Whether any was added decides the form of the undo. The batch is only filled
    // here; sending it is left to the caller.
    bool added = false;
    std::vector<const CPrxCueChange*> edited;
    for (const SChangeEdit& edit : edits) {
        if (!edit.stream)
            continue;
        if (const CPrxCueChange* change = edit.stream->FindChange(static_cast<int32_t>(feature))) {
            // Several edits may lead to the same change. Once one of them has been taken, later
            // ones are skipped, so the change is also restored only once.
            if (std::find(edited.begin(), edited.end(), change) != edited.end())
                continue;
            if (edit.byPalette ? change->AppendPaletteIndex(edit.palette, batch)
                               : change->AppendValue(edit.value, batch))
                edited.push_back(change);
        } else if (!edit.byPalette || edit.palette != -1) {
            // Reached for a value edit or for a real palette. Taking the palette away (-1) where
            // there is no change needs nothing.
            edit.stream->AppendAddChange(static_cast<int32_t>(feature), edit.value, edit.byPalette ? edit.palette : -1,
                                         batch);
            added = true;
        }
    }
    if (!added) {
        // With nothing added, each edited change restores itself and the other streams stay out of
        // the undo.
        for (const CPrxCueChange* change : edited)
            change->AppendRestore(batch);
        return;
    }
    // A new change goes with the feature; every stream that held one gets
    // it back as it stands now.
    CMacro remove = MakeMacro(ECommand::RemoveAttribute);
    remove.SetValue(CArgument::CArgumentOfUnsigned(feature));
    batch.AddUndo(remove);
    // The edited changes need no restore of their own here: the removal takes them as well, and
    // their old value and palette come back with these macros.
    AppendHeldChanges(feature, batch);
}

// Unlike in AddAttribute, the undo starts with no removal, because the forward command has already
// taken the feature out.
void CPrxCue::RemoveAttribute(uint32_t feature)
{
    if (!m_cuelist)
        return;
    CMacroBatch batch;
    CMacro forward = MakeMacro(ECommand::RemoveAttribute);
    forward.SetValue(CArgument::CArgumentOfUnsigned(feature));
    batch.Add(forward);
    // Each stream that held the feature gets its change back, appended,
    // with its value or palette.
    AppendHeldChanges(feature, batch);
    Send(batch);
}

void CPrxCue::WriteStreamRestore(CMacroBatch& batch, uint32_t position, int32_t newPosition) const
{
    if (position >= CountStreams())
        return;
    // The change macros name their stream by target label, so they do not depend on where it will
    // stand. Only the palette macros need newPosition, the stream's position at the time the undo
    // runs.
    const std::string label = TargetLabel(position);
    // The engine finds or appends the change of each attribute, so a
    // change lands where the first of its attribute stands.
    std::vector<uint32_t> placed;
    ForEachChange(position, [&](uint32_t attribute, const CArgument& value, int32_t paletteIndex) {
        CMacro macro = MakeMacro(ECommand::ccAddChange);
        macro.SetIndex2(static_cast<int32_t>(attribute));
        macro.SetValue(CArgument::CArgumentOfString(label));
        macro.SetValue2(value);
        batch.AddUndo(macro);
        // The attributes 4, 7, 4 get the places 0, 1 and 0: the second 4 finds the change the
        // first one made, so its palette must go to place 0 too. Counting the macros instead would
        // give 2, where no change stands.
        auto at = std::find(placed.begin(), placed.end(), attribute);
        const auto place = static_cast<int32_t>(at - placed.begin());
        if (at == placed.end())
            placed.push_back(attribute);
        if (paletteIndex != -1) {
            CMacro palette = MakeMacro(kSetPalette);
            palette.SetObjectType(EObjectType::CueChange);
            palette.SetIndex2(newPosition);
            palette.SetIndex3(place);
            palette.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(paletteIndex)));
            batch.AddUndo(palette);
        }
    });
}

// Every macro carries the cue's present index, so this must run while the cue is still in its
// cuelist, and the caller has to put whatever creates the cue again earlier in the undo. Position
// and run phase are not written.
void CPrxCue::WriteRestore(CMacroBatch& batch) const
{
    auto add = [&](int32_t command, const CArgument& value) {
        CMacro macro = MakeMacro(command);
        macro.SetValue(value);
        batch.AddUndo(macro);
    };
    add(ECommand::SetCondition, CArgument::CArgumentOfCueCondition(m_condition));
    add(ECommand::SetWait, CArgument::CArgumentOfTime(m_wait));
    add(ECommand::SetDelay, CArgument::CArgumentOfTime(m_delay));
    add(ECommand::SetFadeIn, CArgument::CArgumentOfTime(m_fadeIn));
    add(ECommand::SetFadeOut, CArgument::CArgumentOfTime(m_fadeOut));
    add(ECommand::SetLabel, CArgument::CArgumentOfString(m_label));
    // The number comes back here, unlike in a pasted copy, because the restored cue has to be the
    // same one as before.
    add(kSetNumber, CArgument::CArgumentOfCueNumber(m_number));
    add(kSetLink, CArgument::CArgumentOfCueNumber(m_link));
    const uint32_t streams = CountStreams();
    for (uint32_t s = 0; s < streams; ++s)
        WriteStreamRestore(batch, s, static_cast<int32_t>(s));
    GetAction()->AddRestoreMacros(batch);
}
