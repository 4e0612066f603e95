// The gobo dialog opened on a library of 300 gobos: its first opening (the
// dialog built, the gobo of the key chosen and its row centred, one frame
// drawn at 900 x 600, every picture of the drawn rows read from disk) beside
// its second opening over the same libraries, whose pictures are read
// already. Beside them, reading all 300 pictures, which an opening that
// loaded every picture at once would add. Goal: the first opening under 50 ms.
#include "ScreenResources.h"
#include "gui/windows/values/GoboRig.h"

#include "gui/Area2.h"
#include "gui/TextureAdapter.h"
#include "gui/windows/values/DialogGobo.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/libraries/PrxGoboLibrary.h"
#include "proxy/libraries/PrxGoboManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace gobo_test;

constexpr int kGobos = 300;

// A resource folder with the 300-gobo library "Many" beside the shipped
// "Patterns", made once.
const fs::path& Resources()
{
    static TemporaryFolder folder("stagorin-bench-gobos-");
    static const bool made = [] {
        const fs::path gobos = folder.Path() / "glyphs" / "gobo";
        fs::create_directories(gobos);
        MakeNumbered(gobos, "Many", "MN_", "G", kGobos);
        CopyShipped(gobos, "Patterns");
        return true;
    }();
    (void)made;
    return folder.Path();
}

// Builds the dialog on the gobo in the middle of the library, draws one
// frame of it and closes it.
void OpenOnce(CArea2& root, GoboHub& gobos, CQuorvixImage& frame)
{
    auto* dialog = new CDialogGobo(&root, &gobos.hub);
    dialog->SetValue("MN_G150");
    root.OpenDialog(dialog, false);
    CTextureAdapter view(frame);
    dialog->Render(view, CPoint(), true);
    benchmark::DoNotOptimize(dialog->GetValue());
    // Closed as Cancel closes it: the holder deletes it at its next tick.
    dialog->SetDialogResult(2);
    root.Tick(0);
}

struct Screen
{
    Screen() : root(nullptr, false, 1280, 800), frame(900, 600) { root.SetVisible(true); }
    ScreenResources resources;
    CArea2 root;
    CQuorvixImage frame;
};

void BM_GoboDialogFirstOpening(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        // Libraries read afresh: no picture read yet.
        auto gobos = std::make_unique<GoboHub>(Resources());
        state.ResumeTiming();
        OpenOnce(screen.root, *gobos, screen.frame);
        state.PauseTiming();
        gobos.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GoboDialogFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_GoboDialogSecondOpening(benchmark::State& state)
{
    Screen screen;
    GoboHub gobos(Resources());
    OpenOnce(screen.root, gobos, screen.frame);
    for (auto _ : state)
        OpenOnce(screen.root, gobos, screen.frame);
}
BENCHMARK(BM_GoboDialogSecondOpening)->Unit(benchmark::kMillisecond);

void BM_ReadingEveryPictureOfTheLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto gobos = std::make_unique<GoboHub>(Resources());
        const CPrxGoboLibrary* many = gobos->hub.GetGoboManager()->FindLibraryByFolder("Many");
        state.ResumeTiming();
        for (std::size_t i = 0; i < many->GetGoboCount(); ++i)
            benchmark::DoNotOptimize(many->GetGobo(i)->GetImage());
        state.PauseTiming();
        gobos.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadingEveryPictureOfTheLibrary)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

BENCHMARK_MAIN();
