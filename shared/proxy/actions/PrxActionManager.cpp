/*
 * Mirrors the engine's actionlists and holds back edits that need an up-to-date mirror. Macros
 * arrive at Receive, which passes those for lists, actions and tasks down and handles counts and
 * marks itself. Sending more than state reads flags the mirror as behind; WhenCurrent queues an
 * edit, and a numbered mark is sent to come back as an answer. Resume then runs the queue, or
 * sends another mark if more went out meanwhile. Paced reads have marks of their own, and Resume
 * waits until they are idle.
 */
#include "proxy/actions/PrxActionManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/WatchSetFill.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

CArgument Unsigned(std::int32_t number)
{
    return CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(number));
}

CMacro ManagerMacro(std::int32_t command)
{
    return CMacro(EObjectType::ActionManager, command);
}

// Whether the batch only asks whether actions or lists are active or
// learning, which a running show asks all the time and no undo is built of.
bool AsksOnlyForState(const CMacroBatch& batch)
{
    for (std::uint32_t i = 0; i < batch.GetCount(); ++i) {
        const std::int32_t command = batch.At(i).GetCommand();
        if (command != ECommand::ccGetActive && command != ECommand::ccGetLearn)
            return false;
    }
    return true;
}

// A count request carrying this in index 2 is the mark of a portion of
// paced reads, its number in index 1.
constexpr std::int32_t kReadMarkTag = 1;

CMacro ReadMark(std::uint32_t number)
{
    // Both kinds of mark are count requests; Handle tells their answers from a plain count by
    // indexes 1 and 2.
    CMacro mark = ManagerMacro(ECommand::GetCount);
    mark.SetIndex1(static_cast<std::int32_t>(number));
    mark.SetIndex2(kReadMarkTag);
    return mark;
}

// Every read of a list, action or task is answered once.
std::uint32_t OneAnswer(const CMacro& /*read*/)
{
    return 1;
}

} // namespace

CPrxActionManager::CPrxActionManager(CProxy* hub)
    : m_hub(hub)
    , m_reads(hub, CReadPacer::SSettings{}, ReadMark, OneAnswer)
{
}

CPrxActionManager::~CPrxActionManager()
{
    while (!m_lists.empty())
        m_lists.pop_back();
}

CPrxActionlist* CPrxActionManager::GetActionlist(std::int32_t position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_lists.size())
        return nullptr;
    return m_lists[static_cast<std::size_t>(position)].get();
}

std::int32_t CPrxActionManager::IndexOf(const CPrxActionlist* actionlist) const
{
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        if (actionlist && m_lists[i].get() == actionlist)
            return static_cast<std::int32_t>(i);
    return -1;
}

CPrxActionlist* CPrxActionManager::FindActionlist(const std::string& label) const
{
    // The first match in list order wins when labels repeat. Labels of different length are ruled
    // out before the comparison.
    for (const auto& list : m_lists)
        if (list->GetLabel().size() == label.size() && CompareNoCase(list->GetLabel(), label) == 0)
            return list.get();
    return nullptr;
}

void CPrxActionManager::Send(const CMacroBatch& batch)
{
    if (!m_hub || batch.GetCount() == 0)
        return;
    m_hub->Send(batch);
    // If state reads counted too, a running show would keep the mirror flagged as behind, and
    // waiting edits would need one mark after another.
    if (!AsksOnlyForState(batch))
        m_behind = true;
}

void CPrxActionManager::SendRequests(CMacroBatch&& requests)
{
    if (!m_hub || requests.GetCount() == 0)
        return;
    // Unpaced reads go through Send and can set m_behind. Paced ones do not set it here; Resume
    // waits for the pacer to be idle instead.
    if (!m_reads.IsPaced()) {
        Send(requests);
        return;
    }
    m_reads.SendRequests(std::move(requests));
}

void CPrxActionManager::Tick(float seconds)
{
    m_reads.Tick(seconds);
    Resume();
}

void CPrxActionManager::OnReadMark(std::uint32_t mark)
{
    m_reads.OnMark(mark);
    Resume();
}

void CPrxActionManager::WhenCurrent(std::function<void()> edit)
{
    m_waiting.push_back(std::move(edit));
    // An edit queued earlier is still waiting, so this one takes its turn behind it and needs no
    // mark of its own yet.
    if (m_waiting.size() > 1)
        return;
    // While a mark is unanswered no second one is sent: its answer reaches Resume, which looks at
    // the queue.
    if (IsCurrent())
        RunWaiting();
    else if (m_markAnswered == m_markSent)
        SendMark();
}

