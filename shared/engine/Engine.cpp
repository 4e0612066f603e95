#include "engine/Engine.h"

#include "engine/vocabulary/Command.h"
#include "engine/CompactMacro.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/Scheduler.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/actions/OscMappingSlot.h"
#include "engine/astronomic/AstronomicClockSlot.h"
#include "engine/audio/AudioInManagerSlot.h"
#include "engine/files/FileParts.h"
#include "engine/commandline/CommandLineSlot.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/dashboards/DashboardSlots.h"
#include "engine/dumper/DumperSlot.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/groups/GroupManagerSlot.h"
#include "engine/matrix/MatrixSlot.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/backups/BackupManagerSlot.h"
#include "engine/firmware/FirmwareLibrarySlot.h"
#include "engine/midi/MidiManagerSlot.h"
#include "engine/palettes/PaletteManagerSlot.h"
#include "engine/programmer/ProgrammerSlot.h"
#include "engine/selection/FixtureManagerLookup.h"
#include "engine/selection/SelectionFixtureSlot.h"
#include "engine/libraries/LibrarySlots.h"
#include "engine/network/NetworkSlots.h"
#include "engine/options/OptionsSlot.h"
#include "engine/patterns/PatternManagerSlot.h"
#include "engine/personality/PersManagerSlot.h"
#include "engine/selection/SelectionActionSlots.h"
#include "engine/selection/SelectionSlots.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/tempo/TempoClockSlot.h"
#include "engine/timecode/TimecodeManagerSlot.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/text/XmlParseJob.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace {

const char* const kLogSource = "EngineThread";

// The engine whose parts are being deleted: the notices of a hundred thousand
// cues going would otherwise fill a queue that no one drains any more.
std::atomic<const CEngine*> g_endingEngine{nullptr};

using Slot = EPartSlot;

// ---------------------------------------------------------------------------
// How each top-level part is made, in construction order. A maker builds the
// part with the engine as its parent (taking the parts built before it
// through the accessors) and fills in the calls of its slot: init, tick,
// shutdown and destroy for the orders below, receive when its macros enter
// elsewhere than OnMacro, find, react and ask for what the engine asks of it.
// A subsystem that is not part of the program yet has no maker: its slot
// stays empty and every order below skips it.
using PartMaker = CPartSlot (*)(CEngine& engine);

CPartSlot MakeFileBrowserPart(CEngine& engine)
{
    return MakeFileBrowserSlot(engine, engine.GetHost().files);
}

// The browser's slot comes just before the manager's, so it exists already.
CPartSlot MakeFileManagerPart(CEngine& engine)
{
    return MakeFileManagerSlot(engine, engine.GetFileBrowser(), engine.GetHost().files);
}

// The groups, the selection, the programmer and the command line read the
// patch through the fixture manager, which is built before them.
std::shared_ptr<CFixtureLookup> PatchOf(CEngine& engine)
{
    CFixtureManager* manager = engine.GetFixtureManager();
    return manager ? std::make_shared<CFixtureManagerLookup>(manager) : nullptr;
}

CPartSlot MakeGroupManagerPart(CEngine& engine)
{
    return MakeGroupManagerSlot(engine, PatchOf(engine));
}

CPartSlot MakeSelectionFixturePart(CEngine& engine)
{
    return MakeSelectionFixtureSlot(engine, PatchOf(engine));
}

CPartSlot MakeProgrammerPart(CEngine& engine)
{
    return MakeProgrammerSlot(engine, PatchOf(engine));
}

CPartSlot MakeCommandLinePart(CEngine& engine)
{
    return MakeCommandLineSlot(engine, PatchOf(engine));
}

CPartSlot MakePaletteManagerPart(CEngine& engine)
{
    return MakePaletteManagerSlot(engine, PatchOf(engine));
}

constexpr PartMaker kPartMakers[] = {
    MakeDashboardMasterSlot,
    MakeDashboardTempoSlot,
    MakeDashboardSelectionSlot,
    MakeDashboardFixtureSlot,
    MakeDashboardGroupSlot,
    MakeDashboardPaletteSlot,
    MakeDashboardProgrammerSlot,
    MakeDashboardDisplaySlot,
    MakeDashboardFaderBankSlot,
    MakeDashboardButtonBankSlot,
    MakeDashboardCommandSlot,
    MakeDashboardPlaybackButtonGridSlot,
    MakeDashboardPlaybackFaderGridSlot,
    MakeColourManagerSlot,
    MakeGoboManagerSlot,
    MakePersManagerSlot,
    MakeVessaManagerSlot,
    MakeFirmwareLibrarySlot,
    MakeBackupManagerSlot,
    MakeUniverseManagerSlot,
    MakeOptionsSlot,
    MakeFixtureManagerSlot,
    MakeGroupManagerPart,
    MakeSelectionFixturePart,
    MakeSelectionGroupSlot,
    MakeSelectionPaletteSlot,
    MakeSelectionPlaybackSlot,
    MakeSelectionCuelistSlot,
    MakeSelectionCueSlot,
    MakeSelectionActionlistSlot,
    MakeSelectionActionSlot,
    MakeSelectionActionTaskSlot,
    MakeSelectionLayerSlot,
    MakeProgrammerPart,
    MakeCueManagerSlot,
    MakePlaybackManagerSlot,
    MakeFileBrowserPart,
    MakeFileManagerPart,
    MakeTempoClockSlot,
    MakeMatrixSlot,
    MakeMidiManagerSlot,
    MakeActionManagerSlot,
    MakePatternManagerSlot,
    MakePaletteManagerPart,
    MakeTimecodeManagerSlot,
    MakeArtNetSlot,
    MakesAcnSlot,
    MakeCITPSlot,
    MakeKiNetSlot,
    MakeUdpSlot,
    MakeOscSlot,
    MakeTouchSlot,
    MakeAstronomicClockSlot,
    MakeCommandLinePart,
    MakeOscMappingSlot,
    MakeDumperSlot,
    MakeAudioInManagerSlot,
};
static_assert(std::size(kPartMakers) == kPartSlotCount, "one maker entry per slot, in slot order");

