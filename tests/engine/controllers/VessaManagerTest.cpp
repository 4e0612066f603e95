// The controller manager on its own (no engine): probe destinations, the
// discovery replies it accepts, and controllers found, kept and removed
// against simulated controllers on loopback.
#include "engine/controllers/VessaManager.h"

#include "engine/controllers/Keltor.h"
#include "engine/controllers/Pindle.h"

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/controllers/ControllerRig.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// Time that moves only when a test says so, for handing to a manager in place of real seconds. The
// value is atomic because a discovery thread can read it while the test thread advances it.
class CManualClock
{
public:
    // The returned function keeps a pointer to this clock, so the clock must outlive whatever
    // holds the function.
    std::function<double()> Reader()
    {
        return [this] { return m_seconds.load(); };
    }
    // Load and store are two separate steps, which is enough as long as a single thread advances
    // the clock.
    void Advance(double seconds) { m_seconds.store(m_seconds.load() + seconds); }
    double Now() const { return m_seconds.load(); }

private:
    std::atomic<double> m_seconds{1000.0};
};

class CTempFolder
{
public:
    CTempFolder()
    {
        // The process id keeps test programs running side by side apart, and the counter keeps
        // folders within one process apart: process 4711 gets names ending in 4711-0, then 4711-1.
        m_path = fs::temp_directory_path() / ("vessa-manager-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(s_count++));
        fs::create_directories(m_path);
    }
    ~CTempFolder() { fs::remove_all(m_path); }
    std::string Path() const { return m_path.string(); }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // manager built afterwards reads it. An existing file of that name is replaced.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(m_path / name) << text; }

private:
    static inline int s_count = 0;
    fs::path m_path;
};

TEST(VessaManagerSetupTest, BroadcastListAndItsLog)
{
    // Capturing starts before the manager exists, so the lines about its broadcast list are not
    // missed.
    CLogCapture log;
    CVessaHost host;
    host.localAddresses = {Address("192.168.1.20"), Address("192.168.1.21"), Address("10.77.0.1")};
    host.broadcasts = {Address("127.255.255.255"), Address("192.168.1.255")};
    CVessaManager manager(nullptr, host);
    std::vector<std::string> texts;
    for (const CIpAddress& address : manager.GetBroadcasts())
        texts.push_back(FormatIpAddress(address));
    EXPECT_EQ(texts, (std::vector<std::string>{"255.255.255.255", "192.168.1.255", "10.255.255.255",
                                               "127.255.255.255"}));
    EXPECT_EQ(CLogCapture::Get(),
              (std::vector<std::string>{"[VessaManager/1] Broadcasting to:", "[VessaManager/1] - 255.255.255.255",
                                        "[VessaManager/1] - 192.168.1.255", "[VessaManager/1] - 10.255.255.255",
                                        "[VessaManager/1] - 127.255.255.255"}));
}

TEST(VessaManagerSetupTest, Suspects)
{
    CTempFolder folder;
    folder.Write("suspects.txt", "10.77.1.7\n\nsome words\r\n10.77.1.8:5000\r\n300.1.1.1\n");
    CVessaHost host;
    host.dataDirectory = folder.Path();
    CVessaManager manager(nullptr, host);
    // An assertion rather than an expectation, because the next lines index into the list.
    ASSERT_EQ(manager.GetSuspects().size(), 2u);
    EXPECT_EQ(FormatIpAddress(manager.GetSuspects()[0]), "10.77.1.7");
    EXPECT_EQ(manager.GetSuspects()[1].GetPort(), 5000);

    CVessaHost none;
    // A data folder that does not exist counts as having no suspects; it is not an error.
    none.dataDirectory = folder.Path() + "/missing";
    EXPECT_TRUE(CVessaManager(nullptr, none).GetSuspects().empty());
}

// One reply text, the address it is said to come from, and whether it should become a pending
// record. The name is printed when the case fails.
struct ReplyCase
{
    const char* name;
    std::string text;
    const char* source;
    bool accepted;
};

TEST(VessaManagerSetupTest, DiscoveryReplies)
{
    auto reply = [](const std::string& label, const std::string& children) {
        return "<quorvix_identify label=\"" + label + "\">" + children + "</quorvix_identify>";
    };
    // Elements take effect in document order. In "ip after port sets port 0" the later ip has no
    // port and wipes out 3000, so the reply is refused. A port that is no number changes nothing:
    // "x9" leaves the 9 from the ip and passes, while "sixteen" leaves no port and fails. The
    // value -2 passes, as it is not zero. The ip must equal the source, and labels match by exact
    // case.
    const ReplyCase cases[] = {
        {"plain", reply("Tessor", "<ip>10.77.1.5</ip><port>16946</port><version>1.25</version>"), "10.77.1.5", true},
        {"port in ip", reply("Brendix", "<ip>10.77.1.5:3000</ip>"), "10.77.1.5", true},
        {"port after ip overrides", reply("Brendix", "<ip>10.77.1.5:3000</ip><port>-2</port>"), "10.77.1.5", true},
        {"ip after port sets port 0", reply("Brendix", "<port>3000</port><ip>10.77.1.5</ip>"), "10.77.1.5", false},
        {"port zero", reply("Tessor", "<ip>10.77.1.5</ip><port>0</port>"), "10.77.1.5", false},
        {"port no number", reply("Tessor", "<ip>10.77.1.5</ip><port>sixteen</port>"), "10.77.1.5", false},
        {"port no number keeps ip port", reply("Tessor", "<ip>10.77.1.5:9</ip><port>x9</port>"), "10.77.1.5", true},
        {"foreign ip", reply("Tessor", "<ip>10.77.1.6</ip><port>16946</port>"), "10.77.1.5", false},
        {"no ip", reply("Tessor", "<port>16946</port>"), "10.77.1.5", false},
        {"bad ip", reply("Tessor", "<ip>10.77.1</ip><port>16946</port>"), "10.77.1.5", false},
        {"unknown label", reply("Toaster", "<ip>10.77.1.5</ip><port>16946</port>"), "10.77.1.5", false},
        {"label case", reply("tessor", "<ip>10.77.1.5</ip><port>16946</port>"), "10.77.1.5", false},
        {"label with blank", reply("Sollen 1", "<ip>10.77.1.5</ip><port>16946</port>"), "10.77.1.5", true},
        {"not xml", "quorvix_identify label=Tessor", "10.77.1.5", false},
        {"other root", "<identify label=\"Tessor\"><ip>10.77.1.5</ip><port>1</port></identify>", "10.77.1.5", false},
        {"empty", "", "10.77.1.5", false},
    };
    for (const ReplyCase& c : cases) {
        // A new manager for each case starts with no pending records, so the count afterwards
        // tells about this reply alone.
        CVessaManager manager(nullptr, CVessaHost{});
        // The reply is handed over directly, without a socket, and no tick follows that could take
        // the record out of the pending list before it is counted.
        manager.HandleReply(c.text, Address(c.source));
        EXPECT_EQ(manager.GetPendingCount(), c.accepted ? 1u : 0u) << c.name;
    }
}

TEST(VessaManagerSetupTest, PendingRecordsAreLimited)
{
    CLogCapture log;
    CVessaManager manager(nullptr, CVessaHost{});
    const std::string text = "<quorvix_identify label=\"Tessor\"><ip>10.77.1.5</ip><port>16946</port></quorvix_identify>";
    // Identical replies are not merged while they are pending, so the same text can fill the list.
    // Of 1100 replies the first 1024 stay and the other 76 are dropped.
    for (int i = 0; i < 1100; ++i)
        manager.HandleReply(text, Address("10.77.1.5"));
    EXPECT_EQ(manager.GetPendingCount(), 1024u);
    int logged = 0;
    for (const std::string& line : CLogCapture::Get())
        logged += line.find("Too many controller replies") != std::string::npos;
    // The 76 dropped replies share one log line, so a flood of replies does not flood the log too.
    EXPECT_EQ(logged, 1);
}

TEST(VessaManagerSetupTest, AcceptedLabels)
{
    // Each label with the model number it must give. Different labels may share a model, as
    // "Pindle" and "Jarvik 1" do, and 0 is a real model, that of "Sollen 1".
    const std::pair<const char*, std::int32_t> labels[] = {
        {"Pindle", 1},   {"Jarvik 1", 1},  {"Pindle2", 9},     {"Murlo6", 2},        {"Keltor", 3},
        {"Glimra-1", 4}, {"Wexo-2", 5},    {"Tessor", 6},      {"SOLLEN 2", 7},      {"Horvane", 8},
        {"Pindle2Tester", 10}, {"TessorTester", 11}, {"Brendix2Tester", 12}, {"PlinthePi", 13}, {"Sollen 1", 0},
    };
    for (const auto& [label, model] : labels) {
        // Starting at -1, which is no model in the table, shows that AcceptLabel wrote the value,
        // even where the expected model is 0.
        std::int32_t found = -1;
        const char* thread = nullptr;
        ASSERT_TRUE(CVessaManager::AcceptLabel(label, found, thread)) << label;
        EXPECT_EQ(found, model) << label;
    }
    std::int32_t model = -1;
    const char* thread = nullptr;
    // A near miss is refused: "Brendix" and "Brendix2" are labels of controllers in other tests
    // here, but the form with a blank is not accepted.
    EXPECT_FALSE(CVessaManager::AcceptLabel("Brendix 2", model, thread));
    EXPECT_FALSE(CVessaManager::AcceptLabel("", model, thread));
}

// Simulated controllers found by a manager with a manual clock, ticked on
// the test thread.
class VessaManagerDiscoveryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no test opens its fixed loopback
        // addresses and ports outside the private network.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    using Simulated = CControllerSimulator::SController;

