#pragma once
#include <SDL_ttf.h>

#include <cstdint>
#include <string>

// One font file opened at one point size. The entry owns the SDL_ttf handle
// and closes it when it goes; a file that could not be opened keeps a null
// handle, so that the failure is remembered and not retried.
class CFontEntry
{
public:
    CFontEntry(TTF_Font* font, std::string path, std::int32_t size);
    CFontEntry(const CFontEntry&) = delete;
    CFontEntry& operator=(const CFontEntry&) = delete;
    ~CFontEntry();

    TTF_Font* GetFont() const { return m_font; }
    const std::string& GetPath() const { return m_path; }
    std::int32_t GetSize() const { return m_size; }

private:
    TTF_Font* m_font;
    std::string m_path;
    std::int32_t m_size;
};
