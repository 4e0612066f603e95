#include "app/App2.h"
#include "gui/windows/main/AreaMain.h"

#include "app/AudioOutManager.h"
#include "app/DeskOptionsLinks.h"
#include "app/FrameTimer.h"
#include "app/LanguageManager.h"
#include "app/ScreenRest.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/Engine.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vessa/VessaMakerData.h"
#include "gui/Area2.h"
#include "gui/PaintedRegion.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/FontManager.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/display/DeskDisplayLinks.h"
#include "gui/windows/operator/WindowGrid.h"
#include "gui/windows/options/OptionsLinks.h"
#include "gui/windows/options/WindowOptionsAbout.h"
#include "gui/windows/vessa/WindowVessaManager.h"
#include "gui/windows/palettes/DeskPaletteDialogs.h"
#include "gui/windows/palettes/WindowPalette.h"
#include "gui/windows/queries/DeskQueryDialogs.h"
#include "gui/Texture.h"
#include "gui/MouseCursor.h"
#include "gui/TextureAdapter.h"
#include "linux/Platform.h"
#include "linux/QuitSignals.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/personality/PrxPersManager.h"
#include "utils/text/CompareNoCase.h"
#include "utils/log/LogMessage.h"
#include "utils/log/Logger.h"
#include "utils/system/SaveReport.h"
#include "utils/image/QuorvixImage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_net.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The dialogs the grid windows and the display area open for the desk.
CDeskQueryDialogs g_queryDialogs;
CDeskPaletteDialogs g_paletteDialogs;
CVessaMakerData g_vessaMakerData;
std::unique_ptr<CDeskDisplayLinks> g_displayLinks;
CDeskOptionsLinks g_optionsLinks;

// The parts and proxies tests put in some slots (CApp2::SetSlotOverrides).
CApp2::PartOverrides g_partOverrides;
ProxyFactory g_proxyOverrides;

// The engine with the tests' parts, the program's in every other slot.
class CEngineWithOverrides : public CEngine
{
public:
    CEngineWithOverrides(const CEngineHost& host, const CApp2::PartOverrides& parts)
        : CEngine(host,
                  [parts](EPartSlot slot, CEngine& engine) {
                      CPartSlot made = parts(slot, engine);
                      return made.object ? made : MakeProgramPart(slot, engine);
                  },
                  CSchedulerTiming::System())
    {
        StartThread();
    }
    ~CEngineWithOverrides() override { StopThread(); }
};

// The hub with the tests' proxies, the program's in every other slot.
class CHubWithOverrides : public CProxyStagorin
{
public:
    CHubWithOverrides(CEngine* engine, const ProxyFactory& proxies)
        : CProxyStagorin(engine, [proxies](EProxySlot slot, CProxy& hub) {
            CProxySlot made = proxies(slot, hub);
            return made.object ? made : CProxyStagorin::MakeProgramProxy(slot, hub);
        })
    {
    }
};

const char* const kLogSource = "App";

// A hang-up (the terminal closed, a session ended) ends the desk as a
// termination does, with its exit saves: the handler only marks it, the loop
// asks to quit.
std::atomic<bool> g_hangUp{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The loop's rest, for the signal handlers and the threads that ask
// something of the loop; null while there is none.
std::atomic<CScreenRest*> g_screenRest{nullptr};
static_assert(std::atomic<CScreenRest*>::is_always_lock_free);

void WakeTheLoop()
{
    if (CScreenRest* rest = g_screenRest.load())
        rest->Wake();
}

void OnHangUp(int)
{
    g_hangUp.store(true);
    WakeTheLoop();
}

// The quit signals' handlers as SDL installed them: a quit reaches the loop
// as an event only at its next look at the queue, and the signal may land
// on any thread, so the loop is woken after SDL's handler has run.
struct sigaction g_quitHandlers[2];
bool g_quitHandlersChained[2] = {false, false};
constexpr int kQuitSignals[2] = {SIGINT, SIGTERM};

void OnQuitSignal(int signalNumber, siginfo_t* info, void* context)
{
    for (int i = 0; i < 2; ++i) {
        if (kQuitSignals[i] != signalNumber)
            continue;
        const struct sigaction& previous = g_quitHandlers[i];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction != nullptr)
                previous.sa_sigaction(signalNumber, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
                   previous.sa_handler != nullptr) {
            previous.sa_handler(signalNumber);
        }
    }
    WakeTheLoop();
}

// Puts the wake behind each quit signal's handler; a signal left at its
// default or ignored is not touched.
void ChainQuitSignalsToTheLoop()
{
    for (int i = 0; i < 2; ++i) {
        struct sigaction previous {};
        if (g_quitHandlersChained[i] || sigaction(kQuitSignals[i], nullptr, &previous) != 0)
            continue;
        if (!(previous.sa_flags & SA_SIGINFO) && (previous.sa_handler == SIG_DFL || previous.sa_handler == SIG_IGN))
            continue;
        g_quitHandlers[i] = previous;
        struct sigaction chained = previous;
        chained.sa_flags |= SA_SIGINFO;
        chained.sa_sigaction = &OnQuitSignal;
        if (sigaction(kQuitSignals[i], &chained, nullptr) == 0)
            g_quitHandlersChained[i] = true;
    }
}

