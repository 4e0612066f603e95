/*
 * Steps the manufacturer and model selections forwards and backwards and checks which item ends up
 * selected and whether observers hear of it. Each table row builds its own PersHub, so neither the
 * edition nor the selection carries over. Manufacturer steps depend on the hub's edition and on
 * the user and factory groups, while model steps stay within the manufacturer passed in. Results
 * are compared by pointer with the objects the hub's manager holds.
 */
#include "PrxPersHubSupport.h"
#include "PrxPersTestSupport.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"
#include "proxy/personality/PrxSelectionPersModel.h"

#include <gtest/gtest.h>

using namespace prxperstest;

namespace
{
// Two user manufacturers, then three factory ones.
const std::vector<std::pair<std::string, bool>> kManufacturers = {
    {"U0", true}, {"U1", true}, {"F2", false}, {"F3", false}, {"F4", false}};

// One call to SelectNext or SelectPrevious. Both positions count in kManufacturers, and equal
// values mean that the step must not move.
struct Step
{
    int edition;
    int current; // -1: empty selection
    bool next;
    int selected; // -1: nothing selected afterwards
};

// The rows have no names, so a failure is told by its start, such as "edition 6 from 2 previous".
std::string Describe(const Step& s)
{
    return "edition " + std::to_string(s.edition) + " from " + std::to_string(s.current) +
           (s.next ? " next" : " previous");
}
} // namespace

TEST(PrxSelectionPersManufacturer, StepsWrapExceptInTheBuilderEditionsWhichKeepToTheGroup)
{
    // In edition 0, next from 1 crosses from U1 to F2, and next from 4 wraps to 0. In edition 7,
    // next from 1 stays, because U1 is the last user manufacturer; in edition 6, previous from 2
    // stays, because F2 is the first factory one. From an empty selection the builder editions
    // select nothing.
    const std::vector<Step> steps = {
        // Every other edition wraps at both ends and crosses the groups.
        {0, -1, true, 0}, {0, 0, true, 1}, {0, 1, true, 2}, {0, 4, true, 0},
        {0, -1, false, 4}, {0, 0, false, 4}, {0, 2, false, 1}, {14, 4, true, 0}, {5, 0, false, 4}, {9, 4, true, 0},
        // The builder editions neither wrap nor cross.
        {6, -1, true, -1}, {6, 0, true, 1}, {7, 1, true, 1}, {8, 4, true, 4}, {6, 3, true, 4},
        {7, -1, false, -1}, {8, 0, false, 0}, {6, 2, false, 2}, {7, 3, false, 2}, {8, 1, false, 0},
    };
    for (const Step& s : steps)
    {
        PersHub env;
        env.MakeManufacturers(kManufacturers);
        // Only the hub is told the edition; the selection is built without it and is handed just
        // the manager.
        env.hub.SetEdition(s.edition);
        CPrxSelectionPersManufacturer selection;
        if (s.current >= 0)
            selection.Set(env.Manager().GetManufacturer(s.current));
        // Attached after the starting item is set, so that only the step itself can be heard.
        RecordingObserver observer;
        observer.Observe(&selection);
        if (s.next)
            selection.SelectNext(&env.Manager());
        else
            selection.SelectPrevious(&env.Manager());
        // An empty selection must give null for item 0, which is what -1 stands for here.
        CPrxPersManufacturer* expected = s.selected >= 0 ? env.Manager().GetManufacturer(s.selected) : nullptr;
        EXPECT_EQ(selection.GetItem(0), expected) << Describe(s);
        EXPECT_LE(selection.GetCount(), 1u) << Describe(s);
        // Only a move notifies.
        EXPECT_EQ(observer.heard.size(), s.selected != s.current ? 1u : 0u) << Describe(s);
    }
}

TEST(PrxSelectionPersManufacturer, NothingHappensWithoutAManagerOrManufacturers)
{
    PersHub env;
    CPrxSelectionPersManufacturer selection;
    selection.SelectNext(nullptr);
    // The manager exists here but has no manufacturers yet, so neither direction has anywhere to
    // go.
    selection.SelectPrevious(&env.Manager());
    selection.SelectNext(&env.Manager());
    EXPECT_EQ(selection.GetCount(), 0u);
    // With two selected, the step starts from the first and leaves one.
    env.MakeManufacturers(kManufacturers);
    // Position 2 comes first in the list, so the step leads to 3; starting from the other item
    // would give 1.
    selection.SetList({env.Manager().GetManufacturer(2), env.Manager().GetManufacturer(0)});
    selection.SelectNext(&env.Manager());
    EXPECT_EQ(selection.GetItems(), std::vector<CPrxPersManufacturer*>{env.Manager().GetManufacturer(3)});
}

