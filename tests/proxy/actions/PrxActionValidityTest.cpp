// The checks the action editor reads to mark a setting as invalid: the
// trigger against the actionlist's source, the list's identifier, and a
// task's identifier and argument 1 by its kind.
#include "ActionProxyRig.h"

#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/midi/MidiKey.h"
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

using namespace actionproxytest;

namespace {

// Sets a list, an action or a task to a given state through engine answers and asks the proxy
// whether one setting is valid. The answer depends on several stored values at once: a trigger on
// its list's source, an argument on the task's kind, feature and function. The mirror keeps its
// values between the rows of a table, so each row sends all the values its check reads. Most rows
// come in pairs on both sides of a limit.
constexpr std::array<std::int32_t, 5> kList0 = {0, -1, -1, -1, -1};
constexpr std::array<std::int32_t, 5> kAction0 = {0, 0, -1, -1, -1};
constexpr std::array<std::int32_t, 5> kTask0 = {0, 0, 0, -1, -1};

// Takes the address as one number whose highest byte is its first part. The tables use this to
// vary that part: 0x0A000001 starts with 0x0A, 0x00000001 with 0.
CArgument Ip(std::uint32_t hostOrder)
{
    return CArgument::CArgumentOfIpAddress(IpOf(hostOrder));
}

class PrxActionValidityTest : public ::testing::Test
{
protected:
    PrxActionValidityTest() { rig.Mirror({{1}}); }

    CPrxActionlist& List() { return rig.List(0); }
    CPrxAction& Action() { return rig.Action(0, 0); }
    // Shares its name with the setter below: without arguments it returns the mirrored task, with
    // four it sends the task's state.
    CPrxActionTask& Task() { return *rig.Action(0, 0).GetTask(0); }

    void Source(std::uint32_t kind) { rig.Answer(EObjectType::Actionlist, ECommand::ccGetSource, kList0, U(kind)); }
    // Sends the four values that the argument check reads. A null feature is sent as 0, for kinds
    // whose rows do not depend on one.
    void Task(std::uint32_t kind, const char* feature, std::uint32_t function, const CArgument& argument1)
    {
        rig.Answer(EObjectType::ActionTask, ECommand::ccGetType, kTask0, U(kind));
        rig.Answer(EObjectType::ActionTask, ECommand::ccGetFeature, kTask0,
                   U(static_cast<std::uint32_t>(feature ? ActionTaskFeatureFromName(feature) : 0)));
        rig.Answer(EObjectType::ActionTask, ECommand::GetFunction, kTask0, U(function));
        rig.Answer(EObjectType::ActionTask, ECommand::ccGetArgument1, kTask0, argument1);
    }

