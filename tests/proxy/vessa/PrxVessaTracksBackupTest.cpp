// A Tessor's and a Brendix2's whole configuration end to end: simulated
// controllers with settings, show control, playbacks with cues and tracks
// with streams and an intensity map are backed up with every section over
// the program's controller manager in a running engine, returned to their
// defaults, restored from the files and compared store by store. The files
// pass xmllint, and each track's text, decoded by coreutils base64, passes
// the python3 stream decoder with the frames it was recorded from.
#include "../ProxyTestSupport.h"
#include "VessaEngineRig.h"
#include "../../engine/controllers/ControllerRig.h"
#include "../../engine/controllers/RecordingDecoder.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"
#include "support/RunCommand.h"
#include "support/controllers/SimSettings.h"
#include "support/controllers/SimShow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using vessaengine::Address;
using vessaengine::CControllerEngine;

// One simulated controller. The name also gives the backup file its stem, the model number is what
// its mirror must report, and the address is the loopback address it answers on.
struct SModel
{
    const char* name;
    std::int32_t model;
    const char* address;
};

// A row's index is used throughout as the simulator's controller number and as the mirror's place
// in the manager's list. The first wait of the test checks that both orders agree, so a new row
// must keep them equal.
const SModel kModels[] = {{"Tessor", 6, "127.0.0.16"}, {"Brendix2", 7, "127.0.0.17"}};
constexpr std::size_t kCount = std::size(kModels);
// Two ports of 512 channels.
constexpr std::size_t kChannels = 1024;

// A track's frames: a few channels changing frame by frame, among them
// values and channel bytes that need the escape.
std::vector<std::vector<std::uint8_t>> Frames(std::size_t count, std::uint8_t seed)
{
    std::vector<std::vector<std::uint8_t>> frames;
    // Declared outside the loop so that levels carry over from frame to frame. Channels that the
    // loop below never touches stay at zero.
    std::vector<std::uint8_t> levels(kChannels, 0);
    for (std::size_t f = 0; f < count; ++f) {
        // The low bytes of 0xC0, 0xD0 and 0x3E0 equal the three marker bytes, 511 and 512 lie on
        // either side of the port boundary, and 1023 is the last channel. A sum divisible by five
        // becomes zero so that the low-only record occurs too: with seed 1, channel 0 runs 1, 14,
        // 27, 0.
        for (std::size_t c : {0u, 1u, 0xC0u, 0xD0u, 511u, 512u, 0x3E0u, 1023u})
            levels[c] = static_cast<std::uint8_t>((c * 7 + f * 13 + seed) % 5 == 0 ? 0 : c * 7 + f * 13 + seed);
        frames.push_back(levels);
    }
    return frames;
}

// The frames as a stream of single-channel records, written here from the
// format: 0x1n low value, 0x2n low, the frame marker, the end byte.
std::vector<std::uint8_t> Encode(const std::vector<std::vector<std::uint8_t>>& frames)
{
    std::vector<std::uint8_t> stream;
    // A data byte equal to one of the markers gets 0xC0 in front, or a reader would take it for a
    // frame's or the stream's end. Channel 0x3E0 at level 5 becomes 0x13 0xC0 0xE0 0x05.
    auto escaped = [&](std::uint8_t byte) {
        if (byte == 0xC0 || byte == 0xD0 || byte == 0xE0)
            stream.push_back(0xC0);
        stream.push_back(byte);
    };
    // The stream starts from all channels at zero, so the first frame writes only the channels
    // that are not zero.
    std::vector<std::uint8_t> last(kChannels, 0);
    for (const auto& frame : frames) {
        for (std::size_t c = 0; c < kChannels; ++c) {
            // Only changes are written. A frame equal to the one before still gets its marker
            // below, so the number of frames is kept.
            if (frame[c] == last[c])
                continue;
            // With 1024 channels c >> 8 is at most 3 and fits the low nibble. Channel 512 at level
            // 5 gives 0x12 0x00 0x05, and its return to zero gives 0x22 0x00 with no value byte.
            // This first byte stays between 0x10 and 0x23, so it needs no escape.
            stream.push_back(static_cast<std::uint8_t>((frame[c] ? 0x10 : 0x20) | (c >> 8)));
            escaped(static_cast<std::uint8_t>(c & 0xFF));
            if (frame[c])
                escaped(frame[c]);
            last[c] = frame[c];
        }
        // Pushed directly and not through escaped(), because here the byte is meant as a marker.
        // The same holds for the end byte after the loop.
        stream.push_back(0xD0);
    }
    stream.push_back(0xE0);
    return stream;
}

