#pragma once
// What the widget tests stand on: the shipped skins and glyph pages installed
// as the program's managers, and a sound player that records what it is asked
// to play.
#include "gui/GuiTestEnvironment.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "utils/image/QuorvixImage.h"

#include <string>
#include <vector>

namespace widget_test {

inline std::vector<std::string>& PlayedSounds()
{
    static std::vector<std::string> sounds;
    return sounds;
}

// Installs the managers, loaded from the resources of the source tree, and
// the recording sound player; removes them again when it goes.
class InstalledResources
{
public:
    explicit InstalledResources(const std::string& skinName = "Stagorin")
    {
        const std::string resources = gui_test::ResourceDirectory();
        m_skins.Load(resources);
        m_skins.SetSkinName(skinName);
        m_glyphs.Load(resources);
        CAreaServices::SetSkinManager(&m_skins);
        CAreaServices::SetGlyphManager(&m_glyphs);
        PlayedSounds().clear();
        CAreaServices::SetSoundPlayer([](const std::string& name) { PlayedSounds().push_back(name); });
    }
    ~InstalledResources()
    {
        CAreaServices::SetSoundPlayer(nullptr);
        CAreaServices::SetGlyphManager(nullptr);
        CAreaServices::SetSkinManager(nullptr);
    }
    InstalledResources(const InstalledResources&) = delete;
    InstalledResources& operator=(const InstalledResources&) = delete;

    CSkinManager& Skins() { return m_skins; }
    CGlyphManager& Glyphs() { return m_glyphs; }

private:
    CSkinManager m_skins;
    CGlyphManager m_glyphs;
};

// The sounds played since the last call, joined by spaces.
inline std::string TakeSounds()
{
    std::string text;
    for (const std::string& sound : PlayedSounds())
        text += (text.empty() ? "" : " ") + sound;
    PlayedSounds().clear();
    return text;
}

} // namespace widget_test

#include "gui/Area2.h"
#include "gui/TextureAdapter.h"

#include <cstdio>
#include <functional>

namespace widget_test {

// Renders the area alone (forced) into an image of its size over the colour.
inline CQuorvixImage RenderAlone(CArea2& area, const CColourRgba& ground = CColourRgba(9, 9, 9, 255))
{
    CQuorvixImage image(std::uint32_t(area.GetWidth()), std::uint32_t(area.GetHeight()));
    image.Fill(ground, false);
    const CPoint position = area.GetPosition();
    area.SetX(0);
    area.SetY(0);
    area.SetVisible(true);
    CTextureAdapter whole(image);
    area.Render(whole, CPoint(), true);
    area.SetX(position.GetX());
    area.SetY(position.GetY());
    return image;
}

// Pixels of the rectangle that equal the colour exactly.
inline int CountColour(const CBaseImage& image, const CColourRgba& colour, const CRect& rect)
{
    int count = 0;
    for (int y = rect.GetY(); y < rect.GetBottom(); ++y)
        for (int x = rect.GetX(); x < rect.GetRight(); ++x)
            if (image.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) == colour)
                ++count;
    return count;
}

// True when iconv reads the text as UTF-8 and writes it back unchanged.
inline bool IconvAcceptsUtf8(const std::string& text)
{
    char path[] = "/tmp/utf8-check-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    FILE* file = fdopen(fd, "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    const std::string command = std::string("iconv -f UTF-8 -t UTF-8 ") + path + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::remove(path);
    return status == 0;
}

} // namespace widget_test
