// The road of one request through both threads: a window renames a
// universe through its proxy, the hub records the step and posts it, the
// engine thread hands it to the universe, the universe reports its new label,
// the main loop delivers the report to the proxy, and the window hears of it.
// Undo and redo travel the same road.

#include "ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace proxytest;

namespace {

// ---------------------------------------------------------------------------
// Engine side

class CTestUniverse : public CEnginePart
{
public:
    CTestUniverse(CEnginePart* parent, int32_t index, std::string label)
        : CEnginePart(parent, EObjectType::Universe)
        , m_index(index)
        , m_label(std::move(label))
    {
    }

    void OnMacro(const CMacro& macro) override
    {
        switch (macro.GetCommand()) {
        case ECommand::SetLabel: {
            const std::string label = macro.GetValue().GetString();
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_label = label;
            }
            // Reported with the read command, exactly like a reply.
            EmitIndexed(m_index, ECommand::GetLabel, CArgument::CArgumentOfString(label));
            break;
        }
        case ECommand::GetLabel: {
            CMacro reply = macro;
            reply.SetValue(CArgument::CArgumentOfString(GetLabel()));
            CMacroBatch batch;
            batch.Add(reply);
            SendBatch(batch);
            break;
        }
        default:
            break;
        }
    }

    // Read by the test thread while the engine thread runs.
    std::string GetLabel() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_label;
    }

private:
    int32_t m_index;
    mutable std::mutex m_lock;
    std::string m_label;
};

class CTestUniverseManager : public CEnginePart
{
public:
    explicit CTestUniverseManager(CEnginePart* parent)
        : CEnginePart(parent, EObjectType::UniverseManager)
    {
        for (int32_t index = 0; index < 2; ++index)
            m_universes.push_back(
                std::make_unique<CTestUniverse>(this, index, "Universe " + std::to_string(index + 1)));
    }

    void OnMacro(const CMacro& macro) override
    {
        if (macro.GetObjectType() != EObjectType::Universe)
            return;
        const int32_t index = macro.GetIndex0();
        if (index >= 0 && static_cast<size_t>(index) < m_universes.size())
            m_universes[static_cast<size_t>(index)]->OnMacro(macro);
    }

    CTestUniverse& Universe(size_t index) { return *m_universes[index]; }

private:
    std::vector<std::unique_ptr<CTestUniverse>> m_universes;
};

// ---------------------------------------------------------------------------
// User-interface side

class CTestUniverseProxy : public CSubject
{
public:
    explicit CTestUniverseProxy(CProxy& hub)
        : m_hub(hub)
        , m_labels(2)
    {
    }

    void HandleMacro(const CMacro& macro)
    {
        const int32_t index = macro.GetIndex0();
        if (macro.GetObjectType() != EObjectType::Universe || macro.GetCommand() != ECommand::GetLabel || index < 0 ||
            static_cast<size_t>(index) >= m_labels.size())
            return;
        m_labels[static_cast<size_t>(index)] = macro.GetValue().GetString();
        Notify(NOTIFY_LABEL);
    }

    // Asks for every label; nothing to undo.
    void Refresh()
    {
        CMacroBatch batch;
        for (size_t index = 0; index < m_labels.size(); ++index)
            batch.Add(MakeMacro(EObjectType::Universe, ECommand::GetLabel, static_cast<int32_t>(index)));
        m_hub.Send(batch);
    }

    void SetLabel(int32_t index, const std::string& label)
    {
        m_hub.Send(BatchOf({MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, index, label)},
                           {MakeLabelMacro(EObjectType::Universe, ECommand::SetLabel, index,
                                           m_labels[static_cast<size_t>(index)])}));
    }

    const std::string& GetLabel(size_t index) const { return m_labels[index]; }

private:
    CProxy& m_hub;
    std::vector<std::string> m_labels;
};

// A window showing the first universe's label.
class CTestWindow : public CObserver
{
public:
    explicit CTestWindow(CTestUniverseProxy& universes)
        : m_universes(universes)
    {
        Observe(&universes);
    }