// ---------------------------------------------------------------------------
// Initialisation, after every part exists. The colour and gobo libraries,
// the firmware library, the backup manager and the file browser have no
// initialisation.
constexpr Slot kInitOrder[] = {
    Slot::Options,
    Slot::FixtureManager, Slot::UniverseManager, Slot::VessaManager, Slot::GroupManager,
    Slot::SelectionFixture, Slot::Programmer, Slot::PersManager, Slot::CueManager,
    Slot::ArtNetManager, Slot::sAcnManager, Slot::CITPManager, Slot::KiNetManager,
    Slot::PlaybackManager, Slot::CommandLine, Slot::OscMapping,
    Slot::DashboardFixture, Slot::DashboardGroup, Slot::DashboardPalette,
    Slot::DashboardMaster, Slot::DashboardTempo, Slot::DashboardSelection, Slot::DashboardProgrammer,
    Slot::DashboardDisplay, Slot::DashboardFaderBank, Slot::DashboardButtonBank, Slot::DashboardCommand,
    Slot::DashboardPlaybackButtonGrid, Slot::DashboardPlaybackFaderGrid,
    Slot::ActionManager, Slot::FileManager, Slot::Matrix, Slot::PatternManager, Slot::PaletteManager,
    Slot::SelectionPalette, Slot::SelectionGroup, Slot::SelectionCuelist, Slot::SelectionCue,
    Slot::SelectionPlayback, Slot::SelectionActionlist, Slot::SelectionAction, Slot::SelectionActionTask,
    Slot::SelectionLayer,
    Slot::UdpManager, Slot::OscManager, Slot::TouchManager, Slot::TempoClock, Slot::TimecodeManager,
    Slot::MidiManager, Slot::AstronomicClock, Slot::Dumper, Slot::AudioInManager,
};

// ---------------------------------------------------------------------------
// The tick. While the DMX recorder records, the parts whose output it
// records advance by its frame period instead of the engine period. The cue
// manager's step marks every cuelist as not yet run in this tick; the
// playbacks' step needs the tempo clock for its break flag.
struct TickStep
{
    Slot slot;
    bool recorderPeriod;
};

constexpr TickStep kTickOrder[] = {
    {Slot::AstronomicClock, false},
    {Slot::MidiManager, false},
    // Values from the touch panel reach their actions' queues before the
    // action manager drains them.
    {Slot::TouchManager, false},
    {Slot::ActionManager, false},
    {Slot::AudioInManager, true},
    {Slot::TempoClock, true},
    {Slot::OscMapping, false},
    {Slot::CueManager, false},
    {Slot::PlaybackManager, true},
    {Slot::Dumper, false},
    {Slot::GroupManager, false},
    {Slot::Programmer, false},
    {Slot::Matrix, true},
    {Slot::FixtureManager, true},
    {Slot::TimecodeManager, false},
    {Slot::OscManager, false},
    {Slot::UdpManager, false},
    {Slot::DashboardFixture, false},
    {Slot::DashboardGroup, false},
    {Slot::DashboardPalette, false},
    {Slot::DashboardProgrammer, false},
    {Slot::DashboardTempo, false},
    {Slot::DashboardSelection, false},
    {Slot::DashboardDisplay, false},
    {Slot::DashboardFaderBank, false},
    {Slot::DashboardButtonBank, false},
    {Slot::DashboardPlaybackButtonGrid, false},
    {Slot::DashboardPlaybackFaderGrid, false},
    {Slot::UniverseManager, false},
    {Slot::VessaManager, false},
    // The Art-Net and sACN periods end in their ticks, after the universes
    // published this tick's levels.
    {Slot::ArtNetManager, false},
    {Slot::sAcnManager, false},
    {Slot::FileManager, false},
    // Background loads of the personality library hand over their models.
    {Slot::PersManager, false},
};

// ---------------------------------------------------------------------------
// Clearing, after the thread has ended: every part forgets the others it
// refers to (some also empty themselves or close their sockets).
constexpr Slot kClearOrder[] = {
    // Discovery and every controller's worker end before the parts they reach go.
    Slot::VessaManager,
    Slot::Matrix, Slot::FixtureManager, Slot::GroupManager, Slot::Programmer, Slot::PersManager,
    Slot::CueManager,
    Slot::DashboardFixture, Slot::DashboardGroup, Slot::DashboardPalette,
    Slot::DashboardMaster, Slot::DashboardTempo, Slot::DashboardSelection, Slot::DashboardProgrammer,
    Slot::DashboardDisplay, Slot::DashboardFaderBank, Slot::DashboardButtonBank, Slot::DashboardCommand,
    Slot::DashboardPlaybackButtonGrid, Slot::DashboardPlaybackFaderGrid,
    Slot::PlaybackManager, Slot::ActionManager, Slot::CommandLine, Slot::OscMapping, Slot::FileManager,
    Slot::PatternManager, Slot::PaletteManager,
    Slot::SelectionFixture, Slot::SelectionPalette, Slot::SelectionGroup, Slot::SelectionCuelist,
    Slot::SelectionCue, Slot::SelectionLayer,
    Slot::UdpManager, Slot::OscManager, Slot::TouchManager, Slot::TempoClock, Slot::TimecodeManager,
    Slot::MidiManager, Slot::AstronomicClock, Slot::Dumper,
};

