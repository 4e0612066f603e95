/*
 * Checks that a message logged while no sink is set is lost, not kept for the next sink, and that
 * a sink gets source, text and level unchanged.
 */
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> g_seen;
void Record(const std::string& source, const std::string& text, int level)
{
    g_seen.push_back(source + "|" + text + "|" + std::to_string(level));
}
}

TEST(LogMessage, DroppedWithoutSinkAndForwardedWithOne)
{
    g_seen.clear();
    SetLogSink(nullptr);
    LogMessage("Test", "lost", 1);
    SetLogSink(&Record);
    LogMessage("Test", "kept", 2);
    SetLogSink(nullptr);
    LogMessage("Test", "lost again", 1);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0], "Test|kept|2");
}
