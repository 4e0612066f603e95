// The display area over the program's display dashboard on the real engine
// thread: F-keys and tab presses reach the dashboard and the display area
// follows its pages, lamps and captions; the power, progress, recording and
// rename dialogs come and go without leaving a pointer behind.
#include "../MainScreenEngine.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/files/BaseFileManager.h"
#include "gui/dialogs/DialogPower.h"
#include "gui/dialogs/DialogProgress.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaProgressBar.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/display/DisplayLinks.h"
#include "gui/windows/operator/WindowGrid.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/windows/main/AreaMain.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

#include <set>
#include <string>

using namespace mainscreen_test;

namespace {

CPoint Plus(const CPoint& a, const CPoint& b)
{
    return CPoint(a.GetX() + b.GetX(), a.GetY() + b.GetY());
}

class AreaDisplayTest : public ::testing::Test
{
protected:
    AreaDisplayTest() : dashboard(*rig.hub.GetDashboardDisplay()) {}

    // Presses and lets go of a key as the event pump hands it to the tree.
    void Key(CArea2& root, int key)
    {
        bool down = false;
        root.KeyDown(key, down);
        bool up = false;
        root.KeyUp(key, up);
        EXPECT_TRUE(down && up) << "key " << key;
    }

    widget_test::InstalledResources resources;
    MainScreenEngine rig;
    CPrxDashboardDisplay& dashboard;
};

TEST_F(AreaDisplayTest, FunctionKeysChooseTabsAndTheAreaFollowsTheDashboardsPages)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaDisplay& display = *main.GetDisplay();
    // The dashboard starts on the Status tab with its three sub-pages.
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.GetPage() == 0 && dashboard.IsLit(4); }));
    EXPECT_EQ(display.GetShownPage(), 0);

    const struct
    {
        int key;
        int page;
        int litTab;
    } steps[] = {{SDLK_F11, 23, 10}, {SDLK_F1, 22, 10}, {SDLK_F12, 25, 11}, {SDLK_F5, 0, 4}};
    for (const auto& step : steps) {
        Key(main, step.key);
        ASSERT_TRUE(rig.FramesUntil([&] { return display.GetShownPage() == step.page; }))
            << "key " << step.key - SDLK_F1 + 1 << " shows " << display.GetShownPage();
        for (int tab = 4; tab < 12; ++tab)
            EXPECT_EQ(display.GetTab(tab)->GetLedColour() == CAreaButtonLed::kLedOn, tab == step.litTab)
                << "tab " << tab;
    }
    // Back on Status: the user tabs carry its sub-pages, the fourth is off.
    EXPECT_EQ(display.GetTab(0)->GetText(), "Groups");
    EXPECT_EQ(display.GetTab(1)->GetText(), "Fixtures");
    EXPECT_EQ(display.GetTab(2)->GetText(), "Palettes");
    EXPECT_EQ(display.GetTab(3)->GetText(), "");
    EXPECT_FALSE(display.GetTab(3)->IsEnabled());
    EXPECT_TRUE(display.GetTab(0)->IsEnabled());

    // A tab clicked on screen goes the same way: Patch.
    CAreaButtonLed* patch = display.GetTab(10);
    const CPoint at = Plus(patch->GetRect().GetCentre(), display.GetPosition());
    bool pressed = false;
    main.PointerDown(0, at, 1, pressed);
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.IsPressed(10); }));
    EXPECT_TRUE(patch->IsPressed());
    bool released = false;
    main.PointerUp(0, at, released);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetShownPage() == 22 && !dashboard.IsPressed(10); }));
}

TEST_F(AreaDisplayTest, PagesWithoutAWindowAndAHiddenAreaShowNothing)
{
    CAreaDisplay display(nullptr, &rig.hub);
    display.SetVisible(true);
    display.SetRect(CRect(0, 0, 1160, 480));
    // Every page has its place; the table names each page 0..32 but 5 once.
    std::set<int> pages;
    for (const auto& place : display.GetWindows())
        pages.insert(place.page);
    EXPECT_EQ(pages.size(), 32u);
    EXPECT_EQ(pages.count(5), 0u);
    EXPECT_EQ(*pages.rbegin(), 32);

    dashboard.PushPage(5);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetShownPage() == 5; }));
    for (const auto& place : display.GetWindows()) {
        if (place.window) {
            EXPECT_FALSE(place.window->IsVisible()) << place.name;
        }
    }

    display.SetVisible(false);
    display.OnNotify(&dashboard, CPrxDashboardDisplay::kNotifyPage);
    EXPECT_EQ(display.GetShownPage(), CAreaDisplay::kNoPage);
    display.SetVisible(true);
    display.OnNotify(&dashboard, CPrxDashboardDisplay::kNotifyPage);
    EXPECT_EQ(display.GetShownPage(), 5);
}

