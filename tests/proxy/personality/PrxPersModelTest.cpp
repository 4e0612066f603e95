#include "PrxPersHubSupport.h"
#include "PrxPersTestSupport.h"

#include "engine/personality/PersModeList.h"
#include "proxy/personality/PrxPersChange.h"
#include "proxy/personality/PrxPersModeHold.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <gtest/gtest.h>

using namespace prxperstest;

namespace
{
constexpr int32_t kType = EObjectType::PersModel;

// The second model of the second manufacturer.
class Model : public ::testing::Test
{
protected:
    Model()
    {
        env.MakeManufacturers({{"A", false}, {"B", false}});
        env.MakeModels(1, {"First", "Second"});
        Receive(ECommand::ccDigest, D(CDigest())); // the first digest reply
        Confirm();
        env.Posted();
        observer.Observe(Mirror());
    }
    CPrxPersModel* Mirror() { return env.Manager().GetManufacturer(1)->GetModel(1); }
    void Receive(int32_t command, const CArgument& value, const CArgument& value2 = CArgument())
    {
        env.Receive(Reply(kType, command, 1, 1, value, value2));
    }
    void Confirm() { Receive(ECommand::ccGetLoop, D(Mirror()->GetDigest())); }
    std::vector<std::string> Asked(std::initializer_list<int32_t> commands)
    {
        std::vector<std::string> list;
        for (int32_t command : commands)
            list.push_back(Request(kType, command, 1, 1));
        return list;
    }
    std::vector<std::string> Children(int32_t type, int count)
    {
        std::vector<std::string> list;
        for (int i = 0; i < count; ++i)
            list.push_back(Request(type, ECommand::ccDigest, 1, 1, i));
        return list;
    }

    // What new mode mirrors ask, however many: their model asks once for
    // the list of its modes, with no digest round trip first.
    std::vector<std::string> NewModes(int)
    {
        return {Request(EObjectType::PersModel, CPersModeList::kCommandGetModes, 1, 1, -1)};
    }

    PersHub env;
    RecordingObserver observer;
};

const std::initializer_list<int32_t> kAll = {ECommand::ccGetModified, ECommand::GetLabel, ECommand::GetCountMode,
                                             ECommand::GetCountSub, ECommand::GetCountWheel, ECommand::ccGetCountChange,
                                             ECommand::GetClass, ECommand::ccGetAlias, ECommand::ccGetAngle,
                                             ECommand::ccGetMatrix};
} // namespace

TEST_F(Model, NotificationsAskForWhatTheyName)
{
    struct Case
    {
        uint32_t number;
        std::initializer_list<int32_t> commands;
        std::vector<uint32_t> heard;
    };
    for (const Case& c : {
             Case{NOTIFY_MODIFIED, {ECommand::ccGetModified}, {}},
             Case{NOTIFY_RELEASE, {}, {NOTIFY_RELEASE}},
             Case{NOTIFY_LIST_MODE, {ECommand::GetCountMode}, {}},
             Case{NOTIFY_CLASS, {ECommand::GetClass}, {}},
             Case{NOTIFY_LIST_SUB, {ECommand::GetCountSub}, {}},
             Case{NOTIFY_LIST_WHEEL, {ECommand::GetCountWheel}, {}},
             Case{NOTIFY_ALIAS, {ECommand::ccGetAlias}, {}},
             Case{NOTIFY_ANGLE, {ECommand::ccGetAngle}, {}},
             Case{181, {ECommand::ccGetMatrixMapping}, {}},
             Case{182, {ECommand::ccGetMatrixWidth}, {}},
             Case{204, {ECommand::ccGetCountChange}, {}},
             Case{NOTIFY_LABEL, {ECommand::GetLabel}, {}},
             Case{NOTIFY_UNKNOWN, kAll, {}},
             Case{NOTIFY_STATE, kAll, {}},
         })
    {
        observer.heard.clear();
        Receive(ECommand::Notify, U(c.number));
        EXPECT_EQ(env.Posted(), Asked(c.commands)) << c.number;
        EXPECT_EQ(observer.heard, c.heard) << c.number;
        EXPECT_FALSE(Mirror()->IsConfirmationPending()) << c.number;
    }
}

