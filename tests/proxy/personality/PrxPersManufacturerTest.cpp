/*
 * The tests send replies for one manufacturer mirror through the hub and judge it by three things:
 * the values it then holds, what its observer heard and the requests it posted. Notifications make
 * it ask, value replies change it, and digest replies decide whether it must refresh. Reading the
 * posted requests also empties them, so most tests do that before the step they check. Polls of a
 * pending resync depend on ticks and on time gathered in one accumulator for the whole class.
 */
#include "PrxPersHubSupport.h"
#include "PrxPersTestSupport.h"

#include "utils/digest/DigestBuilder.h"

#include <gtest/gtest.h>

using namespace prxperstest;

namespace
{
constexpr int32_t kType = EObjectType::PersManufacturer;

// One manufacturer mirror at position 1 (behind another one).
class Manufacturer : public ::testing::Test
{
protected:
    Manufacturer()
    {
        env.MakeManufacturers({{"First", true}, {"Second", false}});
        // The mirror exists only once the manufacturers are made, and observing it last keeps
        // their creation out of what is heard.
        observer.Observe(Mirror());
    }
    // Looked up by position at each call, so it needs at least two manufacturers in the list.
    CPrxPersManufacturer* Mirror() { return env.Manager().GetManufacturer(1); }
    void Receive(int32_t command, const CArgument& value) { env.Receive(Reply(kType, command, 1, -1, value)); }
    // The order of the commands counts, as the posted requests are compared as a sequence.
    std::vector<std::string> Asked(std::initializer_list<int32_t> commands)
    {
        std::vector<std::string> list;
        for (int32_t command : commands)
            list.push_back(Request(kType, command, 1));
        return list;
    }

    PersHub env;
    // Declared after the hub, so it is destroyed first, while the mirror it observes still exists.
    RecordingObserver observer;
};
} // namespace

// A changed list matters only to a loaded manufacturer, so NOTIFY_LIST asks for the count when the
// state is 1 and for nothing otherwise. Numbers the mirror has no special answer for, such as 999,
// ask for everything.
TEST_F(Manufacturer, NotificationsAskForWhatTheyName)
{
    struct Case
    {
        uint32_t number;
        bool loaded;
        std::initializer_list<int32_t> commands;
    };
    // The model count is not in the full refresh: the state reply asks for it when it says 1.
    const std::initializer_list<int32_t> all = {ECommand::ccGetModified, ECommand::GetLabel, ECommand::GetState,
                                                ECommand::GetUser};
    for (const Case& c : {
             Case{NOTIFY_LIST, true, {ECommand::GetCount}},
             Case{NOTIFY_LIST, false, {}},
             Case{NOTIFY_MODIFIED, false, {ECommand::ccGetModified}},
             Case{NOTIFY_STATE, false, {ECommand::GetState}},
             Case{NOTIFY_USER, false, {ECommand::GetUser}},
             Case{NOTIFY_LABEL, false, {ECommand::GetLabel}},
             Case{NOTIFY_RELEASE, false, {}},
             Case{NOTIFY_REPORT, false, {}},
             Case{NOTIFY_PROGRESS, false, {}},
             Case{NOTIFY_UNKNOWN, false, all},
             Case{999, true, all},
         })
    {
        // A state of 2 stands for a mirror that is not loaded. The requests set off by a state of
        // 1 are dropped before the notification is sent.
        Receive(ECommand::GetState, U(c.loaded ? 1 : 2));
        env.Posted();
        Receive(ECommand::Notify, U(c.number));
        EXPECT_EQ(env.Posted(), Asked(c.commands)) << c.number;
    }
}

// The cases run in order on one mirror and build on each other: User is false until the fourth
// case, and the second state of 1 is silent only because the first one was taken. "second" against
// "Second" is a change, so labels compare with their case here, unlike in the look-ups.
TEST_F(Manufacturer, ValueRepliesChangeTheMirrorAndNotifyOnlyOnChange)
{
    struct Case
    {
        int32_t command;
        CArgument value;
        std::vector<uint32_t> heard;
        std::vector<std::string> asked;
    };
    for (const Case& c : {
             Case{ECommand::GetLabel, S("Second"), {}, {}},
             Case{ECommand::GetLabel, S("second"), {NOTIFY_LABEL}, {}},
             Case{ECommand::GetUser, B(false), {}, {}},
             Case{ECommand::GetUser, B(true), {NOTIFY_USER}, {}},
             Case{ECommand::ccGetModified, B(true), {}, {}},
             Case{ECommand::ccGetModified, B(false), {NOTIFY_MODIFIED}, {}},
             Case{ECommand::GetState, U(2), {NOTIFY_STATE}, {}},
             Case{ECommand::GetState, U(1), {NOTIFY_STATE}, {Request(kType, ECommand::GetCount, 1)}},
             // A state of 1 asks for the count even when it was 1 already.
             Case{ECommand::GetState, U(1), {}, {Request(kType, ECommand::GetCount, 1)}},
             Case{ECommand::Copy, U(1), {}, {}},
         })
    {
        observer.heard.clear();
        Receive(c.command, c.value);
        EXPECT_EQ(observer.heard, c.heard) << c.command;
        EXPECT_EQ(env.Posted(), c.asked) << c.command;
    }
    EXPECT_EQ(Mirror()->GetLabel(), "second");
    EXPECT_TRUE(Mirror()->GetUser());
    EXPECT_FALSE(Mirror()->GetModified());
    EXPECT_EQ(Mirror()->GetState(), 1);
}

