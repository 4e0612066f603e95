// The controller tasks (outputs, LEDs, serial port, inputs) against
// connected controllers that record every request as the bytes it travels
// as; headers and payloads are checked against python3's struct.pack.
#include "ActionRig.h"
#include "../vessa/FakeVessaLink.h"
#include "engine/actions/ActionTaskGpi.h"
#include "engine/actions/ActionTaskGpo.h"
#include "engine/actions/ActionTaskLed.h"
#include "engine/actions/ActionTaskSerialPort.h"
#include "support/RunCommand.h"
#include "utils/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace actiontest;
using vessatest::FakeVessaLink;

namespace {

// Two lower-case digits per byte, the same form as Python's bytes.hex(), so that both sides
// compare as plain strings. The buffer holds the two digits and the closing zero.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char pair[3];
    for (uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// One line of hex per python expression of bytes.
std::vector<std::string> Python(const std::vector<std::string>& expressions)
{
    // The whole list goes into one script, so Python starts once per call and line i of the output
    // belongs to expression i. The script stands between double quotes on the command line, so the
    // expressions may use only single quotes.
    std::string script = "import struct\nfor b in [";
    for (const std::string& expression : expressions)
        script += expression + ",";
    script += "]:\n    print(b.hex())\n";
    std::string output;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed run is recorded
    // here and the lines are returned as they are. Callers that index by case check the count
    // first.
    EXPECT_TRUE(RunCommand("/usr/bin/python3 -c \"" + script + "\"", &output));
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Nine bytes: command, index and two zeros as big-endian 16-bit numbers, then the payload length
// in one byte. Header(168, 2, 4) gives 00a8 0002 0000 0000 04. The payload is added by the caller,
// and struct.pack refuses a length above 255.
std::string Header(int command, int index, int length)
{
    return "struct.pack('>HHHHB', " + std::to_string(command) + ", " + std::to_string(index) + ", 0, 0, " +
           std::to_string(length) + ")";
}

// Each test adds a task for one controller's address, runs it through the shared action or
// directly, and compares what the link recorded with the bytes Python packs. The link stands in
// for the controller manager, so the tasks' own code decides what is sent.
class ControllerTasks : public ::testing::Test
{
protected:
    ControllerTasks()
    {
        controllers.Connect("10.0.0.1", 1); // outputs and serial port
        controllers.Connect("10.0.0.2", 2); // LEDs
        controllers.Connect("10.0.0.3", 9); // serial port, no outputs
        controllers.Connect("10.0.0.4", 4); // no task at all
        rig.Relink([this](CActionLinks& links) { links.controllers = &controllers; });
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
    }
    ~ControllerTasks() override { rig.manager.Clear(); }

    CActionTask* Task(std::int32_t kind, const char* address)
    {
        CActionTask* task = action->AddTask(kind, -1, true);
        // The address alone decides which controller the task reaches, so a test can move a task
        // to another model by changing its identifier.
        task->SetIdentifier(CArgument::CArgumentOfIpAddress(FakeVessaLink::Address(address)));
        return task;
    }
    // Taking the bytes also empties the record, so each call shows only what was sent since the
    // last one, and an empty result means that nothing was sent.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> hex;
        for (const auto& bytes : controllers.TakeBytes())
            hex.push_back(Hex(bytes));
        return hex;
    }

    // Declared before the rig, whose links keep a pointer to it, so that it is destroyed after the
    // rig.
    FakeVessaLink controllers;
    ActionRig rig;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
};

TEST_F(ControllerTasks, OutputsSetToggleAndPatternsAsTheControllerReadsThem)
{
    CActionTask* gpo = Task(CActionTaskGpo::kKind, "10.0.0.1");
    struct Case
    {
        std::int32_t feature;
        std::int32_t function;
        CArgument argument1;
        CArgument argument2;
        CArgument value;
        const char* python; // empty: nothing is sent
    };
    const auto u = [](uint32_t n) { return CArgument::CArgumentOfUnsigned(n); };
    const auto f = [](float x) { return CArgument::CArgumentOfFloat(x); };
    const auto s = [](const char* t) { return CArgument::CArgumentOfString(t); };
    // Output 3 travels as index 2, since the controller counts from zero. The header is big-endian
    // but the state is a little-endian 32-bit number.
    const std::string on3 = Header(168, 2, 4) + "+struct.pack('<I', 1)";
    const std::string off3 = Header(168, 2, 4) + "+struct.pack('<I', 0)";
    // Under Control 0.5 switches on and 0.49 off, and InvertedControl turns this round. An
    // Unsigned 256 as the state counts as off, and output 0 sends nothing. A pattern needs eight
    // characters and is sent last character first: "1x000001" becomes 1,0,0,0,0,0,2,1, where the 2
    // stands for the x. Toggle has no effect on patterns.
    const std::vector<Case> cases = {
        {61, TaskFunction::Set, u(3), CArgument::CArgumentOfBool(true), {}, "on3"},
        {61, TaskFunction::Set, u(3), u(256), {}, "off3"},
        {61, TaskFunction::Control, u(3), {}, f(0.5f), "on3"},
        {61, TaskFunction::Control, u(3), {}, f(0.49f), "off3"},
        {61, TaskFunction::InvertedControl, u(3), {}, f(1.0f), "off3"},
        {61, TaskFunction::Control, u(3), {}, u(1), "on3"},
        {61, TaskFunction::Toggle, u(3), {}, {}, "toggle"},
        {61, TaskFunction::Set, u(0), CArgument::CArgumentOfBool(true), {}, ""},
        {60, TaskFunction::Set, s("10000001"), {}, {}, "p1"},
        {60, TaskFunction::Control, {}, {}, s("1x000001"), "p2"},
        {60, TaskFunction::Set, s("1000000"), {}, {}, ""},
        {60, TaskFunction::Toggle, s("10000001"), {}, {}, ""},
    };
    // The order must match the names in lookUp, which finds a line by its position.
    const std::vector<std::string> expected =
        Python({on3, off3, Header(170, 2, 0), Header(169, 0, 8) + "+bytes([1,0,0,0,0,0,0,1])",
                Header(169, 0, 8) + "+bytes([1,0,0,0,0,0,2,1])"});
    ASSERT_EQ(expected.size(), 5u);
    const auto lookUp = [&](const std::string& name) -> std::vector<std::string> {
        if (name.empty())
            return {};
        const char* names[] = {"on3", "off3", "toggle", "p1", "p2"};
        for (size_t i = 0; i < 5; ++i)
            if (name == names[i])
                return {expected[i]};
        // No hex text equals "?", so a misspelt name fails its case instead of passing as "nothing
        // is sent".
        return {"?"};
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The feature comes first because it decides which functions are allowed, and the
        // arguments come last because a change of function resets them.
        gpo->SetFeature(c.feature);
        gpo->SetFunction(c.function);
        ASSERT_EQ(gpo->GetFunction(), c.function) << i;
        // A case without an argument leaves in place whatever the reset or an earlier case put
        // there.
        if (c.argument1.GetKind() != ArgumentKind::Unknown)
            gpo->SetArgument1(c.argument1);
        if (c.argument2.GetKind() != ArgumentKind::Unknown)
            gpo->SetArgument2(c.argument2);
        action->Execute(c.value, 0);
        EXPECT_EQ(Sent(), lookUp(c.python)) << "case " << i;
    }

    // Only the Pindle1 has outputs.
    gpo->SetFeature(61);
    gpo->SetFunction(TaskFunction::Set);
    gpo->SetArgument1(u(1));
    gpo->SetArgument2(CArgument::CArgumentOfBool(true));
    // The first two addresses are connected models without outputs; the last was never connected,
    // so the task finds no controller there.
    for (const char* other : {"10.0.0.2", "10.0.0.3", "10.0.0.9"}) {
        gpo->SetIdentifier(CArgument::CArgumentOfIpAddress(FakeVessaLink::Address(other)));
        action->Execute({}, 0);
        EXPECT_TRUE(Sent().empty()) << other;
    }
}

TEST_F(ControllerTasks, APulseSwitchesItsOutputOffAfterItsTimeAndOutputNineStaysOn)
{
    auto* gpo = static_cast<CActionTaskGpo*>(Task(CActionTaskGpo::kKind, "10.0.0.1"));
    gpo->SetFeature(61);
    gpo->SetFunction(CActionTaskGpo::kPulse);
    // Choosing the pulse function must have reset argument 2 to a time, which is then the length
    // of the pulse.
    ASSERT_EQ(gpo->GetArgument2().GetKind(), ArgumentKind::Time);
    const std::vector<std::string> expected = Python({Header(168, 2, 4) + "+struct.pack('<I', 1)",
                                                      Header(168, 2, 4) + "+struct.pack('<I', 0)",
                                                      Header(168, 8, 4) + "+struct.pack('<I', 1)"});
    gpo->SetArgument1(CArgument::CArgumentOfUnsigned(3));
    gpo->SetArgument2(CArgument::CArgumentOfTime(CTime(0, 0, 2)));
    action->Execute({}, 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{expected[0]}));
    // 79 ticks of 0.025 s make 1.975 s, one tick short of the two seconds.
    for (int tick = 0; tick < 79; ++tick)
        gpo->Tick(0.025);
    EXPECT_TRUE(Sent().empty()) << "still on after 1.975 s";
    // Off at 2 s, give or take the rounding of the float timer: one tick.
    gpo->Tick(0.025);
    std::vector<std::string> off = Sent();
    if (off.empty()) {
        gpo->Tick(0.025);
        off = Sent();
    }
    EXPECT_EQ(off, (std::vector<std::string>{expected[1]}));
    // Another 2.5 s, longer than the pulse itself, would show a timer that had started again or
    // sent its request twice.
    for (int tick = 0; tick < 100; ++tick)
        gpo->Tick(0.025);
    EXPECT_TRUE(Sent().empty()) << "switched off once";

    // Output 9 travels as index 8. It is switched on like the others, but the 200 ticks below, 5 s
    // in all, must bring no request to switch it off.
    gpo->SetArgument1(CArgument::CArgumentOfUnsigned(9));
    gpo->SetArgument2(CArgument::CArgumentOfTime(CTime(0, 0, 2)));
    action->Execute({}, 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{expected[2]}));
    for (int tick = 0; tick < 200; ++tick)
        gpo->Tick(0.025);
    EXPECT_TRUE(Sent().empty()) << "output 9 has no timer";
    // A negative timer means that no pulse is running, so at the end all of them must be below
    // zero.
    for (size_t i = 0; i < CActionTaskGpo::kTimerCount; ++i)
        EXPECT_LT(gpo->GetTimer(i), 0.0f) << i;
}