TEST_F(Model, ValueRepliesChangeTheMirrorNotifyAndAwaitConfirmation)
{
    struct Case
    {
        int32_t command;
        CArgument value;
        CArgument value2;
        std::vector<uint32_t> heard;
        bool pending;
    };
    for (const Case& c : {
             Case{ECommand::GetLabel, S("Second"), {}, {}, false},
             Case{ECommand::GetLabel, S("second"), {}, {NOTIFY_LABEL}, true},
             Case{ECommand::GetClass, U(18), {}, {}, false},
             Case{ECommand::GetClass, U(FixtureClass::Strobe), {}, {NOTIFY_CLASS}, true},
             Case{ECommand::ccGetAngle, CArgument::CArgumentOfFloat(180.0f), CArgument::CArgumentOfFloat(90.0f), {}, false},
             // Only the tilt differs: both are taken, one notification.
             Case{ECommand::ccGetAngle, CArgument::CArgumentOfFloat(180.0f), CArgument::CArgumentOfFloat(270.0f), {NOTIFY_ANGLE}, true},
             Case{ECommand::ccGetAlias, S(""), {}, {}, false},
             Case{ECommand::ccGetAlias, S("bar"), {}, {NOTIFY_ALIAS}, true},
             Case{ECommand::ccGetModified, B(true), {}, {}, false},
             Case{ECommand::ccGetModified, B(false), {}, {NOTIFY_MODIFIED}, false},
             Case{ECommand::ccGetMatrix, U(9), U(0), {}, false},
             Case{ECommand::ccGetMatrix, U(9), U(8), {182}, false},
             Case{ECommand::ccGetMatrix, U(0), U(4), {181, 182}, false},
             Case{ECommand::ccGetMatrixMapping, U(3), {}, {181}, false},
             Case{ECommand::ccGetMatrixWidth, U(4), {}, {}, false},
             Case{ECommand::ccGetMatrixWidth, U(16), {}, {182}, false},
             Case{ECommand::Copy, U(1), {}, {}, false},
         })
    {
        observer.heard.clear();
        Receive(c.command, c.value, c.value2);
        EXPECT_EQ(observer.heard, c.heard) << c.command;
        EXPECT_EQ(Mirror()->IsConfirmationPending(), c.pending) << c.command;
        EXPECT_EQ(env.Posted(), std::vector<std::string>{}) << c.command;
        Confirm();
        env.Posted();
    }
    EXPECT_EQ(Mirror()->GetLabel(), "second");
    EXPECT_EQ(Mirror()->GetStoredClass(), FixtureClass::Strobe);
    EXPECT_EQ(Mirror()->GetClass(), FixtureClass::Strobe);
    EXPECT_EQ(Mirror()->GetAnglePan(), 180.0f);
    EXPECT_EQ(Mirror()->GetAngleTilt(), 270.0f);
    EXPECT_EQ(Mirror()->GetAlias(), "bar");
    EXPECT_FALSE(Mirror()->GetModified());
    EXPECT_EQ(Mirror()->GetMatrixMapping(), 3u);
    EXPECT_EQ(Mirror()->GetMatrixWidth(), 16u);
}

TEST_F(Model, CountRepliesTrimFromTheEndAndAskEveryChildsDigest)
{
    struct Case
    {
        int32_t command;
        uint32_t count;
        int32_t childType;
        std::vector<uint32_t> heard;
        std::function<uint32_t(CPrxPersModel*)> size;
        int newModes = 0;  // new mode mirrors ask everything in place of their digest
    };
    auto modes = [](CPrxPersModel* m) { return m->GetCountMode(); };
    auto subs = [](CPrxPersModel* m) { return uint32_t(m->GetCountSub()); };
    auto wheels = [](CPrxPersModel* m) { return uint32_t(m->GetCountWheel()); };
    auto changes = [](CPrxPersModel* m) { return m->GetCountChange(); };
    for (const Case& c : {
             Case{ECommand::GetCountMode, 3, EObjectType::PersMode, {NOTIFY_LIST_MODE, 1200}, modes, 3},
             Case{ECommand::GetCountMode, 3, EObjectType::PersMode, {}, modes},
             Case{ECommand::GetCountMode, 0, EObjectType::PersMode, {NOTIFY_LIST_MODE, 1200}, modes},
             Case{ECommand::GetCountSub, 2, EObjectType::PersModelSub, {NOTIFY_LIST_SUB, 1200}, subs},
             Case{ECommand::GetCountSub, 1, EObjectType::PersModelSub, {NOTIFY_LIST_SUB, 1200}, subs},
             Case{ECommand::GetCountWheel, 2, EObjectType::PersModelWheel, {NOTIFY_LIST_WHEEL, 1200}, wheels},
             Case{ECommand::GetCountWheel, 2, EObjectType::PersModelWheel, {}, wheels},
             Case{ECommand::ccGetCountChange, 2, EObjectType::PersChange, {204}, changes},
             Case{ECommand::ccGetCountChange, 1, EObjectType::PersChange, {204}, changes},
         })
    {
        // The channel count is read, so that a list change marks it stale
        // (1200) after telling the list change.
        Mirror()->GetMaxCountChannel();
        observer.heard.clear();
        Receive(c.command, U(c.count));
        EXPECT_EQ(c.size(Mirror()), c.count) << c.command << " " << c.count;
        EXPECT_EQ(observer.heard, c.heard) << c.command << " " << c.count;
        EXPECT_EQ(env.Posted(), c.newModes ? NewModes(c.newModes) : Children(c.childType, int(c.count)))
            << c.command << " " << c.count;
        EXPECT_EQ(Mirror()->IsConfirmationPending(), !c.heard.empty()) << c.command << " " << c.count;
        Confirm();
        env.Posted();
    }
}

