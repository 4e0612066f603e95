/*
 * Stands in for the engine's real parts, so that a test can see what the engine does to them and
 * in which order. PartRecorder gives the engine a factory; for each accepted slot it builds a
 * CTestPart and callbacks that write to the Journal and then run the test's hook. TestEngine makes
 * the steps of CEngine callable, so a test can drive them by hand or start the thread, and
 * BatchCollector gathers the batches sent out. Parts and callbacks refer to the journal and the
 * recorder without owning them, so both must outlive the engine.
 */
#pragma once
// Engine parts written for the engine tests: each records every call the
// engine makes on it in a journal shared by the test and both threads.

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "utils/argument/Argument.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace enginetest {

// By enumerator, so that the names stay right whatever the enumeration's order.
#define SLOT_NAME_CASE(name) \
    case EPartSlot::name: \
        return #name;

// Gives the name used in journal entries, so renaming an enumerator also changes the strings that
// tests compare.
inline const char* SlotName(EPartSlot slot)
{
    // Without a default label a compiler can warn when an enumerator has no case; such a value
    // would be journalled as "?".
    switch (slot) {
        SLOT_NAME_CASE(DashboardMaster)
        SLOT_NAME_CASE(DashboardTempo)
        SLOT_NAME_CASE(DashboardSelection)
        SLOT_NAME_CASE(DashboardFixture)
        SLOT_NAME_CASE(DashboardGroup)
        SLOT_NAME_CASE(DashboardPalette)
        SLOT_NAME_CASE(DashboardProgrammer)
        SLOT_NAME_CASE(DashboardDisplay)
        SLOT_NAME_CASE(DashboardFaderBank)
        SLOT_NAME_CASE(DashboardButtonBank)
        SLOT_NAME_CASE(DashboardCommand)
        SLOT_NAME_CASE(DashboardPlaybackButtonGrid)
        SLOT_NAME_CASE(DashboardPlaybackFaderGrid)
        SLOT_NAME_CASE(ColourManager)
        SLOT_NAME_CASE(GoboManager)
        SLOT_NAME_CASE(PersManager)
        SLOT_NAME_CASE(VessaManager)
        SLOT_NAME_CASE(FirmwareLibrary)
        SLOT_NAME_CASE(BackupManager)
        SLOT_NAME_CASE(UniverseManager)
        SLOT_NAME_CASE(Options)
        SLOT_NAME_CASE(FixtureManager)
        SLOT_NAME_CASE(GroupManager)
        SLOT_NAME_CASE(SelectionFixture)
        SLOT_NAME_CASE(SelectionGroup)
        SLOT_NAME_CASE(SelectionPalette)
        SLOT_NAME_CASE(SelectionPlayback)
        SLOT_NAME_CASE(SelectionCuelist)
        SLOT_NAME_CASE(SelectionCue)
        SLOT_NAME_CASE(SelectionActionlist)
        SLOT_NAME_CASE(SelectionAction)
        SLOT_NAME_CASE(SelectionActionTask)
        SLOT_NAME_CASE(SelectionLayer)
        SLOT_NAME_CASE(Programmer)
        SLOT_NAME_CASE(CueManager)
        SLOT_NAME_CASE(PlaybackManager)
        SLOT_NAME_CASE(FileBrowser)
        SLOT_NAME_CASE(FileManager)
        SLOT_NAME_CASE(TempoClock)
        SLOT_NAME_CASE(Matrix)
        SLOT_NAME_CASE(MidiManager)
        SLOT_NAME_CASE(ActionManager)
        SLOT_NAME_CASE(PatternManager)
        SLOT_NAME_CASE(PaletteManager)
        SLOT_NAME_CASE(TimecodeManager)
        SLOT_NAME_CASE(ArtNetManager)
        SLOT_NAME_CASE(sAcnManager)
        SLOT_NAME_CASE(CITPManager)
        SLOT_NAME_CASE(KiNetManager)
        SLOT_NAME_CASE(UdpManager)
        SLOT_NAME_CASE(OscManager)
        SLOT_NAME_CASE(TouchManager)
        SLOT_NAME_CASE(AstronomicClock)
        SLOT_NAME_CASE(CommandLine)
        SLOT_NAME_CASE(OscMapping)
        SLOT_NAME_CASE(Dumper)
        SLOT_NAME_CASE(AudioInManager)
    }
    return "?";
}
#undef SLOT_NAME_CASE

