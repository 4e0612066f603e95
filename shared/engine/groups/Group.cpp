/*
 * Turns macros and direct calls into changes of one group's label, member list and selected mark,
 * and reads and writes the group as XML. Members are stored by label, and resolving them renews
 * their links to fixtures. Edits of the label or the list raise m_changed and go out through
 * Notify, which tells both CEnginePart and the grid cells. Bulk edits add their members quietly
 * and report afterwards. The manager supplies the group's index and the check for labels already
 * in use, so both depend on the group standing in the manager's list.
 */
#include "engine/groups/Group.h"

#include "utils/log/SkippedItems.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/groups/GridCells.h"
#include "engine/groups/GroupManager.h"
#include "engine/groups/GroupMember.h"
#include "engine/selection/FixtureLookup.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/text/CompareNoCase.h"

#include <set>
#include <tinyxml.h>

namespace {

constexpr int32_t kToggleSelected = 349;
constexpr int32_t kAddFixturesOfClass = 599;
constexpr int32_t kDimmer = 3;

bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// "%s%02i" of the base and a positive number.
std::string Numbered(const std::string& base, int number)
{
    // Pads to two digits without cutting longer numbers: 7 gives "07", 12 gives "12" and 123 gives
    // "123".
    const std::string digits = std::to_string(number);
    std::string text = base;
    if (digits.size() < 2)
        text += '0';
    text += digits;
    return text;
}

} // namespace

CGroup::CGroup(CGroupManager* manager, CFixtureLookup* fixtures, CGridCells* cells)
    : CEnginePart(manager, EObjectType::Group), CBaseGroup(kDefaultLabel), m_manager(manager),
      m_fixtures(fixtures), m_cells(cells)
{
}

CGroup::~CGroup()
{
    // Must come before the members go and while the base part still exists. When the manager
    // deletes its groups, this one has already left the list and reports index -1.
    Notify(NOTIFY_RELEASE);
    while (!m_members.empty())
        DeleteMember(m_members.size() - 1);
}

int32_t CGroup::GetIndex() const
{
    return m_manager ? m_manager->IndexOf(this) : -1;
}

CGroupMember* CGroup::GetMember(uint32_t position) const
{
    return position < m_members.size() ? m_members[position].get() : nullptr;
}

int32_t CGroup::IndexOfMember(const CGroupMember* member) const
{
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].get() == member)
            return static_cast<int32_t>(i);
    return -1;
}

CGroupMember* CGroup::FindMember(const std::string& label) const
{
    for (const auto& member : m_members)
        if (SameNoCase(member->GetLabel(), label))
            return member.get();
    return nullptr;
}

int32_t CGroup::FindMemberByFixture(const CFixtureSub* fixture) const
{
    if (!fixture)
        return -1;
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i]->GetFixture() == fixture)
            return static_cast<int32_t>(i);
    return -1;
}

std::vector<CFixtureSub*> CGroup::GetMemberFixtures() const
{
    std::vector<CFixtureSub*> fixtures;
    fixtures.reserve(m_members.size());
    for (const auto& member : m_members)
        fixtures.push_back(member->GetFixture());
    return fixtures;
}

std::vector<std::string> CGroup::GetMemberLabels() const
{
    std::vector<std::string> labels;
    labels.reserve(m_members.size());
    for (const auto& member : m_members)
        labels.push_back(member->GetLabel());
    return labels;
}

// ---------------------------------------------------------------------------
// Macros

