#pragma once
// An engine and a hub made for the proxy tests: the engine holds only the
// parts a test puts in, and the hub only the proxies a test puts in.

#include "engine/vocabulary/Command.h"
#include "engine/Engine.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Observer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace proxytest {

// The engine's test seam made public. Without a thread the test plays the
// engine thread itself: DrainInbox hands the posted batches to the parts.
class TestEngine : public CEngine
{
public:
    using CEngine::PartFactory;

    TestEngine(const PartFactory& makePart, bool startThread, const CEngineHost& host = CEngineHost{})
        : CEngine(host, makePart, CSchedulerTiming::System())
    {
        if (startThread)
            StartThread();
    }

    ~TestEngine() override { StopThread(); }
};

// The hub's test seam made public.
class TestHub : public CProxyStagorin
{
public:
    TestHub(CEngine* engine, const ProxyFactory& makeProxy)
        : CProxyStagorin(engine, makeProxy)
    {
    }
};

inline CMacro MakeMacro(int32_t type, int32_t command, int32_t index0 = -1)
{
    CMacro macro = CMacro::InitTypeCommand(type, command);
    macro.SetIndex0(index0);
    return macro;
}

inline CMacro MakeLabelMacro(int32_t type, int32_t command, int32_t index0, const std::string& label)
{
    CMacro macro = MakeMacro(type, command, index0);
    macro.SetValue(CArgument::CArgumentOfString(label));
    return macro;
}

inline CMacroBatch BatchOf(const std::vector<CMacro>& forward, const std::vector<CMacro>& undo = {})
{
    CMacroBatch batch;
    for (const CMacro& macro : forward)
        batch.Add(macro);
    for (const CMacro& macro : undo)
        batch.AddUndo(macro);
    return batch;
}

// "type command index0 value" of a macro, the value as its string.
inline std::string Describe(const CMacro& macro)
{
    return std::to_string(macro.GetObjectType()) + " " + std::to_string(macro.GetCommand()) + " " +
           std::to_string(macro.GetIndex0()) + " " + macro.GetValue().GetString();
}

// An engine part that writes down every macro the engine hands it, as the
// line function gives it (Describe unless another is given), from whichever
// thread the engine runs on.
class CRecordingPart : public CEnginePart
{
public:
    using Line = std::function<std::string(const CMacro&)>;

    CRecordingPart(CEnginePart* parent, int32_t objectType, Line line = Describe)
        : CEnginePart(parent, objectType), m_line(std::move(line))
    {
    }

    void OnMacro(const CMacro& macro) override
    {
        std::string line = m_line(macro);
        std::lock_guard<std::mutex> lock(m_lock);
        m_seen.push_back(std::move(line));
    }

    // What arrived since the last call.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_seen, {});
    }

private:
    Line m_line;
    std::mutex m_lock;
    std::vector<std::string> m_seen;
};

// An engine with one recording part in the universe manager's slot and no
// thread: what the hub posts is read back by draining the inbox.
class RecordingEngine
{
public:
    RecordingEngine()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot != EPartSlot::UniverseManager)
                      return made;
                  part = new CRecordingPart(&owner, EObjectType::UniverseManager);
                  made.object = part;
                  made.part = part;
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
    {
    }

    // Runs the engine's inbox and returns what reached the part.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return part ? part->Take() : std::vector<std::string>{};
    }

    CRecordingPart* part = nullptr;
    TestEngine engine;
};

// The hub's mirrors of these types ask for their lists: the parts reported
// their first counts before the hub listened.
inline void NotifyLists(TestHub& hub, std::initializer_list<int32_t> types)
{
    for (int32_t type : types) {
        CMacro notify = MakeMacro(type, ECommand::Notify);
        notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
        hub.Receive(BatchOf({notify}));
    }
}

// Plays the user-interface side over an engine with its thread until the
// condition holds: the engine's batches handed to the hub, the hub ticked,
// then the frame's own work (when there is some); false when the patience
// runs out first.
inline bool PlayFramesUntil(CEngine& engine, CProxyStagorin& hub, const std::function<bool()>& done,
                            const std::function<void()>& frame = nullptr,
                            std::chrono::seconds patience = std::chrono::seconds(20))
{
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < giveUp) {
        engine.DeliverToProxy();
        hub.Tick(0.04f);
        if (frame)
            frame();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A part of the test's own in a spare slot, made when the engine fills its
// slots with the arguments given after the engine; the pointer goes back to
// null when the engine destroys the part. The engine's thread may write the
// pointer until it has stopped: declare it before the engine.
template <class Part, class... Arguments>
CPartSlot OwnPart(Part*& part, CEngine& owner, Arguments&&... arguments)
{
    part = new Part(owner, std::forward<Arguments>(arguments)...);
    CPartSlot slot;
    slot.object = part;
    slot.part = part;
    slot.destroy = [&part] {
        delete part;
        part = nullptr;
    };
    return slot;
}

// Counts what an observer hears.
class CountingObserver : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    std::vector<uint32_t> heard;
};

} // namespace proxytest
