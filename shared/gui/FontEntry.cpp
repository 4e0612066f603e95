#include "gui/FontEntry.h"

#include <utility>

CFontEntry::CFontEntry(TTF_Font* font, std::string path, std::int32_t size)
    : m_font(font), m_path(std::move(path)), m_size(size)
{
}

CFontEntry::~CFontEntry()
{
    if (m_font != nullptr)
        TTF_CloseFont(m_font);
}
