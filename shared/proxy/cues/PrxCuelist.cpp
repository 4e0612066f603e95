/*
 * Keeps a local mirror of one engine cuelist in step with the engine and turns edits into macro
 * batches. Incoming macros enter at OnMacro, which hands them to a cue, a target or HandleMacro.
 * There a notification of a changed setting becomes a read request, and the answer to that read
 * updates the cached field and tells the observers. Edits run the other way: they address the
 * cuelist by its present index, take their undo values from the cache and leave through the
 * manager. Cue and target positions are worked out at the time of use, because a count answer can
 * shift them.
 */
#include "proxy/cues/PrxCuelist.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/WatchSetFill.h"
#include "proxy/cues/PrxClipCue.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueTarget.h"
#include "utils/argument/Argument.h"
#include "utils/memory/DropFront.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>

namespace {

// These are passed to Notify beside the NOTIFY_ constants, so observers tell them apart by number.
// The release time number is also matched against incoming notifications in HandleMacro; the other
// two serve outgoing ones.
constexpr uint32_t kNotifyPrecedence = 83;
constexpr uint32_t kNotifyRepeat = 291;
constexpr uint32_t kNotifyReleaseTime = 196;

// Works on a copy of the incoming macro, so the read goes to the same object and indexes the
// notification came from. The values are cleared because the notification number in them is no
// part of the read.
CMacro Request(const CMacro& macro, int32_t command)
{
    CMacro request = macro;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

// Store compares through these overloads, so a field of a new type needs one here that matches its
// type. CTime goes through its own Equals.
bool Same(const CTime& a, const CTime& b) { return a.Equals(b); }
bool Same(const std::string& a, const std::string& b) { return a == b; }
bool Same(uint32_t a, uint32_t b) { return a == b; }
bool Same(int32_t a, int32_t b) { return a == b; }
bool Same(bool a, bool b) { return a == b; }

CArgument Number(uint32_t number) { return CArgument::CArgumentOfUnsigned(number); }
CArgument Text(const std::string& text) { return CArgument::CArgumentOfString(text); }

} // namespace

// The manager is not owned and may be null: the mirror then still takes macros, but sends nothing.
CPrxCuelist::CPrxCuelist(CPrxCueManager* manager, int32_t objectType)
    : m_manager(manager)
    , m_objectType(objectType)
{
}

CPrxCuelist::~CPrxCuelist()
{
    // Each proxy leaves the vector before it is destroyed, so code that runs during its
    // destruction and looks through the list no longer finds it there. A plain clear() would not
    // promise that, nor the order from last to first.
    while (!m_cues.empty()) {
        std::unique_ptr<CPrxCue> last = std::move(m_cues.back());
        m_cues.pop_back();
        last.reset();
    }
    while (!m_targets.empty()) {
        std::unique_ptr<CPrxCueTarget> last = std::move(m_targets.back());
        m_targets.pop_back();
        last.reset();
    }
}

int32_t CPrxCuelist::GetIndex() const
{
    // A cuelist of another object type is not looked up in the manager. Macros made for it by
    // MakeMacro carry index -1.
    if (!m_manager || m_objectType != EObjectType::CueList)
        return -1;
    return m_manager->IndexOf(this);
}

CPrxCue* CPrxCuelist::GetCue(uint32_t position) const
{
    return position < m_cues.size() ? m_cues[position].get() : nullptr;
}

int32_t CPrxCuelist::IndexOfCue(const CPrxCue* cue) const
{
    for (size_t i = 0; i < m_cues.size(); ++i)
        if (m_cues[i].get() == cue)
            return static_cast<int32_t>(i);
    return -1;
}

CPrxCueTarget* CPrxCuelist::GetTarget(uint32_t position) const
{
    return position < m_targets.size() ? m_targets[position].get() : nullptr;
}

int32_t CPrxCuelist::IndexOfTarget(const CPrxCueTarget* target) const
{
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].get() == target)
            return static_cast<int32_t>(i);
    return -1;
}

std::string CPrxCuelist::GetLabelAt(uint32_t index) const
{
    const CPrxCue* cue = GetCue(index);
    return cue ? cue->GetLabel() : std::string();
}

// The first match in cue order wins when several cues share a label, and null means that no cue
// has it. Labels must agree in length as well as in letters, ignoring case.
CLabelledObject* CPrxCuelist::FindLabelled(const std::string& label) const
{
    for (const auto& cue : m_cues)
        if (cue->GetLabel().size() == label.size() && CompareNoCase(cue->GetLabel(), label) == 0)
            return cue.get();
    return nullptr;
}

