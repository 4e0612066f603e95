#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Names one MIDI control: the message type (high nibble of the status byte),
// the channel (0..15, -1 for any channel) and the index (note, controller or
// program number). The payload of "MIDI Address" values: a plain record.
class CMidiKey {
public:
    static constexpr std::int32_t kAnyChannel = -1;

    CMidiKey() = default;   // Note On, channel 0, index 0
    CMidiKey(std::uint32_t message, std::int32_t channel, std::uint8_t index)
        : m_message(message), m_channel(channel), m_index(index) {}

    void Reset();
    void Assign(const CMidiKey& other) { *this = other; }

    std::uint32_t GetMessage() const { return m_message; }
    void SetMessage(std::uint32_t message) { m_message = message; }
    std::int32_t GetChannel() const { return m_channel; }
    void SetChannel(std::int32_t channel) { m_channel = channel; }
    std::uint8_t GetIndex() const { return m_index; }
    // Keeps the low 8 bits.
    void SetIndex(int index) { m_index = static_cast<std::uint8_t>(index & 0xFF); }

    bool Equals(const CMidiKey& other) const;
    bool Differs(const CMidiKey& other) const { return !Equals(other); }
    // How a received key is tested against a stored trigger key: like Equals,
    // except that a channel of -1 on either side matches every channel.
    bool Matches(const CMidiKey& other) const;
    // Orders by channel alone (signed); type and index play no part.
    bool IsLess(const CMidiKey& other) const { return m_channel < other.m_channel; }

    // "Channel %i - Message %u - Index %u": the form stored in every file.
    std::string ToText() const;
    // "%s - Index %u" with the message type's name; the channel is not shown.
    std::string ToDisplayText() const;
    // Reads a stored text. Missing pieces give channel -1, message type 8 and index 0.
    void FromText(std::string_view text);

private:
    std::uint32_t m_message = 9;
    std::int32_t m_channel = 0;
    std::uint8_t m_index = 0;
};
