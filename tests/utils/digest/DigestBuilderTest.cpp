/*
 * Checks which bytes a digest builder hashes for each kind of value. Every feed case runs its
 * calls on a fresh builder and compares the result with a SHA-1 taken directly over the expected
 * text, so a failure means that the text form of a value has changed. Further tests cover joined
 * items, long input, and the order of calls: feed first, then take the digest, which may be taken
 * again but ends the feeding.
 */
#include "utils/digest/DigestBuilder.h"

#include "utils/colour/ColourRgba.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// The digest of one plain text, straight from the hash.
CDigest DigestOfText(const std::string& text)
{
    SHA1 sha;
    sha.AddBytes(text.data(), static_cast<uint32_t>(text.size()));
    // SHA-1 yields 160 bits, which fill five 32-bit words.
    uint32_t words[5] = {};
    EXPECT_TRUE(sha.GetResult(words));
    return CDigest(words);
}

struct FeedCase {
    const char* name;
    std::function<void(CDigestBuilder&)> feed;
    std::string text; // exactly the bytes the feeding must hash
};

void ExpectFeeds(const std::vector<FeedCase>& cases)
{
    for (const FeedCase& c : cases) {
        // A new builder for each case keeps earlier feeds out of the hash, and one whose digest
        // has been taken cannot be fed further.
        CDigestBuilder builder;
        c.feed(builder);
        EXPECT_EQ(builder.GetDigest().ToText(), DigestOfText(c.text).ToText()) << c.name << ": expected text \"" << c.text << "\"";
    }
}

// Big does not fit a signed 32-bit number, so it would come out as -1 if enums were fed as signed
// values.
enum class EKind : uint32_t { First = 0, Tenth = 10, Big = 0xFFFFFFFFu };

// Stands in for a personality reference: the builder needs only its GetText() here, and hashes the
// returned text as it is.
struct FakeReference {
    std::string text;
    std::string GetText() const { return text; }
};

} // namespace

