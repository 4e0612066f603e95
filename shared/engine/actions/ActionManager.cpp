/*
 * Holds the show's actionlists and passes every raised event to those of its source kind, then to
 * the MIDI and OSC links. The lists live in m_lists, while m_kindCount mirrors how many there are
 * of each kind so that dispatch can skip the walk. Events, ticks and macros each open a busy
 * scope; whatever is removed inside one is detached, parked and freed when the outermost scope
 * ends. Changes to the set mark the manager dirty and report the new count. Reading a section puts
 * off resolving references until its end, because a task may name a list that comes later.
 */
#include "engine/actions/ActionManager.h"

#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>
#include <cstdio>

namespace {

constexpr const char* kLogSource = "ActionManager";

// Source kinds and action types from which AddTemplate builds the ready-made lists; nothing else
// here uses them.
constexpr std::int32_t kSourceTouchPanel = 0;
constexpr std::int32_t kSourceDmxInput = 1;
constexpr std::int32_t kSourceGpi = 6;
constexpr std::int32_t kTypeButton = 0;
constexpr std::int32_t kTypeFader = 4;
constexpr std::int32_t kTypeDummy = 13;

// A kind that passes is used directly as an index into m_kindCount, so kActionlistSourceUnknown
// has to stay below the size of that array.
bool IsCountedKind(std::int32_t sourceKind)
{
    return sourceKind >= 0 && sourceKind <= kActionlistSourceUnknown;
}

} // namespace

// Marks the manager busy for its lifetime; the outermost one frees what was
// removed meanwhile.
class CActionManager::CBusy
{
public:
    // Scopes nest: a macro whose task raises an event takes m_busy to 2, the end of the event
    // brings it back to 1, and only the end of the macro reaches 0 and frees anything.
    explicit CBusy(CActionManager& manager) : m_manager(manager) { ++m_manager.m_busy; }
    ~CBusy()
    {
        if (--m_manager.m_busy == 0)
            m_manager.Finished();
    }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;

private:
    CActionManager& m_manager;
};

CActionManager::CActionManager(CEnginePart* parent)
    : CEnginePart(parent, EObjectType::ActionManager)
{
    // Add hands every list the address of m_links, so the struct is always changed in place and
    // its manager pointer has to be right before the first list is made.
    m_links.manager = this;
}

void CActionManager::SetLinks(CActionLinks links)
{
    m_links = std::move(links);
    // The assignment has just overwritten the manager pointer with whatever the caller's set held,
    // so it is put back.
    m_links.manager = this;
    // Tasks that outlive a change of links leave no timer behind them.
    m_timers.clear();
}

CActionManager::~CActionManager()
{
    // The set is emptied before the loop, so a borrower that calls ReturnLinks from inside
    // ForgetLinks erases from an empty set and not from the one being walked.
    for (CAction* borrower : std::exchange(m_borrowers, {}))
        borrower->ForgetLinks();
    Clear();
    // Frees whatever was still parked, so that no list or action is left when the release is
    // reported.
    Finished();
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(NOTIFY_RELEASE));
}

void CActionManager::LendLinks(CAction* action)
{
    // The insert reports whether the action is new, so BorrowLinks is called once however often
    // the same action is offered.
    if (!action || !m_borrowers.insert(action).second)
        return;
    action->BorrowLinks(this);
}

void CActionManager::ReturnLinks(CAction* action)
{
    m_borrowers.erase(action);
}

void CActionManager::Finished()
{
    // Actions before lists: a retired action may belong to a retired list.
    while (!m_retiredActions.empty()) {
        // Each object leaves the vector before its destructor runs, so a destructor that reaches
        // back into the manager finds the vector in a consistent state.
        std::unique_ptr<CAction> action = std::move(m_retiredActions.back());
        m_retiredActions.pop_back();
        action.reset();
    }
    while (!m_retiredLists.empty()) {
        std::unique_ptr<CActionlist> list = std::move(m_retiredLists.back());
        m_retiredLists.pop_back();
        list.reset();
    }
}

void CActionManager::Retire(std::unique_ptr<CActionlist> actionlist)
{
    if (!actionlist)
        return;
    // Detaching comes first because a Trigger further up the call stack may still hold this
    // pointer in its array and skips it by asking IsDetached.
    actionlist->Detach();
    // When nothing is being handled the list is not parked, and the unique_ptr parameter frees it
    // as the call ends.
    if (IsBusy())
        m_retiredLists.push_back(std::move(actionlist));
}