TEST_F(AreaDisplayTest, OnlyThisDesksPowerButtonOpensThePowerDialog)
{
    CAreaMain main(nullptr, 1128, 800, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();
    CAreaDisplay& display = *main.GetDisplay();
    // A display area of 1008 x 508, as in the worked example.
    display.SetRect(CRect(60, 0, 1008, 508));
    CAreaButtonLed* power = main.GetEditStrip()->GetButton(CAreaClipboard::kPower);

    // Pressed from elsewhere (a remote panel): the button shows it, nothing opens.
    dashboard.SetPressed(CAreaDisplay::kPowerTab, true);
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.IsPressed(CAreaDisplay::kPowerTab); }));
    rig.RunFrames(5);
    EXPECT_TRUE(power->IsPressed());
    EXPECT_EQ(display.GetPowerDialog(), nullptr);
    dashboard.SetPressed(CAreaDisplay::kPowerTab, false);
    ASSERT_TRUE(rig.FramesUntil([&] { return !dashboard.IsPressed(CAreaDisplay::kPowerTab); }));
    EXPECT_FALSE(power->IsPressed());

    // Held here: the dialog stands in the middle, released it goes.
    const CPoint at = Plus(power->GetRect().GetCentre(), main.GetEditStrip()->GetPosition());
    bool pressed = false;
    main.PointerDown(0, at, 1, pressed);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPowerDialog() != nullptr; }));
    EXPECT_EQ(display.GetPowerDialog()->GetRect(), CRect(204, 104, 600, 300));
    bool released = false;
    main.PointerUp(0, at, released);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPowerDialog() == nullptr; }));
    EXPECT_EQ(display.GetPowerDialog(), nullptr);
}

TEST_F(AreaDisplayTest, TheLoadProgressComesAndGoesWithoutCancel)
{
    CAreaDisplay display(nullptr, &rig.hub);
    display.SetVisible(true);
    display.SetRect(CRect(0, 0, 800, 400));
    const auto progress = [&](float value) {
        CMacro macro(EObjectType::FileManager, CBaseFileManager::kProgressCommand);
        macro.SetValue(CArgument::CArgumentOfFloat(value));
        rig.hub.Receive(proxytest::BatchOf({macro}));
    };
    progress(0.0f);
    CDialogProgress* dialog = display.GetProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetRect(), CRect(200, 100, 400, 200));
    EXPECT_EQ(dialog->GetCancelButton(), nullptr);
    progress(0.5f);
    EXPECT_EQ(display.GetProgressDialog(), dialog);
    EXPECT_FLOAT_EQ(dialog->GetProgressBar()->GetValue(), 0.5f);
    // Escape does nothing to a dialog without Cancel.
    bool handled = false;
    display.KeyDown(SDLK_ESCAPE, handled);
    EXPECT_EQ(display.GetProgressDialog(), dialog);
    progress(-1.0f);
    EXPECT_EQ(display.GetProgressDialog(), nullptr);
}

// A recorder and rename requests made for the test, with dialogs that count
// how many are alive.
class CTestLinks : public CDisplayLinks, public CSubject
{
public:
    class CCountedDialog : public CArea2
    {
    public:
        CCountedDialog(CArea2* parent, int& alive) : CArea2(parent, false, 300, 200), m_alive(alive) { ++m_alive; }
        ~CCountedDialog() override { --m_alive; }

    private:
        int& m_alive;
    };

    CSubject* GetRecorder() const override { return const_cast<CTestLinks*>(this); }
    std::int32_t GetRecorderIndex() const override { return index; }
    CArea2* MakeRecordingDialog(CArea2* parent) override { return new CCountedDialog(parent, alive); }
    CArea2* MakeRenameDialog(CArea2* parent, const std::string& target, std::int32_t, std::int32_t) override
    {
        requests.push_back(target);
        return new CCountedDialog(parent, alive);
    }
    void SetIndex(std::int32_t value)
    {
        index = value;
        Notify(0);
    }

    std::int32_t index = -1;
    int alive = 0;
    std::vector<std::string> requests;
};

