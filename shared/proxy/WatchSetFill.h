#pragma once
#include "proxy/WatchSet.h"

#include <type_traits>

// Refilling a watch set from a container of proxies: the set is cleared and
// every item of the container is observed, walking one, two or three levels
// in index order (outer index first, from 0 up to the count the container
// reports). Null items, and null containers on an inner level, are skipped;
// items beyond the set's limit are not observed.
//
// Each named fill below walks the accessors its container offers under their
// own names, so that the owning proxy's operation of the same name is one
// call: `void CPrxGroupManager::ObserveGroups(CObserver* area, CWatchSet* set)
// { WatchSetFill::ObserveGroups(area, set, this); }`.
namespace WatchSetFill {

// Calls visit with every item of the container; nothing for a null container.
template <typename Container, typename CountOf, typename ItemAt, typename Visit>
void ForEachItem(Container* container, CountOf countOf, ItemAt itemAt, Visit visit)
{
    if (!container)
        return;
    const auto count = countOf(*container);
    for (std::remove_cv_t<decltype(count)> i = 0; i < count; ++i)
        visit(itemAt(*container, i));
}

// Without a set nothing happens; without a container the set keeps its
// contents, unless clearWithoutContainer asks for it to be cleared (and left
// empty) all the same. Otherwise the set is cleared and walk(container, add)
// hands every item to add.
template <typename Container, typename Walk>
void Fill(CObserver* area, CWatchSet* set, Container* container, Walk walk, bool clearWithoutContainer = false)
{
    if (!set)
        return;
    if (!container) {
        if (clearWithoutContainer)
            set->Clear(area);
        return;
    }
    set->Clear(area);
    walk(container, [area, set](CSubject* item) { set->Add(area, item); });
}

// One level: every item of the container.
template <typename Container, typename CountOf, typename ItemAt>
void FillOneLevel(CObserver* area, CWatchSet* set, Container* container, CountOf countOf, ItemAt itemAt,
                  bool clearWithoutContainer = false)
{
    Fill(area, set, container, [&](Container* c, auto add) { ForEachItem(c, countOf, itemAt, add); },
         clearWithoutContainer);
}

// Two levels: every item of every item of the container.
template <typename Container, typename CountOf, typename ItemAt, typename InnerCountOf, typename InnerItemAt>
void FillTwoLevels(CObserver* area, CWatchSet* set, Container* container, CountOf countOf, ItemAt itemAt,
                   InnerCountOf innerCountOf, InnerItemAt innerItemAt)
{
    Fill(area, set, container, [&](Container* c, auto add) {
        ForEachItem(c, countOf, itemAt,
                    [&](auto* inner) { ForEachItem(inner, innerCountOf, innerItemAt, add); });
    });
}

// Three levels.
template <typename Container, typename CountOf, typename ItemAt, typename MidCountOf, typename MidItemAt,
          typename InnerCountOf, typename InnerItemAt>
void FillThreeLevels(CObserver* area, CWatchSet* set, Container* container, CountOf countOf, ItemAt itemAt,
                     MidCountOf midCountOf, MidItemAt midItemAt, InnerCountOf innerCountOf, InnerItemAt innerItemAt)
{
    Fill(area, set, container, [&](Container* c, auto add) {
        ForEachItem(c, countOf, itemAt, [&](auto* mid) {
            ForEachItem(mid, midCountOf, midItemAt,
                        [&](auto* inner) { ForEachItem(inner, innerCountOf, innerItemAt, add); });
        });
    });
}

// ---- The named fills --------------------------------------------------------

#define STAGORIN_COUNT(call) [](auto& c) { return c.call(); }
#define STAGORIN_ITEM(call) [](auto& c, auto i) { return c.call(i); }

// Every entry of the browsed folder.
template <typename Browser>
void ObserveEntries(CObserver* area, CWatchSet* set, Browser* browser)
{
    FillOneLevel(area, set, browser, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetEntry));
}

// Every group.
template <typename GroupManager>
void ObserveGroups(CObserver* area, CWatchSet* set, GroupManager* manager)
{
    FillOneLevel(area, set, manager, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetGroup));
}

