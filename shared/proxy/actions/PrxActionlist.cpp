/*
 * Keeps the interface's copy of one actionlist, with its settings, page labels and action proxies,
 * and turns edits of it into batches with their undo. Macros for actions and tasks are passed down
 * by index 1; those for the list itself either lead to reads or carry answers to store. An
 * answered count resizes the action proxies and has each of them refreshed. Simple edits go out at
 * once with the stored value as undo, while removing or clearing actions waits until the mirror is
 * current, because the undo is built from the actions' content. No edit changes the copy directly;
 * that happens when the engine answers.
 */
#include "proxy/actions/PrxActionlist.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Requests.h"
#include "proxy/WatchSetFill.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionClipboard.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxClipAction.h"
#include "utils/net/IpAddress.h"
#include "utils/text/CompareNoCase.h"
#include "utils/time/Time.h"
#include "utils/time/Timecode.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// The source kinds whose identifier IsIdentifierValid checks; with any other kind every identifier
// passes.
constexpr std::int32_t kSourceDmxInput = 1;
constexpr std::int32_t kSourceArtNet = 2;
constexpr std::int32_t kSourceMidi = 3;
constexpr std::int32_t kSourceGpi = 6;

CArgument Unsigned(std::int32_t number)
{
    return CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(number));
}

} // namespace

CPrxActionlist::CPrxActionlist(CPrxActionManager* manager)
    : CBaseActionlist(kActionlistSourceUnknown)
    , m_manager(manager)
{
}

// Removes the actions from the back one at a time, so that the last is deleted first; a vector's
// own destructor promises no such order.
CPrxActionlist::~CPrxActionlist()
{
    while (!m_actions.empty())
        m_actions.pop_back();
}

// Asked of the manager at each call, because the position changes when lists before this one come
// or go; -1 without manager.
std::int32_t CPrxActionlist::GetIndex() const
{
    return m_manager ? m_manager->IndexOf(this) : -1;
}

// A position outside the list, negative ones included, gives null. Receive relies on this to drop
// macros for actions the mirror does not hold.
CPrxAction* CPrxActionlist::GetAction(std::int32_t position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_actions.size())
        return nullptr;
    return m_actions[static_cast<std::size_t>(position)].get();
}

// Gives -1 for null and for an action of another list; RemoveActions and MoveAction use that to
// reject such arguments.
std::int32_t CPrxActionlist::IndexOf(const CPrxAction* action) const
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (action && m_actions[i].get() == action)
            return static_cast<std::int32_t>(i);
    return -1;
}

CPrxAction* CPrxActionlist::GetFirstAction() const
{
    return m_actions.empty() ? nullptr : m_actions.front().get();
}

CPrxAction* CPrxActionlist::GetLastAction() const
{
    return m_actions.empty() ? nullptr : m_actions.back().get();
}

CPrxAction* CPrxActionlist::FindAction(const std::string& label) const
{
    // The lengths are compared first, so a label of another length never reaches the text
    // comparison. Of several equal labels the first wins.
    for (const auto& action : m_actions)
        if (action->GetLabel().size() == label.size() && CompareNoCase(action->GetLabel(), label) == 0)
            return action.get();
    return nullptr;
}

void CPrxActionlist::Send(const CMacroBatch& batch)
{
    if (m_manager && batch.GetCount() > 0)
        m_manager->Send(batch);
}

// Reads take this path and not Send, because the manager may hold them back while reads are paced;
// edits are never delayed that way.
void CPrxActionlist::SendRequests(CMacroBatch&& requests)
{
    if (m_manager && requests.GetCount() > 0)
        m_manager->SendRequests(std::move(requests));
}

// The command is left for the caller to set. Index 0 is the list's position at this moment, so an
// address must not be kept while an edit waits.
CMacro CPrxActionlist::Address() const
{
    CMacro macro(EObjectType::Actionlist, ECommand::CommandUnset);
    macro.SetIndex0(GetIndex());
    return macro;
}

// ---------------------------------------------------------------------------
// Mirroring

void CPrxActionlist::Receive(const CMacro& macro)
{
    const std::int32_t type = macro.GetObjectType();
    if (type == EObjectType::Action || type == EObjectType::ActionTask) {
        // Index 1 names the action for both object types; which task is meant is left to the
        // action.
        if (CPrxAction* action = GetAction(macro.GetIndex1()))
            action->Receive(macro);
        return;
    }
    if (type == EObjectType::Actionlist)
        Handle(macro);
}

