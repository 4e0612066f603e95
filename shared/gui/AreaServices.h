#pragma once
#include <functional>
#include <string>

class CGlyphManager;
class CSkinManager;

// The few things the user-interface framework needs of the application,
// which is built above it: the application installs them at start-up and
// the areas reach them through here. Until one is installed it does nothing.
//
// User-interface thread only.
class CAreaServices
{
public:
    CAreaServices() = delete;

    // Plays a user-interface sound by name ("negative", "positive", ...).
    static void SetSoundPlayer(std::function<void(const std::string&)> player);
    static void PlaySound(const std::string& name);

    // Posts an application command, which comes back through the event pump
    // and is passed through the area tree.
    static void SetCommandPoster(std::function<void(int)> poster);
    static void PostCommand(int code);

    // The running edition; 0, the Stagorin edition, until the application says otherwise.
    static void SetEditionNumber(int edition);
    static int GetEditionNumber();

    // The text in the operator's language, upper-cased on request; until a
    // translator is installed the text itself, never upper-cased.
    static void SetTranslator(std::function<std::string(const std::string&, bool)> translator);
    static std::string Translate(const std::string& text, bool upperCase = false);

    // The modifier keys as the event pump last saw them; false until installed.
    static void SetModifierQuery(std::function<bool()> shiftDown, std::function<bool()> controlDown);
    static bool IsShiftDown();
    // Ctrl, or the Command key.
    static bool IsControlDown();
    // The left Alt (Option) key; false until installed.
    static void SetAltQuery(std::function<bool()> altDown);
    static bool IsAltDown();

    // Whether the running display mode is a phone or tablet layout; false
    // until installed.
    static void SetTouchQuery(std::function<bool()> touch);
    static bool IsTouchLayout();

    // The skin names of the running layout: a base name with the layout's
    // short suffix (buttons) or its long one (faders); the base name itself
    // until installed.
    static void SetSkinSuffixes(std::function<std::string(const std::string&)> buttonSkinName,
                                std::function<std::string(const std::string&)> faderSkinName);
    static std::string ButtonSkinName(const std::string& baseName);
    static std::string FaderSkinName(const std::string& baseName);

    // The glyph and skin managers the application owns; null while there are none.
    static void SetGlyphManager(CGlyphManager* manager);
    static CGlyphManager* GetGlyphManager();
    static void SetSkinManager(CSkinManager* manager);
    static CSkinManager* GetSkinManager();
};