void CActionManager::Retire(std::unique_ptr<CAction> action)
{
    // As for lists, an action retired outside any busy scope is freed as the call ends.
    if (action && IsBusy())
        m_retiredActions.push_back(std::move(action));
}

// ---------------------------------------------------------------------------
// Dispatch

void CActionManager::Trigger(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                             std::int32_t depth)
{
    // Inputs that raise events anew pass depth 0, so the depth alone cannot
    // end a loop through them: the nesting of these calls does.
    if (m_nesting >= kMaxNesting) {
        // With a limit of 8 the outermost event runs at nesting 0 and the eighth at 7; a ninth
        // inside them ends here. The counter keeps growing over the manager's life, while the log
        // gets one line until the nesting has unwound.
        ++m_droppedEvents;
        if (!m_nestingLogged) {
            m_nestingLogged = true;
            LogMessage(kLogSource,
                       "Dropped an event of source " + std::to_string(sourceKind) + ": events nested more than " +
                           std::to_string(kMaxNesting) + " deep",
                       2);
        }
        return;
    }
    // Keeps removed lists alive until the call returns, which is what makes the bare pointers
    // gathered below valid throughout the loop.
    CBusy busy(*this);
    ++m_nesting;

    // The lists of the kind as they stand now; lists added meanwhile wait
    // for the next event, lists removed meanwhile are skipped.
    std::array<CActionlist*, kMaxActionlists> lists{};
    std::size_t count = 0;
    // A counted kind with no lists skips the walk. Kinds outside the table have no count to
    // consult and are always searched for. Add refuses lists beyond kMaxActionlists, so the array
    // has room for every match.
    if (!IsCountedKind(sourceKind) || m_kindCount[static_cast<std::size_t>(sourceKind)] > 0)
        for (const auto& list : m_lists)
            if (list->GetSourceKind() == sourceKind && count < lists.size())
                lists[count++] = list.get();
    // The detached mark is asked again before each call, since the actions of an earlier list may
    // have removed a later one.
    for (std::size_t i = 0; i < count; ++i)
        if (!lists[i]->IsDetached())
            lists[i]->OnEvent(trigger, value, depth);

    // The links run even when no list of the show matched, and always after the show's own lists.
    if (m_links.midiDispatch)
        m_links.midiDispatch(sourceKind, trigger, value);
    if (m_links.oscDispatch)
        m_links.oscDispatch(sourceKind, trigger, value);

    // Once the outermost event is done the log mark is cleared, so the next run of events nested
    // too deeply is logged again.
    if (--m_nesting == 0)
        m_nestingLogged = false;
}

// Tries the cheapest answer first: the count of the show's lists, then the two links. A link that
// is not set counts as not listening.
bool CActionManager::Listens(std::int32_t sourceKind) const
{
    if (GetCountOfKind(sourceKind) > 0)
        return true;
    if (m_links.midiListens && m_links.midiListens(sourceKind))
        return true;
    return m_links.oscListens && m_links.oscListens(sourceKind);
}

// ---------------------------------------------------------------------------
// Lookups

CActionlist* CActionManager::GetActionlist(std::int32_t index) const
{
    // An index out of range gives null, which OnMacro hands straight on to Remove and Move; both
    // ignore a pointer that is not in m_lists.
    if (index < 0 || static_cast<std::size_t>(index) >= m_lists.size())
        return nullptr;
    return m_lists[static_cast<std::size_t>(index)].get();
}

std::int32_t CActionManager::GetIndex(const CActionlist* actionlist) const
{
    // Compares addresses only and never looks into the pointer, so null or a foreign list simply
    // yields -1.
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i].get() == actionlist)
            return static_cast<std::int32_t>(i);
    return -1;
}

CActionlist* CActionManager::FindActionlist(const std::string& label) const
{
    // Searches in show order, so if two lists carry the same label the first one wins.
    for (const auto& list : m_lists)
        if (CompareNoCase(list->GetLabel(), label) == 0)
            return list.get();
    return nullptr;
}

CAction* CActionManager::FindAction(const std::string& actionlistLabel, const std::string& actionLabel) const
{
    CActionlist* list = FindActionlist(actionlistLabel);
    return list ? list->FindAction(actionLabel) : nullptr;
}

