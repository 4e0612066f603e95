/*
 * Checks what a CBaseFile entry reports when newly made, and how the size text and the file name
 * are worked out from the stored size and path.
 */
#include "utils/log/BaseFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Fills the fields as the file browser's entries do.
class CTestFile : public CBaseFile
{
public:
    // Assigns in the body because a derived class cannot name inherited members in its initialiser
    // list.
    CTestFile(const std::string& path, std::uint32_t size)
    {
        m_path = path;
        m_size = size;
    }
};
}

TEST(BaseFile, NewEntryIsEmpty)
{
    const CBaseFile file;
    EXPECT_EQ(file.GetPath(), "");
    EXPECT_EQ(file.GetFileName(), "");
    EXPECT_EQ(file.GetSizeText(), "0");
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_FALSE(file.MatchesFilter());
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_EQ(file.GetDate().ToText(), CDate().ToText());
    EXPECT_TRUE(file.GetTime().Equals(CTime()));
}

TEST(BaseFile, SizeTextTruncatesToTheUnit)
{
    struct Case
    {
        std::uint32_t size;
        std::string text;
    };
    // Values on both sides of each unit's start: 1048575 / 1024 is just under 1024 and gives
    // 1023kB, 5000000 / 1048576 is about 4.77 and gives 4MB. The last is the largest 32-bit size.
    const std::vector<Case> cases = {
        {0, "0"},           {512, "512"},          {1023, "1023"},         {1024, "1kB"},
        {1536, "1kB"},      {1048575, "1023kB"},   {1048576, "1MB"},       {5000000, "4MB"},
        {0xFFFFFFFFu, "4095MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTestFile("/x", c.size).GetSizeText(), c.text) << c.size;
}

TEST(BaseFile, FileNameIsTheLastPathComponent)
{
    struct Case
    {
        std::string path;
        std::string name;
    };
    // Without a slash the whole path is the name, and dots do not split it.
    const std::vector<Case> cases = {
        {"/home/desk/.local/share/Quorvix/Stagorin/show01.xml", "show01.xml"},
        {"/data/History", "History"},
        {"show.v2.xml", "show.v2.xml"},
        {"..", ".."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTestFile(c.path, 0).GetFileName(), c.name) << c.path;
}
