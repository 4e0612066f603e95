/*
 * Reads the maker's rules from text into three lists and checks serial numbers and MAC addresses
 * against them. Addresses are compared as 48-bit numbers, which reduces blocks and offsets to
 * integer arithmetic. Ranges include both ends. Load empties the lists before it passes the text
 * to Parse, while Parse itself only appends, so repeated calls to Parse add up.
 */
#include "engine/vessa/VessaMakerData.h"

#include "utils/log/LogMessage.h"
#include "utils/text/FileReading.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::uint64_t kMacMask = 0xFFFFFFFFFFFFull;

bool ParseSerial(const std::string& text, std::uint32_t& value)
{
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit conversion; the
    // comparison further down then refuses values such as 4294967296. Leading zeros count towards
    // the ten.
    if (text.empty() || text.size() > 10)
        return false;
    // Checked first because strtoull would accept a sign or leading spaces and stop quietly at a
    // letter.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    const unsigned long long number = std::strtoull(text.c_str(), nullptr, 10);
    if (number > 0xFFFFFFFFull)
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

} // namespace

bool CVessaMakerData::ParseMac(const std::string& text, Mac& mac)
{
    if (text.size() != 17)
        return false;
    Mac parsed{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Each byte takes three characters: byte 2 starts at index 6, with its colon at index 5.
        const std::size_t at = i * 3;
        if (i > 0 && text[at - 1] != ':')
            return false;
        const char high = text[at];
        const char low = text[at + 1];
        if (!std::isxdigit(static_cast<unsigned char>(high)) || !std::isxdigit(static_cast<unsigned char>(low)))
            return false;
        parsed[i] = static_cast<std::uint8_t>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16));
    }
    // Written only once all six bytes have passed, so a refused text leaves the caller's address
    // as it was.
    mac = parsed;
    return true;
}

std::uint64_t CVessaMakerData::Number(const Mac& mac)
{
    std::uint64_t number = 0;
    // The first byte ends up highest: 00:50:C2:00:00:05 becomes 0x0050C2000005.
    for (std::uint8_t byte : mac)
        number = (number << 8) | byte;
    return number;
}

bool CVessaMakerData::Load(const std::string& path)
{
    m_blocks.clear();
    m_serials.clear();
    m_serialMacs.clear();
    std::string text;
    std::string reason;
    if (!ReadFileSafely(path, kMaxFileBytes, text, &reason)) {
        LogMessage(kLogSource, "Could not read the maker's data \"" + path + "\": " + reason, 1);
        return false;
    }
    Parse(text, path);
    return true;
}

void CVessaMakerData::Parse(const std::string& text, const std::string& name)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Cut before splitting, so a comment may follow a rule on its line, and a line holding
        // only a comment is passed over without a log entry.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;)
            parts.push_back(word);
        if (parts.empty())
            continue;
        // Stays false for an unknown keyword, a wrong number of words or a bad value, so all of
        // them reach the one log call below.
        bool good = false;
        if (parts[0] == "mac-block" && parts.size() == 3) {
            Mac first{};
            Mac last{};
            if (ParseMac(parts[1], first) && ParseMac(parts[2], last) && Number(first) <= Number(last)) {
                m_blocks.push_back({Number(first), Number(last)});
                good = true;
            }
        } else if (parts[0] == "serials" && parts.size() == 3) {
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            if (ParseSerial(parts[1], first) && ParseSerial(parts[2], last) && first <= last) {
                m_serials.push_back({first, last});
                good = true;
            }
        } else if (parts[0] == "serial-mac" && parts.size() == 4) {
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            Mac mac{};
            // The order matters: last - first is unsigned and is only reached once first <= last
            // holds. The last serial's address must still fit 48 bits: for serials 100 to 104 the
            // offset is 4, so a first address of FF:FF:FF:FF:FF:FB is accepted and one ending in
            // FC is refused.
            if (ParseSerial(parts[1], first) && ParseSerial(parts[2], last) && first <= last &&
                ParseMac(parts[3], mac) && Number(mac) + (last - first) <= kMacMask) {
                m_serialMacs.push_back({first, last, Number(mac)});
                good = true;
            }
        }
        if (!good)
            LogMessage(kLogSource, "Skipped line " + std::to_string(number) + " of \"" + name + "\"", 1);
    }
}

bool CVessaMakerData::IsMacInBlocks(const Mac& mac) const
{
    if (m_blocks.empty())
        return true;
    const std::uint64_t number = Number(mac);
    for (const SBlock& block : m_blocks)
        if (number >= block.first && number <= block.last)
            return true;
    return false;
}

bool CVessaMakerData::IsSerialIssued(std::uint32_t serial) const
{
    if (m_serials.empty())
        return true;
    for (const SSerials& range : m_serials)
        if (serial >= range.first && serial <= range.last)
            return true;
    return false;
}

bool CVessaMakerData::IsMacConsistent(std::uint32_t serial, const Mac& mac) const
{
    // The first range that covers the serial decides, even if a later one overlaps it. With a
    // range from 100 whose first address ends in 05, serial 103 must have the address ending in
    // 08.
    for (const SSerialMac& range : m_serialMacs)
        if (serial >= range.first && serial <= range.last)
            return Number(mac) == range.mac + (serial - range.first);
    return true;
}