std::uint32_t CActionManager::GetCountOfKind(std::int32_t sourceKind) const
{
    // Kinds in the table are answered without a walk; any other kind is counted by looking at
    // every list.
    if (IsCountedKind(sourceKind))
        return m_kindCount[static_cast<std::size_t>(sourceKind)];
    return static_cast<std::uint32_t>(std::count_if(
        m_lists.begin(), m_lists.end(), [sourceKind](const auto& list) { return list->GetSourceKind() == sourceKind; }));
}

CActionlist* CActionManager::GetActionlistOfKind(std::int32_t sourceKind, std::uint32_t n) const
{
    // The count n starts at 0 and goes down only on lists of the kind, because the && stops
    // earlier for the others. With n = 1 the first match takes it to 0 and the second is returned.
    for (const auto& list : m_lists)
        if (list->GetSourceKind() == sourceKind && n-- == 0)
            return list.get();
    return nullptr;
}

std::int32_t CActionManager::GetIndexInKind(const CActionlist* actionlist) const
{
    std::int32_t position = 0;
    for (const auto& list : m_lists) {
        // The identity test comes before the kind test, so the list does not count itself. In a
        // show of kinds 6, 1, 6 the third list gets position 1. A pointer that is not null must
        // point to a living list, since its kind is read.
        if (list.get() == actionlist)
            return position;
        if (actionlist && list->GetSourceKind() == actionlist->GetSourceKind())
            ++position;
    }
    return -1;
}

// Has to be called once for each list that enters or leaves m_lists, with the same kind both
// times; otherwise Trigger could skip lists that are there.
void CActionManager::CountKind(std::int32_t sourceKind, int step)
{
    if (IsCountedKind(sourceKind))
        m_kindCount[static_cast<std::size_t>(sourceKind)] =
            static_cast<std::uint16_t>(m_kindCount[static_cast<std::size_t>(sourceKind)] + step);
}

// ---------------------------------------------------------------------------
// The set of lists

std::string CActionManager::FreeLabel(std::int32_t sourceKind) const
{
    std::string base = ActionlistSourceName(sourceKind);
    if (base.empty())
        base = "List";
    // Counts up until no list has the label, ignoring case. With "List 01" and "List 03" taken,
    // the next one is "List 02". The number is padded to two digits.
    for (int n = 1;; ++n) {
        char label[96];
        std::snprintf(label, sizeof label, "%s %02i", base.c_str(), n);
        if (!FindActionlist(label))
            return label;
    }
}

void CActionManager::ReplyCount()
{
    Emit(ECommand::GetCount, CArgument::CArgumentOfUnsigned(GetCount()));
}

CActionlist* CActionManager::Add(std::int32_t sourceKind, std::int32_t position, bool silent)
{
    // Callers have to expect null here; ReadSectionRun takes it as the sign that the limit is
    // reached.
    if (m_lists.size() >= kMaxActionlists)
        return nullptr;
    auto made = std::make_unique<CActionlist>(sourceKind, this, this, &m_links);
    CActionlist* list = made.get();
    // The label is chosen before the list enters m_lists, so the search for a free one does not
    // meet the new list itself.
    list->SetLabel(FreeLabel(sourceKind));
    // Only a position before an existing list inserts. A position of -1, or one at or past the
    // end, appends.
    if (position >= 0 && static_cast<std::size_t>(position) < m_lists.size())
        m_lists.insert(m_lists.begin() + position, std::move(made));
    else
        m_lists.push_back(std::move(made));
    CountKind(sourceKind, 1);
    // A new list may be the one that existing tasks name by label, so references are looked up
    // again. During a read EndReadSection does this once for all lists.
    if (!m_reading)
        RefreshLinks();
    m_dirty = true;
    if (!silent)
        ReplyCount();
    // Selecting happens for silent additions too; silent holds back only the count reply.
    if (m_links.select)
        m_links.select(list);
    return list;
}

void CActionManager::Remove(CActionlist* actionlist)
{
    auto found =
        std::find_if(m_lists.begin(), m_lists.end(), [actionlist](const auto& held) { return held.get() == actionlist; });
    // Null and lists the manager does not hold end here without a reply, so lookups may be passed
    // in unchecked.
    if (found == m_lists.end())
        return;
    // The list is out of m_lists and out of the kind count before anything else happens to it, so
    // walks and dispatches started from here on no longer meet it.
    std::unique_ptr<CActionlist> taken = std::move(*found);
    m_lists.erase(found);
    CountKind(taken->GetSourceKind(), -1);
    if (IsBusy()) {
        // Freed when the dispatch that removed it has finished.
        taken->SetIdentifier(CArgument::CArgumentOfUnsigned(0));
        // The object will outlive this call, so the other lists' tasks give up their references
        // now and not when it is finally freed.
        ForgetActionlist(taken.get());
        Retire(std::move(taken));
    } else {
        taken->Detach();
        taken.reset();
    }
    m_dirty = true;
    ReplyCount();
}

