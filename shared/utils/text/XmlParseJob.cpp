#include "utils/text/XmlParseJob.h"

#include "utils/log/LogMessage.h"
#include "utils/system/RunAside.h"
#include "utils/text/FileReading.h"

#include <tinyxml.h>

#include <chrono>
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

    void Run()
    {
        try {
            auto parsed = std::make_unique<TiXmlDocument>();
            if (LoadXmlFile(*parsed, path, limits, std::string(), &reason)) {
                if (prepare)
                    prepare(*parsed);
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
};

CXmlParseJob::CXmlParseJob(const std::string& path, const SXmlLimits& limits, Prepare prepare)
    : m_state(std::make_shared<SState>())
{
    m_state->path = path;
    m_state->limits = limits;
    m_state->prepare = std::move(prepare);
    // The thread holds the state: it outlives this job when the job is dropped first.
    RunAside(m_state);
}

CXmlParseJob::~CXmlParseJob() = default;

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
