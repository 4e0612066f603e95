#pragma once
#include "app/App2.h"

#include <SDL.h>

#include <chrono>
#include <functional>
#include <string>

namespace desktest {

// The desk as a test under Xvfb runs it: the program's application in the
// test's own process, its frames run while the test waits for what it
// expects of the screen, the engine or the wire.
class DeskRun
{
public:
    DeskRun() : m_argv{m_executable.data(), nullptr}, app(CVersionNumber(1, 4, 39), 1, m_argv, std::string()) {}

    // Runs frames until the condition holds or the seconds have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            app.RunFrame();
            SDL_Delay(10);
        }
        return done();
    }
    // Runs frames for the seconds given.
    void Frames(double seconds) { RunUntil([] { return false; }, seconds); }

    std::string m_executable = "Stagorin";
    char* m_argv[2];
    CApp2 app;
};

} // namespace desktest
