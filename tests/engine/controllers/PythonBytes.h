#pragma once
// Reference bytes for the controller tests, packed by python3.
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vessatestbytes {

// The bytes python3 packs for each expression, e.g. "struct.pack('<f', 1.5)",
// in one run of the interpreter.
inline std::vector<std::vector<std::uint8_t>> Python(const std::vector<std::string>& expressions)
{
    std::string program = "import struct,sys\n";
    for (const std::string& e : expressions)
        program += "print((" + e + ").hex())\n";
    std::string hex;
    EXPECT_TRUE(RunCommand("python3 -c \"" + program + "\"", &hex));
    std::vector<std::vector<std::uint8_t>> all(1);
    for (std::size_t i = 0; i < hex.size(); ++i) {
        if (hex[i] == '\n') {
            all.emplace_back();
            continue;
        }
        all.back().push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        ++i;
    }
    all.resize(expressions.size());
    return all;
}

} // namespace vessatestbytes
