#pragma once
#include "gui/glyphs/GlyphPage.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The holder of the skin images: button faces, fader caps, bezel pieces,
// cursor images, lamps and digits. Images lying directly in the "skin"
// folder are shared by every edition; each sub-folder is one named skin. The
// skin in use is named after the running executable, and an image it lacks
// comes from the shared images. Missing images draw nothing and are not
// logged.
//
// The application owns the one instance (CAreaServices::GetSkinManager).
// User-interface thread only.
class CSkinManager
{
public:
    // No pages; the skin name "stagorin".
    CSkinManager();
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // Loads the folder "skin" of the base folder.
    void Load(const std::string& baseDirectory);
    // Logs "Loading from \"<folder>\"", makes the shared page of the folder
    // itself, one page per sub-folder (sub-folders whose names differ only in
    // case share one page), and logs the summary. A missing folder leaves one
    // empty page.
    void LoadFrom(const std::string& folder);

    void SetSkinName(const std::string& name) { m_skinName = name; }
    const std::string& GetSkinName() const { return m_skinName; }

    CGlyphPage* FindPage(const std::string& name) const;
    // Copies the image nearest in width from the skin in use, else from the
    // shared images; the image stays as it was when neither has it.
    void GetImageInto(CQuorvixImage& image, const std::string& name, std::int32_t width) const;
    // An empty image when missing.
    CQuorvixImage GetImage(const std::string& name, std::int32_t width) const;
    // Null when missing; valid while the manager exists.
    const CQuorvixImage* GetImageRef(const std::string& name, std::int32_t width) const;

    std::size_t GetPageCount() const { return m_pages.size(); }
    CGlyphPage* GetPage(std::size_t index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }

private:
    std::vector<std::unique_ptr<CGlyphPage>> m_pages;
    std::string m_skinName;
};
