/*
 * Mirrors one engine group and turns the operator's edits into macro batches. Engine macros enter
 * through OnMacro, which handles those for the group itself and routes those for members by index
 * 1. Edits leave through the manager proxy and do not touch the mirror; label, members and mark
 * change only when the engine reports back. The undo macros are therefore built from the state the
 * engine last reported, before the edit takes effect.
 */
#include "proxy/groups/PrxGroup.h"

#include "proxy/WatchSetFill.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Requests.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "utils/argument/Argument.h"
#include "utils/memory/DropFront.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>

namespace {

// Adds every fixture of a fixture class; no undo step.
constexpr int32_t kAddFixturesOfClass = 599;

// The sizes are tested first, so "Spot 1" never matches "Spot 10", while "SPOT 1" does match "Spot
// 1".
bool SameLabel(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

} // namespace

CPrxGroup::CPrxGroup(CPrxGroupManager* manager) : m_manager(manager)
{
}

CPrxGroup::~CPrxGroup()
{
    // Each member leaves the list before it is destroyed, so code reached from its destructor sees
    // a list that no longer holds it, and IndexOfMember gives -1.
    while (!m_members.empty()) {
        std::unique_ptr<CPrxGroupMember> last = std::move(m_members.back());
        m_members.pop_back();
        last.reset();
    }
}

int32_t CPrxGroup::GetIndex() const
{
    return m_manager ? m_manager->IndexOf(this) : -1;
}

CPrxGroupMember* CPrxGroup::GetMember(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_members.size())
        return nullptr;
    return m_members[static_cast<size_t>(position)].get();
}

// A linear search by address. A member's position is not stored in the list's elements, because it
// shifts whenever members are dropped from the front.
int32_t CPrxGroup::IndexOfMember(const CPrxGroupMember* member) const
{
    for (size_t position = 0; position < m_members.size(); ++position)
        if (m_members[position].get() == member)
            return static_cast<int32_t>(position);
    return -1;
}

void CPrxGroup::Send(const CMacroBatch& batch)
{
    if (m_manager)
        m_manager->Send(batch);
}

void CPrxGroup::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::Group) {
        HandleMacro(macro);
        return;
    }
    if (macro.GetObjectType() == EObjectType::GroupMember) {
        // A macro for a position the list no longer has finds null and is dropped, for example a
        // late label after the group shrank.
        if (CPrxGroupMember* member = GetMember(macro.GetIndex1()))
            member->OnMacro(macro);
    }
}

void CPrxGroup::HandleMacro(const CMacro& macro)
{
    // Only a notification fills this batch; after an answer it is still empty when it reaches
    // Send.
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        // A list, selection or label notice asks for its one value; other numbers ask for all
        // three.
        requests = RequestsForNotification(macro, macro.GetValue().GetUnsigned(),
                                           {{NOTIFY_LIST, ECommand::GetCount},
                                            {NOTIFY_SELECTION, ECommand::ccGetSelection},
                                            {NOTIFY_LABEL, ECommand::GetLabel}},
                                           {ECommand::GetLabel, ECommand::GetCount, ECommand::ccGetSelection});
        break;
    case ECommand::GetCount:
        Resize(macro.GetValue().GetUnsigned());
        break;
    case ECommand::GetLabel: {
        const std::string label = macro.GetValue().GetString();
        if (label != m_label) {
            m_label = label;
            Notify(NOTIFY_LABEL);
        }
        break;
    }
    case ECommand::ccGetSelection: {
        const bool selected = macro.GetValue().GetBool();
        if (selected != m_selected) {
            m_selected = selected;
            Notify(NOTIFY_SELECTION);
        }
        break;
    }
    default:
        break;
    }
    Send(requests);
}

// Fits the member list to the reported count. Going from 5 to 3 keeps the proxies once at 2, 3 and
// 4, now at 0, 1 and 2, so their cached labels belong to other positions until the new answers
// arrive. New proxies are added at the end.
void CPrxGroup::Resize(uint32_t count)
{
    const size_t before = m_members.size();
    // Surplus members leave from the front; the rest move up.
    DropFront(m_members, count);
    while (m_members.size() < count)
        m_members.push_back(std::make_unique<CPrxGroupMember>(this));

    // Every member asks again for the label at its position.
    for (size_t position = 0; position < m_members.size(); ++position) {
        CMacro ask(EObjectType::GroupMember, ECommand::Notify);
        // Index 0 names the group and index 1 the member; answers need both to find their way back
        // to this proxy.
        ask.SetIndex0(GetIndex());
        ask.SetIndex1(static_cast<int32_t>(position));
        ask.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
        m_members[position]->OnMacro(ask);
    }
    // Sent only after all proxies exist and have asked. With an unchanged count the list notice is
    // left out, and label changes are left to the members.
    if (m_members.size() != before)
        Notify(NOTIFY_LIST);
}

