#include "utils/image/Base64.h"

#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::string Text(const std::vector<std::uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// Decodes with the tolerant decoder into a buffer with guard bytes behind the
// capacity, checking that nothing was written past it.
struct IntoResult {
    int result;
    std::vector<std::uint8_t> bytes;
};
IntoResult DecodeInto(const std::string& text, int capacity)
{
    const std::uint8_t guard = 0xA5;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(capacity) + 16, guard);
    IntoResult r;
    r.result = Base64DecodeInto(text, buffer.data(), capacity);
    for (std::size_t i = static_cast<std::size_t>(capacity); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], guard) << "written past the capacity at " << i;
    const int used = r.result < 0 ? capacity : r.result;
    r.bytes.assign(buffer.begin(), buffer.begin() + used);
    return r;
}

std::vector<std::uint8_t> DecodeStrict(const std::string& text)
{
    std::vector<std::uint8_t> out;
    Base64Decode(text, out);
    return out;
}

std::vector<std::uint8_t> RandomBytes(std::size_t length, std::mt19937& random)
{
    std::vector<std::uint8_t> data(length);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(random());
    return data;
}

// The bytes as a file in the folder, for coreutils to read.
std::filesystem::path WriteData(const std::filesystem::path& folder, const std::vector<std::uint8_t>& data)
{
    const auto file = folder / "data.bin";
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return file;
}

}

// Test vectors of RFC 4648, section 10.
TEST(Base64, RfcVectorsEncodeAndDecodeWithBothDecoders)
{
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        const auto bytes = Bytes(plain);
        EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), encoded);
        EXPECT_EQ(Base64EncodeVector(bytes), encoded);
        const IntoResult into = DecodeInto(encoded, static_cast<int>(plain.size()));
        EXPECT_EQ(into.result, static_cast<int>(plain.size()));
        EXPECT_EQ(Text(into.bytes), plain);
        EXPECT_EQ(Text(DecodeStrict(encoded)), plain);
    }
}

TEST(Base64, AllByteValuesRoundTrip)
{
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(255 - i);
    const std::string text = Base64EncodeVector(all);
    EXPECT_EQ(text.size(), 344u);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(DecodeStrict(text), all);
    EXPECT_EQ(DecodeInto(text, 256).bytes, all);
}

// Random data of every length from 0 to 300 bytes against coreutils.
TEST(Base64, AgreesWithCoreutilsOnRandomData)
{
    std::string probe;
    if (!RunCommand("command -v base64", &probe))
        GTEST_SKIP() << "coreutils base64 is not installed";
    TemporaryFolder dir("base64test");
    ASSERT_FALSE(dir.Path().empty());
    std::mt19937 random(20240611);
    for (std::size_t length = 0; length <= 300; length += (length < 20 ? 1 : 7)) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> data = RandomBytes(length, random);
        const auto file = WriteData(dir.Path(), data);
        std::string reference;
        ASSERT_TRUE(RunCommand("base64 -w0 '" + file.string() + "'", &reference));
        EXPECT_EQ(Base64EncodeVector(data), reference);
        EXPECT_EQ(DecodeStrict(reference), data);
        const IntoResult into = DecodeInto(reference, static_cast<int>(length));
        EXPECT_EQ(into.result, static_cast<int>(length));
        EXPECT_EQ(into.bytes, data);

        // coreutils' default form breaks lines every 76 characters: the tolerant
        // decoder reads through them, the strict one stops at the first break.
        std::string wrapped;
        ASSERT_TRUE(RunCommand("base64 '" + file.string() + "'", &wrapped));
        EXPECT_EQ(DecodeInto(wrapped, static_cast<int>(length)).bytes, data);
        const auto strict = DecodeStrict(wrapped);
        const std::size_t firstLine = std::min<std::size_t>(length, 57);
        EXPECT_EQ(strict, std::vector<std::uint8_t>(data.begin(), data.begin() + firstLine));
    }
}