void CPrxActionlist::Request(const CMacro& macro, std::uint32_t notification)
{
    // Passed straight to the observers; nothing is asked of the engine.
    if (notification == NOTIFY_RELEASE) {
        Notify(NOTIFY_RELEASE);
        return;
    }
    // The pairs fetch the one value that changed, the last list names all the reads. The page
    // count stands only in that list, having no notification of its own here.
    SendRequests(RequestsForNotification(macro, notification,
                                         {
                                             {NOTIFY_LIST, ECommand::GetCount},
                                             {NOTIFY_SOURCE, ECommand::ccGetSource},
                                             {NOTIFY_ENABLED, ECommand::ccGetEnabled},
                                             {NOTIFY_ACTIVE, ECommand::ccGetActive},
                                             {NOTIFY_IDENTIFIER, ECommand::ccGetIdentifier},
                                             {NOTIFY_LABEL, ECommand::GetLabel},
                                         },
                                         {ECommand::ccGetActive, ECommand::GetLabel, ECommand::GetCount,
                                          ECommand::ccGetEnabled, ECommand::ccGetSource, ECommand::ccGetIdentifier,
                                          ECommand::ccGetPageCount}));
}

void CPrxActionlist::Handle(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        Request(macro, value.GetUnsigned());
        break;
    case ECommand::GetCount:
        // Runs even when the count is the same as before, since the actions are refreshed in
        // either case.
        ResizeActions(value.GetUnsigned());
        break;
    case ECommand::GetLabel:
        if (value.GetString() != m_label) {
            m_label = value.GetString();
            Notify(NOTIFY_LABEL);
        }
        break;
    case ECommand::ccGetPageLabel: {
        const std::int32_t page = macro.GetIndex1();
        // The label's page must already exist in the mirror: ResizePages makes room before it asks
        // for labels, and an answer for a page since gone is dropped here.
        if (page >= 0 && static_cast<std::size_t>(page) < m_pages.size() &&
            m_pages[static_cast<std::size_t>(page)] != value.GetString()) {
            m_pages[static_cast<std::size_t>(page)] = value.GetString();
            Notify(NOTIFY_PAGES);
        }
        break;
    }
    case ECommand::ccGetEnabled:
        if (value.GetBool() != m_enabled) {
            m_enabled = value.GetBool();
            Notify(NOTIFY_ENABLED);
        }
        break;
    case ECommand::ccGetSource:
        if (static_cast<std::int32_t>(value.GetUnsigned()) != m_sourceKind) {
            m_sourceKind = static_cast<std::int32_t>(value.GetUnsigned());
            Notify(NOTIFY_SOURCE);
        }
        break;
    case ECommand::ccGetActive:
        if (value.GetBool() != m_active) {
            m_active = value.GetBool();
            Notify(NOTIFY_ACTIVE);
        }
        break;
    case ECommand::ccGetIdentifier:
        if (CArgument::Differs(value, m_identifier)) {
            m_identifier = value;
            Notify(NOTIFY_IDENTIFIER);
        }
        break;
    case ECommand::ccGetPageCount:
        ResizePages(macro, value.GetUnsigned());
        break;
    default:
        break;
    }
}

// The proxies stand for positions, not for particular actions. Going from 5 to 3 deletes the first
// two, so the former third proxy now stands at position 0 with old content. That is why all that
// remain are refreshed, not just the new ones.
void CPrxActionlist::ResizeActions(std::uint32_t count)
{
    bool changed = false;
    while (m_actions.size() > count) {
        // Taken out of the list before it is deleted, so that whatever runs during its deletion
        // finds the list already without it.
        std::unique_ptr<CPrxAction> surplus = std::move(m_actions.front());
        m_actions.erase(m_actions.begin());
        surplus.reset();
        changed = true;
    }
    while (m_actions.size() < count) {
        m_actions.push_back(std::make_unique<CPrxAction>(this));
        changed = true;
    }
    const std::int32_t position = GetIndex();
    for (std::size_t j = 0; j < m_actions.size(); ++j) {
        // A notification made here, not received: it is handed to each action as if the engine had
        // sent it, with the action's present position.
        CMacro refresh(EObjectType::Action, ECommand::Notify);
        refresh.SetIndex0(position);
        refresh.SetIndex1(static_cast<std::int32_t>(j));
        m_actions[j]->Receive(refresh);
    }
    // Sent after the refresh, and only if proxies were added or deleted.
    if (changed)
        Notify(NOTIFY_LIST);
}

