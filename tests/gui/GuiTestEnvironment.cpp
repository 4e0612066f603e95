/*
 * Prepares SDL video and the shared font manager before the first test and shuts SDL down after
 * the last one, through a global googletest environment registered during static initialisation.
 */
#include "GuiTestEnvironment.h"

#include "gui/FontManager.h"
#include "support/SourcePaths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace gui_test {

std::string ResourceDirectory()
{
    return std::string(STAGORIN_SOURCE_DIR) + "/resources";
}

std::string ShippedFontPath()
{
    return ResourceDirectory() + "/fonts/arial.ttf";
}

namespace {

class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // SDL reads this variable while it starts video, so it has to be set before SDL_Init.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        CFontManager::Get().Load(ResourceDirectory());
    }
    void TearDown() override { SDL_Quit(); }
};

// googletest takes ownership of the environment and deletes it, so nothing here does.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
} // namespace gui_test
