// The playbacks section of a Tessor's and a Brendix2's configuration and
// the cue entries of its six cuelists: the "playbacks" element's rows, the
// cascade a backup runs from each cue count, the routing of replies, the
// set and default messages, and the limits on hostile counts.
#include "engine/controllers/VessaPlaybacks.h"

#include "../network/NetworkTestSupport.h"
#include "engine/controllers/DocumentVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaTestOwner.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// Prints without indentation or line breaks, so that expected texts can be written as one string.
// The comparison is exact and includes the order of the attributes.
std::string Printed(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.CStr();
}

// Works for a cue, a playback and the whole section alike, since each has a WriteXml that fills an
// element made by the caller. The element's name therefore comes from the test and not from the
// section.
template <typename TSection>
std::string Written(const TSection& section, const char* name)
{
    TiXmlElement element(name);
    section.WriteXml(&element);
    return Printed(element);
}

// Parses the text and hands its root element to the section. Reading goes into an existing object,
// so a test can read twice and see what the second file resets.
template <typename TSection>
void Read(TSection& section, const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    // ASSERT returns from this helper only, so after a parse error the calling test goes on with
    // an unread section and reports further failures.
    ASSERT_FALSE(document.Error()) << text;
    section.ReadXml(document.RootElement());
}

// The reply's length follows from the payload. Passing a payload of the wrong size is how the
// tests produce malformed numbers.
CVessaMessage Reply(std::uint32_t command, std::uint16_t index1, std::uint16_t index2,
                    const std::vector<std::uint8_t>& payload)
{
    CVessaMessage reply(command, index1, index2);
    reply.SetDataFromBytes(payload);
    return reply;
}

