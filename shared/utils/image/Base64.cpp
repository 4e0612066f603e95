#include "utils/image/Base64.h"

#include <array>
#include <new>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
// What the decoders append so that the last group is always complete.
constexpr char kTail[] = "====";

// Digit value of every byte, -1 for bytes outside the alphabet ("=" included).
constexpr std::array<int, 256> MakeValues()
{
    std::array<int, 256> values{};
    for (auto& v : values)
        v = -1;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<int, 256> kValues = MakeValues();

int ValueOf(char c)
{
    return kValues[static_cast<unsigned char>(c)];
}

bool IsDigitOrPad(char c)
{
    return c == kPad || ValueOf(c) >= 0;
}

}

std::string Base64Encode(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    if (length == 0 || bytes == nullptr)
        return text;
    text.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        text += kAlphabet[(n >> 6) & 63];
        text += kAlphabet[n & 63];
    }
    const std::size_t rest = length - i;
    if (rest > 0) {
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        if (rest == 2)
            n |= std::uint32_t(bytes[i + 1]) << 8;
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        text += rest == 2 ? kAlphabet[(n >> 6) & 63] : kPad;
        text += kPad;
    }
    return text;
}

std::string Base64EncodeVector(const std::vector<std::uint8_t>& bytes)
{
    return Base64Encode(bytes.data(), bytes.size());
}

int Base64DecodeGroup(const char group[4], std::uint8_t out[3])
{
    int count = 3;
    bool digitSeen = false;
    std::uint32_t n = 0;
    // Walk backwards so that only padding at the end of the group is accepted.
    for (int i = 3; i >= 0; --i) {
        const int v = ValueOf(group[i]);
        if (v >= 0) {
            digitSeen = true;
            n |= std::uint32_t(v) << (6 * (3 - i));
        } else if (group[i] == kPad && !digitSeen) {
            --count;
        } else {
            return 0;
        }
    }
    if (count <= 0)
        return 0;
    out[0] = std::uint8_t(n >> 16);
    if (count > 1)
        out[1] = std::uint8_t(n >> 8);
    if (count > 2)
        out[2] = std::uint8_t(n);
    return count;
}

int Base64DecodeInto(const std::string& text, std::uint8_t* buffer, int capacity)
{
    std::string work;
    try {
        work.reserve(text.size() + 4);
        work = text;
        work += kTail;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (capacity < 0)
        capacity = 0;
    int written = 0;
    std::size_t pos = 0;
    for (;;) {
        char group[4];
        int got = 0;
        while (got < 4 && pos < work.size()) {
            const char c = work[pos++];
            if (IsDigitOrPad(c))
                group[got++] = c;
        }
        // The appended padding ends every text before this can happen; kept
        // so that a short final group can never be read from stale memory.
        if (got < 4)
            return written;
        std::uint8_t bytes[3];
        const int n = Base64DecodeGroup(group, bytes);
        if (n > capacity - written)
            return -1;
        for (int i = 0; i < n; ++i)
            buffer[written++] = bytes[i];
        if (n < 3)
            return written;
    }
}

void Base64Decode(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    try {
        std::size_t pos = 0;
        while (pos < text.size() && !IsDigitOrPad(text[pos]))
            ++pos;
        bytes.reserve(bytes.size() + (text.size() - pos) / 4 * 3 + 3);
        for (;;) {
            // The last group is filled up with the padding, as if the text
            // ended in it: a text of whole groups ends in a group of padding.
            char group[4];
            const char* at = text.data() + pos;
            if (pos + 4 > text.size()) {
                const std::size_t rest = text.size() - pos;
                for (std::size_t i = 0; i < 4; ++i)
                    group[i] = i < rest ? text[pos + i] : kTail[i];
                at = group;
            }
            std::uint8_t out[3];
            const int n = Base64DecodeGroup(at, out);
            bytes.insert(bytes.end(), out, out + n);
            if (n < 3)
                return;
            pos += 4;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the bytes decoded so far stay, as for damaged text.
    }
}