// Gives the quit signals their handlers back, unless something else took
// them meanwhile.
void UnchainQuitSignals()
{
    for (int i = 0; i < 2; ++i) {
        if (!g_quitHandlersChained[i])
            continue;
        struct sigaction current {};
        if (sigaction(kQuitSignals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
            current.sa_sigaction == &OnQuitSignal)
            sigaction(kQuitSignals[i], &g_quitHandlers[i], nullptr);
        g_quitHandlersChained[i] = false;
    }
}

struct SLayout
{
    const char* name;
    int width;  // 0: the layout leaves the size as it is
    int height;
    bool touch;
    const char* suffix;
    const char* shortSuffix;
};

const SLayout kLayouts[CApp2::kLayoutCount] = {
    {"iPhone3", 320, 480, false, "3", "3"},
    {"iPhone4", 640, 960, true, "4", "4"},
    {"iPhone5", 640, 1136, true, "5", "4"},
    {"iPhone6", 750, 1334, true, "6", "4"},
    {"iPhone6plus", 1242, 2208, true, "p", "4"},
    {"-", 0, 0, true, "", ""},
    {"iPad", 768, 1024, false, "", ""},
    {"iPadRetina", 1536, 2048, true, "r", "r"},
    {"Desktop", 800, 600, false, "", ""},
    {"-", 768, 1024, false, "0", "0"},
};

enum class EWindowRule
{
    Standard,
    Builder,
    Fixed,
    Professional,
    ByLayout,
    None,
};

EWindowRule WindowRuleOf(int edition)
{
    switch (edition)
    {
    case 0:
    case 1:
    case 2:
        return EWindowRule::Standard;
    case 6:
        return EWindowRule::Builder;
    case 9:
    case 10:
    case 11:
        return EWindowRule::Fixed;
    case 14:
    case 15:
        return EWindowRule::Professional;
    case 18:
    case 19:
    case 20:
        return EWindowRule::None;
    default:
        return EWindowRule::ByLayout;
    }
}

// The screen sizes the standard editions offer; every other choice opens XGA.
int StandardDisplayMode(int choice)
{
    switch (choice)
    {
    case 4:
    case 5:
    case 6:
    case 9:
    case 14:
        return choice;
    default:
        return 5;
    }
}

int BuilderDisplayMode(int choice)
{
    switch (choice)
    {
    case 4:
    case 5:
    case 9:
        return choice;
    default:
        return 5;
    }
}

// The US keyboard's shifted symbols, as (plain, shifted) character pairs.
const std::pair<int, int> kShiftedSymbols[] = {
    {39, 34}, {44, 60}, {45, 95}, {46, 62}, {47, 63}, {48, 41}, {49, 33}, {50, 64}, {51, 35}, {52, 36},
    {53, 37}, {54, 94}, {55, 38}, {56, 42}, {57, 40}, {59, 58}, {61, 43}, {91, 123}, {92, 124}, {93, 125},
};

bool IsLetter(int character)
{
    return character >= 0 && character < 255 && std::isalpha(character);
}

CQuorvixImage& ScreenImage()
{
    static CQuorvixImage image;
    return image;
}

// The screen image at the size given, its content cleared; a negative side
// counts as 0.
void ResizeScreenImage(int width, int height)
{
    ScreenImage().Resize(std::uint32_t(std::max(width, 0)), std::uint32_t(std::max(height, 0)), true);
}

// Makes the texture anew at the size of the screen image.
void FitTextureToScreenImage(CTexture& texture, SDL_Renderer* renderer)
{
    texture.Create(ScreenImage().GetWidth(), ScreenImage().GetHeight(), renderer);
}

// The format of the screen's texture: for the software renderer the
// window's own when it is an opaque one, which SDL copies into the window
// row by row; blending a texture of another format costs it a conversion of
// every pixel. A hardware renderer blends the drawing format itself.
Uint32 ScreenTextureFormat(SDL_Renderer* renderer, SDL_Window* window)
{
    SDL_RendererInfo info{};
    if (renderer == nullptr || window == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE) == 0)
        return CTexture::kPixelFormat;
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    return CTexture::IsOpaqueFormat(format) ? format : CTexture::kPixelFormat;
}

// Whether what the renderer presented stays in its target until the next
// frame, so that a frame may redraw only a part of it: true for the software
// renderer, which draws into the window's own surface, with the texture as
// large as that surface. A hardware renderer's back buffer is undefined once
// presented.
bool KeepsItsTarget(SDL_Renderer* renderer, SDL_Texture* texture)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0)
        return false;
    int outputWidth = 0;
    int outputHeight = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0 ||
        SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0)
        return false;
    return outputWidth == textureWidth && outputHeight == textureHeight;
}

} // namespace

std::unique_ptr<CAudioOutManager> CApp2::s_audioOutManager;
std::atomic<CAudioOutManager*> CApp2::s_audioOutManagerAccess{nullptr};
std::atomic<bool> CApp2::s_displayModeChangeRequest{false};
std::unique_ptr<CEngine> CApp2::s_engine;
CProxyStagorin* CApp2::s_proxyHub = nullptr;
SDL_Window* CApp2::s_window = nullptr;
SDL_Renderer* CApp2::s_renderer = nullptr;
std::unique_ptr<CSkinManager> CApp2::s_skinManager;
std::unique_ptr<CGlyphManager> CApp2::s_glyphManager;
int CApp2::s_layout = CApp2::kLayoutNone;
SDL_DisplayMode CApp2::s_currentMode{};
bool CApp2::s_resizable = false;
CApp2::SDrag CApp2::s_drag;
int CApp2::s_dragCursor = 0;
bool CApp2::s_controlDown = false;
bool CApp2::s_shiftDown = false;
bool CApp2::s_altDown = false;