// The model's list of its modes fills the new mode mirrors from the index it
// names: labels and matrices; a mode with sub-fixtures or wheels has their
// mirrors made and asking for their digests. More modes than mirrors are
// left out. A list that does not read has the mirrors from that index ask
// for everything one by one, as they did before lists.
TEST_F(Model, AListOfModesFillsTheNewMirrorsAndABrokenOneAsksEachMode)
{
    Receive(ECommand::GetCountMode, U(3));
    ASSERT_EQ(env.Posted(), NewModes(3));
    std::string text;
    CPersModeList::Append(text, {"Dim", 9, 0, 0, 0});
    CPersModeList::Append(text, {"Pix 1:2", 2, 8, 2, 1});
    Receive(CPersModeList::kCommandGetModes, U(1), S(text));
    CPrxPersModel* model = Mirror();
    EXPECT_EQ(model->GetMode(0)->GetLabel(), "");
    EXPECT_EQ(model->GetMode(1)->GetLabel(), "Dim");
    EXPECT_EQ(model->GetMode(2)->GetLabel(), "Pix 1:2");
    EXPECT_EQ(model->GetMode(2)->GetMatrixMapping(), 2u);
    EXPECT_EQ(model->GetMode(2)->GetMatrixWidth(), 8u);
    EXPECT_EQ(model->GetMode(2)->GetCountSub(), 2);
    EXPECT_EQ(model->GetMode(2)->GetCountWheel(), 1);
    EXPECT_EQ(model->GetMode(1)->GetCountSub(), 0);
    EXPECT_EQ(env.Posted(), (std::vector<std::string>{Request(EObjectType::PersModeWheel, ECommand::ccDigest, 1, 1, 2),
                                                      Request(EObjectType::PersModeSub, ECommand::ccDigest, 1, 1, 2),
                                                      Request(EObjectType::PersModeSub, ECommand::ccDigest, 1, 1, 2)}));
    EXPECT_TRUE(model->IsConfirmationPending());

    // A list of more modes than there are mirrors, and one that does not read.
    std::string more = text;
    CPersModeList::Append(more, {"Extra", 9, 0, 0, 0});
    Receive(CPersModeList::kCommandGetModes, U(1), S(more));
    EXPECT_EQ(model->GetCountMode(), 3u);
    env.Posted();
    Receive(CPersModeList::kCommandGetModes, U(1), S("3:Dim 9 0 0"));
    EXPECT_EQ(env.Posted(), (std::vector<std::string>{Request(EObjectType::PersMode, ECommand::ccGetInitialInfo, 1, 1, 1),
                                                      Request(EObjectType::PersMode, ECommand::ccGetMatrix, 1, 1, 1),
                                                      Request(EObjectType::PersMode, ECommand::ccGetInitialInfo, 1, 1, 2),
                                                      Request(EObjectType::PersMode, ECommand::ccGetMatrix, 1, 1, 2)}));
    EXPECT_EQ(model->GetMode(1)->GetLabel(), "Dim");
}

TEST_F(Model, AShrinkingListDeletesFromTheEnd)
{
    Receive(ECommand::GetCountMode, U(3));
    std::vector<std::unique_ptr<RecordingObserver>> watchers;
    std::vector<std::string> order;
    struct Journal : CObserver
    {
        std::vector<std::string>* order;
        std::string name;
        void OnNotify(CSubject*, uint32_t n) override
        {
            if (n == NOTIFY_RELEASE)
                order->push_back(name);
        }
    };
    Journal journals[3];
    for (int i = 0; i < 3; ++i)
    {
        journals[i].order = &order;
        journals[i].name = std::to_string(i);
        journals[i].Observe(Mirror()->GetMode(i));
    }
    CPrxPersMode* first = Mirror()->GetMode(0);
    Receive(ECommand::GetCountMode, U(1));
    EXPECT_EQ(order, (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(Mirror()->GetMode(0), first);
    Receive(ECommand::GetCountMode, U(0));
    EXPECT_EQ(order, (std::vector<std::string>{"2", "1", "0"}));
}

TEST_F(Model, DigestRepliesRefreshOnlyWhenTheyDiffer)
{
    Receive(ECommand::ccDigest, D(Mirror()->GetDigest()));
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});
    Receive(ECommand::ccDigest, D(CDigest()));
    EXPECT_EQ(env.Posted(), Asked(kAll));

    // A fresh mirror refreshes on its first digest reply even when it
    // agrees: different models can feed equal texts.
    env.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetCount, 1, -1, U(3)));
    env.Posted();
    CPrxPersModel* fresh = env.Manager().GetManufacturer(1)->GetModel(2);
    env.Receive(Reply(kType, ECommand::ccDigest, 1, 2, D(fresh->GetDigest())));
    const std::vector<std::string> posted = env.Posted();
    ASSERT_EQ(posted.size(), 10u);
    EXPECT_EQ(posted.front(), Request(kType, ECommand::ccGetModified, 1, 2));
    env.Receive(Reply(kType, ECommand::ccDigest, 1, 2, D(fresh->GetDigest())));
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});
}

TEST_F(Model, PendingConfirmationsPollThroughOneSharedAccumulator)
{
    CPrxPersModel* first = env.Manager().GetManufacturer(1)->GetModel(0);
    env.Receive(Reply(kType, ECommand::ccGetLoop, 1, 0, D(first->GetDigest())));
    struct Case
    {
        int pending;
        int least;
        int most;
    };
    for (const Case& c : {Case{1, 9, 10}, Case{2, 19, 20}})
    {
        CPrxPersModel::ResetPollAccumulator();
        Receive(ECommand::GetLabel, S("changed " + std::to_string(c.pending)));
        if (c.pending == 2)
            env.Receive(Reply(kType, ECommand::GetLabel, 1, 0, S("changed too")));
        env.Posted();
        int polls = 0;
        for (int frame = 0; frame < 250; ++frame)
        {
            env.Manager().Tick(0.04f);
            for (const std::string& request : env.Posted())
            {
                EXPECT_EQ(request.substr(0, 6), "6 192 ");
                ++polls;
            }
        }
        EXPECT_GE(polls, c.least) << c.pending;
        EXPECT_LE(polls, c.most) << c.pending;
        Confirm();
        env.Receive(Reply(kType, ECommand::ccGetLoop, 1, 0, D(first->GetDigest())));
        env.Posted();
    }
}

