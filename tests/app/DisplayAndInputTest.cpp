/*
 * Checks the static helpers of CApp and CApp2 that turn plain arguments into display sizes, names,
 * key codes and click decisions. No application object is created and no event is pumped: a test
 * hands in its values and compares what comes back, mostly from tables of cases. The double click
 * rule is the one with memory, and it keeps that in an SClickHistory which the caller owns and
 * passes in again for the next click. Expected values sit on the limits, so that a rule moved by
 * one step shows up here.
 */
#include "app/App2.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DisplayModes, NamesAndSizesWithTheirOddities)
{
    EXPECT_EQ(CApp::GetDisplayModeName(0), "VGA (640x480)");
    // The bytes C3 97 are the UTF-8 multiplication sign. The literal is split after them because a
    // hex escape takes every hex digit that follows, so an unsplit "\x97864" would be read as one
    // oversized escape.
    EXPECT_EQ(CApp::GetDisplayModeName(6), "XGA+ (1152\xC3\x97" "864)");
    EXPECT_EQ(CApp::GetDisplayModeName(14), "Full HD (1920\xC3\x97" "1080)");
    EXPECT_EQ(CApp::GetDisplayModeName(17), "FULL-SCREEN");
    EXPECT_EQ(CApp::GetDisplayModeName(18), "Unknown");
    EXPECT_EQ(CApp::GetDisplayModeName(-1), "Unknown");

    struct SCase
    {
        int mode;
        int width;
        int height;
    };
    // Mode 17, the full screen, has no size of its own and reports 640x480, as do modes outside
    // the table such as 18 and -3.
    const std::vector<SCase> cases = {
        {0, 640, 480},   {1, 800, 480},    {2, 800, 600},   {5, 1024, 768}, {9, 1280, 1024},
        {16, 2560, 1395}, {17, 640, 480}, {18, 640, 480}, {-3, 640, 480},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CApp::GetDisplayModeWidth(c.mode), c.width) << c.mode;
        EXPECT_EQ(CApp::GetDisplayModeHeight(c.mode), c.height) << c.mode;
    }
}

TEST(DisplayModes, FoundByNameWithoutRegardToCase)
{
    EXPECT_EQ(CApp::DisplayModeFromName("xga (1024x768)"), 5);
    EXPECT_EQ(CApp::DisplayModeFromName("Full HD (1920\xC3\x97" "1080)"), 14);
    EXPECT_EQ(CApp::DisplayModeFromName("full-screen"), 17);
    // The letter x does not stand for the multiplication sign.
    EXPECT_EQ(CApp::DisplayModeFromName("Full HD (1920x1080)"), 18);
    // The whole name has to match, so one trailing space is enough to miss. A miss gives 18, one
    // past the last mode, 17, and GetDisplayModeName turns that into "Unknown".
    EXPECT_EQ(CApp::DisplayModeFromName("XGA (1024x768) "), 18);
    EXPECT_EQ(CApp::DisplayModeFromName(""), 18);
}

TEST(WindowSize, RuleOfEachEdition)
{
    const CPoint desktop(2560, 1440);
    struct SCase
    {
        int edition;
        int screenSize;
        int width;
        int height;
        Uint32 flags;
    };
    // The same screen size gives different windows by edition: size 8 falls back to 1024x768 in
    // edition 0 but gives 1280x800 in edition 14. Edition 9 gets 800x600 although size 14 stands
    // for 1920x1080 elsewhere.
    const std::vector<SCase> cases = {
        // The standard editions offer a few sizes and fall back to XGA.
        {0, 12, 1024, 768, 0},
        {0, 9, 1280, 1024, 0},
        {0, 0, 1024, 768, 0},
        {0, 14, 1920, 1080, 0},
        {0, 8, 1024, 768, 0},
        {0, 17, 1024, 768, 0},
        {1, 4, 1024, 600, 0},
        // The builder offers fewer.
        {6, 6, 1024, 768, 0},
        {6, 9, 1280, 1024, 0},
        {9, 14, 800, 600, 0},
        // The professional editions offer every mode and the whole desktop.
        {14, 16, 2560, 1395, 0},
        {14, 0, 640, 480, 0},
        {14, 8, 1280, 800, 0},
        {14, 17, 2560, 1440, SDL_WINDOW_FULLSCREEN},
        {15, 11, 1600, 900, 0},
    };
    for (const SCase& c : cases)
    {
        // The size passed in last is what comes back when no rule applies. With zeros there, a
        // case that slipped past the rules would fail on its width and height.
        const CApp2::SWindowSize size =
            CApp2::WindowSizeOf(c.edition, c.screenSize, CApp2::kLayoutDesktop, desktop, {0, 0, 0});
        EXPECT_EQ(size.width, c.width) << c.edition << " " << c.screenSize;
        EXPECT_EQ(size.height, c.height) << c.edition << " " << c.screenSize;
        EXPECT_EQ(size.flags, c.flags) << c.edition << " " << c.screenSize;
        EXPECT_FALSE(size.flags & SDL_WINDOW_RESIZABLE);
    }
}

