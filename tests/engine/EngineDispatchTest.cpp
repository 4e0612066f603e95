/*
 * Drives a test engine whose parts only record what reaches them, and checks the traffic both
 * ways: macros posted in batches go to the part owning their object type, and replies and notices
 * come back to a collecting proxy. The parts write to one shared journal, where "macro:" entries
 * show routing, "react:" entries the side effects the relay sets off, and "dropped:" entries what
 * found no child. Inbound work needs Post followed by RunTick or DrainInbox, while outbound work
 * stays queued until a DeliverToProxy call. Later tests cover the engine's ending, notices of
 * moving values queued once, and deliveries split over frames by a time budget.
 */
#include "TestEngineParts.h"

#include "engine/CompactMacro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <map>

using namespace enginetest;

namespace {

using Names = std::vector<std::string>;

// The receivers of the object types, as the engine is to route them.
std::map<int32_t, std::string> ExpectedReceivers()
{
    // Both ends belong to the range, so a single type is written with first equal to last. The
    // slot is the name the part signs its journal entries with, which lets the routing test
    // compare text only.
    struct Range {
        int32_t first;
        int32_t last;
        const char* slot;
    };
    // Types that fall between the ranges are expected to reach nobody: 34 and 35, 44 and 45, 72,
    // 75 and 76, 78 to 92, 97 to 110, 132 and 133, 152 and 160. One part may own several ranges,
    // as CueManager owns 46 to 56 and also 147 and 148.
    const Range ranges[] = {
        {0, 2, "ColourManager"},       {3, 4, "PersManager"},         {5, 5, "FileBrowser"},
        {6, 18, "PersManager"},        {19, 21, "FixtureManager"},    {22, 33, "PersManager"},
        {36, 36, "FileManager"},       {37, 37, "FileBrowser"},       {38, 38, "CommandLine"},
        {39, 40, "UniverseManager"},   {41, 43, "GroupManager"},      {46, 56, "CueManager"},
        {147, 148, "CueManager"},      {57, 59, "Programmer"},        {60, 62, "PlaybackManager"},
        {64, 66, "PlaybackManager"},   {63, 63, "Options"},           {67, 71, "MidiManager"},
              {73, 74, "SelectionFixture"},  {77, 77, "AstronomicClock"},
        {93, 94, "VessaManager"},      {95, 96, "FirmwareLibrary"},   {111, 112, "BackupManager"},
        {113, 114, "DashboardProgrammer"}, {115, 115, "DashboardDisplay"}, {116, 116, "DashboardMaster"},
        {117, 117, "DashboardGroup"},  {118, 118, "DashboardPalette"}, {119, 119, "DashboardSelection"},
        {120, 120, "DashboardFixture"}, {121, 121, "DashboardFaderBank"}, {123, 123, "DashboardFaderBank"},
        {122, 122, "DashboardButtonBank"}, {124, 124, "DashboardButtonBank"}, {125, 125, "DashboardTempo"},
        {126, 126, "DashboardCommand"}, {127, 127, "DashboardPlaybackButtonGrid"},
        {128, 131, "ActionManager"},   {134, 136, "Matrix"},          {137, 140, "PatternManager"},
        {141, 144, "PaletteManager"},  {145, 145, "SelectionPalette"}, {146, 146, "SelectionGroup"},
        {149, 149, "SelectionPlayback"}, {150, 150, "SelectionLayer"}, {151, 151, "TimecodeManager"},
        {153, 153, "SelectionCuelist"}, {154, 154, "SelectionCue"},   {155, 155, "SelectionActionlist"},
        {156, 156, "SelectionAction"}, {157, 157, "SelectionActionTask"}, {158, 158, "UdpManager"},
        {159, 159, "OscManager"},      {161, 161, "Dumper"},          {162, 162, "DashboardPlaybackFaderGrid"},
        {163, 163, "ArtNetManager"},   {164, 164, "sAcnManager"},     {165, 165, "KiNetManager"},
        {166, 166, "CITPManager"},     {167, 167, "AudioInManager"},
    };
    std::map<int32_t, std::string> receivers;
    // Spreads each range into one entry per type, so {41, 43, "GroupManager"} becomes entries for
    // 41, 42 and 43. Ranges must not overlap, because a later one would silently overwrite the
    // slot of an earlier one.
    for (const Range& range : ranges)
        for (int32_t type = range.first; type <= range.last; ++type)
            receivers[type] = range.slot;
    return receivers;
}

// Every test starts from the same small show: two fixtures, the first with two sub-fixtures, one
// group, one cuelist with two cues, and one global cuelist. Macros address these by position, so
// the order in which the constructor adds them fixes the indexes that the tests use.
class EngineDispatch : public ::testing::Test
{
protected:
    EngineDispatch()
    {
        // The engine gets its parts through the recorder's factory, so it has to be built before
        // the recorder can be asked for any of them below.
        engine = std::make_unique<TestEngine>(recorder.Factory(), false);
        CTestPart* fixtures = recorder.Part(EPartSlot::FixtureManager);
        // Positions count from zero: index 0 is Fixture0 and index 1 is Fixture1, and the pair 0,
        // 1 names Sub1. An index such as 9 is therefore free to mean an unknown fixture in the
        // tests.
        CTestPart* fixture0 = fixtures->AddChild(EObjectType::Fixture, "Fixture0");
        fixture0->AddChild(EObjectType::FixtureSub, "Sub0");
        fixture0->AddChild(EObjectType::FixtureSub, "Sub1");
        fixtures->AddChild(EObjectType::Fixture, "Fixture1");
        recorder.Part(EPartSlot::GroupManager)->AddChild(EObjectType::Group, "Group0");
        CTestPart* cues = recorder.Part(EPartSlot::CueManager);
        CTestPart* cuelist0 = cues->AddChild(EObjectType::CueList, "Cuelist0");
        cuelist0->AddChild(EObjectType::Cue, "Cue0");
        cuelist0->AddChild(EObjectType::Cue, "Cue1");
        // Global cuelists live in a list of their own, so index 0 means Cuelist0 for the type
        // CueList but GlobalCuelist0 for CueListGlobal. AddChild is bypassed here, hence the part
        // is built by hand with its parent and the journal.
        cues->globalChildren.push_back(
            std::make_unique<CTestPart>(cues, EObjectType::CueListGlobal, "GlobalCuelist0", journal));
        engine->SetProxy(&collector);
        // Drops whatever the setup itself wrote, so that a test finds only entries it caused.
        journal.Clear();
    }

