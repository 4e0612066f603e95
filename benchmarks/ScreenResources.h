#pragma once
// The fonts, skin and glyph pages of the source tree, loaded once for the
// benchmarks that draw the desk's screen, and handed to the areas.
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "support/SourcePaths.h"

#include <string>

struct ScreenResources
{
    explicit ScreenResources(const char* skin = "StagorinPro")
    {
        const std::string resources = std::string(STAGORIN_SOURCE_DIR) + "/resources";
        CFontManager::Get().Load(resources);
        skins.Load(resources);
        skins.SetSkinName(skin);
        glyphs.Load(resources);
        CAreaServices::SetSkinManager(&skins);
        CAreaServices::SetGlyphManager(&glyphs);
    }
    CSkinManager skins;
    CGlyphManager glyphs;
};
