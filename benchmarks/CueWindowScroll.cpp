// The cue window at 1280 x 800 over the real engine thread, showing a cue of
// 256 targets (each a patched spot) by 31 attribute columns: one frame of a
// scroll from the top of the grid to its bottom, a row further each frame
// (the grid draws the rows that came into view and the window is rendered).
//
// Two cues of the same cuelist shape are measured in the same run: one whose
// cells are the pictures of features 0 to 30 (position crosses, effect
// shapes, colour swatches and pies, gobo pictures of the "Patterns" library,
// level bars), and the baseline whose 31 columns are all level-bar features
// with levels, the cheapest picture. Goal: under 8 ms a frame (every frame:
// "p99_ms" and "max_ms" beside the mean).
#include "FrameTimes.h"
#include "ScreenResources.h"
#include "gui/windows/MainScreenEngine.h"

#include "engine/cues/CueManager.h"
#include "gui/TextureAdapter.h"
#include "gui/windows/cues/WindowCue.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"
#include "utils/geometry/Coordinate.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace mainscreen_test;

constexpr int kTargets = 256;

// Loads a show's "cuelists" section into the cue manager (SetLabel with the
// text) on the engine thread; object type TimecodeManager, in its slot.
class CCueLoader : public CEnginePart
{
public:
    explicit CCueLoader(CEngine& engine) : CEnginePart(&engine, EObjectType::TimecodeManager), m_engine(engine) {}
    void OnMacro(const CMacro& macro) override
    {
        CCueManager* cues = m_engine.GetCueManager();
        if (!cues || macro.GetCommand() != ECommand::SetLabel)
            return;
        TiXmlDocument document;
        document.Parse(macro.GetValue().GetString().c_str());
        if (const TiXmlElement* show = document.RootElement())
            if (const TiXmlElement* section = show->FirstChildElement("cuelists")) {
                cues->RemoveAll();
                cues->ReadXml(section);
            }
    }

private:
    CEngine& m_engine;
};

std::string ChangeXml(std::uint32_t feature, const CArgument& value)
{
    TiXmlElement change("change");
    change.SetAttribute("attribute", FeatureName(feature));
    value.WriteXml(&change);
    TiXmlPrinter printer;
    change.Accept(&printer);
    return printer.Str();
}

// A value of the kind the feature's picture shows.
CArgument Picture(std::uint32_t feature, int row)
{
    const float level = float(row % 10) / 10.0f;
    switch (feature) {
    case Feature::Position:
        return CArgument::CArgumentOfCoordinate(CCoordinate(level - 0.5f, 0.5f - level));
    case Feature::Shape:
    case Feature::IntensityFx:
    case Feature::IrisFx:
    case Feature::ColourMixFx:
        return CArgument::CArgumentOfShape(CFxValue());
    case Feature::Shutter:
        return CArgument::CArgumentOfBool(row % 2 == 0);
    case Feature::ColourRgb:
    case Feature::ColourCmy:
    case Feature::Colour1:
    case Feature::Colour2:
    case Feature::Colour3: {
        CColourValue colour;
        colour.SetRed(level);
        colour.SetGreen(1.0f - level);
        colour.SetBlue(0.5f);
        return CArgument::CArgumentOfColour(colour);
    }
    case Feature::Gobo1:
    case Feature::Gobo2:
        return CArgument::CArgumentOfString(row % 2 ? "PA_Bars" : "PA_Stars");
    default:
        return CArgument::CArgumentOfFloat(level);
    }
}

std::string Cue(const std::vector<std::uint32_t>& features, bool pictures)
{
    std::string text = "<cue number=\"1.0\">";
    for (int row = 0; row < kTargets; ++row) {
        text += "<stream>";
        for (std::uint32_t feature : features)
            text += ChangeXml(feature, pictures ? Picture(feature, row)
                                                : CArgument::CArgumentOfFloat(float(row % 10) / 10.0f));
        text += "</stream>";
    }
    return text + "</cue>";
}

