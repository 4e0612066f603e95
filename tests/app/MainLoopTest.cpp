// The application's window, event pump and frame loop, first on SDL's dummy
// video driver and then in a real X server (Xvfb) as the operator sees it.
#include "app/App2.h"
#include "app/AudioOutManager.h"
#include "DummyApp.h"
#include "ProbeArea.h"
#include "XvfbChild.h"
#include "support/ScopedEnv.h"

#include "engine/Engine.h"
#include "gui/AreaServices.h"
#include "gui/windows/playbacks/DisplayBeat.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardTempo.h"
#include "proxy/options/PrxOptions.h"
#include "gui/Texture.h"
#include "gui/TextureAdapter.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MainLoopTest : public CDummyAppTest
{
protected:
    // What the 1024 by 768 window shows, row after row.
    static std::vector<Uint32> Window()
    {
        std::vector<Uint32> pixels(1024 * 768);
        EXPECT_EQ(
            SDL_RenderReadPixels(CApp2::GetRenderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), 1024 * 4), 0)
            << SDL_GetError();
        return pixels;
    }
    static Uint32 At(const std::vector<Uint32>& pixels, int x, int y) { return pixels[std::size_t(y) * 1024 + x]; }
    // A red area over the whole screen, the desk's own areas hidden; null
    // without a main area.
    static CProbeArea* Backdrop(CApp2& app)
    {
        CArea2* root = app.GetMainArea();
        if (!root)
            return nullptr;
        for (int i = 0; i < root->GetChildCount(); ++i)
            root->GetChild(i)->SetVisible(false);
        auto* back = new CProbeArea(root, 1024, 768, CColourRgba(255, 0, 0, 255));
        root->AddChild(back);
        return back;
    }
};

TEST_F(MainLoopTest, WindowOpensAtTheSizeOfTheEditionsRule)
{
    struct SCase
    {
        const char* executable;
        int width;
        int height;
        const char* title;
    };
    // Without an options part the choice is WXGA: the standard edition
    // falls back to XGA, the professional one opens WXGA.
    for (const SCase& c : {SCase{"Stagorin", 1024, 768, "Stagorin"}, SCase{"StagorinPro", 1280, 800, "StagorinPro"}})
    {
        Start(c.executable);
        SDL_Window* window = CApp2::GetWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(CApp2::GetRenderer(), nullptr);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        EXPECT_EQ(width, c.width) << c.executable;
        EXPECT_EQ(height, c.height) << c.executable;
        EXPECT_STREQ(SDL_GetWindowTitle(window), c.title);
        EXPECT_FALSE(CApp2::IsResizable());
        EXPECT_EQ(CApp2::GetLayout(), CApp2::kLayoutDesktop);
        EXPECT_FALSE(CApp::IsTouchDevice());
        EXPECT_EQ(CApp2::AddLayoutSuffix("button"), "button");
        m_app.reset();
        EXPECT_EQ(CApp2::GetWindow(), nullptr);
    }
}

TEST_F(MainLoopTest, ModifierKeysFollowTheirKeyEvents)
{
    Start("Stagorin");
    struct SStep
    {
        Uint32 type;
        SDL_Keycode key;
        bool control;
        bool shift;
        bool alt;
    };
    const std::vector<SStep> steps = {
        {SDL_KEYDOWN, SDLK_LCTRL, true, false, false},  {SDL_KEYDOWN, SDLK_RSHIFT, true, true, false},
        {SDL_KEYDOWN, SDLK_RALT, true, true, true},     {SDL_KEYUP, SDLK_RCTRL, false, true, true},
        {SDL_KEYDOWN, SDLK_LGUI, true, true, true},     {SDL_KEYUP, SDLK_LSHIFT, true, false, true},
        {SDL_KEYUP, SDLK_LALT, true, false, false},     {SDL_KEYUP, SDLK_LGUI, false, false, false},
    };
    for (const SStep& step : steps)
    {
        Push(Key(step.type, step.key));
        m_app->PumpEvents();
        EXPECT_EQ(CApp2::IsControlDown(), step.control) << step.key;
        EXPECT_EQ(CApp2::IsShiftDown(), step.shift) << step.key;
        EXPECT_EQ(CApp2::IsAltDown(), step.alt) << step.key;
    }
}

TEST_F(MainLoopTest, QuitStopsThePumpAndLeavesLaterEventsQueued)
{
    CApp2& app = Start("Stagorin");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Push(quit);
    Push(User(CApp2::kCommandUndo));
    app.PumpEvents();
    EXPECT_TRUE(app.IsQuitRequested());
    // The second quit was removed; the command behind them is not handled.
    SDL_Event left[4];
    EXPECT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0);
    ASSERT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
    EXPECT_EQ(left[0].user.code, CApp2::kCommandUndo);
}

