// libFuzzer entry for the MIDI map files: every input is written as a map
// file of the "User" group and read as the MIDI manager reads the library
// (the labels of its maps), then every map it gives is put on a device as
// choosing it does, which reads the map's action lists with their real
// readers; the device then hears a note and a controller, as from its port.
// Checks:
// - the maps of the file are appended after those there before, each with
//   the file's path and the "User" group.

#include "FuzzSupport.h"

#include "engine/midi/MidiDevice.h"
#include "engine/midi/MidiManager.h"
#include "engine/midi/MidiMap.h"
#include "linux/MidiLoopback.h"

#include <cstdint>
#include <string>

namespace {

CMidiLoopback* g_loopback = nullptr;
std::string g_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    g_loopback = new CMidiLoopback;
    g_loopback->AddPort("Pads", true, true);
    g_path = (fuzz::PrivateFolder() / "map.xml").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteWholeFile(g_path, data, size);
    // A manager of its own each time: the maps of one input never meet the next's.
    CMidiManager manager(nullptr, g_loopback);
    manager.Init();
    fuzz::Check(manager.GetDeviceCount() == CMidiManager::kDeviceCount, "the devices were not made");
    const std::size_t before = manager.GetMapCount();
    manager.LoadMapFile(g_path, true);
    for (std::size_t i = before; i < manager.GetMapCount(); ++i) {
        const CMidiMap* map = manager.GetMap(i);
        fuzz::Check(map && map->GetPath() == g_path && map->IsUser(), "a map of another file or group");
    }
    CMidiDevice* device = manager.GetDevice(0);
    device->SetInput("Pads");
    for (std::size_t i = before; i < manager.GetMapCount(); ++i) {
        manager.GetMap(i)->ApplyTo(*device);
        // Note on 36 and controller 7 on channel 1, as PortMidi delivers them.
        g_loopback->Feed("Pads", {0x007F2490u, 0x004007B0u});
        device->Tick(0.025);
    }
    g_loopback->TakeWritten("Pads");
    device->ClearActionlists();
    manager.Shutdown();
    return 0;
}
