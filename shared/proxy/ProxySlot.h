#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

class CMacro;
class CProxy;
class CSubject;

// The proxies the hub owns, in the order the hub builds them: first those of
// CProxyPersonality, then those of CProxyCue, then those of CProxyStagorin.
// The deletion orders and the routing of incoming macros are lists of these.
enum class EProxySlot : uint8_t
{
    // CProxyPersonality
    PersManager,
    ColourManager,
    GoboManager,
    Options,

    // CProxyCue
    Clipboard,
    FileManager,
    FileBrowser,
    FixtureManager,
    GroupManager,
    CueManager,
    UniverseManager,
    MidiManager,
    UdpManager,
    OscManager,
    ArtNetManager,
    SelectionFixture,
    Programmer,
    DashboardMaster,
    DashboardTempo,
    DashboardSelection,
    DashboardProgrammer,
    DashboardDisplay,
    DashboardFixture,            // grid of object type DashboardFixture
    DashboardGroup,              // grid of object type DashboardGroup
    DashboardPalette,            // grid of object type DashboardPalette
    DashboardFaderBank,          // bank 0
    DashboardButtonBank,         // bank 1
    PlaybackManager,
    ActionManager,
    PaletteManager,
    SelectionGroup,
    SelectionGroupMember,
    SelectionCuelist,
    SelectionCue,
    SelectionCueTarget,
    SelectionPersManufacturer,
    SelectionPersModel,
    SelectionPersMode,
    SelectionPlayback,
    SelectionActionlist,
    SelectionAction,
    SelectionActionTask,
    SelectionPalette,
    TimecodeManager,

    // CProxyStagorin
    Matrix,
    VessaManager,
    FirmwareManager,
    BackupManager,
    AudioInManager,
    PatternManager,
    AstronomicClock,
    DashboardCommand,
    CommandLine,
    Dumper,
    SelectionMatrixMember,
    SelectionLayer,
    SelectionPatternPage,
    SelectionPattern,
};

constexpr size_t kProxySlotCount = static_cast<size_t>(EProxySlot::SelectionPattern) + 1;

// The first slot of each level and the end of the last one.
constexpr EProxySlot kFirstPersonalitySlot = EProxySlot::PersManager;
constexpr EProxySlot kFirstCueSlot = EProxySlot::Clipboard;
constexpr EProxySlot kFirstStagorinSlot = EProxySlot::Matrix;

// One proxy as the hub holds it: the object and the calls the hub makes on
// it. A slot whose object is null is empty and the hub skips it everywhere;
// each call may be left empty as well.
struct CProxySlot
{
    // The proxy as its own class, for the hub's typed accessors.
    void* object = nullptr;
    // The proxy as a subject, when it is one: proxies built later reach the
    // interfaces it implements through it (dynamic_cast) without knowing its
    // class.
    CSubject* subject = nullptr;
    // The proxy's macro handler; empty for a proxy that receives nothing.
    std::function<void(const CMacro&)> handle;
    // Called with the frame period in seconds.
    std::function<void(float seconds)> tick;
    // Deletes the object. The hub owns every proxy, also those built without
    // the hub as their owner.
    std::function<void()> destroy;

    bool IsEmpty() const { return object == nullptr; }
};

// The slot of a proxy built with new: its handler (HandleMacro, or OnMacro
// or Receive for the proxies that name it so) and tick are taken when the class has them,
// and the hub deletes it.
template <typename Proxy>
CProxySlot MakeProxySlot(Proxy* proxy)
{
    CProxySlot slot;
    if (!proxy)
        return slot;
    slot.object = proxy;
    if constexpr (std::is_base_of_v<CSubject, Proxy>)
        slot.subject = proxy;
    if constexpr (requires(Proxy& p, const CMacro& macro) { p.HandleMacro(macro); })
        slot.handle = [proxy](const CMacro& macro) { proxy->HandleMacro(macro); };
    else if constexpr (requires(Proxy& p, const CMacro& macro) { p.OnMacro(macro); })
        slot.handle = [proxy](const CMacro& macro) { proxy->OnMacro(macro); };
    else if constexpr (requires(Proxy& p, const CMacro& macro) { p.Receive(macro); })
        slot.handle = [proxy](const CMacro& macro) { proxy->Receive(macro); };
    if constexpr (requires(Proxy& p, float seconds) { p.Tick(seconds); })
        slot.tick = [proxy](float seconds) { proxy->Tick(seconds); };
    slot.destroy = [proxy] { delete proxy; };
    return slot;
}

// Builds the proxy of a slot for a hub under construction; an empty slot
// when there is none. The hub's levels take one for tests and benchmarks.
using ProxyFactory = std::function<CProxySlot(EProxySlot slot, CProxy& hub)>;
