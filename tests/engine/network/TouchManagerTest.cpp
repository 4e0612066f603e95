/*
 * Drives CTouchManager from both sides: as a panel, through UDP sockets or by calling Answer
 * directly, and as the engine, by editing action lists and ticking. Answers come from a snapshot
 * that Tick publishes, so a test has to tick between an edit and the request that should see it.
 * Perform requests go the other way: Answer queues a value, the next tick hands it to the action,
 * and its execution is counted in the log. Start has to run before touch is used.
 */
#include "NetworkTestSupport.h"
#include "../actions/ActionRig.h"

#include "engine/network/TouchManager.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;
using actiontest::ActionRig;
using actiontest::LogCapture;

namespace {

CIpAddress Endpoint(uint32_t host, uint16_t port)
{
    CIpAddress address;
    address.SetHostOrder(host);
    address.SetPort(port);
    return address;
}

// The sender named in direct calls of Answer; the reply is the return value, so no socket is
// needed behind it.
const CIpAddress kPanel = Endpoint(0x7F000001u, 40000);

class TouchManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    // Kept apart from SetUp so that a test can first skip for a missing tool. The wait is needed
    // because a datagram sent before the server runs would find no one listening.
    void Start()
    {
        touch = std::make_unique<CTouchManager>(&parent, CTouchManager::Identity{"Stagorin", CVersionNumber(1, 2, 3), "Linux"});
        touch->Init(&rig.manager, "127.0.0.1");
        ASSERT_TRUE(WaitFor([&] { return touch->GetState() == CBaseUdpServer::kRunning; }));
    }

    // Touch lists are those of kind 0, and a list's place among them is the number panels use for
    // it.
    CActionlist* TouchList(const std::string& label)
    {
        CActionlist* list = rig.manager.Add(0, -1, true);
        list->SetLabel(label);
        return list;
    }

    // Sends the request to the desk and gives the reply, or nothing.
    std::string Ask(const std::string& request)
    {
        // A socket for each call makes a new sender each time, so a late reply to one request is
        // not taken for the answer to the next. An empty result means that no reply came.
        TestSocket panel;
        if (!panel.SendTo(std::vector<uint8_t>(request.begin(), request.end()), CTouchManager::kPort))
            return "(not sent)";
        const std::vector<uint8_t> reply = panel.Receive();
        return std::string(reply.begin(), reply.end());
    }

    // The quotes are part of the search, so a longer label with the same beginning is not counted.
    // The log grows through the whole test, which is why callers compare counts from before and
    // after.
    size_t Executions(const std::string& label) { return log.Count("Executing Action \"" + label + "\""); }

    // One engine tick: the touch part before the action manager.
    void EngineTick()
    {
        // Perform requests only queue their values, and the tests look for the executions after a
        // single call of this method.
        touch->Tick();
        rig.manager.Tick(0.025);
    }

    LogCapture log;
    ActionRig rig;
    enginetest::RecordingParent parent;
    // Declared last and therefore destroyed first, while the parent and the lists it was given
    // pointers to still exist.
    std::unique_ptr<CTouchManager> touch;
};

} // namespace

TEST_F(TouchManagerTest, SocatGetsTheIdentifyTextByteForByte)
{
    if (!RunCommand(std::string("command -v socat >/dev/null")))
        GTEST_SKIP() << "socat missing";
    Start();
    // Label, version and system come from the Identity in Start, the address from Init. The port
    // is written out, so a change of kPort would be noticed here.
    const std::string expected =
        "<?xml version=\"1.0\" ?> <quorvix_identify label=\"Stagorin\"> <version>1.2.3</version> <os>Linux</os> "
        "<ip>127.0.0.1</ip> <port>16945</port> </quorvix_application>";
    std::string reply;
    // printf adds no newline, so the request is exactly the word. With -t 1 socat still waits a
    // second for the reply after its input has ended.
    ASSERT_TRUE(RunCommand(std::string("printf 'quorvix_identify' | socat -t 1 - UDP:127.0.0.1:16945"), &reply));
    EXPECT_EQ(reply, expected);
    // Upper case is accepted, but a single space after the word leaves the request unanswered.
    EXPECT_EQ(Ask("QUORVIX_IDENTIFY"), expected);
    EXPECT_EQ(Ask("quorvix_identify "), "");
    // A request ends at its first zero byte.
    EXPECT_EQ(Ask(std::string("quorvix_identify\0junk", 21)), expected);
}