CApp2::CApp2(const CVersionNumber& version, int argc, char** argv, const std::string& layoutName)
    : CApp(version, argv)
    , m_layoutName(layoutName)
{
    (void)argc;
    // A desk refused by the data folder's lock builds nothing.
    if (IsStartRefused())
        return;
    struct sigaction hangUp {};
    hangUp.sa_handler = &OnHangUp;
    sigemptyset(&hangUp.sa_mask);
    hangUp.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &hangUp, nullptr);
    // Without video no window can ever be shown: the desk says so and ends,
    // rather than running unseen. Start-up goes on without the network.
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
    {
        RefuseStart(std::string("No display to show the window on (") + SDL_GetError() +
                    "); set DISPLAY or WAYLAND_DISPLAY");
        return;
    }
    // SDL now catches the quit signals; one arriving during start-up must
    // not cut short the files being copied or read meanwhile.
    RestartCallsAfterQuitSignals();
    m_rest = std::make_unique<CScreenRest>();
    g_screenRest.store(m_rest.get());
    ChainQuitSignalsToTheLoop();
    // With no real display SDL falls back to a driver that draws nowhere;
    // only one asked for by name (tests, recording) is taken.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool drawsNowhere = driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
    if (drawsNowhere && !(asked && SDL_strcasecmp(asked, driver) == 0))
    {
        RefuseStart(std::string("No display to show the window on (only the \"") + driver +
                    "\" video driver works); set DISPLAY or WAYLAND_DISPLAY");
        SDL_Quit();
        return;
    }
    if (SDLNet_Init() != 0)
        std::printf("ERROR SDLNet_Init: %s\n", SDLNet_GetError());

    ReadLocalAddresses();
    LogEnvironment();

    m_frameTimer = std::make_unique<CFrameTimer>(kFrameRate, GetClock());

    DetectDisplay();
    ChooseLayout(m_layoutName);
    LogMessage("CApp", GetLayoutName(s_layout) + " device detected.", 3);

    LoadSkinsAndGlyphs(ExecutableNameOf((argv && argv[0]) ? argv[0] : ""));

    CreateLanguageManager();

    s_audioOutManager = std::make_unique<CAudioOutManager>(true);
    s_audioOutManager->Load();
    s_audioOutManagerAccess.store(s_audioOutManager.get());

    // A save that fails (on the engine thread) is shown on the main screen.
    SetSaveFailureListener([this](const std::string& path, const std::string& reason) {
        {
            std::lock_guard<std::mutex> lock(m_saveFailureLock);
            m_saveFailure = path + ": " + reason;
        }
        WakeTheLoop();
    });
    if (g_partOverrides)
        s_engine = std::make_unique<CEngineWithOverrides>(MakeEngineHost(), g_partOverrides);
    else
        s_engine = std::make_unique<CEngine>(MakeEngineHost());
    // The engine's frames wake the loop: only the engine thread keeps a timer.
    if (CUniverseManager* universes = s_engine->GetUniverseManager())
        m_frameTimer->FollowFrames(universes->GetSnapshotStore());

    CFontManager::Get().Load(GetResourceDirectory());

    ReadDesktopSize();

    Uint32 flags = 0;
    GetWindowSize(m_windowWidth, m_windowHeight, flags);
    s_resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
    // Without a window and a renderer nothing can be shown: the desk is
    // built all the same, so that it ends in order, but does not run.
    if (!CreateWindowAndRenderer(m_windowWidth, m_windowHeight, flags))
        RefuseStart(std::string("No window could be shown (") + SDL_GetError() + ")");

    // A hub left by an earlier application of this process mirrors an
    // engine that is gone.
    delete s_proxyHub;
    s_proxyHub = g_proxyOverrides ? new CHubWithOverrides(s_engine.get(), g_proxyOverrides)
                                  : new CProxyStagorin(s_engine.get());
    s_proxyHub->SetSoundPlayer(&CApp2::PlaySound);
    s_proxyHub->SetEdition(GetEdition());
    // A library of many modes keeps a mirror only of those a window shows.
    s_proxyHub->GetPersManager()->SetModesOnDemand(true);
    // A big show's cues are mirrored a portion at a time, so that the
    // engine's answers never pile up ahead of the interface.
    s_proxyHub->GetCueManager()->SetPacedReads(true);
    // So are the actions and tasks of a big show's actionlists.
    s_proxyHub->GetActionManager()->SetPacedReads(true);
    // And a cue's streams and changes have mirrors of their own only while
    // a window shows them; otherwise the cue keeps them as plain records.
    s_proxyHub->GetCueManager()->SetStreamsOnDemand(true);
    s_engine->SetProxy(s_proxyHub);
    // The engine's answers and notices end a rest of the loop.
    s_engine->SetProxyArrivalSignal(&m_rest->GetSignal());

    CAreaServices::SetSoundPlayer(&CApp2::PlaySound);
    CAreaServices::SetCommandPoster(&CApp::PostUserEvent);
    CAreaServices::SetEditionNumber(GetEdition());
    CAreaServices::SetTranslator([](const std::string& text, bool upperCase) { return Translate(text, upperCase); });
    CAreaServices::SetModifierQuery(&CApp2::IsShiftDown, &CApp2::IsControlDown);
    CAreaServices::SetAltQuery(&CApp2::IsAltDown);
    CAreaServices::SetTouchQuery(&CApp::IsTouchDevice);
    CAreaServices::SetSkinSuffixes(&CApp2::AddLayoutSuffixShort, &CApp2::AddLayoutSuffix);
    CWindowVessaManager::SetUrlOpener(&CApp::OpenUrl);
    CWindowVessaManager::SetDeskClock(CApp::GetClock());
    g_vessaMakerData.Load(GetResourceDirectory() + "/vessa/" + CVessaMakerData::kFileName);
    CWindowVessaManager::SetMakerData(&g_vessaMakerData);
    CWindowGrid::SetQueryDialogs(&g_queryDialogs);
    CWindowPalette::SetDialogs(&g_paletteDialogs);
    g_displayLinks = std::make_unique<CDeskDisplayLinks>(s_proxyHub);
    CAreaDisplay::SetLinks(g_displayLinks.get());
    CWindowOptionsAbout::SetFacts({GetEditionName(), GetVersion(), GetBrandWebAddress()});
    COptionsLinks::Install(&g_optionsLinks);
    MakeMainArea();

    SDL_SetEventFilter(&CApp2::FilterEvent, this);

    // The result changes nothing at start; the check is its only effect.
    CheckForUpdate();
}

void CApp2::LoadSkinsAndGlyphs(const std::string& executableName)
{
    s_skinManager = std::make_unique<CSkinManager>();
    s_skinManager->Load(GetBaseDirectory());
    s_skinManager->SetSkinName(executableName);
    s_glyphManager = std::make_unique<CGlyphManager>();
    s_glyphManager->Load(GetResourceDirectory());
    CAreaServices::SetSkinManager(s_skinManager.get());
    CAreaServices::SetGlyphManager(s_glyphManager.get());
}

void CApp2::ReleaseSkinsAndGlyphs()
{
    CAreaServices::SetGlyphManager(nullptr);
    CAreaServices::SetSkinManager(nullptr);
    s_glyphManager.reset();
    s_skinManager.reset();
}

CSkinManager* CApp2::GetSkinManager()
{
    return s_skinManager.get();
}

CGlyphManager* CApp2::GetGlyphManager()
{
    return s_glyphManager.get();
}

void CApp2::SetSlotOverrides(PartOverrides parts, ProxyFactory proxies)
{
    g_partOverrides = std::move(parts);
    g_proxyOverrides = std::move(proxies);
}

