// The main screen's controls over the program's dashboards on the real
// engine thread: the programmer buttons and keypad keys report presses and
// releases in pairs and show what the dashboards report back; the master
// strip sets and follows the grand master; the edit strip's lamps follow the
// undo history; the main area types into the command line.
#include "../MainScreenEngine.h"

#include "engine/EnginePart.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaFader.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaMaster.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/midsection/AreaProgrammerKeypad.h"
#include "gui/windows/patch/ViewPatch.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardCommand.h"
#include "proxy/dashboards/PrxDashboardMaster.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace mainscreen_test;

namespace {

// Stands in a dashboard's engine slot and writes down every press (490)
// it is sent, "9+" for a press of element 9 and "9-" for its release, and
// every hold (Set), "4 held" and "4 let go".
class CPressRecorder : public CEnginePart
{
public:
    CPressRecorder(CEnginePart* parent, int32_t objectType) : CEnginePart(parent, objectType) {}
    void OnMacro(const CMacro& macro) override
    {
        const bool down = macro.GetValue2().GetBool();
        const std::string element = std::to_string(macro.GetValue().GetUnsigned());
        std::lock_guard<std::mutex> lock(m_lock);
        if (macro.GetCommand() == 490)
            m_log.push_back(element + (down ? "+" : "-"));
        else if (macro.GetCommand() == ECommand::Set)
            m_log.push_back(element + (down ? " held" : " let go"));
    }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_log;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_log;
};

// The engine with recorders in the programmer and command dashboards' slots.
struct RecordingDashboards
{
    RecordingDashboards()
        : rig([this](EPartSlot slot, CEngine& owner) {
              CPartSlot part;
              CPressRecorder** into = slot == EPartSlot::DashboardProgrammer ? &programmer
                                      : slot == EPartSlot::DashboardCommand  ? &command
                                                                             : nullptr;
              if (!into)
                  return part;
              *into = new CPressRecorder(&owner, slot == EPartSlot::DashboardProgrammer ? EObjectType::DashboardProgrammer
                                                                                        : EObjectType::DashboardCommand);
              part.object = *into;
              part.part = *into;
              part.destroy = [into] {
                  delete *into;
                  *into = nullptr;
              };
              return part;
          })
    {
    }
    CPressRecorder* programmer = nullptr;
    CPressRecorder* command = nullptr;
    MainScreenEngine rig;
};

class MainScreenControlsTest : public ::testing::Test
{
protected:
    static CPoint Centre(const CArea2& area, const CArea2& root)
    {
        CPoint point = area.GetRect().GetCentre();
        for (const CArea2* up = area.GetParent(); up && up != &root; up = up->GetParent())
            point = CPoint(point.GetX() + up->GetX(), point.GetY() + up->GetY());
        return point;
    }
    void Click(CArea2& root, const CArea2& target)
    {
        const CPoint at = Centre(target, root);
        bool pressed = false;
        root.PointerDown(0, at, 1, pressed);
        bool released = false;
        root.PointerUp(0, at, released);
    }
    void Type(CArea2& root, int key)
    {
        bool down = false;
        root.KeyDown(key, down);
        bool up = false;
        root.KeyUp(key, up);
    }

