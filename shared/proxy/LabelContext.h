#pragma once
#include <cstdint>
#include <string>

class CLabelledObject;

// The list a named object belongs to, as the rename dialog needs it: the
// labels already taken and the object holding a label (the cue manager for
// cuelists, the playback manager for playback banks ...), so that a new
// label can be checked against its siblings.
//
// Implemented by the manager proxies of the owning subsystems.
class CLabelContext
{
public:
    virtual std::uint32_t GetLabelCount() const = 0;
    // Empty past the end.
    virtual std::string GetLabelAt(std::uint32_t index) const = 0;
    // The object with that label, compared ignoring case; null when none.
    virtual CLabelledObject* FindLabelled(const std::string& label) const = 0;

protected:
    ~CLabelContext() = default;
};
