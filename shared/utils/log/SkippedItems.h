#pragma once
#include <cstddef>
#include <string>

// Items of one kind that a reader left out: counted, with the text of the
// first, so that the log gets one line for the kind however many there were.
class CSkippedItems
{
public:
    // One more item; the first one's text is kept (at most 96 bytes of it).
    void Add(const std::string& text = std::string());
    void AddMany(std::size_t count);

    std::size_t GetCount() const { return m_count; }
    const std::string& GetFirst() const { return m_first; }

    // Nothing when none was left out. One item gives the line `one`; more give
    // the count, a blank and `many`, then ", the first: " and the first text
    // when there is one. `quoted` puts the first text in double quotes.
    std::string Line(const std::string& one, const std::string& many, bool quoted = true) const;
    void Log(const std::string& source, int level, const std::string& one, const std::string& many,
             bool quoted = true) const;

private:
    std::size_t m_count = 0;
    std::string m_first;
};
