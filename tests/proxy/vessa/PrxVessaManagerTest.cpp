// The controller mirrors against a part that records what the hub posts:
// the refresh each notice asks for, the answers stored and told only on a
// change, the list following the engine's count from the front, the
// lookups, the serial histories, the recording size and the select-all set.
#include "../ProxyTestSupport.h"
#include "proxy/WatchSet.h"
#include "proxy/vessa/PrxRecordingCapacity.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"
#include "utils/time/Timecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using proxytest::CountingObserver;
using proxytest::CRecordingPart;
using proxytest::MakeMacro;

namespace {

// Actionlist source kinds as the models serve them.
constexpr std::int32_t kDmxIn = 1;
constexpr std::int32_t kSerialIn = 9;

// Builds an address from dotted text. The port is set after the parse, so the argument decides it;
// without one it is 0, which suits the lookups and the master checks.
CIpAddress Address(const char* text, std::uint16_t port = 0)
{
    CIpAddress address;
    address.Parse(text);
    address.SetPort(port);
    return address;
}

// "type command index0 index1" of a posted macro, with "@a.b.c.d:port" when
// it names an address.
std::string Line(const CMacro& macro)
{
    std::string line = std::to_string(macro.GetObjectType()) + " " + std::to_string(macro.GetCommand()) + " " +
                       std::to_string(macro.GetIndex0()) + " " + std::to_string(macro.GetIndex1());
    const CIpAddress& address = macro.GetAddress();
    if (address.GetHostOrder() != 0) {
        const std::uint32_t a = address.GetHostOrder();
        line += " @" + std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." +
                std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255) + ":" +
                std::to_string(address.GetPort());
    }
    return line;
}

// Puts a real hub and engine around a recording part. Answers and notices go straight into the
// list through Receive(), while the requests the mirrors post travel through the engine's inbox to
// the part, which keeps them as the text Line() makes. A test thus feeds one side and compares the
// strings on the other.
class VessaMirrors : public ::testing::Test
{
protected:
    VessaMirrors()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  // Every other slot stays empty, so the recording part is the only receiver these
                  // tests provide.
                  if (slot != EPartSlot::VessaManager)
                      return made;
                  part = new CRecordingPart(&owner, EObjectType::VessaManager, Line);
                  made.object = part;
                  made.part = part;
                  // The slot owns the part through this callback. Clearing the pointer as well
                  // lets Posted() see that the part is gone and return an empty list instead of
                  // reading a deleted object.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::VessaManager ? MakeVessaManagerProxySlot(owner) : CProxySlot{};
        })
    {
        List().Attach(&heard);
    }
    // Members are destroyed in reverse order, so heard goes before the hub. Detaching here, while
    // both still exist, keeps the list from holding a pointer to a dead observer.
    ~VessaMirrors() override { List().Detach(&heard); }

    CPrxVessaManager& List() { return *hub.GetVessaManager(); }
    // Posted macros wait in the engine's inbox, so it is drained before the part's record is read.
    // Each call takes what was recorded since the last one; tests also call it and ignore the
    // result, to drop the requests their setup caused.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return part ? part->Take() : std::vector<std::string>{};
    }
    // Plays the engine's answer to a count request, which is what makes the list create or drop
    // mirrors. It bypasses the inbox, so the list has handled it when the call returns.
    void Count(std::uint32_t count)
    {
        CMacro answer = MakeMacro(EObjectType::VessaManager, ECommand::GetCount);
        answer.SetValue(CArgument::CArgumentOfUnsigned(count));
        List().Receive(answer);
    }
    // An answer of the engine to the mirror at the position.
    void Answer(std::int32_t index, std::int32_t command, const CArgument& value, std::int32_t index1 = -1,
                const CArgument* value2 = nullptr)
    {
        // The index picks the mirror by its position in the list. Index1 carries a port where the
        // command has one and is -1 otherwise; a second value is set only when one is passed, as
        // for the two timecodes.
        CMacro answer = MakeMacro(EObjectType::Vessa, command, index);
        answer.SetIndex1(index1);
        answer.SetValue(value);
        if (value2)
            answer.SetValue2(*value2);
        List().Receive(answer);
    }
    // A notice takes the same route as an answer: the command is Notify and the notice number is
    // its unsigned value.
    void Notice(std::int32_t index, std::uint32_t number)
    {
        Answer(index, ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
    }
    // A mirror made by a count of one and the refresh it asked for dropped.
    CPrxVessa& One()
    {
        // The count of one posts a full refresh and tells the list's observers. Both traces are
        // cleared after it, so a test starts with an empty record and a mirror that has had no
        // answers yet.
        Count(1);
        Posted();
        heard.heard.clear();
        return *List().GetVessa(0);
    }

    // Declared before the engine on purpose: members are initialised in this order, so the null
    // initialiser runs first and cannot overwrite a pointer the slot callback stores while the
    // engine is being built.
    CRecordingPart* part = nullptr;
    proxytest::TestEngine engine;
    proxytest::TestHub hub;
    CountingObserver heard;
};

