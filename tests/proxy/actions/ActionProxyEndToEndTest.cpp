// The show-control proxies over the real engine thread and the hub, with
// the program's action manager and selections: every edit made through the
// proxies is undone and redone so that the "actions" section the engine
// writes comes back byte for byte, and the controllers an identifier names
// count their uses back to where they were. A section of many tasks read
// by the engine is mirrored a portion at a time when reads are paced.
#include "ActionProxyRig.h"
#include "../ReadPacingChecks.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/selection/SelectionActionSlots.h"
#include "proxy/ProxyCue.h"
#include "proxy/ReadPacer.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace actionproxytest;

namespace {

constexpr std::int32_t kUdpSource = 7;
constexpr std::int32_t kUdpTask = 4;
constexpr std::int32_t kProgrammerTask = 19;

// Stands in the universe manager's slot and, on the engine thread, writes
// the action manager's "actions" section whenever it is handed a macro. The
// first macro also makes the manager count the uses of each controller.
class CSectionProbe : public CEnginePart
{
public:
    explicit CSectionProbe(CEngine& engine) : CEnginePart(&engine, EObjectType::UniverseManager), m_engine(engine) {}

    void OnMacro(const CMacro& macro) override
    {
        std::string text;
        if (CActionManager* manager = m_engine.GetActionManager()) {
            // A section handed in replaces the show's lists, as a show read does.
            if (macro.GetCommand() == ECommand::SetLabel) {
                TiXmlDocument read;
                read.Parse(macro.GetValue().GetString().c_str());
                manager->Clear();
                if (const TiXmlElement* section = read.RootElement())
                    manager->ReadSection(*section);
            }
            if (!m_counting) {
                CActionLinks links = manager->GetLinks();
                links.controllerUse = [this](const CIpAddress& address, bool used) {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_uses[address.GetHostOrder()] += used ? 1 : -1;
                };
                manager->SetLinks(std::move(links));
                m_counting = true;
            }
            TiXmlDocument document;
            auto* section = new TiXmlElement("actions");
            manager->WriteSection(*section);
            document.LinkEndChild(section);
            TiXmlPrinter printer;
            document.Accept(&printer);
            text = printer.CStr();
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_section = text;
        ++m_reads;
    }

    std::uint64_t Reads() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_reads;
    }
    std::string Section() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_section;
    }
    int Uses(std::uint32_t address) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_uses.find(address);
        return found == m_uses.end() ? 0 : found->second;
    }

private:
    CEngine& m_engine;
    bool m_counting = false; // engine thread only
    mutable std::mutex m_lock;
    std::string m_section;
    std::uint64_t m_reads = 0;
    std::map<std::uint32_t, int> m_uses;
};

