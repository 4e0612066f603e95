#include "utils/text/XmlParseJob.h"

#include "utils/log/LogMessage.h"
#include "utils/system/FreedMemory.h"
#include "utils/text/FileReading.h"

#include <tinyxml.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <new>
#include <thread>
#include <utility>

namespace {

std::atomic<bool> g_stopped{false};

constexpr auto kWaitStep = std::chrono::milliseconds(5);

} // namespace

void StopXmlLoads(bool stop)
{
    g_stopped.store(stop);
}

bool AreXmlLoadsStopped()
{
    return g_stopped.load();
}

struct CXmlParseJob::SState
{
    std::string path;
    SXmlLimits limits;
    Prepare prepare;
    // Written by the parsing thread before `done`, read after it.
    std::unique_ptr<TiXmlDocument> document;
    std::string reason;
    std::atomic<bool> done{false};

    // Whether the document the thread built was let go, wherever that was,
    // and whether the job was dropped or its document taken.
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    bool dropped = false;
    bool taken = false;

    // The document a job builds: it tells the job's thread when it is let
    // go, once its elements are gone.
    class CDocument final : public TiXmlDocument
    {
    public:
        explicit CDocument(const std::shared_ptr<SState>& state) : m_state(state) {}
        CDocument(const CDocument&) = delete;
        CDocument& operator=(const CDocument&) = delete;
        ~CDocument() override
        {
            Clear();
            if (const std::shared_ptr<SState> state = m_state.lock())
                state->Release();
        }

    private:
        std::weak_ptr<SState> m_state;
    };

    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        wake.notify_one();
    }

    // `aside` when on the job's own thread.
    void Parse(const std::shared_ptr<SState>& self, bool aside)
    {
        try {
            auto parsed = std::make_unique<CDocument>(self);
            if (LoadXmlFile(*parsed, path, limits, std::string(), &reason)) {
                if (prepare) {
                    prepare(*parsed);
                    // What the preparation cut away goes back before the
                    // document waits for its reader.
                    if (aside)
                        ReturnFreedMemoryOfThisThread();
                }
                document = std::move(parsed);
            }
        } catch (const std::bad_alloc&) {
            document.reset();
            reason = kNotEnoughMemory;
        }
        // What the preparation holds (the owner's) is let go here, not where
        // the job is dropped.
        prepare = nullptr;
        done.store(true, std::memory_order_release);
    }

    // On the job's own thread.
    void Run(const std::shared_ptr<SState>& self)
    {
        Parse(self, true);
        // The document was built in memory this thread took for its own,
        // and only this thread can give the last of it back to the system
        // once it is freed: the thread waits until the document is let go
        // (one the job was dropped with goes here), then gives back what
        // its memory holds freed, and ends.
        bool drop = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return released || (dropped && !taken); });
            drop = !released;
        }
        if (drop)
            document.reset();
        ReturnFreedMemoryOfThisThread();
        // A thread that let the document go hands the last pieces it kept
        // for itself back when it ends, which may be after the trim above:
        // those go back a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ReturnFreedMemoryOfThisThread();
    }
};

CXmlParseJob::CXmlParseJob(const std::string& path, const SXmlLimits& limits, Prepare prepare)
    : m_state(std::make_shared<SState>())
{
    m_state->path = path;
    m_state->limits = limits;
    m_state->prepare = std::move(prepare);
    // The thread holds the state: it outlives this job when the job is dropped first.
    try {
        std::thread([state = m_state] { state->Run(state); }).detach();
    } catch (const std::exception&) {
        // No thread to spare: the file is read here, into this thread's
        // memory, which its own frees give back.
        m_state->Parse(m_state, false);
    }
}

CXmlParseJob::~CXmlParseJob()
{
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->dropped = true;
    }
    m_state->wake.notify_one();
}

bool CXmlParseJob::IsDone() const
{
    return m_state->done.load(std::memory_order_acquire);
}

std::unique_ptr<TiXmlDocument> CXmlParseJob::Take(std::string* reason)
{
    if (!IsDone())
        return nullptr;
    if (!m_state->document && reason)
        *reason = m_state->reason;
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->taken = true;
    return std::move(m_state->document);
}

std::unique_ptr<TiXmlDocument> LoadXmlDocument(const std::string& path, const SXmlLimits& limits,
                                               const std::string& source, std::string* reason,
                                               const std::atomic<bool>* stop)
{
    std::string why;
    const auto fail = [&](const std::string& text) -> std::unique_ptr<TiXmlDocument> {
        if (reason)
            *reason = text;
        if (!source.empty() && text != kXmlLoadStopped)
            LogMessage(source, "Could not read " + path + ": " + text, 1);
        return nullptr;
    };
    try {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size <= kXmlParseAsideBytes) {
            // Small, or not a file whose size tells: read in place, with the same checks.
            auto document = std::make_unique<TiXmlDocument>();
            if (!LoadXmlFile(*document, path, limits, std::string(), &why))
                return fail(why);
            return document;
        }
        CXmlParseJob job(path, limits);
        while (!job.IsDone()) {
            if (AreXmlLoadsStopped() || (stop && stop->load()))
                return fail(kXmlLoadStopped);
            std::this_thread::sleep_for(kWaitStep);
        }
        std::unique_ptr<TiXmlDocument> document = job.Take(&why);
        if (!document)
            return fail(why);
        return document;
    } catch (const std::bad_alloc&) {
        return fail(kNotEnoughMemory);
    }
}