TEST_F(TouchManagerTest, RequestsAreAnsweredFromTheListsAsTheyWereLastPublished)
{
    Start();
    EXPECT_EQ(touch->Answer("touch getcount", kPanel), "action_manager count_touch 0");
    EXPECT_EQ(touch->Answer("touch getcount", kPanel), "action_manager count_touch 0");
    // The same address asking twice is one peer; below, another port on the same host makes a
    // second.
    EXPECT_EQ(touch->GetPeers().size(), 1u);
    // The character after the word is skipped whatever it is; the sender is still kept.
    EXPECT_EQ(touch->Answer("touchgetcount", Endpoint(0x7F000001u, 40001)), "");
    EXPECT_EQ(touch->GetPeers().size(), 2u);

    // Seventeen lists have the numbers 0 to 16, so 0x10 names the last one and 17 lies just
    // outside.
    for (int i = 0; i < 17; ++i)
        TouchList("L" + std::to_string(i));
    CActionlist* first = rig.manager.GetActionlistOfKind(0, 0);
    first->AddPage("P0");
    first->AddPage("P1");
    first->AddPage("P2");
    CAction* go = rig.AddAction(first, 0);
    go->SetLabel("Go");
    go->SetColour(CColourRgba::CColourRgbaOfRgb(0x12, 0xAB, 0x05));
    go->SetConfirm(true);
    rig.AddAction(first)->SetLabel("Second");
    // Nothing is seen before the engine publishes.
    EXPECT_EQ(touch->Answer("touch getcount", kPanel), "action_manager count_touch 0");
    touch->Tick();

    // List numbers follow their prefix: 010 is octal for 8, 0x10 is 16. A page number out of range
    // is answered with an empty quoted text, while a missing page number, an unknown word, or a
    // list or action that does not exist gets no reply. The request says "confirm" where the reply
    // says "confirmation", and "touch action" is answered in the form of "action_touch".
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"touch getcount", "action_manager count_touch 17"},
        {"touch getapplication", "getapplication Stagorin"},
        {"touch getos", "getos Linux"},
        {"touch getversion", "getversion 1.2.3"},
        {"touch nothing", ""},
        {"action_list_touch 0 get label", "action_list_touch 0 label L0"},
        {"action_list_touch 0 get count_page_label", "action_list_touch 0 count_page_label 3"},
        {"action_list_touch 0 get count", "action_list_touch 0 count 2"},
        {"action_list_touch 0 get page_label 2", "action_list_touch 0 page_label 2 \"P2\""},
        {"action_list_touch 0 get page_label 7", "action_list_touch 0 page_label 7 \"\""},
        {"action_list_touch 0 get page_label", ""},
        {"action_list_touch 010 get label", "action_list_touch 8 label L8"},
        {"action_list_touch 0x10 get label", "action_list_touch 16 label L16"},
        {"action_list_touch 17 get label", ""},
        {"action_list_touch -1 get label", ""},
        {"action_list_touch 0 got label", ""},
        {"action_list_touch x get label", ""},
        {"action_touch 0 0 get label", "action_touch 0 0 label Go"},
        {"action_touch 0 0 get show_label", "action_touch 0 0 show_label true"},
        {"action_touch 0 0 get image_present", "action_touch 0 0 image_present false"},
        {"action_touch 0 0 get show_image", "action_touch 0 0 show_image false"},
        {"action_touch 0 0 get type", "action_touch 0 0 type " + ActionTouchTypeName(0)},
        {"action_touch 0 0 get colour", "action_touch 0 0 colour 0x12AB05"},
        {"action_touch 0 0 get confirm", "action_touch 0 0 confirmation true"},
        {"action_touch 0 1 get confirm", "action_touch 0 1 confirmation false"},
        {"action_touch 0 2 get label", ""},
        {"action_touch 0 0get label", ""},
        {"touch action 0 1 get label", "action_touch 0 1 label Second"},
    };
    for (const auto& [request, reply] : rows)
        EXPECT_EQ(touch->Answer(request, kPanel), reply) << request;

    // "label" for list 5 of only two lists.
    while (rig.manager.GetCountOfKind(0) > 2)
        rig.manager.Remove(rig.manager.GetActionlistOfKind(0, 2));
    // Removing place 2 again and again, while the later lists move down, has left L0 and L1; this
    // tick publishes that.
    touch->Tick();
    EXPECT_EQ(touch->Answer("action_list_touch 5 get label", kPanel), "");
    EXPECT_EQ(Ask("action_list_touch 1 get label"), "action_list_touch 1 label L1");
}