class ActionProxyEndToEndTest : public ::testing::Test
{
protected:
    ActionProxyEndToEndTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::ActionManager: return MakeActionManagerSlot(owner);
                  case EPartSlot::SelectionActionlist: return MakeSelectionActionlistSlot(owner);
                  case EPartSlot::SelectionAction: return MakeSelectionActionSlot(owner);
                  case EPartSlot::SelectionActionTask: return MakeSelectionActionTaskSlot(owner);
                  case EPartSlot::UniverseManager: {
                      probe = new CSectionProbe(owner);
                      CPartSlot made;
                      made.object = probe;
                      made.part = probe;
                      made.destroy = [this] { delete probe; };
                      return made;
                  }
                  default: return CPartSlot{};
                  }
              },
              true)
        , hub(&engine,
              [](EProxySlot slot, CProxy& owner) {
                  switch (slot) {
                  case EProxySlot::ActionManager: return MakeActionManagerProxySlot(owner);
                  case EProxySlot::SelectionActionlist: return MakeSelectionActionlistProxySlot(owner);
                  case EProxySlot::SelectionAction: return MakeSelectionActionProxySlot(owner);
                  case EProxySlot::SelectionActionTask: return MakeSelectionActionTaskProxySlot(owner);
                  default: return CProxySlot{};
                  }
              })
        , manager(*hub.GetActionManager())
    {
        engine.SetProxy(&hub);
        manager.Receive(Macro(EObjectType::ActionManager, ECommand::Notify, {-1, -1, -1, -1, -1}, U(0)));
        Section();
    }
    ~ActionProxyEndToEndTest() override { engine.SetProxy(nullptr); }

    bool FramesUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxy();
            hub.Tick(0.04f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Round trips through the engine until one brings the hub nothing: the
    // proxies then hold what the engine reported, and the engine has
    // answered every request they sent.
    void Settle()
    {
        for (int round = 0; round < 200; ++round) {
            const std::uint64_t before = hub.GetReceivedCount();
            Section();
            engine.DeliverToProxy();
            if (hub.GetReceivedCount() == before)
                return;
        }
        ADD_FAILURE() << "the proxies never settled";
    }

    // The section as the engine writes it once it has handled everything sent so far.
    std::string Section()
    {
        const std::uint64_t before = probe->Reads();
        hub.Send(BatchOf({MakeMacro(EObjectType::UniverseManager, ECommand::GetCount)}));
        FramesUntil([&] { return probe->Reads() > before; });
        return probe->Section();
    }

    // The same without a frame of the hub: nothing reaches the proxies.
    std::string SectionUnseen()
    {
        const std::uint64_t before = probe->Reads();
        hub.Send(BatchOf({MakeMacro(EObjectType::UniverseManager, ECommand::GetCount)}));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (probe->Reads() == before && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return probe->Section();
    }

    bool SectionBecomes(const std::string& expected)
    {
        std::string now;
        const bool reached = FramesUntil([&] {
            now = Section();
            return now == expected;
        });
        EXPECT_EQ(now, expected);
        return reached;
    }

    // The edit, then undo and redo: the section returns to what it was
    // before the edit and after it, byte for byte.
    void CheckUndoRedo(const std::function<void()>& edit, const std::function<bool()>& edited)
    {
        Settle();
        const std::string before = Section();
        hub.ClearHistory();
        edit();
        ASSERT_TRUE(FramesUntil(edited));
        Settle();
        const std::string after = Section();
        ASSERT_NE(after, before);
        EXPECT_EQ(hub.GetUndoCount(), 1u);
        hub.Undo();
        SectionBecomes(before);
        Settle();
        hub.Redo();
        SectionBecomes(after);
        Settle();
    }

    CPrxActionlist* List(std::int32_t i) { return manager.GetActionlist(i); }

    // The engine reads the section in place of its lists.
    void Read(const std::string& section)
    {
        hub.Send(BatchOf({MakeLabelMacro(EObjectType::UniverseManager, ECommand::SetLabel, -1, section)}));
    }

    // Lists of actions of DMX tasks; the second argument of each task tells
    // it apart: list, action and task in its decimal digits.
    static std::string SectionOfTasks(int lists, int actions, int tasks)
    {
        std::string section = "<actions>";
        for (int l = 0; l < lists; ++l) {
            section += "<actionlist enabled=\"true\" label=\"L" + std::to_string(l) + "\" source=\"OSC\">";
            for (int a = 0; a < actions; ++a) {
                section += "<action label=\"A" + std::to_string(a) + "\"><tasks>";
                for (int t = 0; t < tasks; ++t)
                    section += "<task type=\"DMX\" feature=\"Set Value\" function=\"Set\"><argument "
                               "type=\"DmxAddress\">" + std::to_string(1 + t % 12) + ":" + std::to_string(1 + t) +
                               "</argument><argument type=\"Unsigned\">" + std::to_string(TaskNumber(l, a, t)) +
                               "</argument></task>";
                section += "</tasks></action>";
            }
            section += "</actionlist>";
        }
        return section + "</actions>";
    }
    static std::uint32_t TaskNumber(int list, int action, int task)
    {
        return static_cast<std::uint32_t>(list * 1000000 + action * 1000 + task);
    }

    // Whether every task mirror of the lists holds its DMX kind and the
    // engine's second argument.
    bool MirrorsEveryTask(int lists, int actions, int tasks)
    {
        if (manager.GetActionlistCount() != static_cast<std::uint32_t>(lists))
            return false;
        for (int l = 0; l < lists; ++l)
            for (int a = 0; a < actions; ++a) {
                const CPrxAction* action = List(l)->GetAction(a);
                if (!action || action->GetTaskCount() != static_cast<std::uint32_t>(tasks))
                    return false;
                for (int t = 0; t < tasks; ++t) {
                    const CPrxActionTask* task = action->GetTask(t);
                    if (task->GetKind() != 1 || task->GetArgument2().GetKind() != ArgumentKind::Unsigned ||
                        task->GetArgument2().GetUnsigned() != TaskNumber(l, a, t))
                        return false;
                }
            }
        return true;
    }

    // Frames of a slow interface, each taking what a short budget allows,
    // until the condition holds; the most answers that waited for a later
    // frame at once, or -1 when it never held.
    long MostWaitingUntil(const std::function<bool()>& done)
    {
        long most = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int frame = 0;
        while (std::chrono::steady_clock::now() < giveUp) {
            engine.DeliverToProxyWithin(std::chrono::microseconds(1500));
            most = std::max(most, static_cast<long>(engine.GetWaitingForProxy()));
            // No time passes for the hub: no mark is ever given up.
            hub.Tick(0.0f);
            if (++frame % 8 == 0 && engine.GetWaitingForProxy() == 0 && done())
                return most;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    // Lists of UDP actions built through the proxies, with labels.
    void Build(const std::vector<std::string>& listLabels, int actionsEach)
    {
        for (size_t l = 0; l < listLabels.size(); ++l) {
            manager.AddActionlist(kUdpSource);
            ASSERT_TRUE(FramesUntil([&] { return manager.GetActionlistCount() == l + 1; }));
            Settle();
            List(static_cast<std::int32_t>(l))->SetLabel(listLabels[l]);
            for (int a = 0; a < actionsEach; ++a)
                List(static_cast<std::int32_t>(l))->AddAction(16, -1);
            ASSERT_TRUE(FramesUntil([&] {
                return List(static_cast<std::int32_t>(l))->GetActionCount() == static_cast<std::uint32_t>(actionsEach);
            }));
            Settle();
            for (int a = 0; a < actionsEach; ++a)
                List(static_cast<std::int32_t>(l))->GetAction(a)->SetLabel(listLabels[l] + std::to_string(a));
        }
        Settle();
    }

    CSectionProbe* probe = nullptr;
    TestEngine engine;
    TestHub hub;
    CPrxActionManager& manager;
};

TEST_F(ActionProxyEndToEndTest, ListsOfEqualLabelsAreRemovedAndComeBackInPlace)
{
    Build({"Same", "Same", "Same"}, 2);
    // Tell the lists apart by their enabled flag and their actions' labels.
    List(1)->SetEnabled(false);
    List(2)->GetAction(0)->SetLabel("Last");
    Settle();
    CheckUndoRedo([&] { manager.RemoveActionlists({List(2), List(0)}); },
                  [&] { return manager.GetActionlistCount() == 1; });
    EXPECT_FALSE(List(0)->GetEnabled());
}

TEST_F(ActionProxyEndToEndTest, ActionsOneAndThreeOfFiveComeBackInPlaceInEitherGivenOrder)
{
    Build({"L"}, 5);
    CheckUndoRedo([&] { List(0)->RemoveActions({List(0)->GetAction(1), List(0)->GetAction(3)}); },
                  [&] { return List(0)->GetActionCount() == 3; });
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return List(0)->GetActionCount() == 5; }));
    Settle();
    CheckUndoRedo([&] { List(0)->RemoveActions({List(0)->GetAction(3), List(0)->GetAction(1)}); },
                  [&] { return List(0)->GetActionCount() == 3; });
}