void CPrxActionlist::ResizePages(const CMacro& macro, std::uint32_t count)
{
    const bool changed = m_pages.size() != count;
    // Shrinks from the front, as the actions do; the resize after it can then only grow the list,
    // with empty labels.
    while (m_pages.size() > count)
        m_pages.erase(m_pages.begin());
    m_pages.resize(count);
    // Reuses the answer's address for the requests. Its values are cleared so that the count does
    // not travel back with them.
    CMacro request = macro;
    request.ClearValues();
    request.SetCommand(ECommand::ccGetPageLabel);
    CMacroBatch batch;
    // One request per page: a count of 3 asks with index 1 at 0, 1 and 2. With no pages the batch
    // stays empty and SendRequests drops it.
    for (std::uint32_t page = 0; page < count; ++page) {
        request.SetIndex1(static_cast<std::int32_t>(page));
        batch.Add(request);
    }
    SendRequests(std::move(batch));
    if (changed)
        Notify(NOTIFY_PAGES);
}

// ---------------------------------------------------------------------------
// Edits

void CPrxActionlist::SendEdit(std::int32_t command, const CArgument& value, const CArgument& present,
                              std::int32_t index1)
{
    // An unchanged value sends nothing and so leaves no empty undo step.
    if (!CArgument::Differs(value, present))
        return;
    CMacro forward = Address();
    forward.SetCommand(command);
    forward.SetIndex1(index1);
    // Copied after command and index 1 are set, so that the undo reaches the same setting, and for
    // a page label the same page.
    CMacro reverse = forward;
    forward.SetValue(value);
    reverse.SetValue(present);
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

void CPrxActionlist::SetLabel(const std::string& label)
{
    SendEdit(ECommand::SetLabel, CArgument::CArgumentOfString(label), CArgument::CArgumentOfString(m_label));
}

void CPrxActionlist::SetEnabled(bool enabled)
{
    SendEdit(ECommand::ccSetEnabled, CArgument::CArgumentOfBool(enabled), CArgument::CArgumentOfBool(m_enabled));
}

void CPrxActionlist::SetIdentifier(const CArgument& identifier)
{
    SendEdit(ECommand::ccSetIdentifier, identifier, m_identifier);
}

void CPrxActionlist::SetPageLabel(std::uint32_t page, const std::string& label)
{
    // Guards the read of the present label, which the undo needs.
    if (page >= m_pages.size())
        return;
    SendEdit(ECommand::ccSetPageLabel, CArgument::CArgumentOfString(label), CArgument::CArgumentOfString(m_pages[page]),
             static_cast<std::int32_t>(page));
}

void CPrxActionlist::AddPage(const std::string& label)
{
    CMacro forward = Address();
    CMacro reverse = forward;
    forward.SetCommand(ECommand::ccAddPage);
    forward.SetValue(CArgument::CArgumentOfString(label));
    reverse.SetCommand(ECommand::ccRemovePage);
    // The new page goes to the end, so its number is the present page count: with pages 0 to 2 the
    // undo removes page 3.
    reverse.SetValue(Unsigned(static_cast<std::int32_t>(m_pages.size())));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

void CPrxActionlist::RemovePage(std::uint32_t page)
{
    if (page >= m_pages.size())
        return;
    CMacro forward = Address();
    CMacro reverse = forward;
    forward.SetCommand(ECommand::ccRemovePage);
    forward.SetValue(Unsigned(static_cast<std::int32_t>(page)));
    CMacroBatch batch;
    batch.Add(forward);
    // The engine adds a page at the end only: the undo adds the last label
    // there, then labels each page from the removed one on as it was, which
    // puts the removed page back at its place.
    reverse.SetCommand(ECommand::ccAddPage);
    reverse.SetValue(CArgument::CArgumentOfString(m_pages.back()));
    batch.AddUndo(reverse);
    // With pages A, B, C, D, removing page 1 leaves A, C, D. The undo adds D, giving A, C, D, D,
    // then labels page 1 as B and page 2 as C, giving A, B, C, D. For the last page the loop does
    // not run.
    for (std::size_t at = page; at + 1 < m_pages.size(); ++at) {
        CMacro label = Address();
        label.SetCommand(ECommand::ccSetPageLabel);
        label.SetIndex1(static_cast<std::int32_t>(at));
        label.SetValue(CArgument::CArgumentOfString(m_pages[at]));
        batch.AddUndo(label);
    }
    Send(batch);
}

void CPrxActionlist::AddAction(std::int32_t type, std::int32_t position)
{
    const std::int32_t count = static_cast<std::int32_t>(m_actions.size());
    // A position outside the list means the end. The undo needs the real place: with 4 actions,
    // position -1 lands at 4 and position 2 at 2.
    const std::int32_t lands = position >= 0 && position < count ? position : count;
    CMacro forward = Address();
    CMacro reverse = forward;
    forward.SetCommand(ECommand::Add);
    forward.SetIndex1(position);
    forward.SetValue(Unsigned(type));
    reverse.SetCommand(ECommand::Remove);
    reverse.SetValue(Unsigned(lands));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

// Adds all actions of the clipboard in one batch, so the whole paste is a single undo step. A
// clipboard without actions sends nothing.
void CPrxActionlist::PasteActions(const CPrxActionClipboard& clipboard, std::int32_t position)
{
    const std::int32_t count = static_cast<std::int32_t>(m_actions.size());
    const std::int32_t start = position >= 0 && position < count ? position : count;
    const std::int32_t list = GetIndex();
    CMacroBatch batch;
    std::int32_t pasted = 0;
    for (std::uint32_t item = 0; item < clipboard.GetCount(); ++item) {
        const CPrxActionClipItem entry = clipboard.GetItem(item);
        // Skipped entries do not advance the pasted count, so the new actions stand side by side
        // without gaps.
        if (entry.kind != CPrxActionClipboard::kActionItem || !entry.action)
            continue;
        const std::int32_t at = start + pasted;
        CMacro add = Address();
        add.SetCommand(ECommand::Add);
        add.SetIndex1(at);
        add.SetValue(Unsigned(entry.action->GetType()));
        batch.Add(add);
        // Follows the add in the batch, because these macros address the new action at the place
        // it has just been given.
        entry.action->AddPasteMacros(batch, list, at);
        CMacro remove = Address();
        remove.SetCommand(ECommand::Remove);
        // Each undo removes at the same place, since the next pasted action moves up into it.
        // Three actions pasted at 2 stand at 2, 3 and 4, and removing position 2 three times takes
        // them all.
        remove.SetValue(Unsigned(start));
        batch.AddUndo(remove);
        ++pasted;
    }
    Send(batch);
}

// Writes to the undo list only. Position, type and content are read from the mirror now, and the
// add must precede the content. Callers go through the actions from the lowest position up, so
// that each add finds its place.
void CPrxActionlist::AddActionRestore(CMacroBatch& batch, const CPrxAction& action) const
{
    CMacro add = Address();
    add.SetCommand(ECommand::Add);
    add.SetIndex1(action.GetIndex());
    add.SetValue(Unsigned(action.GetType()));
    batch.AddUndo(add);
    action.AddRestoreMacros(batch);
}

void CPrxActionlist::RemoveActions(const std::vector<CPrxAction*>& actions)
{
    // Removed from the highest position down, so that each position still
    // names its action; re-added from the lowest up, so that each lands
    // where it was, whatever the order of the given list.
    std::vector<std::int32_t> positions;
    for (const CPrxAction* action : actions) {
        const std::int32_t position = IndexOf(action);
        // Null pointers, actions of other lists and repeats are left out; a position named twice
        // would also remove the action that moved up into it.
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    std::sort(positions.begin(), positions.end());
    // Keeps positions and not pointers, as the proxies may be gone when the edit runs. Removing
    // positions 1 and 3 sends 3, then 1; the undo adds at 1, then at 3.
    WhenCurrent([positions](CPrxActionlist& list) {
        CMacroBatch batch;
        for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
            CMacro remove = list.Address();
            remove.SetCommand(ECommand::Remove);
            remove.SetValue(Unsigned(*it));
            batch.Add(remove);
        }
        // GetAction cannot give null here: WhenCurrent runs the edit only if the list still has as
        // many actions as when the positions were taken.
        for (std::int32_t position : positions)
            list.AddActionRestore(batch, *list.GetAction(position));
        list.Send(batch);
    });
}

// One Clear goes forward, while the undo adds every action again in order. The actions are read
// when the edit runs, not when it is asked for, so the undo holds what the engine last reported.
void CPrxActionlist::ClearActions()
{
    WhenCurrent([](CPrxActionlist& list) {
        CMacro clear = list.Address();
        clear.SetCommand(ECommand::Clear);
        CMacroBatch batch;
        batch.Add(clear);
        for (const auto& action : list.m_actions)
            list.AddActionRestore(batch, *action);
        list.Send(batch);
    });
}

void CPrxActionlist::WhenCurrent(std::function<void(CPrxActionlist&)> edit)
{
    if (!m_manager)
        return;
    // The mirrors are found again by position: they may have moved while
    // the edit waited.
    const std::int32_t position = GetIndex();
    const std::size_t count = m_actions.size();
    CPrxActionManager* manager = m_manager;
    // Captures the manager and not this list, which may be deleted while the edit waits. The
    // manager holds the waiting edits itself, so its pointer stays good. If the list is gone or
    // its action count differs, the edit is dropped without a message.
    manager->WhenCurrent([manager, position, count, edit = std::move(edit)] {
        CPrxActionlist* list = manager->GetActionlist(position);
        if (list && list->m_actions.size() == count)
            edit(*list);
    });
}

void CPrxActionlist::MoveAction(CPrxAction* action, std::int32_t direction)
{
    const std::int32_t position = IndexOf(action);
    const std::int32_t target = position + direction;
    // The position is tested as well as the target: for an unknown action it is -1, and a
    // direction of 1 would give the valid-looking target 0.
    if (position < 0 || direction == 0 || target < 0 || target >= static_cast<std::int32_t>(m_actions.size()))
        return;
    CMacro forward = Address();
    forward.SetCommand(ECommand::Move);
    CMacro reverse = forward;
    forward.SetIndex1(position);
    forward.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(direction)));
    // The undo starts from where the action ends up: moving position 2 by -1 is undone by moving
    // position 1 by +1.
    reverse.SetIndex1(target);
    reverse.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(-direction)));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(reverse);
    Send(batch);
}

