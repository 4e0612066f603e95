// A controller's own show control in its configuration: the cascade of
// requests a backup runs, panel lists with their type and colour, the
// upload in both protocol forms with a Brendix1's routing kept off while
// the lists are stored, the defaults, the "show_control" element, and
// hostile counts.
#include "engine/controllers/VessaShowControl.h"

#include "engine/controllers/DocumentVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaTestOwner.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// Serialises the show control into a fresh element and returns it as a single line: indent and
// line break are emptied, so tests can compare whole documents as strings. The model goes to
// WriteXml, which uses it to decide on the routing attributes: model 0 writes them, 6 and 7 do
// not.
std::string Written(const CVessaShowControl& showControl, std::int32_t model)
{
    TiXmlElement element("show_control");
    showControl.WriteXml(model, &element);
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.CStr();
}

// Parses the text and hands its root element to ReadXml on the object passed in, so several calls
// on one object read over each other. A failed ASSERT leaves only this helper: the failure is
// recorded, but the calling test runs on.
void Read(CVessaShowControl& showControl, const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.Error()) << text;
    showControl.ReadXml(document.RootElement());
}

// Builds a reply as a controller would send it, with text as its payload. In the tests below the
// three indexes are list, action and task, in that order: 96 with 0, 0, 1 addresses the second
// task of the first action in list 0.
CVessaMessage Text(std::uint32_t command, std::uint16_t i1, std::uint16_t i2, std::uint16_t i3,
                   const std::string& text)
{
    CVessaMessage reply(command, i1, i2, i3);
    reply.SetText(text);
    return reply;
}

// The same for a four-byte unsigned payload, used for counts, flags and the address. The third
// index is left to the message's default, as none of these replies addresses a task.
CVessaMessage Four(std::uint32_t command, std::uint16_t i1, std::uint16_t i2, std::uint32_t value)
{
    CVessaMessage reply(command, i1, i2);
    reply.SetUnsigned32(value);
    return reply;
}

// Reduces messages to their command numbers so that a whole sequence is compared at once. Messages
// before index from are skipped, and a from beyond the end gives an empty list.
std::vector<std::uint32_t> Commands(const std::vector<CVessaMessage>& messages, std::size_t from = 0)
{
    std::vector<std::uint32_t> commands;
    for (std::size_t i = from; i < messages.size(); ++i)
        commands.push_back(messages[i].GetCommand());
    return commands;
}

// This text is irregular on purpose of the checks that use it: the first trigger lacks type and
// value, the second parameter lacks its index, B's task has no parameters, and C has neither
// trigger nor tasks. The upload test reads it too, so another action or task here also changes the
// command sequences expected there.
constexpr const char* kShow = "<show_control route_to_dmx=\"true\" route_to_artnet=\"true\" dmx_address=\"17\">"
                              "<actionlist enabled=\"true\" source=\"touch SCREEN\">"
                              "<action label=\"Go\" type=\"Button\" colour=\"0x10FF20\"><trigger flank=\"Up\"/>"
                              "<tasks><task type=\"Cuelist\" feature=\"Go\" function=\"Set\">"
                              "<parameter index=\"1\" type=\"Int\">3</parameter><parameter type=\"Text\">x y</parameter>"
                              "</task></tasks></action></actionlist>"
                              "<actionlist enabled=\"false\" source=\"Timecode\">"
                              "<action label=\"A\"><trigger type=\"Time\" value=\"00:01\" flank=\"Change\"/><tasks/></action>"
                              "<action label=\"B\"><trigger type=\"T\" value=\"v\" flank=\"f\"/><tasks><task type=\"Dmx\" "
                              "feature=\"\" function=\"\"/></tasks></action>"
                              "<action label=\"C\"/></actionlist></show_control>";

} // namespace

