#pragma once
// An engine and a hub made for the proxy tests: the engine holds only the
// parts a test puts in, and the hub only the proxies a test puts in.

#include "engine/vocabulary/Command.h"
#include "engine/Engine.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Observer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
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

// An engine part that writes down every macro the engine hands it, from
// whichever thread the engine runs on.
class CRecordingPart : public CEnginePart
{
public:
    CRecordingPart(CEnginePart* parent, int32_t objectType)
        : CEnginePart(parent, objectType)
    {
    }

    void OnMacro(const CMacro& macro) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_seen.push_back(Describe(macro));
    }

    // What arrived since the last call.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_seen, {});
    }

private:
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

// Counts what an observer hears.
class CountingObserver : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    std::vector<uint32_t> heard;
};

} // namespace proxytest
