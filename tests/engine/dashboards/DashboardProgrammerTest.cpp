// The programmer controls: modes and their exclusions, long presses, pages,
// the wheel window, the mode functions and the deferred refresh, over the
// program's programmer, selection, command line and display.
#include "DashboardRig.h"
#include "engine/commandline/CommandLine.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardProgWheel.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionFixture.h"

#include "engine/selection/SelectionCue.h"

#include <gtest/gtest.h>

using dashboardtest::DashboardRig;
using dashboardtest::Event;

namespace {

// Notification and macro lists are filtered by this object type, so what the engine's other parts
// send in the same batches does not disturb the exact comparisons below.
constexpr int32_t kType = EObjectType::DashboardProgrammer;
// Forty of these steps make one second, the limit for a long press. The tests approach it from
// both sides: 39 steps are 0.975 s, 40 are the full second.
constexpr double kTick = 1.0 / 40.0;

// A programmer panel whose lamps the test sets directly, so that states the
// buttons themselves never reach can be set up.
class LampPanel : public CDashboardProgrammer
{
public:
    using CDashboardProgrammer::CDashboardProgrammer;
    // Writes the lamp states straight into the panel instead of going through SetButton, so
    // nothing is notified, no event is triggered and no exclusion runs. The index is not checked;
    // callers pass valid button numbers.
    void Light(std::initializer_list<int32_t> buttons)
    {
        for (int32_t button : buttons)
            m_lit[static_cast<size_t>(button)] = true;
    }
};

// GoogleTest builds a new fixture object for each test, so each one starts on its own rig, with
// the macros and events of the start-up already thrown away.
class ProgrammerPanelTest : public ::testing::Test
{
protected:
    ProgrammerPanelTest()
    {
        rig.Engine().GetCommandLine()->Enter();
        // Both queues are emptied after the command line was entered, so a test can compare
        // complete lists and find only what its own actions caused.
        rig.TakeSent();
        rig.TakeEvents();
    }
    CDashboardProgrammer& Panel() { return *rig.Engine().GetDashboardProgrammer(); }
    CProgrammer& Programmer() { return *rig.Engine().GetProgrammer(); }
    CSelectionFixture& Selection() { return *rig.Engine().GetSelectionFixture(); }
    // No tick runs between the two halves, so the button is held for no time at all and the click
    // counts as a short press.
    void Click(int32_t button)
    {
        Panel().SetPressed(button, true);
        Panel().SetPressed(button, false);
    }
    // Holds the button for the number of ticks, then lets it go.
    void Hold(int32_t button, int ticks)
    {
        Panel().SetPressed(button, true);
        // Only the panel is ticked here, not the rig: hold time adds up while the engine's inbox
        // and its other parts stand still.
        for (int i = 0; i < ticks; ++i)
            Panel().Tick(kTick);
        Panel().SetPressed(button, false);
    }
    DashboardRig rig;
};

// Builds its own rig rather than using the fixture, whose constructor discards the very messages
// and events of connecting that are checked here.
TEST(ProgrammerPanelStartTest, ConnectLightsBeamAndLaysOutTheBeamPage)
{
    DashboardRig rig;
    const std::vector<CMacro> sent = rig.TakeSent();
    const std::vector<uint32_t> notified = DashboardRig::Notifications(sent, kType);
    ASSERT_FALSE(notified.empty());
    // Lamp notifications are 600 plus the button number, so 612 is button 12, the Beam page.
    EXPECT_EQ(notified.front(), 612u);
    std::vector<Event> events;
    // Other parts may trigger events while the engine starts. Source 14 picks out those of this
    // panel, so that the first one left can be checked.
    for (const Event& event : rig.TakeEvents())
        if (event.source == 14)
            events.push_back(event);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().type, 69) << "Beam-On";
    EXPECT_TRUE(events.front().value.GetBool());
    CDashboardProgrammer& panel = *rig.Engine().GetDashboardProgrammer();
    EXPECT_TRUE(panel.GetButton(12));
    // Eight wheels are in use, yet all fourteen exist. Wheels 0 to 13 can be fetched at any time,
    // and number 14 gives a null pointer.
    EXPECT_EQ(panel.GetWheelsInUse(), 8u);
    for (int32_t n = 0; n < 14; ++n)
        EXPECT_FALSE(panel.GetWheel(n)->IsVisible()) << "no wheel is shown before a panel scrolls";
    EXPECT_EQ(panel.GetWheel(0)->GetLabel(), "Intensity");
    EXPECT_EQ(panel.GetWheel(14), nullptr);
    // Connecting leaves the refresh of the active flags pending, and this test runs no tick that
    // would carry it out.
    EXPECT_TRUE(panel.IsDirty());
}

