// "Change" on the Tasks cell of the cuelist window over the program's cue
// manager, cue and cuelist selections, action selection and display
// dashboard on the real engine thread: the cue's action becomes the only
// selected action and the action page is pushed; with a hub without an
// action selection the press does nothing.
#include "CueWindowRig.h"

#include "engine/selection/SelectionSlots.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

// Three cues: the first with one task, the third with three.
const char* const kShow = "<show><cuelists><cuelist label=\"Main\"><cues>"
                          "<cue number=\"1.0\" label=\"One\"><action><tasks>"
                          "<task type=\"Group\" identifier=\"1\" feature=\"select\" function=\"control\"/>"
                          "</tasks></action></cue>"
                          "<cue number=\"2.0\" label=\"Two\"/>"
                          "<cue number=\"3.0\" label=\"Three\"><action><tasks>"
                          "<task type=\"Group\" identifier=\"1\" feature=\"select\" function=\"control\"/>"
                          "<task type=\"Group\" identifier=\"2\" feature=\"select\" function=\"control\"/>"
                          "<task type=\"Group\" identifier=\"3\" feature=\"select\" function=\"control\"/>"
                          "</tasks></action></cue>"
                          "</cues></cuelist></cuelists></show>";

// ShowMain pushes the first page before the press, and the second is the page the press is
// expected to push. The negative test expects the first page to be showing still.
constexpr std::int32_t kCuelistPage = 7;
constexpr std::int32_t kActionPage = 12;

// The engine's cue parts, selections and display dashboard, and a hub
// with or without the action selection's mirror.
class TasksRig
{
public:
    explicit TasksRig(bool withActionSelection)
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  // Stays empty and is what the default case returns, so the engine runs with just
                  // the parts listed in this switch. A test that needs another part has to add its
                  // slot here.
                  CPartSlot part;
                  switch (slot) {
                  case EPartSlot::CueManager:
                      return MakeCueManagerSlot(owner);
                  case EPartSlot::SelectionCue:
                      return MakeSelectionCueSlot(owner);
                  case EPartSlot::SelectionCuelist:
                      return MakeSelectionCuelistSlot(owner);
                  case EPartSlot::SelectionAction:
                  case EPartSlot::GroupManager:
                  case EPartSlot::DashboardDisplay:
                      return mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  case EPartSlot::Dumper:
                      return proxytest::OwnPart(probe, owner, cuewindow_test::CueShow, EObjectType::Dumper);
                  default:
                      return part;
                  }
              },
              true)
        , hub(&engine,
              [withActionSelection](EProxySlot slot, CProxy& owner) {
                  // An empty slot leaves the hub without this mirror, so GetSelectionAction()
                  // answers null. The engine gets its own action selection in both variants; just
                  // the hub's side differs.
                  if (!withActionSelection && slot == EProxySlot::SelectionAction)
                      return CProxySlot{};
                  return CProxyStagorin::MakeProgramProxy(slot, owner);
              })
        , root(nullptr, false, 1280, 800)
    {
        // The hub can be attached only now, when both objects exist. The destructor detaches it
        // again in its body, before the members are destroyed: hub goes before engine, which would
        // otherwise keep a pointer to a destroyed hub.
        engine.SetProxy(&hub);
        for (std::int32_t type : {EObjectType::CueManager, EObjectType::SelectionCuelist, EObjectType::SelectionCue,
                                  EObjectType::SelectionAction, EObjectType::DashboardDisplay}) {
            // The notification is handed straight to the hub, as if the engine had sent it. It is
            // also sent for the action selection when the hub was built without that mirror.
            CMacro notify = proxytest::MakeMacro(type, ECommand::Notify);
            notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
            hub.Receive(proxytest::BatchOf({notify}));
        }
    }
    ~TasksRig() { engine.SetProxy(nullptr); }

    // Polls because the engine works on its own thread and answers some frames later. At least one
    // frame runs before the first check of done, and the short sleep gives the engine time between
    // frames. After 20 seconds of real time it gives up and returns false, so callers wrap it in
    // ASSERT_TRUE.
    bool Until(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            Frames(1);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Engine messages are delivered first, then the hub and the widgets tick, so the
            // window works in the same frame with what has just arrived. Each round counts as 0.04
            // seconds, so Frames(10) is 0.4 seconds for the widgets, however fast it really runs.
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            root.Tick(0.04);
        }
    }

    // Loads the show into the engine and waits until the mirror holds its
    // cues with their tasks.
    bool Load()
    {
        // The whole show travels as the string value of one macro to the Dumper slot, which this
        // rig fills with its probe instead of the program's part.
        CMacro load(EObjectType::Dumper, ECommand::SetLabel);
        load.SetValue(CArgument::CArgumentOfString(kShow));
        CMacroBatch batch;
        batch.Add(load);
        engine.Post(batch);
        CPrxCueManager& cues = *hub.GetCueManager();
        return Until([&] {
            // The checks run from the outside in, so no missing object is dereferenced: the
            // cuelist is fetched once there is exactly one, and its cues once there are three. The
            // second cue has no tasks and is not waited for.
            const CPrxCuelist* list = cues.GetCount() == 1 ? cues.GetCuelist(0) : nullptr;
            return list && list->GetCount() == 3 && list->GetCue(0)->GetAction() &&
                   list->GetCue(0)->GetAction()->GetTaskCount() == 1 && list->GetCue(2)->GetAction() &&
                   list->GetCue(2)->GetAction()->GetTaskCount() == 3;
        });
    }

    widget_test::InstalledResources resources;
    // Before the engine: its thread owns the probe until it has stopped.
    proxytest::CSectionProbe* probe = nullptr;
    // Members are built in this order and destroyed in reverse. The hub takes the engine's
    // address, so the engine has to come first.
    mainscreen_test::CProgramPartsEngine engine;
    proxytest::TestHub hub;
    CArea2 root;
};

