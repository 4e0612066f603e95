#pragma once
#include <cstddef>
#include <string>

// Texts of the user interface are UTF-8. Whatever cuts a text or moves
// through it (shortening, deleting, cursor steps) goes by whole characters,
// so that a label with accented letters never becomes broken UTF-8. Bytes
// that are not valid UTF-8 are stepped over one lead byte with at most three
// following bytes at a time, so every step makes progress.

// Where the character before the position begins; 0 at the start.
std::size_t PreviousCharacterStart(const std::string& text, std::size_t position);
// Where the character after the one at the position begins; the text's
// length at or past its end.
std::size_t NextCharacterStart(const std::string& text, std::size_t position);
// Removes the last character, all of its bytes; false for an empty text.
bool RemoveLastCharacter(std::string& text);

// Shortens a text of n bytes by putting "..." in its middle: the first
// n / 2 - 2 bytes, "...", and the bytes from n / 2 + 3 on, each cut moved
// outwards to the nearest character boundary. Every call makes the text at
// least 2 bytes shorter; a text of fewer than 7 bytes is left alone and the
// answer is false.
bool ShortenTextInMiddle(std::string& text);

// The bytes of the UTF-8 sequence that starts at the position (before the
// text's end): the whole sequence when it is well formed (no overlong form,
// no surrogate, nothing past U+10FFFF), else its maximal ill-formed part, at
// least one byte; wellFormed tells which.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t position, bool& wellFormed);

// The text with every byte sequence that is not valid UTF-8 replaced by
// U+FFFD, one for each maximal ill-formed part (as Unicode recommends), so
// that names from outside (ports, devices) are drawn whole.
std::string ValidUtf8(const std::string& text);

// Whether every byte of the text is part of a well-formed UTF-8 sequence.
bool IsValidUtf8(const std::string& text);
// The length of the well-formed UTF-8 sequence at `pos`; 0 when there is none.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t pos);
// The text as valid UTF-8: every byte that is not part of a well-formed
// sequence becomes the Latin-1 character of its number, which is how the
// desk's XML reader takes such a byte, so a file written this way reads back
// as the text it was written from. Valid UTF-8 is returned as it is.
std::string WithStrayBytesAsLatin1(const std::string& text);
