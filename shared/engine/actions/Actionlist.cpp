/*
 * Owns an ordered list of actions, passes events to them and announces changes. OnEvent visits the
 * actions, through a text index where it can, and then lets learning actions take over the
 * trigger. Edits to the order or number of actions raise m_version, by which the text index and
 * the list of ticking actions notice that they are stale. Tasks may edit the list they run in, so
 * the walks check for changes after an action ran, and a busy manager takes over removed actions
 * instead of having them destroyed at once.
 */
#include "engine/actions/Actionlist.h"

#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionLinks.h"
#include "engine/actions/ActionManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int32_t kTimecodeSource = 10;
constexpr std::int32_t kTypePageBreak = 7;
constexpr std::int32_t kTypeDummyFirst = 13;
constexpr std::int32_t kTypeDummyLast = 15;

std::string BaseLabelOf(std::int32_t type)
{
    if (type >= kTypeDummyFirst && type <= kTypeDummyLast)
        return "Dummy";
    if (type == kTypePageBreak)
        return "PageBreak";
    return "Action";
}

// The older "identifier" attribute: empty, or a decimal number at its start.
bool ReadOlderIdentifier(const char* text, std::uint32_t& number)
{
    if (!text)
        return false;
    if (*text == '\0') {
        number = 0;
        return true;
    }
    // The digit test comes first because strtoul would also take blanks and signs. "12abc" gives
    // 12, while "abc" is refused and leaves number as it was, so that ReadXml can turn to the
    // child element.
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    number = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    return true;
}

std::uint32_t Count(std::size_t n)
{
    return static_cast<std::uint32_t>(n);
}

} // namespace

CActionlist::CActionlist(std::int32_t sourceKind, CEnginePart* parent, CActionManager* manager,
                         const CActionLinks* links)
    : CEnginePart(parent, EObjectType::Actionlist)
    , CBaseActionlist(sourceKind)
    , m_manager(manager)
    , m_links(links)
{
}

CActionlist::~CActionlist()
{
    // Outside references to the list and its use of a controller are given up first, while its
    // actions still exist.
    if (m_links && m_links->deselect)
        m_links->deselect(this);
    if (m_manager) {
        m_manager->CountControllerUse(m_identifier, false);
        m_manager->ForgetActionlist(this);
    }
    // The actions are destroyed right here, even while the manager is busy.
    TakeAllActions(false);
    NotifyList(NOTIFY_RELEASE);
}

std::int32_t CActionlist::GetIndex() const
{
    // The -1 keeps Emit silent: a list that has no manager or is marked as removed can still be
    // edited, but announces nothing.
    if (!m_manager || m_removed)
        return -1;
    return m_manager->GetIndex(this);
}

void CActionlist::Emit(std::int32_t command, const CArgument& value)
{
    const std::int32_t index = GetIndex();
    if (index >= 0)
        EmitIndexed(index, command, value);
}

void CActionlist::NotifyList(std::uint32_t number)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

void CActionlist::Changed()
{
    m_dirty = true;
}

// ---------------------------------------------------------------------------
// Events

void CActionlist::OnEvent(const CActionTrigger& event, const CArgument& value, std::int32_t depth)
{
    if (!CArgument::Equals(event.Specifier(), m_identifier))
        return;
    // A disabled list fires nothing, yet its actions can still learn from the event.
    if (m_enabled) {
        // A task may add, remove or move actions of this list while it runs:
        // the walk goes on after the action that just ran, wherever it is now.
        std::size_t i = 0;
        if (WalkIndexed(event, value, depth, i))
            i = m_actions.size();
        // The size is read again in each round, and m_removed ends the walk once a task has
        // removed the list itself.
        while (i < m_actions.size() && !m_removed) {
            CAction* action = m_actions[i].get();
            action->OnEvent(event, value, depth);
            i = NextAfter(action, i);
        }
    }
    if (!m_removed)
        Learn(event);
}

// Compares the pointer without ever following it, so the action may already be gone. For an action
// that ran at position 2, the result is 3 if it is still there, 6 if it now stands at 5, and 2 if
// it was removed, because its successor has moved up into that place.
std::size_t CActionlist::NextAfter(CAction* action, std::size_t position) const
{
    if (position < m_actions.size() && m_actions[position].get() == action)
        return position + 1;
    const std::int32_t now = GetActionIndex(action);
    return now >= 0 ? static_cast<std::size_t>(now) + 1 : position;
}