// The counts follow on from each other, starting with A, B, C: 3 changes nothing, 2 drops C, 4
// appends two, 0 empties the list and a second 0 is silent. Models are trimmed from the end, where
// the manager trims manufacturers from the front. Each reply asks the digest of every model left,
// whether or not the count changed.
TEST_F(Manufacturer, CountRepliesTrimModelsFromTheEndAndAskEveryDigest)
{
    env.MakeModels(1, {"A", "B", "C"});
    CPrxPersModel* a = Mirror()->GetModel(0);
    RecordingObserver lastWatcher;
    lastWatcher.Observe(Mirror()->GetModel(2));
    struct Case
    {
        uint32_t count;
        std::vector<uint32_t> heard;
    };
    for (const Case& c : {Case{3, {}}, Case{2, {NOTIFY_LIST}}, Case{4, {NOTIFY_LIST}}, Case{0, {NOTIFY_LIST}},
                          Case{0, {}}})
    {
        observer.heard.clear();
        Receive(ECommand::GetCount, U(c.count));
        EXPECT_EQ(observer.heard, c.heard) << c.count;
        EXPECT_EQ(Mirror()->GetCountModel(), c.count);
        std::vector<std::string> digests;
        for (uint32_t i = 0; i < c.count; ++i)
            digests.push_back(Request(EObjectType::PersModel, ECommand::ccDigest, 1, int32_t(i)));
        EXPECT_EQ(env.Posted(), digests) << c.count;
        // Checked only in this case: the later count of 0 removes the first model too, and its
        // pointer must not be used after that.
        if (c.count == 2)
        {
            EXPECT_EQ(Mirror()->GetModel(0), a);
            EXPECT_EQ(lastWatcher.heard, std::vector<uint32_t>{NOTIFY_RELEASE});
        }
    }
}

// Walks one mirror through the whole cycle. Each step depends on the state left by the one before:
// first reply, agreeing digest, differing digest, differing poll, wait, agreeing poll, silence.
TEST_F(Manufacturer, ADifferingDigestOpensAResyncThatAnAgreeingPollCloses)
{
    // The first reply after creation refreshes even when it agrees.
    Receive(ECommand::ccDigest, D(Mirror()->GetDigest()));
    EXPECT_EQ(env.Posted(), Asked({ECommand::ccGetModified, ECommand::GetLabel, ECommand::GetState, ECommand::GetUser}));
    Receive(ECommand::ccGetLoop, D(Mirror()->GetDigest()));
    // The agreeing poll closes the resync and posts one closing request, unlike the agreeing
    // digest below, which finds nothing pending.
    EXPECT_EQ(env.Posted(), Asked({469}));
    const CDigest own = Mirror()->GetDigest();
    Receive(ECommand::ccDigest, D(own));
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});
    EXPECT_FALSE(Mirror()->IsResyncPending());
    // An agreeing poll while nothing is pending sends nothing.
    Receive(ECommand::ccGetLoop, D(own));
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});

    // A default digest serves as one that differs from the mirror's own.
    Receive(ECommand::ccDigest, D(CDigest()));
    EXPECT_TRUE(Mirror()->IsResyncPending());
    EXPECT_EQ(env.Posted(), Asked({ECommand::ccGetModified, ECommand::GetLabel, ECommand::GetState, ECommand::GetUser}));
    // Opening a resync is no change of the mirror, so observers hear nothing until a value
    // differs.
    EXPECT_TRUE(observer.heard.empty());

    // A poll that still differs keeps it open; the next poll follows after
    // about a second more.
    Receive(ECommand::ccGetLoop, D(CDigest()));
    EXPECT_TRUE(Mirror()->IsResyncPending());
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});
    int polls = 0;
    // 40 frames of 0.04 s are 1.6 s: time for one poll at about one a second, but not for two.
    for (int frame = 0; frame < 40; ++frame)
    {
        Mirror()->Tick(0.04f);
        polls += int(env.Posted().size());
    }
    EXPECT_EQ(polls, 1);

    Receive(ECommand::ccGetLoop, D(Mirror()->GetDigest()));
    EXPECT_FALSE(Mirror()->IsResyncPending());
    EXPECT_EQ(env.Posted(), std::vector<std::string>{Request(kType, 469, 1)});
    // Two full seconds without a poll show that closing the resync stopped them.
    for (int frame = 0; frame < 50; ++frame)
        Mirror()->Tick(0.04f);
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});
}