TEST(DigestBuilder, NothingFedIsTheDigestOfTheEmptyMessage)
{
    CDigestBuilder builder;
    // The well-known SHA-1 of a message of no bytes, written out so that this check does not lean
    // on the hash code under test.
    EXPECT_EQ(builder.GetDigest().ToText(), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(DigestBuilder, NumbersAreFedAsDecimalText)
{
    ExpectFeeds({
        {"unsigned 0", [](CDigestBuilder& b) { b.AddUnsigned(0); }, "0"},
        {"unsigned max", [](CDigestBuilder& b) { b.AddUnsigned(UINT32_MAX); }, "4294967295"},
        {"enum number", [](CDigestBuilder& b) { b.AddEnum(17u); }, "17"},
        {"enum type", [](CDigestBuilder& b) { b.AddEnum(EKind::Tenth); }, "10"},
        {"enum type max", [](CDigestBuilder& b) { b.AddEnum(EKind::Big); }, "4294967295"},
        {"int negative", [](CDigestBuilder& b) { b.AddInt(-42); }, "-42"},
        {"int min", [](CDigestBuilder& b) { b.AddInt(INT32_MIN); }, "-2147483648"},
        {"int max", [](CDigestBuilder& b) { b.AddInt(INT32_MAX); }, "2147483647"},
    });
}

TEST(DigestBuilder, FloatsAreFedWithSixDecimals)
{
    // The text decides the digest: 1e-7 prints like 0 and cannot be told from it, while negative
    // zero keeps its sign and so differs from zero. The float nearest 2.0000005 is about
    // 2.00000048, which rounds down to 2.000000.
    ExpectFeeds({
        {"half", [](CDigestBuilder& b) { b.AddFloat(0.5f); }, "0.500000"},
        {"one", [](CDigestBuilder& b) { b.AddFloat(1.0f); }, "1.000000"},
        {"negative", [](CDigestBuilder& b) { b.AddFloat(-2.25f); }, "-2.250000"},
        {"negative zero", [](CDigestBuilder& b) { b.AddFloat(-0.0f); }, "-0.000000"},
        // Widened to double before printing, so the float's own error shows.
        {"tenth", [](CDigestBuilder& b) { b.AddFloat(0.1f); }, "0.100000"},
        {"third", [](CDigestBuilder& b) { b.AddFloat(1.0f / 3.0f); }, "0.333333"},
        {"rounded", [](CDigestBuilder& b) { b.AddFloat(2.0000005f); }, "2.000000"},
        {"tiny", [](CDigestBuilder& b) { b.AddFloat(1e-7f); }, "0.000000"},
        {"largest", [](CDigestBuilder& b) { b.AddFloat(FLT_MAX); }, "340282346638528859811704183484516925440.000000"},
    });
}

TEST(DigestBuilder, StringsAndDigestsAreFedAsTheirBytes)
{
    // The explicit length 3 keeps the NUL and the b; built from the literal alone, the string
    // would end after the a.
    const std::string withNul("a\0b", 3);
    // Words of different lengths show that a digest is fed as unpadded decimal numbers, not as its
    // hexadecimal text: 0, 1, 4294967295, 10 and 255 join to 01429496729510255.
    const uint32_t words[5] = {0, 1, 4294967295u, 10, 255};
    const CDigest digest(words);
    ExpectFeeds({
        {"empty string", [](CDigestBuilder& b) { b.AddString(""); }, ""},
        {"string", [](CDigestBuilder& b) { b.AddString("Stage left"); }, "Stage left"},
        {"inner NUL", [withNul](CDigestBuilder& b) { b.AddString(withNul); }, withNul},
        {"UTF-8", [](CDigestBuilder& b) { b.AddString("Gr\xC3\xBCn"); }, "Gr\xC3\xBCn"},
        {"digest words", [digest](CDigestBuilder& b) { b.AddDigest(digest); }, "01429496729510255"},
        {"personality reference", [](CDigestBuilder& b) { b.AddPersReference(FakeReference{"\"Acme\" \"Spot\" \"-\" \"-1\""}); },
         "\"Acme\" \"Spot\" \"-\" \"-1\""},
    });
}

TEST(DigestBuilder, TimesAreFedAsTheirStorageText)
{
    CTime any(1, 30, 0);
    // The wildcard is set after construction and prints as XX in place of the two hour digits.
    any.SetHours(CTime::kAnyHour);
    CTime withHundredths(1, 2, 3);
    withHundredths.SetHundredths(45);
    // The fields are hours, minutes, seconds and hundredths. Ninety minutes stay 90 instead of
    // becoming an hour and a half, so two times of equal length can have different digests. A
    // negative time gets one leading minus sign.
    ExpectFeeds({
        {"zero", [](CDigestBuilder& b) { b.AddTime(CTime()); }, "00-00-00-00"},
        {"hundredths", [withHundredths](CDigestBuilder& b) { b.AddTime(withHundredths); }, "01-02-03-45"},
        {"wildcard hour", [any](CDigestBuilder& b) { b.AddTime(any); }, "XX-30-00-00"},
        {"not normalised", [](CDigestBuilder& b) { b.AddTime(CTime(0, 90, 0)); }, "00-90-00-00"},
        {"negative", [](CDigestBuilder& b) { b.AddTime(CTime(-5.0)); }, "-00-00-05-00"},
    });
}

TEST(DigestBuilder, DatesAreFedAsTheirDashedText)
{
    // A wildcard field keeps the width of its number, four X for the year and two for month or
    // day.
    ExpectFeeds({
        {"default", [](CDigestBuilder& b) { b.AddDate(CDate()); }, "2007-01-01"},
        {"date", [](CDigestBuilder& b) { b.AddDate(CDate(2012, 3, 5)); }, "2012-03-05"},
        {"any year and day", [](CDigestBuilder& b) { b.AddDate(CDate(CDate::kAnyYear, 6, CDate::kAnyDay)); }, "XXXX-06-XX"},
        {"all wildcards", [](CDigestBuilder& b) { b.AddDate(CDate(CDate::kAnyYear, CDate::kAnyMonth, CDate::kAnyDay)); }, "XXXX-XX-XX"},
    });
}

TEST(DigestBuilder, ColoursAreFedWithoutAlpha)
{
    // Orange gives the same text at alpha 128 as without one, so a change of transparency alone
    // does not change the digest.
    ExpectFeeds({
        {"orange", [](CDigestBuilder& b) { b.AddColour(CColourRgba(255, 128, 0)); }, "0xFF8000"},
        {"half transparent", [](CDigestBuilder& b) { b.AddColour(CColourRgba(255, 128, 0, 128)); }, "0xFF8000"},
        {"black", [](CDigestBuilder& b) { b.AddColour(CColourRgba(0, 0, 0, 0)); }, "0x000000"},
        {"blue-ish", [](CDigestBuilder& b) { b.AddColour(CColourRgba(1, 0xAB, 0xCD)); }, "0x01ABCD"},
    });
}

TEST(DigestBuilder, ItemsFollowEachOtherWithoutSeparators)
{
    // In the mixed case the pieces are Cue, -1, 0.500000 and 0, and the empty string adds nothing.
    ExpectFeeds({
        {"7 then 12", [](CDigestBuilder& b) { b.AddUnsigned(7); b.AddUnsigned(12); }, "712"},
        {"mixed", [](CDigestBuilder& b) {
             b.AddString("Cue");
             b.AddInt(-1);
             b.AddFloat(0.5f);
             b.AddEnum(EKind::First);
             b.AddString("");
         }, "Cue-10.5000000"},
    });

    // With no separators, 7 followed by 12 cannot be told from the single text 712; adding one
    // would change the digests of existing data.
    CDigestBuilder split;
    split.AddUnsigned(7);
    split.AddUnsigned(12);
    CDigestBuilder whole;
    whole.AddString("712");
    EXPECT_TRUE(split.GetDigest().Equals(whole.GetDigest()));
}

TEST(DigestBuilder, LongFeedsCrossBlockBoundaries)
{
    // A list digests its children's digests: many items spill over several blocks.
    CDigestBuilder builder;
    std::string text;
    for (uint32_t i = 0; i < 500; ++i) {
        // The unsigned product wraps modulo 2^32, which gives scattered numbers of up to ten
        // digits. Even at one digit each, 500 items exceed the 64-byte SHA-1 block several times
        // over.
        builder.AddUnsigned(i * 2654435761u);
        text += std::to_string(i * 2654435761u);
    }
    EXPECT_TRUE(builder.GetDigest().Equals(DigestOfText(text)));
}

TEST(DigestBuilder, DigestTakenTwiceIsTheSame)
{
    CDigestBuilder builder;
    builder.AddString("abc");
    const CDigest first = builder.GetDigest();
    EXPECT_EQ(first.ToText(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    // Taking the digest finishes the message, so the second call has to return the finished result
    // and not pad and hash again.
    EXPECT_TRUE(builder.GetDigest().Equals(first));
}

TEST(DigestBuilder, FeedingAfterTheDigestGivesZeroWords)
{
    CDigestBuilder builder;
    builder.AddString("abc");
    builder.GetDigest();
    // Feeding a finished message spoils it: the next digest is five zero words, printed as 40
    // zeros, and not the digest of "abcd".
    builder.AddString("d");
    EXPECT_EQ(builder.GetDigest().ToText(), std::string(40, '0'));
}