bool CActionlist::IsIndexed(const CActionTrigger& trigger)
{
    // Only a text compared for equality can be looked up; a trigger of these
    // types fires on other grounds than its text.
    switch (trigger.GetType()) {
    case TriggerType::Receiving:
    case TriggerType::Sunrise:
    case TriggerType::Sunset:
    case TriggerType::Timecode:
    case TriggerType::TC:
        return false;
    default:
        // A trigger with another kind of value lands in m_unindexed and is therefore visited for
        // every text event.
        return trigger.Value().GetKind() == ArgumentKind::String;
    }
}

// Staleness is checked in two stages. The generation counter is shared by all triggers, so a newer
// value may come from another list. In that case the recorded generations are compared one by one,
// and if they all match, only the stamp is renewed and the index stays.
void CActionlist::RefreshIndex()
{
    if (m_indexVersion == m_version) {
        const std::uint64_t latest = CBaseActionTrigger::LatestGeneration();
        if (latest == m_indexStamp)
            return;
        bool same = m_indexGenerations.size() == m_actions.size();
        for (std::size_t i = 0; same && i < m_actions.size(); ++i)
            same = m_actions[i]->Trigger().GetGeneration() == m_indexGenerations[i];
        if (same) {
            m_indexStamp = latest;
            return;
        }
    }
    m_indexStamp = CBaseActionTrigger::LatestGeneration();
    m_indexVersion = m_version;
    m_indexGenerations.clear();
    m_unindexed.clear();
    m_byText.clear();
    // Positions are added in rising order, so m_unindexed and each text's vector are sorted, which
    // the merge in WalkIndexed requires.
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        const CActionTrigger& trigger = m_actions[i]->Trigger();
        m_indexGenerations.push_back(trigger.GetGeneration());
        if (IsIndexed(trigger))
            m_byText[trigger.Value().GetString()].push_back(i);
        else
            m_unindexed.push_back(i);
    }
}

// True means that the event is dealt with or the list was removed. False asks OnEvent for the
// ordinary walk from resume, which keeps the caller's 0 when the event cannot use the index.
bool CActionlist::WalkIndexed(const CActionTrigger& event, const CArgument& value, std::int32_t depth,
                              std::size_t& resume)
{
    // A text event can only fire the actions waiting for that text and the
    // ones that are not waiting for a text: those are all the walk visits,
    // in the list's order. Should a task change the list or any trigger, the
    // ordinary walk takes over after the action that ran.
    if (event.GetType() == TriggerType::Timecode || event.Value().GetKind() != ArgumentKind::String)
        return false;
    RefreshIndex();
    // The positions are copied, because a task may lead back into this list and make RefreshIndex
    // clear the vectors they come from.
    std::vector<std::size_t> visit;
    const auto named = m_byText.find(event.Value().GetString());
    if (named == m_byText.end()) {
        visit = m_unindexed;
    } else {
        visit.reserve(m_unindexed.size() + named->second.size());
        // Merging keeps the list's order: unindexed positions 0 and 3 with named positions 1 and 4
        // are visited as 0, 1, 3, 4.
        std::merge(m_unindexed.begin(), m_unindexed.end(), named->second.begin(), named->second.end(),
                   std::back_inserter(visit));
    }
    // Taken before the first action runs, so that any later difference stems from something that
    // happened during the walk.
    const std::uint64_t version = m_version;
    const std::uint64_t stamp = CBaseActionTrigger::LatestGeneration();
    for (const std::size_t position : visit) {
        CAction* action = m_actions[position].get();
        action->OnEvent(event, value, depth);
        if (m_removed)
            return true;
        // The remaining positions may now point at other actions or past the end, so none of them
        // is used any more. If the action at 4 removed itself, the ordinary walk resumes at 4.
        if (m_version != version || CBaseActionTrigger::LatestGeneration() != stamp) {
            resume = NextAfter(action, position);
            return false;
        }
    }
    return true;
}

// Comes after the walk, so an action does not fire on the very event it learns from. Learning ends
// with the first event of a matching type, and a TC trigger also learns from a Timecode event.
void CActionlist::Learn(const CActionTrigger& event)
{
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        CAction* action = m_actions[i].get();
        if (!action->GetLearn())
            continue;
        const std::int32_t type = action->Trigger().GetType();
        if (type == event.GetType() || (type == TriggerType::TC && event.GetType() == TriggerType::Timecode)) {
            action->SetTrigger(event, false);
            action->SetLearn(false);
        }
    }
}