// The snapshot is copied again only when what it shows changed: a tick
// without edits keeps the very snapshot (same object, same generation), and
// each kind of edit a panel can see publishes a new one that shows it.
TEST_F(TouchManagerTest, OnlyAnEditOfWhatThePanelSeesPublishesANewSnapshot)
{
    Start();
    CActionlist* list = TouchList("L0");
    list->AddPage("P0");
    CAction* action = rig.AddAction(list, 0);
    action->SetLabel("Go");
    rig.AddAction(list)->SetLabel("Second");
    // A list of another kind is none of the panel's business.
    CActionlist* other = rig.manager.Add(1, -1, true);
    touch->Tick();
    // Holding on to the old snapshot keeps its memory from being reused, so the pointer comparison
    // below cannot mistake a new object for the old one.
    std::shared_ptr<const CTouchSnapshot> before = touch->GetSnapshot();
    ASSERT_EQ(before->lists.size(), 1u);

    struct Edit
    {
        const char* name;
        std::function<void()> apply;
        // Whether the panel sees it.
        bool seen;
    };
    // The edits build on one another, so their order counts: "action removed" takes out the Third
    // that the row before it put at place 2, and "list removed" the L2 from the row above. Setting
    // the label Go once more shows that the content decides, not the mere call of a setter.
    const std::vector<Edit> edits = {
        {"nothing", [] {}, false},
        {"a tick of the actions", [&] { rig.manager.Tick(0.025); }, false},
        {"a list of another kind", [&] { other->SetLabel("Elsewhere"); }, false},
        {"the same label again", [&] { action->SetLabel("Go"); }, false},
        {"list label", [&] { list->SetLabel("L1"); }, true},
        {"list enabled", [&] { list->SetEnabled(false); }, true},
        {"page label", [&] { list->SetPageLabel(0, "Q0"); }, true},
        {"page added", [&] { list->AddPage("P1"); }, true},
        {"action label", [&] { action->SetLabel("Went"); }, true},
        {"action colour", [&] { action->SetColour(CColourRgba::CColourRgbaOfRgb(1, 2, 3)); }, true},
        {"action type", [&] { action->SetType(action->GetType() == 0 ? 1 : 0); }, true},
        {"action confirm", [&] { action->SetConfirm(!action->GetConfirm()); }, true},
        {"action added", [&] { rig.AddAction(list)->SetLabel("Third"); }, true},
        {"action removed", [&] { list->RemoveAction(list->GetAction(2)); }, true},
        {"list added", [&] { TouchList("L2"); }, true},
        {"list removed", [&] { rig.manager.Remove(rig.manager.GetActionlistOfKind(0, 1)); }, true},
    };
    for (const Edit& edit : edits) {
        edit.apply();
        touch->Tick();
        const std::shared_ptr<const CTouchSnapshot> after = touch->GetSnapshot();
        if (!edit.seen) {
            // The snapshot in before is not replaced here, so a run of unseen edits is measured
            // against one and the same object.
            EXPECT_EQ(after.get(), before.get()) << edit.name;
            continue;
        }
        // A single tick follows each edit, so the generation rises by exactly one.
        EXPECT_EQ(after->generation, before->generation + 1) << edit.name;
        // A snapshot taken straight from the lists is the measure: the published one must have the
        // same content, and the one before it must no longer match the lists.
        const CTouchSnapshot fresh = CTouchSnapshot::Take(rig.manager);
        EXPECT_TRUE(after->SameContent(fresh)) << edit.name;
        EXPECT_TRUE(after->Shows(rig.manager)) << edit.name;
        EXPECT_FALSE(before->Shows(rig.manager)) << edit.name;
        before = after;
    }
}

