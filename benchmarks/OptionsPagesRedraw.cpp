// The options pages at 1280 x 800 over the real engine thread: the file
// dialog over a folder of 2,048 show files, its refresh (the browser's
// listing answered, every entry's watch refilled) and its full redraw,
// beside the same dialog over an empty folder; and the general and
// communication pages redrawn whole, beside a plain fill of the screen, in
// the same run. Goal: each refresh and redraw under 8 ms.
#include "ScreenResources.h"
#include "gui/windows/options/OptionsTestParts.h"
#include "gui/windows/MainScreenEngine.h"

#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Notification.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/files/DialogFile.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/options/ViewOptionsGeneral.h"
#include "gui/windows/options/WindowOptionsComm.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/files/PrxFileBrowser.h"
#include "support/TestFiles.h"
#include "utils/image/QuorvixImage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace mainscreen_test;

constexpr int kShows = 2048;

// The hosts carry the folder paths as plain strings, so both folders have to exist before the
// constructor body runs and have to outlast whatever is built from the hosts.
struct Folders
{
    TemporaryFolder full{"stagorin-bench-shows-"};
    TemporaryFolder empty{"stagorin-bench-empty-"};
    CFileManagerHost filesHost;
    COptionsHost optionsHost;

    Folders()
    {
        // The names run from show0000.xml to show2047.xml, 12 characters and a terminator in the
        // 32 bytes. Each stream is a temporary that closes at the end of its statement, so every
        // file is complete before the folder is listed.
        for (int i = 0; i < kShows; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "show%04d.xml", i);
            std::ofstream(full / name) << "<?xml version=\"1.0\" ?>\n<show application=\"StagorinPro\" />\n";
        }
        filesHost.dataDirectory = full.Path().string();
        filesHost.editionName = "StagorinPro";
        // Compared exactly with the name written into each show's application attribute above;
        // change one and the others have to follow.
        filesHost.isEditionName = [](const std::string& name) { return name == "StagorinPro"; };
        // The options write their own show into another folder.
        optionsHost.dataDirectory = empty.Path().string();
    }
};

struct Rig
{
    // The lambda runs while the engine is being built and reads the folders member through this,
    // which works only because folders is declared before rig. A slot that is not named here gets
    // a default CPartSlot.
    Rig()
        : rig([this](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (slot == EPartSlot::Options) {
                part = optionstest::MakeOptionsPart(owner, folders.optionsHost);
            } else if (slot == EPartSlot::FileBrowser) {
                part = MakeFileBrowserSlot(owner, folders.filesHost);
            } else if (slot == EPartSlot::FileManager) {
                part = MakeFileManagerSlot(owner, owner.GetFileBrowser(), folders.filesHost);
            } else if (slot == EPartSlot::AstronomicClock || slot == EPartSlot::OscManager ||
                       slot == EPartSlot::UdpManager || slot == EPartSlot::TimecodeManager) {
                part = CProgramPartsEngine::MakeProgramPart(slot, owner);
            }
            return part;
        })
    {
        static ScreenResources resources;
        main = std::make_unique<CAreaMain>(nullptr, 1280, 800, &rig.hub);
        main->Refresh(false);
        main->ShowCurrentPage();
        Draw(true);
    }
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }
    // Brings up an options page by pressing and releasing tab 11 and then the sub-tab, runs frames
    // until the dashboard reports the page, and looks the window up by name. The sub-tab and the
    // page number have to belong together: 0 with 25, 1 with 26, 2 with 27. The result is null if
    // the named window is not of the type asked for.
    template <class Window>
    Window* ShowPage(int subTab, std::int32_t page, const char* name)
    {
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        for (int tab : {11, subTab}) {
            dashboard.SetPressed(tab, true);
            dashboard.SetPressed(tab, false);
        }
        if (!rig.FramesUntil([&] { return dashboard.GetPage() == page; }, [this] { main->Tick(0.04); }))
            Fail("showing a page");
        for (const auto& place : main->GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == name)
                return dynamic_cast<Window*>(place.window);
        Fail("finding a page");
        // Not reached, since Fail ends the program.
        return nullptr;
    }
    // A file dialog on the file page, over the folder, once it lists it.
    CDialogFile* OpenDialog(const std::filesystem::path& folder, std::uint32_t entries)
    {
        CArea2* page = ShowPage<CArea2>(2, 27, "CWindowOptionsFile");
        // The rig is shared, so a dialog from an earlier run may still be open on this page. It
        // gets its result and a tick before the next one is opened.
        if (page->GetModalChild()) {
            page->GetModalChild()->SetDialogResult(2);
            main->Tick(0.04);
        }
        auto* dialog = new CDialogFile(page, &rig.hub, "Open");
        page->OpenDialog(dialog, false);
        // The last part stands for a file name and need not exist: the wait below expects the
        // browser at the folder itself, without the "x".
        dialog->SetPath((folder / "x").string());
        CPrxFileBrowser& browser = *rig.hub.GetFileBrowser();
        // Both conditions are needed: the browser may already stand at this folder from an earlier
        // run while the new dialog's grid has not been filled yet.
        if (!rig.FramesUntil(
                [&] { return browser.GetPath() == folder.string() && dialog->GetGrid()->GetRowCount() == entries; },
                [this] { main->Tick(0.04); }))
            Fail("listing the folder");
        Draw(true);
        return dialog;
    }
    void Draw(bool force)
    {
        CTextureAdapter target(screen);
        main->Render(target, CPoint(), force);
    }

    // Order matters here. The engine's parts are made from folders, and main holds a pointer to
    // the hub inside rig, so destruction in reverse takes the screen first, then the engine, then
    // the folders.
    Folders folders;
    MainScreenEngine rig;
    std::unique_ptr<CAreaMain> main;
    CQuorvixImage screen{1280, 800};
};

