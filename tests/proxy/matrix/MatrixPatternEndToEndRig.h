#pragma once
// The program's matrix, layer selection, pattern library, fixture list and
// universes over the test personality library, on the real engine thread,
// with the full hub in front of it: what a window asks of the proxies
// travels to the engine and back as in the program. Work that must read the
// engine's parts runs on the engine thread through a part of our own, so
// the test never reads them while the engine ticks.

#include "../ProxyTestSupport.h"
#include "../../engine/EngineThreadProbe.h"

#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/matrix/Matrix.h"
#include "engine/patterns/PatternManager.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "engine/vocabulary/Notification.h"
#include "support/TestPersonalities.h"

#include <tinyxml.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace mxprxtest {

using namespace proxytest;

using enginetest::CEngineThreadProbe;

// The hub, counting the batches that carry more than the matrix image the
// engine pushes whenever its composition changes.
class CCountingHub : public CProxyStagorin
{
public:
    explicit CCountingHub(CEngine* engine) : CProxyStagorin(engine) {}

    void Receive(const CMacroBatch& batch) override
    {
        for (uint32_t i = 0; i < batch.GetCount(); ++i) {
            const CMacro macro = batch.Get(i);
            if (macro.GetObjectType() != EObjectType::Matrix || macro.GetCommand() != ECommand::ccGetImage) {
                ++m_meaningful;
                break;
            }
        }
        CProxyStagorin::Receive(batch);
    }

    uint64_t GetMeaningfulCount() const { return m_meaningful; }

private:
    uint64_t m_meaningful = 0;
};

class CProgramEngine : public CEngine
{
public:
    using CEngine::MakeProgramPart;
    using CEngine::PartFactory;

    explicit CProgramEngine(const PartFactory& makePart) : CEngine(CEngineHost{}, makePart, CSchedulerTiming::System())
    {
        StartThread();
    }
    ~CProgramEngine() override { StopThread(); }
};

class MatrixPatternEndToEndRig
{
public:
    MatrixPatternEndToEndRig()
        : engine([this](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            switch (slot) {
            case EPartSlot::PersManager:
                library = std::make_unique<testpersonalities::TestPersonalityLibrary>(&owner);
                part.object = library->Get();
                part.part = library->Get();
                part.destroy = [this] { library.reset(); };
                // Finishes the loads the mirrors ask for.
                part.tick = [this](double) { library->Get()->Tick(); };
                break;
            case EPartSlot::UniverseManager:
                part = MakeUniverseManagerSlot(owner);
                static_cast<CUniverseManager*>(part.object)->EnsureMinimum();
                break;
            case EPartSlot::FixtureManager:
                part = MakeFixtureManagerSlot(owner);
                break;
            case EPartSlot::Matrix:
            case EPartSlot::SelectionLayer:
            case EPartSlot::PatternManager:
                part = CProgramEngine::MakeProgramPart(slot, owner);
                break;
            case EPartSlot::Dumper:
                part.object = &probe;
                part.tick = [this](double) { probe.Tick(); };
                break;
            default:
                break;
            }
            return part;
        })
        , hub(&engine)
    {
        engine.SetProxy(&hub);
        OnEngine([this] { engine.GetPatternManager()->ResetToDefault(); });
        // The parts announced themselves before the hub listened.
        for (int32_t type : {static_cast<int32_t>(EObjectType::PersManager),
                             static_cast<int32_t>(EObjectType::FixtureManager), static_cast<int32_t>(EObjectType::Matrix),
                             static_cast<int32_t>(EObjectType::PatternManager),
                             static_cast<int32_t>(EObjectType::SelectionLayer)}) {
            CMacro notify = MakeMacro(type, ECommand::Notify);
            notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
            hub.Receive(BatchOf({notify}));
        }
        Settle();
    }

    ~MatrixPatternEndToEndRig() { engine.SetProxy(nullptr); }

    void OnEngine(std::function<void()> work) { probe.Run(std::move(work)); }

    // Frames until the engine and the proxies have had nothing more to tell
    // each other for a while.
    void Settle()
    {
        using Clock = std::chrono::steady_clock;
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        auto quietSince = Clock::now();
        uint64_t heard = hub.GetMeaningfulCount();
        while (Clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (hub.GetMeaningfulCount() != heard) {
                heard = hub.GetMeaningfulCount();
                quietSince = Clock::now();
            } else if (Clock::now() - quietSince > std::chrono::milliseconds(150)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The sections "matrix" and "patterns" as the engine writes them.
    std::string Sections()
    {
        std::string text;
        OnEngine([this, &text] {
            TiXmlElement matrix("matrix");
            engine.GetMatrix()->WriteXml(matrix);
            TiXmlElement patterns("patterns");
            engine.GetPatternManager()->WriteXml(patterns);
            TiXmlPrinter printer;
            matrix.Accept(&printer);
            patterns.Accept(&printer);
            text = printer.CStr();
        });
        return text;
    }

    std::unique_ptr<testpersonalities::TestPersonalityLibrary> library;
    CEngineThreadProbe probe;
    CProgramEngine engine;
    CCountingHub hub;
};

} // namespace mxprxtest
