// A configuration file read, parsed and written beside the engine thread:
// a Tessor driver against a simulated Tessor in a private network. While a
// large restore file is read and parsed the driver goes on ticking and its
// DMX output goes on reaching the controller; the upload starts on the tick
// that finds the file parsed, and that tick is short: the streams were
// decoded and their upload made beside it. A file that fails, a cancel and
// a driver taken down while the file is still being read send nothing of
// it, and a restore given up is not reported as refused. A
// backup's file is written aside, the state staying 1 until it is written,
// its failure reported as in place.
#include "engine/controllers/Tessor.h"

#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestFiles.h"
#include "support/controllers/ControllerSimulator.h"
#include "support/controllers/SimTracks.h"
#include "utils/text/XmlParseJob.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float kTick = 0.025f;
constexpr const char* kTessorAddress = "127.0.0.21";
using Bytes = std::vector<std::uint8_t>;
using Levels = std::array<std::uint8_t, 512>;

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// A valid stream of about `bytes`: one channel of the track changing every frame.
Bytes Stream(std::size_t bytes, std::uint32_t& frames)
{
    Bytes stream;
    frames = 0;
    while (stream.size() + 5 <= bytes) {
        stream.insert(stream.end(), {0x10, 0x05, static_cast<std::uint8_t>(1 + frames % 150), 0xD0});
        ++frames;
    }
    stream.push_back(0xE0);
    return stream;
}

// The CPU time the calling thread has used, in seconds: a tick's own work,
// whatever else the machine runs meanwhile.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Levels Pattern(int offset)
{
    Levels levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<std::uint8_t>((i * 7 + offset) & 0xFF);
    return levels;
}

class VessaFileTransfer : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_folder = MakeTemporaryFolder("vessa-file-transfer-");
        m_owner.Host().localAddresses = {Address("127.0.0.1")};
        // The controller's master is this desk: the driver's DMX output reaches it.
        vessarig::Simulated tessor = vessarig::Controller("Tessor", 6, kTessorAddress);
        tessor.master = "127.0.0.1";
        m_simulator.Add(tessor);
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        m_tessor = std::make_unique<CTessor>(&m_owner, Address("127.0.0.21:16946"));
        // The identity answered: the firmware version is known.
        ASSERT_TRUE(Run([&] { return m_tessor->GetVersionFirmware().GetMinor() == 25; }));
        m_tessor->ClearRequests();
    }
    void TearDown() override
    {
        m_tessor.reset();
        m_simulator.Stop();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Ticks the driver at about its pace until done or the time is up.
    bool Run(const std::function<bool()>& done, int seconds = 60)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            m_owner.Advance(kTick);
            m_tessor->Tick(kTick);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return false;
    }
    // A text well over the size read in place: parsing it takes a while.
    fs::path Write(const char* name, const std::string& text)
    {
        EXPECT_GT(text.size(), CVessaDocument::kParseAsideBytes);
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Waits until a parse of the same file, started now, is done: the
    // driver's parse, started before, is then most likely done too.
    static void WaitForAParseOf(const fs::path& path)
    {
        SXmlLimits limits;
        limits.maxBytes = CVessaDocument::kMaxFileBytes;
        CXmlParseJob job(path.string(), limits);
        while (!job.IsDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    simstorage::SMemory Memory(const Bytes& stream, std::uint32_t frames)
    {
        simstorage::SMemory memory;
        memory.label = "Large";
        memory.sampleRate = 40;
        memory.version = {1, 25};
        memory.frames = frames;
        memory.data = stream;
        return memory;
    }
    Bytes Stored(std::uint16_t index)
    {
        const simstorage::SStorage storage = m_simulator.GetStorage(0);
        const auto found = storage.memories.find(index);
        if (found == storage.memories.end() || !found->second.ended)
            return {};
        const Bytes& data = found->second.data;
        return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(simtracks::StreamSize(data)));
    }
    Levels Received(std::uint16_t universe)
    {
        const simdmx::SReception dmx = m_simulator.GetDmx(0);
        const auto found = dmx.universes.find(universe);
        return found == dmx.universes.end() ? Levels{} : found->second.levels;
    }
    bool WaitForLevels(std::uint16_t universe, const Levels& levels)
    {
        for (int i = 0; i < 1000 && Received(universe) != levels; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Received(universe) == levels;
    }

    fs::path m_folder;
    CVessaTestOwner m_owner;
    CControllerSimulator m_simulator;
    std::unique_ptr<CTessor> m_tessor;
};

TEST_F(VessaFileTransfer, ALargeRestoreIsReadAsideWhileTheDriverTicksAndItsDmxGoesOn)
{
    // A backup of a track of 1.5 MiB, written aside.
    std::uint32_t frames = 0;
    const Bytes stream = Stream(3u << 19, frames);
    simstorage::SStorage storage;
    storage.memories[0] = Memory(stream, frames);
    m_simulator.SetStorage(0, storage);
    const fs::path file = m_folder / "tracks.xml";
    m_tessor->BackupToFile(file.string(), 8);
    ASSERT_TRUE(Run([&] {
        if (m_tessor->GetState() != CVessa::kIdle)
            return false;
        // The state stays 1 until the file is written.
        EXPECT_TRUE(fs::exists(file));
        return true;
    }));
    EXPECT_NE(m_tessor->GetStatusText(), "Backup failed");
    ASSERT_GT(fs::file_size(file), CVessaDocument::kParseAsideBytes);
    m_simulator.SetStorage(0, simstorage::SStorage{});
    ASSERT_TRUE(Stored(0).empty());

    // The restore: the call comes back before the file is read, and the
    // driver's output goes on meanwhile.
    m_tessor->SetMasterAddress(Address("127.0.0.1"));
    m_tessor->SetPortInUse(1, true);
    m_tessor->ClearRequests();
    m_tessor->RestoreConfiguration(file.string(), 8);
    EXPECT_EQ(m_tessor->GetState(), CVessa::kRestore);
    EXPECT_EQ(m_tessor->GetRequestCount(), 0u) << "nothing is queued before the file is parsed";
    EXPECT_EQ(m_tessor->GetStatusText(), "0%");
    // Each tick that finds the file still being read sends the levels the
    // tick before set, and sets new ones.
    int ticksWhileReading = 0;
    int outputsWhileReading = 0;
    ASSERT_TRUE(Run([&] {
        if (m_tessor->GetProgressBase() != 0)
            return true;
        EXPECT_EQ(m_tessor->GetState(), CVessa::kRestore);
        EXPECT_EQ(m_tessor->GetStatusText(), "0%");
        if (ticksWhileReading > 0 && WaitForLevels(1, Pattern(ticksWhileReading)))
            ++outputsWhileReading;
        ++ticksWhileReading;
        const Levels next = Pattern(ticksWhileReading);
        m_tessor->SetDmxOutput(1, next.data());
        return false;
    }));
    EXPECT_GE(ticksWhileReading, 1);
    EXPECT_EQ(outputsWhileReading, ticksWhileReading - 1) << "the output went on during the read";

    // The transfer then runs as ever.
    ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kIdle; }));
    EXPECT_EQ(Stored(0), stream);
}

