// The fanning dialog over the program's fixtures, selection, programmer
// dashboard and programmer on the real engine thread: every fan reaches
// the programmer, position by position, and "Cancel" takes it back.
#include "gui/windows/programmer/DialogProgrammerFan.h"

#include "../MainScreenEngine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "ProgrammerDialogTestSupport.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace mainscreen_test;
using programmer_dialog_test::ClickOn;

namespace {

// A fan travels from the dialog through the hub to the engine and comes back as a change in the
// programmer's mirror. The tests therefore wait over frames for a result instead of reading it
// straight after a click.
class DialogProgrammerFanTest : public ::testing::Test
{
protected:
    DialogProgrammerFanTest()
        : rig([this](EPartSlot slot, CEngine& owner) {
              CPartSlot part;
              // The program's own options, which the spreads are stored in.
              if (slot == EPartSlot::Options)
                  return CProgramPartsEngine::MakeProgramPart(slot, owner);
              // The cue manager's slot is borrowed for its tick. The slots other than this one and
              // the options stay empty here.
              if (slot != EPartSlot::CueManager)
                  return part;
              // Ticks before the programmer: gives every newly patched
              // fixture a position the programmer can hold.
              part.object = &m_positioner;
              // The patch may not exist yet when a tick comes, hence the check. Inserting into the
              // set succeeds once per fixture, so attribute 0, the position, is added a single
              // time however often the tick runs.
              part.tick = [this](double) {
                  for (int32_t i = 0; rig.patch && i < rig.patch->GetCount(); ++i) {
                      CFixture* fixture = rig.patch->GetFixture(i);
                      if (fixture && m_positioned.insert(fixture).second)
                          fixture->AddAttribute(0);
                  }
              };
              return part;
          })
    {
    }

    void SetUp() override
    {
        // Five fixtures cover the largest fan below; the other tests select some of them.
        ASSERT_TRUE(rig.Patch(5));
        // The options have reported their spreads.
        rig.RunFrames(5);
    }

    // Selects the patched fixtures given, in that order.
    void SelectOnly(const std::vector<int>& fixtures) { ASSERT_TRUE(rig.SelectOnly(fixtures)); }
    // The first n patched fixtures.
    void Select(int n) { ASSERT_TRUE(rig.SelectFirst(n)); }
    // The dialog must be visible and laid out before use, since clicks and drags are aimed at the
    // places of its widgets.
    std::unique_ptr<CDialogProgrammerFan> Open()
    {
        auto dialog = std::make_unique<CDialogProgrammerFan>(nullptr, &rig.hub);
        dialog->SetVisible(true);
        dialog->Layout();
        return dialog;
    }
    // The position the programmer holds for patched fixture i; false without one.
    bool Programmed(int i, CCoordinate& position) const
    {
        // Goes from the fixture's stream to its change for attribute 0. Without a stream the index
        // is -1, the same as for a stream without such a change, so both count as not programmed.
        // The position is left untouched when the answer is false.
        CPrxProgrammerStream* stream = rig.hub.GetProgrammer()->FindStream(rig.Patched(i));
        const int32_t index = stream ? stream->FindChangeIndex(0) : -1;
        if (index < 0)
            return false;
        const CArgument value = stream->GetChange(static_cast<uint32_t>(index))->GetValue();
        if (value.GetKind() != ArgumentKind::Coordinate)
            return false;
        position = value.GetCoordinate();
        return true;
    }
    // Waits until the programmer holds the positions for fixtures 0..n-1.
    bool Holds(const std::vector<CCoordinate>& expected)
    {
        // Reads the mirror again on each frame until it fits, and is false if the rig gives up
        // first. The tolerance of 1e-5 absorbs the rounding of float sums such as centre plus
        // spread.
        return rig.FramesUntil([&] {
            // The index counts patched fixtures, not selection indices. The expected list fits
            // only when the first fixtures are selected in patch order.
            for (size_t i = 0; i < expected.size(); ++i) {
                CCoordinate held;
                if (!Programmed(static_cast<int>(i), held) || std::fabs(held.GetX() - expected[i].GetX()) > 1e-5f ||
                    std::fabs(held.GetY() - expected[i].GetY()) > 1e-5f)
                    return false;
            }
            return true;
        });
    }
    // Text for failure messages: the held position of each of the first fixtures, or "none" for
    // one that is not programmed.
    std::string Describe(size_t count) const
    {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            CCoordinate held;
            text += Programmed(static_cast<int>(i), held) ? held.ToText() + " " : "none ";
        }
        return text;
    }
    // A change of a fader as the pointer's wheel makes it, at the level given.
    static void Spread(CAreaFaderSoft& fader, float level)
    {
        // The level is set first and the wheel then turns by 0, so the fader reports a change at
        // exactly this level and no step is added to it.
        fader.SetLevel(level);
        bool handled = false;
        fader.OnWheel(CPoint(0, 0), 0, handled);
    }