    // The macros the user interface got, one entry per batch.
    Names Delivered()
    {
        // Flushes the whole outbound queue first, so a call both hands over and reads. Batches
        // that an earlier portioned delivery left with the collector are still there and come out
        // in front.
        engine->DeliverToProxy();
        Names delivered;
        for (const CMacroBatch& batch : collector.Batches()) {
            std::string entry;
            for (uint32_t i = 0; i < batch.GetCount(); ++i) {
                const CMacro macro = batch.Get(i);
                if (i)
                    entry += ',';
                // A macro reads as type/command, and a comma joins the macros of one batch. A
                // notice of a cue gives "48/0", and a batch of two macros gives one entry with a
                // comma rather than two entries, so the batch borders stay visible.
                entry.append(std::to_string(macro.GetObjectType())).append(1, '/').append(
                    std::to_string(macro.GetCommand()));
            }
            delivered.push_back(entry);
        }
        // Empties the collector so that the next call returns only what was delivered after this
        // one; a second call in a row gives an empty list.
        collector.Clear();
        return delivered;
    }

    // Posts four reads of the cuelist and a last macro, the end beginning as
    // the second reaches it; how many reached the cuelist.
    std::size_t ReachedWhenTheEndMeetsTheSecond(int32_t lastCommand);

    // The order of these members matters. They are destroyed from the last to the first, so the
    // engine goes before the collector it points to as its proxy, before the recorder its parts
    // came from, and before the journal those parts write to.
    Journal journal;
    PartRecorder recorder{journal};
    BatchCollector collector;
    std::unique_ptr<TestEngine> engine;
};

// Sends one macro of each type through a full post and tick and looks up who noted it. Types
// outside the table are tried as well, so a stray route fails the test just as a wrong one does.
TEST_F(EngineDispatch, EachObjectTypeReachesThePartThatOwnsIt)
{
    const std::map<int32_t, std::string> expected = ExpectedReceivers();
    // Values below and well above the known types check that numbers out of range are ignored
    // rather than used as an index. The loop adds 0 to 170, which covers the gaps in the table and
    // the numbers 168 to 170 just past its end.
    std::vector<int32_t> types = {-1, 185, 200, 1000};
    for (int32_t type = 0; type <= 170; ++type)
        types.push_back(type);

    for (int32_t type : types) {
        journal.Clear();
        engine->Post(BatchOf({MakeMacro(type, ECommand::GetCount)}));
        engine->RunTick();
        const Names received = journal.With("macro:");
        const auto owner = expected.find(type);
        // The message reads received.front() only when the expectation fails, which is when the
        // list has an entry, so an empty list is never asked for its first element.
        if (owner == expected.end()) {
            EXPECT_TRUE(received.empty()) << "type " << type << " reached " << received.front();
        } else {
            // The journal entry holds the part, the type and the command, and GetCount is number
            // 1: type 39 has to give exactly "UniverseManager 39 1". Comparing the whole list also
            // rules out a second receiver.
            EXPECT_EQ(received, Names{owner->second + " " + std::to_string(type) + " 1"}) << "type " << type;
        }
    }
}

// Once the desk is ending, a batch that only reads (the mirrors' requests, a
// digest among them) goes unanswered; a batch with anything else, or one that
// is a step of the undo history, still runs whole.
// Ends the engine as its owner does when the desk closes (no thread runs here).
struct EngineEnding : TestEngine
{
    // Naming the member through this derived struct gives access to it even if it is protected.
    // The resulting pointer has the type of the class that declares the member, so it can be
    // applied to an engine that is not an EngineEnding.
    static void Begin(CEngine& engine) { (engine.*(&EngineEnding::StopThread))(); }
};

// In the journal 47 is the type CueList, 15 is GetLabel and 16 is SetLabel. Three batches are
// posted after the end began, and the outcome differs only by what else each batch holds besides
// reads.
TEST_F(EngineDispatch, OnceEndingOnlyTheBatchesThatReadGoUnanswered)
{
    // Builds a new batch for each call, so the same three reads can be posted before and after the
    // end and the results compared.
    const auto reads = [] {
        return BatchOf({MakeMacro(EObjectType::CueList, ECommand::GetCount, 0),
                        MakeMacro(EObjectType::CueList, ECommand::ccGetInitialInfo, 0),
                        MakeMacro(EObjectType::CueList, ECommand::ccDigest, 0)});
    };
    // What reached the cuelist.
    const auto reached = [&] { return journal.With("macro:Cuelist0 "); };
    engine->Post(reads());
    engine->RunTick();
    EXPECT_EQ(reached().size(), 3u) << "before the end every read is answered";

    journal.Clear();
    // The end begins before anything is posted, so the batches below are judged as a whole when
    // they are taken from the inbox, not halfway through.
    EngineEnding::Begin(*engine);
    engine->Post(reads());
    engine->Post(BatchOf({MakeMacro(EObjectType::CueList, ECommand::GetLabel, 0),
                          MakeMacro(EObjectType::CueList, ECommand::SetLabel, 0)}));
    // Its only macro is a read, so without the undo entry this batch would go unanswered like the
    // first. The undo macro makes it a step of the history but is not itself run, which is why
    // only one "47 15" comes from it.
    CMacroBatch step = BatchOf({MakeMacro(EObjectType::CueList, ECommand::GetLabel, 0)});
    step.AddUndo(MakeMacro(EObjectType::CueList, ECommand::SetLabel, 0));
    engine->Post(step);
    engine->DrainInbox();
    // The batch of reads leaves nothing. The mixed batch gives its GetLabel and its SetLabel, 15
    // and 16, and the undo step gives the last 15.
    EXPECT_EQ(reached(), (Names{"47 15", "47 16", "47 15"}));
}

// The end may begin while a long batch runs (a big show's mirrors ask for
// every cue in one batch of reads): the reads after that point go
// unanswered, while a batch that also edits runs whole.
std::size_t EngineDispatch::ReachedWhenTheEndMeetsTheSecond(int32_t lastCommand)
{
    CTestPart* cuelist = recorder.Part(EPartSlot::CueManager)->children[0].get();
    int seen = 0;
    cuelist->onMacro = [&](CTestPart&, const CMacro&) {
        // The end begins inside the handling of the second macro. That macro has already reached
        // the cuelist and counts, so the smallest possible result is 2, not 1.
        if (++seen == 2)
            EngineEnding::Begin(*engine);
    };
    // Four reads plus the last macro make five. The last one decides the nature of the whole
    // batch: a read leaves it a batch of reads only, an edit makes it one that has to finish.
    std::vector<CMacro> macros(4, MakeMacro(EObjectType::CueList, ECommand::ccGetInitialInfo, 0));
    macros.push_back(MakeMacro(EObjectType::CueList, lastCommand, 0));
    engine->Post(BatchOf(macros));
    engine->DrainInbox();
    // The callback refers to the local counter, which is gone once this method returns, so it must
    // not stay on the part.
    cuelist->onMacro = nullptr;
    return journal.With("macro:Cuelist0 ").size();
}

TEST_F(EngineDispatch, TheEndStopsABatchOfReadsWhereItMeetsIt)
{
    // The first two reads arrive; the third, the fourth and the closing GetLabel are skipped
    // because the batch holds nothing but reads.
    EXPECT_EQ(ReachedWhenTheEndMeetsTheSecond(ECommand::GetLabel), 2u);
}

TEST_F(EngineDispatch, TheEndLetsABatchThatEditsRunWhole)
{
    // The closing SetLabel comes after the end has begun, yet all five macros arrive. The reads
    // ahead of it are answered too, since a batch with an edit is not cut.
    EXPECT_EQ(ReachedWhenTheEndMeetsTheSecond(ECommand::SetLabel), 5u);
}

TEST_F(EngineDispatch, APartPassesAChildsMacroToTheChildAtIndexZero)
{
    // This test adds its own universes, as the fixture's show has none. They sit at index 0 and 1,
    // so index 2 is the first that no child answers to.
    CTestPart* universes = recorder.Part(EPartSlot::UniverseManager);
    universes->AddChild(EObjectType::Universe, "Universe0");
    universes->AddChild(EObjectType::Universe, "Universe1");

    engine->Post(BatchOf({MakeMacro(EObjectType::Universe, ECommand::SetLabel, 1),
                          MakeMacro(EObjectType::Universe, ECommand::SetLabel, 2),
                          MakeMacro(EObjectType::UniverseManager, ECommand::GetCount)}));
    engine->RunTick();
    // The manager notes the macro first and then passes it on, so a child's macro leaves two
    // entries. Index 1 gives "UniverseManager 40 16" and "Universe1 40 16", index 2 only the
    // manager's entry, and type 39 stays with the manager itself.
    EXPECT_EQ(journal.With("macro:"), (Names{"UniverseManager 40 16", "Universe1 40 16", "UniverseManager 40 16",
                                             "UniverseManager 39 1"}));
    // The macro without a child to take it is noted with the index that failed, and it does not
    // keep the next macro of the batch from running.
    EXPECT_EQ(journal.With("dropped:"), Names{"UniverseManager 2"});
}

TEST_F(EngineDispatch, BatchesAreDispatchedInTheOrderPostedAtTheNextTick)
{
    // Two macros in the first batch and one in the second go to three different parts, so the
    // shared journal can show the order across parts as well as within a batch.
    engine->Post(BatchOf({MakeMacro(EObjectType::Programmer, 1), MakeMacro(EObjectType::Matrix, 2)}));
    engine->Post(BatchOf({MakeMacro(EObjectType::UdpManager, 3)}));
    EXPECT_TRUE(journal.With("macro:").empty()); // nothing before the tick
    engine->RunTick();
    // A batch posted while the tick runs waits for the next one.
    engine->Post(BatchOf({MakeMacro(EObjectType::Programmer, 4)}));
    EXPECT_EQ(journal.With("macro:"), (Names{"Programmer 57 1", "Matrix 134 2", "UdpManager 158 3"}));
    engine->RunTick();
    EXPECT_EQ(journal.With("macro:").back(), "Programmer 57 4");
    // Counts batches, not macros: three were posted, holding four macros in all.
    EXPECT_EQ(engine->GetReceivedBatchCount(), 3u);
}

// The first index picks the cuelist and the second the cue in it. With one cuelist of two cues,
// 0/1 finds Cue1, while 0/2 and 3/0 each miss on a different index and must leave the programmer
// alone.
TEST_F(EngineDispatch, CallLoadsTheCueOfTheCuelistIntoTheProgrammer)
{
    struct Case {
        CMacro macro;
        Names reacts;
    };
    const std::vector<Case> cases = {
        {MakeMacro(EObjectType::Engine, ECommand::Call, 0, 1), {"Programmer CallCue Cue1 0"}},
        {MakeMacro(EObjectType::Engine, ECommand::Call, 0, 2), {}},   // no such cue
        {MakeMacro(EObjectType::Engine, ECommand::Call, 3, 0), {}},   // no such cuelist
        {MakeMacro(EObjectType::Engine, ECommand::GetCount, 0, 1), {}}, // only Call does something
    };
    for (const Case& c : cases) {
        journal.Clear();
        engine->Post(BatchOf({c.macro}));
        engine->RunTick();
        // An empty list of reactions is a firm expectation here: a call that finds no cue must not
        // reach the programmer with a null cue.
        EXPECT_EQ(journal.With("react:"), c.reacts) << c.macro.GetIndex0() << "/" << c.macro.GetIndex1();
    }
}

// A reaction reads as the receiver, what it was asked to do, the object concerned or a dash when
// there is none, and a number. The lists are compared in order, so the sequence in which the relay
// visits the parts is fixed by this test too.
TEST_F(EngineDispatch, ChangeRelayAppliesTheConsequencesOfNotificationsOnly)
{
    // Makes a macro that carries an unsigned value under an ordinary command. It shows that the
    // relay must look at the command before it reads the value as a notification number, since a
    // label or a count may hold the same number by chance.
    auto report = [](int32_t type, int32_t command, uint32_t value, int32_t index0 = -1) {
        CMacro macro = MakeMacro(type, command, index0);
        macro.SetValue(CArgument::CArgumentOfUnsigned(value));
        return macro;
    };
    // The six parts that hold references to fixtures, in the order the relay tells them. Used for
    // a fixture and for a sub-fixture, because a release has the same effect for both.
    auto forgetting = [](const std::string& what) {
        Names names;
        for (const char* slot : {"Programmer", "GroupManager", "CueManager", "SelectionFixture", "Matrix",
                                 "PaletteManager"})
            names.push_back(std::string(slot) + " ForgetFixture " + what + " 0");
        return names;
    };
    struct Case {
        const char* what;
        CMacro macro;
        Names reacts;
    };
    // Cases with an index nobody has show that the fallback depends on the notice: fixture 9
    // relabelled does nothing, fixture 9 refreshed makes groups and cues refresh without an
    // object, and cuelist 7 modified relinks all cuelists. The attribute numbers 500 and 559 are
    // tested at both ends, with 560 as the first one that refreshes the grid again. For palettes
    // the number at the end of the reaction is the macro's first index: 3, 7 and 255.
    const std::vector<Case> cases = {
        {"fixture list", MakeNotification(EObjectType::FixtureManager, NOTIFY_LIST),
         {"GroupManager RefreshFixture - 0", "CueManager RefreshFixture - 0", "PaletteManager RefreshFixture - 0"}},
        {"fixtures cleared", MakeNotification(EObjectType::FixtureManager, NOTIFY_CLEAR),
         {"SelectionFixture ClearSelection - 0"}},
        // A count is a value, not a notification number; a changed fixture
        // list only has the groups, the cuelists and the palettes link
        // members, targets and streams to the fixtures of their labels, and
        // the fixture grid show it.
        {"a count of 117 is a value", report(EObjectType::FixtureManager, ECommand::GetCount, 117),
         {"GroupManager RefreshFixture - 0", "CueManager RefreshFixture - 0", "PaletteManager RefreshFixture - 0",
          "DashboardFixture RefreshFixture - 0"}},
        {"a count of 3 is a value", report(EObjectType::FixtureManager, ECommand::GetCount, 3),
         {"GroupManager RefreshFixture - 0", "CueManager RefreshFixture - 0", "PaletteManager RefreshFixture - 0",
          "DashboardFixture RefreshFixture - 0"}},
        {"fixture released", MakeNotification(EObjectType::Fixture, NOTIFY_RELEASE, 0), forgetting("Fixture0")},
        {"a value reading 6 is no release", report(EObjectType::Fixture, ECommand::GetLabel, 6, 0), {}},
        {"a value reading 96 is no refresh", report(EObjectType::Fixture, ECommand::GetClass, 96, 0), {}},
        {"unknown fixture released", MakeNotification(EObjectType::Fixture, NOTIFY_RELEASE, 9), {}},
        {"fixture refresh", MakeNotification(EObjectType::Fixture, NOTIFY_CLASS, 1),
         {"DashboardFixture RefreshFixture Fixture1 0", "GroupManager RefreshFixture Fixture1 0", "CueManager RefreshFixture Fixture1 0",
          "SelectionFixture RefreshFixture Fixture1 0"}},
        {"fixture relabelled", MakeNotification(EObjectType::Fixture, NOTIFY_LABEL, 1),
         {"DashboardFixture RefreshFixture Fixture1 0", "GroupManager RefreshFixture Fixture1 0", "CueManager RefreshFixture Fixture1 0",
          "SelectionFixture RefreshFixture Fixture1 0", "Matrix RefreshFixture Fixture1 0"}},
        {"sub-fixture relabelled", MakeNotification(EObjectType::FixtureSub, NOTIFY_LABEL, 0, 1),
         {"GroupManager RefreshFixture Sub1 0", "CueManager RefreshFixture Sub1 0",
          "SelectionFixture RefreshFixture Sub1 0", "Matrix RefreshFixture Sub1 0"}},
        {"unknown fixture relabelled", MakeNotification(EObjectType::Fixture, NOTIFY_LABEL, 9), {}},
        {"unknown fixture refresh", MakeNotification(EObjectType::Fixture, NOTIFY_CLASS, 9),
         {"GroupManager RefreshFixture - 0", "CueManager RefreshFixture - 0"}},
        {"sub-fixture refresh", MakeNotification(EObjectType::FixtureSub, NOTIFY_CLASS, 0, 1),
         {"GroupManager RefreshFixture Sub1 0", "CueManager RefreshFixture Sub1 0",
          "SelectionFixture RefreshFixture Sub1 0"}},
        {"sub-fixture released", MakeNotification(EObjectType::FixtureSub, NOTIFY_RELEASE, 0, 0), forgetting("Sub0")},
        // Every other notification of a fixture refreshes its grid cell, but
        // an attribute's change: the cell shows the label and the selection.
        {"other fixture notification", MakeNotification(EObjectType::Fixture, NOTIFY_MODIFIED, 0),
         {"DashboardFixture RefreshFixture Fixture0 0"}},
        {"a fixture's first attribute changed", MakeNotification(EObjectType::Fixture, 500, 0), {}},
        {"a fixture's last attribute changed", MakeNotification(EObjectType::Fixture, 559, 1), {}},
        {"past the attributes", MakeNotification(EObjectType::Fixture, 560, 1),
         {"DashboardFixture RefreshFixture Fixture1 0"}},
        {"group selection", MakeNotification(EObjectType::Group, NOTIFY_SELECTION, 0),
         {"SelectionFixture RefreshGroups - 0"}},
        {"group level", MakeNotification(EObjectType::Group, NOTIFY_LEVEL, 0),
         {"GroupManager RefreshMemberUnits Group0 3"}},
        {"unknown group level", MakeNotification(EObjectType::Group, NOTIFY_LEVEL, 4), {}},
        {"a group value of 38", report(EObjectType::Group, ECommand::GetLevel, 38, 0), {}},
        {"cue manager modified", MakeNotification(EObjectType::CueManager, NOTIFY_MODIFIED), {}},
        {"cue manager release", MakeNotification(EObjectType::CueManager, NOTIFY_RELEASE), {}},
        {"cue manager clear", MakeNotification(EObjectType::CueManager, NOTIFY_CLEAR), {}},
        {"cue manager list", MakeNotification(EObjectType::CueManager, NOTIFY_LIST),
         {"PlaybackManager RelinkCuelists - 0"}},
        {"cue manager report", report(EObjectType::CueManager, ECommand::GetCount, 3), {}},
        {"cuelist loop", MakeNotification(EObjectType::CueList, NOTIFY_LOOP, 0), {}},
        {"cuelist release", MakeNotification(EObjectType::CueList, NOTIFY_RELEASE, 0), {}},
        {"cuelist target", MakeNotification(EObjectType::CueList, NOTIFY_TARGET, 0), {}},
        {"cuelist chase", MakeNotification(EObjectType::CueList, NOTIFY_CHASE, 0), {}},
        {"cuelist divider", MakeNotification(EObjectType::CueList, NOTIFY_TEMPO_DIVIDER, 0), {}},
        {"cuelist release time", MakeNotification(EObjectType::CueList, NOTIFY_RELEASE_TIME, 0), {}},
        {"cuelist modified", MakeNotification(EObjectType::CueList, NOTIFY_MODIFIED, 0),
         {"PlaybackManager RelinkCuelist Cuelist0 0", "PlaybackManager CuelistChanged Cuelist0 4"}},
        {"unknown cuelist modified", MakeNotification(EObjectType::CueList, NOTIFY_MODIFIED, 7),
         {"PlaybackManager RelinkCuelists - 0"}},
        {"global cuelist state", MakeNotification(EObjectType::CueListGlobal, NOTIFY_STATE, 0),
         {"PlaybackManager RelinkCuelist GlobalCuelist0 0", "PlaybackManager CuelistChanged GlobalCuelist0 7"}},
        {"a cuelist value of 4", report(EObjectType::CueList, ECommand::GetLabel, 4, 0), {}},
        {"a universe list", MakeNotification(EObjectType::UniverseManager, NOTIFY_LIST), {}},
        // A palette's values changed: the cues showing them follow; its label
        // and its release change no value.
        {"palette list", MakeNotification(EObjectType::Palette, NOTIFY_LIST, 3),
         {"CueManager PaletteChanged - 3"}},
        {"palette stream read", MakeNotification(EObjectType::PaletteStream, NOTIFY_UNKNOWN, 7, 1),
         {"CueManager PaletteChanged - 7"}},
        {"palette change value", MakeNotification(EObjectType::PaletteChange, NOTIFY_ARGUMENT, 255, 0),
         {"CueManager PaletteChanged - 255"}},
        {"palette label", MakeNotification(EObjectType::Palette, NOTIFY_LABEL, 3), {}},
        {"palette release", MakeNotification(EObjectType::Palette, NOTIFY_RELEASE, 3), {}},
        {"a palette without number", MakeNotification(EObjectType::Palette, NOTIFY_LIST, -1), {}},
        {"a palette value of 3", report(EObjectType::Palette, ECommand::GetCount, 3, 3), {}},
    };
    for (const Case& c : cases) {
        journal.Clear();
        // Notify acts on the relay at once, without a tick, so the reactions can be read straight
        // after it. The delivery below then has to show exactly one batch with the one macro,
        // which proves that reactions neither swallow the notice nor add others.
        engine->Notify(c.macro);
        EXPECT_EQ(journal.With("react:"), c.reacts) << c.what;
        // Whatever the consequences, the macro goes to the user interface on its own.
        EXPECT_EQ(Delivered(), Names{std::to_string(c.macro.GetObjectType()) + "/" +
                                     std::to_string(c.macro.GetCommand())})
            << c.what;
    }
}

TEST_F(EngineDispatch, AChildsNotificationClimbsToTheRelay)
{
    // Sub1 is two levels below the manager, so the notice has to pass through Fixture0 and
    // FixtureManager before it gets to the engine.
    CTestPart* sub = recorder.Part(EPartSlot::FixtureManager)->children[0]->children[1].get();
    // Both digests are taken beforehand, so that the staleness checked below can come only from
    // the notice and not from the parts having just been set up.
    sub->GetDigest();
    recorder.Part(EPartSlot::FixtureManager)->GetDigest();
    // The indexes 0 and 1 travel with the notice, and the relay uses them to find Sub1 again. The
    // reactions are those of the sub-fixture refresh in the table of the previous test.
    sub->EmitIndexed2(0, 1, ECommand::Notify, CArgument::CArgumentOfUnsigned(NOTIFY_CLASS));
    EXPECT_TRUE(sub->IsStale());
    EXPECT_TRUE(recorder.Part(EPartSlot::FixtureManager)->IsStale());
    EXPECT_EQ(journal.With("react:"), (Names{"GroupManager RefreshFixture Sub1 0", "CueManager RefreshFixture Sub1 0",
                                             "SelectionFixture RefreshFixture Sub1 0"}));
}

// A report repeated while a value moves waits in the queue once: another
// is queued only after the user interface was handed the last, by a whole
// or a portioned delivery; the relay acts on every one.
TEST_F(EngineDispatch, AMovingValuesNoticeWaitsForTheUserInterfaceOnce)
{
    const CMacro moving = MakeNotification(EObjectType::Cue, 500);
    const CMacro relayed = MakeNotification(EObjectType::CueManager, NOTIFY_LIST);
    // Each mark remembers for one sender whether its notice is still waiting. Two marks are used
    // to show that equal macros from different senders do not hold each other back.
    std::uint64_t mark = 0;
    std::uint64_t other = 0;
    for (int i = 0; i < 3; ++i)
        engine->NotifyWhileMoving(moving, mark);
    engine->NotifyWhileMoving(moving, other);
    // Four calls leave two entries: the three with the first mark share one, and the other mark
    // has its own.
    EXPECT_EQ(Delivered(), (Names{"48/0", "48/0"})) << "one per mark";
    EXPECT_TRUE(Delivered().empty());
    engine->NotifyWhileMoving(moving, mark);
    engine->Notify(moving);
    engine->NotifyWhileMoving(moving, mark);
    // The delivery released the mark, so the first call queues again. The plain Notify queues
    // regardless of marks, and the last call is held back by the first, which gives two entries
    // from three calls.
    EXPECT_EQ(Delivered(), (Names{"48/0", "48/0"})) << "plain notices are all queued";
    // A portioned delivery that takes the notice but hands it over only at
    // a later frame leaves it waiting: no second one is queued meanwhile.
    engine->Notify(relayed);
    engine->NotifyWhileMoving(moving, mark);
    // A budget of zero still hands over one batch, the relayed notice. The moving one has left the
    // inner queue by then but not reached the proxy, so its mark must still count as waiting.
    EXPECT_EQ(engine->DeliverToProxyWithin(std::chrono::microseconds(0)), 1u);
    engine->NotifyWhileMoving(moving, mark);
    engine->NotifyWhileMoving(moving, mark);
    // The collector still holds the batch of the portioned delivery, so both show up here. A third
    // entry would mean that the mark had been released when the notice was taken instead of when
    // it was handed over.
    EXPECT_EQ(Delivered(), (Names{"46/0", "48/0"})) << "the relayed one, then the one notice";
    engine->NotifyWhileMoving(moving, mark);
    EXPECT_EQ(Delivered(), Names{"48/0"}) << "handed over: the next one is queued";
    journal.Clear();
    std::uint64_t relayMark = 0;
    engine->NotifyWhileMoving(relayed, relayMark);
    engine->NotifyWhileMoving(relayed, relayMark);
    // Two reactions but a single delivery: holding a notice back saves only the user interface's
    // queue. Anything that depends on the relay would miss changes if the reaction were skipped as
    // well.
    EXPECT_EQ(journal.With("react:"), (Names{"PlaybackManager RelinkCuelists - 0", "PlaybackManager RelinkCuelists - 0"}));
    EXPECT_EQ(Delivered(), Names{"46/0"});
}

// A notice queued as a compact record has the consequences its macro has,
// and reaches the user interface as that macro; a moving attribute's notice
// of a fixture or a cell has none.
TEST_F(EngineDispatch, ACompactNoticeHasTheConsequencesOfItsMacro)
{
    // A count with the value 117 is no notification, so it checks that the compact path, like the
    // full one, judges by the command.
    CMacro count = MakeMacro(EObjectType::FixtureManager, ECommand::GetCount);
    count.SetValue(CArgument::CArgumentOfUnsigned(117));
    // Mixes notices with reactions, moving attributes without any, an index that finds no fixture,
    // a count, and a plain attribute macro, so both paths are compared on each branch the relay
    // takes for them.
    const std::vector<CMacro> macros = {
        MakeNotification(EObjectType::Fixture, 507, 0),
        MakeNotification(EObjectType::Fixture, 507, 9),
        MakeNotification(EObjectType::FixtureSub, 512, 0, 1),
        MakeNotification(EObjectType::Fixture, NOTIFY_RELEASE, 0),
        MakeNotification(EObjectType::Fixture, NOTIFY_LABEL, 1),
        MakeNotification(EObjectType::Fixture, NOTIFY_CLASS, 1),
        MakeNotification(EObjectType::Fixture, NOTIFY_MODIFIED, 0),
        MakeNotification(EObjectType::FixtureSub, NOTIFY_RELEASE, 0, 0),
        MakeNotification(EObjectType::FixtureSub, NOTIFY_LABEL, 0, 1),
        MakeNotification(EObjectType::FixtureSub, NOTIFY_CLASS, 0, 1),
        MakeNotification(EObjectType::FixtureManager, NOTIFY_LIST),
        MakeNotification(EObjectType::Group, NOTIFY_LEVEL, 0),
        MakeNotification(EObjectType::CueManager, NOTIFY_LIST),
        MakeNotification(EObjectType::Cue, 500),
        count,
        MakeMacro(EObjectType::Fixture, ECommand::GetAttribute, 0),
    };
    for (const CMacro& macro : macros) {
        const std::string what = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand()) +
                                 " " + std::to_string(macro.PeekValue().GetUnsigned());
        journal.Clear();
        // The ordinary path runs first and sets the standard: its reactions and its delivered
        // macro are kept, and the compact path is then measured against them rather than against a
        // written list.
        engine->Notify(macro);
        const Names reacts = journal.With("react:");
        engine->DeliverToProxy();
        ASSERT_EQ(collector.Batches().size(), 1u) << what;
        // Copied out before the collector is cleared, because the comparison comes only after the
        // second delivery.
        const CMacro full = collector.Batches()[0].Get(0);
        collector.Clear();

        journal.Clear();
        CCompactMacro compact;
        // Taking the macro works only for a plain kind of value and a blank second value. It is
        // asserted because the steps that follow would otherwise send a record that does not match
        // the macro.
        ASSERT_TRUE(compact.TakeMacro(macro)) << what;
        // A new mark for each macro, so no notice is held back on account of the one before it.
        std::uint64_t mark = 0;
        engine->NotifyWhileMoving(compact, mark);
        EXPECT_EQ(journal.With("react:"), reacts) << what;
        engine->DeliverToProxy();
        ASSERT_EQ(collector.Batches().size(), 1u) << what;
        const CMacro queued = collector.Batches()[0].Get(0);
        collector.Clear();
        EXPECT_EQ(queued.GetObjectType(), full.GetObjectType()) << what;
        EXPECT_EQ(queued.GetCommand(), full.GetCommand()) << what;
        for (int n = 0; n < CMacro::kIndexCount; ++n)
            EXPECT_EQ(queued.GetIndex(n), full.GetIndex(n)) << what;
        EXPECT_TRUE(CArgument::Equals(queued.GetValue(), full.GetValue())) << what;
        EXPECT_TRUE(queued.PeekValue2().IsBlank()) << what;
    }
    // The moving attributes' notices of a fixture and a cell have none.
    journal.Clear();
    // One record is refilled and one mark is used for both notices. The second may therefore not
    // be queued, but the relay looks at every call, so the check on reactions still covers the
    // fixture and the cell.
    CCompactMacro moving;
    ASSERT_TRUE(moving.TakeMacro(MakeNotification(EObjectType::FixtureSub, 512, 0, 1)));
    std::uint64_t mark = 0;
    engine->NotifyWhileMoving(moving, mark);
    ASSERT_TRUE(moving.TakeMacro(MakeNotification(EObjectType::Fixture, 507, 1)));
    engine->NotifyWhileMoving(moving, mark);
    EXPECT_TRUE(journal.With("react:").empty());
}