TEST_F(MainLoopTest, AFrameRunsToItsEndAfterAQuitAndTheWindowIsRebuiltOnRequest)
{
    CApp2& app = Start("StagorinPro");
    const unsigned before = CTexture::GetCreatedCount();
    CApp2::RequestDisplayModeChange();
    CApp2::RequestQuit();
    app.Run();
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_FALSE(CApp2::IsDisplayModeChangeRequested());
    // One texture for the first window and one for the rebuilt one.
    EXPECT_EQ(CTexture::GetCreatedCount(), before + 2);
    ASSERT_NE(CApp2::GetWindow(), nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(CApp2::GetWindow(), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 800);
    EXPECT_EQ(CApp2::GetScreenImage().GetWidth(), 1280);
    EXPECT_EQ(CApp2::GetScreenImage().GetHeight(), 800);
}

TEST_F(MainLoopTest, DrawingReachesTheScreenImage)
{
    CApp2& app = Start("Stagorin");
    EXPECT_FALSE(app.DrawFrame([](CBaseImage&) {}));
    app.PrepareScreen();
    ASSERT_TRUE(app.DrawFrame([](CBaseImage& image) {
        EXPECT_EQ(image.GetWidth(), 1024);
        EXPECT_EQ(image.GetHeight(), 768);
        FillImageRows(image, CColourRgba(255, 0, 0, 255));
        image.SetPixelXY(3, 4, CColourRgba(0, 0, 255, 255));
    }));
    const CQuorvixImage& screen = CApp2::GetScreenImage();
    EXPECT_EQ(screen.GetPixelXY(1023, 767), CColourRgba(255, 0, 0, 255));
    EXPECT_EQ(screen.GetPixelXY(3, 4), CColourRgba(0, 0, 255, 255));
}

TEST_F(MainLoopTest, TheTreeIsTickedEveryFrameAndDrawnOnlyWhenSomethingInItChanged)
{
    CApp2& app = Start("Stagorin");
    CArea2* root = app.GetMainArea();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_TRUE(root->IsVisible());
    EXPECT_EQ(root->GetWidth(), 1024);
    EXPECT_EQ(root->GetHeight(), 768);

    const CColourRgba red(255, 0, 0, 255);
    const CColourRgba blue(0, 0, 255, 255);
    const CColourRgba green(0, 255, 0, 255);
    auto* probe = new CProbeArea(root, 1024, 768, red);
    root->AddChild(probe);
    app.PrepareScreen();
    const CQuorvixImage& screen = CApp2::GetScreenImage();

    app.RunFrame();
    EXPECT_EQ(probe->ticks, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(probe->tickedSeconds), 0.04f);
    EXPECT_EQ(probe->draws, 1);
    EXPECT_EQ(screen.GetPixelXY(0, 0), red);
    EXPECT_EQ(screen.GetPixelXY(1023, 767), red);

    // Nothing changed: nothing is drawn.
    app.RunFrame();
    EXPECT_EQ(probe->ticks, 2);
    EXPECT_EQ(probe->draws, 1);

    probe->SetColour(blue);
    app.RunFrame();
    EXPECT_EQ(probe->draws, 2);
    EXPECT_EQ(screen.GetPixelXY(512, 384), blue);

    // In the background the tree is neither ticked nor drawn.
    SDL_Event event{};
    event.type = SDL_APP_WILLENTERBACKGROUND;
    CApp2::FilterEvent(&app, &event);
    probe->SetColour(green);
    app.RunFrame();
    EXPECT_EQ(probe->ticks, 3);
    EXPECT_EQ(probe->draws, 2);
    EXPECT_EQ(screen.GetPixelXY(512, 384), blue);

    event.type = SDL_APP_WILLENTERFOREGROUND;
    CApp2::FilterEvent(&app, &event);
    app.RunFrame();
    EXPECT_EQ(probe->ticks, 4);
    EXPECT_EQ(probe->draws, 3);
    EXPECT_EQ(screen.GetPixelXY(512, 384), green);
}

// The sound output's thread wakes for every buffer, silent or not: after ten
// seconds of frames without a sound the loop has closed the output, and the
// next sound opens it again.
TEST_F(MainLoopTest, TheSoundOutputClosesAfterTenQuietSecondsOfFramesAndOpensForTheNextSound)
{
    CApp2& app = Start("Stagorin");
    CAudioOutManager* sounds = CApp2::GetAudioOutManager();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->IsAudioOpen());
    ASSERT_NE(sounds->Find("hw_down"), nullptr);
    const int frames = static_cast<int>(CAudioOutManager::kQuietSeconds / 0.04f) + 2;
    for (int frame = 0; frame < frames; ++frame)
        app.RunFrame();
    EXPECT_FALSE(sounds->IsOutputRunning());

    sounds->SetEnabled(true);
    CApp2::PlaySound("hw_down");
    EXPECT_TRUE(sounds->IsOutputRunning());
    app.RunFrame();
    EXPECT_TRUE(sounds->IsOutputRunning());
}