TEST_F(AreaDisplayTest, RecordingAndRenameDialogsNeverOutliveTheirPointers)
{
    CTestLinks links;
    CAreaDisplay::SetLinks(&links);
    {
        CAreaDisplay display(nullptr, &rig.hub);
        display.SetVisible(true);
        display.SetRect(CRect(0, 0, 900, 450));
        const auto rename = [&](const std::string& target) {
            CMacro text(EObjectType::DashboardDisplay, 497);
            text.SetIndex0(1);
            text.SetIndex1(2);
            text.SetValue(CArgument::CArgumentOfString(target));
            rig.hub.Receive(proxytest::BatchOf({text}));
        };

        // Recording: a rename request meanwhile is ignored.
        links.SetIndex(0);
        ASSERT_NE(display.GetRecordingDialog(), nullptr);
        EXPECT_EQ(display.GetModalChild(), display.GetRecordingDialog());
        EXPECT_EQ(display.GetRecordingDialog()->GetWidth(), 300);
        rename("playback");
        EXPECT_TRUE(links.requests.empty());
        EXPECT_EQ(display.GetRenameDialog(), nullptr);
        links.SetIndex(-1);
        EXPECT_EQ(display.GetRecordingDialog(), nullptr);
        EXPECT_EQ(links.alive, 0);

        // A rename dialog, then the recorder starts: the rename dialog is
        // closed by the recording dialog and forgotten.
        rename("bank");
        ASSERT_NE(display.GetRenameDialog(), nullptr);
        EXPECT_EQ(links.requests, std::vector<std::string>{"bank"});
        links.SetIndex(3);
        EXPECT_EQ(display.GetRenameDialog(), nullptr);
        EXPECT_EQ(links.alive, 1);
        links.SetIndex(-1);
        EXPECT_EQ(links.alive, 0);

        // A rename dialog that closes itself is forgotten at the next tick.
        rename("playback");
        ASSERT_NE(display.GetRenameDialog(), nullptr);
        display.GetRenameDialog()->SetDialogResult(2);
        display.Tick(0.04);
        EXPECT_EQ(display.GetRenameDialog(), nullptr);
        EXPECT_EQ(links.alive, 0);
        // Other texts open nothing.
        rename("group");
        EXPECT_EQ(display.GetRenameDialog(), nullptr);
        links.SetIndex(0);
    }
    // The display area took its recording dialog with it.
    EXPECT_EQ(links.alive, 0);
    CAreaDisplay::SetLinks(nullptr);
}

} // namespace

namespace {

// The grid windows of the display area's own places have their blocks and
// page buttons, as those of the operator view have; each stands on its page.
TEST_F(AreaDisplayTest, TheGridWindowsOfTheDisplayAreaHaveTheirBlocks)
{
    CAreaDisplay display(nullptr, &rig.hub);
    display.SetRect(CRect(0, 0, 1160, 480));
    std::map<std::string, int> pages;
    for (const auto& place : display.GetWindows()) {
        if (!place.window)
            continue;
        pages[place.name] = place.page;
        if (auto* grid = dynamic_cast<CWindowGrid*>(place.window)) {
            EXPECT_EQ(grid->GetBlocks().size(), 64u) << place.name;
            EXPECT_FALSE(grid->GetPageButtons().empty()) << place.name;
        }
    }
    EXPECT_EQ(pages["CViewOperator"], 0);
    EXPECT_EQ(pages["CWindowGroupManager"], 1);
    EXPECT_EQ(pages["CWindowGroup"], 2);
    EXPECT_EQ(pages["CViewFixture"], 13);
    EXPECT_EQ(pages["CWindowPaletteManager"], 3);
    EXPECT_EQ(pages["CWindowPalette"], 4);
}

} // namespace

namespace {

CQuorvixImage RenderAlone(CArea2& area)
{
    CQuorvixImage image(std::uint32_t(area.GetWidth()), std::uint32_t(area.GetHeight()));
    CTextureAdapter view(image);
    area.Render(view, CPoint(-area.GetX(), -area.GetY()), true);
    return image;
}

// The logo has room only beside the tabs of a wide display. Showing the
// screen makes every child visible again, and a logo that kept its size at
// the top-left corner then covered the first tabs: each tab must reach the
// screen exactly as it draws alone, whatever the width and however often
// the screen is shown.
TEST_F(AreaDisplayTest, NothingCoversTheTabsWhenTheScreenIsShown)
{
    for (const std::int32_t width : {1160, 1240, 1400, 1700}) {
        CAreaDisplay display(nullptr, &rig.hub);
        display.SetRect(CRect(0, 0, width, 480));
        display.SetVisible(false);
        display.SetVisible(true);
        display.SetVisible(true);
        const CQuorvixImage screen = RenderAlone(display);
        for (int tab = 0; tab < CAreaDisplay::kTabCount; ++tab) {
            CAreaButtonLed& button = *display.GetTab(tab);
            const CQuorvixImage alone = RenderAlone(button);
            CQuorvixImage onScreen(alone.GetWidth(), alone.GetHeight());
            screen.CopyRegionInto(onScreen, button.GetPosition());
            EXPECT_TRUE(onScreen.Equals(alone)) << "width " << width << ", tab " << tab;
        }
    }
}

} // namespace
