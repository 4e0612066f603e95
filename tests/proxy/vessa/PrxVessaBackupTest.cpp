// Saved configurations end to end: eight simulated controllers of the
// models that keep one, each with every setting away from its factory
// value, backed up through their mirrors over the program's controller
// manager in a running engine, reset, restored from the files and compared
// setting by setting; then returned to their factory values. The engine's
// backup manager and its mirror list what the backups wrote.
#include "../ProxyTestSupport.h"
#include "VessaEngineRig.h"
#include "../../engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "proxy/backups/PrxBackup.h"
#include "proxy/backups/PrxBackupManager.h"
#include "proxy/backups/PrxBackupSlot.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"
#include "support/RunCommand.h"
#include "support/controllers/SimSettings.h"
#include "support/controllers/SimShow.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// One row per simulated controller. Its position in kModels is the number the tests use
// everywhere: for the simulator, for List().GetVessa() and as the key of m_seen. A new row
// therefore has to keep the address order, and it shifts the fixed positions used in the tests
// below.
struct SModel
{
    const char* name;
    // The model number, compared with what the mirror reports in GetModel(). It is not the
    // position in the table: the Tessor is model 6 at position 4.
    std::int32_t model;
    const char* address;
};

// In address order, as the list holds them.
const SModel kModels[] = {
    {"Brendix1", 0, "127.0.0.10"}, {"Pindle1", 1, "127.0.0.11"}, {"Vandro", 2, "127.0.0.12"},
    {"Keltor", 3, "127.0.0.13"},   {"Tessor", 6, "127.0.0.16"},  {"Brendix2", 7, "127.0.0.17"},
    {"Horvane", 8, "127.0.0.18"},  {"Pindle2", 9, "127.0.0.19"},
};
constexpr std::size_t kCount = std::size(kModels);

// SetUp builds the chain from the simulator through the engine to the hub with its mirrors, all
// sharing one temporary folder. The tests then change the simulator's data directly, give orders
// through the mirrors, play frames until a condition holds, and read the result back from the
// simulator.
class VessaBackupOverTheEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns before the engine and the hub exist. TearDown still runs after a skip,
        // which is why it tests m_engine for null.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        // The process number in the name keeps test processes that run at the same time out of
        // each other's folders.
        m_folder = fs::temp_directory_path() / ("vessa-backup-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        for (const SModel& model : kModels) {
            vessarig::Simulated controller = vessarig::Controller(model.name, model.model, model.address);
            controller.firmwareMajor = 1;
            controller.firmwareMinor = 25;
            // Only the Brendix1 gets its protocol from the member, so a derived fixture can choose
            // another one in its constructor, which runs before SetUp.
            if (model.model == 0)
                controller.protocolMinor = m_brendixProtocolMinor;
            m_simulator.Add(controller);
        }
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost controllers;
        controllers.dataDirectory = m_folder.string();
        // The same broadcast address the simulator listens on above; the two have to agree for
        // discovery to find the controllers.
        controllers.broadcasts = {Address("127.255.255.255")};
        controllers.discovery = true;
        // Set before the engine is constructed below, so that the folder, the broadcast address
        // and the discovery switch are in place when it starts.
        SetVessaHost(controllers);
        CEngineHost host;
        host.libraries.commonDirectory = (m_folder / "common").string();
        m_engine = std::make_unique<CControllerEngine>(host, vessaengine::SWithBackups{});
        // The hub asks this function for each slot's proxy. The two managers the tests use get a
        // real one, any other slot an empty CProxySlot.
        m_hub = std::make_unique<proxytest::TestHub>(m_engine.get(), [](EProxySlot slot, CProxy& owner) {
            if (slot == EProxySlot::BackupManager)
                return MakeBackupManagerProxySlot(owner);
            return slot == EProxySlot::VessaManager ? MakeVessaManagerProxySlot(owner) : CProxySlot{};
        });
        m_engine->SetProxy(m_hub.get());
    }
    void TearDown() override
    {
        // The engine lets go of the hub before the hub is destroyed, and the hub, which was built
        // with a pointer to the engine, goes before the engine does.
        if (m_engine)
            m_engine->SetProxy(nullptr);
        m_hub.reset();
        m_engine.reset();
        // Puts a default host back, so that the next test does not start with the folder removed
        // below.
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
        // With an error code given, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    CPrxVessaManager& List() { return *m_hub->GetVessaManager(); }
    CPrxBackupManager& Backups() { return *m_hub->GetBackupManager(); }
    // Plays frames until done() holds or the time is up, 30 seconds by default. The texts are
    // noted before done() is asked, so a condition using SawText() already sees the current frame.
    // Tests that expect the condition wrap the call in ASSERT_TRUE; those that merely let time
    // pass ignore the result.
    bool FramesUntil(const std::function<bool()>& done, int seconds = 30)
    {
        // Every frame also writes down the status texts the mirrors show.
        return proxytest::PlayFramesUntil(
            *m_engine, *m_hub,
            [&] {
                for (std::uint32_t i = 0; i < List().GetCount(); ++i) {
                    const CPrxVessa& vessa = *List().GetVessa(i);
                    // State and text are joined into one string, so a restore in state 2 that
                    // shows 100% is noted as "2:100%". The key is the position in the list, which
                    // matches kModels once all eight controllers are listed.
                    m_seen[i].insert(std::to_string(vessa.GetState()) + ":" + vessa.GetStatusText());
                }
                return done();
            },
            nullptr, std::chrono::seconds(seconds));
    }
    // The count is checked as well as the states: an empty or partly filled list, say seven idle
    // controllers, gives false.
    bool AllInState(std::int32_t state)
    {
        for (std::uint32_t i = 0; i < List().GetCount(); ++i)
            if (List().GetVessa(i)->GetState() != state)
                return false;
        return List().GetCount() == kCount;
    }
    // Tells whether the text was shown in any frame since m_seen was last cleared, not whether it
    // is showing now. Short-lived texts such as the dots of a backup can thus be checked after the
    // transfer has ended.
    bool SawText(std::size_t controller, const std::string& text) const
    {
        const auto found = m_seen.find(controller);
        return found != m_seen.end() && found->second.count(text) > 0;
    }
    // The settings (get command and entry) a download asked the controller for.
    std::vector<std::pair<std::uint16_t, int>> Asked(std::size_t controller) const
    {
        // Collects the settings in the order they were asked for. One that was asked for twice
        // appears twice here and is merged later by the map in Settings().
        std::vector<std::pair<std::uint16_t, int>> asked;
        for (const CControllerSimulator::SReceived& received : m_simulator.GetReceived()) {
            // Leaves out other controllers, discovery messages and messages under nine bytes; the
            // length check also covers the four bytes read below.
            if (received.controller != controller || received.discovery || received.bytes.size() < 9)
                continue;
            // Command and index are taken high byte first: the bytes 0x00 0xF0 give command 240.
            const auto command = static_cast<std::uint16_t>(received.bytes[0] << 8 | received.bytes[1]);
            const auto index = static_cast<std::uint16_t>(received.bytes[2] << 8 | received.bytes[3]);
            // Commands that read no known setting give null here and are left out.
            if (const simsettings::SSetting* setting = simsettings::ByGet(command))
                asked.emplace_back(command, simsettings::EntryOf(*setting, index));
        }
        return asked;
    }
    // The simulator's values of those settings.
    std::map<std::pair<std::uint16_t, int>, std::vector<std::uint8_t>> Settings(
        std::size_t controller, const std::vector<std::pair<std::uint16_t, int>>& asked)
    {
        // Reads the values as the simulator holds them at this moment. Called with the same list
        // before a backup's reset and after its restore, it gives two maps with the same keys that
        // can be compared directly. Entries below zero are skipped.
        std::map<std::pair<std::uint16_t, int>, std::vector<std::uint8_t>> values;
        for (const auto& [get, entry] : asked)
            if (entry >= 0)
                values[{get, entry}] = m_simulator.GetSetting(controller, get, entry);
        return values;
    }

    // The protocol the Brendix1 announces: 0.6.0 unless a test says otherwise.
    std::uint8_t m_brendixProtocolMinor = 6;
    fs::path m_folder;
    // The log lines the tests search with Find(), for instance to prove that a message was written
    // exactly once.
    nettest::CapturedLog m_log;
    CControllerSimulator m_simulator;
    std::unique_ptr<CControllerEngine> m_engine;
    std::unique_ptr<proxytest::TestHub> m_hub;
    // The state and text pairs seen per list position. Being sets, they keep neither order nor
    // repetition, and they grow until a test clears them.
    std::map<std::size_t, std::set<std::string>> m_seen;
};

} // namespace

