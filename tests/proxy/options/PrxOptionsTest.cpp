/*
 * Drives a single CPrxOptions with hand-made macros while the engine behind it records requests
 * and answers none, so the mirror's copy changes just when a test passes in a reply. Three results
 * are checked: the copy through the getters, the requests through Posted, and the notifications
 * through the observer. A notification from the engine leads to requests, a reply updates the copy
 * and tells observers of a change, and a setter sends a request without touching the copy. Posted
 * empties the record as it reads it, so leftovers from one step would show up in the next check.
 * The expected commands are mostly plain numbers, which makes a renumbered command fail here.
 */
#include "proxy/options/PrxOptions.h"

#include "engine/vocabulary/Command.h"
#include "engine/Engine.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Observer.h"
#include "proxy/Proxy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Commands = std::vector<int32_t>;
using Heard = std::vector<uint32_t>;

// Stands in for the options part: keeps every macro the engine hands it.
class RecordingOptionsPart : public CEnginePart
{
public:
    explicit RecordingOptionsPart(CEnginePart* engine)
        : CEnginePart(engine, EObjectType::Options)
    {
    }
    // Stores a copy and does nothing more: no reply and no notification, so whatever the mirror
    // hears comes from the test.
    void OnMacro(const CMacro& macro) override { seen.push_back(macro); }
    std::vector<CMacro> seen;
};

// An engine with only that part, whose thread the test plays. The part is
// kept outside the engine, which builds it before its own members exist.
class RecordingEngine : public CEngine
{
public:
    // Takes the caller's pointer by reference because the factory runs inside the CEngine
    // constructor, before m_part is bound. The lambdas therefore capture the parameter, and the
    // variable behind it must outlive the engine.
    explicit RecordingEngine(RecordingOptionsPart*& part)
        : CEngine(CEngineHost{},
                  [&part](EPartSlot slot, CEngine& engine) {
                      CPartSlot made;
                      // The other slots stay empty, so the recording part is the one part the
                      // engine has.
                      if (slot != EPartSlot::Options)
                          return made;
                      part = new RecordingOptionsPart(&engine);
                      made.object = part;
                      made.part = part;
                      // Clears the outside pointer together with the object, so that Posted finds
                      // null and not a dangling address once the part is gone.
                      made.destroy = [&part] {
                          delete part;
                          part = nullptr;
                      };
                      return made;
                  },
                  CSchedulerTiming{})
        , m_part(part)
    {
    }

    // What reached the part since the last call.
    std::vector<CMacro> Posted()
    {
        // Requests wait in the engine's inbox until it is drained; without this call the part
        // would not have seen them yet.
        DrainInbox();
        if (!m_part)
            return {};
        // Hands over the list and leaves an empty one in its place, so the next call starts from
        // nothing.
        return std::exchange(m_part->seen, {});
    }
    // The command numbers in order of arrival. It goes through Posted, so it uses up the record
    // too.
    Commands PostedCommands()
    {
        Commands commands;
        for (const CMacro& macro : Posted())
            commands.push_back(macro.GetCommand());
        return commands;
    }

private:
    // A reference to the fixture's pointer, not a copy of it, so it follows when the part is made
    // or destroyed.
    RecordingOptionsPart*& m_part;
};

class CountingObserver : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    // Kept in order and with repeats; tests compare the whole list, so one notification too many
    // fails as well.
    Heard heard;
};

// Builds a macro such as the engine would send, for passing straight to HandleMacro. An index of
// -1 stands for none; list entries give their position.
CMacro FromEngine(int32_t command, const CArgument& value, int32_t index0 = -1)
{
    CMacro macro(EObjectType::Options, command);
    macro.SetIndex0(index0);
    macro.SetValue(value);
    return macro;
}

