/*
 * Drives the options part with macros and checks both kinds of answer: a get is answered by one
 * batch with one reply, a set only by notifications to the parent. Ask and Set clear the recording
 * parent before each request, so what it holds afterwards belongs to that request alone. A table
 * of commands, sample values and reports drives the broad round trip. The other tests cover what a
 * table row cannot express: indexes, forward lists, refused ports, odd time values, unknown
 * commands and the entry point of the base class.
 */
#include "OptionsTestSupport.h"

#include "utils/time/DateAndTime.h"

#include <algorithm>

using namespace optionstest;

namespace {

using Strings = std::vector<std::string>;

// One option as the user interface reaches it: the command that reads it,
// the one that sets it, a value other than its default, and what the set
// reports.
struct CommandRow {
    // A row works only if the value differs from the default; otherwise the set changes nothing
    // and sends no report. The round trip checks this before it sets.
    int32_t get;
    int32_t set;
    CArgument value;
    // Written as the parent's Summary prints it, such as N6 or C296. It has to be among the
    // reports of the set but is not the only one, since N4 comes as well.
    std::string report;
};

std::vector<CommandRow> CommandTable()
{
    using A = CArgument;
    // A report does not identify one option: keyboard and scroll monitor both send N0, and both
    // generator values send N135. The generator values take a text in one row and a float in the
    // other, and each must come back with its kind intact.
    return {
        {ECommand::ccGetReleaseTime, ECommand::ccSetReleaseTime, A::CArgumentOfTime(CTime(2.5)), "N6"},
        {ECommand::GetWait, ECommand::SetWait, A::CArgumentOfTime(CTime(0, 1, 0)), "N91"},
        {ECommand::GetDelay, ECommand::SetDelay, A::CArgumentOfTime(CTime(0.25)), "N54"},
        {ECommand::GetFadeIn, ECommand::SetFadeIn, A::CArgumentOfTime(CTime(3.0)), "N26"},
        {ECommand::GetFadeOut, ECommand::SetFadeOut, A::CArgumentOfTime(CTime(4.0)), "N27"},
        {ECommand::ccGetEnableKeyboard, ECommand::ccSetEnableKeyboard, A::CArgumentOfBool(false), "N0"},
        {ECommand::ccGetCheckUpdates, ECommand::ccSetCheckUpdates, A::CArgumentOfBool(false), "N81"},
        {ECommand::ccGetLanguage, ECommand::ccSetLanguage, A::CArgumentOfString("Deutsch"), "N120"},
        {ECommand::ccGetAutoSave, ECommand::ccSetAutoSave, A::CArgumentOfBool(false), "N287"},
        {ECommand::ccGetUdpPort, ECommand::ccSetUdpPort, A::CArgumentOfUnsigned(7100), "N217"},
        {ECommand::ccGetOscPort, ECommand::ccSetOscPort, A::CArgumentOfUnsigned(9000), "N216"},
        {ECommand::ccGetCheckData, ECommand::ccSetCheckData, A::CArgumentOfBool(false), "N138"},
        {ECommand::ccGetLastCheckData, ECommand::ccSetLastCheckData, A::CArgumentOfDate(CDate(2022, 3, 4)), "N140"},
        {ECommand::ccGetTabPlay, ECommand::ccSetTabPlay, A::CArgumentOfUnsigned(3), "N125"},
        {ECommand::ccGetTabColour, ECommand::ccSetTabColour, A::CArgumentOfUnsigned(3), "N123"},
        {ECommand::ccGetTabOptions, ECommand::ccSetTabOptions, A::CArgumentOfUnsigned(3), "N124"},
        {ECommand::ccGetScrollMonitor, ECommand::ccSetScrollMonitor, A::CArgumentOfUnsigned(3), "N0"},
        {ECommand::ccGetActionTaskType, ECommand::ccSetActionTaskType, A::CArgumentOfUnsigned(3), "C296"},
        {ECommand::ccGetPatternType, ECommand::ccSetPatternType, A::CArgumentOfUnsigned(3), "C298"},
        {ECommand::ccGetActionSource, ECommand::ccSetActionSource, A::CArgumentOfUnsigned(3), "C300"},
        {ECommand::ccGetActionTouchScreenType, ECommand::ccSetActionTouchScreenType, A::CArgumentOfUnsigned(3),
         "C302"},
        {ECommand::ccGetClock24Hours, ECommand::ccSetClock24Hours, A::CArgumentOfBool(false), "N159"},
        {ECommand::ccGetScreenSize, ECommand::ccSetScreenSize, A::CArgumentOfUnsigned(5), "N73"},
        {ECommand::ccGetGeneratorAttribute, ECommand::ccSetGeneratorAttribute, A::CArgumentOfUnsigned(27), "N136"},
        {ECommand::ccGetGeneratorValueOn, ECommand::ccSetGeneratorValueOn, A::CArgumentOfString("any kind"), "N135"},
        {ECommand::ccGetGeneratorValueOff, ECommand::ccSetGeneratorValueOff, A::CArgumentOfFloat(0.5f), "N135"},
        {ECommand::ccGetGeneratorOrder, ECommand::ccSetGeneratorOrder, A::CArgumentOfUnsigned(2), "N137"},
        {ECommand::ccGetShowFile, ECommand::ccSetShowFile, A::CArgumentOfString("/shows/b.xml"), "N10"},
        {ECommand::ccGetFanningScalePan, ECommand::ccSetFanningScalePan, A::CArgumentOfFloat(0.75f), "N126"},
        {ECommand::ccGetFanningScaleTilt, ECommand::ccSetFanningScaleTilt, A::CArgumentOfFloat(0.5f), "N127"},
        {ECommand::ccGetLastCheckUpdate, ECommand::ccSetLastCheckUpdate, A::CArgumentOfDate(CDate(2023, 1, 2)),
         "N139"},
        {ECommand::ccGetForwardOsc, ECommand::ccSetForwardOsc, A::CArgumentOfBool(true), "N267"},
        {ECommand::ccGetForwardUdp, ECommand::ccSetForwardUdp, A::CArgumentOfBool(true), "N268"},
        {ECommand::ccGetTrackCursor, ECommand::ccSetTrackCursor, A::CArgumentOfBool(false), "N281"},
        {ECommand::ccGetAudioOutEnabled, ECommand::ccSetAudioOutEnabled, A::CArgumentOfBool(false), "N296"},
    };
}

} // namespace

