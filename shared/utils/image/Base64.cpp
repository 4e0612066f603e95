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

// The digit of every byte already in its place in a group of four (first
// digit highest); a byte outside the alphabet sets bit 24 instead, so that
// one test of the four or-ed together finds a group that is not four digits.
constexpr std::uint32_t kNotDigit = 1u << 24;
constexpr std::array<std::uint32_t, 256> MakePlaced(int shift)
{
    std::array<std::uint32_t, 256> placed{};
    for (std::size_t c = 0; c < 256; ++c)
        placed[c] = kValues[c] < 0 ? kNotDigit : static_cast<std::uint32_t>(kValues[c]) << shift;
    return placed;
}
constexpr std::array<std::uint32_t, 256> kPlaced0 = MakePlaced(18);
constexpr std::array<std::uint32_t, 256> kPlaced1 = MakePlaced(12);
constexpr std::array<std::uint32_t, 256> kPlaced2 = MakePlaced(6);
constexpr std::array<std::uint32_t, 256> kPlaced3 = MakePlaced(0);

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
    std::size_t pos = 0;
    while (pos < text.size() && !IsDigitOrPad(text[pos]))
        ++pos;
    const std::size_t start = bytes.size();
    try {
        // Room for every group, the last one short; what is not used is
        // given back at the end.
        bytes.resize(start + (text.size() - pos) / 4 * 3 + 3);
    } catch (const std::bad_alloc&) {
        // Out of memory: nothing is decoded, as for damaged text.
        return;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    std::uint8_t* const first = bytes.data() + start;
    std::uint8_t* out = first;
    for (;;) {
        if (pos + 4 <= text.size()) {
            // Four digits, by far the most groups of a long text: by the tables.
            const std::uint32_t n = kPlaced0[in[pos]] | kPlaced1[in[pos + 1]] | kPlaced2[in[pos + 2]] |
                                    kPlaced3[in[pos + 3]];
            if ((n & kNotDigit) == 0) {
                out[0] = static_cast<std::uint8_t>(n >> 16);
                out[1] = static_cast<std::uint8_t>(n >> 8);
                out[2] = static_cast<std::uint8_t>(n);
                out += 3;
                pos += 4;
                continue;
            }
        }
        // Padding, a character outside the alphabet or the end of the text:
        // the last group is filled up with the padding, as if the text ended
        // in it, so that a text of whole groups ends in a group of padding.
        char group[4];
        for (std::size_t i = 0; i < 4; ++i)
            group[i] = pos + i < text.size() ? text[pos + i] : kTail[i];
        const int n = Base64DecodeGroup(group, out);
        out += n;
        if (n < 3)
            break;
        pos += 4;
    }
    bytes.resize(start + static_cast<std::size_t>(out - first));
}