TEST(WindowSize, LayoutRuleAndEditionsThatKeepTheSize)
{
    // 333x444 belongs to no mode or layout, so finding either number in a result proves that the
    // size was passed through untouched.
    const CApp2::SWindowSize given{333, 444, 0};
    // Editions 16 and 21 take their size from the layout, while 18 and 20 keep the given size even
    // when the layout is the desktop.
    EXPECT_EQ(CApp2::WindowSizeOf(16, 0, CApp2::kLayoutIPad, {}, given).width, 768);
    EXPECT_EQ(CApp2::WindowSizeOf(21, 0, 0, {}, given).height, 480);
    EXPECT_EQ(CApp2::WindowSizeOf(21, 0, CApp2::kLayoutNone, {}, given).height, 1024);
    // Layout 5 and layouts outside the table leave the size alone.
    EXPECT_EQ(CApp2::WindowSizeOf(21, 0, 5, {}, given).width, 333);
    EXPECT_EQ(CApp2::WindowSizeOf(21, 0, 12, {}, given).width, 333);
    EXPECT_EQ(CApp2::WindowSizeOf(18, 14, CApp2::kLayoutDesktop, {}, given).width, 333);
    EXPECT_EQ(CApp2::WindowSizeOf(20, 14, CApp2::kLayoutDesktop, {}, given).height, 444);
}

TEST(Layouts, NamesLookupAndTitles)
{
    EXPECT_EQ(CApp2::GetLayoutName(8), "Desktop");
    EXPECT_EQ(CApp2::GetLayoutName(9), "-");
    EXPECT_EQ(CApp2::GetLayoutName(10), "-");
    // Names are found without regard to case but must match in full: "iPad " with its trailing
    // space gives 9, the answer for no match.
    EXPECT_EQ(CApp2::LayoutFromName("ipadretina"), 7);
    EXPECT_EQ(CApp2::LayoutFromName("desktop"), 8);
    // The first nameless layout is the one that keeps the size.
    EXPECT_EQ(CApp2::LayoutFromName("-"), 5);
    EXPECT_EQ(CApp2::LayoutFromName("iPhone3x"), 9);
    EXPECT_EQ(CApp2::LayoutFromName("iPad "), 9);

    EXPECT_EQ(CApp2::GetWindowTitle(0), "Stagorin");
    EXPECT_EQ(CApp2::GetWindowTitle(14), "StagorinPro");
    // The second half is asked from CApp, so this checks how the title is put together and not the
    // edition's name itself.
    EXPECT_EQ(CApp2::GetWindowTitle(17), "Ravlet " + CApp::GetEditionNameOf(17));
    EXPECT_EQ(CApp2::GetWindowTitle(21), "");
}

TEST(KeyTranslation, ShiftCapsLockKeypadAndBack)
{
    struct SCase
    {
        int key;
        bool shift;
        bool caps;
        int expected;
    };
    // Caps lock acts on letters alone, so '1' stays '1' under it, whereas Shift turns '1' into
    // '!'. The backquote is the exception among the signs here and stays itself with Shift. Keypad
    // digits ignore Shift, and 13 and 27 are the codes of Return and Escape.
    const std::vector<SCase> cases = {
        {'1', true, false, '!'},
        {'[', true, false, '{'},
        {'\'', true, false, '"'},
        {'/', true, false, '?'},
        {'=', true, false, '+'},
        {'`', true, false, '`'},
        {'a', false, false, 'a'},
        {'a', true, false, 'A'},
        {'a', false, true, 'A'},
        // Shift and caps lock together give the small letter.
        {'a', true, true, 'a'},
        {'1', false, true, '1'},
        {SDLK_TAB, true, true, SDLK_TAB},
        {SDLK_KP_DIVIDE, false, false, '/'},
        {SDLK_KP_ENTER, true, false, 13},
        {SDLK_KP_1, false, false, '1'},
        {SDLK_KP_9, false, false, '9'},
        {SDLK_KP_0, true, false, '0'},
        {SDLK_KP_PERIOD, false, false, '.'},
        // Other keys outside the characters pass unchanged.
        {SDLK_F1, true, true, SDLK_F1},
        {SDLK_LEFT, false, false, SDLK_LEFT},
        {SDLK_AC_BACK, false, false, 27},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CApp2::TranslateKey(c.key, c.shift, c.caps), c.expected)
            << c.key << " shift " << c.shift << " caps " << c.caps;

    // An empty result means that the key is not on the keypad. The '5' of the main row must
    // therefore give nothing, though the keypad's 5 translates to the same character.
    EXPECT_FALSE(CApp2::TranslateKeypadKey('5').has_value());
    EXPECT_EQ(CApp2::TranslateKeypadKey(SDLK_KP_5), '5');
}