// Writes the list's settings, pages and actions to the undo list, for a list that has just been
// added again and is still empty. The address is taken from the list's present position, so the
// list must be added back at that same position first.
void CPrxActionlist::AddRestoreMacros(CMacroBatch& batch) const
{
    CMacro macro = Address();
    auto add = [&](std::int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.AddUndo(macro);
    };
    add(ECommand::SetLabel, CArgument::CArgumentOfString(m_label));
    add(ECommand::ccSetIdentifier, m_identifier);
    add(ECommand::ccSetEnabled, CArgument::CArgumentOfBool(m_enabled));
    // The new list has no pages: each is appended again in order.
    for (const std::string& page : m_pages)
        add(ECommand::ccAddPage, CArgument::CArgumentOfString(page));
    for (const auto& action : m_actions) {
        // No position is set on this macro: the list starts empty and the actions are added in
        // order, so each lands at the position its content macros then address.
        CMacro append = Address();
        append.SetCommand(ECommand::Add);
        append.SetValue(Unsigned(action->GetType()));
        batch.AddUndo(append);
        action->AddRestoreMacros(batch);
    }
}

// Replaces the output with the actions whose trigger lies from start up to but not including end,
// in list order. Actions triggered by anything but a time or a timecode are left out. The pointers
// stay owned by this list and last only until the proxy is deleted.
void CPrxActionlist::GetActionsInTime(std::vector<CPrxAction*>& output, const CTime& start, const CTime& end) const
{
    output.clear();
    const CArgument startTime = CArgument::CArgumentOfTime(start);
    const CArgument endTime = CArgument::CArgumentOfTime(end);
    const CArgument startCode = CArgument::CArgumentOfTimecode(CTimecode(start));
    const CArgument endCode = CArgument::CArgumentOfTimecode(CTimecode(end));
    for (const auto& action : m_actions) {
        const CArgument value = action->GetTriggerValue();
        const CArgument* from = nullptr;
        const CArgument* to = nullptr;
        // Each trigger is compared with limits of its own kind, which is why both pairs are
        // prepared above.
        if (value.GetKind() == ArgumentKind::Time) {
            from = &startTime;
            to = &endTime;
        } else if (value.GetKind() == ArgumentKind::Timecode) {
            from = &startCode;
            to = &endCode;
        } else {
            continue;
        }
        // From 10 to 20 seconds, a trigger at 10 is in and one at 20 is not, so ranges that meet
        // never share an action.
        if (value.IsGreaterOrEqual(*from) && value.IsLess(*to))
            output.push_back(action.get());
    }
}

void CPrxActionlist::ObserveActions(CObserver* observer, CWatchSet* set)
{
    // The two lambdas give the fill helper the number of actions and the action at each index.
    WatchSetFill::FillOneLevel(
        observer, set, this, [](CPrxActionlist& list) { return list.GetActionCount(); },
        [](CPrxActionlist& list, std::uint32_t i) { return list.GetAction(static_cast<std::int32_t>(i)); });
}

bool CPrxActionlist::IsIdentifierValid() const
{
    switch (m_sourceKind) {
    case kSourceDmxInput:
    case kSourceGpi:
        return m_identifier.GetKind() == ArgumentKind::IpAddress &&
               (m_identifier.GetIpAddress().GetHostOrder() >> 24) != 0;
    case kSourceArtNet:
        // Identifiers 0 to 255 pass.
        return m_identifier.GetUnsigned() < 256;
    case kSourceMidi:
        // Only 0 and 1 pass.
        return m_identifier.GetUnsigned() < 2;
    default:
        return true;
    }
}