TEST_F(VessaBackupOverTheEngine, BackupResetRestoreGivesEverySettingBackAndDefaultsGiveTheFactoryValues)
{
    // Values that differ from the factory ones make the later steps distinguishable: a reset
    // changes them, and a restore has something to bring back.
    for (std::size_t i = 0; i < kCount; ++i)
        m_simulator.SetSettingsAwayFromFactory(i);
    // Waits for model and firmware as well as for the full count, so the backups start on mirrors
    // that already show what SetUp gave the controllers. Minor version 25 comes from there.
    ASSERT_TRUE(FramesUntil([&] {
        if (List().GetCount() != kCount)
            return false;
        for (std::size_t i = 0; i < kCount; ++i)
            if (List().GetVessa(static_cast<std::uint32_t>(i))->GetModel() != kModels[i].model ||
                List().GetVessa(static_cast<std::uint32_t>(i))->GetVersionFirmware().GetMinor() != 25)
                return false;
        return AllInState(0);
    }));

    // Backup: state 1 with its dots, then the files.
    m_simulator.ClearReceived();
    // The second argument is a mask of the parts to save. Bit 1 stands for the settings; the tests
    // below use 2 for the show control, 4 for cuelists or the console, and 16 for the patch.
    for (std::size_t i = 0; i < kCount; ++i)
        List().GetVessa(static_cast<std::uint32_t>(i))->BackupToFile((m_folder / (std::string(kModels[i].name) + ".xml")).string(), 1);
    // All states are still 0 right after the orders, so the idle check alone could pass before a
    // backup began. The files show that the backups really ran.
    ASSERT_TRUE(FramesUntil([&] {
        for (std::size_t i = 0; i < kCount; ++i)
            if (!fs::exists(m_folder / (std::string(kModels[i].name) + ".xml")))
                return false;
        return AllInState(0);
    }));
    std::vector<std::vector<std::pair<std::uint16_t, int>>> asked(kCount);
    std::vector<std::map<std::pair<std::uint16_t, int>, std::vector<std::uint8_t>>> before(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kModels[i].name);
        EXPECT_TRUE(SawText(i, "1:.")) << "the dots of a backup";
        EXPECT_TRUE(SawText(i, "1:..")) << "the dots of a backup";
        // The received messages were cleared just before the backup, so this is what was requested
        // since then. The comparison follows those requests instead of a fixed list of settings.
        asked[i] = Asked(i);
        // A Pindle2 is asked for the sACN and KiNet settings of ports A and
        // B, but its configuration keeps and writes port A alone.
        if (kModels[i].model == 9)
            std::erase_if(asked[i], [](const std::pair<std::uint16_t, int>& key) {
                // Entry 1 is port B. Entry 0, port A, stays in the comparison.
                return (key.first == 240 || key.first == 277 || key.first == 283) && key.second == 1;
            });
        before[i] = Settings(i, asked[i]);
        // The later comparison loops over this map and would pass on an empty one, so a minimum
        // number of settings is demanded here.
        EXPECT_GE(before[i].size(), 10u);
    }

    // The controllers forget everything; the restores give it back.
    for (std::size_t i = 0; i < kCount; ++i)
        m_simulator.ResetSettings(i);
    // Drops the texts of the backup, so that the waits and checks below see what the restores
    // show.
    m_seen.clear();
    for (std::size_t i = 0; i < kCount; ++i) {
        // Proves that the reset changed at least one of the saved settings. Without that, equal
        // values after the restore would say nothing about the restore.
        ASSERT_NE(Settings(i, asked[i]), before[i]) << kModels[i].name;
        List().GetVessa(static_cast<std::uint32_t>(i))->RestoreFromFile(
            (m_folder / (std::string(kModels[i].name) + ".xml")).string(), 1);
    }
    // Idle alone is not enough, because the mirrors are also idle before their restore begins. One
    // of the two percentages has to have been seen first; the loop below then insists on 100%.
    ASSERT_TRUE(FramesUntil([&] {
        for (std::size_t i = 0; i < kCount; ++i)
            if (!SawText(i, "2:0%") && !SawText(i, "2:100%"))
                return false;
        return AllInState(0);
    }));
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kModels[i].name);
        EXPECT_TRUE(SawText(i, "2:100%"));
        // Uses the same list of settings as before the reset, so every key of the earlier map is
        // present and at() finds it.
        const auto after = Settings(i, asked[i]);
        for (const auto& [key, value] : before[i])
            EXPECT_EQ(after.at(key), value) << "setting " << key.first << "[" << key.second << "]";
    }

    // Defaults: the factory values of the models that have a list of them.
    m_simulator.ClearReceived();
    for (std::size_t i = 0; i < kCount; ++i)
        List().GetVessa(static_cast<std::uint32_t>(i))->ApplyDefaults();
    ASSERT_TRUE(FramesUntil([&] {
        // Models 0, 2 and 3 are not waited for, as no progress to 100% is expected of them; they
        // still have to be idle at the end.
        for (std::size_t i = 0; i < kCount; ++i)
            if (!SawText(i, "7:100%") && kModels[i].model != 0 && kModels[i].model != 2 && kModels[i].model != 3)
                return false;
        return AllInState(0);
    }));
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kModels[i].name);
        const std::int32_t model = kModels[i].model;
        if (model == 0 || model == 2 || model == 3)
            continue;
        std::size_t sets = 0;
        // Goes through the commands received since the last clearing, so settings the defaults
        // never touched are not examined.
        for (std::uint16_t command : m_simulator.GetCommands(i)) {
            const simsettings::SSetting* setting = simsettings::BySet(command);
            if (!setting)
                continue;
            ++sets;
            // A command number does not tell which entry its message wrote, so all entries of the
            // setting are looked at. One that still holds its changed value counts as not written;
            // any other has to hold the factory value for this model.
            for (int entry = 0; entry < simsettings::EntryCount(*setting); ++entry) {
                const auto value = m_simulator.GetSetting(i, setting->get, entry);
                if (value != simsettings::AwayFromFactory(*setting, entry, model)) {
                    EXPECT_EQ(value, simsettings::Factory(*setting, entry, model))
                        << "setting " << setting->get << "[" << entry << "]";
                }
            }
        }
        // Guards against a run in which few or no set messages arrived and the loop above had next
        // to nothing to compare.
        EXPECT_GE(sets, 20u);
    }
}

