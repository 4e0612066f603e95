#pragma once
// What the controller mirrors' tests over a running engine share: an
// address from its text, and an engine whose own thread runs the program's
// controller manager with the universe and MIDI managers it talks to and,
// where asked, the firmware library or the backup manager.
#include "../ProxyTestSupport.h"
#include "engine/Engine.h"
#include "utils/net/IpAddress.h"

namespace vessaengine {

inline CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// Asks a controller engine for the backup manager of the host's common folder.
struct SWithBackups
{
};

class CControllerEngine : public proxytest::TestEngine
{
public:
    CControllerEngine() : TestEngine(&MakePart, true) {}
    // With the firmware library, whose folders the host names.
    explicit CControllerEngine(const CEngineHost& host) : TestEngine(&MakePartWithFirmware, true, host) {}
    CControllerEngine(const CEngineHost& host, SWithBackups) : TestEngine(&MakePartWithBackups, true, host) {}

private:
    static CPartSlot MakePart(EPartSlot slot, CEngine& engine)
    {
        switch (slot) {
        case EPartSlot::VessaManager:
        case EPartSlot::UniverseManager:
        case EPartSlot::MidiManager:
            return MakeProgramPart(slot, engine);
        default:
            return {};
        }
    }
    static CPartSlot MakePartWithFirmware(EPartSlot slot, CEngine& engine)
    {
        return slot == EPartSlot::FirmwareLibrary ? MakeProgramPart(slot, engine) : MakePart(slot, engine);
    }
    static CPartSlot MakePartWithBackups(EPartSlot slot, CEngine& engine)
    {
        return slot == EPartSlot::BackupManager ? MakeProgramPart(slot, engine) : MakePart(slot, engine);
    }
};

} // namespace vessaengine