// The group manager's ObserveMembers: every member of every group.
template <typename GroupManager>
void ObserveGroupMembers(CObserver* area, CWatchSet* set, GroupManager* manager)
{
    FillTwoLevels(area, set, manager, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetGroup), STAGORIN_COUNT(GetCount),
                  STAGORIN_ITEM(GetMember));
}

// Every member of one group.
template <typename Group>
void ObserveMembers(CObserver* area, CWatchSet* set, Group* group)
{
    FillOneLevel(area, set, group, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetMember));
}

// Every fixture, the matrix-layer entries at the start of the list included.
template <typename FixtureManager>
void ObserveFixtures(CObserver* area, CWatchSet* set, FixtureManager* manager)
{
    FillOneLevel(area, set, manager, [](auto& c) { return c.GetCount(true); },
                 [](auto& c, auto i) { return c.GetFixture(i, true); });
}

// Every sub-fixture of every fixture.
template <typename FixtureManager>
void ObserveSubs(CObserver* area, CWatchSet* set, FixtureManager* manager)
{
    FillTwoLevels(area, set, manager, [](auto& c) { return c.GetCount(true); },
                  [](auto& c, auto i) { return c.GetFixture(i, true); }, STAGORIN_COUNT(GetSubCount),
                  STAGORIN_ITEM(GetSub));
}

// Every universe.
template <typename UniverseManager>
void ObserveUniverses(CObserver* area, CWatchSet* set, UniverseManager* manager)
{
    FillOneLevel(area, set, manager, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetUniverse));
}

// Every cuelist.
template <typename CueManager>
void ObserveCuelists(CObserver* area, CWatchSet* set, CueManager* manager)
{
    FillOneLevel(area, set, manager, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetCuelist));
}

// Every cue of one cuelist.
template <typename Cuelist>
void ObserveCues(CObserver* area, CWatchSet* set, Cuelist* cuelist)
{
    FillOneLevel(area, set, cuelist, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetCue));
}

// The cue manager's ObserveTargets: every target of every cuelist.
template <typename CueManager>
void ObserveCuelistTargets(CObserver* area, CWatchSet* set, CueManager* manager)
{
    FillTwoLevels(area, set, manager, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetCuelist),
                  STAGORIN_COUNT(GetCountTarget), STAGORIN_ITEM(GetTarget));
}

// Every target of one cuelist.
template <typename Cuelist>
void ObserveTargets(CObserver* area, CWatchSet* set, Cuelist* cuelist)
{
    FillOneLevel(area, set, cuelist, STAGORIN_COUNT(GetCountTarget), STAGORIN_ITEM(GetTarget));
}

// Every stream of one cue.
template <typename Cue>
void ObserveStreams(CObserver* area, CWatchSet* set, Cue* cue)
{
    FillOneLevel(area, set, cue, STAGORIN_COUNT(GetCountStream), STAGORIN_ITEM(GetStream));
}

// Every change of every stream of one cue; null streams are skipped.
template <typename Cue>
void ObserveChanges(CObserver* area, CWatchSet* set, Cue* cue)
{
    FillTwoLevels(area, set, cue, STAGORIN_COUNT(GetCountStream), STAGORIN_ITEM(GetStream), STAGORIN_COUNT(GetCount),
                  STAGORIN_ITEM(GetChange));
}

// The programmer's ObserveStreams: every programmer stream.
template <typename Programmer>
void ObserveProgrammerStreams(CObserver* area, CWatchSet* set, Programmer* programmer)
{
    FillOneLevel(area, set, programmer, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetStream));
}

// Every change of the streams of the selected fixtures; selected fixtures
// without a stream are skipped. Nothing without a programmer or a selection.
template <typename Programmer, typename Selection>
void ObserveSelectedChanges(CObserver* area, CWatchSet* set, Programmer* programmer, Selection* selection)
{
    if (!programmer)
        return;
    FillTwoLevels(area, set, selection, STAGORIN_COUNT(GetCount),
                  [programmer](auto& c, auto i) { return programmer->FindStream(c.GetFixture(i)); },
                  STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetChange));
}