// A library whose models all wait for their confirmation (thousands of
// models while their modes are mirrored) polls about once a second for each
// of them between them, as before, but the polls of one tick reach the
// engine as one batch. Before, each poll was a batch of its own: about n
// batches a second for n pending models, 275,033 batches on the desk while
// 300,000 modes in 3,000 models were mirrored.
TEST(ModelPolls, ThePollsOfOneTickReachTheEngineAsOneBatch)
{
    struct Case
    {
        int models;
        int frames;  // of 25 ms
    };
    for (const Case& c : {Case{1, 200}, Case{30, 200}, Case{600, 80}})
    {
        PersHub env;
        env.MakeManufacturers({{"Many Modes", true}});
        std::vector<std::string> labels;
        for (int i = 0; i < c.models; ++i)
            labels.push_back("Dimmer " + std::to_string(i + 1));
        // A label that changed the mirror leaves each model pending.
        env.MakeModels(0, labels);
        for (int i = 0; i < c.models; ++i)
            ASSERT_TRUE(env.Manager().GetManufacturer(0)->GetModel(i)->IsConfirmationPending()) << i;
        const uint32_t before = env.engine.GetReceivedBatchCount();
        int polls = 0;
        int ticksThatPolled = 0;
        for (int frame = 0; frame < c.frames; ++frame)
        {
            env.Manager().Tick(0.025f);
            const std::vector<std::string> posted = env.Posted();
            for (const std::string& request : posted)
            {
                EXPECT_EQ(request.substr(0, 6), "6 192 ");
                ++polls;
            }
            ticksThatPolled += posted.empty() ? 0 : 1;
        }
        const int batches = int(env.engine.GetReceivedBatchCount() - before);
        const int expected = c.models * c.frames / 40;  // one a second for each pending model
        EXPECT_GE(polls, expected - c.models - 1) << c.models;
        EXPECT_LE(polls, expected + 1) << c.models;
        EXPECT_EQ(batches, ticksThatPolled) << c.models << " pending models";
    }
}

// While nothing waits for a confirmation the library is not walked at each
// tick; a mirror that changes after a long rest still polls about a second
// later, and every second after that until it is confirmed.
TEST_F(Model, AChangeAfterALongRestPollsAgainAboutASecondLater)
{
    CPrxPersModel* first = env.Manager().GetManufacturer(1)->GetModel(0);
    env.Receive(Reply(kType, ECommand::ccGetLoop, 1, 0, D(first->GetDigest())));
    env.Posted();
    for (int frame = 0; frame < 250; ++frame)
        env.Manager().Tick(0.04f);
    EXPECT_EQ(env.Posted(), std::vector<std::string>{}) << "nothing pending, nothing polled";
    CPrxPersModel::ResetPollAccumulator();
    Receive(ECommand::GetLabel, S("changed after a rest"));
    ASSERT_TRUE(Mirror()->IsConfirmationPending());
    env.Posted();
    std::vector<int> polled;
    for (int frame = 1; frame <= 60; ++frame) {
        env.Manager().Tick(0.04f);
        if (!env.Posted().empty())
            polled.push_back(frame);
    }
    ASSERT_EQ(polled.size(), 2u);
    EXPECT_GE(polled[0], 25);
    EXPECT_LE(polled[0], 27);
    EXPECT_GE(polled[1] - polled[0], 25);
    EXPECT_LE(polled[1] - polled[0], 27);
    Confirm();
    env.Posted();
    for (int frame = 0; frame < 60; ++frame)
        env.Manager().Tick(0.04f);
    EXPECT_EQ(env.Posted(), std::vector<std::string>{}) << "confirmed, the polls stop";
}

TEST_F(Model, AnAgreeingPollConfirmsTheMirror)
{
    Receive(ECommand::ccGetAlias, S("x"));
    ASSERT_TRUE(Mirror()->IsConfirmationPending());
    observer.heard.clear();
    Receive(ECommand::ccGetLoop, D(CDigest()));
    EXPECT_TRUE(Mirror()->IsConfirmationPending());
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});
    Confirm();
    EXPECT_FALSE(Mirror()->IsConfirmationPending());
    EXPECT_EQ(observer.heard, std::vector<uint32_t>{CPrxPersModel::kNotifyConfirmed});
    EXPECT_EQ(env.Posted(), Asked({469}));
}