CEngineHost CApp2::MakeEngineHost()
{
    CEngineHost host;
    host.clock = GetClock();
    host.operatingSystem = GetOperatingSystem();

    COptionsHost& options = host.options;
    options.dataDirectory = GetDataDirectory();
    options.localAddress = GetLocalAddress(0);
    options.editionName = GetEditionName();
    options.version = GetVersion();
    options.displayModeName = [](uint32_t mode) {
        return mode < uint32_t(kDisplayModeCount) ? GetDisplayModeName(int(mode)) : std::string();
    };
    options.displayModeFromName = [](const std::string& name) {
        return uint32_t(DisplayModeFromName(name));
    };
    options.requestDisplayModeChange = [] { RequestDisplayModeChange(); };
    options.setSoundsEnabled = [](bool enabled) {
        if (CAudioOutManager* sounds = s_audioOutManagerAccess.load())
            sounds->SetEnabled(enabled);
    };
    options.setLanguage = [](const std::string& name) {
        if (CLanguageManager* languages = GetLanguageManager())
            languages->SetLanguage(name);
    };

    CFileManagerHost& files = host.files;
    files.dataDirectory = GetDataDirectory();
    files.editionName = GetEditionName();
    files.version = GetVersion();
    files.isEditionName = [](const std::string& name) { return EditionFromName(name) != kEditionUnknown; };

    CLibraryHost& libraries = host.libraries;
    libraries.commonDirectory = GetCommonDirectory();
    libraries.resourceDirectory = GetResourceDirectory();
    libraries.dataDirectory = GetDataDirectory();
    libraries.version = GetVersion();
    CNetworkHost& network = host.network;
    network.editionName = GetEditionName();
    for (std::size_t i = 0; i < GetLocalAddressCount(); ++i)
        network.localAddresses.push_back(GetLocalAddress(i));
    CVessaHost controllers;
    controllers.dataDirectory = GetDataDirectory();
    controllers.localAddresses = network.localAddresses;
    controllers.edition = GetEdition();
    controllers.editionVariant = GetEditionOemCode();
    controllers.editionName = GetEditionName();
    controllers.version = GetVersion();
    controllers.discovery = true;
    SetVessaHost(controllers);
    return host;
}

CApp2::~CApp2()
{
    if (!s_engine)
    {
        // The start was refused before anything was built.
        SDL_Quit();
        return;
    }
    LogMessage(kLogSource, "debug counter = " + std::to_string(CTexture::GetCreatedCount()), 1);

    // Areas may still send through the hub while they go, so the tree goes
    // while the engine is there to take it.
    m_mainArea.reset();
    SetDragPayload(nullptr);
    CWindowGrid::SetQueryDialogs(nullptr);
    CWindowPalette::SetDialogs(nullptr);
    CAreaDisplay::SetLinks(nullptr);
    COptionsLinks::Install(nullptr);
    g_displayLinks.reset();
    CAreaServices::SetSoundPlayer(nullptr);
    CAreaServices::SetCommandPoster(nullptr);
    CAreaServices::SetEditionNumber(0);
    CAreaServices::SetTranslator(nullptr);
    CAreaServices::SetModifierQuery(nullptr, nullptr);
    CAreaServices::SetAltQuery(nullptr);
    CAreaServices::SetTouchQuery(nullptr);
    CAreaServices::SetSkinSuffixes(nullptr, nullptr);
    CWindowVessaManager::SetUrlOpener(nullptr);
    CWindowVessaManager::SetDeskClock(nullptr);
    CWindowVessaManager::SetMakerData(nullptr);

    // The engine thread switches the sounds through the options part, so it
    // has to be finished (and the show and options saved) before the sound
    // player goes. The hub stays, but nothing is delivered to it any more.
    s_engine->SetProxy(nullptr);
    s_engine->SetProxyArrivalSignal(nullptr);
    if (s_proxyHub)
        s_proxyHub->ForgetEngine();
    s_engine.reset();

    s_audioOutManagerAccess.store(nullptr);
    s_audioOutManager.reset();

    // Images of the skins and glyph pages go while SDL still runs, at this
    // place, not whenever static objects happen to be destroyed.
    ReleaseSkinsAndGlyphs();

    m_mouseCursor.reset();
    // The filter points at this object, which is about to go.
    SDL_SetEventFilter(nullptr, nullptr);
    UnchainQuitSignals();
    g_screenRest.store(nullptr);
    m_texture.reset();
    DestroyWindowAndRenderer();
    SDLNet_Quit();
    SDL_Quit();
    m_frameTimer.reset();
    ScreenImage().Resize(0, 0, true);
    SetSaveFailureListener(nullptr);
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

// ---------------------------------------------------------------------------
// The loop

void CApp2::PrepareScreen()
{
    Uint32 flags = 0;
    GetWindowSize(m_windowWidth, m_windowHeight, flags);
    ResizeScreenImage(m_windowWidth, m_windowHeight);
    if (!m_texture)
        m_texture = std::make_unique<CTexture>(ScreenTextureFormat(s_renderer, s_window));
    FitTextureToScreenImage(*m_texture, s_renderer);
    m_wholeFrameDue = true;
    WatchWindowInput();
}

bool CApp2::DrawFrame(const std::function<void(CTextureAdapter&)>& draw)
{
    return Present(draw, nullptr);
}

bool CApp2::DrawTree()
{
    if (!m_mainArea)
        return false;
    if (!m_painted)
        m_painted = std::make_unique<CPaintedRegion>();
    m_painted->Clear();
    return Present([this](CTextureAdapter& view) { m_mainArea->Render(view, CPoint(0, 0), false); }, m_painted.get());
}

const std::vector<CRect>& CApp2::GetLastPainted() const
{
    static const std::vector<CRect> kNothing;
    return m_painted ? m_painted->GetRectangles() : kNothing;
}

bool CApp2::Present(const std::function<void(CTextureAdapter&)>& draw, CPaintedRegion* painted)
{
    if (!m_texture || !s_renderer || m_texture->GetTexture() == nullptr)
        return false;
    // The frame is drawn into the screen image, which keeps what earlier
    // frames drew; the texture then takes what the frame painted.
    CQuorvixImage& screen = ScreenImage();
    {
        CTextureAdapter whole(screen);
        CTextureAdapter view(CRect(0, 0, screen.GetWidth(), screen.GetHeight()), whole);
        if (painted != nullptr)
            view.ReportPaintingTo(painted);
        draw(view);
    }
    const bool paintedSome = painted == nullptr || !painted->IsEmpty();
    const CRect all(0, 0, screen.GetWidth(), screen.GetHeight());
    if (painted == nullptr || m_wholeFrameDue) {
        if (paintedSome || m_wholeFrameDue) {
            if (!m_texture->Upload(screen, all))
                return false;
        }
    } else {
        // A frame that changes a lamp need not copy the whole screen, nor
        // one that changes two lamps far apart what lies between them.
        for (const CRect& rect : painted->GetRectangles())
            if (!m_texture->Upload(screen, rect))
                return false;
    }
    // What the window shows is still the last frame when nothing was painted.
    if (!paintedSome && !m_wholeFrameDue)
        return true;
    SDL_Texture* texture = m_texture->GetTexture();
    if (painted != nullptr && !m_wholeFrameDue && m_lastPresented == texture && KeepsItsTarget(s_renderer, texture)) {
        // The window still holds the last frame: only the painted rectangles
        // are drawn anew, blended over the black a clear would have left
        // there (an opaque texture holds its pixels as they show over black).
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        if (m_texture->IsBlended()) {
            SDL_GetRenderDrawBlendMode(s_renderer, &mode);
            SDL_SetRenderDrawBlendMode(s_renderer, SDL_BLENDMODE_NONE);
        }
        for (const CRect& painting : painted->GetRectangles()) {
            const SDL_Rect rect{painting.GetX(), painting.GetY(), painting.GetWidth(), painting.GetHeight()};
            if (m_texture->IsBlended())
                SDL_RenderFillRect(s_renderer, &rect);
            SDL_RenderCopy(s_renderer, texture, &rect, &rect);
        }
        if (m_texture->IsBlended())
            SDL_SetRenderDrawBlendMode(s_renderer, mode);
    } else {
        SDL_RenderClear(s_renderer);
        SDL_RenderCopy(s_renderer, texture, nullptr, nullptr);
    }
    SDL_RenderPresent(s_renderer);
    m_lastPresented = texture;
    m_wholeFrameDue = false;
    return true;
}

void CApp2::Run()
{
    if (IsStartRefused())
        return;
    PrepareScreen();
    m_restsWhenIdle = true;
    while (!m_quit.load())
        RunFrame();
    m_texture.reset();
}

void CApp2::RunFrame()
{
    m_frameTimer->BeginFrame();
    if (g_hangUp.exchange(false))
        RequestQuit();

    if (s_displayModeChangeRequest.exchange(false))
        RebuildWindow();

    // A flood of replies is spread over frames rather than freezing one.
    CountTraffic(DeliverToHub() != 0);
    s_proxyHub->Tick(m_frameTimer->GetPeriod());

    if (CLogger* logger = GetLogger())
        logger->Tick(m_frameTimer->GetPeriod());
    // The sound output closes while it has nothing to play.
    if (s_audioOutManager)
        s_audioOutManager->Tick(m_frameTimer->GetPeriod());
    // A language chosen on the engine thread is announced here.
    if (CLanguageManager* languages = GetLanguageManager())
        languages->DeliverPendingChange();

    PumpEvents();

    if (m_resizeRequested)
    {
        ResizeScreen(m_resizeWidth, m_resizeHeight);
        m_resizeRequested = false;
        if (m_texture)
            FitTextureToScreenImage(*m_texture, s_renderer);
        m_wholeFrameDue = true;
    }

    ShowSaveFailure();

    if (m_painted)
        m_painted->Clear();
    // While the program is in the background nothing is drawn; batches,
    // the hub, the log and the events go on.
    if (m_mainArea && !m_suspended.load())
    {
        m_mainArea->Tick(m_frameTimer->GetPeriod());
        if (m_mainArea->NeedsRedraw() || m_wholeFrameDue)
            DrawTree();
    }

    // With nothing to do the frame's time is not slept out: the loop rests
    // until something changes, and that starts the next frame at once.
    if (m_restsWhenIdle && RestWhileIdle())
        return;
    m_frameTimer->EndFrame();
}

void CApp2::WatchWindowInput()
{
    const CScreenRest::SWindowInput input = CScreenRest::WindowInputOf(s_window);
    m_windowInputWaitable = input.waitable;
    if (m_rest)
        m_rest->SetWindowFd(input.fd);
}

bool CApp2::HasNothingToDo()
{
    if (!m_rest || !m_windowInputWaitable || m_quit.load() || m_resizeRequested || m_wholeFrameDue ||
        g_hangUp.load() || s_displayModeChangeRequest.load())
        return false;
    if (s_engine && s_engine->GetWaitingForProxy() != 0)
        return false;
    if (s_proxyHub) {
        // Their ticks count frames: while one waits for its time, frames go on.
        const CPrxPersManager* personalities = s_proxyHub->GetPersManager();
        const CPrxFixtureManager* fixtures = s_proxyHub->GetFixtureManager();
        const CPrxCueManager* cues = s_proxyHub->GetCueManager();
        const CPrxActionManager* actions = s_proxyHub->GetActionManager();
        if ((personalities && personalities->HasPollsDue()) || (fixtures && fixtures->IsSomethingWaiting()) ||
            (cues && cues->HasTickWork()) || (actions && actions->HasTickWork()))
            return false;
    }
    // The output closes after quiet seconds counted in frames.
    if (s_audioOutManager && s_audioOutManager->IsOutputRunning())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_saveFailureLock);
        if (!m_saveFailure.empty())
            return false;
    }
    if (m_mainArea && !m_suspended.load() && (!m_mainArea->IsSubtreeResting() || m_mainArea->NeedsRedraw()))
        return false;
    return true;
}

