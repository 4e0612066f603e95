/*
 * Mirrors the engine's list of pattern pages and sends changes to it as batches that carry their
 * own undo. Receive routes macros by object type and page index; a count answer resizes the list
 * and asks each page for its label and count, which in turn fills the patterns and parameters
 * below. The editing methods read the mirror to work out addresses and undo entries but leave it
 * unchanged until the engine reports back. Undo entries are listed in the order they have to run,
 * so a page is re-added before its contents are restored.
 */
#include "proxy/patterns/PrxPatternManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/WatchSet.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/patterns/PatternPageCopy.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>

namespace {

// The address of the incoming macro is kept and its values are dropped, which turns a notification
// into a question to the same object.
CMacro Asking(const CMacro& incoming, int32_t command)
{
    CMacro request = incoming;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

// Add and Move take the page's position in index 0, whereas Remove takes it as its value and
// leaves index 0 at -1.
CMacro ManagerMacro(int32_t command, int32_t index0 = -1)
{
    CMacro macro(EObjectType::PatternManager, command);
    macro.SetIndex0(index0);
    return macro;
}

} // namespace

CPrxPatternManager::CPrxPatternManager(CProxy* hub) : m_hub(hub) {}

// The release goes out while all pages still exist, so observers can let go of them before they
// are deleted.
CPrxPatternManager::~CPrxPatternManager()
{
    Notify(NOTIFY_RELEASE);
    while (!m_pages.empty()) {
        std::unique_ptr<CPrxPatternPage> last = std::move(m_pages.back());
        m_pages.pop_back();
        last->ForgetManager();
        last.reset();
    }
}

CPrxPatternPage* CPrxPatternManager::GetPage(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<size_t>(index)].get();
}

int32_t CPrxPatternManager::IndexOfPage(const CPrxPatternPage* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == page)
            return static_cast<int32_t>(i);
    return -1;
}

// Returns the first match in page order, as labels may repeat. Case is ignored but the length has
// to agree: "Intro" finds "INTRO" and not "Intro 2".
CPrxPatternPage* CPrxPatternManager::FindPage(const std::string& text) const
{
    for (const auto& page : m_pages) {
        const std::string label = page->GetLabel();
        if (label.size() == text.size() && CompareNoCase(label, text) == 0)
            return page.get();
    }
    return nullptr;
}

std::string CPrxPatternManager::GetLabelAt(uint32_t index) const
{
    const CPrxPatternPage* page = GetPage(static_cast<int32_t>(index));
    return page ? page->GetLabel() : std::string();
}

CLabelledObject* CPrxPatternManager::FindLabelled(const std::string& label) const
{
    return FindPage(label);
}

void CPrxPatternManager::Receive(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    // Index 0 is the page's position for all three types, so the page can be picked here and the
    // finer indexes left to it. A macro for a position outside the list is dropped.
    if (type == EObjectType::PatternPage || type == EObjectType::Pattern || type == EObjectType::PatternParameter) {
        if (CPrxPatternPage* page = GetPage(macro.GetIndex0()))
            page->Receive(macro);
        return;
    }
    if (type == EObjectType::PatternManager)
        HandleOwn(macro);
}

void CPrxPatternManager::HandleOwn(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (value.GetUnsigned()) {
        case NOTIFY_MODIFIED:
            break;
        case NOTIFY_RELEASE:
            Notify(NOTIFY_RELEASE);
            break;
        // Takes out exactly the page at index 0, so the proxies after it move down with their
        // contents and stay tied to the same pages. Shrinking through Resize would drop the last
        // proxy instead. Observers are told once the page is gone from the list.
        case kNotifyPageGone: {
            const int32_t position = macro.GetIndex0();
            if (position < 0 || static_cast<size_t>(position) >= m_pages.size())
                break;
            std::unique_ptr<CPrxPatternPage> gone = std::move(m_pages[static_cast<size_t>(position)]);
            m_pages.erase(m_pages.begin() + position);
            gone->ForgetManager();
            gone.reset();
            Notify(NOTIFY_LIST);
            break;
        }
        // A changed list and notification 0 both end here: the count is enough, since its answer
        // makes Resize ask for the rest.
        default:
            requests.Add(Asking(macro, ECommand::GetCount));
            break;
        }
        break;
    case ECommand::GetCount:
        if (value.GetKind() == ArgumentKind::Unsigned)
            Resize(value.GetUnsigned(), requests);
        break;
    default:
        break;
    }
    Send(requests);
}

// Works at the tail of the list, and the answers then give each position its label and patterns.
// Going from 2 pages to 4 creates two proxies and adds 8 questions, two per page.
void CPrxPatternManager::Resize(uint32_t count, CMacroBatch& requests)
{
    bool changed = false;
    while (m_pages.size() > count) {
        std::unique_ptr<CPrxPatternPage> last = std::move(m_pages.back());
        m_pages.pop_back();
        last->ForgetManager();
        last.reset();
        changed = true;
    }
    while (m_pages.size() < count) {
        m_pages.push_back(std::make_unique<CPrxPatternPage>(this));
        changed = true;
    }
    // Every page asks for its label and count again, also when the count
    // stayed, as it does on notification 0; the questions travel in one batch.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CMacro ask(EObjectType::PatternPage, ECommand::GetLabel);
        ask.SetIndex0(static_cast<int32_t>(i));
        requests.Add(ask);
        ask.SetCommand(ECommand::GetCount);
        requests.Add(ask);
    }
    if (changed)
        Notify(NOTIFY_LIST);
}