    widget_test::InstalledResources resources;
    int m_positioner = 0;
    // Declared before the rig, like the member above, because the rig's tick uses it and must be
    // gone before the set is destroyed.
    std::set<CFixture*> m_positioned;
    MainScreenEngine rig;
};

// The fan as the operator expects it: evenly from centre - spread to
// centre + spread, each component within -1..1.
std::vector<CCoordinate> Model(int n, CCoordinate centre, float sx, float sy)
{
    // A single fixture has no first and last to spread between, and n - 1 would be a division by
    // zero below.
    if (n < 2)
        return {centre};
    std::vector<CCoordinate> out;
    for (int i = 0; i < n; ++i) {
        // Runs evenly from -1 to 1: for five fixtures -1, -0.5, 0, 0.5 and 1. A centre of -0.9
        // with a spread of 0.4 gives -1.3, -1.1, -0.9, -0.7 and -0.5; the sums are not limited
        // here.
        const double t = -1.0 + 2.0 * i / (n - 1);
        out.emplace_back(static_cast<float>(centre.GetX() + t * sx), static_cast<float>(centre.GetY() + t * sy));
    }
    return out;
}

} // namespace

TEST_F(DialogProgrammerFanTest, EachChangeFansThePositions)
{
    // A negative spread reverses the order of the fan. In the case past the border the last
    // fixture would stand at 0.8 + 0.5 = 1.3 and stops at 1, while the others keep their places.
    const struct
    {
        const char* what;
        int fixtures;
        CCoordinate centre;
        float sx;
        float sy;
        std::vector<CCoordinate> expected;
    } cases[] = {
        {"three in a row", 3, CCoordinate(0, 0), 0.5f, 0.0f, {{-0.5f, 0}, {0, 0}, {0.5f, 0}}},
        {"past the border", 3, CCoordinate(0.8f, 0), 0.5f, 0.0f, {{0.3f, 0}, {0.8f, 0}, {1.0f, 0}}},
        {"reversed", 3, CCoordinate(0, 0), -0.5f, 0.0f, {{0.5f, 0}, {0, 0}, {-0.5f, 0}}},
        {"diagonal", 3, CCoordinate(0, -0.2f), 0.25f, 0.5f, Model(3, CCoordinate(0, -0.2f), 0.25f, 0.5f)},
        {"five below the floor", 5, CCoordinate(0, -0.9f), 0, 0.4f, Model(5, CCoordinate(0, -0.9f), 0, 0.4f)},
        // One fixture takes the centre, whatever the spreads.
        {"one fixture", 1, CCoordinate(0.25f, -0.75f), 0.9f, 0.3f, {{0.25f, -0.75f}}},
    };
    for (const auto& entry : cases) {
        Select(entry.fixtures);
        auto dialog = Open();
        // The centre and the vertical spread are set before the horizontal fader reports its
        // change, so the fan that follows is computed from all three.
        dialog->GetPad()->SetValue(entry.centre);
        dialog->GetSpreadY()->SetLevel(entry.sy);
        Spread(*dialog->GetSpreadX(), entry.sx);
        // The fan just sent, before the pad follows the programmer.
        const std::vector<CArgument> fan = dialog->ComputeFan();
        std::vector<CCoordinate> expected;
        // Limits each component on its own. In the case below the floor -1.3 and -1.1 both become
        // -1, so two fixtures share the border while the rest stay evenly spaced.
        for (const CCoordinate& c : entry.expected)
            expected.emplace_back(std::clamp(c.GetX(), -1.0f, 1.0f), std::clamp(c.GetY(), -1.0f, 1.0f));
        EXPECT_TRUE(Holds(expected)) << entry.what << ": " << Describe(expected.size());
        ASSERT_EQ(fan.size(), expected.size()) << entry.what;
        for (size_t i = 0; i < fan.size(); ++i) {
            EXPECT_NEAR(fan[i].GetCoordinate().GetX(), expected[i].GetX(), 1e-5) << entry.what << " " << i;
            EXPECT_NEAR(fan[i].GetCoordinate().GetY(), expected[i].GetY(), 1e-5) << entry.what << " " << i;
        }
        // Ok keeps the fan in the programmer, and the dialog is gone before the next case changes
        // the selection.
        ClickOn(*dialog, *dialog->GetOkButton());
        dialog.reset();
    }
}