TEST_F(VessaFileTransfer, NoTickTakingInALargeRestoreHoldsTheEngine)
{
    // A backup of a track of 3 MiB: a file of about 4 MiB, its stream
    // about 3,000 upload blocks.
    std::uint32_t frames = 0;
    const Bytes stream = Stream(3u << 20, frames);
    simstorage::SStorage storage;
    storage.memories[2] = Memory(stream, frames);
    m_simulator.SetStorage(0, storage);
    const fs::path file = m_folder / "tracks.xml";
    m_tessor->BackupToFile(file.string(), 8);
    ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kIdle; }));
    ASSERT_TRUE(fs::exists(file));
    m_simulator.SetStorage(0, simstorage::SStorage{});
    m_tessor->ClearRequests();

    // The engine thread's CPU for the call and for every tick until the
    // upload is queued, then until the restore is done. The goal is 5 ms;
    // the bound leaves room for the checked (thread sanitizer) build, which
    // runs this test too. Reading the streams and making the upload on the
    // tick took about 60 ms (hundreds checked).
#if defined(__SANITIZE_THREAD__)
    constexpr double kBound = 0.030;
#else
    constexpr double kBound = 0.005;
#endif
    double longest = 0.0;
    double start = ThreadSeconds();
    m_tessor->RestoreConfiguration(file.string(), 8);
    longest = ThreadSeconds() - start;
    ASSERT_EQ(m_tessor->GetRequestCount(), 0u);
    std::size_t queued = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (m_tessor->GetState() != CVessa::kIdle && std::chrono::steady_clock::now() < end) {
        m_owner.Advance(kTick);
        start = ThreadSeconds();
        m_tessor->Tick(kTick);
        longest = std::max(longest, ThreadSeconds() - start);
        queued = std::max<std::size_t>(queued, m_tessor->GetProgressBase());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(m_tessor->GetState(), CVessa::kIdle);
    EXPECT_GT(queued, 3000u) << "the whole stream went as upload blocks";
    EXPECT_LT(longest, kBound) << "the longest tick's CPU, in seconds";
    EXPECT_NE(m_tessor->GetStatusText(), "Restore refused");
    EXPECT_EQ(Stored(2), stream);
    // The document holds the file's track, taken over from the read aside.
    EXPECT_EQ(m_tessor->GetDocument().GetTracks().GetTrack(2).stream, stream);
}

