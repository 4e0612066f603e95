#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One request to a hardware controller as show control and MIDI build it: a
// 16-bit command, three 16-bit indexes and up to 249 data bytes. On the wire
// the command and the indexes are big-endian, followed by the length byte
// and the data.
class CVessaRequest
{
public:
    static constexpr std::size_t kMaxData = 249;

    CVessaRequest() = default;
    explicit CVessaRequest(std::uint16_t command, std::uint16_t index1 = 0);

    // Copies at most 249 bytes.
    void SetData(const std::uint8_t* bytes, std::size_t count);
    void SetData(const std::string& text);
    // The four bytes of a 32-bit number or float, least significant first.
    void SetUnsigned32(std::uint32_t number);
    void SetFloat32(float number);

    std::uint16_t GetCommand() const { return m_command; }
    std::uint16_t GetIndex1() const { return m_index1; }
    std::uint16_t GetIndex2() const { return m_index2; }
    std::uint16_t GetIndex3() const { return m_index3; }
    const std::vector<std::uint8_t>& GetData() const { return m_data; }
    // The request as it travels: header, length, data.
    std::vector<std::uint8_t> Encode() const;

private:
    std::uint16_t m_command = 0;
    std::uint16_t m_index1 = 0;
    std::uint16_t m_index2 = 0;
    std::uint16_t m_index3 = 0;
    std::vector<std::uint8_t> m_data;
};