// The requests expected for one complete refresh of the mirror at a position, in posting order,
// since the tests compare whole vectors. There are 28 fixed commands, then one 499 per input port
// with the port as index1; FullRefresh(0, 8) therefore has 36 lines.
std::vector<std::string> FullRefresh(std::int32_t index, std::uint32_t inputs)
{
    std::vector<std::string> lines;
    // Order matters here as much as content. Commands 484 and 593, which the show control count
    // and timecode notices ask for, are not in the list: a full refresh does not request them.
    for (int command : {425, 280, 357, 569, 198, 376, 399, 626, 401, 415, 371, 403, 15, 62, 391, 407, 409, 498, 500,
                        417, 418, 611, 613, 628, 629, 316, 716, 19})
        lines.push_back("94 " + std::to_string(command) + " " + std::to_string(index) + " -1");
    for (std::uint32_t port = 0; port < inputs; ++port)
        lines.push_back("94 499 " + std::to_string(index) + " " + std::to_string(port));
    return lines;
}

TEST_F(VessaMirrors, EachNoticeAsksForItsValue)
{
    CPrxVessa& vessa = One();
    struct Row
    {
        std::uint32_t notice;
        std::vector<std::string> asked;
    };
    // An empty list means that the notice must post nothing. The last three rows show the
    // fallback: 0, the list notice and a number without a row of its own, 777, each ask for
    // everything.
    const Row rows[] = {
        {NOTIFY_STATE, {"94 62 0 -1"}},
        {NOTIFY_TIME, {"94 376 0 -1"}},
        {NOTIFY_PROGRESS, {"94 391 0 -1"}},
        {NOTIFY_DATE, {"94 198 0 -1"}},
        {NOTIFY_DMX_PORTS, {"94 316 0 -1"}},
        {NOTIFY_VERSION_FIRMWARE, {"94 357 0 -1"}},
        {NOTIFY_VERSION_PCB, {"94 280 0 -1"}},
        {NOTIFY_MASTER, {"94 371 0 -1"}},
        {NOTIFY_OUTPUTS, {"94 500 0 -1"}},
        {NOTIFY_IP, {"94 399 0 -1"}},
        {NOTIFY_SUBNET, {"94 401 0 -1"}},
        {NOTIFY_MAC, {"94 403 0 -1"}},
        {NOTIFY_SERIAL, {"94 407 0 -1"}},
        {NOTIFY_VARIANT, {"94 409 0 -1"}},
        {NOTIFY_CALIBRATION, {"94 417 0 -1"}},
        {NOTIFY_DRIFT, {"94 418 0 -1"}},
        {NOTIFY_ROUTER, {"94 415 0 -1"}},
        {NOTIFY_MODEL, {"94 425 0 -1"}},
        {NOTIFY_SHOW_CONTROL_COUNT, {"94 484 0 -1"}},
        {NOTIFY_VERSION_PROTOCOL, {"94 569 0 -1"}},
        {NOTIFY_TIMECODE, {"94 593 0 -1"}},
        {NOTIFY_ARTNET_DESTINATION, {"94 613 0 -1"}},
        {NOTIFY_DHCP, {"94 626 0 -1"}},
        {NOTIFY_PORT_MODES, {"94 498 0 -1"}},
        {NOTIFY_LOCK_CONTROLLER, {"94 19 0 -1"}},
        {NOTIFY_LABEL, {"94 15 0 -1"}},
        {NOTIFY_MODIFIED, {}},
        {NOTIFY_RELEASE, {}},
        {NOTIFY_CLOCK_MEASURED, {}},
        // Model 14 has no input ports yet.
        {NOTIFY_INPUT_VALUE, {}},
        {0, FullRefresh(0, 0)},
        {NOTIFY_LIST, FullRefresh(0, 0)},
        {777, FullRefresh(0, 0)},
    };
    // Posted() empties the record in each round, so a row sees only the requests of its own
    // notice.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notice);
        Notice(0, row.notice);
        EXPECT_EQ(Posted(), row.asked);
    }

    // The clock measurement is only passed on to the mirror's observers.
    CountingObserver watcher;
    vessa.Attach(&watcher);
    Notice(0, NOTIFY_CLOCK_MEASURED);
    EXPECT_EQ(watcher.heard, (std::vector<uint32_t>{NOTIFY_CLOCK_MEASURED}));

    // After the model answers 1 (eight ports) the input values are asked.
    Answer(0, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(1));
    // The mirror had no input ports before this answer. Learning the model gives it eight, and it
    // asks for each port's value at once without waiting for a notice.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"94 499 0 0", "94 499 0 1", "94 499 0 2", "94 499 0 3",
                                                  "94 499 0 4", "94 499 0 5", "94 499 0 6", "94 499 0 7"}));
    Notice(0, NOTIFY_INPUT_VALUE);
    EXPECT_EQ(Posted().size(), 8u);
    Notice(0, 0);
    EXPECT_EQ(Posted(), FullRefresh(0, 8));
    // The mirror lives in the fixture's hub and outlasts this local observer, so it has to let go
    // of it before the test returns.
    vessa.Detach(&watcher);
}

