#include "linux/AlsaMessages.h"

#include "utils/log/LogMessage.h"

#include <alsa/asoundlib.h>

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
    LogMessage("ALSA", message, 2);
}

} // namespace

void RouteAlsaMessagesToLog()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(LogAlsaMessage); });
}