// Every manufacturer.
template <typename PersManager>
void ObserveManufacturers(CObserver* area, CWatchSet* set, PersManager* manager)
{
    FillOneLevel(area, set, manager, STAGORIN_COUNT(GetCountManufacturer), STAGORIN_ITEM(GetManufacturer));
}

// The personality manager's ObserveModels: every model of every manufacturer.
template <typename PersManager>
void ObserveAllModels(CObserver* area, CWatchSet* set, PersManager* manager)
{
    FillTwoLevels(area, set, manager, STAGORIN_COUNT(GetCountManufacturer), STAGORIN_ITEM(GetManufacturer),
                  STAGORIN_COUNT(GetCountModel), STAGORIN_ITEM(GetModel));
}

// Every model of one manufacturer.
template <typename PersManufacturer>
void ObserveModels(CObserver* area, CWatchSet* set, PersManufacturer* manufacturer)
{
    FillOneLevel(area, set, manufacturer, STAGORIN_COUNT(GetCountModel), STAGORIN_ITEM(GetModel));
}

// The personality manager's ObserveModes: every mode of every model of every
// manufacturer.
template <typename PersManager>
void ObserveAllModes(CObserver* area, CWatchSet* set, PersManager* manager)
{
    FillThreeLevels(area, set, manager, STAGORIN_COUNT(GetCountManufacturer), STAGORIN_ITEM(GetManufacturer),
                    STAGORIN_COUNT(GetCountModel), STAGORIN_ITEM(GetModel), STAGORIN_COUNT(GetCountMode),
                    STAGORIN_ITEM(GetMode));
}

// Every mode of one model. Unlike the other fills, a null model still
// clears the set.
template <typename PersModel>
void ObserveModes(CObserver* area, CWatchSet* set, PersModel* model)
{
    FillOneLevel(area, set, model, STAGORIN_COUNT(GetCountMode), STAGORIN_ITEM(GetMode), true);
}

// Every pattern page.
template <typename PatternManager>
void ObservePages(CObserver* area, CWatchSet* set, PatternManager* manager)
{
    FillOneLevel(area, set, manager, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetPage));
}

// Every pattern of every page.
template <typename PatternManager>
void ObservePatterns(CObserver* area, CWatchSet* set, PatternManager* manager)
{
    FillTwoLevels(area, set, manager, STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetPage), STAGORIN_COUNT(GetCount),
                  STAGORIN_ITEM(GetPattern));
}

// Every actionlist.
template <typename ActionManager>
void ObserveActionlists(CObserver* area, CWatchSet* set, ActionManager* manager)
{
    FillOneLevel(area, set, manager, STAGORIN_COUNT(GetActionlistCount), STAGORIN_ITEM(GetActionlist));
}

// Every action of every actionlist.
template <typename ActionManager>
void ObserveActions(CObserver* area, CWatchSet* set, ActionManager* manager)
{
    FillTwoLevels(area, set, manager, STAGORIN_COUNT(GetActionlistCount), STAGORIN_ITEM(GetActionlist),
                  STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetAction));
}

// Every task of every action of every actionlist.
template <typename ActionManager>
void ObserveTasks(CObserver* area, CWatchSet* set, ActionManager* manager)
{
    FillThreeLevels(area, set, manager, STAGORIN_COUNT(GetActionlistCount), STAGORIN_ITEM(GetActionlist),
                    STAGORIN_COUNT(GetCount), STAGORIN_ITEM(GetAction), STAGORIN_COUNT(GetCount),
                    STAGORIN_ITEM(GetTask));
}

// The matrix's ObserveMembers: every member of a matrix.
template <typename Matrix>
void ObserveMatrixMembers(CObserver* area, CWatchSet* set, Matrix* matrix)
{
    FillOneLevel(area, set, matrix, STAGORIN_COUNT(GetMemberCount), STAGORIN_ITEM(GetMember));
}

#undef STAGORIN_COUNT
#undef STAGORIN_ITEM

} // namespace WatchSetFill
