#pragma once
#include "engine/BatchQueue.h"
#include "engine/EnginePart.h"
#include "engine/PartSlot.h"
#include "engine/Pacer.h"
#include "engine/effects/EffectClock.h"
#include "engine/files/FileManagerHost.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/network/NetworkHost.h"
#include "engine/options/OptionsHost.h"
#include "utils/system/Mutex.h"
#include "utils/text/XmlLoadQueue.h"

#include <array>
#include <atomic>
#include <memory>
#include <cstdint>
#include <functional>

class CActionTrigger;
class CArgument;
class CClock;
class CCompactMacro;
class CMacro;
class CWakeSignal;
class CTimecode;
class CMacroBatch;
struct SDL_Thread;

class CActionManager;
class CAstronomicClock;
class CAudioInManager;
class CBeatSynthesiser;
class CColourManager;
class CCommandLine;
class CCueManager;
class CDashboardBank;
class CDashboardCommand;
class CDashboardDisplay;
class CDashboardFixture;
class CDashboardGroup;
class CDashboardMaster;
class CDashboardPalette;
class CDashboardPlaybackButtonGrid;
class CDashboardPlaybackFaderGrid;
class CDashboardProgrammer;
class CDashboardSelection;
class CDashboardTempo;
class CDumper;
class CFixtureManager;
class CGoboManager;
class CGroupManager;
class CMatrix;
class CMidiManager;
class COptions;
class CFileBrowser;
class CFileManager;
class COscManager;
class COscMapping;
class CPaletteManager;
class CPatternManager;
class CPersManager;
class CPlaybackManager;
class CProgrammer;
class CSelectionAction;
class CSelectionActionlist;
class CSelectionActionTask;
class CSelectionCue;
class CSelectionCuelist;
class CSelectionFixture;
class CSelectionGroup;
class CSelectionLayer;
class CSelectionPalette;
class CSelectionPlayback;
class CTimecodeManager;
class CTouchManager;
class CUdpManager;
class CUniverseManager;
class CVessaManager;

// The engine runs 40 ticks a second; matrix layers and the effect generator
// read the period too.
constexpr float kEngineRate = 40.0f;
constexpr double kEnginePeriod = 1.0 / 40.0;

// The services of the application the engine uses. The engine sits below
// the application, so the application hands them in when it builds it.
struct CEngineHost
{
    // The process clock, set to the local date and time at every tick start
    // and end; may be null, and then nothing sets it.
    CClock* clock = nullptr;
    // What the options part needs of the application.
    COptionsHost options = {};
    // What the file browser and the file manager need of the application.
    CFileManagerHost files = {};
    // The folders and the program version of the colour, gobo and
    // personality libraries.
    CLibraryHost libraries = {};
    // What the network parts need of the application.
    CNetworkHost network = {};
    // The operating-system number of the program (1 macOS, 2 Linux, ...);
    // -1 when the application gives none.
    std::int32_t operatingSystem = -1;
};

// Takes the engine's outgoing batches on the user-interface thread: the
// proxy hub.
class CBatchReceiver
{
public:
    virtual ~CBatchReceiver() = default;
    virtual void Receive(const CMacroBatch& batch) = 0;
};

// The engine: the root of the tree of parts, object type Engine. It builds,
// initialises, ticks, clears and deletes every top-level part in fixed
// orders, hands them out through its accessors, runs the engine thread, and
// holds the two batch queues between the engine thread and the
// user-interface thread together with the dispatch of incoming macros and
// the relay of outgoing changes.
//
// Construction, SetProxy, Post, DeliverToProxy and destruction belong to the
// user-interface thread; everything the parts do runs on the engine thread.
// The two threads share only the queues (under the engine mutex) and the
// closing flag.
class CEngine : public CEnginePart, public CEffectClock
{
public:
    // Builds and initialises the parts and starts the thread "EngineThread".
    explicit CEngine(const CEngineHost& host);
    // Lets the running tick finish, runs the thread's exit steps, then clears
    // and deletes the parts.
    ~CEngine() override;

