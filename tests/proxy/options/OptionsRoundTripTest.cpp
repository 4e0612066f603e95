// The options part on the engine side and its mirror on the user-interface
// side, joined by the engine's queues and the proxy hub: a change made on
// either side ends in the mirror, and its observers hear of it.

#include "engine/vocabulary/Command.h"
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/options/Options.h"
#include "engine/options/OptionsSlot.h"
#include "proxy/Observer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/options/PrxOptionsSlot.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Heard = std::vector<uint32_t>;

// Fills the options slot through the factory and hands back an empty CPartSlot for the other
// slots, so no other part is built next to the one under test.
class OptionsEngine : public CEngine
{
public:
    explicit OptionsEngine(const CEngineHost& host)
        : CEngine(host,
                  [](EPartSlot slot, CEngine& engine) {
                      return slot == EPartSlot::Options ? MakeOptionsSlot(engine) : CPartSlot{};
                  },
                  CSchedulerTiming{})
    {
    }
};

// The hub's counterpart of OptionsEngine: the options mirror is the one proxy built. The two
// factories belong together, since the mirror's requests are answered by the part in the matching
// engine slot.
class OptionsHub : public CProxyStagorin
{
public:
    explicit OptionsHub(CEngine* engine)
        : CProxyStagorin(engine, [](EProxySlot slot, CProxy& hub) {
            return slot == EProxySlot::Options ? MakeOptionsProxySlot(hub) : CProxySlot{};
        })
    {
    }
};

class CountingObserver : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    // True when the number came at least once since heard was last cleared. Order and repeats
    // don't count, so a change that brings further notifications along still passes.
    bool Heard(uint32_t notification) const
    {
        return std::find(heard.begin(), heard.end(), notification) != heard.end();
    }
    std::vector<uint32_t> heard;
};

// Points the engine's data directory at the test's own folder, so the default show file path lies
// inside it, as the first test checks with show01.xml.
CEngineHost HostIn(const std::filesystem::path& folder)
{
    CEngineHost host;
    host.options.dataDirectory = folder.string();
    host.options.editionName = "Stagorin";
    return host;
}

} // namespace

class OptionsRoundTripTest : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration: the folder exists before the engine
    // gets its path, and the engine before the hub gets its address.
    OptionsRoundTripTest()
        : folder(MakeTemporaryFolder("stagorin-options-roundtrip-"))
        , engine(HostIn(folder))
        , hub(&engine)
    {
        // The link from engine to hub has to stand before the first Settle, because DeliverToProxy
        // needs a hub to deliver to.
        engine.SetProxy(&hub);
        mirror = hub.GetOptions();
        // Attached before the first Settle, so the observer also hears the notifications of the
        // initial fill. Tests that look for a particular number therefore clear heard first.
        mirror->Attach(&observer);
        Settle();
    }
    // Undoes the links before the members go. They are destroyed in reverse order, observer first
    // and hub before engine, so without these calls the mirror would keep a dead observer and the
    // engine a dead hub for a while.
    ~OptionsRoundTripTest() override
    {
        mirror->Detach(&observer);
        engine.SetProxy(nullptr);
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a file system failure there instead of throwing,
        // so a folder that can't be removed doesn't fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Plays both threads until the requests and replies have died down.
    void Settle()
    {
        // A change needs several rounds. In the first the part takes the set command and its
        // notification makes the mirror post a request; in the second the reply comes back. A
        // forward list needs a third, as the count reply makes the mirror ask for the entries.
        // Eight rounds leave room beyond that.
        for (int round = 0; round < 8; ++round) {
            engine.DrainInbox();
            engine.DeliverToProxy();
        }
    }
    // Sends a command through the hub without using the mirror's setters, some of which hold back
    // a value equal to their copy. It settles before returning, so the caller can read the mirror
    // at once. The default index of -1 is what commands without an index carry.
    void Send(int32_t command, const CArgument& value, int32_t index0 = -1)
    {
        CMacro macro(EObjectType::Options, command);
        macro.SetIndex0(index0);
        macro.SetValue(value);
        CMacroBatch batch;
        batch.Add(macro);
        hub.Send(batch);
        Settle();
    }

    // The order of these three matters: each is used to construct the next.
    std::filesystem::path folder;
    OptionsEngine engine;
    OptionsHub hub;
    // Borrowed from the hub and never deleted here; it is valid as long as the hub lives.
    CPrxOptions* mirror = nullptr;
    CountingObserver observer;
};

