// The palette task through the palette manager's slot, with a small palette
// part of the test in that slot (the palettes of the show are another
// part's): which attribute each feature sets with which value, and the
// selection and programmer load of Select and Activate.
#include "ActionRig.h"
#include "../programmer/TestRig.h"
#include "engine/actions/ActionTaskPalette.h"
#include "engine/actions/PaletteAttributeLink.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "engine/selection/SelectionFixture.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace actiontest;
using namespace enginetest;

namespace {

// A palette as the task sees it: its fixtures, the attribute values it was
// given and how often it was loaded into the programmer.
class TestPalette : public CPaletteItemLink, public CPaletteAttributeLink
{
public:
    CPaletteStreamLink* FindStreamOrFirst(const CFixtureSub*) const override { return nullptr; }
    CPalette* AsPalette() override { return nullptr; }
    std::string GetLabel() const override { return "Test"; }
    std::vector<CFixtureSub*> GetFixtures() const override { return fixtures; }
    // The three record calls do nothing and leave no trace, so a test about recording would first
    // need a counter here, as loads is for loading.
    void RecordReplace() override {}
    void RecordMerge() override {}
    void RecordRemove() override {}
    void LoadIntoProgrammer() override { ++loads; }
    void SetAttributeValue(std::int32_t attribute, const CArgument& value) override
    {
        // Appends each call in order, repeats included, so a test can tell a value given once from
        // one given twice.
        given.emplace_back(attribute, value);
    }

    std::vector<CFixtureSub*> fixtures;
    std::vector<std::pair<std::int32_t, CArgument>> given;
    int loads = 0;
};

// The palette list behind the links: positions count from 0 and index the vector directly, so the
// number in a task's identifier is the slot it works on.
class TestPalettes : public CPaletteListLink
{
public:
    CPaletteItemLink* GetPalette(std::uint64_t number) const override
    {
        // The lookup is const but has to return a palette the task can change, hence the
        // const_cast. With four slots, position 2 gives an address and position 9 gives null.
        return number < palettes.size() ? const_cast<TestPalette*>(&palettes[number]) : nullptr;
    }
    CPaletteItemLink* LinkOf(const CPalette*) const override { return nullptr; }

    // GetPalette hands out addresses into this vector, so it must not grow or shrink while a task
    // may still use one.
    std::vector<TestPalette> palettes = std::vector<TestPalette>(4);
};

class PaletteTaskTest : public ::testing::Test
{
protected:
    PaletteTaskTest()
        : patch(&rig.engine)
        , selection(&rig.engine)
    {
        for (int i = 1; i <= 4; ++i)
            patch.AddFixture("F" + std::to_string(i), {3});
        selection.Init(&patch, nullptr, nullptr, nullptr);
        rig.Relink([this](CActionLinks& links) {
            links.selection = &selection;
            links.palettes = &palettes;
        });
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
        // The fixtures stand in falling order, 3 before 1, so a selection that sorted them would
        // fail the comparison in the Select and Activate test.
        palettes.palettes[2].fixtures = {patch.Fixture(3), patch.Fixture(1)};
    }
    // Members are destroyed in reverse order, so selection and palettes go before rig, whose links
    // point at them. Clearing the lists here ends the tasks while both still exist.
    ~PaletteTaskTest() override { rig.manager.Clear(); }

    // Leaves the action with exactly one task, so Run shows the effect of that task alone. Task
    // pointers from an earlier call must not be used afterwards, because the action's tasks are
    // cleared first.
    CActionTask* Task(std::int32_t feature, std::int32_t function, std::uint32_t palette = 2)
    {
        action->ClearTasks();
        CActionTask* task = action->AddTask(CActionTaskPalette::kKind, -1, true);
        EXPECT_NE(task, nullptr);
        // The identifier is the position in TestPalettes, counted from 0; the default 2 is the one
        // palette the constructor gave fixtures.
        task->SetIdentifier(CArgument::CArgumentOfUnsigned(palette));
        task->SetFeature(feature);
        task->SetFunction(function);
        return task;
    }
    // Without a parameter the event brings an empty argument, which suits Select, Activate and the
    // Set rows that take their value from argument 1.
    void Run(const CArgument& value = CArgument()) { action->Execute(value, 0); }

