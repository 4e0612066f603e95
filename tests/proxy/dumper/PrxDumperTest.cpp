// The recorder's mirror: the fields it keeps as the engine reports them and
// the observers' notifications, the requests it sends, and over the real
// engine part a round trip of the settings.
#include "../ProxyTestSupport.h"

#include "engine/dumper/Dumper.h"
#include "engine/dumper/DumperSlot.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/dumper/PrxDumper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace proxytest;

namespace {

CMacro Report(int32_t command, const CArgument& value)
{
    CMacro macro = MakeMacro(EObjectType::Dumper, command);
    macro.SetValue(value);
    return macro;
}

CArgument U(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}

CArgument F(float value)
{
    return CArgument::CArgumentOfFloat(value);
}

// Member order matters here. The engine's constructor takes the factory that sets part, so part
// has to be declared, and initialised to null, before engine. hub needs the engine, dumper refers
// into the hub, and observer comes last, so it is destroyed before the mirror it observes.
class PrxDumperTest : public ::testing::Test
{
protected:
    PrxDumperTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot != EPartSlot::Dumper)
                      return made;
                  part = new CRecordingPart(&owner, EObjectType::Dumper);
                  made.object = part;
                  made.part = part;
                  // The slot's destroy call ends the part's life; clearing the pointer keeps the
                  // fixture from holding one to a deleted object.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , dumper(*hub.GetDumper())
    {
        observer.Observe(&dumper);
    }

    // Requests wait in the inbox until it is drained, so the drain has to come before Take.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return part->Take();
    }

    // Goes through the hub's Receive instead of the mirror's OnMacro, so the hub's routing is
    // tested too.
    void Give(const std::vector<CMacro>& macros) { hub.Receive(BatchOf(macros)); }

    // Empties the list while returning it, so a call gives just what was heard since the previous
    // one.
    std::vector<uint32_t> Heard() { return std::exchange(observer.heard, {}); }

    CRecordingPart* part = nullptr;
    TestEngine engine;
    TestHub hub;
    CPrxDumper& dumper;
    CountingObserver observer;
};

} // namespace

TEST_F(PrxDumperTest, StartsFromTheEnginesDefaults)
{
    EXPECT_EQ(dumper.GetRecording(), -1);
    EXPECT_EQ(dumper.GetPlayback(), -1);
    EXPECT_EQ(dumper.GetBankKind(), 1);
    EXPECT_EQ(dumper.GetFrameRate(), 40u);
    EXPECT_EQ(dumper.GetState(), 0);
    EXPECT_FALSE(dumper.GetIsolate());
    EXPECT_FALSE(dumper.IsRecording());
}

TEST_F(PrxDumperTest, EachReportStoresItsFieldAndNotifiesOnceWhenItChanged)
{
    struct Case
    {
        CMacro report;
        std::vector<uint32_t> heard;
    };
    // The cases run in order on one mirror, so each builds on the values left before. 40 equals
    // the starting frame rate and stays silent, 20 raises 100, and the second 20 is silent again.
    // Capture and upload progress are separate fields with one shared notification. Recording goes
    // to 3 and then to 0xffffffff, which reads back as -1; both are changes. kCancel is a request,
    // so arriving as a report it notifies nobody.
    const std::vector<Case> cases = {
        {Report(CDumper::kGetFrameRate, U(40)), {}},
        {Report(CDumper::kGetFrameRate, U(20)), {100}},
        {Report(CDumper::kGetFrameRate, U(20)), {}},
        {Report(ECommand::GetState, U(1)), {NOTIFY_STATE}},
        {Report(ECommand::GetState, U(1)), {}},
        {Report(ECommand::ccGetIndex, U(7)), {NOTIFY_INDEX}},
        {Report(ECommand::ccGetType, U(0)), {22}},
        {Report(ECommand::ccGetType, U(0)), {}},
        {Report(CDumper::kGetCaptureProgress, F(0.5f)), {NOTIFY_PROGRESS}},
        {Report(CDumper::kGetUploadProgress, F(0.25f)), {NOTIFY_PROGRESS}},
        {Report(CDumper::kGetUploadProgress, F(0.25f)), {}},
        {Report(CDumper::kGetIsolate, CArgument::CArgumentOfBool(true)), {110}},
        {Report(CDumper::kGetRecording, U(3)), {NOTIFY_INDEX}},
        {Report(CDumper::kGetRecording, U(0xffffffffu)), {NOTIFY_INDEX}},
        {Report(CDumper::kCancel, U(0)), {}},
    };
    for (const Case& c : cases) {
        Give({c.report});
        EXPECT_EQ(Heard(), c.heard) << c.report.GetCommand();
    }
    EXPECT_EQ(dumper.GetFrameRate(), 20u);
    EXPECT_EQ(dumper.GetState(), 1);
    EXPECT_EQ(dumper.GetPlayback(), 7);
    EXPECT_EQ(dumper.GetBankKind(), 0);
    EXPECT_FLOAT_EQ(dumper.GetCaptureProgress(), 0.5f);
    EXPECT_FLOAT_EQ(dumper.GetUploadProgress(), 0.25f);
    EXPECT_TRUE(dumper.GetIsolate());
    EXPECT_EQ(dumper.GetRecording(), -1);
    EXPECT_TRUE(Posted().empty()) << "reports ask nothing";
}