TEST_F(OptionsRoundTripTest, TheMirrorStartsWithTheEnginesValues)
{
    // The part's reset notified everything; the mirror asked and was answered.
    EXPECT_EQ(mirror->GetLanguage(), "English");
    // A new mirror has an empty show file, a screen size of 0 and no data check, so the values
    // below can't be its own initial copies: they came from the engine.
    EXPECT_EQ(mirror->GetShowFile(), (folder / "show01.xml").string());
    EXPECT_EQ(mirror->GetScreenSize(), 8u);
    EXPECT_TRUE(mirror->GetCheckData());
    EXPECT_EQ(mirror->GetFanningScalePan(), 0.25f);
    EXPECT_EQ(mirror->GetGeneratorAttribute(), 3u);
    EXPECT_TRUE(mirror->GetGeneratorValue(0) == CArgument::CArgumentOfFloat(1.0f));
    EXPECT_TRUE(mirror->GetGeneratorValue(1) == CArgument::CArgumentOfFloat(0.0f));
}

TEST_F(OptionsRoundTripTest, EveryMirroredOptionSetByMacroReachesTheMirror)
{
    using A = CArgument;
    // One option: the command that sets it, a sample value, a test whether the mirror holds that
    // sample, and the notification its observers must hear.
    struct Row {
        int32_t set;
        CArgument value;
        std::function<bool(const CPrxOptions&)> mirrored;
        uint32_t notification;
    };
    // The rows share one engine and run in order, so changes pile up. A sample must differ from
    // the value its option has when its row is reached. Options without a notification of their
    // own expect NOTIFY_UNKNOWN.
    const std::vector<Row> rows = {
        {ECommand::ccSetEnableKeyboard, A::CArgumentOfBool(false),
         [](const CPrxOptions& o) { return !o.GetEnableKeyboard(); }, NOTIFY_UNKNOWN},
        {ECommand::ccSetCheckUpdates, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetCheckUpdates(); },
         NOTIFY_UNKNOWN},
        {ECommand::ccSetLanguage, A::CArgumentOfString("Deutsch"),
         [](const CPrxOptions& o) { return o.GetLanguage() == "Deutsch"; }, NOTIFY_LANGUAGE},
        {ECommand::ccSetAutoSave, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetAutoSave(); },
         NOTIFY_AUTO_SAVE},
        {ECommand::ccSetCheckData, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetCheckData(); },
         NOTIFY_UNKNOWN},
        {ECommand::ccSetLastCheckData, A::CArgumentOfDate(CDate(2024, 5, 6)),
         [](const CPrxOptions& o) { return o.GetLastCheckData().ToText() == "2024-05-06"; }, NOTIFY_LAST_CHECK_DATA},
        {ECommand::ccSetTabPlay, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetTabPlay() == 2; },
         NOTIFY_UNKNOWN},
        {ECommand::ccSetTabColour, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetTabColour() == 2; },
         NOTIFY_UNKNOWN},
        {ECommand::ccSetTabOptions, A::CArgumentOfUnsigned(2),
         [](const CPrxOptions& o) { return o.GetTabOptions() == 2; }, NOTIFY_UNKNOWN},
        {ECommand::ccSetScrollMonitor, A::CArgumentOfUnsigned(2),
         [](const CPrxOptions& o) { return o.GetScrollMonitor() == 2; }, NOTIFY_UNKNOWN},
        {ECommand::ccSetActionTaskType, A::CArgumentOfUnsigned(2),
         [](const CPrxOptions& o) { return o.GetActionTaskType() == 2; }, NOTIFY_ACTION_TASK_TYPE},
        {ECommand::ccSetPatternType, A::CArgumentOfUnsigned(2),
         [](const CPrxOptions& o) { return o.GetPatternType() == 2; }, NOTIFY_PATTERN_TYPE},
        {ECommand::ccSetActionSource, A::CArgumentOfUnsigned(2),
         [](const CPrxOptions& o) { return o.GetActionSource() == 2; }, NOTIFY_ACTION_SOURCE},
        {ECommand::ccSetActionTouchScreenType, A::CArgumentOfUnsigned(2),
         [](const CPrxOptions& o) { return o.GetActionTouchScreenType() == 2; }, NOTIFY_ACTION_TOUCH_SCREEN_TYPE},
        {ECommand::ccSetClock24Hours, A::CArgumentOfBool(false),
         [](const CPrxOptions& o) { return !o.GetClock24Hours(); }, NOTIFY_24HOURS_CLOCK},
        {ECommand::ccSetScreenSize, A::CArgumentOfUnsigned(5), [](const CPrxOptions& o) { return o.GetScreenSize() == 5; },
         NOTIFY_SCREEN_SIZE},
        {ECommand::ccSetGeneratorAttribute, A::CArgumentOfUnsigned(27),
         [](const CPrxOptions& o) {
             // Choosing an attribute also replaces the generator's first value: it was float 1.0
             // at the start and is unsigned 1 with attribute 27. The next row then overwrites it
             // with a string.
             return o.GetGeneratorAttribute() == 27 && o.GetGeneratorValue(0) == CArgument::CArgumentOfUnsigned(1);
         },
         NOTIFY_GENERATOR_ATTRIBUTE},
        {ECommand::ccSetGeneratorValueOn, A::CArgumentOfString("any"),
         [](const CPrxOptions& o) { return o.GetGeneratorValue(0) == CArgument::CArgumentOfString("any"); },
         NOTIFY_GENERATOR_VALUE},
        {ECommand::ccSetGeneratorValueOff, A::CArgumentOfFloat(0.25f),
         [](const CPrxOptions& o) { return o.GetGeneratorValue(1) == CArgument::CArgumentOfFloat(0.25f); },
         NOTIFY_GENERATOR_VALUE},
        {ECommand::ccSetGeneratorOrder, A::CArgumentOfUnsigned(4),
         [](const CPrxOptions& o) { return o.GetGeneratorOrder() == 4; }, NOTIFY_GENERATOR_ORDER},
        {ECommand::ccSetShowFile, A::CArgumentOfString("/shows/gala.xml"),
         [](const CPrxOptions& o) { return o.GetShowFile() == "/shows/gala.xml"; }, NOTIFY_FILENAME},
        {ECommand::ccSetFanningScalePan, A::CArgumentOfFloat(0.5f),
         [](const CPrxOptions& o) { return o.GetFanningScalePan() == 0.5f; }, NOTIFY_FANNING_SCALE_PAN},
        {ECommand::ccSetFanningScaleTilt, A::CArgumentOfFloat(0.5f),
         [](const CPrxOptions& o) { return o.GetFanningScaleTilt() == 0.5f; }, NOTIFY_FANNING_SCALE_TILT},
        {ECommand::ccSetLastCheckUpdate, A::CArgumentOfDate(CDate(2025, 1, 1)),
         [](const CPrxOptions& o) { return o.GetLastCheckUpdate().ToText() == "2025-01-01"; },
         NOTIFY_LAST_CHECK_UPDATE},
        {ECommand::ccSetForwardOsc, A::CArgumentOfBool(true), [](const CPrxOptions& o) { return o.GetForwardOsc(); },
         NOTIFY_FORWARD_OSC},
        {ECommand::ccSetForwardUdp, A::CArgumentOfBool(true), [](const CPrxOptions& o) { return o.GetForwardUdp(); },
         NOTIFY_FORWARD_UDP},
        {ECommand::ccSetTrackCursor, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetTrackCursor(); },
         NOTIFY_TRACK_CURSOR},
        {ECommand::ccSetAudioOutEnabled, A::CArgumentOfBool(false),
         [](const CPrxOptions& o) { return !o.GetEnableSounds(); }, NOTIFY_AUDIO_OUT_ENABLED},
    };
    for (const Row& row : rows) {
        // Guards the row itself: if the mirror held the sample already, the check after Send would
        // pass without anything having travelled. Screen size, for instance, starts at 8, so its
        // row uses 5.
        ASSERT_FALSE(row.mirrored(*mirror)) << row.set << " holds the sample already";
        // Drops what earlier rows and the initial fill left behind; otherwise an old
        // NOTIFY_UNKNOWN could satisfy a later row.
        observer.heard.clear();
        Send(row.set, row.value);
        EXPECT_TRUE(row.mirrored(*mirror)) << row.set;
        EXPECT_TRUE(observer.Heard(row.notification)) << row.set;
    }
    EXPECT_TRUE(engine.GetOptionsPart()->IsModified());
}

