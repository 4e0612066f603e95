// What the programmer view's controls send, read where it arrives: every
// macro the engine hands the programmer and the programmer dashboard is
// written down on the engine thread, so each test sees the exact requests
// one operator action made (a rotation below zero, Flip, an effect button
// under Knockout, a drag step of the pad), that a clipboard holding no
// stream first pastes nothing, and that the attribute page follows the
// dashboard's page alone.
#include "gui/windows/programmer/AreaViewProgrammer.h"

#include "ProgrammerDialogTestSupport.h"
#include "ProgrammerViewRig.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/windows/programmer/AreaAxis.h"
#include "gui/windows/programmer/DialogFx.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/cues/PrxClipCue.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace mainscreen_test;
using programmer_dialog_test::ClickOn;
using programmer_dialog_test::MoveFader;

namespace {

const std::vector<int32_t> kAttributes = {Feature::Position, Feature::Dimmer,    Feature::IntensityFx,
                                          Feature::Shutter,  Feature::ColourRgb, Feature::Gobo2Rotation};

// "type/command@index0 value value2" of a macro.
std::string Line(const CMacro& macro)
{
    std::string line = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand()) + "@" +
                       std::to_string(macro.GetIndex0());
    if (macro.GetValue().GetKind() != ArgumentKind::Unknown)
        line += " " + macro.GetValue().ToText();
    if (macro.GetValue2().GetKind() != ArgumentKind::Unknown)
        line += " " + macro.GetValue2().ToText();
    return line;
}

// Writes down, on the engine thread, every macro the engine hands the
// programmer and the programmer dashboard.
class MacroTaps
{
public:
    CPartSlot Tap(CPartSlot slot)
    {
        if (!slot.part || slot.receive)
            return slot;
        CEnginePart* part = slot.part;
        slot.receive = [this, part](const CMacro& macro) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_tapped.push_back(macro);
            }
            part->OnMacro(macro);
        };
        return slot;
    }

    // The macros of the commands that reached the programmer or its
    // dashboard since the last call (the mirrors' own requests use others).
    std::vector<CMacro> TakeMacros(const std::set<int32_t>& commands = {ECommand::SetValue, ECommand::ccFlip,
                                                                        ECommand::Clear})
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<CMacro> taken;
        for (const CMacro& macro : m_tapped)
            if (commands.count(macro.GetCommand()) != 0)
                taken.push_back(macro);
        m_tapped.clear();
        return taken;
    }

private:
    std::mutex m_lock;
    std::vector<CMacro> m_tapped;
};

class ProgrammerViewSendsTest : public programmer_view_test::ProgrammerViewRig<MacroTaps>
{
protected:
    ProgrammerViewSendsTest() : ProgrammerViewRig(kAttributes) {}

    // Lets what was sent reach the engine and its answers come back.
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        Until([&] { return std::chrono::steady_clock::now() >= end; });
    }

    std::vector<std::string> Taken()
    {
        std::vector<std::string> lines;
        for (const CMacro& macro : TakeMacros())
            lines.push_back(Line(macro));
        return lines;
    }
};

const std::string kDashboard = std::to_string(EObjectType::DashboardProgrammer);
const std::string kProgrammer = std::to_string(EObjectType::Programmer);
const std::string kSetValue = std::to_string(ECommand::SetValue);

} // namespace

