/*
 * Mirrors one page's label and list of patterns, and builds the requests that edit them. Macros
 * come from the manager; those for a pattern or parameter go on to the pattern at index 1, the
 * page's own are handled here, and a count answer resizes the list and asks for the fields of each
 * pattern. Edits need the page's position in the manager's list and send nothing when it has none.
 * Each edit pairs its requests with undo entries computed from the mirror before the change, and
 * the mirror follows only when the engine answers.
 */
#include "proxy/patterns/PrxPatternPage.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/WatchSet.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>

namespace {

// Copies the incoming macro for its address; the values go, since a question carries none.
CMacro Asking(const CMacro& incoming, int32_t command)
{
    CMacro request = incoming;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

// The length test makes this a match of whole labels, with only case ignored.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

} // namespace

CPrxPatternPage::CPrxPatternPage(CPrxPatternManager* manager) : m_manager(manager) {}

// Removed from the list and cut off from the page first: after ForgetPage a pattern reports index
// -1 and its Send does nothing, so its destruction cannot reach back into a page that is going
// away.
CPrxPatternPage::~CPrxPatternPage()
{
    while (!m_patterns.empty()) {
        std::unique_ptr<CPrxPattern> last = std::move(m_patterns.back());
        m_patterns.pop_back();
        last->ForgetPage();
        last.reset();
    }
}

// Searched for on each call, so it stays right when pages before this one come or go. -1 once the
// manager is forgotten.
int32_t CPrxPatternPage::GetIndex() const
{
    return m_manager ? m_manager->IndexOfPage(this) : -1;
}

CPrxPattern* CPrxPatternPage::GetPattern(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_patterns.size())
        return nullptr;
    return m_patterns[static_cast<size_t>(index)].get();
}

int32_t CPrxPatternPage::IndexOfPattern(const CPrxPattern* pattern) const
{
    for (size_t i = 0; i < m_patterns.size(); ++i)
        if (m_patterns[i].get() == pattern)
            return static_cast<int32_t>(i);
    return -1;
}

// With repeated labels the first pattern in page order is returned.
CPrxPattern* CPrxPatternPage::FindPattern(const std::string& text) const
{
    for (const auto& pattern : m_patterns)
        if (SameNoCase(pattern->GetLabel(), text))
            return pattern.get();
    return nullptr;
}

std::string CPrxPatternPage::GetLabelAt(uint32_t index) const
{
    const CPrxPattern* pattern = GetPattern(static_cast<int32_t>(index));
    return pattern ? pattern->GetLabel() : std::string();
}

CLabelledObject* CPrxPatternPage::FindLabelled(const std::string& label) const
{
    return FindPattern(label);
}

void CPrxPatternPage::Receive(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::Pattern || type == EObjectType::PatternParameter) {
        // Index 2, the parameter's position, is left for the pattern to resolve. If no pattern
        // stands at index 1 the macro is dropped.
        if (CPrxPattern* pattern = GetPattern(macro.GetIndex1()))
            pattern->Receive(macro);
        return;
    }
    if (type == EObjectType::PatternPage)
        HandleOwn(macro);
}

void CPrxPatternPage::HandleOwn(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (value.GetUnsigned()) {
        case NOTIFY_LIST:
            requests.Add(Asking(macro, ECommand::GetCount));
            break;
        case NOTIFY_MODIFIED:
            break;
        // Only passed on to the observers. The proxy itself stays until the manager takes it out
        // of its list.
        case NOTIFY_RELEASE:
            Notify(NOTIFY_RELEASE);
            break;
        case NOTIFY_LABEL:
            requests.Add(Asking(macro, ECommand::GetLabel));
            break;
        // Notification 0 and unlisted codes ask for everything the page holds itself; the patterns
        // are asked about when the count comes back.
        default:
            requests.Add(Asking(macro, ECommand::GetLabel));
            requests.Add(Asking(macro, ECommand::GetCount));
            break;
        }
        break;
    case ECommand::GetCount:
        // A GetCount macro without an unsigned value is no answer and must not resize the list.
        if (value.GetKind() == ArgumentKind::Unsigned)
            Resize(value.GetUnsigned(), macro, requests);
        break;
    case ECommand::GetLabel:
        if (value.GetKind() == ArgumentKind::String && value.GetString() != m_label) {
            m_label = value.GetString();
            Notify(NOTIFY_LABEL);
        }
        break;
    default:
        break;
    }
    Send(requests);
}

