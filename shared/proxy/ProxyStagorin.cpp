/*
 * Builds and deletes the last level of the hub's proxies and hands incoming macros to their
 * receivers, driven by tables that are fixed at compile time. The maker table is indexed by a
 * slot's distance from the first slot of the level, both when the hub is built and when a single
 * proxy is asked for. The route ranges are expanded into one byte per object type, so that finding
 * a receiver takes a bounds check and one array read. That byte is either a slot number or one of
 * two markers, for the engine's own macros and for types to drop.
 */
#include "proxy/ProxyStagorin.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/astronomic/PrxAstronomicSlot.h"
#include "proxy/audio/PrxAudioInSlot.h"
#include "proxy/commandline/PrxCommandLineSlot.h"
#include "proxy/dashboards/PrxDashboardSlots.h"
#include "proxy/dumper/PrxDumperSlot.h"
#include "proxy/backups/PrxBackupSlot.h"
#include "proxy/firmware/PrxFirmwareSlot.h"
#include "proxy/matrix/PrxMatrixSlots.h"
#include "proxy/patterns/PrxPatternSlots.h"
#include "proxy/vessa/PrxVessaSlot.h"

#include <array>
#include <iterator>

namespace {

using Slot = EProxySlot;

// How each proxy of this level is made, in build order. A subsystem that is
// not part of the program yet has no maker: its slot stays empty.
constexpr CProxySlot (*kMakers[])(CProxy& hub) = {
    MakeMatrixProxySlot,
    MakeVessaManagerProxySlot,
    MakeFirmwareManagerProxySlot,
    MakeBackupManagerProxySlot,
    MakeAudioInManagerProxySlot,
    MakePatternManagerProxySlot,
    MakeAstronomicClockProxySlot,
    MakeDashboardCommandProxySlot,
    MakeCommandLineProxySlot,
    MakeDumperProxySlot,
    MakeSelectionMatrixMemberProxySlot,
    MakeSelectionLayerProxySlot,
    MakeSelectionPatternPageProxySlot,
    MakeSelectionPatternProxySlot,
};
static_assert(std::size(kMakers) == kProxySlotCount - static_cast<size_t>(kFirstStagorinSlot),
              "one maker entry per slot of the level, in slot order");

// Kept apart from the build order because deletion follows its own sequence. The check below
// compares lengths only, so a new slot has to be listed here exactly once by hand.
constexpr Slot kDeleteOrder[] = {
    Slot::SelectionLayer, Slot::SelectionMatrixMember, Slot::SelectionPatternPage, Slot::SelectionPattern,
    Slot::AstronomicClock, Slot::VessaManager, Slot::FirmwareManager, Slot::BackupManager,
    Slot::PatternManager, Slot::Matrix, Slot::AudioInManager, Slot::DashboardCommand,
    Slot::CommandLine, Slot::Dumper,
};
static_assert(std::size(kDeleteOrder) == std::size(kMakers), "every proxy of the level is deleted once");

// ---------------------------------------------------------------------------
// Routing: the receiver of every object type from 0 to the last one in use.
// Types that no proxy mirrors are dropped on this side.
constexpr int32_t kLastObjectType = 167;
// The markers share the byte with slot numbers, so both sit at the top of its range, and the
// assertion stops the build before a growing slot list could reach them.
constexpr uint8_t kDrop = 0xff;
constexpr uint8_t kEngineItself = 0xfe;
static_assert(kProxySlotCount < kEngineItself, "slot numbers stay clear of the two markers");

// One run of object types with the same receiver; both ends are included, so a single type has
// first equal to last.
struct Route
{
    int32_t first;
    int32_t last;
    uint8_t receiver;
};

constexpr uint8_t To(Slot slot)
{
    return static_cast<uint8_t>(slot);
}

// Types in no range, such as 34 and 35, keep the drop marker. Should ranges overlap, the later
// entry wins, because the table is filled in this order. A type above kLastObjectType needs that
// constant raised too, otherwise the fill writes outside the array and the build fails.
constexpr Route kRoutes[] = {
    {0, 2, To(Slot::ColourManager)},
    {3, 4, To(Slot::PersManager)},
    {5, 5, To(Slot::FileBrowser)},
    {6, 18, To(Slot::PersManager)},
    {19, 21, To(Slot::FixtureManager)},
    {22, 33, To(Slot::PersManager)},
    {36, 36, To(Slot::FileManager)},
    {37, 37, To(Slot::FileBrowser)},
    {38, 38, To(Slot::CommandLine)},
    {39, 40, To(Slot::UniverseManager)},
    {41, 43, To(Slot::GroupManager)},
    {46, 56, To(Slot::CueManager)},
    {57, 59, To(Slot::Programmer)},
    {60, 62, To(Slot::PlaybackManager)},
    {63, 63, To(Slot::Options)},
    {64, 66, To(Slot::PlaybackManager)},
    {67, 71, To(Slot::MidiManager)},
    {72, 72, kEngineItself},
    {73, 74, To(Slot::SelectionFixture)},
    {77, 77, To(Slot::AstronomicClock)},
    {93, 94, To(Slot::VessaManager)},
    {95, 96, To(Slot::FirmwareManager)},
    {111, 112, To(Slot::BackupManager)},
    {113, 114, To(Slot::DashboardProgrammer)},
    {115, 115, To(Slot::DashboardDisplay)},
    {116, 116, To(Slot::DashboardMaster)},
    {117, 117, To(Slot::DashboardGroup)},
    {118, 118, To(Slot::DashboardPalette)},
    {119, 119, To(Slot::DashboardSelection)},
    {120, 120, To(Slot::DashboardFixture)},
    {121, 121, To(Slot::DashboardFaderBank)},
    {122, 122, To(Slot::DashboardButtonBank)},
    {123, 123, To(Slot::DashboardFaderBank)},
    {124, 124, To(Slot::DashboardButtonBank)},
    {125, 125, To(Slot::DashboardTempo)},
    {126, 126, To(Slot::DashboardCommand)},
    {128, 133, To(Slot::ActionManager)},
    {134, 136, To(Slot::Matrix)},
    {137, 140, To(Slot::PatternManager)},
    {141, 144, To(Slot::PaletteManager)},
    {145, 145, To(Slot::SelectionPalette)},
    {146, 146, To(Slot::SelectionGroup)},
    {147, 148, To(Slot::CueManager)},
    {149, 149, To(Slot::SelectionPlayback)},
    {150, 150, To(Slot::SelectionLayer)},
    {151, 151, To(Slot::TimecodeManager)},
    {153, 153, To(Slot::SelectionCuelist)},
    {154, 154, To(Slot::SelectionCue)},
    {155, 155, To(Slot::SelectionActionlist)},
    {156, 156, To(Slot::SelectionAction)},
    {157, 157, To(Slot::SelectionActionTask)},
    {158, 158, To(Slot::UdpManager)},
    {159, 159, To(Slot::OscManager)},
    {161, 161, To(Slot::Dumper)},
    {163, 163, To(Slot::ArtNetManager)},
    {167, 167, To(Slot::AudioInManager)},
};

constexpr std::array<uint8_t, kLastObjectType + 1> MakeRouting()
{
    std::array<uint8_t, kLastObjectType + 1> table{};
    // Zero is the slot number of PersManager, so a table left at its zero initialisation would
    // send unrouted types there. Every entry therefore starts as dropped before the ranges are
    // written over it.
    for (uint8_t& receiver : table)
        receiver = kDrop;
    for (const Route& route : kRoutes)
        for (int32_t type = route.first; type <= route.last; ++type)
            table[static_cast<size_t>(type)] = route.receiver;
    return table;
}

constexpr std::array<uint8_t, kLastObjectType + 1> kRouting = MakeRouting();

// The type comes out of a received macro and may be any number, so both bounds are tested before
// it becomes an index; 168 or -1 gives the drop marker.
uint8_t ReceiverOf(int32_t objectType)
{
    if (objectType < 0 || objectType > kLastObjectType)
        return kDrop;
    return kRouting[static_cast<size_t>(objectType)];
}

} // namespace