// A long upload reaches the queue in parts, a track at a time, while the
// later tracks' requests are still made: on the wire it is exactly the
// upload the file makes in one piece, in the same order, and the progress
// counts the whole upload from its first part on.
TEST_F(VessaFileTransfer, ALongUploadGoesOutInPartsInTheFilesOrder)
{
    // Three tracks of 700 KiB: about 2,100 upload blocks.
    simstorage::SStorage storage;
    std::vector<Bytes> streams;
    for (std::uint16_t m : {0, 1, 4}) {
        std::uint32_t frames = 0;
        streams.push_back(Stream((700u << 10) + m * 4099u, frames));
        storage.memories[m] = Memory(streams.back(), frames);
    }
    m_simulator.SetStorage(0, storage);
    const fs::path file = m_folder / "tracks.xml";
    m_tessor->BackupToFile(file.string(), 8);
    ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kIdle; }));
    m_simulator.SetStorage(0, simstorage::SStorage{});
    m_tessor->ClearRequests();

    // The upload as the file makes it in one piece.
    CVessaDocument whole(m_tessor->GetDocument().GetFacts());
    ASSERT_TRUE(whole.LoadFile(file.string(), 8));
    std::vector<CVessaMessage> messages;
    whole.AppendSetMessages(8, messages);
    std::vector<std::vector<std::uint8_t>> expected;
    std::set<std::uint16_t> commands;
    for (const CVessaMessage& message : messages) {
        if (!m_tessor->IsRequestSupported(message))
            continue;
        expected.push_back(message.ToBytes());
        commands.insert(static_cast<std::uint16_t>(message.GetCommand()));
    }
    ASSERT_GT(expected.size(), 2000u);

    m_simulator.ClearReceived();
    m_tessor->RestoreConfiguration(file.string(), 8);
    std::vector<int> shown;
    ASSERT_TRUE(Run([&] {
        const std::string text = m_tessor->GetStatusText();
        if (m_tessor->GetProgressBase() != 0 && !text.empty())
            shown.push_back(std::stoi(text));
        return m_tessor->GetState() == CVessa::kIdle;
    }));
    EXPECT_EQ(m_tessor->GetProgressBase(), expected.size()) << "counted whole from the first part on";
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the progress never goes back";
    EXPECT_EQ(shown.back(), 100);

    // The requests that reached the controller, each once (a resend repeats
    // the head), in their order.
    std::vector<std::vector<std::uint8_t>> received;
    for (const CControllerSimulator::SReceived& datagram : m_simulator.GetReceived()) {
        CVessaMessage message;
        if (datagram.discovery || !message.Read(datagram.bytes.data(), datagram.bytes.size()) ||
            commands.count(static_cast<std::uint16_t>(message.GetCommand())) == 0)
            continue;
        std::vector<std::uint8_t> bytes = message.ToBytes();
        if (received.empty() || received.back() != bytes)
            received.push_back(std::move(bytes));
    }
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(received[i] == expected[i]) << "request " << i << " of " << expected.size();
    EXPECT_EQ(Stored(0), streams[0]);
    EXPECT_EQ(Stored(1), streams[1]);
    EXPECT_EQ(Stored(4), streams[2]);
    EXPECT_EQ(m_tessor->GetDocument().GetTracks().GetTrack(4).stream, streams[2]);
}

