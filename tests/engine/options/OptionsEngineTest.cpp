/*
 * Runs an engine that holds nothing but the options part, to check that the two work together: the
 * file is loaded while the engine is built, a posted macro reaches the part and its answer comes
 * back through the proxy, and finishing saves. No engine thread runs; the tests call the start,
 * drain, delivery and finish steps themselves, so these happen in a known order.
 */
#include "OptionsTestSupport.h"

#include "engine/Engine.h"
#include "engine/options/OptionsSlot.h"

#include <fstream>

using namespace optionstest;

namespace {

// An engine whose only part is the options part, run without its thread:
// the test plays the engine thread.
class OptionsEngine : public CEngine
{
public:
    // The factory is asked slot by slot and returns an empty slot for everything but the options.
    explicit OptionsEngine(const CEngineHost& host)
        : CEngine(host,
                  [](EPartSlot slot, CEngine& engine) {
                      return slot == EPartSlot::Options ? MakeOptionsSlot(engine) : CPartSlot{};
                  },
                  CSchedulerTiming{})
    {
    }

    using CEngine::RunFinish;
    using CEngine::RunStart;
    using CEngine::RunTick;
};

// The user-interface side as the engine sees it: every batch it delivers.
class RecordingReceiver : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch& batch) override
    {
        // Joins the batches into one list, so the tests count macros however they were grouped.
        for (uint32_t i = 0; i < batch.GetCount(); ++i)
            macros.push_back(batch.Get(i));
    }
    std::vector<CMacro> macros;
};

} // namespace

class OptionsEngineTest : public OptionsTest
{
protected:
    std::unique_ptr<OptionsEngine> Build()
    {
        CEngineHost host;
        host.options = MakeHost();
        auto engine = std::make_unique<OptionsEngine>(host);
        // The engine keeps a pointer to a fixture member, which outlives the engine held by the
        // test body.
        engine->SetProxy(&receiver);
        return engine;
    }

    // Posts one macro, lets the engine thread take it and delivers what
    // came back.
    std::vector<CMacro> RoundTrip(OptionsEngine& engine, const CMacro& macro)
    {
        CMacroBatch batch;
        batch.Add(macro);
        engine.Post(batch);
        // Post only queues the batch; the part handles it here, and its answers wait until the
        // delivery below.
        engine.DrainInbox();
        receiver.macros.clear();
        engine.DeliverToProxy();
        return receiver.macros;
    }

    RecordingReceiver receiver;
};

TEST_F(OptionsEngineTest, TheEngineLoadsTheOptionsAndAsksThem)
{
    {
        // Written before Build, because the engine loads the file while it is being constructed.
        std::ofstream out(OptionsPath());
        out << "<quorvix><options><screen_size>XGA (1024x768)</screen_size><auto_save>off</auto_save>"
               "<language>Nederlands</language></options></quorvix>";
    }
    auto engine = Build();
    COptions* options = engine->GetOptionsPart();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->IsModified());
    EXPECT_EQ(engine->GetScreenSize(), 5);
    EXPECT_FALSE(options->GetAutoSave());

    // The engine thread hands the language to the application as it starts.
    engine->RunStart();
    ASSERT_FALSE(calls.languages.empty());
    EXPECT_EQ(calls.languages.back(), "Nederlands");
}

TEST_F(OptionsEngineTest, RequestsReachThePartAndRepliesAndReportsComeBack)
{
    auto engine = Build();
    // Takes away the reports left from building, so they do not mix with the first round trip.
    engine->DeliverToProxy();

    const std::vector<CMacro> set =
        RoundTrip(*engine, OptionsMacro(ECommand::ccSetTabColour, CArgument::CArgumentOfUnsigned(4)));
    // Without a file the part starts out modified, so no report about the flag is added to this
    // one.
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].GetObjectType(), EObjectType::Options);
    EXPECT_EQ(set[0].GetCommand(), ECommand::Notify);
    EXPECT_EQ(set[0].GetValue().GetUnsigned(), static_cast<uint32_t>(NOTIFY_TAB_COLOUR));

    const std::vector<CMacro> get = RoundTrip(*engine, OptionsMacro(ECommand::ccGetTabColour));
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(get[0].GetCommand(), ECommand::ccGetTabColour);
    EXPECT_EQ(get[0].GetValue().GetUnsigned(), 4u);
}

TEST_F(OptionsEngineTest, TheEngineThreadSavesModifiedOptions)
{
    auto engine = Build();
    ASSERT_TRUE(engine->GetOptionsPart()->IsModified());
    ASSERT_FALSE(std::filesystem::exists(OptionsPath()));
    engine->RunFinish();
    EXPECT_TRUE(std::filesystem::exists(OptionsPath()));
    EXPECT_FALSE(engine->GetOptionsPart()->IsModified());
}