// The order is part of the contract: the mode's own lamp is announced first, then each mode it
// switches off. The expected list therefore begins with 602 and is compared as a sequence, not as
// a set.
TEST_F(ProgrammerPanelTest, RenameSwitchesOffTheModesItExcludesInOrder)
{
    // A second panel over the same engine. Its notifications carry the same object type as those
    // of the engine's own panel, which is not pressed here.
    LampPanel panel(&rig.Engine());
    panel.Light({5, 0, 1, 6, 7});
    panel.SetButton(2, true);
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType),
              (std::vector<uint32_t>{602, 605, 600, 601, 606, 607}));
    const std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 6u);
    // The event type of a mode is 57 plus its button: Rename, button 2, gives 59 and Edit, button
    // 5, gives 62. The order matches that of the notifications.
    const int32_t types[] = {59, 62, 57, 58, 63, 64};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, types[i]);
        // The first event alone says on; the five others report modes going off.
        EXPECT_EQ(events[i].value.GetBool(), i == 0) << i;
    }
}

TEST_F(ProgrammerPanelTest, TheExclusionTable)
{
    // Turning a mode on with every other mode lit: which stay lit.
    struct Case
    {
        int32_t on;
        // The lamp numbers expected after the mode's own, in the order in which they are switched
        // off.
        std::vector<uint32_t> offNotified;
    };
    // The table is not symmetric. Edit (5) switches off 0, 1, 2, 6 and 7, but of these only Rename
    // (2) switches Edit off in return: the rows of 0, 1, 6 and 7 lack 605. Buttons 3, 4 and 10
    // switch nothing off, and no row switches them off.
    const Case cases[] = {
        {0, {601, 606, 607, 602}}, {1, {600, 606, 607, 602}}, {2, {605, 600, 601, 606, 607}},
        {5, {602, 600, 601, 606, 607}}, {6, {600, 601, 607, 602}}, {7, {600, 606, 601, 602}},
        {3, {}}, {4, {}}, {10, {}},
    };
    for (const Case& c : cases) {
        // A new panel for each row, so that lamps switched off by one case are lit again for the
        // next.
        LampPanel panel(&rig.Engine());
        std::initializer_list<int32_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 10};
        panel.Light(all);
        // The mode itself starts dark.
        panel.SetButton(c.on, false);
        // Drops what darkening the mode has sent, leaving only the messages of switching it on.
        rig.TakeSent();
        panel.SetButton(c.on, true);
        std::vector<uint32_t> notified = DashboardRig::Notifications(rig.TakeSent(), kType);
        ASSERT_FALSE(notified.empty());
        EXPECT_EQ(notified.front(), 600u + static_cast<uint32_t>(c.on));
        // With the mode's own number checked and removed, the rest must equal the row exactly, so
        // a missing, additional or reordered exclusion fails.
        notified.erase(notified.begin());
        EXPECT_EQ(notified, c.offNotified) << "mode " << c.on;
        rig.TakeEvents();
    }
    // Record on with Edit lit keeps Edit.
    LampPanel panel(&rig.Engine());
    panel.Light({5});
    panel.SetButton(7, true);
    EXPECT_TRUE(panel.GetButton(5));
}

TEST_F(ProgrammerPanelTest, LongPressesCountWholeTicks)
{
    // 39 ticks of 1/40 s are short, 40 are long: Shift is a momentary key then.
    Hold(4, 39);
    EXPECT_TRUE(Panel().GetButton(4)) << "a short press turns Shift on";
    Hold(4, 39);
    EXPECT_FALSE(Panel().GetButton(4)) << "and the next turns it off";
    // Shift is dark before this press, so another short one would light it, as the first did.
    // Staying dark shows that the length of the hold made the difference.
    Hold(4, 40);
    EXPECT_FALSE(Panel().GetButton(4)) << "held a second, Shift goes off when let go";
    Panel().SetPressed(8, true);
    for (int i = 0; i < 40; ++i)
        Panel().Tick(kTick);
    EXPECT_TRUE(Panel().GetButton(8)) << "Highlight is on while held";
    // The lamp and the highlight of the fixture selection have to change together, on the press as
    // well as on letting go.
    EXPECT_TRUE(Selection().GetHighlight());
    Panel().SetPressed(8, false);
    EXPECT_FALSE(Panel().GetButton(8));
    EXPECT_FALSE(Selection().GetHighlight());
}

