/*
 * Converts a fixture's DMX address to and from text. The universe counts from 1 in text and from 0
 * in the address, so one direction adds 1 and the other subtracts it.
 */
#include "utils/FixtureAddress.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {
// A whole piece as a 32-bit signed decimal: an optional sign, then digits and
// nothing else.
bool ReadInteger(std::string_view piece, int32_t& value)
{
    // std::from_chars takes a minus but no plus, so the plus is removed here; the second test
    // refuses "+-5".
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && (piece.front() == '-' || piece.front() == '+'))
            return false;
    }
    if (piece.empty())
        return false;
    const char* end = piece.data() + piece.size();
    const auto result = std::from_chars(piece.data(), end, value, 10);
    // The whole piece must be used up, so "12x" fails.
    return result.ec == std::errc() && result.ptr == end;
}
}

std::string DmxAddressToText(const CFixtureAddress& address, bool padded)
{
    char buffer[24];
    const unsigned universe = static_cast<unsigned>(address.GetUniverse()) + 1u;
    const unsigned channel = address.GetStartChannel();
    std::snprintf(buffer, sizeof buffer, padded ? "%02u:%03u" : "%u:%u", universe, channel);
    return buffer;
}

bool DmxAddressFromText(CFixtureAddress& address, const std::string& text)
{
    constexpr size_t kMaxPieces = 5;
    std::vector<int32_t> numbers;
    size_t start = 0;
    // Pieces three to five must be numbers too, though their values are not used; text after the
    // fifth is not looked at.
    while (numbers.size() < kMaxPieces) {
        const size_t separator = text.find_first_of(".:", start);
        const std::string_view piece =
            std::string_view(text).substr(start, separator == std::string::npos ? std::string::npos : separator - start);
        int32_t number = 0;
        if (!ReadInteger(piece, number))
            return false;
        numbers.push_back(number);
        if (separator == std::string::npos)
            break;
        start = separator + 1;
    }
    // Reached only once the pieces have parsed, so a failure leaves the address unchanged. "3"
    // sets universe 2 and keeps the channel.
    address.SetUniverse(static_cast<uint8_t>(static_cast<uint32_t>(numbers[0]) - 1u));
    if (numbers.size() > 1)
        address.SetStartChannel(static_cast<uint16_t>(static_cast<uint32_t>(numbers[1])));
    return true;
}