TEST_F(ControllerTasks, APulseEndsThroughTheManagersTickAfterItsListHasGoneDark)
{
    const std::vector<std::string> expected =
        Python({Header(168, 2, 4) + "+struct.pack('<I', 1)", Header(168, 2, 4) + "+struct.pack('<I', 0)"});
    // The list has ticked without the task; the task comes afterwards.
    for (int tick = 0; tick < 4; ++tick)
        rig.manager.Tick(0.025);
    auto* gpo = static_cast<CActionTaskGpo*>(Task(CActionTaskGpo::kKind, "10.0.0.1"));
    gpo->SetFeature(61);
    gpo->SetFunction(CActionTaskGpo::kPulse);
    gpo->SetArgument1(CArgument::CArgumentOfUnsigned(3));
    gpo->SetArgument2(CArgument::CArgumentOfTime(CTime(0, 0, 1)));
    struct Case
    {
        const char* name;
        std::function<void()> start;
    };
    // Calling Run on the task passes by the action, so its list is never lit; Execute lights it.
    // The pulse must end the same way in both cases, so the manager has to tick tasks in dark
    // lists too.
    const Case cases[] = {
        {"the task run alone, the list staying dark", [gpo] { gpo->Run({}, 0); }},
        {"the action run, lighting its list for half a second", [this] { action->Execute({}, 0); }},
    };
    // Both cases share one task. The second starts only after the first has sent its off request,
    // so it begins with no pulse running.
    for (const Case& c : cases) {
        c.start();
        EXPECT_EQ(Sent(), (std::vector<std::string>{expected[0]})) << c.name;
        // 38 ticks make 0.95 s. A list lit for half a second has gone dark by then, while the
        // pulse of one second is still running.
        for (int tick = 0; tick < 38; ++tick)
            rig.manager.Tick(0.025);
        EXPECT_FALSE(list->GetActive()) << c.name;
        EXPECT_TRUE(Sent().empty()) << c.name << ": still on after 0.95 s";
        // Four more ticks reach 1.05 s, which leaves room for rounding in the timer, and still
        // exactly one off request may arrive.
        for (int tick = 0; tick < 4; ++tick)
            rig.manager.Tick(0.025);
        EXPECT_EQ(Sent(), (std::vector<std::string>{expected[1]})) << c.name << ": off at 1 s";
    }
}