TEST_F(TouchManagerTest, DigestsEqualSha1sumOfTheFedBytes)
{
    Start();
    CActionlist* list = TouchList("Main");
    list->AddPage("Page A");
    CAction* go = rig.AddAction(list, 0);
    go->SetLabel("Go");
    go->SetColour(CColourRgba::CColourRgbaOfRgba(1, 2, 3, 255));
    TouchList("Empty");
    touch->Tick();

    // The system's sha1sum serves as an independent reference. cut keeps the 40 digits and drops
    // the file name, tr turns them into upper case as the desk writes them, and substr removes the
    // newline. The process number in the file name keeps tests that run side by side apart.
    const auto sha1sum = [](const std::string& bytes) {
        const std::string file = ::testing::TempDir() + "touch-digest-" + std::to_string(::getpid());
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before sha1sum reads it.
        std::ofstream(file, std::ios::binary) << bytes;
        std::string output;
        RunCommand("sha1sum " + file + " | cut -c1-40 | tr a-f A-F", &output);
        std::filesystem::remove(file);
        return output.substr(0, 40);
    };
    // An action adds its type name, its colour value as a decimal number and its label, with
    // nothing in between.
    const std::string goBytes =
        ActionTouchTypeName(0) + std::to_string(CColourRgba::CColourRgbaOfRgba(1, 2, 3, 255).GetValue()) + "Go";
    // The digest over all lists leaves the page labels out; the digest of one list has them
    // between the list's label and its actions. A list without pages and actions comes down to its
    // label.
    EXPECT_EQ(touch->Answer("touch digest", kPanel), "digest " + sha1sum("Main" + goBytes + "Empty"));
    EXPECT_EQ(touch->Answer("action_list_touch 0 get digest", kPanel),
              "action_list_touch 0 digest " + sha1sum("Main" + std::string("Page A") + goBytes));
    EXPECT_EQ(touch->Answer("action_list_touch 1 get digest", kPanel),
              "action_list_touch 1 digest " + sha1sum("Empty"));
}

TEST_F(TouchManagerTest, PerformQueuesValuesForTheActionOnTheNextTick)
{
    Start();
    CActionlist* list = TouchList("Panel");
    CAction* down = rig.AddAction(list);
    down->SetLabel("Down");
    CAction* change = rig.AddAction(list);
    change->SetLabel("Change");
    // Down keeps the flank it was made with, so the two actions respond to different parts of the
    // same value.
    change->SetFlank(TriggerFlank::Change);
    CActionlist* off = TouchList("Off");
    rig.AddAction(off)->SetLabel("Disabled");
    // A disabled list keeps its place, number 1, at which the last row of the table aims.
    off->SetEnabled(false);
    touch->Tick();

    // The two numbers are the executions a request adds, not running totals.
    struct Case
    {
        std::string request;
        size_t down;
        size_t change;
    };
    // A true Bool queues Change then Down, a false one Change then Up, a
    // Float only Change.
    const Case cases[] = {
        {"action_touch 0 0 perform Bool true", 1, 0},
        {"action_touch 0 1 perform Bool true", 0, 1},
        {"action_touch 0 0 perform Bool false", 0, 0},
        {"action_touch 0 1 perform Float 0.5", 0, 1},
        {"action_touch 0 0 perform Float 0.5", 0, 0},
        {"action_touch 0 1 perform Unsigned 7", 0, 1},
        {"action_touch 0 1 perform String abc", 0, 1},
        {"action_touch 0 1 perform Banana 1", 0, 0},
        {"action_touch 0 1 perform Path /tmp", 0, 0},
        {"action_touch 0 1 perform Float nan", 0, 0},
        {"action_touch 0 1 perform Float", 0, 0},
        {"action_touch 1 0 perform Bool true", 0, 0},
    };
    for (const Case& c : cases) {
        const size_t downBefore = Executions("Down");
        const size_t changeBefore = Executions("Change");
        EXPECT_EQ(touch->Answer(c.request, kPanel), "") << c.request;
        // Answer may only queue the value; nothing is executed until the engine ticks.
        EXPECT_EQ(Executions("Down") + Executions("Change"), downBefore + changeBefore) << c.request;
        EngineTick();
        EXPECT_EQ(Executions("Down") - downBefore, c.down) << c.request;
        EXPECT_EQ(Executions("Change") - changeBefore, c.change) << c.request;
    }
    EXPECT_EQ(Executions("Disabled"), 0u);
    // Several rows execute nothing, but exactly one of them counts as a bad kind and exactly one
    // as not finite.
    EXPECT_EQ(touch->GetDropCount(ETouchDrop::BadKind), 1u);
    EXPECT_EQ(touch->GetDropCount(ETouchDrop::NotFinite), 1u);

    // A value for an action that moved since it was named is dropped.
    touch->Answer("action_touch 0 1 perform Float 1.0", kPanel);
    // The value was queued for place 1, where Change stood and Down stands after the move. Down's
    // total stays at the 1 from the first row, so the value did not reach the wrong action.
    list->MoveAction(change, -1);
    EngineTick();
    EXPECT_EQ(touch->GetDropCount(ETouchDrop::Stale), 1u);
    EXPECT_EQ(Executions("Down"), 1u);
}