TEST(VessaShowControl, FileRowsAndPanelLists)
{
    // Built with a null argument: reading and writing the element need no driver, and neither does
    // the count handling tested further down.
    CVessaShowControl showControl(nullptr);
    Read(showControl, kShow);
    ASSERT_EQ(showControl.GetCount(), 2u);
    EXPECT_TRUE(showControl.routeDmx);
    EXPECT_EQ(showControl.dmxAddress, 17);
    const CVessaActionList& panel = showControl.GetList(0);
    EXPECT_TRUE(panel.IsPanel()) << "a panel's source in any case";
    const CVessaActionTask& task = panel.GetAction(0).GetTask(0);
    EXPECT_EQ(task.parameter1, "3");
    EXPECT_EQ(task.parameter2Type, "Text") << "a parameter without index fills parameter 2";
    EXPECT_EQ(task.parameter2, "x y");
    EXPECT_EQ(panel.GetAction(0).colour.ToText(), "0x10FF20");
    // A task with both types "-" has no parameter, and reads back the same.
    EXPECT_EQ(showControl.GetList(1).GetAction(1).GetTask(0).parameter1Type, "-");
    EXPECT_EQ(showControl.GetList(1).GetAction(1).GetTask(0).parameter2Type, "-");

    // The expected text is the normalised form, not a copy of kShow. Missing trigger attributes
    // come out as empty strings, the second parameter gets its explicit index 2, and action C
    // gains an empty trigger and an empty tasks element.
    const std::string written = Written(showControl, 0);
    EXPECT_EQ(written,
              "<show_control route_to_dmx=\"true\" route_to_artnet=\"true\" dmx_address=\"17\">"
              "<actionlist enabled=\"true\" source=\"touch SCREEN\">"
              "<action label=\"Go\" type=\"Button\" colour=\"0x10FF20\"><trigger type=\"\" value=\"\" flank=\"Up\" />"
              "<tasks><task type=\"Cuelist\" feature=\"Go\" function=\"Set\">"
              "<parameter index=\"1\" type=\"Int\">3</parameter><parameter index=\"2\" type=\"Text\">x y</parameter>"
              "</task></tasks></action></actionlist>"
              "<actionlist enabled=\"false\" source=\"Timecode\">"
              "<action label=\"A\"><trigger type=\"Time\" value=\"00:01\" flank=\"Change\" /><tasks /></action>"
              "<action label=\"B\"><trigger type=\"T\" value=\"v\" flank=\"f\" /><tasks><task type=\"Dmx\" "
              "feature=\"\" function=\"\" /></tasks></action>"
              "<action label=\"C\"><trigger type=\"\" value=\"\" flank=\"\" /><tasks /></action></actionlist>"
              "</show_control>");
    // Reads the normalised text into a second object and writes it again. The result must be
    // identical, so the filling in happens once and repeated backups of the same configuration do
    // not drift.
    CVessaShowControl again(nullptr);
    Read(again, written);
    EXPECT_EQ(Written(again, 0), written);
    // Other models write no routing.
    EXPECT_EQ(Written(again, 6).rfind("<show_control><actionlist", 0), 0u);

    // Addresses outside 0..511 or no number leave the address as it was.
    for (const char* address : {"512", "-1", "twelve", ""}) {
        // The same object is read all four times, so the 17 that came from kShow has to survive
        // each attempt. 512 is just above the range and -1 just below it.
        Read(showControl, std::string("<show_control dmx_address=\"") + address + "\"/>");
        EXPECT_EQ(showControl.dmxAddress, 17) << address;
    }
}