// The keyboard's Shift is momentary: it lights the desk's Shift while it
// is down and never latches it; a Shift the on-screen button latched stays.
TEST_F(ProgrammerPanelTest, TheKeyboardsShiftHoldsTheDesksShiftOnlyWhileDown)
{
    struct Step
    {
        char what; // 'd' key down, 'u' key up, 'p' a click of the on-screen Shift
        // The lamp expected right after the step, not at the end of the case.
        bool lit;
    };
    // In the last case the key lights Shift, the first click darkens it and the second latches it.
    // The key going up therefore leaves it lit, and a third click is needed to end dark.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"down and up", {{'d', true}, {'u', false}}},
        {"key repeat", {{'d', true}, {'d', true}, {'d', true}, {'u', false}}},
        {"up without down", {{'u', false}}},
        {"latched on screen first", {{'p', true}, {'d', true}, {'u', true}, {'p', false}}},
        {"the button while held", {{'d', true}, {'p', false}, {'u', false}}},
        {"the button latches while held", {{'d', true}, {'p', false}, {'p', true}, {'u', true}, {'p', false}}},
    };
    for (const auto& c : cases) {
        // All cases run on the same panel, so each has to finish with Shift dark. This stops the
        // test at the first case that follows one which left the lamp on.
        ASSERT_FALSE(Panel().GetButton(4)) << c.name;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // A click goes through the on-screen button; both key steps go through HoldShift, with
            // true for down and false for up.
            if (step.what == 'p')
                Click(4);
            else
                Panel().HoldShift(step.what == 'd');
            EXPECT_EQ(Panel().GetButton(4), step.lit) << c.name << ", step " << i;
        }
    }
    // The hold travels as Set of button 4 from the user interface.
    CMacro hold(EObjectType::DashboardProgrammer, ECommand::Set);
    // The first value names the button and the second tells whether it is held.
    hold.SetValue(CArgument::CArgumentOfUnsigned(4));
    hold.SetValue2(CArgument::CArgumentOfBool(true));
    rig.Post(hold);
    // Posting only queues the macro. The panel receives it when the tick works through the inbox,
    // so each post needs a tick before the lamp can be checked.
    rig.Tick();
    EXPECT_TRUE(Panel().GetButton(4));
    hold.SetValue2(CArgument::CArgumentOfBool(false));
    rig.Post(hold);
    rig.Tick();
    EXPECT_FALSE(Panel().GetButton(4));
    // Another button is not held so.
    hold.SetValue(CArgument::CArgumentOfUnsigned(9));
    hold.SetValue2(CArgument::CArgumentOfBool(true));
    rig.Post(hold);
    rig.Tick();
    EXPECT_FALSE(Panel().GetButton(9));
}

TEST_F(ProgrammerPanelTest, ReleaseHeldASecondReleasesEveryPlaybackOnce)
{
    // The press stays down over both loops. Release acts either when the second is full or on
    // letting go, never on the press itself.
    Panel().SetPressed(0, true);
    EXPECT_FALSE(Panel().GetButton(0)) << "a press alone changes nothing";
    for (int i = 0; i < 39; ++i)
        Panel().Tick(kTick);
    EXPECT_EQ(rig.releases, 0);
    // With these the button has been held for 119 ticks, almost three seconds. An action repeated
    // every second would have counted two releases by now, at ticks 40 and 80.
    for (int i = 0; i < 80; ++i)
        Panel().Tick(kTick);
    EXPECT_EQ(rig.releases, 1);
    EXPECT_FALSE(Panel().GetButton(0));
    Panel().SetPressed(0, false);
    EXPECT_FALSE(Panel().GetButton(0)) << "letting go afterwards leaves Release off";

    Panel().SetPressed(0, true);
    // One tick keeps this press far below the limit, so letting go toggles the mode and the count
    // of releases stays at one.
    Panel().Tick(kTick);
    EXPECT_FALSE(Panel().GetButton(0));
    Panel().SetPressed(0, false);
    EXPECT_TRUE(Panel().GetButton(0)) << "a short press inverts Release on letting go";
    EXPECT_EQ(rig.releases, 1);
}

TEST_F(ProgrammerPanelTest, PressTriggersCarryTheHeldFlag)
{
    // A click gives three events: the press, the mode going on, and the letting go. The mode event
    // lies between the two halves because Swap toggles on the press.
    Click(10);
    const std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 3u);
    // Press events are 37 plus the button, so Swap, button 10, gives 47. The same type is used for
    // down and up, and the value tells them apart.
    EXPECT_EQ(events[0].type, 47) << "Swap's press";
    EXPECT_TRUE(events[0].value.GetBool());
    EXPECT_EQ(events[1].type, 67) << "SwapOn";
    EXPECT_EQ(events[2].type, 47);
    EXPECT_FALSE(events[2].value.GetBool());
    EXPECT_TRUE(Panel().GetButton(10));
    Click(10);
    EXPECT_FALSE(Panel().GetButton(10));

    rig.TakeSent();
    // Buttons run from 0 to 19. A number on either side of that range is ignored without a
    // notification.
    Panel().SetPressed(20, true);
    Panel().SetPressed(-1, true);
    EXPECT_TRUE(DashboardRig::Notifications(rig.TakeSent(), kType).empty());
}