// ---------------------------------------------------------------------------
// Deletion. The palette manager goes after the fixture manager and the matrix,
// whose fixtures and layers tell it to drop them as they are deleted; the
// tempo clock after every part that reads it. The options and the audio input
// go last, after the engine mutex (see the destructor).
constexpr Slot kDeleteOrder[] = {
    Slot::AstronomicClock, Slot::KiNetManager, Slot::CITPManager, Slot::sAcnManager, Slot::ArtNetManager,
    Slot::UdpManager, Slot::OscManager, Slot::TouchManager, Slot::ActionManager, Slot::Dumper,
    Slot::MidiManager, Slot::PlaybackManager, Slot::Programmer, Slot::Matrix, Slot::PatternManager,
    Slot::CueManager, Slot::GroupManager, Slot::FixtureManager, Slot::PaletteManager,
    Slot::UniverseManager, Slot::VessaManager, Slot::FirmwareLibrary, Slot::BackupManager,
    Slot::PersManager, Slot::ColourManager, Slot::GoboManager, Slot::FileManager, Slot::TimecodeManager,
    Slot::FileBrowser,
    Slot::DashboardGroup, Slot::DashboardFixture, Slot::DashboardCommand, Slot::DashboardPlaybackButtonGrid,
    Slot::DashboardPlaybackFaderGrid, Slot::CommandLine, Slot::OscMapping, Slot::DashboardPalette,
    Slot::DashboardMaster, Slot::DashboardTempo, Slot::DashboardSelection, Slot::DashboardProgrammer,
    Slot::DashboardDisplay, Slot::DashboardFaderBank, Slot::DashboardButtonBank, Slot::TempoClock,
    Slot::SelectionFixture, Slot::SelectionPalette, Slot::SelectionPlayback, Slot::SelectionGroup,
    Slot::SelectionCuelist, Slot::SelectionCue, Slot::SelectionActionlist, Slot::SelectionAction,
    Slot::SelectionActionTask, Slot::SelectionLayer,
};

constexpr Slot kDeletedLast[] = {Slot::Options, Slot::AudioInManager};

// Every part is deleted exactly once.
constexpr bool DeletesEverySlotOnce()
{
    std::array<int, kPartSlotCount> seen{};
    for (Slot slot : kDeleteOrder)
        ++seen[static_cast<size_t>(slot)];
    for (Slot slot : kDeletedLast)
        ++seen[static_cast<size_t>(slot)];
    for (int count : seen)
        if (count != 1)
            return false;
    return true;
}
static_assert(DeletesEverySlotOnce(), "the deletion order must name every slot once");

// ---------------------------------------------------------------------------
// Which part receives the macros of each object type. Types not listed are
// dropped: 34 and 35, the named types no part carries and the touch panel,
// which takes no macros. The MIDI manager hands the MIDI device's macros on
// to the device its index names. The engine itself takes type 72.
constexpr int16_t kDrop = -1;
constexpr int16_t kEngineItself = -2;
constexpr int32_t kObjectTypeCount = 168;

struct ReceiverRange
{
    int32_t first;
    int32_t last;
    Slot slot;
};

constexpr ReceiverRange kReceivers[] = {
    {0, 2, Slot::ColourManager},
    {3, 4, Slot::PersManager},
    {5, 5, Slot::FileBrowser},
    {6, 18, Slot::PersManager},
    {19, 21, Slot::FixtureManager},
    {22, 33, Slot::PersManager},
    {36, 36, Slot::FileManager},
    {37, 37, Slot::FileBrowser},
    {38, 38, Slot::CommandLine},
    {39, 40, Slot::UniverseManager},
    {41, 43, Slot::GroupManager},
    {46, 56, Slot::CueManager},
    {57, 59, Slot::Programmer},
    {60, 62, Slot::PlaybackManager},
    {63, 63, Slot::Options},
    {64, 66, Slot::PlaybackManager},
    {67, 71, Slot::MidiManager},
    {73, 74, Slot::SelectionFixture},
    {77, 77, Slot::AstronomicClock},
    {93, 94, Slot::VessaManager},
    {95, 96, Slot::FirmwareLibrary},
    {111, 112, Slot::BackupManager},
    {113, 114, Slot::DashboardProgrammer},
    {115, 115, Slot::DashboardDisplay},
    {116, 116, Slot::DashboardMaster},
    {117, 117, Slot::DashboardGroup},
    {118, 118, Slot::DashboardPalette},
    {119, 119, Slot::DashboardSelection},
    {120, 120, Slot::DashboardFixture},
    {121, 121, Slot::DashboardFaderBank},
    {122, 122, Slot::DashboardButtonBank},
    {123, 123, Slot::DashboardFaderBank},
    {124, 124, Slot::DashboardButtonBank},
    {125, 125, Slot::DashboardTempo},
    {126, 126, Slot::DashboardCommand},
    {127, 127, Slot::DashboardPlaybackButtonGrid},
    {128, 131, Slot::ActionManager},
    {134, 136, Slot::Matrix},
    {137, 140, Slot::PatternManager},
    {141, 144, Slot::PaletteManager},
    {145, 145, Slot::SelectionPalette},
    {146, 146, Slot::SelectionGroup},
    {147, 148, Slot::CueManager},
    {149, 149, Slot::SelectionPlayback},
    {150, 150, Slot::SelectionLayer},
    {151, 151, Slot::TimecodeManager},
    {153, 153, Slot::SelectionCuelist},
    {154, 154, Slot::SelectionCue},
    {155, 155, Slot::SelectionActionlist},
    {156, 156, Slot::SelectionAction},
    {157, 157, Slot::SelectionActionTask},
    {158, 158, Slot::UdpManager},
    {159, 159, Slot::OscManager},
    {161, 161, Slot::Dumper},
    {162, 162, Slot::DashboardPlaybackFaderGrid},
    {163, 163, Slot::ArtNetManager},
    {164, 164, Slot::sAcnManager},
    {165, 165, Slot::KiNetManager},
    {166, 166, Slot::CITPManager},
    {167, 167, Slot::AudioInManager},
};

constexpr std::array<int16_t, kObjectTypeCount> BuildReceivers()
{
    std::array<int16_t, kObjectTypeCount> receivers{};
    for (int16_t& receiver : receivers)
        receiver = kDrop;
    for (const ReceiverRange& range : kReceivers)
        for (int32_t type = range.first; type <= range.last; ++type)
            receivers[static_cast<size_t>(type)] = static_cast<int16_t>(range.slot);
    receivers[EObjectType::Engine] = kEngineItself;
    return receivers;
}