TEST_F(TouchManagerTest, PageChangesGoToThePeersOrElseToTheBroadcastPort)
{
    Start();
    // Broadcasts on loopback only, inside this namespace.
    RunCommand(std::string("ip route add broadcast 255.255.255.255 dev lo 2>/dev/null"));
    TestSocket listener(CTouchManager::kAnnouncePort);
    ASSERT_TRUE(listener.IsBound());
    // Added before the touch list, which is still number 0, because places are counted among lists
    // of the same kind.
    CActionlist* other = rig.manager.Add(6, -1, true);
    CActionlist* list = TouchList("Panel");
    touch->Tick();

    // No panel has asked anything yet, so these two go out as broadcasts. The second says 1
    // without a tick after AddPage, so the count comes from the list itself and not from the
    // published snapshot.
    touch->PushPageCount(list);
    list->AddPage("A");
    touch->PushPageCount(list);
    std::vector<uint8_t> received = listener.Receive();
    EXPECT_EQ(std::string(received.begin(), received.end()), "action_list_touch 0 count_page_label 0");
    received = listener.Receive();
    EXPECT_EQ(std::string(received.begin(), received.end()), "action_list_touch 0 count_page_label 1");
    // Lists of other kinds have no place among the touch lists.
    other->AddPage("B");
    touch->PushPageCount(other);
    EXPECT_TRUE(listener.Receive().empty());

    TestSocket panel;
    // Asking makes the panel a peer under the port its socket really has. The reply is returned
    // and not sent, so the first datagram at that socket is the pushed count.
    touch->Answer("touch getcount", Endpoint(0x7F000001u, panel.GetPort()));
    touch->PushPageCount(list);
    received = panel.Receive();
    EXPECT_EQ(std::string(received.begin(), received.end()), "action_list_touch 0 count_page_label 1");
    EXPECT_TRUE(listener.Receive().empty());
}

TEST_F(TouchManagerTest, PeersKeepTheNewest64)
{
    Start();
    // One host with 70 ports makes 70 peers. The first 6 are pushed out and 7 to 70 remain, the
    // oldest in front.
    for (uint16_t port = 1; port <= 70; ++port)
        touch->Answer("touch getos", Endpoint(0x0A000001u, port));
    const std::vector<CIpAddress> peers = touch->GetPeers();
    ASSERT_EQ(peers.size(), 64u);
    EXPECT_EQ(peers.front().GetPort(), 7);
    EXPECT_EQ(peers.back().GetPort(), 70);
}

TEST_F(TouchManagerTest, RequestsWhileTheEngineAddsAndRemovesListsReadOnlySnapshots)
{
    Start();
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> answered{0};
    // Plays the network thread, which reaches the lists only through Answer, while the main thread
    // alone edits and ticks them.
    std::thread network([&] {
        // The perform request gets an empty reply, so it puts values into the queue without adding
        // to answered.
        const char* requests[] = {"touch digest", "touch getcount", "action_list_touch 0 get label",
                                  "action_list_touch 1 get digest", "action_touch 0 0 get colour",
                                  "action_touch 1 0 perform Float 0.5", "action_list_touch 0 get page_label 0"};
        while (!stop.load()) {
            for (const char* request : requests)
                answered += touch->Answer(request, kPanel).empty() ? 0 : 1;
        }
    });
    // The engine side keeps changing the lists until it has done its 300
    // rounds and the network thread has answered a fair number of requests
    // among them: on a busy machine that thread may not run at first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The 300 rounds are run in full; further ones follow only while fewer than 50 answers have
    // come and the 20 seconds are not over.
    for (int round = 0;
         round < 300 || (answered.load() < 50 && std::chrono::steady_clock::now() < deadline); ++round) {
        CActionlist* list = TouchList("R" + std::to_string(round));
        list->AddPage("p");
        rig.AddAction(list)->SetLabel("a");
        EngineTick();
        // With a fourth list the oldest goes, so the numbers 0 and 1 name other lists round after
        // round. The tick after it publishes the removal.
        if (rig.manager.GetCountOfKind(0) > 3)
            rig.manager.Remove(rig.manager.GetActionlistOfKind(0, 0));
        EngineTick();
    }
    stop = true;
    // The thread uses locals of this test by reference, so it has to end before they do.
    network.join();
    EXPECT_GE(answered.load(), 50u);
}

