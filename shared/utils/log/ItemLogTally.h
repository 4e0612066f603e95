#pragma once
#include <cstddef>
#include <string>
#include <vector>

// One kind of line a reader writes about a single item it ignores, refuses
// or mends, and the line that tells how many there were: `before`, the
// count, then `after` ("Ignored " and " addresses of fixtures in all").
// Both are texts that last as long as the program (literals): a tally keeps
// them. Two kinds with the same texts are one kind.
struct SItemLineKind
{
    const char* before;
    const char* after;
};

// The lines about single items of a show, counted by kind while the show
// loads, so that a file of ten thousand bad items does not write ten
// thousand lines. The load hands its tally to the readers through a scope
// on its own thread: within it the first few lines of each kind are written
// as they come and the rest only counted, and LogCounts then writes one line
// for each kind that had more, with the count of all of them. Outside any
// scope (an operator's edit, a remote command) every line is written.
class CItemLogTally
{
public:
    // Lines written for the first items of a kind; the others are only
    // counted. A show with a handful of faults of a kind still has each of
    // them named, so that all can be mended from the log.
    static constexpr std::size_t kNamedLines = 8;

    // Makes the tally the one the calling thread's lines go to while it lives.
    class CScope
    {
    public:
        explicit CScope(CItemLogTally& tally);
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;

    private:
        CItemLogTally* m_outer;
    };

    // Writes the line of a kind, or only counts it once the kind's first
    // lines are written. `items` is how many items the line tells of.
    void Report(const SItemLineKind& kind, const std::string& source, const std::string& text, int level,
                std::size_t items);

    // One line for each kind some of whose lines were only counted, in the
    // order the kinds came first, with the source and level of their first
    // line; the tally is then empty.
    void LogCounts();
    void Clear() { m_kinds.clear(); }
    // The items of the kind told since the tally was last emptied.
    std::size_t GetCount(const SItemLineKind& kind) const;

    // The calling thread's tally; null outside any scope.
    static CItemLogTally* Current();

private:
    struct SKind
    {
        SItemLineKind kind;
        std::string source;
        int level = 0;
        std::size_t lines = 0;
        std::size_t items = 0;
    };
    // The kind's place in m_kinds; the size when it has none.
    std::size_t IndexOf(const SItemLineKind& kind) const;

    std::vector<SKind> m_kinds;
};

// Writes the line about one item a reader ignores, refuses or mends (or
// `items` items the line tells of), through the calling thread's tally
// when there is one, straight to the log otherwise.
void LogItem(const SItemLineKind& kind, const std::string& source, const std::string& text, int level,
             std::size_t items = 1);