constexpr std::array<int16_t, kObjectTypeCount> kReceiverOfType = BuildReceivers();

int16_t ReceiverOf(int32_t objectType)
{
    if (objectType < 0 || objectType >= kObjectTypeCount)
        return kDrop;
    return kReceiverOfType[static_cast<size_t>(objectType)];
}

// ---------------------------------------------------------------------------
constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int64_t kClockTriggerInterval = kMicrosecondsPerSecond / 2;
constexpr int64_t kAutosaveInterval = 10 * kMicrosecondsPerSecond;
constexpr int32_t kDefaultScreenSize = 8;
constexpr uint32_t kUnitKindOfGroupLevel = 3;

int64_t Microseconds(double seconds)
{
    return std::llround(seconds * static_cast<double>(kMicrosecondsPerSecond));
}

// The recorder's frame period, or the engine period while it does not record.
double RecorderPeriod(double recording, double period)
{
    return std::isfinite(recording) && recording > 0.0 ? recording : period;
}

} // namespace

// ===========================================================================
// Construction and lifecycle

CEngine::CEngine(const CEngineHost& host)
    : CEngine(host, PartFactory{}, CSchedulerTiming::System())
{
    StartThread();
}

CPartSlot CEngine::MakeProgramPart(EPartSlot slot, CEngine& engine)
{
    const PartMaker maker = kPartMakers[static_cast<size_t>(slot)];
    return maker ? maker(engine) : CPartSlot{};
}

CEngine::CEngine(const CEngineHost& host, const PartFactory& makePart, CSchedulerTiming timing)
    : CEnginePart(nullptr, EObjectType::Engine)
    , m_host(host)
    , m_timing(std::move(timing))
    , m_outgoing(m_mutex)
    , m_incoming(m_mutex)
    , m_libraryLoad(std::make_unique<CXmlLoadQueue>())
{
    // Each part may take the parts built before it through the accessors.
    for (size_t index = 0; index < kPartSlotCount; ++index) {
        const auto slot = static_cast<EPartSlot>(index);
        m_slots[index] = makePart ? makePart(slot, *this) : MakeProgramPart(slot, *this);
    }
    m_closing = false;
    InitParts();
    m_received = 0;
    LogMessage(kLogSource, "Open", 1);
}

void CEngine::StartThread()
{
    if (m_thread)
        return;
    StopXmlLoads(false);
    m_thread = SDL_CreateThread(ThreadEntry, "EngineThread", this);
    if (!m_thread)
        LogMessage(kLogSource, std::string("Could not start the engine thread: ") + SDL_GetError(), 2);
}

void CEngine::StopThread()
{
    // The thread sees the flag after its current tick and runs its exit steps.
    m_closing = true;
    // A load waiting for a big file's parse gives up, so the thread ends soon.
    StopXmlLoads(true);
    if (m_thread) {
        SDL_WaitThread(m_thread, nullptr);
        m_thread = nullptr;
    }
}

CEngine::~CEngine()
{
    LogMessage(kLogSource, "Close", 1);
    LogMessage(kLogSource, "Engine received " + std::to_string(m_received.load()) + " macros", 1);
    StopThread();
    // What the parts report while they go reaches no one: it is not queued.
    g_endingEngine.store(this);
    // Nothing queued may run for parts about to go.
    m_libraryLoad->Clear();
    ClearParts();
    for (Slot slot : kDeleteOrder)
        DestroyPart(slot);
    m_mutex.Destroy();
    for (Slot slot : kDeletedLast)
        DestroyPart(slot);
    // Batches still queued go with the queues.
    const CEngine* self = this;
    g_endingEngine.compare_exchange_strong(self, nullptr);
}

void CEngine::InitParts()
{
    for (Slot slot : kInitOrder) {
        const CPartSlot& part = GetSlot(slot);
        if (part.init)
            part.init();
    }
}

void CEngine::ClearParts()
{
    for (Slot slot : kClearOrder) {
        const CPartSlot& part = GetSlot(slot);
        if (part.shutdown)
            part.shutdown();
    }
}

void CEngine::DestroyPart(EPartSlot slot)
{
    // The slot is emptied first: what the part's children report while they
    // are deleted must not reach the part being deleted.
    CPartSlot taken = std::move(SlotRef(slot));
    SlotRef(slot) = CPartSlot{};
    if (taken.destroy)
        taken.destroy();
}

int CEngine::ThreadEntry(void* engine)
{
    if (engine)
        static_cast<CEngine*>(engine)->Run();
    return 0;
}

// ===========================================================================
// The engine thread

void CEngine::Run()
{
    CScheduler scheduler(kEngineRate, m_host.clock, m_timing);
    RunStart();
    while (!IsClosing()) {
        scheduler.BeginTick();
        RunTick();
        scheduler.EndTick();
    }
    RunFinish();
}

void CEngine::RunStart()
{
    React(Slot::Options, EEngineEvent::SelectLanguage);
    React(Slot::ColourManager, EEngineEvent::LoadLibrary);
    React(Slot::GoboManager, EEngineEvent::LoadLibrary);
    React(Slot::PersManager, EEngineEvent::LoadLibrary);
    // What the libraries queued runs now as far as it can without waiting;
    // a big file is parsed aside and read at a later tick.
    m_librariesLoading = true;
    RunLibraryLoad();
}

void CEngine::RunLibraryLoad()
{
    if (!m_libraryLoad->Run())
        return;
    m_librariesLoading = false;
    // The file manager then loads the show one section per tick.
    React(Slot::FileManager, EEngineEvent::OpenLastShow);
}