TEST_F(VessaMirrors, AnswersAreStoredAndToldOnlyWhenTheyChange)
{
    CPrxVessa& vessa = One();
    CountingObserver watcher;
    vessa.Attach(&watcher);
    struct Row
    {
        std::int32_t command;
        CArgument first;
        CArgument second; // equal in what the mirror compares, or the changed one
        bool secondTells;
        std::uint32_t notice;
    };
    CTimecode timecode;
    // All rows work on the same mirror, so each starts from what the earlier ones left. The label
    // goes from "Stage left" to "A" to "AB", for example. A new row must begin with a value that
    // differs from the one stored by then, or its first answer tells nothing and the row fails.
    const Row rows[] = {
        {15, CArgument::CArgumentOfString("Stage left"), CArgument::CArgumentOfString("Stage left"), false,
         NOTIFY_LABEL},
        {15, CArgument::CArgumentOfString("A"), CArgument::CArgumentOfString("AB"), true, NOTIFY_LABEL},
        {62, CArgument::CArgumentOfUnsigned(5), CArgument::CArgumentOfUnsigned(5), false, NOTIFY_STATE},
        {399, CArgument::CArgumentOfIpAddress(Address("10.0.0.5", 16946)),
         CArgument::CArgumentOfIpAddress(Address("10.0.0.5", 16946)), false, NOTIFY_IP},
        // A port alone counts.
        {399, CArgument::CArgumentOfIpAddress(Address("10.0.0.6", 16946)),
         CArgument::CArgumentOfIpAddress(Address("10.0.0.6", 16947)), true, NOTIFY_IP},
        {357, CArgument::CArgumentOfVersion(CVersionNumber(1, 25, 0)),
         CArgument::CArgumentOfVersion(CVersionNumber(1, 25, 1)), true, NOTIFY_VERSION_FIRMWARE},
        {403, CArgument::CArgumentOfMacAddress({0, 0x50, 0xC2, 1, 2, 3}),
         CArgument::CArgumentOfMacAddress({0, 0x50, 0xC2, 1, 2, 3}), false, NOTIFY_MAC},
        {417, CArgument::CArgumentOfFloat(0.25f), CArgument::CArgumentOfFloat(0.25f), false, NOTIFY_CALIBRATION},
        // Not a number differs every time.
        {417, CArgument::CArgumentOfFloat(std::numeric_limits<float>::quiet_NaN()),
         CArgument::CArgumentOfFloat(std::numeric_limits<float>::quiet_NaN()), true, NOTIFY_CALIBRATION},
        {626, CArgument::CArgumentOfBool(true), CArgument::CArgumentOfBool(true), false, NOTIFY_DHCP},
        {716, CArgument::CArgumentOfBool(true), CArgument::CArgumentOfBool(false), true, NOTIFY_INDICATOR},
        {498, CArgument::CArgumentOfString("DDAA    "), CArgument::CArgumentOfString("DDAA    "), false,
         NOTIFY_PORT_MODES},
        {611, CArgument::CArgumentOfUnsigned(4), CArgument::CArgumentOfUnsigned(8), true,
         NOTIFY_RECORDER_MEMORY_COUNT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // With the record cleared, a row expects exactly one notice when its second answer equals
        // the first, and two when it differs.
        watcher.heard.clear();
        Answer(0, row.command, row.first);
        Answer(0, row.command, row.second);
        std::vector<uint32_t> expected;
        // The first answer tells unless it equals the initial value; the
        // rows start from values that differ from it.
        expected.push_back(row.notice);
        if (row.secondTells)
            expected.push_back(row.notice);
        EXPECT_EQ(watcher.heard, expected);
    }
    EXPECT_EQ(vessa.GetLabel(), "AB");
    EXPECT_EQ(vessa.GetAddress().GetPort(), 16947);
    // Not a number never equals itself, so an equality check could not confirm the stored value.
    // The same property makes the mirror tell again on the repeated answer.
    EXPECT_TRUE(std::isnan(vessa.GetCalibration()));
    EXPECT_EQ(vessa.GetRecorderMemoryCount(), 8u);
    // Storing these values posts no requests. None of the rows answers the model, which is the
    // answer that would ask for input values.
    EXPECT_EQ(Posted(), std::vector<std::string>{});

    // Both timecodes stored, one notice; a change in the second alone counts.
    watcher.heard.clear();
    CTimecode one;
    one.SetFrames(10);
    CTimecode two;
    two.SetFrames(20);
    const CArgument first = CArgument::CArgumentOfTimecode(one);
    const CArgument second = CArgument::CArgumentOfTimecode(two);
    // The pair (10, 20) arrives first and tells. The same pair again is silent. Then (10, 10)
    // changes only the second timecode and tells once more, which makes two notices for three
    // answers.
    Answer(0, ECommand::ccGetTimecode, first, -1, &second);
    Answer(0, ECommand::ccGetTimecode, first, -1, &second);
    const CArgument third = CArgument::CArgumentOfTimecode(one);
    Answer(0, ECommand::ccGetTimecode, first, -1, &third);
    EXPECT_EQ(watcher.heard, (std::vector<uint32_t>{NOTIFY_TIMECODE, NOTIFY_TIMECODE}));
    EXPECT_EQ(vessa.GetSecondTimecode().GetFrames(), one.GetFrames());

    // Input values: only ports of the model, kept as 16 bits.
    Answer(0, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(1));
    // Drops the eight input value requests that the model's answer has just posted.
    Posted();
    watcher.heard.clear();
    // 0x1FFFF is cut to 0xFFFF and stored for port 7, which tells once. Ports 8 and -1 lie outside
    // 0 to 7 and are ignored. The last answer, 0xFFFF, equals the cut value and stays silent,
    // which shows that the comparison is made after the cut.
    Answer(0, ECommand::ccGetInputValue, CArgument::CArgumentOfUnsigned(0x1FFFF), 7);
    Answer(0, ECommand::ccGetInputValue, CArgument::CArgumentOfUnsigned(5), 8);
    Answer(0, ECommand::ccGetInputValue, CArgument::CArgumentOfUnsigned(5), -1);
    Answer(0, ECommand::ccGetInputValue, CArgument::CArgumentOfUnsigned(0xFFFF), 7);
    EXPECT_EQ(watcher.heard, (std::vector<uint32_t>{NOTIFY_INPUT_VALUE}));
    EXPECT_EQ(vessa.GetInputValue(7), 0xFFFF);
    vessa.Detach(&watcher);
}

TEST_F(VessaMirrors, RequestsGoToThePositionAndNameTheMirroredAddress)
{
    Count(2);
    Posted();
    CPrxVessa& second = *List().GetVessa(1);
    // Before the address is known no address is named.
    second.Blink();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"94 367 1 -1"}));
    Answer(1, ECommand::ccGetIp, CArgument::CArgumentOfIpAddress(Address("127.0.0.9", 16946)));
    Answer(1, ECommand::GetState, CArgument::CArgumentOfUnsigned(5));
    second.SetLabel("Truss");
    second.ToggleOutput(3);
    second.CancelTransfer();
    second.BackupToFile("/tmp/x.xml", 0x1F);
    second.SetArtnetDestination(Address("127.0.0.1"));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"94 16 1 -1 @127.0.0.9:16946", "94 420 1 3 @127.0.0.9:16946",
                                                  "94 394 1 -1 @127.0.0.9:16946", "94 412 1 -1 @127.0.0.9:16946",
                                                  "94 614 1 -1 @127.0.0.9:16946"}));
}