void CPrxPatternManager::ObservePages(CObserver* area, CWatchSet* set)
{
    if (!set)
        return;
    set->Clear(area);
    for (const auto& page : m_pages)
        set->Add(area, page.get());
}

// Covers the patterns listed at the time of the call. One that is added later is not watched until
// this runs again.
void CPrxPatternManager::ObservePatterns(CObserver* area, CWatchSet* set)
{
    if (!set)
        return;
    set->Clear(area);
    for (const auto& page : m_pages)
        for (uint32_t i = 0; i < page->GetPatternCount(); ++i)
            set->Add(area, page->GetPattern(static_cast<int32_t>(i)));
}

// A single Clear empties the library, while the undo rebuilds it page by page from position 0.
// Each Add stands directly before its page's entries, which address the page by that position.
void CPrxPatternManager::ClearPages()
{
    CMacroBatch batch;
    batch.Add(ManagerMacro(ECommand::Clear));
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const auto position = static_cast<int32_t>(i);
        batch.AddUndo(ManagerMacro(ECommand::Add, position));
        m_pages[i]->AppendUndo(batch, position);
    }
    Send(batch);
}

// The undo has to name the place where the page ends up, not the one asked for. With 3 pages,
// position 1 is undone by removing 1, while -1 or 7 puts the page at the end and is undone by
// removing 3.
void CPrxPatternManager::SendAdd(int32_t position, bool full)
{
    const auto count = static_cast<int32_t>(m_pages.size());
    CMacro request = ManagerMacro(ECommand::Add, position);
    request.SetValue(CArgument::CArgumentOfBool(full));
    CMacro undo = ManagerMacro(ECommand::Remove);
    const int32_t added = position >= 0 && position < count ? position : count;
    undo.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(added)));
    CMacroBatch batch;
    batch.Add(request);
    batch.AddUndo(undo);
    Send(batch);
}

void CPrxPatternManager::AddPage(int32_t position)
{
    SendAdd(position, false);
}

void CPrxPatternManager::AddDefaultPage(int32_t position)
{
    SendAdd(position, true);
}

void CPrxPatternManager::PastePages(const CPrxClipboard* clipboard)
{
    if (!clipboard)
        return;
    const auto count = static_cast<int32_t>(m_pages.size());
    CMacroBatch batch;
    int32_t pasted = 0;
    for (uint32_t i = 0; i < clipboard->GetCount(); ++i) {
        const CClipboardItem entry = clipboard->GetItem(i);
        if (entry.GetKind() != ClipboardKind::PatternPage)
            continue;
        // Counted among the pages only, so that entries of other kinds
        // before it do not move the address of its rebuild.
        const int32_t at = count + pasted;
        batch.Add(ManagerMacro(ECommand::Add, at));
        entry.GetPatternPageCopy().AppendRebuild(batch, at);
        // Each undo entry removes the same position, the first one after the old pages. With 4
        // pages and two pasted at 4 and 5, removing 4 moves the second page down to 4, where the
        // next entry removes it.
        CMacro undo = ManagerMacro(ECommand::Remove);
        undo.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(count)));
        batch.AddUndo(undo);
        ++pasted;
    }
    Send(batch);
}

// The undo starts from where the page has moved to: position 2 with offset 1 is undone from
// position 3 with offset -1. A page not in the list sends nothing.
void CPrxPatternManager::MovePage(const CPrxPatternPage* page, int32_t offset)
{
    const int32_t position = IndexOfPage(page);
    if (!page || position < 0)
        return;
    CMacro request = ManagerMacro(ECommand::Move, position);
    request.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(offset)));
    CMacro undo = ManagerMacro(ECommand::Move, position + offset);
    undo.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(-offset)));
    CMacroBatch batch;
    batch.Add(request);
    batch.AddUndo(undo);
    Send(batch);
}

void CPrxPatternManager::RemovePages(const std::vector<CPrxPatternPage*>& pages)
{
    std::vector<int32_t> positions;
    for (const CPrxPatternPage* page : pages) {
        const int32_t position = IndexOfPage(page);
        // A position listed twice would be removed twice, and the second time it would take the
        // page that had moved into it.
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    std::sort(positions.begin(), positions.end());
    CMacroBatch batch;
    // By position, not by label: two pages may share a label. The highest
    // goes first so each position still names its page; the undo re-adds
    // from the lowest up, so each page lands where it stood.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        CMacro remove = ManagerMacro(ECommand::Remove);
        remove.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(*it)));
        batch.Add(remove);
    }
    for (int32_t position : positions) {
        // Not null: the positions come from IndexOfPage and the list has not changed since.
        // Removing pages 1 and 3 of five sends 3 then 1, and the undo adds 1 then 3.
        const CPrxPatternPage* page = GetPage(position);
        CMacro add = ManagerMacro(ECommand::Add, position);
        add.SetValue(CArgument::CArgumentOfString(page->GetLabel()));
        batch.AddUndo(add);
        page->AppendUndo(batch, position);
    }
    Send(batch);
}

void CPrxPatternManager::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}