TEST_F(ProgrammerPanelTest, AttributeGroupsAreClampedAndSentOnce)
{
    // Group 9 is clamped to 7, the last one. The lamp of a group is button 12 plus the group, so
    // 19 lights and 12, lit since connecting, goes dark.
    Panel().SetAttributeGroup(9);
    EXPECT_EQ(Panel().GetAttributeGroup(), 7);
    EXPECT_TRUE(Panel().GetButton(19));
    EXPECT_FALSE(Panel().GetButton(12));
    std::vector<CMacro> sent = rig.TakeSent();
    ASSERT_EQ(DashboardRig::With(sent, kType, 386).size(), 1u);
    EXPECT_EQ(DashboardRig::With(sent, kType, 386)[0].GetValue().GetUnsigned(), 7u);
    // Choosing the group that is already shown sends nothing at all, neither the group nor a lamp.
    Panel().SetAttributeGroup(7);
    EXPECT_TRUE(rig.TakeSent().empty());
    // Setting a group clamps, while stepping wraps around: -1 becomes 0, but the step back from 0
    // leads to 7 and the step on from 7 to 0.
    Panel().SetAttributeGroup(-1);
    EXPECT_EQ(Panel().GetAttributeGroup(), 0);
    Panel().PreviousAttributeGroup();
    EXPECT_EQ(Panel().GetAttributeGroup(), 7);
    Panel().NextAttributeGroup();
    EXPECT_EQ(Panel().GetAttributeGroup(), 0);
    Click(13);
    EXPECT_EQ(Panel().GetAttributeGroup(), 1);
}

TEST_F(ProgrammerPanelTest, ThePageLayouts)
{
    // Label and attribute of wheels 0..13 and the wheels in use of each page;
    // "=" keeps what the wheel held.
    struct Wheel
    {
        const char* label;
        int32_t attribute;
    };
    struct Page
    {
        std::vector<Wheel> wheels;
        // The count is independent of the labels. The first page names eleven wheels but uses
        // eight, and the second uses three while wheel 9 still carries "Position".
        uint32_t inUse;
    };
    const Wheel e = {"", 60};
    // Marks a wheel that the page does not write. Its attribute is never compared, because the
    // check replaces the whole entry first.
    const Wheel keep = {"=", 0};
    const Page pages[8] = {
        {{{"Intensity", 3}, {"Iris", 6}, {"Focus", 8}, {"Zoom", 9}, {"Frost", 10}, {"Strobe Linear", 11},
          {"Strobe Pulse", 12}, {"Strobe Random", 13}, {"Shutter", 5}, {"FX", 4}, {"FX", 7}, e, e, keep}, 8},
        {{{"Pan", 0}, {"Tilt", 0}, {"Speed", 2}, {"FX", 1}, e, e, e, e, e, {"Position", 0}, e, e, e, keep}, 3},
        {{{"Red", 14}, {"Green", 14}, {"Blue", 14}, {"Cold", 14}, {"Warm", 14}, {"Amber", 14}, {"UV", 14},
          {"Cyan", 16}, {"Magenta", 16}, {"Yellow", 16}, {"FX", 15}, e, e, keep}, 10},
        {{{"1", 17}, {"Scroll 1", 20}, {"Random 1", 23}, {"2", 18}, {"Scroll 2", 21}, {"Random 2", 24},
          {"3", 19}, {"Scroll 3", 22}, {"Random 3", 25}, {"CTC", 26}, e, e, e, keep}, 10},
        {{{"1", 27}, {"Scroll 1", 33}, {"Shake 1", 35}, {"Rotation 1", 28}, {"Index", 34}, {"2", 29},
          {"Rotation 2", 30}, {"3", 31}, {"Rotation 3", 32}, e, e, e, e, keep}, 9},
        {{{"CUS1", 52}, {"CUS2", 53}, {"CUS3", 54}, {"CUS4", 55}, {"CUS5", 56}, {"CUS6", 57}, {"CUS7", 58},
          {"CUS8", 59}, e, e, e, e, e, keep}, 8},
        {{{"Prism", 36}, {"SCRL", 37}, {"ROTA", 39}, {"INDX", 40}, {"Macro", 50}, {"BARR", 49}, {"Fog", 44},
          {"Fan", 45}, {"Lamp On", 41}, {"Lamp Off", 42}, {"Reset", 43}, {"Stand Alone", 47}, {"Display", 48},
          {"LAD", 46}}, 8},
        {{{"1", 51}, {"2", 51}, {"3", 51}, {"4", 51}, {"5", 51}, {"6", 51}, {"7", 51}, {"8", 51}, {"Rota", 51},
          e, e, e, e, keep}, 9},
    };
    // Every page before Misc and after it: wheel 13 is empty at first and keeps "LAD" after.
    for (int32_t round = 0; round < 2; ++round) {
        // Starts with page 1 because page 0 is already shown and choosing it again would change
        // nothing. It comes last, when it really has to be laid out anew.
        for (int32_t group : {1, 2, 3, 4, 5, 6, 7, 0}) {
            Panel().SetAttributeGroup(group);
            const Page& page = pages[group];
            EXPECT_EQ(Panel().GetWheelsInUse(), page.inUse) << "page " << group;
            for (int32_t n = 0; n < 14; ++n) {
                Wheel wanted = page.wheels[static_cast<size_t>(n)];
                // Resolves "=" by what ran before. In the first round pages 1 to 5 find wheel 13
                // still empty; page 6 then writes "LAD", which pages 7 and 0 and the whole second
                // round keep.
                if (std::string(wanted.label) == "=")
                    wanted = group == 6 || (round == 0 && group != 0 && group < 6) ? Wheel{"", 60} : Wheel{"LAD", 46};
                EXPECT_EQ(Panel().GetWheel(n)->GetLabel(), wanted.label) << "page " << group << " wheel " << n;
                EXPECT_EQ(Panel().GetWheel(n)->GetAttribute(), wanted.attribute) << "page " << group << " wheel " << n;
            }
        }
    }
}