// A tick's replies, batches and notices reach the user interface when the
// tick ends, all together and in the order sent; outside a tick they go
// straight on.
TEST_F(EngineDispatch, ATicksMacrosReachTheUserInterfaceInOrderWhenItEnds)
{
    // The programmer answers each command in a different way, so text replies, float replies, a
    // whole batch and a notice all compete for their place in the same tick.
    CTestPart* programmer = recorder.Part(EPartSlot::Programmer);
    programmer->onMacro = [](CTestPart& part, const CMacro& macro) {
        if (macro.GetCommand() == ECommand::GetLabel) {
            part.Reply(macro, CArgument::CArgumentOfString("Stream"));
        } else if (macro.GetCommand() == ECommand::GetCount) {
            CMacroBatch batch;
            batch.Add(macro);
            batch.Add(macro);
            part.PassBatch(std::move(batch));
        } else if (macro.GetCommand() == ECommand::GetAttribute) {
            part.Reply(macro, CArgument::CArgumentOfFloat(0.5f));
        } else {
            part.Notify(MakeNotification(EObjectType::Cue, 7));
        }
    };
    Names seenDuringTick;
    // Tries a delivery from within the tick, when the programmer's own tick call is noted.
    // Whatever came out at that point would be kept here and be absent from the delivery after the
    // tick, so both checks below would fail.
    recorder.during = [&](EPartSlot slot, const std::string& call) {
        if (slot == EPartSlot::Programmer && call.rfind("tick:", 0) == 0)
            seenDuringTick = Delivered();
    };
    const std::string stream = std::to_string(EObjectType::ProgrammerStream) + "/";
    const std::string label = stream + std::to_string(ECommand::GetLabel);
    const std::string count = stream + std::to_string(ECommand::GetCount);
    const std::string attribute = stream + std::to_string(ECommand::GetAttribute);
    const std::string notice = std::to_string(EObjectType::Cue) + "/" + std::to_string(ECommand::Notify);
    // The second round repeats the first to show that nothing collected for the earlier tick is
    // left over or sent twice.
    for (int tick = 0; tick < 2; ++tick) {
        engine->Post(BatchOf({MakeMacro(EObjectType::ProgrammerStream, ECommand::GetLabel, 1),
                              MakeMacro(EObjectType::ProgrammerStream, ECommand::GetAttribute, 2),
                              MakeMacro(EObjectType::ProgrammerStream, ECommand::GetCount),
                              MakeMacro(EObjectType::ProgrammerStream, ECommand::GetLabel, 3),
                              MakeMacro(EObjectType::ProgrammerStream, ECommand::SetLabel),
                              MakeMacro(EObjectType::ProgrammerStream, ECommand::GetAttribute, 4)}));
        engine->RunTick();
        EXPECT_TRUE(seenDuringTick.empty()) << tick;
        // Six requests give six batches in the order asked. GetCount is the only one to answer
        // with two macros in one batch, so its entry holds the pair joined by a comma, and
        // SetLabel appears as the notice of a cue.
        EXPECT_EQ(Delivered(), (Names{label, attribute, count + "," + count, label, notice, attribute})) << tick;
        // No tick is running now, so the reply must be in the queue at once and come out with the
        // very next delivery.
        programmer->Reply(MakeMacro(EObjectType::ProgrammerStream, ECommand::GetAttribute, 5),
                          CArgument::CArgumentOfFloat(0.25f));
        EXPECT_EQ(Delivered(), Names{attribute}) << tick;
    }
}