TEST_F(VessaMirrors, TheListFollowsTheCountFromTheFront)
{
    Count(3);
    // Three new mirrors with no model yet ask for 28 values each, 84 requests in all.
    EXPECT_EQ(Posted().size(), 3 * 28u);
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    // The pointers are kept to prove below that the surviving mirror objects move to new positions
    // and are not recreated.
    CPrxVessa* b = List().GetVessa(1);
    CPrxVessa* c = List().GetVessa(2);
    CountingObserver onA;
    List().GetVessa(0)->Attach(&onA);

    // A, B, C with 2: A goes, B and C move up and are refreshed.
    heard.heard.clear();
    Count(2);
    // Observers of a dropped mirror learn of it through the release notice. There is no Detach for
    // onA afterwards, because the mirror it watched has left the list.
    EXPECT_EQ(onA.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_EQ(List().GetVessa(0), b);
    EXPECT_EQ(List().GetVessa(1), c);
    // The refreshes carry the new positions, 0 and 1. A mirror that moved must ask again, since
    // its requests are addressed by position.
    std::vector<std::string> expected = FullRefresh(0, 0);
    for (const std::string& line : FullRefresh(1, 0))
        expected.push_back(line);
    EXPECT_EQ(Posted(), expected);
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    // The same count refreshes all, tells nothing.
    heard.heard.clear();
    Count(2);
    EXPECT_EQ(Posted().size(), 2 * 28u);
    EXPECT_TRUE(heard.heard.empty());

    // 0 deletes all and tells once; 0 again does nothing.
    Count(0);
    Count(0);
    // Two counts of 0 give one notice: the first empties the list, the second changes nothing.
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    EXPECT_TRUE(Posted().empty());

    // The list's own notices ask for the count, but for 4 and 6.
    for (std::uint32_t number : {std::uint32_t{NOTIFY_LIST}, 0u, std::uint32_t{NOTIFY_MODIFIED}, std::uint32_t{NOTIFY_RELEASE}}) {
        CMacro notice = MakeMacro(EObjectType::VessaManager, ECommand::Notify);
        notice.SetValue(CArgument::CArgumentOfUnsigned(number));
        List().Receive(notice);
    }
    // Only the list notice and 0 lead to a request, hence two lines for four notices. The type is
    // 93 here because the list itself asks; the mirrors' requests carry 94.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"93 1 -1 -1", "93 1 -1 -1"}));

    // Macros for positions outside the list are dropped.
    Answer(5, ECommand::GetLabel, CArgument::CArgumentOfString("x"));
    Answer(-1, ECommand::GetLabel, CArgument::CArgumentOfString("x"));
}

TEST_F(VessaMirrors, LookupsByModelKindFeatureAndAddress)
{
    Count(4);
    Posted();
    // Brendix2 (7), Tessor (6), Pindle (1), Tessor (6).
    const std::uint32_t models[] = {7, 6, 1, 6};
    // Positions 1 and 2 share an address on purpose, and the loop gives every mirror a port of its
    // own, 16946 to 16949. The lookups below pass port 0 and still match.
    const char* addresses[] = {"127.0.0.5", "127.0.0.6", "127.0.0.6", "127.0.0.8"};
    for (std::int32_t i = 0; i < 4; ++i) {
        Answer(i, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(models[i]));
        Answer(i, ECommand::ccGetIp, CArgument::CArgumentOfIpAddress(Address(addresses[i], 16946 + i)));
    }
    // Model 14 acts as a wildcard in the lookups: it finds the mirror at position 0, a 7, and
    // counts all four.
    EXPECT_EQ(List().GetVessa(0, 14), List().GetVessa(0));
    EXPECT_EQ(List().GetVessa(0, 6), List().GetVessa(1));
    EXPECT_EQ(List().GetVessa(1, 6), List().GetVessa(3));
    EXPECT_EQ(List().GetVessa(2, 6), nullptr);
    EXPECT_EQ(List().GetCount(6), 2u);
    EXPECT_EQ(List().GetCount(14), 4u);
    // With a model given, the index counts only mirrors of that model. Position 3 is the second 6,
    // so the answer is 1; asked for as a 7, the same mirror is not found and gives -1.
    EXPECT_EQ(List().IndexOf(List().GetVessa(3), 6), 1);
    EXPECT_EQ(List().IndexOf(List().GetVessa(3), 7), -1);
    EXPECT_EQ(List().GetVessa(3)->GetIndex(), 3);
    // The port is not compared; the first of two equal addresses.
    EXPECT_EQ(List().FindByAddress(Address("127.0.0.6")), List().GetVessa(1));
    EXPECT_EQ(List().FindByAddress(Address("127.0.0.7")), nullptr);
    // Every model here takes DMX input; only the Pindle serial input.
    EXPECT_EQ(List().GetVessaWithSourceKind(0, CPrxVessaManager::kAnySourceKind), List().GetVessa(0));
    EXPECT_EQ(List().CountWithSourceKind(kDmxIn), 4u);
    EXPECT_EQ(List().GetVessaWithSourceKind(1, kDmxIn), List().GetVessa(1));
    EXPECT_EQ(List().CountWithSourceKind(kSerialIn), 1u);
    EXPECT_EQ(List().GetVessaWithSourceKind(0, kSerialIn), List().GetVessa(2));
    EXPECT_EQ(List().GetVessaWithTaskFeature(0, CPrxVessaManager::kAnyTaskFeature), List().GetVessa(0));
}

TEST_F(VessaMirrors, SerialHistoriesKeepTheTwentyNewestFirst)
{
    CPrxVessa& vessa = One();
    Answer(0, ECommand::ccGetIp, CArgument::CArgumentOfIpAddress(Address("127.0.0.5", 16946)));
    for (int i = 0; i < 21; ++i)
        Answer(0, ECommand::ccSerialReceived, CArgument::CArgumentOfString("line " + std::to_string(i)));
    Answer(0, ECommand::ccSerialSent, CArgument::CArgumentOfString("out"));
    EXPECT_EQ(List().GetSerialReceivedCount(), 20u);
    EXPECT_EQ(List().GetSerialReceived(0).GetValue().GetString(), "line 20");
    EXPECT_EQ(List().GetSerialReceived(19).GetValue().GetString(), "line 1");
    // Reading past the end is allowed and yields an entry whose value is of the default argument's
    // kind.
    EXPECT_EQ(List().GetSerialReceived(20).GetValue().GetKind(), CArgument().GetKind());
    // The answers above name no address; the entry carries the one the mirror learned from its
    // address answer, which is why that answer comes first.
    EXPECT_TRUE(IsSameIpAddress(List().GetSerialReceived(0).GetAddress(), Address("127.0.0.5", 16946)));
    EXPECT_EQ(List().GetSerialSent(0).GetValue().GetString(), "out");
    // Every line is told, including the one that pushed the oldest entry out.
    EXPECT_EQ(std::count(heard.heard.begin(), heard.heard.end(), NOTIFY_SERIAL_RECEIVED), 21);
    EXPECT_EQ(std::count(heard.heard.begin(), heard.heard.end(), NOTIFY_SERIAL_SENT), 1);

    heard.heard.clear();
    // Only the first call has something to clear, so the second one tells nothing.
    List().ClearSerialReceived();
    List().ClearSerialReceived();
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_SERIAL_RECEIVED}));
    EXPECT_EQ(List().GetSerialReceivedCount(), 0u);
    (void)vessa;
}

