#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Texts and numbers in the controllers' fixed-layout records, read and
// written field by field: a text field is padded with zero bytes, and a
// text that fills it has none; numbers are least significant byte first.
namespace VessaRecordText {

// The field up to its first zero byte, never beyond `size` bytes.
std::string Read(const std::uint8_t* field, std::size_t size);
// The field zeroed, then at most `limit` (at most `size`) bytes copied in; a
// text cut to fit ends before a UTF-8 character the cut would split.
void Write(std::uint8_t* field, std::size_t size, const std::string& text, std::size_t limit);

std::uint16_t Get16(const std::uint8_t* bytes);
void Put16(std::uint8_t* bytes, std::uint16_t value);
std::uint32_t Get32(const std::uint8_t* bytes);
void Put32(std::uint8_t* bytes, std::uint32_t value);
// An IEEE 754 single, least significant byte first.
float GetFloat(const std::uint8_t* bytes);
void PutFloat(std::uint8_t* bytes, float value);

// A whole decimal integer with an optional sign, nothing else; false for
// any other text, null or one out of the 64-bit range.
bool ParseInteger(const char* text, std::int64_t& value);

} // namespace VessaRecordText
