#include "app/App2.h"

#include "app/AudioOutManager.h"
#include "gui/FontManager.h"
#include "gui/Texture.h"
#include "linux/Platform.h"
#include "utils/LogMessage.h"

#include <SDL.h>
#include <SDL_net.h>

#include <cstdio>

namespace {
const char* const kLogSource = "App";
}

std::unique_ptr<CAudioOutManager> CApp2::s_audioOutManager;
std::atomic<CAudioOutManager*> CApp2::s_audioOutManagerAccess{nullptr};

CApp2::CApp2(const CVersionNumber& version, int argc, char** argv, const std::string& layoutName)
    : CApp(version, argv)
    , m_layoutName(layoutName)
{
    // Start-up goes on without video or network: the failure is only reported.
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        std::printf("ERROR SDL_Init\n");
    if (SDLNet_Init() != 0)
        std::printf("ERROR SDLNet_Init\n");

    ReadLocalAddresses();
    LogEnvironment();

    // The frame timer and the display and layout take their places here.

    CreateLanguageManager();

    s_audioOutManager = std::make_unique<CAudioOutManager>(true);
    s_audioOutManager->Load();
    s_audioOutManagerAccess.store(s_audioOutManager.get());

    // The engine and its thread take their place here.

    CFontManager::Get().Load(GetResourceDirectory());

    // Then the desktop size, the window and renderer, the proxy hub, the main
    // area and the event filter, in that order.

    // The result changes nothing at start; the check is its only effect.
    CheckForUpdate();
}

CApp2::~CApp2()
{
    LogMessage(kLogSource, "debug counter = " + std::to_string(CTexture::GetCreatedCount()), 1);

    // Whoever may switch the sounds from another thread must be gone before
    // this point: the engine thread has to be stopped here once it exists.
    s_audioOutManagerAccess.store(nullptr);
    s_audioOutManager.reset();

    // The main area, the renderer and the window go here once they exist.
    SDLNet_Quit();
    SDL_Quit();
    // Then the frame timer and the engine.
}

void CApp2::LogEnvironment()
{
    LogMessage(kLogSource, std::string("Platform: ") + SDL_GetPlatform(), 1);
    LogMessage(kLogSource, "Number of logical CPU cores: " + std::to_string(SDL_GetCPUCount()), 1);

    const int displays = SDL_GetNumVideoDisplays();
    for (int display = 0; display < displays; ++display)
    {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(display, &bounds);
        const int modes = SDL_GetNumDisplayModes(display);
        for (int index = 0; index < modes; ++index)
        {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(display, index, &mode) != 0)
                continue;
            char line[160];
            std::snprintf(line, sizeof line, "Display #%d (%dx%d) offers mode #%d (%dx%d).", display, bounds.w,
                          bounds.h, index, mode.w, mode.h);
            LogMessage(kLogSource, line, 1);
        }
    }

    CApp::LogEnvironment();
}

void CApp2::Run()
{
    // Until the frame loop exists the thread only waits for the quit request.
    while (!m_quit.load())
    {
        SDL_Event event;
        if (!SDL_WaitEvent(&event))
        {
            // Without an event queue no quit request can ever arrive.
            LogMessage(kLogSource, std::string("Cannot wait for events: ") + SDL_GetError(), 1);
            return;
        }
        if (event.type == SDL_QUIT)
        {
            m_quit.store(true);
            SDL_FlushEvent(SDL_QUIT);
        }
    }
}

void CApp2::RequestQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void CApp2::ShowFolder(const std::string& folderName)
{
    if (CPlatform* platform = GetPlatform())
        platform->ShowFolder(folderName);
}

CAudioOutManager* CApp2::GetAudioOutManager()
{
    return s_audioOutManagerAccess.load();
}

void CApp2::PlaySound(const std::string& name)
{
    if (CAudioOutManager* manager = GetAudioOutManager())
        manager->Play(name);
}

int CApp2::GetEditionOemCode()
{
    return GetEditionOemCodeOf(GetEdition());
}