size_t CApp2::DeliverToHub()
{
    if (!s_engine)
        return 0;
    if (s_proxyHub)
        s_proxyHub->BeginGathering();
    const size_t delivered = s_engine->DeliverToProxyWithin(CEngine::kDeliveryBudget);
    if (s_proxyHub)
        s_proxyHub->EndGathering();
    return delivered;
}

void CApp2::CountTraffic(bool delivered)
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_countingAgain)
        m_frameBegan = now;
    if (m_trafficSince == std::chrono::steady_clock::time_point())
        m_trafficSince = now;
    if (delivered)
        ++m_deliveringFrames;
    const std::chrono::duration<double> counted = now - m_trafficSince;
    if (counted.count() < 1.0)
        return;
    m_busyTraffic = m_deliveringFrames / counted.count() >= kBusyTrafficShare * kFrameRate;
    m_deliveringFrames = 0;
    m_trafficSince = now;
}

bool CApp2::RestWhileIdle()
{
    // While the engine sends something for nearly every frame (a show
    // plays), a rest would end at once and start frames at the engine's
    // rate: the frames keep their own.
    if (m_busyTraffic || !HasNothingToDo())
        return false;
    m_rest->Listen();
    // What came before the rest listened is looked at now; whatever comes
    // later raises it. A batch taken here goes to the hub as the next frame's
    // would, and that frame follows after the rest of this one's time.
    if (s_engine && DeliverToHub() != 0) {
        m_rest->StopListening();
        // Traffic that comes while frames are drawn counts as well.
        m_countingAgain = true;
        CountTraffic(true);
        m_countingAgain = false;
        return false;
    }
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || !HasNothingToDo()) {
        m_rest->StopListening();
        return false;
    }
    m_restCount.fetch_add(1);
    m_rest->Rest(m_longestRest);
    // Whatever ends a rest, frames come no faster than their rate.
    const auto earliest =
        m_frameBegan + std::chrono::microseconds(static_cast<int64_t>(m_frameTimer->GetPeriod() * 1e6));
    if (std::chrono::steady_clock::now() < earliest)
        std::this_thread::sleep_until(earliest);
    // The time slept is no frame's: the next one is counted afresh.
    m_frameTimer->Restart();
    return true;
}