class OptionsCommandTest : public OptionsTest
{
protected:
    // The value of the one reply a request gets.
    CArgument Ask(int32_t command, int32_t index0 = -1)
    {
        // Batches left from an earlier request would break the count of exactly one below.
        parent.Clear();
        options->HandleMacro(OptionsMacro(command, CArgument(), index0));
        EXPECT_TRUE(parent.notified.empty()) << command;
        // The ASSERT macros cannot be used in a function that returns a value, so a failure is
        // added by hand and the caller goes on with an empty argument.
        if (parent.batches.size() != 1 || parent.batches[0].GetCount() != 1) {
            ADD_FAILURE() << "no single reply to " << command;
            return CArgument();
        }
        const CMacro reply = parent.batches[0].Get(0);
        EXPECT_EQ(reply.GetObjectType(), EObjectType::Options);
        EXPECT_EQ(reply.GetCommand(), command);
        EXPECT_EQ(reply.GetIndex0(), index0);
        return reply.GetValue();
    }
    // Checks only that a set sends no batch. The notifications stay in the parent for the caller,
    // who has to look at them before the next Ask or Set clears them.
    void Set(int32_t command, const CArgument& value, int32_t index0 = -1)
    {
        parent.Clear();
        options->HandleMacro(OptionsMacro(command, value, index0));
        EXPECT_TRUE(parent.batches.empty()) << command;
    }
};

