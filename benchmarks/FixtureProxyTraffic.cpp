// The screen thread's side of the fixture traffic on a full rig's mirror:
// 512 fixtures (256 heads, 256 bars of 6 cells), every item watched only for
// its release, as the programmer's watch over the items it holds watches
// them, so every attribute the engine reports as moving waits for the
// refresh.
//
// Tiles: the answers again, every item now shown as the fixture window
// shows it: a block that follows the item's label and personality and reads
// no values, and a tile per attribute (a head's nine, a cell's one tile of
// colour and level), each reading its own; a value reaches the tiles that
// show it. The answers to items watched only for their release, beside it,
// are the same frame with nobody to tell.
//
// Notices: one frame of attribute notices (position, dimmer and colour of
// every item) handed to the hub; each marks its attribute as waiting.
// Refresh: the refresh that follows, asking for every waiting value in one
// batch posted to the engine. Answers: the engine's answers to it handed to
// the hub, each stored and notified. The baseline beside them: posting a
// batch of the same requests made beforehand (the copy into the engine's
// queue that any refresh pays).
#include "engine/TestEngineParts.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Observer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixturePersonality.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kHeads = 256;
constexpr int32_t kBars = 256;
constexpr int32_t kCells = 6;
constexpr int32_t kMoving[] = {0, 3, 14};

// A head has no cells, a bar has six.
class CRigPersonality : public CPrxFixturePersonality
{
public:
    CRigPersonality(std::string text, uint32_t subs) : m_text(std::move(text)), m_subs(subs) {}
    std::unique_ptr<CPrxFixturePersonality> Clone() const override { return std::make_unique<CRigPersonality>(*this); }
    std::unique_ptr<CPrxFixturePersonality> WithSub(int32_t position) const override
    {
        auto sub = std::make_unique<CRigPersonality>(*this);
        sub->m_sub = position;
        return sub;
    }
    std::string GetText() const override { return m_text; }
    bool IsUser() const override { return false; }
    uint32_t GetChannelCount() const override { return 16; }
    uint32_t GetCountSub() const override { return m_subs; }
    bool Differs(const CPrxFixturePersonality& other) const override
    {
        const auto& o = static_cast<const CRigPersonality&>(other);
        return o.m_text != m_text || o.m_sub != m_sub;
    }
    bool HasFeature(int32_t attribute) const override { return attribute == 0 || attribute == 3 || attribute == 14; }
    CArgument GetDefaultValue(int32_t) const override { return CArgument(); }
    bool BindModel(CPrxPersModel*) override { return false; }
    bool BindMode(CPrxPersMode*) override { return false; }
    std::vector<CSubject*> GetSubjects() const override { return {}; }
    void Forget(CSubject*) override {}

private:
    std::string m_text;
    uint32_t m_subs;
    int32_t m_sub = -1;
};

class CRigResolver : public CPrxPersonalityResolver
{
public:
    std::unique_ptr<CPrxFixturePersonality> FromText(const std::string& text, bool) const override
    {
        return std::make_unique<CRigPersonality>(text, text == "Bar" ? kCells : 0);
    }
};

class CReleaseWatch : public CObserver
{
public:
    bool ReadsValues() const override { return false; }
};

// A tile of the fixture window: reads its attributes and marks itself to be
// drawn when one of them is told.
class CTile : public CObserver
{
public:
    explicit CTile(std::vector<int32_t> attributes) : m_attributes(std::move(attributes)) {}
    void OnNotify(CSubject*, uint32_t notification) override
    {
        for (int32_t attribute : m_attributes)
            if (notification == 500 + static_cast<uint32_t>(attribute))
                ++stale;
    }
    bool ReadsAttribute(int32_t attribute) const override
    {
        for (int32_t own : m_attributes)
            if (own == attribute)
                return true;
        return false;
    }
    uint64_t stale = 0;

private:
    std::vector<int32_t> m_attributes;
};

// The fixture window's block over an item: labels and personalities only.
class CBlockWatch : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override
    {
        if (notification < 500)
            ++changes;
    }
    bool ReadsValues() const override { return false; }
    uint64_t changes = 0;
};

// Position, level and colour, shutter, gobo, prism, focus, zoom, iris.
const std::vector<std::vector<int32_t>> kHeadTiles = {{0}, {3, 14, 16}, {4}, {20}, {24}, {26}, {27}, {28}, {30}};
const std::vector<std::vector<int32_t>> kCellTiles = {{3, 14, 16}};

CMacro ItemMacro(int32_t fixture, int32_t cell, int32_t command)
{
    CMacro macro(cell < 0 ? EObjectType::Fixture : EObjectType::FixtureSub, command);
    macro.SetIndex0(fixture);
    macro.SetIndex1(cell);
    return macro;
}