// Takes no seed, so both controllers hold the same show control. The result is the same on each
// call, which lets the test build it again as the expected value.
simshow::SShowControl OwnShowControl()
{
    simshow::SShowControl showControl;
    for (const char* source : {"Plinthe", "Midi"}) {
        simshow::SActionList list;
        list.source = source;
        // One list is enabled and one is not, so a restore that ignores the flag shows up.
        list.enabled = std::string(source) != "Midi";
        for (int a = 0; a < 2; ++a) {
            simshow::SAction action;
            action.label = std::string(source) + " " + std::to_string(a);
            action.triggerFlank = "Down";
            // The two sources fill different fields: a type and a colour for one, a trigger type
            // and value (60 and 61) for the other. The fields left alone must come back as
            // defaults.
            if (list.source == "Plinthe") {
                action.type = "Button";
                action.colour = {10, 20, static_cast<std::uint8_t>(30 + a)};
            } else {
                action.triggerType = "Note";
                action.triggerValue = std::to_string(60 + a);
            }
            action.tasks.push_back(simshow::STask{{"Cuelist", "Go", "Set", "Int", std::to_string(a), "-", ""}});
            list.actions.push_back(action);
        }
        showControl.lists.push_back(list);
    }
    return showControl;
}

simplaybacks::SPlaybacks OwnPlaybacks(std::uint8_t seed)
{
    simplaybacks::SPlaybacks playbacks;
    playbacks.masterFade = "2.5s";
    // Only playbacks 0, 2 and 4 are filled. Those between them stay at their defaults and must
    // still be so after the restore.
    for (std::size_t p = 0; p < 6; p += 2) {
        simplaybacks::SPlayback& playback = playbacks.playbacks[p];
        playback.label = "Playback " + std::to_string(p + seed);
        playback.repeat = "Once";
        playback.release = "3";
        // Precedence and the two enable flags each differ in just one of the filled playbacks, so
        // values that end up in the wrong playback are noticed.
        playback.precedence = p == 2 ? "LTP" : "HTP";
        playback.timecodeOffset = "01:00:0" + std::to_string(p) + ":00";
        playback.timecodeEnabled = p == 0;
        playback.masterFadeEnabled = p == 4;
        // Playbacks 0, 2 and 4 get 2, 4 and 6 cues, so the lists differ in length.
        for (std::uint32_t c = 0; c < 2 + p; ++c) {
            simplaybacks::SCue cue;
            cue.fade = std::to_string(c) + "s";
            cue.duration = c % 2 ? "forever" : std::to_string(c + 4) + "s";
            cue.condition = c % 2 ? "Halt" : "Go";
            // The second cue carries the largest 32-bit value, which would not survive a signed or
            // narrower conversion. The others count from the seed: with seed 11, cues 0, 2 and 3
            // get 11, 13 and 14.
            cue.number = c == 1 ? 0xFFFFFFFFu : c + seed;
            playback.cues.push_back(cue);
        }
    }
    return playbacks;
}

simtracks::STracks OwnTracks(std::uint8_t seed)
{
    simtracks::STracks tracks;
    // Must exceed the highest memory that OwnMemories fills, which is 7. It also differs from the
    // 64 that the defaults set.
    tracks.memories = 8;
    tracks.trigger = 300;
    tracks.sampleRate = 25;
    tracks.source = "Art-Net";
    tracks.mode = "Auto";
    // Entry i holds i * 3 + seed modulo 256, so neighbouring entries differ and the two
    // controllers have different maps.
    for (std::size_t i = 0; i < tracks.intensityMap.size(); ++i)
        tracks.intensityMap[i] = static_cast<std::uint8_t>(i * 3 + seed);
    return tracks;
}