void CActionManager::Move(CActionlist* actionlist, std::int32_t direction)
{
    const std::int32_t index = GetIndex(actionlist);
    // Only single steps are taken, and a list at either end stays where it is. Refused moves
    // neither set the dirty mark nor send a reply.
    if (index < 0 || (direction != 1 && direction != -1))
        return;
    const std::int32_t other = index + direction;
    if (other < 0 || other >= static_cast<std::int32_t>(m_lists.size()))
        return;
    std::swap(m_lists[static_cast<std::size_t>(index)], m_lists[static_cast<std::size_t>(other)]);
    m_dirty = true;
    ReplyCount();
    if (m_links.select)
        m_links.select(actionlist);
}

void CActionManager::Clear()
{
    // The order matters: all references are given up in one walk first, and only then does
    // m_clearing turn the Forget calls into no-ops. Otherwise each list that goes would set off
    // another walk over those that remain.
    ForgetAllReferences();
    m_clearing = true;
    // Each list is popped before it is detached or retired, so m_lists holds no empty pointer
    // while the list's code runs.
    while (!m_lists.empty()) {
        std::unique_ptr<CActionlist> taken = std::move(m_lists.back());
        m_lists.pop_back();
        CountKind(taken->GetSourceKind(), -1);
        if (IsBusy()) {
            taken->SetIdentifier(CArgument::CArgumentOfUnsigned(0));
            ForgetActionlist(taken.get());
            Retire(std::move(taken));
        } else {
            taken->Detach();
            taken.reset();
        }
    }
    m_clearing = false;
    m_kindCount.fill(0);
    m_dirty = true;
    ReplyCount();
}

bool CActionManager::IsModified() const
{
    // The manager's own mark covers the set and its order; changes inside a list are kept by that
    // list.
    return m_dirty || std::any_of(m_lists.begin(), m_lists.end(), [](const auto& list) { return list->IsModified(); });
}

void CActionManager::SetDirty(bool dirty)
{
    m_dirty = dirty;
    // Clearing reaches down into every list, whereas setting marks the manager alone.
    if (!dirty)
        for (const auto& list : m_lists)
            list->SetDirty(false);
}

void CActionManager::Tick(double seconds)
{
    // A tick can run tasks that remove lists, so removed ones are parked until both loops are
    // done.
    CBusy busy(*this);
    // Goes by index and asks the size each time, because a list's tick may add or remove lists and
    // would invalidate iterators.
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        m_lists[i]->Tick(seconds);
    // TickTimer returns false when the timer has ended. The erase moves the next timer into slot
    // i, so the index advances only when the entry stays.
    for (std::size_t i = 0; i < m_timers.size();) {
        if (m_timers[i]->TickTimer(seconds))
            ++i;
        else
            m_timers.erase(m_timers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CActionManager::StartTimer(CActionTask* task)
{
    if (task && std::find(m_timers.begin(), m_timers.end(), task) == m_timers.end())
        m_timers.push_back(task);
}

void CActionManager::StopTimer(CActionTask* task)
{
    // The vector holds bare pointers, so a running task has to be taken out here before it is
    // freed. Stopping one that is not running changes nothing.
    m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), task), m_timers.end());
}

// ---------------------------------------------------------------------------
// References

void CActionManager::RefreshLinks()
{
    // The lists resolve their own references first, then the link does the same for the cues.
    for (const auto& list : m_lists)
        list->ResolveReferences();
    if (m_links.refreshCueLinks)
        m_links.refreshCueLinks();
}

void CActionManager::ForgetActionlist(const CActionlist* actionlist)
{
    if (m_clearing)
        return;
    for (const auto& list : m_lists) {
        // The list that goes is passed over, as its own tasks go with it.
        if (list.get() != actionlist) {
            CountSearchSteps(list->GetActionCount());
            list->ForgetActionlist(actionlist);
        }
    }
}