struct Rig
{
    Rig()
        : rig([this](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            switch (slot) {
            case EPartSlot::CueManager:
            case EPartSlot::SelectionCue:
            case EPartSlot::PaletteManager:
            case EPartSlot::GoboManager:
            case EPartSlot::ColourManager:
            case EPartSlot::Options:
                part = CProgramPartsEngine::MakeProgramPart(slot, owner);
                break;
            case EPartSlot::TimecodeManager: {
                auto* loader = new CCueLoader(owner);
                part.object = loader;
                part.part = loader;
                part.destroy = [loader] { delete loader; };
                break;
            }
            default:
                break;
            }
            return part;
        })
        , root(nullptr, false, 1280, 800)
    {
        static ScreenResources resources;
        for (std::int32_t type : {EObjectType::CueManager, EObjectType::SelectionCue, EObjectType::PaletteManager}) {
            CMacro notify(type, ECommand::Notify);
            notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
            CMacroBatch batch;
            batch.Add(notify);
            rig.hub.Receive(batch);
        }
        if (!rig.Patch(kTargets))
            Fail("patching");
        std::string targets = "<targets>";
        for (int i = 0; i < kTargets; ++i)
            targets += "<target>" + rig.Patched(i)->GetLabel() + "</target>";
        targets += "</targets>";
        std::vector<std::uint32_t> rich;
        for (std::uint32_t feature = 0; feature < 31; ++feature)
            rich.push_back(feature);
        const std::vector<std::uint32_t> bars = {2,  3,  6,  8,  9,  10, 11, 12, 13, 20, 21, 22, 23, 24, 26, 28,
                                                 30, 32, 33, 34, 39, 40, 44, 45, 52, 53, 54, 55, 56, 57, 58};
        const std::string show = "<show><cuelists><cuelist label=\"Rich\">" + targets + "<cues>" + Cue(rich, true) +
                                 "</cues></cuelist><cuelist label=\"Bars\">" + targets + "<cues>" +
                                 Cue(bars, false) + "</cues></cuelist></cuelists></show>";
        CMacro load(EObjectType::TimecodeManager, ECommand::SetLabel);
        load.SetValue(CArgument::CArgumentOfString(show));
        CMacroBatch batch;
        batch.Add(load);
        rig.engine.Post(batch);
        CPrxCueManager& cues = *rig.hub.GetCueManager();
        const auto loaded = [&](int list, std::uint32_t features) {
            CPrxCuelist* cuelist = cues.GetCuelist(list);
            CPrxCue* cue = cuelist ? cuelist->GetCue(0) : nullptr;
            CPrxCueStream* last = cue ? cue->GetStream(kTargets - 1) : nullptr;
            return cuelist && cuelist->GetCountTarget() == kTargets && cuelist->GetCountFeature() == features &&
                   last && last->GetCount() == features;
        };
        if (!rig.FramesUntil([&] { return loaded(0, 31) && loaded(1, 31); }))
            Fail("loading the cues");
        window = new CWindowCue(&root, &rig.hub);
        root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 800));
        root.SetVisible(true);
    }
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }
    // Shows the cue of the cuelist at the top of the grid.
    void Show(int list)
    {
        CPrxCue* cue = rig.hub.GetCueManager()->GetCuelist(list)->GetCue(0);
        rig.hub.GetSelectionCue()->Set(cue);
        if (!rig.FramesUntil([&] { return window->GetCue() == cue; }, [this] { root.Tick(0.04); }))
            Fail("showing the cue");
        window->GetGrid()->ScrollToTop();
        Draw(true);
    }
    void Draw(bool force)
    {
        CTextureAdapter target(screen);
        root.Render(target, CPoint(), force);
    }

    MainScreenEngine rig;
    CArea2 root;
    CWindowCue* window = nullptr;
    CQuorvixImage screen{1280, 800};
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

// One frame: the grid one row further (back to the top after the last) and
// the window drawn.
void Scroll(benchmark::State& state, int list)
{
    Rig& rig = TheRig();
    rig.Show(list);
    CAreaGridAttribute& grid = *rig.window->GetGrid();
    const auto rows = std::int32_t(grid.GetRowCount());
    const auto visible = std::int32_t(grid.GetVisibleRowCount());
    std::int32_t row = visible / 2;
    benchtimes::FrameTimes frames;
    for (auto _ : state) {
        frames.Start();
        grid.ScrollToRow(row, true);
        rig.Draw(false);
        benchmark::ClobberMemory();
        frames.Stop();
        row = row + 1 >= rows ? visible / 2 : row + 1;
    }
    frames.Report(state);
    state.counters["rows"] = double(rows);
    state.counters["columns"] = double(grid.GetColumnCount());
}

void BM_CueWindowScroll256x31Pictures(benchmark::State& state)
{
    Scroll(state, 0);
}
BENCHMARK(BM_CueWindowScroll256x31Pictures)->Unit(benchmark::kMillisecond);

void BM_CueWindowScroll256x31LevelBars(benchmark::State& state)
{
    Scroll(state, 1);
}
BENCHMARK(BM_CueWindowScroll256x31LevelBars)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