// The text is sent without a zero byte behind it, so its end is given by the length alone.
CVessaMessage TextReply(std::uint32_t command, std::uint16_t index1, std::uint16_t index2, const std::string& text)
{
    return Reply(command, index1, index2, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Low byte first, as numbers travel in a payload: 1000 gives E8 03 00 00 and -1 gives four FF
// bytes. The cast to unsigned comes first so that the shifts work on the plain bit pattern.
std::vector<std::uint8_t> Little(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

// The size is passed explicitly, so zero bytes stay in the string. The number 0 thus appears as
// four zero characters and is distinct from an empty payload.
std::string Payload(const CVessaMessage& message)
{
    return std::string(reinterpret_cast<const char*>(message.GetData()), message.GetPayloadSize());
}

// The parts of a message that the tests compare, in a form that can be listed as expected values.
// Index3 is left out, so a test that cares about it checks the message itself.
struct SShape
{
    std::uint32_t command;
    std::uint16_t index1;
    std::uint16_t index2;
    std::string payload;
    bool operator==(const SShape&) const = default;
};

// Lets GoogleTest print a readable shape when a comparison fails. It has to be in the same
// namespace as SShape to be found.
std::ostream& operator<<(std::ostream& out, const SShape& shape)
{
    return out << shape.command << "[" << shape.index1 << "," << shape.index2 << "] \"" << shape.payload << "\"";
}

std::vector<SShape> Shapes(const std::vector<CVessaMessage>& messages)
{
    std::vector<SShape> shapes;
    for (const CVessaMessage& m : messages)
        shapes.push_back({m.GetCommand(), m.GetIndex1(), m.GetIndex2(), Payload(m)});
    return shapes;
}

// The same bytes as Little, as a string that can stand as the payload of an expected SShape.
std::string Le(std::int32_t value)
{
    const auto bytes = Little(value);
    return std::string(bytes.begin(), bytes.end());
}

// What a playback at its defaults writes: precedence, repeat, the empty timecode offset and an
// empty cues element are present even then. Label, release and the two flags are left out until
// they differ from their defaults.
const char kFreshPlayback[] = "<playback precedence=\"HTP\" repeat=\"Loop\" timecode_offset=\"\"><cues /></playback>";

} // namespace

// ---------------------------------------------------------------------------
// Cue entries

TEST(VessaPlaybackCue, ElementRows)
{
    struct SRow
    {
        const char* read; // read into a cue numbered 3 at its defaults
        // The cue written again after reading. Values equal to a default are dropped, so this can
        // be shorter than the text read.
        const char* written;
        const char* fade;
        const char* duration;
        const char* condition;
        std::int32_t number;
    };
    // A number is taken only if the whole text is a signed 32-bit decimal, with an optional plus
    // sign. -2147483648 just fits, while 2147483648 is one too large and leaves the 3. Attributes
    // may come in any order but are written as fade, duration, condition, and a fade of "0s" is
    // not written back.
    const SRow rows[] = {
        {"<cue />", "<cue>3</cue>", "0s", "forever", "Halt", 3},
        {"<cue fade=\"2s\" />", "<cue fade=\"2s\">3</cue>", "2s", "forever", "Halt", 3},
        {"<cue>-1</cue>", "<cue>-1</cue>", "0s", "forever", "Halt", -1},
        {"<cue condition=\"Go\" duration=\"5s\" fade=\"1s\">+12</cue>",
         "<cue fade=\"1s\" duration=\"5s\" condition=\"Go\">12</cue>", "1s", "5s", "Go", 12},
        {"<cue fade=\"0s\">-2147483648</cue>", "<cue>-2147483648</cue>", "0s", "forever", "Halt", INT32_MIN},
        // Texts that are no 32-bit number leave it.
        {"<cue>seven</cue>", "<cue>3</cue>", "0s", "forever", "Halt", 3},
        {"<cue>2147483648</cue>", "<cue>3</cue>", "0s", "forever", "Halt", 3},
        {"<cue>4x</cue>", "<cue>3</cue>", "0s", "forever", "Halt", 3},
        {"<cue>0x10</cue>", "<cue>3</cue>", "0s", "forever", "Halt", 3},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.read);
        CVessaPlaybackCue cue(nullptr);
        // A value other than the default -1, so that a text that was refused can be told from one
        // that reset the number.
        cue.number = 3;
        Read(cue, row.read);
        EXPECT_EQ(cue.fade, row.fade);
        EXPECT_EQ(cue.duration, row.duration);
        EXPECT_EQ(cue.condition, row.condition);
        EXPECT_EQ(cue.number, row.number);
        EXPECT_EQ(Written(cue, "cue"), row.written);
    }
}

// A single cue picks the field by the reply's command: 267 is the number, 114 the fade, 263 the
// duration and 265 the condition. The indexes are not needed at this level, as the section has
// already used them to find the cue.
TEST(VessaPlaybackCue, RepliesAndSetMessages)
{
    CVessaPlaybackCue cue(nullptr);
    cue.HandleReply(Reply(267, 0, 0, Little(9)));
    EXPECT_EQ(cue.number, 9);
    // The short payload begins with 9 and the cue already holds 9, so the 0 shows that the bytes
    // are refused as a whole and that the old number is not kept.
    cue.HandleReply(Reply(267, 0, 0, {9, 0}));
    EXPECT_EQ(cue.number, 0) << "a 2-byte number reads as 0";
    cue.HandleReply(Reply(267, 0, 0, Little(-1)));
    EXPECT_EQ(cue.number, -1);
    // A text ends at its first zero byte even when the payload goes on, so the 'x' must not appear
    // in the fade.
    cue.HandleReply(Reply(114, 0, 0, {'1', '.', '5', 's', 0, 'x'}));
    cue.HandleReply(TextReply(263, 0, 0, "10s"));
    cue.HandleReply(TextReply(265, 0, 0, "Follow"));
    // A set reply, and another cue command, change nothing.
    cue.HandleReply(TextReply(115, 0, 0, "9s"));
    cue.HandleReply(TextReply(268, 0, 0, "zz"));
    EXPECT_EQ(cue.fade, "1.5s");
    EXPECT_EQ(cue.duration, "10s");
    EXPECT_EQ(cue.condition, "Follow");
    EXPECT_EQ(cue.number, -1);

    // Without a cuelist: index1 0 and index2 -1.
    std::vector<CVessaMessage> sets;
    cue.AppendSetMessages(sets);
    // The order is fade, condition, duration, number, which differs from the order of the
    // attributes in a file. The index -1 is cut to 16 bits and appears as 0xFFFF.
    EXPECT_EQ(Shapes(sets), (std::vector<SShape>{{115, 0, 0xFFFF, "1.5s"},
                                                 {266, 0, 0xFFFF, "Follow"},
                                                 {264, 0, 0xFFFF, "10s"},
                                                 {268, 0, 0xFFFF, Le(-1)}}));
    for (const CVessaMessage& m : sets)
        EXPECT_EQ(m.GetIndex3(), 0);
    // A text of 300 characters travels as 249.
    cue.fade.assign(300, 'f');
    // AppendSetMessages adds to the list it is given. Without the clear, the first entry would
    // still be the earlier "1.5s".
    sets.clear();
    cue.AppendSetMessages(sets);
    EXPECT_EQ(Payload(sets[0]), std::string(249, 'f'));
}

// ---------------------------------------------------------------------------
// The section

TEST(VessaPlaybacks, AFreshSectionWritesSixPlaybacksWithTheirAlwaysAttributes)
{
    // The six playbacks exist from construction on; neither a file nor a reply is needed to create
    // them.
    CVessaPlaybacks playbacks(nullptr);
    std::string wanted = "<playbacks>";
    for (int i = 0; i < 6; ++i)
        wanted += kFreshPlayback;
    wanted += "</playbacks>";
    EXPECT_EQ(Written(playbacks, "playbacks"), wanted);
    // And reads back as it was.
    Read(playbacks, wanted);
    EXPECT_EQ(Written(playbacks, "playbacks"), wanted);
    // The master fade has a value although the written element shows no such attribute: "0s" is
    // the default and is left out.
    EXPECT_EQ(playbacks.masterFade, "0s");
}

TEST(VessaPlaybacks, PlaybackElementRows)
{
    struct SRow
    {
        const char* element;
        bool timecode;
        bool masterFade;
        const char* written;
    };
    // The two flags are read differently. timecode_enabled accepts "TRUE", while
    // master_fade_enabled takes only the lower-case "true"; "yes" and "1" turn on neither. In the
    // last row, the cues of two cues elements are joined in order and written back as one element.
    const SRow rows[] = {
        {"<playback timecode_enabled=\"TRUE\" master_fade_enabled=\"TRUE\" />", true, false,
         "<playback precedence=\"HTP\" repeat=\"Loop\" timecode_enabled=\"true\" timecode_offset=\"\"><cues /></playback>"},
        {"<playback timecode_enabled=\"true\" master_fade_enabled=\"true\" />", true, true,
         "<playback precedence=\"HTP\" repeat=\"Loop\" timecode_enabled=\"true\" timecode_offset=\"\" "
         "master_fade_enabled=\"true\"><cues /></playback>"},
        {"<playback timecode_enabled=\"yes\" master_fade_enabled=\"1\" />", false, false, kFreshPlayback},
        {"<playback label=\"Walk &amp; talk\" release=\"5s\" precedence=\"LTP\" repeat=\"Once\" "
         "timecode_offset=\"01:00:00:00\"><cues><cue>1</cue><cue fade=\"3s\">2</cue></cues>"
         "<cues><cue>7</cue></cues></playback>",
         false, false,
         "<playback label=\"Walk &amp; talk\" release=\"5s\" precedence=\"LTP\" repeat=\"Once\" "
         "timecode_offset=\"01:00:00:00\"><cues><cue>1</cue><cue fade=\"3s\">2</cue><cue>7</cue></cues></playback>"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.element);
        CVessaPlayback playback(nullptr);
        Read(playback, row.element);
        EXPECT_EQ(playback.timecodeEnabled, row.timecode);
        EXPECT_EQ(playback.masterFadeEnabled, row.masterFade);
        EXPECT_EQ(Written(playback, "playback"), row.written);
    }
}

// Reading a file replaces the section and does not merge into it. What the file lacks returns to
// its default, and playbacks past the sixth are ignored.
TEST(VessaPlaybacks, FilesWithFewerOrMorePlaybacksAndAMissingMasterFade)
{
    CVessaPlaybacks playbacks(nullptr);
    Read(playbacks, "<playbacks master_fade=\"3s\"><playback label=\"A\"><cues><cue>4</cue></cues></playback>"
                    "<playback label=\"B\" /></playbacks>");
    EXPECT_EQ(playbacks.masterFade, "3s");
    EXPECT_EQ(playbacks.GetPlayback(0).GetCueCount(), 1u);
    // Read again without a master fade and with seven playbacks.
    std::string seven = "<playbacks>";
    for (int i = 0; i < 7; ++i)
        seven += "<playback label=\"P" + std::to_string(i) + "\" />";
    seven += "</playbacks>";
    Read(playbacks, seven);
    // The "3s" and the cue of the previous file must both be gone, as the second file mentions
    // neither.
    EXPECT_EQ(playbacks.masterFade, "0s");
    EXPECT_EQ(playbacks.GetPlayback(0).GetCueCount(), 0u);
    for (std::size_t p = 0; p < 6; ++p)
        EXPECT_EQ(playbacks.GetPlayback(p).label, "P" + std::to_string(p));
    // The restore sends 328 "0s" first.
    std::vector<CVessaMessage> sets;
    // The default master fade is sent although a file leaves it out, because a controller may
    // still hold another value that the restore has to overwrite.
    playbacks.AppendSetMessages(sets);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets[0].GetCommand(), 328u);
    EXPECT_EQ(Payload(sets[0]), "0s");

    // Two playbacks: the other four at their defaults.
    Read(playbacks, "<playbacks><playback label=\"A\" repeat=\"Once\" /><playback label=\"B\" /></playbacks>");
    // These four carried the labels "P2" to "P5" from the file before, so equality with a fresh
    // playback shows that they were reset and not just skipped.
    for (std::size_t p = 2; p < 6; ++p)
        EXPECT_EQ(Written(playbacks.GetPlayback(p), "playback"), kFreshPlayback) << p;
}