// The # operator turns the enumerator into its own text, so name and case cannot drift apart.
#define EVENT_NAME_CASE(name) \
    case EEngineEvent::name: \
        return #name;

// Supplies the second field of a "react:" entry. A new event needs a line here, or it reads "?" in
// the journal.
inline const char* EventName(EEngineEvent event)
{
    switch (event) {
        EVENT_NAME_CASE(LoadLibrary)
        EVENT_NAME_CASE(SelectLanguage)
        EVENT_NAME_CASE(OpenLastShow)
        EVENT_NAME_CASE(RaiseClockTriggers)
        EVENT_NAME_CASE(SaveShow)
        EVENT_NAME_CASE(SaveOptionsIfModified)
        EVENT_NAME_CASE(RaiseShutdownTrigger)
        EVENT_NAME_CASE(ClearFixtures)
        EVENT_NAME_CASE(RefreshFixture)
        EVENT_NAME_CASE(ClearSelection)
        EVENT_NAME_CASE(RefreshGroups)
        EVENT_NAME_CASE(RefreshMemberUnits)
        EVENT_NAME_CASE(RelinkCuelists)
        EVENT_NAME_CASE(RelinkCuelist)
        EVENT_NAME_CASE(CuelistChanged)
        EVENT_NAME_CASE(PaletteChanged)
        EVENT_NAME_CASE(ForgetFixture)
        EVENT_NAME_CASE(ForgetCuelist)
        EVENT_NAME_CASE(ForgetCue)
        EVENT_NAME_CASE(ForgetLayer)
        EVENT_NAME_CASE(ForgetPersonality)
        EVENT_NAME_CASE(CallCue)
        EVENT_NAME_CASE(SetGridActive)
        EVENT_NAME_CASE(RefreshPlayback)
        EVENT_NAME_CASE(ReselectBank)
        EVENT_NAME_CASE(BankLabelChanged)
        EVENT_NAME_CASE(ForgetBank)
    }
    return "?";
}
#undef EVENT_NAME_CASE

// Every call the engine made on the test parts, in order. Entries read
// "<call>:<slot>" and, for events, "react:<slot> <event> <subject> <number>".
class Journal
{
public:
    void Add(std::string entry)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_entries.push_back(std::move(entry));
        }
        // Notifies after the lock is released, so that a woken waiter can take it at once.
        m_changed.notify_all();
    }

    // Returns a copy made under the lock, so the caller can walk it while the engine thread goes
    // on adding entries.
    std::vector<std::string> Entries() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_entries;
    }

    // The entries that begin with the prefix, without it.
    std::vector<std::string> With(const std::string& prefix) const
    {
        // With the prefix "tick:", the entry "tick:Matrix" comes back as "Matrix". An empty prefix
        // matches every entry.
        std::vector<std::string> found;
        for (const std::string& entry : Entries())
            if (entry.compare(0, prefix.size(), prefix) == 0)
                found.push_back(entry.substr(prefix.size()));
        return found;
    }

    // Position of the first entry equal to the text, or -1.
    long IndexOf(const std::string& text) const
    {
        // Searches one snapshot. Positions from two calls can be compared as long as Clear does
        // not run between them, since entries are otherwise only appended.
        const std::vector<std::string> entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == text)
                return static_cast<long>(i);
        return -1;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.clear();
    }

    // Waits until the condition holds over the entries, at most the timeout.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The condition is tested before the first wait, so entries already present count. It runs
        // with m_lock held and must use the vector it is given: calling Entries or another locking
        // method from it would lock the same mutex twice. The result is false if the condition
        // still fails at the timeout.
        return m_changed.wait_for(lock, timeout, [&] { return condition(m_entries); });
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_entries;
};