class WindowCuelistTasks : public ::testing::Test
{
protected:
    explicit WindowCuelistTasks(bool withActionSelection) : r(withActionSelection)
    {
        window = new CWindowCuelist(&r.root, &r.hub);
        r.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 520));
        r.root.SetVisible(true);
    }

    // The show loaded, "Main" in the window and the cuelist page shown.
    void ShowMain()
    {
        ASSERT_TRUE(r.Load());
        list = r.hub.GetCueManager()->GetCuelist(0);
        // Setting the selection does not switch the window at once; the window follows it over
        // later frames. The grid rows are awaited too, because ChangeTasksOf selects a cell by its
        // row.
        r.hub.GetSelectionCuelist()->Set(list);
        ASSERT_TRUE(r.Until([&] { return window->GetCuelist() == list && window->GetCueGrid()->GetRowCount() == 3; }));
        display.PushPage(kCuelistPage);
        ASSERT_TRUE(r.Until([&] { return display.GetPage() == kCuelistPage; }));
    }

    // "Change" on the Tasks cell with the cue of the row the only one selected.
    void ChangeTasksOf(std::int32_t row)
    {
        CPrxCue* cue = list->GetCue(std::uint32_t(row));
        CPrxSelectionCue& cues = *r.hub.GetSelectionCue();
        cues.Set(cue);
        ASSERT_TRUE(r.Until([&] { return cues.GetCount() == 1 && cues.GetItem(0) == cue; }));
        // Column 8 is the Tasks column. No frame runs between this selection and the press, so the
        // controls are refreshed by hand to bring the button up to date.
        window->GetCueGrid()->SetSelection(CRect(8, row, 1, 1));
        window->RefreshControls();
        CAreaButtonSoft* change = window->GetChangeButton();
        // Holds in both variants: without an action selection the button is still enabled, so the
        // negative test makes a real press.
        ASSERT_TRUE(change->IsEnabled());
        change->SimulatePress();
        change->SimulateRelease();
    }

    // Must stay the first member, since window is created on its root and hub, and display is
    // bound to its hub while the fixture is being built.
    TasksRig r;
    CWindowCuelist* window = nullptr;
    CPrxCuelist* list = nullptr;
    CPrxDashboardDisplay& display = *r.hub.GetDashboardDisplay();
};

struct WindowCuelistTasksWithActionSelection : WindowCuelistTasks
{
    WindowCuelistTasksWithActionSelection() : WindowCuelistTasks(true) {}
};

struct WindowCuelistTasksWithoutActionSelection : WindowCuelistTasks
{
    WindowCuelistTasksWithoutActionSelection() : WindowCuelistTasks(false) {}
};

TEST_F(WindowCuelistTasksWithActionSelection, ChangeSelectsExactlyThatCuesActionAndPushesTheActionPage)
{
    ShowMain();
    CPrxSelectionAction* actions = r.hub.GetSelectionAction();
    ASSERT_NE(actions, nullptr);
    // Another cue's action selected before.
    actions->Set(list->GetCue(0)->GetAction());
    // The old action must have arrived before the press. Otherwise the final count of one would
    // not show that the new action replaces it rather than joining it.
    ASSERT_TRUE(
        r.Until([&] { return actions->GetCount() == 1 && actions->GetItem(0) == list->GetCue(0)->GetAction(); }));
    ChangeTasksOf(2);
    ASSERT_TRUE(r.Until([&] { return display.GetPage() == kActionPage; })) << display.GetPage();
    ASSERT_TRUE(r.Until([&] { return actions->GetItem(0) == list->GetCue(2)->GetAction(); }));
    // The page and the selection have already been seen to change. The extra frames let a late
    // second entry turn up before the count is checked.
    r.Frames(10);
    EXPECT_EQ(actions->GetCount(), 1u);
    EXPECT_EQ(actions->GetItem(0), list->GetCue(2)->GetAction());
}

TEST_F(WindowCuelistTasksWithoutActionSelection, ChangeDoesNothing)
{
    ShowMain();
    ASSERT_EQ(r.hub.GetSelectionAction(), nullptr);
    ChangeTasksOf(2);
    // There is no event to wait for when nothing should happen, so a fixed number of frames gives
    // a wrong page change the chance to show.
    r.Frames(20);
    EXPECT_EQ(display.GetPage(), kCuelistPage);
    EXPECT_EQ(window->GetCuelist(), list);
}

} // namespace
