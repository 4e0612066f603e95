#pragma once
// An area that fills itself with one colour and writes down what reaches it,
// so that the tests of the loop and the pump see the tree from the inside.
#include "gui/Area2.h"
#include "gui/TextureAdapter.h"
#include "utils/ColourRgba.h"

#include <functional>
#include <string>
#include <vector>

class CProbeArea : public CArea2
{
public:
    CProbeArea(CArea2* parent, int width, int height, const CColourRgba& colour)
        : CArea2(parent, false, width, height)
        , m_colour(colour)
    {
    }
    ~CProbeArea() override
    {
        if (onDestroyed)
            onDestroyed();
    }

    void OnTick(double seconds) override
    {
        ++ticks;
        tickedSeconds = seconds;
    }
    void Draw(CBaseImage& view) override
    {
        ++draws;
        FillImageRows(view, m_colour);
    }
    void SetColour(const CColourRgba& colour)
    {
        m_colour = colour;
        Invalidate();
    }

    int ticks = 0;
    double tickedSeconds = 0.0;
    int draws = 0;
    std::function<void()> onDestroyed;

private:
    CColourRgba m_colour;
};
