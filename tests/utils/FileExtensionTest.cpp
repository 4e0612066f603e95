/*
 * Pins down how an extension is cut: the text after the last dot, case kept, with dotless names
 * returned whole and ".gif" giving nothing.
 */
#include "utils/FileExtension.h"

#include <gtest/gtest.h>

TEST(FileExtension, Table)
{
    struct Case
    {
        const char* name;
        const char* extension;
    } cases[] = {
        {"logo.png", "png"}, {"archive.tar.gz", "gz"}, {"gif", "gif"}, {".gif", ""},
        {"a.", ""},          {"", ""},                 {"Logo.GIF", "GIF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileExtension(c.name), c.extension) << c.name;
}