namespace {

// Three action lists as a file from the desk would give them back: a
// panel's list (type, colour and the trigger's flank), a disabled MIDI list
// and a timecode list, their actions holding none to two tasks.
simshow::SShowControl OwnShowControl()
{
    simshow::SShowControl showControl;
    showControl.routeDmx = true;
    showControl.dmxAddress = 100;
    for (const char* source : {"Plinthe", "Midi", "Timecode"}) {
        simshow::SActionList list;
        list.source = source;
        list.enabled = std::string(source) != "Midi";
        // Action a gets a tasks, so a list has 0 + 1 + 2 = 3 tasks on three actions. The three
        // lists together hold nine actions, a number the protocol 0.3.0 test counts on.
        for (int a = 0; a < 3; ++a) {
            simshow::SAction action;
            action.label = std::string(source) + " " + std::to_string(a);
            action.triggerFlank = "Down";
            if (list.source == "Plinthe") {
                // A panel's file keeps only the trigger's flank.
                action.type = "Button";
                action.colour = {10, 20, static_cast<std::uint8_t>(30 + a)};
            } else {
                // The other two sources carry type and value of the trigger instead, with the
                // values 60, 61 and 62, and leave type and colour as they are by default.
                action.triggerType = "Note";
                action.triggerValue = std::to_string(60 + a);
            }
            for (int t = 0; t < a; ++t)
                action.tasks.push_back(simshow::STask{{"Cuelist", "Go", "Set", "Int", std::to_string(t), "-", ""}});
            list.actions.push_back(action);
        }
        showControl.lists.push_back(list);
    }
    return showControl;
}

// The lists, actions and tasks of two show controls are the same.
void ExpectSameLists(const simshow::SShowControl& got, const simshow::SShowControl& wanted)
{
    // The sizes have to agree before the lists are indexed. A failed ASSERT leaves only this
    // function; the calling test goes on.
    ASSERT_EQ(got.lists.size(), wanted.lists.size());
    for (std::size_t l = 0; l < wanted.lists.size(); ++l)
        EXPECT_TRUE(got.lists[l] == wanted.lists[l]) << "list " << l;
}

} // namespace