int32_t CPrxCuelist::GetFeature(uint32_t position) const
{
    return position < m_features.size() ? m_features[position] : kNoFeature;
}

// Features keep the order of their first appearance: cues with the lists 3, 5 and 5, 2 give 3, 5,
// 2. Observers are told on each call, also when the result equals the previous list.
void CPrxCuelist::RebuildFeatures()
{
    m_features.clear();
    for (const auto& cue : m_cues)
        for (int32_t feature : cue->FeatureList())
            if (std::find(m_features.begin(), m_features.end(), feature) == m_features.end())
                m_features.push_back(feature);
    Notify(NOTIFY_POSITION);
}

void CPrxCuelist::ObserveCues(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveCues(area, set, this);
}

void CPrxCuelist::ObserveTargets(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveTargets(area, set, this);
}

// The check for an empty batch lets an edit that found nothing to do, such as RemoveTargets with
// targets of other cuelists, end here without a check of its own.
void CPrxCuelist::Send(const CMacroBatch& batch)
{
    if (m_manager && batch.GetCount() > 0)
        m_manager->Send(batch);
}

void CPrxCuelist::Send(CMacroBatch&& batch)
{
    if (m_manager && batch.GetCount() > 0)
        m_manager->Send(std::move(batch));
}

void CPrxCuelist::SendReads(const CMacro& first, int index, uint32_t count)
{
    if (m_manager)
        m_manager->SendReads(first, index, count);
}

void CPrxCuelist::SendRequests(CMacroBatch&& requests)
{
    if (m_manager)
        m_manager->SendRequests(std::move(requests));
}

void CPrxCuelist::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::CueList:
        HandleMacro(macro);
        break;
    case EObjectType::CueTarget:
        // A negative index is refused before the cast, which would turn it into a huge position. A
        // macro for a target the mirror does not hold yet is dropped; the reads sent by
        // ResizeTargets fetch the contents once the target exists.
        if (macro.GetIndex1() >= 0)
            if (CPrxCueTarget* target = GetTarget(static_cast<uint32_t>(macro.GetIndex1())))
                target->OnMacro(macro);
        break;
    // Streams, changes and actions have no routing of their own here: the cue at index 1 gets the
    // whole macro and sorts out the deeper indexes.
    case EObjectType::Cue:
    case EObjectType::CueStream:
    case EObjectType::CueChange:
    case EObjectType::CueAction:
    case EObjectType::CueActionTask:
        if (macro.GetIndex1() >= 0)
            if (CPrxCue* cue = GetCue(static_cast<uint32_t>(macro.GetIndex1())))
                cue->OnMacro(macro);
        break;
    default:
        break;
    }
}

// The field is written before the observers are told, so one that reads the getter from its
// callback sees the new value. An answer equal to the cached value stays silent, which keeps
// repeated full reads from waking the observers.
template <typename T>
void CPrxCuelist::Store(T& field, const T& value, uint32_t notification)
{
    if (Same(field, value))
        return;
    field = value;
    Notify(notification);
}