TEST(VessaShowControl, APanelActionsTriggerComesBackFromItsFile)
{
    // A panel's actions are sent a trigger type and value like any other
    // list's; a backup that left them out restored them empty.
    constexpr const char* kPanel = "<show_control><actionlist enabled=\"true\" source=\"Plinthe\">"
                                   "<action label=\"Go\" type=\"Button\" colour=\"0x10FF20\">"
                                   "<trigger type=\"Key\" value=\"7\" flank=\"Down\"/><tasks/></action>"
                                   "</actionlist></show_control>";
    CVessaShowControl first(nullptr);
    Read(first, kPanel);
    // The second object sees nothing but what the first one wrote, so a trigger attribute skipped
    // by WriteXml would show up here as an empty string.
    CVessaShowControl second(nullptr);
    Read(second, Written(first, 6));
    const CVessaAction& action = second.GetList(0).GetAction(0);
    EXPECT_EQ(action.triggerType, "Key");
    EXPECT_EQ(action.triggerValue, "7");
    EXPECT_EQ(action.triggerFlank, "Down");
    EXPECT_EQ(action.type, "Button");

    std::vector<CVessaMessage> sent;
    std::vector<CVessaMessage> restored;
    // Both panels are also compared as the messages they would upload, with the same arguments.
    // That catches a difference in a field the checks above do not name.
    first.GetList(0).AppendSetMessages(0, true, sent);
    second.GetList(0).AppendSetMessages(0, true, restored);
    // Must stop the test on a mismatch, since the loop indexes both vectors with the size of the
    // first.
    ASSERT_EQ(sent.size(), restored.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_TRUE(CVessaMessage::Equals(sent[i], restored[i])) << "message " << i << ", command "
                                                                 << sent[i].GetCommand();
}

TEST(VessaShowControl, ABackupRunsTheCascadeFromTheCountToTheTasks)
{
    // The owner is declared before the driver that is given its address, so it is destroyed after
    // it.
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 0, CVersionNumber(1, 20, 0), CVersionNumber(0, 6, 0));
    CVessaDocument& document = vessa.GetDocument();
    std::vector<CVessaMessage> requests;
    document.AppendRequests(2, requests);
    // The first five requests are passed over; the show control's follow. Here 229 asks for the
    // DMX address and 70 for the number of lists. Nothing about single lists is asked yet, because
    // that depends on the reply to 70.
    EXPECT_EQ(Commands(requests, 5), (std::vector<std::uint32_t>{66, 68, 229, 70}));

    // A controller without lists: only the Brendix1's three attributes.
    document.HandleReply(Four(70, 0, 0, 0));
    EXPECT_EQ(Written(document.GetShowControl(), 0),
              "<show_control route_to_dmx=\"false\" route_to_artnet=\"false\" dmx_address=\"0\" />");
    EXPECT_EQ(Written(document.GetShowControl(), 7), "<show_control />");
    // AppendRequests filled the caller's vector, not the driver's queue, and a count of zero asks
    // for nothing further.
    EXPECT_EQ(vessa.GetRequestCount(), 0u);

    // Each announced list queues three requests: 74 for its source, 75 for its enabled flag and 77
    // for its number of actions. Two lists make six.
    document.HandleReply(Four(70, 0, 0, 2));
    EXPECT_EQ(Commands(vessa.GetQueuedRequests()), (std::vector<std::uint32_t>{74, 75, 77, 74, 75, 77}));
    vessa.ClearRequests();
    // The source has to arrive before the action count, because it decides whether the list is a
    // panel. With this panel source each action asks seven things, 84 and 86 among them; with
    // "Midi" below it asks only five.
    document.HandleReply(Text(74, 1, 0, 0, "Tandrel"));
    document.HandleReply(Four(77, 1, 0, 1));
    EXPECT_EQ(Commands(vessa.GetQueuedRequests()), (std::vector<std::uint32_t>{80, 84, 86, 88, 90, 92, 82}))
        << "a panel's action asks for its type and colour";
    vessa.ClearRequests();
    document.HandleReply(Text(74, 0, 0, 0, "Midi"));
    document.HandleReply(Four(77, 0, 0, 1));
    EXPECT_EQ(Commands(vessa.GetQueuedRequests()), (std::vector<std::uint32_t>{80, 88, 90, 92, 82}));
    vessa.ClearRequests();
    // The last stage of the cascade: two tasks queue 14 requests, seven for each, from 94 to 106.
    // The last one carries index 3 = 1, the second task.
    document.HandleReply(Four(82, 0, 0, 2));
    const std::vector<CVessaMessage> tasks = vessa.GetQueuedRequests();
    ASSERT_EQ(tasks.size(), 14u);
    EXPECT_EQ(Commands(tasks).front(), 94u);
    EXPECT_EQ(tasks[13].GetCommand(), 106u);
    EXPECT_EQ(tasks[13].GetIndex3(), 1);

    // Replies fill the records; a colour shorter than 3 bytes is black.
    document.HandleReply(Text(96, 0, 0, 1, "Level"));
    document.HandleReply(Text(80, 1, 0, 0, "Go"));
    CVessaMessage colour(86, 1, 0);
    const std::uint8_t rgb[3] = {1, 2, 3};
    colour.SetData(rgb, 3);
    document.HandleReply(colour);
    EXPECT_EQ(document.GetShowControl().GetList(1).GetAction(0).colour.ToText(), "0x010203");
    // Two bytes do not overwrite part of the colour: the 0x010203 stored before is gone entirely.
    colour.SetData(rgb, 2);
    document.HandleReply(colour);
    EXPECT_EQ(document.GetShowControl().GetList(1).GetAction(0).colour.ToText(), "0x000000");
    EXPECT_EQ(document.GetShowControl().GetList(0).GetAction(0).GetTask(1).feature, "Level");
    document.HandleReply(Four(75, 0, 0, 0));
    EXPECT_FALSE(document.GetShowControl().GetList(0).enabled);
    // The payload is 0x10123, or 65827. Bit 16 is dropped and 0x123, or 291, remains, which lies
    // within 0..511.
    document.HandleReply(Four(229, 0, 0, 0x10123));
    EXPECT_EQ(document.GetShowControl().dmxAddress, 0x123);
}

