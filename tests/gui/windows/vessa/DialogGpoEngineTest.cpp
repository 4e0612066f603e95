// The GPO dialog over the program's controller manager in a running engine
// against a simulated Pindle1 on loopback, in a network of the test's own:
// the output the controller has on lights its button, a press on "2"
// toggles output 1 at the controller and the button lights only when the
// controller's report comes back; Return closes the dialog.
#include "VessaDialogRig.h"
#include "../../../engine/controllers/ControllerRig.h"

#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/vessa/DialogGpo.h"
#include "proxy/Selection.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace vessa_dialog_test;

namespace {

// The program's controller manager run by the engine's own thread.
class CControllerEngine : public proxytest::TestEngine
{
public:
    explicit CControllerEngine(const CEngineHost& host) : TestEngine(&MakePart, true, host) {}

private:
    static CPartSlot MakePart(EPartSlot slot, CEngine& engine)
    {
        return slot == EPartSlot::VessaManager ? MakeProgramPart(slot, engine) : CPartSlot{};
    }
};

class DialogGpoOverTheEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_simulator.ListenForBroadcasts("127.255.255.255");
        m_simulator.Add(vessarig::Controller("Pindle1", 1, "127.0.0.5"));
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost controllers;
        controllers.dataDirectory = m_folder.Path().string();
        CIpAddress broadcast;
        broadcast.Parse("127.255.255.255");
        controllers.broadcasts = {broadcast};
        controllers.discovery = true;
        SetVessaHost(controllers);
        m_engine = std::make_unique<CControllerEngine>(CEngineHost{});
        m_hub = std::make_unique<proxytest::TestHub>(m_engine.get(), [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::VessaManager ? MakeVessaManagerProxySlot(owner) : CProxySlot{};
        });
        m_engine->SetProxy(m_hub.get());
        m_root = std::make_unique<CArea2>(nullptr, false, 1280, 800);
        m_root->SetVisible(true);
        m_opener = new COpener(m_root.get());
        m_root->AddChild(m_opener);
    }
    void TearDown() override
    {
        m_root.reset();
        if (m_engine)
            m_engine->SetProxy(nullptr);
        m_hub.reset();
        m_engine.reset();
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
    }
    bool FramesUntil(const std::function<bool()>& done, int seconds = 20)
    {
        return proxytest::PlayFramesUntil(*m_engine, *m_hub, done, [&] { m_root->Tick(0.04); },
                                          std::chrono::seconds(seconds));
    }

    TemporaryFolder m_folder{"gpo-dialog-"};
    widget_test::InstalledResources m_resources;
    nettest::CapturedLog m_log;
    CControllerSimulator m_simulator;
    std::unique_ptr<CControllerEngine> m_engine;
    std::unique_ptr<proxytest::TestHub> m_hub;
    std::unique_ptr<CArea2> m_root;
    COpener* m_opener = nullptr;
};

TEST_F(DialogGpoOverTheEngine, ButtonTwoTogglesOutputOneAtTheControllerAndLightsOnItsReport)
{
    // Output 3 on at the controller before the dialog opens.
    m_simulator.SetOutput(0, 2, true);
    CPrxVessaManager& list = *m_hub->GetVessaManager();
    ASSERT_TRUE(FramesUntil([&] {
        return list.GetCount() == 1 && list.GetVessa(0)->GetModel() == 1 && list.GetVessa(0)->GetOutputMask() == 4;
    })) << list.GetCount() << " controllers";
    CSelection<CPrxVessa> selection;
    selection.Set(list.GetVessa(0));
    auto* dialog = CDialogGpo::CreateInto(m_opener, &list, &selection);
    m_opener->OpenDialog(dialog, false);
    m_root->Tick(0.04);
    EXPECT_FALSE(dialog->GetOutputButton(0)->IsOn());
    EXPECT_FALSE(dialog->GetOutputButton(1)->IsOn());
    EXPECT_TRUE(dialog->GetOutputButton(2)->IsOn());

    ClickButton(dialog->GetOutputButton(1));
    // Not lit by the press itself.
    EXPECT_FALSE(dialog->GetOutputButton(1)->IsOn());
    ASSERT_TRUE(FramesUntil([&] { return m_simulator.GetState(0).outputMask == 6u; }))
        << m_simulator.GetState(0).outputMask;
    EXPECT_EQ(m_simulator.CountRequests(0, 170), 1u) << "one toggle";
    ASSERT_TRUE(FramesUntil([&] { return dialog->GetOutputButton(1)->IsOn(); }));
    EXPECT_TRUE(dialog->GetOutputButton(2)->IsOn());

    // "2" again on the keyboard switches it back off at the controller.
    Key(*dialog, SDLK_2);
    ASSERT_TRUE(FramesUntil([&] { return !dialog->GetOutputButton(1)->IsOn(); }));
    EXPECT_EQ(m_simulator.GetState(0).outputMask, 4u);
    EXPECT_EQ(Key(*dialog, SDLK_RETURN), std::make_pair(true, true));
    m_root->Tick(0.04);
    EXPECT_EQ(m_opener->results, (std::vector<std::int32_t>{1}));
}

} // namespace
