/*
 * Owns the table of groups and spreads work over it: macros go to the group named by index 0,
 * while resets, fixture changes and changed flags run through the whole table. Init fills the
 * table; Close resets the groups and cuts them off from the dashboard, but leaves the objects to
 * the destructor. A group's index is its place in the table, found by searching for its address.
 * ReadXml overwrites the groups a section names, WriteXml writes those in use, and both leave the
 * changed flags cleared.
 */
#include "engine/groups/GroupManager.h"

#include "engine/Macro.h"
#include "engine/groups/Group.h"
#include "engine/groups/GridCells.h"
#include "engine/groups/GroupMember.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/log/LogMessage.h"
#include "utils/log/SkippedItems.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <vector>

namespace {

const char* const kLogSource = "Groups";

// The index of a "group" element: a decimal number 0..255, else -1.
int32_t ReadIndex(const TiXmlElement& element)
{
    const std::string* text = element.Attribute(std::string("index"));
    // Three digits at most keep the sum below from overflowing. "007" gives 7, while "256", "-1"
    // and "0012" all give -1.
    if (!text || text->empty() || text->size() > 3)
        return -1;
    int32_t index = 0;
    for (char c : *text) {
        if (c < '0' || c > '9')
            return -1;
        index = index * 10 + (c - '0');
    }
    return index < static_cast<int32_t>(CGroupManager::kGroupCount) ? index : -1;
}

} // namespace

CGroupManager::CGroupManager(CEnginePart* engine, CFixtureLookup* fixtures)
    : CEnginePart(engine, EObjectType::GroupManager), m_fixtures(fixtures)
{
}

CGroupManager::~CGroupManager()
{
    // After Close the pointer is null, and the manager then goes without a release notification of
    // its own.
    if (m_cells) {
        CMacro macro(EObjectType::GroupManager, ECommand::Notify);
        macro.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_RELEASE));
        CEnginePart::Notify(macro);
        m_cells->UpdateAll();
    }
    // Each group leaves the list before it goes, so it reports index -1.
    while (!m_groups.empty()) {
        std::unique_ptr<CGroup> last = std::move(m_groups.back());
        m_groups.pop_back();
        last.reset();
    }
}

void CGroupManager::Init(CGridCells* cells)
{
    m_cells = cells;
    if (!m_groups.empty())
        return;
    m_groups.reserve(kGroupCount);
    // A group keeps its place for as long as the table stands, so the place can serve as its
    // index.
    for (uint32_t i = 0; i < kGroupCount; ++i)
        m_groups.push_back(std::make_unique<CGroup>(this, m_fixtures, cells));
}

void CGroupManager::Close()
{
    // The reset comes first, while the groups still hold the cells, so that the dashboard shows
    // them emptied.
    ResetAll();
    m_cells = nullptr;
    for (const auto& group : m_groups)
        group->Detach();
}

void CGroupManager::SetFixtureLookup(CFixtureLookup* fixtures)
{
    // Has to be set before Init to reach the groups, since each one copies the pointer when it is
    // created.
    m_fixtures = fixtures;
}

void CGroupManager::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type != EObjectType::Group && type != EObjectType::GroupMember)
        return;
    // Checked before the cast to unsigned. Indexes past the table are caught by GetGroup, and such
    // macros are dropped without a reply.
    if (macro.GetIndex0() < 0)
        return;
    if (CGroup* group = GetGroup(static_cast<uint32_t>(macro.GetIndex0())))
        group->OnMacro(macro);
}

CGroup* CGroupManager::GetGroup(uint32_t index) const
{
    return index < m_groups.size() ? m_groups[index].get() : nullptr;
}

int32_t CGroupManager::IndexOf(const CGroup* group) const
{
    // Compares addresses, not labels. A group already taken off the list gives -1.
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].get() == group)
            return static_cast<int32_t>(i);
    return -1;
}

CGroup* CGroupManager::FindByLabel(const std::string& label) const
{
    for (const auto& group : m_groups) {
        const std::string own = group->GetLabel();
        if (own.size() == label.size() && CompareNoCase(own, label) == 0)
            return group.get();
    }
    return nullptr;
}

void CGroupManager::ResetAll()
{
    for (const auto& group : m_groups)
        group->Reset();
}