TEST_F(ProgrammerPanelTest, TheWheelWindow)
{
    // Beam: 8 wheels in use, 3 to a window.
    Panel().ScrollWheels(3, 3);
    EXPECT_EQ(Panel().GetFirstWheelShown(), 3);
    Panel().ScrollWheels(3, 3);
    EXPECT_EQ(Panel().GetFirstWheelShown(), 6);
    Panel().ScrollWheels(3, 3);
    EXPECT_EQ(Panel().GetFirstWheelShown(), 6);
    // The flags follow the window and not the wheels in use: the window at 6 shows wheels 6, 7 and
    // 8, although the page uses only 0 to 7.
    for (int32_t n = 0; n < 14; ++n)
        EXPECT_EQ(Panel().GetWheel(n)->IsVisible(), n >= 6 && n < 9) << n;
    EXPECT_EQ(Panel().GetWindowWheel(0), Panel().GetWheel(6));
    // Positions count from the start of the window, so position 8 would be wheel 6 + 8 = 14, which
    // does not exist.
    EXPECT_EQ(Panel().GetWindowWheel(8), nullptr);
    EXPECT_EQ(Panel().GetWindowWheel(-1), nullptr);

    Panel().ScrollWheels(-3, 3);
    EXPECT_EQ(Panel().GetFirstWheelShown(), 3);
    Panel().ScrollWheels(0, 4);
    EXPECT_EQ(Panel().GetFirstWheelShown(), 0) << "3 is no multiple of 4: the window restarts at 0";
    Panel().ScrollWheels(4, 4);
    EXPECT_EQ(Panel().GetFirstWheelShown(), 4);
    Panel().ScrollWheels(4, 0);
    EXPECT_EQ(Panel().GetFirstWheelShown(), 4) << "size 0 is ignored";
    // The window stood at 4. The new page uses three wheels, so that start would lie past its end
    // and goes back to 0.
    Panel().SetAttributeGroup(1);
    EXPECT_EQ(Panel().GetFirstWheelShown(), 0) << "three wheels in use fit in one window";
    EXPECT_TRUE(Panel().GetWheel(4)->IsVisible()) << "a layout keeps the visible flags";
}

TEST_F(ProgrammerPanelTest, DumpAppendsOnceAndRenameAsksTheScreen)
{
    Click(3);
    EXPECT_TRUE(Panel().GetButton(3));
    EXPECT_EQ(rig.Engine().GetCommandLine()->GetLines().front(), "> DUMP ");
    // Switching Dump off neither removes the word from the command line nor adds it a second time.
    Click(3);
    EXPECT_FALSE(Panel().GetButton(3));
    EXPECT_EQ(rig.Engine().GetCommandLine()->GetLines().front(), "> DUMP ");

    CDashboardDisplay& display = *rig.Engine().GetDashboardDisplay();
    display.PushPage(2);
    // Drops the messages of the page change, so that the text request is looked for among those of
    // the click alone.
    rig.TakeSent();
    Click(2);
    EXPECT_FALSE(Panel().GetButton(2));
    const auto texts = DashboardRig::With(rig.TakeSent(), EObjectType::DashboardDisplay, 497);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].GetValue().GetString(), "group");
    EXPECT_EQ(texts[0].GetIndex0(), -1);
    display.PopPage();
    Click(2);
    EXPECT_TRUE(Panel().GetButton(2)) << "elsewhere Rename is a mode";
}

