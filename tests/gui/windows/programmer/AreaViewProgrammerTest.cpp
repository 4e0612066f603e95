// The programmer view over the program's fixtures, selection, programmer and
// programmer dashboard on the real engine thread: what its controls send
// reaches the programmer, its page follows the dashboard, its faders show
// the selection's values, the dialogs open from its buttons, and a hidden
// view watches nothing.
#include "gui/windows/programmer/AreaViewProgrammer.h"

#include "proxy/personality/PrxPersWheel.h"
#include "proxy/personality/PrxPersSlot.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/windows/cleaner/AreaCleanerStagorinPro.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/programmer/AreaBelt.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/programmer/DialogProgrammerFan.h"
#include "ProgrammerDialogTestSupport.h"
#include "ProgrammerViewRig.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace mainscreen_test;
using programmer_dialog_test::ClickOn;
using programmer_dialog_test::MoveFader;

namespace {

// The attributes every patched fixture is given, so that the programmer holds them.
const std::vector<int32_t> kAttributes = {Feature::Position, Feature::Dimmer,  Feature::IntensityFx,
                                          Feature::Shutter,  Feature::ColourRgb, Feature::ColourCmy,
                                          Feature::Colour1,  Feature::Gobo1,   Feature::Gobo2Rotation,
                                          Feature::Macro,    Feature::LampOn,  Feature::Frame};

class AreaViewProgrammerTest : public programmer_view_test::ProgrammerViewRig<>
{
protected:
    AreaViewProgrammerTest() : ProgrammerViewRig(kAttributes) {}
};

} // namespace

TEST_F(AreaViewProgrammerTest, APageChangesOnlyWhenTheDashboardSaysSoAndShowsItsControlsAlone)
{
    EXPECT_EQ(view->GetCurrentGroup(), 0);
    EXPECT_EQ(view->GetPageButton(0)->GetText(), "Beam");
    for (int32_t group : {1, 2, 3, 4, 5, 6, 7, 0}) {
        ShowPage(group);
        for (const CAreaViewProgrammer::SControl& control : view->GetControls())
            EXPECT_EQ(control.area->IsVisible(), control.group == group) << group << " " << control.caption;
    }
    // The Position page lays out its pad left of the Speed fader.
    ShowPage(1);
    EXPECT_GT(view->GetPad()->GetWidth(), 100);
    EXPECT_LT(view->GetPad()->GetX() + view->GetPad()->GetWidth(),
              view->FindFader(1, Feature::Speed)->GetX() + 1);
}

TEST_F(AreaViewProgrammerTest, FadersSendToTheSelectedFixtures)
{
    Select(2);
    MoveFader(*view->FindFader(0, Feature::Dimmer), 0.5f);
    // Each fixture's change reaches the programmer's mirror on its own.
    ASSERT_TRUE(Until([&] {
        return std::fabs(Held(0, Feature::Dimmer).GetFloat() - 0.5f) < 0.02f &&
               std::fabs(Held(1, Feature::Dimmer).GetFloat() - 0.5f) < 0.02f;
    }));
    EXPECT_NEAR(Held(1, Feature::Dimmer).GetFloat(), Held(0, Feature::Dimmer).GetFloat(), 1e-6);
    EXPECT_EQ(Held(2, Feature::Dimmer).GetKind(), ArgumentKind::Unknown) << "not selected";
}

