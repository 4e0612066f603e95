#pragma once
// The query and dump dialogs over the program's engine parts and mirrors:
// an engine without a thread (the test runs its ticks) holding the
// program's cue manager, playback manager, playback selection, programmer,
// grid dashboards and DMX recorder, a controller manager of the test's own
// in its slot (a memory count and a byte budget, as the recorder's tests
// use), and the hub of the program with a controller-manager mirror of the
// test's own that answers a set recording capacity.
//
// With kept grids the three grid dashboards are parts that write down every
// macro they get, whole, so that a test reads the exact answers.
#include "../../../proxy/ProxyTestSupport.h"
#include "../../widgets/WidgetTestSupport.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/dumper/Dumper.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/vessa/VessaRecordingSink.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dumper/PrxDumper.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionPlayback.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace query_test {

// The macro whole: "type/command indexes values" with each value's kind,
// so that -1 sent as an unsigned number shows as 4294967295.
inline std::string Whole(const CMacro& macro)
{
    const auto value = [](const CArgument& argument) -> std::string {
        switch (argument.GetKind()) {
        case ArgumentKind::Unknown: return "-";
        case ArgumentKind::Unsigned: return "U" + std::to_string(argument.GetUnsigned());
        case ArgumentKind::Bool: return argument.GetBool() ? "Btrue" : "Bfalse";
        default: return "?" + argument.ToText();
        }
    };
    return std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand()) + " [" +
           std::to_string(macro.GetIndex0()) + "," + std::to_string(macro.GetIndex1()) + "," +
           std::to_string(macro.GetIndex2()) + "," + std::to_string(macro.GetIndex3()) + "] " +
           value(macro.GetValue()) + " " + value(macro.GetValue2());
}

// The controller manager the recorder writes into: 16 memories, a byte
// budget, 100 bytes a frame, 1024 bytes sent a flush.
class CTestRecorder : public CEnginePart, public CVessaRecordingSink
{
public:
    explicit CTestRecorder(CEnginePart* parent) : CEnginePart(parent, EObjectType::VessaManager) {}
    void OnMacro(const CMacro&) override {}
    std::uint32_t GetRecordingMemoryCount() override { return 16; }
    void BeginRecording(std::uint32_t) override { pending = 0; }
    bool AddRecordingFrame(const FrameMasks&) override
    {
        pending += 100;
        return pending <= budget;
    }
    void EndRecording() override {}
    void SendRecordingHeader(std::uint32_t, const std::string&, bool, std::uint32_t) override {}
    void FlushRecording() override { pending -= std::min<std::uint32_t>(pending, 1024); }
    std::uint32_t GetPendingRecordingBytes() override { return pending; }
    // The dialogs never store a cue.
    void StoreCurrentAsCue(std::int32_t) override {}

    std::uint32_t budget = 1u << 30;
    std::uint32_t pending = 0;
};

// The controller manager's mirror, with the recording size the dump dialog
// asks it for set by the test. A mirror of the real kind, since every page
// that reads the controllers takes the slot for one.
class CTestCapacity : public CPrxVessaManager
{
public:
    explicit CTestCapacity(CProxy* hub) : CPrxVessaManager(hub) {}
    std::uint32_t GetRecordingCapacity() const override { return capacity; }
    std::uint32_t capacity = 0;
};

class QueryEngine : public proxytest::TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::MakeProgramPart;
    using CEngine::RunTick;
    using CEngine::GetSlot;
};

class QueryRig
{
public:
    explicit QueryRig(bool keptGrids, bool capacityMirror = true)
        : engine(
              [this, keptGrids](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  std::int32_t grid = -1;
                  if (slot == EPartSlot::DashboardFixture)
                      grid = EObjectType::DashboardFixture;
                  else if (slot == EPartSlot::DashboardGroup)
                      grid = EObjectType::DashboardGroup;
                  else if (slot == EPartSlot::DashboardPalette)
                      grid = EObjectType::DashboardPalette;
                  if (grid >= 0 && keptGrids) {
                      // A grid dashboard that writes down every macro whole.
                      auto* part = new proxytest::CRecordingPart(&owner, grid, Whole);
                      kept[grid] = part;
                      made.object = part;
                      made.part = part;
                      made.destroy = [this, grid] {
                          delete kept[grid];
                          kept[grid] = nullptr;
                      };
                      return made;
                  }
                  switch (slot) {
                  case EPartSlot::VessaManager:
                      recorder = new CTestRecorder(&owner);
                      made.object = recorder;
                      made.part = recorder;
                      made.destroy = [this] {
                          delete recorder;
                          recorder = nullptr;
                      };
                      return made;
                  case EPartSlot::DashboardFixture:
                  case EPartSlot::DashboardGroup:
                  case EPartSlot::DashboardPalette:
                  case EPartSlot::CueManager:
                  case EPartSlot::PlaybackManager:
                  case EPartSlot::SelectionPlayback:
                  case EPartSlot::SelectionCuelist:
                  case EPartSlot::Programmer:
                  case EPartSlot::SelectionFixture:
                  case EPartSlot::FixtureManager:
                  case EPartSlot::UniverseManager:
                  case EPartSlot::TempoClock:
                  case EPartSlot::CommandLine:
                  case EPartSlot::Dumper:
                      return QueryEngine::MakeProgramPart(slot, owner);
                  default:
                      return made;
                  }
              },
              false)
        , hub(&engine,
              [this, capacityMirror](EProxySlot slot, CProxy& owner) {
                  if (slot == EProxySlot::VessaManager && capacityMirror) {
                      capacity = new CTestCapacity(&owner);
                      return MakeProxySlot(capacity);
                  }
                  return CProxyStagorin::MakeProgramProxy(slot, owner);
              })
    {
        engine.SetProxy(&hub);
        cues = engine.GetCueManager();
        playbacks = engine.GetPlaybackManager();
        dumper = engine.GetDumper();
        // One fader bank and one button bank, as a new show has.
        playbacks->Clear();
        // The parts reported their first state before the hub listened.
        for (std::int32_t type : {EObjectType::CueManager, EObjectType::PlaybackManager,
                                  EObjectType::SelectionPlayback, EObjectType::Dumper})
            Notify(type, NOTIFY_UNKNOWN);
        Frames(3);
    }
    ~QueryRig() { engine.SetProxy(nullptr); }

