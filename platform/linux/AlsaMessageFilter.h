#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

// Keeps ALSA's repeated messages out of the log. On a machine without sound
// devices every scan for devices (SDL's hot-plug check runs one every few
// seconds) prints the same burst of messages. A text never heard before is
// logged; a burst that says what the one before said is quiet; a burst that
// differs from the one before with texts heard earlier (a device went or
// came) gives one line. Bursts are told apart by a pause of a second between
// messages. Any thread.
class CAlsaMessageFilter
{
public:
    static constexpr std::uint64_t kPauseMilliseconds = 1000;
    // At most this many texts are remembered, of a burst and of all.
    static constexpr std::size_t kRememberedTexts = 1024;

    // The line to log for the message arriving at the time given (monotonic
    // milliseconds), or none.
    std::optional<std::string> Take(const std::string& message, std::uint64_t now);

private:
    // Closes the burst; the line saying a device came, when one did.
    std::optional<std::string> EndBurst();

    std::mutex m_mutex;
    bool m_started = false;
    std::uint64_t m_last = 0;
    std::set<std::string> m_heard;
    std::set<std::string> m_previous;
    std::set<std::string> m_current;
    bool m_changeLogged = false;
};
