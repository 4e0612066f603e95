// The command line's mirror: the lines it keeps as the engine reports its
// count, its lines and every new one, the keys it sends, and over the real
// engine thread a mirror that followed every line beside one that learnt
// the engine's lines only by asking for them.

#include "../ProxyTestSupport.h"

#include "engine/commandline/CommandLineSlot.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/commandline/PrxCommandLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace proxytest;

namespace {

CMacro Count(uint32_t count)
{
    CMacro macro = MakeMacro(EObjectType::CommandLine, ECommand::GetCount);
    macro.SetValue(CArgument::CArgumentOfUnsigned(count));
    return macro;
}

CMacro Label(int32_t line, const std::string& text)
{
    return MakeLabelMacro(EObjectType::CommandLine, ECommand::GetLabel, line, text);
}

CMacro NewLine(const std::string& text)
{
    return MakeLabelMacro(EObjectType::CommandLine, ECommand::New, -1, text);
}

CMacro Notification(uint32_t number)
{
    CMacro macro = MakeMacro(EObjectType::CommandLine, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    return macro;
}

// A mirror whose requests are read back from a recording part in the
// engine's command-line slot.
class PrxCommandLineTest : public ::testing::Test
{
protected:
    PrxCommandLineTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot != EPartSlot::CommandLine)
                      return made;
                  part = new CRecordingPart(&owner, EObjectType::CommandLine);
                  made.object = part;
                  made.part = part;
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , lines(*hub.GetCommandLine())
    {
        observer.Observe(&lines);
    }

    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return part->Take();
    }

    std::vector<std::string> Held() const
    {
        return {lines.GetLines().begin(), lines.GetLines().end()};
    }

    void Give(const std::vector<CMacro>& macros) { hub.Receive(BatchOf(macros)); }

    CRecordingPart* part = nullptr;
    TestEngine engine;
    TestHub hub;
    CPrxCommandLine& lines;
    CountingObserver observer;
};

TEST_F(PrxCommandLineTest, OnlyNotificationsZeroAndThreeAskForTheCount)
{
    struct Case
    {
        uint32_t notification;
        bool asks;
    };
    for (const Case& c : {Case{NOTIFY_UNKNOWN, true}, Case{NOTIFY_LIST, true}, Case{NOTIFY_RELEASE, false},
                          Case{NOTIFY_LABEL, false}, Case{1, false}}) {
        Give({Notification(c.notification)});
        const std::vector<std::string> expected = c.asks ? std::vector<std::string>{"38 1 -1 "}
                                                         : std::vector<std::string>{};
        EXPECT_EQ(Posted(), expected) << c.notification;
    }
}

TEST_F(PrxCommandLineTest, ACountAddsOlderLinesAndAsksForEveryLine)
{
    Give({Count(3)});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"38 15 0 ", "38 15 1 ", "38 15 2 "}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    Give({Label(0, "> 1"), Label(1, "one"), Label(2, "banner")});
    EXPECT_EQ(Held(), (std::vector<std::string>{"> 1", "one", "banner"}));

    // The same count changes no line and notifies no list; its requests refresh.
    observer.heard.clear();
    Give({Count(3)});
    EXPECT_EQ(Posted().size(), 3u);
    EXPECT_TRUE(observer.heard.empty());

    // A smaller count drops the newest lines, the engine answers again.
    Give({Count(1)});
    EXPECT_EQ(Held(), (std::vector<std::string>{"banner"}));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"38 15 0 "}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    // The engine's Clear: nothing left.
    observer.heard.clear();
    Give({Count(0)});
    EXPECT_TRUE(Held().empty());
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
}

TEST_F(PrxCommandLineTest, ALabelReportChangesOnlyALineItHoldsAndThatDiffers)
{
    Give({Count(2), Label(0, "> "), Label(1, "banner")});
    observer.heard.clear();

    struct Case
    {
        int32_t line;
        std::string text;
        bool heard;
    };
    for (const Case& c : {Case{0, "> 1", true}, Case{0, "> 1", false}, Case{1, "banner", false},
                          Case{2, "past the end", false}, Case{-1, "before the start", false},
                          Case{1, "", true}}) {
        observer.heard.clear();
        Give({Label(c.line, c.text)});
        EXPECT_EQ(observer.heard, c.heard ? std::vector<uint32_t>{NOTIFY_LABEL} : std::vector<uint32_t>{})
            << c.line << " " << c.text;
    }
    EXPECT_EQ(Held(), (std::vector<std::string>{"> 1", ""}));
}