    ActionProxyRig rig;
};

// For source 6 a Channel trigger must lie in 1 to 8 and a Binary one in 0 to 255, while a String
// trigger is not checked. For source 8 a String trigger needs a leading slash, so "/go" passes and
// "go" does not.
TEST_F(PrxActionValidityTest, TriggersAreCheckedAgainstGpiAndOscLists)
{
    struct Case
    {
        std::uint32_t source;
        std::uint32_t type;
        CArgument value;
        bool valid;
    };
    const Case cases[] = {
        {6, TriggerType::Channel, U(1), true},    {6, TriggerType::Channel, U(8), true},
        {6, TriggerType::Channel, U(0), false},   {6, TriggerType::Channel, U(9), false},
        {6, TriggerType::Binary, U(0), true},     {6, TriggerType::Binary, U(255), true},
        {6, TriggerType::Binary, U(256), false},  {6, TriggerType::String, U(999), true},
        {8, TriggerType::String, S("/go"), true}, {8, TriggerType::String, S("go"), false},
        {8, TriggerType::String, S(""), false},   {7, TriggerType::String, S(""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.type) + " " + c.value.ToText());
        Source(c.source);
        rig.Answer(EObjectType::Action, ECommand::ccGetTriggerType, kAction0, U(c.type));
        rig.Answer(EObjectType::Action, ECommand::GetValue, kAction0, c.value);
        EXPECT_EQ(Action().IsTriggerValid(), c.valid);
    }
    // A cue's action is always valid.
    CTestCue cue(nullptr, 0, 0);
    cue.action.Receive(Macro(EObjectType::CueAction, ECommand::GetValue, {0, 0, -1, -1, -1}, S("")));
    EXPECT_TRUE(cue.action.IsTriggerValid());
}

// The same identifier can be right for one source and wrong for another. Source 3 takes 0 and 1,
// source 2 goes up to 255, and sources 1 and 6 want an IP address whose first byte is not 0.
// Source 7 is not limited, as 9999 shows.
TEST_F(PrxActionValidityTest, ListIdentifiersAreCheckedBySourceKind)
{
    struct Case
    {
        std::uint32_t source;
        CArgument identifier;
        bool valid;
    };
    const Case cases[] = {
        {3, U(0), true},   {3, U(1), true},      {3, U(2), false},
        {2, U(255), true}, {2, U(256), false},   {1, Ip(0x0A000001u), true},
        {1, Ip(0x00000001u), false},             {6, Ip(0xC0A80001u), true},
        {6, Ip(0x00A80001u), false},             {7, U(9999), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " " + c.identifier.ToText());
        Source(c.source);
        rig.Answer(EObjectType::Actionlist, ECommand::ccGetIdentifier, kList0, c.identifier);
        EXPECT_EQ(List().IsIdentifierValid(), c.valid);
    }
}

// Kinds 0, 3, 4 and 14 want an IP address with a first byte other than 0: 0x01000000 passes
// although the rest is 0, and 0x00FFFFFF fails although the rest is set. Kind 2 takes 0 or 1, and
// kind 19 accepts 77 because it has no check.
TEST_F(PrxActionValidityTest, TaskIdentifiersAreCheckedByKind)
{
    struct Case
    {
        std::uint32_t kind;
        CArgument identifier;
        bool valid;
    };
    const Case cases[] = {
        {0, Ip(0x0A000001u), true},  {0, Ip(0x000A0001u), false}, {3, Ip(0x7F000001u), true},
        {3, Ip(0x00000000u), false}, {4, Ip(0x00FFFFFFu), false}, {14, Ip(0x01000000u), true},
        {2, U(0), true},             {2, U(1), true},             {2, U(2), false},
        {19, U(77), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.identifier.ToText());
        rig.Answer(EObjectType::ActionTask, ECommand::ccGetType, kTask0, U(c.kind));
        rig.Answer(EObjectType::ActionTask, ECommand::ccGetIdentifier, kTask0, c.identifier);
        EXPECT_EQ(Task().IsIdentifierValid(), c.valid);
    }
}

// The feature decides whether a number is checked at all. For kind 6, Toggle rejects 0 and 513, as
// its range is 1 to 512, while Clear accepts 0. For kind 31 both wheel features stop at 14, but
// Set lets 99 through.
TEST_F(PrxActionValidityTest, TaskArgumentsAreCheckedByKindFeatureAndFunction)
{
    struct Case
    {
        std::uint32_t kind;
        const char* feature;
        std::uint32_t function;
        CArgument argument;
        bool valid;
    };
    // Universes count from 0 and channels from 1, so (0, 1) and (69, 512) are the outer valid
    // corners. The channel needs 16 bits, because 513 must arrive unshortened to be rejected.
    auto dmx = [](int universe, int channel) {
        return CArgument::CArgumentOfDmxAddress(
            CFixtureAddress(static_cast<std::uint8_t>(universe), static_cast<std::uint16_t>(channel)));
    };
    // Varies the message alone and keeps the other two parts fixed. Messages 8 and 15 pass and 7
    // fails.
    auto midi = [](std::uint32_t message) { return CArgument::CArgumentOfMidiAddress(CMidiKey(message, 0, 1)); };
    const Case cases[] = {
        {0, "Binary", 0, S("10101010"), true},
        {0, "Binary", 0, S("1010101"), false},
        {0, "Binary", 1, S("1"), true}, // only under Set
        {0, "Port", 0, U(1), true},
        {0, "Port", 0, U(8), true},
        {0, "Port", 0, U(9), false},
        {0, "Port", 0, U(0), false},
        {1, nullptr, 0, dmx(0, 1), true},
        {1, nullptr, 0, dmx(69, 512), true},
        {1, nullptr, 0, dmx(70, 1), false},
        {1, nullptr, 0, dmx(0, 0), false},
        {1, nullptr, 0, dmx(0, 513), false},
        {2, nullptr, 0, midi(8), true},
        {2, nullptr, 0, midi(15), true},
        {2, nullptr, 0, midi(7), false},
        {3, nullptr, 0, S("/cue/1"), true},
        {3, nullptr, 0, S("cue"), false},
        {6, "Set", 0, U(512), true},
        {6, "Toggle", 0, U(0), false},
        {6, "Toggle", 0, U(513), false},
        {6, "Clear", 0, U(0), true},
        {11, "Jump", 0, U(1024), true},
        {12, "Jump", 0, U(1025), false},
        {12, "Release", 0, U(0), true},
        {14, nullptr, 0, U(6), true},
        {14, nullptr, 0, U(7), false},
        {26, "Page", 0, U(32), true},
        {27, "Page", 0, U(33), false},
        {27, "Page", 0, U(0), false},
        {31, "Wheel", 0, U(14), true},
        {31, "Wheel Offset", 0, U(15), false},
        {31, "Set", 0, U(99), true},
        {19, "Clear", 0, U(0), true},
    };
    for (const Case& c : cases) {
        // The dash replaces a missing feature, since a null pointer must not be appended to a
        // std::string.
        SCOPED_TRACE(std::to_string(c.kind) + " " + (c.feature ? c.feature : "-") + " " + c.argument.ToText());
        Task(c.kind, c.feature, c.function, c.argument);
        EXPECT_EQ(Task().IsArgument1Valid(), c.valid);
    }
}

} // namespace