void CPrxActionManager::SendMark()
{
    if (!m_hub)
        return;
    // Wraps from INT32_MAX to 1 and so stays positive, because Handle takes an index 1 above 0 for
    // a mark and 0 for a plain count.
    m_markSent = m_markSent == INT32_MAX ? 1 : m_markSent + 1;
    CMacro mark = ManagerMacro(ECommand::GetCount);
    mark.SetIndex1(m_markSent);
    CMacroBatch batch;
    batch.Add(mark);
    // Goes to the hub directly, as Send would set m_behind for the mark itself. With the flag
    // cleared here, finding it set when the answer arrives means that something was sent after the
    // mark.
    m_hub->Send(batch);
    m_behind = false;
}

void CPrxActionManager::OnMark(std::int32_t mark)
{
    m_markAnswered = mark;
    Resume();
}

void CPrxActionManager::Resume()
{
    // Paced reads still waiting or in flight are followed by marks of
    // their own: the last of them answered resumes.
    if (m_waiting.empty() || m_markAnswered != m_markSent || !m_reads.IsIdle())
        return;
    // The answered mark does not cover what was sent after it, so a new mark has to follow before
    // the queue may run.
    if (m_behind)
        SendMark();
    else
        RunWaiting();
}

void CPrxActionManager::RunWaiting()
{
    // An edit that found its list changed sent nothing, and the mirror is
    // still current for the next.
    while (!m_waiting.empty() && !m_behind) {
        // Taken out of the queue before it runs, so an edit that queues another does not disturb
        // its own entry. If two edits wait and the first sends a batch, m_behind ends the loop and
        // the second runs after a further mark is answered.
        const std::function<void()> edit = std::move(m_waiting.front());
        m_waiting.pop_front();
        edit();
    }
    if (!m_waiting.empty())
        SendMark();
}

// ---------------------------------------------------------------------------
// Mirroring

void CPrxActionManager::Receive(const CMacro& macro)
{
    const std::int32_t type = macro.GetObjectType();
    if (type == EObjectType::Actionlist || type == EObjectType::Action || type == EObjectType::ActionTask) {
        if (CPrxActionlist* list = GetActionlist(macro.GetIndex0()))
            list->Receive(macro);
        return;
    }
    if (type == EObjectType::ActionManager)
        Handle(macro);
}

void CPrxActionManager::Handle(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const std::uint32_t notification = macro.GetValue().GetUnsigned();
        if (notification == NOTIFY_MODIFIED)
            break;
        if (notification == NOTIFY_RELEASE) {
            Notify(NOTIFY_RELEASE);
            break;
        }
        CMacro request = macro;
        request.ClearValues();
        request.SetCommand(ECommand::GetCount);
        CMacroBatch batch;
        batch.Add(request);
        Send(batch);
        break;
    }
    case ECommand::GetCount:
        // The order of these tests matters: a read mark has its number in index 1 too and would
        // pass for an edit mark if index 1 were tested first. The answer to a mark does not resize
        // the mirror.
        if (macro.GetIndex2() == kReadMarkTag)
            OnReadMark(static_cast<std::uint32_t>(macro.GetIndex1()));
        else if (macro.GetIndex1() > 0)
            OnMark(macro.GetIndex1());
        else
            Resize(macro.GetValue().GetUnsigned());
        break;
    default:
        break;
    }
}

// Dropping from the front moves the remaining proxies down: from three lists to two, those at 1
// and 2 become 0 and 1. Each is told to refresh, since it may now stand for another list.
void CPrxActionManager::Resize(std::uint32_t count)
{
    bool changed = false;
    while (m_lists.size() > count) {
        std::unique_ptr<CPrxActionlist> surplus = std::move(m_lists.front());
        m_lists.erase(m_lists.begin());
        surplus.reset();
        changed = true;
    }
    while (m_lists.size() < count) {
        m_lists.push_back(std::make_unique<CPrxActionlist>(this));
        changed = true;
    }
    for (std::size_t j = 0; j < m_lists.size(); ++j) {
        CMacro refresh(EObjectType::Actionlist, ECommand::Notify);
        refresh.SetIndex0(static_cast<std::int32_t>(j));
        m_lists[j]->Receive(refresh);
    }
    if (changed)
        Notify(NOTIFY_LIST);
}

