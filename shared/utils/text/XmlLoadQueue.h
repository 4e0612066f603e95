#pragma once
// Start-up work on XML files that must not hold the thread doing it: the
// thread runs the queue a little at every tick and goes on with its own work.
// Steps and file readers run on that thread, one after the other in the
// order queued; a small file is read and parsed in place, a big one is parsed
// on a thread of its own (CXmlParseJob) and its reader runs on a later pass,
// once the parse is done.
#include "utils/text/XmlLoading.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CXmlParseJob;
class TiXmlDocument;

class CXmlLoadQueue
{
public:
    // Given the document, or nullptr and why it could not be read.
    using Reader = std::function<void(std::unique_ptr<TiXmlDocument> document, const std::string& reason)>;

    CXmlLoadQueue();
    ~CXmlLoadQueue();
    CXmlLoadQueue(const CXmlLoadQueue&) = delete;
    CXmlLoadQueue& operator=(const CXmlLoadQueue&) = delete;

    // Work of the owner's own. What a step or a reader queues while it runs
    // comes right after it, before anything queued earlier. A file's `aside`
    // (when given) is called as its parse begins on a thread of its own.
    void AddStep(std::function<void()> step);
    void AddFile(const std::string& path, const SXmlLimits& limits, Reader reader,
                 std::function<void()> aside = nullptr);

    // Runs everything that can run without waiting for a parse; true when
    // nothing is left.
    bool Run();
    bool IsEmpty() const { return m_items.empty(); }
    // Drops what is queued (the desk is closing): the reader of a file whose
    // parse is under way is handed no document and kXmlLoadStopped, the
    // parse ends by itself and its document is dropped; nothing else runs.
    void Clear();

private:
    struct SItem
    {
        std::function<void()> step;
        std::string path;
        SXmlLimits limits;
        Reader reader;
        std::function<void()> aside;
        std::unique_ptr<CXmlParseJob> parse;
    };
    void Add(SItem item);
    // False when the item waits for its parse.
    bool RunItem(SItem& item);

    std::deque<SItem> m_items;
    // While an item runs: what it queues, put in front of the rest after it.
    std::vector<SItem>* m_added = nullptr;
};