void CActionManager::ForgetAction(const CAction* action)
{
    if (m_clearing)
        return;
    // No list is passed over here, since tasks in the action's own list can refer to it as well.
    for (const auto& list : m_lists) {
        CountSearchSteps(list->GetActionCount());
        list->ForgetAction(action);
    }
}

void CActionManager::ForgetActionsOf(const CActionlist* actionlist)
{
    if (m_clearing || !actionlist)
        return;
    // Includes the list itself, whose remaining tasks may point at its own actions.
    for (const auto& list : m_lists) {
        CountSearchSteps(list->GetActionCount());
        list->ForgetActionsOf(actionlist);
    }
}

void CActionManager::ForgetAllReferences()
{
    const auto forget = [](const CAction& action) {
        for (std::uint32_t t = 0; t < action.GetTaskCount(); ++t)
            action.GetTask(static_cast<std::int32_t>(t))->ForgetReferences();
    };
    for (const auto& list : m_lists)
        for (std::uint32_t a = 0; a < list->GetActionCount(); ++a)
            forget(*list->GetAction(static_cast<std::int32_t>(a)));
    // Borrowers belong to no list, so the walk above does not reach them. In the destructor this
    // set is already empty when Clear gets here.
    for (const CAction* borrower : m_borrowers)
        forget(*borrower);
}

void CActionManager::CountControllerUse(const CArgument& identifier, bool used) const
{
    // Identifiers that are not addresses are ignored, so callers need not check the kind first.
    if (identifier.GetKind() == ArgumentKind::IpAddress && m_links.controllerUse)
        m_links.controllerUse(identifier.GetIpAddress(), used);
}

void CActionManager::CountControllerReferences(const CIpAddress& address)
{
    if (!m_links.controllerUse)
        return;
    // The address is wrapped in an argument so that both sides are compared in the form an
    // argument hands out.
    const CArgument named = CArgument::CArgumentOfIpAddress(address);
    auto names = [&named](const CArgument& identifier) {
        return identifier.GetKind() == ArgumentKind::IpAddress && identifier.GetIpAddress().Equals(named.GetIpAddress());
    };
    // The list's identifier and each task's count separately: a list naming the address with three
    // tasks that name it too reports four uses.
    for (const auto& list : m_lists) {
        if (names(list->GetIdentifier()))
            m_links.controllerUse(address, true);
        for (std::uint32_t a = 0; a < list->GetActionCount(); ++a) {
            const CAction* action = list->GetAction(static_cast<std::int32_t>(a));
            for (std::uint32_t t = 0; t < action->GetTaskCount(); ++t)
                if (names(action->GetTask(static_cast<std::int32_t>(t))->GetIdentifier()))
                    m_links.controllerUse(address, true);
        }
    }
}

// ---------------------------------------------------------------------------
// Templates

