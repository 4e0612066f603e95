// The user interface's font manager and the engine's text patterns open
// and close TrueType fonts of one FreeType library from two threads; both
// hold the font library lock for it. Run under ThreadSanitizer too.
#include "../engine/patterns/PatternHostEngine.h"
#include "GuiTestEnvironment.h"
#include "engine/patterns/PatternTextStatic.h"
#include "gui/FontManager.h"
#include "utils/patterns/PatternRenderState.h"

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <atomic>
#include <thread>

namespace {

TEST(FontLibraryLock, InterfaceTextAndEngineTextPatternsDrawAtTheSameTime)
{
    CEngineHost host;
    host.libraries.resourceDirectory = gui_test::ResourceDirectory();
    patterntest::HostEngine engine(host);
    CPattern* text = engine.Make(22);
    // SDL shares one pixel format among all surfaces of that format, counted
    // under a spin lock of its own that ThreadSanitizer cannot see. Held here
    // for the whole test, the text surfaces' format is not freed on one
    // thread and made again on the other, which it would report as a race of
    // SDL's own; the fonts and the FreeType library stay as shared as before.
    SDL_PixelFormat* surfaceFormat = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surfaceFormat, nullptr) << SDL_GetError();

    std::atomic<int> drawn{0};
    std::thread interface([&drawn] {
        for (int i = 0; i < 120; ++i) {
            // Sizes no one opened yet: each opens a font of the manager's own.
            TTF_Font* font = CFontManager::Get().GetFont("arial", 61 + i);
            if (!font)
                continue;
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, "Interface", SDL_Color{255, 255, 255, 255});
            if (surface) {
                SDL_FreeSurface(surface);
                ++drawn;
            }
        }
    });
    int rendered = 0;
    for (int i = 0; i < 120; ++i) {
        CPatternRenderState state;
        state.Zoom = 0.5f;
        state.Intensity = 1.0f;
        state.Colour = CColourRgba(255, 255, 255);
        // A new point size at every render, so the engine opens fonts too.
        state.Custom3 = static_cast<float>(i % 50 + 1) / 50.0f;
        state.Time = i / 120.0;
        CQuorvixImage image(64, 32);
        text->Render(state, image);
        for (std::uint32_t p = 0; p < image.GetPixelCount(); ++p)
            if (image.GetPixelAt(p) != CColourRgba()) {
                ++rendered;
                break;
            }
    }
    interface.join();
    SDL_FreeFormat(surfaceFormat);
    EXPECT_EQ(drawn.load(), 120);
    EXPECT_GT(rendered, 100);
}

} // namespace