// The screen image takes from a frame only the rectangle the tree painted;
// marks of the test's own elsewhere in it show that nothing else was copied.
TEST_F(MainLoopTest, AFrameCopiesOnlyWhatTheTreePaintedIntoTheScreenImage)
{
    CApp2& app = Start("Stagorin");
    CArea2* root = app.GetMainArea();
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < root->GetChildCount(); ++i)
        root->GetChild(i)->SetVisible(false);
    const CColourRgba red(255, 0, 0, 255);
    const CColourRgba blue(0, 0, 255, 255);
    const CColourRgba green(0, 255, 0, 255);
    const CColourRgba white(255, 255, 255, 255);
    auto* back = new CProbeArea(root, 1024, 768, red);
    root->AddChild(back);
    auto* lamp = new CProbeArea(back, 10, 10, blue);
    lamp->SetRect(CRect(100, 200, 10, 10));
    back->AddChild(lamp);
    app.PrepareScreen();
    CQuorvixImage& screen = CApp2::GetScreenImage();

    app.RunFrame();
    EXPECT_EQ(screen.GetPixelXY(0, 0), red);
    EXPECT_EQ(screen.GetPixelXY(1023, 767), red);
    EXPECT_EQ(screen.GetPixelXY(105, 205), blue);

    screen.SetPixelXY(0, 0, white);
    screen.SetPixelXY(99, 205, white);
    screen.SetPixelXY(105, 210, white);
    lamp->SetColour(green);
    app.RunFrame();
    EXPECT_EQ(lamp->draws, 2);
    EXPECT_EQ(back->draws, 1);
    EXPECT_EQ(screen.GetPixelXY(100, 200), green);
    EXPECT_EQ(screen.GetPixelXY(109, 209), green);
    EXPECT_EQ(screen.GetPixelXY(0, 0), white);
    EXPECT_EQ(screen.GetPixelXY(99, 205), white);
    EXPECT_EQ(screen.GetPixelXY(105, 210), white);

    // A frame that paints everything copies everything.
    back->SetColour(blue);
    app.RunFrame();
    EXPECT_EQ(screen.GetPixelXY(0, 0), blue);
    EXPECT_EQ(screen.GetPixelXY(99, 205), blue);
    EXPECT_EQ(screen.GetPixelXY(105, 205), green);
    EXPECT_EQ(screen.GetPixelXY(1023, 767), blue);

    // A frame that paints nothing copies nothing.
    screen.SetPixelXY(0, 0, white);
    app.RunFrame();
    EXPECT_EQ(screen.GetPixelXY(0, 0), white);
}

// The window: a frame that paints a part of the tree redraws only that part
// of the window, and what the window shows is what a whole redraw of the
// frame would show, half-transparent pixels included.
TEST_F(MainLoopTest, TheWindowShowsWhatAWholeRedrawWouldShowAfterEveryFrame)
{
    CApp2& app = Start("Stagorin");
    CProbeArea* back = Backdrop(app);
    ASSERT_NE(back, nullptr);
    auto* lamp = new CProbeArea(back, 10, 10, CColourRgba(0, 0, 255, 128));
    lamp->SetRect(CRect(100, 200, 10, 10));
    back->AddChild(lamp);
    app.PrepareScreen();
    ASSERT_NE(CApp2::GetRenderer(), nullptr);

    app.RunFrame();
    const std::vector<Uint32> first = Window();
    // Nothing changed: the window keeps the frame.
    app.RunFrame();
    EXPECT_EQ(Window(), first);

    // A mark of the test's own on the window outside the lamp stays: only
    // the lamp is drawn again.
    SDL_Surface* surface = SDL_GetWindowSurface(CApp2::GetWindow());
    ASSERT_NE(surface, nullptr);
    SDL_Rect mark{0, 0, 4, 4};
    SDL_FillRect(surface, &mark, SDL_MapRGB(surface->format, 255, 255, 255));
    const Uint32 white = At(Window(), 0, 0);
    lamp->SetColour(CColourRgba(0, 255, 0, 128));
    app.RunFrame();
    const std::vector<Uint32> changed = Window();
    EXPECT_EQ(At(changed, 0, 0), white);
    EXPECT_NE(At(changed, 105, 205), At(first, 105, 205));

    // The whole window as a whole redraw shows it.
    ASSERT_TRUE(app.DrawFrame([](CBaseImage&) {}));
    const std::vector<Uint32> whole = Window();
    EXPECT_NE(At(whole, 0, 0), white);
    for (int y = 195; y < 215; ++y) {
        for (int x = 95; x < 115; ++x)
            ASSERT_EQ(At(changed, x, y), At(whole, x, y)) << x << "," << y;
    }

    // A window event may have cost the window its content: the next frame
    // shows it whole, though nothing in the tree changed.
    SDL_FillRect(surface, &mark, SDL_MapRGB(surface->format, 255, 255, 255));
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(event);
    app.RunFrame();
    EXPECT_EQ(lamp->draws, 2);
    EXPECT_EQ(Window(), whole);
}

// Two lamps far apart change in one frame: the window takes the two lamps,
// not the screen between them, and shows what a whole redraw would show.
TEST_F(MainLoopTest, AFrameThatChangesTwoLampsFarApartRedrawsOnlyTheLamps)
{
    CApp2& app = Start("Stagorin");
    CProbeArea* back = Backdrop(app);
    ASSERT_NE(back, nullptr);
    auto* topLeft = new CProbeArea(back, 10, 10, CColourRgba(0, 0, 255, 255));
    topLeft->SetRect(CRect(5, 5, 10, 10));
    back->AddChild(topLeft);
    auto* bottomRight = new CProbeArea(back, 10, 10, CColourRgba(0, 0, 255, 128));
    bottomRight->SetRect(CRect(1000, 750, 10, 10));
    back->AddChild(bottomRight);
    app.PrepareScreen();
    ASSERT_NE(CApp2::GetRenderer(), nullptr);

    app.RunFrame();
    const std::vector<Uint32> first = Window();
    SDL_Surface* surface = SDL_GetWindowSurface(CApp2::GetWindow());
    ASSERT_NE(surface, nullptr);
    // Marks of the test's own between the lamps, and on the edge of each.
    for (const SDL_Rect& mark : {SDL_Rect{500, 380, 4, 4}, SDL_Rect{15, 5, 2, 2}, SDL_Rect{998, 750, 2, 2}})
        SDL_FillRect(surface, &mark, SDL_MapRGB(surface->format, 255, 255, 255));
    const Uint32 white = At(Window(), 500, 380);
    topLeft->SetColour(CColourRgba(0, 255, 0, 255));
    bottomRight->SetColour(CColourRgba(0, 255, 0, 128));
    app.RunFrame();
    const std::vector<Uint32> changed = Window();
    EXPECT_EQ(topLeft->draws, 2);
    EXPECT_EQ(bottomRight->draws, 2);
    EXPECT_EQ(back->draws, 1);
    EXPECT_EQ(At(changed, 500, 380), white);
    EXPECT_EQ(At(changed, 15, 5), white);
    EXPECT_EQ(At(changed, 999, 751), white);
    EXPECT_NE(At(changed, 10, 10), At(first, 10, 10));
    EXPECT_NE(At(changed, 1005, 755), At(first, 1005, 755));

    // Each lamp as a whole redraw shows it.
    ASSERT_TRUE(app.DrawFrame([](CBaseImage&) {}));
    const std::vector<Uint32> whole = Window();
    EXPECT_NE(At(whole, 500, 380), white);
    for (const CRect& lamp : {CRect(5, 5, 10, 10), CRect(1000, 750, 10, 10)})
        for (int y = lamp.GetY(); y < lamp.GetBottom(); ++y)
            for (int x = lamp.GetX(); x < lamp.GetRight(); ++x)
                ASSERT_EQ(At(changed, x, y), At(whole, x, y)) << x << "," << y;

    // A frame with nothing changed leaves the window as it is.
    SDL_Rect mark{500, 380, 4, 4};
    SDL_FillRect(surface, &mark, SDL_MapRGB(surface->format, 255, 255, 255));
    app.RunFrame();
    EXPECT_EQ(At(Window(), 500, 380), white);
    EXPECT_EQ(topLeft->draws, 2);
}