void CEngine::RunTick()
{
    // What the tick sends goes over to the user interface's queue when the
    // tick ends, under one lock and in the order sent.
    struct SGathering
    {
        CBatchQueue& queue;
        explicit SGathering(CBatchQueue& outgoing) : queue(outgoing) { queue.BeginGathering(); }
        ~SGathering() { queue.EndGathering(); }
        SGathering(const SGathering&) = delete;
        SGathering& operator=(const SGathering&) = delete;
    } gathering(m_outgoing);

    // Until the libraries are in, posted batches wait: nothing the hub asks
    // meets a library half read.
    if (m_librariesLoading.load())
        RunLibraryLoad();
    else
        DrainInbox();

    const double period = kEnginePeriod;
    const double recorderPeriod =
        RecorderPeriod(Ask(Slot::Dumper, EEngineQuery::RecordingPeriod, 0.0), period);

    ClockTick(period);

    for (const TickStep& step : kTickOrder) {
        const CPartSlot& part = GetSlot(step.slot);
        if (part.tick)
            part.tick(step.recorderPeriod ? recorderPeriod : period);
    }

    m_autosaveCounter += Microseconds(period);
    if (m_autosaveCounter > kAutosaveInterval) {
        if (Ask(Slot::Options, EEngineQuery::AutoSave, 0.0) != 0.0)
            React(Slot::FileManager, EEngineEvent::SaveShow);
        m_autosaveCounter = 0;
        React(Slot::Options, EEngineEvent::SaveOptionsIfModified);
    }
}

void CEngine::RunFinish()
{
    // A start-up load not done is given up; the show it was to open stays as it is.
    m_libraryLoad->Clear();
    React(Slot::ActionManager, EEngineEvent::RaiseShutdownTrigger);
    React(Slot::Options, EEngineEvent::SaveOptionsIfModified);
    React(Slot::FileManager, EEngineEvent::SaveShow);
    React(Slot::FixtureManager, EEngineEvent::ClearFixtures);
}

void CEngine::ClockTick(double seconds)
{
    // The excess is kept, so the triggers keep an average spacing of half a second.
    m_clockAccumulator += Microseconds(seconds);
    if (m_clockAccumulator > kClockTriggerInterval) {
        React(Slot::ActionManager, EEngineEvent::RaiseClockTriggers);
        m_clockAccumulator -= kClockTriggerInterval;
    }
}

// ===========================================================================
// Queues and dispatch

void CEngine::Post(const CMacroBatch& batch)
{
    m_incoming.Append(batch);
}

void CEngine::Post(CMacroBatch&& batch)
{
    m_incoming.Append(std::move(batch));
}

void CEngine::PostRun(const CCompactMacro& first, int index, std::uint32_t count)
{
    m_incoming.AppendRun(first, index, count);
}

namespace {

// The answers gathered while this thread dispatches a batch that only reads
// (see Dispatch): they go to the user interface together, in the order sent,
// once the batch is done or before anything else the engine queues. Only the
// dispatching thread's own sends gather.
struct SGatheredAnswers
{
    const CEngine* engine = nullptr;
    CMacroBatch answers;
};
// Set while a batch is dispatched whose answers gather; a plain pointer, so
// that asking costs the engine's every notice no more than one load.
thread_local SGatheredAnswers* t_answers = nullptr;

bool Gathers(const CEngine* engine)
{
    return t_answers && t_answers->engine == engine;
}

// A few hundred a batch: the user interface takes in what arrives a batch at
// a time within its frame's budget.
constexpr std::uint32_t kAnswersPerBatch = 256;

// Queues what the engine gathered as one batch.
[[gnu::noinline]] void QueueGathered(const CEngine* engine, CBatchQueue& queue)
{
    CMacroBatch answers;
    std::swap(answers, t_answers->answers);
    if (g_endingEngine.load(std::memory_order_relaxed) != engine)
        queue.Append(std::move(answers));
}

// Queues what the engine gathered, if any. Asked before every notice: the
// common case, nothing gathering, is one load.
inline void QueueAnswers(const CEngine* engine, CBatchQueue& queue)
{
    if (t_answers && t_answers->engine == engine && t_answers->answers.GetCount() != 0) [[unlikely]]
        QueueGathered(engine, queue);
}

// Adds an answer to those gathered, queueing them once there are
// kAnswersPerBatch.
void GatherAnswer(const CEngine* engine, CBatchQueue& queue, CMacro&& answer)
{
    t_answers->answers.Add(std::move(answer));
    if (t_answers->answers.GetCount() >= kAnswersPerBatch)
        QueueAnswers(engine, queue);
}

} // namespace

void CEngine::SendBatch(const CMacroBatch& batch)
{
    if (g_endingEngine.load(std::memory_order_relaxed) == this)
        return;
    if (Gathers(this) && !batch.IsUndoable()) {
        for (uint32_t index = 0; index < batch.GetCount(); ++index)
            GatherAnswer(this, m_outgoing, CMacro(batch.At(index)));
        return;
    }
    QueueAnswers(this, m_outgoing);
    m_outgoing.Append(batch);
}

void CEngine::PassBatch(CMacroBatch&& batch)
{
    if (g_endingEngine.load(std::memory_order_relaxed) == this)
        return;
    if (Gathers(this) && !batch.IsUndoable()) {
        for (uint32_t index = 0; index < batch.GetCount(); ++index)
            GatherAnswer(this, m_outgoing, std::move(batch.Edit(index)));
        return;
    }
    QueueAnswers(this, m_outgoing);
    m_outgoing.Append(std::move(batch));
}

void CEngine::PassBatchOnce(CMacroBatch&& batch, std::uint64_t& mark)
{
    if (g_endingEngine.load(std::memory_order_relaxed) == this || m_outgoing.IsWaiting(mark))
        return;
    // The mark stands for this batch alone: what gathered before goes first.
    QueueAnswers(this, m_outgoing);
    mark = m_outgoing.Append(std::move(batch));
}

void CEngine::PassMacro(CMacro&& macro)
{
    if (g_endingEngine.load(std::memory_order_relaxed) == this)
        return;
    if (Gathers(this)) {
        GatherAnswer(this, m_outgoing, std::move(macro));
        return;
    }
    m_outgoing.AppendMacro(std::move(macro));
}

void CEngine::PassCompact(const CCompactMacro& macro)
{
    if (g_endingEngine.load(std::memory_order_relaxed) == this)
        return;
    if (Gathers(this)) {
        GatherAnswer(this, m_outgoing, macro.ToMacro());
        return;
    }
    m_outgoing.AppendCompact(macro);
}