void CActionlist::Tick(double seconds)
{
    // A lit action lights its list for at least as long, so while the list
    // is dark only the actions that queue presses or hold a ticking task
    // have anything to do.
    if (m_active || m_activeTime > 0.0f) {
        // Uses an index and a fresh size rather than iterators, which an action that changes the
        // list during its tick would invalidate.
        for (std::size_t i = 0; i < m_actions.size(); ++i)
            m_actions[i]->Tick(seconds);
    } else {
        RefreshTicking();
        const std::uint64_t version = m_version;
        for (std::size_t i = 0; i < m_ticking.size(); ++i) {
            m_ticking[i]->Tick(seconds);
            // An action that changed the list leaves the rest to the next tick.
            if (m_version != version || m_removed)
                break;
        }
    }
    // The time runs down after the actions have ticked, so they still tick in the round that puts
    // the list out.
    if (m_activeTime > 0.0f)
        m_activeTime -= static_cast<float>(seconds);
    if (m_activeTime <= 0.0f && m_active)
        SetActive(false);
}

// ---------------------------------------------------------------------------
// Setters

void CActionlist::SetLabel(const std::string& label)
{
    if (label == m_label)
        return;
    m_label = label;
    NotifyList(NOTIFY_LABEL);
    Changed();
    // Left out while ReadXml runs, which sets the label and adds many actions in a row.
    if (m_manager && !m_reading)
        m_manager->RefreshLinks();
}

void CActionlist::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    NotifyList(NOTIFY_ENABLED);
    Changed();
}

void CActionlist::SetIdentifier(const CArgument& identifier)
{
    if (CArgument::Equals(identifier, m_identifier))
        return;
    // The use count moves from the old identifier to the new one while both are known. The
    // destructor gives back the last one, so the two calls must stay paired.
    if (m_manager) {
        m_manager->CountControllerUse(m_identifier, false);
        m_manager->CountControllerUse(identifier, true);
    }
    m_identifier = identifier;
    Changed();
    NotifyList(NOTIFY_IDENTIFIER);
}

// Rebuilds the list when the order of actions or any action's set of tasks has changed. The
// pointers in m_ticking are borrowed: they stay valid only because each removal raises m_version,
// so that the next call replaces them before they are used.
void CActionlist::RefreshTicking()
{
    const std::uint64_t generation = CAction::TaskSetGeneration();
    if (m_tickingVersion == m_version && m_tickingGeneration == generation)
        return;
    m_tickingVersion = m_version;
    m_tickingGeneration = generation;
    m_ticking.clear();
    for (const auto& action : m_actions)
        if (action->NeedsTick())
            m_ticking.push_back(action.get());
}

void CActionlist::SetActive(bool active)
{
    // Each call with true restarts the full time, even when the list is already lit; the
    // notification goes out only when the state changes.
    if (active)
        m_activeTime = kActiveSeconds;
    if (active == m_active)
        return;
    m_active = active;
    // An action lit later than its list (within one tick, or the list put
    // out by hand) may still be lit: the dark list looks for it among the
    // actions it ticks.
    if (!active)
        m_tickingVersion = ~std::uint64_t{0};
    NotifyList(NOTIFY_ACTIVE);
}

// ---------------------------------------------------------------------------
// Actions

CAction* CActionlist::AddAction(std::int32_t type, std::int32_t position, bool silent)
{
    const std::string base = BaseLabelOf(type);
    std::string label;
    // Takes the lowest free number: with "Action01" and "Action03" present, the new label is
    // "Action02". FindAction ignores case, so "ACTION01" blocks 1 as well. Numbers from 100 on
    // simply grow longer.
    for (unsigned n = 1;; ++n) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%02u", base.c_str(), n);
        if (!FindAction(text)) {
            label = text;
            break;
        }
    }
    auto made = std::make_unique<CAction>(this, m_links);
    CAction* action = made.get();
    action->SetLabel(label);
    action->SetType(type);
    // A negative position or one at or past the end appends; ReadXml passes -1 for this.
    if (position >= 0 && static_cast<std::size_t>(position) < m_actions.size())
        m_actions.insert(m_actions.begin() + position, std::move(made));
    else
        m_actions.push_back(std::move(made));
    ++m_version;
    if (!silent) {
        NotifyList(NOTIFY_LIST);
        Changed();
    }
    // Sorting may move the new action away from the requested position. The pointer stays valid,
    // because only the owning pointers change places.
    SortTimecodeActions();
    if (m_manager && !m_reading)
        m_manager->RefreshLinks();
    if (m_links && m_links->select)
        m_links->select(action);
    return action;
}

