// The selection cleaner's answer to a new fixture list with 512 fixtures of
// 16 sub-fixtures each (the fixture selection's clear request and the refill
// of the fixture and sub-fixture watch sets), beside refilling two plain
// watch sets with the same proxies. Goal: the cleaner's answer under 5 ms.
// Then the attribute notices of every sub-fixture, one round as the engine's
// effects send them at a tick, heard by the cleaner beside a plain observer
// that ignores them.
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/WatchSetFill.h"
#include "gui/windows/cleaner/AreaCleanerStagorinPro.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "utils/argument/Argument.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::uint32_t kFixtures = 512;
constexpr std::uint32_t kSubs = 16;

// A personality of sixteen cells, known by its text.
class CSixteenCells : public CPrxPersonalityName
{
public:
    using CPrxPersonalityName::CPrxPersonalityName;
    std::unique_ptr<CPrxFixturePersonality> Clone() const override { return std::make_unique<CSixteenCells>(*this); }
    std::uint32_t GetCountSub() const override { return kSubs; }
};

class CSixteenCellsResolver : public CPrxPersonalityResolver
{
public:
    std::unique_ptr<CPrxFixturePersonality> FromText(const std::string& text, bool user) const override
    {
        return std::make_unique<CSixteenCells>(text, user);
    }
};

// The program's hub without an engine (nothing is sent), its fixture mirror
// filled as the engine's answers would fill it.
struct Rig
{
    Rig()
    {
        CPrxFixtureManager& fixtures = *hub.GetFixtureManager();
        fixtures.SetPersonalityResolver(&resolver);
        CMacro count(EObjectType::FixtureManager, ECommand::GetCount);
        count.SetValue(CArgument::CArgumentOfUnsigned(kFixtures));
        count.SetValue2(CArgument::CArgumentOfUnsigned(0));
        fixtures.OnMacro(count);
        for (std::uint32_t i = 0; i < kFixtures; ++i) {
            CMacro personality(EObjectType::Fixture, ECommand::ccGetPersonality);
            personality.SetIndex0(std::int32_t(i));
            personality.SetValue(CArgument::CArgumentOfString("\"Bench\" \"Bar 16\" \"-\" \"-1\""));
            personality.SetValue2(CArgument::CArgumentOfBool(false));
            fixtures.OnMacro(personality);
        }
    }
    CSixteenCellsResolver resolver;
    CProxyStagorin hub{nullptr};
};

void BM_CleanerFixtureListChange(benchmark::State& state)
{
    Rig rig;
    CAreaCleanerStagorinPro cleaner(nullptr, &rig.hub);
    CPrxFixtureManager* fixtures = rig.hub.GetFixtureManager();
    if (cleaner.GetSubSet().GetCount() != kFixtures * kSubs) {
        state.SkipWithError("the sub-fixture mirrors were not built");
        return;
    }
    for (auto _ : state) {
        cleaner.OnNotify(fixtures, NOTIFY_LIST);
        benchmark::DoNotOptimize(cleaner.GetSubSet().GetCount());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kFixtures * (kSubs + 1)));
}
BENCHMARK(BM_CleanerFixtureListChange)->Unit(benchmark::kMillisecond);

void BM_PlainWatchSetRefill(benchmark::State& state)
{
    Rig rig;
    CPrxFixtureManager* fixtures = rig.hub.GetFixtureManager();
    CObserver area;
    CWatchSet fixtureSet;
    CWatchSet subSet;
    for (auto _ : state) {
        WatchSetFill::ObserveFixtures(&area, &fixtureSet, fixtures);
        WatchSetFill::ObserveSubs(&area, &subSet, fixtures);
        benchmark::DoNotOptimize(subSet.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kFixtures * (kSubs + 1)));
}
BENCHMARK(BM_PlainWatchSetRefill)->Unit(benchmark::kMillisecond);

// One attribute notice for every sub-fixture mirror, as the observers of
// each hear it.
template <typename Hear>
void NoticeRound(CPrxFixtureManager& fixtures, Hear hear)
{
    for (std::int32_t i = 0; i < fixtures.GetCount(true); ++i) {
        CPrxFixture* fixture = fixtures.GetFixture(i, true);
        for (std::int32_t sub = 0; sub < fixture->GetSubCount(); ++sub)
            hear(fixture->GetSub(sub), 500u + 3u);
    }
}

void BM_CleanerAttributeNotices(benchmark::State& state)
{
    Rig rig;
    CAreaCleanerStagorinPro cleaner(nullptr, &rig.hub);
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    for (auto _ : state)
        NoticeRound(fixtures, [&cleaner](CSubject* sub, std::uint32_t notice) { cleaner.OnNotify(sub, notice); });
    state.SetItemsProcessed(state.iterations() * std::int64_t(kFixtures * kSubs));
}
BENCHMARK(BM_CleanerAttributeNotices)->Unit(benchmark::kMicrosecond);

// The baseline: an observer that hears the same notices and does nothing.
class CDeafObserver : public CObserver
{
public:
    void OnNotify(CSubject* subject, std::uint32_t notification) override
    {
        benchmark::DoNotOptimize(subject);
        benchmark::DoNotOptimize(notification);
    }
};

void BM_PlainObserverAttributeNotices(benchmark::State& state)
{
    Rig rig;
    CDeafObserver deaf;
    CObserver& observer = deaf;
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    for (auto _ : state)
        NoticeRound(fixtures, [&observer](CSubject* sub, std::uint32_t notice) { observer.OnNotify(sub, notice); });
    state.SetItemsProcessed(state.iterations() * std::int64_t(kFixtures * kSubs));
}
BENCHMARK(BM_PlainObserverAttributeNotices)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