void CEngine::SetProxy(CBatchReceiver* hub)
{
    m_proxy = hub;
}

void CEngine::DeliverToProxy()
{
    CBatchReceiver* hub = m_proxy.load();
    if (!hub)
        return;
    m_outgoing.Drain([hub](const CMacroBatch& batch) { hub->Receive(batch); });
}

size_t CEngine::DeliverToProxyWithin(std::chrono::microseconds budget,
                                     const std::function<std::chrono::microseconds()>& now)
{
    CBatchReceiver* hub = m_proxy.load();
    if (!hub)
        return 0;
    const auto& clock = now ? now : m_timing.now;
    const std::chrono::microseconds start = clock();
    return m_outgoing.DrainWhile([hub](const CMacroBatch& batch) { hub->Receive(batch); },
                                 [&] { return clock() - start < budget; });
}

namespace {

// Whether every macro of the batch only reads, and it is no step of the undo
// history.
bool OnlyReads(const CMacroBatch& batch)
{
    if (batch.IsUndoable())
        return false;
    for (uint32_t index = 0; index < batch.GetCount(); ++index) {
        // The names of the commands that read a value begin with "Get" or
        // "ccGet"; a digest is read as well.
        const int32_t command = batch.At(index).GetCommand();
        if (command == ECommand::ccDigest)
            continue;
        const char* name = CommandName(command);
        if (!name || (std::strncmp(name, "Get", 3) != 0 && std::strncmp(name, "ccGet", 5) != 0))
            return false;
    }
    return true;
}

// Whether the batch's answers go back together (see Dispatch): it only
// reads, and asks the personality library alone, whose mirrors ask for a
// whole library's wheels and ranges at once.
bool GathersAnswers(const CMacroBatch& batch)
{
    if (batch.GetCount() < 2 || !OnlyReads(batch))
        return false;
    for (uint32_t index = 0; index < batch.GetCount(); ++index)
        if (ReceiverOf(batch.At(index).GetObjectType()) != static_cast<int16_t>(Slot::PersManager))
            return false;
    return true;
}

} // namespace

void CEngine::DrainInbox()
{
    m_incoming.Drain([this](const CMacroBatch& batch) {
        m_received.fetch_add(1);
        Dispatch(batch);
    });
}


void CEngine::Dispatch(const CMacroBatch& batch)
{
    // The answers to a batch that only reads the personality library go
    // back together, a few hundred a batch, rather than one each: its
    // mirrors ask for thousands of values in one batch, which would
    // otherwise bring thousands of batches back. Nothing else is sent while
    // such a batch is dispatched, and the user interface takes a batch apart
    // macro by macro, in order, so it sees the same.
    struct SAnswers
    {
        CEngine& engine;
        bool gathering;
        SGatheredAnswers gathered;
        SAnswers(CEngine& owner, bool reads) : engine(owner), gathering(reads && !t_answers)
        {
            gathered.engine = &engine;
            if (gathering)
                t_answers = &gathered;
        }
        ~SAnswers()
        {
            if (!gathering)
                return;
            QueueAnswers(&engine, engine.m_outgoing);
            t_answers = nullptr;
        }
        SAnswers(const SAnswers&) = delete;
        SAnswers& operator=(const SAnswers&) = delete;
    } answers(*this, GathersAnswers(batch));

    // Once the desk is ending, a batch that only reads goes unanswered: no
    // mirror will show the answers, and a big show's mirrors may have asked
    // for hundreds of thousands in one batch, which the end may meet halfway:
    // it stops there. Every edit still runs, and so does a batch that edits.
    bool judged = false;
    for (uint32_t index = 0; index < batch.GetCount(); ++index) {
        if (!judged && IsClosing()) {
            if (OnlyReads(batch))
                return;
            judged = true;
        }
        const CMacro& macro = batch.At(index);
        const int16_t receiver = ReceiverOf(macro.GetObjectType());
        if (receiver == kEngineItself) {
            OnEngineMacro(macro);
            continue;
        }
        if (receiver == kDrop)
            continue;
        const CPartSlot& part = m_slots[static_cast<size_t>(receiver)];
        if (part.receive)
            part.receive(macro);
        else if (part.part)
            part.part->OnMacro(macro);
    }
}

void CEngine::OnMacro(const CMacro&)
{
}

void CEngine::OnEngineMacro(const CMacro& macro)
{
    if (macro.GetCommand() != ECommand::Call)
        return;
    // The cue at index 1 of the cuelist at index 0, as the cue manager finds it.
    CMacro address = macro;
    address.SetObjectType(EObjectType::Cue);
    if (CEnginePart* cue = Find(Slot::CueManager, address))
        React(Slot::Programmer, EEngineEvent::CallCue, cue);
}

void CEngine::Invalidate()
{
}

// ===========================================================================
// The change relay

void CEngine::Notify(const CMacro& macro)
{
    // While the engine goes, what its parts report reaches no one: a show of
    // 100,000 cues would queue a notice for each.
    if (g_endingEngine.load(std::memory_order_relaxed) != this) {
        QueueAnswers(this, m_outgoing);
        m_outgoing.AppendMacro(macro);
    }
    Relay(macro);
}

void CEngine::NotifyWhileMoving(const CMacro& macro, std::uint64_t& mark)
{
    QueueAnswers(this, m_outgoing);
    if (!m_outgoing.IsWaiting(mark))
        mark = m_outgoing.AppendMacro(macro);
    Relay(macro);
}

void CEngine::NotifyWhileMoving(const CCompactMacro& macro, std::uint64_t& mark)
{
    QueueAnswers(this, m_outgoing);
    if (!m_outgoing.IsWaiting(mark))
        mark = m_outgoing.AppendCompact(macro);
    Relay(macro);
}