TEST_F(Model, RoutesChildMacrosByTypeAndIndexTwo)
{
    Receive(ECommand::GetCountMode, U(1));
    Receive(ECommand::GetCountSub, U(1));
    Receive(ECommand::GetCountWheel, U(1));
    Receive(ECommand::ccGetCountChange, U(1));
    env.Posted();
    auto child = [&](int32_t type, int32_t command, int32_t index2, const CArgument& value) {
        CMacro macro = Reply(type, command, 1, 1, value);
        macro.SetIndex2(index2);
        env.Receive(macro);
    };
    child(EObjectType::PersMode, ECommand::GetLabel, 0, S("Mode A"));
    child(EObjectType::PersMode, ECommand::GetLabel, 1, S("dropped"));
    child(EObjectType::PersChange, ECommand::ccGetNotes, 0, S("notes"));
    child(EObjectType::PersChange, ECommand::ccGetNotes, -1, S("dropped"));
    child(EObjectType::PersModelWheel, ECommand::GetLabel, 0, S("Wheel"));
    child(19, ECommand::GetLabel, 0, S("dropped"));
    EXPECT_EQ(Mirror()->GetMode(0)->GetLabel(), "Mode A");
    EXPECT_EQ(Mirror()->GetChange(0)->GetNotes(), "notes");
    EXPECT_EQ(Mirror()->GetWheel(0)->GetLabel(), "Wheel");
    EXPECT_EQ(Mirror()->FindMode("mode a"), Mirror()->GetMode(0));
    EXPECT_EQ(Mirror()->FindMode("Mode"), nullptr);
    EXPECT_EQ(Mirror()->GetModeIndex(Mirror()->GetMode(0)), 0);
    EXPECT_EQ(Mirror()->GetMode(0)->GetIndex(), 0);
    EXPECT_EQ(Mirror()->GetSub(0)->GetIndex(), 0);
    EXPECT_EQ(Mirror()->GetMode(-1), nullptr);
    EXPECT_EQ(Mirror()->GetChange(-1), nullptr);
    EXPECT_EQ(Mirror()->GetSub(-1), nullptr);
    // The mode's requests carry the model's address.
    child(EObjectType::PersMode, ECommand::Notify, 0, U(NOTIFY_LABEL));
    EXPECT_EQ(env.Posted(), std::vector<std::string>{Request(EObjectType::PersMode, ECommand::GetLabel, 1, 1, 0)});
}

TEST_F(Model, MatrixShapeAndSubCounts)
{
    struct Case
    {
        uint32_t subs;
        uint32_t width;
        uint32_t modeSubs;
        uint32_t matrixWidth;
        uint32_t height;
        uint32_t heightWithMode;
    };
    for (const Case& c : {Case{10, 4, 0, 4, 2, 2}, Case{3, 4, 0, 4, 1, 1}, Case{0, 0, 0, 1, 1, 1},
                          Case{6, 0, 0, 6, 1, 1}, Case{4, 0, 4, 4, 1, 2}, Case{0, 2, 5, 2, 1, 2}})
    {
        Receive(ECommand::GetCountSub, U(c.subs));
        Receive(ECommand::ccGetMatrixWidth, U(c.width));
        Receive(ECommand::GetCountMode, U(1));
        CMacro modeSubs = Reply(EObjectType::PersMode, ECommand::GetCountSub, 1, 1, U(c.modeSubs));
        modeSubs.SetIndex2(0);
        env.Receive(modeSubs);
        CPrxPersMode* mode = Mirror()->GetMode(0);
        EXPECT_EQ(Mirror()->GetMatrixWidth(), c.matrixWidth) << c.subs << " " << c.width;
        EXPECT_EQ(Mirror()->GetMatrixHeight(nullptr), c.height) << c.subs << " " << c.width;
        EXPECT_EQ(Mirror()->GetMatrixHeight(mode), c.heightWithMode) << c.subs << " " << c.width;
        EXPECT_EQ(Mirror()->GetCountSub(nullptr), c.subs);
        EXPECT_EQ(Mirror()->GetCountSub(mode), c.subs + c.modeSubs);
        // A mode of another model adds nothing.
        EXPECT_EQ(Mirror()->GetCountSub(env.Manager().GetManufacturer(1)->GetModel(0)), c.subs);
    }
}

TEST_F(Model, ADerivedClassFollowsTheMirroredWheels)
{
    EXPECT_EQ(Mirror()->GetStoredClass(), 18u);
    EXPECT_EQ(Mirror()->GetClass(), FixtureClass::Unknown);
    // One wheel: first a dimmer, then a position wheel on a yoke.
    Receive(ECommand::GetCountWheel, U(1));
    CMacro part = Reply(EObjectType::PersModelWheel, ECommand::ccGetPart, 1, 1, U(WheelPart::Dimmer));
    part.SetIndex2(0);
    env.Receive(part);
    Mirror()->GetDigest();
    EXPECT_EQ(Mirror()->GetClass(), FixtureClass::Dimmer);
    part.SetValue(U(WheelPart::Position));
    env.Receive(part);
    EXPECT_EQ(Mirror()->GetClass(), FixtureClass::Scanner);
    Mirror()->GetDigest();
    Receive(ECommand::ccGetAngle, CArgument::CArgumentOfFloat(540.0f), CArgument::CArgumentOfFloat(270.0f));
    EXPECT_EQ(Mirror()->GetClass(), FixtureClass::YokeWash);
    // A stored class wins.
    Receive(ECommand::GetClass, U(FixtureClass::Fog));
    EXPECT_EQ(Mirror()->GetClass(), FixtureClass::Fog);
}