// A part for one slot, or a child of one. Macros of its child type go to the
// child that index 0 selects; macros whose index selects no child are dropped.
class CTestPart : public CEnginePart
{
public:
    CTestPart(CEnginePart* parent, int32_t objectType, std::string name, Journal& journal)
        : CEnginePart(parent, objectType)
        , m_name(std::move(name))
        , m_journal(journal)
    {
    }

    const std::string& GetName() const { return m_name; }

    // Returns a pointer that stays valid as more children are added, because the vector moves the
    // owning pointers and not the parts. The part keeps a single child type, so adding a child of
    // another type redirects routing to the newer type for all children.
    CTestPart* AddChild(int32_t objectType, const std::string& name)
    {
        m_childType = objectType;
        children.push_back(std::make_unique<CTestPart>(this, objectType, name, m_journal));
        return children.back().get();
    }

    // Records the macro first, then runs the test's hook, then routes, so the journal shows a
    // parent's entry before that of its child. A macro of type 20 with index 0 of 2 goes to the
    // third child if the child type is 20.
    void OnMacro(const CMacro& macro) override
    {
        m_journal.Add("macro:" + m_name + " " + std::to_string(macro.GetObjectType()) + " " +
                      std::to_string(macro.GetCommand()));
        if (onMacro)
            onMacro(*this, macro);
        // The second test stops a part whose children share its own type from passing on macros
        // addressed to itself.
        if (macro.GetObjectType() == m_childType && macro.GetObjectType() != GetObjectType()) {
            const int32_t index = macro.GetIndex0();
            // The sign is checked before the cast, which would turn -1 into a huge index.
            if (index >= 0 && static_cast<size_t>(index) < children.size())
                children[static_cast<size_t>(index)]->OnMacro(macro);
            else
                m_journal.Add("dropped:" + m_name + " " + std::to_string(index));
        }
    }

    // What a fixture offers the engine's forget service.
    int GetSubCount() const { return static_cast<int>(children.size()); }
    CEnginePart* GetSub(unsigned index) const
    {
        return index < children.size() ? children[index].get() : nullptr;
    }

    // Optional hook of the test; it runs on whichever thread delivers the macro.
    std::function<void(CTestPart&, const CMacro&)> onMacro;
    // Owned here, so deleting a part deletes the whole tree below it.
    std::vector<std::unique_ptr<CTestPart>> children;
    // Filled by the test directly, as AddChild does not touch it. Only FindByIndexes reads it, for
    // type 52.
    std::vector<std::unique_ptr<CTestPart>> globalChildren;

private:
    std::string m_name;
    Journal& m_journal;
    // Stays -1 until the first child is added.
    int32_t m_childType = -1;
};

// Gives the subject field of a "react:" entry: "-" for no subject, "?" for a part that is not a
// CTestPart. The cast inspects the object, so the subject must still be alive.
inline std::string SubjectName(CEnginePart* subject)
{
    if (!subject)
        return "-";
    if (auto* part = dynamic_cast<CTestPart*>(subject))
        return part->GetName();
    return "?";
}

// The test seam of the engine made public, with fake timing by default so
// that a running engine thread never really sleeps.
class TestEngine : public CEngine
{
public:
    using CEngine::PartFactory;

    // Only timing.now decides: a timing without it is replaced as a whole, its sleep function
    // included. The thread starts in the body, when the base class is complete.
    TestEngine(const PartFactory& makePart, bool startThread, CSchedulerTiming timing = {}, CClock* clock = nullptr)
        : CEngine(CEngineHost{clock}, makePart, timing.now ? std::move(timing) : FreeRunning())
    {
        if (startThread)
            StartThread();
    }
    // Stops the thread while the object is still whole, before the base destructor runs.
    ~TestEngine() override { StopThread(); }