TEST(PrxSelectionPersModel, StepsThroughTheModelsOfOneManufacturerAndWrap)
{
    struct Case
    {
        int current; // -1: none; 9: a model of another manufacturer
        bool next;
        int selected;
    };
    // A model of another manufacturer counts as no start at all: 9 gives the same results as -1,
    // the first model for next and the last for previous.
    for (const Case& c : {Case{-1, true, 0}, Case{0, true, 1}, Case{2, true, 0}, Case{9, true, 0},
                          Case{-1, false, 2}, Case{0, false, 2}, Case{2, false, 1}, Case{9, false, 2}})
    {
        PersHub env;
        env.MakeManufacturers({{"A", false}, {"B", false}});
        env.MakeModels(0, {"M0", "M1", "M2"});
        env.MakeModels(1, {"Other"});
        CPrxPersManufacturer* a = env.Manager().GetManufacturer(0);
        CPrxSelectionPersModel selection;
        if (c.current == 9)
            selection.Set(env.Manager().GetManufacturer(1)->GetModel(0));
        else if (c.current >= 0)
            selection.Set(a->GetModel(c.current));
        if (c.next)
            selection.SelectNext(a);
        else
            selection.SelectPrevious(a);
        // Comparing the whole list also proves that the step replaced the old item instead of
        // adding to it.
        EXPECT_EQ(selection.GetItems(), std::vector<CPrxPersModel*>{a->GetModel(c.selected)})
            << c.current << (c.next ? " next" : " previous");
    }
}

TEST(PrxSelectionPersModel, EdgeCases)
{
    // Three manufacturers with three, one and no models, one for each edge case below.
    PersHub env;
    env.MakeManufacturers({{"A", false}, {"B", false}, {"C", false}});
    env.MakeModels(0, {"M0", "M1", "M2"});
    env.MakeModels(1, {"Only"});
    CPrxPersManufacturer* a = env.Manager().GetManufacturer(0);
    CPrxPersManufacturer* one = env.Manager().GetManufacturer(1);
    CPrxPersManufacturer* none = env.Manager().GetManufacturer(2);
    CPrxSelectionPersModel selection;
    RecordingObserver observer;
    observer.Observe(&selection);

    selection.SelectNext(nullptr);
    selection.SelectNext(none);
    selection.SelectPrevious(none);
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_TRUE(observer.heard.empty());

    // Two selected: the step starts from the first and leaves one.
    selection.SetList({a->GetModel(1), a->GetModel(0)});
    // SetList may have notified as well, and only the step is to be counted.
    observer.heard.clear();
    selection.SelectNext(a);
    EXPECT_EQ(selection.GetItems(), std::vector<CPrxPersModel*>{a->GetModel(2)});
    // Replacing two items by one is told once, not once for each item that changed.
    EXPECT_EQ(observer.heard, std::vector<uint32_t>{NOTIFY_UNKNOWN});

    // Onto the model already the only one selected: nothing, not even a
    // notification.
    selection.Set(one->GetModel(0));
    observer.heard.clear();
    selection.SelectNext(one);
    selection.SelectPrevious(one);
    EXPECT_EQ(selection.GetItems(), std::vector<CPrxPersModel*>{one->GetModel(0)});
    EXPECT_TRUE(observer.heard.empty());

    // A selected model that goes leaves the selection.
    env.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetCount, 1, -1, U(0)));
    // The reply sets the manufacturer count to 0, and the selected model goes with its
    // manufacturer.
    EXPECT_EQ(selection.GetCount(), 0u);
}

TEST(PrxSelectionPersHub, TheHubBuildsBothSelectionsEmpty)
{
    PersHub env;
    ASSERT_NE(env.hub.GetSelectionPersManufacturer(), nullptr);
    ASSERT_NE(env.hub.GetSelectionPersModel(), nullptr);
    EXPECT_EQ(env.hub.GetSelectionPersManufacturer()->GetMaximum(), 512u);
    EXPECT_EQ(env.hub.GetSelectionPersModel()->GetCount(), 0u);
    // Edition 0 is the default, so a test that sets none gets steps that wrap and cross the
    // groups.
    EXPECT_EQ(env.hub.GetEdition(), 0);
}