TEST_F(EngineDispatch, ForgettingReachesEveryPartThatHoldsReferences)
{
    CTestPart* fixture0 = recorder.Part(EPartSlot::FixtureManager)->children[0].get();
    // The fixture goes first and then its sub-fixtures in their order, with six receivers for
    // each: 18 entries in all.
    engine->ForgetFixtureAndSubs(fixture0);
    Names expected;
    for (const char* what : {"Fixture0", "Sub0", "Sub1"})
        for (const char* slot : {"Programmer", "GroupManager", "CueManager", "SelectionFixture", "Matrix",
                                 "PaletteManager"})
            expected.push_back(std::string(slot) + " ForgetFixture " + what + " 0");
    EXPECT_EQ(journal.With("react:"), expected);

    journal.Clear();
    CTestPart* cuelist = recorder.Part(EPartSlot::CueManager)->children[0].get();
    // Each kind of object has holders of its own. A cuelist is known to the playbacks and the
    // selection, a cue and a layer only to their selections, so the other parts must not be
    // bothered. The layer call only passes a pointer on, which is why a fixture part serves for
    // it.
    engine->ForgetCuelist(cuelist);
    engine->ForgetCue(cuelist->children[1].get());
    engine->ForgetLayer(fixture0);
    EXPECT_EQ(journal.With("react:"),
              (Names{"PlaybackManager ForgetCuelist Cuelist0 0", "SelectionCuelist ForgetCuelist Cuelist0 0",
                     "SelectionCue ForgetCue Cue1 0", "SelectionLayer ForgetLayer Fixture0 0"}));

    journal.Clear();
    // The cast gives the null a pointer type, which a bare nullptr does not have. No null may
    // reach the parts, whichever of these calls it comes through.
    engine->ForgetFixtureAndSubs(static_cast<CTestPart*>(nullptr));
    engine->ForgetFixture(nullptr);
    engine->ForgetCuelist(nullptr);
    engine->ForgetCue(nullptr);
    engine->ForgetLayer(nullptr);
    EXPECT_TRUE(journal.With("react:").empty());
}

