/*
 * Owns the list of pattern pages and carries out the commands that change it. OnMacro passes
 * macros for pages, patterns and parameters on to the page they name and handles those for the
 * manager itself. Changes to the list go out as NOTIFY_LIST and, apart from clearing and quiet
 * adding, set m_modified. ReadXml rebuilds the list from a section and WriteXml writes it back,
 * both leaving the state unmodified.
 */
#include "engine/patterns/PatternManager.h"

#include "engine/Macro.h"
#include "engine/patterns/PatternMoves.h"
#include "engine/patterns/PatternPage.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/log/LogMessage.h"
#include "utils/log/SkippedItems.h"
#include "utils/system/DeleteLastFirst.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace {

constexpr const char* kLogSource = "PatternManager";

} // namespace

CPatternManager::CPatternManager(CEnginePart* engine, AudioInLookup audioIn)
    : CEnginePart(engine, EObjectType::PatternManager)
    , m_audioIn(std::move(audioIn))
{
}

CPatternManager::~CPatternManager()
{
    // Also emits NOTIFY_LIST, so one last notification goes out during destruction.
    ClearPages();
}

void CPatternManager::Notify(std::uint32_t number)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

void CPatternManager::OnMacro(const CMacro& macro)
{
    const std::int32_t type = macro.GetObjectType();
    if (type == EObjectType::PatternPage || type == EObjectType::Pattern || type == EObjectType::PatternParameter) {
        // A macro for a page position that does not exist is dropped without a reply.
        if (CPatternPage* page = GetPage(macro.GetIndex0()))
            page->OnMacro(macro);
        return;
    }
    if (type != EObjectType::PatternManager)
        return;
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Clear:
        ClearPages();
        // The operator's clear is a change the show must keep.
        m_modified = true;
        break;
    case ECommand::Add:
        // A Bool value of true asks for a page filled with patterns; false or a value of another
        // kind gives an empty one.
        AddPage(macro.GetIndex0(), false, value.GetKind() == ArgumentKind::Bool && value.GetBool());
        break;
    case ECommand::Remove:
        // A number names the page by position, a text by label. RemovePage ignores the null of a
        // failed lookup, so neither needs a check here.
        if (value.GetKind() == ArgumentKind::Unsigned)
            RemovePage(GetPage(static_cast<std::int32_t>(value.GetUnsigned())));
        else if (value.GetKind() == ArgumentKind::String)
            RemovePage(FindPage(value.GetString()));
        break;
    case ECommand::Move:
        if (value.GetKind() == ArgumentKind::Float)
            MovePage(GetPage(macro.GetIndex0()), MoveOffsetOf(value.GetFloat()));
        break;
    default:
        break;
    }
}

// Returns null for a position outside the list, which callers use as their range check.
CPatternPage* CPatternManager::GetPage(std::int32_t position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<std::size_t>(position)];
}

std::int32_t CPatternManager::IndexOfPage(const CPatternPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<std::int32_t>(found - m_pages.begin());
}

// Ignores case; when several pages share a label, the first in the list is found.
CPatternPage* CPatternManager::FindPage(const std::string& label) const
{
    for (CPatternPage* page : m_pages)
        if (CompareNoCase(page->GetLabel(), label) == 0)
            return page;
    return nullptr;
}

std::string CPatternManager::FirstFreeLabel() const
{
    // The labels in capitals, looked up once each; with n pages one of the
    // first n + 1 numbers is free.
    std::unordered_set<std::string> taken;
    for (const CPatternPage* page : m_pages) {
        std::string label = page->GetLabel();
        std::transform(label.begin(), label.end(), label.begin(), UpperCaseAscii);
        taken.insert(std::move(label));
    }
    for (std::size_t n = 1;; ++n) {
        char label[32];
        // Pads to two digits but does not cut longer numbers: Page01, Page10, Page100. With pages
        // "page01" and "Page03" the result is Page02.
        std::snprintf(label, sizeof label, "%s%02zu", "Page", n);
        std::string upper = label;
        std::transform(upper.begin(), upper.end(), upper.begin(), UpperCaseAscii);
        if (taken.count(upper) == 0)
            return label;
    }
}