TEST_F(ProgrammerPanelTest, EditOnCuelistPagesShowsTheFollowUp)
{
    CDashboardDisplay& display = *rig.Engine().GetDashboardDisplay();
    display.SetPressed(7, true); // tab 7: Action, page 10
    display.SetPressed(0, true); // Cuelist: page 6
    ASSERT_EQ(display.GetPage(), 6);
    // On page 6 Edit is a command: it opens page 7 and its lamp stays dark. On page 10, further
    // down, the same click lights the mode.
    Click(5);
    EXPECT_EQ(display.GetPage(), 7);
    EXPECT_FALSE(Panel().GetButton(5));
    display.PopPage();
    display.SetPressed(3, true);
    display.SetPressed(3, false);
    ASSERT_EQ(display.GetPage(), 10);
    Click(5);
    EXPECT_TRUE(Panel().GetButton(5));
}

// Record on the cuelist pages stores the programmer into a new cuelist when
// none is selected, and nothing when one is; Load with the cuelist tab and its
// first sub-page lit loads the current cue of the selected cuelist. (The
// action manager's slot stays empty: the cues' actions read its links.)
TEST(ProgrammerPanelCuesTest, RecordAndLoadOnTheCuelistPagesReachTheCueManager)
{
    dashboardtest::RigOptions options;
    // Without that part the rig records no events, so the cue tests judge by lamps, pages,
    // cuelists and the programmer.
    options.actionManager = false;
    DashboardRig rig(options);
    rig.Patch("\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"", 1);
    ASSERT_EQ(rig.patched.fixtures->GetCount(), 1);
    CDashboardProgrammer& panel = *rig.Engine().GetDashboardProgrammer();
    CProgrammer& programmer = *rig.Engine().GetProgrammer();
    CCueManager& cues = *rig.Engine().GetCueManager();
    auto click = [&panel](int32_t button) {
        panel.SetPressed(button, true);
        panel.SetPressed(button, false);
    };
    CFixtureSub* spot = rig.patched.fixtures->GetFixture(0);
    CDashboardDisplay& display = *rig.Engine().GetDashboardDisplay();
    display.SetPressed(7, true);
    display.SetPressed(0, true);
    // Edit on page 6 leads to page 7, where the Record clicks below are made.
    click(CDashboardProgrammer::kEdit);
    ASSERT_EQ(display.GetPage(), 7);

    click(CDashboardProgrammer::kRecord);
    EXPECT_EQ(cues.GetCount(), 0) << "an empty programmer records nothing";
    EXPECT_TRUE(panel.GetButton(CDashboardProgrammer::kRecord)) << "it toggles the Record mode instead";
    // One value is enough for the programmer to count as filled, which turns the next Record from
    // a mode switch into a command.
    programmer.SetValueForFixture(spot, 3, CArgument::CArgumentOfFloat(0.5f));
    click(CDashboardProgrammer::kRecord);
    ASSERT_EQ(cues.GetCount(), 1);
    EXPECT_EQ(cues.GetCuelist(0)->GetLabel(), "CueList01");
    EXPECT_EQ(cues.GetCuelist(0)->GetCount(), 1u);
    EXPECT_TRUE(panel.GetButton(CDashboardProgrammer::kRecord)) << "recording leaves the mode alone";
    // The new cuelist is selected now: a second Record adds nothing.
    click(CDashboardProgrammer::kRecord);
    EXPECT_EQ(cues.GetCount(), 1);

    // Load on the cuelist page before it: the current cue comes back.
    display.PopPage();
    ASSERT_EQ(display.GetPage(), 6);
    // Makes the first cue the current one, since that is the cue Load takes from the selected
    // cuelist.
    cues.GetCuelist(0)->Jump(0, false);
    // The programmer has to be empty before Load, otherwise the check after it would pass on the
    // value set by hand.
    programmer.ClearAll();
    // Load must leave its lamp as it was, whichever state that is, so the state is remembered
    // instead of assumed.
    const bool loadLit = panel.GetButton(CDashboardProgrammer::kLoad);
    click(CDashboardProgrammer::kLoad);
    EXPECT_FALSE(programmer.IsEmpty());
    EXPECT_EQ(panel.GetButton(CDashboardProgrammer::kLoad), loadLit);
}

// Load on the cue pages loads the first cue of the engine's cue selection,
// and nothing while no cue is selected.
TEST(ProgrammerPanelCuesTest, LoadOnTheCuePagesTakesTheFirstSelectedCue)
{
    dashboardtest::RigOptions options;
    options.actionManager = false;
    // The cue selection is not among the parts the rig makes by itself. Unless it is asked for
    // here its slot stays empty, and the assertion below would stop the test.
    options.programParts.push_back(EPartSlot::SelectionCue);
    DashboardRig rig(options);
    rig.Patch("\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"", 1);
    CDashboardProgrammer& panel = *rig.Engine().GetDashboardProgrammer();
    CProgrammer& programmer = *rig.Engine().GetProgrammer();
    CCueManager& cues = *rig.Engine().GetCueManager();
    CSelectionCue* selection = rig.Engine().GetSelectionCue();
    ASSERT_NE(selection, nullptr);
    auto click = [&panel](int32_t button) {
        panel.SetPressed(button, true);
        panel.SetPressed(button, false);
    };
    CFixtureSub* spot = rig.patched.fixtures->GetFixture(0);
    CDashboardDisplay& display = *rig.Engine().GetDashboardDisplay();
    display.SetPressed(7, true);
    display.SetPressed(0, true);
    click(CDashboardProgrammer::kEdit);
    ASSERT_EQ(display.GetPage(), 7);
    programmer.SetValueForFixture(spot, 3, CArgument::CArgumentOfFloat(0.5f));
    // Records the cue through the panel itself, so the selection later has a real cue of a real
    // cuelist to hold.
    click(CDashboardProgrammer::kRecord);
    ASSERT_EQ(cues.GetCount(), 1);
    ASSERT_EQ(cues.GetCuelist(0)->GetCount(), 1u);
    programmer.ClearAll();

    const bool loadLit = panel.GetButton(CDashboardProgrammer::kLoad);
    // The same click is made twice with only the selection changed in between, so the different
    // results can come from nothing else.
    click(CDashboardProgrammer::kLoad);
    EXPECT_TRUE(programmer.IsEmpty()) << "no cue selected";
    selection->Add(cues.GetCuelist(0)->GetCue(0), false);
    click(CDashboardProgrammer::kLoad);
    EXPECT_FALSE(programmer.IsEmpty());
    EXPECT_EQ(panel.GetButton(CDashboardProgrammer::kLoad), loadLit) << "Load stays a command on the cue pages";
}

TEST_F(ProgrammerPanelTest, PagesWithKnockoutKnockTheGroupOut)
{
    rig.Patch(dashboardtest::kCmySpot, 1);
    rig.Patch(testpersonalities::kSpot16, 1);
    Selection().SelectAll();
    // Attributes 3 and 5 belong to the Beam page and attribute 0 to the position page. Programming
    // both groups shows that the knockout stops at the page that was clicked.
    Programmer().SetValueForSelection(3, CArgument::CArgumentOfFloat(0.5f));
    Programmer().SetValueForSelection(5, CArgument::CArgumentOfFloat(0.5f));
    Programmer().SetValueForSelection(0, CArgument::CArgumentOfCoordinate(CCoordinate(0.1f, 0.2f)));
    ASSERT_TRUE(Programmer().IsAttributeProgrammed(3));
    ASSERT_TRUE(Programmer().IsAttributeProgrammed(5));
    Click(1);
    ASSERT_TRUE(Panel().GetButton(1));
    rig.TakeSent();
    rig.TakeEvents();
    // Beam is already the page shown, so the click has no page to change. With Knockout lit it
    // still takes the group's values out and then switches Knockout off.
    Click(12);
    EXPECT_FALSE(Programmer().IsAttributeProgrammed(3));
    EXPECT_FALSE(Programmer().IsAttributeProgrammed(5));
    EXPECT_TRUE(Programmer().IsAttributeProgrammed(0));
    EXPECT_EQ(Panel().GetAttributeGroup(), 0);
    EXPECT_FALSE(Panel().GetButton(1));
    // Pressing and letting go are notified as 700 plus the button, so 712 appears twice.
    // Knockout's lamp, 601, goes out between them, during the press.
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{712, 601, 712}));
    bool knockoutOff = false;
    for (const Event& event : rig.TakeEvents())
        knockoutOff = knockoutOff || (event.type == 58 && !event.value.GetBool());
    EXPECT_TRUE(knockoutOff);
}

