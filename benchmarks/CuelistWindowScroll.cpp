// The cuelist window at 1280 x 800 on a cuelist of 1,000 cues, scrolled from
// top to bottom by glides (a new target a page further about three times a
// second, back to the top at the end) while the cuelist runs as a chase of
// ten steps a second.
//
// The road is the desk's: the program's engine runs on its own thread with
// its options, file browser and file manager, cue manager, playback manager,
// selections, tempo clock and the tempo and bank dashboards; the hub is the
// program's. The engine opens a show file that holds the cuelist (the window
// lets Add make no more than 256 cues, so a cuelist this long comes from a
// show) and puts it on fader playback 1. The tempo goes to 600 BPM through
// the hub's tempo mirror: eight steps a beat, and a chase at the playback's
// speed takes eight steps a cue, ten cues a second. Fader 1's Go button,
// pressed through the hub's bank mirror, starts it. From then on the engine
// reports each running cue's position as it moves, and at every step the
// cuelist's current cue, the cues' run phases and the playback dashboards;
// the hub asks for what they announce and the engine answers.
//
// Frames come at the desk's frame rate. A frame is what the desk does at
// each: the delivery of what the engine sent since the last frame (within
// the desk's delivery budget), the hub's tick, the glide, the tree's tick and
// the redraw of what became dirty. Between frames the benchmark sleeps, as
// the desk does, while the engine ticks.
//
// Goal: p50 and p99 frame times under 8 ms (counters "p50_ms" and
// "p99_ms", over every frame of the run, by the wall clock). Beside them
// "p50_cpu_ms" and "p99_cpu_ms", the same frames by the user-interface
// thread's own processor time: the wall clock also counts the time others
// held the core, the engine thread and, on a shared machine, every other
// program. Baseline in the same run: the same
// scroll with the cuelist released and stopped, and the chasing scroll with
// the cue grid drawing every cell it shows at every frame, as it did before
// it kept its cells ("EveryCellDrawn"). Beside them: the cells the grid drew
// a frame, the steps and
// position updates the mirror saw a second, and the batches a frame
// delivered, which show the chase ran as it should.
#include "FrameTimes.h"
#include "ScreenResources.h"
#include "app/App.h"
#include "app/App2.h"
#include "engine/Engine.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/windows/cues/WindowCuelist.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/dashboards/PrxDashboardTempo.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"
#include "utils/system/ProgramVersion.h"
#include "utils/system/VersionNumber.h"
#include "utils/time/Time.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCues = 1000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr float kFrameRate = CApp2::kFrameRate;
constexpr double kFramePeriod = 1.0 / static_cast<double>(kFrameRate);
constexpr std::uint32_t kBpm = 600;
// A new scroll target about three times a second.
constexpr int kFramesPerGlide = static_cast<int>(kFrameRate / 3.0f);
// Twelve seconds: top to bottom, and back to the top.
constexpr int kFrames = static_cast<int>(kFrameRate * 12.0f);
// The fader playback and its buttons as the bank dashboard numbers them.
constexpr std::int32_t kGoButton = 1;      // "Go+"
constexpr std::int32_t kReleaseButton = 3; // "Release"
constexpr std::uint32_t kPlaying = 0;
constexpr std::uint32_t kStopped = 3;

const std::string kEdition = CApp::GetEditionNameOf(CApp::kEditionStagorinPro);

std::string ShowText()
{
    std::string text = "<?xml version=\"1.0\" ?>\n<show application=\"" + kEdition + "\" version=\"" +
                       FormatVersionText(GetProgramVersion()) + "\">\n";
    text += "<cuelists><cuelist label=\"Chase\" chase=\"true\"><targets>";
    for (int t = 0; t < 8; ++t)
        text += "<target>Head " + std::to_string(t + 1) + "</target>";
    text += "</targets><cues>";
    for (int c = 0; c < kCues; ++c)
        text += "<cue number=\"" + std::to_string(c + 1) + ".0\" label=\"Step " + std::to_string(c + 1) +
                "\" fade_in=\"00-00-00-05\" fade_out=\"00-00-00-05\"/>";
    text += "</cues></cuelist></cuelists>\n";
    text += "<playbacks><faders><bank label=\"Main\"><playback index=\"0\" level=\"1\">Chase</playback></bank>"
            "</faders></playbacks>\n";
    return text + "</show>\n";
}

using benchtimes::Percentile;
using benchtimes::ThreadMilliseconds;