// The desk's own screen at rest, as it starts on a fresh show: after the
// first frames only the tempo readout paints (its beat lamps follow the
// tempo); every other area paints nothing, so nothing else reaches the
// texture.
TEST_F(MainLoopTest, AtRestTheDesksOwnScreenPaintsNothingButTheTempoReadout)
{
    CApp2& app = Start("Stagorin");
    ASSERT_NE(app.GetMainArea(), nullptr);
    app.PrepareScreen();
    // Start-up draws everything and the engine's first answers fill the windows.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int frames = 0;
    while (std::chrono::steady_clock::now() < settled || frames < 30) {
        app.RunFrame();
        ++frames;
    }

    std::vector<CRect> beats;
    const std::function<void(CArea2*, CPoint)> find = [&](CArea2* area, CPoint origin) {
        const CPoint at(origin.GetX() + area->GetX(), origin.GetY() + area->GetY());
        if (dynamic_cast<CDisplayBeat*>(area) != nullptr)
            beats.emplace_back(at.GetX(), at.GetY(), area->GetWidth(), area->GetHeight());
        for (int i = 0; i < area->GetChildCount(); ++i)
            find(area->GetChild(i), at);
    };
    find(app.GetMainArea(), CPoint(0, 0));
    const auto inBeat = [&](const CRect& rect) {
        return std::any_of(beats.begin(), beats.end(), [&](const CRect& beat) {
            return rect.GetX() >= beat.GetX() && rect.GetY() >= beat.GetY() && rect.GetRight() <= beat.GetRight() &&
                   rect.GetBottom() <= beat.GetBottom();
        });
    };
    int painting = 0;
    for (int frame = 0; frame < 50; ++frame) {
        app.RunFrame();
        for (const CRect& rect : app.GetLastPainted()) {
            ++painting;
            EXPECT_TRUE(inBeat(rect)) << "frame " << frame << " painted " << rect.GetX() << "," << rect.GetY() << " "
                                      << rect.GetWidth() << "x" << rect.GetHeight();
        }
    }
    // The beat lamps do not light every frame.
    EXPECT_LT(painting, 50);
}

TEST_F(MainLoopTest, TheEnginesBatchesReachTheHubInTheNextFrame)
{
    CApp2& app = Start("Stagorin");
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    app.PrepareScreen();
    app.RunFrame();
    // The start-up traffic (libraries, the windows' mirrors) first settles:
    // a frame hands over only a budget's worth of batches.
    for (int frame = 0, quiet = 0; frame < 1000 && quiet < 10; ++frame) {
        const auto count = hub->GetReceivedCount();
        SDL_Delay(10);
        app.RunFrame();
        quiet = hub->GetReceivedCount() == count ? quiet + 1 : 0;
    }

    // One step to undo, which the engine's clear takes away.
    CMacroBatch step;
    step.Add(CMacro::InitCommand(1));
    step.AddUndo(CMacro::InitCommand(1));
    hub->Send(step);
    ASSERT_TRUE(hub->CanUndo());

    const auto before = hub->GetReceivedCount();
    CApp2::GetEngine()->SendClearHistory();
    EXPECT_EQ(hub->GetReceivedCount(), before);
    app.RunFrame();
    EXPECT_GT(hub->GetReceivedCount(), before);
    EXPECT_FALSE(hub->CanUndo());
}

TEST_F(MainLoopTest, ANewDisplayModeBuildsANewTreeOfTheNewSize)
{
    CApp2& app = Start("StagorinPro");
    bool destroyed = false;
    auto* probe = new CProbeArea(app.GetMainArea(), 10, 10, CColourRgba(255, 0, 0, 255));
    probe->onDestroyed = [&destroyed] { destroyed = true; };
    app.GetMainArea()->AddChild(probe);
    app.PrepareScreen();

    CApp2::RequestDisplayModeChange();
    app.RunFrame();
    EXPECT_TRUE(destroyed);
    CArea2* root = app.GetMainArea();
    ASSERT_NE(root, nullptr);
    // A new main screen: the hidden cleaner, the display area, the
    // programmer, the fader strip, the mid section, the master and the edit
    // strip.
    EXPECT_EQ(root->GetName(), "CAreaMain");
    EXPECT_EQ(root->GetChildCount(), 7);
    EXPECT_TRUE(root->IsVisible());
    EXPECT_EQ(root->GetWidth(), 1280);
    EXPECT_EQ(root->GetHeight(), 800);
}

