// The matrix layout page over the program's matrix on the real engine
// thread, beside the same 256 x 256 matrix without members, in the same
// run. The full matrix holds 512 panels of 4 x 4 cells, as many fixtures as
// the engine patches, in every eighth place of a 64 x 64 grid of panels so
// that every row of the matrix holds some. Measured: the map's incremental
// render (768 x 768 pixels, three to a cell) with nothing changed and after
// one member moved, and a full frame of the main screen at 1280 x 800
// showing the layout page. Goals: the unchanged render under 1 ms, the
// render after a move under 4 ms, the frame of the page under 8 ms.
// A matrix holds at most 2048 members; with 512 fixtures the full count is
// reached only by sub-fixtures, so a third matrix holds the 16 cells of 128
// panels each as a member of its own, the panels placed as above.
#include "ScreenResources.h"
#include "gui/windows/matrixlayout/MatrixLayoutRig.h"

#include "gui/GuiTestEnvironment.h"
#include "gui/TextureAdapter.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/matrixlayout/MatrixMap.h"
#include "gui/windows/matrixlayout/ViewLayout.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The widget tests' resource folder, which their rig names; the tests take
// it from their environment's source file, which this program leaves out.
namespace gui_test {
std::string ResourceDirectory()
{
    return std::string(STAGORIN_SOURCE_DIR) + "/resources";
}
} // namespace gui_test

namespace {

using namespace matrixlayout_test;

constexpr const char* kPanel4 = "\"Test Matrix\" \"Panel 4x4\" \"RGB\" \"-1\"";
constexpr int32_t kSide = 256;
constexpr int kMembers = 512;
constexpr int32_t kPanelSide = 4;
constexpr int32_t kPerRow = kSide / kPanelSide;
constexpr int32_t kSpacing = 8;

int32_t PanelX(int32_t i)
{
    return i * kSpacing % kPerRow * kPanelSide;
}
int32_t PanelY(int32_t i)
{
    return i * kSpacing / kPerRow * kPanelSide;
}
constexpr int32_t kMapSide = 768;
constexpr int kMatrixTab = 6;
constexpr int kLayoutKey = 3;
constexpr int32_t kLayoutPage = 24;

constexpr int kCellPanels = 128;
constexpr int kCellMembers = 2048;

enum class EFill { Empty, Panels, Cells };

struct Rig
{
    explicit Rig(EFill fill)
    {
        static ScreenResources resources;
        if (!rig.Size(kSide, kSide))
            Fail("sizing the matrix");
        if (fill == EFill::Panels)
            Fill();
        if (fill == EFill::Cells)
            FillCells();
        map = std::make_unique<CMatrixMap>(&rig.matrix, &rig.selection);
        map->SetWidth(kMapSide);
        map->SetHeight(kMapSide);
        map->Render(true);
    }

    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }

    // The panels spread over the matrix, eight to a row of panels.
    void Fill()
    {
        // Patched in four steps, each given its own patience.
        std::vector<std::pair<std::string, int>> steps(4, {kPanel4, kMembers / 4});
        CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
        if (!rig.Patch(steps)) {
            std::cerr << fixtures.GetCount(false) << " fixtures patched\n";
            Fail("patching the panels");
        }
        std::vector<CPrxFixtureSub*> list;
        for (int i = 0; i < fixtures.GetCount(false); ++i)
            list.push_back(fixtures.GetFixture(i, false));
        rig.matrix.AddMembers(list);
        if (!rig.Until([&] {
                if (rig.matrix.GetMemberCount() != list.size())
                    return false;
                for (uint32_t i = 0; i < rig.matrix.GetMemberCount(); ++i)
                    if (!rig.matrix.GetMember(static_cast<int32_t>(i))->GetFixture())
                        return false;
                return true;
            }))
            Fail("adding the members");
        for (int32_t i = 0; i < kMembers; ++i) {
            CPrxMatrixMember& member = rig.Member(i);
            member.SetX(PanelX(i));
            member.SetY(PanelY(i));
        }
        if (!rig.Until([&] {
                for (int32_t i = 0; i < kMembers; ++i)
                    if (rig.Member(i).GetX() != PanelX(i) || rig.Member(i).GetY() != PanelY(i))
                        return false;
                return true;
            }))
            Fail("placing the members");
    }

    // Every cell of 128 panels a member, at its place in its panel.
    void FillCells()
    {
        CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
        if (!rig.Patch({{kPanel4, kCellPanels / 2}, {kPanel4, kCellPanels / 2}}))
            Fail("patching the panels");
        std::vector<CPrxFixtureSub*> cells;
        for (int i = 0; i < fixtures.GetCount(false); ++i) {
            CPrxFixture* panel = fixtures.GetFixture(i, false);
            for (int32_t sub = 0; sub < panel->GetSubCount(); ++sub)
                cells.push_back(panel->GetSub(sub));
        }
        if (cells.size() != static_cast<size_t>(kCellMembers))
            Fail("finding the panels' cells");
        rig.matrix.AddMembers(cells);
        if (!rig.Until([&] { return rig.matrix.GetMemberCount() == static_cast<uint32_t>(kCellMembers); }))
            Fail("adding the cells");
        const auto x = [](int32_t i) { return PanelX(i / 16) + i % 16 % kPanelSide; };
        const auto y = [](int32_t i) { return PanelY(i / 16) + i % 16 / kPanelSide; };
        for (int32_t i = 0; i < kCellMembers; ++i) {
            rig.Member(i).SetX(x(i));
            rig.Member(i).SetY(y(i));
        }
        if (!rig.Until([&] {
                for (int32_t i = 0; i < kCellMembers; ++i)
                    if (rig.Member(i).GetX() != x(i) || rig.Member(i).GetY() != y(i))
                        return false;
                return true;
            }))
            Fail("placing the cells");
    }