// A notification is a Notify command that carries its number as an unsigned value.
CMacro Notification(uint32_t number)
{
    return FromEngine(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// What the mirror asks for when it refreshes everything, in the order it asks, since the vectors
// are compared element by element. The list entry requests 560 and 567 are missing on purpose:
// they follow once the counts, 555 and 562, are answered. A request added to the refresh has to be
// added here at the same place.
const Commands kFullRefresh = {296, 302, 300, 298, 212, 213, 232, 214, 247, 249, 238, 284, 313, 330, 331, 332,
                               333, 234, 318, 324, 320, 322, 306, 308, 555, 562, 556, 563, 570, 605, 215};

} // namespace

class PrxOptionsTest : public ::testing::Test
{
protected:
    // The engine's factory writes to part while engine is being built, and the hub and the mirror
    // follow because each needs the one before it.
    PrxOptionsTest()
        : engine(part)
        , hub(&engine)
        , options(&hub)
    {
        options.Attach(&observer);
    }
    // The observer is declared last and so destroyed first; detaching here keeps the mirror from
    // holding a dead observer.
    ~PrxOptionsTest() override { options.Detach(&observer); }

    // Must stay above engine. Its initializer would otherwise run after the factory had stored the
    // part, and set the pointer back to null.
    RecordingOptionsPart* part = nullptr;
    RecordingEngine engine;
    CProxy hub;
    CPrxOptions options;
    CountingObserver observer;
};

TEST_F(PrxOptionsTest, ANewMirrorHoldsItsInitialCopies)
{
    EXPECT_TRUE(options.GetEnableSounds());
    EXPECT_TRUE(options.GetAutoSave());
    EXPECT_TRUE(options.GetEnableKeyboard());
    EXPECT_FALSE(options.GetCheckData());
    EXPECT_TRUE(options.GetColourMixHtp());
    EXPECT_EQ(options.GetLanguage(), "");
    EXPECT_EQ(options.GetShowFile(), "");
    EXPECT_EQ(options.GetScreenSize(), 0u);
    EXPECT_EQ(options.GetLastCheckUpdate().ToText(), "2007-01-01");
    // No value has arrived yet, so the generator value is an empty argument of unknown kind.
    EXPECT_EQ(options.GetGeneratorValue(0).GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(options.GetOscForwardCount(), 0u);
    // Building a mirror sends nothing; it asks for values when a notification arrives.
    EXPECT_TRUE(engine.Posted().empty());
}

TEST_F(PrxOptionsTest, EachNotificationAsksForItsValues)
{
    struct Case {
        uint32_t notification;
        Commands requests;
    };
    // Some notifications need more than one request: a generator value doesn't say which of the
    // two changed, so both are fetched, and the forward lists need their switch and their count.
    // NOTIFY_MODIFIED asks for nothing, and the last five rows expect the full refresh.
    const std::vector<Case> cases = {
        {NOTIFY_MODIFIED, {}},
        {NOTIFY_FILENAME, {330}},
        {NOTIFY_SCREEN_SIZE, {313}},
        {NOTIFY_CHECK_UPDATES, {213}},
        {NOTIFY_TAB_COLOUR, {247}},
        {NOTIFY_TAB_OPTIONS, {249}},
        {NOTIFY_TAB_PLAY, {238}},
        {NOTIFY_FANNING_SCALE_PAN, {331}},
        {NOTIFY_FANNING_SCALE_TILT, {332}},
        {NOTIFY_GENERATOR_VALUE, {320, 322}},
        {NOTIFY_GENERATOR_ATTRIBUTE, {318}},
        {NOTIFY_GENERATOR_ORDER, {324}},
        {NOTIFY_CHECK_DATA, {232}},
        {NOTIFY_LAST_CHECK_UPDATE, {333}},
        {NOTIFY_LAST_CHECK_DATA, {234}},
        {NOTIFY_24HOURS_CLOCK, {308}},
        {NOTIFY_FORWARD_OSC, {556, 555}},
        {NOTIFY_FORWARD_UDP, {563, 562}},
        {NOTIFY_TRACK_CURSOR, {570}},
        {NOTIFY_AUTO_SAVE, {215}},
        {NOTIFY_UNKNOWN, kFullRefresh},
        {NOTIFY_LANGUAGE, kFullRefresh},
        {NOTIFY_UDP_PORT, kFullRefresh},
        {NOTIFY_AUDIO_OUT_ENABLED, kFullRefresh},
        {NOTIFY_RELEASE, kFullRefresh},
    };
    for (const Case& c : cases) {
        options.HandleMacro(Notification(c.notification));
        // Reading the commands also empties the record, so each case is compared with its own
        // requests alone.
        EXPECT_EQ(engine.PostedCommands(), c.requests) << c.notification;
    }
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    // Observers hear nothing at this stage, because the copy still has its old values until the
    // replies come.
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(PrxOptionsTest, RequestsKeepTheIndexesAndTypeOfTheNotification)
{
    CMacro notification = Notification(NOTIFY_GENERATOR_VALUE);
    // An index that differs from the default of -1, so that a request built without copying it
    // would be noticed.
    notification.SetIndex0(3);
    options.HandleMacro(notification);
    const std::vector<CMacro> posted = engine.Posted();
    ASSERT_EQ(posted.size(), 2u);
    for (const CMacro& request : posted) {
        EXPECT_EQ(request.GetObjectType(), EObjectType::Options);
        EXPECT_EQ(request.GetIndex0(), 3);
    }
}

TEST_F(PrxOptionsTest, RepliesReplaceTheCopyAndTellObserversOnlyOfAChange)
{
    struct Case {
        int32_t command;
        CArgument value;
        std::function<bool(const CPrxOptions&)> holds;
        uint32_t notification;
    };
    using A = CArgument;
    // Each sample differs from the initial copy, otherwise the first reply would count as no
    // change: data checking starts off, so its row turns it on. The last column is the number the
    // observer must hear, 0 for options without one of their own. Rows 320 and 322 carry no index,
    // so the command alone decides which generator value is filled.
    const std::vector<Case> cases = {
        {212, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetEnableKeyboard(); }, 0},
        {213, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetCheckUpdates(); }, 0},
        {214, A::CArgumentOfString("Deutsch"), [](const CPrxOptions& o) { return o.GetLanguage() == "Deutsch"; },
         120},
        {215, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetAutoSave(); }, 287},
        {232, A::CArgumentOfBool(true), [](const CPrxOptions& o) { return o.GetCheckData(); }, 0},
        {234, A::CArgumentOfDate(CDate(2020, 2, 3)),
         [](const CPrxOptions& o) { return o.GetLastCheckData().ToText() == "2020-02-03"; }, 140},
        {238, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetTabPlay() == 2; }, 0},
        {247, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetTabColour() == 2; }, 0},
        {249, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetTabOptions() == 2; }, 0},
        {284, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetScrollMonitor() == 2; }, 0},
        {296, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetActionTaskType() == 2; }, 190},
        {298, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetPatternType() == 2; }, 261},
        {300, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetActionSource() == 2; }, 269},
        {302, A::CArgumentOfUnsigned(2), [](const CPrxOptions& o) { return o.GetActionTouchScreenType() == 2; },
         270},
        {306, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetColourMixHtp(); }, 147},
        {308, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetClock24Hours(); }, 159},
        {313, A::CArgumentOfUnsigned(8), [](const CPrxOptions& o) { return o.GetScreenSize() == 8; }, 73},
        {318, A::CArgumentOfUnsigned(27), [](const CPrxOptions& o) { return o.GetGeneratorAttribute() == 27; }, 136},
        {320, A::CArgumentOfBool(true),
         [](const CPrxOptions& o) { return o.GetGeneratorValue(0) == CArgument::CArgumentOfBool(true); }, 135},
        {322, A::CArgumentOfFloat(0.5f),
         [](const CPrxOptions& o) { return o.GetGeneratorValue(1) == CArgument::CArgumentOfFloat(0.5f); }, 135},
        {324, A::CArgumentOfUnsigned(3), [](const CPrxOptions& o) { return o.GetGeneratorOrder() == 3; }, 137},
        {330, A::CArgumentOfString("/shows/x.xml"),
         [](const CPrxOptions& o) { return o.GetShowFile() == "/shows/x.xml"; }, 10},
        {331, A::CArgumentOfFloat(0.75f), [](const CPrxOptions& o) { return o.GetFanningScalePan() == 0.75f; }, 126},
        {332, A::CArgumentOfFloat(0.5f), [](const CPrxOptions& o) { return o.GetFanningScaleTilt() == 0.5f; }, 127},
        {333, A::CArgumentOfDate(CDate(2021, 4, 5)),
         [](const CPrxOptions& o) { return o.GetLastCheckUpdate().ToText() == "2021-04-05"; }, 139},
        {556, A::CArgumentOfBool(true), [](const CPrxOptions& o) { return o.GetForwardOsc(); }, 267},
        {563, A::CArgumentOfBool(true), [](const CPrxOptions& o) { return o.GetForwardUdp(); }, 268},
        {570, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetTrackCursor(); }, 281},
        {605, A::CArgumentOfBool(false), [](const CPrxOptions& o) { return !o.GetEnableSounds(); }, 296},
    };
    for (const Case& c : cases) {
        observer.heard.clear();
        options.HandleMacro(FromEngine(c.command, c.value));
        EXPECT_TRUE(c.holds(options)) << c.command;
        // Compares with a list of one: exactly one notification, with this number.
        EXPECT_EQ(observer.heard, Heard{c.notification}) << c.command;

        observer.heard.clear();
        // The same reply again must stay silent, as the copy already holds the value.
        options.HandleMacro(FromEngine(c.command, c.value));
        EXPECT_TRUE(observer.heard.empty()) << c.command;
    }
    // Replies ask for nothing further.
    EXPECT_TRUE(engine.Posted().empty());
}