// A Vandro's or a Keltor's own show as a file from the desk would give it
// back: cuelists released at position 0, streams of 8 bytes only in the
// cuelist's targets, 16 to a section.
simshow::SShow OwnShow(std::uint8_t seed)
{
    // The same seed gives the same show, so a test can build it once to send and again to compare.
    // Different seeds keep two controllers' shows apart: with seed 42 the first bytes of the
    // fixtures are 42, 52 and 62.
    simshow::SShow show;
    for (std::uint8_t f = 0; f < 3; ++f) {
        // The record starts as 66 zero bytes, so the short texts copied in from byte 2 and at byte
        // 34 are followed by zeros.
        std::vector<std::uint8_t> fixture(66, 0);
        fixture[0] = static_cast<std::uint8_t>(seed + 10 * f);
        fixture[1] = 1;
        std::string personality = "Par " + std::to_string(f);
        std::copy(personality.begin(), personality.end(), fixture.begin() + 2);
        fixture[34] = static_cast<std::uint8_t>('A' + f);
        show.patch.push_back(fixture);
    }
    for (std::uint8_t l = 0; l < 2; ++l) {
        simshow::SCuelist cuelist;
        cuelist.record.assign(75, 0);
        const std::string label = "List " + std::to_string(l + 1);
        std::copy(label.begin(), label.end(), cuelist.record.begin());
        const std::string state = "Released";
        std::copy(state.begin(), state.end(), cuelist.record.begin() + 32);
        cuelist.record[64] = l;
        cuelist.record[66] = static_cast<std::uint8_t>(seed + l);
        // The number of cues, low byte first with the high byte at 68 left zero. It has to match
        // the two cues the loop below adds.
        cuelist.record[67] = 2;
        // The targets are a bit mask that starts here, with bit n for stream n + 1. 0x03 in byte
        // 71 sets bits 0 and 1, streams 1 and 2; bit 0 of byte 73 is bit 16 of the mask, stream
        // 17.
        cuelist.record[71] = 0x03;
        cuelist.record[73] = 0x01; // streams 1, 2 and 17
        for (std::uint8_t c = 0; c < 2; ++c) {
            simshow::SCue cue;
            cue.record.assign(78, 0);
            cue.record[0] = static_cast<std::uint8_t>('a' + c);
            const float fade = 0.5f + c, hold = 2.0f;
            // The times lie in the record as raw four-byte floats, fade at 32 and hold at 36. The
            // two cues fade in 0.5 and 1.5 seconds.
            std::memcpy(cue.record.data() + 32, &fade, 4);
            std::memcpy(cue.record.data() + 36, &hold, 4);
            // Two sections of 16 streams each, which has to agree with the sections built below.
            cue.record[40] = 2;
            cue.record[41] = 16;
            std::copy_n("Wave", 4, cue.record.begin() + 42);
            cue.record[74] = static_cast<std::uint8_t>(seed);
            for (std::size_t k = 0; k < 2; ++k) {
                // One byte for the number of streams, then 16 streams of 8 bytes: 129 bytes. The
                // stream at place p, counted from 0, begins at byte 1 + 8 * p.
                cue.sections[k].assign(1 + 16 * 8, 0);
                cue.sections[k][0] = 16;
                // Stream 1 (and 17) full, stream 2 enabled only.
                for (std::size_t b = 0; b < 7; ++b)
                    cue.sections[k][1 + b] = static_cast<std::uint8_t>(seed + b + c + k);
                // The last byte of the first stream, which fills bytes 1 to 8, is its enabled
                // flag. In section 0 this is stream 1, in section 1 stream 17.
                cue.sections[k][8] = 1;
                // Byte 16 ends the second stream, bytes 9 to 16. In section 0 that is stream 2, a
                // target of the cuelist. In section 1 it would be stream 18, which is no target,
                // so its bytes stay zero.
                if (k == 0)
                    cue.sections[k][16] = 1;
            }
            cuelist.cues.push_back(cue);
        }
        show.cuelists.push_back(cuelist);
    }
    return show;
}

TEST_F(VessaBackupOverTheEngine, AVandrosAndAKeltorsOwnPatchCuelistsAndShowControlComeBackAsTheyWere)
{
    // Positions in kModels, which for the Vandro and the Keltor happen to equal their model
    // numbers.
    const std::size_t kOwn[] = {2, 3};
    for (std::size_t i : kOwn) {
        // Seeds 42 and 43: data restored to the wrong one of the two controllers would show up as
        // a difference.
        m_simulator.SetShow(i, OwnShow(static_cast<std::uint8_t>(40 + i)));
        m_simulator.SetShowControl(i, OwnShowControl());
    }
    ASSERT_TRUE(FramesUntil([&] { return List().GetCount() == kCount && AllInState(0); }));
    constexpr std::int32_t kPatchAndCuelists = 2 | 4 | 16;
    for (std::size_t i : kOwn)
        List().GetVessa(static_cast<std::uint32_t>(i))->BackupToFile(
            (m_folder / (std::string(kModels[i].name) + "-show.xml")).string(), kPatchAndCuelists);
    ASSERT_TRUE(FramesUntil([&] {
        for (std::size_t i : kOwn)
            if (!fs::exists(m_folder / (std::string(kModels[i].name) + "-show.xml")))
                return false;
        return AllInState(0);
    }));
    for (std::size_t i : kOwn) {
        const fs::path file = m_folder / (std::string(kModels[i].name) + "-show.xml");
        // The saved file has to be well-formed XML by the judgement of an outside parser, so
        // xmllint must be installed where this test runs.
        EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "' 2>&1")) << file;
        // Emptied before the restore is ordered, so that whatever the simulator holds afterwards
        // came out of the file.
        m_simulator.SetShow(i, simshow::SShow{});
        m_simulator.SetShowControl(i, simshow::SShowControl{});
        List().GetVessa(static_cast<std::uint32_t>(i))->RestoreFromFile(file.string(), kPatchAndCuelists);
    }
    ASSERT_TRUE(FramesUntil([&] {
        for (std::size_t i : kOwn)
            if (!SawText(i, "2:100%"))
                return false;
        return AllInState(0);
    }));
    for (std::size_t i : kOwn) {
        SCOPED_TRACE(kModels[i].name);
        const simshow::SShow wanted = OwnShow(static_cast<std::uint8_t>(40 + i));
        const simshow::SShow got = m_simulator.GetShow(i);
        ExpectSameLists(m_simulator.GetShowControl(i), OwnShowControl());
        EXPECT_EQ(got.patch, wanted.patch);
        // The counts are asserted at both levels, cuelists and cues, because the loops index what
        // came back by the size of what was wanted.
        ASSERT_EQ(got.cuelists.size(), wanted.cuelists.size());
        for (std::size_t l = 0; l < wanted.cuelists.size(); ++l) {
            EXPECT_EQ(got.cuelists[l].record, wanted.cuelists[l].record) << "cuelist " << l;
            ASSERT_EQ(got.cuelists[l].cues.size(), wanted.cuelists[l].cues.size());
            for (std::size_t c = 0; c < wanted.cuelists[l].cues.size(); ++c) {
                EXPECT_EQ(got.cuelists[l].cues[c].record, wanted.cuelists[l].cues[c].record) << l << "." << c;
                EXPECT_EQ(got.cuelists[l].cues[c].sections, wanted.cuelists[l].cues[c].sections) << l << "." << c;
            }
        }
    }
}

