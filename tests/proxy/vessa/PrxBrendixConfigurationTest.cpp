// A Brendix1's whole configuration end to end, at protocol 0.3.0 (fields,
// sections and 128-byte stream blocks) and 0.6.0 (blocks, counts and
// 1,024-byte stream blocks): its settings, show control, console and
// recorder with streams are backed up through its mirror over the program's
// controller manager in a running engine, the controller forgets them, and
// the restore gives every store back as it was. The file passes xmllint and
// its streams, decoded by coreutils' base64, pass the stream decoder.
#include "../ProxyTestSupport.h"
#include "VessaEngineRig.h"
#include "../../engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "support/controllers/SimRecorder.h"
#include "support/controllers/SimSettings.h"
#include "support/controllers/SimShow.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using vessaengine::Address;
using vessaengine::CControllerEngine;

// A stream of the frames given as (channel, value) changes, closed by the end byte.
std::vector<std::uint8_t> Stream(std::size_t frames, std::size_t runLength, std::uint8_t seed)
{
    std::vector<std::uint8_t> stream;
    for (std::size_t f = 0; f < frames; ++f) {
        // Stays below 990, so its high part is 0 to 3 and the first byte of a run is 0x30 to 0x33.
        // With seed 1, frame 1 starts at 38: bytes 0x30, 0x26, the run length, then the values.
        const std::size_t first = (f * 37 + seed) % 990;
        stream.push_back(static_cast<std::uint8_t>(0x30 | first >> 8));
        stream.push_back(static_cast<std::uint8_t>(first & 0xFF));
        // A low address byte equal to one of the marker bytes gets 0xC0 put in front of it, so
        // that a reader does not take it for a marker.
        if ((first & 0xFF) == 0xC0 || (first & 0xFF) == 0xD0 || (first & 0xFF) == 0xE0)
            stream.insert(stream.end() - 1, 0xC0);
        stream.push_back(static_cast<std::uint8_t>(runLength));
        // Values run from 1 to 0xB0, below the markers, so none of them needs the extra byte. The
        // run length is written as it is and must stay below 0xC0 too; the callers use 4 and 32.
        for (std::size_t k = 0; k < runLength; ++k)
            stream.push_back(static_cast<std::uint8_t>(1 + (f + k + seed) % 0xB0));
        // Ends the frame. Without extra bytes a frame takes four bytes plus its run: two of
        // address, one of length, the values and this one.
        stream.push_back(0xD0);
    }
    stream.push_back(0xE0);
    return stream;
}

// A recorder away from its defaults: three memories with streams (one
// over two fast blocks), the others empty.
simrecorder::SRecorder OwnRecorder()
{
    simrecorder::SRecorder recorder;
    recorder.routeDmx = 0;
    recorder.routeArtnet = 1;
    recorder.trigger = 3;
    recorder.sampleRate = 25;
    recorder.precedence = "LTP";
    recorder.source = "artnet";
    simrecorder::SRecording& intro = recorder.recordings[0];
    intro.label = "Intro";
    intro.version = {1, 21};
    // Three frames of 8 bytes and the end byte make 25 bytes, a single block at either block size.
    intro.stream = Stream(3, 4, 1);
    // Must agree with the stream, because the test compares this number with the frames the
    // decoder finds in the file.
    intro.frames = 3;
    intro.sampleRate = 30;
    intro.loop = 0;
    intro.timecode = 1;
    intro.timecodeOffset = "00:01:00.00";
    simrecorder::SRecording& show = recorder.recordings[5];
    show.label = "Show";
    show.version = {1, 20};
    show.stream = Stream(70, 32, 9); // 2,521 bytes
    // The 70 frames of 36 bytes plus the end byte fill three blocks of 1,024 bytes or twenty of
    // 128, the last one only in part.
    show.frames = 70;
    // Index 15 is the last memory and appears in the file as 16, so both ends of the range are
    // covered.
    simrecorder::SRecording& last = recorder.recordings[15];
    last.version = {1, 25};
    // Two frames without any change, then the end byte: the shortest of the three streams, with a
    // frame count of 2.
    last.stream = {0xD0, 0xD0, 0xE0};
    last.frames = 2;
    return recorder;
}

