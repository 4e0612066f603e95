/*
 * Computes SHA-1 over data that arrives in pieces of any size. AddBytes collects bytes in a
 * 64-byte block and hashes the block whenever it fills, so less than a full block waits between
 * calls. GetResult adds the padding and the bit length on its first call, after which the hash
 * words are final. Two flags guard that order: one marks the result as taken, the other makes a
 * misuse permanent.
 */
#include "utils/digest/SHA1.h"

#include <cstring>

namespace {

inline uint32_t RotateLeft(uint32_t value, int bits)
{
    // Needs bits within 1 to 31, since a shift by 32 is undefined; the callers pass 1, 5 and 30.
    return (value << bits) | (value >> (32 - bits));
}

} // namespace

SHA1::SHA1()
    : m_hash{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u},
      m_lengthLow(0),
      m_lengthHigh(0),
      m_block{},
      m_blockCount(0),
      m_computed(false),
      m_corrupted(false)
{
}

SHA1::~SHA1() = default;

void SHA1::AddBytes(const void* data, uint32_t count)
{
    if (count == 0)
        return;
    if (m_computed || m_corrupted) {
        // The padding is already mixed into the hash words, so more data cannot be appended; from
        // here on GetResult fails.
        m_corrupted = true;
        return;
    }
    if (data == nullptr)
        return;

    const auto* bytes = static_cast<const uint8_t*>(data);
    // The length in bits, as a 64-bit count; the block is filled a run of
    // bytes at a time.
    const uint64_t before = (static_cast<uint64_t>(m_lengthHigh) << 32) | m_lengthLow;
    const uint64_t added = static_cast<uint64_t>(count) * 8u;
    // Unsigned addition wraps, so a sum below its starting value means the 64-bit bit count
    // overflowed.
    if (before + added < before) {
        // More than 2^64 - 1 bits: the length can no longer be told.
        m_corrupted = true;
        return;
    }
    const uint64_t after = before + added;
    m_lengthLow = static_cast<uint32_t>(after);
    m_lengthHigh = static_cast<uint32_t>(after >> 32);
    while (count > 0) {
        // There is room for at least one byte here, because ProcessBlock resets the count as soon
        // as it reaches 64.
        const uint32_t room = 64u - static_cast<uint32_t>(m_blockCount);
        const uint32_t run = count < room ? count : room;
        std::memcpy(m_block + m_blockCount, bytes, run);
        m_blockCount += static_cast<int32_t>(run);
        bytes += run;
        count -= run;
        if (m_blockCount == 64)
            ProcessBlock();
    }
}

bool SHA1::GetResult(uint32_t words[5])
{
    if (m_corrupted)
        return false;
    // Padding a second time would hash another block and change the result, so repeated calls just
    // copy the words.
    if (!m_computed) {
        Pad();
        m_computed = true;
    }
    std::memcpy(words, m_hash, sizeof(m_hash));
    return true;
}

void SHA1::Pad()
{
    m_block[m_blockCount++] = 0x80;
    // The length takes the last eight bytes. With 55 bytes waiting, the marker brings the count to
    // 56 and the length still fits; with 56 it becomes 57, so this block is zero-filled and hashed
    // and the length goes into another.
    if (m_blockCount > 56) {
        while (m_blockCount < 64)
            m_block[m_blockCount++] = 0;
        ProcessBlock();
    }
    while (m_blockCount < 56)
        m_block[m_blockCount++] = 0;

    for (int i = 0; i < 4; ++i) {
        // Both halves go in with the high byte first; a three-byte message puts 24 into byte 63.
        m_block[56 + i] = static_cast<uint8_t>(m_lengthHigh >> (24 - 8 * i));
        m_block[60 + i] = static_cast<uint8_t>(m_lengthLow >> (24 - 8 * i));
    }
    m_blockCount = 64;
    ProcessBlock();
}

void SHA1::ProcessBlock()
{
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = (uint32_t(m_block[4 * t]) << 24) | (uint32_t(m_block[4 * t + 1]) << 16) |
               (uint32_t(m_block[4 * t + 2]) << 8) | uint32_t(m_block[4 * t + 3]);
    }
    for (int t = 16; t < 80; ++t)
        w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = m_hash[0];
    uint32_t b = m_hash[1];
    uint32_t c = m_hash[2];
    uint32_t d = m_hash[3];
    uint32_t e = m_hash[4];

    // One loop per round function, so that no round tests which one it is.
    auto step = [&](uint32_t f, uint32_t k, uint32_t word) {
        const uint32_t temp = RotateLeft(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    };
    for (int t = 0; t < 20; ++t)
        step((b & c) | (~b & d), 0x5A827999u, w[t]);
    for (int t = 20; t < 40; ++t)
        step(b ^ c ^ d, 0x6ED9EBA1u, w[t]);
    for (int t = 40; t < 60; ++t)
        step((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, w[t]);
    for (int t = 60; t < 80; ++t)
        step(b ^ c ^ d, 0xCA62C1D6u, w[t]);

    m_hash[0] += a;
    m_hash[1] += b;
    m_hash[2] += c;
    m_hash[3] += d;
    m_hash[4] += e;
    m_blockCount = 0;
}
