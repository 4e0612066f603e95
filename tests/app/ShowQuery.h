#pragma once
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace desktest {

// What xmllint's xpath query prints for the file (a show the desk saved),
// without its last newlines.
inline std::string Query(const std::filesystem::path& file, const std::string& xpath)
{
    std::string answer;
    EXPECT_TRUE(RunCommand("xmllint --xpath '" + xpath + "' '" + file.string() + "'", &answer)) << xpath;
    while (!answer.empty() && answer.back() == '\n')
        answer.pop_back();
    return answer;
}

} // namespace desktest