TEST_F(EngineDispatch, ForgettingAPersonalityObjectReachesTheFixturesMatrixAndProgrammer)
{
    // A deleted personality object announces itself up its parent chain;
    // the chain ends at the engine, which tells the holders of pointers.
    CTestPart* fixture0 = recorder.Part(EPartSlot::FixtureManager)->children[0].get();
    // Starts at a child, so the call has to climb through FixtureManager to the engine, and only
    // then come down again to the three holders.
    fixture0->ForgetPersonality(fixture0);
    EXPECT_EQ(journal.With("react:"),
              (Names{"FixtureManager ForgetPersonality Fixture0 0", "Matrix ForgetPersonality Fixture0 0",
                     "Programmer ForgetPersonality Fixture0 0"}));

    journal.Clear();
    // Called on the engine itself: a null is stopped there and none of the three holders hears of
    // it.
    engine->ForgetPersonality(nullptr);
    EXPECT_TRUE(journal.With("react:").empty());
}

TEST_F(EngineDispatch, BeepsAndHistoryClearingGoToTheUserInterface)
{
    engine->BeepSuccess();
    engine->BeepNegative();
    engine->SendClearHistory();
    // All three go out under type 72, which no part receives in the routing table, and differ only
    // by command: 259 for success, 262 for the negative beep and 12 for clearing the history.
    EXPECT_EQ(Delivered(), (Names{"72/259", "72/262", "72/12"}));
}