// The order is the master fade, the map, then each playback with its eight values followed
// directly by its own cues. With two cues in the file this makes 2 + 48 + 8 = 58 messages.
TEST(VessaPlaybacks, SetMessagesInOrderWithTheMapOnlyFromAFile)
{
    CVessaPlaybacks playbacks(nullptr);
    Read(playbacks, "<playbacks master_fade=\"2s\" intensity_map=\"/w==\">"
                    "<playback /><playback label=\"Two\" release=\"1\" precedence=\"LTP\" repeat=\"Once\" "
                    "timecode_enabled=\"true\" timecode_offset=\"10:00\" master_fade_enabled=\"true\">"
                    "<cues><cue fade=\"1s\" duration=\"4s\" condition=\"Go\">5</cue><cue /></cues></playback>"
                    "</playbacks>");
    // The map of a file goes back into the file, after the master fade.
    EXPECT_EQ(Written(playbacks, "playbacks").rfind("<playbacks master_fade=\"2s\" intensity_map=\"/w==\"><playback ", 0),
              0u);
    std::vector<CVessaMessage> sets;
    playbacks.AppendSetMessages(sets);
    const std::vector<SShape> shapes = Shapes(sets);
    ASSERT_EQ(shapes.size(), 2u + 6 * 8 + 2 * 4);
    EXPECT_EQ(shapes[0], (SShape{328, 0, 0, "2s"}));
    EXPECT_EQ(shapes[1].command, 289u);
    // The map's message has a payload of 1024 bytes however few the file supplied, so it is not
    // subject to the limit of 249 that applies to the texts.
    std::string map(1024, '\0');
    map[0] = '\xFF';
    EXPECT_EQ(shapes[1].payload, map) << "one byte, then zeros";
    // Builds the eight messages expected for one playback. The flags and the cue count travel as
    // 32-bit numbers, the rest as text, and the master fade flag 299 stands before the timecode
    // flag 258.
    auto playback = [](std::uint16_t p, const std::string& label, const std::string& release, const std::string& prec,
                       const std::string& repeat, std::int32_t fade, std::int32_t timecode, const std::string& offset,
                       std::int32_t cues) {
        return std::vector<SShape>{{246, p, 0, label},   {252, p, 0, release},  {254, p, 0, prec},
                                   {256, p, 0, repeat},  {299, p, 0, Le(fade)}, {258, p, 0, Le(timecode)},
                                   {260, p, 0, offset},  {262, p, 0, Le(cues)}};
    };
    std::vector<SShape> wanted = playback(0, "", "0", "HTP", "Loop", 0, 0, "", 0);
    for (const SShape& s : playback(1, "Two", "1", "LTP", "Once", 1, 1, "10:00", 2))
        wanted.push_back(s);
    // The cue count 262 precedes these entries. The second cue was an empty element, yet it sends
    // all four values, with -1 as its number.
    for (const SShape& s : std::vector<SShape>{{115, 1, 0, "1s"},
                                               {266, 1, 0, "Go"},
                                               {264, 1, 0, "4s"},
                                               {268, 1, 0, Le(5)},
                                               {115, 1, 1, "0s"},
                                               {266, 1, 1, "Halt"},
                                               {264, 1, 1, "forever"},
                                               {268, 1, 1, Le(-1)}})
        wanted.push_back(s);
    // The file named two playbacks, but the remaining four are sent as well, so that a restore
    // leaves none of a controller's older playbacks in place.
    for (std::uint16_t p = 2; p < 6; ++p)
        for (const SShape& s : playback(p, "", "0", "HTP", "Loop", 0, 0, "", 0))
            wanted.push_back(s);
    EXPECT_EQ(std::vector<SShape>(shapes.begin() + 2, shapes.end()), wanted);

    // The defaults: six 287, whatever the section holds.
    std::vector<CVessaMessage> defaults;
    // Index1 names the playback and the payload is empty, so the labels and cues read above must
    // not influence these messages.
    playbacks.AppendDefaultMessages(defaults);
    EXPECT_EQ(Shapes(defaults), (std::vector<SShape>{{287, 0, 0, ""}, {287, 1, 0, ""}, {287, 2, 0, ""},
                                                     {287, 3, 0, ""}, {287, 4, 0, ""}, {287, 5, 0, ""}}));
}