// A flood of identify requests claiming 200 different senders: the desk
// answers each sender a few times a second and all of them together at most
// the total a second, as it answers Art-Net polls, instead of one reply of
// ten times the request's size to every datagram.
TEST_F(TouchManagerTest, IdentifyRepliesUnderAFloodOfForgedSendersAreLimitedPerSenderAndInTotal)
{
    Start();
    constexpr int kSenders = 200;
    constexpr int kRounds = 60;
    struct Sender
    {
        int fd = -1;
        int replies = 0;
    };
    std::vector<Sender> senders(kSenders);
    for (int i = 0; i < kSenders; ++i) {
        // Non-blocking, so that drain stops at an empty socket instead of waiting there.
        senders[i].fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7F000002u + static_cast<uint32_t>(i));
        ASSERT_EQ(::bind(senders[i].fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << i;
    }
    sockaddr_in desk{};
    desk.sin_family = AF_INET;
    desk.sin_port = htons(CTouchManager::kPort);
    desk.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto drain = [&] {
        char buffer[2048];
        for (Sender& sender : senders)
            while (::recv(sender.fd, buffer, sizeof buffer, 0) > 0)
                ++sender.replies;
    };
    // 12,000 requests within about one second and a half, a round every 25 ms.
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (Sender& sender : senders)
            sent += ::sendto(sender.fd, "quorvix_identify", 16, 0, reinterpret_cast<sockaddr*>(&desk), sizeof desk) ==
                    16;
        // Emptying the sockets in every round keeps replies from overflowing the receive buffers
        // and missing from the count.
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    const auto floodEnd = std::chrono::steady_clock::now();
    // Replies to the last round may still be on their way.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    drain();
    for (Sender& sender : senders)
        ::close(sender.fd);

    const double seconds = std::chrono::duration<double>(floodEnd - start).count();
    // Whole windows of a second the flood touched, rounded up.
    const int windows = static_cast<int>(std::ceil(seconds)) + 1;
    int total = 0;
    int busiest = 0;
    for (const Sender& sender : senders) {
        total += sender.replies;
        busiest = std::max(busiest, sender.replies);
    }
    RecordProperty("requests", sent);
    RecordProperty("replies", total);
    RecordProperty("replies a second", static_cast<int>(total / seconds));
    // At least 10,800 of the 12,000 requests must have gone out, or the limits would hardly have
    // been put to the test.
    EXPECT_GE(sent, kSenders * kRounds * 9 / 10);
    EXPECT_GT(total, 0);
    EXPECT_LE(total, static_cast<int>(CReplyLimiter::kTotalRepliesPerSecond) * windows);
    EXPECT_LE(busiest, static_cast<int>(CReplyLimiter::kRepliesPerSecond) * windows);
    // The rest were heard and left unanswered (a busy machine may lose some before they are heard).
    const uint64_t refused = touch->GetDropCount(ETouchDrop::ReplyLimited);
    // More than ten requests must have been refused for each one answered, which shows that the
    // limit was at work and not just a slow desk.
    EXPECT_GT(refused, static_cast<uint64_t>(total) * 10);
    // A request is either answered or counted as limited, so the two together cannot exceed what
    // was sent.
    EXPECT_LE(refused + static_cast<uint64_t>(total), static_cast<uint64_t>(sent));
    // One log line says it, not one line per request.
    EXPECT_LE(log.Count("identify replies beyond the limit a second"), 3u);
}