// The accumulator is shared, yet each pending mirror still gets about one poll a second: over 10 s
// one mirror makes about 10 and two make about 20. The lower bound is one less, for an interval
// not yet complete at the end.
TEST_F(Manufacturer, PendingMirrorsShareOnePollAccumulator)
{
    struct Case
    {
        int pending;
        int seconds;
        int least;
        int most;
    };
    for (const Case& c : {Case{1, 10, 9, 10}, Case{2, 10, 19, 20}})
    {
        // The accumulator outlives a single mirror, so time left over from earlier cases or tests
        // would shift the count.
        CPrxPersManufacturer::ResetPollAccumulator();
        for (int i = 0; i < 2; ++i)
        {
            // Agreeing polls close what earlier cases left open.
            env.Receive(Reply(kType, ECommand::ccGetLoop, i, -1,
                              D(env.Manager().GetManufacturer(i)->GetDigest())));
            // Runs after the agreeing poll, which would otherwise close the resync again at once.
            // With one pending it is the mirror at position 0, not the one the fixture observes.
            if (i < c.pending)
                env.Receive(Reply(kType, ECommand::ccDigest, i, -1, D(CDigest())));
        }
        env.Posted();
        int polls = 0;
        for (int frame = 0; frame < 25 * c.seconds; ++frame)
        {
            // Ticks the manager so that both mirrors get each frame; 25 frames make one second.
            env.Manager().Tick(0.04f);
            polls += int(env.Posted().size());
        }
        EXPECT_GE(polls, c.least) << c.pending;
        EXPECT_LE(polls, c.most) << c.pending;
    }
}

// Only what really changes is notified, in the order state, user, list: a mirror that was not
// loaded but had the user flag and models tells just the last two. Label and modified flag survive
// a reset.
TEST_F(Manufacturer, AResetForgetsStateUserAndModelsThenAsksForTheInitialInformation)
{
    struct Case
    {
        bool loaded;
        bool user;
        bool models;
        std::vector<uint32_t> heard;
    };
    for (const Case& c : {Case{false, false, false, {}}, Case{true, true, true, {NOTIFY_STATE, NOTIFY_USER, NOTIFY_LIST}},
                          Case{true, false, false, {NOTIFY_STATE}}, Case{false, true, true, {NOTIFY_USER, NOTIFY_LIST}}})
    {
        Receive(ECommand::GetUser, B(c.user));
        Receive(ECommand::GetState, U(c.loaded ? 1 : 0));
        Receive(ECommand::GetCount, U(c.models ? 2 : 0));
        // Set to false, which is not the starting value, so the check at the end shows that the
        // reset leaves it alone.
        Receive(ECommand::ccGetModified, B(false));
        env.Posted();
        observer.heard.clear();
        Mirror()->Reset();
        EXPECT_EQ(observer.heard, c.heard);
        // A single request covers the refill; the loaded state's own question for the count was
        // discarded above.
        EXPECT_EQ(env.Posted(), Asked({ECommand::ccGetInitialInfo}));
        EXPECT_EQ(Mirror()->GetState(), 0);
        EXPECT_FALSE(Mirror()->GetUser());
        EXPECT_EQ(Mirror()->GetCountModel(), 0u);
        EXPECT_EQ(Mirror()->GetLabel(), "Second");
        EXPECT_FALSE(Mirror()->GetModified());
    }
}

TEST_F(Manufacturer, LoadAsksTheEngineByPosition)
{
    Mirror()->Load();
    EXPECT_EQ(env.Posted(), Asked({ECommand::Load}));
    CMacro macro;
    EXPECT_EQ(Mirror()->FillAddress(macro), 1);
    EXPECT_EQ(macro.GetIndex0(), 1);
    // A mirror with neither hub nor manager has no position, hence -1. The two calls at the end
    // carry no expectation: it is enough that they return.
    CPrxPersManufacturer alone(nullptr, nullptr);
    EXPECT_EQ(alone.GetIndex(), -1);
    alone.Load();
    alone.Reset();
}