void CGroup::OnMacro(const CMacro& macro)
{
    // Index 1 is the member's position in this group. A negative position or one past the end
    // drops the macro without a reply.
    if (macro.GetObjectType() == EObjectType::GroupMember) {
        if (macro.GetIndex1() >= 0)
            if (CGroupMember* member = GetMember(static_cast<uint32_t>(macro.GetIndex1())))
                member->OnMacro(macro);
        return;
    }
    // The reply starts as a copy of the request with its values cleared. Queries fill in one value
    // and break to the batch at the end; commands that change the group return before it and are
    // answered only by notifications.
    CMacro reply = macro;
    reply.ClearValues();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        reply.SetValue(CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        Clear();
        return;
    case ECommand::GetLabel:
        reply.SetValue(CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(macro.GetValue().GetString());
        return;
    case ECommand::Add:
        AddMember(macro.GetValue().GetString(), macro.GetIndex1(), false);
        return;
    case ECommand::Remove:
        RemoveMember(macro.GetValue().GetString());
        return;
    case ECommand::Set:
        SetSelected(macro.GetValue().GetBool());
        return;
    case ECommand::ccGetSelection:
        reply.SetValue(CArgument::CArgumentOfBool(m_selected));
        break;
    case kToggleSelected:
        ToggleSelected();
        return;
    case kAddFixturesOfClass:
        AddFixturesOfClass(macro.GetValue().GetUnsigned());
        return;
    default:
        return;
    }
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}

void CGroup::Notify(uint32_t number)
{
    const int32_t index = GetIndex();
    CMacro macro(EObjectType::Group, ECommand::Notify);
    macro.SetIndex0(index);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
    // The pointer is null when no dashboard was given and after Detach.
    if (m_cells)
        m_cells->UpdateItem(index);
}

// ---------------------------------------------------------------------------
// Label and members

void CGroup::SetLabel(const std::string& label)
{
    // The comparison is byte for byte, so a change of case alone is a real change and is reported.
    if (label == m_label)
        return;
    m_label = label;
    Notify(NOTIFY_LABEL);
    m_changed = true;
}

void CGroup::AddMember(const std::string& label, int32_t position, bool quiet)
{
    // For a label already held, the position is ignored and the list is neither reordered nor
    // reported, even when quiet is false.
    if (CGroupMember* existing = FindMember(label)) {
        existing->Resolve();
        return;
    }
    auto member = std::make_unique<CGroupMember>(this, m_fixtures);
    member->SetLabel(label);
    member->Resolve();
    // In a list of three, position 1 inserts before the second member, while 3 or -1 appends.
    if (position >= 0 && static_cast<size_t>(position) < m_members.size())
        m_members.insert(m_members.begin() + position, std::move(member));
    else
        m_members.push_back(std::move(member));
    // Marks the dimmer of every linked member, not just that of the new one.
    MarkMemberDimmers();
    // A caller that passes quiet takes over raising m_changed and sending the notification, so
    // that a long list does not report each member.
    if (!quiet) {
        Notify(NOTIFY_LIST);
        m_changed = true;
    }
}

void CGroup::MarkMemberDimmers()
{
    for (const auto& member : m_members)
        if (CFixtureSub* fixture = member->GetFixture())
            fixture->MarkAttributeChanged(kDimmer);
}

// The position must be below the member count; it is not checked here. The member is moved out and
// its slot erased before it is destroyed, so the list never holds an empty pointer while the
// destructor runs, and IndexOfMember no longer finds the member.
void CGroup::DeleteMember(size_t position)
{
    std::unique_ptr<CGroupMember> taken = std::move(m_members[position]);
    m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(position));
    taken.reset();
}

void CGroup::RemoveMember(const std::string& label)
{
    bool removed = false;
    // Walks from the back, because erasing shifts only the members behind the erased one, and
    // those have been visited.
    for (size_t i = m_members.size(); i-- > 0;) {
        if (CompareNoCase(m_members[i]->GetLabel(), label) == 0) {
            DeleteMember(i);
            removed = true;
        }
    }
    if (removed) {
        Notify(NOTIFY_LIST);
        m_changed = true;
    }
}

void CGroup::Clear()
{
    if (m_members.empty())
        return;
    while (!m_members.empty())
        DeleteMember(m_members.size() - 1);
    Notify(NOTIFY_LIST);
    m_changed = true;
}

void CGroup::Reset()
{
    // Both calls do nothing when there is nothing to change, so resetting an unused group raises
    // no flag and sends no notification. The selected mark is left as it is.
    SetLabel(kDefaultLabel);
    Clear();
}

// Takes over the fixtures' labels, not their pointers, and skips null entries. A list that is not
// empty is reported once, even if all its labels were already held.
void CGroup::AddFixtures(const std::vector<CFixtureSub*>& fixtures)
{
    if (fixtures.empty())
        return;
    for (CFixtureSub* fixture : fixtures)
        if (fixture)
            AddMember(fixture->GetLabel(), -1, true);
    m_changed = true;
    Notify(NOTIFY_LIST);
}

void CGroup::SetFixtures(const std::vector<CFixtureSub*>& fixtures)
{
    // With an empty list this amounts to Clear, since AddFixtures then returns at once.
    Clear();
    AddFixtures(fixtures);
}

void CGroup::RemoveFixtures(const std::vector<CFixtureSub*>& fixtures)
{
    for (CFixtureSub* fixture : fixtures) {
        if (!fixture)
            continue;
        RemoveMember(fixture->GetLabel());
    }
    // Runs whether or not a member matched, on top of the notification RemoveMember sends for each
    // label it finds. Three fixtures of which two are members give three list notifications.
    m_changed = true;
    Notify(NOTIFY_LIST);
}

void CGroup::SetMemberLabels(const std::vector<std::string>& labels)
{
    Clear();
    if (labels.empty())
        return;
    // AddMember drops labels that differ only in case, so the group can end up with fewer members
    // than labels given.
    for (const std::string& label : labels)
        AddMember(label, -1, true);
    m_changed = true;
    Notify(NOTIFY_LIST);
}

