/*
 * Builds, ticks and destroys the proxies of the hub's second level. The constructor lets the base
 * class build the first level, then fills this level's slots from the maker table or from the
 * factory it was given. Each frame, Tick drives the few proxies that have work to do over time.
 * The destructor empties the slots in an order of its own, before the base class destroys the
 * level below.
 */
#include "proxy/ProxyCue.h"

#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionSlots.h"
#include "proxy/clipboard/PrxClipboardSlot.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueSlot.h"
#include "proxy/dashboards/PrxDashboardSlots.h"
#include "proxy/files/PrxFileSlots.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSlot.h"
#include "proxy/groups/PrxGroupSlot.h"
#include "proxy/midi/PrxMidiSlot.h"
#include "proxy/network/PrxNetworkSlots.h"
#include "proxy/palettes/PrxPaletteSlot.h"
#include "proxy/personality/PersonalityProxySlots.h"
#include "proxy/playbacks/PrxPlaybackSlot.h"
#include "proxy/programmer/PrxProgrammerSlot.h"
#include "proxy/selection/PrxSelectionFixtureSlot.h"
#include "proxy/selection/PrxSelectionSlots.h"
#include "proxy/selection/PrxSelectionUiSlots.h"
#include "proxy/timecode/PrxTimecodeSlot.h"
#include "proxy/universes/PrxUniverseSlot.h"

#include <iterator>

namespace {

using Slot = EProxySlot;

// How each proxy of this level is made, in build order. A subsystem that is
// not part of the program yet has no maker: its slot stays empty.
constexpr CProxySlot (*kMakers[])(CProxy& hub) = {
    MakeClipboardProxySlot,
    MakeFileManagerProxySlot,
    MakeFileBrowserProxySlot,
    MakeFixtureManagerProxySlot,
    MakeGroupManagerProxySlot,
    MakeCueManagerProxySlot,
    MakeUniverseManagerProxySlot,
    MakeMidiManagerProxySlot,
    MakeUdpManagerProxySlot,
    MakeOscManagerProxySlot,
    MakeArtNetManagerProxySlot,
    MakeSelectionFixtureProxySlot,
    MakeProgrammerProxySlot,
    MakeDashboardMasterProxySlot,
    MakeDashboardTempoProxySlot,
    MakeDashboardSelectionProxySlot,
    MakeDashboardProgrammerProxySlot,
    MakeDashboardDisplayProxySlot,
    MakeDashboardFixtureProxySlot,
    MakeDashboardGroupProxySlot,
    MakeDashboardPaletteProxySlot,
    MakeDashboardFaderBankProxySlot,
    MakeDashboardButtonBankProxySlot,
    MakePlaybackManagerProxySlot,
    MakeActionManagerProxySlot,
    MakePaletteManagerProxySlot,
    MakeSelectionGroupProxySlot,
    MakeSelectionGroupMemberProxySlot,
    MakeSelectionCuelistProxySlot,
    MakeSelectionCueProxySlot,
    MakeSelectionCueTargetProxySlot,
    MakeSelectionPersManufacturerProxySlot,
    MakeSelectionPersModelProxySlot,
    MakeSelectionPersModeProxySlot,
    MakeSelectionPlaybackProxySlot,
    MakeSelectionActionlistProxySlot,
    MakeSelectionActionProxySlot,
    MakeSelectionActionTaskProxySlot,
    MakeSelectionPaletteProxySlot,
    MakeTimecodeManagerProxySlot,
};
// Only the number of entries is compared. The order must be kept by hand, since a maker is found
// by its distance from kFirstCueSlot; an entry in the wrong place would fill another proxy's slot.
static_assert(std::size(kMakers) == static_cast<size_t>(kFirstStagorinSlot) - static_cast<size_t>(kFirstCueSlot),
              "one maker entry per slot of the level, in slot order");

// Worked through from front to back: a proxy is destroyed while those listed after it still exist.
// When adding a slot, place it ahead of the proxies it still needs during its own destruction, and
// add its maker to the table above as well.
constexpr Slot kDeleteOrder[] = {
    Slot::SelectionCuelist, Slot::SelectionCue, Slot::SelectionCueTarget, Slot::SelectionPalette,
    Slot::SelectionGroup, Slot::SelectionGroupMember, Slot::SelectionFixture,
    Slot::SelectionPersMode, Slot::SelectionPersModel, Slot::SelectionPersManufacturer,
    Slot::SelectionPlayback, Slot::SelectionActionlist, Slot::SelectionAction, Slot::SelectionActionTask,
    Slot::PlaybackManager, Slot::ActionManager,
    Slot::DashboardProgrammer, Slot::DashboardDisplay, Slot::DashboardMaster, Slot::DashboardTempo,
    Slot::DashboardSelection, Slot::DashboardFixture, Slot::DashboardGroup, Slot::DashboardPalette,
    Slot::DashboardFaderBank, Slot::DashboardButtonBank,
    Slot::Programmer, Slot::CueManager, Slot::PaletteManager, Slot::GroupManager, Slot::FixtureManager,
    Slot::MidiManager, Slot::UdpManager, Slot::OscManager, Slot::ArtNetManager, Slot::UniverseManager,
    Slot::Clipboard, Slot::FileManager, Slot::FileBrowser, Slot::TimecodeManager,
};
static_assert(std::size(kDeleteOrder) == std::size(kMakers), "every proxy of the level is deleted once");

} // namespace

