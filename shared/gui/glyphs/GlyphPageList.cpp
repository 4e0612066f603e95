/*
 * Builds a list of glyph pages from the folders inside one folder, and finds pages in such a list
 * by name. Loading uses the same search to decide whether a folder starts a page or joins one.
 */
#include "gui/glyphs/GlyphPageList.h"

#include "gui/glyphs/GlyphPage.h"
#include "utils/text/FolderListing.h"

#include <filesystem>

namespace {

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

CGlyphPage* FindPageIn(const std::vector<std::unique_ptr<CGlyphPage>>& pages, const std::string& name)
{
    for (const auto& page : pages)
        if (CGlyphPage::SameName(page->GetName(), name))
            return page.get();
    return nullptr;
}

void LoadPageFolders(const std::string& folder, std::vector<std::unique_ptr<CGlyphPage>>& pages,
                     bool withSubFolders)
{
    std::vector<std::string> entries;
    ListFolderEntries(folder, "*.*", entries, false);
    for (const std::string& entry : entries) {
        if (!IsFolder(entry))
            continue;
        const std::string name = std::filesystem::path(entry).filename().string();
        // The search covers pages the caller put in the list beforehand as well. A joined page
        // keeps the name and path of its first folder.
        if (CGlyphPage* existing = FindPageIn(pages, name)) {
            existing->LoadFolder(entry);
            if (withSubFolders)
                existing->LoadSubFolders(entry);
            continue;
        }
        auto page = std::make_unique<CGlyphPage>(entry);
        page->Load();
        if (withSubFolders)
            page->LoadSubFolders(entry);
        pages.push_back(std::move(page));
    }
}
