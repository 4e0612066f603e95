/*
 * Builds the slot of each network part: the part is allocated here, and closures stored in the
 * slot initialise, tick, shut down and destroy it. What a part needs from other engine parts
 * (options, universes, actions, clock) is fetched inside the init closure or later, not while the
 * slot is made. The OSC, UDP and touch slots also share a gate follower between init and tick,
 * which carries option changes to the input gate. Art-Net and sACN instead end their sending
 * period in the tick. The closures hold the engine by reference and the part by plain pointer, so
 * neither may go away before their last call.
 */
#include "engine/network/NetworkSlots.h"

#include "engine/Engine.h"
#include "engine/actions/ActionManager.h"
#include "engine/network/ArtNetManager.h"
#include "engine/network/CITPManager.h"
#include "engine/network/KiNetManager.h"
#include "engine/network/OscManager.h"
#include "engine/network/TouchManager.h"
#include "engine/network/UdpManager.h"
#include "engine/network/sAcnManager.h"
#include "engine/options/Options.h"
#include "engine/universes/UniverseManager.h"
#include "utils/system/OperatingSystem.h"

#include <memory>

namespace {

std::shared_ptr<CUniverseSnapshotStore> SnapshotOf(CEngine& engine)
{
    CUniverseManager* universes = engine.GetUniverseManager();
    return universes ? universes->GetSnapshotStore() : nullptr;
}

// The text is empty without options or with the override off; CBaseUdpServer then reports the
// first local address as its own.
std::string BindAddressOf(CEngine& engine)
{
    COptions* options = engine.GetOptionsPart();
    return options && options->GetBindIpOverride() ? options->GetBindIp() : std::string();
}

// Keeps an input's gate as the options say: taken over at initialisation
// and again on the first tick after the options changed it.
class CGateFollower
{
public:
    CGateFollower(CEngine& engine, ENetworkInput input, CInputGate& gate) : m_engine(engine), m_input(input), m_gate(gate) {}

    // Init passes true because m_generation starts at 0: options still at generation 0 would
    // otherwise look already applied, and the gate would never get its first settings. Without
    // options the gate keeps its present state.
    void Follow(bool force)
    {
        const COptions* options = m_engine.GetOptionsPart();
        if (!options || (!force && options->GetInputGateGeneration() == m_generation))
            return;
        // Noted before the settings are applied, so a change arriving in between still differs at
        // the next tick and is applied then.
        m_generation = options->GetInputGateGeneration();
        options->ApplyInputGate(m_input, m_gate);
    }

private:
    CEngine& m_engine;
    ENetworkInput m_input;
    CInputGate& m_gate;
    std::uint32_t m_generation = 0;
};

} // namespace

CPartSlot MakeArtNetSlot(CEngine& engine)
{
    const CNetworkHost& host = engine.GetHost().network;
    auto* part = new CArtNetManager(&engine, host.editionName, host.milliseconds);
    part->SetLocalAddresses(host.localAddresses);
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    slot.init = [part, &engine] {
        CArtNetLinks links;
        // Asked once, at initialisation: if the engine cannot raise triggers then, the link stays
        // empty.
        if (engine.CanRaiseTriggers())
            links.trigger = [&engine](int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                                      int32_t depth) { engine.RaiseTrigger(sourceKind, trigger, value, depth); };
        // A trigger entry without the manager behind it hears everything.
        links.listens = [&engine](int32_t sourceKind) {
            // Looked up at every call, so the answer follows the manager the engine has at that
            // moment.
            CActionManager* actions = engine.GetActionManager();
            return !actions || actions->Listens(sourceKind);
        };
        links.timecode = [&engine](int32_t source, const CTimecode& timecode) {
            engine.InputTimecode(source, timecode);
        };
        links.universes = SnapshotOf(engine);
        links.clock = engine.GetProcessClock();
        std::string bind;
        if (COptions* options = engine.GetOptionsPart(); options && options->GetBindIpOverride())
            bind = options->GetBindIp();
        part->Init(links, bind);
    };
    // The tick comes after the universes published theirs: the period that
    // sends them ends here, with no wake of the server thread.
    part->SetPeriodsEndedByOwner();
    // The part's own tick comes first, so its work is done before OnPeriod may run on this same
    // thread. EndPeriodFromOwner does nothing while the server is not running, and leaves the end
    // to the server thread when the beat does not allow it yet.
    slot.tick = [part](double) {
        part->Tick();
        part->EndPeriodFromOwner();
    };
    // Deletes through the concrete type, whatever types the slot's object and part pointers have.
    // The slot's pointers dangle afterwards, so this may run only once.
    slot.destroy = [part] { delete part; };
    return slot;
}