void CEngine::Relay(const CCompactMacro& macro)
{
    // Most of these are notices of fixtures' attributes, which have a
    // consequence only while the fixture grid is there; the macro itself is
    // built only for a notice that may have one.
    const int32_t type = macro.GetObjectType();
    const int32_t command = macro.GetCommand();
    if (command != ECommand::Notify && !(type == EObjectType::FixtureManager && command == ECommand::GetCount))
        return;
    if (command == ECommand::Notify && (type == EObjectType::Fixture || type == EObjectType::FixtureSub)) {
        const uint32_t n = macro.GetUnsigned();
        const bool acts = n == NOTIFY_RELEASE || n == NOTIFY_LABEL || n == NOTIFY_CLASS ||
                          (type == EObjectType::Fixture && !CFixtureSub::IsAttributeNotice(n) &&
                           GetSlot(Slot::DashboardFixture).react);
        if (!acts)
            return;
    }
    Relay(macro.ToMacro());
}

void CEngine::Relay(const CMacro& macro)
{
    // Only notifications carry a notification number. A change report holds
    // the new value of a property, which must not be read as one: a fixture
    // count of 117 or a value that reads as 6 is no reason to act.
    if (macro.GetObjectType() == EObjectType::FixtureManager && macro.GetCommand() == ECommand::GetCount) {
        // A changed fixture list links the members and targets whose label a
        // fixture now bears.
        React(Slot::GroupManager, EEngineEvent::RefreshFixture);
        React(Slot::CueManager, EEngineEvent::RefreshFixture);
        React(Slot::PaletteManager, EEngineEvent::RefreshFixture);
        React(Slot::DashboardFixture, EEngineEvent::RefreshFixture);
        return;
    }
    if (macro.GetCommand() != ECommand::Notify)
        return;
    // Most notifications (cue positions, levels, states) have no
    // consequence here: their number is not even read.
    switch (macro.GetObjectType()) {
    case EObjectType::FixtureManager:
    case EObjectType::Fixture:
    case EObjectType::FixtureSub:
    case EObjectType::Group:
    case EObjectType::Palette:
    case EObjectType::PaletteStream:
    case EObjectType::PaletteChange:
    case EObjectType::CueManager:
    case EObjectType::CueList:
    case EObjectType::CueListGlobal:
        break;
    default:
        return;
    }
    const uint32_t n = macro.PeekValue().GetUnsigned();

    switch (macro.GetObjectType()) {
    case EObjectType::FixtureManager:
        if (n == NOTIFY_LIST) {
            React(Slot::GroupManager, EEngineEvent::RefreshFixture);
            React(Slot::CueManager, EEngineEvent::RefreshFixture);
            React(Slot::PaletteManager, EEngineEvent::RefreshFixture);
        } else if (n == NOTIFY_CLEAR) {
            React(Slot::SelectionFixture, EEngineEvent::ClearSelection);
        }
        break;

    case EObjectType::Fixture:
    case EObjectType::FixtureSub:
        // The fixture grid's cell of the fixture shows its new state. It
        // shows the fixture's label and whether it is selected, which no
        // attribute's change moves: a playing show's fixtures tell one at
        // every tick.
        if (n != NOTIFY_RELEASE && !CFixtureSub::IsAttributeNotice(n) && macro.GetObjectType() == EObjectType::Fixture)
            if (CEnginePart* fixture = Find(Slot::FixtureManager, macro))
                React(Slot::DashboardFixture, EEngineEvent::RefreshFixture, fixture);
        if (n == NOTIFY_RELEASE) {
            ForgetFixture(Find(Slot::FixtureManager, macro));
        } else if (n == NOTIFY_LABEL) {
            // Members follow the new label or link to the fixture that now
            // bears theirs; the selected item shows the new label.
            if (CEnginePart* fixture = Find(Slot::FixtureManager, macro)) {
                React(Slot::GroupManager, EEngineEvent::RefreshFixture, fixture);
                React(Slot::CueManager, EEngineEvent::RefreshFixture, fixture);
                React(Slot::SelectionFixture, EEngineEvent::RefreshFixture, fixture);
                React(Slot::Matrix, EEngineEvent::RefreshFixture, fixture);
            }
        } else if (n == NOTIFY_CLASS) {
            CEnginePart* fixture = Find(Slot::FixtureManager, macro);
            React(Slot::GroupManager, EEngineEvent::RefreshFixture, fixture);
            React(Slot::CueManager, EEngineEvent::RefreshFixture, fixture);
            if (fixture)
                React(Slot::SelectionFixture, EEngineEvent::RefreshFixture, fixture);
        }
        break;

    case EObjectType::Group:
        if (n == NOTIFY_SELECTION) {
            React(Slot::SelectionFixture, EEngineEvent::RefreshGroups);
        } else if (n == NOTIFY_LEVEL) {
            if (CEnginePart* group = Find(Slot::GroupManager, macro))
                React(Slot::GroupManager, EEngineEvent::RefreshMemberUnits, group, kUnitKindOfGroupLevel);
        }
        break;

    case EObjectType::Palette:
    case EObjectType::PaletteStream:
    case EObjectType::PaletteChange:
        // A palette's values changed: the cues that show them follow. Its
        // label and its release at teardown change no value.
        if (macro.GetIndex0() >= 0 &&
            !(macro.GetObjectType() == EObjectType::Palette && (n == NOTIFY_LABEL || n == NOTIFY_RELEASE)))
            React(Slot::CueManager, EEngineEvent::PaletteChanged, nullptr, static_cast<uint32_t>(macro.GetIndex0()));
        break;

    case EObjectType::CueManager:
        if (n != NOTIFY_MODIFIED && n != NOTIFY_RELEASE && n != NOTIFY_CLEAR)
            React(Slot::PlaybackManager, EEngineEvent::RelinkCuelists);
        break;

    case EObjectType::CueList:
    case EObjectType::CueListGlobal:
        if (n == NOTIFY_RELEASE || n == NOTIFY_LOOP || n == NOTIFY_TARGET || n == NOTIFY_CHASE ||
            n == NOTIFY_TEMPO_DIVIDER || n == NOTIFY_RELEASE_TIME)
            break;
        if (CEnginePart* cuelist = Find(Slot::CueManager, macro)) {
            React(Slot::PlaybackManager, EEngineEvent::RelinkCuelist, cuelist);
            React(Slot::PlaybackManager, EEngineEvent::CuelistChanged, cuelist, n);
        } else {
            React(Slot::PlaybackManager, EEngineEvent::RelinkCuelists);
        }
        break;

    default:
        break;
    }
}

