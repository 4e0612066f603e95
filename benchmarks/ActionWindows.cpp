// The action manager at 1280 x 800 over the real engine thread: its full
// redraw showing 64 actionlists and the 512 actions of the selected one,
// beside the same window over a show without actionlists, in the same run;
// and its answer to a new count of 512 actions (the action watch set
// refilled, the controls updated, the grids redrawn); and the action editor's
// full redraw showing an action of 256 tasks beside the editor showing no
// action. Goal: each under 8 ms.
#include "ScreenResources.h"
#include "gui/windows/MainScreenEngine.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/selection/SelectionActionSlots.h"
#include "engine/vocabulary/Notification.h"
#include "gui/TextureAdapter.h"
#include "gui/windows/actions/WindowAction.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxClipAction.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

using namespace mainscreen_test;

constexpr std::int32_t kUdp = 7;
constexpr std::uint32_t kLists = 64;
constexpr std::uint32_t kActions = 512;
constexpr std::uint32_t kTasks = 256;

// The member order matters: manager is bound to the hub inside rig, so rig has to be built first,
// and in destruction root goes before the hub its windows were given.
struct Rig
{
    // The manager, or with `editor` the action editor (showing an action of
    // 256 tasks when full, no action otherwise).
    explicit Rig(bool full, bool editor = false)
        : rig([](EPartSlot slot, CEngine& owner) {
            // The slots named here get a part and any other gets an empty one, so a window that
            // needs a further part needs a case here too.
            switch (slot) {
            case EPartSlot::ActionManager: return MakeActionManagerSlot(owner);
            case EPartSlot::CueManager: return MakeCueManagerSlot(owner);
            case EPartSlot::PlaybackManager: return MakePlaybackManagerSlot(owner);
            case EPartSlot::SelectionActionlist: return MakeSelectionActionlistSlot(owner);
            case EPartSlot::SelectionAction: return MakeSelectionActionSlot(owner);
            case EPartSlot::SelectionActionTask: return MakeSelectionActionTaskSlot(owner);
            case EPartSlot::Options: return CProgramPartsEngine::MakeProgramPart(slot, owner);
            default: return CPartSlot{};
            }
        })
        , root(nullptr, false, 1280, 800)
        , manager(*rig.hub.GetActionManager())
    {
        // Built by the first Rig only and kept until the program ends, so later rigs share it; it
        // has to stand before a window is made and drawn.
        static ScreenResources resources;
        proxytest::NotifyLists(rig.hub, {EObjectType::ActionManager, EObjectType::SelectionActionlist,
                                         EObjectType::SelectionAction, EObjectType::Options});
        if (editor) {
            proxytest::NotifyLists(rig.hub, {EObjectType::SelectionActionTask});
            // Just one of action and window is set, the other stays null. EditorRedraw may
            // therefore be given only an editor rig, and ManagerRedraw only a manager rig.
            action = new CWindowAction(&root, &rig.hub);
            root.AddChild(action);
            action->SetRect(CRect(0, 0, 1280, 800));
        } else {
            window = new CWindowActionManager(&root, &rig.hub);
            root.AddChild(window);
            window->SetRect(CRect(0, 0, 1280, 800));
        }
        root.SetVisible(true);
        // Filling comes after the window is made, because the waits in FillTasks and Fill read the
        // rows of that window's grid.
        if (full && editor)
            FillTasks();
        else if (full)
            Fill();
        // The first draw is done during setup, so what it costs stays out of the timed loops.
        Draw();
    }

    // One UDP list with one action of 256 tasks of four kinds, selected.
    void FillTasks()
    {
        manager.AddActionlist(kUdp);
        // Adding is a request to the engine's thread, so the list is fetched by index only once
        // the mirrored count shows it.
        if (!Until([&] { return manager.GetActionlistCount() == 1; }))
            Fail("adding the list");
        CPrxActionlist& list = *manager.GetActionlist(0);
        list.AddAction(16, -1);
        // The label is awaited besides the count, so that the action's own values have arrived too
        // and not only its place in the list.
        if (!Until([&] { return list.GetActionCount() == 1 && !list.GetAction(0)->GetLabel().empty(); }))
            Fail("adding the action");
        CPrxAction& shown = *list.GetAction(0);
        constexpr std::int32_t kKinds[] = {19, 3, 31, 11};
        // The kinds take turns by i % 4: task 0 gets 19, task 1 gets 3, task 4 gets 19 again,
        // which makes 64 tasks of each kind.
        for (std::uint32_t i = 0; i < kTasks; ++i)
            shown.AddTask(kKinds[i % 4], -1);
        rig.hub.GetSelectionActionlist()->Set(&list);
        rig.hub.GetSelectionAction()->Set(&shown);
        // One wait covers both the tasks and the selection requested above: the proxy must hold
        // 256 tasks, the editor must show this very action, and its grid must have a row for each
        // task.
        if (!Until([&] {
                return shown.GetTaskCount() == kTasks && action->GetShownAction() == &shown &&
                       action->GetTaskGrid()->GetRowCount() == kTasks;
            }))
            Fail("adding the tasks");
    }