// A backup cannot know in advance how many cues there are. It first asks for the fixed values, and
// each reply with a cue count then queues the requests for that playback's cues.
TEST(VessaPlaybacks, ABackupAsksEveryPlaybackAndEachCueCountAsksItsCues)
{
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 7);
    CVessaDocument& document = vessa.GetDocument();
    std::vector<CVessaMessage> requests;
    document.AppendRequests(4, requests);
    // Five requests that belong to other parts of the document come first, then one for the master
    // fade, then eight for each of the six playbacks: 54 in all.
    ASSERT_EQ(requests.size(), 5u + 1 + 6 * 8);
    EXPECT_EQ(requests[5].GetCommand(), 327u);
    const std::uint32_t per[] = {245, 251, 253, 255, 257, 298, 259, 261};
    // The eight commands repeat for each playback, so i % 8 selects the command and i / 8 the
    // playback. For i = 19 that is per[3], 255, with index1 2.
    for (std::size_t i = 0; i < 48; ++i) {
        EXPECT_EQ(requests[6 + i].GetCommand(), per[i % 8]) << i;
        EXPECT_EQ(requests[6 + i].GetIndex1(), i / 8) << i;
        EXPECT_EQ(requests[6 + i].GetLength(), 0);
    }
    CVessaPlaybacks& playbacks = document.GetPlaybacks();

    // Playback 3 holds two cues: eight requests.
    document.HandleReply(Reply(261, 3, 0, Little(5)));
    // The count of 5 has queued requests of its own. They are removed so that only those caused by
    // the count of 2 remain to be compared.
    vessa.ClearRequests();
    // The list shrinks from five cues to two, and both remaining cues are asked for again although
    // they existed before. Patch counts behave differently and ask only for new positions.
    document.HandleReply(Reply(261, 3, 0, Little(2)));
    ASSERT_EQ(playbacks.GetPlayback(3).GetCueCount(), 2u);
    std::vector<SShape> queued = Shapes(vessa.GetQueuedRequests());
    // Four requests for each cue, with the playback in index1 and the cue in index2, both counted
    // from 0.
    EXPECT_EQ(queued, (std::vector<SShape>{{267, 3, 0, ""},
                                           {114, 3, 0, ""},
                                           {263, 3, 0, ""},
                                           {265, 3, 0, ""},
                                           {267, 3, 1, ""},
                                           {114, 3, 1, ""},
                                           {263, 3, 1, ""},
                                           {265, 3, 1, ""}}));

    // The replies go where their indexes say; those beyond are dropped.
    document.HandleReply(TextReply(327, 0, 0, "4s"));
    document.HandleReply(TextReply(245, 3, 0, "Chase"));
    // The playbacks have the indexes 0 to 5, so 6 is the first one that must be dropped.
    document.HandleReply(TextReply(245, 6, 0, "nowhere"));
    // 246 is the command that sets a label. Its reply must leave "Chase" in place, unlike a reply
    // to 328, which does change the master fade.
    document.HandleReply(TextReply(246, 3, 0, "set reply"));
    document.HandleReply(TextReply(251, 3, 0, "2"));
    document.HandleReply(TextReply(253, 3, 0, "LTP"));
    document.HandleReply(TextReply(255, 3, 0, "Bounce"));
    document.HandleReply(Reply(257, 3, 0, Little(1)));
    document.HandleReply(Reply(298, 3, 0, {1}));  // wrong length: off
    document.HandleReply(TextReply(259, 3, 0, "00:10"));
    document.HandleReply(Reply(267, 3, 1, Little(12)));
    document.HandleReply(TextReply(114, 3, 1, "2s"));
    document.HandleReply(TextReply(263, 3, 1, "8s"));
    document.HandleReply(TextReply(265, 3, 1, "Go"));
    // Playback 3 has the cues 0 and 1, and playback 2 has none. Neither reply may create a cue or
    // touch another one.
    document.HandleReply(Reply(267, 3, 2, Little(99)));
    document.HandleReply(Reply(267, 2, 0, Little(99)));
    EXPECT_EQ(playbacks.masterFade, "4s");
    document.HandleReply(TextReply(328, 0, 0, "5s"));
    EXPECT_EQ(playbacks.masterFade, "5s") << "a 328 reply sets it too";
    const CVessaPlayback& three = playbacks.GetPlayback(3);
    // The first cue received no answers and keeps its defaults, so it is written as a bare -1.
    // master_fade_enabled is missing because the one-byte payload counted as off.
    EXPECT_EQ(Written(three, "playback"),
              "<playback label=\"Chase\" release=\"2\" precedence=\"LTP\" repeat=\"Bounce\" timecode_enabled=\"true\" "
              "timecode_offset=\"00:10\"><cues><cue>-1</cue>"
              "<cue fade=\"2s\" duration=\"8s\" condition=\"Go\">12</cue></cues></playback>");
    for (std::size_t p : {0u, 1u, 2u, 4u, 5u})
        EXPECT_EQ(Written(playbacks.GetPlayback(p), "playback"), kFreshPlayback) << p;
}