// A rotation fader reaches down to -1: its lower half sends negative
// rotations as they are, -0.5 as -0.5, in one macro for all selected. The
// second gobo wheel's rotation, over two spots that have one (fixtures 4
// and 5).
TEST_F(ProgrammerViewSendsTest, ARotationBelowZeroIsSentAsItIs)
{
    ASSERT_TRUE(PatchMore("\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"", 2));
    ASSERT_NO_FATAL_FAILURE(SelectOnly({4, 5}));
    ASSERT_NO_FATAL_FAILURE(ShowPage(4));
    CAreaFaderSoft& rotation = *view->FindFader(4, Feature::Gobo2Rotation);
    ASSERT_EQ(rotation.GetMinimum(), -1.0f);
    ASSERT_TRUE(Until([&] { return rotation.IsEnabled(); }));
    Settle();
    TakeMacros();
    // A track of 400 pixels from 20 to 420 (laid out just before the
    // press: the view lays its page out again when a lamp changes): a press
    // at 320 lies a quarter of the way up, -1 + 2 × 0.25 = -0.5 exactly.
    rotation.SetRect(CRect(rotation.GetX(), rotation.GetY(), 40, 440));
    int32_t start = 0;
    int32_t end = 0;
    rotation.GetTrackRange(start, end);
    ASSERT_EQ(start, 20);
    ASSERT_EQ(end, 420);
    bool handled = false;
    rotation.OnPointerDown(CPoint(20, 320), 1, handled);
    rotation.OnPointerUp(CPoint(20, 320), handled);
    Settle();
    const std::vector<CMacro> sent = TakeMacros();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Line(sent[0]),
              kDashboard + "/" + kSetValue + "@-1 " + std::to_string(Feature::Gobo2Rotation) + " -0.5000");
    EXPECT_EQ(sent[0].GetValue2().GetKind(), ArgumentKind::Float);
    EXPECT_EQ(sent[0].GetValue2().GetFloat(), -0.5f);
    EXPECT_EQ(sent[0].GetValue2().GetMinimum(), -1.0f);
    EXPECT_TRUE(Until([&] {
        return Held(4, Feature::Gobo2Rotation).GetKind() == ArgumentKind::Float &&
               Held(5, Feature::Gobo2Rotation).GetKind() == ArgumentKind::Float;
    }));
    EXPECT_EQ(Held(4, Feature::Gobo2Rotation).GetFloat(), -0.5f);
    EXPECT_EQ(Held(5, Feature::Gobo2Rotation).GetFloat(), -0.5f);
}

// Flip sends the programmer's flip and nothing else; with Knockout latched
// an effect button sends the programmer's knockout of that effect
// attribute and opens no dialog.
TEST_F(ProgrammerViewSendsTest, FlipAndAnEffectButtonUnderKnockoutSendTheProgrammersOwnRequests)
{
    ASSERT_NO_FATAL_FAILURE(SelectOnly({1}));
    ASSERT_NO_FATAL_FAILURE(ShowPage(1));
    rig.hub.GetDashboardProgrammer()->SetValue(Feature::Position,
                                               CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.2f)));
    ASSERT_TRUE(Until([&] { return Held(1, Feature::Position).GetKind() == ArgumentKind::Coordinate; }));
    CArea2& flip = *view->FindControl(1, Feature::Parked, CAreaViewProgrammer::kFlip);
    ASSERT_TRUE(Until([&] { return flip.IsEnabled(); }));
    Settle();
    TakeMacros();
    ClickOn(root, flip);
    Settle();
    EXPECT_EQ(Taken(), std::vector<std::string>{kProgrammer + "/118@-1"});

    ASSERT_NO_FATAL_FAILURE(ShowPage(0));
    CPrxDashboardProgrammer& dashboard = *rig.hub.GetDashboardProgrammer();
    dashboard.SetPressed(CBaseDashboardProgrammer::kKnockout, true);
    dashboard.SetPressed(CBaseDashboardProgrammer::kKnockout, false);
    ASSERT_TRUE(Until([&] { return dashboard.GetButton(CBaseDashboardProgrammer::kKnockout); }));
    CArea2& effect = *view->FindControl(0, Feature::IntensityFx, CAreaViewProgrammer::kEffect);
    ASSERT_TRUE(Until([&] { return effect.IsEnabled(); }));
    Settle();
    TakeMacros();
    ClickOn(root, effect);
    Settle();
    EXPECT_EQ(Taken(), std::vector<std::string>{kProgrammer + "/12@-1 " + std::to_string(Feature::IntensityFx)});
    EXPECT_EQ(view->GetEffectDialog(), nullptr);
    EXPECT_EQ(view->GetModalChild(), nullptr);
}

// One drag step of the pad gathers every point on the pointer: one batch
// of the position for indexes 0, 1 and 2, the three selected fixtures.
TEST_F(ProgrammerViewSendsTest, OneDragStepSendsThePositionToEachSelectedFixture)
{
    ASSERT_NO_FATAL_FAILURE(SelectOnly({0, 1, 2}));
    ASSERT_NO_FATAL_FAILURE(ShowPage(1));
    std::vector<CArgument> positions;
    for (float x : {-0.5f, 0.0f, 0.5f})
        positions.push_back(CArgument::CArgumentOfCoordinate(CCoordinate(x, 0.2f)));
    rig.hub.GetDashboardProgrammer()->SetValues(Feature::Position, positions);
    CAreaAxis& pad = *view->GetPad();
    ASSERT_TRUE(Until([&] { return pad.Values().size() == 3 && pad.IsEnabled(); }));
    bool handled = false;
    pad.OnPointerDown(CPoint(pad.GetWidth() / 4, pad.GetHeight() / 4), 1, handled);
    Settle();
    TakeMacros();

    const CPoint step(pad.GetWidth() / 3, pad.GetHeight() / 2);
    pad.OnPointerMove(step);
    const CCoordinate at = pad.PointToCoordinate(step);
    Settle();
    const std::vector<CMacro> sent = TakeMacros();
    ASSERT_EQ(sent.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CMacro& macro = sent[static_cast<size_t>(i)];
        EXPECT_EQ(Line(macro), kDashboard + "/" + kSetValue + "@" + std::to_string(i) + " " +
                                   std::to_string(Feature::Position) + " " + at.ToText());
        EXPECT_EQ(macro.GetValue2().GetKind(), ArgumentKind::Coordinate);
        EXPECT_TRUE(macro.GetValue2().GetCoordinate() == at);
    }
    // Letting go sends nothing more.
    pad.OnPointerUp(step, handled);
    Settle();
    EXPECT_TRUE(TakeMacros().empty());
    EXPECT_TRUE(Until([&] { return Held(2, Feature::Position).GetCoordinate() == at; }));
}

