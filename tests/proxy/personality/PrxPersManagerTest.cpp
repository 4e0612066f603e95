/*
 * The tests play the engine's side: they feed reply macros into a hub that holds a manager mirror,
 * then compare the requests the mirror posts back, as text and in order. Posted() hands over what
 * has gathered since the last call, so a bare call throws away the requests of the set-up.
 * Observers on the manager, its manufacturers and a selection show what is notified and in which
 * order. Notifications only lead to questions; the count replies and insert notices are what
 * change the list.
 */
#include "PrxPersHubSupport.h"
#include "PrxPersTestSupport.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"

#include <gtest/gtest.h>

using namespace prxperstest;

namespace
{
constexpr int32_t kManager = EObjectType::PersManager;
constexpr int32_t kManufacturer = EObjectType::PersManufacturer;

// A negative second value means that none is sent. The parameter is 64 bits wide so that the whole
// unsigned range, position 0 included, stays usable beside that marker.
CMacro ManagerNotify(uint32_t number, int64_t second = -1)
{
    CMacro macro = Reply(kManager, ECommand::Notify, -1, -1, U(number));
    if (second >= 0)
        macro.SetValue2(U(uint32_t(second)));
    return macro;
}

// Reads by position, so the result also pins the order of the mirrors. A mirror that has not had
// its label yet shows up as an empty string.
std::vector<std::string> Labels(CPrxPersManager& manager)
{
    std::vector<std::string> labels;
    for (uint32_t i = 0; i < manager.GetCountManufacturer(); ++i)
        labels.push_back(manager.GetManufacturer(int(i))->GetLabel());
    return labels;
}
} // namespace

// A number the manager does not know, such as 12345, is treated as a possible change and asks for
// the count. No case creates a mirror: that waits for the count reply.
TEST(PrxPersManager, NotificationsAskForTheCountUnlessTheyChangeNothing)
{
    struct Case
    {
        uint32_t number;
        std::vector<std::string> requests;
    };
    const std::vector<std::string> count = {Request(kManager, ECommand::GetCount)};
    for (const Case& c : {Case{NOTIFY_LIST, count}, Case{NOTIFY_MODIFIED, {}}, Case{NOTIFY_RELEASE, {}},
                          Case{NOTIFY_UNKNOWN, count}, Case{NOTIFY_STATE, count}, Case{12345, count}})
    {
        // A new hub for each case keeps requests and mirrors of one case out of the next.
        PersHub env;
        env.Receive(ManagerNotify(c.number));
        EXPECT_EQ(env.Posted(), c.requests) << c.number;
        EXPECT_EQ(env.Manager().GetCountManufacturer(), 0u);
    }
}

// Starting from A, B, C, a count of 2 removes one mirror from the front and leaves B, C; a count
// of 5 keeps all three and appends two without labels. The count alone does not say which
// manufacturer went or came, so every remaining position is asked for its digest, even when the
// count is unchanged and nobody is notified.
TEST(PrxPersManager, CountRepliesTrimFromTheFrontAndAskEveryDigest)
{
    struct Case
    {
        uint32_t count;
        std::vector<std::string> left; // labels of the mirrors kept, in order
        std::vector<uint32_t> heard;   // by an observer of the manager
        std::vector<bool> released;    // per original mirror
    };
    const std::vector<std::pair<std::string, bool>> start = {{"A", true}, {"B", false}, {"C", false}};
    for (const Case& c : {
             Case{3, {"A", "B", "C"}, {}, {false, false, false}},
             Case{2, {"B", "C"}, {NOTIFY_LIST}, {true, false, false}},
             Case{0, {}, {NOTIFY_LIST}, {true, true, true}},
             Case{5, {"A", "B", "C", "", ""}, {NOTIFY_LIST}, {false, false, false}},
         })
    {
        PersHub env;
        env.MakeManufacturers(start);
        std::vector<std::unique_ptr<RecordingObserver>> observers;
        for (int i = 0; i < 3; ++i)
        {
            observers.push_back(std::make_unique<RecordingObserver>());
            // Attached before the reply, so that i goes on meaning the original mirror after the
            // positions have shifted.
            observers.back()->Observe(env.Manager().GetManufacturer(i));
        }
        RecordingObserver managerObserver;
        managerObserver.Observe(&env.Manager());

        env.Receive(Reply(kManager, ECommand::GetCount, -1, -1, U(c.count)));
        EXPECT_EQ(Labels(env.Manager()), c.left) << c.count;
        EXPECT_EQ(managerObserver.heard, c.heard) << c.count;
        for (size_t i = 0; i < 3; ++i)
        {
            const auto& heard = observers[i]->heard;
            // Looks only for the release among what was heard; other notifications to a mirror
            // would not fail the case.
            EXPECT_EQ(std::find(heard.begin(), heard.end(), NOTIFY_RELEASE) != heard.end(), c.released[i])
                << c.count << " " << i;
        }
        std::vector<std::string> digests;
        // For a count of 5 this expects digests for positions 0 to 4, old and new mirrors alike;
        // for 0 it expects no request at all.
        for (uint32_t i = 0; i < c.count; ++i)
            digests.push_back(Request(kManufacturer, ECommand::ccDigest, int32_t(i)));
        EXPECT_EQ(env.Posted(), digests) << c.count;
    }
}

