#pragma once
#include "app/App2.h"
#include "support/RunCommand.h"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>

// What the tests that drive the desk on a real X server share: xdotool
// commands, the desk's window, and frames run until the desk shows a state.

inline bool Xdo(const std::string& arguments)
{
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// The id of the desk's window ("Stagorin"), waiting until it is mapped.
inline std::string WindowId()
{
    std::string output;
    RunCommand(std::string("xdotool search --sync --name '^Stagorin$' 2>/dev/null | head -n 1"), &output);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

// Runs frames 20 ms apart until the condition holds or the frames are spent
// (500 frames: about ten seconds).
inline bool RunUntil(CApp2& app, const std::function<bool()>& done, int frames = 500)
{
    for (int frame = 0; frame < frames; ++frame) {
        if (done())
            return true;
        SDL_Delay(20);
        app.RunFrame();
    }
    return done();
}