// A data folder of the run's own: the options name the show file beside
// them, which the engine opens when its thread starts, as the desk opens
// the last show.
struct DataFolder
{
    DataFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "stagorin-cuelist-scroll-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
        std::ofstream(path / "chase.xml", std::ios::binary) << ShowText();
        std::ofstream(path / "options.xml", std::ios::binary)
            << "<?xml version=\"1.0\" ?>\n<quorvix><options><show_file>chase.xml</show_file></options></quorvix>\n";
    }
    ~DataFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    CEngineHost Host() const
    {
        CEngineHost host;
        host.options.dataDirectory = path.string();
        host.options.editionName = kEdition;
        host.options.version = GetProgramVersion();
        host.files.dataDirectory = path.string();
        host.files.editionName = kEdition;
        host.files.version = GetProgramVersion();
        host.files.isEditionName = [](const std::string& name) {
            return CApp::EditionFromName(name) != CApp::kEditionUnknown;
        };
        return host;
    }

    fs::path path;
};

// The program's engine on its own thread, with the program's parts of the
// slots a show's cuelists and playbacks, the tempo and the playback buttons
// use; the other slots stay empty.
class DeskEngine final : public CEngine
{
public:
    explicit DeskEngine(const CEngineHost& host)
        : CEngine(host, &Part, CSchedulerTiming::System())
    {
        StartThread();
    }
    ~DeskEngine() override { StopThread(); }

private:
    static CPartSlot Part(EPartSlot slot, CEngine& engine)
    {
        switch (slot) {
        case EPartSlot::Options:
        case EPartSlot::FileBrowser:
        case EPartSlot::FileManager:
        case EPartSlot::CueManager:
        case EPartSlot::PlaybackManager:
        case EPartSlot::SelectionCuelist:
        case EPartSlot::SelectionCue:
        case EPartSlot::SelectionPlayback:
        case EPartSlot::TempoClock:
        case EPartSlot::DashboardTempo:
        case EPartSlot::DashboardFaderBank:
        case EPartSlot::DashboardButtonBank:
            return MakeProgramPart(slot, engine);
        default:
            return CPartSlot{};
        }
    }
};

// The window over the program's hub, mirroring the engine's cuelist.
struct Desk
{
    Desk()
        : engine(folder.Host())
        , hub(&engine)
        , root(nullptr, false, kWidth, kHeight)
        , image(kWidth, kHeight)
    {
        static ScreenResources resources;
        engine.SetProxy(&hub);
        CMacro refresh(EObjectType::CueManager, ECommand::Notify);
        refresh.SetValue(CArgument::CArgumentOfUnsigned(0));
        hub.GetCueManager()->OnMacro(refresh);
        if (!Until([&] { return Mirrored(); }, 120)) {
            failure = "the mirror never held the show's cuelist";
            return;
        }
        window = new CWindowCuelist(&root, &hub);
        root.AddChild(window);
        window->SetRect(CRect(0, 0, kWidth, kHeight));
        root.SetVisible(true);
        window->ShowCuelist(List());
        Frame();
        CTextureAdapter view(image);
        root.Render(view, CPoint(), true);
        if (!Until([&] { return Fader() && Fader()->GetLabel() == "Chase"; }, 20)) {
            failure = "fader playback 1 never showed the cuelist";
            return;
        }
        hub.GetDashboardTempo()->SetBpm(kBpm);
        if (!Until([&] { return hub.GetDashboardTempo()->GetBpm() == static_cast<std::int32_t>(kBpm); }, 20))
            failure = "the tempo never reached 600 BPM";
    }
    ~Desk() { engine.SetProxy(nullptr); }

    CPrxCuelist* List() const { return hub.GetCueManager()->GetCuelist(0); }
    CPrxDashboardPlayback* Fader() const
    {
        CPrxDashboardBank* bank = hub.GetDashboardFaderBank();
        return bank ? bank->GetItem(0) : nullptr;
    }
    bool Mirrored() const
    {
        const CPrxCuelist* list = List();
        return list && list->GetCount() == kCues && list->GetCue(kCues - 1)->GetLabel() == "Step 1000";
    }