    // Call this after adding the controllers. The simulator is listening and the suspects file is
    // written before the manager is built, so its first probe can already be answered.
    void Start(const std::string& suspects = "")
    {
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        m_folder.Write("suspects.txt", suspects);
        CVessaHost host;
        host.dataDirectory = m_folder.Path();
        host.broadcasts = {Address("127.255.255.255")};
        // From here on probe times and silence follow the manual clock, while sockets and threads
        // still need real time to do their work.
        host.seconds = m_clock.Reader();
        host.discovery = true;
        m_manager = std::make_unique<CVessaManager>(nullptr, host);
    }
    // Ticks until the condition holds, at most two seconds of real time.
    bool TickUntil(const std::function<bool()>& done)
    {
        // The limit is real time, but each round moves the manual clock by 0.025 s. With 5 ms of
        // sleep per round there are at most about 400 rounds, or 10 s on the manual clock: enough
        // for several probes, too little for a controller to be removed as silent.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            m_clock.Advance(0.025);
            m_manager->Tick(0.025f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> listed;
        for (std::uint32_t i = 0; i < m_manager->GetCount(); ++i)
            listed.push_back(FormatIpv4WithPort(m_manager->GetVessa(i)->GetAddress()));
        return listed;
    }
    // Moves the clock on and ticks the removal check once.
    void Silence(double seconds)
    {
        // The two times are independent. How long a controller has been silent comes from the
        // clock, while the 1.01 s given to Tick makes the removal check due in this one tick,
        // however little the clock moved.
        m_clock.Advance(seconds);
        m_manager->Tick(1.01f);
    }

    // Members are destroyed in reverse order, so the manager goes first, while the simulator, the
    // clock its reader points to, the folder and the log capture still exist. Keep the manager
    // last.
    CLogCapture m_log;
    CTempFolder m_folder;
    CManualClock m_clock;
    CControllerSimulator m_simulator;
    std::unique_ptr<CVessaManager> m_manager;
};

TEST_F(VessaManagerDiscoveryTest, FoundByBroadcastAndSuspectsInAddressOrder)
{
    vessarig::HostThreeControllers(m_simulator);
    Start("127.0.0.9\n");
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() == 3; }));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"127.0.0.5:16946", "127.0.0.9:16946", "127.0.0.20:16946"}));
    EXPECT_EQ(m_manager->GetVessa(0)->GetModel(), 7);
    EXPECT_EQ(m_manager->GetVessa(1)->GetModel(), 8);
    int adding = 0;
    for (const std::string& line : CLogCapture::Get())
        if (line.rfind("[VessaManager/2] Adding ", 0) == 0)
            ++adding;
    // Counting the lines shows that no controller was added twice, even if several replies came
    // from it.
    EXPECT_EQ(adding, 3);
    const auto lines = CLogCapture::Get();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[VessaManager/2] Adding Tessor at 127.0.0.20 with firmware 1.25"),
              lines.end());
    EXPECT_EQ(m_manager->FindByAddress(Address("127.0.0.9").GetHostOrder()), m_manager->GetVessa(1));
    // The port in the address, here 1, plays no part in the lookup. The Tessor in the next line is
    // in the list but is no MIDI controller, so it gives null.
    EXPECT_EQ(m_manager->FindMidiVessaByAddress(Address("127.0.0.9:1")), m_manager->GetVessa(1));
    EXPECT_EQ(m_manager->FindMidiVessaByAddress(Address("127.0.0.20")), nullptr);
    EXPECT_EQ(m_manager->GetVessa(3), nullptr);
}