void CActionlist::SortTimecodeActions()
{
    // Stable, and not while a list is read: a show reads back in its own order.
    if (m_sourceKind != kTimecodeSource || m_reading)
        return;
    // Actions with equal trigger values keep their present order.
    std::stable_sort(m_actions.begin(), m_actions.end(), [](const auto& a, const auto& b) {
        return a->Trigger().GetValue().IsLess(b->Trigger().GetValue());
    });
    // Raised even if nothing moved, as positions held in the index could be wrong; at worst the
    // index is rebuilt once for nothing.
    ++m_version;
}

void CActionlist::RemoveAction(CAction* action)
{
    // A null pointer or an action of another list is simply not found, so callers can pass the
    // result of GetAction unchecked.
    auto found =
        std::find_if(m_actions.begin(), m_actions.end(), [action](const auto& held) { return held.get() == action; });
    if (found == m_actions.end())
        return;
    // Ownership is taken before the slot is erased, which keeps the action alive while others drop
    // their references to it.
    std::unique_ptr<CAction> taken = std::move(*found);
    m_actions.erase(found);
    ++m_version;
    if (CActionManager* manager = m_links ? m_links->manager : nullptr)
        manager->ForgetAction(taken.get());
    // Its tasks, going, do not search the list for it.
    taken->LeaveActionlist();
    // A busy manager may be in the middle of running this very action, so it keeps the object
    // instead of letting it be destroyed under the running code.
    if (m_manager && m_manager->IsBusy())
        m_manager->Retire(std::move(taken));
    else
        taken.reset();
    Changed();
    NotifyList(NOTIFY_LIST);
}

void CActionlist::MoveAction(CAction* action, std::int32_t direction)
{
    const std::int32_t index = GetActionIndex(action);
    // Only single steps are accepted. With direction -1 the action at 2 changes places with the
    // one at 1, and at either end of the list nothing happens.
    if (index < 0 || (direction != 1 && direction != -1))
        return;
    const std::int32_t other = index + direction;
    if (other < 0 || other >= static_cast<std::int32_t>(m_actions.size()))
        return;
    std::swap(m_actions[static_cast<std::size_t>(index)], m_actions[static_cast<std::size_t>(other)]);
    ++m_version;
    Changed();
    NotifyList(NOTIFY_LIST);
    if (m_links && m_links->select)
        m_links->select(action);
}

void CActionlist::ClearActions()
{
    // Unlike the destructor, this asks for retiring, since a task may clear the list it is running
    // in.
    TakeAllActions(true);
    NotifyList(NOTIFY_LIST);
    Changed();
}

void CActionlist::TakeAllActions(bool retire)
{
    if (m_actions.empty())
        return;
    // The actions' own manager: a list of another owner may borrow the
    // links of the action manager, whose lists then refer to its actions.
    if (CActionManager* manager = m_links ? m_links->manager : nullptr)
        manager->ForgetActionsOf(this);
    // The list is emptied before any action is destroyed, so code that runs during the destruction
    // finds no half-dead entries in it.
    std::vector<std::unique_ptr<CAction>> taken = std::move(m_actions);
    m_actions.clear();
    ++m_version;
    // Every action is detached first, and only then is any of them freed.
    for (const auto& action : taken)
        action->LeaveActionlist();
    // The last first, as they were always freed.
    while (!taken.empty()) {
        std::unique_ptr<CAction> action = std::move(taken.back());
        taken.pop_back();
        if (retire && m_manager && m_manager->IsBusy())
            m_manager->Retire(std::move(action));
        else
            action.reset();
    }
}

CAction* CActionlist::GetAction(std::int32_t index) const
{
    // Indexes from macros arrive here unchecked; negative ones and ones past the end give null.
    if (index < 0 || static_cast<std::size_t>(index) >= m_actions.size())
        return nullptr;
    return m_actions[static_cast<std::size_t>(index)].get();
}

std::int32_t CActionlist::GetActionIndex(const CAction* action) const
{
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].get() == action) {
            // Reports the number of comparisons made: a hit at position 4 counts 5, and a miss
            // counts the whole list.
            if (m_manager)
                m_manager->CountSearchSteps(i + 1);
            return static_cast<std::int32_t>(i);
        }
    }
    if (m_manager)
        m_manager->CountSearchSteps(m_actions.size());
    return -1;
}