// Memories 0, 3 and 7 with streams (one of several blocks), memory 5 with
// a label alone.
std::map<std::uint16_t, simstorage::SMemory> OwnMemories(std::uint8_t seed)
{
    std::map<std::uint16_t, simstorage::SMemory> memories;
    // Pairs of memory index and number of frames.
    const std::pair<std::uint16_t, std::size_t> recorded[] = {{0, 3}, {3, 400}, {7, 1}};
    for (const auto& [memory, frames] : recorded) {
        simstorage::SMemory& m = memories[memory];
        m.label = "Track " + std::to_string(memory);
        // Rate, version and frame seed all depend on the memory index, so streams or headers
        // swapped between memories do not compare equal. Memory 3 gets rate 23 and version 1, 27.
        m.sampleRate = 20 + memory;
        m.version = {1, static_cast<std::uint8_t>(24 + memory)};
        m.frames = static_cast<std::uint32_t>(frames);
        m.data = Encode(Frames(frames, static_cast<std::uint8_t>(seed + memory)));
    }
    // Everything but the label keeps its default here. Kept() still counts this memory, which
    // makes four in all.
    memories[5].label = "Only a label";
    return memories;
}

// What a memory keeps that a restore must give back.
struct SKept
{
    std::string label;
    std::uint32_t sampleRate = 0;
    std::vector<std::uint8_t> version;
    std::uint32_t frames = 0;
    std::vector<std::uint8_t> stream;
    bool operator==(const SKept&) const = default;
};

std::map<std::uint16_t, SKept> Kept(const simstorage::SStorage& storage)
{
    std::map<std::uint16_t, SKept> kept;
    for (const auto& [index, memory] : storage.memories) {
        // The data is cut at the stream's own size, so whatever is stored behind the stream plays
        // no part in a comparison.
        SKept k{memory.label, memory.sampleRate, memory.version, memory.frames,
                std::vector<std::uint8_t>(memory.data.begin(),
                                          memory.data.begin() + static_cast<std::ptrdiff_t>(
                                                                    simtracks::StreamSize(memory.data)))};
        // A version of 0, 0 counts as no version, so a memory that has one and a memory without
        // any compare equal.
        if (k.version == std::vector<std::uint8_t>{0, 0})
            k.version.clear();
        // A memory with nothing in it is left out. An empty map therefore means that all memories
        // are blank, whether or not the store still has entries for them.
        if (k != SKept{})
            kept[index] = k;
    }
    return kept;
}

class VessaTracksOverTheEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loopback addresses and the broadcast belong to a private network. Without one the
        // test is skipped, and TearDown still runs with neither engine nor hub made.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_folder = MakeFolder();
        // Added in the order of kModels, which makes the row's index the simulator's controller
        // number.
        for (const SModel& model : kModels)
            m_simulator.Add(vessarig::Controller(model.name, model.model, model.address));
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost controllers;
        controllers.dataDirectory = m_folder.string();
        controllers.broadcasts = {Address("127.255.255.255")};
        controllers.discovery = true;
        SetVessaHost(controllers);
        m_engine = std::make_unique<CControllerEngine>();
        // Only the controller manager gets a proxy; each other slot stays empty.
        m_hub = std::make_unique<proxytest::TestHub>(m_engine.get(), [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::VessaManager ? MakeVessaManagerProxySlot(owner) : CProxySlot{};
        });
        m_engine->SetProxy(m_hub.get());
    }
    void TearDown() override
    {
        // The engine holds a plain pointer to the hub and the hub was built on the engine. The
        // pointer is therefore cleared first, then the hub goes, then the engine. The engine is
        // null if SetUp skipped.
        if (m_engine)
            m_engine->SetProxy(nullptr);
        m_hub.reset();
        m_engine.reset();
        // The host is set through a free function and outlives the fixture, so an empty one
        // replaces it before the next test.
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
        // With an error code remove_all does not throw out of TearDown.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    static fs::path MakeFolder()
    {
        // mkdtemp writes the final name over the X characters, so it needs a buffer of its own
        // that can be changed.
        std::string pattern = (fs::temp_directory_path() / "vessa-tracks-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        return pattern;
    }
    CPrxVessaManager& List() { return *m_hub->GetVessaManager(); }
    bool FramesUntil(const std::function<bool()>& done, int seconds = 60)
    {
        return proxytest::PlayFramesUntil(
            *m_engine, *m_hub,
            [&] {
                // Each check first notes every mirror's state and status text, such as "7:100%",
                // and only then asks done(). A condition using AllSaw() thus includes the present
                // frame, and short-lived texts are remembered after they have gone.
                for (std::uint32_t i = 0; i < List().GetCount(); ++i) {
                    const CPrxVessa& vessa = *List().GetVessa(i);
                    m_seen[i].insert(std::to_string(vessa.GetState()) + ":" + vessa.GetStatusText());
                }
                return done();
            },
            nullptr, std::chrono::seconds(seconds));
    }
    bool AllInState(std::int32_t state)
    {
        for (std::uint32_t i = 0; i < List().GetCount(); ++i)
            if (List().GetVessa(i)->GetState() != state)
                return false;
        // An empty or partly filled list passes the loop above, so the count decides that both
        // controllers are really there.
        return List().GetCount() == kCount;
    }
    bool AllSaw(const std::string& text)
    {
        for (std::size_t i = 0; i < kCount; ++i)
            if (!m_seen[i].count(text))
                return false;
        return true;
    }
    // The settings a backup asked the controller for, with their values.
    std::map<std::pair<std::uint16_t, int>, std::vector<std::uint8_t>> Settings(std::size_t controller) const
    {
        std::map<std::pair<std::uint16_t, int>, std::vector<std::uint8_t>> values;
        for (const CControllerSimulator::SReceived& received : m_simulator.GetReceived()) {
            // Leaves out the other controller's messages, discovery, and messages shorter than
            // nine bytes.
            if (received.controller != controller || received.discovery || received.bytes.size() < 9)
                continue;
            // Command and index are 16-bit numbers with the high byte first: 0x00 0xA5 is command
            // 165.
            const auto command = static_cast<std::uint16_t>(received.bytes[0] << 8 | received.bytes[1]);
            const auto index = static_cast<std::uint16_t>(received.bytes[2] << 8 | received.bytes[3]);
            if (const simsettings::SSetting* setting = simsettings::ByGet(command)) {
                const int entry = simsettings::EntryOf(*setting, index);
                // The request supplies only the key; the value is read from the simulator as it is
                // now. Called again later without clearing the received messages, this returns the
                // same settings with their current values.
                if (entry >= 0)
                    values[{command, entry}] = m_simulator.GetSetting(controller, command, entry);
            }
        }
        return values;
    }
    std::string TrackText(const fs::path& file, int index)
    {
        std::string text;
        // XPath's string() gives an empty text both for a track that is absent and for one without
        // content. The --huge option lifts the parser's size limits for long recordings.
        EXPECT_TRUE(RunCommand("xmllint --huge --xpath 'string(/vessa/tracks/track[@index=\"" + std::to_string(index) +
                                   "\"])' '" + file.string() + "'",
                               &text));
        // xmllint ends its output with a newline that is not part of the track.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    fs::path m_folder;
    nettest::CapturedLog m_log;
    CControllerSimulator m_simulator;
    std::unique_ptr<CControllerEngine> m_engine;
    std::unique_ptr<proxytest::TestHub> m_hub;
    std::map<std::size_t, std::set<std::string>> m_seen;
};

} // namespace

TEST_F(VessaTracksOverTheEngine, BackupDefaultsAndRestoreOfEverySectionGiveEveryStoreBack)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        // Seeds 1 and 11 give the controllers different contents, so data sent to the wrong one
        // fails the comparison.
        const auto seed = static_cast<std::uint8_t>(10 * i + 1);
        m_simulator.SetSettingsAwayFromFactory(i);
        m_simulator.SetShowControl(i, OwnShowControl());
        m_simulator.SetPlaybacks(i, OwnPlaybacks(seed));
        m_simulator.SetTracks(i, OwnTracks(seed));
        simstorage::SStorage storage;
        storage.memories = OwnMemories(seed);
        m_simulator.SetStorage(i, storage);
    }
    // Waits until both mirrors are idle and show their model and firmware. The count is checked
    // first because GetVessa(i) is dereferenced right after.
    ASSERT_TRUE(FramesUntil([&] {
        if (List().GetCount() != kCount || !AllInState(0))
            return false;
        for (std::uint32_t i = 0; i < kCount; ++i)
            if (List().GetVessa(i)->GetModel() != kModels[i].model ||
                List().GetVessa(i)->GetVersionFirmware().GetMinor() != 25)
                return false;
        return true;
    }));

    // Backup of every section.
    m_simulator.ClearReceived();
    auto file = [&](std::size_t i) { return m_folder / (std::string(kModels[i].name) + ".xml"); };
    // Both backups are started before any frame is played, so neither waits for the other. The
    // received messages were cleared just before, which limits Settings() to requests made from
    // here on.
    for (std::size_t i = 0; i < kCount; ++i)
        List().GetVessa(static_cast<std::uint32_t>(i))->BackupToFile(file(i).string(), -1);
    // The mirrors may still be idle from before the backup, so state 0 alone proves nothing; the
    // files must exist as well.
    ASSERT_TRUE(FramesUntil([&] {
        for (std::size_t i = 0; i < kCount; ++i)
            if (!fs::exists(file(i)))
                return false;
        return AllInState(0);
    }));
    std::vector<std::map<std::pair<std::uint16_t, int>, std::vector<std::uint8_t>>> settings(kCount);
    std::vector<std::map<std::uint16_t, SKept>> memories(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kModels[i].name);
        const auto seed = static_cast<std::uint8_t>(10 * i + 1);
        EXPECT_TRUE(RunCommand("xmllint --noout --huge '" + file(i).string() + "' 2>&1"));
        settings[i] = Settings(i);
        // Keeps the comparison after the restore from passing on an empty or nearly empty set.
        EXPECT_GE(settings[i].size(), 10u);
        // Files keep the calibration of analogue inputs only.
        std::erase_if(settings[i], [&](const auto& entry) {
            // Keys are pairs of command and entry. An entry of 329 is dropped when the entry of
            // 165 with the same number starts with D or d, and stays when that mode is unknown.
            // Looking into the map while erasing works because no entry of 165 is ever erased.
            const auto mode = settings[i].find({165, entry.first.second});
            return entry.first.first == 329 && mode != settings[i].end() && !mode->second.empty() &&
                   (mode->second[0] == 'D' || mode->second[0] == 'd');
        });
        memories[i] = Kept(m_simulator.GetStorage(i));
        ASSERT_EQ(memories[i].size(), 4u);
        // Each track's text as coreutils decodes it, read by the python3 decoder.
        const std::pair<int, std::size_t> tracks[] = {{1, 3}, {4, 400}, {8, 1}};
        // The file counts tracks from 1 and the store counts memories from 0. Index 4 is memory 3
        // with 400 frames, and for seed 1 its frame seed is 1 + 4 - 1 = 4, as in OwnMemories().
        for (const auto& [index, frames] : tracks) {
            SCOPED_TRACE("track " + std::to_string(index));
            const std::string text = TrackText(file(i), index);
            ASSERT_FALSE(text.empty());
            const fs::path encoded = m_folder / "track.b64";
            const fs::path decoded = m_folder / "track.bin";
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before base64 reads it. Both work files are overwritten for each track.
            std::ofstream(encoded) << text;
            ASSERT_TRUE(RunCommand("base64 -d '" + encoded.string() + "' > '" + decoded.string() + "'"));
            std::ifstream in(decoded, std::ios::binary);
            const std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(in)),
                                                   std::istreambuf_iterator<char>());
            // Checks the file against the bytes in the store; the next check decodes them
            // independently of Encode() and compares the frames.
            EXPECT_EQ(stream, memories[i].at(static_cast<std::uint16_t>(index - 1)).stream);
            EXPECT_EQ(recordingtest::DecodeWithPython(stream, kChannels),
                      Frames(frames, static_cast<std::uint8_t>(seed + index - 1)));
        }
        EXPECT_EQ(TrackText(file(i), 6), "") << "a label alone has no text";
    }

    // Defaults: the playbacks, the recorder and its first 64 memories, the
    // settings; then the rest of each controller is forgotten as well.
    m_seen.clear();
    for (std::size_t i = 0; i < kCount; ++i)
        List().GetVessa(static_cast<std::uint32_t>(i))->ApplyDefaults();
    // The mirrors are idle before the work begins, so the wait also needs the finished text.
    // m_seen was emptied first, which means the text must come from this run.
    ASSERT_TRUE(FramesUntil([&] { return AllSaw("7:100%") && AllInState(0); }));
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kModels[i].name);
        const simplaybacks::SPlaybacks playbacks = m_simulator.GetPlaybacks(i);
        EXPECT_EQ(playbacks.defaulted, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
        for (const auto& playback : playbacks.playbacks)
            EXPECT_TRUE(playback == simplaybacks::SPlayback{});
        const simtracks::STracks tracks = m_simulator.GetTracks(i);
        EXPECT_EQ(tracks.memories, 64u);
        EXPECT_EQ(tracks.mode, "Manual");
        EXPECT_EQ(tracks.cleared, 1u);
        EXPECT_EQ(tracks.modeDefaults, 1u);
        EXPECT_TRUE(Kept(m_simulator.GetStorage(i)).empty());
        // The simulator's stores are emptied directly, so whatever matches after the restore must
        // have come from the files.
        m_simulator.ResetSettings(i);
        m_simulator.SetShowControl(i, simshow::SShowControl{});
        m_simulator.SetPlaybacks(i, simplaybacks::SPlaybacks{});
        m_simulator.SetTracks(i, simtracks::STracks{});
        m_simulator.SetStorage(i, simstorage::SStorage{});
        EXPECT_NE(Settings(i), settings[i]);
    }

    // The restores give every store back.
    m_seen.clear();
    for (std::size_t i = 0; i < kCount; ++i)
        List().GetVessa(static_cast<std::uint32_t>(i))->RestoreFromFile(file(i).string(), -1);
    ASSERT_TRUE(FramesUntil([&] { return AllSaw("2:100%") && AllInState(0); }));
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kModels[i].name);
        const auto seed = static_cast<std::uint8_t>(10 * i + 1);
        // The backup's requests are still among the received messages, so the same keys are found
        // again, now with the restored values.
        const auto after = Settings(i);
        // Goes through the saved settings and not the new ones, so the calibrations dropped
        // earlier are not compared.
        for (const auto& [key, value] : settings[i])
            EXPECT_EQ(after.at(key), value) << "setting " << key.first << "[" << key.second << "]";
        const simshow::SShowControl showControl = m_simulator.GetShowControl(i);
        // Stops here on a different count, because the loop below indexes both lists.
        ASSERT_EQ(showControl.lists.size(), OwnShowControl().lists.size());
        for (std::size_t l = 0; l < showControl.lists.size(); ++l)
            EXPECT_TRUE(showControl.lists[l] == OwnShowControl().lists[l]) << "list " << l;
        simplaybacks::SPlaybacks playbacks = m_simulator.GetPlaybacks(i);
        const simplaybacks::SPlaybacks wanted = OwnPlaybacks(seed);
        EXPECT_EQ(playbacks.masterFade, wanted.masterFade);
        // Covers all six playbacks, including the three that were never filled.
        for (std::size_t p = 0; p < 6; ++p)
            EXPECT_TRUE(playbacks.playbacks[p] == wanted.playbacks[p]) << "playback " << p;
        EXPECT_TRUE(m_simulator.GetTracks(i) == OwnTracks(seed));
        EXPECT_EQ(Kept(m_simulator.GetStorage(i)), memories[i]);
        // Every stream went in the fast form.
        for (const auto& [index, memory] : m_simulator.GetStorage(i).memories) {
            // The memory with only a label has no stream and is passed over.
            if (!memory.data.empty()) {
                EXPECT_TRUE(memory.fast && memory.ended) << "memory " << index;
            }
        }
    }
    EXPECT_TRUE(m_log.Find("Vessa", "Left the recording").empty());
}
