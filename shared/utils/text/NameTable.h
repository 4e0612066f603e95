#pragma once
#include <span>
#include <string>
#include <string_view>

#include "utils/text/CompareNoCase.h"

// The number-to-name tables of the enumerations shown to users. A table lists
// the names from number 0 on; an entry may be empty where a number has no name.

// The name of a number, or an empty text for a number the table does not hold.
inline std::string NameOfNumber(std::span<const char* const> names, int number)
{
    if (number < 0 || static_cast<size_t>(number) >= names.size())
        return {};
    return names[static_cast<size_t>(number)];
}

// The first number from 0 to last whose name equals the text ignoring case, or
// notFound. Numbers without a name never match, not even an empty text.
inline int NumberOfName(std::span<const char* const> names, int last, std::string_view text, int notFound)
{
    for (int number = 0; number <= last && static_cast<size_t>(number) < names.size(); ++number) {
        const std::string_view name = names[static_cast<size_t>(number)];
        if (!name.empty() && CompareNoCase(name, text) == 0)
            return number;
    }
    return notFound;
}