// ===========================================================================
// Services for the parts

void CEngine::ForgetFixture(CEnginePart* fixture)
{
    if (!fixture)
        return;
    for (Slot slot : {Slot::Programmer, Slot::GroupManager, Slot::CueManager, Slot::SelectionFixture,
                      Slot::Matrix, Slot::PaletteManager})
        React(slot, EEngineEvent::ForgetFixture, fixture);
}

void CEngine::ForgetCuelist(CEnginePart* cuelist)
{
    if (!cuelist)
        return;
    React(Slot::PlaybackManager, EEngineEvent::ForgetCuelist, cuelist);
    React(Slot::SelectionCuelist, EEngineEvent::ForgetCuelist, cuelist);
}

void CEngine::ForgetCue(CEnginePart* cue)
{
    if (cue)
        React(Slot::SelectionCue, EEngineEvent::ForgetCue, cue);
}

void CEngine::ForgetLayer(CEnginePart* layer)
{
    if (layer)
        React(Slot::SelectionLayer, EEngineEvent::ForgetLayer, layer);
}

void CEngine::ForgetPersonality(CEnginePart* subject)
{
    if (!subject)
        return;
    for (Slot slot : {Slot::FixtureManager, Slot::Matrix, Slot::Programmer})
        React(slot, EEngineEvent::ForgetPersonality, subject);
}

void CEngine::RaiseTrigger(int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value, int32_t depth)
{
    const CPartSlot& part = GetSlot(Slot::ActionManager);
    if (!IsClosing() && part.trigger)
        part.trigger(sourceKind, trigger, value, depth);
}

bool CEngine::CanRaiseTriggers() const
{
    return !IsClosing() && GetSlot(Slot::ActionManager).trigger != nullptr;
}

void CEngine::InputTimecode(int32_t source, const CTimecode& timecode)
{
    const CPartSlot& part = GetSlot(Slot::TimecodeManager);
    if (!IsClosing() && part.timecode)
        part.timecode(source, timecode);
}

void CEngine::SendEngineMacro(int32_t command)
{
    CMacro macro(EObjectType::Engine, command);
    CMacroBatch batch;
    batch.Add(macro);
    SendBatch(batch);
}

void CEngine::BeepSuccess()
{
    SendEngineMacro(ECommand::ccBeepSuccess);
}

void CEngine::BeepNegative()
{
    SendEngineMacro(ECommand::ccBeepNegative);
}

void CEngine::SendClearHistory()
{
    SendEngineMacro(ECommand::Clear);
}

int32_t CEngine::GetScreenSize() const
{
    return static_cast<int32_t>(Ask(Slot::Options, EEngineQuery::ScreenSize, kDefaultScreenSize));
}

namespace {
EPartSlot BankSlot(bool fader)
{
    return fader ? EPartSlot::DashboardFaderBank : EPartSlot::DashboardButtonBank;
}
} // namespace

int32_t CEngine::GetShownBank(bool fader) const
{
    if (IsClosing())
        return 0;
    return static_cast<int32_t>(Ask(BankSlot(fader), EEngineQuery::ShownBank, 0.0));
}

void CEngine::RefreshDashboardPlayback(bool fader, CEnginePart* playback)
{
    if (playback && !IsClosing())
        React(BankSlot(fader), EEngineEvent::RefreshPlayback, playback);
}

void CEngine::ReselectDashboardBank(bool fader)
{
    if (!IsClosing())
        React(BankSlot(fader), EEngineEvent::ReselectBank);
}

void CEngine::DashboardBankLabelChanged(bool fader, CEnginePart* bank)
{
    if (bank && !IsClosing())
        React(BankSlot(fader), EEngineEvent::BankLabelChanged, bank);
}

void CEngine::ForgetBank(CEnginePart* bank)
{
    if (!bank)
        return;
    React(EPartSlot::DashboardFaderBank, EEngineEvent::ForgetBank, bank);
    React(EPartSlot::DashboardButtonBank, EEngineEvent::ForgetBank, bank);
}

void CEngine::SetActiveDashboardGrid(int32_t objectType)
{
    React(Slot::DashboardFixture, EEngineEvent::SetGridActive, nullptr,
          objectType == EObjectType::DashboardFixture ? 1u : 0u);
    React(Slot::DashboardGroup, EEngineEvent::SetGridActive, nullptr,
          objectType == EObjectType::DashboardGroup ? 1u : 0u);
    React(Slot::DashboardPalette, EEngineEvent::SetGridActive, nullptr,
          objectType == EObjectType::DashboardPalette ? 1u : 0u);
}

void CEngine::Quit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// ===========================================================================
// Slot helpers

void CEngine::React(EPartSlot slot, EEngineEvent event, CEnginePart* subject, uint32_t number)
{
    const CPartSlot& part = GetSlot(slot);
    if (part.react)
        part.react(event, subject, number);
}

CEnginePart* CEngine::Find(EPartSlot slot, const CMacro& macro) const
{
    const CPartSlot& part = GetSlot(slot);
    return part.find ? part.find(macro) : nullptr;
}

bool CEngine::IsOnBreak() const
{
    return !IsClosing() && Ask(EPartSlot::TempoClock, EEngineQuery::BeatBreak, 0.0) != 0.0;
}

double CEngine::GetBeatPeriod() const
{
    return IsClosing() ? 0.0 : Ask(EPartSlot::TempoClock, EEngineQuery::BeatPeriod, 0.0);
}

double CEngine::Ask(EPartSlot slot, EEngineQuery query, double otherwise) const
{
    const CPartSlot& part = GetSlot(slot);
    return part.ask ? part.ask(query) : otherwise;
}