TEST_F(VessaManagerDiscoveryTest, ASecondPortIsASecondController)
{
    m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.5", 16946));
    m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.5", 17000));
    Start();
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() == 2; }));
    // Replies of known controllers add nothing.
    for (int i = 0; i < 40; ++i)
        m_manager->Tick(0.025f);
    // The extra ticks take in replies still pending. A controller is known by address and port
    // together, so a repeated reply matches its entry while port 17000 made one of its own.
    EXPECT_EQ(m_manager->GetCount(), 2u);
}

// Each model gets its family's driver, and the outputs, LEDs, serial port
// and MIDI port that show control and MIDI set through the manager reach
// the controllers whose drivers have them.
TEST_F(VessaManagerDiscoveryTest, ShowControlReachesTheDriversOfItsModels)
{
    // The simulator numbers controllers in the order they are added, the manager in address order.
    // Adding them by rising address makes index 0 to 3 mean the same controller on both sides
    // below.
    m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.5"));
    m_simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.7"));
    m_simulator.Add(vessarig::Controller("Keltor", 3, "127.0.0.8"));
    m_simulator.Add(vessarig::Controller("Brendix2", 7, "127.0.0.9"));
    Start();
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() == 4; }));
    EXPECT_NE(dynamic_cast<CPindle*>(m_manager->GetVessa(1)), nullptr);
    EXPECT_NE(dynamic_cast<CKeltor*>(m_manager->GetVessa(2)), nullptr);
    CVessaLink& link = *m_manager;
    // Every controller gets every call, also those whose drivers lack the feature, so that the
    // request counts at the end can show that nothing was sent to them.
    for (const char* address : {"127.0.0.5", "127.0.0.7", "127.0.0.8", "127.0.0.9"}) {
        // The first and last characters are 1, which gives the mask 0x81 awaited below. The places
        // marked x stay 0 because nothing has switched those outputs on.
        link.SetOutputPattern(Address(address), "10xxxxx1");
        link.SendSerialLine(Address(address), "text");
        // A level above the range on purpose: 1.7 must arrive at the controller as 1.0.
        link.SetLedLevel(Address(address), 0, 1.7f);
        link.SendMidi(Address(address), 0x90, 0x3C, 0x7F);
    }
    ASSERT_TRUE(TickUntil([&] {
        return !m_simulator.GetOutputs(1).serialSent.empty() && m_simulator.GetState(1).outputMask == 0x81u &&
               m_simulator.GetOutputs(2).leds.size() == 1 && !m_simulator.GetOutputs(3).midiSent.empty();
    }));
    // The message may have been sent more than once by now, so each copy is checked instead of the
    // number of copies.
    for (const auto& sent : m_simulator.GetOutputs(3).midiSent)
        EXPECT_EQ(sent, (std::vector<std::uint8_t>{0x90, 0x3C, 0x7F}));
    EXPECT_TRUE(vessarig::SentAgainAndAgain(m_simulator.GetOutputs(1).serialSent, "text\r\n"));
    EXPECT_EQ(m_simulator.GetOutputs(2).leds.at(0), 1.0f);
    // A request is sent again until it is answered: whether it came, not how often.
    for (std::uint16_t command : {168, 169, 222, 224}) {
        // Of these four requests the Tessor gets none, the Pindle2 169 and 224, the Keltor 168 and
        // the Brendix2 222. A driver that gains one of these features needs its line changed.
        EXPECT_EQ(m_simulator.CountRequests(0, command) > 0, false) << command;
        EXPECT_EQ(m_simulator.CountRequests(1, command) > 0, command == 169 || command == 224) << command;
        EXPECT_EQ(m_simulator.CountRequests(2, command) > 0, command == 168) << command;
        EXPECT_EQ(m_simulator.CountRequests(3, command) > 0, command == 222) << command;
    }
}

