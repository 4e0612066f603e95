/*
 * Keeps a count and the first text, from which Line builds one summary and Log sends it, if
 * anything was skipped.
 */
#include "utils/log/SkippedItems.h"

#include "utils/log/LogMessage.h"

namespace {

// A file's text goes into the log only in part.
constexpr std::size_t kFirstTextLimit = 96;

} // namespace

void CSkippedItems::Add(const std::string& text)
{
    // Only the item that raises the count from 0 can leave its text; after an AddMany above zero,
    // none is kept.
    if (m_count++ == 0)
        m_first = text.substr(0, kFirstTextLimit);
}

void CSkippedItems::AddMany(std::size_t count)
{
    m_count += count;
}

std::string CSkippedItems::Line(const std::string& one, const std::string& many, bool quoted) const
{
    if (m_count == 0)
        return std::string();
    if (m_count == 1)
        return one;
    // Three items with `many` "cues skipped" and first text "A" give: 3 cues skipped, the first:
    // "A".
    std::string line = std::to_string(m_count) + " " + many;
    if (!m_first.empty())
        line += quoted ? ", the first: \"" + m_first + "\"" : ", the first: " + m_first;
    return line;
}

void CSkippedItems::Log(const std::string& source, int level, const std::string& one, const std::string& many,
                        bool quoted) const
{
    if (m_count > 0)
        LogMessage(source, Line(one, many, quoted), level);
}
