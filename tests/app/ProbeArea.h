#pragma once
// An area that fills itself with one colour and writes down what reaches it,
// so that the tests of the loop and the pump see the tree from the inside.
#include "gui/Area2.h"
#include "gui/TextureAdapter.h"
#include "utils/colour/ColourRgba.h"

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

    // Each event is written as its kind and values; a key or command that
    // arrives already taken by someone else is marked with "taken".
    void OnPointerDown(const CPoint& point, int button, bool& handled) override
    {
        Note("down", point, " b" + std::to_string(button), handled);
        if (onPointerDown)
            onPointerDown(point);
    }
    void OnPointerMove(const CPoint& point) override { events.push_back("move " + Text(point)); }
    void OnPointerUp(const CPoint& point, bool& handled) override { Note("up", point, "", handled); }
    void OnDoubleClick(const CPoint& point, int button, bool& handled) override
    {
        Note("double", point, " b" + std::to_string(button), handled);
    }
    void OnClick(const CPoint& point, int button, bool& handled) override
    {
        Note("click", point, " b" + std::to_string(button), handled);
    }
    void OnWheel(const CPoint& point, int amount, bool& handled) override
    {
        Note("wheel", point, " " + std::to_string(amount), handled);
    }
    void OnDrop(const CPoint& point, void* payload, bool& handled) override
    {
        Note("drop", point, payload == expectedPayload ? " payload" : " other", handled);
    }
    int OnDragOver(const CPoint& point, void* payload, bool& handled) override
    {
        Note("over", point, payload == expectedPayload ? " payload" : " other", handled);
        return dragCursor;
    }
    void OnGesture(const CPoint& point, bool& handled) override { Note("gesture", point, "", handled); }
    // With noteRouting the probe also writes down the keys that pass through
    // it on their way down the tree, before its own handler may see them.
    void KeyDown(int key, bool& handled) override
    {
        if (noteRouting)
            events.push_back("routed " + std::to_string(key) + (handled ? " taken" : ""));
        CArea2::KeyDown(key, handled);
    }
    void OnKeyDown(int key, bool& handled) override { NoteKey("keydown", key, handled); }
    void OnKeyUp(int key, bool& handled) override { NoteKey("keyup", key, handled); }
    void OnCommand(int code, bool& handled) override { NoteKey("command", code, handled); }
    void QueryQuit(bool& veto) override
    {
        events.push_back("quit?");
        if (vetoQuit)
            veto = true;
    }

    int ticks = 0;
    double tickedSeconds = 0.0;
    int draws = 0;
    std::vector<std::string> events;
    // Whether the probe claims what reaches it.
    bool claims = true;
    bool vetoQuit = false;
    bool noteRouting = false;
    void* expectedPayload = nullptr;
    int dragCursor = kCursorNoDrag;
    std::function<void(const CPoint&)> onPointerDown;
    std::function<void()> onDestroyed;

private:
    static std::string Text(const CPoint& point)
    {
        return std::to_string(point.GetX()) + "," + std::to_string(point.GetY());
    }
    void Note(const char* kind, const CPoint& point, const std::string& more, bool& handled)
    {
        events.push_back(kind + (" " + Text(point)) + more + (handled ? " taken" : ""));
        if (claims)
            handled = true;
    }
    void NoteKey(const char* kind, int value, bool& handled)
    {
        events.push_back(kind + (" " + std::to_string(value)) + (handled ? " taken" : ""));
        if (claims)
            handled = true;
    }

    CColourRgba m_colour;
};