simshow::SConsole OwnConsole()
{
    simshow::SConsole console;
    console.routeDmx = false;
    console.routeArtnet = true;
    for (std::size_t i : {0u, 42u, 255u}) {
        simshow::SConsoleCue& cue = console.cues[i];
        cue.label = "Cue " + std::to_string(i);
        const float fade = 2.5f, hold = 1.0f;
        // The cue keeps its times as raw bytes, so the float is copied bit for bit and not
        // converted to a whole number.
        std::memcpy(cue.fade.data(), &fade, 4);
        std::memcpy(cue.hold.data(), &hold, 4);
        cue.linkBack = static_cast<std::int32_t>(i / 2);
        // Every fifth channel gets a value that depends on channel and cue, cut to a byte: channel
        // 5 of cue 255 gives 15 + 255 = 270, stored as 14. A mix-up of cues or channels therefore
        // shows in the comparison.
        for (std::size_t c = 0; c < cue.channels.size(); c += 5)
            cue.channels[c] = static_cast<std::uint8_t>(c * 3 + i);
    }
    console.groups[4].label = "Front";
    console.groups[4].members[7] = 3;
    return console;
}

simshow::SShowControl OwnShowControl()
{
    simshow::SShowControl showControl;
    showControl.routeArtnet = true;
    showControl.dmxAddress = 17;
    simshow::SActionList list;
    list.source = "Midi";
    for (int a = 0; a < 2; ++a) {
        simshow::SAction action;
        action.label = "Note " + std::to_string(a);
        action.triggerType = "Note";
        action.triggerValue = std::to_string(60 + a);
        action.triggerFlank = "Down";
        // The first action gets one task and the second two, so a restore that assumes a fixed
        // number of tasks per action would be noticed.
        for (int t = 0; t <= a; ++t)
            action.tasks.push_back(simshow::STask{{"Cuelist", "Go", "Set", "Int", std::to_string(t), "-", ""}});
        list.actions.push_back(action);
    }
    showControl.lists.push_back(list);
    return showControl;
}

// Puts a simulated controller on the loopback network, with a controller engine and a hub that
// holds just the controller manager's proxy. The test parameter is the minor protocol number the
// controller reports. The host settings are in place before the engine is built and are reset
// after it is gone.
class BrendixConfigurationOverTheEngine : public ::testing::TestWithParam<std::uint8_t>
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp at once, but TearDown still runs, so it has to cope with an
        // engine and a hub that were never made.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        // The process id keeps runs that go on at the same time out of each other's folder.
        m_folder = fs::temp_directory_path() / ("brendix-configuration-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        vessarig::Simulated controller = vessarig::Controller("Brendix1", 0, "127.0.0.10");
        controller.firmwareMajor = 1;
        controller.firmwareMinor = 25;
        controller.protocolMinor = GetParam();
        m_simulator.Add(controller);
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost controllers;
        controllers.dataDirectory = m_folder.string();
        // Must be the address the simulator listens on for broadcasts, or discovery would not
        // reach the controller.
        controllers.broadcasts = {Address("127.255.255.255")};
        controllers.discovery = true;
        SetVessaHost(controllers);
        m_engine = std::make_unique<CControllerEngine>();
        m_hub = std::make_unique<proxytest::TestHub>(m_engine.get(), [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::VessaManager ? MakeVessaManagerProxySlot(owner) : CProxySlot{};
        });
        m_engine->SetProxy(m_hub.get());
    }
    void TearDown() override
    {
        // The engine lets go of the hub before the hub is deleted, and the hub goes before the
        // engine whose address it was given. The simulator stops last, so the controller stays
        // reachable while the engine shuts down.
        if (m_engine)
            m_engine->SetProxy(nullptr);
        m_hub.reset();
        m_engine.reset();
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
        // With an error code the removal reports a failure there and does not throw out of
        // TearDown.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    CPrxVessaManager& List() { return *m_hub->GetVessaManager(); }
    // Notes the controller's state and status text in each frame before it asks the condition, so
    // a condition can look for a state that has since passed, as the restore does with "2:100%".
    bool FramesUntil(const std::function<bool()>& done, int seconds = 60)
    {
        return proxytest::PlayFramesUntil(
            *m_engine, *m_hub,
            [&] {
                // The list is empty until discovery has found the controller, so entry 0 may not
                // be read before that.
                if (List().GetCount() == 1)
                    m_seen.insert(std::to_string(List().GetVessa(0)->GetState()) + ":" +
                                  List().GetVessa(0)->GetStatusText());
                return done();
            },
            nullptr, std::chrono::seconds(seconds));
    }
    bool Idle() { return List().GetCount() == 1 && List().GetVessa(0)->GetState() == 0; }
    // The settings (get command and entry) the backup asked for, and the
    // simulator's values of them.
    std::map<std::pair<std::uint16_t, int>, std::vector<std::uint8_t>> Settings(bool remember)
    {
        // With remember set, the list of settings is rebuilt from the requests received since the
        // log was last cleared. Without it the earlier list is kept, so maps taken before and
        // after a reset have the same keys and can be compared whole.
        if (remember) {
            m_asked.clear();
            for (const CControllerSimulator::SReceived& received : m_simulator.GetReceived()) {
                // Discovery packets and anything under nine bytes are passed over, which also
                // keeps the reads of the first four bytes within the packet.
                if (received.discovery || received.bytes.size() < 9)
                    continue;
                // Both numbers are sent high byte first: 0x01 and 0x2C make 300.
                const auto command = static_cast<std::uint16_t>(received.bytes[0] << 8 | received.bytes[1]);
                const auto index = static_cast<std::uint16_t>(received.bytes[2] << 8 | received.bytes[3]);
                // Requests that read no known setting, or whose index belongs to no entry of it,
                // are left out; a setting asked for twice is kept once.
                if (const simsettings::SSetting* setting = simsettings::ByGet(command))
                    if (simsettings::EntryOf(*setting, index) >= 0)
                        m_asked.insert({command, simsettings::EntryOf(*setting, index)});
            }
        }
        std::map<std::pair<std::uint16_t, int>, std::vector<std::uint8_t>> values;
        for (const auto& [get, entry] : m_asked)
            values[{get, entry}] = m_simulator.GetSetting(0, get, entry);
        return values;
    }

    fs::path m_folder;
    CControllerSimulator m_simulator;
    std::unique_ptr<CControllerEngine> m_engine;
    std::unique_ptr<proxytest::TestHub> m_hub;
    std::set<std::string> m_seen;
    std::set<std::pair<std::uint16_t, int>> m_asked;
};

