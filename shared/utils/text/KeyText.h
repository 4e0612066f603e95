#pragma once
#include <SDL_keycode.h>

#include <string>

// Applies one key press to a text being edited: printable characters are
// appended, backspace removes the last character. Sets handled to true for those
// keys only; any other key leaves the text and the flag alone so that the caller
// can route it elsewhere. Modifier keys play no part.
void ApplyKeyToText(SDL_Keycode key, std::string& text, bool& handled);

// The key code the file dialogs work with; the same code on every keyboard here.
SDL_Keycode TranslateKeyCode(SDL_Keycode key);