CAction* CActionlist::FindAction(const std::string& label) const
{
    // The first match in list order wins, regardless of case.
    for (const auto& action : m_actions)
        if (CompareNoCase(action->GetLabel(), label) == 0)
            return action.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Pages

void CActionlist::AddPage(const std::string& label)
{
    m_pages.push_back(label);
    Changed();
    // Listeners get the new count, not the label; the separate callback is told which list
    // changed.
    Emit(ECommand::ccGetPageCount, CArgument::CArgumentOfUnsigned(Count(m_pages.size())));
    if (m_links && m_links->pushPageCount)
        m_links->pushPageCount(this);
}

void CActionlist::SetPageLabel(std::uint32_t index, const std::string& label)
{
    if (index >= m_pages.size() || m_pages[index] == label)
        return;
    m_pages[index] = label;
    Changed();
    // Carries two indexes, the list's position and the page's, so Emit with its single index does
    // not fit.
    if (const std::int32_t position = GetIndex(); position >= 0)
        EmitIndexed2(position, static_cast<std::int32_t>(index), ECommand::ccGetPageLabel,
                     CArgument::CArgumentOfString(label));
    if (m_links && m_links->pushPageCount)
        m_links->pushPageCount(this);
}

void CActionlist::RemovePage(std::uint32_t index)
{
    if (index >= m_pages.size())
        return;
    // Later pages move down by one: after page 1 is removed, the former page 2 answers to index 1.
    m_pages.erase(m_pages.begin() + index);
    Changed();
    Emit(ECommand::ccGetPageCount, CArgument::CArgumentOfUnsigned(Count(m_pages.size())));
    if (m_links && m_links->pushPageCount)
        m_links->pushPageCount(this);
}

// ---------------------------------------------------------------------------
// Changes and references

bool CActionlist::IsModified() const
{
    return m_dirty ||
           std::any_of(m_actions.begin(), m_actions.end(), [](const auto& action) { return action->IsModified(); });
}

void CActionlist::SetDirty(bool dirty)
{
    m_dirty = dirty;
    // Clearing reaches down to every action, because IsModified also asks them. Setting the flag
    // marks the list alone.
    if (!dirty)
        for (const auto& action : m_actions)
            action->SetModified(false);
}

void CActionlist::ForgetActionlist(const CActionlist* actionlist)
{
    for (const auto& action : m_actions)
        action->ForgetActionlist(actionlist);
}

void CActionlist::ForgetAction(const CAction* action)
{
    for (const auto& held : m_actions)
        held->ForgetAction(action);
}

void CActionlist::ForgetActionsOf(const CActionlist* actionlist)
{
    for (const auto& held : m_actions)
        held->ForgetActionsOf(actionlist);
}

void CActionlist::ResolveReferences()
{
    // References can only be looked up through a manager, so without one they stay unresolved.
    if (!m_manager)
        return;
    for (const auto& action : m_actions)
        action->ResolveReferences(*m_manager);
}

// ---------------------------------------------------------------------------
// XML

void CActionlist::WriteXml(TiXmlElement& element)
{
    element.SetAttribute("enabled", m_enabled ? "true" : "false");
    element.SetAttribute("label", m_label);
    element.SetAttribute("source", ActionlistSourceName(m_sourceKind));
    auto* identifier = new TiXmlElement("identifier");
    m_identifier.WriteXml(identifier);
    // LinkEndChild hands the new element to the TinyXML tree, which frees it; this holds for each
    // element created here.
    element.LinkEndChild(identifier);
    if (!m_pages.empty()) {
        auto* pages = new TiXmlElement("pages");
        for (const std::string& label : m_pages) {
            auto* page = new TiXmlElement("page");
            // A page without a label is written as an empty element, so that the count and order
            // of pages survive. ReadXml gets no text for it and restores an empty label.
            if (!label.empty())
                page->LinkEndChild(new TiXmlText(label));
            pages->LinkEndChild(page);
        }
        element.LinkEndChild(pages);
    }
    for (const auto& action : m_actions) {
        auto* child = new TiXmlElement("action");
        action->WriteXml(*child);
        element.LinkEndChild(child);
    }
    // Writing counts as saving: the list and its actions are unmodified afterwards.
    SetDirty(false);
}

void CActionlist::ReadXml(const TiXmlElement& element, std::uint32_t defaultIdentifier, STaskReadReport* report)
{
    // While this is set, adding actions neither sorts them nor refreshes the links. It must be
    // reset at the end, or both would stay off for later edits.
    m_reading = true;
    m_identifier = CArgument::CArgumentOfUnsigned(0);
    m_pages.clear();
    if (const char* label = element.Attribute("label"))
        SetLabel(label);
    bool identifierRead = false;
    std::uint32_t older = 0;
    // A readable attribute takes precedence, and an "identifier" child element is then passed
    // over.
    if (ReadOlderIdentifier(element.Attribute("identifier"), older)) {
        m_identifier = CArgument::CArgumentOfUnsigned(older);
        identifierRead = true;
    }
    // Any text but "true" disables the list, while a missing attribute leaves the state as it is.
    if (const char* enabled = element.Attribute("enabled"))
        m_enabled = CompareNoCase(enabled, "true") == 0;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        if (name == "pages") {
            for (const TiXmlElement* page = child->FirstChildElement("page"); page;
                 page = page->NextSiblingElement("page")) {
                const char* text = page->GetText();
                m_pages.emplace_back(text ? text : "");
            }
        } else if (name == "action") {
            // The action is appended silently with the unknown type and then reads its own
            // content, so no list notification goes out for each one.
            if (CAction* action = AddAction(kActionTouchTypeUnknown, -1, true))
                action->ReadXml(*child, defaultIdentifier, report);
        } else if (name == "identifier" && !identifierRead) {
            if (const TiXmlElement* first = child->FirstChildElement()) {
                CArgument identifier;
                if (identifier.ReadXml(first))
                    SetIdentifier(identifier);
                // Set even when the content could not be read, so only the first "identifier"
                // element that has a child counts.
                identifierRead = true;
            }
        } else if (report && name != "identifier") {
            // Unknown elements are noted by name and do not stop the reading.
            report->otherElements.Add(name);
        }
    }
    m_reading = false;
}

