#include "ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/Proxy.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <utility>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using namespace proxytest;

namespace {

// A request to rename universe 0: the label as the forward macro and the
// old label (lower case) as the undo macro.
CMacroBatch Rename(const std::string& label)
{
    std::string old = label;
    for (char& c : old)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return BatchOf({MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, label)},
                   {MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, old)});
}

// What reached the engine part, as the labels the macros carried; a macro
// without a label (a query) shows as "?".
std::vector<std::string> Labels(const std::vector<std::string>& posted)
{
    std::vector<std::string> labels;
    for (const std::string& line : posted) {
        // "type command index label"
        std::istringstream in(line);
        std::string type, command, index, label;
        in >> type >> command >> index >> label;
        labels.push_back(label.empty() ? "?" : label);
    }
    return labels;
}

// Runs one step of a script: "send X" (an undoable rename to X), "query"
// (a request without undo macros), "undo-only" (undo macros but no forward
// macro), "undo", "redo", "clear".
void RunStep(CProxy& hub, const std::string& step)
{
    if (step.rfind("send ", 0) == 0)
        hub.Send(Rename(step.substr(5)));
    else if (step == "query")
        hub.Send(BatchOf({MakeMacro(EObjectType::Universe, ECommand::GetLabel, 0)}));
    else if (step == "undo-only")
        hub.Send(BatchOf({}, {MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, "x")}));
    else if (step == "undo")
        hub.Undo();
    else if (step == "redo")
        hub.Redo();
    else if (step == "clear")
        hub.ClearHistory();
    else
        ADD_FAILURE() << "unknown step " << step;
}

class ProxyHistory : public ::testing::Test
{
protected:
    ProxyHistory() { observer.Observe(&hub); }

    void Run(const std::string& step) { RunStep(hub, step); }

    RecordingEngine engine;
    CProxy hub{&engine.engine};
    CountingObserver observer;
};

struct HistoryCase
{
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> posted; // labels in the order they reached the engine
    size_t undoSteps;
    size_t redoSteps;
    size_t notifications;
};

const std::vector<HistoryCase> kHistoryCases = {
    {"one undoable request", {"send A"}, {"A"}, 1, 0, 1},
    {"undo sends the old label", {"send A", "send B", "undo"}, {"A", "B", "b"}, 1, 1, 3},
    {"redo sends the new label again", {"send A", "send B", "undo", "redo"}, {"A", "B", "b", "B"}, 2, 0, 4},
    {"undo everything, then once more", {"send A", "send B", "undo", "undo", "undo", "undo"},
     {"A", "B", "b", "a"}, 0, 2, 4},
    {"redo newest undone step first", {"send A", "send B", "send C", "undo", "undo", "redo", "redo", "redo"},
     {"A", "B", "C", "c", "b", "B", "C"}, 3, 0, 7},
    {"a new step clears the redo history", {"send A", "undo", "send C", "redo"}, {"A", "a", "C"}, 1, 0, 3},
    {"a query leaves the histories alone", {"send A", "undo", "query", "redo"}, {"A", "a", "?", "A"}, 1, 0, 3},
    {"a query alone notifies nobody", {"query"}, {"?"}, 0, 0, 0},
    {"no forward macros: not posted, not recorded", {"undo-only", "undo"}, {}, 0, 0, 0},
    {"undo and redo with empty histories", {"undo", "redo"}, {}, 0, 0, 0},
    {"clear empties both histories", {"send A", "send B", "undo", "clear", "undo", "redo"}, {"A", "B", "b"}, 0, 0, 4},
};

} // namespace