TEST_F(AreaViewProgrammerTest, ColourFadersMixOneColour)
{
    // Two RGB pars (fixtures 4 and 5) and a CMY head (fixture 6).
    ASSERT_TRUE(PatchMore(testpersonalities::kRgbPar, 2));
    ASSERT_TRUE(PatchMore(testpersonalities::kHead20, 1));
    SelectOnly({4, 5});
    // GREE at 0.5 with RED at 1 gives red 65535, green 32767.
    ShowPage(2);
    CAreaFaderSoft* red = nullptr;
    CAreaFaderSoft* green = nullptr;
    CAreaFaderSoft* cyan = nullptr;
    for (const CAreaViewProgrammer::SControl& control : view->GetControls()) {
        if (control.group != 2 || control.kind != CAreaViewProgrammer::kFader)
            continue;
        auto* fader = static_cast<CAreaFaderSoft*>(control.area);
        if (control.caption == "RED")
            red = fader;
        if (control.caption == "GREE")
            green = fader;
        if (control.caption == "CYAN")
            cyan = fader;
    }
    ASSERT_TRUE(red && green && cyan);
    MoveFader(*red, 1.0f);
    MoveFader(*green, 0.5f);
    // Both pars: their changes may reach the mirror in different deliveries.
    ASSERT_TRUE(Until([&] {
        for (int i : {4, 5}) {
            const CColourValue colour = Held(i, Feature::ColourRgb).GetColourAt(0);
            if (colour.GetComponent(CColourValue::Red) != 65535 || colour.GetComponent(CColourValue::Green) <= 30000)
                return false;
        }
        return true;
    }));
    const CColourValue mixed = Held(5, Feature::ColourRgb).GetColourAt(0);
    EXPECT_EQ(mixed.GetComponent(CColourValue::Red), 65535);
    EXPECT_NEAR(mixed.GetComponent(CColourValue::Green), 32767, 400) << "the fader's pointer resolution";
    EXPECT_EQ(mixed.GetComponent(CColourValue::Blue), 0);
    // The Pick button opens the colour dialog at the first fixture's colour.
    ClickOn(root, *view->FindControl(2, Feature::ColourRgb, CAreaViewProgrammer::kPick));
    ASSERT_NE(view->GetColourDialog(), nullptr);
    EXPECT_EQ(view->GetModalChild(), view->GetColourDialog());
    view->GetColourDialog()->SetDialogResult(2);
    Frames(2);
    EXPECT_EQ(view->GetColourDialog(), nullptr);
    SelectOnly({6});
    ASSERT_TRUE(Until([&] { return cyan->IsEnabled(); }));
    MoveFader(*cyan, 1.0f);
    ASSERT_TRUE(Until([&] { return Held(6, Feature::ColourCmy).GetKind() == ArgumentKind::Colour; }));
    const CColourValue cmy = Held(6, Feature::ColourCmy).GetColourAt(0);
    EXPECT_EQ(cmy.GetComponent(CColourValue::Red), 0);
    EXPECT_EQ(cmy.GetComponent(CColourValue::Green), 65535);
    EXPECT_EQ(cmy.GetComponent(CColourValue::Blue), 65535);
}

TEST_F(AreaViewProgrammerTest, AFaderShowsTheDistinctValuesOfTheSelection)
{
    Select(3);
    CPrxDashboardProgrammer& dashboard = *rig.hub.GetDashboardProgrammer();
    const auto show = [&](const std::vector<float>& levels) {
        std::vector<CArgument> values;
        for (float level : levels)
            values.push_back(CArgument::CArgumentOfFloat(level));
        dashboard.SetValues(Feature::Dimmer, values);
    };
    CAreaFaderSoft& dimmer = *view->FindFader(0, Feature::Dimmer);
    show({0.3f, 0.7f, 0.3f});
    EXPECT_TRUE(Until([&] { return dimmer.GetDisplayedLevels().size() == 2; })) << dimmer.GetDisplayedLevels().size();
    show({0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(Until([&] { return dimmer.GetDisplayedLevels().size() == 1; })) << dimmer.GetDisplayedLevels().size();
    EXPECT_EQ(dimmer.GetGraphColour(), CAreaViewProgrammer::kActiveColour) << "the programmer holds the dimmer";
}

TEST_F(AreaViewProgrammerTest, ButtonsOpenTheirDialogsAndKnockoutClearsInstead)
{
    Select(1);
    // The dimmer effect button opens the effect dialog over the view.
    ClickOn(root, *view->FindControl(0, Feature::IntensityFx, CAreaViewProgrammer::kEffect));
    ASSERT_NE(view->GetEffectDialog(), nullptr);
    EXPECT_EQ(view->GetModalChild(), view->GetEffectDialog());
    view->GetEffectDialog()->SetDialogResult(1);
    Frames(2);
    EXPECT_EQ(view->GetEffectDialog(), nullptr);

    ShowPage(1);
    ClickOn(root, *view->FindControl(1, Feature::Parked, CAreaViewProgrammer::kFanning));
    ASSERT_NE(view->GetFanDialog(), nullptr);
    EXPECT_EQ(view->GetModalChild(), view->GetFanDialog());
    view->GetFanDialog()->SetDialogResult(1);
    Frames(2);

    // With Knockout latched the effect button clears the attribute and opens nothing.
    ShowPage(0);
    rig.hub.GetDashboardProgrammer()->SetPressed(CBaseDashboardProgrammer::kKnockout, true);
    rig.hub.GetDashboardProgrammer()->SetPressed(CBaseDashboardProgrammer::kKnockout, false);
    ASSERT_TRUE(Until([&] { return rig.hub.GetDashboardProgrammer()->GetButton(CBaseDashboardProgrammer::kKnockout); }));
    ClickOn(root, *view->FindControl(0, Feature::IntensityFx, CAreaViewProgrammer::kEffect));
    EXPECT_EQ(view->GetEffectDialog(), nullptr);
    EXPECT_EQ(view->GetModalChild(), nullptr);
}

TEST_F(AreaViewProgrammerTest, AHiddenViewObservesNothingAndCatchesUpWhenShown)
{
    CPrxDashboardProgrammer& dashboard = *rig.hub.GetDashboardProgrammer();
    EXPECT_TRUE(view->IsObserving(&dashboard));
    EXPECT_TRUE(view->IsObserving(dashboard.GetWheel(0)));
    root.SetVisible(false);
    EXPECT_FALSE(view->IsObserving(&dashboard));
    EXPECT_FALSE(view->IsObserving(rig.hub.GetProgrammer()));
    EXPECT_FALSE(view->IsObserving(dashboard.GetWheel(0)));
    // The page changes while hidden; showing the view brings it up to date.
    dashboard.SetPressed(CBaseDashboardProgrammer::kFirstPage + 3, true);
    dashboard.SetPressed(CBaseDashboardProgrammer::kFirstPage + 3, false);
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.GetAttributeGroup() == 3; }));
    root.SetVisible(true);
    EXPECT_TRUE(view->IsObserving(&dashboard));
    EXPECT_TRUE(view->GetBelt(Feature::Colour1)->IsVisible());
    EXPECT_FALSE(view->FindFader(0, Feature::Dimmer)->IsVisible());
}

