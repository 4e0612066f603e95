/*
 * Forwards messages through one atomic pointer, loaded once per call so that the test and the call
 * use the same sink.
 */
#include "utils/log/LogMessage.h"

#include <atomic>

namespace {
std::atomic<LogSink> g_sink{nullptr};
}

void LogMessage(const std::string& source, const std::string& text, int level)
{
    if (LogSink sink = g_sink.load(std::memory_order_acquire))
        sink(source, text, level);
}

void SetLogSink(LogSink sink)
{
    g_sink.store(sink, std::memory_order_release);
}
