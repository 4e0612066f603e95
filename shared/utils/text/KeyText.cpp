#include "utils/text/KeyText.h"

#include "utils/text/Utf8Text.h"

namespace {
// The character a key code types, or 0 for a key that types none.
char CharacterOf(SDL_Keycode key)
{
    // Printable ASCII keys carry their own character as code; the backquote
    // alone among them types nothing in a text field.
    if (key >= 32 && key <= 126 && key != '`')
        return static_cast<char>(key);
    switch (key)
    {
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_PERIOD: return '.';
    default: return 0;
    }
}
}

void ApplyKeyToText(SDL_Keycode key, std::string& text, bool& handled)
{
    if (key == SDLK_BACKSPACE)
    {
        // A whole character goes, so accented labels never become broken UTF-8.
        RemoveLastCharacter(text);
        handled = true;
        return;
    }
    if (const char c = CharacterOf(key))
    {
        text.push_back(c);
        handled = true;
    }
}

SDL_Keycode TranslateKeyCode(SDL_Keycode key)
{
    return key;
}