void CApp2::ShowSaveFailure()
{
    std::string failure;
    {
        std::lock_guard<std::mutex> lock(m_saveFailureLock);
        if (!m_mainArea)
            return;
        failure.swap(m_saveFailure);
    }
    if (failure.empty())
        return;
    CDialogNotification* dialog = CDialogNotification::CreateInto(m_mainArea.get());
    dialog->SetMessage("Cannot save", true);
    dialog->SetDetail(failure, false);
    m_mainArea->OpenDialog(dialog, false);
}

void CApp2::RebuildWindow()
{
    // The texture belongs to the renderer that is about to go.
    m_texture.reset();
    DestroyWindowAndRenderer();
    Uint32 flags = 0;
    GetWindowSize(m_windowWidth, m_windowHeight, flags);
    if (!CreateWindowAndRenderer(m_windowWidth, m_windowHeight, flags))
    {
        // The desk cannot go on unseen: it ends in order, with status 1.
        RefuseStart(std::string("No window could be shown (") + SDL_GetError() + ")");
        m_quit.store(true);
        return;
    }
    MakeMainArea();
    ResizeScreenImage(m_windowWidth, m_windowHeight);
    m_texture = std::make_unique<CTexture>(ScreenTextureFormat(s_renderer, s_window));
    FitTextureToScreenImage(*m_texture, s_renderer);
    m_wholeFrameDue = true;
    WatchWindowInput();
}

void CApp2::MakeMainArea()
{
    // A payload of the old tree goes with it.
    SetDragPayload(nullptr);
    // The old tree goes first: it watches proxies the new one watches too.
    m_mainArea.reset();
    auto main = std::make_unique<CAreaMain>(nullptr, m_windowWidth, m_windowHeight, s_proxyHub);
    main->Refresh(false);
    main->ShowCurrentPage();
    m_mainArea = std::move(main);
}

void CApp2::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        CArea2* root = m_mainArea.get();
        bool handled = false;
        switch (event.type)
        {
        case SDL_QUIT:
        {
            bool veto = false;
            if (root)
                CArea2::QueryQuitTree(root, veto);
            if (!veto)
                m_quit.store(true);
            // The rest of the queue waits for the next frame, if there is one.
            SDL_FlushEvent(SDL_QUIT);
            return;
        }
        case SDL_WINDOWEVENT:
            // The window system may have dropped what the window showed.
            m_wholeFrameDue = true;
            if (event.window.event == SDL_WINDOWEVENT_RESIZED)
            {
                m_resizeRequested = true;
                m_resizeWidth = event.window.data1;
                m_resizeHeight = event.window.data2;
            }
            break;
        case SDL_KEYDOWN:
        {
            UpdateModifiers(event.key.keysym.sym, true);
            if (!root)
                break;
            // The shortcut's command comes through the queue after the key,
            // which the tree still gets, marked as taken.
            if (const int command = ShortcutCommand(event.key.keysym.sym, event.key.keysym.mod))
            {
                PostUserEvent(command);
                handled = true;
            }
            const int key = KeyOf(event.key.keysym);
            m_heldKeys[event.key.keysym.sym] = key;
            root->KeyDown(key, handled);
            break;
        }
        case SDL_KEYUP:
        {
            UpdateModifiers(event.key.keysym.sym, false);
            const auto held = m_heldKeys.find(event.key.keysym.sym);
            const int key = held != m_heldKeys.end() ? held->second : KeyOf(event.key.keysym);
            if (held != m_heldKeys.end())
                m_heldKeys.erase(held);
            if (root)
                root->KeyUp(key, handled);
            break;
        }
        case SDL_MOUSEMOTION:
            m_lastMouse = CPoint(event.motion.x, event.motion.y);
            if (!root)
                break;
            root->PointerMove(0, m_lastMouse);
            if (s_drag.payload && FollowDrag(s_drag, m_lastMouse))
            {
                s_dragCursor = root->DragOver(m_lastMouse, s_drag.payload, handled);
                ShowCursorKind(s_dragCursor);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (root)
                root->PointerDown(0, CPoint(event.button.x, event.button.y), event.button.button, handled);
            break;
        case SDL_MOUSEBUTTONUP:
        {
            const CPoint point(event.button.x, event.button.y);
            if (!root)
                break;
            root->PointerUp(0, point, handled);
            handled = false;
            if (IsDoubleClick(point))
                root->DoubleClick(0, point, event.button.button, handled);
            else
                root->Click(0, point, event.button.button, handled);
            if (s_drag.payload)
            {
                // A payload the pointer never carried far is not dropped: a
                // plain click on something that can be dragged moves nothing.
                if (s_drag.started)
                {
                    handled = false;
                    root->Drop(0, point, s_drag.payload, handled);
                    ShowCursorKind(0);
                }
                SetDragPayload(nullptr);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            const std::optional<int> amount = WheelAmount(s_shiftDown, event.wheel.x, event.wheel.y);
            if (amount && root)
                root->Wheel(0, m_lastMouse, *amount, handled);
            break;
        }
        case SDL_MULTIGESTURE:
            if (event.mgesture.numFingers == 3 && root)
                root->Gesture(ThreeFingerPoint(event.mgesture.x, event.mgesture.y, root->GetWidth(), root->GetHeight()),
                              handled);
            break;
        case SDL_USEREVENT:
            if (IsHandedCommand(event.user.code) && root)
                CArea2::DispatchCommand(root, event.user.code, handled);
            break;
        default:
            // Typed text arrives through the key events; finger events are
            // not used.
            break;
        }
    }
}

int CApp2::KeyOf(const SDL_Keysym& key)
{
    return TranslateKey(key.sym, (key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_CAPS) != 0);
}

void CApp2::ShowCursorKind(int kind)
{
    if (!m_mouseCursor)
        m_mouseCursor = std::make_unique<CMouseCursor>();
    m_mouseCursor->SetCursor(kind);
}

void CApp2::SetDragPayload(void* payload)
{
    s_drag = SDrag{};
    s_drag.payload = payload;
    s_dragCursor = 0;
}

void* CApp2::GetDragPayload()
{
    return s_drag.payload;
}

int CApp2::GetDragCursor()
{
    return s_dragCursor;
}

bool CApp2::FollowDrag(SDrag& drag, const CPoint& point)
{
    if (!drag.started)
    {
        if (!drag.hasOrigin)
        {
            drag.origin = point;
            drag.hasOrigin = true;
        }
        else if (CPoint::ChebyshevDistance(drag.origin, point) > kDragThreshold)
        {
            drag.started = true;
        }
    }
    return drag.started;
}

