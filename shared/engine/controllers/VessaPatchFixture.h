#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One fixture of a controller's own patch: the 66-byte record the
// controller keeps and exchanges byte for byte. Bytes 0 and 1 hold the DMX
// address, least significant first; bytes 2 to 33 the personality's name and
// 34 to 65 the label, each padded with zero bytes. A new record is all zeros.
class CVessaPatchFixture
{
public:
    static constexpr std::size_t kSize = 66;
    static constexpr std::size_t kTextSize = 32;

    std::uint16_t GetAddress() const;
    void SetAddress(std::uint16_t address);
    // Up to the field's first zero byte, never beyond its 32 bytes.
    std::string GetPersonality() const;
    std::string GetLabel() const;
    // At most 31 characters, so the field's last byte stays zero.
    void SetPersonality(const std::string& text);
    void SetLabel(const std::string& text);

    const std::uint8_t* GetBytes() const { return m_bytes.data(); }
    // The record zeroed, then the first min(66, count) bytes copied in.
    void SetBytes(const std::uint8_t* bytes, std::size_t count);

private:
    std::array<std::uint8_t, kSize> m_bytes{};
};
