/*
 * Keeps the callbacks and pointers through which the areas reach the application. Each callback
 * lives in a static inside its own accessor, which returns it by reference, so a setter assigns to
 * the same object that the matching query calls. Installing replaces the previous function, and
 * installing an empty one brings back the fallback: nothing happens, false, or the text that was
 * passed in. None of this state is locked, so setters and queries have to share one thread.
 */
#include "gui/AreaServices.h"

#include <utility>

namespace {

std::function<void(const std::string&)>& SoundPlayer()
{
    // Built at the first call, so code that installs a player during static initialisation of
    // another source file still finds a constructed object. The other accessors rely on the same
    // rule.
    static std::function<void(const std::string&)> player;
    return player;
}

std::function<void(int)>& CommandPoster()
{
    static std::function<void(int)> poster;
    return poster;
}

int g_edition = 0;

std::function<std::string(const std::string&, bool)>& Translator()
{
    static std::function<std::string(const std::string&, bool)> translator;
    return translator;
}

std::function<bool()>& ShiftQuery()
{
    static std::function<bool()> query;
    return query;
}

std::function<bool()>& ControlQuery()
{
    static std::function<bool()> query;
    return query;
}

std::function<bool()>& AltQuery()
{
    static std::function<bool()> query;
    return query;
}

std::function<bool()>& TouchQuery()
{
    static std::function<bool()> query;
    return query;
}

std::function<std::string(const std::string&)>& ButtonSuffix()
{
    static std::function<std::string(const std::string&)> suffix;
    return suffix;
}

std::function<std::string(const std::string&)>& FaderSuffix()
{
    static std::function<std::string(const std::string&)> suffix;
    return suffix;
}

// Plain pointers that are not deleted here. The owner has to set null before it destroys a
// manager, or the getters would go on returning the old address.
CGlyphManager* g_glyphManager = nullptr;
CSkinManager* g_skinManager = nullptr;

} // namespace

void CAreaServices::SetSoundPlayer(std::function<void(const std::string&)> player)
{
    SoundPlayer() = std::move(player);
}

void CAreaServices::PlaySound(const std::string& name)
{
    // Copied first: a player may replace itself while it runs.
    const auto player = SoundPlayer();
    if (player)
        player(name);
}

void CAreaServices::SetCommandPoster(std::function<void(int)> poster)
{
    CommandPoster() = std::move(poster);
}

void CAreaServices::PostCommand(int code)
{
    // A copy, as in PlaySound: a poster that installs another one while it runs would otherwise
    // destroy the function being executed.
    const auto poster = CommandPoster();
    if (poster)
        poster(code);
}

void CAreaServices::SetEditionNumber(int edition)
{
    g_edition = edition;
}

int CAreaServices::GetEditionNumber()
{
    return g_edition;
}

void CAreaServices::SetTranslator(std::function<std::string(const std::string&, bool)> translator)
{
    Translator() = std::move(translator);
}

std::string CAreaServices::Translate(const std::string& text, bool upperCase)
{
    // Bound by reference, not copied, so a translator must not call SetTranslator while it runs.
    // The upper-casing is left to the translator.
    if (const auto& translator = Translator())
        return translator(text, upperCase);
    return text;
}

void CAreaServices::SetModifierQuery(std::function<bool()> shiftDown, std::function<bool()> controlDown)
{
    // Both queries are replaced together; an empty function for one of them makes that key read as
    // not pressed.
    ShiftQuery() = std::move(shiftDown);
    ControlQuery() = std::move(controlDown);
}

bool CAreaServices::IsShiftDown()
{
    const auto& query = ShiftQuery();
    // The test comes first because calling an empty std::function throws std::bad_function_call.
    return query && query();
}

bool CAreaServices::IsControlDown()
{
    const auto& query = ControlQuery();
    return query && query();
}

void CAreaServices::SetAltQuery(std::function<bool()> altDown)
{
    AltQuery() = std::move(altDown);
}

bool CAreaServices::IsAltDown()
{
    const auto& query = AltQuery();
    return query && query();
}

void CAreaServices::SetTouchQuery(std::function<bool()> touch)
{
    TouchQuery() = std::move(touch);
}

bool CAreaServices::IsTouchLayout()
{
    const auto& query = TouchQuery();
    return query && query();
}

void CAreaServices::SetSkinSuffixes(std::function<std::string(const std::string&)> buttonSkinName,
                                    std::function<std::string(const std::string&)> faderSkinName)
{
    ButtonSuffix() = std::move(buttonSkinName);
    FaderSuffix() = std::move(faderSkinName);
}

std::string CAreaServices::ButtonSkinName(const std::string& baseName)
{
    const auto& suffix = ButtonSuffix();
    // The installed function returns the complete skin name, not just the suffix: its result is
    // used as it stands.
    return suffix ? suffix(baseName) : baseName;
}

std::string CAreaServices::FaderSkinName(const std::string& baseName)
{
    const auto& suffix = FaderSuffix();
    return suffix ? suffix(baseName) : baseName;
}

void CAreaServices::SetGlyphManager(CGlyphManager* manager)
{
    g_glyphManager = manager;
}

CGlyphManager* CAreaServices::GetGlyphManager()
{
    return g_glyphManager;
}

void CAreaServices::SetSkinManager(CSkinManager* manager)
{
    g_skinManager = manager;
}

CSkinManager* CAreaServices::GetSkinManager()
{
    return g_skinManager;
}
