// The main screen's geometry against the worked examples: the main area at
// the desk sizes, the display area's tab row, the mid section's three
// layouts, the master strip and the programmer buttons' columns. No proxies:
// the areas are built over no hub.
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaFader.h"
#include "gui/widgets/AreaImage.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/cleaner/AreaCleanerStagorinPro.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/main/AreaMaster.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/midsection/AreaCommandLine.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/midsection/AreaProgrammerKeypad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks fixed pixel geometry on areas built with null hubs, so each position comes from sizes
// alone. A test sets a rectangle or calls Refresh and then reads the children's rectangles back.
// Several tests resize one area again and again, so their steps must stay in order: a later check
// may depend on what the size before it left behind.
class MainScreenLayoutTest : public ::testing::Test
{
protected:
    // Lives as long as the fixture, so it is there before a test builds its first area and
    // outlasts those areas, which are locals of the test body.
    widget_test::InstalledResources resources;
};

TEST_F(MainScreenLayoutTest, TheMainAreaSharesTheWindowAsTheExamplesDo)
{
    // At 1024 x 768 the two strips take 60 each, leaving the display 904 wide, and its height is
    // 0.6 of 768 cut down to 460. The strips start at y = 60 and end with the display, so they are
    // 400 high. The band below is 768 - 460 - 2 = 306 high.
    const struct
    {
        int width, height;
        CRect display, master, edit, bank, mid, programmer;
    } cases[] = {
        {1024, 768, CRect(60, 0, 904, 460), CRect(0, 60, 60, 400), CRect(964, 60, 60, 400), CRect(2, 460, 430, 306),
         CRect(432, 460, 252, 306), CRect(686, 460, 336, 306)},
        {1280, 800, CRect(60, 0, 1160, 480), CRect(0, 60, 60, 420), CRect(1220, 60, 60, 420), CRect(2, 480, 422, 318),
         CRect(428, 480, 422, 318), CRect(854, 480, 422, 318)},
        {1920, 1080, CRect(60, 0, 1800, 756), CRect(0, 60, 60, 696), CRect(1860, 60, 60, 696),
         CRect(56, 756, 600, 322), CRect(660, 756, 600, 322), CRect(1264, 756, 600, 322)},
        // Between the examples: 0.65 above 1500 x 800, 0.55 at 700 high or less.
        {1600, 900, CRect(60, 0, 1480, 585), CRect(0, 60, 60, 525), CRect(1540, 60, 60, 525), CRect(56, 585, 493, 313),
         CRect(553, 585, 493, 313), CRect(1050, 585, 493, 313)},
        {1280, 700, CRect(60, 0, 1160, 385), CRect(0, 60, 60, 325), CRect(1220, 60, 60, 325), CRect(2, 385, 422, 313),
         CRect(428, 385, 422, 313), CRect(854, 385, 422, 313)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Built anew for each size, so no layout carries over from the case before.
        CAreaMain main(nullptr, c.width, c.height, nullptr);
        main.Refresh(false);
        EXPECT_EQ(main.GetDisplay()->GetRect(), c.display);
        EXPECT_EQ(main.GetMaster()->GetRect(), c.master);
        EXPECT_EQ(main.GetEditStrip()->GetRect(), c.edit);
        // The static calculation is checked here and the placed strip against the same rectangle
        // further down, so the two cannot drift apart unnoticed.
        EXPECT_EQ(CAreaMain::BottomBand(c.width, c.height).bankFaders, c.bank);
        EXPECT_EQ(main.GetMidSection()->GetRect(), c.mid);
        EXPECT_EQ(main.GetProgrammer()->GetRect(), c.programmer);
        // Nothing of the band leaves the window.
        EXPECT_LE(main.GetProgrammer()->GetRect().GetRight(), c.width);
        // The fader strip stands in the band's left place on every layout.
        ASSERT_NE(main.GetBankFader(), nullptr);
        EXPECT_EQ(main.GetBankFader()->GetRect(), c.bank);
        EXPECT_FALSE(main.GetCleaner()->IsVisible());
        // The hidden cleaner must stay the first child; adding another area before it breaks this.
        EXPECT_EQ(main.GetChild(0), static_cast<CArea2*>(main.GetCleaner()));
    }
}

TEST_F(MainScreenLayoutTest, TheTabRowAndTheWindowsFollowTheDisplayWidth)
{
    // One display is resized through all the cases, and the last one relies on the positions left
    // by the one before.
    CAreaDisplay display(nullptr, nullptr);
    display.SetVisible(true);

    // Under 1300: fourteen slots of 90 from x = 10, the fifth and tenth empty.
    display.SetRect(CRect(0, 0, 1280, 480));
    // Slots 4 and 9 are skipped. Tab 4 therefore stands in slot 5 at x = 10 + 450 = 460, and the
    // last tab ends at 1270, inside the 1280.
    const int slots[12] = {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13};
    for (int tab = 0; tab < 12; ++tab)
        EXPECT_EQ(display.GetTab(tab)->GetRect(), CRect(10 + 90 * slots[tab], 4, 90, 43)) << "tab " << tab;
    EXPECT_FALSE(display.GetLogo()->IsVisible());
    // The windows start 57 down and stop 10 short of the bottom: 480 - 57 - 10 = 413. The same sum
    // gives 689 for the height of 756 below.
    EXPECT_EQ(display.GetWindowRect(), CRect(0, 57, 1280, 413));

    // 1300 to 1599: 80 wide from x = 200, 551 and 900; the logo in the rest.
    display.SetRect(CRect(0, 0, 1400, 500));
    // Three groups of four tabs. The first ends at 200 + 4 * 80 = 520, and the last at 900 + 320 =
    // 1220, which is where the room for the logo begins.
    const int starts[12] = {200, 280, 360, 440, 551, 631, 711, 791, 900, 980, 1060, 1140};
    for (int tab = 0; tab < 12; ++tab)
        EXPECT_EQ(display.GetTab(tab)->GetRect(), CRect(starts[tab], 4, 80, 43)) << "tab " << tab;
    const CRect logo = display.GetLogo()->GetRect();
    EXPECT_TRUE(display.GetLogo()->IsVisible());
    EXPECT_GT(logo.GetWidth(), 0);
    EXPECT_GE(logo.GetX(), 1220);
    EXPECT_LE(logo.GetRight(), 1400);
    // The logo is centred between 1220 and 1400; one pixel of difference between the margins is
    // allowed for an odd remainder.
    EXPECT_LE(std::abs(logo.GetX() - 1220 - (1400 - logo.GetRight())), 1);
    EXPECT_EQ(display.GetWindowRect().GetY(), 57);

    // From 1600: from x = 388, 739 and 1088.
    display.SetRect(CRect(0, 0, 1800, 756));
    // Each group stands 188 further right than in the middle layout: 200 becomes 388, 551 becomes
    // 739 and 900 becomes 1088.
    EXPECT_EQ(display.GetTab(0)->GetX(), 388);
    EXPECT_EQ(display.GetTab(4)->GetX(), 739);
    EXPECT_EQ(display.GetTab(8)->GetX(), 1088);
    EXPECT_EQ(display.GetWindowRect(), CRect(0, 57, 1800, 689));

    // Too narrow to lay out: nothing moves.
    display.SetRect(CRect(0, 0, 199, 300));
    // 388 is left over from the 1800 layout, so this proves that a width of 199 returns without
    // touching the tabs.
    EXPECT_EQ(display.GetTab(0)->GetX(), 388);
}

TEST_F(MainScreenLayoutTest, TheMidSectionIsCompactNarrowOrWide)
{
    CAreaMidSection mid(nullptr, nullptr);
    mid.SetVisible(true);
    CAreaProgrammerButtons* buttons = mid.GetProgrammerButtons();
    CAreaCommandLine* line = mid.GetCommandLine();

    // Compact: a third for the buttons, 2 pixels down and 2 pixels apart,
    // both ending at the section's edges.
    mid.SetRect(CRect(0, 0, 450, 306));
    // 450 / 3 = 150 for the buttons, and 450 - 150 - 2 = 298 for the command line.
    EXPECT_EQ(buttons->GetRect(), CRect(300, 2, 150, 304));
    EXPECT_EQ(line->GetRect(), CRect(0, 2, 298, 304));
    EXPECT_EQ(mid.GetKeypad(), nullptr);

    // One pixel more each way leaves the compact layout. The block is now 204 high and stands on
    // the bottom edge, 307 - 204 = 103, and the line gets 451 - 162 - 4 = 285.
    mid.SetRect(CRect(0, 0, 451, 307));
    EXPECT_EQ(buttons->GetRect(), CRect(293, 103, 162, 204));
    EXPECT_EQ(line->GetRect(), CRect(0, 103, 285, 204));
    EXPECT_EQ(mid.GetKeypad(), nullptr);

    mid.SetRect(CRect(0, 0, 452, 301));
    CAreaProgrammerKeypad* keypad = mid.GetKeypad();
    ASSERT_NE(keypad, nullptr);
    // Measured from the keypad, not written as a number, since the line's expected width is what
    // the keypad and the buttons leave over.
    const int keypadWidth = keypad->GetWidth();
    EXPECT_EQ(keypadWidth, 4 * keypad->GetKey(CAreaProgrammerKeypad::kBackspace)->GetWidth());
    EXPECT_EQ(buttons->GetRect(), CRect(294, 97, 162, 204));
    EXPECT_EQ(line->GetRect(), CRect(0, 97, 452 - 162 - keypadWidth - 4, 204));
    EXPECT_EQ(keypad->GetPosition(), CPoint(line->GetWidth() + 4, 97));
    // Laid out again at a wide size, it keeps the keypad it has.
    mid.SetRect(CRect(0, 0, 600, 322));
    // Comparing pointers shows that the keypad was kept, not replaced by an equal one.
    EXPECT_EQ(mid.GetKeypad(), keypad);
    EXPECT_EQ(mid.IndexOfChild(keypad) >= 0, true);

    // Narrow deletes it; wide again makes a new one; compact leaves it be.
    mid.SetRect(CRect(0, 0, 422, 318));
    // From here the old keypad pointer is dead and must not be used, so the test fetches the new
    // one from the section.
    EXPECT_EQ(mid.GetKeypad(), nullptr);
    mid.SetRect(CRect(0, 0, 600, 322));
    ASSERT_NE(mid.GetKeypad(), nullptr);
    CAreaProgrammerKeypad* second = mid.GetKeypad();
    // Width alone does not choose compact: 422 x 318 above was narrow although 422 is below 450.
    // Here the buttons get 252 / 3 = 84.
    mid.SetRect(CRect(0, 0, 252, 306));
    EXPECT_EQ(mid.GetKeypad(), second);
    EXPECT_EQ(buttons->GetWidth(), 84);
}

TEST_F(MainScreenLayoutTest, TheKeypadChainsItsKeysWithoutGaps)
{
    CAreaProgrammerKeypad keypad(nullptr, nullptr);
    keypad.SetVisible(true);
    keypad.Refresh(true);
    // Backspace serves as the unit cell for both tables of places, as Enter is wider than one
    // cell.
    const int w = keypad.GetKey(CAreaProgrammerKeypad::kBackspace)->GetWidth();
    const int h = keypad.GetKey(CAreaProgrammerKeypad::kBackspace)->GetHeight();
    EXPECT_EQ(keypad.GetWidth(), 4 * w);
    EXPECT_EQ(keypad.GetHeight(), 5 * h);
    const struct
    {
        // Nineteen keys fill the 4 x 5 grid because Enter, key 17, starts in column 2 of the last
        // row and covers column 3 as well.
        int key, column, row;
    } places[] = {{10, 0, 0}, {11, 1, 0}, {12, 2, 0}, {13, 3, 0}, {7, 0, 1}, {8, 1, 1}, {9, 2, 1}, {14, 3, 1},
                  {4, 0, 2},  {5, 1, 2},  {6, 2, 2},  {15, 3, 2}, {1, 0, 3}, {2, 1, 3}, {3, 2, 3}, {16, 3, 3},
                  {0, 0, 4},  {18, 1, 4}, {17, 2, 4}};
    for (const auto& p : places)
        EXPECT_EQ(keypad.GetKey(p.key)->GetPosition(), CPoint(p.column * w, p.row * h)) << "key " << p.key;
    // Indexed by key number, not by place: 0 to 9 are the digits and 18 is the point, so a
    // reordered key enumeration fails here.
    const std::vector<std::string> captions = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                               "Bkspc", "All", "-", "+", "Thru", "Full", "@", "Enter", "."};
    for (int key = 0; key < CAreaProgrammerKeypad::kKeyCount; ++key)
        EXPECT_EQ(keypad.GetKey(key)->GetText(), captions[std::size_t(key)]);
    // Enter is the wide key and spans the last two columns.
    EXPECT_GT(keypad.GetKey(CAreaProgrammerKeypad::kEnter)->GetWidth(), w);
}