TEST_F(DialogProgrammerFanTest, ThePadShowsTheProgrammedPositionsAndDragsMoveTheCentre)
{
    Select(3);
    auto dialog = Open();
    Spread(*dialog->GetSpreadX(), 0.2f);
    ASSERT_TRUE(Holds({{-0.2f, 0}, {0, 0}, {0.2f, 0}})) << Describe(3);
    // The pad follows the programmer: three marked points.
    ASSERT_TRUE(rig.FramesUntil([&] { return dialog->GetPad()->Values().size() == 3; }))
        << dialog->GetPad()->Values().size();
    EXPECT_EQ(dialog->GetPad()->GetTextColour(), CColourRgba(255, 0, 0, 255)) << "programmed points are marked";
    CAreaAxis& pad = *dialog->GetPad();
    // A quarter from the left and from the top. Screen coordinates grow downwards but the pad's Y
    // grows upwards, so the centre must come out with a negative X and a positive Y.
    const CPoint at(pad.GetX() + pad.GetWidth() / 4, pad.GetY() + pad.GetHeight() / 4);
    bool handled = false;
    dialog->PointerDown(0, at, 1, handled);
    bool released = false;
    dialog->PointerUp(0, at, released);
    // The centre is read back from the pad instead of being worked out from pixels. The fan must
    // then lie around it with the spread of 0.2 that was set before the drag.
    const CCoordinate centre = pad.GetCentre();
    EXPECT_LT(centre.GetX(), 0.0f);
    EXPECT_GT(centre.GetY(), 0.0f);
    EXPECT_TRUE(Holds({CCoordinate(centre.GetX() - 0.2f, centre.GetY()), centre,
                       CCoordinate(centre.GetX() + 0.2f, centre.GetY())}))
        << Describe(3);
}