namespace {

// A Brendix1's console with data in three cues and one group.
simshow::SConsole OwnConsole()
{
    simshow::SConsole console;
    // The two routes get opposite values, so a mix-up between them would be noticed.
    console.routeArtnet = true;
    console.routeDmx = false;
    // The first, an inner and the last of the 256 cues; the others keep their default contents and
    // have to come back that way too.
    for (std::size_t i : {0u, 17u, 255u}) {
        simshow::SConsoleCue& cue = console.cues[i];
        cue.label = "Cue " + std::to_string(i);
        const float fade = 1.5f, hold = 2.0f;
        std::memcpy(cue.fade.data(), &fade, 4);
        std::memcpy(cue.hold.data(), &hold, 4);
        // The modulo keeps the link within the 256 cues: cue 17 links to 18, and cue 255 to 0.
        cue.linkForward = static_cast<std::int32_t>((i + 1) % 256);
        // Fills every third channel, leaving gaps that have to stay zero. The sum is cut to a
        // byte: channel 3 of cue 255 gets 258 - 256 = 2.
        for (std::size_t c = 0; c < cue.channels.size(); c += 3)
            cue.channels[c] = static_cast<std::uint8_t>(c + i);
    }
    console.groups[11].label = "Back";
    console.groups[11].members[100] = 9;
    return console;
}

void ExpectSameConsole(const simshow::SConsole& got, const simshow::SConsole& wanted)
{
    EXPECT_EQ(got.routeDmx, wanted.routeDmx);
    EXPECT_EQ(got.routeArtnet, wanted.routeArtnet);
    // One expectation per cue and group, so that a failure names the one that differs.
    for (std::size_t i = 0; i < wanted.cues.size(); ++i)
        EXPECT_TRUE(got.cues[i] == wanted.cues[i]) << "cue " << i;
    for (std::size_t j = 0; j < wanted.groups.size(); ++j)
        EXPECT_TRUE(got.groups[j] == wanted.groups[j]) << "group " << j;
}

} // namespace

TEST_F(VessaBackupOverTheEngine, ABrendixOnesOwnConsoleComesBackAsItWas)
{
    const simshow::SConsole console = OwnConsole();
    m_simulator.SetConsole(0, console);
    ASSERT_TRUE(FramesUntil([&] { return List().GetCount() == kCount && AllInState(0); }));
    const fs::path file = m_folder / "console.xml";
    // The same bit that selects the cuelists of a Vandro or a Keltor selects the console of a
    // Brendix1.
    constexpr std::int32_t kConsole = 4;
    List().GetVessa(0)->BackupToFile(file.string(), kConsole);
    ASSERT_TRUE(FramesUntil([&] { return fs::exists(file) && AllInState(0); }));
    EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "' 2>&1"));
    m_simulator.SetConsole(0, simshow::SConsole{});
    List().GetVessa(0)->RestoreFromFile(file.string(), kConsole);
    ASSERT_TRUE(FramesUntil([&] { return SawText(0, "2:100%") && AllInState(0); }));
    ExpectSameConsole(m_simulator.GetConsole(0), console);
    // From protocol 0.4.0 every cue went as one block.
    EXPECT_EQ(m_simulator.CountRequests(0, 233), 256u);
}


TEST_F(VessaBackupOverTheEngine, OwnShowControlComesBackAndDefaultsGiveTheHorvaneItsTemplate)
{
    const simshow::SShowControl showControl = OwnShowControl();
    // The Brendix1 (protocol 0.6.0: counts) and the Tessor both keep it.
    const std::size_t kBrendix = 0, kTessor = 4, kHorvane = 6;
    for (std::size_t i : {kBrendix, kTessor}) {
        simshow::SShowControl own = showControl;
        // The Tessor's expected DMX route and address are false and 0, so it starts out with those
        // values; its action lists are the same as the Brendix1's.
        if (i != kBrendix)
            own.routeDmx = false, own.dmxAddress = 0;
        m_simulator.SetShowControl(i, own);
    }
    ASSERT_TRUE(FramesUntil([&] { return List().GetCount() == kCount && AllInState(0); }));
    constexpr std::int32_t kShowControl = 2;
    for (std::size_t i : {kBrendix, kTessor})
        List().GetVessa(static_cast<std::uint32_t>(i))->BackupToFile(
            (m_folder / (std::to_string(i) + "-sc.xml")).string(), kShowControl);
    ASSERT_TRUE(FramesUntil([&] {
        // The names follow from the positions used above: 0 for the Brendix1 and 4 for the Tessor.
        return fs::exists(m_folder / "0-sc.xml") && fs::exists(m_folder / "4-sc.xml") && AllInState(0);
    }));
    for (std::size_t i : {kBrendix, kTessor}) {
        const fs::path file = m_folder / (std::to_string(i) + "-sc.xml");
        EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "' 2>&1")) << file;
        m_simulator.SetShowControl(i, simshow::SShowControl{});
        List().GetVessa(static_cast<std::uint32_t>(i))->RestoreFromFile(file.string(), kShowControl);
    }
    ASSERT_TRUE(FramesUntil([&] { return SawText(kBrendix, "2:100%") && SawText(kTessor, "2:100%") && AllInState(0); }));
    for (std::size_t i : {kBrendix, kTessor}) {
        SCOPED_TRACE(kModels[i].name);
        const simshow::SShowControl back = m_simulator.GetShowControl(i);
        EXPECT_EQ(back.routeDmx, i == kBrendix);
        EXPECT_EQ(back.dmxAddress, i == kBrendix ? 100u : 0u);
        ExpectSameLists(back, showControl);
    }

    // Defaults: the Horvane's show control is cleared and gets its template.
    m_simulator.SetShowControl(kHorvane, showControl);
    // The Horvane was just given three lists, so finding none afterwards shows that the defaults
    // cleared them and did not merely add the template.
    List().GetVessa(static_cast<std::uint32_t>(kHorvane))->ApplyDefaults();
    ASSERT_TRUE(FramesUntil([&] { return SawText(kHorvane, "7:100%") && AllInState(0); }));
    const simshow::SShowControl horvane = m_simulator.GetShowControl(kHorvane);
    EXPECT_TRUE(horvane.lists.empty());
    EXPECT_EQ(horvane.templates, std::vector<std::string>{"Buttons -> timecode"});
}