TEST_F(ActionProxyEndToEndTest, ClearingListsBringsBackPageLabelsConfirmFlagsAndTasks)
{
    Build({"Panel", "Other"}, 2);
    List(0)->AddPage("Main");
    List(0)->AddPage("Spare");
    List(0)->GetAction(1)->SetConfirm(true);
    List(0)->GetAction(1)->SetTriggerValue(S("GO"));
    List(0)->GetAction(0)->AddTask(kProgrammerTask, -1);
    ASSERT_TRUE(FramesUntil([&] { return List(0)->GetAction(0)->GetTaskCount() == 1; }));
    Settle();
    ASSERT_EQ(List(0)->GetPageCount(), 2u);
    ASSERT_TRUE(List(0)->GetAction(1)->GetConfirm());
    CheckUndoRedo([&] { manager.Clear(); }, [&] { return manager.GetActionlistCount() == 0; });
}

TEST_F(ActionProxyEndToEndTest, ARemovedPageComesBackAtItsPlace)
{
    Build({"Panel"}, 1);
    for (const char* label : {"Main", "Middle", "Spare", "Last"})
        List(0)->AddPage(label);
    ASSERT_TRUE(FramesUntil([&] { return List(0)->GetPageCount() == 4; }));
    Settle();
    const std::vector<std::string> all = {"Main", "Middle", "Spare", "Last"};
    for (std::uint32_t page : {1u, 0u, 3u}) {
        SCOPED_TRACE("page " + std::to_string(page));
        CheckUndoRedo([&] { List(0)->RemovePage(page); }, [&] { return List(0)->GetPageCount() == 3; });
        hub.Undo();
        ASSERT_TRUE(FramesUntil([&] { return List(0)->GetPageCount() == 4; }));
        Settle();
        std::vector<std::string> labels;
        for (std::uint32_t at = 0; at < List(0)->GetPageCount(); ++at)
            labels.push_back(List(0)->GetPageLabel(at));
        EXPECT_EQ(labels, all);
    }
}

