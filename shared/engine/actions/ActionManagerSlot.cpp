/*
 * Builds the set of callbacks through which the engine runs one action manager, from its creation
 * to its deletion. The manager exists as soon as the slot is made, but its links to other engine
 * parts are gathered when init runs. Clock, startup and shutdown events enter it by the same
 * Trigger call as events from elsewhere, told apart by their source number. What init finds is
 * kept in two shared cells, so that shutdown and destroy can undo it. Shutdown empties and unlinks
 * the manager; destroy then detaches the show section and deletes it.
 */
#include "engine/actions/ActionManagerSlot.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/actions/OscMapping.h"
#include "engine/cues/CueManager.h"
#include "engine/dashboards/TempoClock.h"
#include "engine/files/FileManager.h"
#include "engine/midi/MidiManager.h"
#include "engine/network/OscManager.h"
#include "engine/network/TouchManager.h"
#include "engine/network/UdpManager.h"
#include "engine/options/Options.h"
#include "engine/patterns/PatternManager.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "engine/selection/FixtureManagerLookup.h"
#include "engine/selection/SelectionActionSlots.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/vessa/VessaLink.h"
#include "linux/PlatformLinux.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/time/Clock.h"
#include "utils/time/WeekdayAndTime.h"

#include <memory>

namespace {

// Source numbers given to Trigger as its first argument: clock events go out under 4, startup and
// shutdown under 5.
constexpr std::int32_t kSchedulerSource = 4;
constexpr std::int32_t kSystemSource = 5;

} // namespace

// The callbacks hold the bare manager pointer, so the section has to be detached before the
// manager is deleted; the slot's destroy does that.
CShowSection MakeActionSection(CActionManager* manager)
{
    CShowSection section;
    section.empty = [manager] { manager->Clear(); };
    section.read = [manager](const TiXmlElement& element) { manager->ReadSection(element); };
    // A big section comes a run of actionlists at a time: the whole section
    // parsed at once takes many times its text.
    auto tally = std::make_shared<SActionReadTally>();
    // One tally is shared by the three read callbacks, so its figures carry over from run to run.
    // Starting afresh here keeps a read that never reached its end from leaking into the next one.
    section.readBegin = [tally] { *tally = SActionReadTally(); };
    section.readRun = [manager, tally](const TiXmlElement& run) { manager->ReadSectionRun(run, *tally); };
    section.readEnd = [manager, tally] {
        manager->EndReadSection(*tally);
        *tally = SActionReadTally();
    };
    section.write = [manager](TiXmlElement& element) { manager->WriteSection(element); };
    section.isChanged = [manager] { return manager->IsModified(); };
    section.markChanged = [manager] { manager->SetDirty(true); };
    section.clearChanged = [manager] { manager->SetDirty(false); };
    section.reset = [manager] { manager->Clear(); };
    section.skipped = [manager] { return manager->GetSkippedAtRead(); };
    return section;
}

namespace {

// "DateAndTime", then "WeekdayAndTime", each with the clock's present value
// as trigger value and event value.
void RaiseClockTriggers(CActionManager& manager, const CClock* clock)
{
    if (!clock)
        return;
    // The clock is read once and the weekday derived from that reading, so both events describe
    // the same instant even when a second or a day turns over between them.
    const CDateAndTime now(*clock);
    CActionTrigger dateAndTime(clock);
    dateAndTime.SetDateAndTime(now);
    manager.Trigger(kSchedulerSource, dateAndTime, CArgument::CArgumentOfDateAndTime(now), 0);
    const CWeekdayAndTime weekdayAndTime = CWeekdayAndTime::FromClock(now);
    CActionTrigger weekday(clock);
    weekday.SetWeekdayAndTime(weekdayAndTime);
    manager.Trigger(kSchedulerSource, weekday, CArgument::CArgumentOfWeekdayAndTime(weekdayAndTime), 0);
}

void RaiseSystemTrigger(CActionManager& manager, std::int32_t type, const CArgument& value)
{
    const CActionTrigger trigger(type, TriggerFlank::Down);
    manager.Trigger(kSystemSource, trigger, value, 0);
}

// Walks down from list to action to task and stops at the level the macro's type names. With type
// Action and indices 2 and 5 it returns action 5 of list 2. A missing step on the way ends the
// walk with null, as does a type outside the four.
CEnginePart* FindPart(CActionManager* manager, const CMacro& macro)
{
    const std::int32_t type = macro.GetObjectType();
    if (type == EObjectType::ActionManager)
        return manager;
    CActionlist* list = manager->GetActionlist(macro.GetIndex0());
    if (!list || type == EObjectType::Actionlist)
        return list;
    CAction* action = list->GetAction(macro.GetIndex1());
    if (!action || type == EObjectType::Action)
        return action;
    return type == EObjectType::ActionTask ? action->GetTask(macro.GetIndex2()) : nullptr;
}

} // namespace