// The pad reads one fixture again when only its change moved, and then
// shows what reading every selected fixture gives.
TEST_F(DialogProgrammerFanTest, OneMovedChangeLeavesThePadAsAWholeReadingWould)
{
    Select(3);
    auto dialog = Open();
    dialog->GetPad()->SetValue(CCoordinate(0, 0));
    Spread(*dialog->GetSpreadX(), 0.3f);
    ASSERT_TRUE(Holds({{-0.3f, 0}, {0, 0}, {0.3f, 0}})) << Describe(3);
    CAreaAxis& pad = *dialog->GetPad();
    // Compares exactly, unlike Holds, because the pad should show the very values of the
    // programmer. The sizes are compared first, so the loop cannot run past the pad's points.
    const auto shows = [&](const std::vector<CCoordinate>& expected) {
        if (pad.Values().size() != expected.size())
            return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!(pad.Values()[i].GetCoordinate() == expected[i]))
                return false;
        return true;
    };
    ASSERT_TRUE(rig.FramesUntil([&] { return shows({{-0.3f, 0}, {0, 0}, {0.3f, 0}}); }));
    // The moves go out of index order, and the last one sends fixture 2 the position it already
    // has, which must leave the pad as it is.
    const struct
    {
        uint32_t index;
        CCoordinate to;
    } moves[] = {{1, CCoordinate(0.6f, -0.7f)}, {0, CCoordinate(-1.0f, 1.0f)}, {2, CCoordinate(0.3f, 0)}};
    std::vector<CCoordinate> expected = {{-0.3f, 0}, {0, 0}, {0.3f, 0}};
    for (const auto& move : moves) {
        // Another sender than the dialog moves one fixture.
        CMacro macro(EObjectType::DashboardProgrammer, ECommand::SetValue);
        // The first index is the place in the selection, the first value the attribute, here 0,
        // and the second value the new position.
        macro.SetIndex0(static_cast<int32_t>(move.index));
        macro.SetValue(CArgument::CArgumentOfUnsigned(0));
        macro.SetValue2(CArgument::CArgumentOfCoordinate(move.to));
        CMacroBatch batch;
        batch.Add(macro);
        rig.hub.Send(batch);
        // The list carries over from move to move. After the first it is (-0.3, 0), (0.6, -0.7),
        // (0.3, 0), so a pad that lost an earlier move would be noticed.
        expected[move.index] = move.to;
        EXPECT_TRUE(rig.FramesUntil([&] { return shows(expected); })) << move.index;
        // Read straight from the programmer for all three fixtures, as a second source beside the
        // list kept by the test.
        std::vector<CCoordinate> whole;
        for (int i = 0; i < 3; ++i) {
            CCoordinate held;
            ASSERT_TRUE(Programmed(i, held));
            whole.push_back(held);
        }
        EXPECT_TRUE(shows(whole)) << "the pad equals the programmer, after index " << move.index;
        EXPECT_EQ(pad.GetTextColour(), CColourRgba(255, 0, 0, 255));
    }
}