class MirroredRig
{
public:
    explicit MirroredRig(bool tiled = false)
        : engine([](EPartSlot, CEngine&) { return CPartSlot(); }, false)
        , hub(&engine)
        , manager(*hub.GetFixtureManager())
    {
        manager.SetPersonalityResolver(&resolver);
        CMacro count(EObjectType::FixtureManager, ECommand::GetCount);
        count.SetValue(CArgument::CArgumentOfUnsigned(kHeads + kBars));
        count.SetValue2(CArgument::CArgumentOfUnsigned(0));
        Receive({count});
        for (int32_t i = 0; i < kHeads + kBars; ++i) {
            CMacro personality = ItemMacro(i, -1, ECommand::ccGetPersonality);
            personality.SetValue(CArgument::CArgumentOfString(i < kHeads ? "Head" : "Bar"));
            personality.SetValue2(CArgument::CArgumentOfBool(false));
            Receive({personality});
            CPrxFixture* fixture = manager.GetFixture(i, true);
            if (!tiled) {
                watch.Observe(fixture);
                for (int32_t cell = 0; cell < fixture->GetSubCount(); ++cell)
                    watch.Observe(fixture->GetSub(cell));
                continue;
            }
            if (fixture->GetSubCount() == 0)
                Show(fixture, kHeadTiles);
            for (int32_t cell = 0; cell < fixture->GetSubCount(); ++cell)
                Show(fixture->GetSub(cell), kCellTiles);
        }
        engine.DrainInbox();
        for (int32_t i = 0; i < kHeads + kBars; ++i) {
            const int32_t cells = i < kHeads ? 0 : kCells;
            for (int32_t cell = (cells ? 0 : -1); cell < cells; ++cell) {
                for (int32_t attribute : kMoving) {
                    CMacro notice = ItemMacro(i, cell, ECommand::Notify);
                    notice.SetValue(CArgument::CArgumentOfUnsigned(500 + static_cast<uint32_t>(attribute)));
                    notices.Add(notice);
                    CMacro answer = ItemMacro(i, cell, ECommand::GetAttribute);
                    answer.SetIndex2(attribute);
                    answer.SetValue(CArgument::CArgumentOfFloat(0.5f));
                    answers.Add(answer);
                    CMacro request = ItemMacro(i, cell, ECommand::GetAttribute);
                    request.SetIndex2(attribute);
                    requests.Add(request);
                }
            }
        }
    }
    void Show(CPrxFixtureSub* item, const std::vector<std::vector<int32_t>>& attributes)
    {
        blocks.push_back(std::make_unique<CBlockWatch>());
        blocks.back()->Observe(item);
        for (const std::vector<int32_t>& shown : attributes) {
            tiles.push_back(std::make_unique<CTile>(shown));
            tiles.back()->Observe(item);
        }
    }
    void Receive(const std::vector<CMacro>& macros)
    {
        CMacroBatch batch;
        for (const CMacro& macro : macros)
            batch.Add(macro);
        hub.Receive(batch);
    }

    CRigResolver resolver;
    enginetest::TestEngine engine;
    CProxyStagorin hub;
    CPrxFixtureManager& manager;
    CReleaseWatch watch;
    std::vector<std::unique_ptr<CBlockWatch>> blocks;
    std::vector<std::unique_ptr<CTile>> tiles;
    CMacroBatch notices;
    CMacroBatch answers;
    CMacroBatch requests;
};

// Kept out of line so that a profiler can count the measured part by its name.
[[gnu::noinline]] void MeasuredReceive(MirroredRig& rig, const CMacroBatch& batch)
{
    rig.hub.Receive(batch);
}

void Notices(benchmark::State& state)
{
    MirroredRig rig;
    for (auto _ : state) {
        MeasuredReceive(rig, rig.notices);
        state.PauseTiming();
        rig.manager.RefreshWaiting(CPrxFixtureManager::kWaitingRefreshPeriod);
        rig.engine.DrainInbox();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rig.notices.GetCount());
}
BENCHMARK(Notices)->Unit(benchmark::kMicrosecond);

[[gnu::noinline]] void MeasuredRefresh(MirroredRig& rig)
{
    rig.manager.RefreshWaiting(CPrxFixtureManager::kWaitingRefreshPeriod);
}

void Refresh(benchmark::State& state)
{
    MirroredRig rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig.hub.Receive(rig.notices);
        state.ResumeTiming();
        MeasuredRefresh(rig);
        state.PauseTiming();
        rig.engine.DrainInbox();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rig.requests.GetCount());
}
BENCHMARK(Refresh)->Unit(benchmark::kMicrosecond);

[[gnu::noinline]] void MeasuredPost(MirroredRig& rig)
{
    rig.engine.Post(rig.requests);
}

void PostOnly(benchmark::State& state)
{
    MirroredRig rig;
    for (auto _ : state) {
        MeasuredPost(rig);
        state.PauseTiming();
        rig.engine.DrainInbox();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rig.requests.GetCount());
}
BENCHMARK(PostOnly)->Unit(benchmark::kMicrosecond);

void Answers(benchmark::State& state)
{
    MirroredRig rig;
    // The values are stored once before: the frames replace them.
    rig.hub.Receive(rig.answers);
    for (auto _ : state)
        MeasuredReceive(rig, rig.answers);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rig.answers.GetCount());
}
BENCHMARK(Answers)->Unit(benchmark::kMicrosecond);

void AnswersToTiles(benchmark::State& state)
{
    MirroredRig rig(true);
    rig.hub.Receive(rig.answers);
    for (auto _ : state)
        MeasuredReceive(rig, rig.answers);
    uint64_t stale = 0;
    for (const auto& tile : rig.tiles)
        stale += tile->stale;
    state.counters["told_a_frame"] = double(stale) / double(state.iterations() + 1);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rig.answers.GetCount());
}
BENCHMARK(AnswersToTiles)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
