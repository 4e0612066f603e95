/*
 * Holds a command, its indexes and a bounded block of data, and turns them into wire bytes. The
 * number and text setters all end in the byte version of SetData, which replaces earlier data, so
 * the last setter called wins.
 */
#include "engine/vessa/VessaRequest.h"

#include <algorithm>
#include <cstring>

CVessaRequest::CVessaRequest(std::uint16_t command, std::uint16_t index1)
    : m_command(command)
    , m_index1(index1)
{
}

void CVessaRequest::SetData(const std::uint8_t* bytes, std::size_t count)
{
    // A null pointer empties the data. The limit also keeps the size within the single length byte
    // that Encode writes.
    count = bytes ? std::min(count, kMaxData) : 0;
    m_data.assign(bytes, bytes + count);
}

void CVessaRequest::SetData(const std::string& text)
{
    SetData(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void CVessaRequest::SetUnsigned32(std::uint32_t number)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                                   static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
    SetData(bytes, sizeof bytes);
}

void CVessaRequest::SetFloat32(float number)
{
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof number);
    // Copies the bit pattern without converting the value: 1.0 becomes 0x3F800000, stored as 00 00
    // 80 3F.
    std::memcpy(&bits, &number, sizeof bits);
    SetUnsigned32(bits);
}

std::vector<std::uint8_t> CVessaRequest::Encode() const
{
    std::vector<std::uint8_t> bytes;
    // Four two-byte fields and the length byte make 9.
    bytes.reserve(9 + m_data.size());
    for (std::uint16_t field : {m_command, m_index1, m_index2, m_index3}) {
        bytes.push_back(static_cast<std::uint8_t>(field >> 8));
        bytes.push_back(static_cast<std::uint8_t>(field));
    }
    bytes.push_back(static_cast<std::uint8_t>(m_data.size()));
    bytes.insert(bytes.end(), m_data.begin(), m_data.end());
    return bytes;
}
