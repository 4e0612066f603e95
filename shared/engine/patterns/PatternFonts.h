#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;

// The engine's own TrueType fonts for the text patterns, found in a fonts
// folder by the user interface's rule: the first ".fon", ".ttf" or ".otf"
// file whose name without its extension equals the font name ignoring
// letter case. Fonts are opened once per file and point size and kept;
// opening and closing hold the font library lock that the user interface's
// font manager takes too. Engine thread only.
class CPatternFonts
{
public:
    // The program's set.
    static CPatternFonts& Get();

    CPatternFonts();
    CPatternFonts(const CPatternFonts&) = delete;
    CPatternFonts& operator=(const CPatternFonts&) = delete;
    // Closes every font it opened.
    ~CPatternFonts();

    // Null when the folder has no such font, it cannot be opened at that
    // size (not tried again), or the size is below 1 point.
    _TTF_Font* GetFont(const std::string& folder, const std::string& name, std::int32_t size);

    // Width as the font renders the UTF-8 text and height the font's line
    // skip; both 0 without a font.
    static void MeasureText(const std::string& text, _TTF_Font* font, std::int32_t& width, std::int32_t& height);

private:
    std::string m_folder;
    std::vector<std::string> m_files;
    // By file path and size; null for a file that could not be opened.
    std::map<std::pair<std::string, std::int32_t>, _TTF_Font*> m_open;
    bool m_started = false;
};
