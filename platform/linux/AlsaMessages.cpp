/*
 * Installs a process-wide ALSA error handler that turns a message into one line of text, passes it
 * through a shared filter and logs what the filter returns. The handler is installed once, however
 * many threads ask.
 */
#include "linux/AlsaMessages.h"

#include "linux/AlsaMessageFilter.h"

#include "utils/log/LogMessage.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

void LogAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format ? format : "", arguments);
    va_end(arguments);
    std::string message = std::string(function ? function : "?") + ": " + text;
    if (error != 0)
        message += std::string(": ") + snd_strerror(error);
    (void)file;
    (void)line;
    // Static, so that the bursts are remembered from one call to the next.
    static CAlsaMessageFilter filter;
    // A steady clock, so that setting the system time cannot fake or hide a pause.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    if (const std::optional<std::string> logged = filter.Take(message, static_cast<std::uint64_t>(now.count())))
        LogMessage("ALSA", *logged, 2);
}

} // namespace

void RouteAlsaMessagesToLog()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(LogAlsaMessage); });
}
