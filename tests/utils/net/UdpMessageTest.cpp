/*
 * Checks a record of one UDP message: its time, its endpoint and a short text held inside the
 * record. The record is copied and compared as raw bytes, which is why the text has a fixed limit
 * and why replacing it must leave no old bytes behind. GetPort reads the port of the endpoint, so
 * setting or clearing the endpoint changes it too.
 */
#include "utils/net/UdpMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A std::string member for the text would break this and stop the build.
static_assert(std::is_trivially_copyable_v<CUdpMessage>, "messages travel as flat payloads");

CIpAddress Endpoint(const std::string& text)
{
    CIpAddress address;
    // EXPECT is used because a fatal ASSERT returns without a value, which a function returning an
    // address cannot do.
    EXPECT_TRUE(address.Parse(text)) << text;
    return address;
}

TEST(UdpMessage, EmptyRecord)
{
    const CUdpMessage message;
    EXPECT_TRUE(message.GetTime().Equals(CTime()));
    EXPECT_EQ(message.GetEndpoint().GetHostOrder(), 0u);
    EXPECT_EQ(message.GetPort(), 0);
    EXPECT_EQ(message.GetText(), "");
}

TEST(UdpMessage, HoldsTimeEndpointAndText)
{
    const CUdpMessage message(CTime(14, 30, 5), Endpoint("127.0.0.1:7000"), "level=128");
    EXPECT_TRUE(message.GetTime().Equals(CTime(14, 30, 5)));
    EXPECT_EQ(message.GetEndpoint().GetHostOrder(), 0x7F000001u);
    EXPECT_EQ(message.GetPort(), 7000);
    EXPECT_EQ(message.GetText(), "level=128");
}

TEST(UdpMessage, TextIsCutToThirtyOneCharacters)
{
    struct Case {
        std::string text;
        std::string kept;
    };
    const std::string exact31(31, 'x');
    // The 40 digits keep their first 31, ending in the 0 that follows the third 9. The last row
    // passes its length of 6, since a plain literal would already stop at the zero byte before
    // reaching SetText.
    const std::vector<Case> cases = {
        {"", ""},
        {"GO", "GO"},
        {exact31, exact31},
        {exact31 + "y", exact31},
        {"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
        {std::string("cue\0 5", 6), "cue"},   // the record's text ends at a zero byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CUdpMessage message;
        message.SetText(c.text);
        EXPECT_EQ(message.GetText(), c.kept);
        // The constructor must cut the text in the same way as the setter.
        EXPECT_EQ(CUdpMessage(CTime(), CIpAddress(), c.text).GetText(), c.kept);
    }
}

TEST(UdpMessage, ShorterTextLeavesNoTraceOfALongerOne)
{
    // Records are compared as flat bytes where they travel, in areas cleared
    // beforehand; equal texts must leave equal records.
    alignas(CUdpMessage) unsigned char reusedArea[sizeof(CUdpMessage)] = {};
    // Both areas are zeroed before the records are built in them, so padding bytes, which a
    // constructor need not write, cannot make the comparison fail.
    alignas(CUdpMessage) unsigned char freshArea[sizeof(CUdpMessage)] = {};
    auto* reused = new (reusedArea) CUdpMessage();
    auto* fresh = new (freshArea) CUdpMessage();
    // This text has 32 characters and is cut to 31, so it reaches the limit before the short one
    // replaces it.
    reused->SetText("a rather long text of many bytes");
    reused->SetText("GO");
    fresh->SetText("GO");
    EXPECT_EQ(reused->GetText(), "GO");
    // GetText stops at the first zero byte and would not show leftovers behind GO; comparing the
    // raw bytes does.
    EXPECT_EQ(std::memcmp(reusedArea, freshArea, sizeof(CUdpMessage)), 0);
}

TEST(UdpMessage, CopiesAndClear)
{
    CUdpMessage message(CTime(1, 2, 3), Endpoint("127.0.0.1:9"), "name=abc");
    const CUdpMessage copy = message;
    EXPECT_EQ(copy.GetText(), "name=abc");
    EXPECT_EQ(copy.GetPort(), 9);
    message.Clear();
    EXPECT_EQ(message.GetText(), "");
    EXPECT_EQ(message.GetPort(), 0);
    EXPECT_EQ(message.GetEndpoint().GetHostOrder(), 0u);
    EXPECT_TRUE(message.GetTime().Equals(CTime()));
    EXPECT_EQ(copy.GetText(), "name=abc");
}

TEST(UdpMessage, Setters)
{
    CUdpMessage message;
    message.SetTime(CTime(23, 59, 59));
    message.SetEndpoint(Endpoint("127.0.0.1:65535"));
    EXPECT_TRUE(message.GetTime().Equals(CTime(23, 59, 59)));
    EXPECT_EQ(message.GetPort(), 65535);
}

} // namespace