    // Macros of object type Engine come through the dispatcher instead.
    void OnMacro(const CMacro& macro) override;
    // Queues the batch for the user interface.
    void SendBatch(const CMacroBatch& batch) override;
    // Queues the batch itself for the user interface.
    void PassBatch(CMacroBatch&& batch) override;
    // Queues a batch of the one macro for the user interface.
    void PassMacro(CMacro&& macro) override;
    // Queues a batch of the record's macro for the user interface.
    void PassCompact(const CCompactMacro& macro) override;
    // Queues the macro for the user interface as a batch of its own, then
    // applies the consequences of the change: the change relay.
    void Notify(const CMacro& macro) override;
    // Notify for a report the part repeats at every tick while a value
    // moves: while the one last queued under the mark still waits for the
    // user interface, which reads the value only once it is told, the
    // relay runs but nothing more is queued. The mark starts at 0.
    void NotifyWhileMoving(const CMacro& macro, std::uint64_t& mark);
    // The same for the macro of a compact record.
    void NotifyWhileMoving(const CCompactMacro& macro, std::uint64_t& mark);
    // Whether the report last queued under the mark still waits for the
    // user interface (NotifyWhileMoving would queue none now).
    bool IsNoticeWaiting(std::uint64_t mark) const { return m_outgoing.IsWaiting(mark); }
    // Queues the batch itself for the user interface, as PassBatch does,
    // unless the one last queued under the mark still waits for it: the
    // answer to a request the interface repeats until it is answered (a
    // mirror's confirmation poll) is then dropped, since the one waiting
    // answers it. The mark starts at 0.
    void PassBatchOnce(CMacroBatch&& batch, std::uint64_t& mark);
    // The chain of stale marks ends below the engine.
    void Invalidate() override;
    CEngine* AsEngine() override { return this; }

    // User-interface thread: queues a copy of the batch for the engine.
    void Post(const CMacroBatch& batch);
    // User-interface thread: queues the batch itself, without a copy.
    void Post(CMacroBatch&& batch);
    // User-interface thread: queues `count` requests, each a batch of its
    // own: the record's macro with index `index` counting up from its own
    // (CBatchQueue::AppendRun).
    void PostRun(const CCompactMacro& first, int index, std::uint32_t count);
    // User-interface thread, once per frame: hands the batches the engine
    // sent since the last call to the receiver, in order. Nothing happens
    // before a receiver is set; the batches wait.
    void DeliverToProxy();
    // User-interface thread, once per frame: the same in portions. Hands
    // over the waiting batches in order, the first always and each further
    // one while less than the budget has passed since the call began by the
    // given monotonic clock (the engine's own when none is given); the rest
    // wait, in order, for the next frame. Returns how many were handed over.
    size_t DeliverToProxyWithin(std::chrono::microseconds budget,
                                const std::function<std::chrono::microseconds()>& now = {});
    // User-interface thread: batches taken from the engine but still waiting
    // for a later frame's delivery.
    size_t GetWaitingForProxy() const { return m_outgoing.GetWaitingCount(); }
    // User-interface thread: a signal raised whenever the engine sends the
    // user interface something, so that a loop asleep wakes for it; null
    // for none. It must outlive the engine or be taken away first.
    void SetProxyArrivalSignal(CWakeSignal* signal) { m_outgoing.SetArrivalSignal(signal); }
    // The time the user interface gives a frame's delivery: enough for
    // thousands of small batches, little enough to keep the frame smooth
    // when the engine answers a whole library at once.
    static constexpr std::chrono::microseconds kDeliveryBudget{4000};
    void SetProxy(CBatchReceiver* hub);

    // Engine thread, once per tick: dispatches every batch posted since the
    // last call, in order.
    void DrainInbox();
    // Hands each macro of the batch to the part that owns its object type.
    void Dispatch(const CMacroBatch& batch);
    // A macro of object type Engine: Call loads a cue into the programmer.
    void OnEngineMacro(const CMacro& macro);

    // Called as objects are deleted, so that no part keeps a reference.
    // The fixture or sub-fixture, cuelist, cue or matrix layer is passed as
    // its engine part; null does nothing.
    void ForgetFixture(CEnginePart* fixture);
    // The fixture, then each of its sub-fixtures in order.
    template <typename Fixture>
    void ForgetFixtureAndSubs(Fixture* fixture)
    {
        if (!fixture)
            return;
        ForgetFixture(fixture);
        for (auto sub = 0u; sub < static_cast<unsigned>(fixture->GetSubCount()); ++sub)
            ForgetFixture(fixture->GetSub(sub));
    }
    void ForgetCuelist(CEnginePart* cuelist);
    void ForgetCue(CEnginePart* cue);
    void ForgetLayer(CEnginePart* layer);
    // A personality object and everything below it are about to go: the
    // fixtures (personality references, run-time wheels) and the matrix
    // layers let go of them.
    void ForgetPersonality(CEnginePart* subject) override;