    // Tells the hub's mirror of the type that everything may have changed.
    void Notify(std::int32_t type, std::uint32_t notification)
    {
        CMacro notify = proxytest::MakeMacro(type, ECommand::Notify);
        notify.SetValue(CArgument::CArgumentOfUnsigned(notification));
        hub.Receive(proxytest::BatchOf({notify}));
    }

    // Engine ticks, each followed by the user interface's frame.
    void Frames(int count, const std::function<void()>& frame = nullptr)
    {
        for (int i = 0; i < count; ++i) {
            engine.RunTick();
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (frame)
                frame();
        }
    }
    bool Until(const std::function<bool()>& done, const std::function<void()>& frame = nullptr, int limit = 400)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Frames(1, frame);
        }
        return done();
    }

    // A cuelist of cues labelled as given, on fader playback (bank, position)
    // or none (bank -1); the cuelist jumps to the current cue given, when
    // there is one, and plays. Engine side, between ticks.
    CCuelist* AddCuelist(const std::string& label, const std::vector<std::string>& cueLabels, std::int32_t current,
                         std::int32_t bank = 0, std::int32_t position = 0)
    {
        CCuelist* cuelist = cues->CreateCuelist(label, -1, false);
        for (const std::string& cueLabel : cueLabels)
            cuelist->AddCue(-1, false, false)->SetLabel(cueLabel);
        if (current >= 0)
            cuelist->Jump(std::uint32_t(current), true);
        if (bank >= 0)
            playbacks->GetPlayback(0, bank, position)->AssignCuelist(cuelist);
        Notify(EObjectType::CueManager, NOTIFY_UNKNOWN);
        Notify(EObjectType::PlaybackManager, NOTIFY_UNKNOWN);
        return cuelist;
    }

    // The playback mirror of fader (bank, position); null until mirrored.
    CPrxPlayback* Fader(std::int32_t bank, std::int32_t position) const
    {
        CPrxPlaybackBank* shown = hub.GetPlaybackManager()->GetBank(0, bank);
        return shown ? shown->GetPlayback(position) : nullptr;
    }
    // The cuelist mirror of that label; null until mirrored.
    CPrxCuelist* Mirror(const std::string& label) const { return hub.GetCueManager()->FindCuelist(label); }

    // Makes the playback the only selected one and waits until the mirror
    // has it, with its cuelist mirrored with every cue.
    bool Select(std::int32_t bank, std::int32_t position, std::uint32_t cueCount)
    {
        if (!Until([&] {
                CPrxPlayback* fader = Fader(bank, position);
                CPrxCuelist* list = fader ? fader->GetCuelist() : nullptr;
                return list && list->GetCount() == cueCount;
            }))
            return false;
        CPrxSelectionPlayback& selection = *hub.GetSelectionPlayback();
        selection.Set(Fader(bank, position));
        return Until([&] { return selection.GetCount() == 1 && selection.GetItem(0) == Fader(bank, position); });
    }

    // What the kept grid of the type got since the last call.
    std::vector<std::string> Answers(std::int32_t type)
    {
        Frames(1);
        return kept[type] ? kept[type]->Take() : std::vector<std::string>{};
    }

    widget_test::InstalledResources resources;
    proxytest::CRecordingPart* kept[256] = {};
    CTestRecorder* recorder = nullptr;
    CTestCapacity* capacity = nullptr;
    QueryEngine engine;
    proxytest::TestHub hub;
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CDumper* dumper = nullptr;
};

} // namespace query_test