TEST_F(VessaFileTransfer, AFileReadAsideThatFailsIsRefusedAsInPlace)
{
    const std::string padding(100000, 'x');
    struct SCase
    {
        const char* name;
        std::string text;
        const char* reasonEnd;
    };
    const SCase cases[] = {
        {"not well-formed", "<?xml version=\"1.0\" ?>\n<vessa device=\"Tessor\">\n<tracks>" + padding, ""},
        {"no vessa root", "<?xml version=\"1.0\" ?>\n<other>" + padding + "</other>\n", "no \"vessa\" root"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Write("refused.xml", c.text);
        CLogCapture log;
        m_tessor->ClearRequests();
        m_tessor->RestoreConfiguration(path.string(), 8);
        EXPECT_EQ(m_tessor->GetState(), CVessa::kRestore);
        ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kIdle; }));
        EXPECT_EQ(m_tessor->GetStatusText(), "Restore refused");
        const std::vector<std::string> lines = log.Get();
        ASSERT_EQ(lines.size(), 1u);
        const std::string start = "[Vessa/1] Restore of \"" + path.string() + "\" refused for Tessor at " +
                                  kTessorAddress + ": ";
        EXPECT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
        EXPECT_GT(lines[0].size(), start.size()) << "with the reason";
        EXPECT_TRUE(lines[0].ends_with(c.reasonEnd)) << lines[0];
        EXPECT_EQ(m_tessor->GetProgressBase(), 0u);
        EXPECT_TRUE(Stored(0).empty());
    }
}

TEST_F(VessaFileTransfer, ACancelOrTheDriverGoneWhileTheFileIsReadSendsNothingOfIt)
{
    std::uint32_t frames = 0;
    const Bytes stream = Stream(1u << 20, frames);
    simstorage::SStorage storage;
    storage.memories[0] = Memory(stream, frames);
    m_simulator.SetStorage(0, storage);
    const fs::path file = m_folder / "tracks.xml";
    m_tessor->BackupToFile(file.string(), 8);
    ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kIdle; }));
    ASSERT_TRUE(fs::exists(file));
    m_simulator.SetStorage(0, simstorage::SStorage{});

    // Cancelled while the file is read: given up, not refused.
    CLogCapture log;
    m_tessor->RestoreConfiguration(file.string(), 8);
    ASSERT_EQ(m_tessor->GetState(), CVessa::kRestore);
    CMacro cancel(EObjectType::Vessa, ECommand::ccCancelTransfer);
    m_tessor->HandleMacro(cancel);
    EXPECT_EQ(m_tessor->GetState(), CVessa::kIdle);
    EXPECT_NE(m_tessor->GetStatusText(), "Restore refused");
    WaitForAParseOf(file);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    Run([&] { return std::chrono::steady_clock::now() > end; });
    EXPECT_EQ(m_tessor->GetState(), CVessa::kIdle);
    EXPECT_EQ(m_tessor->GetProgressBase(), 0u);
    EXPECT_TRUE(m_simulator.GetStorage(0).memories.empty());
    EXPECT_NE(m_tessor->GetStatusText(), "Restore refused");

    // A second restore while the first file is read gives the first up:
    // only the second is taken in, and nothing is refused.
    const fs::path other = m_folder / "other.xml";
    fs::copy_file(file, other);
    m_tessor->RestoreConfiguration(file.string(), 8);
    m_tessor->RestoreConfiguration(other.string(), 8);
    EXPECT_EQ(m_tessor->GetState(), CVessa::kRestore);
    ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kIdle; }));
    EXPECT_EQ(Stored(0), stream);
    for (const std::string& line : log.Get())
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
    EXPECT_NE(m_tessor->GetStatusText(), "Restore refused");
    m_simulator.SetStorage(0, simstorage::SStorage{});

    // The driver taken down while the file is read: its reader ends by
    // itself and nothing reaches the controller.
    m_tessor->RestoreConfiguration(file.string(), 8);
    m_tessor.reset();
    WaitForAParseOf(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(m_simulator.GetStorage(0).memories.empty());
}

TEST_F(VessaFileTransfer, ABackupThatCannotBeWrittenIsReportedAsInPlace)
{
    CLogCapture log;
    const std::string nowhere = (m_folder / "no-such-folder" / "b.xml").string();
    m_tessor->BackupToFile(nowhere, 1);
    ASSERT_TRUE(Run([&] { return m_tessor->GetState() == CVessa::kIdle; }));
    EXPECT_EQ(m_tessor->GetStatusText(), "Backup failed");
    std::vector<std::string> failures;
    for (const std::string& line : log.Get())
        if (line.rfind("[Vessa/1] Backup of ", 0) == 0)
            failures.push_back(line);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind(std::string("[Vessa/1] Backup of Tessor at ") + kTessorAddress + " not saved: ", 0),
              0u)
        << failures[0];
    EXPECT_NE(failures[0].find(nowhere), std::string::npos) << failures[0];
    EXPECT_FALSE(fs::exists(nowhere));
}

} // namespace