TEST_F(ControllerTasks, LedLevelsAreLittleEndianFloatsAtIndexesFromZero)
{
    CActionTask* led = Task(CActionTaskLed::kKind, "10.0.0.2");
    struct Case
    {
        std::int32_t function;
        uint32_t number;
        CArgument value;
        const char* python;
    };
    CArgument percentage = CArgument::CArgumentOfKind(ArgumentKind::Percentage);
    percentage.SetFloat(0.25f);
    // LED numbers travel one lower, so 4 becomes index 3, while number 0 is sent as 255. The value
    // becomes a level from 0 to 1: Unsigned 51 is 51/255, or 0.2, and play states 1 and 3 give 0.6
    // and 0.2. Floats outside the range stop at its ends. NaN compares false with both ends, so
    // limiting by comparison alone could let it through; it must come out as 0.
    const Case cases[] = {
        {TaskFunction::Set, 1, percentage, "struct.pack('>HHHHB',168,0,0,0,4)+struct.pack('<f',0.25)"},
        {TaskFunction::Set, 0, percentage, "struct.pack('>HHHHB',168,255,0,0,4)+struct.pack('<f',0.25)"},
        {TaskFunction::Control, 4, CArgument::CArgumentOfUnsigned(51), "struct.pack('>HHHHB',168,3,0,0,4)+struct.pack('<f',51/255)"},
        {TaskFunction::Control, 2, CArgument::CArgumentOfBool(true), "struct.pack('>HHHHB',168,1,0,0,4)+struct.pack('<f',1)"},
        {TaskFunction::Control, 2, CArgument::CArgumentOfPlayState(1), "struct.pack('>HHHHB',168,1,0,0,4)+struct.pack('<f',0.6)"},
        {TaskFunction::Control, 2, CArgument::CArgumentOfPlayState(3), "struct.pack('>HHHHB',168,1,0,0,4)+struct.pack('<f',0.2)"},
        {TaskFunction::Control, 2, CArgument::CArgumentOfFloat(7.0f), "struct.pack('>HHHHB',168,1,0,0,4)+struct.pack('<f',1)"},
        {TaskFunction::Control, 2, CArgument::CArgumentOfFloat(-2.0f), "struct.pack('>HHHHB',168,1,0,0,4)+struct.pack('<f',0)"},
        {TaskFunction::Control, 2, CArgument::CArgumentOfFloat(std::nanf("")), "struct.pack('>HHHHB',168,1,0,0,4)+struct.pack('<f',0)"},
    };
    std::vector<std::string> expressions;
    for (const Case& c : cases)
        expressions.push_back(c.python);
    const std::vector<std::string> expected = Python(expressions);
    ASSERT_EQ(expected.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        led->SetFunction(c.function);
        led->SetArgument1(CArgument::CArgumentOfUnsigned(c.number));
        // Under Set the level comes from argument 2, under Control from the value the action is
        // run with. It is set after the function, whose change would reset it.
        if (c.function == TaskFunction::Set)
            led->SetArgument2(c.value);
        action->Execute(c.value, 0);
        EXPECT_EQ(Sent(), (std::vector<std::string>{expected[i]})) << "case " << i;
    }
    led->SetIdentifier(CArgument::CArgumentOfIpAddress(FakeVessaLink::Address("10.0.0.1")));
    action->Execute(CArgument::CArgumentOfBool(true), 0);
    EXPECT_TRUE(Sent().empty()) << "a Pindle1 has no LEDs";
}