TEST_F(DialogProgrammerFanTest, AChangeAfterTheSelectionChangedReadsThePadAfresh)
{
    // The pad reads one moved point alone only while the selection is as
    // it last read it; after another selection the next change reads all.
    struct Case
    {
        const char* what;
        std::vector<int> after;
    };
    // The cases differ from the first selection in count, in order alone, and in one member alone.
    // Comparing only the number of fixtures would miss the last two.
    const Case cases[] = {
        {"one fixture fewer", {0, 1}},
        {"the same fixtures in another order", {2, 0, 1}},
        {"another fixture at the same count", {0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(3);
        auto dialog = Open();
        dialog->GetPad()->SetValue(CCoordinate(0, 0));
        Spread(*dialog->GetSpreadX(), 0.3f);
        ASSERT_TRUE(Holds({{-0.3f, 0}, {0, 0}, {0.3f, 0}})) << Describe(3);
        // The selection changes while the dialog stays open, so the pad still holds the points of
        // the old one when the next change arrives.
        SelectOnly(c.after);
        // Another sender moves the first fixture of the new selection.
        CMacro macro(EObjectType::DashboardProgrammer, ECommand::SetValue);
        // Index 0 now means the first fixture of the new selection: in the second case this is
        // patched fixture 2, not 0.
        macro.SetIndex0(0);
        macro.SetValue(CArgument::CArgumentOfUnsigned(0));
        macro.SetValue2(CArgument::CArgumentOfCoordinate(CCoordinate(0.9f, 0.9f)));
        CMacroBatch batch;
        batch.Add(macro);
        rig.hub.Send(batch);
        CAreaAxis& pad = *dialog->GetPad();
        // The pad as a whole reading gives it: programmed or current positions.
        const auto whole = [&] {
            std::vector<CCoordinate> read;
            for (int fixture : c.after) {
                CArgument position;
                bool programmed = false;
                // A fixture outside the fan, like fixture 3 in the last case, has no programmed
                // position from it, so its current one counts. If one cannot be read as a
                // coordinate the whole reading is empty, which the wait below takes as not ready.
                if (!CDialogProgrammerFan::FixturePosition(rig.hub.GetProgrammer(), rig.Patched(fixture), position,
                                                           programmed) ||
                    position.GetKind() != ArgumentKind::Coordinate)
                    return std::vector<CCoordinate>{};
                read.push_back(position.GetCoordinate());
            }
            return read;
        };
        EXPECT_TRUE(rig.FramesUntil([&] {
            // Read anew on each frame, since the programmer may still be catching up. The first
            // point must be (0.9, 0.9), otherwise the wait could end on the state before the move
            // arrived.
            const std::vector<CCoordinate> expected = whole();
            if (expected.empty() || !(expected.front() == CCoordinate(0.9f, 0.9f)) ||
                pad.Values().size() != expected.size())
                return false;
            for (size_t i = 0; i < expected.size(); ++i)
                if (!(pad.Values()[i].GetCoordinate() == expected[i]))
                    return false;
            return true;
        }));
    }
}

TEST_F(DialogProgrammerFanTest, CancelSendsEachStartingPositionBackToItsIndex)
{
    // Fixtures 0 and 1 programmed at (0.4, 0.4), fixture 2 at (-0.6, 0.1),
    // fixture 3 not at all.
    const struct
    {
        int fixture;
        CCoordinate at;
    } programmed[] = {{0, CCoordinate(0.4f, 0.4f)}, {1, CCoordinate(0.4f, 0.4f)}, {2, CCoordinate(-0.6f, 0.1f)}};
    // Each fixture is programmed alone, so its fan is just the centre and it gets exactly the
    // position from the table. Fixtures 0 and 1 share one on purpose: equal positions must still
    // keep separate places.
    for (const auto& entry : programmed) {
        SelectOnly({entry.fixture});
        auto dialog = Open();
        dialog->GetPad()->SetValue(entry.at);
        Spread(*dialog->GetSpreadX(), 0.0f);
        ClickOn(*dialog, *dialog->GetOkButton());
        ASSERT_TRUE(rig.FramesUntil([&] {
            CCoordinate held;
            return Programmed(entry.fixture, held) && held == entry.at;
        })) << entry.fixture;
    }
    CCoordinate none;
    // Makes sure that fixture 3 really starts without a programmed position, or the test would not
    // cover that case.
    ASSERT_FALSE(Programmed(3, none));

    Select(4);
    const float spread = rig.hub.GetOptions()->GetFanningScalePan();
    auto dialog = Open();
    const std::vector<CArgument> start = dialog->GetStartingPositions();
    ASSERT_EQ(start.size(), 4u) << "one per selection index";
    for (const auto& entry : programmed)
        EXPECT_EQ(start[static_cast<size_t>(entry.fixture)].GetCoordinate(), entry.at) << entry.fixture;
    // For the fixture that was not programmed the start is its current position. Cancel sends this
    // back too, so the programmer holds a value for it afterwards.
    const CCoordinate current = CCoordinate(start[3].GetCoordinate());
    dialog->GetPad()->SetValue(CCoordinate(-0.5f, -0.5f));
    Spread(*dialog->GetSpreadX(), 0.3f);
    // Four fixtures around -0.5 with a spread of 0.3 stand 0.2 apart, from -0.8 to -0.2. Waiting
    // for this proves that the fan arrived before Cancel takes it back.
    ASSERT_TRUE(Holds({{-0.8f, -0.5f}, {-0.6f, -0.5f}, {-0.4f, -0.5f}, {-0.2f, -0.5f}})) << Describe(4);
    ClickOn(*dialog, *dialog->GetCancelButton());
    EXPECT_EQ(dialog->GetDialogResult(), 2);
    EXPECT_TRUE(Holds({programmed[0].at, programmed[1].at, programmed[2].at, current})) << Describe(4);
    dialog.reset();
    // Checked after the dialog is gone and some frames have run, so that a spread stored on
    // closing would have had time to show up.
    rig.RunFrames(5);
    EXPECT_EQ(rig.hub.GetOptions()->GetFanningScalePan(), spread) << "Cancel keeps the stored spreads";
}

// A selection index whose entry names no fixture proxy (its fixture's
// mirror took another label the selection has not followed) still has its
// place among the starting positions, so "Cancel" sends every other index
// its own start back, not its neighbour's.
TEST_F(DialogProgrammerFanTest, CancelWithAnIndexWithoutFixtureKeepsTheOthersInPlace)
{
    // Four different positions, so that a start sent to the neighbouring index would be noticed.
    const CCoordinate at[] = {CCoordinate(0.4f, 0.4f), CCoordinate(-0.2f, 0.3f), CCoordinate(-0.6f, 0.1f),
                              CCoordinate(0.7f, -0.5f)};
    for (int i = 0; i < 4; ++i) {
        SelectOnly({i});
        auto dialog = Open();
        dialog->GetPad()->SetValue(at[i]);
        Spread(*dialog->GetSpreadX(), 0.0f);
        ClickOn(*dialog, *dialog->GetOkButton());
        ASSERT_TRUE(rig.FramesUntil([&] {
            CCoordinate held;
            return Programmed(i, held) && held == at[i];
        })) << i;
    }
    Select(4);
    CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
    // Renames fixture 1 in the mirror only: the macro is given to the hub as if it had come from
    // the engine, and the engine's own fixture keeps its label.
    CMacro label = proxytest::MakeMacro(EObjectType::Fixture, ECommand::GetLabel, 1);
    label.SetValue(CArgument::CArgumentOfString("Elsewhere"));
    rig.hub.Receive(proxytest::BatchOf({label}));
    // Looks the entries up again by label. Entry 1 then finds no fixture, yet it still counts, so
    // the selection keeps its four indices.
    selection.ResolveAll();
    ASSERT_EQ(selection.GetCount(), 4u);
    ASSERT_EQ(selection.GetFixture(1), nullptr);

    auto dialog = Open();
    ASSERT_EQ(dialog->GetStartingPositions().size(), 4u) << "one per selection index";
    Spread(*dialog->GetSpreadX(), 0.3f);
    dialog->GetPad()->SetValue(CCoordinate(-0.5f, -0.5f));
    // A further fan from a new centre: the starting positions must be those from the opening, not
    // those left by the first fan.
    Spread(*dialog->GetSpreadX(), 0.3f);
    rig.RunFrames(5);
    ClickOn(*dialog, *dialog->GetCancelButton());
    EXPECT_TRUE(rig.FramesUntil([&] {
        // Index 1 is left out, as this test expects nothing of the fixture without a proxy, only
        // that the others are not shifted by it.
        for (int i : {0, 2, 3}) {
            CCoordinate held;
            if (!Programmed(i, held) || std::fabs(held.GetX() - at[i].GetX()) > 1e-5f ||
                std::fabs(held.GetY() - at[i].GetY()) > 1e-5f)
                return false;
        }
        return true;
    })) << Describe(4);
}

TEST_F(DialogProgrammerFanTest, OkStoresTheSpreads)
{
    Select(2);
    CPrxOptions& options = *rig.hub.GetOptions();
    const float before = options.GetFanningScalePan();
    // If 0.5 were already stored, the checks below could not tell a stored spread from an
    // untouched one.
    ASSERT_NE(before, 0.5f);
    auto dialog = Open();
    EXPECT_FLOAT_EQ(dialog->GetSpreadX()->GetMaxLevel(), before) << "the stored spread";
    Spread(*dialog->GetSpreadX(), 0.5f);
    Spread(*dialog->GetSpreadY(), -0.25f);
    rig.RunFrames(5);
    // The frames in between give a spread sent too early the time to reach the options and be seen
    // here.
    EXPECT_EQ(options.GetFanningScalePan(), before) << "nothing before Ok";
    ClickOn(*dialog, *dialog->GetOkButton());
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    dialog.reset();
    // The wait is for the tilt alone, and the pan is then checked at once, so the pan must arrive
    // no later than the tilt.
    ASSERT_TRUE(rig.FramesUntil([&] { return options.GetFanningScaleTilt() == -0.25f; }));
    EXPECT_EQ(options.GetFanningScalePan(), 0.5f);
    // The next dialog starts from the stored spreads.
    auto again = Open();
    EXPECT_FLOAT_EQ(again->GetSpreadX()->GetMaxLevel(), 0.5f);
    EXPECT_FLOAT_EQ(again->GetSpreadY()->GetMaxLevel(), -0.25f);
}