    void OnNotify(CSubject* subject, uint32_t notification) override
    {
        if (subject == &m_universes && notification == NOTIFY_LABEL)
            dirty = true;
    }

    void Rename(const std::string& label) { m_universes.SetLabel(0, label); }

    bool dirty = false;

private:
    CTestUniverseProxy& m_universes;
};

class RenameUniverse : public ::testing::Test
{
protected:
    RenameUniverse()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot != EPartSlot::UniverseManager)
                      return made;
                  universes = new CTestUniverseManager(&owner);
                  made.object = universes;
                  made.part = universes;
                  made.destroy = [this] {
                      delete universes;
                      universes = nullptr;
                  };
                  return made;
              },
              true)
        , hub(&engine,
              [this](EProxySlot slot, CProxy& owner) {
                  if (slot != EProxySlot::UniverseManager)
                      return CProxySlot{};
                  proxy = new CTestUniverseProxy(owner);
                  return MakeProxySlot(proxy);
              })
        , window(*proxy)
    {
        engine.SetProxy(&hub);
        proxy->Refresh();
        EXPECT_TRUE(FramesUntil([this] { return proxy->GetLabel(0) == "Universe 1"; }));
        window.dirty = false;
    }

    ~RenameUniverse() override { engine.SetProxy(nullptr); }

    // Runs main-loop frames until the condition holds; false when it does not
    // within a generous bound, so a lost batch fails instead of hanging.
    bool FramesUntil(const std::function<bool()>& condition)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool ShowsLabel(const std::string& label)
    {
        window.dirty = false;
        return FramesUntil([&] { return proxy->GetLabel(0) == label && window.dirty; });
    }

    CTestUniverseManager* universes = nullptr;
    CTestUniverseProxy* proxy = nullptr;
    TestEngine engine;
    TestHub hub;
    CTestWindow window;
};

} // namespace

TEST_F(RenameUniverse, RenameUndoAndRedoTravelThroughTheEngineThread)
{
    // The refresh asked for labels only: nothing to undo.
    EXPECT_FALSE(hub.CanUndo());

    window.Rename("Stage left");
    EXPECT_TRUE(hub.CanUndo());
    EXPECT_FALSE(hub.CanRedo());
    ASSERT_TRUE(ShowsLabel("Stage left"));
    EXPECT_EQ(universes->Universe(0).GetLabel(), "Stage left");
    EXPECT_EQ(universes->Universe(1).GetLabel(), "Universe 2");

    hub.Undo();
    EXPECT_FALSE(hub.CanUndo());
    EXPECT_TRUE(hub.CanRedo());
    ASSERT_TRUE(ShowsLabel("Universe 1"));
    EXPECT_EQ(universes->Universe(0).GetLabel(), "Universe 1");

    hub.Redo();
    EXPECT_TRUE(hub.CanUndo());
    EXPECT_FALSE(hub.CanRedo());
    ASSERT_TRUE(ShowsLabel("Stage left"));
    EXPECT_EQ(universes->Universe(0).GetLabel(), "Stage left");
}

TEST_F(RenameUniverse, OnlyTheLastSixteenRenamesCanBeUndone)
{
    window.Rename("Stage left");
    ASSERT_TRUE(ShowsLabel("Stage left"));
    for (int step = 1; step <= 20; ++step) {
        // Each rename takes its old label from the proxy, so it waits for the
        // engine's report of the one before, as a user would.
        window.Rename("Name " + std::to_string(step));
        ASSERT_TRUE(ShowsLabel("Name " + std::to_string(step)));
    }

    int undone = 0;
    while (hub.CanUndo()) {
        hub.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 16);
    // The oldest kept step renamed "Name 4" to "Name 5".
    ASSERT_TRUE(ShowsLabel("Name 4"));
    EXPECT_EQ(universes->Universe(0).GetLabel(), "Name 4");

    // A new rename forgets everything that was undone.
    window.Rename("Stage right");
    EXPECT_FALSE(hub.CanRedo());
    ASSERT_TRUE(ShowsLabel("Stage right"));
    hub.Undo();
    ASSERT_TRUE(ShowsLabel("Name 4"));
    EXPECT_FALSE(hub.CanUndo());
}