// ---------------------------------------------------------------------------
// Macros

void CActionlist::OnMacro(const CMacro& macro)
{
    const std::int32_t type = macro.GetObjectType();
    if (type == EObjectType::Action || type == EObjectType::ActionTask) {
        // Macros for actions and their tasks are passed down by the first index; one that names no
        // action is dropped.
        if (CAction* action = GetAction(macro.GetIndex1()))
            action->OnMacro(macro);
        return;
    }
    if (type != EObjectType::Actionlist)
        return;
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetActionCount()));
        break;
    case ECommand::Clear:
        ClearActions();
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(value.GetString());
        break;
    case ECommand::Add:
        // Here the value is the type and the first index the position, whereas Remove takes the
        // action's index from the value.
        AddAction(static_cast<std::int32_t>(value.GetUnsigned()), macro.GetIndex1(), false);
        break;
    case ECommand::Remove:
        RemoveAction(GetAction(static_cast<std::int32_t>(value.GetUnsigned())));
        break;
    case ECommand::Move:
        // The direction is signed, so it is read as a float: -1.0 becomes -1, a step towards the
        // front.
        MoveAction(GetAction(macro.GetIndex1()), static_cast<std::int32_t>(value.GetFloat()));
        break;
    case ECommand::ccGetPageLabel:
        Reply(macro, CArgument::CArgumentOfString(GetPageLabel(static_cast<std::uint32_t>(macro.GetIndex1()))));
        break;
    case ECommand::ccSetPageLabel:
        // A negative index is dropped before the cast, which would turn it into a huge number.
        if (macro.GetIndex1() >= 0)
            SetPageLabel(static_cast<std::uint32_t>(macro.GetIndex1()), value.GetString());
        break;
    case ECommand::ccGetEnabled:
        Reply(macro, CArgument::CArgumentOfBool(m_enabled));
        break;
    case ECommand::ccSetEnabled:
        SetEnabled(value.GetBool());
        break;
    case ECommand::ccGetSource:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_sourceKind)));
        break;
    case ECommand::ccGetActive:
        Reply(macro, CArgument::CArgumentOfBool(m_active));
        break;
    case ECommand::ccGetIdentifier:
        Reply(macro, m_identifier);
        break;
    case ECommand::ccSetIdentifier:
        SetIdentifier(value);
        break;
    case ECommand::ccGetPageCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetPageCount()));
        break;
    case ECommand::ccAddPage:
        AddPage(value.GetString());
        break;
    case ECommand::ccRemovePage:
        RemovePage(value.GetUnsigned());
        break;
    default:
        break;
    }
}