TEST_F(EngineDispatch, BatchesWaitUntilAReceiverIsSet)
{
    // Without a proxy a delivery must leave the queue as it is. The first beep therefore survives
    // it and comes out ahead of the second, once the collector is back.
    engine->SetProxy(nullptr);
    engine->BeepSuccess();
    engine->DeliverToProxy();
    EXPECT_TRUE(collector.Batches().empty());
    engine->SetProxy(&collector);
    engine->BeepNegative();
    EXPECT_EQ(Delivered(), (Names{"72/259", "72/262"}));
    EXPECT_EQ(Delivered(), Names{});
}

TEST_F(EngineDispatch, APartsBatchReachesTheUserInterfaceUnchanged)
{
    CTestPart* programmer = recorder.Part(EPartSlot::Programmer);
    // Clears the way for the staleness check below: after a digest the programmer is up to date,
    // and a reply must not change that.
    programmer->GetDigest();
    // The reply takes type, command and both indexes from this request and only the value from the
    // programmer, so 4 and 2 have to come back unchanged for the asker to match the answer.
    CMacro request = MakeMacro(EObjectType::ProgrammerStream, ECommand::GetLabel, 4, 2);
    programmer->Reply(request, CArgument::CArgumentOfString("Stream 4"));
    EXPECT_FALSE(programmer->IsStale()); // a reply changes nothing
    engine->DeliverToProxy();
    ASSERT_EQ(collector.Batches().size(), 1u);
    const CMacro reply = collector.Batches()[0].Get(0);
    EXPECT_EQ(reply.GetObjectType(), EObjectType::ProgrammerStream);
    EXPECT_EQ(reply.GetCommand(), ECommand::GetLabel);
    EXPECT_EQ(reply.GetIndex0(), 4);
    EXPECT_EQ(reply.GetIndex1(), 2);
    EXPECT_EQ(reply.GetValue().GetString(), "Stream 4");
}