TEST_F(MainLoopTest, TheOperatorsScreenSizeRebuildsWindowAndTreeAndOutlivesTheRun)
{
    CApp2& app = Start("Stagorin");
    app.PrepareScreen();
    app.RunFrame();
    CPrxOptions* options = CApp2::GetProxyHub()->GetOptions();
    ASSERT_NE(options, nullptr);
    options->SetScreenSize(9);
    // The choice travels to the engine thread and comes back as a request
    // for a new window.
    for (int frame = 0; frame < 500 && app.GetMainArea()->GetWidth() != 1280; ++frame)
        app.RunFrame();
    EXPECT_EQ(app.GetMainArea()->GetWidth(), 1280);
    EXPECT_EQ(app.GetMainArea()->GetHeight(), 1024);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(CApp2::GetWindow(), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    EXPECT_EQ(CApp2::GetScreenImage().GetWidth(), 1280);

    CApp2::RequestQuit();
    app.Run();
    m_app.reset();
    const std::string text = ReadWholeFile(m_root / "Quorvix" / "Stagorin" / "options.xml");
    EXPECT_NE(text.find("SXGA (1280x1024)"), std::string::npos) << text;

    // The next run opens at the size chosen.
    Start("Stagorin");
    SDL_GetWindowSize(CApp2::GetWindow(), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    EXPECT_EQ(m_app->GetMainArea()->GetWidth(), 1280);
}

TEST_F(MainLoopTest, TheAreasReachTheApplicationWhileItRuns)
{
    CApp2& app = Start("StagorinPro");
    EXPECT_EQ(CAreaServices::GetEditionNumber(), CApp::kEditionStagorinPro);
    // The desk's own areas, whose windows take the edit commands, are
    // hidden under the probe.
    for (int i = 0; i < app.GetMainArea()->GetChildCount(); ++i)
        app.GetMainArea()->GetChild(i)->SetVisible(false);
    auto* probe = new CProbeArea(app.GetMainArea(), 10, 10, CColourRgba(255, 0, 0, 255));
    app.GetMainArea()->AddChild(probe);
    // A command an area posts comes back to the tree through the queue.
    CAreaServices::PostCommand(CApp2::kCommandPaste);
    app.PumpEvents();
    EXPECT_EQ(probe->events, std::vector<std::string>{"command 6"});

    m_app.reset();
    EXPECT_EQ(CAreaServices::GetEditionNumber(), CApp::kEditionStagorin);
    // Nothing is posted once the application is gone.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    CAreaServices::PostCommand(CApp2::kCommandPaste);
    SDL_Event left;
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT), 0);
    SDL_Quit();
}

TEST_F(MainLoopTest, ShutdownTakesTheTreeDownWhileTheEngineStillRuns)
{
    CApp2& app = Start("Stagorin");
    bool engineThere = false;
    bool destroyed = false;
    auto* probe = new CProbeArea(app.GetMainArea(), 10, 10, CColourRgba(255, 0, 0, 255));
    probe->onDestroyed = [&] {
        destroyed = true;
        engineThere = CApp2::GetEngine() != nullptr && !CApp2::GetEngine()->IsClosing();
    };
    app.GetMainArea()->AddChild(probe);
    CApp2::RequestQuit();
    app.Run();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    m_app.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(engineThere);
    // The hub outlives the application.
    EXPECT_EQ(CApp2::GetProxyHub(), hub);
}

TEST_F(MainLoopTest, TheEnginesQuitEndsTheLoopAndShutdownStopsItsThread)
{
    CApp2& app = Start("Stagorin");
    CEngine* engine = CApp2::GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->IsClosing());
    std::thread asker([engine] { engine->Quit(); });
    app.Run();
    asker.join();
    EXPECT_TRUE(app.IsQuitRequested());
    m_app.reset();
    EXPECT_EQ(CApp2::GetEngine(), nullptr);
    EXPECT_EQ(CApp2::GetAudioOutManager(), nullptr);
}

TEST_F(MainLoopTest, BackgroundAndForegroundSuspendAndContinue)
{
    CApp2& app = Start("Stagorin");
    SDL_Event event{};
    event.type = SDL_APP_DIDENTERFOREGROUND;
    EXPECT_EQ(CApp2::FilterEvent(&app, &event), 1);
    EXPECT_FALSE(app.IsSuspended());
    event.type = SDL_APP_WILLENTERBACKGROUND;
    EXPECT_EQ(CApp2::FilterEvent(&app, &event), 1);
    EXPECT_TRUE(app.IsSuspended());
    event.type = SDL_APP_LOWMEMORY;
    EXPECT_EQ(CApp2::FilterEvent(&app, &event), 1);
    EXPECT_TRUE(app.IsSuspended());
    event.type = SDL_APP_WILLENTERFOREGROUND;
    EXPECT_EQ(CApp2::FilterEvent(&app, &event), 1);
    EXPECT_FALSE(app.IsSuspended());
}