// A count comes from the network and decides how many cues are created and requested, so it is
// limited. Negative counts and wrong lengths give no cues, and larger ones are held to 65535.
TEST(VessaPlaybacks, HostileCueCountsAreHeld)
{
    struct SRow
    {
        const char* name;
        std::vector<std::uint8_t> count;
        std::size_t cues;
        // Whether the count was cut, in which case exactly one log line is expected.
        bool held;
    };
    // 65535 and 65536 sit on both sides of the limit: the first is accepted without a log line,
    // the second is cut by one and logged.
    const SRow rows[] = {
        {"minus one", Little(-1), 0, false},
        {"the most negative", Little(INT32_MIN), 0, false},
        {"wrong length", {2, 0, 0}, 0, false},
        {"65,535", Little(65535), 65535, false},
        {"65,536", Little(65536), 65535, true},
        {"0x7FFFFFFF", Little(0x7FFFFFFF), 65535, true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row, so that the lines logged for one count are not found again
        // in the next.
        nettest::CapturedLog log;
        // Without a document: nothing is asked, the list still follows the count.
        CVessaPlaybacks playbacks(nullptr);
        playbacks.HandleReply(Reply(261, 5, 0, row.count));
        EXPECT_EQ(playbacks.GetPlayback(5).GetCueCount(), row.cues);
        EXPECT_EQ(log.Find("Vessa", "The cue count ").size(), row.held ? 1u : 0u);
        // The message is rebuilt from the raw bytes with the count as received, not as held. The
        // loop has a body to run only for the two held rows, so the three-byte row is not indexed
        // at its missing fourth byte. Index1 5 is reported as playback 6, counted from 1, and a
        // section without a document is called "a file".
        for (const auto& line : log.Find("Vessa", "The cue count "))
            EXPECT_EQ(line.text, "The cue count " + std::to_string(static_cast<std::int32_t>(
                                                        row.count[0] | row.count[1] << 8 | row.count[2] << 16 |
                                                        row.count[3] << 24)) +
                                     " of playback 6 of a file is held to 65535");
    }
    // The document's backup asks four questions a cue.
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 6);
    std::vector<CVessaMessage> requests;
    vessa.GetDocument().AppendRequests(4, requests);
    vessa.GetDocument().HandleReply(Reply(261, 0, 0, Little(-7)));
    EXPECT_EQ(vessa.GetRequestCount(), 0u);
    // 1000 cues with four requests each make 4000; the negative count before them added nothing.
    vessa.GetDocument().HandleReply(Reply(261, 0, 0, Little(1000)));
    EXPECT_EQ(vessa.GetRequestCount(), 4000u);
}