TEST(Base64, DecodeGroupCountsOnlyTrailingPadding)
{
    struct Case {
        const char* group;
        int count;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"Zm9v", 3, {'f', 'o', 'o'}},
        {"////", 3, {0xFF, 0xFF, 0xFF}},
        {"AAAA", 3, {0, 0, 0}},
        {"Zm8=", 2, {'f', 'o'}},
        {"Zg==", 1, {'f'}},
        {"Zh==", 1, {'f'}}, // the unused low bits are ignored
        {"Z===", 0, {}},
        {"====", 0, {}},
        {"Z=9v", 0, {}},     // "=" before a digit
        {"Zm=v", 0, {}},
        {"Zm9 ", 0, {}},     // blank is no padding
        {"Zm\n9", 0, {}},
        {"Zm9-", 0, {}},     // URL-safe digits are not in this alphabet
        {"Zm9_", 0, {}},
        {"Zm9\xC3", 0, {}},  // bytes above 127
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        std::uint8_t out[3] = {0xEE, 0xEE, 0xEE};
        ASSERT_EQ(Base64DecodeGroup(c.group, out), c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(out[i], c.bytes[i]);
        for (int i = c.count; i < 3; ++i)
            EXPECT_EQ(out[i], 0xEE) << "byte " << i << " beyond the count was written";
    }
}