// ---------------------------------------------------------------------------
// The loop at rest: with nothing to tick or draw it sleeps until something
// can change the screen, and takes that at once.

using Clock = std::chrono::steady_clock;

// How soon a rest ends for what wakes it, measured from the act: a wake
// lost shows as the minute a rest may last, while a busy machine may be slow
// to run a woken thread, by a few hundred milliseconds at worst.
constexpr double kWokenWithin = 1500.0;

// Starts the desk, lets its start-up traffic settle and makes its frames rest
// when idle, for at most a minute at a time: a rest that something fails to
// end shows as a wait of that minute.
void SettleAndRest(CApp2& app)
{
    app.PrepareScreen();
    ASSERT_NE(CApp2::GetProxyHub(), nullptr);
    // Start-up draws everything and the engine's first answers fill the
    // windows.
    const Clock::time_point settled = Clock::now() + std::chrono::seconds(3);
    for (int frames = 0; Clock::now() < settled || frames < 30; ++frames)
        app.RunFrame();
    // With the tempo clock stopped the engine sends nothing at rest: what
    // failed to end a rest would leave the loop asleep for the minute, not
    // until the clock's next beat.
    CPrxDashboardTempo* tempo = CApp2::GetProxyHub()->GetDashboardTempo();
    ASSERT_NE(tempo, nullptr);
    tempo->SetBpm(0);
    // The start-up traffic keeps the frames going until it falls quiet; on
    // a busy machine it may pause and come again, so the desk counts as
    // settled once several frames in a row have each ended in a rest (rests
    // of a moment while it settles).
    app.SetLongestRest(std::chrono::milliseconds(250));
    app.SetRestingWhenIdle(true);
    constexpr int kRestedInARow = 4;
    int restedInARow = 0;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
    while (restedInARow < kRestedInARow && Clock::now() < giveUp) {
        const unsigned long before = app.GetRestCount();
        app.RunFrame();
        restedInARow = app.GetRestCount() > before ? restedInARow + 1 : 0;
    }
    ASSERT_EQ(restedInARow, kRestedInARow);
    app.SetLongestRest(std::chrono::minutes(1));
}

// Frames run until something was done, and when the frame that found it
// done began.
struct SFramesRun
{
    int frames = 0;
    Clock::time_point lastBegan;
};

// Runs frames until done says so or the time is up. A frame rests at its
// end: the frame that takes what ends a rest begins when the rest ends, and
// may itself rest long after taking it.
SFramesRun RunFramesUntil(CApp2& app, const std::function<bool()>& done, std::chrono::seconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    SFramesRun run;
    while (!done() && Clock::now() < end) {
        run.lastBegan = Clock::now();
        app.RunFrame();
        ++run.frames;
    }
    return run;
}

// On its own thread: waits until the loop has fallen asleep, then the time
// given, then acts and notes when it did. Later, when anything the act could
// have woken has long been seen, it queues an event the desk ignores, which
// ends the rest the loop fell into after taking the act.
class CActorAtRest
{
public:
    CActorAtRest(CApp2& app, std::chrono::milliseconds after, std::function<void()> act)
        : m_thread([this, &app, after, act = std::move(act)] {
              const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(30);
              while (app.GetRestCount() == 0 && Clock::now() < giveUp)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              std::this_thread::sleep_for(after);
              restsBefore = app.GetRestCount();
              // From the moment the act begins: a key sent through the X
              // server may be answered before the program sending it ends.
              actedAt.store(Clock::now().time_since_epoch().count());
              act();
              acted.store(true);
              std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(2 * kWokenWithin));
              SDL_Event nudge{};
              nudge.type = SDL_USEREVENT;
              SDL_PushEvent(&nudge);
          })
    {
    }
    ~CActorAtRest() { m_thread.join(); }
    // Whether the act is over, waiting for it a while.
    bool WaitActed() const
    {
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(30);
        while (!acted.load() && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return acted.load();
    }
    // Milliseconds from the beginning of the act to the time given.
    double SinceAct(Clock::time_point then) const
    {
        return std::chrono::duration<double, std::milli>(then.time_since_epoch() - Clock::duration(actedAt.load()))
            .count();
    }

    std::atomic<bool> acted{false};
    std::atomic<Clock::rep> actedAt{0};
    std::atomic<unsigned long> restsBefore{0};

private:
    std::thread m_thread;
};

TEST_F(MainLoopTest, AtRestTheLoopSleepsAndABatchOfTheEngineTenSecondsLaterIsTakenWithinAFrame)
{
    CApp2& app = Start("Stagorin");
    SettleAndRest(app);
    CProxyStagorin* hub = CApp2::GetProxyHub();
    // One step to undo, which the engine's clear takes away.
    CMacroBatch step;
    step.Add(CMacro::InitCommand(1));
    step.AddUndo(CMacro::InitCommand(1));
    hub->Send(step);
    ASSERT_TRUE(hub->CanUndo());

    const Clock::time_point start = Clock::now();
    const auto receivedBefore = hub->GetReceivedCount();
    CActorAtRest engine(app, std::chrono::seconds(10), [] { CApp2::GetEngine()->SendClearHistory(); });
    // Only the engine's clear takes the step away. Waiting for the actor to
    // say it acted as well would race with a loop that took the clear before
    // that: it would rest again until the engine's next batch.
    const SFramesRun run = RunFramesUntil(app, [&] { return !hub->CanUndo(); }, std::chrono::seconds(40));
    const int frames = run.frames;
    const double latency = engine.SinceAct(run.lastBegan);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto received = hub->GetReceivedCount() - receivedBefore;
    ASSERT_TRUE(engine.WaitActed());
    EXPECT_FALSE(hub->CanUndo());
    // No frame at rest without a cause: with the clock stopped only the
    // clear wakes the loop, never a timer of its own.
    EXPECT_LE(std::uint64_t(frames), received + 5) << "in " << seconds << " s";
    EXPECT_GE(static_cast<long>(app.GetRestCount()) + 5, static_cast<long>(frames));
    EXPECT_GE(engine.restsBefore.load(), 1u);
    // The batch ended the rest, not the minute the rest may last.
    EXPECT_LT(latency, kWokenWithin);
}