// ---------------------------------------------------------------------------
// Edits

void CPrxActionManager::AddActionlist(std::int32_t sourceKind)
{
    CMacro forward = ManagerMacro(ECommand::Add);
    forward.SetIndex0(-1);
    forward.SetValue(Unsigned(sourceKind));
    CMacro reverse = ManagerMacro(ECommand::Remove);
    // The new list is appended behind the mirrored ones: with four lists it takes position 4, and
    // that is what the undo removes.
    reverse.SetValue(Unsigned(static_cast<std::int32_t>(m_lists.size())));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

void CPrxActionManager::AddTemplate(std::int32_t number)
{
    CMacro forward = ManagerMacro(ECommand::ccAddTemplate);
    forward.SetIndex0(-1);
    forward.SetValue(Unsigned(number));
    CMacroBatch batch;
    batch.Add(forward);
    Send(batch);
}

void CPrxActionManager::AddListRestore(CMacroBatch& batch, const CPrxActionlist& actionlist) const
{
    // Add takes the position in index 0 and the source kind as its value, whereas Remove takes the
    // position as its value.
    CMacro add = ManagerMacro(ECommand::Add);
    add.SetIndex0(actionlist.GetIndex());
    add.SetValue(Unsigned(actionlist.GetSourceKind()));
    batch.AddUndo(add);
    actionlist.AddRestoreMacros(batch);
}

void CPrxActionManager::Clear()
{
    const std::size_t count = m_lists.size();
    WhenCurrent([this, count] {
        // If lists were added or removed while the clearing waited, it is dropped without sending
        // anything.
        if (m_lists.size() != count)
            return;
        CMacroBatch batch;
        batch.Add(ManagerMacro(ECommand::Clear));
        for (const auto& list : m_lists)
            AddListRestore(batch, *list);
        Send(batch);
    });
}

void CPrxActionManager::MoveActionlist(CPrxActionlist* actionlist, std::int32_t direction)
{
    // A list moved from 1 by 2 lands at 3, so the reverse starts at 3 and moves by -2. A list that
    // is not found gives -1 and is turned away.
    const std::int32_t position = IndexOf(actionlist);
    const std::int32_t target = position + direction;
    if (position < 0 || direction == 0 || target < 0 || target >= static_cast<std::int32_t>(m_lists.size()))
        return;
    CMacro forward = ManagerMacro(ECommand::Move);
    CMacro reverse = forward;
    forward.SetIndex0(position);
    forward.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(direction)));
    reverse.SetIndex0(target);
    reverse.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(-direction)));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

void CPrxActionManager::RemoveActionlists(const std::vector<CPrxActionlist*>& actionlists)
{
    // Labels may repeat, so lists are named by position: removed from the
    // highest down so that each position still names its list, re-added
    // from the lowest up so that each lands where it was.
    std::vector<std::int32_t> positions;
    for (const CPrxActionlist* list : actionlists) {
        const std::int32_t position = IndexOf(list);
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    std::sort(positions.begin(), positions.end());
    const std::size_t count = m_lists.size();
    WhenCurrent([this, count, positions] {
        if (m_lists.size() != count)
            return;
        CMacroBatch batch;
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            CMacro remove = ManagerMacro(ECommand::Remove);
            remove.SetValue(Unsigned(*it));
            batch.Add(remove);
        }
        // The unchanged count keeps each position within m_lists, so the result can be
        // dereferenced. Lists at 0 and 2 are removed as 2, 0 and re-added with their content as 0,
        // 2.
        for (std::int32_t position : positions)
            AddListRestore(batch, *GetActionlist(position));
        Send(batch);
    });
}

void CPrxActionManager::ObserveActionlists(CObserver* observer, CWatchSet* set)
{
    WatchSetFill::ObserveActionlists(observer, set, this);
}

void CPrxActionManager::ObserveActions(CObserver* observer, CWatchSet* set)
{
    WatchSetFill::ObserveActions(observer, set, this);
}

void CPrxActionManager::ObserveTasks(CObserver* observer, CWatchSet* set)
{
    WatchSetFill::ObserveTasks(observer, set, this);
}
