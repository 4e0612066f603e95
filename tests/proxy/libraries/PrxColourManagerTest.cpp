/*
 * Feeds a colour mirror with hand-made replies and notifications and checks what it asks for in
 * return and what its observers hear. No colour library exists on the engine side: a recorder
 * takes that place and only notes the requests. A request travels from the mirror through the hub
 * into the engine's inbox and reaches the recorder when the test drains that inbox. Tests
 * therefore drain once after their setup, so that later expectations cover just the step at hand.
 */
#include "proxy/libraries/PrxColourManager.h"

#include "../ProxyTestSupport.h"
#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>

using namespace proxytest;

namespace {

// Stands in the engine's colour slot and writes down every request as
// "type command index0 index1".
class RequestRecorder : public CEnginePart
{
public:
    explicit RequestRecorder(CEnginePart* parent) : CEnginePart(parent, EObjectType::ColourManager) {}
    void OnMacro(const CMacro& macro) override
    {
        // Only the type, the command and the indexes are noted, not the values. "1 15 0 -1", for
        // example, asks library 0 for its label, with -1 for the unused colour index.
        seen.push_back(std::to_string(macro.GetObjectType()) + " " + std::to_string(macro.GetCommand()) + " " +
                       std::to_string(macro.GetIndex0()) + " " + std::to_string(macro.GetIndex1()));
    }
    std::vector<std::string> seen;
};

class PrxColourManagerTest : public ::testing::Test
{
protected:
    PrxColourManagerTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  // Every other slot stays empty, so the recorder is the only part this factory
                  // makes.
                  if (slot != EPartSlot::ColourManager)
                      return made;
                  recorder = new RequestRecorder(&owner);
                  made.object = recorder;
                  made.part = recorder;
                  // The recorder comes from a plain new; this function is what deletes it, so
                  // nothing else here may.
                  made.destroy = [this] { delete recorder; };
                  return made;
              },
              false)
        , hub(&engine, [](EProxySlot, CProxy&) { return CProxySlot{}; })
        , colours(&hub)
    {
    }

    // Forgets what was seen earlier, then lets the engine work off its inbox and returns what
    // arrived. Requests still waiting from a previous step are included, so a test that wants a
    // fresh start calls this once and drops the result.
    std::vector<std::string> Requests()
    {
        recorder->seen.clear();
        engine.DrainInbox();
        return recorder->seen;
    }
    // Builds a message as the engine would answer. The second value is for replies that carry two
    // things, such as a colour together with its label.
    static CMacro Reply(int32_t type, int32_t command, int32_t index0, int32_t index1, const CArgument& value,
                        const CArgument& value2 = CArgument())
    {
        CMacro macro(type, command);
        macro.SetIndex0(index0);
        macro.SetIndex1(index1);
        macro.SetValue(value);
        macro.SetValue2(value2);
        return macro;
    }
    // A notification is a Notify macro whose unsigned value is the notification number. The
    // default indexes of -1 suit the manager, which needs none.
    static CMacro Note(int32_t type, uint32_t number, int32_t index0 = -1, int32_t index1 = -1)
    {
        return Reply(type, ECommand::Notify, index0, index1, CArgument::CArgumentOfUnsigned(number));
    }
    static CArgument U(uint32_t value) { return CArgument::CArgumentOfUnsigned(value); }
    static CArgument S(const std::string& text) { return CArgument::CArgumentOfString(text); }

    // Three library mirrors labelled A, B and C.
    void ThreeLibraries()
    {
        // The count has to come first, because it creates the mirrors that the label replies then
        // address by index.
        colours.Receive(Reply(EObjectType::ColourManager, ECommand::GetCount, -1, -1, U(3)));
        for (int i = 0; i < 3; ++i)
            colours.Receive(Reply(EObjectType::ColourLibrary, ECommand::GetLabel, i, -1, S(std::string(1, char('A' + i)))));
        // The count made the mirror ask about its new libraries; those requests are dropped here
        // so that they do not show up in a test's first expectation.
        Requests();
    }

    // Stays ahead of engine on purpose. A factory call during the engine's construction sets this
    // pointer, and if it were declared later its nullptr initialiser would run afterwards and wipe
    // it.
    RequestRecorder* recorder = nullptr;
    TestEngine engine;
    TestHub hub;
    CPrxColourManager colours;
};

} // namespace

TEST_F(PrxColourManagerTest, NotificationsTurnIntoRequests)
{
    struct Case {
        CMacro note;
        std::vector<std::string> requests;
    };
    // One library with one colour: index 0 exists on both levels and index 1 on neither, which the
    // cases for missing mirrors rely on.
    colours.Receive(Reply(EObjectType::ColourManager, ECommand::GetCount, -1, -1, U(1)));
    colours.Receive(Reply(EObjectType::ColourLibrary, ECommand::GetCount, 0, -1, U(1)));
    Requests();

    // A number the mirror does not handle specially, such as 77 or 9, makes it ask for everything
    // about that object again: the manager for its count, a library for count and label, a colour
    // with a single request. Modified and release notifications ask for nothing.
    const std::vector<Case> cases = {
        {Note(0, NOTIFY_LIST), {"0 1 -1 -1"}},
        {Note(0, 77), {"0 1 -1 -1"}},
        {Note(0, NOTIFY_MODIFIED), {}},
        {Note(0, NOTIFY_RELEASE), {}},
        {Note(1, NOTIFY_LIST, 0), {"1 1 0 -1"}},
        {Note(1, NOTIFY_LABEL, 0), {"1 15 0 -1"}},
        {Note(1, 0, 0), {"1 1 0 -1", "1 15 0 -1"}},
        {Note(1, NOTIFY_RELEASE, 0), {}},
        {Note(1, NOTIFY_LIST, 1), {}}, // no such library mirror
        {Note(2, NOTIFY_COLOUR1, 0, 0), {"2 53 0 0"}},
        {Note(2, NOTIFY_LABEL, 0, 0), {"2 15 0 0"}},
        {Note(2, 9, 0, 0), {"2 130 0 0"}},
        {Note(2, NOTIFY_MODIFIED, 0, 0), {}},
        {Note(2, 9, 0, 1), {}}, // beyond the colours of its library
    };
    for (const Case& c : cases) {
        colours.Receive(c.note);
        EXPECT_EQ(Requests(), c.requests) << c.note.GetObjectType() << " " << c.note.GetValue().GetUnsigned();
    }
}

