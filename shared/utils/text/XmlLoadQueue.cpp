#include "utils/text/XmlLoadQueue.h"

#include "utils/text/FileReading.h"
#include "utils/text/XmlParseJob.h"

#include <tinyxml.h>

#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

CXmlLoadQueue::CXmlLoadQueue(std::size_t asideBytes) : m_asideBytes(asideBytes) {}

CXmlLoadQueue::~CXmlLoadQueue() = default;

void CXmlLoadQueue::AddStep(std::function<void()> step)
{
    SItem item;
    item.step = std::move(step);
    Add(std::move(item));
}

void CXmlLoadQueue::AddFile(const std::string& path, const SXmlLimits& limits, Reader reader,
                            std::function<void()> aside, CXmlParseJob::Prepare prepare)
{
    SItem item;
    item.path = path;
    item.limits = limits;
    item.reader = std::move(reader);
    item.aside = std::move(aside);
    item.prepare = std::move(prepare);
    Add(std::move(item));
}

void CXmlLoadQueue::Add(SItem item)
{
    if (m_added)
        m_added->push_back(std::move(item));
    else
        m_items.push_back(std::move(item));
}

bool CXmlLoadQueue::Run()
{
    while (!m_items.empty()) {
        std::vector<SItem> added;
        m_added = &added;
        const std::uint64_t clears = m_clears;
        const bool ran = RunItem(m_items.front());
        m_added = nullptr;
        if (m_clears != clears) {
            // The item went with the clear, and so did what it had queued
            // before it; what it queued after it comes first.
            for (auto item = added.rbegin(); item != added.rend(); ++item)
                m_items.push_front(std::move(*item));
            continue;
        }
        if (!ran)
            return false;
        m_items.pop_front();
        for (auto item = added.rbegin(); item != added.rend(); ++item)
            m_items.push_front(std::move(*item));
    }
    return true;
}

bool CXmlLoadQueue::RunItem(SItem& item)
{
    // A step or reader is moved out before it runs: a Clear it calls drops the item.
    if (item.step) {
        const std::function<void()> step = std::move(item.step);
        step();
        return true;
    }
    std::unique_ptr<TiXmlDocument> document;
    std::string reason;
    if (!item.parse) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(item.path, error);
        if (!error && size > m_asideBytes) {
            item.parse = std::make_unique<CXmlParseJob>(item.path, item.limits, std::move(item.prepare));
            if (item.aside)
                item.aside();
            // Its reader runs on a later pass, however soon the parse is done.
            return false;
        }
    } else if (!item.parse->IsDone()) {
        return false;
    }
    if (item.parse) {
        document = item.parse->Take(&reason);
        item.parse.reset();
    } else {
        // Small, or not a file whose size tells: read in place, with the same checks.
        try {
            document = std::make_unique<TiXmlDocument>();
            if (!LoadXmlFile(*document, item.path, item.limits, std::string(), &reason))
                document.reset();
            else if (item.prepare) {
                // Let go before the reader runs, as a parse aside lets it go.
                const CXmlParseJob::Prepare prepare = std::exchange(item.prepare, nullptr);
                prepare(*document);
            }
        } catch (const std::bad_alloc&) {
            document.reset();
            reason = kNotEnoughMemory;
        }
    }
    const Reader reader = std::move(item.reader);
    item.reader = nullptr;
    if (reader)
        reader(std::move(document), reason);
    return true;
}

void CXmlLoadQueue::Clear()
{
    ++m_clears;
    std::deque<SItem> items = std::move(m_items);
    m_items.clear();
    // Called by a running step or reader: what it has queued so far goes
    // too; what it queues after this stays.
    std::vector<SItem> added;
    if (m_added)
        added.swap(*m_added);
    // The file being parsed is told it was not read, as a load given up
    // while waiting says; what was not begun yet is dropped unseen.
    if (!items.empty() && items.front().parse && items.front().reader)
        items.front().reader(nullptr, kXmlLoadStopped);
}