TEST_F(VessaMirrors, RecordingSizeOverMasteredRecordingControllers)
{
    // A controller counts as mastered here when its master is one of these addresses, so they are
    // set before any answers arrive.
    List().SetLocalAddresses({Address("192.168.1.10")});
    // With no controllers in the list the size is 0.
    EXPECT_EQ(CPrxRecordingCapacity::Ask(&hub), 0u);
    Count(4);
    Posted();
    struct Setup
    {
        std::uint32_t model;
        const char* master;
        std::uint32_t memories;
    };
    // A Brendix at 16 memories (256 KiB), a Tessor at 2 (12 MiB), a
    // Brendix2 mastered elsewhere and a Pindle: the Brendix's is the answer.
    const Setup setups[] = {{0, "192.168.1.10", 16}, {6, "192.168.1.10", 2}, {7, "192.168.1.11", 128},
                            {1, "192.168.1.10", 1}};
    for (std::int32_t i = 0; i < 4; ++i) {
        Answer(i, ECommand::ccGetModel, CArgument::CArgumentOfUnsigned(setups[i].model));
        Answer(i, ECommand::ccGetMaster, CArgument::CArgumentOfIpAddress(Address(setups[i].master)));
        Answer(i, ECommand::ccGetRecorderMemoryCount, CArgument::CArgumentOfUnsigned(setups[i].memories));
    }
    // The smallest size among the controllers that count decides: 256 KiB against 12 MiB. The one
    // with 128 memories is left out by its master, and the Pindle does not lower the result
    // although its master is local.
    EXPECT_EQ(List().GetMaximumRecordingSize(), 256u * 1024u);
    EXPECT_EQ(CPrxRecordingCapacity::Ask(&hub), 256u * 1024u);
    // Giving the Brendix a foreign master takes it out of the calculation. Only the Tessor
    // remains, and the result rises to its 12 MiB.
    Answer(0, ECommand::ccGetMaster, CArgument::CArgumentOfIpAddress(Address("10.0.0.1")));
    EXPECT_EQ(List().GetMaximumRecordingSize(), 12u * 1024u * 1024u);
}