CProxyCue::CProxyCue(CEngine* engine)
    : CProxyCue(engine, ProxyFactory())
{
}

CProxyCue::CProxyCue(CEngine* engine, const ProxyFactory& makeProxy)
    : CProxyPersonality(engine, makeProxy)
{
    // The first level is complete by now, so a maker called here can already reach those proxies
    // through the hub. The slots are filled in ascending order, so the proxies of earlier slots
    // are there too, but not those of later ones.
    BuildSlots(kFirstCueSlot, kFirstStagorinSlot, kMakers);
}

CProxyCue::~CProxyCue()
{
    // Has to happen in this destructor: the base destructor runs afterwards and destroys only its
    // own level's slots.
    DestroySlots(kDeleteOrder);
}

void CProxyCue::Tick(float seconds)
{
    // This proxy is reached through the tick function stored in its slot, which may be unset, and
    // so needs no cast to its type.
    const CProxySlot& persManager = GetSlot(EProxySlot::PersManager);
    if (!persManager.IsEmpty() && persManager.tick)
        persManager.tick(seconds);
    // Of gives null when the slot's subject is null or is of another type, as a factory's
    // replacement may be, and the step is then skipped. The cast is repeated only when the subject
    // pointer changes.
    if (auto* fixtures = m_tickedFixtures.Of(GetSlot(EProxySlot::FixtureManager).subject))
        fixtures->RefreshWaiting(seconds);
    if (auto* cues = m_tickedCues.Of(GetSlot(EProxySlot::CueManager).subject))
        cues->Tick(seconds);
    if (auto* actions = m_tickedActions.Of(GetSlot(EProxySlot::ActionManager).subject))
        actions->Tick(seconds);
}

CProxySlot CProxyCue::MakeProgramProxy(EProxySlot slot, CProxy& hub)
{
    const size_t index = static_cast<size_t>(slot);
    if (index < static_cast<size_t>(kFirstCueSlot))
        return CProxyPersonality::MakeProgramProxy(slot, hub);
    // Cannot wrap below zero, because lower slots were handed to the base class above. The slot
    // kFirstCueSlot itself gives offset 0, the clipboard maker, and the third slot after it gives
    // offset 3, the fixture manager.
    const size_t offset = index - static_cast<size_t>(kFirstCueSlot);
    // Slots from kFirstStagorinSlot on belong to no table here and come back empty.
    if (index >= static_cast<size_t>(kFirstStagorinSlot) || offset >= std::size(kMakers) || !kMakers[offset])
        return CProxySlot{};
    return kMakers[offset](hub);
}