TEST_F(Model, DigestFollowsTheEngineRecipe)
{
    Receive(ECommand::ccGetAlias, S("Alias"));
    Receive(ECommand::GetClass, U(3));
    Receive(ECommand::ccGetAngle, CArgument::CArgumentOfFloat(540.0f), CArgument::CArgumentOfFloat(270.5f));
    Receive(ECommand::GetCountMode, U(1));
    Receive(ECommand::GetCountSub, U(1));
    Receive(ECommand::GetCountWheel, U(1));
    Receive(ECommand::ccGetCountChange, U(1));
    Receive(ECommand::ccGetMatrix, U(2), U(7)); // not in the model's digest
    CDigestBuilder builder;
    builder.AddString("Second");
    builder.AddString("Alias");
    builder.AddUnsigned(3);
    builder.AddFloat(540.0f);
    builder.AddFloat(270.5f);
    builder.AddDigest(Mirror()->GetMode(0)->GetDigest());
    builder.AddDigest(Mirror()->GetSub(0)->GetDigest());
    builder.AddDigest(Mirror()->GetWheel(0)->GetDigest());
    builder.AddDigest(Mirror()->GetChange(0)->GetDigest());
    EXPECT_TRUE(Mirror()->GetDigest().Equals(builder.GetDigest()));
    CMacro address;
    EXPECT_EQ(Mirror()->FillAddress(address), 2);
    EXPECT_EQ(address.GetIndex0(), 1);
    EXPECT_EQ(address.GetIndex1(), 1);
    CPrxPersModel alone(nullptr, nullptr);
    CMacro unset;
    EXPECT_EQ(alone.FillAddress(unset), 1);
    EXPECT_EQ(unset.GetIndex1(), -1);
    EXPECT_EQ(alone.GetIndex(), -1);
}

namespace
{
using Summary = CPersModeList::SSummary;

std::string SummaryText(const Summary& summary)
{
    std::string text;
    CPersModeList::AppendSummary(text, summary);
    return text;
}

CDigest DigestOf(const std::string& text)
{
    CDigestBuilder builder;
    builder.AddString(text);
    return builder.GetDigest();
}

CDigest ModesDigestOf(std::initializer_list<const char*> modes)
{
    CDigestBuilder builder;
    for (const char* mode : modes)
        builder.AddDigest(DigestOf(mode));
    return builder.GetDigest();
}

// The folded digest of a model of that label with no alias, class, wheels,
// sub-fixtures or change log, at the default angles: the engine's recipe
// fed by hand.
CDigest FoldedOf(const std::string& label, const CDigest& modes)
{
    CDigestBuilder builder;
    builder.AddString(label);
    builder.AddString("");
    builder.AddUnsigned(18);
    builder.AddFloat(180.0f);
    builder.AddFloat(90.0f);
    builder.AddDigest(modes);
    return builder.GetDigest();
}

// The second model of the second manufacturer under a manager mirror with
// modes on demand, the desk's way; no window holds its modes.
class ModesOnDemand : public ::testing::Test
{
protected:
    ModesOnDemand()
    {
        env.Manager().SetModesOnDemand(true);
        env.MakeManufacturers({{"A", false}, {"B", false}});
        env.MakeModels(1, {"First", "Second"});
        Receive(ECommand::ccDigest, D(CDigest()));
        env.Posted();
        observer.Observe(Model());
    }
    CPrxPersModel* Model() { return env.Manager().GetManufacturer(1)->GetModel(1); }
    void Receive(int32_t command, const CArgument& value, const CArgument& value2 = CArgument())
    {
        env.Receive(Reply(kType, command, 1, 1, value, value2));
    }
    static std::string AskSummaries() { return Request(kType, CPersModeList::kCommandGetModeSummaries, 1, 1); }
    static std::string AskList() { return Request(kType, CPersModeList::kCommandGetModes, 1, 1); }
    // Three modes as the engine sums them up: digests "a", "b" and "c", the
    // fewest channels 0 and the most 6, the model's digest beside its
    // folded one.
    static Summary ThreeModes(uint32_t features = 0)
    {
        const CDigest modes = ModesDigestOf({"a", "b", "c"});
        return {3, modes, features, 0, 6, DigestOf("the engine's model"), FoldedOf("Second", modes)};
    }
    void GiveThreeModes()
    {
        Receive(ECommand::GetCountMode, U(3));
        env.Posted();
        Receive(CPersModeList::kCommandGetModeSummaries, U(0), S(SummaryText(ThreeModes())));
    }

    PersHub env;
    RecordingObserver observer;
};
} // namespace

// A model whose modes no window asks for makes no mode mirror: it asks the
// engine for the summary of its modes, in one request, and tells that its
// list changed; the count is the engine's all the same. Without modes on
// demand the same count makes the mirrors.
TEST_F(ModesOnDemand, ACountWithoutAHoldMakesNoMirrorAndAsksForTheSummary)
{
    const std::size_t mirrors = CPrxPersMode::CountModeMirrors();
    for (const uint32_t count : {3u, 5u, 2u, 0u})
    {
        SCOPED_TRACE(count);
        observer.heard.clear();
        Receive(ECommand::GetCountMode, U(count));
        EXPECT_EQ(Model()->GetCountMode(), count);
        EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors);
        for (uint32_t d = 0; d < count; ++d)
            EXPECT_EQ(Model()->GetMode(int(d)), nullptr);
        EXPECT_EQ(env.Posted(), count ? std::vector<std::string>{AskSummaries()} : std::vector<std::string>{});
        EXPECT_NE(std::find(observer.heard.begin(), observer.heard.end(), NOTIFY_LIST_MODE), observer.heard.end());
    }

    PersHub all;
    all.MakeManufacturers({{"A", false}});
    all.MakeModels(0, {"Only"});
    all.Receive(Reply(kType, ECommand::GetCountMode, 0, 0, U(3)));
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + 3);
    EXPECT_NE(all.Manager().GetManufacturer(0)->GetModel(0)->GetMode(2), nullptr);
}