// The page index is taken from the answered macro, which the manager used to find this page. A
// count of 3 on a page with 1 pattern creates two proxies and adds 9 questions: label, count and
// type for each of the three.
void CPrxPatternPage::Resize(uint32_t count, const CMacro& macro, CMacroBatch& requests)
{
    bool changed = false;
    while (m_patterns.size() > count) {
        std::unique_ptr<CPrxPattern> last = std::move(m_patterns.back());
        m_patterns.pop_back();
        last->ForgetPage();
        last.reset();
        changed = true;
    }
    while (m_patterns.size() < count) {
        m_patterns.push_back(std::make_unique<CPrxPattern>(this));
        changed = true;
    }
    // Every pattern asks for its fields again, also when the count stayed,
    // as it does on notification 0; the questions travel in one batch.
    for (size_t i = 0; i < m_patterns.size(); ++i)
        CPrxPattern::AppendRefresh(requests, macro.GetIndex0(), static_cast<int32_t>(i));
    // Sent only when the list itself changed. New patterns still hold their initial type and label
    // at this point, as the questions leave after this method returns.
    if (changed)
        Notify(NOTIFY_LIST);
}

// Index 0 is -1 for a page outside the manager's list, so callers test GetIndex before they use
// this.
CMacro CPrxPatternPage::Address(int32_t command) const
{
    CMacro macro(EObjectType::PatternPage, command);
    macro.SetIndex0(GetIndex());
    return macro;
}

// The old label for the undo is read from the mirror, which this method does not change; m_label
// follows when a GetLabel answer arrives.
void CPrxPatternPage::SetLabel(const std::string& label)
{
    if (label == m_label || GetIndex() < 0)
        return;
    CMacro request = Address(ECommand::SetLabel);
    request.SetValue(CArgument::CArgumentOfString(label));
    CMacro undo = Address(ECommand::SetLabel);
    undo.SetValue(CArgument::CArgumentOfString(m_label));
    CMacroBatch batch;
    batch.Add(request);
    batch.AddUndo(undo);
    Send(batch);
}

void CPrxPatternPage::AddPattern(int32_t type, int32_t position)
{
    const auto count = static_cast<int32_t>(m_patterns.size());
    // The engine adds nothing to a full page: an undo step would take away
    // a pattern that was there before.
    if (count >= static_cast<int32_t>(kMaxPatterns) || GetIndex() < 0)
        return;
    CMacro request = Address(ECommand::Add);
    request.SetIndex1(position);
    request.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(type)));
    CMacro undo = Address(ECommand::Remove);
    // The undo needs the real place of the new pattern. With 4 patterns, position 2 is undone by
    // removing 2, while -1 or 9 means the end and is undone by removing 4.
    const int32_t added = position >= 0 && position < count ? position : count;
    undo.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(added)));
    CMacroBatch batch;
    batch.Add(request);
    batch.AddUndo(undo);
    Send(batch);
}

void CPrxPatternPage::PastePatterns(const CPrxClipboard* clipboard)
{
    const int32_t page = GetIndex();
    if (!clipboard || page < 0)
        return;
    const auto count = static_cast<int32_t>(m_patterns.size());
    // Limits the paste to the free places, for the same reason as in AddPattern: an undo entry for
    // a pattern that was not added would remove an older one. With 2 places free and 3 patterns on
    // the clipboard, the first two are pasted. With none free the batch stays empty and is not
    // sent.
    int32_t room = static_cast<int32_t>(kMaxPatterns) - count;
    CMacroBatch batch;
    int32_t pasted = 0;
    for (uint32_t i = 0; i < clipboard->GetCount() && pasted < room; ++i) {
        const CClipboardItem entry = clipboard->GetItem(i);
        if (entry.GetKind() != ClipboardKind::Pattern)
            continue;
        const CPatternCopy& copy = entry.GetPatternCopy();
        // Counted among the patterns only, so that entries of other kinds
        // before it do not move the address of its rebuild.
        const int32_t at = count + pasted;
        CMacro add = Address(ECommand::Add);
        add.SetIndex1(at);
        add.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(copy.GetPattern().GetType())));
        batch.Add(add);
        // Has to follow the Add, because it fills the pattern that now stands at this position.
        copy.AppendRebuild(batch, page, at);
        CMacro undo = Address(ECommand::Remove);
        // The same position for each pasted pattern: with 4 patterns before the paste, removing 4
        // brings the next pasted one down to 4.
        undo.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(count)));
        batch.AddUndo(undo);
        ++pasted;
    }
    Send(batch);
}

