// The names of the playback button functions and their lookup, as the show
// file stores them.
#include "utils/cues/PlaybackFunctions.h"

#include <gtest/gtest.h>

TEST(PlaybackFunctionNames, NamesAndTheirLookup)
{
    // Indexed by function number, so reordering the entries changes what is expected.
    const char* names[] = {"Flash", "Solo", "Go+", "Go-", "Release", "-"};
    for (int32_t f = 0; f <= 5; ++f) {
        EXPECT_EQ(PlaybackFunctionName(f), names[f]);
        // Number 5 is left out of the round trip because its lookup result also means no match.
        if (f < 5) {
            EXPECT_EQ(PlaybackFunctionOfName(names[f]), f) << names[f];
        }
    }
    EXPECT_EQ(PlaybackFunctionName(6), "");
    EXPECT_EQ(PlaybackFunctionName(-1), "");
    EXPECT_EQ(PlaybackFunctionOfName("go+"), 2);
    EXPECT_EQ(PlaybackFunctionOfName("RELEASE"), 4);
    EXPECT_EQ(PlaybackFunctionOfName("-"), 5) << "the name of 5 is not looked up: it is what no match gives";
    EXPECT_EQ(PlaybackFunctionOfName("Toggle"), 5);
    // A trailing blank is not trimmed, so the name no longer matches.
    EXPECT_EQ(PlaybackFunctionOfName("Flash "), 5);
    EXPECT_EQ(PlaybackFunctionOfName(""), 5);
}
