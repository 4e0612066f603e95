/*
 * Writes the modes of a model, or the summary of them, as text and reads that text back for the
 * other side. Both readers work from one position that the small helpers move forward past what
 * they have accepted, so a field is taken only when it stands exactly where the writer would have
 * put it. Each reader collects into a local result and hands it over only after the last character
 * has fitted, so a caller does not see half a list.
 */
#include "engine/personality/PersModeList.h"

#include <charconv>

namespace
{
// Reads a decimal number at `at` and moves past it; false when none is there
// or it does not fit.
template <typename Number>
bool ReadNumber(const std::string& text, std::size_t& at, Number& number)
{
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    // The end is tested first, so nothing is read past the text; blanks and signs are refused,
    // which leaves one spelling per separator.
    if (begin == end || *begin < '0' || *begin > '9')
        return false;
    // Overflow counts as failure: 4294967296 does not fit a uint32_t and fails the whole read.
    const auto [next, error] = std::from_chars(begin, end, number);
    if (error != std::errc())
        return false;
    at += static_cast<std::size_t>(next - begin);
    return true;
}

bool ReadChar(const std::string& text, std::size_t& at, char wanted)
{
    if (at >= text.size() || text[at] != wanted)
        return false;
    ++at;
    return true;
}
} // namespace

void CPersModeList::Append(std::string& text, const SMode& mode)
{
    text += std::to_string(mode.label.size());
    text += ':';
    text += mode.label;
    for (const uint32_t number : {mode.mapping, mode.width, mode.subs, mode.wheels})
    {
        text += ' ';
        text += std::to_string(number);
    }
    text += '\n';
}

bool CPersModeList::Read(const std::string& text, std::vector<SMode>& modes)
{
    modes.clear();
    std::vector<SMode> read;
    std::size_t at = 0;
    while (at < text.size())
    {
        SMode mode;
        std::size_t length = 0;
        // The length is held against what is left, since at + length could wrap for a huge number.
        // "3:abc 9 4 0 2\n" gives length 3 at position 2, so the label ends at 5.
        if (!ReadNumber(text, at, length) || !ReadChar(text, at, ':') || length > text.size() - at)
            return false;
        mode.label.assign(text, at, length);
        at += length;
        for (uint32_t* number : {&mode.mapping, &mode.width, &mode.subs, &mode.wheels})
            if (!ReadChar(text, at, ' ') || !ReadNumber(text, at, *number))
                return false;
        if (!ReadChar(text, at, '\n'))
            return false;
        read.push_back(std::move(mode));
    }
    modes = std::move(read);
    return true;
}

bool CPersModeList::SSummary::operator==(const SSummary& other) const
{
    return count == other.count && modes.Equals(other.modes) && features == other.features &&
           leastChannels == other.leastChannels && mostChannels == other.mostChannels &&
           model.Equals(other.model) && folded.Equals(other.folded);
}

void CPersModeList::AppendSummary(std::string& text, const SSummary& summary)
{
    text += std::to_string(summary.count);
    text += ' ';
    text += summary.modes.ToText();
    for (const uint32_t number : {summary.features, summary.leastChannels, summary.mostChannels})
    {
        text += ' ';
        text += std::to_string(number);
    }
    for (const CDigest* digest : {&summary.model, &summary.folded})
    {
        text += ' ';
        text += digest->ToText();
    }
    text += '\n';
}

bool CPersModeList::ReadSummary(const std::string& text, SSummary& summary)
{
    SSummary read;
    std::size_t at = 0;
    const auto readDigest = [&text, &at](CDigest& digest) {
        constexpr std::size_t kDigits = 40;
        if (text.size() - at < kDigits)
            return false;
        for (std::size_t i = at; i < at + kDigits; ++i)
        {
            // Checked digit by digit, so that ParseText is given 40 hex digits and nothing else.
            const char c = text[i];
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
                return false;
        }
        digest.ParseText(text.substr(at, kDigits));
        at += kDigits;
        return true;
    };
    if (!ReadNumber(text, at, read.count) || !ReadChar(text, at, ' ') || !readDigest(read.modes))
        return false;
    for (uint32_t* number : {&read.features, &read.leastChannels, &read.mostChannels})
        if (!ReadChar(text, at, ' ') || !ReadNumber(text, at, *number))
            return false;
    for (CDigest* digest : {&read.model, &read.folded})
        if (!ReadChar(text, at, ' ') || !readDigest(*digest))
            return false;
    // Anything after the line break fails too: a summary is one line.
    if (!ReadChar(text, at, '\n') || at != text.size())
        return false;
    summary = read;
    return true;
}