TEST_F(VessaMirrors, SelectAllFillsTheSetUpToItsLimit)
{
    Count(3);
    Posted();
    CountingObserver area;
    // With room for one, the set takes the mirror at position 0 and the other two are skipped.
    CWatchSet one(1);
    List().SelectAll(&area, &one);
    EXPECT_EQ(one.GetCount(), 1u);
    EXPECT_TRUE(one.Contains(List().GetVessa(0)));
    EXPECT_EQ(List().GetVessa(0)->GetObserverCount(), 1u);

    CWatchSet all;
    List().SelectAll(&area, &all);
    EXPECT_EQ(all.GetCount(), 3u);
    // Again: the set is emptied first, nothing observed twice.
    List().SelectAll(&area, &all);
    EXPECT_EQ(List().GetVessa(2)->GetObserverCount(), 1u);
    // Without an area only emptied.
    List().SelectAll(nullptr, &one);
    EXPECT_EQ(one.GetCount(), 0u);
    // A null set is accepted, and the call has nothing to fill.
    List().SelectAll(&area, nullptr);
    // Clearing through the set also detaches the area from the mirrors. This has to happen before
    // the test ends, because area is a local and the mirrors live on in the fixture.
    all.Clear(&area);
    EXPECT_EQ(List().GetVessa(0)->GetObserverCount(), 0u);
}

} // namespace
