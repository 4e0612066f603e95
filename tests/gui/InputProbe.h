#pragma once
// A test area whose own input handlers write each call into the journal, as
// "name:event(x,y)" or "name:event=value", and claim the kinds of event they
// are told to claim.
#include "AreaProbe.h"

#include <set>
#include <string>

namespace gui_test {

class InputProbe : public AreaProbe
{
public:
    using AreaProbe::AreaProbe;

    // Event names this area claims: "down", "move", "up", "dbl", "click",
    // "wheel", "drop", "drag", "gesture", "key", "keyup", "cmd", "quit".
    std::set<std::string> claims;
    // The cursor kind answered by a claimed drag-over.
    int dragCursor = 12;

    void OnPointerDown(const CPoint& point, int button, bool& handled) override { At("down", point, handled); }
    void OnPointerMove(const CPoint& point) override
    {
        bool ignored = false;
        At("move", point, ignored);
    }
    void OnPointerUp(const CPoint& point, bool& handled) override { At("up", point, handled); }
    void OnDoubleClick(const CPoint& point, int button, bool& handled) override { At("dbl", point, handled); }
    void OnClick(const CPoint& point, int button, bool& handled) override { At("click", point, handled); }
    void OnWheel(const CPoint& point, int amount, bool& handled) override { At("wheel", point, handled); }
    void OnDrop(const CPoint& point, void* payload, bool& handled) override { At("drop", point, handled); }
    int OnDragOver(const CPoint& point, void* payload, bool& handled) override
    {
        At("drag", point, handled);
        return claims.contains("drag") ? dragCursor : CArea2::OnDragOver(point, payload, handled);
    }
    void OnGesture(const CPoint& point, bool& handled) override { At("gesture", point, handled); }
    void OnKeyDown(int key, bool& handled) override { With("key", key, handled); }
    void OnKeyUp(int key, bool& handled) override { With("keyup", key, handled); }
    void OnCommand(int code, bool& handled) override { With("cmd", code, handled); }
    void QueryQuit(bool& veto) override { With("quit", 0, veto); }

private:
    void At(const std::string& event, const CPoint& point, bool& handled)
    {
        Note(event + "(" + std::to_string(point.GetX()) + "," + std::to_string(point.GetY()) + ")");
        Claim(event, handled);
    }
    void With(const std::string& event, int value, bool& handled)
    {
        Note(event + "=" + std::to_string(value));
        Claim(event, handled);
    }
    void Claim(const std::string& event, bool& handled)
    {
        if (claims.contains(event))
            handled = true;
    }
};

} // namespace gui_test
