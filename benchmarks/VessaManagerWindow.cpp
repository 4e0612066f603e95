// The controller manager window at 1280 x 800 over controller mirrors fed
// with the engine's answers: a frame (answers taken in, the area tree
// ticked and drawn) with 64 controllers of which one reports its upload
// progress every frame, beside the same window idle in the same run; and
// UpdateButtons over a selection of 512 uniform controllers. Goal: the
// uploading frame under 8 ms.
#include <gtest/gtest.h>

#include "gui/windows/vessa/VessaWindowRig.h"

#include "gui/TextureAdapter.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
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

using vessawindow_test::SController;
using vessawindow_test::VessaWindowRig;

std::vector<std::string>& Addresses()
{
    static std::vector<std::string> addresses;
    return addresses;
}

std::unique_ptr<VessaWindowRig> MakeRig(std::uint32_t count, std::int32_t uploading)
{
    auto rig = std::make_unique<VessaWindowRig>();
    Addresses().clear();
    for (std::uint32_t i = 0; i < count; ++i)
        Addresses().push_back("10.77." + std::to_string(1 + i / 250) + "." + std::to_string(2 + i % 250));
    std::vector<SController> list;
    for (std::uint32_t i = 0; i < count; ++i) {
        SController c;
        c.model = 6;
        c.firmware = CVersionNumber(1, 40, 0);
        c.address = Addresses()[i].c_str();
        c.mac[4] = std::uint8_t(i >> 8);
        c.mac[5] = std::uint8_t(i);
        c.state = std::int32_t(i) == uploading ? 5 : 0;
        list.push_back(c);
    }
    rig->Controllers(list);
    rig->Select({std::uint32_t(uploading >= 0 ? uploading : 0)});
    rig->root.Tick(0.04);
    return rig;
}

void Frame(benchmark::State& state, bool uploading)
{
    auto rig = MakeRig(64, uploading ? 3 : -1);
    rig->window->SetRect(CRect(0, 0, 1280, 800));
    CQuorvixImage image(1280, 800);
    CTextureAdapter view(image);
    rig->root.Render(view, CPoint(), true);
    std::uint32_t percent = 0;
    for (auto _ : state) {
        if (uploading) {
            percent = (percent + 1) % 100;
            rig->Answer(3, ECommand::ccGetStatusText, CArgument::CArgumentOfString(std::to_string(percent) + "%"));
        }
        rig->root.Tick(0.04);
        rig->root.Render(view, CPoint(), false);
        benchmark::DoNotOptimize(image.GetPixelXY(0, 0));
    }
}

void BM_IdleFrame(benchmark::State& state)
{
    Frame(state, false);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

void BM_UploadProgressFrame(benchmark::State& state)
{
    Frame(state, true);
}
BENCHMARK(BM_UploadProgressFrame)->Unit(benchmark::kMillisecond);

void BM_UpdateButtons512(benchmark::State& state)
{
    auto rig = MakeRig(512, -1);
    std::vector<std::uint32_t> all;
    for (std::uint32_t i = 0; i < 512; ++i)
        all.push_back(i);
    rig->Select(all);
    for (auto _ : state)
        rig->window->UpdateButtons();
    state.counters["selected"] = double(rig->window->GetSelection().GetCount());
}
BENCHMARK(BM_UpdateButtons512)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