TEST_F(VessaBackupOverTheEngine, ACancelledBackupWritesNoFile)
{
    ASSERT_TRUE(FramesUntil([&] { return List().GetCount() == kCount; }));
    const fs::path path = m_folder / "cancelled.xml";
    CPrxVessa& tessor = *List().GetVessa(4);
    tessor.BackupToFile(path.string(), 1);
    // The cancel has to meet a backup that is under way, so the test waits for state 1 first.
    ASSERT_TRUE(FramesUntil([&] { return tessor.GetState() == 1; }));
    tessor.CancelTransfer();
    ASSERT_TRUE(FramesUntil([&] { return tessor.GetState() == 0; }));
    // Uncancelled, the file would be written a second after the last answer.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    // The result is of no interest. The frames keep running past the second after which a file
    // would be written, so a late write has its chance to happen.
    FramesUntil([&] { return std::chrono::steady_clock::now() > end; });
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(tessor.GetState(), 0);
}

TEST_F(VessaBackupOverTheEngine, RestoresOfFilesWithoutAConfigurationSendNothing)
{
    // Three kinds of useless input are tried: this file breaks off with elements still open, the
    // next one is well-formed but has another root element, and missing.xml is never created.
    std::ofstream(m_folder / "garbage.xml") << "<vessa><settings><label>x</label>";
    std::ofstream(m_folder / "other.xml") << "<?xml version=\"1.0\"?><show><settings><label>x</label></settings></show>";
    ASSERT_TRUE(FramesUntil([&] { return List().GetCount() == kCount && List().GetVessa(4)->GetModel() == 6; }));
    CPrxVessa& tessor = *List().GetVessa(4);
    for (const char* name : {"missing.xml", "garbage.xml", "other.xml"}) {
        SCOPED_TRACE(name);
        m_simulator.ClearReceived();
        m_seen.clear();
        // A mask of -1 has all bits set, so the refusal cannot come from a part that was not asked
        // for.
        tessor.RestoreFromFile((m_folder / name).string(), -1);
        ASSERT_TRUE(FramesUntil([&] { return tessor.GetStatusText() == "Restore refused"; }));
        EXPECT_EQ(tessor.GetState(), 0);
        // With start position 0, rfind() can only match at the very beginning, so this tests for
        // texts noted in state 2.
        for (const std::string& text : m_seen[4])
            EXPECT_NE(text.rfind("2:", 0), 0u) << "no restore began: " << text;
        // Leaves a message that might still be on its way 300 milliseconds to reach the simulator
        // before the commands are checked.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        FramesUntil([&] { return std::chrono::steady_clock::now() > end; });
        // Requests that read something may still arrive; only commands that set a setting are
        // forbidden here.
        for (std::uint16_t command : m_simulator.GetCommands(4))
            EXPECT_EQ(simsettings::BySet(command), nullptr) << "set message " << command << " reached the controller";
        EXPECT_EQ(m_log.Find("Vessa", "Restore of \"" + (m_folder / name).string() + "\" refused").size(), 1u);
        // The status text stays until something else is shown: clear it.
        tessor.BackupToFile((m_folder / "between.xml").string(), 1);
        // State 1 has to be seen before state 0 is waited for, as the mirror is also idle before
        // the backup starts.
        ASSERT_TRUE(FramesUntil([&] { return tessor.GetState() == 1; }));
        ASSERT_TRUE(FramesUntil([&] { return tessor.GetState() == 0; }));
    }
}

TEST_F(VessaBackupOverTheEngine, ARefreshListsTheFileABackupWrote)
{
    proxytest::NotifyLists(*m_hub, {EObjectType::BackupManager});
    const fs::path folder = m_folder / "common" / "Backups";
    ASSERT_EQ(Backups().GetFolder(), folder.string());
    // The test does not create the folder itself, so it waits until it is there before a backup is
    // written into it.
    ASSERT_TRUE(FramesUntil([&] {
        return List().GetCount() == kCount && List().GetVessa(4)->GetModel() == 6 &&
               List().GetVessa(4)->GetVersionFirmware().GetMinor() == 25 && fs::is_directory(folder);
    }));
    EXPECT_EQ(Backups().GetCount(), 0u);

    CPrxVessa& tessor = *List().GetVessa(4);
    const fs::path path = folder / "Stage Left.xml";
    tessor.BackupToFile(path.string(), 1);
    ASSERT_TRUE(FramesUntil([&] { return tessor.GetState() == 1; }));
    ASSERT_TRUE(FramesUntil([&] { return tessor.GetState() == 0 && fs::exists(path); }));
    // A new file is listed only once the folder is read again.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    FramesUntil([&] { return std::chrono::steady_clock::now() > end; });
    // The file exists by now, and the list still does not show it.
    EXPECT_EQ(Backups().GetCount(), 0u);

    Backups().Refresh();
    ASSERT_TRUE(FramesUntil([&] {
        // The name is given in capitals on purpose: the lookup has to find "Stage Left.xml"
        // regardless of case.
        const CPrxBackup* backup = Backups().FindByFileName("STAGE LEFT.XML");
        // The pointer is tested before it is used, because the refresh may take some frames and
        // the lookup gives null until then. Version 1.25.0 is the firmware set in SetUp.
        return Backups().GetCount() == 1 && backup && backup->GetModel() == 6 && backup->GetSize() > 0 &&
               backup->GetVersion() == CVersionNumber(1, 25, 0);
    }));
    const CPrxBackup& backup = *Backups().GetBackup(0);
    EXPECT_EQ(backup.GetLabel(), "Stage Left.xml");
    EXPECT_EQ(backup.GetSize(), fs::file_size(path));
    EXPECT_EQ(m_log.Find("BackupManager", "1 files loaded").size(), 1u);
}