void CPrxPatternPage::RemovePatterns(const std::vector<CPrxPattern*>& patterns)
{
    const int32_t page = GetIndex();
    if (page < 0)
        return;
    std::vector<int32_t> positions;
    for (const CPrxPattern* pattern : patterns) {
        const int32_t position = IndexOfPattern(pattern);
        // Drops pointers not found on this page, and repeats, which would otherwise remove the
        // pattern that moved into the freed position.
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    std::sort(positions.begin(), positions.end());
    CMacroBatch batch;
    // Removed from the highest position down, so each position still names
    // its pattern; re-added from the lowest up, so each lands where it stood.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        CMacro remove = Address(ECommand::Remove);
        remove.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(*it)));
        batch.Add(remove);
    }
    // With A B C D and A and C removed, B D is left. Adding A at 0 gives A B D, and adding C at 2
    // puts it before D again. The type travels with the Add, and the label and values come from
    // the entries right after it.
    for (int32_t position : positions) {
        const CPrxPattern* pattern = GetPattern(position);
        CMacro add = Address(ECommand::Add);
        add.SetIndex1(position);
        add.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(pattern->GetType())));
        batch.AddUndo(add);
        pattern->AppendUndo(batch, page, position);
    }
    Send(batch);
}

// The undo holds only the patterns, in ascending order, so each Add finds the ones before it
// already in place. The page and its label are not part of it.
void CPrxPatternPage::ClearPatterns()
{
    const int32_t page = GetIndex();
    if (page < 0)
        return;
    CMacroBatch batch;
    batch.Add(Address(ECommand::Clear));
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        const auto position = static_cast<int32_t>(i);
        CMacro add = Address(ECommand::Add);
        add.SetIndex1(position);
        add.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_patterns[i]->GetType())));
        batch.AddUndo(add);
        m_patterns[i]->AppendUndo(batch, page, position);
    }
    Send(batch);
}

// Moving from position 3 by -2 is undone from position 1 by 2. The offset travels as a float in
// both directions.
void CPrxPatternPage::MovePattern(const CPrxPattern* pattern, int32_t offset)
{
    const int32_t position = IndexOfPattern(pattern);
    if (!pattern || position < 0 || GetIndex() < 0)
        return;
    CMacro request = Address(ECommand::Move);
    request.SetIndex1(position);
    request.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(offset)));
    CMacro undo = Address(ECommand::Move);
    undo.SetIndex1(position + offset);
    undo.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(-offset)));
    CMacroBatch batch;
    batch.Add(request);
    batch.AddUndo(undo);
    Send(batch);
}

// Meant for a page that has just been re-added and is still empty. The Adds give no position, so
// patterns are appended; pattern i therefore lands at index i, the address its own entries use. On
// a page that already had patterns those entries would reach the wrong ones.
void CPrxPatternPage::AppendUndo(CMacroBatch& batch, int32_t page) const
{
    CMacro label(EObjectType::PatternPage, ECommand::SetLabel);
    label.SetIndex0(page);
    label.SetValue(CArgument::CArgumentOfString(m_label));
    batch.AddUndo(label);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        CMacro add(EObjectType::PatternPage, ECommand::Add);
        add.SetIndex0(page);
        add.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_patterns[i]->GetType())));
        batch.AddUndo(add);
        m_patterns[i]->AppendUndo(batch, page, static_cast<int32_t>(i));
    }
}

// The set is cleared first, so calling this again after a list change replaces the old patterns
// with the present ones.
void CPrxPatternPage::ObservePatterns(CObserver* area, CWatchSet* set)
{
    if (!set)
        return;
    set->Clear(area);
    for (const auto& pattern : m_patterns)
        set->Add(area, pattern.get());
}

// Passes the batch up towards the hub. A page that has lost its manager drops it.
void CPrxPatternPage::Send(const CMacroBatch& batch)
{
    if (m_manager && batch.GetCount() > 0)
        m_manager->Send(batch);
}
