/*
 * Counts item lines by kind and lets through only the first few of each. LogItem looks up the
 * calling thread's tally, set by the innermost live CScope, and reports to it, or logs directly
 * when there is none. LogCounts later writes the totals and empties the tally.
 */
#include "utils/log/ItemLogTally.h"

#include "utils/log/LogMessage.h"

#include <string_view>

namespace {

// Each thread's own: a load on the engine thread quiets no other thread.
thread_local CItemLogTally* t_current = nullptr;

bool SameKind(const SItemLineKind& a, const SItemLineKind& b)
{
    return std::string_view(a.before) == b.before && std::string_view(a.after) == b.after;
}

} // namespace

CItemLogTally::CScope::CScope(CItemLogTally& tally) : m_outer(t_current)
{
    t_current = &tally;
}

CItemLogTally::CScope::~CScope()
{
    // Brings back the enclosing scope's tally, so nested scopes must end in reverse order on the
    // thread that made them.
    t_current = m_outer;
}

CItemLogTally* CItemLogTally::Current()
{
    return t_current;
}

std::size_t CItemLogTally::IndexOf(const SItemLineKind& kind) const
{
    std::size_t index = 0;
    while (index < m_kinds.size() && !SameKind(m_kinds[index].kind, kind))
        ++index;
    return index;
}

void CItemLogTally::Report(const SItemLineKind& kind, const std::string& source, const std::string& text, int level,
                           std::size_t items)
{
    const std::size_t index = IndexOf(kind);
    if (index == m_kinds.size())
        m_kinds.push_back(SKind{kind, source, level, 0, 0});
    SKind& entry = m_kinds[index];
    entry.items += items;
    if (entry.lines++ < kNamedLines)
        LogMessage(source, text, level);
}

void CItemLogTally::LogCounts()
{
    // Taken out before any line is logged, so the loop walks a list that no new report can change.
    const std::vector<SKind> kinds = std::move(m_kinds);
    m_kinds.clear();
    for (const SKind& entry : kinds)
        if (entry.lines > kNamedLines)
            LogMessage(entry.source, entry.kind.before + std::to_string(entry.items) + entry.kind.after, entry.level);
}

std::size_t CItemLogTally::GetCount(const SItemLineKind& kind) const
{
    const std::size_t index = IndexOf(kind);
    return index < m_kinds.size() ? m_kinds[index].items : 0;
}

void LogItem(const SItemLineKind& kind, const std::string& source, const std::string& text, int level,
             std::size_t items)
{
    if (CItemLogTally* tally = CItemLogTally::Current())
        tally->Report(kind, source, text, level, items);
    else
        LogMessage(source, text, level);
}