TEST_F(ActionProxyEndToEndTest, CopiedActionsAndTasksArePastedAndTakenAwayAgain)
{
    Build({"From", "To"}, 2);
    CPrxAction* source = List(0)->GetAction(1);
    source->SetTriggerValue(S("GO"));
    source->AddTask(kUdpTask, -1);
    source->AddTask(kProgrammerTask, -1);
    ASSERT_TRUE(FramesUntil([&] { return source->GetTaskCount() == 2; }));
    Settle();
    source->GetTask(0)->SetArgument1(S("hello"));
    Settle();
    CTestClipboard actions;
    CPrxClipAction copy;
    copy.CopyFrom(*source);
    actions.Add(copy);
    copy.CopyFrom(*List(0)->GetAction(0));
    actions.Add(copy);
    CheckUndoRedo([&] { List(1)->PasteActions(actions, 1); }, [&] { return List(1)->GetActionCount() == 4; });

    CTestClipboard tasks;
    CPrxClipActionTask task;
    task.CopyFrom(*source->GetTask(1));
    tasks.Add(task);
    task.CopyFrom(*source->GetTask(0));
    tasks.Add(task);
    CPrxAction* target = List(1)->GetAction(0);
    CheckUndoRedo([&] { target->PasteTasks(tasks, 0); }, [&] { return target->GetTaskCount() == 2; });
}

TEST_F(ActionProxyEndToEndTest, ATaskNamingAControllerIsRemovedAndItsUseCountedBack)
{
    constexpr std::uint32_t kController = 0x7F000001u;
    Build({"L"}, 1);
    CPrxAction* action = List(0)->GetAction(0);
    action->AddTask(kUdpTask, -1);
    action->AddTask(kProgrammerTask, -1);
    ASSERT_TRUE(FramesUntil([&] { return action->GetTaskCount() == 2; }));
    Settle();
    action->GetTask(0)->SetIdentifier(CArgument::CArgumentOfIpAddress(IpOf(kController)));
    ASSERT_TRUE(FramesUntil(
        [&] { return action->GetTask(0)->GetIdentifier().GetKind() == ArgumentKind::IpAddress; }));
    Settle();
    Section();
    const int uses = probe->Uses(kController);
    CheckUndoRedo([&] { action->RemoveTasks({action->GetTask(0)}); }, [&] { return action->GetTaskCount() == 1; });
    EXPECT_EQ(probe->Uses(kController), uses - 1);
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return action->GetTaskCount() == 2; }));
    Section();
    EXPECT_EQ(probe->Uses(kController), uses);
}

TEST_F(ActionProxyEndToEndTest, TheSelectionsFollowWhatTheEngineCreatesAndDestroys)
{
    auto& lists = *hub.GetSelectionActionlist();
    auto& actions = *hub.GetSelectionAction();
    Build({"A", "B", "C"}, 2);
    ASSERT_TRUE(FramesUntil([&] { return lists.GetCount() == 1 && lists.GetItem(0) == List(2); }));
    ASSERT_TRUE(FramesUntil([&] { return actions.GetCount() == 1 && actions.GetItem(0) == List(2)->GetAction(1); }));
    lists.Set(List(1));
    ASSERT_TRUE(FramesUntil([&] { return lists.GetItem(0) == List(1); }));
    hub.Send(BatchOf({MakeMacro(EObjectType::SelectionActionlist, ECommand::Next)}));
    ASSERT_TRUE(FramesUntil([&] { return lists.GetItem(0) == List(2); }));
    hub.Send(BatchOf({MakeMacro(EObjectType::SelectionActionlist, ECommand::Next)}));
    ASSERT_TRUE(FramesUntil([&] { return lists.GetItem(0) == List(0); }));
    actions.SetList({List(0)->GetAction(0), List(0)->GetAction(1)});
    ASSERT_TRUE(FramesUntil([&] {
        return actions.GetCount() == 2 && actions.GetItem(0) == List(0)->GetAction(0) &&
               actions.GetItem(1) == List(0)->GetAction(1);
    }));
    // The selected list goes: it leaves the selection, its proxies read null.
    manager.RemoveActionlists({List(0)});
    ASSERT_TRUE(FramesUntil([&] { return lists.GetCount() == 0 && actions.GetCount() == 0; }));
}

} // namespace