TEST_F(OptionsRoundTripTest, ForwardListsFollowEntryByEntry)
{
    // Adding sends a request and leaves the mirror's list alone, so both calls can go out before a
    // single Settle brings the count to 2.
    mirror->AddOscForwardAddress();
    mirror->AddOscForwardAddress();
    Settle();
    EXPECT_EQ(mirror->GetOscForwardCount(), 2u);

    CIpAddress address;
    address.Parse("127.0.0.1:9100");
    observer.heard.clear();
    mirror->SetOscForwardAddress(1, address);
    Settle();
    EXPECT_EQ(mirror->GetOscForwardAddress(1).GetPort(), 9100);
    EXPECT_TRUE(observer.Heard(NOTIFY_FORWARD_OSC));

    // Removing entry 0 moves the later one down: port 9100, set at index 1 above, must now be
    // found at index 0.
    mirror->RemoveOscForwardAddress(0);
    Settle();
    // An ASSERT, because the next line reads entry 0 and needs the list to have it.
    ASSERT_EQ(mirror->GetOscForwardCount(), 1u);
    EXPECT_EQ(mirror->GetOscForwardAddress(0).GetPort(), 9100);

    mirror->AddUdpForwardAddress();
    // Sent while the mirror's own UDP list is still empty. That works because the setter doesn't
    // check the index against the copy, and the engine handles the add before the address.
    mirror->SetUdpForwardAddress(0, address);
    Settle();
    EXPECT_EQ(mirror->GetUdpForwardCount(), 1u);
    EXPECT_EQ(mirror->GetUdpForwardAddress(0).GetPort(), 9100);
}