    using CEngine::ClockTick;
    using CEngine::GetSlot;
    using CEngine::MakeProgramPart;
    using CEngine::RunFinish;
    using CEngine::RunStart;
    using CEngine::RunTick;

    // A monotonic clock that only moves when the scheduler sleeps.
    static CSchedulerTiming FreeRunning()
    {
        // Both functions share ownership of the counter, so it lives as long as any copy of the
        // timing. It is atomic because other threads may read the time while the engine thread
        // advances it.
        auto now = std::make_shared<std::atomic<int64_t>>(0);
        CSchedulerTiming timing;
        timing.now = [now] { return std::chrono::microseconds(now->load()); };
        // Milliseconds become microseconds: a sleep of 25 adds 25000. Widening first keeps the
        // product from wrapping at 32 bits.
        timing.sleep = [now](uint32_t ms) { now->fetch_add(static_cast<int64_t>(ms) * 1000); };
        return timing;
    }
};

// Builds a recording test part into every slot that the filter accepts.
class PartRecorder
{
public:
    explicit PartRecorder(Journal& journal)
        : m_journal(journal)
    {
    }

    // Which slots get a part; all of them unless set.
    std::function<bool(EPartSlot)> fill;
    // Answers of the parts to the engine's queries; unanswered when empty.
    std::function<double(EPartSlot, EEngineQuery)> answer;
    // Runs inside the part's calls, after they are recorded.
    std::function<void(EPartSlot, const std::string& call)> during;

    // Null for a slot that was never filled, and again once its part has been destroyed.
    CTestPart* Part(EPartSlot slot) const { return m_parts[static_cast<size_t>(slot)]; }
    // Reads 0 before the first tick and keeps the last value after the part is gone.
    double LastTickSeconds(EPartSlot slot) const { return m_tickSeconds[static_cast<size_t>(slot)]; }

    // The function captures this recorder, so the recorder must stay in place for as long as the
    // engine may call it or the callbacks it makes.
    TestEngine::PartFactory Factory()
    {
        return [this](EPartSlot slot, CEngine& engine) { return Make(slot, engine); };
    }

private:
    CPartSlot Make(EPartSlot slot, CEngine& engine)
    {
        // An empty slot is returned before anything is journalled, so a refused slot leaves no
        // "make:" entry.
        if (fill && !fill(slot))
            return {};
        const std::string name = SlotName(slot);
        m_journal.Add("make:" + name);
        // Slot value 3 gets object type 1003, clear of the type numbers that FindByIndexes
        // handles.
        auto* part = new CTestPart(&engine, 1000 + static_cast<int32_t>(slot), name, m_journal);
        m_parts[static_cast<size_t>(slot)] = part;

        CPartSlot made;
        made.object = part;
        made.part = part;
        made.init = [this, slot, name] { Record(slot, "init:" + name); };
        // The seconds are stored before the call is recorded, so a hook that reads LastTickSeconds
        // sees the current tick.
        made.tick = [this, slot, name](double seconds) {
            m_tickSeconds[static_cast<size_t>(slot)] = seconds;
            Record(slot, "tick:" + name);
        };
        // Journalled as "clear:", not "shutdown:".
        made.shutdown = [this, slot, name] { Record(slot, "clear:" + name); };
        // The order matters: the hook runs while Part still returns a live object, then the
        // pointer is cleared, and only then is the part deleted.
        made.destroy = [this, slot, name, part] {
            Record(slot, "delete:" + name);
            m_parts[static_cast<size_t>(slot)] = nullptr;
            delete part;
        };
        made.react = [this, slot, name](EEngineEvent event, CEnginePart* subject, uint32_t number) {
            Record(slot, "react:" + name + " " + EventName(event) + " " + SubjectName(subject) + " " +
                             std::to_string(number));
        };
        made.find = [part](const CMacro& macro) { return FindByIndexes(*part, macro); };
        // Whether the slot can answer is settled here, so the answer function must be set before
        // the engine makes its parts. The hook in Record, by contrast, is looked up at every call.
        if (answer)
            made.ask = [this, slot](EEngineQuery query) { return answer(slot, query); };
        return made;
    }

