#pragma once
#include <cstdint>

// Incremental SHA-1 (FIPS 180-4). Bytes are fed with AddBytes; GetResult pads
// once and yields the five hash words H0..H4. Feeding after the result was
// taken, or more than 2^64 - 1 bits in total, corrupts the state for good.
class SHA1
{
public:
    SHA1();
    virtual ~SHA1();

    // Feeds count bytes starting at data (text or binary alike). A count of 0
    // changes nothing, not even on a finished state.
    void AddBytes(const void* data, uint32_t count);

    // Writes H0..H4 into words and returns true; on a corrupted state returns
    // false and leaves words untouched. May be called repeatedly.
    bool GetResult(uint32_t words[5]);

private:
    void ProcessBlock();
    void Pad();

    uint32_t m_hash[5];
    uint32_t m_lengthLow;   // message length in bits, low half
    uint32_t m_lengthHigh;  // and high half
    uint8_t m_block[64];
    int32_t m_blockCount;
    bool m_computed;
    bool m_corrupted;
};