CActionlist* CActionManager::AddTemplate(std::int32_t number, std::int32_t position, bool silent)
{
    // The number also indexes kSources below, so kActionTemplateCount must not exceed its four
    // entries.
    if (number < 0 || number >= kActionTemplateCount)
        return nullptr;
    static constexpr std::int32_t kSources[] = {kSourceGpi, kSourceGpi, kSourceDmxInput, kSourceTouchPanel};
    // Added silently whatever the caller asked, so that the single count reply goes out at the
    // end, when the list has been filled.
    CActionlist* list = Add(kSources[number], position, true);
    if (!list)
        return nullptr;

    // Starts from a copy of the action's present trigger and changes type, flank and value, so
    // everything else keeps what AddAction set. The caller has to store the result with
    // SetTrigger.
    auto trigger = [](const CAction* action, std::int32_t type, std::int32_t flank, std::uint32_t value) {
        CActionTrigger made = action->GetTrigger();
        made.SetType(type);
        made.SetFlank(flank);
        made.SetValue(CArgument::CArgumentOfUnsigned(value));
        return made;
    };
    auto task = [](CAction* action, std::int32_t kind, std::uint32_t identifier, std::int32_t feature,
                   std::int32_t function) {
        // AddTask may yield null, which is passed on, so callers that set arguments test the
        // result first.
        CActionTask* made = action->AddTask(kind, -1, true);
        if (made) {
            made->SetIdentifier(CArgument::CArgumentOfUnsigned(identifier));
            made->SetFeature(feature);
            made->SetFunction(function);
        }
        return made;
    };
    auto label = [](const char* format, std::uint32_t n) {
        char text[32];
        std::snprintf(text, sizeof text, format, n);
        return std::string(text);
    };

    // Templates 0 to 2 build eight inputs each in this loop. Template 3 falls through to the
    // default case and is built further down.
    for (std::uint32_t n = 1; n <= 8; ++n) {
        switch (number) {
        case 0: {
            CAction* action = list->AddAction(kActionTouchTypeUnknown, -1, false);
            action->SetTrigger(trigger(action, TriggerType::Channel, TriggerFlank::Change, n), false);
            action->SetLabel(label("GPI %u", n));
            // Trigger values count from 1 and identifiers from 0, so "GPI 1" drives identifier 0
            // and "GPI 8" identifier 7.
            task(action, TaskKind::DashboardPlaybackButton, n - 1, TaskFeature::ButtonSecundair, TaskFunction::Control);
            break;
        }
        case 1: {
            // Each input gets three actions sharing the value n and told apart by trigger type and
            // flank, so the list ends up with 24 actions.
            CAction* shortPress = list->AddAction(kActionTouchTypeUnknown, -1, false);
            shortPress->SetTrigger(trigger(shortPress, TriggerType::ShortDown, TriggerFlank::Change, n), false);
            CAction* longPress = list->AddAction(kActionTouchTypeUnknown, -1, false);
            longPress->SetTrigger(trigger(longPress, TriggerType::LongDown, TriggerFlank::Change, n), false);
            CAction* release = list->AddAction(kActionTouchTypeUnknown, -1, false);
            release->SetTrigger(trigger(release, TriggerType::Channel, TriggerFlank::Up, n), false);
            shortPress->SetLabel(label("GPI %u Short", n));
            longPress->SetLabel(label("GPI %u Long", n));
            release->SetLabel(label("GPI %u Up", n));
            if (CActionTask* made = task(shortPress, TaskKind::PlaybackFader, n - 1, TaskFeature::Intensity,
                                         TaskFunction::Toggle)) {
                made->SetArgument1(CArgument::CArgumentOfFloat(0.0f));
                made->SetArgument2(CArgument::CArgumentOfFloat(1.0f));
            }
            if (CActionTask* made = task(longPress, TaskKind::PlaybackFader, n - 1, TaskFeature::Intensity,
                                         TaskFunction::ContinuousBounce))
                made->SetArgument1(CArgument::CArgumentOfFloat(0.5f));
            // Aims at the same fader as the long press, so letting go of the input ends the
            // continuous movement the long press began.
            task(release, TaskKind::PlaybackFader, n - 1, TaskFeature::Intensity, TaskFunction::StopContinuous);
            break;
        }
        case 2: {
            CAction* action = list->AddAction(kActionTouchTypeUnknown, -1, false);
            action->SetTrigger(trigger(action, TriggerType::Channel, TriggerFlank::Change, n), false);
            action->SetLabel(label("Channel %u", n));
            task(action, TaskKind::PlaybackFader, n - 1, TaskFeature::Intensity, TaskFunction::Control);
            break;
        }
        default:
            break;
        }
    }

    if (number == 3) {
        list->AddPage("Playback Faders");
        // Eight dummies without label or task come before the three rows, which gives 32 actions
        // in all. The order of the calls is the order in the list.
        for (std::uint32_t n = 1; n <= 8; ++n)
            list->AddAction(kTypeDummy, -1, false);
        auto row = [&](std::int32_t type, std::int32_t feature, bool buttonTrigger, bool numbered) {
            for (std::uint32_t n = 1; n <= 8; ++n) {
                CAction* action = list->AddAction(type, -1, false);
                // Only button rows replace the trigger; the fader row keeps the one AddAction gave
                // it.
                if (buttonTrigger) {
                    CActionTrigger made = action->GetTrigger();
                    made.SetType(TriggerType::Unsigned);
                    made.SetFlank(TriggerFlank::Change);
                    action->SetTrigger(made, false);
                }
                // A numbered row is labelled "1" to "8"; the others take their label from the
                // type.
                action->SetLabel(numbered ? std::to_string(n) : (type == kTypeFader ? "Intensity" : "Go"));
                task(action, TaskKind::DashboardPlaybackFader, n - 1, feature, TaskFunction::Control);
            }
        };
        row(kTypeButton, TaskFeature::ButtonSecundair, true, false);
        row(kTypeFader, TaskFeature::LevelPrimair, false, false);
        row(kTypeButton, TaskFeature::ButtonPrimair, true, true);
    }

    if (!silent)
        ReplyCount();
    return list;
}