TEST_F(VessaManagerDiscoveryTest, RemovedWhenSilentForMoreThanTwentySeconds)
{
    const std::size_t tessor = m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.5"));
    Start();
    ASSERT_TRUE(TickUntil([&] {
        return m_manager->GetCount() == 1 && m_manager->GetVessa(0)->GetVersionFirmware() == CVersionNumber(1, 25, 0);
    }));
    m_simulator.SetSilent(tessor, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // answers in flight arrive
    // Takes in what arrived during the sleep while the clock stands still. Only after that is the
    // last answer time final and fit for the sum below.
    m_manager->Tick(0.025f);
    const double last = m_manager->GetVessa(0)->GetLastAnswerTime();
    // Lands the clock on the limit itself. With a last answer at 1000.5 and the clock at 1000.6,
    // it advances by 19.9 to 1020.5.
    Silence(last + 20.0 - m_clock.Now()); // exactly 20 s after the last answer
    EXPECT_EQ(m_manager->GetCount(), 1u);
    // One millisecond past the limit is enough, so a controller silent for exactly twenty seconds
    // stays and anything longer removes it.
    Silence(0.001);
    EXPECT_EQ(m_manager->GetCount(), 0u);
    const auto lines = CLogCapture::Get();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[VessaManager/2] Removing Tessor at 127.0.0.5 with firmware 1.25"),
              lines.end());
    // Answering again, it comes back as a new driver.
    m_simulator.SetSilent(tessor, false);
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() == 1; }));
}