TEST_F(MainLoopTest, AtRestAKeyQueuedByAnotherThreadIsAnsweredWithinAFrame)
{
    CApp2& app = Start("Stagorin");
    SettleAndRest(app);
    ASSERT_FALSE(CApp2::IsControlDown());
    CActorAtRest keyboard(app, std::chrono::seconds(2), [] { Push(Key(SDL_KEYDOWN, SDLK_LCTRL)); });
    const SFramesRun run = RunFramesUntil(app, [] { return CApp2::IsControlDown(); }, std::chrono::seconds(40));
    const double latency = keyboard.SinceAct(run.lastBegan);
    ASSERT_TRUE(keyboard.WaitActed());
    EXPECT_TRUE(CApp2::IsControlDown());
    EXPECT_LT(latency, kWokenWithin);
    Push(Key(SDL_KEYUP, SDLK_LCTRL));
    app.PumpEvents();
}

TEST_F(MainLoopTest, AtRestAHangUpTakenByAnotherThreadEndsTheRestAndTheLoop)
{
    CApp2& app = Start("Stagorin");
    SettleAndRest(app);
    // The signal lands on the actor's thread, not the loop's: the loop must
    // be woken for it.
    CActorAtRest hangUp(app, std::chrono::seconds(1), [] { pthread_kill(pthread_self(), SIGHUP); });
    const SFramesRun run = RunFramesUntil(app, [&] { return app.IsQuitRequested(); }, std::chrono::seconds(40));
    const double latency = hangUp.SinceAct(run.lastBegan);
    ASSERT_TRUE(hangUp.WaitActed());
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_LT(latency, kWokenWithin);
}