// ---------------------------------------------------------------------------
// The "actions" section

void CActionManager::WriteSection(TiXmlElement& section)
{
    for (const auto& list : m_lists) {
        auto* element = new TiXmlElement("actionlist");
        list->WriteXml(*element);
        // LinkEndChild hands the element to the section, which deletes it later, so it must not be
        // deleted here.
        section.LinkEndChild(element);
    }
    SetDirty(false);
}

void CActionManager::ReadSection(const TiXmlElement& section)
{
    // The whole section is treated as a single run with a tally of its own.
    SActionReadTally tally;
    ReadSectionRun(section, tally);
    EndReadSection(tally);
}

void CActionManager::ReadSectionRun(const TiXmlElement& run, SActionReadTally& tally)
{
    // Lists are added without looking the links up each time: the end of
    // the read does it once for all of them.
    m_reading = true;
    for (const TiXmlElement* element = run.FirstChildElement(); element; element = element->NextSiblingElement()) {
        // After the first refusal the rest are counted without trying. Reading 70 elements into an
        // empty manager keeps 64, and the tally ends at 6. The tally is shared between runs, so
        // later runs are skipped as well.
        if (tally.listsBeyondLimit > 0) {
            ++tally.listsBeyondLimit;
            continue;
        }
        const char* source = element->Attribute("source");
        // An element without a source attribute is still read, as a list of the unknown kind.
        const std::int32_t kind = source ? ActionlistSourceFromName(source) : kActionlistSourceUnknown;
        // Appending keeps the order of the file. Lists held before the read stay and count towards
        // the limit.
        CActionlist* list = Add(kind, -1, true);
        if (!list) {
            ++tally.listsBeyondLimit;
            continue;
        }
        list->ReadXml(*element, 0, &tally.tasks);
    }
    m_reading = false;
}

// Must follow the last run: until then the tasks just read have not had their references resolved.
// The message spells out the limit as 64, so it has to be changed together with kMaxActionlists.
void CActionManager::EndReadSection(const SActionReadTally& tally)
{
    // What is left out is counted by kind: one line for each kind says how many.
    if (tally.listsBeyondLimit > 0)
        LogMessage(kLogSource,
                   "The show holds more than 64 actionlists; the rest are skipped (" +
                       std::to_string(tally.listsBeyondLimit) + ")",
                   2);
    tally.tasks.Log();
    m_skippedAtRead = tally.listsBeyondLimit + tally.tasks.GetCount();
    RefreshLinks();
    ReplyCount();
    // What was read is what the show file holds: nothing to write back.
    SetDirty(false);
}

// ---------------------------------------------------------------------------
// Macros

void CActionManager::OnMacro(const CMacro& macro)
{
    // A macro can remove the very list that is handling it; this scope keeps that list alive until
    // the call returns.
    CBusy busy(*this);
    const std::int32_t type = macro.GetObjectType();
    if (type != EObjectType::ActionManager) {
        // Macros for lists, actions and tasks all go to the list at the first index, which handles
        // them further. An index without a list drops the macro.
        if (type == EObjectType::Actionlist || type == EObjectType::Action || type == EObjectType::ActionTask)
            if (CActionlist* list = GetActionlist(macro.GetIndex0()))
                list->OnMacro(macro);
        return;
    }
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        // The value carries the source kind and the first index the position, so an index out of
        // range appends.
        Add(static_cast<std::int32_t>(value.GetUnsigned()), macro.GetIndex0(), false);
        break;
    case ECommand::Remove:
        // A string names the list by label; any other value is taken as its index in show order.
        if (value.GetKind() == ArgumentKind::String)
            Remove(FindActionlist(value.GetString()));
        else
            Remove(GetActionlist(static_cast<std::int32_t>(value.GetUnsigned())));
        break;
    case ECommand::Move:
        // The cast cuts off the fraction, so 1.0 and -1.0 move the list one place while 0.5
        // becomes 0 and is refused by Move.
        Move(GetActionlist(macro.GetIndex0()), static_cast<std::int32_t>(value.GetFloat()));
        break;
    case ECommand::ccAddTemplate:
        AddTemplate(static_cast<std::int32_t>(value.GetUnsigned()), macro.GetIndex0(), false);
        break;
    default:
        break;
    }
}