// How each decoder treats junk characters, padding and short groups.
TEST(Base64, DecodersTreatJunkAndShortGroupsDifferently)
{
    struct Case {
        const char* name;
        std::string text;
        std::string tolerant;
        std::string strict;
    };
    const std::vector<Case> cases = {
        {"leading blanks", "  \t\r\nZm9vYmFy", "foobar", "foobar"},
        {"leading junk", "*#Zm9vYmFy", "foobar", "foobar"},
        {"line break inside", "Zm9v\nYmFy", "foobar", "foo"},
        {"blank inside a group", "Zm9vYm Fy", "foobar", "foo"},
        {"trailing newline", "Zm9vYmFy\n", "foobar", "foobar"},
        {"missing padding", "Zm9vYg", "foob", "foob"},
        {"single stray digit", "Zm9vY", "foo", "foo"},
        {"pad in second position", "Zm9vY=Fy", "foo", "foo"},
        {"padding ends early", "Zg==Zm9v", "f", "f"},
        {"text after padding", "Zm8=Zm9v", "fo", "fo"},
        {"only junk", " \n\t", "", ""},
        {"empty", "", "", ""},
        {"padding only", "====", "", ""},
        {"high bytes inside", "Zm9v\xC3\xA9YmFy", "foobar", "foo"},
        {"padding inside junk", "Zm9v =YmFy", "foo", "foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntoResult into = DecodeInto(c.text, 64);
        EXPECT_EQ(into.result, static_cast<int>(c.tolerant.size()));
        EXPECT_EQ(Text(into.bytes), c.tolerant);
        EXPECT_EQ(Text(DecodeStrict(c.text)), c.strict);
    }
}

TEST(Base64, DecodeIntoNeverPassesItsCapacity)
{
    const std::string text = Base64EncodeVector(Bytes("abcdefgh")); // 8 bytes, 12 characters
    EXPECT_EQ(text, "YWJjZGVmZ2g=");

    const IntoResult exact = DecodeInto(text, 8);
    EXPECT_EQ(exact.result, 8);
    EXPECT_EQ(Text(exact.bytes), "abcdefgh");

    // One byte short: the last group does not fit; the two complete groups
    // before it stay written.
    const IntoResult shortBy1 = DecodeInto(text, 7);
    EXPECT_EQ(shortBy1.result, -1);
    EXPECT_EQ(Text(shortBy1.bytes).substr(0, 6), "abcdef");

    const IntoResult six = DecodeInto("YWJjZGVm", 6);
    EXPECT_EQ(six.result, 6);
    EXPECT_EQ(DecodeInto("YWJjZGVm", 5).result, -1);
    EXPECT_EQ(DecodeInto("YWJjZGVm", 0).result, -1);
    EXPECT_EQ(DecodeInto("", 0).result, 0);
    EXPECT_EQ(DecodeInto("====", 0).result, 0);
}

TEST(Base64, StrictDecoderAppendsToTheVector)
{
    std::vector<std::uint8_t> out = Bytes("xy");
    Base64Decode("Zm9v", out);
    Base64Decode("YmFy\nZm9v", out);
    EXPECT_EQ(Text(out), "xyfoobar");
}

// The strict decoder reads runs of four digits by table and any other group
// through Base64DecodeGroup: a long text with one fault at every place of a
// group, near the start, the middle and the end, decodes as the groups read
// one at a time do (the model below), and so does every shortened text.
TEST(Base64, StrictDecoderStopsAtTheFirstFaultWhereverItIs)
{
    // Group by group, as the decoder is documented: junk before the first
    // digit skipped, the last group filled up with "=", the first group of
    // fewer than three bytes the end.
    const auto model = [](const std::string& text) {
        std::vector<std::uint8_t> bytes;
        std::size_t pos = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
        if (pos == std::string::npos)
            pos = text.size();
        for (;; pos += 4) {
            char group[4];
            for (std::size_t i = 0; i < 4; ++i)
                group[i] = pos + i < text.size() ? text[pos + i] : '=';
            std::uint8_t out[3];
            const int n = Base64DecodeGroup(group, out);
            bytes.insert(bytes.end(), out, out + n);
            if (n < 3)
                return bytes;
        }
    };
    std::vector<std::uint8_t> data(3000);
    std::mt19937 random(4648);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(random());
    const std::string clean = Base64EncodeVector(data);
    ASSERT_EQ(DecodeStrict(clean), data);
    struct Fault {
        const char* name;
        char character;
    };
    const std::vector<Fault> faults = {
        {"padding", '='}, {"blank", ' '}, {"line break", '\n'}, {"URL-safe digit", '-'},
        {"zero byte", '\0'}, {"byte above 127", '\xC3'},
    };
    for (const Fault& fault : faults) {
        for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                                     std::size_t{2001}, std::size_t{2002}, std::size_t{2003}, std::size_t{2004},
                                     clean.size() - 4, clean.size() - 3, clean.size() - 2, clean.size() - 1}) {
            SCOPED_TRACE(std::string(fault.name) + " at " + std::to_string(at));
            std::string text = clean;
            text[at] = fault.character;
            const std::vector<std::uint8_t> expected = model(text);
            EXPECT_EQ(DecodeStrict(text), expected);
            // The bytes before the faulty group are all there.
            EXPECT_GE(expected.size(), at / 4 * 3);
            EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(at / 4 * 3),
                                   data.begin()));
        }
    }
    for (std::size_t length = clean.size() - 9; length <= clean.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(DecodeStrict(clean.substr(0, length)), model(clean.substr(0, length)));
    }
}

// A recording's worth (3 MiB, not a whole number of groups) encoded by
// coreutils: the text is ours byte for byte, and the strict decoder gives
// the data back behind what the vector held.
TEST(Base64, LongTextAgreesWithCoreutils)
{
    std::string probe;
    if (!RunCommand("command -v base64", &probe))
        GTEST_SKIP() << "coreutils base64 is not installed";
    TemporaryFolder dir("base64long");
    ASSERT_FALSE(dir.Path().empty());
    std::mt19937 random(1987);
    const std::vector<std::uint8_t> data = RandomBytes((3u << 20) + 2, random);
    const auto file = WriteData(dir.Path(), data);
    std::string reference;
    ASSERT_TRUE(RunCommand("base64 -w0 '" + file.string() + "'", &reference));
    EXPECT_EQ(Base64EncodeVector(data), reference);
    std::vector<std::uint8_t> decoded = Bytes("kept");
    Base64Decode(reference, decoded);
    ASSERT_EQ(decoded.size(), data.size() + 4);
    EXPECT_EQ(Text(std::vector<std::uint8_t>(decoded.begin(), decoded.begin() + 4)), "kept");
    EXPECT_TRUE(std::equal(data.begin(), data.end(), decoded.begin() + 4));
}
