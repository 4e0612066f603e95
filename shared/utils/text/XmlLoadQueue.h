#pragma once
// Start-up work on XML files that must not hold the thread doing it: the
// thread runs the queue a little at every tick and goes on with its own work.
// Steps and file readers run on that thread, one after the other in the
// order queued; a small file is read and parsed in place, a big one is parsed
// on a thread of its own (CXmlParseJob) and its reader runs on a later pass,
// once the parse is done. What is big is the owner's choice.
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlParseJob.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;

class CXmlLoadQueue
{
public:
    // Given the document, or nullptr and why it could not be read.
    using Reader = std::function<void(std::unique_ptr<TiXmlDocument> document, const std::string& reason)>;

    // Files larger than `asideBytes` are parsed on a thread of their own.
    explicit CXmlLoadQueue(std::size_t asideBytes = kXmlParseAsideBytes);
    ~CXmlLoadQueue();
    CXmlLoadQueue(const CXmlLoadQueue&) = delete;
    CXmlLoadQueue& operator=(const CXmlLoadQueue&) = delete;

    // Work of the owner's own. What a step or a reader queues while it runs
    // comes right after it, before anything queued earlier. A file's `aside`
    // (when given) is called as its parse begins on a thread of its own; its
    // `prepare` (when given) runs where the file was parsed, on the parse's
    // thread for a big file (so it must keep to data of its own), after a
    // parse that succeeded and before the reader.
    void AddStep(std::function<void()> step);
    void AddFile(const std::string& path, const SXmlLimits& limits, Reader reader,
                 std::function<void()> aside = nullptr, CXmlParseJob::Prepare prepare = nullptr);

    // Runs everything that can run without waiting for a parse; true when
    // nothing is left.
    bool Run();
    bool IsEmpty() const { return m_items.empty(); }
    // Drops what is queued (the desk is closing, the owner gave up): the
    // reader of a file whose parse is under way is handed no document and
    // kXmlLoadStopped, the parse ends by itself and its document is
    // dropped; nothing else runs. A step or reader may call it.
    void Clear();
    std::size_t GetAsideBytes() const { return m_asideBytes; }

private:
    struct SItem
    {
        std::function<void()> step;
        std::string path;
        SXmlLimits limits;
        Reader reader;
        std::function<void()> aside;
        CXmlParseJob::Prepare prepare;
        std::unique_ptr<CXmlParseJob> parse;
    };
    void Add(SItem item);
    // False when the item waits for its parse.
    bool RunItem(SItem& item);

    std::size_t m_asideBytes;
    std::deque<SItem> m_items;
    // Counts the clears: an item that ran into one is not popped again.
    std::uint64_t m_clears = 0;
    // While an item runs: what it queues, put in front of the rest after it.
    std::vector<SItem>* m_added = nullptr;
};
