#pragma once
#include "app/App2.h"
#include "gui/Area2.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "support/RunCommand.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

// What the tests that drive the desk on a real X server share: xdotool
// commands, the desk's window, points of its areas in that window, and
// frames run until the desk shows a state.

inline bool Xdo(const std::string& arguments)
{
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// The id of the desk's window of that title (the edition's name), waiting
// until it is mapped; empty when none shows within 30 seconds.
inline std::string WindowId(const std::string& title = "Stagorin")
{
    std::string output;
    // Waits for the window, but not for ever: a title that never shows
    // (another edition's) fails the test instead of holding it.
    RunCommand("timeout 30 xdotool search --sync --name '^" + title + "$' 2>/dev/null | head -n 1", &output);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return output;
}

// The xdotool words that move the pointer to the point of the window. The
// pointer first goes one pixel aside: a synchronous move to the point the
// pointer already is at waits for motion that never comes.
inline std::string MoveTo(const std::string& window, const CPoint& point)
{
    return "mousemove --window " + window + " " + std::to_string(point.GetX() + 1) + " " +
           std::to_string(point.GetY()) + " mousemove --window " + window + " --sync " +
           std::to_string(point.GetX()) + " " + std::to_string(point.GetY());
}

// The point in the window at the given place inside the area.
inline CPoint InWindow(const CArea2* area, std::int32_t x, std::int32_t y)
{
    for (const CArea2* a = area; a; a = a->GetParent()) {
        x += a->GetX();
        y += a->GetY();
    }
    return CPoint(x, y);
}

// The point of the area at the fractions of its width and height given.
inline CPoint PointIn(const CArea2* area, float fx, float fy)
{
    return InWindow(area, static_cast<std::int32_t>(static_cast<float>(area->GetWidth()) * fx),
                    static_cast<std::int32_t>(static_cast<float>(area->GetHeight()) * fy));
}

inline CPoint Middle(const CArea2* area)
{
    return InWindow(area, area->GetWidth() / 2, area->GetHeight() / 2);
}

// The middle of a grid's cell as the grid shows it now, inside its frame.
inline CPoint CellMiddle(const CAreaGrid* grid, std::uint32_t column, std::int32_t row)
{
    const CRect rect = grid->GetColumnRect(column);
    const std::int32_t y =
        grid->GetHeaderHeight() + row * grid->GetRowHeight() - grid->GetScrollOffset() + grid->GetRowHeight() / 2;
    return InWindow(grid, 3 + rect.GetX() + rect.GetWidth() / 2, y);
}

// The window of that class name among the display's places; null when it
// has none.
template <typename T>
T* WindowOf(CAreaDisplay* display, const char* name)
{
    for (const auto& place : display->GetWindows())
        if (place.window && std::string(place.name) == name)
            return dynamic_cast<T*>(place.window);
    return nullptr;
}

// The colour dialog's swatch of that name on the page it shows; null when
// that page has none.
inline CAreaSwatch* SwatchNamed(const CDialogProgrammerColour* colour, const std::string& name)
{
    for (CAreaSwatch* swatch : colour->GetSwatches())
        if (swatch->IsVisible() && swatch->GetSwatchName() == name)
            return swatch;
    return nullptr;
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