    // The journal's lock is free again when the hook runs, so the hook may read the journal or add
    // to it.
    void Record(EPartSlot slot, const std::string& call)
    {
        m_journal.Add(call);
        if (during)
            during(slot, call);
    }

    // How the fixture, group and cue managers find the object a macro names.
    static CEnginePart* FindByIndexes(CTestPart& root, const CMacro& macro)
    {
        int depth = 0;
        const std::vector<std::unique_ptr<CTestPart>>* list = &root.children;
        // The type fixes how many indexes are followed and from which list. Type 21 with indexes 1
        // and 0 gives the first child of the second child; type 20 uses index 0 alone.
        switch (macro.GetObjectType()) {
        case 20: case 42: case 47: depth = 1; break;
        case 21: case 48: depth = 2; break;
        case 52: depth = 1; list = &root.globalChildren; break;
        default: return nullptr;
        }
        CTestPart* found = nullptr;
        for (int level = 0; level < depth; ++level) {
            const int32_t index = level == 0 ? macro.GetIndex0() : macro.GetIndex1();
            // A missing index at either level yields null, never the parent found so far.
            if (index < 0 || static_cast<size_t>(index) >= list->size())
                return nullptr;
            found = (*list)[static_cast<size_t>(index)].get();
            list = &found->children;
        }
        return found;
    }

    Journal& m_journal;
    // Not owning: the slot's destroy callback deletes the part. The braces start every entry at
    // null.
    std::array<CTestPart*, kPartSlotCount> m_parts{};
    std::array<double, kPartSlotCount> m_tickSeconds{};
};

// An index left at -1 selects nothing: CTestPart journals such a macro as dropped if it is of its
// child type, and FindByIndexes returns null for it.
inline CMacro MakeMacro(int32_t type, int32_t command, int32_t index0 = -1, int32_t index1 = -1)
{
    CMacro macro(type, command);
    macro.SetIndex0(index0);
    macro.SetIndex1(index1);
    return macro;
}

// Sends command 0 with the notification number as an unsigned value, the form in which
// RecordingParent reads it back.
inline CMacro MakeNotification(int32_t type, uint32_t notification, int32_t index0 = -1, int32_t index1 = -1)
{
    CMacro macro = MakeMacro(type, 0, index0, index1);
    macro.SetValue(CArgument::CArgumentOfUnsigned(notification));
    return macro;
}

inline CMacroBatch BatchOf(const std::vector<CMacro>& macros)
{
    CMacroBatch batch;
    for (const CMacro& macro : macros)
        batch.Add(macro);
    return batch;
}

// Keeps every batch the engine delivers.
class BatchCollector : public CBatchReceiver
{
public:
    // Locked because a running engine may deliver from its own thread while the test reads.
    void Receive(const CMacroBatch& batch) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_batches.push_back(batch);
    }
    // Copies the batches and keeps them, unlike TakeMacros.
    std::vector<CMacroBatch> Batches() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_batches;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_batches.clear();
    }
    // Every macro of the batches kept, in the order delivered; the batches
    // are let go.
    std::vector<CMacro> TakeMacros()
    {
        std::vector<CMacroBatch> batches;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Swapping under the lock hands each batch over exactly once; one that arrives later
            // waits for the next call. The unpacking below then needs no lock.
            batches.swap(m_batches);
        }
        std::vector<CMacro> macros;
        for (const CMacroBatch& batch : batches)
            for (uint32_t i = 0; i < batch.GetCount(); ++i)
                macros.push_back(batch.Get(i));
        return macros;
    }

private:
    mutable std::mutex m_lock;
    std::vector<CMacroBatch> m_batches;
};

} // namespace enginetest