TEST(VessaShowControl, ACountOfOneKeepsTheLastListAndZeroEmpties)
{
    CVessaShowControl showControl(nullptr);
    for (const char* source : {"A", "B", "C"})
        showControl.AddList().source = source;
    showControl.GetList(2).AddAction().label = "kept";
    // Sources A, B and C stand at 0, 1 and 2. After a count of 1 the list at index 0 is C, with
    // its action intact, and not A. Code holding a list's index across such a reply would then
    // address another list.
    showControl.HandleReply(Four(70, 0, 0, 1));
    ASSERT_EQ(showControl.GetCount(), 1u);
    EXPECT_EQ(showControl.GetList(0).source, "C");
    EXPECT_EQ(showControl.GetList(0).GetAction(0).label, "kept");
    showControl.HandleReply(Four(70, 0, 0, 0));
    EXPECT_EQ(showControl.GetCount(), 0u);
}

TEST(VessaShowControl, TheUploadInBothFormsKeepsABrendixOnesRoutingOffMeanwhile)
{
    struct Row
    {
        const char* name;
        CVersionNumber protocol;
        std::vector<std::uint32_t> list; // after ShowControlAdd, for the Timecode list
    };
    // In the first form 238 comes once for the list and 83 closes each action's own fields. In the
    // second there is neither: 78 opens each of the three actions, and 79 takes the place of 95
    // for the only task, which is B's. The remaining commands keep their order in both.
    const Row rows[] = {
        {"from 0.6.0", CVersionNumber(0, 6, 0), {76, 238, 81, 89, 91, 93, 83, 81, 89, 91, 93, 83, 95, 97, 99, 101, 103,
                                                  105, 107, 81, 89, 91, 93, 83}},
        {"below 0.6.0", CVersionNumber(0, 5, 9), {76, 78, 81, 89, 91, 93, 78, 81, 89, 91, 93, 79, 97, 99, 101, 103, 105,
                                                   107, 78, 81, 89, 91, 93}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CVessaTestOwner owner;
        CDocumentVessa vessa(&owner, 0, CVersionNumber(1, 20, 0), row.protocol);
        CVessaDocument& document = vessa.GetDocument();
        Read(document.GetShowControl(), kShow);
        std::vector<CVessaMessage> sets;
        document.AppendSetMessages(2, sets);
        // Four messages are checked at the front and two at the back; six is the least for which
        // these do not overlap.
        ASSERT_GE(sets.size(), 6u);
        // Cleared, routing off, the address; the stored flags last.
        EXPECT_EQ(Commands(sets).front(), 71u);
        // kShow has both routes on, yet 67 and 69 go out as 0 first. Their stored value of 1 is
        // sent only after the last list.
        EXPECT_EQ(sets[1].GetCommand(), 67u);
        EXPECT_EQ(sets[1].GetUnsigned32(), 0u);
        EXPECT_EQ(sets[2].GetCommand(), 69u);
        EXPECT_EQ(sets[2].GetUnsigned32(), 0u);
        EXPECT_EQ(sets[3].GetCommand(), 230u);
        EXPECT_EQ(sets[3].GetUnsigned32(), 17u);
        EXPECT_EQ(sets[sets.size() - 2].GetCommand(), 67u);
        EXPECT_EQ(sets[sets.size() - 2].GetUnsigned32(), 1u);
        EXPECT_EQ(sets.back().GetCommand(), 69u);
        EXPECT_EQ(sets.back().GetUnsigned32(), 1u);
        // The second list, from its ShowControlAdd.
        std::size_t second = 0;
        // Command 72 adds a list and carries its source as text. An index of 0 can stand for "not
        // found", because the first message is the clearing 71.
        for (std::size_t i = 0; i < sets.size(); ++i)
            if (sets[i].GetCommand() == 72 && sets[i].GetText() == "Timecode")
                second = i;
        ASSERT_NE(second, 0u);
        std::vector<std::uint32_t> list = Commands(sets, second + 1);
        // Cuts off the two closing routing flags. This leaves one list's messages only because
        // Timecode is the last list in kShow.
        list.resize(list.size() - 2);
        EXPECT_EQ(list, row.list);
        // A panel's action carries type and colour.
        bool colour = false;
        // The panel's colour 0x10FF20 travels as three bytes with the 0xFF in the middle. The
        // length is tested before the byte is read.
        for (const CVessaMessage& message : sets)
            if (message.GetCommand() == 87 && message.GetLength() == 3 && message.GetData()[1] == 0xFF)
                colour = true;
        EXPECT_TRUE(colour);
    }
}

TEST(VessaShowControl, DefaultsClearAndTheHorvaneGetsItsTemplate)
{
    for (std::int32_t model : {1, 8}) {
        CVessaTestOwner owner;
        CDocumentVessa vessa(&owner, model);
        std::vector<CVessaMessage> defaults;
        vessa.GetDocument().AppendDefaultMessages(defaults);
        ASSERT_GE(defaults.size(), 2u);
        EXPECT_EQ(defaults[0].GetCommand(), 71u);
        // Compares two truth values: the second message must be 73 for model 8 and must be
        // something else for model 1.
        EXPECT_EQ(defaults[1].GetCommand() == 73u, model == 8);
        if (model == 8) {
            EXPECT_EQ(defaults[1].GetText(), "Buttons -> timecode");
        }
    }
}

TEST(VessaShowControl, AHostileCountIsHeldAndTheDownloadStops)
{
    // Capturing starts before the driver exists, and the test later requires exactly two lines, so
    // an extra log line anywhere on this path fails it.
    CLogCapture log;
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 7);
    // Puts the driver into the backup state, without which the loop below would not run at all.
    // The queue is then cleared, so that the count further down covers only what the reply to 70
    // adds.
    vessa.BackupToFile("/nonexistent/never-written.xml", 2);
    vessa.ClearRequests();
    CVessaDocument& document = vessa.GetDocument();
    document.HandleReply(Four(70, 0, 0, 0xFFFFFFFFu));
    EXPECT_EQ(document.GetShowControl().GetCount(), 65535u);
    // Three requests for each of 65,535 lists are 196,605, still under the limit of 200,000, so
    // the backup is not stopped yet.
    EXPECT_EQ(vessa.GetRequestCount(), 3u * 65535u);
    // Each list then says it holds 65,535 actions.
    for (std::uint16_t list = 0; list < 2 && vessa.GetState() == CVessa::kBackup; ++list) {
        // Only 3,395 more requests fit. A "Midi" list asks five per action, so 65,535 actions
        // would add 327,675 and the first list already goes over. The loop condition then ends it,
        // and the failure is logged once.
        document.HandleReply(Text(74, list, 0, 0, "Midi"));
        document.HandleReply(Four(77, list, 0, 65535));
    }
    EXPECT_EQ(vessa.GetState(), CVessa::kIdle);
    EXPECT_EQ(vessa.GetStatusText(), "Backup failed");
    const std::vector<std::string> lines = log.Get();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[Vessa/1] The show-control count 4294967295 of Brendix2 at 127.0.0.5 is held to 65535");
    EXPECT_EQ(lines[1], "[Vessa/1] Backup of Brendix2 at 127.0.0.5 stopped: more than 200000 requests");
}