TEST(KeyShortcuts, ControlOrCommandLettersPostCommands)
{
    struct SCase
    {
        SDL_Keycode key;
        Uint16 modifiers;
        int command;
    };
    // Control or the GUI key on either side will do, and Shift held as well changes nothing. A
    // result of 0 means that the key is no shortcut.
    const std::vector<SCase> cases = {
        {SDLK_s, KMOD_LCTRL, CApp2::kCommandSave},
        {SDLK_s, KMOD_RGUI, CApp2::kCommandSave},
        {SDLK_a, KMOD_RCTRL, CApp2::kCommandSelectAll},
        {SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, CApp2::kCommandCopy},
        {SDLK_v, KMOD_LCTRL, CApp2::kCommandPaste},
        {SDLK_x, KMOD_LGUI, CApp2::kCommandCut},
        {SDLK_y, KMOD_LCTRL, CApp2::kCommandRedo},
        {SDLK_z, KMOD_LCTRL, CApp2::kCommandUndo},
        {SDLK_s, KMOD_NONE, 0},
        {SDLK_s, KMOD_LSHIFT | KMOD_LALT, 0},
        {SDLK_b, KMOD_LCTRL, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CApp2::ShortcutCommand(c.key, c.modifiers), c.command) << c.key << " " << c.modifiers;

    // The codes handed on are 2 to 13 without 7 and 12; the second loop checks those gaps and both
    // ends.
    for (int code : {2, 3, 4, 5, 6, 8, 9, 10, 11, 13})
        EXPECT_TRUE(CApp2::IsHandedCommand(code)) << code;
    for (int code : {0, 1, 7, 12, 14})
        EXPECT_FALSE(CApp2::IsHandedCommand(code)) << code;
}

TEST(DoubleClick, TimeAndDistanceLimits)
{
    struct SCase
    {
        std::uint64_t gap;
        CPoint second;
        bool doubleClick;
    };
    const CPoint first(100, 100);
    // A gap of 400 still pairs and 401 does not. Distance is judged on each axis by itself:
    // (119,81) lies 19 away on both and pairs, although the straight distance is about 27, while
    // 20 on a single axis is too far.
    const std::vector<SCase> cases = {
        {400, CPoint(119, 81), true},
        {401, CPoint(100, 100), false},
        {0, CPoint(120, 100), false},
        {10, CPoint(100, 80), false},
    };
    for (const SCase& c : cases)
    {
        // Each case needs a fresh history, because the clicks of the case before would otherwise
        // count as earlier ones.
        CApp2::SClickHistory history;
        EXPECT_FALSE(CApp2::IsDoubleClickAt(history, first, 10'000));
        EXPECT_EQ(CApp2::IsDoubleClickAt(history, c.second, 10'000 + c.gap), c.doubleClick) << c.gap;
    }
}

TEST(DoubleClick, FirstClickNeverPairsAndThreeClicksGiveClickDoubleClick)
{
    // A new history must not pass for an earlier click at time 0 and point (0,0), which is just
    // where this click falls.
    CApp2::SClickHistory history;
    // Even right at the start of the run, at the origin.
    EXPECT_FALSE(CApp2::IsDoubleClickAt(history, CPoint(0, 0), 0));

    CApp2::SClickHistory quick;
    std::vector<bool> results;
    // The clicks are 100 apart, well within the limit of 400. A double click uses up its pair, so
    // the third click starts a new one instead of pairing with the second.
    for (std::uint64_t t : {5000u, 5100u, 5200u, 5300u})
        results.push_back(CApp2::IsDoubleClickAt(quick, CPoint(50, 50), t));
    EXPECT_EQ(results, std::vector<bool>({false, true, false, true}));

    // The same right after SDL started.
    CApp2::SClickHistory early;
    results.clear();
    // These times are all below 400. If a used pair were forgotten merely by setting its time to
    // 0, the third click at 200 would still seem close enough and would pair.
    for (std::uint64_t t : {100u, 150u, 200u, 250u})
        results.push_back(CApp2::IsDoubleClickAt(early, CPoint(50, 50), t));
    EXPECT_EQ(results, std::vector<bool>({false, true, false, true}));
}

TEST(PointerInput, WheelAmounts)
{
    EXPECT_EQ(CApp2::WheelAmount(false, 0, 3), 3);
    // No amount at all is not the same as an amount of 0: without Shift a sideways turn yields an
    // empty result.
    EXPECT_EQ(CApp2::WheelAmount(false, 2, 0), std::nullopt);
    EXPECT_EQ(CApp2::WheelAmount(true, 2, 5), 2);
    // A one-way wheel with shift scrolls sideways by its vertical amount.
    EXPECT_EQ(CApp2::WheelAmount(true, 0, -4), -4);
}

TEST(PointerInput, ThreeFingerCentreScaledAndLimited)
{
    EXPECT_EQ(CApp2::ThreeFingerPoint(0.5f, 0.25f, 1024, 768), CPoint(512, 192));
    // Each fraction is limited to the range -1 to 1 before scaling, so 1.7 gives 1 * 1024 and -3.0
    // gives -1 * 768. Negative points are therefore possible.
    EXPECT_EQ(CApp2::ThreeFingerPoint(1.7f, -3.0f, 1024, 768), CPoint(1024, -768));
    // 0.999 * 100 is 99.9, and the fraction is cut off, not rounded.
    EXPECT_EQ(CApp2::ThreeFingerPoint(0.999f, 0.0f, 100, 100), CPoint(99, 0));
}

} // namespace