// Fills the controller's stores, backs them up, empties them and restores them, comparing with
// copies taken from the simulator in between. The streams in the file are also checked without the
// program's own reader.
TEST_P(BrendixConfigurationOverTheEngine, BackupResetRestoreLeavesEveryStoreAsBefore)
{
    // Splits the two parameters by block size: minor 3 takes the slow way with 128-byte blocks,
    // minor 6 the fast one with 1,024.
    const bool fast = GetParam() >= 4;
    m_simulator.SetSettingsAwayFromFactory(0);
    m_simulator.SetShowControl(0, OwnShowControl());
    m_simulator.SetConsole(0, OwnConsole());
    m_simulator.SetRecorder(0, OwnRecorder());
    ASSERT_TRUE(FramesUntil([&] {
        return Idle() && List().GetVessa(0)->GetModel() == 0 &&
               List().GetVessa(0)->GetVersionProtocol() == CVersionNumber(0, GetParam(), 0) &&
               List().GetVessa(0)->GetVersionFirmware() == CVersionNumber(1, 25, 0);
    }));

    const fs::path file = m_folder / "brendix.xml";
    // From here the log holds the backup's own requests and not those made during discovery, which
    // is what Settings(true) relies on.
    m_simulator.ClearReceived();
    List().GetVessa(0)->BackupToFile(file.string(), -1);
    // Being idle is not enough, as the controller may still be idle in the first frame, before the
    // backup has begun; the file must exist too.
    ASSERT_TRUE(FramesUntil([&] { return fs::exists(file) && Idle(); }));
    const auto settings = Settings(true);
    // Guards the later comparisons, which two empty maps would also pass.
    EXPECT_GE(settings.size(), 10u);
    const simshow::SShowControl showControl = m_simulator.GetShowControl(0);
    const simshow::SConsole console = m_simulator.GetConsole(0);
    const simrecorder::SRecorder recorder = m_simulator.GetRecorder(0);
    EXPECT_TRUE(recorder == OwnRecorder()) << "a backup changes nothing on the controller";
    const simrecorder::STransfers down = m_simulator.GetRecorderTransfers(0);
    if (fast) {
        // One term for each stream: 25 bytes take one block, 2,521 take three and 3 take one.
        EXPECT_EQ(down.fastBlocksOut, 1u + 3u + 1u);
        EXPECT_EQ(down.slowBlocksOut, 0u);
    } else {
        EXPECT_EQ(down.fastBlocksOut, 0u);
        // In 128-byte blocks the long stream needs twenty, since nineteen hold only 2,432 of its
        // 2,521 bytes.
        EXPECT_EQ(down.slowBlocksOut, 1u + 20u + 1u);
    }

    // The file: well-formed, and every stream decodes as the controller kept it.
    EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "' 2>&1"));
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(file.string().c_str()));
    const TiXmlElement* element = document.RootElement()->FirstChildElement("recorder");
    ASSERT_NE(element, nullptr);
    std::size_t streams = 0;
    for (const TiXmlElement* recording = element->FirstChildElement("recording"); recording;
         recording = recording->NextSiblingElement("recording")) {
        // The file counts memories from 1 and the store from 0, hence the index - 1 in the
        // comparisons below.
        const int index = std::atoi(recording->Attribute("index"));
        ASSERT_TRUE(index >= 1 && index <= 16);
        ASSERT_NE(recording->GetText(), nullptr) << index;
        const fs::path text = m_folder / ("stream-" + std::to_string(index) + ".b64");
        const fs::path bytes = m_folder / ("stream-" + std::to_string(index) + ".bin");
        // The unnamed stream is destroyed at the end of the statement, which writes out and closes
        // the file before base64 reads it.
        std::ofstream(text) << recording->GetText();
        ASSERT_TRUE(RunCommand("base64 -d '" + text.string() + "' > '" + bytes.string() + "'"));
        std::ifstream in(bytes, std::ios::binary);
        // The extra parentheses keep this from being read as the declaration of a function.
        const std::vector<std::uint8_t> decoded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(decoded, recorder.recordings[static_cast<std::size_t>(index - 1)].stream) << index;
        std::string frames;
        EXPECT_TRUE(RunCommand("python3 '" + std::string(STAGORIN_SOURCE_DIR) +
                                   "/tests/support/controllers/recording_stream.py' '" + bytes.string() + "' 1024",
                               &frames))
            << index;
        // The script's output has one line per frame, so the long stream must give 70 newlines.
        EXPECT_EQ(static_cast<std::uint32_t>(std::count(frames.begin(), frames.end(), '\n')),
                  recorder.recordings[static_cast<std::size_t>(index - 1)].frames)
            << index;
        ++streams;
    }
    // Only memories with a stream are written to the file; the thirteen empty ones have no
    // recording element.
    EXPECT_EQ(streams, 3u);

    // The controller forgets everything; the restore gives it back.
    m_simulator.ResetSettings(0);
    m_simulator.SetShowControl(0, simshow::SShowControl{});
    m_simulator.SetConsole(0, simshow::SConsole{});
    m_simulator.SetRecorder(0, simrecorder::SRecorder{});
    // Proves that the reset changed the settings; otherwise a restore that did nothing would pass.
    ASSERT_NE(Settings(false), settings);
    // Forgets the states seen during the backup, so that "2:100%" can only come from the restore.
    m_seen.clear();
    List().GetVessa(0)->RestoreFromFile(file.string(), -1);
    // The controller is idle before the restore starts as well, so the wait asks for the finished
    // progress first and for idle after it.
    ASSERT_TRUE(FramesUntil([&] { return m_seen.count("2:100%") > 0 && Idle(); }));
    EXPECT_EQ(Settings(false), settings);
    const simshow::SShowControl restoredShowControl = m_simulator.GetShowControl(0);
    EXPECT_EQ(restoredShowControl.routeDmx, showControl.routeDmx);
    EXPECT_EQ(restoredShowControl.routeArtnet, showControl.routeArtnet);
    EXPECT_EQ(restoredShowControl.dmxAddress, showControl.dmxAddress);
    EXPECT_TRUE(restoredShowControl.lists == showControl.lists);
    EXPECT_TRUE(m_simulator.GetConsole(0) == console);
    const simrecorder::SRecorder restored = m_simulator.GetRecorder(0);
    EXPECT_EQ(restored.routeDmx, recorder.routeDmx);
    EXPECT_EQ(restored.routeArtnet, recorder.routeArtnet);
    EXPECT_EQ(restored.memories, recorder.memories);
    EXPECT_EQ(restored.trigger, recorder.trigger);
    EXPECT_EQ(restored.sampleRate, recorder.sampleRate);
    EXPECT_EQ(restored.precedence, recorder.precedence);
    EXPECT_EQ(restored.source, recorder.source);
    for (std::size_t m = 0; m < 16; ++m)
        EXPECT_TRUE(restored.recordings[m] == recorder.recordings[m]) << "memory " << m;
    const simrecorder::STransfers up = m_simulator.GetRecorderTransfers(0);
    if (fast) {
        EXPECT_EQ(up.fastBlocksIn, 1u + 3u + 1u);
        EXPECT_EQ(up.slowAnnouncements, 0u);
    } else {
        EXPECT_EQ(up.slowBlocksIn, 1u + 20u + 1u);
        // One announcement for each stream, however many blocks follow it.
        EXPECT_EQ(up.slowAnnouncements, 3u);
    }
    // The 16 memories less the three with streams: a restore erases the memories that the backup
    // found empty.
    EXPECT_EQ(up.erases, 13u);
}

INSTANTIATE_TEST_SUITE_P(Protocols, BrendixConfigurationOverTheEngine, ::testing::Values(std::uint8_t{3}, std::uint8_t{6}),
                         [](const ::testing::TestParamInfo<std::uint8_t>& info) {
                             // The number is widened to int, so it is printed as digits and gives
                             // Protocol030 and Protocol060; GoogleTest allows no dots in these
                             // names.
                             return "Protocol0" + std::to_string(info.param) + "0";
                         });

} // namespace
