/*
 * Runs single key codes through the text-editing function and compares both the resulting text and
 * the handled flag. The two are separate results: a key can be handled and still leave the text as
 * it was.
 */
#include "utils/text/KeyText.h"

#include <gtest/gtest.h>

#include <vector>

TEST(KeyText, AppliesKeysByTheTable)
{
    struct Case
    {
        SDL_Keycode key;
        std::string before;
        std::string after;
        bool handled;
    };
    // Backspace on an empty text counts as handled although nothing changes. On the keypad the
    // operators and the period add their character, while the digits tried here, 0 and 1, are left
    // alone.
    const std::vector<Case> cases = {
        {SDLK_a, "", "a", true}, // typing A sends the lower-case code
        {'A', "x", "xA", true},  // an upper-case code keeps its case
        {SDLK_z, "", "z", true},
        {SDLK_0, "1", "10", true},
        {SDLK_9, "", "9", true},
        {SDLK_SPACE, "a", "a ", true},
        {'!', "", "!", true},
        {'~', "", "~", true},
        {SDLK_PERIOD, "1", "1.", true},
        {SDLK_BACKQUOTE, "a", "a", false},
        {SDLK_KP_DIVIDE, "", "/", true},
        {SDLK_KP_MULTIPLY, "", "*", true},
        {SDLK_KP_MINUS, "", "-", true},
        {SDLK_KP_PLUS, "", "+", true},
        {SDLK_KP_PERIOD, "", ".", true},
        {SDLK_KP_1, "a", "a", false},
        {SDLK_KP_0, "a", "a", false},
        {SDLK_KP_ENTER, "a", "a", false},
        {SDLK_RETURN, "a", "a", false},
        {SDLK_TAB, "a", "a", false},
        {SDLK_ESCAPE, "a", "a", false},
        {SDLK_DELETE, "a", "a", false},
        {SDLK_F1, "a", "a", false},
        {SDLK_LEFT, "a", "a", false},
        {SDLK_LSHIFT, "a", "a", false},
        {SDLK_BACKSPACE, "abc", "ab", true},
        {SDLK_BACKSPACE, "", "", true},
        // A whole UTF-8 character goes, never half of one.
        {SDLK_BACKSPACE, "Caf\xc3\xa9", "Caf", true},
        {SDLK_BACKSPACE, "\xe2\x82\xac", "", true},
    };
    for (const Case& c : cases)
    {
        std::string text = c.before;
        // Starts false, so a true afterwards can only come from the call.
        bool handled = false;
        ApplyKeyToText(c.key, text, handled);
        EXPECT_EQ(text, c.after) << "key " << c.key;
        EXPECT_EQ(handled, c.handled) << "key " << c.key;
    }
}

// The flag is only raised, not lowered, for a key that is not taken: a caller that passes the same
// flag through several handlers keeps an earlier true.
TEST(KeyText, UnknownKeyLeavesAHandledFlagSet)
{
    std::string text = "a";
    bool handled = true;
    ApplyKeyToText(SDLK_F5, text, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(text, "a");
}

TEST(KeyText, TranslateKeyCodeKeepsTheCode)
{
    for (SDL_Keycode key : {SDLK_a, SDLK_KP_5, SDLK_F12, SDLK_BACKSPACE})
        EXPECT_EQ(TranslateKeyCode(key), key);
}
