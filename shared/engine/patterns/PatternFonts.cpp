/*
 * Finds a font by name in a remembered listing of one folder, opens it at the wanted size and
 * keeps the pointer, which stays owned here. The font library is started by the first open rather
 * than by the constructor, and the destructor stops it only if that start worked. Callers get
 * pointers that are valid until then and must not close them.
 */
#include "engine/patterns/PatternFonts.h"

#include "utils/log/LogMessage.h"
#include "utils/system/FontLibraryLock.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FileExtension.h"
#include "utils/text/FolderListing.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <mutex>

CPatternFonts& CPatternFonts::Get()
{
    static CPatternFonts fonts;
    return fonts;
}

CPatternFonts::CPatternFonts()
{
    // Made first, so that the lock outlives the set at the program's end.
    FontLibraryMutex();
}

CPatternFonts::~CPatternFonts()
{
    // Fonts are closed before TTF_Quit, because closing one needs the library still running.
    const std::lock_guard<std::mutex> lock(FontLibraryMutex());
    for (auto& [key, font] : m_open)
        if (font)
            TTF_CloseFont(font);
    m_open.clear();
    if (m_started)
        TTF_Quit();
}

TTF_Font* CPatternFonts::GetFont(const std::string& folder, const std::string& name, std::int32_t size)
{
    if (size < 1 || folder.empty() || name.empty())
        return nullptr;
    // The listing is read again only when another folder is asked for. Fonts already open stay,
    // since their keys hold the file's path.
    if (folder != m_folder) {
        m_folder = folder;
        m_files.clear();
        for (const char* pattern : {"*.fon", "*.ttf", "*.otf"})
            ListFolderEntries(folder, pattern, m_files, true);
    }
    for (const std::string& path : m_files) {
        const std::string plain = GetFileNameWithoutExtension(path);
        // The first file that matches decides: its result is returned even when it is null, so a
        // later file of the same name is not tried.
        if (plain.size() != name.size() || CompareNoCase(plain, name) != 0)
            continue;
        const auto key = std::make_pair(path, size);
        if (const auto found = m_open.find(key); found != m_open.end())
            return found->second;
        TTF_Font* font = nullptr;
        {
            const std::lock_guard<std::mutex> lock(FontLibraryMutex());
            // A start that failed is tried again for the next file and size not yet in m_open.
            if (!m_started)
                m_started = TTF_Init() == 0;
            if (m_started)
                font = TTF_OpenFont(path.c_str(), size);
        }
        if (font)
            // Glyphs at their exact advances: a text measures as the font
            // designs it, not a rounded pixel per glyph wider.
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
        else
            LogMessage("Patterns", "Cannot open font " + path, 1);
        m_open[key] = font;
        return font;
    }
    return nullptr;
}

void CPatternFonts::MeasureText(const std::string& text, TTF_Font* font, std::int32_t& width, std::int32_t& height)
{
    width = 0;
    height = 0;
    if (!font)
        return;
    int measured = 0;
    int ignored = 0;
    // A failure is only logged; the height is still filled in from the font.
    if (TTF_SizeUTF8(font, text.c_str(), &measured, &ignored) != 0)
        LogMessage("Patterns", std::string("TTF error : ") + SDL_GetError(), 1);
    width = measured;
    height = TTF_FontLineSkip(font);
}
