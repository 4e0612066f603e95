#pragma once
// Macros as lines of text, "type command [i0 i1 i2 i3 i4] kind:value", for
// tests that compare what was sent, macro by macro, with what they expect.
#include "engine/Macro.h"
#include "utils/argument/Argument.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace actionproxytest {

// "type command [i0 i1 i2 i3 i4] kind:value" of a macro.
inline std::string Text(const CMacro& macro)
{
    return std::to_string(macro.GetObjectType()) + " " + std::to_string(macro.GetCommand()) + " [" +
           std::to_string(macro.GetIndex0()) + " " + std::to_string(macro.GetIndex1()) + " " +
           std::to_string(macro.GetIndex2()) + " " + std::to_string(macro.GetIndex3()) + " " +
           std::to_string(macro.GetIndex4()) + "] " + std::to_string(macro.GetValue().GetKind()) + ":" +
           macro.GetValue().ToText();
}

inline CMacro Macro(std::int32_t type, std::int32_t command, std::array<std::int32_t, 5> indexes = {-1, -1, -1, -1, -1},
                    const CArgument& value = CArgument())
{
    CMacro macro(type, command);
    for (int i = 0; i < 5; ++i)
        macro.SetIndex(i, indexes[static_cast<std::size_t>(i)]);
    macro.SetValue(value);
    return macro;
}

inline std::string T(std::int32_t type, std::int32_t command, std::array<std::int32_t, 5> indexes = {-1, -1, -1, -1, -1},
                     const CArgument& value = CArgument())
{
    return Text(Macro(type, command, indexes, value));
}

inline CArgument U(std::uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}

inline CArgument S(const std::string& text)
{
    return CArgument::CArgumentOfString(text);
}

using Lines = std::vector<std::string>;

} // namespace actionproxytest