TEST_F(MainScreenLayoutTest, TheProgrammerButtonsStackInOneColumnOrStandInTwo)
{
    CAreaProgrammerButtons block(nullptr, nullptr);
    block.SetVisible(true);
    // 84 x 306 is the block the compact mid section makes out of a width of 252.
    block.SetRect(CRect(0, 0, 84, 306));
    const std::vector<std::string> order = {"Dump",      "Release", "Blind",  "Record", "Highlight",
                                            "Load",      "Rename",  "Edit",   "Shift",  "Knockout"};
    // The lowest top the next button may have: the bottom of the one before plus a gap of 2.
    int y = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        CAreaButtonLed* button = block.GetColumnOrder()[i];
        EXPECT_EQ(button->GetText(), order[i]);
        EXPECT_EQ(button->GetX(), 0);
        EXPECT_EQ(button->GetWidth(), 84);
        EXPECT_GE(button->GetY(), y) << order[i];
        y = button->GetBottom() + 2;
    }
    EXPECT_LE(block.GetColumnOrder().back()->GetBottom(), 306);
    // Together with the line above, the last button must end within the lowest 10 pixels, so the
    // column fills its height without overrunning it.
    EXPECT_GE(block.GetColumnOrder().back()->GetBottom(), 296);

    // Two columns under Dump and Release, each button its own size.
    CAreaProgrammerButtons two(nullptr, nullptr);
    two.SetVisible(true);
    // The size the mid section gives the block in both its narrow and its wide layout.
    two.SetRect(CRect(0, 0, 162, 204));
    const CAreaButtonLed* dump = two.GetButton(3);
    const int bw = dump->GetWidth();
    const int bh = dump->GetHeight();
    const struct
    {
        // The index is the one GetButton takes, which is not the column order: Dump is 3 and comes
        // first. The ten buttons make two columns of five with no gaps, so each place is a
        // multiple of Dump's size.
        int index, column, row;
    } places[] = {{3, 0, 0}, {9, 0, 1}, {8, 0, 2}, {2, 0, 3}, {4, 0, 4},
                  {0, 1, 0}, {7, 1, 1}, {6, 1, 2}, {5, 1, 3}, {1, 1, 4}};
    for (const auto& p : places)
        EXPECT_EQ(two.GetButton(p.index)->GetRect(), CRect(p.column * bw, p.row * bh, bw, bh))
            << two.GetButton(p.index)->GetText();
}