TEST(PrxPersManager, ARemovedFirstMirrorLeavesSelectionsAndObservers)
{
    PersHub env;
    env.MakeManufacturers({{"A", true}, {"B", false}, {"C", false}});
    // After the count reply this pointer serves only as an address to compare and look up; the
    // test no longer reads through it.
    CPrxPersManufacturer* first = env.Manager().GetManufacturer(0);
    CPrxPersManufacturer* second = env.Manager().GetManufacturer(1);
    CPrxSelectionPersManufacturer selection;
    selection.SetList({first, second});
    RecordingObserver watcher;
    watcher.Observe(first);
    RecordingObserver selectionObserver;
    selectionObserver.Observe(&selection);

    // Three mirrors and a count of 2: the first one goes, while the selection and both observers
    // still refer to it.
    env.Receive(Reply(kManager, ECommand::GetCount, -1, -1, U(2)));
    EXPECT_EQ(watcher.heard, std::vector<uint32_t>{NOTIFY_RELEASE});
    EXPECT_FALSE(watcher.IsObserving(first));
    // The selection drops the released entry by itself and tells its own observers once, keeping
    // the surviving mirror.
    EXPECT_EQ(selection.GetItems(), std::vector<CPrxPersManufacturer*>{second});
    EXPECT_EQ(selectionObserver.heard, std::vector<uint32_t>{NOTIFY_UNKNOWN});
    // The mirror that stood second now stands first and resyncs by digest.
    EXPECT_EQ(env.Manager().GetIndex(second), 0);
    EXPECT_EQ(second->GetIndex(), 0);
    EXPECT_EQ(env.Manager().GetIndex(first), -1);
}