TEST_F(OptionsCommandTest, EveryOptionIsSetAndReadBackByMacro)
{
    for (const CommandRow& row : CommandTable()) {
        COptions& part = Make();
        // Cleared first, so that the flag seen after the set, and the N4 that goes with it, come
        // from this row.
        part.SetModified(false);

        const CArgument before = Ask(row.get);
        EXPECT_FALSE(before == row.value) << row.get << " has the sample as its default";

        Set(row.set, row.value);
        // Copied now because the Ask further down clears the parent.
        const Strings reports = parent.Summary();
        EXPECT_NE(std::find(reports.begin(), reports.end(), row.report), reports.end()) << row.set;
        // N4 reports the modified flag turning on. It is sent here because the flag was off; the
        // forward list test shows that a change made while the flag is already on sends none.
        EXPECT_NE(std::find(reports.begin(), reports.end(), "N4"), reports.end()) << row.set;
        EXPECT_TRUE(part.IsModified()) << row.set;

        EXPECT_TRUE(Ask(row.get) == row.value) << row.get << ": " << Ask(row.get).ToText();

        // The same value again is no change: nothing goes out at all.
        Set(row.set, row.value);
        EXPECT_TRUE(parent.notified.empty()) << row.set;
    }
}

TEST_F(OptionsCommandTest, RepliesCarryTheIndexesOfTheRequest)
{
    Make();
    // Built by hand because Ask sets only the first index. Different numbers, 4 and 2, would show
    // the two being swapped.
    CMacro request = OptionsMacro(ECommand::ccGetColourMixHtp, CArgument(), 4);
    request.SetIndex1(2);
    options->HandleMacro(request);
    ASSERT_EQ(parent.batches.size(), 1u);
    const CMacro reply = parent.batches[0].Get(0);
    EXPECT_EQ(reply.GetIndex0(), 4);
    EXPECT_EQ(reply.GetIndex1(), 2);
    EXPECT_TRUE(reply.GetValue() == CArgument::CArgumentOfBool(true));
}

TEST_F(OptionsCommandTest, ForwardListsByMacro)
{
    COptions& part = Make();
    part.SetModified(false);
    EXPECT_TRUE(Ask(ECommand::ccGetCountForwardOsc) == CArgument::CArgumentOfUnsigned(0));

    Set(ECommand::ccAddForwardOsc, CArgument());
    EXPECT_EQ(parent.Summary(), (Strings{"C555", "N4"}));
    // The report of a changed list carries the new number of entries, here 1.
    EXPECT_TRUE(parent.notified[0].GetValue() == CArgument::CArgumentOfUnsigned(1));
    Set(ECommand::ccAddForwardOsc, CArgument());
    EXPECT_TRUE(Ask(ECommand::ccGetCountForwardOsc) == CArgument::CArgumentOfUnsigned(2));

    CIpAddress address;
    address.Parse("127.0.0.1:9001");
    Set(ECommand::ccSetAddressForwardOsc, CArgument::CArgumentOfIpAddress(address), 1);
    // An address change leaves the count alone, so C555 is not sent, and N4 is missing because the
    // adds above already turned the flag on.
    ASSERT_EQ(parent.Summary(), Strings{"C560"});
    EXPECT_EQ(parent.notified[0].GetIndex0(), 1);
    EXPECT_EQ(FormatIpv4WithPort(Ask(ECommand::ccGetAddressForwardOsc, 1).GetIpAddress()), "127.0.0.1:9001");

    // An entry the list does not have reads as the empty address and keeps its index.
    for (int32_t index : {2, 5, -1}) {
        // Two entries exist, so 2 is the first index past the end, and -1 is what a request
        // without an index carries. Ask also checks that the reply repeats the index.
        const CArgument entry = Ask(ECommand::ccGetAddressForwardOsc, index);
        EXPECT_EQ(entry.GetKind(), ArgumentKind::IpAddress);
        EXPECT_EQ(FormatIpv4WithPort(entry.GetIpAddress()), "0.0.0.0:0") << index;
    }
    // With the flag off, the three requests below can be seen to change nothing: neither a set nor
    // a remove at a missing index touches the list.
    part.SetModified(false);
    Set(ECommand::ccSetAddressForwardOsc, CArgument::CArgumentOfIpAddress(address), 5);
    Set(ECommand::ccRemoveForwardOsc, CArgument(), 5);
    Set(ECommand::ccRemoveForwardOsc, CArgument(), -1);
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_FALSE(part.IsModified());

    // Removing entry 0 moves the later one down, so the address set at index 1 is now read at
    // index 0. N4 is back because the flag was cleared above.
    Set(ECommand::ccRemoveForwardOsc, CArgument(), 0);
    EXPECT_EQ(parent.Summary(), (Strings{"C555", "N4"}));
    EXPECT_EQ(FormatIpv4WithPort(Ask(ECommand::ccGetAddressForwardOsc, 0).GetIpAddress()), "127.0.0.1:9001");

    Set(ECommand::ccAddForwardUdp, CArgument());
    Set(ECommand::ccSetAddressForwardUdp, CArgument::CArgumentOfIpAddress(address), 0);
    // The flag has been on since the removal from the OSC list, so the address report comes alone.
    EXPECT_EQ(parent.Summary(), Strings{"C567"});
    EXPECT_TRUE(Ask(ECommand::ccGetCountForwardUdp) == CArgument::CArgumentOfUnsigned(1));
    EXPECT_EQ(FormatIpv4WithPort(Ask(ECommand::ccGetAddressForwardUdp, 0).GetIpAddress()), "127.0.0.1:9001");
    Set(ECommand::ccRemoveForwardUdp, CArgument(), 0);
    EXPECT_EQ(parent.Summary(), Strings{"C562"});
}

