#pragma once
#include <cstddef>
#include <string>

// The longest label in bytes.
constexpr std::size_t kLabelMaxBytes = 255;

// The label cut to at most 255 bytes, at the end of a whole UTF-8 character.
std::string CutLabelText(const std::string& text);