TEST_F(AreaViewProgrammerTest, APadDragSendsOneValuePerProgrammedPosition)
{
    Select(3);
    ShowPage(1);
    std::vector<CArgument> positions;
    for (float x : {-0.5f, 0.0f, 0.5f})
        positions.push_back(CArgument::CArgumentOfCoordinate(CCoordinate(x, 0.2f)));
    rig.hub.GetDashboardProgrammer()->SetValues(Feature::Position, positions);
    ASSERT_TRUE(Until([&] { return view->GetPad()->Values().size() == 3; }));
    EXPECT_TRUE(view->FindControl(1, Feature::Position, CAreaViewProgrammer::kHome)->IsEnabled());
    CAreaAxis& pad = *view->GetPad();
    bool handled = false;
    const CPoint at(pad.GetWidth() / 4, pad.GetHeight() / 4);
    pad.OnPointerDown(at, 1, handled);
    pad.OnPointerUp(at, handled);
    ASSERT_TRUE(Until([&] { return Held(2, Feature::Position).GetCoordinate().GetX() < 0.0f; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(Held(i, Feature::Position).GetCoordinate().GetX(), 0.0f) << i;
    // Home sends (0, 0) to all, which disables Home.
    ClickOn(root, *view->FindControl(1, Feature::Position, CAreaViewProgrammer::kHome));
    ASSERT_TRUE(Until([&] { return Held(1, Feature::Position).GetCoordinate() == CCoordinate(0, 0); }));
    EXPECT_TRUE(Until([&] { return !view->FindControl(1, Feature::Position, CAreaViewProgrammer::kHome)->IsEnabled(); }));
}

TEST_F(AreaViewProgrammerTest, CopiedStreamsArePastedOntoTheSelectedFixturesInTurn)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    const std::pair<int, float> levels[] = {{0, 0.5f}, {1, 0.2f}};
    for (const auto& [fixture, level] : levels) {
        SelectOnly({fixture});
        MoveFader(*view->FindFader(0, Feature::Dimmer), level);
        ASSERT_TRUE(Until([&, fixture = fixture, level = level] {
            return std::fabs(Held(fixture, Feature::Dimmer).GetFloat() - level) < 0.02f;
        }));
    }
    const float first = Held(0, Feature::Dimmer).GetFloat();
    const float second = Held(1, Feature::Dimmer).GetFloat();

    // Copy: one stream preview per selected fixture with a stream, in order.
    SelectOnly({1, 0});
    bool handled = false;
    CArea2::DispatchCommand(&root, 5, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(clipboard->GetCount(), 2u);
    EXPECT_EQ(clipboard->GetItem(0).GetKind(), 6);
    EXPECT_EQ(clipboard->GetItem(0).GetStreamPreview().GetLabel(), rig.Patched(1)->GetLabel());

    // Pasted onto three fixtures: previews 0, 1, 0.
    SelectOnly({2, 3, 0});
    handled = false;
    CArea2::DispatchCommand(&root, 6, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(Until([&] {
        return std::fabs(Held(2, Feature::Dimmer).GetFloat() - second) < 1e-4f &&
               std::fabs(Held(3, Feature::Dimmer).GetFloat() - first) < 1e-4f &&
               std::fabs(Held(0, Feature::Dimmer).GetFloat() - second) < 1e-4f;
    })) << Held(2, Feature::Dimmer).GetFloat() << " " << Held(3, Feature::Dimmer).GetFloat() << " "
        << Held(0, Feature::Dimmer).GetFloat();
    EXPECT_EQ(clipboard->GetCount(), 2u);

    // A clipboard whose first item is no stream sends nothing.
    clipboard->Clear();
    clipboard->AddText("not a stream");
    SelectOnly({1});
    handled = false;
    CArea2::DispatchCommand(&root, 6, handled);
    EXPECT_TRUE(handled);
    Frames(10);
    EXPECT_NEAR(Held(1, Feature::Dimmer).GetFloat(), second, 1e-4f);
}

namespace {

std::string TestUnitsB(const char* model)
{
    return std::string("\"Test Units B\" \"") + model + "\" \"-\" \"-1\"";
}

} // namespace

// The controls the spots of the rig never reach, each over a fixture of a
// personality that has the attribute, read back from the programmer on the
// engine thread: the frame faders, the macro belt and Flip.
TEST_F(AreaViewProgrammerTest, FrameMacroAndFlipSendTheirValues)
{
    // The desk's cleaner links the wheels' personalities as the library
    // mirrors of the new models arrive.
    auto* cleaner = new CAreaCleanerStagorinPro(&root, &rig.hub);
    root.AddChild(cleaner);
    ASSERT_TRUE(PatchMore(TestUnitsB("Frame Full").c_str(), 1));  // 4
    ASSERT_TRUE(PatchMore(TestUnitsB("Macro Colour").c_str(), 1)); // 5

    const auto near = [](float a, float b) { return std::fabs(a - b) < 0.02f; };
    const struct
    {
        const char* what;
        std::vector<int> selected;
        std::int32_t page;
        std::function<void()> operate;
        int fixture;
        std::int32_t feature;
        std::function<bool(const CArgument&)> expect;
    } rows[] = {
        {"frame blade 1A", {4}, 7, [&] { MoveFader(*view->FindFader(7, Feature::Frame), 0.5f); }, 4, Feature::Frame,
         [&](const CArgument& v) {
             return v.GetKind() == ArgumentKind::Frame && near(v.GetFrame().GetBlade1A(), 0.5f) &&
                    near(v.GetFrame().GetRotation(), 0.0f);
         }},
        {"macro belt", {5}, 6,
         [&] {
             CAreaBelt* belt = view->GetBelt(Feature::Macro);
             ASSERT_TRUE(Until([&] { return belt->GetEntryCount() > 2; })) << belt->GetEntryCount();
             belt->Select(2, false);
         },
         5, Feature::Macro,
         [](const CArgument& v) { return v.GetKind() == ArgumentKind::Unsigned && v.GetUnsigned() == 2; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SelectOnly(row.selected);
        ShowPage(row.page);
        row.operate();
        EXPECT_TRUE(Until([&] { return row.expect(Held(row.fixture, row.feature)); }))
            << "held kind " << int(Held(row.fixture, row.feature).GetKind());
    }

    // Flip turns each programmed position over; twice gives it back.
    SelectOnly({1});
    ShowPage(1);
    const CCoordinate start(0.5f, 0.2f);
    rig.hub.GetDashboardProgrammer()->SetValue(Feature::Position, CArgument::CArgumentOfCoordinate(start));
    ASSERT_TRUE(Until([&] { return Held(1, Feature::Position).GetKind() == ArgumentKind::Coordinate; }));
    CArea2& flip = *view->FindControl(1, Feature::Parked, CAreaViewProgrammer::kFlip);
    ASSERT_TRUE(Until([&] { return flip.IsEnabled(); }));
    ClickOn(root, flip);
    ASSERT_TRUE(Until([&] { return !(Held(1, Feature::Position).GetCoordinate() == start); }));
    ClickOn(root, flip);
    EXPECT_TRUE(Until([&] { return Held(1, Feature::Position).GetCoordinate() == start; }));
}

// Lamp On is a command: the programmer holds it, and the fixture acts on it
// once, when it is set. Its send shows on the wire: a fixture whose lamp
// channel holds its "On" range for as long as it is told.
TEST_F(AreaViewProgrammerTest, LampOnSendsTheLampCommandToTheSelectedFixture)
{
    auto* cleaner = new CAreaCleanerStagorinPro(&root, &rig.hub);
    root.AddChild(cleaner);
    ASSERT_TRUE(PatchMore(TestUnitsB("Control Held").c_str(), 1)); // 4
    CPrxFixture* lamp = rig.hub.GetFixtureManager()->GetFixture(4, false);
    ASSERT_NE(lamp, nullptr);
    const CFixtureAddress address = lamp->GetAddress();
    CPrxUniverse* universe = rig.hub.GetUniverseManager()->GetUniverse(address.GetUniverse());
    ASSERT_NE(universe, nullptr);
    const uint32_t channel = address.GetStartChannel() - 1u;
    Frames(5);
    EXPECT_LT(universe->GetLevel(channel), 200) << "no lamp command yet";

    SelectOnly({4});
    ShowPage(6);
    CArea2* lampOn = view->FindControl(6, Feature::LampOn, CAreaViewProgrammer::kTrigger);
    ASSERT_NE(lampOn, nullptr);
    ASSERT_TRUE(Until([&] { return lampOn->IsEnabled(); }));
    ClickOn(root, *lampOn);
    EXPECT_TRUE(Until([&] {
        const uint8_t level = universe->GetLevel(channel);
        return level >= 200 && level <= 209;
    })) << int(universe->GetLevel(channel));
    EXPECT_TRUE(Until([&] {
        const CArgument held = Held(4, Feature::LampOn);
        return held.GetKind() == ArgumentKind::Bool && held.GetBool();
    })) << "held in the programmer";
}

// The gobo belt shows the wheel of the first selected fixture. A fixture of
// that personality gets the slot's number; one of another personality gets
// the gobo's key, by which its own wheel finds the same gobo, and nothing
// when the slot holds no gobo a library knows.
TEST_F(AreaViewProgrammerTest, TheGoboBeltGivesEachPersonalityItsOwnValue)
{
    auto* cleaner = new CAreaCleanerStagorinPro(&root, &rig.hub);
    root.AddChild(cleaner);
    ASSERT_TRUE(PatchMore(TestUnitsB("Rig Head").c_str(), 1)); // 4
    SelectOnly({0, 4});
    ShowPage(4);
    CAreaBelt* belt = view->GetBelt(Feature::Gobo1);
    ASSERT_NE(belt, nullptr);
    ASSERT_TRUE(Until([&] { return belt->GetEntryCount() == 2; })) << belt->GetEntryCount();

    // Slot 0 holds the library's "GB_OPEN".
    const CPrxPersWheel* wheel = belt->GetPersonality().GetWheel(10, 0);
    ASSERT_NE(wheel, nullptr);
    // The slot's gobo links once the gobo libraries' mirror holds it.
    ASSERT_TRUE(Until([&] { return wheel->GetSlot(0) && wheel->GetSlot(0)->GetGobo(); }));
    belt->Select(0, false);
    ASSERT_TRUE(Until([&] {
        return Held(0, Feature::Gobo1).GetKind() == ArgumentKind::Unsigned &&
               Held(4, Feature::Gobo1).GetKind() != ArgumentKind::Unknown;
    })) << int(Held(0, Feature::Gobo1).GetKind()) << " " << int(Held(4, Feature::Gobo1).GetKind());
    EXPECT_EQ(Held(0, Feature::Gobo1).GetUnsigned(), 0u);
    EXPECT_EQ(Held(4, Feature::Gobo1).GetKind(), ArgumentKind::String);
    EXPECT_EQ(Held(4, Feature::Gobo1).GetString(), "GB_OPEN");

    // Slot 1's gobo is in no library: the other head keeps what it had.
    belt->Select(1, false);
    ASSERT_TRUE(Until([&] { return Held(0, Feature::Gobo1).GetUnsigned() == 1u; }));
    Frames(5);
    EXPECT_EQ(Held(4, Feature::Gobo1).GetString(), "GB_OPEN");
}