TEST_F(ControllerTasks, SerialLinesKeepTheirLineEndAndAreReported)
{
    CActionTask* serial = Task(CActionTaskSerialPort::kKind, "10.0.0.3");
    const std::string long300(300, 'a');
    // 246 single bytes put the first two-byte character at bytes 247 and 248, so that a plain cut
    // would send half of it.
    std::string cutInUtf8(246, 'b');
    cutInUtf8 += "\xC3\xA9\xC3\xA9"; // the cut at 247 falls inside the first
    struct Case
    {
        std::string text;
        std::string sentLine;
    };
    // An empty text still sends its line end. A long one is cut to 247 bytes, which with the two
    // of the line end makes 249 and fits the header's length byte. Where the cut would split a
    // character, the whole character goes and 246 bytes remain.
    const Case cases[] = {
        {"PLAY 1", "PLAY 1"},
        {"", ""},
        {long300, std::string(247, 'a')},
        {cutInUtf8, std::string(246, 'b')},
    };
    std::vector<std::string> expressions;
    // The length counts the carriage return and line feed, so "PLAY 1" gives 8. The backslashes
    // are doubled twice, once for C++ and once for the quoted command line, so that Python reads
    // \r\n as escapes.
    for (const Case& c : cases)
        expressions.push_back(Header(224, 0, static_cast<int>(c.sentLine.size() + 2)) + "+b'" + c.sentLine +
                              "\\\\r\\\\n'");
    const std::vector<std::string> expected = Python(expressions);
    ASSERT_EQ(expected.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        serial->SetArgument1(CArgument::CArgumentOfString(cases[i].text));
        action->Execute({}, 0);
        EXPECT_EQ(Sent(), (std::vector<std::string>{expected[i]})) << "case " << i;
        // The reports are not emptied between cases, so each line sent must add exactly one. A
        // report carries the line as it was cut, without the line end.
        ASSERT_EQ(controllers.reports.size(), i + 1);
        EXPECT_EQ(controllers.reports.back().line, cases[i].sentLine);
        EXPECT_TRUE(controllers.reports.back().address.Equals(FakeVessaLink::Address("10.0.0.3")));
    }
    serial->SetIdentifier(CArgument::CArgumentOfIpAddress(FakeVessaLink::Address("10.0.0.2")));
    action->Execute({}, 0);
    EXPECT_TRUE(Sent().empty()) << "a Vandro has no serial port";
}