    // Must stay ahead of patch and selection: both take the address of its engine when they are
    // constructed, and members are built in the order they are declared.
    ActionRig rig;
    RigPatch patch;
    CSelectionFixture selection;
    TestPalettes palettes;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
};

// Each row fills either argument 1 or the event's value and leaves the other empty. The result
// therefore shows which one the function reads: Set takes argument 1, Control takes the value.
TEST_F(PaletteTaskTest, EachFeatureSetsItsAttributeFromTheArgumentOrTheValue)
{
    using T = CActionTaskPalette;
    CColourValue red;
    red.SetRed(1.0f);
    CCoordinate corner;
    corner.SetX(0.25f);
    // One coordinate is negative on purpose: the position row expects it back unchanged, so a
    // position is not cut to 0..1 the way an intensity is.
    corner.SetY(-0.5f);
    const CArgument colour = CArgument::CArgumentOfColour(red);
    const CArgument place = CArgument::CArgumentOfCoordinate(corner);
    struct Case
    {
        const char* what;
        std::int32_t feature;
        std::int32_t function;
        CArgument argument1;
        CArgument value;
        // The attribute number the palette must receive: 0 for position, 3 for intensity, 14, 16
        // and 17 for the three colour features.
        std::int32_t attribute;
        CArgument expected;
    };
    // Intensities are made finite and held to 0..1 before they reach the palette. The colour rows
    // expect the very colour they were given, so the CMY feature changes the attribute number (16
    // instead of 14) and not the colour.
    const Case cases[] = {
        {"intensity from the value", T::kIntensity, TaskFunction::Control, {}, CArgument::CArgumentOfFloat(0.4f), 3,
         CArgument::CArgumentOfFloat(0.4f)},
        {"intensity from argument 1", T::kIntensity, TaskFunction::Set, CArgument::CArgumentOfFloat(0.7f), {}, 3,
         CArgument::CArgumentOfFloat(0.7f)},
        {"not a number counts as 0", T::kIntensity, TaskFunction::Control, {},
         CArgument::CArgumentOfFloat(std::numeric_limits<float>::quiet_NaN()), 3, CArgument::CArgumentOfFloat(0.0f)},
        {"infinity is the end of the range", T::kIntensity, TaskFunction::Control, {},
         CArgument::CArgumentOfFloat(std::numeric_limits<float>::infinity()), 3, CArgument::CArgumentOfFloat(1.0f)},
        {"position", T::kPosition, TaskFunction::Control, {}, place, 0, place},
        {"colour RGB", T::kColourRgb, TaskFunction::Set, colour, {}, 14, colour},
        {"colour CMY", T::kColourCmy, TaskFunction::Control, {}, colour, 16, colour},
        {"colour wheel", T::kColourWheel, TaskFunction::Set, colour, {}, 17, colour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CActionTask* task = Task(c.feature, c.function);
        // An empty argument 1 in a row means that the task keeps the one it set up for itself.
        if (c.argument1.GetKind() != ArgumentKind::Unknown)
            task->SetArgument1(c.argument1);
        TestPalette& palette = palettes.palettes[2];
        // All rows share palette 2; without this the second row would find two entries and fail
        // the size check.
        palette.given.clear();
        Run(c.value);
        // An assertion rather than an expectation, because the next lines read the first entry,
        // which must exist. A failure here ends the whole test, not just the row.
        ASSERT_EQ(palette.given.size(), 1u);
        EXPECT_EQ(palette.given[0].first, c.attribute);
        EXPECT_EQ(palette.given[0].second, c.expected);
        // Setting an attribute must neither load the palette nor touch the selection, which has
        // been empty since the fixture was built.
        EXPECT_EQ(palette.loads, 0);
        EXPECT_TRUE(selection.GetFixtures().empty());
    }
}

// The test sets no argument itself, so the kinds it reads are those the task chose from its
// feature and function. Only Set on a feature with a value has a typed argument 1; Control takes
// the event's value and Select needs none.
TEST_F(PaletteTaskTest, ArgumentsFollowTheFeature)
{
    struct Case
    {
        std::int32_t feature;
        std::int32_t function;
        std::int32_t kind;
    };
    const Case cases[] = {
        {CActionTaskPalette::kIntensity, TaskFunction::Set, ArgumentKind::Float},
        {CActionTaskPalette::kPosition, TaskFunction::Set, ArgumentKind::Coordinate},
        {CActionTaskPalette::kColourRgb, TaskFunction::Set, ArgumentKind::Colour},
        {CActionTaskPalette::kColourWheel, TaskFunction::Set, ArgumentKind::Colour},
        {CActionTaskPalette::kIntensity, TaskFunction::Control, ArgumentKind::Unknown},
        {CActionTaskPalette::kSelect, TaskFunction::Set, ArgumentKind::Unknown},
    };
    for (const Case& c : cases) {
        const CActionTask* task = Task(c.feature, c.function);
        EXPECT_EQ(task->GetArgument1().GetKind(), c.kind) << c.feature << " " << c.function;
        EXPECT_EQ(task->GetArgument2().GetKind(), ArgumentKind::Unknown);
    }
}

TEST_F(PaletteTaskTest, SelectAndActivateMakeThePalettesFixturesTheSelection)
{
    // Fixture 0 is not in the palette, so a task that added to the selection instead of replacing
    // it would leave three fixtures and fail.
    selection.SetList({patch.Fixture(0)});
    Task(CActionTaskPalette::kSelect, TaskFunction::Set);
    Run();
    EXPECT_EQ(selection.GetFixtures(), (std::vector<CFixtureSub*>{patch.Fixture(3), patch.Fixture(1)}));
    EXPECT_EQ(palettes.palettes[2].loads, 0);

    // Puts the selection back to a different one, or Activate would pass on what Select left
    // behind.
    selection.SetList({patch.Fixture(0)});
    Task(CActionTaskPalette::kActivate, TaskFunction::Set);
    Run();
    EXPECT_EQ(selection.GetFixtures(), (std::vector<CFixtureSub*>{patch.Fixture(3), patch.Fixture(1)}));
    // Loading is what sets the two features apart: Select left the count at 0, Activate raises it
    // to 1.
    EXPECT_EQ(palettes.palettes[2].loads, 1);

    // A position past the palettes, or no palette part: nothing.
    Task(CActionTaskPalette::kActivate, TaskFunction::Set, 9);
    // Position 9 lies past the four slots, so the lookup returns null and the task has nothing to
    // select or load.
    Run();
    rig.Relink([](CActionLinks& links) { links.palettes = nullptr; });
    Task(CActionTaskPalette::kActivate, TaskFunction::Set);
    Run();
    // Still the single load from the Activate above, so neither of the last two runs reached the
    // palette.
    EXPECT_EQ(palettes.palettes[2].loads, 1);
}

} // namespace
