#include "app/ScreenRest.h"

#include "utils/time/PollMilliseconds.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

CScreenRest::CScreenRest()
{
    m_signal.QuietForNow();
}

void CScreenRest::Listen()
{
    m_signal.HearAll();
}

CScreenRest::EEnd CScreenRest::Rest(std::chrono::milliseconds longest)
{
    if (m_signal.GetFd() < 0) {
        m_signal.QuietForNow();
        return EEnd::Raised;
    }
    ++m_rests;
    const Clock::time_point limit = Clock::now() + longest;
    EEnd end = EEnd::TimeUp;
    for (;;) {
        // A raise left from before Listen is taken here as well: the loop
        // looks once more and finds nothing, at the cost of one frame.
        if (m_signal.Take()) {
            end = EEnd::Raised;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= limit)
            break;
        pollfd watched[2] = {{m_signal.GetFd(), POLLIN, 0}, {m_windowFd, POLLIN, 0}};
        const nfds_t count = m_windowFd >= 0 ? 2 : 1;
        const int ready = ::poll(watched, count, PollMilliseconds(limit - now));
        if (ready < 0) {
            // A signal handled on this thread (a quit, a hang-up): the loop
            // looks at once. Anything else: no sleep rather than a spin.
            end = errno == EINTR ? EEnd::Interrupted : EEnd::Raised;
            break;
        }
        if (count == 2 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            end = EEnd::WindowInput;
            break;
        }
        // A readable signal is taken at the top; a rest cut short by time
        // ends there too.
    }
    m_signal.QuietForNow();
    // What was raised after the end counts no more: the frame looks anyway.
    m_signal.Take();
    return end;
}

CScreenRest::SWindowInput CScreenRest::WindowInputOf(SDL_Window* window)
{
    SWindowInput input;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr)
        return input;
    if (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0) {
        input.waitable = true;
        return input;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr) {
        input.fd = ConnectionNumber(info.info.x11.display);
        input.waitable = input.fd >= 0;
    }
#else
    (void)window;
#endif
    return input;
}