// With five mirrors, an insert at 2 puts the new one at 2 and moves C, D and E to 3, 4 and 5;
// positions 2 to 5 then ask for their initial information. Position 5 equals the old count and
// appends a mirror that asks for itself. Position 9 lies past the end: a mirror is still appended
// at 5, but nothing is reset or asked.
TEST(PrxPersManager, AnInsertResetsEveryMirrorFromItsPositionAfterOneListNotification)
{
    struct Case
    {
        uint32_t position;
        std::vector<int> resets; // positions asked for their initial information
        int newAt;
    };
    for (const Case& c : {Case{2, {2, 3, 4, 5}, 2}, Case{0, {0, 1, 2, 3, 4, 5}, 0}, Case{5, {5}, 5},
                          Case{9, {}, 5}})
    {
        PersHub env;
        env.MakeManufacturers({{"A", true}, {"B", true}, {"C", false}, {"D", false}, {"E", false}});
        // Each reset is told apart by what it notifies: a loaded user mirror
        // loses its state and user flag.
        for (int i = 0; i < 5; ++i)
            env.Receive(Reply(kManufacturer, ECommand::GetState, i, -1, U(1)));
        // A state of 1 makes each mirror ask for its model count; those requests are discarded so
        // that only the insert's remain.
        env.Posted();
        // All journals write into one list, which shows the order of notifications across
        // different subjects. Both pointer and name have to be set before anything is notified.
        struct Journal : CObserver
        {
            std::vector<std::string>* lines;
            std::string name;
            void OnNotify(CSubject*, uint32_t n) override { lines->push_back(name + ":" + std::to_string(n)); }
        };
        // Declared ahead of the journals, so it is destroyed after them and their pointers stay
        // valid.
        std::vector<std::string> lines;
        Journal managerJournal;
        managerJournal.lines = &lines;
        managerJournal.name = "manager";
        managerJournal.Observe(&env.Manager());
        std::vector<std::unique_ptr<Journal>> journals;
        for (int i = 0; i < 5; ++i)
        {
            journals.push_back(std::make_unique<Journal>());
            journals.back()->lines = &lines;
            // The label is taken before the insert, so the name follows the mirror and not the
            // position.
            journals.back()->name = env.Manager().GetManufacturer(i)->GetLabel();
            journals.back()->Observe(env.Manager().GetManufacturer(i));
        }

        env.Receive(ManagerNotify(NOTIFY_INSERT, c.position));
        // Stops here on failure, as the checks below read positions up to 5 without testing for
        // null.
        ASSERT_EQ(env.Manager().GetCountManufacturer(), 6u);
        EXPECT_EQ(env.Manager().GetManufacturer(c.newAt)->GetLabel(), "") << c.position;
        ASSERT_FALSE(lines.empty());
        // The manager has to speak first: an observer hears that positions moved before any mirror
        // tells of its reset.
        EXPECT_EQ(lines.front(), "manager:3") << c.position;
        std::vector<std::string> expected;
        for (int p : c.resets)
            expected.push_back(Request(kManufacturer, ECommand::ccGetInitialInfo, p));
        EXPECT_EQ(env.Posted(), expected) << c.position;
        // The old mirrors from the position on lost their state.
        for (int i = 0; i < 6; ++i)
        {
            const bool reset = std::find(c.resets.begin(), c.resets.end(), i) != c.resets.end();
            // The new mirror is left out because it never had a state to lose. For position 2, old
            // mirrors at 0 and 1 still read 1 and those at 3, 4 and 5 read 0.
            if (i != c.newAt)
            {
                EXPECT_EQ(env.Manager().GetManufacturer(i)->GetState(), reset ? 0 : 1) << c.position << " " << i;
            }
        }
    }
}

// A label reply is the probe. It must get through only with the manufacturer type and a position
// in the list; with two mirrors, 2 is just past the end.
TEST(PrxPersManager, RoutesByObjectTypeAndPosition)
{
    PersHub env;
    env.MakeManufacturers({{"A", true}, {"B", false}});
    struct Case
    {
        int32_t type;
        int32_t index0;
        bool reachesB; // a label reply renames the mirror at position 1
    };
    for (const Case& c : {Case{kManufacturer, 1, true}, Case{kManufacturer, 2, false}, Case{kManufacturer, -1, false},
                          Case{5, 1, false}, Case{20, 1, false}, Case{34, 1, false}, Case{kManager, 1, false}})
    {
        // Puts the label back first, otherwise the rename of the first case would still show in
        // the later ones.
        env.Receive(Reply(kManufacturer, ECommand::GetLabel, 1, -1, S("B")));
        env.Receive(Reply(c.type, ECommand::GetLabel, c.index0, -1, S("renamed")));
        EXPECT_EQ(env.Manager().GetManufacturer(1)->GetLabel() == "renamed", c.reachesB) << c.type << " " << c.index0;
        EXPECT_EQ(env.Manager().GetManufacturer(0)->GetLabel(), "A");
    }
    // Types below a manufacturer go on to its models.
    env.MakeModels(1, {"M1", "M2"});
    // The first index picks the manufacturer and the second the model within it.
    env.Receive(Reply(EObjectType::PersModel, ECommand::GetLabel, 1, 1, S("Spot")));
    EXPECT_EQ(env.Manager().GetManufacturer(1)->GetModel(1)->GetLabel(), "Spot");
}

