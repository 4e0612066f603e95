/*
 * Feeds bytes to a SHA-1 state, takes the five result words and compares their text form with
 * known digests. Fixed vectors come first, then the sha1sum program serves as reference for
 * lengths around the block edges. The remaining cases fix the order of calls: a result may be
 * taken repeatedly, but non-empty input after it makes later results fail.
 */
#include "utils/digest/Digest.h"
#include "utils/digest/SHA1.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds the bytes in pieces of at most chunk bytes. The chunk must be above zero, or the position
// would never advance and the loop would not end. Empty input makes no AddBytes call at all.
std::string HashText(const std::vector<uint8_t>& bytes, size_t chunk)
{
    SHA1 sha;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t n = std::min(chunk, bytes.size() - at);
        sha.AddBytes(bytes.data() + at, static_cast<uint32_t>(n));
        at += n;
    }
    uint32_t words[5] = {};
    EXPECT_TRUE(sha.GetResult(words));
    return CDigest(words).ToText();
}

std::string HashText(const std::string& text)
{
    // Adding one keeps the chunk above zero for an empty text and still passes any other text in a
    // single call.
    return HashText(std::vector<uint8_t>(text.begin(), text.end()), text.size() + 1);
}

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Inputs that cover every byte value, including NUL and bytes above 0x7F.
std::vector<uint8_t> Pattern(size_t length)
{
    std::vector<uint8_t> bytes(length);
    // The factor 131 is odd, so values do not repeat within 256 positions, and the length shifts
    // the start: length 2 gives 17 and 148.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + length * 7 + 3);
    return bytes;
}

} // namespace

TEST(SHA1, PublishedVectors)
{
    struct Case {
        std::string input;
        const char* expected;
    };
    // The 56-character input is the first length whose padding needs another block: 56 bytes, one
    // marker byte and an eight-byte length make 65, one more than a block holds.
    const std::vector<Case> cases = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "A49B2446A02C645BF419F995B67091253A04A259"},
        {"The quick brown fox jumps over the lazy dog", "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashText(c.input), c.expected) << "input length " << c.input.size();
}

// Every length across the padding edges (55/56, 63/64, 119/120, 127/128) is
// checked against coreutils, fed at once, byte by byte and in odd chunks so
// that block boundaries fall everywhere inside the calls.
TEST(SHA1, AgreesWithSha1sumAroundPaddingEdges)
{
    constexpr size_t kMaxLength = 200;
    TemporaryFolder folder("sha1test.");
    ASSERT_FALSE(folder.Path().empty());

    // Changing into the folder lets the files be named without a path, so the names sha1sum prints
    // are just "in0" to "in200".
    std::string command = "cd '" + folder.Path().string() + "' && sha1sum";
    for (size_t length = 0; length <= kMaxLength; ++length) {
        const std::vector<uint8_t> bytes = Pattern(length);
        const std::string name = "in" + std::to_string(length);
        // The stream is a temporary, closed at the end of this statement, so the data is in the
        // file before sha1sum reads it.
        std::ofstream(folder.Path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        command += " " + name;
    }

    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t n;
    // The output is larger than one buffer, and it is read to the end before pclose so that the
    // child cannot be left blocked on a full pipe.
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << "sha1sum failed";

    std::istringstream lines(output);
    std::string hex;
    std::string name;
    size_t checked = 0;
    while (lines >> hex >> name) {
        // Dropping "in" turns "in55" back into 55, from which the same bytes are generated again.
        const size_t length = std::stoul(name.substr(2));
        const std::vector<uint8_t> bytes = Pattern(length);
        const std::string expected = Upper(hex);
        EXPECT_EQ(HashText(bytes, bytes.size() + 1), expected) << "length " << length;
        EXPECT_EQ(HashText(bytes, 1), expected) << "length " << length << " byte by byte";
        // 7 does not divide 64: nine calls bring 63 bytes and the tenth crosses the block
        // boundary.
        EXPECT_EQ(HashText(bytes, 7), expected) << "length " << length << " in chunks of 7";
        EXPECT_EQ(HashText(bytes, 64), expected) << "length " << length << " in chunks of 64";
        ++checked;
    }
    // Without this count, missing output lines would let the loop pass with fewer lengths checked.
    EXPECT_EQ(checked, kMaxLength + 1);
}

TEST(SHA1, ResultCanBeTakenAgainWithoutPaddingTwice)
{
    SHA1 sha;
    sha.AddBytes("abc", 3);
    uint32_t first[5] = {};
    uint32_t second[5] = {};
    ASSERT_TRUE(sha.GetResult(first));
    ASSERT_TRUE(sha.GetResult(second));
    EXPECT_EQ(CDigest(first).ToText(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_TRUE(CDigest(first).Equals(CDigest(second)));
}

TEST(SHA1, InputAfterResultCorruptsAndLeavesOutputAlone)
{
    SHA1 sha;
    sha.AddBytes("abc", 3);
    uint32_t words[5] = {};
    ASSERT_TRUE(sha.GetResult(words));

    sha.AddBytes("d", 1);
    // Non-zero contents make a write by the failing call visible.
    uint32_t untouched[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(sha.GetResult(untouched));
    EXPECT_EQ(untouched[0], 1u);
    EXPECT_EQ(untouched[4], 5u);

    // Corruption is final.
    EXPECT_FALSE(sha.GetResult(untouched));
}

TEST(SHA1, EmptyFeedsChangeNothing)
{
    SHA1 sha;
    sha.AddBytes("abc", 0);
    // A null pointer is accepted as long as the count is zero.
    sha.AddBytes(nullptr, 0);
    uint32_t words[5] = {};
    ASSERT_TRUE(sha.GetResult(words));
    EXPECT_EQ(CDigest(words).ToText(), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");

    // Not even on a finished state.
    sha.AddBytes("abc", 0);
    EXPECT_TRUE(sha.GetResult(words));
}
