/*
 * Keeps one page's ordered, owned list of patterns and carries out the commands that change it.
 * Macros enter through OnMacro, which either forwards them to a pattern or calls the editing
 * methods; these change the list or label and notify with the page's current position. The page's
 * own modified flag is combined with those of its patterns when asked, and writing the page to XML
 * clears them. Reading adds patterns quietly and announces the list once at the end.
 */
#include "engine/patterns/PatternPage.h"

#include "utils/log/SkippedItems.h"

#include "engine/Macro.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternFactory.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternMoves.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/system/DeleteLastFirst.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>

CPatternPage::CPatternPage(CPatternManager* manager, CAudioInManager* audioIn)
    : CEnginePart(manager, EObjectType::PatternPage)
    , m_manager(manager)
    , m_audioIn(audioIn)
{
}

CPatternPage::~CPatternPage()
{
    DeleteLastFirst(m_patterns);
}

void CPatternPage::Notify(std::uint32_t number)
{
    EmitIndexed(GetIndex(), ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

void CPatternPage::OnMacro(const CMacro& macro)
{
    const std::int32_t type = macro.GetObjectType();
    // Index 1 selects the pattern for both types; a macro whose index matches no pattern is
    // dropped without a reply.
    if (type == EObjectType::Pattern || type == EObjectType::PatternParameter) {
        if (CPattern* pattern = GetPattern(macro.GetIndex1()))
            pattern->OnMacro(macro);
        return;
    }
    if (type != EObjectType::PatternPage)
        return;
    // The kind of this value is checked before it is used below, so a command carrying another
    // kind is ignored.
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        ClearPatterns();
        // The operator's clear is a change the show must keep.
        m_modified = true;
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        if (value.GetKind() == ArgumentKind::String)
            SetLabel(value.GetString());
        break;
    case ECommand::Add:
        // The value is the type and index 1 the place to insert; a negative index appends.
        if (value.GetKind() == ArgumentKind::Unsigned)
            AddPattern(static_cast<std::int32_t>(value.GetUnsigned()), false, macro.GetIndex1());
        break;
    case ECommand::Remove:
        // An unsigned value removes by position, a string by label. A lookup that finds nothing
        // passes null, which RemovePattern ignores.
        if (value.GetKind() == ArgumentKind::Unsigned)
            RemovePattern(GetPattern(static_cast<std::int32_t>(value.GetUnsigned())));
        else if (value.GetKind() == ArgumentKind::String)
            RemovePattern(FindPattern(value.GetString()));
        break;
    case ECommand::Move:
        if (value.GetKind() == ArgumentKind::Float)
            MovePattern(GetPattern(macro.GetIndex1()), MoveOffsetOf(value.GetFloat()));
        break;
    default:
        break;
    }
}

CPattern* CPatternPage::GetPattern(std::int32_t position) const
{
    // The sign is tested first, since a negative position cast to size_t would become a huge
    // number.
    if (position < 0 || static_cast<std::size_t>(position) >= m_patterns.size())
        return nullptr;
    return m_patterns[static_cast<std::size_t>(position)];
}

std::int32_t CPatternPage::IndexOfPattern(const CPattern* pattern) const
{
    const auto found = std::find(m_patterns.begin(), m_patterns.end(), pattern);
    return found == m_patterns.end() ? -1 : static_cast<std::int32_t>(found - m_patterns.begin());
}

CPattern* CPatternPage::FindPattern(const std::string& label) const
{
    for (CPattern* pattern : m_patterns)
        if (CompareNoCase(pattern->GetLabel(), label) == 0)
            return pattern;
    return nullptr;
}

std::int32_t CPatternPage::GetIndex() const
{
    // Searched for on every call and not stored, so the position stays right after pages are moved
    // or removed.
    return m_manager ? m_manager->IndexOfPage(this) : -1;
}

CPattern* CPatternPage::AddPattern(std::int32_t type, bool quiet, std::int32_t position)
{
    if (m_patterns.size() >= kMaxPatterns)
        return nullptr;
    CPattern* pattern = MakePattern(this, type);
    // As unsigned, -1 becomes 4294967295, which is never below the count and so means the end.
    // With three patterns, position 1 inserts before the second one.
    const auto at = static_cast<std::uint32_t>(position);
    if (at < m_patterns.size())
        m_patterns.insert(m_patterns.begin() + at, pattern);
    else
        m_patterns.push_back(pattern);
    m_modified = true;
    if (!quiet)
        Notify(NOTIFY_LIST);
    return pattern;
}

void CPatternPage::RemovePattern(CPattern* pattern)
{
    // The index is found before anything is deleted, so a pattern of another page is left alone.
    // The pointer leaves the list before the delete, so the notification goes out with a list that
    // no longer holds it. The caller's pointer is invalid afterwards.
    const std::int32_t index = IndexOfPattern(pattern);
    if (pattern == nullptr || index < 0)
        return;
    m_patterns.erase(m_patterns.begin() + index);
    delete pattern;
    Notify(NOTIFY_LIST);
    m_modified = true;
}

void CPatternPage::MovePattern(CPattern* pattern, std::int32_t offset)
{
    // A move past either end, such as offset -1 at position 0, swaps nothing and so sets no flag
    // and sends nothing.
    if (pattern == nullptr || !SwapWithNeighbour(m_patterns, IndexOfPattern(pattern), offset))
        return;
    m_modified = true;
    Notify(NOTIFY_LIST);
}

void CPatternPage::ClearPatterns()
{
    DeleteLastFirst(m_patterns);
    Notify(NOTIFY_LIST);
}

void CPatternPage::SetLabel(const std::string& label)
{
    // The comparison is exact, so a change of letter case alone counts as a new label, although
    // FindPattern ignores case.
    if (label == m_label)
        return;
    m_label = label;
    Notify(NOTIFY_LABEL);
    m_modified = true;
}

bool CPatternPage::IsModified() const
{
    return m_modified ||
           std::any_of(m_patterns.begin(), m_patterns.end(), [](const CPattern* pattern) { return pattern->IsModified(); });
}

void CPatternPage::SetModified(bool modified)
{
    m_modified = modified;
    // Setting the flag marks the page alone; clearing must reach the patterns, or IsModified would
    // still report their changes.
    if (!modified)
        for (CPattern* pattern : m_patterns)
            pattern->SetModified(false);
}

void CPatternPage::WriteXml(TiXmlElement& element)
{
    element.SetAttribute("label", m_label);
    for (CPattern* pattern : m_patterns) {
        auto* child = new TiXmlElement("pattern");
        // LinkEndChild hands the child to its parent element, which deletes it, so it is not
        // deleted here. It stays valid for the pattern to fill in.
        element.LinkEndChild(child);
        pattern->WriteXml(*child);
    }
    SetModified(false);
}

// Adds to whatever the page already holds and leaves the modified flag set when a pattern was
// added or the label changed; a caller that wants an unmodified page must clear it afterwards.
void CPatternPage::ReadXml(const TiXmlNode& node, CSkippedItems* withoutType, CSkippedItems* beyondLimit,
                           CSkippedItems* unlabelled)
{
    const TiXmlElement* element = node.ToElement();
    if (element == nullptr)
        return;
    if (const char* label = element->Attribute("label"))
        SetLabel(label);
    bool created = false;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (m_patterns.size() >= kMaxPatterns) {
            // Counts the current child and all that follow, with or without a type. A page holding
            // 30 patterns that reads five typed children takes two and counts three.
            if (beyondLimit)
                for (; child; child = child->NextSiblingElement())
                    beyondLimit->Add();
            break;
        }
        const char* typeName = child->Attribute("type");
        if (typeName == nullptr) {
            if (withoutType)
                withoutType->Add();
            continue;
        }
        // Added quietly at the end, which keeps the file's order and avoids one list notification
        // per pattern.
        if (CPattern* pattern = AddPattern(PatternTypeFromName(typeName), true, -1)) {
            pattern->ReadXml(*child, unlabelled);
            created = true;
        }
    }
    if (created)
        Notify(NOTIFY_LIST);
}
