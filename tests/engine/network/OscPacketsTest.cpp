/*
 * Checks the OSC parser and encoder, first against bytes built by hand and then against liblo's
 * own tools. Hand-built messages go through ParseOscMessage and come back as one line of text, so
 * values and drop reasons are compared in the same way. Whole datagrams go through
 * ParseOscDatagram, whose callbacks fill lists of addresses and drops. The encoder is held against
 * hex dumps and its output is also fed back to the parser. The tests against liblo exchange real
 * UDP datagrams on a private network and are skipped where the tools or that network are missing.
 */
#include "NetworkTestSupport.h"
#include "support/TestFiles.h"

#include "engine/network/OscPackets.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace nettest;

namespace {

// Builds messages byte by byte: texts padded to 4, numbers big-endian.
struct Bytes
{
    std::vector<uint8_t> data;

    // The closing zero is written before the padding, so "/xy" fills 4 bytes while "/a b" needs 8.
    // The padding follows the size of the whole buffer, not of the text, and so fits only when the
    // text starts on a multiple of 4.
    Bytes& Text(const std::string& text)
    {
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
        while (data.size() % 4)
            data.push_back(0);
        // Returning the object lets a message be written as one chain on a temporary; the tables
        // copy data out before that temporary ends.
        return *this;
    }
    // Adds no padding, so a case can stop in the middle of a field or bring padding bytes of its
    // own.
    Bytes& Raw(const std::vector<uint8_t>& bytes)
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Shifting from the top byte down gives network order whatever the byte order of the machine:
    // 0x00903C7F becomes 00 90 3C 7F. Blob sizes and characters go through here too, as they are
    // also 32 bits wide.
    Bytes& Int(uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    Bytes& Float(float value)
    {
        uint32_t bits;
        // memcpy takes over the bit pattern without breaking the aliasing rules: 0.5f is
        // 0x3F000000 and goes out as 3F 00 00 00.
        std::memcpy(&bits, &value, sizeof bits);
        return Int(bits);
    }
    Bytes& Bytes8(uint64_t value)
    {
        // The high half has to go first to keep all eight bytes big-endian.
        Int(static_cast<uint32_t>(value >> 32));
        return Int(static_cast<uint32_t>(value));
    }
};

// "<kind> <value>" of a parsed message, or the drop reason's name.
std::string Describe(const std::vector<uint8_t>& bytes)
{
    std::string address;
    CArgument value;
    const EOscDrop reason = ParseOscMessage(bytes.data(), bytes.size(), address, value);
    // On a drop the text holds only the reason; address and value are not looked at.
    if (reason != EOscDrop::None)
        return std::string("drop: ") + OscDropName(reason);
    char text[160];
    switch (value.GetKind()) {
    case ArgumentKind::Float:
        std::snprintf(text, sizeof text, "%s Float %g", address.c_str(), value.GetFloat());
        break;
    case ArgumentKind::Unsigned:
        std::snprintf(text, sizeof text, "%s Unsigned %u", address.c_str(), value.GetUnsigned());
        break;
    case ArgumentKind::String:
        std::snprintf(text, sizeof text, "%s String \"%s\"", address.c_str(), value.GetString().c_str());
        break;
    case ArgumentKind::Bool:
        std::snprintf(text, sizeof text, "%s Bool %s", address.c_str(), value.GetBool() ? "true" : "false");
        break;
    case ArgumentKind::Coordinate:
        std::snprintf(text, sizeof text, "%s Coordinate %g %g", address.c_str(), value.GetCoordinate().GetX(),
                      value.GetCoordinate().GetY());
        break;
    case ArgumentKind::Colour: {
        // The packed colour is taken apart here, so the text has red, green, blue, alpha whatever
        // the order on the wire.
        const CColourRgba colour = CColourRgba::CColourRgbaOfColourValue(value.GetColour());
        std::snprintf(text, sizeof text, "%s Colour %u %u %u %u", address.c_str(), colour.GetRed(),
                      colour.GetGreen(), colour.GetBlue(), colour.GetAlpha());
        break;
    }
    default:
        // A kind without a case of its own still gives a text, so a wrong parse shows up as a
        // mismatch that names the kind.
        std::snprintf(text, sizeof text, "%s kind %d", address.c_str(), value.GetKind());
        break;
    }
    return text;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    // Two digits, a space and the closing zero fill the four bytes exactly.
    char byte[4];
    for (uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02X ", b);
        text += byte;
    }
    // An empty text must stay empty, since the encoding table uses it for values that give no
    // message, and pop_back on an empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace

TEST(OscPacketsTest, MessagesGiveTheValueOfTheirLastReadArgument)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The expected text is what Describe returns. A float that is not finite drops the whole
    // message, even after a good int, whereas an argument cut short leaves the value read before
    // it in place.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string expected;
    };
    // The last argument decides: ",si" gives the int, and ",TN" gives nothing because nil clears
    // the true before it. Two floats make a point, x = 2 * 0.25 - 1 = -0.5 and y = 1 - 2 * 0.75 =
    // -0.5. The halves of the int64 are the bits of 0.5 and 1, so stepping over too few bytes
    // would show one of those instead of 0.25. The blob of 5 bytes has 3 bytes of padding behind
    // it, which must be skipped before the int 11 is read.
    const Case cases[] = {
        {"float", Bytes().Text("/fader").Text(",f").Float(0.5f).data, "/fader Float 0.5"},
        {"point", Bytes().Text("/xy").Text(",ff").Float(0.25f).Float(0.75f).data, "/xy Coordinate -0.5 -0.5"},
        {"point clamped", Bytes().Text("/xy").Text(",ff").Float(1.5f).Float(0.5f).data, "/xy Coordinate 1 0"},
        {"point cut short", Bytes().Text("/xy").Text(",ff").Float(0.5f).data, "drop: no value"},
        {"int", Bytes().Text("/i").Text(",i").Int(5).data, "/i Unsigned 5"},
        {"negative int", Bytes().Text("/i").Text(",i").Int(0xFFFFFFFFu).data, "/i Unsigned 4294967295"},
        {"string", Bytes().Text("/s").Text(",s").Text("abc").data, "/s String \"abc\""},
        {"true", Bytes().Text("/t").Text(",T").data, "/t Bool true"},
        {"false", Bytes().Text("/t").Text(",F").data, "/t Bool false"},
        {"space in address", Bytes().Text("/a b").Text(",f").Float(0.5f).data, "drop: a space in the address"},
        {"no comma", Bytes().Text("/a").Float(0.5f).data, "drop: no type tags"},
        {"comma last", Bytes().Raw({'/', 'a', 0, ','}).data, "drop: no type tags"},
        {"no slash", Bytes().Text("a").Text(",f").Float(0.5f).data, "drop: no \"/\" at the start"},
        {"nil", Bytes().Text("/n").Text(",N").data, "drop: no value"},
        {"true then nil", Bytes().Text("/n").Text(",TN").data, "drop: no value"},
        {"nil then true", Bytes().Text("/n").Text(",NT").data, "/n Bool true"},
        {"string then int", Bytes().Text("/m").Text(",si").Text("abc").Int(5).data, "/m Unsigned 5"},
        {"true then float", Bytes().Text("/m").Text(",Tf").Float(0.5f).data, "/m Float 0.5"},
        {"char", Bytes().Text("/c").Text(",c").Int(65).data, "/c String \"A\""},
        // Alpha, blue, green, red on the wire.
        {"colour", Bytes().Text("/r").Text(",r").Raw({0xFF, 0x30, 0x20, 0x10}).data, "/r Colour 16 32 48 255"},
        // The standard tags the desk does not read are stepped over by their sizes.
        {"int64 then float", Bytes().Text("/h").Text(",hf").Bytes8(0x3F000000'3F800000ull).Float(0.25f).data,
         "/h Float 0.25"},
        {"time tag then int", Bytes().Text("/t").Text(",ti").Bytes8(1).Int(7).data, "/t Unsigned 7"},
        {"double then int", Bytes().Text("/d").Text(",di").Bytes8(0x4000000000000000ull).Int(9).data,
         "/d Unsigned 9"},
        {"blob then int", Bytes().Text("/b").Text(",bi").Int(5).Raw({1, 2, 3, 4, 5, 0, 0, 0}).Int(11).data,
         "/b Unsigned 11"},
        {"blob alone", Bytes().Text("/b").Text(",b").Int(3).Raw({1, 2, 3, 0}).data, "drop: no value"},
        {"blob longer than the message", Bytes().Text("/b").Text(",bi").Int(0xFFFFFFF0u).Int(11).data,
         "drop: no value"},
        {"symbol then int", Bytes().Text("/S").Text(",Si").Text("name").Int(12).data, "/S Unsigned 12"},
        {"array brackets", Bytes().Text("/a").Text(",[i]").Int(13).data, "/a Unsigned 13"},
        {"midi then int", Bytes().Text("/m").Text(",mi").Int(0x00903C7F).Int(14).data, "/m Unsigned 14"},
        {"unknown tag", Bytes().Text("/u").Text(",xi").Int(1).Int(2).data, "drop: an unknown type tag"},
        {"NaN", Bytes().Text("/f").Text(",f").Float(nan).data, "drop: a float that is not a finite number"},
        {"infinity", Bytes().Text("/f").Text(",if").Int(1).Float(-inf).data,
         "drop: a float that is not a finite number"},
        {"NaN point", Bytes().Text("/xy").Text(",ff").Float(nan).Float(0.5f).data,
         "drop: a float that is not a finite number"},
        // An argument that does not lie inside the message changes nothing.
        {"int cut short", Bytes().Text("/i").Text(",fi").Float(0.5f).Raw({0, 0}).data, "/i Float 0.5"},
        {"string without end", Bytes().Text("/s").Text(",s").Raw({'a', 'b'}).data, "/s String \"ab\""},
        {"address only", Bytes().Raw({'/', 'a'}).data, "drop: no type tags"},
        {"empty", {}, "drop: no \"/\" at the start"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.bytes), c.expected) << c.name;
}

TEST(OscPacketsTest, BundlesHandTheirMessagesOnInOrderAndStopAtAnOversizedElement)
{
    // Both messages take 12 bytes: the nested bundle states that size by hand, and the row with a
    // size past the end claims 13.
    const std::vector<uint8_t> first = Bytes().Text("/a").Text(",i").Int(1).data;
    const std::vector<uint8_t> second = Bytes().Text("/b").Text(",s").Text("x").data;
    const std::vector<uint8_t> nested = Bytes().Text("#bundle").Bytes8(1).Int(12).Raw(first).data;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> messages;
        std::vector<EOscDrop> drops;
    };
    // Writes the 16 bytes of "#bundle" and a time tag, then the true size in front of each
    // element. Rows that need a wrong size append it by hand to the finished bundle.
    const auto bundle = [](std::initializer_list<std::vector<uint8_t>> elements) {
        Bytes b;
        b.Text("#bundle").Bytes8(1);
        for (const auto& element : elements)
            b.Int(static_cast<uint32_t>(element.size())).Raw(element);
        return b.data;
    };
    // A nested bundle is read as a message, dropped for its missing slash, and the element after
    // it is still handed on. A size beyond the remaining bytes ends the parse instead: "/a" has
    // been handed on by then, "/b" never is, and one drop is reported. Added to an offset in 32
    // bits, 0xFFFFFFF0 would wrap round to a small number, so the row shows that the size is
    // compared without such a wrap.
    const Case cases[] = {
        {"two messages", bundle({first, second}), {"/a", "/b"}, {}},
        {"nested bundle ignored", bundle({nested, second}), {"/b"}, {EOscDrop::NoSlash}},
        {"size near 2^32", Bytes{bundle({first})}.Int(0xFFFFFFF0u).Raw(second).data, {"/a"},
         {EOscDrop::BundleElementSize}},
        {"size past the end", Bytes{bundle({first})}.Int(static_cast<uint32_t>(second.size() + 1)).Raw(second).data,
         {"/a"}, {EOscDrop::BundleElementSize}},
        {"header only", bundle({}), {}, {}},
        {"empty element", bundle({{}}), {}, {EOscDrop::NoSlash}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> messages;
        std::vector<EOscDrop> drops;
        // Messages and drops go into separate lists, so the order within each is checked but not
        // the order between them.
        ParseOscDatagram(
            c.bytes.data(), c.bytes.size(),
            [&](const std::string& address, const CArgument&) { messages.push_back(address); },
            [&](EOscDrop reason) { drops.push_back(reason); });
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(drops, c.drops) << c.name;
    }
}

TEST(OscPacketsTest, EncodingWritesTheTagOfTheKindAndPadsEveryField)
{
    struct Case
    {
        const char* name;
        std::string address;
        CArgument value;
        std::string hex;
    };
    // An empty hex text means the encoder returned no bytes, as for an empty string, a coordinate,
    // a time and a default argument. Booleans lie in the tag alone, 54 for T and 46 for F, with no
    // argument bytes behind it. "/abcd" takes 8 bytes, since 5 characters and the closing zero do
    // not fit into 4.
    const Case cases[] = {
        {"unsigned", "/a", CArgument::CArgumentOfUnsigned(1), "2F 61 00 00 2C 69 00 00 00 00 00 01"},
        {"float", "/ab", CArgument::CArgumentOfFloat(0.5f), "2F 61 62 00 2C 66 00 00 3F 00 00 00"},
        {"string", "/abcd", CArgument::CArgumentOfString("xyz"),
         "2F 61 62 63 64 00 00 00 2C 73 00 00 78 79 7A 00"},
        {"true", "/t", CArgument::CArgumentOfBool(true), "2F 74 00 00 2C 54 00 00"},
        {"false", "/t", CArgument::CArgumentOfBool(false), "2F 74 00 00 2C 46 00 00"},
        {"colour", "/r", CArgument::CArgumentOfColourRgba(CColourRgba::CColourRgbaOfRgba(0x10, 0x20, 0x30, 0xFF)),
         "2F 72 00 00 2C 72 00 00 FF 30 20 10"},
        {"empty string", "/s", CArgument::CArgumentOfString(""), ""},
        {"coordinate", "/xy", CArgument::CArgumentOfCoordinate(CCoordinate(0.1f, 0.2f)), ""},
        {"time", "/t", CArgument::CArgumentOfTime(CTime()), ""},
        {"unknown", "/u", CArgument(), ""},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = EncodeOscMessage(c.address, c.value);
        EXPECT_EQ(Hex(bytes), c.hex) << c.name;
        EXPECT_EQ(bytes.size() % 4, 0u) << c.name;
    }
    // What the desk writes, it reads back.
    EXPECT_EQ(Describe(EncodeOscMessage("/r", CArgument::CArgumentOfColourRgba(
                                                   CColourRgba::CColourRgbaOfRgba(1, 2, 3, 4)))),
              "/r Colour 1 2 3 4");
}

// oscsend and oscdump of liblo-tools, and a bundle from python3-liblo, as
// the reference of the wire format.
class OscReferenceTest : public ::testing::Test
{
protected:
    // A skip in SetUp also keeps the test body from running, so the tests below can rely on the
    // tools and the network.
    void SetUp() override
    {
        if (!RunCommand(std::string("command -v oscsend >/dev/null && command -v oscdump >/dev/null")))
            GTEST_SKIP() << "liblo-tools missing (scripts/setup-deps.sh --tests)";
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    // An empty vector means nothing has come yet, hence up to ten tries. If they all fail, the
    // empty result parses to no message, which matches none of the expectations, so a lost
    // datagram fails the test.
    std::vector<uint8_t> Received(const TestSocket& socket)
    {
        for (int i = 0; i < 10; ++i) {
            std::vector<uint8_t> bytes = socket.Receive();
            if (!bytes.empty())
                return bytes;
        }
        return {};
    }
};

TEST_F(OscReferenceTest, MessagesOfOscsendParseToTheirValues)
{
    TestSocket socket;
    const std::string port = std::to_string(socket.GetPort());
    struct Case
    {
        std::string arguments;
        std::string expected;
    };
    // Here oscsend does the encoding, so a mistake shared by the byte builder and the parser would
    // come to light. The -1 comes back as 4294967295 because its 32 bits are kept as an unsigned
    // number.
    const Case cases[] = {
        {"/fader f 0.5", "/fader Float 0.5"},
        {"/xy ff 0.25 0.75", "/xy Coordinate -0.5 -0.5"},
        {"/s s abc", "/s String \"abc\""},
        {"/t T", "/t Bool true"},
        {"/i i 5", "/i Unsigned 5"},
        {"/i i -1", "/i Unsigned 4294967295"},
        {"/h hf 7 0.25", "/h Float 0.25"},
        {"/d di 2.5 9", "/d Unsigned 9"},
        {"/n N", "drop: no value"},
        {"/n NT", "/n Bool true"},
        {"/c c A", "/c String \"A\""},
    };
    for (const Case& c : cases) {
        // A row is sent only after the one before it was read, so a datagram is compared with its
        // own expectation.
        ASSERT_TRUE(RunCommand("oscsend 127.0.0.1 " + port + " " + c.arguments)) << c.arguments;
        EXPECT_EQ(Describe(Received(socket)), c.expected) << c.arguments;
    }
}

TEST_F(OscReferenceTest, ABundleOfTwoFromPythonLibloGivesBothMessagesInOrder)
{
    // Asked here and not in SetUp, as the other tests of this fixture need no Python.
    if (!RunCommand(std::string("/usr/bin/python3 -c 'import liblo' 2>/dev/null")))
        GTEST_SKIP() << "python3-liblo missing";
    TestSocket socket;
    const std::string port = std::to_string(socket.GetPort());
    // The shell takes away the outer double quotes and leaves the single-quoted texts to Python.
    ASSERT_TRUE(RunCommand("/usr/bin/python3 -c \"import liblo; liblo.send(('127.0.0.1', " + port +
                           "), liblo.Bundle(liblo.Message('/first', 1), liblo.Message('/second', 'two')))\""));
    const std::vector<uint8_t> bytes = Received(socket);
    std::vector<std::string> messages;
    ParseOscDatagram(
        bytes.data(), bytes.size(),
        [&](const std::string& address, const CArgument& value) {
            // A String gives its text; anything else is read as unsigned, which suits the int of
            // the first message.
            messages.push_back(address + " " +
                               (value.GetKind() == ArgumentKind::String ? value.GetString()
                                                                        : std::to_string(value.GetUnsigned())));
        },
        {});
    EXPECT_EQ(messages, (std::vector<std::string>{"/first 1", "/second two"}));
}

TEST_F(OscReferenceTest, OscdumpPrintsWhatTheEncoderWrites)
{
    // oscdump binds the port itself; a port just freed by a test socket is unused.
    uint16_t port = 0;
    {
        // The inner block closes the probe before oscdump starts, as the port would otherwise
        // still be taken.
        TestSocket probe;
        port = probe.GetPort();
    }
    // What oscdump prints goes to a folder of the test's own, gone with it.
    const TemporaryFolder folder("oscdump-");
    const std::string file = (folder / "printed.txt").string();
    // The subshell with & puts oscdump in the background so that RunCommand can return, and
    // timeout ends it after 5 seconds even if a check fails first. With -L it writes line by line;
    // its output to a file would otherwise wait in a buffer.
    ASSERT_TRUE(RunCommand("(timeout 5 oscdump -L " + std::to_string(port) + " > " + file + " 2>&1 &)"));
    // A datagram sent before oscdump has bound its port would be lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    TestSocket sender;
    // "/n" has to stay last: the wait below takes its line as the sign that the others have been
    // printed too.
    const std::vector<std::pair<std::string, CArgument>> messages = {
        {"/f", CArgument::CArgumentOfFloat(0.5f)},
        {"/i", CArgument::CArgumentOfUnsigned(42)},
        {"/s", CArgument::CArgumentOfString("hello")},
        {"/t", CArgument::CArgumentOfBool(true)},
        {"/n", CArgument::CArgumentOfBool(false)},
    };
    for (const auto& [address, value] : messages)
        ASSERT_TRUE(sender.SendTo(EncodeOscMessage(address, value), port));
    std::string text;
    // oscdump is still running, so the file is read again until the last line is there. The final
    // reading stays in text for the checks below and their failure output.
    ASSERT_TRUE(WaitFor([&] {
        text.clear();
        RunCommand("cat " + file, &text);
        return text.find("/n F") != std::string::npos;
    }));
    EXPECT_NE(text.find("/f f 0.500000"), std::string::npos) << text;
    EXPECT_NE(text.find("/i i 42"), std::string::npos) << text;
    EXPECT_NE(text.find("/s s \"hello\""), std::string::npos) << text;
    EXPECT_NE(text.find("/t T"), std::string::npos) << text;
}