void CApp2::UpdateModifiers(SDL_Keycode key, bool down)
{
    switch (key)
    {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LGUI:
        s_controlDown = down;
        break;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        s_shiftDown = down;
        break;
    case SDLK_LALT:
    case SDLK_RALT:
        s_altDown = down;
        break;
    default:
        break;
    }
}

bool CApp2::IsControlDown()
{
    return s_controlDown;
}

bool CApp2::IsShiftDown()
{
    return s_shiftDown;
}

bool CApp2::IsAltDown()
{
    return s_altDown;
}

int CApp2::FilterEvent(void* application, SDL_Event* event)
{
    auto* app = static_cast<CApp2*>(application);
    if (!app || !event)
        return 1;
    // Whichever thread queues an event ends a rest of the loop.
    WakeTheLoop();
    if (app->m_suspended.load())
    {
        if (event->type == SDL_APP_WILLENTERFOREGROUND || event->type == SDL_APP_DIDENTERFOREGROUND)
        {
            std::printf("Continue()\n");
            app->m_suspended.store(false);
            if (s_engine)
                s_engine->Continue();
        }
        else if (event->type == SDL_APP_LOWMEMORY)
        {
            std::printf("Low memory\n");
        }
    }
    else if (event->type == SDL_APP_WILLENTERBACKGROUND)
    {
        std::printf("Suspend()\n");
        app->m_suspended.store(true);
        if (s_engine)
            s_engine->Suspend();
    }
    return 1;
}

std::optional<int> CApp2::TranslateKeypadKey(int key)
{
    switch (key)
    {
    case SDLK_KP_DIVIDE:
        return '/';
    case SDLK_KP_MULTIPLY:
        return '*';
    case SDLK_KP_MINUS:
        return '-';
    case SDLK_KP_PLUS:
        return '+';
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_KP_0:
        return '0';
    case SDLK_KP_PERIOD:
        return '.';
    default:
        if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
            return '1' + (key - SDLK_KP_1);
        return std::nullopt;
    }
}

int CApp2::TranslateKey(int key, bool shiftHeld, bool capsLock)
{
    // The back key of a handheld means leaving, as Escape does.
    if (key == SDLK_AC_BACK)
        return SDLK_ESCAPE;
    if (const std::optional<int> keypad = TranslateKeypadKey(key))
        return *keypad;
    if (key >= 256 || key == SDLK_TAB)
        return key;
    if (shiftHeld)
    {
        for (const auto& [plain, shifted] : kShiftedSymbols)
            if (key == plain)
                return shifted;
        // Shift and caps lock cancel each other out.
        if (IsLetter(key) && !capsLock)
            return std::toupper(key);
        return key;
    }
    if (IsLetter(key) && capsLock)
        return std::toupper(key);
    return key;
}

int CApp2::ShortcutCommand(SDL_Keycode key, Uint16 modifiers)
{
    if ((modifiers & (KMOD_CTRL | KMOD_GUI)) == 0)
        return 0;
    switch (key)
    {
    case SDLK_a:
        return kCommandSelectAll;
    case SDLK_c:
        return kCommandCopy;
    case SDLK_s:
        return kCommandSave;
    case SDLK_v:
        return kCommandPaste;
    case SDLK_x:
        return kCommandCut;
    case SDLK_y:
        return kCommandRedo;
    case SDLK_z:
        return kCommandUndo;
    default:
        return 0;
    }
}

bool CApp2::IsHandedCommand(int code)
{
    switch (code)
    {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
        return true;
    default:
        return false;
    }
}

bool CApp2::IsDoubleClick(const CPoint& point)
{
    return IsDoubleClickAt(m_clicks, point, SDL_GetTicks64());
}

bool CApp2::IsDoubleClickAt(SClickHistory& history, const CPoint& point, std::uint64_t now)
{
    // No earlier click: the difference would wrap round to a tiny interval
    // for a click in the first moments of the run.
    const bool first = history.time == UINT64_MAX;
    const std::uint64_t interval = now - history.time;
    history.time = now;
    const std::int64_t distance = CPoint::ChebyshevDistance(point, history.point);
    history.point = point;
    if (!first && interval <= kDoubleClickMilliseconds && distance <= kDoubleClickDistance)
    {
        // A third click must not pair with the second, not even in the first
        // moments of the run, when a time of 0 would still lie close enough.
        history.time = UINT64_MAX;
        return true;
    }
    return false;
}

std::optional<int> CApp2::WheelAmount(bool shiftHeld, int horizontal, int vertical)
{
    if (shiftHeld)
        return horizontal != 0 ? horizontal : vertical;
    if (vertical == 0)
        return std::nullopt;
    return vertical;
}

CPoint CApp2::ThreeFingerPoint(float x, float y, int width, int height)
{
    x = std::clamp(x, -1.0f, 1.0f);
    y = std::clamp(y, -1.0f, 1.0f);
    return CPoint(static_cast<std::int32_t>(x * static_cast<float>(width)),
                  static_cast<std::int32_t>(y * static_cast<float>(height)));
}

// ---------------------------------------------------------------------------
// Display, layout and window

std::string CApp2::GetLayoutName(int layout)
{
    if (layout < 0 || layout >= kLayoutCount)
        return "-";
    return kLayouts[layout].name;
}

int CApp2::LayoutFromName(const std::string& name)
{
    for (int layout = 0; layout <= kLayoutDesktop; ++layout)
        if (CompareNoCase(name, kLayouts[layout].name) == 0)
            return layout;
    return kLayoutNone;
}

int CApp2::GetLayout()
{
    return s_layout;
}

std::string CApp2::AddLayoutSuffix(const std::string& name)
{
    if (s_layout < 0 || s_layout >= kLayoutCount)
        return name;
    return name + kLayouts[s_layout].suffix;
}

std::string CApp2::AddLayoutSuffixShort(const std::string& name)
{
    if (s_layout < 0 || s_layout >= kLayoutCount)
        return name;
    return name + kLayouts[s_layout].shortSuffix;
}

void CApp2::DetectDisplay()
{
    const int displays = SDL_GetNumVideoDisplays();
    if (displays < 2 || GetEdition() != 16)
    {
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0)
            s_currentMode = mode;
        return;
    }
    SDL_DisplayMode best{};
    bool found = false;
    for (int display = 0; display < displays; ++display)
    {
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(display, &mode) != 0)
            continue;
        if (display == 0 && mode.h > 1024)
        {
            best = mode;
            found = true;
            break;
        }
        if (!found || (mode.w >= best.w && mode.h >= best.h))
        {
            best = mode;
            found = true;
        }
    }
    if (found)
        s_currentMode = best;
}