    // The main screen showing the layout page, made on first use.
    CViewLayout* ShowLayout()
    {
        if (view)
            return view;
        main = std::make_unique<CAreaMain>(nullptr, 1280, 800, &rig.hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        for (int tab : {kMatrixTab, kLayoutKey}) {
            dashboard.SetPressed(tab, true);
            dashboard.SetPressed(tab, false);
        }
        if (!rig.rig.FramesUntil([&] { return dashboard.GetPage() == kLayoutPage; }, [this] { main->Tick(0.04); }))
            Fail("showing the layout page");
        main->Tick(0.04);
        for (const auto& place : main->GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == "CViewLayout")
                view = dynamic_cast<CViewLayout*>(place.window);
        if (!view || !view->IsVisible())
            Fail("finding the layout view");
        Frame(true);
        return view;
    }

    // One frame of the user-interface loop: the tick, then what is dirty
    // (or with force everything) drawn.
    void Frame(bool force)
    {
        main->Tick(0.04);
        CTextureAdapter target(screen);
        main->Render(target, CPoint(), force);
    }

    MatrixLayoutRig rig;
    std::unique_ptr<CMatrixMap> map;
    std::unique_ptr<CAreaMain> main;
    CViewLayout* view = nullptr;
    CQuorvixImage screen{1280, 800};
};

Rig& TheRig(EFill fill)
{
    // Made on first use, so that a filtered run builds only the matrices it
    // measures.
    static std::unique_ptr<Rig> rigs[3];
    std::unique_ptr<Rig>& rig = rigs[static_cast<int>(fill)];
    if (!rig)
        rig = std::make_unique<Rig>(fill);
    return *rig;
}

Rig& TheRig(bool full)
{
    return TheRig(full ? EFill::Panels : EFill::Empty);
}

void Counters(benchmark::State& state, Rig& rig)
{
    state.counters["members"] = double(rig.rig.matrix.GetMemberCount());
    state.counters["painted"] = double(rig.map->GetPaintedCount());
}

void RenderUnchanged(benchmark::State& state, EFill fill)
{
    Rig& rig = TheRig(fill);
    rig.map->Render(false);
    for (auto _ : state) {
        rig.map->Render(false);
        benchmark::ClobberMemory();
    }
    Counters(state, rig);
    if (rig.map->GetPaintedCount() != 0)
        state.SkipWithError("an unchanged matrix repainted cells");
}

void BM_MapRenderUnchangedEmpty(benchmark::State& state)
{
    RenderUnchanged(state, EFill::Empty);
}
BENCHMARK(BM_MapRenderUnchangedEmpty)->Unit(benchmark::kMillisecond);

void BM_MapRenderUnchanged512Members(benchmark::State& state)
{
    RenderUnchanged(state, EFill::Panels);
}
BENCHMARK(BM_MapRenderUnchanged512Members)->Unit(benchmark::kMillisecond);

void BM_MapRenderUnchanged2048CellMembers(benchmark::State& state)
{
    RenderUnchanged(state, EFill::Cells);
}
BENCHMARK(BM_MapRenderUnchanged2048CellMembers)->Unit(benchmark::kMillisecond);

// One member moves a cell to the right and back in turn, the move
// travelling to the engine and back outside the timing; the render then
// finds and repaints what changed.
void BM_MapRenderAfterOneMemberMoved(benchmark::State& state)
{
    Rig& rig = TheRig(true);
    CPrxMatrixMember& moved = rig.rig.Member(0);
    int32_t x = moved.GetX();
    for (auto _ : state) {
        state.PauseTiming();
        x = x == 0 ? 1 : 0;
        moved.SetX(x);
        if (!rig.rig.Until([&] { return moved.GetX() == x; }))
            Rig::Fail("moving a member");
        state.ResumeTiming();
        rig.map->Render(false);
        benchmark::ClobberMemory();
    }
    Counters(state, rig);
    if (rig.map->GetPaintedCount() == 0)
        state.SkipWithError("the move repainted nothing");
}
BENCHMARK(BM_MapRenderAfterOneMemberMoved)->Unit(benchmark::kMillisecond)->Iterations(200);

// The empty matrix's render after the same round trip to the engine, with
// nothing to move.
void BM_MapRenderAfterRoundTripEmpty(benchmark::State& state)
{
    Rig& rig = TheRig(false);
    for (auto _ : state) {
        state.PauseTiming();
        rig.rig.Frames(2);
        state.ResumeTiming();
        rig.map->Render(false);
        benchmark::ClobberMemory();
    }
    Counters(state, rig);
}
BENCHMARK(BM_MapRenderAfterRoundTripEmpty)->Unit(benchmark::kMillisecond)->Iterations(200);

void PageFrame(benchmark::State& state, EFill fill)
{
    Rig& rig = TheRig(fill);
    rig.ShowLayout();
    for (auto _ : state) {
        rig.Frame(true);
        benchmark::ClobberMemory();
    }
    state.counters["members"] = double(rig.rig.matrix.GetMemberCount());
}

void BM_LayoutPageFullFrameEmpty(benchmark::State& state)
{
    PageFrame(state, EFill::Empty);
}
BENCHMARK(BM_LayoutPageFullFrameEmpty)->Unit(benchmark::kMillisecond);

void BM_LayoutPageFullFrame512Members(benchmark::State& state)
{
    PageFrame(state, EFill::Panels);
}
BENCHMARK(BM_LayoutPageFullFrame512Members)->Unit(benchmark::kMillisecond);

void BM_LayoutPageFullFrame2048CellMembers(benchmark::State& state)
{
    PageFrame(state, EFill::Cells);
}
BENCHMARK(BM_LayoutPageFullFrame2048CellMembers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
