/*
 * Hands each test one engine, fills its slots from the constructor's choices and keeps the ports,
 * messages and log lines for the test to inspect. A test writes map files under a temporary
 * folder, calls Open, then feeds the loopback and ticks the engine. What came out is read through
 * TakeSent, ShownNames and Logged. The log lines live in one list for the whole process, so only
 * one rig may exist at a time.
 */
#pragma once
// An engine with the program's action manager and a MIDI manager over the
// loopback layer (no MIDI port exists on these machines), ticked by the
// test, for the map library and what its maps do.
#include "../TestEngineParts.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiMap.h"
#include "engine/midi/MidiManagerSlot.h"
#include "linux/MidiLoopback.h"
#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"
#include "utils/system/VersionNumber.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace miditest {

inline std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Joins the parts with bars, so a test compares one string, such as "MidiManager|0 maps loaded|1".
inline void CaptureLog(const std::string& source, const std::string& text, int level)
{
    LogLines().push_back(source + "|" + text + "|" + std::to_string(level));
}

class MidiMapRig
{
public:
    // The controller manager's slot, when given, is made by the function.
    explicit MidiMapRig(std::vector<EPartSlot> programParts = {EPartSlot::ActionManager},
                        std::function<CPartSlot(CEngine&)> controllers = {},
                        std::vector<std::string> ports = {"Pads"})
        : folder("stagorin-midimaps")
    {
        // The ports are added before the engine, so they exist when the MIDI manager is made.
        for (const std::string& port : ports)
            loopback.AddPort(port, true, true);
        engine = std::make_unique<enginetest::TestEngine>(
            [this, programParts, controllers](EPartSlot slot, CEngine& owner) {
                if (slot == EPartSlot::MidiManager)
                    return MakeMidiManagerSlot(owner, loopback);
                // Asked before programParts, so a given function wins for this slot; an empty one
                // falls through to the list.
                if (slot == EPartSlot::VessaManager && controllers)
                    return controllers(owner);
                for (EPartSlot program : programParts)
                    if (program == slot)
                        return enginetest::TestEngine::MakeProgramPart(slot, owner);
                return CPartSlot{};
            },
            false);
        engine->SetProxy(&collector);
        LogLines().clear();
        // The sink is set once the engine stands, so lines logged while building it are not
        // captured.
        SetLogSink(CaptureLog);
    }
    ~MidiMapRig()
    {
        // Unhooked first, so lines logged by the engine's teardown do not reach the shared list.
        SetLogSink(nullptr);
        engine.reset();
    }

    CMidiManager& Manager() { return *engine->GetMidiManager(); }
    CMidiDevice& Device(size_t i) { return *Manager().GetDevice(i); }
    std::filesystem::path Library() const { return folder / "Midimaps"; }
    std::filesystem::path Source() const { return folder / "resources"; }

    void Write(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Open(const std::string& source)
    {
        // The version is the same at each call, so a second Open acts as a restart of the same
        // program.
        Manager().OpenLibrary(Library().string(), source, CVersionNumber(1, 2, 3));
    }
    std::vector<CMacro> TakeSent()
    {
        engine->DeliverToProxy();
        return collector.TakeMacros();
    }
    std::vector<std::string> ShownNames()
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < Manager().GetMapCount(); ++i)
            names.push_back(Manager().GetMap(i)->GetShownName());
        return names;
    }
    bool Logged(const std::string& line) const
    {
        for (const std::string& seen : LogLines())
            if (seen == line)
                return true;
        return false;
    }

    TemporaryFolder folder;
    CMidiLoopback loopback;
    enginetest::BatchCollector collector;
    // Declared last, so it goes before the loopback and the collector it points to, even if the
    // constructor throws.
    std::unique_ptr<enginetest::TestEngine> engine;
};

} // namespace miditest