namespace {

// The eight controllers again, the Brendix1 announcing protocol 0.3.0:
// its console then travels field by field and in sections, its action
// lists and actions are appended one by one.
class VessaBackupOverTheEngineAtProtocol030 : public VessaBackupOverTheEngine
{
protected:
    // Runs before SetUp, which copies the value into the simulated Brendix1 and so makes it
    // announce 0.3.0.
    VessaBackupOverTheEngineAtProtocol030() { m_brendixProtocolMinor = 3; }
};

} // namespace

TEST_F(VessaBackupOverTheEngineAtProtocol030, ABrendixOnesShowControlAndConsoleComeBackAsTheyWere)
{
    const simshow::SConsole console = OwnConsole();
    const simshow::SShowControl showControl = OwnShowControl();
    m_simulator.SetConsole(0, console);
    m_simulator.SetShowControl(0, showControl);
    // Also waits for the protocol version, since the messages counted below depend on it.
    ASSERT_TRUE(FramesUntil([&] {
        return List().GetCount() == kCount && AllInState(0) && List().GetVessa(0)->GetModel() == 0 &&
               List().GetVessa(0)->GetVersionProtocol() == CVersionNumber(0, 3, 0);
    }));
    const fs::path file = m_folder / "brendix-030.xml";
    constexpr std::int32_t kShowControlAndConsole = 2 | 4;
    m_simulator.ClearReceived();
    List().GetVessa(0)->BackupToFile(file.string(), kShowControlAndConsole);
    // At six questions for each of the 256 cues, the console alone takes 1536 requests, so the
    // wait gets 60 seconds instead of 30.
    ASSERT_TRUE(FramesUntil([&] { return fs::exists(file) && AllInState(0); }, 60));
    EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "' 2>&1"));
    // Six questions a cue, never its block.
    EXPECT_EQ(m_simulator.CountRequests(0, 112), 256u);
    EXPECT_EQ(m_simulator.CountRequests(0, 232), 0u);

    m_simulator.SetConsole(0, simshow::SConsole{});
    m_simulator.SetShowControl(0, simshow::SShowControl{});
    // Cleared again, so that the counts at the end belong to the restore and not to the backup.
    m_simulator.ClearReceived();
    List().GetVessa(0)->RestoreFromFile(file.string(), kShowControlAndConsole);
    ASSERT_TRUE(FramesUntil([&] { return SawText(0, "2:100%") && AllInState(0); }, 60));
    ExpectSameConsole(m_simulator.GetConsole(0), console);
    const simshow::SShowControl back = m_simulator.GetShowControl(0);
    EXPECT_EQ(back.routeDmx, showControl.routeDmx);
    EXPECT_EQ(back.routeArtnet, showControl.routeArtnet);
    EXPECT_EQ(back.dmxAddress, showControl.dmxAddress);
    ExpectSameLists(back, showControl);
    // Below 0.4.0 no block and below 0.6.0 no count was set: nine actions appended.
    EXPECT_EQ(m_simulator.CountRequests(0, 233), 0u);
    EXPECT_EQ(m_simulator.CountRequests(0, 238), 0u);
    // Three lists of three actions from OwnShowControl() make the nine.
    EXPECT_EQ(m_simulator.CountRequests(0, 78), 9u);
    EXPECT_EQ(m_simulator.CountRequests(0, 113), 256u);
}