    widget_test::InstalledResources resources;
    MainScreenEngine rig;
};

TEST_F(MainScreenControlsTest, ButtonsAndKeysSendPressAndReleaseInPairs)
{
    RecordingDashboards engine;
    MainScreenEngine& r = engine.rig;
    CAreaMain main(nullptr, 1920, 1080, &r.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaProgrammerButtons& block = *main.GetMidSection()->GetProgrammerButtons();
    CAreaProgrammerKeypad* keypad = main.GetMidSection()->GetKeypad();
    ASSERT_NE(keypad, nullptr);
    const auto settled = [&](CPressRecorder* recorder, std::size_t count) {
        return r.FramesUntil([&] { return recorder && recorder->Log().size() >= count; });
    };

    // A click on Blind; Shift and Delete from the keyboard, down and up:
    // Delete presses Knockout, Shift holds the desk's Shift while it is down.
    Click(main, *block.GetButton(9));
    for (int key : {SDLK_LSHIFT, SDLK_DELETE}) {
        bool down = false;
        main.KeyDown(key, down);
        bool up = false;
        main.KeyUp(key, up);
        EXPECT_TRUE(down && up) << key;
    }
    ASSERT_TRUE(settled(engine.programmer, 6));
    EXPECT_EQ(engine.programmer->Log(), (std::vector<std::string>{"9+", "9-", "4 held", "4 let go", "1+", "1-"}));

    // A keypad key clicked: press, then release.
    Click(main, *keypad->GetKey(7));
    ASSERT_TRUE(settled(engine.command, 2));
    EXPECT_EQ(engine.command->Log(), (std::vector<std::string>{"7+", "7-"}));
    engine.command->Clear();

    // A digit from the keyboard goes as press and release on the key press;
    // the key only looks held while the real key is.
    bool handled = false;
    main.KeyDown('1', handled);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(settled(engine.command, 2));
    EXPECT_EQ(engine.command->Log(), (std::vector<std::string>{"1+", "1-"}));
    EXPECT_TRUE(keypad->GetKey(1)->IsPressed());
    bool released = false;
    main.KeyUp('1', released);
    EXPECT_TRUE(released);
    EXPECT_FALSE(keypad->GetKey(1)->IsPressed());
    r.RunFrames(5);
    EXPECT_EQ(engine.command->Log().size(), 2u);
}

// The keyboard's Shift holds the desk's Shift only while it is down: a
// character typed with Shift ("@" is Shift+2) and a Shift-click that takes
// a range in a list leave the desk's Shift as it was, so the next Go still
// goes forward.
TEST_F(MainScreenControlsTest, TheKeyboardsShiftNeverLatchesTheDesksShift)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CPrxDashboardProgrammer& dashboard = *rig.hub.GetDashboardProgrammer();
    CPrxCommandLine& line = *rig.hub.GetCommandLine();
    line.Enter();
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> "; }));
    bool shift = false;
    CAreaServices::SetModifierQuery([&] { return shift; }, nullptr);
    const auto shiftKey = [&](bool down) {
        shift = down;
        bool handled = false;
        if (down)
            main.KeyDown(SDLK_LSHIFT, handled);
        else
            main.KeyUp(SDLK_LSHIFT, handled);
        EXPECT_TRUE(handled);
    };

    // Typed.
    shiftKey(true);
    EXPECT_TRUE(rig.FramesUntil([&] { return dashboard.GetButton(4); })) << "lit while the key is down";
    Type(main, '@');
    shiftKey(false);
    EXPECT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> @" && !dashboard.GetButton(4); }))
        << line.GetLine(0);
    rig.RunFrames(5);
    EXPECT_FALSE(dashboard.GetButton(4)) << "a character typed with Shift leaves the desk's Shift off";

    // Clicked: the patch list, a plain click on the first row, a Shift-click
    // on the fourth.
    ASSERT_TRUE(rig.Patch(4));
    CArea2 root(nullptr, false, 1280, 600);
    auto* view = new CViewPatch(&root, &rig.hub);
    root.AddChild(view);
    view->SetRect(CRect(0, 0, 1280, 600));
    root.SetVisible(true);
    auto* table = view->GetTable();
    ASSERT_TRUE(rig.FramesUntil([&] { return view->GetWatchSet().GetCount() >= 4; }, [&] { root.Tick(0.04); }));
    const auto clickRow = [&](int row) {
        const CPoint at(20, table->GetHeaderHeight() + row * table->GetRowHeight() + 5);
        bool handled = false;
        table->OnPointerDown(at, 1, handled);
        table->OnPointerUp(at, handled);
    };
    CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
    clickRow(0);
    ASSERT_TRUE(rig.FramesUntil([&] { return selection.GetCount() == 1; }));
    shiftKey(true);
    clickRow(3);
    shiftKey(false);
    EXPECT_TRUE(rig.FramesUntil([&] { return selection.GetCount() == 4 && !dashboard.GetButton(4); }))
        << selection.GetCount() << " selected";
    rig.RunFrames(5);
    EXPECT_FALSE(dashboard.GetButton(4)) << "a Shift-click leaves the desk's Shift off";
    EXPECT_EQ(selection.GetCount(), 4u) << "the range from the first row to the fourth";
    CAreaServices::SetModifierQuery(nullptr, nullptr);
}

TEST_F(MainScreenControlsTest, ProgrammerButtonsShowTheDashboard)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaProgrammerButtons& block = *main.GetMidSection()->GetProgrammerButtons();
    CPrxDashboardProgrammer& dashboard = *rig.hub.GetDashboardProgrammer();