TEST(VessaPlaybacks, TheDocumentsDefaultsOfATessorBeginWithPlaybacksThenTracks)
{
    CVessaTestOwner owner;
    for (std::int32_t model : {6, 7}) {
        SCOPED_TRACE(model);
        CDocumentVessa vessa(&owner, model);
        std::vector<CVessaMessage> defaults;
        vessa.GetDocument().AppendDefaultMessages(defaults);
        // The checks below read up to index 77, so there must be at least 78 messages; ASSERT
        // stops the test before a shorter list is read past its end.
        ASSERT_GT(defaults.size(), 6u + 71u);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(defaults[i].GetCommand(), 287u) << i;
        // Directly behind the six playbacks comes a block of 71 messages, at positions 6 to 76. It
        // begins with 146 and ends with 173 for index1 63, and the message after it is already
        // something else.
        EXPECT_EQ(defaults[6].GetCommand(), 146u);
        EXPECT_EQ(defaults[6 + 70].GetCommand(), 173u);
        EXPECT_EQ(defaults[6 + 70].GetIndex1(), 63);
        EXPECT_NE(defaults[6 + 71].GetCommand(), 173u);
    }
    // Other models send neither.
    CDocumentVessa horvane(&owner, 8);
    std::vector<CVessaMessage> defaults;
    horvane.GetDocument().AppendDefaultMessages(defaults);
    // The whole list is searched, because for this model neither command may appear at any
    // position.
    for (const CVessaMessage& m : defaults) {
        EXPECT_NE(m.GetCommand(), 287u);
        EXPECT_NE(m.GetCommand(), 173u);
    }
}

