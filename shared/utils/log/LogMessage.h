#pragma once
#include <string>

// The one global entry every part reports through. It hands the entry to the
// program log once the application has installed one; before that, and after
// the log is gone, entries are dropped silently.
void LogMessage(const std::string& source, const std::string& text, int level);

using LogSink = void (*)(const std::string& source, const std::string& text, int level);

// Installs (or, with nullptr, removes) the receiver of LogMessage. Safe from any thread.
void SetLogSink(LogSink sink);