TEST_F(ProgrammerPanelTest, ActiveFlagsFollowTheProgrammerOnTheNextTick)
{
    rig.Patch(testpersonalities::kSpot16, 1);
    // Carries out the refresh left pending since the start, so that the dirty flag seen below
    // comes from the new value.
    Panel().Tick(kTick);
    rig.TakeSent();
    rig.TakeEvents();
    Selection().SelectAll();
    Programmer().SetValueForSelection(0, CArgument::CArgumentOfCoordinate(CCoordinate(0.1f, 0.2f)));
    EXPECT_TRUE(Panel().IsDirty());
    EXPECT_FALSE(Panel().IsActive(13)) << "nothing before the tick";
    Panel().Tick(kTick);
    EXPECT_FALSE(Panel().IsDirty());
    // Attribute 0 lies in group 1, whose button is 12 + 1 = 13. Button 11, Clear, is active too,
    // because the programmer is no longer empty.
    EXPECT_TRUE(Panel().IsActive(13));
    EXPECT_TRUE(Panel().IsActive(11));
    for (int32_t button = 0; button <= 10; ++button)
        EXPECT_FALSE(Panel().IsActive(button)) << button;
    // Active flags are notified as 1000 plus the button, the group before Clear.
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{1013, 1011}));
    std::vector<Event> events = rig.TakeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].type, 68) << "ClearOn";
    EXPECT_TRUE(events[0].value.GetBool());

    Click(11);
    EXPECT_FALSE(Panel().GetButton(11)) << "Clear's lamp never changes";
    // Clear empties the programmer at once, but its active flag is dropped by the refresh on this
    // tick.
    Panel().Tick(kTick);
    EXPECT_FALSE(Panel().IsActive(11));
    events = rig.TakeEvents();
    bool clearOff = false;
    for (const Event& event : events)
        clearOff = clearOff || (event.type == 68 && !event.value.GetBool());
    EXPECT_TRUE(clearOff);
}

