/*
 * Loads the skin folder as one shared page followed by a page for each named skin, and looks
 * images up in the skin in use before the shared page. GetImageRef makes that choice, and the two
 * copying getters build on it.
 */
#include "gui/glyphs/SkinManager.h"

#include "gui/glyphs/GlyphPageList.h"
#include "gui/glyphs/PageSummary.h"
#include "utils/log/LogMessage.h"

#include <filesystem>

namespace {

constexpr const char* kLogSource = "SkinManager";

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
    // The shared page has to go in before the sub-folders, because GetImageRef takes the first
    // page of the list as the shared one.
    m_pages.push_back(std::move(shared));

    LoadPageFolders(folder, m_pages);
    LogPageSummary(kLogSource, m_pages);
}

CGlyphPage* CSkinManager::FindPage(const std::string& name) const
{
    return FindPageIn(m_pages, name);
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

// The fallback works image by image: a skin that has the glyph but no picture in it also falls
// through to the shared page.
const CQuorvixImage* CSkinManager::GetImageRef(const std::string& name, std::int32_t width) const
{
    if (const CGlyphPage* skin = FindPage(m_skinName))
        if (const CQuorvixImage* found = skin->GetImageRef(name, width))
            return found;
    if (m_pages.empty())
        return nullptr;
    return m_pages.front()->GetImageRef(name, width);
}
