/*
 * Pins how a file name is cut at its last dot, once for the part after it and once for the part
 * before it.
 */
#include "utils/text/FileExtension.h"

#include <gtest/gtest.h>

TEST(FileExtension, Table)
{
    // A name with no dot at all comes back whole, as "gif" does.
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

TEST(FileExtension, NameWithoutExtension)
{
    // Only '/' ends a folder name here, so a backslash stays in the result.
    struct Case
    {
        const char* path;
        const char* name;
    } cases[] = {
        {"/a.b/c/Stagorin.1.x", "Stagorin.1"}, {"StagorinPro", "StagorinPro"}, {"dir/", ""},
        {"fonts/Sans.ttf", "Sans"},            {"a/.hidden", ""},              {"a/..", "."},
        {"", ""},                              {"a.b\\c.wav", "a.b\\c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileNameWithoutExtension(c.path), c.name) << c.path;
}
