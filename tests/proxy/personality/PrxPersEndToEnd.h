#pragma once
// The personality mirrors over the real engine thread: an engine with the
// colour, gobo and personality libraries over temporary folders and the
// shipped resources, and the program's hub, driven frame by frame.
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/libraries/LibrarySlots.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManagerSlot.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModeList.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModeHold.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersSub.h"
#include "proxy/personality/PrxPersWheel.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "support/SourcePaths.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace prxperse2e {

namespace fs = std::filesystem;

// The engine with only the three libraries, its thread running; the
// personality library tells the test which manufacturers' fixtures were to
// announce their personality again.
class LibraryEngine : public CEngine
{
public:
    explicit LibraryEngine(const CEngineHost& host)
        : CEngine(host,
                  [this](EPartSlot slot, CEngine& engine) {
                      switch (slot)
                      {
                      case EPartSlot::ColourManager:
                          return MakeColourManagerSlot(engine);
                      case EPartSlot::GoboManager:
                          return MakeGoboManagerSlot(engine);
                      case EPartSlot::PersManager:
                      {
                          CPartSlot made = MakePersManagerSlot(engine);
                          static_cast<CPersManager*>(made.object)->refreshFixturesHook =
                              [this](CPersManufacturer* manufacturer) {
                                  std::lock_guard<std::mutex> lock(m_lock);
                                  m_refreshed.push_back(manufacturer->GetLabel());
                              };
                          return made;
                      }
                      default:
                          return CPartSlot{};
                      }
                  },
                  CSchedulerTiming::System())
    {
        StartThread();
    }
    ~LibraryEngine() override { StopThread(); }

    std::vector<std::string> TakeRefreshed()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_refreshed, {});
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_refreshed;
};

inline std::string AddressKey(const CMacro& m)
{
    std::string key = std::to_string(m.GetObjectType());
    for (int32_t index : {m.GetIndex0(), m.GetIndex1(), m.GetIndex2(), m.GetIndex3(), m.GetIndex4(), m.GetIndex5(),
                          m.GetIndex6()})
        key += " " + std::to_string(index);
    return key;
}

// The program's hub, writing down the digest every digest reply carried.
class ProbeHub : public CProxyStagorin
{
public:
    explicit ProbeHub(CEngine* engine) : CProxyStagorin(engine) {}
    void Receive(const CMacroBatch& batch) override
    {
        macros += batch.GetCount();
        std::vector<std::pair<int32_t, uint32_t>> runs;
        for (uint32_t i = 0; i < batch.GetCount(); ++i)
        {
            const CMacro macro = batch.Get(i);
            if (macro.GetCommand() == ECommand::ccDigest)
                digests[AddressKey(macro)] = macro.GetValue().GetDigest();
            if (macro.GetCommand() == ECommand::ccGetLoop)
                ++polls[AddressKey(macro)];
            if (macro.GetObjectType() == EObjectType::PersModel &&
                macro.GetCommand() == CPersModeList::kCommandGetModes)
                runs.emplace_back(macro.GetIndex1(), macro.GetValue().GetUnsigned());
        }
        if (!runs.empty())
            modeLists.push_back(std::move(runs));
        CProxyStagorin::Receive(batch);
    }
    std::map<std::string, CDigest> digests;
    // The answers to confirmation polls, by address.
    std::map<std::string, int> polls;
    // Every macro the engine sent.
    uint64_t macros = 0;
    // For each batch that held lists of modes: the model index and the first
    // mode index of each list, in the batch's order.
    std::vector<std::vector<std::pair<int32_t, uint32_t>>> modeLists;
};

// One mirror and the engine address it stands for.
struct Mirrored
{
    CMacro address;
    CSubject* subject;
    std::string name;
};

class EndToEnd
{
public:
    // The preparation may put files into the common folder before the engine
    // starts.
    explicit EndToEnd(const std::function<void(const fs::path& common)>& prepare = {})
    {
        if (prepare)
            prepare(common.Path());
        CEngineHost host;
        host.libraries.commonDirectory = common.Path().string();
        host.libraries.dataDirectory = data.Path().string();
        host.libraries.resourceDirectory = (fs::path(STAGORIN_SOURCE_DIR) / "resources").string();
        host.libraries.version = CVersionNumber(9, 9, 9);
        engine = std::make_unique<LibraryEngine>(host);
        hub = std::make_unique<ProbeHub>(engine.get());
        engine->SetProxy(hub.get());
    }
    ~EndToEnd()
    {
        engine->SetProxy(nullptr);
        hub.reset();
        engine.reset();
    }

    CPrxPersManager& Manager() { return *hub->GetPersManager(); }

    // The manufacturer mirror of that label, after the rig settled; null
    // when none is listed.
    CPrxPersManufacturer* SettledManufacturer(const std::string& label)
    {
        if (!Settle())
            return nullptr;
        for (uint32_t i = 0; i < Manager().GetCountManufacturer(); ++i)
            if (Manager().GetManufacturer(int(i))->GetLabel() == label)
                return Manager().GetManufacturer(int(i));
        return nullptr;
    }

    // One frame of the user interface: delivery, then the tick.
    void Frame()
    {
        // As the desk's frame does when asked: what the mirrors ask in answer
        // to a delivery goes to the engine together once it is done.
        if (gatherAsTheDesk)
            hub->BeginGathering();
        engine->DeliverToProxy();
        if (gatherAsTheDesk)
            hub->EndGathering();
        hub->Tick(kPeriod);
        ++frames;
    }