TEST_F(ControllerTasks, InputsAreRaisedAgainAtTheTasksDepth)
{
    CActionTask* gpi = Task(CActionTaskGpi::kKind, "10.0.0.2");
    ASSERT_EQ(gpi->GetFeature(), CActionTaskGpi::kFeatureRefresh);
    // Run is called directly so that the test chooses the depth; the inputs must be raised with
    // that same 3 and not start again from 0.
    gpi->Run(CArgument(), 3);
    ASSERT_EQ(controllers.raised.size(), 1u);
    EXPECT_EQ(controllers.raised[0].depth, 3);
    EXPECT_TRUE(controllers.raised[0].address.Equals(FakeVessaLink::Address("10.0.0.2")));
    gpi->SetIdentifier(CArgument::CArgumentOfIpAddress(FakeVessaLink::Address("10.0.0.4")));
    gpi->Run(CArgument(), 0);
    // The count stays at the one from the first run, since the raised inputs are never emptied in
    // this test.
    EXPECT_EQ(controllers.raised.size(), 1u) << "a model without inputs for show control";
    rig.Relink([](CActionLinks& links) { links.controllers = nullptr; });
    // Back to the address that worked at the start, so that the absent manager is the only reason
    // left for nothing being raised.
    gpi->SetIdentifier(CArgument::CArgumentOfIpAddress(FakeVessaLink::Address("10.0.0.2")));
    gpi->Run(CArgument(), 0);
    EXPECT_EQ(controllers.raised.size(), 1u) << "no controller manager";
}

} // namespace