void CGroupManager::ClearSelectedMarks()
{
    for (const auto& group : m_groups)
        group->SetSelected(false);
}

void CGroupManager::ResolveMembers(const CFixtureSub* fixture)
{
    for (const auto& group : m_groups)
        group->ResolveMembers(fixture);
}

void CGroupManager::ForgetFixture(const CFixtureSub* fixture)
{
    for (const auto& group : m_groups)
        group->ForgetFixture(fixture);
}

// Contents are exchanged instead of the objects, so each group keeps its index and its selected
// mark. A negative or unknown index, or the same group twice, changes nothing.
void CGroupManager::SwapGroups(int32_t a, int32_t b)
{
    CGroup* first = a < 0 ? nullptr : GetGroup(static_cast<uint32_t>(a));
    CGroup* second = b < 0 ? nullptr : GetGroup(static_cast<uint32_t>(b));
    if (!first || !second || first == second)
        return;
    // Copies are needed because the first group is overwritten before the second one is filled.
    const std::string firstLabel = first->GetLabel();
    const std::vector<std::string> firstMembers = first->GetMemberLabels();
    first->SetLabel(second->GetLabel());
    first->SetMemberLabels(second->GetMemberLabels());
    second->SetLabel(firstLabel);
    second->SetMemberLabels(firstMembers);
}

bool CGroupManager::IsChanged() const
{
    for (const auto& group : m_groups)
        if (group->IsChanged())
            return true;
    return false;
}

void CGroupManager::SetChanged(bool changed)
{
    for (const auto& group : m_groups)
        group->SetChanged(changed);
}

// Groups that the section does not name keep what they hold, so a caller that wants only the
// section's groups must reset the table first.
void CGroupManager::ReadXml(const TiXmlElement& section)
{
    // One line however many are skipped: a show of many such groups must not
    // fill the log.
    std::size_t skipped = 0;
    std::string first;
    CSkippedItems unnamed;
    // A group naming the index of an earlier one takes that group's place,
    // and the earlier one's members are gone from the desk's file of the show.
    std::vector<bool> taken(kGroupCount, false);
    CSkippedItems repeated;
    for (const TiXmlElement* element = section.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const int32_t index = ReadIndex(*element);
        if (index < 0) {
            // Only the text of the first unusable index is kept for the log; the rest are just
            // counted.
            if (skipped++ == 0) {
                const std::string* text = element->Attribute(std::string("index"));
                first = text ? *text : "";
            }
            continue;
        }
        // With two elements of index 5, the second is counted as repeated and its ReadXml then
        // clears the members read from the first.
        if (taken[static_cast<std::size_t>(index)])
            repeated.Add(std::to_string(index));
        taken[static_cast<std::size_t>(index)] = true;
        if (CGroup* group = GetGroup(static_cast<uint32_t>(index)))
            group->ReadXml(*element, &unnamed);
    }
    unnamed.Log(kLogSource, 2, "A group member without a label was skipped",
                "group members without a label were skipped");
    repeated.Log(kLogSource, 2,
                 "A group with the index \"" + repeated.GetFirst() + "\" of an earlier group took that group's place",
                 "groups with the index of an earlier group took those groups' places");
    // Adds up groups without a usable index, members without a label and repeated indexes.
    m_skippedAtRead = skipped + unnamed.GetCount() + repeated.GetCount();
    if (skipped == 1)
        LogMessage(kLogSource, "A group without a usable index is skipped: \"" + first + "\"", 2);
    else if (skipped > 1)
        LogMessage(kLogSource,
                   std::to_string(skipped) + " groups without a usable index are skipped, the first: \"" + first + "\"",
                   2);
    // Replacing members raises the groups' flags, but a show that has just been read has no edits
    // to save.
    SetChanged(false);
}

void CGroupManager::WriteXml(TiXmlElement& section)
{
    for (const auto& group : m_groups) {
        // Unused groups are left out. Each written element carries its index, so groups 0 and 7
        // return to their places although only two elements are stored.
        if (!group->IsInUse())
            continue;
        // The section owns the element once it is linked.
        auto* element = new TiXmlElement("group");
        group->WriteXml(*element);
        section.LinkEndChild(element);
    }
    SetChanged(false);
}