// The exact look-ups ignore case and stay within the user or factory group. The nearest look-up
// prefers an exact match from either group, so "mine" gives Mine. Failing that, "m" gives Nova
// although Mine also sorts after it, as factory labels come before user ones; "o" lies past all
// factory labels and falls to the user's Zeta; "zz" finds nothing.
TEST(PrxPersManager, LookupsByLabelKeepToTheirGroup)
{
    PersHub env;
    env.MakeManufacturers({{"Mine", true}, {"Zeta", true}, {"Alpha", false}, {"Kilo", false}, {"Nova", false}});
    CPrxPersManager& m = env.Manager();
    EXPECT_EQ(m.GetCountFactory(), 3u);
    struct Case
    {
        const char* text;
        const char* user;
        const char* factory;
        const char* nearest;
    };
    for (const Case& c : {Case{"mine", "Mine", nullptr, "Mine"}, Case{"KILO", nullptr, "Kilo", "Kilo"},
                          Case{"m", nullptr, nullptr, "Nova"}, Case{"o", nullptr, nullptr, "Zeta"},
                          Case{"zz", nullptr, nullptr, nullptr}, Case{"", nullptr, nullptr, "Alpha"}})
    {
        // Turns a missing result into the text "null", so hits and misses compare the same way and
        // a failure prints a name.
        auto label = [](CPrxPersManufacturer* p) { return p ? p->GetLabel() : std::string("null"); };
        EXPECT_EQ(label(m.FindUserManufacturer(c.text)), c.user ? c.user : "null") << c.text;
        EXPECT_EQ(label(m.FindFactoryManufacturer(c.text)), c.factory ? c.factory : "null") << c.text;
        EXPECT_EQ(label(m.FindNearestManufacturer(c.text)), c.nearest ? c.nearest : "null") << c.text;
    }
    EXPECT_EQ(m.GetManufacturer(-1), nullptr);
    // Five mirrors, so the last valid position is 4.
    EXPECT_EQ(m.GetManufacturer(5), nullptr);
    EXPECT_EQ(m.GetIndex(nullptr), -1);
}

TEST(PrxPersManager, TheHubTicksAndRoutesToIt)
{
    PersHub env;
    env.MakeManufacturers({{"A", false}});
    CMacroBatch batch;
    batch.Add(Reply(kManufacturer, ECommand::GetLabel, 0, -1, S("Through the hub")));
    env.hub.Receive(batch);
    EXPECT_EQ(env.Manager().GetManufacturer(0)->GetLabel(), "Through the hub");

    // A pending resync polls through the hub's tick.
    env.Receive(Reply(kManufacturer, ECommand::ccDigest, 0, -1, D(CDigest())));
    env.Posted();
    // 30 frames of 0.04 s are 1.2 s, long enough for one poll at about one a second.
    for (int frame = 0; frame < 30; ++frame)
        env.hub.Tick(0.04f);
    EXPECT_EQ(env.Posted(), std::vector<std::string>{Request(kManufacturer, ECommand::ccGetLoop, 0)});
}

// The manager notifies while its manufacturers still exist, and these then go from the last to the
// first, the reverse of a count trim.
TEST(PrxPersManager, DestructionTellsTheObserversBeforeTheManufacturersGo)
{
    struct Journal : CObserver
    {
        std::vector<std::string>* lines;
        std::string name;
        void OnNotify(CSubject*, uint32_t n) override { lines->push_back(name + ":" + std::to_string(n)); }
    };
    // Built without a hub and fed directly, so that the test alone decides when it is destroyed.
    auto manager = std::make_unique<CPrxPersManager>(nullptr);
    manager->Receive(Reply(kManager, ECommand::GetCount, -1, -1, U(2)));
    std::vector<std::string> lines;
    Journal managerJournal, first, second;
    managerJournal.lines = first.lines = second.lines = &lines;
    managerJournal.name = "manager";
    first.name = "0";
    second.name = "1";
    managerJournal.Observe(manager.get());
    first.Observe(manager->GetManufacturer(0));
    second.Observe(manager->GetManufacturer(1));
    manager.reset();
    // Guards the range of three below; notifications after the first three are allowed.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"manager:6", "1:6", "0:6"}));
}