    // Raises a show-control event through the action manager's slot; nothing
    // while the slot is empty or the engine closes. Engine thread.
    void RaiseTrigger(int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value, int32_t depth);
    // True while RaiseTrigger reaches an action manager.
    bool CanRaiseTriggers() const;
    // Hands received time code to the timecode manager's slot; nothing while
    // it is empty or the engine closes. Engine thread.
    void InputTimecode(int32_t source, const CTimecode& timecode);

    // The user interface plays "success" or "negative".
    void BeepSuccess();
    void BeepNegative();
    // The user interface empties its undo and redo histories.
    void SendClearHistory();

    // Whether the beat clock in the tempo-clock slot is in break; false
    // while the slot is empty or the engine closes. Effects hold meanwhile.
    bool IsOnBreak() const override;
    // The beat period of the clock in the tempo-clock slot, in seconds; 0
    // while the slot is empty or the engine closes.
    double GetBeatPeriod() const;

    // The options' screen-size number, or 8 without an options part.
    int32_t GetScreenSize() const;
    // The dashboard banks, in the fader-bank and button-bank slots, as the
    // playback banks reach them; each is skipped while its slot is empty.
    // The index of the bank the dashboard bank shows; 0 when it shows none
    // or is absent.
    int32_t GetShownBank(bool fader) const;
    // The dashboard bank refreshes the dashboard playback at the playback's
    // position from it.
    void RefreshDashboardPlayback(bool fader, CEnginePart* playback);
    // The dashboard bank selects its shown index again.
    void ReselectDashboardBank(bool fader);
    // The bank's label changed while the dashboard bank shows it.
    void DashboardBankLabelChanged(bool fader, CEnginePart* bank);
    // The bank is about to go: both dashboard banks let go of it.
    void ForgetBank(CEnginePart* bank);

    // Makes the grid dashboard of the object type (DashboardFixture,
    // DashboardGroup or DashboardPalette) the active one; any other number
    // makes none of them active.
    void SetActiveDashboardGrid(int32_t objectType);
    // The operating system suspends and resumes the program; the engine
    // keeps running as it is.
    void Suspend() {}
    void Continue() {}
    // Ends the user-interface main loop, and with it the program.
    void Quit();

    bool IsClosing() const { return m_closing.load(); }
    // The start-up load of the colour, gobo and personality libraries: the
    // library parts queue their work here when told to load; the engine
    // thread runs it between ticks, so a big file is parsed while the engine
    // ticks and outputs. Posted batches wait and the last show is opened
    // once the queue is empty. Engine thread only.
    CXmlLoadQueue& GetLibraryLoad() { return *m_libraryLoad; }
    // Any thread: the start-up load of the libraries is still running.
    bool AreLibrariesLoading() const { return m_librariesLoading.load(); }
    // Batches dispatched since the start.
    uint32_t GetReceivedBatchCount() const { return m_received.load(); }
    CClock* GetProcessClock() const { return m_host.clock; }
    const CEngineHost& GetHost() const { return m_host; }

