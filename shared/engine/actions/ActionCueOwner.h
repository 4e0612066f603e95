#pragma once
#include <cstdint>
#include <string>

// What the action of a cue needs of the cue that owns it: the address its
// reports carry (the cuelist's position, then the cue's) and the labels its
// log line names. The cue implements it.
class CActionCueOwner
{
public:
    virtual ~CActionCueOwner() = default;
    virtual std::int32_t GetCueIndex() const = 0;
    virtual std::string GetCueLabel() const = 0;
    virtual std::int32_t GetCuelistIndex() const = 0;
    virtual std::string GetCuelistLabel() const = 0;
};