    // Frames until nothing arrived for a while (longer than a poll period,
    // and long enough in real time for the engine to have answered).
    bool Settle()
    {
        uint64_t seen = hub->GetReceivedCount();
        int quiet = 0;
        auto since = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 15000; ++frame)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (hub->GetReceivedCount() != seen)
            {
                seen = hub->GetReceivedCount();
                quiet = 0;
                since = std::chrono::steady_clock::now();
                continue;
            }
            if (++quiet > 60 && std::chrono::steady_clock::now() - since > std::chrono::milliseconds(250))
                return true;
        }
        return false;
    }

    void Post(const CMacro& macro)
    {
        CMacroBatch batch;
        batch.Add(macro);
        hub->Send(batch);
    }

    // A command to the engine object a mirror stands for.
    template <typename Mirror>
    static CMacro At(const Mirror* mirror, int32_t type, int32_t command, const CArgument& value = CArgument(),
                     const CArgument& value2 = CArgument())
    {
        CMacro macro(type, command);
        mirror->FillAddress(macro);
        macro.SetValue(value);
        macro.SetValue2(value2);
        return macro;
    }

    // Every mirror of the tree down to the slots, with its address.
    std::vector<Mirrored> Tree()
    {
        std::vector<Mirrored> all;
        auto add = [&](CSubject* subject, CMacro address, const std::string& name) {
            all.push_back(Mirrored{address, subject, name});
        };
        auto addWheels = [&](CPrxPersSub* owner, const std::string& name) {
            for (int w = 0; w < owner->GetCountWheel(); ++w)
            {
                CPrxPersWheel* wheel = owner->GetWheel(w);
                CMacro address(wheel->GetObjectType(), ECommand::ccDigest);
                wheel->FillAddress(address);
                const std::string wheelName = name + "/wheel " + std::to_string(w);
                add(wheel, address, wheelName);
                for (int s = 0; s < wheel->GetCountSlot(); ++s)
                {
                    CPrxPersSlot* slot = wheel->GetSlot(s);
                    CMacro slotAddress(slot->GetObjectType(), ECommand::ccDigest);
                    slot->FillAddress(slotAddress);
                    add(slot, slotAddress, wheelName + "/slot " + std::to_string(s));
                }
            }
        };
        auto addSubs = [&](CPrxPersMode* owner, const std::string& name) {
            for (int s = 0; s < owner->GetCountSub(); ++s)
            {
                CPrxPersSub* sub = owner->GetSub(s);
                CMacro address(sub->GetObjectType(), ECommand::ccDigest);
                sub->FillAddress(address);
                add(sub, address, name + "/sub " + std::to_string(s));
                addWheels(sub, name + "/sub " + std::to_string(s));
            }
        };
        for (uint32_t m = 0; m < Manager().GetCountManufacturer(); ++m)
        {
            CPrxPersManufacturer* manufacturer = Manager().GetManufacturer(int(m));
            CMacro address(EObjectType::PersManufacturer, ECommand::ccDigest);
            manufacturer->FillAddress(address);
            add(manufacturer, address, manufacturer->GetLabel());
            for (uint32_t i = 0; i < manufacturer->GetCountModel(); ++i)
            {
                CPrxPersModel* model = manufacturer->GetModel(int(i));
                const std::string name = manufacturer->GetLabel() + "/" + model->GetLabel();
                CMacro modelAddress(EObjectType::PersModel, ECommand::ccDigest);
                model->FillAddress(modelAddress);
                add(model, modelAddress, name);
                addSubs(model, name);
                addWheels(model, name);
                for (uint32_t d = 0; d < model->GetCountMode(); ++d)
                {
                    // A mode no window holds has no mirror: the model's
                    // digest covers it.
                    CPrxPersMode* mode = model->GetMode(int(d));
                    if (!mode)
                        continue;
                    CMacro modeAddress(EObjectType::PersMode, ECommand::ccDigest);
                    mode->FillAddress(modeAddress);
                    add(mode, modeAddress, name + "/" + mode->GetLabel());
                    addSubs(mode, name + "/" + mode->GetLabel());
                    addWheels(mode, name + "/" + mode->GetLabel());
                }
            }
        }
        return all;
    }

    // Asks the engine for the digest of every mirrored object; the names of
    // those whose mirror's digest differs, or that got no answer.
    std::vector<std::string> DigestsThatDiffer()
    {
        const std::vector<Mirrored> tree = Tree();
        hub->digests.clear();
        CMacroBatch batch;
        for (const Mirrored& entry : tree)
            batch.Add(entry.address);
        hub->Send(batch);
        Settle();
        std::vector<std::string> differing;
        for (const Mirrored& entry : tree)
        {
            auto found = hub->digests.find(AddressKey(entry.address));
            if (found == hub->digests.end() || !found->second.Equals(entry.subject->GetDigest()))
                differing.push_back(entry.name);
        }
        return differing;
    }

    static constexpr float kPeriod = 0.04f;
    TemporaryFolder common{"stagorin-prx-e2e-common-"};
    TemporaryFolder data{"stagorin-prx-e2e-data-"};
    std::unique_ptr<LibraryEngine> engine;
    std::unique_ptr<ProbeHub> hub;
    uint64_t frames = 0;
    // Whether Frame gathers the mirrors' requests as the desk's frame does.
    bool gatherAsTheDesk = false;
};

} // namespace prxperse2e