// Handles both halves of an exchange. A Notify carries the number of what changed and leads to a
// read; a macro with a read command is the engine's answer and carries the new value. For example,
// NOTIFY_STATE leads to a GetState request, and the GetState answer is stored and passed on as
// NOTIFY_STATE.
void CPrxCuelist::HandleMacro(const CMacro& macro)
{
    CMacroBatch requests;
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        // Stays -1 for the notifications that need no read, and the test after the switch then
        // adds no request.
        int32_t one = -1;
        switch (value.GetUnsigned()) {
        case NOTIFY_MODIFIED:
            break;
        // Goes straight on to this cuelist's observers; there is no value to fetch.
        case NOTIFY_RELEASE:
            Notify(NOTIFY_RELEASE);
            break;
        case NOTIFY_LIST: one = ECommand::GetCount; break;
        case NOTIFY_STATE: one = ECommand::GetState; break;
        case NOTIFY_TARGET: one = ECommand::GetCountTarget; break;
        case NOTIFY_INDEX: one = ECommand::ccGetIndex; break;
        case NOTIFY_CHASE: one = ECommand::ccGetChase; break;
        case NOTIFY_TEMPO_DIVIDER: one = ECommand::ccGetTempoDivider; break;
        case kNotifyReleaseTime: one = ECommand::ccGetReleaseTime; break;
        case NOTIFY_LABEL: one = ECommand::GetLabel; break;
        // Repeat and precedence have no case above, so a change of either is caught here by
        // reading everything. A new setting can rely on this as well, as long as its answer has a
        // case below.
        default:
            // One request: the engine answers each of the cuelist's reads
            // as if asked alone.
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
    case ECommand::ccGetReleaseTime:
        Store(m_releaseTime, value.GetClockTime(), kNotifyReleaseTime);
        break;
    case ECommand::GetState:
        Store(m_state, value.GetPlayState(), NOTIFY_STATE);
        break;
    case ECommand::ccGetIndex:
        // The cast is needed for Store to compile: its field and value must have the same type,
        // and the field is signed.
        Store(m_currentIndex, static_cast<int32_t>(value.GetUnsigned()), NOTIFY_INDEX);
        break;
    case ECommand::ccGetChase:
        Store(m_chase, value.GetBool(), NOTIFY_CHASE);
        break;
    case ECommand::ccGetTempoDivider:
        Store(m_tempoDivider, value.GetUnsigned(), NOTIFY_TEMPO_DIVIDER);
        break;
    case ECommand::ccGetRepeat:
        Store(m_repeat, value.GetUnsigned(), kNotifyRepeat);
        break;
    case ECommand::ccGetPrecedence:
        Store(m_precedence, value.GetUnsigned(), kNotifyPrecedence);
        break;
    case ECommand::GetCount:
        ResizeCues(value.GetUnsigned(), requests);
        break;
    case ECommand::GetCountTarget: {
        ResizeTargets(value.GetUnsigned(), requests);
        break;
    }
    default:
        break;
    }
    SendRequests(std::move(requests));
}

// Walks backwards and checks the size again on each round, because an observer that hears of the
// release may cause the list to shrink. With five cues cut to two during the call for position 4,
// positions 3 and 2 are skipped and the walk goes on at 1.
void CPrxCuelist::ReleaseWatchers()
{
    for (size_t i = m_cues.size(); i-- > 0;) {
        if (i >= m_cues.size())
            continue;
        CPrxCue& cue = *m_cues[i];
        if (cue.GetObserverCount() > 0 || cue.GetPartWatcherCount() > 0)
            cue.ReleaseWatchers();
    }
}

std::vector<std::unique_ptr<CPrxCue>> CPrxCuelist::TakeCues()
{
    // The member list is emptied before the cues are told to leave, so a lookup made meanwhile
    // finds no cue that is already on its way out.
    std::vector<std::unique_ptr<CPrxCue>> cues = std::move(m_cues);
    m_cues.clear();
    for (auto& cue : cues)
        cue->LeaveCuelist();
    return cues;
}

// Brings the number of cue proxies to the engine's count. With five cues and a count of three, the
// proxies at 0 and 1 go and those at 2 to 4 move to 0 to 2; with a count of seven, two empty ones
// are appended. Which proxy survives does not matter for the contents, since each reads itself
// again at its new position.
void CPrxCuelist::ResizeCues(uint32_t count, CMacroBatch&)
{
    bool changed = false;
    if (m_cues.size() > count) {
        // The cues in front of the last `count` go: their watchers hear of
        // it now, first to last, and the manager frees them a few a frame.
        const auto drop = static_cast<std::ptrdiff_t>(m_cues.size() - count);
        // The cues are moved out and the list is shortened before anybody is told, so watchers
        // that look at the cuelist find its new size.
        std::vector<std::unique_ptr<CPrxCue>> dropped(std::make_move_iterator(m_cues.begin()),
                                                      std::make_move_iterator(m_cues.begin() + drop));
        m_cues.erase(m_cues.begin(), m_cues.begin() + drop);
        // Two separate loops: every dropped cue tells its watchers before the first one is cut off
        // from the cuelist.
        for (auto& cue : dropped)
            cue->ReleaseWatchers();
        for (auto& cue : dropped)
            cue->LeaveCuelist();
        // Without a manager the dropped cues are freed at the end of this block.
        if (m_manager)
            m_manager->KeepDropped(std::move(dropped));
        changed = true;
    }
    m_cues.reserve(count);
    while (m_cues.size() < count) {
        m_cues.push_back(std::make_unique<CPrxCue>(this));
        changed = true;
    }
    // The observers are told after the list has its final size. New cues are still empty here, so
    // the features cover what the surviving cues hold until the answers arrive.
    if (changed) {
        Notify(NOTIFY_LIST);
        RebuildFeatures();
    }
    // Every cue, old or new, reads itself again at its position: one
    // request each, all in one run.
    CMacro ask(EObjectType::Cue, ECommand::ccGetInitialInfo);
    ask.SetIndex0(GetIndex());
    ask.SetIndex1(0);
    SendReads(ask, 1, static_cast<uint32_t>(m_cues.size()));
}

