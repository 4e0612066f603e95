// The bytes the wheels write for a level in a channel-function span, against
// the python3 float32 model in wheel_bytes.py beside this file, written from
// the rule for a range value rather than from the code.
#include "WheelTestSupport.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/fixtures/ChannelFunction.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace
{
std::filesystem::path Model()
{
    return std::filesystem::path(STAGORIN_SOURCE_DIR) / "tests" / "engine" / "wheels" / "wheel_bytes.py";
}

float LevelOfBits(const std::string& bits)
{
    const uint32_t word = static_cast<uint32_t>(std::stoul(bits, nullptr, 16));
    float level = 0.0f;
    std::memcpy(&level, &word, sizeof level);
    return level;
}

// Levels of 0..1, outside it and no number, in every kind of span, through
// a coarse and fine pair and a single range.
TEST(WheelBytesReference, EveryLevelInEverySpanMatchesTheFloat32Model)
{
    std::string text;
    ASSERT_TRUE(RunCommand("python3 '" + Model().string() + "' --grid", &text));
    std::istringstream lines(text);
    int minimum = 0;
    int maximum = 0;
    std::string bits;
    int coarse = 0;
    int fine = 0;
    int count = 0;
    while (lines >> minimum >> maximum >> bits >> coarse >> fine)
    {
        const float level = LevelOfBits(bits);
        wheeltest::RecordingOwner owner;
        const CChannelFunction high(8, 3, static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum));
        const CChannelFunction low(8, 4, static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum));
        owner.WriteRangePair(high, low, level);
        owner.WriteRange(high, level);
        const std::vector<std::string> expected{"3=" + std::to_string(coarse), "4=" + std::to_string(fine),
                                                "3=" + std::to_string(coarse)};
        EXPECT_EQ(owner.log, expected) << minimum << ".." << maximum << " at " << level << " (" << bits << ")";
        ++count;
    }
    EXPECT_EQ(count, 8 * 24);
    // A range that is not defined takes nothing.
    wheeltest::RecordingOwner owner;
    owner.WriteRange(CChannelFunction(), 0.5f);
    owner.WriteRangePair(CChannelFunction(), CChannelFunction(), 0.5f);
    EXPECT_TRUE(owner.log.empty());
}

// Every minimum, every maximum and every coarse byte: the rounding of the
// single-precision steps shows in a few thousand of these only.
class CountingOwner : public CUnitOwner
{
public:
    void SetChannel(int32_t, uint8_t value) override { last = value; }
    void NotifyAttribute(uint32_t) override {}
    void ReportAttribute(int32_t, const CArgument&) override {}
    uint8_t last = 0;
};

TEST(WheelBytesReference, EverySpanAndByteMatchesTheFloat32Model)
{
    TemporaryFolder folder("wheel-bytes-");
    const std::filesystem::path table = folder / "table.bin";
    ASSERT_TRUE(RunCommand("python3 '" + Model().string() + "' --table '" + table.string() + "'"));
    const std::string expected = ReadWholeFile(table);
    ASSERT_EQ(expected.size(), 256u * 256u * 256u);
    const std::vector<std::string> levelLines = ReadFileLines(table.string() + ".levels");
    ASSERT_EQ(levelLines.size(), 256u);
    std::vector<float> levels;
    for (const std::string& line : levelLines)
        levels.push_back(LevelOfBits(line));

    CountingOwner owner;
    size_t wrong = 0;
    size_t index = 0;
    for (int minimum = 0; minimum < 256; ++minimum)
        for (int maximum = 0; maximum < 256; ++maximum)
        {
            const CChannelFunction range(8, 0, static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum));
            for (int byte = 0; byte < 256; ++byte, ++index)
            {
                owner.WriteRange(range, levels[static_cast<size_t>(byte)]);
                const auto want = static_cast<uint8_t>(expected[index]);
                if (owner.last != want && ++wrong <= 10)
                    ADD_FAILURE() << minimum << ".." << maximum << " byte " << byte << ": wrote "
                                  << int(owner.last) << ", the model says " << int(want);
            }
        }
    EXPECT_EQ(wrong, 0u);
}
} // namespace
