#include "utils/midi/MidiKey.h"

#include "utils/midi/MidiNames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string_view SkipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return text.substr(i);
}

// Reads "<word> <number>" from the start of the text in the manner of a
// "<word> %i" or "<word> %u" scan: the blank may be any run of white space,
// the number may carry a sign. Returns nothing when the word or the number is missing.
std::optional<unsigned long> ScanWordAndNumber(std::string_view text, std::string_view word, int base, bool isSigned)
{
    if (!StartsWith(text, word))
        return std::nullopt;
    const std::string rest(SkipBlanks(text.substr(word.size())));
    const char* begin = rest.c_str();
    char* end = nullptr;
    unsigned long value = 0;
    if (isSigned)
        value = static_cast<unsigned long>(std::strtol(begin, &end, base));
    else
        value = std::strtoul(begin, &end, base);
    if (end == begin)
        return std::nullopt;
    return value;
}

// The text after the first hyphen, or the whole text when there is none.
std::string_view AfterHyphen(std::string_view text, std::size_t from = 0)
{
    const std::size_t hyphen = text.find('-', from);
    return hyphen == std::string_view::npos ? text : text.substr(hyphen + 1);
}

} // namespace

void CMidiKey::Reset()
{
    *this = CMidiKey();
}

bool CMidiKey::Equals(const CMidiKey& other) const
{
    return m_message == other.m_message && m_channel == other.m_channel && m_index == other.m_index;
}

bool CMidiKey::Matches(const CMidiKey& other) const
{
    if (m_message != other.m_message || m_index != other.m_index)
        return false;
    return m_channel == kAnyChannel || other.m_channel == kAnyChannel || m_channel == other.m_channel;
}

std::string CMidiKey::ToText() const
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Channel %i - Message %u - Index %u", static_cast<int>(m_channel),
                  static_cast<unsigned>(m_message), static_cast<unsigned>(m_index));
    return buffer;
}

std::string CMidiKey::ToDisplayText() const
{
    return MidiMessageTypeName(m_message) + " - Index " + std::to_string(static_cast<unsigned>(m_index));
}

void CMidiKey::FromText(std::string_view text)
{
    // A hyphen right after the channel word is the sign of "any channel", not a separator.
    std::size_t searchFrom = 0;
    for (std::string_view word : {"Channel -", "channel -"}) {
        if (StartsWith(text, word))
            searchFrom = word.size();
    }
    const std::string_view second = AfterHyphen(text, searchFrom);
    const std::string_view third = AfterHyphen(second);

    std::optional<unsigned long> channel = ScanWordAndNumber(text, "Channel", 0, true);
    if (!channel)
        channel = ScanWordAndNumber(text, "channel", 0, true);
    m_channel = channel ? static_cast<std::int32_t>(static_cast<std::uint32_t>(*channel)) : kAnyChannel;

    const auto message = ScanWordAndNumber(SkipBlanks(second), "Message", 10, false);
    m_message = message ? static_cast<std::uint32_t>(*message) : 8;

    const auto index = ScanWordAndNumber(SkipBlanks(third), "Index", 10, false);
    m_index = index ? static_cast<std::uint8_t>(*index & 0xFF) : 0;
}
