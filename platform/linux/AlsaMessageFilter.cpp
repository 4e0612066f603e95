/*
 * Decides message by message whether a text is worth a log line. Take sorts arrivals into bursts
 * and compares them with the burst before. No timer runs here, so EndBurst judges a finished burst
 * when the first message after the pause arrives.
 */
#include "linux/AlsaMessageFilter.h"

#include <algorithm>

std::optional<std::string> CAlsaMessageFilter::Take(const std::string& message, std::uint64_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<std::string> line;
    // Comes before the insert below, so the message that follows the pause counts towards the new
    // burst.
    if (m_started && now - m_last >= kPauseMilliseconds)
        line = EndBurst();
    m_started = true;
    m_last = now;
    if (m_current.size() < kRememberedTexts)
        m_current.insert(message);
    if (m_heard.count(message) == 0 && m_heard.size() < kRememberedTexts) {
        m_heard.insert(message);
        m_changeLogged = true;
        return line ? *line + "; " + message : message;
    }
    if (line || m_changeLogged || m_previous.count(message) != 0)
        return line;
    m_changeLogged = true;
    return "The messages of a device scan changed (a sound device went or came): " + message;
}

std::optional<std::string> CAlsaMessageFilter::EndBurst()
{
    // After a burst of A, B, C, a burst of A, B gives a line that counts 3 - 2 = 1 message.
    std::optional<std::string> line;
    // A burst whose messages were all in the burst before but that lacks
    // some of them says a device came.
    if (!m_changeLogged && m_current.size() < m_previous.size() &&
        std::includes(m_previous.begin(), m_previous.end(), m_current.begin(), m_current.end()))
        line = std::to_string(m_previous.size() - m_current.size()) +
               " messages of the scan before no longer come (a sound device may have come)";
    m_previous = std::move(m_current);
    m_current.clear();
    m_changeLogged = false;
    return line;
}