// Built on the first call and shared by the benchmarks that use it, so each has to bring up its
// own page before its loop and cannot rely on what the last one left.
Rig& TheRig()
{
    static Rig rig;
    return rig;
}

// What the browser lists of the folder: its entries and "..".
std::uint32_t Listed(const std::filesystem::path& folder)
{
    // The directory iterator leaves out "..", hence the one added: 2,048 shows give 2,049 rows.
    // The empty folder is counted too, not taken as zero, because the options have their data
    // directory there.
    return std::uint32_t(std::distance(std::filesystem::directory_iterator(folder),
                                       std::filesystem::directory_iterator{})) + 1;
}

void FileDialogRedraw(benchmark::State& state, bool full)
{
    Rig& rig = TheRig();
    const std::filesystem::path folder = full ? rig.folders.full.Path() : rig.folders.empty.Path();
    // Opening and listing happen before the loop, so only the redraw is timed.
    rig.OpenDialog(folder, Listed(folder));
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
}

void BM_FileDialogFullRedraw2048Shows(benchmark::State& state)
{
    FileDialogRedraw(state, true);
}
BENCHMARK(BM_FileDialogFullRedraw2048Shows)->Unit(benchmark::kMillisecond);

void BM_FileDialogFullRedrawEmptyFolder(benchmark::State& state)
{
    FileDialogRedraw(state, false);
}
BENCHMARK(BM_FileDialogFullRedrawEmptyFolder)->Unit(benchmark::kMillisecond);

// The dialog's answer to a new listing: every entry observed again, the
// rows counted and the grid drawn.
void BM_FileDialogRefresh2048Shows(benchmark::State& state)
{
    Rig& rig = TheRig();
    const std::filesystem::path folder = rig.folders.full.Path();
    CDialogFile* dialog = rig.OpenDialog(folder, Listed(folder));
    CPrxFileBrowser* browser = rig.rig.hub.GetFileBrowser();
    for (auto _ : state) {
        // Called directly with the browser as sender, so no frames of waiting for the engine are
        // timed.
        dialog->OnNotify(browser, NOTIFY_LIST);
        // Not forced: only what the notification left to be painted is drawn, unlike the full
        // redraws.
        rig.Draw(false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FileDialogRefresh2048Shows)->Unit(benchmark::kMillisecond);

void BM_GeneralPageFullRedraw(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.ShowPage<CViewOptionsGeneral>(0, 25, "CViewOptionsGeneral");
    // One forced draw ahead of the loop keeps any first-time drawing work out of the timing.
    rig.Draw(true);
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GeneralPageFullRedraw)->Unit(benchmark::kMillisecond);

void BM_CommunicationPageFullRedraw(benchmark::State& state)
{
    Rig& rig = TheRig();
    rig.ShowPage<CWindowOptionsComm>(1, 26, "CWindowOptionsComm");
    rig.Draw(true);
    for (auto _ : state) {
        rig.Draw(true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CommunicationPageFullRedraw)->Unit(benchmark::kMillisecond);

// The baseline: one plain fill of a screen of the same size.
void BM_PlainFill1280x800(benchmark::State& state)
{
    // Allocated outside the loop, so the baseline times the fill alone.
    CQuorvixImage image(1280, 800);
    for (auto _ : state) {
        image.Fill(CColourRgba(0, 0, 0, 255), false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFill1280x800)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
