#pragma once
#include "linux/WakeSignal.h"

#include <chrono>

struct SDL_Window;

// The sleep of the user-interface loop while nothing it shows changes: no
// timer, no frame of the engine, only what can change the screen ends it.
// That is a raise of the signal (the engine sent something, an event was
// queued by another thread, a request of another thread), input on the
// window system's descriptor, a signal handled by this thread, or the
// longest rest asked for.
//
// Raises are heard only from Listen until the rest ends: whatever the loop
// would miss between looking for work and falling asleep must raise after
// Listen, and whatever came before it the loop looks for after Listen.
//
// Wake may be called from any thread and from a signal handler.
class CScreenRest
{
public:
    // Why a rest ended.
    enum class EEnd
    {
        Raised,
        WindowInput,
        Interrupted,
        TimeUp,
    };

    CScreenRest();
    CScreenRest(const CScreenRest&) = delete;
    CScreenRest& operator=(const CScreenRest&) = delete;

    // The signal that ends a rest; it stays quiet while nobody listens.
    CWakeSignal& GetSignal() { return m_signal; }
    void Wake() { m_signal.Raise(); }

    // The window system's descriptor, readable when input waits there; -1
    // for none (a driver that draws nowhere has no input of its own).
    void SetWindowFd(int fd) { m_windowFd = fd; }
    int GetWindowFd() const { return m_windowFd; }

    // From now on raises count (see above).
    void Listen();
    // Sleeps as above, at most the time given; then raises no longer count
    // until the next Listen. Without a signal of its own (the system refused
    // the descriptor) it does not sleep at all.
    EEnd Rest(std::chrono::milliseconds longest);
    // Ends listening without a rest.
    void StopListening() { m_signal.QuietForNow(); }

    // Rests begun, for the loop's counters.
    unsigned long GetRestCount() const { return m_rests; }

    // How the input of a window's video driver reaches the program.
    struct SWindowInput
    {
        // Whether a rest can wait for it: false for a driver whose input
        // comes some way the rest cannot watch.
        bool waitable = false;
        // The descriptor it arrives on; -1 for a driver that draws nowhere
        // and has no input of its own (events are only ever pushed).
        int fd = -1;
    };
    static SWindowInput WindowInputOf(SDL_Window* window);

private:
    CWakeSignal m_signal;
    int m_windowFd = -1;
    unsigned long m_rests = 0;
};