TEST_F(PrxDumperTest, NotificationZeroAsksForEveryFieldInOneBatch)
{
    for (uint32_t notification : {7u, 1u}) {
        Give({Report(ECommand::Notify, U(notification))});
        EXPECT_TRUE(Posted().empty()) << notification;
    }
    // Read after the loop above, so that just the six requests below fall in between; a rise of
    // one shows that they travel together in one batch.
    const uint32_t before = engine.GetReceivedBatchCount();
    Give({Report(ECommand::Notify, U(NOTIFY_UNKNOWN))});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"161 392 -1 ", "161 393 -1 ", "161 186 -1 ", "161 592 -1 ",
                                                  "161 578 -1 ", "161 582 -1 "}));
    EXPECT_EQ(engine.GetReceivedBatchCount(), before + 1);
}

TEST_F(PrxDumperTest, RequestsGoOneMacroABatchWithoutUndoAndChangeNothingHere)
{
    struct Case
    {
        std::function<void()> send;
        std::string posted;
    };
    const std::vector<Case> cases = {
        {[this] { dumper.Cancel(); }, "161 394 -1 "},
        {[this] { dumper.StartCapture(); }, "161 577 -1 "},
        {[this] { dumper.SetFrameRate(20); }, "161 579 -1 "},
        {[this] { dumper.SetIsolate(true); }, "161 583 -1 "},
    };
    // What the hub asked while it was built.
    Posted();
    // The values reach the engine in the round trip below.
    for (const Case& c : cases) {
        const uint32_t before = engine.GetReceivedBatchCount();
        c.send();
        EXPECT_EQ(Posted(), std::vector<std::string>{c.posted});
        EXPECT_EQ(engine.GetReceivedBatchCount(), before + 1);
        EXPECT_EQ(hub.GetUndoCount(), 0u);
    }
    // The setters leave the mirror's fields alone. These change when the engine reports back, so
    // 40 and false still stand after SetFrameRate(20) and SetIsolate(true).
    EXPECT_EQ(dumper.GetFrameRate(), 40u);
    EXPECT_FALSE(dumper.GetIsolate());
    EXPECT_TRUE(Heard().empty());
}

// Over the program's recorder part: the requests change the engine's
// settings, whose reports bring the mirror along.
TEST(PrxDumperRoundTrip, SettingsComeBackFromTheEngine)
{
    // Filled by the factory when it makes the recorder slot. The slot keeps the means to destroy
    // the part; the test uses this pointer to read the engine's side.
    CDumper* engineDumper = nullptr;
    TestEngine engine(
        [&engineDumper](EPartSlot slot, CEngine& owner) {
            if (slot != EPartSlot::Dumper)
                return CPartSlot{};
            CPartSlot made = MakeDumperSlot(owner);
            engineDumper = static_cast<CDumper*>(made.object);
            return made;
        },
        false);
    TestHub hub(&engine, ProxyFactory());
    engine.SetProxy(&hub);
    CPrxDumper& dumper = *hub.GetDumper();
    CountingObserver observer;
    observer.Observe(&dumper);

    dumper.SetFrameRate(20);
    // The engine does not take a rate of 0: 20 stays in force on both sides and 100 is heard once.
    dumper.SetFrameRate(0);
    dumper.SetIsolate(true);
    // The three requests are waiting by now and are handled in one drain. A single delivery is
    // enough because the reports carry the new values, so the mirror need not ask back.
    engine.DrainInbox();
    engine.DeliverToProxy();
    EXPECT_EQ(engineDumper->GetFrameRate(), 20u);
    EXPECT_EQ(dumper.GetFrameRate(), 20u);
    EXPECT_TRUE(dumper.GetIsolate());
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{100, 110}));
}