    // Ends the whole program, so a rig that is only partly filled is never measured. The callers
    // rely on it not returning: they go on to use the object they waited for.
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }

    // Runs frames of the rig until the condition holds, ticking root by 0.04 through the callback
    // so that the windows advance as well. A false result means the condition was not met, and
    // each caller answers it with Fail.
    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [this] { root.Tick(0.04); });
    }

    // 64 UDP lists; the first holds 512 actions and is selected with its
    // first action.
    void Fill()
    {
        for (std::uint32_t i = 0; i < kLists; ++i)
            manager.AddActionlist(kUdp);
        if (!Until([&] { return manager.GetActionlistCount() == kLists; }))
            Fail("adding the lists");
        CPrxActionlist& first = *manager.GetActionlist(0);
        first.AddAction(16, -1);
        if (!Until([&] { return first.GetActionCount() == 1 && !first.GetAction(0)->GetLabel().empty(); }))
            Fail("adding an action");
        CPrxClipboard* clipboard = CPrxClipboard::Get();
        if (!clipboard)
            Fail("finding the clipboard");
        // The copy is taken only after the first action's label has arrived, since the pasted
        // actions are later recognised as complete by their labels.
        CPrxClipAction copy;
        copy.CopyFrom(*first.GetAction(0));
        CClipboardItem item;
        item.SetAction(copy);
        // Emptied first, so that the paste brings exactly the items added below.
        clipboard->Clear();
        // Starts at 1 because the list already has its first action: 511 copies and that one make
        // 512.
        for (std::uint32_t i = 1; i < kActions; ++i)
            clipboard->Add(item);
        first.PasteActions(clipboard->GetActionClipboard(), -1);
        // The count is checked first, which keeps the indices of the loop valid; then each action
        // must have its label, so the redraw is not timed over rows still waiting for their text.
        if (!Until([&] {
                if (first.GetActionCount() != kActions)
                    return false;
                for (std::uint32_t i = 0; i < kActions; ++i)
                    if (first.GetAction(std::int32_t(i))->GetLabel().empty())
                        return false;
                return true;
            }))
            Fail("pasting the actions");
        rig.hub.GetSelectionActionlist()->Set(&first);
        rig.hub.GetSelectionAction()->Set(first.GetAction(0));
        // The grid has to follow the selected list with all 512 rows, and the action selection has
        // to hold the first action and nothing else, before the rig counts as ready.
        if (!Until([&] {
                return window->GetActionGrid()->GetRowCount() == kActions &&
                       rig.hub.GetSelectionAction()->GetCount() == 1 &&
                       rig.hub.GetSelectionAction()->GetItem(0) == first.GetAction(0);
            }))
            Fail("selecting the list");
    }

    // Renders the tree of areas into the image in memory, so the time measured is that of drawing
    // and not of showing a picture on a display.
    void Draw()
    {
        CTextureAdapter target(screen);
        root.Render(target, CPoint(), true);
    }

    MainScreenEngine rig;
    CArea2 root;
    CPrxActionManager& manager;
    CWindowActionManager* window = nullptr;
    CWindowAction* action = nullptr;
    // The same size as root and as the rectangle given to either window, so a full redraw covers
    // the whole image.
    CQuorvixImage screen{1280, 800};
};

// Both rigs are built at the first call, whichever is asked for, and live on side by side. Callers
// fetch their rig before the timed loop, so the building is not measured.
Rig& TheRig(bool full)
{
    static Rig empty(false);
    static Rig filled(true);
    return full ? filled : empty;
}

void ManagerRedraw(benchmark::State& state, bool full)
{
    Rig& rig = TheRig(full);
    for (auto _ : state) {
        rig.window->Invalidate();
        rig.Draw();
        // Makes the compiler treat the pixels written as used, so the drawing cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Read back from the proxies and the grid after the loop, so the report shows what was really
    // on the window.
    state.counters["lists"] = double(rig.manager.GetActionlistCount());
    state.counters["actions"] = double(rig.window->GetActionGrid()->GetRowCount());
}

void BM_ActionManagerFullRedrawEmpty(benchmark::State& state)
{
    ManagerRedraw(state, false);
}
BENCHMARK(BM_ActionManagerFullRedrawEmpty)->Unit(benchmark::kMillisecond);

void BM_ActionManagerFullRedraw64Lists512Actions(benchmark::State& state)
{
    ManagerRedraw(state, true);
}
BENCHMARK(BM_ActionManagerFullRedraw64Lists512Actions)->Unit(benchmark::kMillisecond);

// The selected list reports a new count of its 512 actions: the window
// refills its watch set from the list, updates its controls and redraws.
void BM_ActionManagerNewCountOf512Actions(benchmark::State& state)
{
    Rig& rig = TheRig(true);
    CPrxActionlist* first = rig.manager.GetActionlist(0);
    for (auto _ : state) {
        // The notice is handed straight to the window on this thread, so no trip through the
        // engine is timed. Nothing is invalidated by hand here: the draw below covers what the
        // window itself marks in its answer.
        rig.window->OnNotify(first, NOTIFY_LIST);
        rig.Draw();
        benchmark::ClobberMemory();
    }
    state.counters["watched"] = double(rig.window->GetActionWatch().GetCount());
}
BENCHMARK(BM_ActionManagerNewCountOf512Actions)->Unit(benchmark::kMillisecond);

// Separate from the rigs of TheRig, as these hold the editor in place of the manager window; both
// are again built at the first call.
Rig& TheEditorRig(bool full)
{
    static Rig empty(false, true);
    static Rig filled(true, true);
    return full ? filled : empty;
}

void EditorRedraw(benchmark::State& state, bool full)
{
    Rig& rig = TheEditorRig(full);
    for (auto _ : state) {
        rig.action->Invalidate();
        rig.Draw();
        benchmark::ClobberMemory();
    }
    state.counters["tasks"] = double(rig.action->GetTaskGrid()->GetRowCount());
}

void BM_ActionEditorFullRedrawEmpty(benchmark::State& state)
{
    EditorRedraw(state, false);
}
BENCHMARK(BM_ActionEditorFullRedrawEmpty)->Unit(benchmark::kMillisecond);

void BM_ActionEditorFullRedraw256Tasks(benchmark::State& state)
{
    EditorRedraw(state, true);
}
BENCHMARK(BM_ActionEditorFullRedraw256Tasks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