CProxyStagorin::CProxyStagorin(CEngine* engine)
    : CProxyStagorin(engine, ProxyFactory())
{
}

// The base constructor runs first, so the proxies of the earlier levels are in their slots when
// the makers of this level are called with the hub. The end passed to BuildSlots is one past the
// last slot and names no proxy.
CProxyStagorin::CProxyStagorin(CEngine* engine, const ProxyFactory& makeProxy)
    : CProxyCue(engine, makeProxy)
{
    BuildSlots(kFirstStagorinSlot, static_cast<EProxySlot>(kProxySlotCount), kMakers);
}

// This body runs before the base destructors, so the proxies of this level go while those of the
// earlier levels still exist.
CProxyStagorin::~CProxyStagorin()
{
    DestroySlots(kDeleteOrder);
}

void CProxyStagorin::Receive(const CMacroBatch& batch)
{
    CountReceived();
    for (uint32_t index = 0; index < batch.GetCount(); ++index) {
        const CMacro& macro = batch.At(index);
        const uint8_t receiver = ReceiverOf(macro.GetObjectType());
        // The markers have to be sorted out before the cast below, since neither is a slot number
        // and GetSlot would index past its array. For example, type 135 lies in the range 134 to
        // 136 and reaches the Matrix slot, while type 72 ends here.
        if (receiver == kEngineItself) {
            OnEngineMacro(macro);
            continue;
        }
        if (receiver == kDrop)
            continue;
        const CProxySlot& slot = GetSlot(static_cast<EProxySlot>(receiver));
        // A slot can be filled and still have no handler, and calling an empty std::function
        // throws, so both are tested.
        if (!slot.IsEmpty() && slot.handle)
            slot.handle(macro);
    }
}

void CProxyStagorin::OnEngineMacro(const CMacro& macro)
{
    const char* sound = nullptr;
    switch (macro.GetCommand()) {
    case ECommand::Clear:
        ClearHistory();
        return;
    case ECommand::ccBeepSuccess:
        sound = "success";
        break;
    case ECommand::ccBeepFailure:
        sound = "failure";
        break;
    case ECommand::ccBeepPositive:
        sound = "positive";
        break;
    case ECommand::ccBeepNegative:
        sound = "negative";
        break;
    // Leaving here for any other command also ensures that sound is not null below, where a
    // std::string is made from it.
    default:
        return;
    }
    if (m_playSound)
        m_playSound(sound);
}

CProxySlot CProxyStagorin::MakeProgramProxy(EProxySlot slot, CProxy& hub)
{
    const size_t index = static_cast<size_t>(slot);
    // Slots of the earlier levels are passed down, which also keeps the subtraction below from
    // wrapping around.
    if (index < static_cast<size_t>(kFirstStagorinSlot))
        return CProxyCue::MakeProgramProxy(slot, hub);
    const size_t offset = index - static_cast<size_t>(kFirstStagorinSlot);
    // The bounds come before the read of kMakers, so a value past the last slot gives an empty
    // slot. VessaManager, one after Matrix, has offset 1 and gets the second maker.
    if (index >= static_cast<size_t>(kProxySlotCount) || offset >= std::size(kMakers) || !kMakers[offset])
        return CProxySlot{};
    return kMakers[offset](hub);
}