// Replies and reports that climb as single macros reach the user interface
// as batches of their own, in the order sent among whole batches and
// notices, frame after frame, with nothing of an earlier frame in them.
TEST_F(EngineDispatch, SingleMacrosKeepTheirOrderAmongBatchesAndNotices)
{
    CTestPart* fixture0 = recorder.Part(EPartSlot::FixtureManager)->children[0].get();
    CTestPart* sub1 = fixture0->children[1].get();
    CTestPart* programmer = recorder.Part(EPartSlot::Programmer);
    for (int frame = 0; frame < 3; ++frame) {
        // Each frame sends a pair, a single report, a notice and a single reply, in that order.
        // Reports climb from different depths, so the order must follow the time of sending and
        // not the path taken.
        CMacroBatch pair;
        pair.Add(MakeMacro(EObjectType::ProgrammerStream, ECommand::GetLabel, 4));
        pair.Add(MakeMacro(EObjectType::ProgrammerStream, ECommand::GetCount));
        programmer->PassBatch(std::move(pair));
        CMacro report = MakeMacro(EObjectType::FixtureSub, ECommand::GetAttribute, 0, 1);
        // The value changes with the frame, 0, 0.25 and 0.5, so a macro left over from an earlier
        // frame would be noticed even if its type and indexes were the same.
        report.SetValue(CArgument::CArgumentOfFloat(0.25f * static_cast<float>(frame)));
        sub1->PassMacro(std::move(report));
        engine->Notify(MakeNotification(EObjectType::Cue, 7));
        programmer->Reply(MakeMacro(EObjectType::ProgrammerStream, ECommand::GetLabel, 5),
                          CArgument::CArgumentOfString("Stream 5"));
        // Only the first frame is longer, ten batches instead of four. If storage is used again
        // for the next frame, its old tail must not show up in the shorter frames that follow.
        if (frame == 0)
            for (int i = 0; i < 6; ++i)
                fixture0->PassMacro(MakeMacro(EObjectType::Fixture, ECommand::GetLabel, 0));
        engine->DeliverToProxy();
        // Keeps a copy, since the collector is emptied for the next frame before the checks run.
        const std::vector<CMacroBatch> batches = collector.Batches();
        collector.Clear();
        ASSERT_EQ(batches.size(), frame == 0 ? 10u : 4u) << frame;
        EXPECT_EQ(batches[0].GetCount(), 2u);
        ASSERT_EQ(batches[1].GetCount(), 1u);
        EXPECT_EQ(batches[1].At(0).GetObjectType(), EObjectType::FixtureSub);
        EXPECT_EQ(batches[1].At(0).GetIndex1(), 1);
        EXPECT_FLOAT_EQ(batches[1].At(0).GetValue().GetFloat(), 0.25f * static_cast<float>(frame));
        ASSERT_EQ(batches[2].GetCount(), 1u);
        EXPECT_EQ(batches[2].At(0).GetCommand(), ECommand::Notify);
        ASSERT_EQ(batches[3].GetCount(), 1u);
        EXPECT_EQ(batches[3].At(0).GetIndex0(), 5);
        EXPECT_EQ(batches[3].At(0).GetValue().GetString(), "Stream 5");
        // Only the first frame gets here with something to check: its six extra macros, each in a
        // batch of its own.
        for (size_t i = 4; i < batches.size(); ++i) {
            ASSERT_EQ(batches[i].GetCount(), 1u);
            EXPECT_EQ(batches[i].At(0).GetObjectType(), EObjectType::Fixture);
        }
    }
}