TEST_F(ActionProxyEndToEndTest, ManyTasksAreMirroredWholeWithoutTheAnswersPilingUp)
{
    // 20,480 tasks, six reads each.
    const int lists = 8;
    const int actions = 40;
    const int tasks = 64;
    const std::string section = SectionOfTasks(lists, actions, tasks);
    // What a slow interface may find waiting while reads are paced: the
    // portions in flight, with room for a portion more of notices and
    // answers to the lists and actions.
    const CReadPacer::SSettings pacing;
    const long bound = static_cast<long>((pacing.portionsInFlight + 1) * pacing.answersAPortion);
    long unpacedMost = 0;
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "unpaced");
        Read("<actions/>");
        ASSERT_TRUE(FramesUntil([&] { return manager.GetActionlistCount() == 0; }));
        Settle();
        manager.SetPacedReads(paced);
        Read(section);
        const long most = MostWaitingUntil([&] { return MirrorsEveryTask(lists, actions, tasks); });
        ASSERT_GE(most, 0) << "the mirror never held every task";
        CheckMostWaiting(paced, most, bound, manager.GetWaitingReadCount(), manager.GetPortionsInFlight(), unpacedMost);
    }
    EXPECT_GT(unpacedMost, 2 * bound);
}

TEST_F(ActionProxyEndToEndTest, TasksEditedAndRemovedWhileReadsWaitLeaveTheMirrorAndTheUndoRight)
{
    const int lists = 3;
    const int actions = 60;
    const int tasks = 64;
    manager.SetPacedReads(true);
    Read(SectionOfTasks(lists, actions, tasks));
    // A few frames in, the mirror knows the last action's tasks and the
    // settings of the first action's, but reads of the last still wait.
    const auto last = [&] { return List(lists - 1)->GetAction(actions - 1); };
    ASSERT_TRUE(FramesUntil([&] {
        return manager.GetActionlistCount() == static_cast<std::uint32_t>(lists) &&
               List(lists - 1)->GetActionCount() == static_cast<std::uint32_t>(actions) &&
               last()->GetTaskCount() == static_cast<std::uint32_t>(tasks) &&
               List(0)->GetAction(0)->GetTask(1)->GetArgument2().GetKind() == ArgumentKind::Unsigned;
    }));
    EXPECT_FALSE(manager.IsCurrent());
    ASSERT_GT(manager.GetWaitingReadCount(), 0u) << "nothing was waiting";
    ASSERT_NE(last()->GetTask(63)->GetArgument2().GetKind(), ArgumentKind::Unsigned)
        << "the last task was mirrored already";
    const std::string before = SectionUnseen();
    hub.ClearHistory();
    List(0)->GetAction(0)->GetTask(1)->SetArgument2(CArgument::CArgumentOfUnsigned(77));
    // The removal waits until the mirror holds what the engine holds; its
    // undo then brings the tasks back with their settings.
    last()->RemoveTasks({last()->GetTask(63), last()->GetTask(5)});
    ASSERT_TRUE(FramesUntil([&] { return last()->GetTaskCount() == static_cast<std::uint32_t>(tasks - 2); }));
    // The tasks behind the removed one read themselves again, a portion at
    // a time.
    EXPECT_TRUE(FramesUntil([&] {
        return List(0)->GetAction(0)->GetTask(1)->GetArgument2().GetUnsigned() == 77u &&
               last()->GetTask(5)->GetArgument2().GetUnsigned() == TaskNumber(lists - 1, actions - 1, 6) &&
               last()->GetTask(61)->GetArgument2().GetUnsigned() == TaskNumber(lists - 1, actions - 1, 62);
    }));
    ASSERT_EQ(hub.GetUndoCount(), 2u);
    hub.Undo();
    hub.Undo();
    // The sections are long: compared without printing them.
    EXPECT_TRUE(FramesUntil([&] { return Section() == before; })) << "the undo did not give the show back";
    EXPECT_TRUE(FramesUntil([&] { return MirrorsEveryTask(lists, actions, tasks); }));
}