TEST(ProxyHistoryRules, HoldForEveryScript)
{
    for (const HistoryCase& test : kHistoryCases) {
        SCOPED_TRACE(test.name);
        RecordingEngine fresh;
        CProxy caseHub(&fresh.engine);
        CountingObserver heard;
        heard.Observe(&caseHub);
        for (const std::string& step : test.steps)
            RunStep(caseHub, step);
        EXPECT_EQ(Labels(fresh.Posted()), test.posted);
        EXPECT_EQ(caseHub.GetUndoCount(), test.undoSteps);
        EXPECT_EQ(caseHub.GetRedoCount(), test.redoSteps);
        EXPECT_EQ(caseHub.CanUndo(), test.undoSteps > 0);
        EXPECT_EQ(caseHub.CanRedo(), test.redoSteps > 0);
        EXPECT_EQ(heard.heard.size(), test.notifications);
        for (uint32_t notification : heard.heard)
            EXPECT_EQ(notification, NOTIFY_UNKNOWN);
    }
}

TEST_F(ProxyHistory, KeepsTheLastSixteenSteps)
{
    for (int step = 1; step <= 17; ++step)
        Run("send S" + std::to_string(step));
    EXPECT_EQ(hub.GetUndoCount(), 16u);
    engine.Posted();

    for (int step = 1; step <= 17; ++step)
        Run("undo");
    std::vector<std::string> expected;
    for (int step = 17; step >= 2; --step)
        expected.push_back("s" + std::to_string(step));
    // The first step fell out of the history: it can no longer be undone.
    EXPECT_EQ(Labels(engine.Posted()), expected);
    EXPECT_FALSE(hub.CanUndo());
    EXPECT_EQ(hub.GetRedoCount(), 16u);

    for (int step = 1; step <= 17; ++step)
        Run("redo");
    expected.clear();
    for (int step = 2; step <= 17; ++step)
        expected.push_back("S" + std::to_string(step));
    EXPECT_EQ(Labels(engine.Posted()), expected);
    EXPECT_EQ(hub.GetUndoCount(), 16u);
    EXPECT_FALSE(hub.CanRedo());
}

TEST_F(ProxyHistory, BothHistoriesTogetherNeverExceedSixteen)
{
    for (int step = 1; step <= 16; ++step)
        Run("send S" + std::to_string(step));
    for (int step = 1; step <= 5; ++step)
        Run("undo");
    EXPECT_EQ(hub.GetUndoCount() + hub.GetRedoCount(), 16u);
    Run("send T");
    EXPECT_EQ(hub.GetUndoCount(), 12u);
    EXPECT_EQ(hub.GetRedoCount(), 0u);
}

TEST_F(ProxyHistory, UndoSendsTheWholeUndoListInItsOwnOrder)
{
    // Two universes renamed in one step; the undo list restores them in the
    // order it was built, and redo sends the forward list unchanged.
    hub.Send(BatchOf({MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, "A"),
                      MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 1, "B")},
                     {MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 1, "b"),
                      MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, "a")}));
    hub.Undo();
    hub.Redo();
    const std::vector<std::string> expected = {
        "40 16 0 A", "40 16 1 B", // sent
        "40 16 1 b", "40 16 0 a", // undone
        "40 16 0 A", "40 16 1 B", // redone
    };
    EXPECT_EQ(engine.Posted(), expected);
}

TEST_F(ProxyHistory, TheHistoryKeepsItsOwnCopy)
{
    CMacroBatch batch = Rename("A");
    hub.Send(batch);
    batch.Add(MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, 0, "later"));
    batch.SwapLists();
    engine.Posted();
    hub.Undo();
    EXPECT_EQ(engine.Posted(), std::vector<std::string>{"40 16 0 a"});
}

TEST_F(ProxyHistory, ABatchHandedOverWholeIsPostedAndRecordedAsACopyIs)
{
    CMacroBatch batch = Rename("A");
    hub.Send(std::move(batch));
    EXPECT_EQ(engine.Posted(), std::vector<std::string>{"40 16 0 A"});
    EXPECT_EQ(hub.GetUndoCount(), 1u);
    hub.Undo();
    EXPECT_EQ(engine.Posted(), std::vector<std::string>{"40 16 0 a"});
    hub.Redo();
    EXPECT_EQ(engine.Posted(), std::vector<std::string>{"40 16 0 A"});
}

