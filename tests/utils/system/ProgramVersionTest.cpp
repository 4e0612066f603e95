#include "utils/system/ProgramVersion.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// The program reports the version the project file declares, read here from
// the project file itself, and never the empty 0.0.0.
TEST(ProgramVersion, IsTheProjectsDeclaredVersion)
{
    std::ifstream file(std::string(STAGORIN_SOURCE_DIR) + "/CMakeLists.txt");
    ASSERT_TRUE(file) << "no project file";
    std::stringstream text;
    text << file.rdbuf();
    const std::string project = text.str();
    std::smatch match;
    ASSERT_TRUE(std::regex_search(project, match, std::regex(R"(project\s*\(\s*Stagorin\s+VERSION\s+([0-9.]+))")));
    CVersionNumber declared;
    declared.Parse(match[1].str());
    EXPECT_EQ(GetProgramVersion(), declared);
    EXPECT_EQ(FormatVersionText(GetProgramVersion()), match[1].str());
    EXPECT_NE(GetProgramVersion(), CVersionNumber());
}

} // namespace
