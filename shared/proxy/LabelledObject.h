#pragma once
#include <string>

// A named object as the rename dialog and the other label editors see it:
// a cuelist, cue, palette, playback bank, fixture, universe, group,
// actionlist, action, pattern page, pattern or matrix layer proxy. SetLabel
// sends the new label to the engine; the proxy's own label changes when the
// engine answers.
//
// Implemented by the proxies of the owning subsystems; nothing here holds a
// label of its own.
class CLabelledObject
{
public:
    virtual std::string GetLabel() const = 0;
    virtual void SetLabel(const std::string& label) = 0;

protected:
    ~CLabelledObject() = default;
};
