#pragma once
#include "app/App.h"
#include "engine/PartSlot.h"
#include "proxy/ProxySlot.h"
#include "utils/geometry/Point.h"
#include "utils/geometry/Rect.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CArea2;
class CAudioOutManager;
class CBaseImage;
class CEngine;
struct CEngineHost;
class CFrameTimer;
class CGlyphManager;
class CMouseCursor;
class CPaintedRegion;
class CProxyStagorin;
class CRect;
class CQuorvixImage;
class CScreenRest;
class CSkinManager;
class CTexture;
class CTextureAdapter;

// The application object of the desk: the SDL set-up, the window, the
// user-interface sounds, the update check and the loop of the user-interface
// thread on top of what CApp holds. One exists per run, built by the program
// entry.
class CApp2 : public CApp
{
public:
    static constexpr float kFrameRate = 25.0f;

    // Layouts: the kinds of device the user interface is laid out for.
    static constexpr int kLayoutIPad = 6;
    static constexpr int kLayoutDesktop = 8;
    static constexpr int kLayoutNone = 9;
    static constexpr int kLayoutCount = 10;

    // Application commands carried by SDL user events.
    static constexpr int kCommandTextInputBegins = 2;
    static constexpr int kCommandTextInputEnds = 3;
    static constexpr int kCommandCut = 4;
    static constexpr int kCommandCopy = 5;
    static constexpr int kCommandPaste = 6;
    static constexpr int kCommandScreenSizeChanged = 7;
    static constexpr int kCommandUndo = 8;
    static constexpr int kCommandRedo = 9;
    static constexpr int kCommandSelectAll = 10;
    static constexpr int kCommandSave = 13;

    // Two clicks make a double click within this time and distance.
    static constexpr std::uint64_t kDoubleClickMilliseconds = 400;
    static constexpr int kDoubleClickDistance = 19;
    // A drag starts once the pointer is more than this far (the larger of
    // the two distances) from where it first moved after the payload was set.
    static constexpr int kDragThreshold = 5;

    struct SWindowSize
    {
        int width = 0;
        int height = 0;
        Uint32 flags = 0;
    };

    // Where double-click detection stands: the time (milliseconds since SDL
    // started) and point of the last click. No click to pair with (none yet,
    // or the last one completed a double click) reads as the largest time.
    struct SClickHistory
    {
        std::uint64_t time = UINT64_MAX;
        CPoint point;
    };

    // Where a drag stands: what the area that began it is dragging, where
    // the pointer first moved after that, and whether it has gone far enough
    // to start.
    struct SDrag
    {
        void* payload = nullptr;
        bool hasOrigin = false;
        CPoint origin;
        bool started = false;
    };

    // The start-up. The layout name chooses the layout of the editions that
    // take one from outside; the program entry gives the empty text.
    CApp2(const CVersionNumber& version, int argc, char** argv, const std::string& layoutName);
    // The shutdown, after the loop has ended.
    ~CApp2() override;

    // Adds the platform and display report, then that of CApp.
    void LogEnvironment() override;

    // Runs frames on the thread that built the application until a frame
    // ends with a quit request.
    void Run();
    // One frame of the loop: batches to the hub, the hub and the log ticked,
    // the events pumped, the tree ticked and, when something in it changed,
    // drawn and shown. Run calls it after PrepareScreen.
    void RunFrame();
    // Whether a frame, once its time is up, sleeps on while nothing it
    // shows can change: nothing in the tree ticks or waits to be drawn, the
    // hub, the sound output and the window wait for nothing. The sleep ends
    // as soon as the engine sends something, an event is queued (input on
    // the window, or pushed by any thread), another thread asks something
    // of the loop, or a quit or hang-up signal comes; at the latest after
    // the longest rest. Run rests; a test that drives the frames itself
    // does not, unless it asks.
    void SetRestingWhenIdle(bool rests) { m_restsWhenIdle = rests; }
    static constexpr std::chrono::milliseconds kLongestRest{1000};
    void SetLongestRest(std::chrono::milliseconds longest) { m_longestRest = longest; }
    // How many times the loop fell asleep so far; any thread.
    unsigned long GetRestCount() const { return m_restCount.load(); }
    // Whether the loop has nothing to do until something changes (see
    // SetRestingWhenIdle); the user-interface thread.
    bool HasNothingToDo();
    // Handles every event waiting in SDL's queue.
    void PumpEvents();
    bool IsQuitRequested() const { return m_quit.load(); }
    bool IsSuspended() const { return m_suspended.load(); }

    // Sizes the screen image to the window with its content cleared and makes
    // the texture it is shown through; the loop does this before its first
    // frame.
    void PrepareScreen();
    // Locks the texture, lets the drawing paint into a view of the screen
    // (in window coordinates), keeps a copy in the screen image and shows it
    // in the window. False when there is no texture to draw into.
    bool DrawFrame(const std::function<void(CTextureAdapter&)>& draw);
    // Renders what changed in the tree as DrawFrame does, but copies only the
    // rectangle the areas painted into the screen image: the rest of the
    // texture still holds what the screen image holds.
    bool DrawTree();
    // What the last frame's tree painted, in window coordinates; empty when
    // the last frame painted nothing or drew no tree.
    const std::vector<CRect>& GetLastPainted() const;

