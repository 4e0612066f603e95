#include "utils/text/XmlParseJob.h"

#include "utils/log/LogMessage.h"
#include "utils/text/FileReading.h"

#include <tinyxml.h>

#include <chrono>
#include <exception>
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
    std::string text;
    SXmlLimits limits;
    std::string name;
    // Written by the parsing thread before `done`, read after it.
    std::unique_ptr<TiXmlDocument> document;
    std::string reason;
    std::atomic<bool> done{false};

    void Run()
    {
        try {
            auto parsed = std::make_unique<TiXmlDocument>();
            if (ParseXmlText(*parsed, text, limits, name, std::string(), &reason))
                document = std::move(parsed);
        } catch (const std::bad_alloc&) {
            reason = kNotEnoughMemory;
        }
        // The text is not wanted any more, whoever waits for the result.
        std::string().swap(text);
        done.store(true, std::memory_order_release);
    }
};

CXmlParseJob::CXmlParseJob(std::string text, const SXmlLimits& limits, const std::string& name)
    : m_state(std::make_shared<SState>())
{
    m_state->text = std::move(text);
    m_state->limits = limits;
    m_state->name = name;
    try {
        // The thread holds the state: it outlives this job when the job is dropped first.
        std::thread([state = m_state] { state->Run(); }).detach();
    } catch (const std::exception&) {
        m_state->Run();
    }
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
        std::string text;
        if (!ReadFileSafely(path, limits.maxBytes, text, &why))
            return fail(why);
        if (text.empty())
            return fail("empty file");
        if (text.size() <= kXmlParseAsideBytes) {
            auto document = std::make_unique<TiXmlDocument>();
            if (!ParseXmlText(*document, text, limits, path, std::string(), &why))
                return fail(why);
            return document;
        }
        CXmlParseJob job(std::move(text), limits, path);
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