TEST_F(OptionsRoundTripTest, UndoSetsTheLanguageBack)
{
    mirror->SetLanguage("Nederlands");
    Settle();
    EXPECT_EQ(mirror->GetLanguage(), "Nederlands");
    EXPECT_EQ(hub.GetUndoCount(), 1u);

    // Undo sends a request with the former name, so the mirror shows it after Settle and not
    // straight away. Redo below takes the same road.
    hub.Undo();
    Settle();
    EXPECT_EQ(mirror->GetLanguage(), "English");
    // Reads the part as well, to show that the engine itself went back and not just the copy.
    EXPECT_EQ(engine.GetOptionsPart()->GetLanguage(), "English");
    hub.Redo();
    Settle();
    EXPECT_EQ(mirror->GetLanguage(), "Nederlands");
}

TEST_F(OptionsRoundTripTest, ChangesMadeOnTheEngineSideReachTheMirrorToo)
{
    observer.heard.clear();
    // Called directly on the part, so no request comes from the mirror. The notification starts
    // the exchange, and the mirror then asks for the new value as it does after a command.
    engine.GetOptionsPart()->SetTrackCursor(false);
    engine.GetOptionsPart()->SetActionSource(7);
    Settle();
    EXPECT_FALSE(mirror->GetTrackCursor());
    EXPECT_EQ(mirror->GetActionSource(), 7u);
    EXPECT_TRUE(observer.Heard(NOTIFY_TRACK_CURSOR));
    EXPECT_TRUE(observer.Heard(NOTIFY_ACTION_SOURCE));
}