TEST_F(PrxOptionsTest, PathsCompareAsPaths)
{
    options.HandleMacro(FromEngine(330, CArgument::CArgumentOfString("/shows/a.xml")));
    observer.heard.clear();
    // The doubled slash names the same path, so this counts as no change although the strings
    // differ.
    options.HandleMacro(FromEngine(330, CArgument::CArgumentOfString("/shows//a.xml")));
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(PrxOptionsTest, ACountReplyResizesTheListAndAsksForEveryEntry)
{
    // The count goes from 0 to 2: the list grows, observers are told once, and one request goes
    // out for each entry, with index 0 and then 1.
    options.HandleMacro(FromEngine(555, CArgument::CArgumentOfUnsigned(2)));
    EXPECT_EQ(options.GetOscForwardCount(), 2u);
    EXPECT_EQ(observer.heard, Heard{267});
    std::vector<CMacro> posted = engine.Posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].GetCommand(), 560);
    EXPECT_EQ(posted[0].GetIndex0(), 0);
    EXPECT_EQ(posted[1].GetIndex0(), 1);

    // Entry replies fill the copy; one past the end is ignored.
    observer.heard.clear();
    // Of these four replies just the first is a change. The second repeats it, and with two
    // entries the indexes 2 and -1 lie outside the list, so a single 267 is expected.
    options.HandleMacro(FromEngine(560, CArgument::CArgumentOfIpAddress(Address("10.0.0.1:99")), 1));
    options.HandleMacro(FromEngine(560, CArgument::CArgumentOfIpAddress(Address("10.0.0.1:99")), 1));
    options.HandleMacro(FromEngine(560, CArgument::CArgumentOfIpAddress(Address("10.0.0.9:9")), 2));
    options.HandleMacro(FromEngine(560, CArgument::CArgumentOfIpAddress(Address("10.0.0.9:9")), -1));
    EXPECT_EQ(observer.heard, Heard{267});
    EXPECT_EQ(options.GetOscForwardAddress(1).GetPort(), 99);
    // The port counts: the same host on another port is another entry.
    options.HandleMacro(FromEngine(560, CArgument::CArgumentOfIpAddress(Address("10.0.0.1:100")), 1));
    // The list wasn't cleared since the check above, so this is the earlier 267 plus one for the
    // new port.
    EXPECT_EQ(observer.heard, (Heard{267, 267}));

    // The same count again keeps the entries and asks for all of them.
    observer.heard.clear();
    // An unchanged count must still fetch the entries. After NOTIFY_FORWARD_OSC the mirror asks
    // for the count and not for single addresses, so this is how an edited address reaches it.
    options.HandleMacro(FromEngine(555, CArgument::CArgumentOfUnsigned(2)));
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_EQ(options.GetOscForwardAddress(1).GetPort(), 100);
    EXPECT_EQ(engine.PostedCommands(), (Commands{560, 560}));

    // A count of 0 empties the copy, asks for nothing and tells once.
    options.HandleMacro(FromEngine(555, CArgument::CArgumentOfUnsigned(0)));
    EXPECT_EQ(options.GetOscForwardCount(), 0u);
    EXPECT_TRUE(engine.Posted().empty());
    // Nothing was heard for the repeated count, so this one notification belongs to the emptying.
    EXPECT_EQ(observer.heard, Heard{267});

    observer.heard.clear();
    // The UDP list takes the same steps with its own numbers: count 562, entry request 567,
    // notification 268.
    options.HandleMacro(FromEngine(562, CArgument::CArgumentOfUnsigned(1)));
    EXPECT_EQ(options.GetUdpForwardCount(), 1u);
    EXPECT_EQ(observer.heard, Heard{268});
    EXPECT_EQ(engine.PostedCommands(), Commands{567});
    options.HandleMacro(FromEngine(567, CArgument::CArgumentOfIpAddress(Address("1.2.3.4:5")), 0));
    EXPECT_EQ(options.GetUdpForwardAddress(0).GetPort(), 5);
}

