#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Base64 with the standard alphabet, "=" padding and no line breaks: the form
// in which byte data is kept inside XML text.

std::string Base64Encode(const std::uint8_t* bytes, std::size_t length);
std::string Base64EncodeVector(const std::vector<std::uint8_t>& bytes);

// Decodes one group of four characters into up to three bytes and returns how
// many it yields (0 to 3). Trailing "=" shorten the group; any other character
// outside the alphabet, or a "=" before a digit, makes it yield nothing.
int Base64DecodeGroup(const char group[4], std::uint8_t out[3]);

// Tolerant decoder: characters that are neither digits nor "=" are skipped
// anywhere in the text (line breaks, blanks). Decoding ends at the first group
// that yields fewer than three bytes. Returns the number of bytes written, or
// -1 when a group does not fit into what is left of the capacity (the groups
// before it stay written) or working memory cannot be had. Never writes past
// the capacity.
int Base64DecodeInto(const std::string& text, std::uint8_t* buffer, int capacity);

// Strict decoder: only junk before the first digit is skipped; after that the
// text is read in runs of four characters, and the first group that yields
// fewer than three bytes (padding, a blank, a line break) ends the decoding.
// The bytes are appended to the vector.
void Base64Decode(std::string_view text, std::vector<std::uint8_t>& bytes);