TEST_F(ProgrammerPanelTest, SetValueByPositionAndKnockout)
{
    rig.Patch(dashboardtest::kCmySpot, 3);
    Selection().SelectAll();
    // The request carries the attribute as its first value and the level as its second. Index 0 is
    // the position within the selection, counted from 0.
    CMacro macro = dashboardtest::Request(kType, ECommand::SetValue, 3);
    macro.SetValue2(CArgument::CArgumentOfFloat(0.7f));
    macro.SetIndex0(1);
    rig.Post(macro);
    // Only three fixtures are selected, so position 5 meets none and the request has no effect.
    // Both requests are handled in the same tick.
    macro.SetIndex0(5);
    rig.Post(macro);
    rig.Tick();
    EXPECT_EQ(Programmer().GetCount(), 1u) << "only the second selected fixture";
    EXPECT_EQ(Programmer().GetStream(0)->GetFixture(), Selection().GetFixture(1));

    // A position of -1 addresses the whole selection, so all three fixtures end up in the
    // programmer.
    macro.SetIndex0(-1);
    rig.Post(macro);
    rig.Tick();
    EXPECT_EQ(Programmer().GetCount(), 3u);

    Click(1);
    // The unchanged request now removes the attribute from all three fixtures. Knockout is used up
    // by it and goes dark.
    rig.Post(macro);
    rig.Tick();
    EXPECT_TRUE(Programmer().IsEmpty()) << "Knockout lit knocks the attribute out";
    EXPECT_FALSE(Panel().GetButton(1));
}

TEST_F(ProgrammerPanelTest, AnActionlistPressingFromInsideAnEventSeesTheStoredState)
{
    // Knockout's press presses Blind; BlindOn presses Knockout again, which
    // is held already: the calls end.
    int depth = 0;
    // Runs inside the trigger call, in the middle of the panel's own SetPressed. The panel must
    // have stored its state before it triggers, or the nested calls would see the old one.
    rig.onEvent = [&](const Event& event) {
        ++depth;
        if (event.type == 38 && event.value.GetBool()) {
            EXPECT_TRUE(Panel().IsPressed(1));
            Panel().SetPressed(9, true);
        } else if (event.type == 66 && event.value.GetBool()) {
            EXPECT_TRUE(Panel().GetButton(9));
            Panel().SetPressed(1, true);
        }
        // The counter is never lowered, so it counts all events of the chain and shows when the
        // presses keep calling each other.
        EXPECT_LT(depth, 50);
    };
    Panel().SetPressed(1, true);
    // The callback refers to the local counter by reference, while the rig lives until the fixture
    // is destroyed. It has to go before the counter does.
    rig.onEvent = nullptr;
    EXPECT_TRUE(Panel().GetButton(1));
    EXPECT_TRUE(Panel().GetButton(9));
    EXPECT_TRUE(Programmer().IsBlind());
}

TEST_F(ProgrammerPanelTest, RequestsThroughTheInbox)
{
    rig.Post(dashboardtest::Press(kType, 9, true));
    rig.Post(dashboardtest::Request(kType, 488, 9));
    rig.Post(dashboardtest::Request(kType, 489, 9));
    rig.Post(dashboardtest::Request(kType, 185, 11));
    rig.Post(dashboardtest::Request(kType, 387, 2));
    rig.Post(dashboardtest::Request(kType, 386, 0));
    // One tick works through all six requests in the order posted, so the questions about button 9
    // are answered with its press already done.
    rig.Tick();
    const std::vector<CMacro> sent = rig.TakeSent();
    EXPECT_TRUE(DashboardRig::With(sent, kType, 488)[0].GetValue2().GetBool());
    EXPECT_TRUE(DashboardRig::With(sent, kType, 489)[0].GetValue2().GetBool());
    EXPECT_FALSE(DashboardRig::With(sent, kType, 185)[0].GetValue2().GetBool());
    // Request 387 changes the group, and the panel announces that as 386. The question 386 is
    // answered with the same command, so the reply is the second entry.
    const auto groups = DashboardRig::With(sent, kType, 386);
    ASSERT_EQ(groups.size(), 2u) << "the change and the reply";
    EXPECT_EQ(groups[1].GetValue().GetUnsigned(), 2u);
    EXPECT_TRUE(Programmer().IsBlind());
}

} // namespace