TEST_F(PrxCommandLineTest, NewLinesArePushedAndTheEighthIsTheOldestKept)
{
    Give({Count(7)});
    for (int32_t line = 0; line < 7; ++line)
        Give({Label(line, "line " + std::to_string(6 - line))});
    observer.heard.clear();

    Give({NewLine("> ")});
    EXPECT_EQ(lines.GetCount(), 8u);
    EXPECT_EQ(lines.GetLine(0), "> ");
    EXPECT_EQ(lines.GetLine(7), "line 0");
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    Give({NewLine("> ")});
    EXPECT_EQ(lines.GetCount(), 8u);
    EXPECT_EQ(lines.GetLine(1), "> ");
    EXPECT_EQ(lines.GetLine(7), "line 1");
    EXPECT_EQ(lines.GetLine(8), "");
}

TEST_F(PrxCommandLineTest, TypingSendsToTheEngineWithoutAnUndoStepAndChangesNoLine)
{
    lines.AddText("12");
    lines.Enter();
    lines.Backspace();
    EXPECT_EQ(Posted(), (std::vector<std::string>{"38 207 -1 12", "38 208 -1 ", "38 211 -1 "}));
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    EXPECT_TRUE(Held().empty());
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(PrxCommandLineTest, CommandKeysAreSentAsTextAndOthersAreLeft)
{
    const std::string sent = "aZ09 *+-./@";
    const std::string left = "\r\n\t\b#,:;=!?_()[]\x7f";
    for (char key : sent)
        EXPECT_TRUE(lines.TypeKey(key)) << key;
    for (char key : left)
        EXPECT_FALSE(lines.TypeKey(key)) << static_cast<int>(key);
    std::vector<std::string> expected;
    for (char key : sent)
        expected.push_back(std::string("38 207 -1 ") + key);
    EXPECT_EQ(Posted(), expected);
}

// ---------------------------------------------------------------------------
// Over the engine thread with the engine's own command line.

// A hub that also hands each batch to a mirror of its own, which hears only
// what the engine sends after it asked.
class CTwoMirrorHub : public CProxyStagorin
{
public:
    explicit CTwoMirrorHub(CEngine* engine)
        : CProxyStagorin(engine, ProxyFactory())
        , late(this)
    {
    }
    void Receive(const CMacroBatch& batch) override
    {
        CProxyStagorin::Receive(batch);
        if (listening)
            for (uint32_t i = 0; i < batch.GetCount(); ++i)
                late.OnMacro(batch.Get(i));
    }
    CPrxCommandLine late;
    bool listening = false;
};

class CommandLineEndToEndTest : public ::testing::Test
{
protected:
    CommandLineEndToEndTest()
        : engine(
              [](EPartSlot slot, CEngine& owner) {
                  return slot == EPartSlot::CommandLine ? MakeCommandLineSlot(owner, nullptr) : CPartSlot();
              },
              true)
        , hub(&engine)
        , live(*hub.GetCommandLine())
    {
        engine.SetProxy(&hub);
        hub.Receive(BatchOf({Notification(NOTIFY_LIST)}));
    }
    ~CommandLineEndToEndTest() override { engine.SetProxy(nullptr); }

    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    TestEngine engine;
    CTwoMirrorHub hub;
    CPrxCommandLine& live;
};

TEST_F(CommandLineEndToEndTest, TheMirrorKeepsEightLinesAndALateOneLearnsTheEnginesLines)
{
    // The greeting, then a fresh prompt.
    ASSERT_TRUE(FramesUntil([&] { return live.GetCount() == 2 && live.GetLine(0) == "> "; }));
    EXPECT_FALSE(live.GetLine(1).empty());

    // Typing reaches the mirror through the engine's report of its newest line.
    live.TypeKey('x');
    ASSERT_TRUE(FramesUntil([&] { return live.GetLine(0) == "> x"; }));

    // Each entered line opens a prompt; the mirror keeps one line more than the engine.
    for (int round = 0; round < 9; ++round) {
        live.Enter();
        live.AddText("q" + std::to_string(round));
    }
    ASSERT_TRUE(FramesUntil([&] { return live.GetLine(0) == "> q8"; }));
    EXPECT_EQ(live.GetCount(), 8u);
    const std::vector<std::string> followed(live.GetLines().begin(), live.GetLines().end());
    EXPECT_EQ(followed[1], "> q7");
    EXPECT_NE(followed[7], "");

    // A mirror that asks now gets the engine's seven lines, older ones
    // included; the eighth the first mirror kept is one the engine dropped.
    hub.listening = true;
    hub.late.OnMacro(Notification(NOTIFY_LIST));
    ASSERT_TRUE(FramesUntil([&] {
        if (hub.late.GetCount() != 7)
            return false;
        for (uint32_t line = 0; line < 7; ++line)
            if (hub.late.GetLine(line) != followed[line])
                return false;
        return true;
    })) << hub.late.GetCount() << " " << hub.late.GetLine(6) << " / " << followed[6];
    // The engine's count reached the first mirror too: it is down to the engine's seven.
    ASSERT_TRUE(FramesUntil([&] { return live.GetCount() == 7 && live.GetLine(0) == "> q8"; }));
}

} // namespace
