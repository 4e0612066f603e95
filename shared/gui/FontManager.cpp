/*
 * Finds font files by plain name and keeps each opened size in a list that serves as a cache.
 * GetFont searches the opened entries first and the file list second; GetNextSmaller goes from a
 * handle back to its entry and then through GetFont again. The calls into SDL_ttf are made under
 * the font library mutex, while the two lists have no lock of their own.
 */
#include "gui/FontManager.h"

#include "utils/system/FontLibraryLock.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FileExtension.h"
#include "utils/text/FolderListing.h"

#include <filesystem>

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

} // namespace

CFontManager::CFontManager()
{
    const std::lock_guard<std::mutex> lock(FontLibraryMutex());
    TTF_Init();
}

CFontManager::~CFontManager()
{
    // Cleared before the lock is taken, because each entry's destructor locks the same mutex and a
    // std::mutex must not be locked twice by one thread. The fonts also have to be closed before
    // TTF_Quit.
    m_openFonts.clear();
    ++s_closed;
    const std::lock_guard<std::mutex> lock(FontLibraryMutex());
    TTF_Quit();
}

CFontManager& CFontManager::Get()
{
    static CFontManager manager;
    return manager;
}

void CFontManager::Load(const std::string& resourceDirectory)
{
    m_fontFiles.clear();
    const std::string folder = (std::filesystem::path(resourceDirectory) / "fonts").string();
    for (const char* pattern : {"*.fon", "*.ttf", "*.otf"})
        ListFolderEntries(folder, pattern, m_fontFiles, true);
}

TTF_Font* CFontManager::GetFont(const std::string& name, std::int32_t size)
{
    for (const auto& entry : m_openFonts) {
        // An entry with a null handle matches too, which is how a failed open is remembered.
        // Entries outlive Load, so an opened size is found here even if its file is no longer
        // listed.
        if (entry->GetSize() == size && SameName(FontNameOfPath(entry->GetPath()), name))
            return entry->GetFont();
    }
    for (const std::string& path : m_fontFiles) {
        if (!SameName(FontNameOfPath(path), name))
            continue;
        TTF_Font* font = nullptr;
        {
            const std::lock_guard<std::mutex> lock(FontLibraryMutex());
            font = TTF_OpenFont(path.c_str(), size);
        }
        m_openFonts.push_back(std::make_unique<CFontEntry>(font, path, size));
        return font;
    }
    return nullptr;
}

TTF_Font* CFontManager::GetNextSmaller(TTF_Font* font, std::int32_t smallest)
{
    // Failed entries hold null handles, so without this test a null argument would match one of
    // them.
    if (font == nullptr)
        return nullptr;
    for (const auto& entry : m_openFonts) {
        if (entry->GetFont() != font)
            continue;
        // With a smallest size of 8, a font of size 9 leads to size 8 and a font of size 8 to
        // null.
        if (entry->GetSize() - 1 < smallest)
            return nullptr;
        // A copy: opening the smaller size may grow the list.
        const std::string name = FontNameOfPath(entry->GetPath());
        return GetFont(name, entry->GetSize() - 1);
    }
    return nullptr;
}

std::string CFontManager::GetFontFileName(int index) const
{
    if (index < 0 || index >= GetFontCount())
        return std::string();
    return std::filesystem::path(m_fontFiles[static_cast<std::size_t>(index)]).filename().string();
}

int CFontManager::FindFont(const std::string& name) const
{
    for (std::size_t i = 0; i < m_fontFiles.size(); ++i) {
        if (SameName(FontNameOfPath(m_fontFiles[i]), name))
            return static_cast<int>(i);
    }
    return -1;
}

std::string CFontManager::FontNameOfPath(const std::string& path)
{
    return GetFileNameWithoutExtension(path);
}