    // The root of the area tree, the size of the window; every event the
    // pump takes goes to it.
    CArea2* GetMainArea() const { return m_mainArea.get(); }

    // Asks the loop to end, as the window system's quit does; any thread.
    static void RequestQuit();
    // Hands the folder name to the platform layer's ShowFolder.
    static void ShowFolder(const std::string& folderName);

    // The engine; null before start-up built it and after shutdown.
    static CEngine* GetEngine();
    // The proxy hub; null before start-up built it. It outlives the
    // application: it is built once and kept until the process ends. Once
    // the application is gone its engine is gone too, so nothing may be sent
    // through it any more.
    static CProxyStagorin* GetProxyHub();

    // The user-interface sounds; null before start-up built them and after shutdown.
    static CAudioOutManager* GetAudioOutManager();
    static void PlaySound(const std::string& name);
    // The OEM code of the running edition, which the controller drivers store.
    static int GetEditionOemCode();

    // The area that begins a drag sets what it drags; the pump then follows
    // the pointer, asks the tree what each point would do with it once the
    // drag has started, and drops it where the button is released. Null
    // ends a drag without a drop.
    static void SetDragPayload(void* payload);
    static void* GetDragPayload();
    // Moves the drag on by one pointer motion; true once it has started and
    // the tree is to be asked about the point.
    static bool FollowDrag(SDrag& drag, const CPoint& point);
    // The cursor kind the tree answered for the last point of a running
    // drag; 0, the arrow, when no drag runs.
    static int GetDragCursor();

    // The modifier keys as the event pump last saw them.
    static bool IsControlDown();
    static bool IsShiftDown();
    static bool IsAltDown();

    // The SDL event filter; keeps every event.
    static int FilterEvent(void* application, SDL_Event* event);

    // Key translation: the character handed to the areas for an SDL key
    // code, with the shifted symbols of a US keyboard.
    static int TranslateKey(int key, bool shiftHeld, bool capsLock);
    // The character of a keypad key, or nothing for any other key.
    static std::optional<int> TranslateKeypadKey(int key);
    // The command a Ctrl (or GUI) shortcut posts, or 0 when the key and
    // modifiers make none.
    static int ShortcutCommand(SDL_Keycode key, Uint16 modifiers);
    // True for the commands the pump hands to the areas.
    static bool IsHandedCommand(int code);
    // Whether a click at the point completes a double click.
    bool IsDoubleClick(const CPoint& point);
    static bool IsDoubleClickAt(SClickHistory& history, const CPoint& point, std::uint64_t now);
    // The amount a wheel event scrolls, or nothing when it scrolls nothing.
    // With shift held it scrolls sideways; a wheel that turns only one way
    // then scrolls sideways by its vertical amount.
    static std::optional<int> WheelAmount(bool shiftHeld, int horizontal, int vertical);
    // The point of a three-finger gesture whose normalised centre is (x, y).
    static CPoint ThreeFingerPoint(float x, float y, int width, int height);

    // Layouts.
    static std::string GetLayoutName(int layout);
    static int LayoutFromName(const std::string& name);
    static int GetLayout();
    // The skin names of faders (long suffix) and buttons (short suffix).
    static std::string AddLayoutSuffix(const std::string& name);
    static std::string AddLayoutSuffixShort(const std::string& name);

    // The skin images and the glyph pages; null before start-up loaded them
    // and after shutdown.
    static CSkinManager* GetSkinManager();
    static CGlyphManager* GetGlyphManager();

