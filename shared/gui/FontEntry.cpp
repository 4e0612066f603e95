/*
 * Takes over an opened font handle, possibly null, and closes it under the font library mutex,
 * which the destroying thread must not already hold.
 */
#include "gui/FontEntry.h"

#include "utils/system/FontLibraryLock.h"

#include <mutex>
#include <utility>

CFontEntry::CFontEntry(TTF_Font* font, std::string path, std::int32_t size)
    : m_font(font), m_path(std::move(path)), m_size(size)
{
}

CFontEntry::~CFontEntry()
{
    if (m_font != nullptr) {
        const std::lock_guard<std::mutex> lock(FontLibraryMutex());
        TTF_CloseFont(m_font);
    }
}