TEST_F(MainScreenLayoutTest, MasterAndEditStripsPlaceTheirControls)
{
    CAreaMaster master(nullptr, nullptr);
    master.SetVisible(true);
    // No rectangle is set on this strip, so the refresh must come before its controls are read.
    master.Refresh(true);
    EXPECT_EQ(master.GetFader()->GetRect(), CRect(0, 90, 90, 606));
    EXPECT_EQ(master.GetBlackoutButton()->GetY(), 4);
    EXPECT_EQ(master.GetBlackoutButton()->GetText(), "B.O.");
    // With no hub to give a level, the fader shows full.
    EXPECT_FLOAT_EQ(master.GetFader()->GetDisplayedLevel(), 1.0f);

    CAreaClipboard strip(nullptr, nullptr);
    strip.SetVisible(true);
    strip.SetRect(CRect(0, 0, 60, 420));
    const struct
    {
        // Power stands apart at the top; the other five follow from 95 in steps of 43.
        CAreaClipboard::EButton button;
        const char* caption;
        int y;
    } places[] = {{CAreaClipboard::kPower, "Power", 4}, {CAreaClipboard::kCopy, "Copy", 95},
                  {CAreaClipboard::kCut, "Cut", 138},    {CAreaClipboard::kPaste, "Paste", 181},
                  {CAreaClipboard::kUndo, "Undo", 224},  {CAreaClipboard::kRedo, "Redo", 267}};
    // Centred in the strip's width of 60, with Power's width standing for all six buttons.
    const int x = 30 - strip.GetButton(CAreaClipboard::kPower)->GetWidth() / 2;
    for (const auto& p : places) {
        EXPECT_EQ(strip.GetButton(p.button)->GetPosition(), CPoint(x, p.y)) << p.caption;
        EXPECT_EQ(strip.GetButton(p.button)->GetText(), p.caption);
    }
}

} // namespace
