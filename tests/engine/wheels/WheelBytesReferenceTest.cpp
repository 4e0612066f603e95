// The bytes the wheels write for a level in a channel-function span, against
// the python3 float32 model in wheel_bytes.py beside this file.
#include "WheelTestSupport.h"
#include "support/RunCommand.h"
#include "utils/fixtures/ChannelFunction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace
{
TEST(WheelBytesReference, EveryLevelInEverySpanMatchesTheFloat32Model)
{
    const std::filesystem::path script =
        std::filesystem::path(STAGORIN_SOURCE_DIR) / "tests" / "engine" / "wheels" / "wheel_bytes.py";
    std::string text;
    ASSERT_TRUE(RunCommand("python3 '" + script.string() + "' --grid", &text));
    std::istringstream lines(text);
    int minimum = 0;
    int maximum = 0;
    std::string bits;
    int coarse = 0;
    int fine = 0;
    int count = 0;
    while (lines >> minimum >> maximum >> bits >> coarse >> fine)
    {
        const uint32_t word = static_cast<uint32_t>(std::stoul(bits, nullptr, 16));
        float level = 0.0f;
        std::memcpy(&level, &word, sizeof level);
        wheeltest::RecordingOwner owner;
        const CChannelFunction high(8, 3, static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum));
        const CChannelFunction low(8, 4, static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum));
        owner.WriteRangePair(high, low, level);
        owner.WriteRange(high, level);
        const std::vector<std::string> expected{"3=" + std::to_string(coarse), "4=" + std::to_string(fine),
                                                "3=" + std::to_string(coarse)};
        EXPECT_EQ(owner.log, expected) << minimum << ".." << maximum << " at " << level;
        ++count;
    }
    EXPECT_EQ(count, 8 * 22);
    // A range that is not defined takes nothing.
    wheeltest::RecordingOwner owner;
    owner.WriteRange(CChannelFunction(), 0.5f);
    owner.WriteRangePair(CChannelFunction(), CChannelFunction(), 0.5f);
    EXPECT_TRUE(owner.log.empty());
}
} // namespace