// Addresses the group by its position at this moment, looked up anew for every macro, so a
// finished macro must not be kept across a change of the manager's list. Without a manager index 0
// is -1, but then Send drops the batch anyway.
CMacro CPrxGroup::MakeMacro(int32_t command) const
{
    CMacro macro(EObjectType::Group, command);
    macro.SetIndex0(GetIndex());
    return macro;
}

void CPrxGroup::SetLabel(const std::string& label)
{
    CMacroBatch batch;
    CMacro forward = MakeMacro(ECommand::SetLabel);
    forward.SetValue(CArgument::CArgumentOfString(label));
    batch.Add(forward);
    CMacro undo = MakeMacro(ECommand::SetLabel);
    // m_label still holds the label the engine reported last, because this method does not change
    // it.
    undo.SetValue(CArgument::CArgumentOfString(m_label));
    batch.AddUndo(undo);
    Send(batch);
}

// Every fixture gets an add, but only new labels get an undo. If the group holds "1" and "2" and
// the call brings "2", "3" and "3", three adds go out and the undo removes "3" once.
void CPrxGroup::AddFixtures(const std::vector<CPrxFixtureSub*>& fixtures)
{
    CMacroBatch batch;
    // The labels the group holds, and then also those this batch adds: a
    // label found here adds nothing in the engine and must not be removed
    // by the undo.
    std::vector<std::string> held;
    for (const auto& member : m_members)
        held.push_back(member->GetLabel());
    for (CPrxFixtureSub* fixture : fixtures) {
        if (!fixture)
            continue;
        const std::string label = fixture->GetLabel();
        CMacro add = MakeMacro(ECommand::Add);
        // No position is given here; the label in the value says which member is meant. The undo's
        // remove is made the same way, as the place a new member will get is not known yet.
        add.SetIndex1(-1);
        add.SetValue(CArgument::CArgumentOfString(label));
        batch.Add(add);
        const bool known =
            std::any_of(held.begin(), held.end(), [&label](const std::string& other) { return SameLabel(other, label); });
        if (known)
            continue;
        // Remembered at once, so the same label later in this call counts as known and gets no
        // second remove.
        held.push_back(label);
        CMacro remove = MakeMacro(ECommand::Remove);
        remove.SetIndex1(-1);
        remove.SetValue(CArgument::CArgumentOfString(label));
        batch.AddUndo(remove);
    }
    Send(batch);
}

void CPrxGroup::AddFixturesOfClass(uint32_t fixtureClass)
{
    CMacroBatch batch;
    CMacro macro = MakeMacro(kAddFixturesOfClass);
    macro.SetValue(CArgument::CArgumentOfUnsigned(fixtureClass));
    batch.Add(macro);
    Send(batch);
}

void CPrxGroup::RemoveMembers(const std::vector<CPrxGroupMember*>& members)
{
    CMacroBatch batch;
    for (CPrxGroupMember* member : members) {
        // The mirror does not shrink while the batch is built, so each position is the one from
        // before the edit, which the undo needs.
        const int32_t position = IndexOfMember(member);
        // Null and members of other groups are not found and give -1. They must be skipped before
        // GetLabel is called on the pointer below.
        if (position < 0)
            continue;
        CMacro remove = MakeMacro(ECommand::Remove);
        remove.SetIndex1(position);
        remove.SetValue(CArgument::CArgumentOfString(member->GetLabel()));
        batch.Add(remove);
        CMacro add = MakeMacro(ECommand::Add);
        add.SetIndex1(position);
        add.SetValue(CArgument::CArgumentOfString(member->GetLabel()));
        batch.AddUndo(add);
    }
    Send(batch);
}

// One macro empties the group, but the undo needs one add for each member. The labels can still be
// read here because the proxies stay until the engine reports the new count. For an empty group
// the clear goes out with no undo macros.
void CPrxGroup::Clear()
{
    CMacroBatch batch;
    batch.Add(MakeMacro(ECommand::Clear));
    for (size_t position = 0; position < m_members.size(); ++position) {
        CMacro add = MakeMacro(ECommand::Add);
        add.SetIndex1(static_cast<int32_t>(position));
        add.SetValue(CArgument::CArgumentOfString(m_members[position]->GetLabel()));
        batch.AddUndo(add);
    }
    Send(batch);
}

// The mark is not stored here; m_selected and the notice to observers follow when the engine's
// report reaches HandleMacro.
void CPrxGroup::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    CMacroBatch batch;
    CMacro macro = MakeMacro(ECommand::Set);
    macro.SetValue(CArgument::CArgumentOfBool(selected));
    batch.Add(macro);
    Send(batch);
}

void CPrxGroup::ObserveMembers(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveMembers(area, set, this);
}