    // Frames until the condition holds; false when it does not within the
    // seconds given.
    bool Until(const std::function<bool()>& done, int seconds)
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < giveUp) {
            Frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // A press and release of the fader playback's button, and the frames
    // until the cuelist's state is the one wanted.
    bool Press(std::int32_t button, std::uint32_t state)
    {
        if (List()->GetState() == state)
            return true;
        Fader()->SetPressed(button, true);
        Fader()->SetPressed(button, false);
        return Until([&] { return List()->GetState() == state; }, 20);
    }

    // Top to bottom a page at a time, then back to the top.
    void Glide()
    {
        if (frame % kFramesPerGlide != 0)
            return;
        CAreaGrid& grid = *window->GetCueGrid();
        const int page = std::max(1, static_cast<int>(grid.GetVisibleRowCount()));
        target = target + page >= kCues ? 0 : target + page;
        grid.ScrollToRow(target, false);
    }

    // One frame of the desk; the batches it delivered.
    size_t Frame()
    {
        const size_t delivered = engine.DeliverToProxyWithin(CEngine::kDeliveryBudget);
        hub.Tick(static_cast<float>(kFramePeriod));
        if (window)
            Glide();
        root.Tick(kFramePeriod);
        cellsDrawn = 0;
        if (root.NeedsRedraw()) {
            CTextureAdapter view(image);
            root.Render(view, CPoint(), false);
            if (window)
                cellsDrawn = window->GetCueGrid()->GetCellsDrawnLastTime();
        }
        ++frame;
        return delivered;
    }

    // The mirror's current cue and its position, as the frame left them.
    void Look(long& steps, long& positions)
    {
        const int32_t current = List()->GetCurrentIndex();
        const CPrxCue* cue = current >= 0 ? List()->GetCue(static_cast<uint32_t>(current)) : nullptr;
        const double position = cue ? cue->GetPosition().GetTotalSeconds() : -1.0;
        if (current != lastCurrent)
            ++steps;
        else if (position != lastPosition)
            ++positions;
        lastCurrent = current;
        lastPosition = position;
    }

    DataFolder folder;
    DeskEngine engine;
    CProxyStagorin hub;
    CArea2 root;
    CWindowCuelist* window = nullptr;
    CQuorvixImage image;
    std::string failure;
    int frame = 0;
    int target = 0;
    // The cells the cue grid drew in the last frame.
    std::uint32_t cellsDrawn = 0;
    int32_t lastCurrent = -1;
    double lastPosition = -1.0;
};

Desk& TheDesk()
{
    static Desk desk;
    return desk;
}

void Run(benchmark::State& state, bool running, bool keepCells = true)
{
    Desk& desk = TheDesk();
    if (!desk.failure.empty()) {
        state.SkipWithError(desk.failure.c_str());
        return;
    }
    desk.window->GetCueGrid()->SetKeepsCells(keepCells);
    if (!desk.Press(running ? kGoButton : kReleaseButton, running ? kPlaying : kStopped)) {
        state.SkipWithError(running ? "Go never started the chase" : "Release never stopped the chase");
        return;
    }
    // The frames before the first timed one settle what the press left.
    for (int i = 0; i < kFramesPerGlide; ++i)
        desk.Frame();

    std::vector<double> times;
    std::vector<double> cpuTimes;
    long steps = 0;
    long positions = 0;
    size_t delivered = 0;
    double cellsDrawn = 0;
    double seconds = 0;
    desk.Look(steps, positions);
    steps = 0;
    positions = 0;
    for (auto _ : state) {
        double total = 0;
        const auto begin = Clock::now();
        auto next = begin;
        for (int i = 0; i < kFrames; ++i) {
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFramePeriod));
            const auto start = Clock::now();
            const double cpuStart = ThreadMilliseconds();
            delivered += desk.Frame();
            benchmark::ClobberMemory();
            cellsDrawn += desk.cellsDrawn;
            const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            cpuTimes.push_back(ThreadMilliseconds() - cpuStart);
            times.push_back(spent);
            total += spent;
            desk.Look(steps, positions);
            // The rest of the period is the engine's, as at the desk; a late
            // frame starts the next one at once.
            const auto now = Clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;
        }
        seconds += std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(total / 1000.0);
    }
    state.counters["p50_ms"] = Percentile(times, 50);
    state.counters["p99_ms"] = Percentile(times, 99);
    state.counters["p50_cpu_ms"] = Percentile(cpuTimes, 50);
    state.counters["p99_cpu_ms"] = Percentile(cpuTimes, 99);
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["cells_per_frame"] = cellsDrawn / static_cast<double>(times.size());
    state.counters["steps_per_s"] = static_cast<double>(steps) / seconds;
    state.counters["positions_per_s"] = static_cast<double>(positions) / seconds;
    state.counters["batches_per_frame"] = static_cast<double>(delivered) / static_cast<double>(times.size());
    // The window did follow: the cuelist's current cue moved only while it
    // ran, the grid scrolled, and Add stayed off on the long cuelist.
    if (running && steps == 0)
        state.SkipWithError("the current cue never moved");
    if (!running && steps != 0)
        state.SkipWithError("the stopped cuelist moved");
    if (desk.window->GetCueGrid()->GetScrollOffset() == 0 && desk.target != 0)
        state.SkipWithError("the grid never scrolled");
    if (desk.window->GetAddButton()->IsEnabled())
        state.SkipWithError("Add is on with 1,000 cues");
}

void BM_CuelistWindowScrollWhileChasing(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_CuelistWindowScrollWhileChasing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CuelistWindowScrollWhileChasingEveryCellDrawn(benchmark::State& state)
{
    Run(state, true, false);
}
BENCHMARK(BM_CuelistWindowScrollWhileChasingEveryCellDrawn)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_CuelistWindowScrollStopped(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_CuelistWindowScrollStopped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