    // The window size rule of an edition: the operator's screen size choice,
    // the running layout and the size of display 0's first mode (used for
    // full screen). Sizes the rule does not set stay those given.
    static SWindowSize WindowSizeOf(int edition, int screenSize, int layout, const CPoint& desktopMode,
                                    SWindowSize current);
    // The rule of the running edition; width and height are kept unless it sets them.
    static void GetWindowSize(int& width, int& height, Uint32& flags);
    static std::string GetWindowTitle(int edition);
    static bool IsResizable();
    // The window, renderer and screen image; null (empty) without a window.
    static SDL_Window* GetWindow();
    static SDL_Renderer* GetRenderer();
    static CQuorvixImage& GetScreenImage();
    // Width and height of display 0's current mode, or (0, 0).
    static CPoint GetScreenSize();
    // Asks the loop to rebuild the window at the next frame; any thread.
    static void RequestDisplayModeChange();
    static bool IsDisplayModeChangeRequested();

private:
    // Opens a notification on the main area for the last save failure the
    // save report announced, once per failure.
    void ShowSaveFailure();
    // Shows the cursor of a drag-over answer (kind 0 after a drop).
    void ShowCursorKind(int kind);
    // What the engine's parts need of the application.
    static CEngineHost MakeEngineHost();
    // DrawFrame's work. With painted, the views report what they paint to
    // it and only its rectangles reach the texture and the window; without,
    // the whole texture does.
    bool Present(const std::function<void(CTextureAdapter&)>& draw, CPaintedRegion* painted);

public:
    // Tests: parts and proxies of their own in some slots of the engine and
    // the hub that the next application builds; a slot the factory leaves
    // empty gets the program's own. Empty factories build the program's.
    using PartOverrides = std::function<CPartSlot(EPartSlot slot, CEngine& engine)>;
    static void SetSlotOverrides(PartOverrides parts, ProxyFactory proxies);

private:
    void DetectDisplay();
    void ChooseLayout(const std::string& layoutName);
    // Skins, the skin name of the executable, then the glyph pages.
    static void LoadSkinsAndGlyphs(const std::string& executableName);
    static void ReleaseSkinsAndGlyphs();
    // Sleeps while the loop has nothing to do (SetRestingWhenIdle), in
    // place of the rest of the frame's time; false when it did not.
    bool RestWhileIdle();
    // Hands the hub what the engine sent, within the frame's budget; the
    // requests the mirrors make in answer go to the engine as one batch at
    // the end. The count of batches handed over.
    static size_t DeliverToHub();
    // Counts the frames to which the engine sent something (and the looks
    // before a rest that found something), a second at a time.
    void CountTraffic(bool delivered);
    // The share of the frames that may take something from the engine
    // while the loop still rests between them.
    static constexpr double kBusyTrafficShare = 0.8;
    // Watches the input of the window now made, for the rests.
    void WatchWindowInput();
    // Ends the process when no renderer of any kind can be made.
    // False when no renderer (and so no window) could be made.
    bool CreateWindowAndRenderer(int width, int height, Uint32 flags);
    void DestroyWindowAndRenderer();
    void RebuildWindow();
    // The main screen at the window's size over the hub, laid out and
    // showing the display dashboard's page.
    void MakeMainArea();
    void ResizeScreen(int width, int height);
    static void UpdateModifiers(SDL_Keycode key, bool down);
    // The character of a key event for the tree.
    static int KeyOf(const SDL_Keysym& key);
    static int ScreenSizeOption();

    std::string m_layoutName;
    std::atomic<bool> m_quit{false};
    // The save failure waiting to be shown; set on the engine thread.
    std::mutex m_saveFailureLock;
    std::string m_saveFailure;
    // The event filter may run on whichever thread pushes an event.
    std::atomic<bool> m_suspended{false};
    std::unique_ptr<CFrameTimer> m_frameTimer;
    // The loop's sleep while nothing changes; made before the engine, whose
    // batches for the hub raise it, and gone after it.
    std::unique_ptr<CScreenRest> m_rest;
    bool m_restsWhenIdle = false;
    bool m_windowInputWaitable = false;
    std::chrono::milliseconds m_longestRest = kLongestRest;
    std::atomic<unsigned long> m_restCount{0};
    std::chrono::steady_clock::time_point m_trafficSince;
    int m_deliveringFrames = 0;
    // When the frame began, and whether the count is the look before a rest.
    std::chrono::steady_clock::time_point m_frameBegan;
    bool m_countingAgain = false;
    bool m_busyTraffic = false;
    std::unique_ptr<CTexture> m_texture;
    std::unique_ptr<CArea2> m_mainArea;
    // Shows the drag-over answer; goes before SDL stops.
    std::unique_ptr<CMouseCursor> m_mouseCursor;
    CPoint m_lastMouse;
    SClickHistory m_clicks;
    // The code each key still held went down as: its release reports the
    // same, though Shift may have been let go (or pressed) in between.
    std::unordered_map<SDL_Keycode, int> m_heldKeys;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    // The texture the window last showed, and whether the next frame must
    // be shown whole (the window was rebuilt, resized or uncovered).
    SDL_Texture* m_lastPresented = nullptr;
    bool m_wholeFrameDue = true;
    std::unique_ptr<CPaintedRegion> m_painted;
    bool m_resizeRequested = false;
    int m_resizeWidth = 800;
    int m_resizeHeight = 600;

    static std::unique_ptr<CAudioOutManager> s_audioOutManager;
    static std::unique_ptr<CSkinManager> s_skinManager;
    static std::unique_ptr<CGlyphManager> s_glyphManager;
    // Read from other threads (the options part switches the sounds); the
    // owner above is touched only by start-up and shutdown.
    static std::atomic<CAudioOutManager*> s_audioOutManagerAccess;
    static std::atomic<bool> s_displayModeChangeRequest;
    static std::unique_ptr<CEngine> s_engine;
    // Deliberately never deleted at shutdown; a later start-up in the same
    // process (the tests build several applications) replaces it.
    static CProxyStagorin* s_proxyHub;
    static SDL_Window* s_window;
    static SDL_Renderer* s_renderer;
    static int s_layout;
    static SDL_DisplayMode s_currentMode;
    static bool s_resizable;
    static SDrag s_drag;
    static int s_dragCursor;
    static bool s_controlDown;
    static bool s_shiftDown;
    static bool s_altDown;
};