// The manager keeps ownership of the returned page; the pointer is good until RemovePage or
// ClearPages deletes it. Quiet leaves out the manager's list notification and the modified flag,
// which lets ReadXml add many pages and announce them once.
CPatternPage* CPatternManager::AddPage(std::int32_t position, bool quiet, bool fill)
{
    auto* page = new CPatternPage(this, m_audioIn ? m_audioIn() : nullptr);
    // Announced while the page is in no list yet.
    page->SetLabel(FirstFreeLabel());
    // A position of -1 becomes 4294967295 here, which lies past the end of the list, so the page
    // is appended. Positions inside the list insert before the page that is there now.
    const auto at = static_cast<std::uint32_t>(position);
    if (at < m_pages.size())
        m_pages.insert(m_pages.begin() + at, page);
    else
        m_pages.push_back(page);
    if (!quiet) {
        Notify(NOTIFY_LIST);
        m_modified = true;
    }
    if (fill) {
        // Adds one pattern for each type from 0 to kTypeCount - 1; the page then announces its
        // list once, after the loop.
        for (std::int32_t type = 0; type < kTypeCount; ++type)
            page->AddPattern(type, true, -1);
        page->Notify(NOTIFY_LIST);
    }
    return page;
}

void CPatternManager::RemovePage(CPatternPage* page)
{
    // A null page or one that is not in this list is left alone and not deleted.
    const std::int32_t index = IndexOfPage(page);
    if (page == nullptr || index < 0)
        return;
    // Taken out before it is deleted, so the list never holds a pointer to a deleted page when the
    // notification goes out.
    m_pages.erase(m_pages.begin() + index);
    delete page;
    Notify(NOTIFY_LIST);
    m_modified = true;
}

void CPatternManager::MovePage(CPatternPage* page, std::int32_t offset)
{
    // A swap that does not take place neither marks the show as changed nor notifies.
    if (page == nullptr || !SwapWithNeighbour(m_pages, IndexOfPage(page), offset))
        return;
    m_modified = true;
    Notify(NOTIFY_LIST);
}

// Leaves m_modified as it is, because the callers differ: the Clear command sets it, while ReadXml
// resets it at its end.
void CPatternManager::ClearPages()
{
    DeleteLastFirst(m_pages);
    Notify(NOTIFY_LIST);
}

void CPatternManager::ResetToDefault()
{
    m_skippedAtRead = 0;
    ClearPages();
    // Not quiet, so the manager counts as modified after a reset.
    AddPage(-1, false, true);
}

bool CPatternManager::IsModified() const
{
    // Pages keep their own flags, so a change inside a page shows here without the manager being
    // told.
    return m_modified ||
           std::any_of(m_pages.begin(), m_pages.end(), [](const CPatternPage* page) { return page->IsModified(); });
}

void CPatternManager::SetModified(bool modified)
{
    m_modified = modified;
    // Clearing must reach the pages too, or IsModified would still report their changes. Setting
    // touches the manager's flag alone.
    if (!modified)
        for (CPatternPage* page : m_pages)
            page->SetModified(false);
}

void CPatternManager::WriteXml(TiXmlElement& section)
{
    // Each element is made in its place: a copy of a page would copy all
    // its patterns and their parameters again.
    for (CPatternPage* page : m_pages) {
        auto* element = new TiXmlElement("page");
        section.LinkEndChild(element);
        page->WriteXml(*element);
    }
    // Cleared as soon as the elements are built, whatever the caller then does with the section.
    SetModified(false);
}

// Replaces the current pages. A null section leaves the list empty, a section without child
// elements gives one filled default page, and otherwise each child element becomes a page,
// whatever its name.
void CPatternManager::ReadXml(const TiXmlElement* section)
{
    ClearPages();
    bool read = false;
    // What is left out is counted by kind: one line for each kind says how many.
    CSkippedItems withoutType;
    CSkippedItems beyondLimit;
    CSkippedItems unlabelled;
    if (section != nullptr) {
        // Only elements make pages: a comment or a stretch of text in the
        // section is no page.
        for (const TiXmlElement* child = section->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // The page already has a free label and its place in the list before its element is
            // read. The three counters are shared by all pages, so the totals cover the whole
            // section.
            AddPage(-1, true, false)->ReadXml(*child, &withoutType, &beyondLimit, &unlabelled);
            read = true;
        }
        // This page is added without quiet and sends its own notification, which is why read stays
        // false.
        if (m_pages.empty())
            AddPage(-1, false, true);
    }
    withoutType.Log(kLogSource, 2, "A pattern without \"type\" was skipped", "patterns without \"type\" were skipped");
    const std::string limit = std::to_string(CPatternPage::kMaxPatterns);
    beyondLimit.Log(kLogSource, 2, "A pattern beyond " + limit + " on a page was skipped",
                    "patterns beyond " + limit + " on a page were skipped");
    unlabelled.Log(kLogSource, 2, "A pattern parameter without a label was skipped",
                   "pattern parameters without a label were skipped");
    // Kept after the read as one total of the three kinds; ResetToDefault sets it back to 0.
    m_skippedAtRead = withoutType.GetCount() + beyondLimit.GetCount() + unlabelled.GetCount();
    if (read)
        Notify(NOTIFY_LIST);
    // Comes last, since adding the default page above sets the modified flag although the operator
    // changed nothing.
    SetModified(false);
}