// The summary stands for the modes in the model's channel counts and its
// derived class, as the mirrors would.
TEST_F(ModesOnDemand, TheSummaryGivesTheChannelsAndClassOfTheModes)
{
    GiveThreeModes();
    EXPECT_TRUE(Model()->IsConfirmationPending());
    EXPECT_EQ(Model()->GetCountMode(), 3u);
    EXPECT_EQ(Model()->GetMinCountChannel(), 0u);
    EXPECT_EQ(Model()->GetMaxCountChannel(), 6u);
    Summary fewest = ThreeModes();
    fewest.leastChannels = 2;
    Receive(CPersModeList::kCommandGetModeSummaries, U(0), S(SummaryText(fewest)));
    EXPECT_EQ(Model()->GetMinCountChannel(), 2u);
    EXPECT_EQ(Model()->GetMaxCountChannel(), 6u);

    struct Case
    {
        uint32_t features;
        uint32_t expected;
    };
    for (const Case& c : {Case{0, FixtureClass::Unknown}, Case{Summary::kPosition, FixtureClass::Scanner},
                          Case{Summary::kRgbMix, FixtureClass::Led}, Case{Summary::kCmy, FixtureClass::ColourChanger},
                          Case{Summary::kColourSlots, FixtureClass::ColourChanger},
                          Case{Summary::kGobo, FixtureClass::Unknown}})
    {
        Receive(CPersModeList::kCommandGetModeSummaries, U(0), S(SummaryText(ThreeModes(c.features))));
        EXPECT_EQ(Model()->GetClass(), c.expected) << c.features;
    }
    // On a yoke, a gobo wheel in a mode makes a spot of a wash.
    Receive(ECommand::ccGetAngle, CArgument::CArgumentOfFloat(540.0f), CArgument::CArgumentOfFloat(270.0f));
    Receive(CPersModeList::kCommandGetModeSummaries, U(0), S(SummaryText(ThreeModes(Summary::kPosition))));
    EXPECT_EQ(Model()->GetClass(), FixtureClass::YokeWash);
    Receive(CPersModeList::kCommandGetModeSummaries, U(0),
            S(SummaryText(ThreeModes(Summary::kPosition | Summary::kGobo))));
    EXPECT_EQ(Model()->GetClass(), FixtureClass::YokeSpot);
}

// The mirror takes the engine's digest of the model from the summary, or
// from a poll's answer beside the engine's folded digest, only while its own
// folded digest agrees and its count is the summary's: a poll confirms it
// then and only then. A label taken since the summary came is confirmed by
// a poll's answer without asking for the summary again.
TEST_F(ModesOnDemand, TheEnginesDigestCountsOnlyWhileTheFoldedDigestAgrees)
{
    GiveThreeModes();
    const Summary three = ThreeModes();
    EXPECT_TRUE(Model()->GetDigest().Equals(three.model));
    env.Posted();
    Receive(ECommand::ccGetLoop, D(three.model), D(three.folded));
    EXPECT_FALSE(Model()->IsConfirmationPending());
    env.Posted();

    struct Case
    {
        const char* name;
        Summary summary;
    };
    Summary otherLabel = three;
    otherLabel.folded = FoldedOf("Other", three.modes);
    Summary otherModes = three;
    otherModes.modes = ModesDigestOf({"a", "b", "x"});
    Summary otherCount = three;
    otherCount.count = 4;
    for (const Case& c : {Case{"another label", otherLabel}, Case{"other modes", otherModes},
                          Case{"another count", otherCount}})
    {
        SCOPED_TRACE(c.name);
        Receive(CPersModeList::kCommandGetModeSummaries, U(0), S(SummaryText(c.summary)));
        EXPECT_FALSE(Model()->GetDigest().Equals(three.model));
        EXPECT_TRUE(Model()->IsConfirmationPending());
        env.Posted();
        // Neither the digest alone nor beside a folded digest that does not
        // agree with the mirror's confirms it.
        for (const CDigest& folded : {CDigest(), c.summary.folded, FoldedOf("Other", c.summary.modes)})
        {
            Receive(ECommand::ccGetLoop, D(three.model), D(folded));
            EXPECT_TRUE(Model()->IsConfirmationPending());
        }
        EXPECT_EQ(env.Posted(), std::vector<std::string>{});
        Receive(CPersModeList::kCommandGetModeSummaries, U(0), S(SummaryText(three)));
        EXPECT_TRUE(Model()->GetDigest().Equals(three.model));
        Receive(ECommand::ccGetLoop, D(three.model), D(three.folded));
        EXPECT_FALSE(Model()->IsConfirmationPending());
    }

    // The engine's model took a new label: the mirror takes it, no longer
    // claims the digest of before, and takes the new one from a poll's
    // answer whose folded digest agrees with its own.
    Receive(ECommand::GetLabel, S("Renamed"));
    EXPECT_FALSE(Model()->GetDigest().Equals(three.model));
    EXPECT_TRUE(Model()->IsConfirmationPending());
    env.Posted();
    const CDigest renamed = DigestOf("the renamed model");
    Receive(ECommand::ccGetLoop, D(renamed), D(three.folded));
    EXPECT_TRUE(Model()->IsConfirmationPending());
    Receive(ECommand::ccGetLoop, D(renamed), D(FoldedOf("Renamed", three.modes)));
    EXPECT_FALSE(Model()->IsConfirmationPending());
    EXPECT_TRUE(Model()->GetDigest().Equals(renamed));
    EXPECT_EQ(env.Posted(), std::vector<std::string>{Request(kType, 469, 1, 1)});

    // Without modes, the mirror makes the model's digest itself.
    Receive(ECommand::GetCountMode, U(0));
    CDigestBuilder builder;
    builder.AddString("Renamed");
    builder.AddString("");
    builder.AddUnsigned(18);
    builder.AddFloat(180.0f);
    builder.AddFloat(90.0f);
    EXPECT_TRUE(Model()->GetDigest().Equals(builder.GetDigest()));
}