// Follows the same pattern as ResizeCues, but each target is asked for its digest instead of its
// full contents. The reads go out even when the number of targets stays the same, while observers
// hear of the list only when it changed.
void CPrxCuelist::ResizeTargets(uint32_t count, CMacroBatch&)
{
    bool changed = DropFront(m_targets, count);
    m_targets.reserve(count);
    while (m_targets.size() < count) {
        m_targets.push_back(std::make_unique<CPrxCueTarget>(this));
        changed = true;
    }
    CMacro ask(EObjectType::CueTarget, ECommand::ccDigest);
    ask.SetIndex0(GetIndex());
    ask.SetIndex1(0);
    if (changed)
        Notify(NOTIFY_TARGET);
    SendReads(ask, 1, static_cast<uint32_t>(m_targets.size()));
}

CMacro CPrxCuelist::MakeMacro(int32_t command) const
{
    CMacro macro(EObjectType::CueList, command);
    macro.SetIndex0(GetIndex());
    return macro;
}

// The common end of the edits that have one forward and one undo macro. An edit with nothing to
// compare against passes true for differs.
void CPrxCuelist::SendSetting(int32_t, bool differs, const CMacro& forward, const CMacro& undo)
{
    if (!differs || !m_manager)
        return;
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(undo);
    Send(batch);
}

// The undo macro is copied before the value is set, so both address the same cuelist and differ in
// the value alone. The other setters follow the same pattern. A label is sent even when it equals
// the cached one.
void CPrxCuelist::SetLabel(const std::string& label)
{
    CMacro forward = MakeMacro(ECommand::SetLabel);
    CMacro undo = forward;
    forward.SetValue(Text(label));
    undo.SetValue(Text(m_label));
    SendSetting(ECommand::SetLabel, true, forward, undo);
}

void CPrxCuelist::SetRepeat(uint32_t mode)
{
    CMacro forward = MakeMacro(ECommand::ccSetRepeat);
    CMacro undo = forward;
    forward.SetValue(Number(mode));
    undo.SetValue(Number(m_repeat));
    SendSetting(ECommand::ccSetRepeat, mode != m_repeat, forward, undo);
}

void CPrxCuelist::SetPrecedence(uint32_t precedence)
{
    CMacro forward = MakeMacro(ECommand::ccSetPrecedence);
    CMacro undo = forward;
    forward.SetValue(Number(precedence));
    undo.SetValue(Number(m_precedence));
    SendSetting(ECommand::ccSetPrecedence, precedence != m_precedence, forward, undo);
}

void CPrxCuelist::SetChase(bool chase)
{
    CMacro forward = MakeMacro(ECommand::ccSetChase);
    CMacro undo = forward;
    forward.SetValue(CArgument::CArgumentOfBool(chase));
    undo.SetValue(CArgument::CArgumentOfBool(m_chase));
    SendSetting(ECommand::ccSetChase, chase != m_chase, forward, undo);
}

void CPrxCuelist::SetReleaseTime(const CTime& time)
{
    CMacro forward = MakeMacro(ECommand::ccSetReleaseTime);
    CMacro undo = forward;
    forward.SetValue(CArgument::CArgumentOfTime(time));
    undo.SetValue(CArgument::CArgumentOfTime(m_releaseTime));
    SendSetting(ECommand::ccSetReleaseTime, time.Differs(m_releaseTime), forward, undo);
}

void CPrxCuelist::AddTarget(const std::string& label)
{
    CMacro forward = MakeMacro(ECommand::AddTarget);
    forward.SetValue(Text(label));
    CMacro undo = MakeMacro(ECommand::RemoveTarget);
    undo.SetValue(Text(label));
    SendSetting(ECommand::AddTarget, true, forward, undo);
}

