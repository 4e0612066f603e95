#pragma once
#include "gui/FontEntry.h"

#include <SDL_ttf.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The source of TrueType fonts for all text drawing. It knows the font files
// of the resources' "fonts" folder and opens each file at a point size the
// first time an area asks for it; the handle then stays open until the
// manager goes, and every later request for the same name and size gets the
// same handle. A font is asked for by its plain name: the file name without
// the part from its last ".", in any case.
//
// The program has one manager (Get), made before the first area and gone at
// exit. User-interface thread only.
class CFontManager
{
public:
    // Starts SDL_ttf; the file list is empty until Load.
    CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;
    // Closes every font it opened, then stops SDL_ttf.
    ~CFontManager();

    // The program's manager.
    static CFontManager& Get();

    // Lists the "fonts" folder of the resources folder afresh: the ".fon"
    // files first, then ".ttf", then ".otf", each group in the order the file
    // system gives. Fonts opened earlier stay open.
    void Load(const std::string& resourceDirectory);

    // Null when no font file has that name, or when the file cannot be opened
    // at that size (which is not tried again). Of two files with the same
    // name the one listed first is used.
    TTF_Font* GetFont(const std::string& name, std::int32_t size);

    // The same font one point smaller, opened as GetFont would; null for a
    // font this manager did not open, or when that size would be below the
    // smallest.
    TTF_Font* GetNextSmaller(TTF_Font* font, std::int32_t smallest);

    int GetFontCount() const { return static_cast<int>(m_fontFiles.size()); }
    // The file name with its extension; empty for an index outside the list.
    std::string GetFontFileName(int index) const;
    // The index of the first file of that name, ignoring case, or -1.
    int FindFont(const std::string& name) const;

    // The plain name of a font file: its file name up to its last ".".
    static std::string FontNameOfPath(const std::string& path);

    // Counts the managers gone: a handle kept by its address is only the
    // same font while this stays the same.
    static std::uint64_t GetClosedCount() { return s_closed.load(); }

private:
    std::vector<std::string> m_fontFiles;
    std::vector<std::unique_ptr<CFontEntry>> m_openFonts;
    static inline std::atomic<std::uint64_t> s_closed{0};
};