// A summary that does not read changes nothing.
TEST_F(ModesOnDemand, ABrokenSummaryChangesNothing)
{
    GiveThreeModes();
    const CDigest before = Model()->GetDigest();
    const std::string good = SummaryText(ThreeModes());
    for (const std::string& text : {good.substr(0, 39), good.substr(0, good.size() - 1), "x" + good, good + good,
                                    std::string()})
    {
        Receive(CPersModeList::kCommandGetModeSummaries, U(0), S(text));
        EXPECT_TRUE(Model()->GetDigest().Equals(before)) << text;
        EXPECT_EQ(Model()->GetMaxCountChannel(), 6u) << text;
    }
    EXPECT_EQ(Model()->GetCountMode(), 3u);
}

// A window's hold makes the mirrors, filled from the model's list; letting
// go deletes them and keeps what they held as their summary: the digest and
// the channel counts stay as they were. A second hold and a look-up by name
// keep them.
TEST_F(ModesOnDemand, AHoldMakesTheMirrorsAndLettingGoKeepsTheirSummary)
{
    GiveThreeModes();
    const std::size_t mirrors = CPrxPersMode::CountModeMirrors();
    std::string list;
    CPersModeList::Append(list, {"Dim", 9, 0, 0, 0});
    CPersModeList::Append(list, {"None", 9, 0, 0, 0});
    CPersModeList::Append(list, {"Wide", 9, 0, 0, 0});
    {
        CPrxPersModeHold window;
        observer.heard.clear();
        window.Set(Model());
        EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + 3);
        EXPECT_EQ(env.Posted(), std::vector<std::string>{AskList()});
        ASSERT_FALSE(observer.heard.empty());
        EXPECT_EQ(observer.heard.front(), NOTIFY_LIST_MODE);
        EXPECT_EQ(Model()->GetModeSummary().count, 0u);
        Receive(CPersModeList::kCommandGetModes, U(0), S(list));
        ASSERT_NE(Model()->GetMode(2), nullptr);
        EXPECT_EQ(Model()->GetMode(0)->GetLabel(), "Dim");
        EXPECT_EQ(Model()->GetMode(2)->GetLabel(), "Wide");
        EXPECT_EQ(Model()->GetModeIndex(Model()->GetMode(1)), 1);
        const CDigest mirrored = Model()->GetDigest();
        EXPECT_FALSE(mirrored.Equals(CDigest()));

        // A second window on the same model, then the first lets go.
        CPrxPersModeHold second;
        second.Set(Model());
        window.Set(nullptr);
        EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + 3);
        second.Set(nullptr);
        EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors);
        EXPECT_EQ(Model()->GetCountMode(), 3u);
        EXPECT_EQ(Model()->GetMode(0), nullptr);
        EXPECT_TRUE(Model()->GetDigest().Equals(mirrored));
        EXPECT_EQ(Model()->GetMaxCountChannel(), 0u);

        // A reply for the mirrors let go finds none.
        Receive(CPersModeList::kCommandGetModes, U(0), S(list));
        EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors);
    }
    env.Posted();
    // A look-up by name keeps the modes from then on.
    EXPECT_EQ(Model()->FindMode("Dim"), nullptr);
    EXPECT_EQ(env.Posted(), std::vector<std::string>{AskList()});
    Receive(CPersModeList::kCommandGetModes, U(0), S(list));
    EXPECT_EQ(Model()->FindMode("dim"), Model()->GetMode(0));
    {
        CPrxPersModeHold window;
        window.Set(Model());
    }
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + 3);
}

// A change the engine tells of a mode no mirror stands for has the model
// ask for the summary again; a hold forgets a model that goes.
TEST_F(ModesOnDemand, AModeNotMirroredThatChangesIsAskedForAgainAndAHoldForgetsAModelThatGoes)
{
    GiveThreeModes();
    env.Posted();
    CMacro notice = Reply(EObjectType::PersMode, ECommand::Notify, 1, 1, U(NOTIFY_LABEL));
    notice.SetIndex2(1);
    env.Receive(notice);
    EXPECT_EQ(env.Posted(), std::vector<std::string>{AskSummaries()});
    notice.SetIndex2(7); // no such mode
    env.Receive(notice);
    EXPECT_EQ(env.Posted(), std::vector<std::string>{});

    CPrxPersModeHold window;
    window.Set(Model());
    EXPECT_EQ(window.Get(), Model());
    // The manufacturer keeps one model: the held one goes.
    env.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetCount, 1, -1, U(1)));
    EXPECT_EQ(window.Get(), nullptr);
    window.Set(nullptr);
}