    // Each gives the part, or null once the engine is closing; the options,
    // the playback selection and the matrix-layer selection are given also
    // while it closes.
    CPlaybackManager* GetPlaybackManager() const { return Get<CPlaybackManager>(EPartSlot::PlaybackManager); }
    CActionManager* GetActionManager() const { return Get<CActionManager>(EPartSlot::ActionManager); }
    CColourManager* GetColourManager() const { return Get<CColourManager>(EPartSlot::ColourManager); }
    CFixtureManager* GetFixtureManager() const { return Get<CFixtureManager>(EPartSlot::FixtureManager); }
    CUniverseManager* GetUniverseManager() const { return Get<CUniverseManager>(EPartSlot::UniverseManager); }
    CGroupManager* GetGroupManager() const { return Get<CGroupManager>(EPartSlot::GroupManager); }
    CMidiManager* GetMidiManager() const { return Get<CMidiManager>(EPartSlot::MidiManager); }
    CVessaManager* GetVessaManager() const { return Get<CVessaManager>(EPartSlot::VessaManager); }
    CPersManager* GetPersManager() const { return Get<CPersManager>(EPartSlot::PersManager); }
    CGoboManager* GetGoboManager() const { return Get<CGoboManager>(EPartSlot::GoboManager); }
    CPatternManager* GetPatternManager() const { return Get<CPatternManager>(EPartSlot::PatternManager); }
    CPaletteManager* GetPaletteManager() const { return Get<CPaletteManager>(EPartSlot::PaletteManager); }
    CTimecodeManager* GetTimecodeManager() const { return Get<CTimecodeManager>(EPartSlot::TimecodeManager); }
    CCueManager* GetCueManager() const { return Get<CCueManager>(EPartSlot::CueManager); }
    CUdpManager* GetUdpManager() const { return Get<CUdpManager>(EPartSlot::UdpManager); }
    COscManager* GetOscManager() const { return Get<COscManager>(EPartSlot::OscManager); }
    CTouchManager* GetTouchManager() const { return Get<CTouchManager>(EPartSlot::TouchManager); }
    COptions* GetOptionsPart() const { return GetAlways<COptions>(EPartSlot::Options); }
    CFileBrowser* GetFileBrowser() const { return Get<CFileBrowser>(EPartSlot::FileBrowser); }
    CFileManager* GetFileManager() const { return Get<CFileManager>(EPartSlot::FileManager); }
    CDashboardMaster* GetDashboardMaster() const { return Get<CDashboardMaster>(EPartSlot::DashboardMaster); }
    CDashboardTempo* GetDashboardTempo() const { return Get<CDashboardTempo>(EPartSlot::DashboardTempo); }
    CDashboardSelection* GetDashboardSelection() const { return Get<CDashboardSelection>(EPartSlot::DashboardSelection); }
    CDashboardProgrammer* GetDashboardProgrammer() const { return Get<CDashboardProgrammer>(EPartSlot::DashboardProgrammer); }
    CDashboardCommand* GetDashboardCommand() const { return Get<CDashboardCommand>(EPartSlot::DashboardCommand); }
    CDashboardDisplay* GetDashboardDisplay() const { return Get<CDashboardDisplay>(EPartSlot::DashboardDisplay); }
    CDashboardFixture* GetDashboardFixture() const { return Get<CDashboardFixture>(EPartSlot::DashboardFixture); }
    CDashboardGroup* GetDashboardGroup() const { return Get<CDashboardGroup>(EPartSlot::DashboardGroup); }
    CDashboardPalette* GetDashboardPalette() const { return Get<CDashboardPalette>(EPartSlot::DashboardPalette); }
    CDashboardBank* GetDashboardFaderBank() const { return Get<CDashboardBank>(EPartSlot::DashboardFaderBank); }
    CDashboardBank* GetDashboardButtonBank() const { return Get<CDashboardBank>(EPartSlot::DashboardButtonBank); }
    CDashboardPlaybackFaderGrid* GetDashboardPlaybackFaderGrid() const
    {
        return Get<CDashboardPlaybackFaderGrid>(EPartSlot::DashboardPlaybackFaderGrid);
    }
    CDashboardPlaybackButtonGrid* GetDashboardPlaybackButtonGrid() const
    {
        return Get<CDashboardPlaybackButtonGrid>(EPartSlot::DashboardPlaybackButtonGrid);
    }
    CMatrix* GetMatrix() const { return Get<CMatrix>(EPartSlot::Matrix); }
    CProgrammer* GetProgrammer() const { return Get<CProgrammer>(EPartSlot::Programmer); }
    CSelectionFixture* GetSelectionFixture() const { return Get<CSelectionFixture>(EPartSlot::SelectionFixture); }
    CSelectionGroup* GetSelectionGroup() const { return Get<CSelectionGroup>(EPartSlot::SelectionGroup); }
    CSelectionPalette* GetSelectionPalette() const { return Get<CSelectionPalette>(EPartSlot::SelectionPalette); }
    CSelectionCuelist* GetSelectionCuelist() const { return Get<CSelectionCuelist>(EPartSlot::SelectionCuelist); }
    CSelectionCue* GetSelectionCue() const { return Get<CSelectionCue>(EPartSlot::SelectionCue); }
    CSelectionPlayback* GetSelectionPlayback() const { return GetAlways<CSelectionPlayback>(EPartSlot::SelectionPlayback); }
    CSelectionActionlist* GetSelectionActionlist() const { return Get<CSelectionActionlist>(EPartSlot::SelectionActionlist); }
    CSelectionAction* GetSelectionAction() const { return Get<CSelectionAction>(EPartSlot::SelectionAction); }
    CSelectionActionTask* GetSelectionActionTask() const { return Get<CSelectionActionTask>(EPartSlot::SelectionActionTask); }
    CSelectionLayer* GetSelectionLayer() const { return GetAlways<CSelectionLayer>(EPartSlot::SelectionLayer); }
    CBeatSynthesiser* GetTempoClock() const { return Get<CBeatSynthesiser>(EPartSlot::TempoClock); }
    CCommandLine* GetCommandLine() const { return Get<CCommandLine>(EPartSlot::CommandLine); }
    COscMapping* GetOscMapping() const { return Get<COscMapping>(EPartSlot::OscMapping); }
    CDumper* GetDumper() const { return Get<CDumper>(EPartSlot::Dumper); }
    CAudioInManager* GetAudioInManager() const { return Get<CAudioInManager>(EPartSlot::AudioInManager); }