// The replies a Tessor's or a Brendix2's document hands to the playbacks:
// the cue replies that go to the cuelists or the console on other models
// (108, 110, the even numbers 112 to 122, 123, 126, 128, 129, 211 to 215,
// 232, 233), the playbacks' own 245 to 268, 298 and 299, and the master
// fade; their neighbours belong elsewhere.
TEST(VessaPlaybacks, RepliesHandedToTheSection)
{
    std::vector<std::uint32_t> taken = {108, 110, 112, 114, 116, 118, 120, 122, 123, 126, 128, 129,
                                        211, 212, 213, 214, 215, 232, 233, 298, 299, 327, 328};
    for (std::uint32_t command = 245; command <= 268; ++command)
        taken.push_back(command);
    for (std::uint32_t command : taken)
        EXPECT_TRUE(CVessaPlaybacks::IsPlaybacksReply(command)) << command;
    // Numbers next to and between the accepted ones. 244 and 269 enclose the range 245 to 268, and
    // 109 to 121 include odd numbers between accepted even ones, so a range drawn too wide is
    // noticed.
    for (std::uint32_t command : {107u, 109u, 111u, 113u, 121u, 124u, 125u, 127u, 130u, 210u, 216u, 231u, 234u,
                                  244u, 269u, 297u, 300u, 326u, 329u})
        EXPECT_FALSE(CVessaPlaybacks::IsPlaybacksReply(command)) << command;
}