TEST_F(PrxColourManagerTest, AFallingCountRemovesTheFirstMirrorAndAsksEveryOther)
{
    ThreeLibraries();
    CountingObserver observer;
    observer.Observe(&colours);
    // The addresses are kept to prove that the surviving mirrors are the same objects moved down
    // one place, not new ones.
    CPrxColourLibrary* b = colours.GetLibrary(1);
    CPrxColourLibrary* c = colours.GetLibrary(2);

    // A count does not say which library went. If the engine had removed C, the mirrors left would
    // still be B and C, and only the replies to the new requests would relabel them A and B.
    colours.Receive(Reply(EObjectType::ColourManager, ECommand::GetCount, -1, -1, U(2)));
    ASSERT_EQ(colours.GetLibraryCount(), 2u);
    EXPECT_EQ(colours.GetLibrary(0), b);
    EXPECT_EQ(colours.GetLibrary(1), c);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    // One batch: count and label of each, at the new positions.
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"1 1 0 -1", "1 15 0 -1", "1 1 1 -1", "1 15 1 -1"}));
    EXPECT_EQ(engine.GetReceivedBatchCount(), 2u); // the three-library refresh, then this one

    // The same count again: nothing made or deleted, no list notification,
    // everyone asked again.
    observer.heard.clear();
    colours.Receive(Reply(EObjectType::ColourManager, ECommand::GetCount, -1, -1, U(2)));
    EXPECT_TRUE(observer.heard.empty());
    // Two libraries with two requests each, count and label.
    EXPECT_EQ(Requests().size(), 4u);
    // The observer is a local and dies before the fixture's colours, so it is detached first.
    observer.Unobserve(&colours);
}

TEST_F(PrxColourManagerTest, RepliesFillTheMirrors)
{
    ThreeLibraries();
    // The lookup ignores case: "b" finds the library labelled "B".
    EXPECT_EQ(colours.FindLibrary("b"), colours.GetLibrary(1));
    colours.Receive(Reply(EObjectType::ColourLibrary, ECommand::GetCount, 1, -1, U(2)));
    // A count of 2 makes two colour mirrors, and each is asked for with one request at library 1,
    // colours 0 and 1.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"2 130 1 0", "2 130 1 1"}));
    CPrxColourItem* item = colours.GetLibrary(1)->GetColour(1);
    ASSERT_NE(item, nullptr);
    // Until its reply arrives a new colour is opaque black without a label, but it already knows
    // its index.
    EXPECT_EQ(item->GetColour(), CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(item->GetLabel(), "");
    EXPECT_EQ(item->GetIndex(), 1);

    CountingObserver observer;
    observer.Observe(item);
    // This one reply fills both fields, the colour from the first value and the label from the
    // second, and observers hear of the colour first.
    colours.Receive(Reply(EObjectType::Colour, ECommand::GetValue, 1, 1,
                          CArgument::CArgumentOfColourRgba(CColourRgba(255, 128, 0, 255)), S("Red")));
    EXPECT_EQ(item->GetColour(), CColourRgba(255, 128, 0, 255));
    EXPECT_EQ(item->GetLabel(), "Red");
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_COLOUR1, NOTIFY_LABEL}));

    // The same RGBA with other emitters set is no change.
    observer.heard.clear();
    CColourValue value;
    value.AssignRgba(CColourRgba(255, 128, 0, 255));
    value.SetAmber(0.5f);
    colours.Receive(Reply(EObjectType::Colour, ECommand::GetColour, 1, 1, CArgument::CArgumentOfColour(value)));
    colours.Receive(Reply(EObjectType::Colour, ECommand::GetLabel, 1, 1, S("Red")));
    EXPECT_TRUE(observer.heard.empty());
    // Unlike the lookup, the test for a change respects case, so going from "Red" to "red" is
    // reported.
    colours.Receive(Reply(EObjectType::Colour, ECommand::GetLabel, 1, 1, S("red")));
    EXPECT_EQ(item->GetLabel(), "red");
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LABEL}));
    // Other replies are ignored.
    colours.Receive(Reply(EObjectType::Colour, ECommand::SetLabel, 1, 1, S("x")));
    EXPECT_EQ(item->GetLabel(), "red");
    // Replies about a colour must not cause new requests, or mirror and engine would keep each
    // other busy without end.
    EXPECT_TRUE(Requests().empty());
    observer.Unobserve(item);
}

TEST_F(PrxColourManagerTest, ACountOfZeroDeletesEveryMirror)
{
    ThreeLibraries();
    CountingObserver observer;
    // The observer watches a library, not the manager, and hears of its release. No Unobserve
    // follows, since that library no longer exists.
    observer.Observe(colours.GetLibrary(0));
    colours.Receive(Reply(EObjectType::ColourManager, ECommand::GetCount, -1, -1, U(0)));
    EXPECT_EQ(colours.GetLibraryCount(), 0u);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_TRUE(Requests().empty());
}