TEST(ProxyWithoutEngine, SendsAndRecordsNothing)
{
    CProxy hub(nullptr);
    CountingObserver observer;
    observer.Observe(&hub);
    hub.Send(Rename("A"));
    hub.Undo();
    hub.Redo();
    EXPECT_FALSE(hub.CanUndo());
    EXPECT_FALSE(hub.CanRedo());
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(ProxyHistory, AfterTheEngineIsForgottenNothingIsSentAndEachDropIsLogged)
{
    std::vector<std::string> logged;
    static std::vector<std::string>* sink = nullptr;
    sink = &logged;
    SetLogSink([](const std::string& source, const std::string& text, int) { sink->push_back(source + "|" + text); });
    Run("send A");
    Run("send B");
    Run("undo");
    hub.ForgetEngine();
    EXPECT_EQ(hub.GetEngine(), nullptr);
    Run("send C");
    Run("undo");
    Run("redo");
    SetLogSink(nullptr);
    EXPECT_EQ(Labels(engine.Posted()), (std::vector<std::string>{"A", "B", "b"}));
    EXPECT_EQ(logged, (std::vector<std::string>{"Proxy|Request not sent: no engine (1 macros)",
                                                "Proxy|Undo not sent: no engine (1 macros)",
                                                "Proxy|Redo not sent: no engine (1 macros)"}));
    // The histories stay as they were: nothing was done.
    EXPECT_EQ(hub.GetUndoCount(), 1u);
    EXPECT_EQ(hub.GetRedoCount(), 1u);
}

// Reads of many items reach the engine as if each were sent alone, in
// their place among other requests: as one record for a macro that fits
// one, as a batch for one that does not. Nothing is recorded for undo, and
// without an engine the drop is logged like any other.
TEST_F(ProxyHistory, ReadsOfManyItemsArriveOneByOneInTheirPlace)
{
    const auto line = [](int32_t command, int32_t index, const std::string& label = {}) {
        return label.empty() ? Describe(MakeMacro(EObjectType::Universe, command, index))
                             : Describe(MakeLabelMacro(EObjectType::Universe, command, index, label));
    };
    hub.Send(BatchOf({MakeMacro(EObjectType::Universe, ECommand::GetLabel, 0)}));
    hub.SendReads(MakeMacro(EObjectType::Universe, ECommand::GetLabel, 3), 0, 3);
    // A text does not fit a record.
    hub.SendReads(MakeLabelMacro(EObjectType::Universe, ECommand::GetLabel, 7, "x"), 0, 2);
    hub.SendReads(MakeMacro(EObjectType::Universe, ECommand::GetLabel, 9), 0, 0);
    hub.SendReads(MakeMacro(EObjectType::Universe, ECommand::GetLabel, 9), CMacro::kIndexCount, 2);
    hub.Send(BatchOf({MakeMacro(EObjectType::Universe, ECommand::GetLabel, 1)}));
    EXPECT_EQ(engine.Posted(),
              (std::vector<std::string>{line(ECommand::GetLabel, 0), line(ECommand::GetLabel, 3),
                                        line(ECommand::GetLabel, 4), line(ECommand::GetLabel, 5),
                                        line(ECommand::GetLabel, 7, "x"), line(ECommand::GetLabel, 8, "x"),
                                        line(ECommand::GetLabel, 1)}));
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    EXPECT_TRUE(observer.heard.empty());

    std::vector<std::string> logged;
    static std::vector<std::string>* sink = nullptr;
    sink = &logged;
    SetLogSink([](const std::string& source, const std::string& text, int) { sink->push_back(source + "|" + text); });
    hub.ForgetEngine();
    hub.SendReads(MakeMacro(EObjectType::Universe, ECommand::GetLabel, 3), 0, 3);
    SetLogSink(nullptr);
    EXPECT_TRUE(engine.Posted().empty());
    EXPECT_EQ(logged, std::vector<std::string>{"Proxy|Request not sent: no engine (3 macros)"});
}

// While the hub gathers, the requests mirrors make in answer to the engine
// go to it as one batch, in the order they were made, when the gathering
// ends; anything else sent meanwhile posts them first, so that the engine
// hears every request and edit in the order it was sent. Outside a
// gathering requests go at once.
TEST_F(ProxyHistory, RequestsGatheredWhileTheEngineIsHeardGoAsOneBatchInTheirOrder)
{
    const auto get = [](int32_t index) { return MakeMacro(EObjectType::Universe, ECommand::GetLabel, index); };
    const auto line = [&](int32_t index) { return Describe(get(index)); };
    const uint32_t before = engine.engine.GetReceivedBatchCount();

    hub.BeginGathering();
    EXPECT_TRUE(hub.IsGathering());
    hub.SendRequests(BatchOf({get(0), get(1)}));
    hub.SendRequests(BatchOf({}));
    hub.SendRequests(BatchOf({get(2)}));
    EXPECT_TRUE(engine.Posted().empty()) << "held until the gathering ends";
    hub.EndGathering();
    EXPECT_FALSE(hub.IsGathering());
    EXPECT_EQ(engine.Posted(), (std::vector<std::string>{line(0), line(1), line(2)}));
    EXPECT_EQ(engine.engine.GetReceivedBatchCount(), before + 1);

    // An edit sent meanwhile, and undo and redo, follow what was gathered before them.
    hub.BeginGathering();
    hub.SendRequests(BatchOf({get(3)}));
    Run("send A");
    hub.SendRequests(BatchOf({get(4)}));
    Run("undo");
    hub.SendRequests(BatchOf({get(5)}));
    Run("redo");
    hub.SendRequests(BatchOf({get(6)}));
    hub.SendReads(get(7), 0, 2);
    hub.SendRequests(BatchOf({get(9)}));
    hub.EndGathering();
    EXPECT_EQ(engine.Posted(), (std::vector<std::string>{line(3), "40 16 0 A", line(4), "40 16 0 a", line(5),
                                                         "40 16 0 A", line(6), line(7), line(8), line(9)}));
    EXPECT_EQ(hub.GetUndoCount(), 1u) << "requests are no undo step";

    // A batch with undo macros keeps its own place and its undo step, gathering or not.
    hub.BeginGathering();
    hub.SendRequests(Rename("B"));
    EXPECT_EQ(engine.Posted(), std::vector<std::string>{"40 16 0 B"});
    hub.EndGathering();
    EXPECT_EQ(hub.GetUndoCount(), 2u);

    // Outside a gathering, and with nothing gathered, nothing waits.
    const uint32_t idle = engine.engine.GetReceivedBatchCount();
    hub.BeginGathering();
    hub.EndGathering();
    EXPECT_EQ(engine.engine.GetReceivedBatchCount(), idle);
    hub.SendRequests(BatchOf({get(10)}));
    EXPECT_EQ(engine.Posted(), std::vector<std::string>{line(10)});
}

TEST(ProxyWithoutEngine, GatheredRequestsAreDroppedAndLoggedOnce)
{
    std::vector<std::string> logged;
    static std::vector<std::string>* sink = nullptr;
    sink = &logged;
    SetLogSink([](const std::string& source, const std::string& text, int) { sink->push_back(source + "|" + text); });
    CProxy hub(nullptr);
    hub.BeginGathering();
    hub.SendRequests(BatchOf({MakeMacro(EObjectType::Universe, ECommand::GetLabel, 0),
                              MakeMacro(EObjectType::Universe, ECommand::GetLabel, 1)}));
    hub.EndGathering();
    hub.EndGathering();
    SetLogSink(nullptr);
    EXPECT_EQ(logged, std::vector<std::string>{"Proxy|Request not sent: no engine (2 macros)"});
}