CPartSlot MakesAcnSlot(CEngine& engine)
{
    const CNetworkHost& host = engine.GetHost().network;
    auto* part = new CsAcnManager(&engine, host.editionName);
    part->SetLocalAddresses(host.localAddresses);
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    slot.init = [part, &engine] { part->Init(SnapshotOf(engine)); };
    // As for Art-Net: the period ends in the tick, after the universes'.
    part->SetPeriodsEndedByOwner();
    // No Tick of its own here: ending the period is all this part does in the engine's tick.
    slot.tick = [part](double) { part->EndPeriodFromOwner(); };
    slot.destroy = [part] { delete part; };
    return slot;
}

CPartSlot MakeOscSlot(CEngine& engine)
{
    const CNetworkHost& host = engine.GetHost().network;
    auto* part = new COscManager(&engine, host.localAddresses, host.milliseconds);
    // Shared, because init and tick are separate closures that must see the same stored
    // generation. The follower refers to the part's own gate, so it must not be used once the part
    // is destroyed.
    auto gate = std::make_shared<CGateFollower>(engine, ENetworkInput::Osc, part->GetInputGate());
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    slot.init = [part, gate, &engine] {
        // The gate takes the options' settings before Init, so the part is never initialised with
        // the gate's default, which is on and open to every sender.
        gate->Follow(true);
        COscLinks links;
        if (engine.CanRaiseTriggers())
            links.trigger = [&engine](int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                                      int32_t depth) { engine.RaiseTrigger(sourceKind, trigger, value, depth); };
        links.options = engine.GetOptionsPart();
        links.clock = engine.GetProcessClock();
        // Without options the port is 0, a value CBaseUdpServer::SetPort ignores.
        const std::uint16_t port = links.options ? links.options->GetOscPort() : 0;
        part->Init(links, port, BindAddressOf(engine));
    };
    slot.tick = [part, gate](double) {
        // Costs one comparison of generations while the options are unchanged; a change reaches
        // the gate before the part's tick runs.
        gate->Follow(false);
        part->Tick();
    };
    // Separate from destroy: the object stays allocated after Release, and pointers to it stay
    // valid until destroy runs.
    slot.shutdown = [part] { part->Release(); };
    slot.destroy = [part] { delete part; };
    return slot;
}

CPartSlot MakeUdpSlot(CEngine& engine)
{
    const CNetworkHost& host = engine.GetHost().network;
    auto* part = new CUdpManager(&engine, host.localAddresses, host.milliseconds);
    // Each input has its own follower and so its own generation: OSC taking over a change does not
    // hide it from UDP.
    auto gate = std::make_shared<CGateFollower>(engine, ENetworkInput::Udp, part->GetInputGate());
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    slot.init = [part, gate, &engine] {
        gate->Follow(true);
        CUdpLinks links;
        if (engine.CanRaiseTriggers())
            links.trigger = [&engine](int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                                      int32_t depth) { engine.RaiseTrigger(sourceKind, trigger, value, depth); };
        links.options = engine.GetOptionsPart();
        links.clock = engine.GetProcessClock();
        const std::uint16_t port = links.options ? links.options->GetUdpPort() : 0;
        part->Init(links, port, BindAddressOf(engine));
    };
    slot.tick = [part, gate](double) {
        gate->Follow(false);
        part->Tick();
    };
    slot.shutdown = [part] { part->Release(); };
    slot.destroy = [part] { delete part; };
    return slot;
}

namespace {

// Fits any part built from the engine alone whose Init takes the universe manager and the bind
// address text. Tick and shutdown are left unset, as nothing is started that would need them.
template <class Part>
CPartSlot MakeIdleSlot(CEngine& engine)
{
    auto* part = new Part(&engine);
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    slot.init = [part, &engine] { part->Init(engine.GetUniverseManager(), BindAddressOf(engine)); };
    slot.destroy = [part] { delete part; };
    return slot;
}

} // namespace

CPartSlot MakeKiNetSlot(CEngine& engine)
{
    return MakeIdleSlot<CKiNetManager>(engine);
}

CPartSlot MakeCITPSlot(CEngine& engine)
{
    return MakeIdleSlot<CCITPManager>(engine);
}

CPartSlot MakeTouchSlot(CEngine& engine)
{
    const CNetworkHost& host = engine.GetHost().network;
    auto* part = new CTouchManager(&engine, {host.editionName, engine.GetHost().files.version, GetOperatingSystemName()},
                                   host.milliseconds);
    part->SetLocalAddresses(host.localAddresses);
    auto gate = std::make_shared<CGateFollower>(engine, ENetworkInput::Touch, part->GetInputGate());
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    slot.init = [part, gate, &engine] {
        gate->Follow(true);
        // The action manager is handed over directly instead of through a trigger link, as the
        // engine has it at initialisation.
        part->Init(engine.GetActionManager(), BindAddressOf(engine));
    };
    slot.tick = [part, gate](double) {
        gate->Follow(false);
        part->Tick();
    };
    slot.shutdown = [part] { part->Release(); };
    slot.destroy = [part] { delete part; };
    return slot;
}