void CGroup::AddFixturesOfClass(uint32_t fixtureClass)
{
    if (!m_fixtures)
        return;
    // Matches are collected first so that the whole class is added in one call with one
    // notification.
    std::vector<CFixtureSub*> matching;
    const int32_t count = m_fixtures->GetAllCount();
    for (int32_t i = 0; i < count; ++i) {
        CFixtureSub* entry = m_fixtures->GetAllItem(i);
        if (entry && entry->GetPersonality().GetClass() == fixtureClass)
            matching.push_back(entry);
    }
    AddFixtures(matching);
}

// ---------------------------------------------------------------------------
// Marks

void CGroup::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Notify(NOTIFY_SELECTION);
}

void CGroup::ToggleSelected()
{
    // Unlike SetSelected, this always changes the mark and so always notifies. Neither raises
    // m_changed, because the mark is not written to the show file.
    m_selected = !m_selected;
    Notify(NOTIFY_SELECTION);
}

// ---------------------------------------------------------------------------
// Fixtures coming and going

void CGroup::ResolveMembers(const CFixtureSub* fixture)
{
    // A null fixture resolves every member. Otherwise the members linked to that fixture are
    // resolved, and the unlinked ones too, as the fixture may be the one their label waits for.
    for (const auto& member : m_members)
        if (!fixture || !member->GetFixture() || member->GetFixture() == fixture)
            member->Resolve();
    if (RemoveDuplicateMembers()) {
        m_changed = true;
        Notify(NOTIFY_LIST);
    }
}

void CGroup::ForgetFixture(const CFixtureSub* fixture)
{
    if (!fixture)
        return;
    // Only the link is cleared. The member keeps its label, so a later ResolveMembers can link it
    // again.
    for (const auto& member : m_members)
        if (member->GetFixture() == fixture)
            member->ClearFixture();
}

bool CGroup::RemoveDuplicateMembers()
{
    std::set<std::string> seen;
    bool removed = false;
    // Going backwards makes the last of equal labels the one that is seen first and kept: "A",
    // "B", "A" becomes "B", "A". Labels that differ in case count as different here.
    for (size_t i = m_members.size(); i-- > 0;) {
        if (!seen.insert(m_members[i]->GetLabel()).second) {
            DeleteMember(i);
            removed = true;
        }
    }
    return removed;
}

bool CGroup::IsInUse() const
{
    // Decides whether the group is written to the show file. A selected mark alone does not count.
    return m_label != kDefaultLabel || !m_members.empty();
}

// ---------------------------------------------------------------------------
// Show file

std::string CGroup::MakeUniqueLabel(const std::string& text, const std::string& base) const
{
    // The manager's search ignores case and includes this group itself. Without a manager, no
    // label counts as taken.
    auto taken = [this](const std::string& candidate) {
        return m_manager && m_manager->FindByLabel(candidate) != nullptr;
    };
    if (text.empty()) {
        for (int number = 1;; ++number) {
            const std::string candidate = Numbered(base, number);
            if (!taken(candidate))
                return candidate;
        }
    }
    std::string candidate = text;
    // If "Wash" is taken, the next tries are "Wash - Copy", "Wash - Copy (2)" and "Wash - Copy
    // (3)". The search ends because the manager's table is finite.
    for (int copy = 1; taken(candidate); ++copy)
        candidate = copy == 1 ? text + " - Copy" : text + " - Copy (" + std::to_string(copy) + ")";
    return candidate;
}

void CGroup::ReadXml(const TiXmlElement& element, CSkippedItems* unnamed)
{
    Clear();
    // Without the attribute the group keeps its current label. An unchanged label skips the check
    // for uniqueness, which would find this very group and turn the label into a copy.
    if (const std::string* label = element.Attribute(std::string("label")))
        if (*label != m_label)
            m_label = MakeUniqueLabel(*label, std::string());
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        // A member's label may stand in an attribute or in the element's text; WriteXml uses the
        // text.
        const char* label = child->Attribute("label");
        if (!label)
            label = child->GetText();
        if (label)
            AddMember(label, -1, true);
        else if (unnamed)
            unnamed->Add();
    }
    RemoveDuplicateMembers();
    Notify(NOTIFY_UNKNOWN);
}

void CGroup::WriteXml(TiXmlElement& element) const
{
    element.SetAttribute("label", m_label);
    element.SetAttribute("index", GetIndex());
    for (const auto& member : m_members) {
        // LinkEndChild hands the new nodes to their parent, which deletes them, so nothing is
        // freed here.
        auto* child = new TiXmlElement("member");
        child->LinkEndChild(new TiXmlText(member->GetLabel()));
        element.LinkEndChild(child);
    }
}