TEST_F(VessaManagerDiscoveryTest, RemovedAfterAFirmwareChangeAndAddedAgain)
{
    const std::size_t tessor = m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.5"));
    Start();
    // The old firmware must be known to the manager first; otherwise 1.26 could be the first
    // version it sees and there would be no change to react to.
    ASSERT_TRUE(TickUntil([&] {
        return m_manager->GetCount() == 1 && m_manager->GetVessa(0)->GetVersionFirmware() == CVersionNumber(1, 25, 0);
    }));
    m_simulator.SetFirmware(tessor, 1, 26);
    // Silence cannot be the cause here: the controller keeps answering, and this wait covers only
    // about ten seconds on the manual clock.
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() == 0; }));
    const auto lines = CLogCapture::Get();
    // The removal line already names the new version, since the driver has taken it over by the
    // time it is removed.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[VessaManager/2] Removing Tessor at 127.0.0.5 with firmware 1.26"),
              lines.end());
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() == 1; }));
    int adding = 0;
    for (const std::string& line : CLogCapture::Get())
        adding += line == "[VessaManager/2] Adding Tessor at 127.0.0.5 with firmware 1.26";
    EXPECT_EQ(adding, 1);
}

TEST_F(VessaManagerDiscoveryTest, FaultyDiscoveryRepliesAddNothing)
{
    using Fault = CControllerSimulator::EDiscoveryFault;
    const Fault faults[] = {Fault::NotXml, Fault::WrongLabel, Fault::ForeignIp, Fault::PortZero, Fault::PortNotNumber};
    int octet = 30;
    for (Fault fault : faults) {
        const std::string address = "127.0.0." + std::to_string(octet++);
        Simulated controller = vessarig::Controller("Tessor", 6, "127.0.0.1");
        controller.address = address;
        controller.discoveryFault = fault;
        m_simulator.Add(controller);
    }
    // A sound controller beside the faulty ones proves that probes and replies get through;
    // without it an empty list would prove nothing.
    m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.40"));
    Start();
    // At least one, not exactly one: if a faulty reply were accepted, the wait would still end and
    // the comparison below would name the culprit.
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() >= 1; }));
    for (int i = 0; i < 20; ++i)
        m_manager->Tick(0.025f);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"127.0.0.40:16946"}));
}

TEST_F(VessaManagerDiscoveryTest, OtherThreadsLookUpWhileTheListChanges)
{
    for (int i = 0; i < 8; ++i)
        m_simulator.Add(vessarig::Controller("Tessor", 6, ("127.0.0." + std::to_string(50 + i)).c_str()));
    Start();
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread reader([&] {
        while (!stop.load()) {
            // The loop runs over the list as returned, and a controller in it may be gone by the
            // time it is looked up. The driver is used only inside the callback, not through a
            // kept pointer.
            for (const auto& controller : m_manager->GetControllers())
                m_manager->WithVessa(controller.address, [&](CVessa& vessa) { seen += vessa.GetModel() == 6; });
            std::this_thread::yield();
        }
    });
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() == 8; }));
    for (std::size_t i = 0; i < 8; ++i)
        m_simulator.SetSilent(i, true);
    // Answers still on their way must arrive before the clock jumps. One that came later would be
    // stamped with the new time and keep its controller in the list.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Thirty seconds puts all eight over the limit, so one tick empties the list while the other
    // thread is still looking controllers up.
    Silence(30.0);
    EXPECT_EQ(m_manager->GetCount(), 0u);
    stop = true;
    // The thread uses local variables and the manager, so it must end before the test does.
    reader.join();
    // Shows that the lookups really reached drivers; a reader that found nothing would have tested
    // nothing.
    EXPECT_GT(seen.load(), 0);
}