CPartSlot MakeActionManagerSlot(CEngine& engine)
{
    auto* manager = new CActionManager(&engine);
    // Both cells are empty until init fills them. The lambdas hold copies of the shared pointers,
    // so they see the same content, and the null tests in shutdown and destroy cover a slot that
    // was not initialised.
    auto files = std::make_shared<CFileManager*>(nullptr);
    auto patch = std::make_shared<std::unique_ptr<CFixtureManagerLookup>>();

    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, files, patch, &engine] {
        CActionLinks links;
        links.clock = engine.GetProcessClock();
        links.programmer = engine.GetProgrammer();
        links.selection = engine.GetSelectionFixture();
        if (CFixtureManager* fixtures = engine.GetFixtureManager()) {
            *patch = std::make_unique<CFixtureManagerLookup>(fixtures);
            // The links get a bare pointer; the shared cell owns the lookup, and destroy holds
            // that cell while it deletes the manager.
            links.fixtures = patch->get();
        }
        links.groups = engine.GetGroupManager();
        links.universes = engine.GetUniverseManager();
        // The touch manager is asked for at each call and not kept from init, so its absence is
        // handled at that moment.
        links.pushPageCount = [&engine](CActionlist* actionlist) {
            if (CTouchManager* touch = engine.GetTouchManager())
                touch->PushPageCount(actionlist);
        };
        if (CCueManager* cues = engine.GetCueManager())
            links.refreshCueLinks = [cues] { cues->RefreshActionTasks(); };
        if (CTimecodeManager* timecode = engine.GetTimecodeManager()) {
            // The timecode part and its reader are set together; without a timecode manager both
            // stay at their defaults.
            links.timecode = timecode;
            links.currentTimecode = [timecode] { return timecode->GetTimecode(); };
        }
        links.tempo = TempoClockOf(engine);
        links.midi = engine.GetMidiManager();
        if (CMidiManager* midi = links.midi) {
            links.midiDispatch = [midi](std::int32_t sourceKind, const CActionTrigger& trigger,
                                        const CArgument& value) { midi->DispatchTrigger(sourceKind, trigger, value); };
            links.midiListens = [midi](std::int32_t sourceKind) { return midi->Listens(sourceKind); };
        }
        links.controllers = CVessaLink::Of(engine);
        if (CVessaLink* controllers = links.controllers)
            links.controllerUse = [controllers](const CIpAddress& address, bool used) {
                controllers->CountInputListener(address, used);
            };
        links.osc = engine.GetOscManager();
        links.udp = engine.GetUdpManager();
        links.engine = &engine;
        // The built-in OSC mapping hears every event after the show's lists
        // and the MIDI devices.
        if (COscMapping* mapping = engine.GetOscMapping()) {
            links.oscDispatch = [mapping](std::int32_t sourceKind, const CActionTrigger& trigger,
                                          const CArgument& value) { mapping->Dispatch(sourceKind, trigger, value); };
            links.oscListens = [mapping](std::int32_t sourceKind) { return mapping->Listens(sourceKind); };
        }
        if (CPlaybackManager* playbacks = engine.GetPlaybackManager()) {
            links.playbacks = playbacks;
            links.releaseAllPlaybacks = [playbacks] { playbacks->ReleaseAll(); };
        }
        // The cast yields null when the slot has no part or one that is no palette list link, so
        // the link may be null.
        links.palettes = dynamic_cast<CPaletteListLink*>(engine.GetSlotPart(EPartSlot::PaletteManager));
        links.patterns = engine.GetPatternManager();
        links.dataDirectory = engine.GetHost().options.dataDirectory;
        if (COptions* options = engine.GetOptionsPart())
            links.runProgramAllowed = [options] { return options->GetRunProgramEnabled(); };
        // Starting a program and the permission for it are separate links; the permission reads
        // the option at each call, so a changed setting counts at once.
        links.runProgram = [](const std::string& commandLine) { CPlatformLinux::StartProgram(commandLine); };
        links.select = [&engine](CEnginePart* item) { ShowControlSelectionsOf(engine).Select(item); };
        links.deselect = [&engine](CEnginePart* item) { ShowControlSelectionsOf(engine).Deselect(item); };
        // The links are moved out here, so whatever the manager needs has to be filled in above
        // this line.
        manager->SetLinks(std::move(links));
        *files = engine.GetFileManager();
        // The section and the startup hook are attached after SetLinks, so a show read through
        // them meets a manager that already has its links.
        if (*files) {
            (*files)->GetShowSections().Attach("actions", MakeActionSection(manager));
            (*files)->SetAfterFirstLoad(
                [manager] { RaiseSystemTrigger(*manager, TriggerType::Startup, CArgument::CArgumentOfFloat(1.0f)); });
        }
    };
    slot.tick = [manager](double seconds) { manager->Tick(seconds); };
    slot.trigger = [manager](std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                             std::int32_t depth) { manager->Trigger(sourceKind, trigger, value, depth); };
    slot.find = [manager](const CMacro& macro) { return FindPart(manager, macro); };
    // The part and the number that come with the event are ignored; events other than the two
    // below do nothing.
    slot.react = [manager, &engine](EEngineEvent event, CEnginePart*, uint32_t) {
        switch (event) {
        case EEngineEvent::RaiseClockTriggers:
            RaiseClockTriggers(*manager, engine.GetProcessClock());
            break;
        // This has to be raised before slot.shutdown, which clears the manager the event is meant
        // for.
        case EEngineEvent::RaiseShutdownTrigger:
            RaiseSystemTrigger(*manager, TriggerType::Shutdown, CArgument::CArgumentOfFloat(1.0f));
            break;
        default:
            break;
        }
    };
    // The load hook goes first, so no Startup can reach an emptied manager. Clear comes before the
    // links are dropped because a task's destructor still uses them to leave the selection.
    slot.shutdown = [manager, files] {
        if (*files)
            (*files)->SetAfterFirstLoad(nullptr);
        manager->Clear();
        manager->SetLinks(CActionLinks{});
    };
    // An empty section takes the name "actions" before the deletion, since the callbacks attached
    // by init point at the manager.
    slot.destroy = [manager, files, patch] {
        if (*files)
            (*files)->GetShowSections().Attach("actions", CShowSection{});
        delete manager;
    };
    return slot;
}