namespace {

using SForced = CControllerSimulator::SForcedAnswer;

std::vector<std::uint8_t> CuelistRecord(std::uint16_t cues)
{
    std::vector<std::uint8_t> record(75, 0);
    std::copy_n("Hostile", 7, record.begin());
    // The count of cues is split low byte first: 3 becomes 3 and 0, and 0xFFFF fills both bytes.
    record[67] = static_cast<std::uint8_t>(cues & 0xFF);
    record[68] = static_cast<std::uint8_t>(cues >> 8);
    return record;
}

// A cue of two sections of 16 streams.
std::vector<std::uint8_t> CueRecord()
{
    std::vector<std::uint8_t> record(78, 0);
    std::copy_n("Hostile", 7, record.begin());
    record[40] = 2;
    record[41] = 16;
    return record;
}

// Peak resident memory of this process since the last reset, in MiB.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMemoryMiB()
{
    // The kernel gives the peak in kB on a line of its own. "VmHWM: 204800 kB" loses its first six
    // characters, stod() skips the blanks and stops before the unit, and 204800 / 1024 gives 200
    // MiB. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

} // namespace

// Controllers that answer counts no configuration can hold: each count is
// held to what the 16-bit index reaches, with its log line, and a download
// that would ask more than 200,000 follow-up requests stops with "Backup
// failed" and one line. The desk stays whole and the same controller's next
// backup is written as usual.
TEST_F(VessaBackupOverTheEngine, HostileCountsFromTheControllersAreHeldAndStopTheirBackups)
{
    struct SCase
    {
        const char* name;
        std::size_t controller;
        std::int32_t mask;
        // Pairs of a get command and the answer the simulator is made to give to it.
        std::vector<std::pair<std::uint16_t, SForced>> answers;
        std::vector<std::string> held; // the log lines, up to the count held
        // Whether the backup is expected to stop at the request limit and write no file. Otherwise
        // the file has to be written despite the odd answers.
        bool stops;
    };
    // A held count need not stop a backup. 65,535 patch requests stay below 200,000 and the file
    // is written, while 65,535 cuelists of 65,535 cues pass the limit within a few cuelists. The
    // last two cases claim more than they carry: 255 streams would need 2040 bytes where 8 follow
    // the count, and a block of 60 bytes announces 65,535 channels. Both backups still end with a
    // file.
    const std::vector<SCase> cases = {
        {"show-control and action counts 0xFFFFFFFF", 4, 2,
         {{70, {simcodec::Little32(0xFFFFFFFFu)}}, {77, {simcodec::Little32(0xFFFFFFFFu)}}},
         {"The show-control count 4294967295 of Tessor at 127.0.0.16 is held to 65535",
          "The action count 4294967295 of Tessor at 127.0.0.16 is held to 65535"},
         true},
        {"actions of 65,536 tasks", 0, 2,
         {{70, {simcodec::Little32(1)}}, {77, {simcodec::Little32(2)}}, {82, {simcodec::Little32(65536)}}},
         {"The task count 65536 of Brendix1 at 127.0.0.10 is held to 65535"}, true},
        {"a patch count of ten million", 2, 16, {{208, {simcodec::Little32(10000000)}}},
         {"The patch count 10000000 of Vandro at 127.0.0.12 is held to 65535"}, false},
        {"65,536 cuelists of 65,535 cues", 3, 4,
         {{211, {simcodec::Little32(65536)}}, {212, {CuelistRecord(0xFFFF)}}},
         {"The cuelist count 65536 of Keltor at 127.0.0.13 is held to 65535"}, true},
        {"a cue section claiming 255 streams carrying one", 2, 4,
         {{211, {simcodec::Little32(2)}},
          {212, {CuelistRecord(3)}},
          {214, {CueRecord()}},
          {123, {{255, 1, 2, 3, 4, 5, 6, 7, 8}}}},
         {}, false},
        {"a console block whose channel count runs past it", 0, 4,
         {{232, {[] {
               std::vector<std::uint8_t> block(60, 0);
               std::copy_n("Cut short", 9, block.begin());
               block[48] = 0xFF, block[49] = 0xFF;
               return block;
           }(),
                  5, 1}}},
         {}, false},
    };
    m_simulator.SetConsole(0, OwnConsole());
    ASSERT_TRUE(FramesUntil([&] { return List().GetCount() == kCount && AllInState(0); }));
    for (const SCase& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        const std::size_t i = hostile.controller;
        CPrxVessa& vessa = *List().GetVessa(static_cast<std::uint32_t>(i));
        for (const auto& [command, answer] : hostile.answers)
            m_simulator.SetForcedAnswer(i, command, answer);
        // Log and texts are cleared for every case, because some controllers appear more than once
        // and the checks below count log lines exactly.
        m_log.Clear();
        m_seen.clear();
        ResetPeakMemory();
        // Read straight after the reset, so it is the memory in use now; the peak read later minus
        // this is what the backup added.
        const double before = PeakMemoryMiB();
        const fs::path file = m_folder / "hostile.xml";
        // All cases share one file name, and the waits below take the file's existence as proof
        // that this backup wrote it.
        fs::remove(file);
        vessa.BackupToFile(file.string(), hostile.mask);
        // A backup stopped at once may be over before a frame shows it running.
        ASSERT_TRUE(FramesUntil([&] {
            return vessa.GetState() == 1 || SawText(i, "0:Backup failed") || fs::exists(file);
        }));
        // The end is idle plus an outcome, either the failure text or the file. Up to 180 seconds
        // are allowed, as a backup just below the limit asks for tens of thousands of answers.
        ASSERT_TRUE(FramesUntil(
            [&] {
                return vessa.GetState() == 0 && (SawText(i, "0:Backup failed") || fs::exists(file));
            },
            180));
        const double grown = PeakMemoryMiB() - before;
        for (const std::string& line : hostile.held)
            EXPECT_EQ(m_log.Find("Vessa", line).size(), 1u) << line;
        const std::string stopped = std::string("Backup of ") + kModels[i].name + " at " +
                                    kModels[i].address + " stopped: more than 200000 requests";
        EXPECT_EQ(m_log.Find("Vessa", stopped).size(), hostile.stops ? 1u : 0u);
        for (const auto& line : m_log.Find("Vessa", stopped))
            EXPECT_EQ(line.level, 1);
        EXPECT_EQ(SawText(i, "0:Backup failed"), hostile.stops);
        EXPECT_EQ(fs::exists(file), !hostile.stops);
        if (fs::exists(file)) {
            // The --huge switch lifts the parser's built-in size limits, which a file with a very
            // large patch might otherwise run into.
            EXPECT_TRUE(RunCommand("xmllint --noout --huge '" + file.string() + "' 2>&1"));
        }
        // 200,000 queued requests kept as whole messages would take 220 MiB alone.
        EXPECT_LT(grown, 128.0) << "MiB the desk grew by";

        // The same controller, honest again, is backed up as usual.
        m_simulator.ClearForcedAnswers(i);
        // Removed once more, so that the file found afterwards can only be the one the ordinary
        // backup wrote.
        fs::remove(file);
        m_log.Clear();
        vessa.BackupToFile(file.string(), hostile.mask);
        ASSERT_TRUE(FramesUntil([&] { return vessa.GetState() == 1; }));
        ASSERT_TRUE(FramesUntil([&] { return vessa.GetState() == 0 && fs::exists(file); }, 60));
        // The stop message begins with these words, so none may appear for the ordinary backup.
        EXPECT_TRUE(m_log.Find("Vessa", "Backup of ").empty());
        EXPECT_NE(vessa.GetStatusText(), "Backup failed");
    }
}
