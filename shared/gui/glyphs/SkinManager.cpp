#include "gui/glyphs/SkinManager.h"

#include "gui/glyphs/PageSummary.h"
#include "utils/log/LogMessage.h"
#include "utils/text/FolderListing.h"

#include <filesystem>

namespace {

constexpr const char* kLogSource = "SkinManager";

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

CSkinManager::CSkinManager() : m_skinName("stagorin")
{
}

void CSkinManager::Load(const std::string& baseDirectory)
{
    LoadFrom((std::filesystem::path(baseDirectory) / "skin").string());
}

void CSkinManager::LoadFrom(const std::string& folder)
{
    LogMessage(kLogSource, "Loading from \"" + folder + "\"", 1);
    auto shared = std::make_unique<CGlyphPage>(folder);
    shared->Load();
    m_pages.push_back(std::move(shared));

    std::vector<std::string> entries;
    ListFolderEntries(folder, "*.*", entries, false);
    for (const std::string& entry : entries) {
        if (!IsFolder(entry))
            continue;
        const std::string name = std::filesystem::path(entry).filename().string();
        if (CGlyphPage* existing = FindPage(name)) {
            existing->LoadFolder(entry);
            continue;
        }
        auto page = std::make_unique<CGlyphPage>(entry);
        page->Load();
        m_pages.push_back(std::move(page));
    }
    LogPageSummary(kLogSource, m_pages);
}

CGlyphPage* CSkinManager::FindPage(const std::string& name) const
{
    for (const auto& page : m_pages)
        if (CGlyphPage::SameName(page->GetName(), name))
            return page.get();
    return nullptr;
}

void CSkinManager::GetImageInto(CQuorvixImage& image, const std::string& name, std::int32_t width) const
{
    if (const CQuorvixImage* found = GetImageRef(name, width))
        image.CopyFrom(*found);
}

CQuorvixImage CSkinManager::GetImage(const std::string& name, std::int32_t width) const
{
    CQuorvixImage image;
    GetImageInto(image, name, width);
    return image;
}

const CQuorvixImage* CSkinManager::GetImageRef(const std::string& name, std::int32_t width) const
{
    if (const CGlyphPage* skin = FindPage(m_skinName))
        if (const CQuorvixImage* found = skin->GetImageRef(name, width))
            return found;
    if (m_pages.empty())
        return nullptr;
    return m_pages.front()->GetImageRef(name, width);
}
