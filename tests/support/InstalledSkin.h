#pragma once
// The shipped fonts, skin and glyph pages, installed for areas drawn
// without the desk for as long as the object lives.
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "support/SourcePaths.h"

#include <filesystem>

namespace testsupport {

class InstalledSkin
{
public:
    InstalledSkin()
    {
        const std::string resources = (std::filesystem::path(STAGORIN_SOURCE_DIR) / "resources").string();
        CFontManager::Get().Load(resources);
        m_skins.Load(resources);
        m_glyphs.Load(resources);
        CAreaServices::SetSkinManager(&m_skins);
        CAreaServices::SetGlyphManager(&m_glyphs);
    }
    InstalledSkin(const InstalledSkin&) = delete;
    InstalledSkin& operator=(const InstalledSkin&) = delete;
    ~InstalledSkin()
    {
        CAreaServices::SetGlyphManager(nullptr);
        CAreaServices::SetSkinManager(nullptr);
    }

private:
    CSkinManager m_skins;
    CGlyphManager m_glyphs;
};

} // namespace testsupport
