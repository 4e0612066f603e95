// The cuelist selection on the real engine thread and its mirror in the
// program's hub: what the mirror asks for changes the engine's list, and the
// engine's counts and answers bring the mirror in step. Stand-ins play the
// cue manager on the engine side and the cue-manager proxy on the other.

#include "../ProxyTestSupport.h"

#include "engine/selection/SelectionCuelist.h"
#include "engine/selection/SelectionSlots.h"
#include "proxy/selection/PrxSelectionCuelist.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>

using namespace proxytest;

namespace {

// Five cuelists, distinct addresses never read through. The engine thread
// only reads it.
class CFiveCuelists : public CSelectionSource<CCuelist>
{
public:
    int32_t GetCount() const override { return 5; }
    CCuelist* GetItem(int32_t position) const override
    {
        return position >= 0 && position < 5 ? reinterpret_cast<CCuelist*>(const_cast<char*>(&m_tokens[static_cast<size_t>(position)])) : nullptr;
    }
    int32_t IndexOf(const CCuelist* cuelist) const override
    {
        for (int32_t position = 0; position < 5; ++position)
            if (GetItem(position) == cuelist)
                return position;
        return -1;
    }
    int32_t GetItemIndex(const CCuelist* cuelist) const override { return IndexOf(cuelist); }
    CCuelist* FromPart(CEnginePart*) const override { return nullptr; }

private:
    std::array<char, 5> m_tokens{};
};

class CFiveCuelistProxies : public CPrxCuelistSource
{
public:
    CPrxCuelist* GetCuelist(int32_t position) const override
    {
        return position >= 0 && position < 5 ? At(position) : nullptr;
    }
    int32_t GetIndex(const CPrxCuelist* cuelist) const override
    {
        for (int32_t position = 0; position < 5; ++position)
            if (At(position) == cuelist)
                return position;
        return -1;
    }
    CSubject* SubjectOf(CPrxCuelist*) const override { return nullptr; }
    CPrxCuelist* At(int32_t position) const
    {
        return reinterpret_cast<CPrxCuelist*>(const_cast<char*>(&m_tokens[static_cast<size_t>(position)]));
    }

private:
    std::array<char, 5> m_tokens{};
};

class SelectionEndToEndTest : public ::testing::Test
{
protected:
    SelectionEndToEndTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  if (slot != EPartSlot::SelectionCuelist)
                      return CPartSlot{};
                  CPartSlot made = MakeSelectionCuelistSlot(owner);
                  // As the cue manager attaches itself when the parts initialise.
                  static_cast<CSelectionCuelist*>(made.object)->Attach(&cuelists);
                  return made;
              },
              true)
        , hub(&engine, ProxyFactory())
        , mirror(*hub.GetSelectionCuelist())
    {
        mirror.SetSource(&proxies);
        engine.SetProxy(&hub);
    }
    ~SelectionEndToEndTest() override { engine.SetProxy(nullptr); }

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

    // The mirror holds exactly these cuelist positions, in order.
    bool Holds(const std::vector<int32_t>& positions)
    {
        if (mirror.GetCount() != positions.size())
            return false;
        for (size_t i = 0; i < positions.size(); ++i)
            if (mirror.GetItem(i) != proxies.At(positions[i]))
                return false;
        return true;
    }

    CFiveCuelists cuelists;
    CFiveCuelistProxies proxies;
    TestEngine engine;
    TestHub hub;
    CPrxSelectionCuelist& mirror;
};

TEST_F(SelectionEndToEndTest, TheMirrorFollowsTheEnginesSelection)
{
    mirror.AddList({proxies.At(3), proxies.At(1)});
    ASSERT_TRUE(FramesUntil([&] { return Holds({3, 1}); }));

    mirror.Toggle(proxies.At(3));
    ASSERT_TRUE(FramesUntil([&] { return Holds({1}); }));

    // Stepped on the engine side: the cuelist after the only one selected.
    hub.Send(BatchOf({MakeMacro(EObjectType::SelectionCuelist, ECommand::Next)}));
    ASSERT_TRUE(FramesUntil([&] { return Holds({2}); }));

    hub.Send(BatchOf({MakeMacro(EObjectType::SelectionCuelist, ECommand::All)}));
    ASSERT_TRUE(FramesUntil([&] { return Holds({0, 1, 2, 3, 4}); }));

    mirror.SetList({proxies.At(4), proxies.At(0)});
    ASSERT_TRUE(FramesUntil([&] { return Holds({4, 0}); }));

    mirror.SetList({});
    ASSERT_TRUE(FramesUntil([&] { return Holds({}); }));
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

} // namespace