void CApp2::ChooseLayout(const std::string& layoutName)
{
    SetTouchDevice(false);
    switch (GetEdition())
    {
    case 17:
    {
        int layout = LayoutFromName(layoutName);
        if (layout == kLayoutDesktop || layout == kLayoutNone)
            layout = 0;
        s_layout = layout;
        SetTouchDevice(kLayouts[layout].touch);
        break;
    }
    case 16:
        s_layout = kLayoutIPad;
        break;
    default:
        s_layout = kLayoutDesktop;
        break;
    }
}

int CApp2::ScreenSizeOption()
{
    return s_engine ? s_engine->GetScreenSize() : 8;
}

CApp2::SWindowSize CApp2::WindowSizeOf(int edition, int screenSize, int layout, const CPoint& desktopMode,
                                       SWindowSize current)
{
    SWindowSize size = current;
    size.flags = 0;
    switch (WindowRuleOf(edition))
    {
    case EWindowRule::Standard:
    {
        const int mode = StandardDisplayMode(screenSize);
        size.width = GetDisplayModeWidth(mode);
        size.height = GetDisplayModeHeight(mode);
        break;
    }
    case EWindowRule::Builder:
    {
        const int mode = BuilderDisplayMode(screenSize);
        size.width = GetDisplayModeWidth(mode);
        size.height = GetDisplayModeHeight(mode);
        break;
    }
    case EWindowRule::Fixed:
        size.width = 800;
        size.height = 600;
        break;
    case EWindowRule::Professional:
        if (screenSize == kDisplayModeFullScreen)
        {
            size.width = desktopMode.GetX();
            size.height = desktopMode.GetY();
            size.flags = SDL_WINDOW_FULLSCREEN;
        }
        else
        {
            size.width = GetDisplayModeWidth(screenSize);
            size.height = GetDisplayModeHeight(screenSize);
        }
        break;
    case EWindowRule::ByLayout:
        if (layout >= 0 && layout < kLayoutCount && kLayouts[layout].width > 0)
        {
            size.width = kLayouts[layout].width;
            size.height = kLayouts[layout].height;
        }
        break;
    case EWindowRule::None:
        break;
    }
    return size;
}

void CApp2::GetWindowSize(int& width, int& height, Uint32& flags)
{
    SDL_DisplayMode first{};
    CPoint desktopMode(width, height);
    if (SDL_GetDisplayMode(0, 0, &first) == 0)
        desktopMode = CPoint(first.w, first.h);
    const SWindowSize size =
        WindowSizeOf(GetEdition(), ScreenSizeOption(), s_layout, desktopMode, SWindowSize{width, height, 0});
    width = size.width;
    height = size.height;
    flags = size.flags;
}

std::string CApp2::GetWindowTitle(int edition)
{
    if (edition == kEditionUnknown)
        return "";
    if (edition == 16 || edition == 17)
        return "Ravlet " + GetEditionNameOf(edition);
    return GetEditionNameOf(edition);
}

bool CApp2::CreateWindowAndRenderer(int width, int height, Uint32 flags)
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    s_window = SDL_CreateWindow(nullptr, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (s_window)
        SDL_SetWindowTitle(s_window, GetWindowTitle(GetEdition()).c_str());

    if (GetEdition() != 19)
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengles2", SDL_HINT_OVERRIDE);

    s_renderer = s_window ? SDL_CreateRenderer(s_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!s_renderer)
    {
        LogMessage(kLogSource,
                   std::string("Failed to create a hardware renderer: '") + SDL_GetError() +
                       "' falling back to software renderer...",
                   1);
        if (s_window)
            s_renderer = SDL_CreateRenderer(s_window, -1, SDL_RENDERER_SOFTWARE);
        if (!s_renderer)
        {
            LogMessage(kLogSource,
                       std::string("Failed to create any type of renderer: '") + SDL_GetError() + "' exiting now...",
                       1);
            return false;
        }
    }

    // A missing or unreadable icon simply leaves the window without one.
    const std::string iconPath = GetResourceDirectory() + "/icon/icon_transparent_032.png";
    if (SDL_Surface* icon = IMG_Load(iconPath.c_str()))
    {
        SDL_SetWindowIcon(s_window, icon);
        SDL_FreeSurface(icon);
    }

    if (s_resizable)
    {
        if (GetEdition() == 20)
            SDL_SetWindowMinimumSize(s_window, 1300, 700);
        else if (GetEdition() == kEditionPlinthe)
            SDL_SetWindowMinimumSize(s_window, 320, 480);
    }
    if (GetEdition() == 19)
        SDL_ShowCursor(0);
    return true;
}

void CApp2::DestroyWindowAndRenderer()
{
    if (s_renderer)
        SDL_DestroyRenderer(s_renderer);
    s_renderer = nullptr;
    if (s_window)
        SDL_DestroyWindow(s_window);
    s_window = nullptr;
}

void CApp2::ResizeScreen(int width, int height)
{
    if (!s_resizable)
        return;
    ResizeScreenImage(width, height);
    if (m_mainArea)
        m_mainArea->SetSize(width, height);
    SDL_DisplayMode mode{};
    if (s_window && SDL_GetWindowDisplayMode(s_window, &mode) == 0)
        s_currentMode = mode;
    m_resizeWidth = width;
    m_resizeHeight = height;
}

bool CApp2::IsResizable()
{
    return s_resizable;
}

SDL_Window* CApp2::GetWindow()
{
    return s_window;
}

SDL_Renderer* CApp2::GetRenderer()
{
    return s_renderer;
}

CQuorvixImage& CApp2::GetScreenImage()
{
    return ScreenImage();
}

CPoint CApp2::GetScreenSize()
{
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0)
        return CPoint(0, 0);
    return CPoint(mode.w, mode.h);
}

void CApp2::RequestDisplayModeChange()
{
    s_displayModeChangeRequest.store(true);
    WakeTheLoop();
}

bool CApp2::IsDisplayModeChangeRequested()
{
    return s_displayModeChangeRequest.load();
}

// ---------------------------------------------------------------------------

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

CEngine* CApp2::GetEngine()
{
    return s_engine.get();
}

CProxyStagorin* CApp2::GetProxyHub()
{
    return s_proxyHub;
}

int CApp2::GetEditionOemCode()
{
    return GetEditionOemCodeOf(GetEdition());
}