TEST_F(PrxOptionsTest, OtherCommandsAreIgnored)
{
    // Includes 219, the command the mirror itself sends to set the language: as a macro from the
    // engine it is neither a reply nor a notification, and has no effect.
    for (int32_t command : {217, 219, 236, 607, 397}) {
        options.HandleMacro(FromEngine(command, CArgument::CArgumentOfUnsigned(5)));
        EXPECT_TRUE(observer.heard.empty()) << command;
    }
    EXPECT_TRUE(engine.Posted().empty());
}

TEST_F(PrxOptionsTest, SettersSendTheirRequestWhenItChangesSomething)
{
    struct Case {
        const char* what;
        std::function<void(CPrxOptions&)> set;
        int32_t command;
        // True for setters that send even if the copy already holds the value: three of the
        // switches and the calls that add, remove or set a forward address. The others compare
        // first and stay quiet.
        bool sentForTheCopysValue;
        bool undoable;
    };
    // Every value below equals the mirror's initial copy.
    const std::vector<Case> cases = {
        {"check updates", [](CPrxOptions& o) { o.SetCheckUpdates(true); }, 218, true, false},
        {"auto save", [](CPrxOptions& o) { o.SetAutoSave(true); }, 216, true, false},
        {"sounds", [](CPrxOptions& o) { o.SetEnableSounds(true); }, 606, true, false},
        {"language", [](CPrxOptions& o) { o.SetLanguage(""); }, 219, false, true},
        {"track cursor", [](CPrxOptions& o) { o.SetTrackCursor(true); }, 571, false, true},
        {"tab colour", [](CPrxOptions& o) { o.SetTabColour(0); }, 248, false, false},
        {"tab play", [](CPrxOptions& o) { o.SetTabPlay(0); }, 239, false, false},
        {"screen size", [](CPrxOptions& o) { o.SetScreenSize(0); }, 314, false, false},
        {"fan pan", [](CPrxOptions& o) { o.SetFanningScalePan(0.0f); }, 335, false, false},
        {"fan tilt", [](CPrxOptions& o) { o.SetFanningScaleTilt(0.0f); }, 336, false, false},
        {"generator attribute", [](CPrxOptions& o) { o.SetGeneratorAttribute(0); }, 319, false, false},
        {"generator order", [](CPrxOptions& o) { o.SetGeneratorOrder(0); }, 325, false, false},
        {"generator on", [](CPrxOptions& o) { o.SetGeneratorValue(0, CArgument()); }, 321, false, false},
        {"generator off", [](CPrxOptions& o) { o.SetGeneratorValue(1, CArgument()); }, 323, false, false},
        {"action source", [](CPrxOptions& o) { o.SetActionSource(0); }, 301, false, false},
        {"action task type", [](CPrxOptions& o) { o.SetActionTaskType(0); }, 297, false, false},
        {"action touch type", [](CPrxOptions& o) { o.SetActionTouchScreenType(0); }, 303, false, false},
        {"pattern type", [](CPrxOptions& o) { o.SetPatternType(0); }, 299, false, false},
        {"forward osc", [](CPrxOptions& o) { o.SetForwardOsc(false); }, 557, false, true},
        {"forward udp", [](CPrxOptions& o) { o.SetForwardUdp(false); }, 564, false, true},
        {"add osc", [](CPrxOptions& o) { o.AddOscForwardAddress(); }, 558, true, false},
        {"remove osc", [](CPrxOptions& o) { o.RemoveOscForwardAddress(0); }, 559, true, false},
        {"osc address", [](CPrxOptions& o) { o.SetOscForwardAddress(0, CIpAddress()); }, 561, true, false},
        {"add udp", [](CPrxOptions& o) { o.AddUdpForwardAddress(); }, 565, true, false},
        {"remove udp", [](CPrxOptions& o) { o.RemoveUdpForwardAddress(0); }, 566, true, false},
        {"udp address", [](CPrxOptions& o) { o.SetUdpForwardAddress(0, CIpAddress()); }, 568, true, false},
    };
    for (const Case& c : cases) {
        c.set(options);
        // A held-back setter must leave the record empty, not just lack its own command.
        EXPECT_EQ(engine.PostedCommands(), c.sentForTheCopysValue ? Commands{c.command} : Commands{}) << c.what;
    }
    // Setters that were held back leave no undo step either, which matters for language, track
    // cursor and the forward switches.
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(PrxOptionsTest, SettersCarryTheirValueAndSomeBecomeUndoSteps)
{
    using A = CArgument;
    struct Case {
        const char* what;
        std::function<void(CPrxOptions&)> set;
        int32_t command;
        int32_t index0;
        CArgument value;
        bool undoable;
    };
    // Here the values differ from the initial copy, so each setter sends. The index given to
    // SetGeneratorValue picks the command, 323 for index 1, and is not passed on as index0. The
    // forward calls do pass theirs on, even 4 or 2 with an empty list, and a removal carries an
    // empty value.
    const std::vector<Case> cases = {
        {"check updates", [](CPrxOptions& o) { o.SetCheckUpdates(false); }, 218, -1, A::CArgumentOfBool(false), false},
        {"language", [](CPrxOptions& o) { o.SetLanguage("Deutsch"); }, 219, -1, A::CArgumentOfString("Deutsch"), true},
        {"track cursor", [](CPrxOptions& o) { o.SetTrackCursor(false); }, 571, -1, A::CArgumentOfBool(false), true},
        {"screen size", [](CPrxOptions& o) { o.SetScreenSize(14); }, 314, -1, A::CArgumentOfUnsigned(14), false},
        {"fan pan", [](CPrxOptions& o) { o.SetFanningScalePan(0.5f); }, 335, -1, A::CArgumentOfFloat(0.5f), false},
        {"generator off", [](CPrxOptions& o) { o.SetGeneratorValue(1, A::CArgumentOfString("x")); }, 323, -1,
         A::CArgumentOfString("x"), false},
        {"forward osc", [](CPrxOptions& o) { o.SetForwardOsc(true); }, 557, -1, A::CArgumentOfBool(true), true},
        {"forward udp", [](CPrxOptions& o) { o.SetForwardUdp(true); }, 564, -1, A::CArgumentOfBool(true), true},
        {"remove udp", [](CPrxOptions& o) { o.RemoveUdpForwardAddress(4); }, 566, 4, CArgument(), false},
        {"osc address", [](CPrxOptions& o) { o.SetOscForwardAddress(2, Address("10.0.0.5:7")); }, 561, 2,
         A::CArgumentOfIpAddress(Address("10.0.0.5:7")), false},
    };
    for (const Case& c : cases) {
        // Steps add up over the cases, so each is measured against the count just before it: plus
        // one if undoable, otherwise unchanged.
        const size_t undoBefore = hub.GetUndoCount();
        c.set(options);
        const std::vector<CMacro> posted = engine.Posted();
        ASSERT_EQ(posted.size(), 1u) << c.what;
        EXPECT_EQ(posted[0].GetObjectType(), EObjectType::Options);
        EXPECT_EQ(posted[0].GetCommand(), c.command) << c.what;
        EXPECT_EQ(posted[0].GetIndex0(), c.index0) << c.what;
        EXPECT_TRUE(posted[0].GetValue() == c.value) << c.what;
        EXPECT_EQ(hub.GetUndoCount(), undoBefore + (c.undoable ? 1 : 0)) << c.what;
    }
    // No setter touches the copy.
    EXPECT_EQ(options.GetLanguage(), "");
    EXPECT_TRUE(options.GetTrackCursor());
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(PrxOptionsTest, UndoingALanguageChangeAsksForTheFormerName)
{
    // Gives the copy a name to return to. The undo step takes the former value from the copy,
    // which would be empty without this reply.
    options.HandleMacro(FromEngine(214, CArgument::CArgumentOfString("English")));
    options.SetLanguage("Deutsch");
    // Throws away the request for "Deutsch", so that what is read after Undo is the undo's own
    // request.
    engine.Posted();
    hub.Undo();
    const std::vector<CMacro> posted = engine.Posted();
    ASSERT_EQ(posted.size(), 1u);
    // Undoing sends the ordinary set command with the old value, the same 219 as the setter.
    EXPECT_EQ(posted[0].GetCommand(), 219);
    EXPECT_EQ(posted[0].GetValue().GetString(), "English");
}