TEST_F(MainLoopTest, WhileTheEngineSendsSomethingEveryFewMillisecondsTheFramesKeepTheirRate)
{
    CApp2& app = Start("Stagorin");
    SettleAndRest(app);
    // A show that plays: the engine tells the hub something four times a
    // frame. Each notice could end a rest; the frames still come 25 a second.
    std::atomic<bool> playing{true};
    std::thread engine([&] {
        while (playing.load()) {
            CApp2::GetEngine()->SendClearHistory();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Two seconds to see the traffic (it is counted a second at a time),
    // then three to count the frames.
    RunFramesUntil(app, [] { return false; }, std::chrono::seconds(2));
    const unsigned long rests = app.GetRestCount();
    const Clock::time_point start = Clock::now();
    const int frames = RunFramesUntil(app, [] { return false; }, std::chrono::seconds(3)).frames;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    playing.store(false);
    engine.join();
    EXPECT_LE(frames, static_cast<int>(seconds * 25 * 1.2) + 2) << "in " << seconds << " s";
    EXPECT_GE(frames, static_cast<int>(seconds * 25 * 0.5)) << "in " << seconds << " s";

    // Once it falls quiet the loop rests again (a moment each time: nothing
    // else would end the rest).
    app.SetLongestRest(std::chrono::milliseconds(250));
    const auto quiet = Clock::now() + std::chrono::seconds(3);
    RunFramesUntil(app, [&] { return app.GetRestCount() > rests || Clock::now() > quiet; },
                   std::chrono::seconds(10));
    EXPECT_GT(app.GetRestCount(), rests);
}

TEST_F(MainLoopTest, AnAreaThatTicksKeepsTheLoopAwakeAndItRestsOnceTheAreaRestsAgain)
{
    CApp2& app = Start("Stagorin");
    SettleAndRest(app);
    // A probe ticks every frame, as a blinking cursor or a timer does.
    auto* probe = new CProbeArea(app.GetMainArea(), 10, 10, CColourRgba(255, 0, 0, 255));
    app.GetMainArea()->AddChild(probe);
    const unsigned long rests = app.GetRestCount();
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < 25; ++frame)
        app.RunFrame();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(app.GetRestCount(), rests);
    EXPECT_EQ(probe->ticks, 25);
    // Paced as ever: 25 frames take about a second.
    EXPECT_GT(seconds, 0.8);
    EXPECT_LT(seconds, 3.0);

    // Gone, it leaves nothing that ticks: the loop rests again, and its
    // frames are paced as before once something wakes it.
    app.GetMainArea()->DeleteChild(probe);
    CActorAtRest keyboard(app, std::chrono::milliseconds(500), [] { Push(Key(SDL_KEYDOWN, SDLK_LCTRL)); });
    RunFramesUntil(app, [] { return CApp2::IsControlDown(); }, std::chrono::seconds(40));
    EXPECT_GT(app.GetRestCount(), rests);
    EXPECT_TRUE(CApp2::IsControlDown());
    Push(Key(SDL_KEYUP, SDLK_LCTRL));
    app.PumpEvents();
}

// ---------------------------------------------------------------------------
// In a real X server. The parent test starts this same program under
// xvfb-run with the child test selected; the child does the work.

const char* const kChildFlag = "STAGORIN_TEST_UNDER_XVFB";

bool IsRed(const SDL_Surface* surface, int x, int y, std::string& seen)
{
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return false;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    seen = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    return r > 230 && g < 25 && b < 25;
}

TEST(MainLoopXvfb, TheWindowShowsWhatIsDrawnAndTakesRealKeys)
{
    if (!std::getenv(kChildFlag))
    {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
        RunSelfUnderXvfb(kChildFlag, "main-loop-xvfb-", "1920x1080x24", "MainLoopXvfb.*", true);
        return;
    }

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    SDL_Window* window = CApp2::GetWindow();
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);

    // An area of the tree paints the whole window red; the loop draws it.
    CArea2* root = app.GetMainArea();
    ASSERT_NE(root, nullptr);
    auto* probe = new CProbeArea(root, width, height, CColourRgba(255, 0, 0, 255));
    root->AddChild(probe);
    app.PrepareScreen();
    // Drawn again on every try: the X server may show the window only after
    // the first frame went to it.
    std::string seen;
    bool red = false;
    const fs::path shot = fs::current_path() / "shot.png";
    for (int attempt = 0; attempt < 50 && !red; ++attempt)
    {
        probe->Invalidate();
        app.RunFrame();
        SDL_Delay(100);
        ASSERT_EQ(std::system(("import -window root '" + shot.string() + "'").c_str()), 0);
        SDL_Surface* picture = IMG_Load(shot.string().c_str());
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, 1920);
        EXPECT_EQ(picture->h, 1080);
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        red = IsRed(picture, x + width / 2, y + height / 2, seen) && IsRed(picture, x + 2, y + 2, seen) &&
              IsRed(picture, x + width - 3, y + height - 3, seen);
        SDL_FreeSurface(picture);
    }
    EXPECT_GT(probe->draws, 0);
    EXPECT_TRUE(red) << "last pixel seen " << seen;

    // A key pressed on the X keyboard reaches the pump, and through it the area.
    EXPECT_FALSE(CApp2::IsControlDown());
    ASSERT_EQ(std::system("xdotool search --sync --name '^Stagorin$' windowfocus --sync keydown Control_L"), 0);
    for (int attempt = 0; attempt < 100 && !CApp2::IsControlDown(); ++attempt)
    {
        SDL_Delay(20);
        app.RunFrame();
    }
    EXPECT_TRUE(CApp2::IsControlDown());
    ASSERT_EQ(std::system("xdotool keyup Control_L"), 0);
    for (int attempt = 0; attempt < 100 && CApp2::IsControlDown(); ++attempt)
    {
        SDL_Delay(20);
        app.RunFrame();
    }
    EXPECT_FALSE(CApp2::IsControlDown());

    probe->events.clear();
    ASSERT_EQ(std::system("xdotool key a"), 0);
    const std::vector<std::string> typed = {"keydown 97", "keyup 97"};
    for (int attempt = 0; attempt < 100 && probe->events.size() < typed.size(); ++attempt)
    {
        SDL_Delay(20);
        app.RunFrame();
    }
    EXPECT_EQ(probe->events, typed);

    // With shift held the letter comes as a capital.
    probe->events.clear();
    ASSERT_EQ(std::system("xdotool key shift+a"), 0);
    const std::string capital = "keydown " + std::to_string('A');
    for (int attempt = 0; attempt < 100 && std::find(probe->events.begin(), probe->events.end(), capital) ==
                                                 probe->events.end();
         ++attempt)
    {
        SDL_Delay(20);
        app.RunFrame();
    }
    EXPECT_NE(std::find(probe->events.begin(), probe->events.end(), capital), probe->events.end());
}

TEST(MainLoopRestXvfb, AtRestARealKeyEndsTheRestWithinAFrame)
{
    if (!std::getenv(kChildFlag))
    {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
        RunSelfUnderXvfb(kChildFlag, "main-loop-rest-xvfb-", "1920x1080x24", "MainLoopRestXvfb.*", true);
        return;
    }

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    ASSERT_NE(CApp2::GetWindow(), nullptr);
    ASSERT_EQ(std::system("xdotool search --sync --name '^Stagorin$' windowfocus --sync"), 0);
    SettleAndRest(app);

    // The loop waits on the X connection: the key wakes it, no frame of
    // its own finds it.
    EXPECT_FALSE(CApp2::IsControlDown());
    CActorAtRest keyboard(app, std::chrono::seconds(2), [] {
        EXPECT_EQ(std::system("xdotool keydown Control_L"), 0);
    });
    const SFramesRun run = RunFramesUntil(app, [] { return CApp2::IsControlDown(); }, std::chrono::seconds(40));
    const double latency = keyboard.SinceAct(run.lastBegan);
    EXPECT_TRUE(CApp2::IsControlDown());
    // The time xdotool takes to start is in it.
    EXPECT_LT(latency, kWokenWithin);
    EXPECT_GE(keyboard.restsBefore.load(), 1u);
    EXPECT_TRUE(keyboard.WaitActed());
    // The frame that takes the key let go rests a moment only: nothing else
    // would end its rest.
    app.SetLongestRest(std::chrono::milliseconds(250));
    EXPECT_EQ(std::system("xdotool keyup Control_L"), 0);
    RunFramesUntil(app, [] { return !CApp2::IsControlDown(); }, std::chrono::seconds(40));
    EXPECT_FALSE(CApp2::IsControlDown());
}

} // namespace
