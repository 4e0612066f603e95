/*
 * Gives typed access to one fixed byte record, which is kept in the controller's own layout so
 * that it can be sent and received without conversion.
 */
#include "engine/controllers/VessaPatchFixture.h"

#include "engine/controllers/VessaRecordText.h"

#include <algorithm>

namespace {

// The two address bytes come first, so the names start at 2 and 2 + 32 = 34, and the second one
// ends at 66, the record's size.
constexpr std::size_t kPersonality = 2;
constexpr std::size_t kLabel = 34;

} // namespace

std::uint16_t CVessaPatchFixture::GetAddress() const
{
    return VessaRecordText::Get16(m_bytes.data());
}

void CVessaPatchFixture::SetAddress(std::uint16_t address)
{
    VessaRecordText::Put16(m_bytes.data(), address);
}

std::string CVessaPatchFixture::GetPersonality() const
{
    return VessaRecordText::Read(m_bytes.data() + kPersonality, kTextSize);
}

std::string CVessaPatchFixture::GetLabel() const
{
    return VessaRecordText::Read(m_bytes.data() + kLabel, kTextSize);
}

void CVessaPatchFixture::SetPersonality(const std::string& text)
{
    VessaRecordText::Write(m_bytes.data() + kPersonality, kTextSize, text, kTextSize - 1);
}

void CVessaPatchFixture::SetLabel(const std::string& text)
{
    VessaRecordText::Write(m_bytes.data() + kLabel, kTextSize, text, kTextSize - 1);
}

void CVessaPatchFixture::SetBytes(const std::uint8_t* bytes, std::size_t count)
{
    // Zeroing first keeps old bytes from surviving behind a short reply; a null pointer leaves the
    // whole record zero.
    m_bytes.fill(0);
    if (bytes)
        std::copy_n(bytes, std::min(count, kSize), m_bytes.begin());
}
