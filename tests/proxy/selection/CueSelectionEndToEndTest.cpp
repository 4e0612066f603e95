// The cue selection on the real engine thread with the program's cue
// manager, and its mirror in the program's hub: what the mirror asks for
// changes the engine's list, the engine's counts and answers bring the
// mirror in step, and a deleted selected cue shrinks both. A stand-in plays
// the cue-manager proxy, holding as many cues as the engine's cuelists.
#include "../ProxyTestSupport.h"
#include "CueTableSource.h"

#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/cues/Cuelist.h"
#include "engine/options/OptionsSlot.h"
#include "engine/selection/SelectionCue.h"
#include "engine/selection/SelectionSlots.h"
#include "proxy/selection/PrxSelectionCue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using namespace proxytest;
using cueselectiontest::CCueTable;

namespace {

// On the engine thread: Add makes cuelist "A" of four cues and "B" of two;
// Remove deletes the cue at index 1 of the cuelist at index 0; every
// command then writes down the engine's selection as "L.C ...".
class CCueProbe : public CEnginePart
{
public:
    explicit CCueProbe(CEngine& engine) : CEnginePart(&engine, EObjectType::UniverseManager), m_engine(engine) {}

    void OnMacro(const CMacro& macro) override
    {
        CCueManager* cues = m_engine.GetCueManager();
        CSelectionCue* selection = m_engine.GetSelectionCue();
        if (!cues || !selection)
            return;
        if (macro.GetCommand() == ECommand::Add) {
            for (const auto& [label, count] : {std::pair<const char*, int>{"A", 4}, {"B", 2}}) {
                CCuelist* list = cues->CreateCuelist(label, -1, true);
                for (int i = 0; i < count; ++i)
                    list->AddCue(-1, false, true);
            }
        } else if (macro.GetCommand() == ECommand::Remove) {
            CCuelist* list = cues->GetCuelist(macro.GetIndex0());
            if (list)
                list->RemoveCue(list->GetCue(static_cast<uint32_t>(macro.GetIndex1())));
        }
        std::string text;
        for (uint32_t i = 0; i < selection->GetCount(); ++i) {
            const CCue* cue = selection->GetItem(static_cast<int32_t>(i));
            text += (i ? " " : "") + std::to_string(cue->GetCuelistIndex()) + "." + std::to_string(cue->GetIndex());
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_selected = text;
        ++m_answers;
    }

    uint64_t Answers()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_answers;
    }
    std::string Selected()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_selected;
    }

private:
    CEngine& m_engine;
    std::mutex m_lock;
    std::string m_selected;
    uint64_t m_answers = 0;
};

class CueSelectionEndToEndTest : public ::testing::Test
{
protected:
    CueSelectionEndToEndTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::Options:
                      return MakeOptionsSlot(owner);
                  case EPartSlot::CueManager:
                      return MakeCueManagerSlot(owner);
                  case EPartSlot::SelectionCue:
                      return MakeSelectionCueSlot(owner);
                  case EPartSlot::UniverseManager: {
                      CPartSlot made;
                      probe = new CCueProbe(owner);
                      made.object = probe;
                      made.part = probe;
                      made.destroy = [this] {
                          delete probe;
                          probe = nullptr;
                      };
                      return made;
                  }
                  default:
                      return CPartSlot{};
                  }
              },
              true)
        , hub(&engine, ProxyFactory())
        , selection(*hub.GetSelectionCue())
    {
        selection.SetSource(&cues);
        engine.SetProxy(&hub);
    }
    ~CueSelectionEndToEndTest() override { engine.SetProxy(nullptr); }

    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The engine's selection after everything posted before.
    std::string Ask(int32_t command = ECommand::GetLabel, int32_t index0 = -1, int32_t index1 = -1)
    {
        const uint64_t before = probe->Answers();
        CMacro ask(EObjectType::UniverseManager, command);
        ask.SetIndex0(index0);
        ask.SetIndex1(index1);
        CMacroBatch batch;
        batch.Add(ask);
        engine.Post(batch);
        FramesUntil([&] { return probe->Answers() > before; });
        return probe->Selected();
    }

    // The mirror as "L.C ..." through the stand-in; "?" for an entry not
    // answered yet.
    std::string Mirror() const
    {
        std::string text;
        for (size_t i = 0; i < selection.GetCount(); ++i) {
            CPrxCue* cue = selection.GetItem(i);
            text += (i ? " " : "") + (cue ? std::to_string(cues.GetCuelistIndexOf(cue)) + "." +
                                                std::to_string(cues.GetCueIndexOf(cue))
                                          : std::string("?"));
        }
        return text;
    }

    bool InStep(const std::string& expected)
    {
        return FramesUntil([&] { return Mirror() == expected && Ask() == expected; });
    }

    CCueProbe* probe = nullptr;
    CCueTable cues{{4, 2}};
    TestEngine engine;
    TestHub hub;
    CPrxSelectionCue& selection;
};

TEST_F(CueSelectionEndToEndTest, TheMirrorFollowsTheEnginesSelection)
{
    Ask(ECommand::Add);
    selection.SetList({cues.Cue(0, 1), cues.Cue(0, 2), cues.Cue(1, 0)});
    ASSERT_TRUE(InStep("0.1 0.2 1.0")) << Mirror() << " / " << Ask();

    // A list set again is cleared first.
    selection.SetList({cues.Cue(0, 3), cues.Cue(0, 0)});
    ASSERT_TRUE(InStep("0.3 0.0")) << Mirror() << " / " << Ask();
    selection.ToggleList({cues.Cue(0, 3), cues.Cue(1, 1)});
    ASSERT_TRUE(InStep("0.0 1.1")) << Mirror() << " / " << Ask();

    // The Down key from the first entry, the Up key from it.
    selection.SelectNext(cues.List(0));
    ASSERT_TRUE(InStep("0.1")) << Mirror() << " / " << Ask();
    selection.SelectPrevious(cues.List(0));
    ASSERT_TRUE(InStep("0.0")) << Mirror() << " / " << Ask();
    selection.SelectPrevious(cues.List(0));
    ASSERT_TRUE(InStep("0.3")) << Mirror() << " / " << Ask();
    selection.SelectAll(cues.List(1));
    ASSERT_TRUE(InStep("1.0 1.1")) << Mirror() << " / " << Ask();
    selection.ClearAll();
    EXPECT_EQ(selection.GetCount(), 0u);
    ASSERT_TRUE(InStep("")) << Mirror() << " / " << Ask();
}

TEST_F(CueSelectionEndToEndTest, ADeletedSelectedCueShrinksTheMirror)
{
    Ask(ECommand::Add);
    selection.AddList({cues.Cue(0, 3), cues.Cue(0, 1), cues.Cue(1, 1)});
    ASSERT_TRUE(InStep("0.3 0.1 1.1")) << Mirror() << " / " << Ask();
    // The cue proxy goes with its engine cue; the cues after it move up.
    cues.Delete(0, 1);
    EXPECT_EQ(Ask(ECommand::Remove, 0, 1), "0.2 1.1");
    ASSERT_TRUE(InStep("0.2 1.1")) << Mirror() << " / " << Ask();
    EXPECT_EQ(selection.GetCount(), 2u);
}

} // namespace