    // Blind clicked: its lamp lights, and it is not left looking held.
    Click(main, *block.GetButton(9));
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.GetButton(9); }));
    ASSERT_TRUE(rig.FramesUntil([&] { return block.GetButton(9)->GetLedColour() == CAreaButtonLed::kLedOn; }));
    EXPECT_FALSE(block.GetButton(9)->IsPressed());

    // Reports of button 12 (a page button) change no button here.
    std::vector<CColourRgba> leds;
    std::vector<bool> pressed;
    for (int i = 0; i < CAreaProgrammerButtons::kButtonCount; ++i) {
        leds.push_back(block.GetButton(i)->GetLedColour());
        pressed.push_back(block.GetButton(i)->IsPressed());
    }
    block.OnNotify(&dashboard, 612);
    block.OnNotify(&dashboard, 712);
    // A language change captions again and keeps lamps and looks.
    block.OnNotify(rig.hub.GetOptions(), 120);
    for (int i = 0; i < CAreaProgrammerButtons::kButtonCount; ++i) {
        EXPECT_EQ(block.GetButton(i)->GetLedColour(), leds[std::size_t(i)]) << i;
        EXPECT_EQ(block.GetButton(i)->IsPressed(), pressed[std::size_t(i)]) << i;
    }
    EXPECT_EQ(block.GetButton(9)->GetText(), "Blind");
}

TEST_F(MainScreenControlsTest, KeypadKeysAndTheKeyboardTypeThroughTheCommandDashboard)
{
    CAreaMain main(nullptr, 1920, 1080, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaProgrammerKeypad* keypad = main.GetMidSection()->GetKeypad();
    ASSERT_NE(keypad, nullptr);
    CPrxCommandLine& line = *rig.hub.GetCommandLine();
    line.Enter();
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> "; }));

    // A key clicked on screen types on its release.
    Click(main, *keypad->GetKey(7));
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> 7"; })) << line.GetLine(0);

    // A "1" still held while the blank goes down is typed before it.
    bool down1 = false;
    main.KeyDown('1', down1);
    bool downSpace = false;
    main.KeyDown(' ', downSpace);
    EXPECT_TRUE(down1 && downSpace);
    bool upSpace = false;
    main.KeyUp(' ', upSpace);
    bool up1 = false;
    main.KeyUp('1', up1);
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> 71 "; })) << line.GetLine(0);

    // Operators map onto keys; Return executes.
    for (int key : {'/', '2', '*', '5', '0'})
        Type(main, key);
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> 71 THRU2@50"; })) << line.GetLine(0);
    EXPECT_EQ(CAreaProgrammerKeypad::KeyOfKeyboard('+'), CAreaProgrammerKeypad::kPlus);
    EXPECT_EQ(CAreaProgrammerKeypad::KeyOfKeyboard('-'), CAreaProgrammerKeypad::kMinus);
    EXPECT_EQ(CAreaProgrammerKeypad::KeyOfKeyboard('.'), CAreaProgrammerKeypad::kPoint);
    EXPECT_EQ(CAreaProgrammerKeypad::KeyOfKeyboard('a'), -1);
    Type(main, 13);
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(1) == "> 71 THRU2@50" && line.GetLine(0) == "> "; }))
        << line.GetLine(1) << " | " << line.GetLine(0);
}

TEST_F(MainScreenControlsTest, TheMainAreaTypesLettersAndLeavesBackspaceAndEnterToOthers)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CPrxCommandLine& line = *rig.hub.GetCommandLine();
    line.Enter();
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> "; }));
    // Narrow layout: no keypad, digits are typed by the main area too.
    ASSERT_EQ(main.GetMidSection()->GetKeypad(), nullptr);
    for (int key : {'a', '1', ' ', '@', 'x'}) {
        bool handled = false;
        main.KeyDown(key, handled);
        EXPECT_TRUE(handled) << char(key);
    }
    bool handled = false;
    main.KeyDown(8, handled);
    EXPECT_FALSE(handled);
    main.KeyDown('#', handled);
    EXPECT_FALSE(handled);
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(0) == "> a1 @"; })) << line.GetLine(0);
    main.KeyDown(13, handled);
    EXPECT_FALSE(handled);
    ASSERT_TRUE(rig.FramesUntil([&] { return line.GetLine(1) == "> a1 @"; }));
}