// Paste hands the selected fixtures stream previews only from the top of
// the clipboard: a cue copy first pastes nothing, not even the stream
// behind it.
TEST_F(ProgrammerViewSendsTest, ACueOnTheClipboardPastesNothing)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectOnly({0}));
    MoveFader(*view->FindFader(0, Feature::Dimmer), 0.5f);
    ASSERT_TRUE(Until([&] { return Held(0, Feature::Dimmer).GetKind() == ArgumentKind::Float; }));
    const CPrxProgrammerStream* stream = rig.hub.GetProgrammer()->FindStream(rig.Patched(0));
    ASSERT_NE(stream, nullptr);

    clipboard->Clear();
    CClipboardItem cue;
    cue.SetCue(CPrxClipCue());
    clipboard->Add(cue);
    CClipboardItem preview;
    preview.SetStreamPreview(*stream);
    clipboard->Add(preview);
    ASSERT_EQ(clipboard->GetCount(), 2u);
    ASSERT_EQ(clipboard->GetItem(0).GetKind(), ClipboardKind::Cue);

    ASSERT_NO_FATAL_FAILURE(SelectOnly({1, 2}));
    Settle();
    TakeMacros();
    bool handled = false;
    CArea2::DispatchCommand(&root, 6, handled);
    EXPECT_TRUE(handled) << "the view takes the paste";
    Settle();
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(Held(1, Feature::Dimmer).GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(Held(2, Feature::Dimmer).GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(clipboard->GetCount(), 2u) << "pasting leaves the clipboard as it was";
}

// The page shown is the dashboard's page: neither the view's own press of a
// page button nor the dashboard reporting that button held changes it; the
// dashboard's page report does.
TEST_F(ProgrammerViewSendsTest, TheAttributePageChangesOnlyWithTheDashboardsPage)
{
    CPrxDashboardProgrammer& dashboard = *rig.hub.GetDashboardProgrammer();
    ASSERT_EQ(view->GetCurrentGroup(), 0);
    auto shows = [&](int32_t group) {
        for (const CAreaViewProgrammer::SControl& control : view->GetControls())
            if (control.area->IsVisible() != (control.group == group))
                return false;
        return true;
    };
    ASSERT_TRUE(shows(0));

    // Pressed and released with no frame between: nothing has answered yet.
    CAreaButtonSoft* gobo = view->GetPageButton(4);
    gobo->SimulatePress();
    gobo->SimulateRelease();
    root.Tick(0.04);
    EXPECT_EQ(view->GetCurrentGroup(), 0);
    EXPECT_TRUE(shows(0)) << "the press alone";

    // The dashboard reports a page button held, and nothing about its page.
    const int32_t colourFix = CBaseDashboardProgrammer::kFirstPage + 3;
    CMacro held = proxytest::MakeMacro(EObjectType::DashboardProgrammer, CDashboardProgrammer::kCommandPressed);
    held.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(colourFix)));
    held.SetValue2(CArgument::CArgumentOfBool(true));
    rig.hub.Receive(proxytest::BatchOf({held}));
    EXPECT_TRUE(dashboard.IsPressed(colourFix));
    EXPECT_TRUE(view->GetPageButton(3)->IsPressed()) << "the button shows the press";
    root.Tick(0.04);
    EXPECT_TRUE(shows(0)) << "a held page button";
    EXPECT_EQ(view->GetCurrentGroup(), 0);
    held.SetValue2(CArgument::CArgumentOfBool(false));
    rig.hub.Receive(proxytest::BatchOf({held}));

    // The page the engine reports for the earlier press is what shows.
    ASSERT_TRUE(Until([&] { return view->GetCurrentGroup() == 4; }));
    EXPECT_TRUE(shows(4));
    EXPECT_FALSE(view->GetPageButton(3)->IsPressed());
}