// Duplicates and targets not found here are skipped. Removal goes by label, so the removals need
// no particular order, and the undo brings the targets back in the order the caller listed them.
void CPrxCuelist::RemoveTargets(const std::vector<CPrxCueTarget*>& targets)
{
    if (!m_manager)
        return;
    std::vector<int32_t> positions;
    for (CPrxCueTarget* target : targets) {
        const int32_t position = IndexOfTarget(target);
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    CMacroBatch batch;
    for (int32_t position : positions) {
        CMacro forward = MakeMacro(ECommand::RemoveTarget);
        forward.SetValue(Text(m_targets[static_cast<size_t>(position)]->GetLabel()));
        batch.Add(forward);
    }
    // Each target comes back behind the others, and every cue's stream of
    // it gets its changes again.
    auto back = static_cast<int32_t>(m_targets.size() - positions.size());
    for (int32_t position : positions) {
        CMacro undo = MakeMacro(ECommand::AddTarget);
        undo.SetValue(Text(m_targets[static_cast<size_t>(position)]->GetLabel()));
        batch.AddUndo(undo);
        for (const auto& cue : m_cues)
            cue->WriteStreamRestore(batch, static_cast<uint32_t>(position), back);
        ++back;
    }
    Send(batch);
}

// Sent without an undo list, unlike RemoveTargets.
void CPrxCuelist::ClearTargets()
{
    CMacroBatch batch;
    batch.Add(MakeMacro(ECommand::ClearTarget));
    Send(batch);
}

void CPrxCuelist::InsertCue(int32_t position)
{
    CMacro forward = MakeMacro(ECommand::Add);
    forward.SetIndex1(position);
    forward.SetValue(CArgument::CArgumentOfBool(false));
    CMacro undo = MakeMacro(ECommand::Remove);
    // The engine appends for a position that is no cue's.
    const uint32_t taken = position >= 0 && static_cast<size_t>(position) < m_cues.size()
                               ? static_cast<uint32_t>(position)
                               : static_cast<uint32_t>(m_cues.size());
    undo.SetValue(Number(taken));
    SendSetting(ECommand::Add, true, forward, undo);
}

void CPrxCuelist::AddCue(bool record)
{
    const auto count = static_cast<uint32_t>(m_cues.size());
    CMacro forward = MakeMacro(ECommand::Add);
    forward.SetIndex1(static_cast<int32_t>(count));
    forward.SetValue(CArgument::CArgumentOfBool(record));
    CMacro undo = MakeMacro(ECommand::Remove);
    undo.SetValue(Number(count));
    SendSetting(ECommand::Add, true, forward, undo);
}

// Everything goes into one batch whose order matters: the cue and the targets must exist before
// the changes that refer to them. The undo first removes the cue and then the targets that came
// with it.
void CPrxCuelist::PasteCue(const CPrxClipCue& copy, int32_t position)
{
    if (!m_manager)
        return;
    const auto count = static_cast<int32_t>(m_cues.size());
    // Where the engine really puts the cue: a position past the end appends.
    const int32_t cue = position >= 0 && position < count ? position : count;
    CMacroBatch batch;
    CMacro add = MakeMacro(ECommand::Add);
    add.SetIndex1(position);
    add.SetValue(CArgument::CArgumentOfBool(false));
    batch.Add(add);

    // The engine appends a target for a label it does not hold yet; the
    // stream of each preview is that of the target it names, wherever that
    // target stands.
    std::vector<std::string> labels;
    for (const auto& target : m_targets)
        labels.push_back(target->GetLabel());
    std::vector<std::string> added;
    std::vector<int32_t> streams;
    for (const CStreamPreview& preview : copy.GetPreviews()) {
        const std::string label = preview.GetLabel();
        CMacro target = MakeMacro(ECommand::AddTarget);
        target.SetValue(Text(label));
        batch.Add(target);
        const auto found = std::find_if(labels.begin(), labels.end(), [&](const std::string& held) {
            return held.size() == label.size() && CompareNoCase(held, label) == 0;
        });
        if (found != labels.end()) {
            streams.push_back(static_cast<int32_t>(found - labels.begin()));
        } else {
            streams.push_back(static_cast<int32_t>(labels.size()));
            labels.push_back(label);
            added.push_back(label);
        }
    }

    // The changes address the new cue by the computed position, not by the requested one, which
    // may be -1 or past the end.
    const int32_t list = GetIndex();
    for (const CStreamPreview& preview : copy.GetPreviews()) {
        for (const CChangeLine& line : preview.GetLines()) {
            CMacro change(EObjectType::Cue, ECommand::ccAddChange);
            change.SetIndex0(list);
            change.SetIndex1(cue);
            change.SetIndex2(line.GetAttribute());
            change.SetValue(Text(preview.GetLabel()));
            change.SetValue2(line.GetValue());
            batch.Add(change);
        }
    }
    copy.AddMacros(batch, list, cue, streams);

    CMacro remove = MakeMacro(ECommand::Remove);
    remove.SetValue(Number(static_cast<uint32_t>(cue)));
    batch.AddUndo(remove);
    for (const std::string& label : added) {
        CMacro target = MakeMacro(ECommand::RemoveTarget);
        target.SetValue(Text(label));
        batch.AddUndo(target);
    }
    Send(batch);
}

void CPrxCuelist::RemoveCues(const std::vector<CPrxCue*>& cues)
{
    if (!m_manager)
        return;
    std::vector<int32_t> positions;
    for (CPrxCue* cue : cues) {
        const int32_t position = IndexOfCue(cue);
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    CMacroBatch batch;
    // Highest first, because each removal moves the later cues down by one. To remove 1 and 3, the
    // batch removes 3 and then 1; the other way round, the second removal would hit the cue that
    // was at 4.
    std::sort(positions.begin(), positions.end(), std::greater<int32_t>());
    for (int32_t position : positions) {
        CMacro remove = MakeMacro(ECommand::Remove);
        remove.SetValue(Number(static_cast<uint32_t>(position)));
        batch.Add(remove);
    }
    // Back in ascending order, each at its former position: the cues
    // before it are back already and those after it still follow.
    std::sort(positions.begin(), positions.end());
    for (int32_t position : positions) {
        CMacro add = MakeMacro(ECommand::Add);
        add.SetIndex1(position);
        add.SetValue(CArgument::CArgumentOfBool(false));
        batch.AddUndo(add);
        // The cues can still be read here, since nothing has been sent and the mirror keeps them
        // until the engine reports a new count.
        m_cues[static_cast<size_t>(position)]->WriteRestore(batch);
    }
    Send(batch);
}

void CPrxCuelist::ClearCues()
{
    if (!m_manager)
        return;
    CMacroBatch batch;
    batch.Add(MakeMacro(ECommand::Clear));
    // The positions count up from 0, so each cue is added at the end of those already restored.
    for (size_t position = 0; position < m_cues.size(); ++position) {
        CMacro add = MakeMacro(ECommand::Add);
        add.SetIndex1(static_cast<int32_t>(position));
        batch.AddUndo(add);
        m_cues[position]->WriteRestore(batch);
    }
    Send(batch);
}

void CPrxCuelist::Jump(uint32_t position)
{
    CMacroBatch batch;
    CMacro jump = MakeMacro(ECommand::ccJump);
    jump.SetValue(Number(position));
    batch.Add(jump);
    Send(batch);
}

void CPrxCuelist::Renumber(const CCueNumber& start)
{
    CMacroBatch batch;
    CMacro renumber = MakeMacro(ECommand::ccRenumber);
    renumber.SetValue(CArgument::CArgumentOfCueNumber(start));
    batch.Add(renumber);
    Send(batch);
}

// Takes the position as a parameter because the restored cuelist may be placed where this one does
// not stand now. Settings come first, then the targets, then the cues, whose streams belong to
// those targets.
void CPrxCuelist::WriteRestoreAt(CMacroBatch& batch, int32_t position) const
{
    auto add = [&](int32_t command, const CArgument& value) {
        CMacro macro(EObjectType::CueList, command);
        macro.SetIndex0(position);
        macro.SetValue(value);
        batch.AddUndo(macro);
    };
    add(ECommand::SetLabel, Text(m_label));
    add(ECommand::ccSetRepeat, Number(m_repeat));
    add(ECommand::ccSetPrecedence, Number(m_precedence));
    add(ECommand::ccSetChase, CArgument::CArgumentOfBool(m_chase));
    add(ECommand::ccSetReleaseTime, CArgument::CArgumentOfTime(m_releaseTime));
    for (const auto& target : m_targets)
        add(ECommand::AddTarget, Text(target->GetLabel()));
    for (const auto& cue : m_cues) {
        CMacro append(EObjectType::CueList, ECommand::Add);
        append.SetIndex0(position);
        // With -1 the engine appends, so the cues return in their present order.
        append.SetIndex1(-1);
        append.SetValue(CArgument::CArgumentOfBool(false));
        batch.AddUndo(append);
        cue->WriteRestore(batch);
    }
}