// FindModel wants the whole label in any case, so "Al" finds nothing. FindModelFrom gives the
// first label at or after the text: "b" leads to Kilo. Past the end it falls back to the last
// model, so "zz" gives Nova, where the manager's nearest look-up gives null.
TEST_F(Manufacturer, ModelLookups)
{
    env.MakeModels(1, {"Alpha", "Kilo", "Nova"});
    struct Case
    {
        const char* text;
        const char* found;
        const char* from;
    };
    for (const Case& c : {Case{"kilo", "Kilo", "Kilo"}, Case{"b", nullptr, "Kilo"}, Case{"zz", nullptr, "Nova"},
                          Case{"", nullptr, "Alpha"}, Case{"Al", nullptr, "Alpha"}})
    {
        auto label = [](CPrxPersModel* p) { return p ? p->GetLabel() : std::string("null"); };
        EXPECT_EQ(label(Mirror()->FindModel(c.text)), c.found ? c.found : "null") << c.text;
        // No fallback text is needed, as each case expects a model.
        EXPECT_EQ(label(Mirror()->FindModelFrom(c.text)), c.from) << c.text;
    }
    EXPECT_EQ(Mirror()->GetModel(-1), nullptr);
    EXPECT_EQ(Mirror()->GetModel(3), nullptr);
    EXPECT_EQ(Mirror()->GetModelIndex(Mirror()->GetModel(2)), 2);
    EXPECT_EQ(Mirror()->GetModelIndex(nullptr), -1);
    CPrxPersManufacturer empty(nullptr, nullptr);
    // With no models there is no last one to fall back on, so the result is null.
    EXPECT_EQ(empty.FindModelFrom("a"), nullptr);
}

TEST_F(Manufacturer, OtherObjectTypesAreIgnoredAndModelTypesGoByIndexOne)
{
    env.MakeModels(1, {"Alpha"});
    for (int32_t type : {5, 20, 19, 21, 34})
    {
        // The indices name a model that exists, so the type alone keeps these replies out.
        CMacro macro = Reply(type, ECommand::GetLabel, 1, 0, S("x"));
        Mirror()->Receive(macro);
    }
    EXPECT_EQ(Mirror()->GetLabel(), "Second");
    EXPECT_EQ(Mirror()->GetModel(0)->GetLabel(), "Alpha");
    // With one model, second index 1 is just past the end and -1 is before the start; both are
    // dropped.
    Mirror()->Receive(Reply(EObjectType::PersModel, ECommand::GetLabel, 1, 1, S("x")));
    Mirror()->Receive(Reply(EObjectType::PersModel, ECommand::GetLabel, 1, -1, S("x")));
    EXPECT_EQ(Mirror()->GetModel(0)->GetLabel(), "Alpha");
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});
}

// Builds the digest by hand: label, user flag as 1, then the models' digests in list order. State
// and modified flag are not fed in. Order matters, so a change to the recipe has to be made on
// both sides or every comparison would differ.
TEST_F(Manufacturer, TheDigestFollowsTheEngineRecipe)
{
    env.MakeModels(1, {"Alpha", "Kilo"});
    Receive(ECommand::GetUser, B(true));
    CDigestBuilder builder;
    builder.AddString("Second");
    builder.AddInt(1);
    builder.AddDigest(Mirror()->GetModel(0)->GetDigest());
    builder.AddDigest(Mirror()->GetModel(1)->GetDigest());
    EXPECT_TRUE(Mirror()->GetDigest().Equals(builder.GetDigest()));
    // A model's change reaches the manufacturer's digest.
    const CDigest before = Mirror()->GetDigest();
    env.Receive(Reply(EObjectType::PersModel, ECommand::ccGetAlias, 1, 0, S("alias")));
    EXPECT_FALSE(Mirror()->GetDigest().Equals(before));
}

// A state of 0 while two models are still mirrored is a mismatch, so the mirror asks for the count
// to get rid of them. Once the list is empty the same reply asks nothing, which keeps repeated
// state replies quiet.
TEST_F(Manufacturer, AMirrorHoldingModelsOfAManufacturerNotLoadedAsksForTheCount)
{
    env.MakeModels(1, {"A", "B"});
    Receive(ECommand::GetState, U(0));
    EXPECT_EQ(env.Posted(), Asked({ECommand::GetCount}));
    Receive(ECommand::GetCount, U(0));
    EXPECT_EQ(Mirror()->GetCountModel(), 0u);
    Receive(ECommand::GetState, U(0));
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});
}