TEST_F(MainScreenControlsTest, TheMasterStripSetsAndFollowsTheGrandMaster)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaMaster& strip = *main.GetMaster();
    CPrxDashboardMaster& master = *rig.hub.GetDashboardMaster();
    CAreaFader& fader = *strip.GetFader();

    fader.SetLevel(0.5f);
    rig.RunFrames(5);
    EXPECT_EQ(master.GetLevel(0), 1.0f) << "a level set from code sends nothing";
    // A wheel turn moves the fader as the operator would, and the level follows.
    bool handled = false;
    const CPoint on = Centre(fader, main);
    main.Wheel(0, on, -3, handled);
    ASSERT_TRUE(rig.FramesUntil([&] { return master.GetLevel(0) < 1.0f; }));
    EXPECT_FLOAT_EQ(master.GetLevel(0), fader.GetLevel());

    // Blackout from the strip: the lamp lights; a second click puts it out.
    Click(main, *strip.GetBlackoutButton());
    ASSERT_TRUE(rig.FramesUntil([&] { return master.IsOn(); }));
    ASSERT_TRUE(rig.FramesUntil([&] { return strip.GetBlackoutButton()->GetLedColour() == CAreaButtonLed::kLedOn; }));
    Click(main, *strip.GetBlackoutButton());
    ASSERT_TRUE(rig.FramesUntil([&] { return !master.IsOn(); }));
    EXPECT_EQ(strip.GetBlackoutButton()->GetLedColour(), CAreaButtonLed::kLedOff);

    // A level from the dashboard moves the fader without sending anything back.
    master.SetLevel(0, 0.25f);
    ASSERT_TRUE(rig.FramesUntil([&] { return fader.GetDisplayedLevel() == 0.25f; }));
    rig.RunFrames(5);
    EXPECT_FLOAT_EQ(master.GetLevel(0), 0.25f);
}

TEST_F(MainScreenControlsTest, TheEditStripsLampsFollowTheHistoryAndItsButtonsPostCommands)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaClipboard& strip = *main.GetEditStrip();
    std::vector<int> posted;
    CAreaServices::SetCommandPoster([&](int code) { posted.push_back(code); });
    const auto lit = [&](CAreaClipboard::EButton button) {
        return strip.GetButton(button)->GetLedColour() == CAreaButtonLed::kLedOn;
    };
    EXPECT_FALSE(lit(CAreaClipboard::kPaste));
    EXPECT_FALSE(lit(CAreaClipboard::kUndo));
    EXPECT_FALSE(lit(CAreaClipboard::kRedo));

    ASSERT_TRUE(rig.Patch(1));
    CPrxFixture* fixture = rig.hub.GetFixtureManager()->GetFixture(0, false);
    const std::string before = fixture->GetLabel();
    rig.hub.ClearHistory();
    fixture->SetLabel("Front wash");
    ASSERT_TRUE(rig.FramesUntil([&] { return fixture->GetLabel() == "Front wash"; }));
    EXPECT_TRUE(lit(CAreaClipboard::kUndo));
    EXPECT_FALSE(lit(CAreaClipboard::kRedo));

    Click(main, *strip.GetButton(CAreaClipboard::kUndo));
    ASSERT_TRUE(rig.FramesUntil([&] { return fixture->GetLabel() == before; }));
    EXPECT_FALSE(lit(CAreaClipboard::kUndo));
    EXPECT_TRUE(lit(CAreaClipboard::kRedo));
    // Redo as the shortcut's command through the tree.
    bool handled = false;
    CArea2::DispatchCommand(&main, 9, handled);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(rig.FramesUntil([&] { return fixture->GetLabel() == "Front wash"; }));
    EXPECT_TRUE(lit(CAreaClipboard::kUndo));

    for (CAreaClipboard::EButton button : {CAreaClipboard::kCut, CAreaClipboard::kCopy, CAreaClipboard::kPaste})
        Click(main, *strip.GetButton(button));
    EXPECT_EQ(posted, (std::vector<int>{4, 5, 6}));
    CAreaServices::SetCommandPoster(nullptr);
}

} // namespace