TEST_F(OptionsCommandTest, APortBeyondSixteenBitsIsRefused)
{
    COptions& part = Make();
    part.SetModified(false);
    // Cut to 16 bits, 70000 would become port 4464 and 65536 would become port 0. The value has to
    // be checked at full width and the old port kept.
    Set(ECommand::ccSetUdpPort, CArgument::CArgumentOfUnsigned(70000));
    Set(ECommand::ccSetOscPort, CArgument::CArgumentOfUnsigned(65536));
    EXPECT_TRUE(parent.notified.empty());
    EXPECT_EQ(part.GetUdpPort(), 7000);
    EXPECT_EQ(part.GetOscPort(), 8000);
    EXPECT_TRUE(LoggedContaining("70000"));

    // The largest number that fits in sixteen bits is still accepted.
    Set(ECommand::ccSetUdpPort, CArgument::CArgumentOfUnsigned(65535));
    EXPECT_EQ(part.GetUdpPort(), 65535);
}

TEST_F(OptionsCommandTest, TimesAreTakenAsClockTimesAndNeverNegative)
{
    COptions& part = Make();
    // Only the time of day is used; the date that comes with it is dropped.
    Set(ECommand::ccSetReleaseTime,
        CArgument::CArgumentOfDateAndTime(CDateAndTime(CDate(2020, 1, 2), CTime(3, 4, 5))));
    EXPECT_TRUE(part.GetReleaseTime().Equals(CTime(3, 4, 5)));

    // A negative time becomes zero. The sign is checked apart from Equals, so that a zero still
    // marked negative is noticed.
    Set(ECommand::ccSetReleaseTime, CArgument::CArgumentOfTime(CTime(-2.0)));
    EXPECT_TRUE(part.GetReleaseTime().Equals(CTime()));
    EXPECT_TRUE(part.GetReleaseTime().IsPositive());
}

TEST_F(OptionsCommandTest, CommandsOutsideTheTableGetNoAnswer)
{
    COptions& part = Make();
    part.SetModified(false);
    // Both channels have to stay silent for each of these numbers, and the modified flag must stay
    // off after all of them.
    for (int32_t command : {236, 607, 0, 222, 226, 307, 9999, -1}) {
        parent.Clear();
        options->HandleMacro(OptionsMacro(command, CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN)));
        EXPECT_TRUE(parent.notified.empty()) << command;
        EXPECT_TRUE(parent.batches.empty()) << command;
    }
    EXPECT_FALSE(part.IsModified());
}

TEST_F(OptionsCommandTest, OnMacroIsTheHandler)
{
    Make();
    // The call goes through the base class, so this covers the path from OnMacro to the same
    // handling that HandleMacro gives.
    CEnginePart& asPart = *options;
    asPart.OnMacro(OptionsMacro(ECommand::ccGetScreenSize));
    ASSERT_EQ(parent.batches.size(), 1u);
    // Nothing has been set, so 8 is the default screen size.
    EXPECT_TRUE(parent.batches[0].Get(0).GetValue() == CArgument::CArgumentOfUnsigned(8));
}