// The context switches of the discovery thread so far; -1 when it is not found.
long DiscoveryThreadSwitches()
{
    long switches = -1;
    // On Linux this folder has one entry for each thread of the process.
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    while (const dirent* entry = readdir(tasks)) {
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string name;
        // The kernel keeps at most 15 characters of a thread's name, and this one has exactly 15.
        // Entries whose name cannot be read, such as a thread that has just ended, are passed
        // over.
        if (!std::getline(comm, name) || name != "VessaManagerThr")
            continue;
        std::ifstream status(task + "/status");
        long total = 0;
        // Adds the switches made by waiting to those forced by the scheduler. From
        // "voluntary_ctxt_switches:" followed by a tab and 42, the part after the colon is taken,
        // and stol skips the tab and gives 42.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        switches = total;
    }
    closedir(tasks);
    return switches;
}

// On the system's steady clock the discovery thread sleeps until a reply
// comes, the next probe is due or the manager closes: a controller is
// still found at once, a probe still goes out every three seconds, the
// thread hardly wakes in between and the manager closes at once while the
// thread waits.
TEST_F(VessaManagerDiscoveryTest, OnTheSteadyClockTheThreadSleepsUntilAReplyTheNextProbeOrTheClose)
{
    // A suspect of the test's own counts the probes.
    const int suspect = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(suspect, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(CVessaManager::kDiscoveryPort);
    where.sin_addr.s_addr = htonl(0x7F00004Du); // 127.0.0.77
    // Bound before the manager exists, so the first probe waits in this socket even if it is sent
    // before the test starts to poll.
    ASSERT_EQ(bind(suspect, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    // Waits for one datagram and takes it out of the socket, so the next call sees only a later
    // probe. A timeout and a poll error both count as no probe.
    const auto probeWithin = [&](std::chrono::milliseconds limit) {
        pollfd entry{suspect, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(limit.count())) <= 0)
            return false;
        char buffer[2048];
        return recv(suspect, buffer, sizeof buffer, 0) > 0;
    };

    m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.5"));
    m_simulator.ListenForBroadcasts("127.255.255.255");
    ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
    m_folder.Write("suspects.txt", "127.0.0.77\n");
    // Built by hand instead of through Start, because the seconds reader must stay unset for the
    // manager to run on the steady clock. The manual clock that TickUntil advances has no effect
    // on it.
    CVessaHost host;
    host.dataDirectory = m_folder.Path();
    host.broadcasts = {Address("127.255.255.255")};
    host.discovery = true;
    m_manager = std::make_unique<CVessaManager>(nullptr, host);

    ASSERT_TRUE(probeWithin(std::chrono::milliseconds(1000)));
    const auto first = std::chrono::steady_clock::now();
    // The wait ends after two seconds, before the second probe is due, so the controller must have
    // been found through the first.
    ASSERT_TRUE(TickUntil([&] { return m_manager->GetCount() == 1; }));

    // Between probes the thread waits; polling every 50 ms would switch
    // about twenty times in this second.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long before = DiscoveryThreadSwitches();
    // A count of -1 would mean the thread was not found, and the difference below would be
    // meaningless.
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_LE(DiscoveryThreadSwitches() - before, 3);

    // The next probe comes after three seconds, not much later. The thread
    // counts from just before it sends (to the broadcasts first, then to
    // the suspects), this test from the first probe's arrival: a slow
    // delivery of that one, as under a sanitizer, shortens what is seen
    // here, so the lower bound leaves it a tenth of a second.
    ASSERT_TRUE(probeWithin(std::chrono::milliseconds(3500)));
    const double period = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    EXPECT_GE(period, 2.9);
    EXPECT_LT(period, 3.5);

    // Closing while the thread waits for the probe after that.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto closing = std::chrono::steady_clock::now();
    // Destroying the manager has to wake the thread. The next probe is almost three seconds away,
    // so sleeping on until then would break the half-second limit.
    m_manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(500));
    // With the thread no longer listed, the manager has waited for its end and not left it
    // running.
    EXPECT_EQ(DiscoveryThreadSwitches(), -1);
    close(suspect);
}

} // namespace