    // The part in a slot, and the child of a slot's part that a macro of one
    // of its object types addresses; null while the slot is empty, the
    // engine closes or nothing is addressed. Parts that reach a neighbour
    // through an interface of their own cast these.
    CEnginePart* GetSlotPart(EPartSlot slot) const { return IsClosing() ? nullptr : GetSlot(slot).part; }
    CEnginePart* FindInSlot(EPartSlot slot, const CMacro& address) const
    {
        return IsClosing() ? nullptr : Find(slot, address);
    }

    // The function of the SDL thread: runs the engine's thread body.
    static int ThreadEntry(void* engine);

protected:
    // Builds the part of one slot; an empty slot when there is none.
    using PartFactory = std::function<CPartSlot(EPartSlot slot, CEngine& engine)>;

    // For tests and benchmarks: the factory builds the parts in place of the
    // program's (an empty factory builds the program's) and the scheduler
    // paces with the timing given. The thread is not started: either the
    // caller runs the thread body's steps itself (RunStart, RunTick,
    // RunFinish), or a class built on the engine calls StartThread at the end
    // of its constructor and StopThread at the start of its destructor, so
    // that the thread never sees the object half built or half destroyed.
    CEngine(const CEngineHost& host, const PartFactory& makePart, CSchedulerTiming timing);

    // Starts the thread "EngineThread".
    void StartThread();
    // Sets closing and waits until the thread has finished its last tick and
    // its exit steps; nothing to wait for without a thread.
    void StopThread();

    // The thread body: RunStart, ticks under the scheduler until closing,
    // RunFinish.
    void Run();
    // Before the first tick: the language, the libraries and the last show.
    void RunStart();
    // Runs the libraries' start-up load as far as it can without waiting;
    // once it is done, opens the last show.
    void RunLibraryLoad();
    // One tick without the scheduler: the posted batches, the half-second
    // clock, every part in the tick order and the 10-second saves.
    void RunTick();
    // After the last tick: the "Shutdown" trigger, the saves and the fixtures.
    void RunFinish();
    // Raises the clock triggers every half second of the seconds added up.
    void ClockTick(double seconds);

    const CPartSlot& GetSlot(EPartSlot slot) const { return m_slots[static_cast<size_t>(slot)]; }
    // The program's own part of a slot; an empty slot while its subsystem is
    // not part of the program.
    static CPartSlot MakeProgramPart(EPartSlot slot, CEngine& engine);

private:
    template <typename Part>
    Part* Get(EPartSlot slot) const
    {
        return IsClosing() ? nullptr : GetAlways<Part>(slot);
    }
    template <typename Part>
    Part* GetAlways(EPartSlot slot) const
    {
        return static_cast<Part*>(GetSlot(slot).object);
    }

    CPartSlot& SlotRef(EPartSlot slot) { return m_slots[static_cast<size_t>(slot)]; }
    void InitParts();
    void ClearParts();
    void DestroyPart(EPartSlot slot);
    void React(EPartSlot slot, EEngineEvent event, CEnginePart* subject = nullptr, uint32_t number = 0);
    CEnginePart* Find(EPartSlot slot, const CMacro& macro) const;
    double Ask(EPartSlot slot, EEngineQuery query, double otherwise) const;
    void Relay(const CMacro& macro);
    void Relay(const CCompactMacro& macro);
    void SendEngineMacro(int32_t command);

    CEngineHost m_host;
    CSchedulerTiming m_timing;
    CMutex m_mutex;
    CBatchQueue m_outgoing;
    CBatchQueue m_incoming;
    SDL_Thread* m_thread = nullptr;
    std::atomic<bool> m_closing{false};
    std::array<CPartSlot, kPartSlotCount> m_slots;
    std::atomic<uint32_t> m_received{0};
    std::atomic<CBatchReceiver*> m_proxy{nullptr};
    // Microseconds: whole ticks add up exactly, so the half-second clock
    // and the 10-second saves fall on fixed ticks.
    int64_t m_clockAccumulator = 0;
    int64_t m_autosaveCounter = 0;
    std::unique_ptr<CXmlLoadQueue> m_libraryLoad;
    std::atomic<bool> m_librariesLoading{false};
};