// A clock that moves on by a step each time it is read.
struct SteppingClock
{
    std::chrono::microseconds step;
    std::chrono::microseconds time{0};
    // Moves on before it answers, so the first reading is one step and not zero. Only differences
    // between readings matter to a budget, and with a step of 1000 each further reading adds 1000
    // microseconds.
    std::chrono::microseconds operator()() { return time += step; }
};

// The number of the one beep in each delivered batch: 259 success, 262 negative.
std::vector<uint32_t> BeepsOf(const std::vector<CMacroBatch>& batches)
{
    std::vector<uint32_t> beeps;
    // Reads the first macro of each batch, so no batch may be empty. The history clearing among
    // the beeps simply appears as its command, 12.
    for (const CMacroBatch& batch : batches)
        beeps.push_back(batch.Get(0).GetCommand());
    return beeps;
}

TEST_F(EngineDispatch, ABudgetedDeliverySpreadsTheBatchesOverFramesInOrder)
{
    using std::chrono::microseconds;
    struct Case
    {
        microseconds budget;
        microseconds step; // how far the clock moves per reading
        std::vector<size_t> perFrame;
    };
    // The counts fit a delivery that reads the clock once at the start and again after each batch,
    // and stops when the time spent reaches the budget. With steps of 1000, a budget of 2500 or
    // 3000 ends after the third batch, while 3001 needs a fourth. A budget of 0 still moves one
    // batch per frame, so the queue always drains. The closing 0 in each row is a frame with
    // nothing left.
    const Case cases[] = {
        {microseconds(0), microseconds(0), {1, 1, 1, 1, 1, 1, 1, 0}},
        {microseconds(0), microseconds(1000), {1, 1, 1, 1, 1, 1, 1, 0}},
        {microseconds(2500), microseconds(1000), {3, 3, 1, 0}},
        {microseconds(3000), microseconds(1000), {3, 3, 1, 0}},
        {microseconds(3001), microseconds(1000), {4, 3, 0}},
        {microseconds(1000000), microseconds(1), {7, 0}},
    };
    const std::vector<uint32_t> sent = {259, 262, 262, 259, 12, 259, 262};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget.count());
        // The batches of the previous case are still in the collector, as it is not emptied
        // between frames. The engine's queue needs no such step, because each case runs until a
        // frame hands over nothing.
        collector.Clear();
        for (uint32_t beep : sent) {
            if (beep == 259)
                engine->BeepSuccess();
            else if (beep == 262)
                engine->BeepNegative();
            else
                engine->SendClearHistory();
        }
        SteppingClock clock{c.step};
        size_t total = 0;
        for (size_t frame = 0; frame < c.perFrame.size(); ++frame) {
            // The clock is passed by reference so that all frames read one running clock; a copy
            // would start again at zero each time.
            const size_t handed = engine->DeliverToProxyWithin(c.budget, std::ref(clock));
            EXPECT_EQ(handed, c.perFrame[frame]) << "frame " << frame;
            total += handed;
            EXPECT_EQ(collector.Batches().size(), total);
            // What was handed over and what still waits must add up to the seven sent after every
            // frame, so a batch can be neither lost nor counted twice between the two.
            EXPECT_EQ(engine->GetWaitingForProxy(), sent.size() - total);
        }
        EXPECT_EQ(BeepsOf(collector.Batches()), sent);
    }
}

TEST_F(EngineDispatch, BatchesSentBetweenFramesQueueBehindTheWaitingOnes)
{
    SteppingClock clock{std::chrono::microseconds(0)};
    engine->BeepSuccess();
    engine->BeepSuccess();
    EXPECT_EQ(engine->DeliverToProxyWithin(std::chrono::microseconds(0), std::ref(clock)), 1u);
    // Sent while the second beep still waits from the first frame. The next portion has to take
    // that beep and not this newer batch, although the budget lets only one through.
    engine->SendClearHistory();
    EXPECT_EQ(engine->DeliverToProxyWithin(std::chrono::microseconds(0), std::ref(clock)), 1u);
    engine->BeepNegative();
    // The full delivery takes the waiting batch before the newer ones.
    engine->DeliverToProxy();
    // Frame by frame: the first 259, then the second 259, then 12 and 262 together in the full
    // delivery.
    EXPECT_EQ(BeepsOf(collector.Batches()), (std::vector<uint32_t>{259, 259, 12, 262}));
    EXPECT_EQ(engine->GetWaitingForProxy(), 0u);
}

TEST_F(EngineDispatch, WaitingBatchesStayWithoutAReceiverAndGoWithTheEngine)
{
    SteppingClock clock{std::chrono::microseconds(0)};
    for (int i = 0; i < 3; ++i)
        engine->BeepSuccess();
    EXPECT_EQ(engine->DeliverToProxyWithin(std::chrono::microseconds(0), std::ref(clock)), 1u);
    engine->SetProxy(nullptr);
    // With no proxy neither kind of delivery may take anything, so the two remaining beeps are
    // still counted as waiting afterwards.
    EXPECT_EQ(engine->DeliverToProxyWithin(std::chrono::microseconds(0), std::ref(clock)), 0u);
    engine->DeliverToProxy();
    EXPECT_EQ(engine->GetWaitingForProxy(), 2u);
    engine->SetProxy(&collector);
    // Delivery picks up where it stopped as soon as a proxy is set again: one more batch goes
    // over, two in all, and one stays behind.
    EXPECT_EQ(engine->DeliverToProxyWithin(std::chrono::microseconds(0), std::ref(clock)), 1u);
    EXPECT_EQ(collector.Batches().size(), 2u);
    // The last one is still waiting when the engine goes: it is freed with
    // the queue (the sanitizer build reports any leak).
    EXPECT_EQ(engine->GetWaitingForProxy(), 1u);
    // Destroying the engine must not hand over the last batch. The collector is a member of its
    // own and outlives the engine here, so it can still be asked and must hold the same two
    // batches.
    engine.reset();
    EXPECT_EQ(collector.Batches().size(), 2u);
}

} // namespace
