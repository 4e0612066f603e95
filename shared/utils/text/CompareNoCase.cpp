/*
 * Folds ASCII case byte by byte, for ordering and for hash keys; both go through UpperCaseAscii,
 * so equal keys mean a comparison of 0.
 */
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <cstdint>

char UpperCaseAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Signed bytes keep the established order of lists sorted with this function.
        const auto x = static_cast<std::int8_t>(UpperCaseAscii(a[i]));
        const auto y = static_cast<std::int8_t>(UpperCaseAscii(b[i]));
        // Byte 0xC3 counts as -61 here and so sorts before 'A' (65).
        if (x != y)
            return x < y ? -1 : 1;
    }
    // The common part is equal, so the shorter name comes first: "Cue" before "cue1".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string NoCaseKey(std::string_view text)
{
    std::string key(text);
    for (char& c : key)
        c = UpperCaseAscii(c);
    return key;
}
