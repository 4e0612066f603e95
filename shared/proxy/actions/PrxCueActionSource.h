#pragma once
#include <cstdint>

class CPrxAction;

// What the cue-manager proxy offers the action and task selections' mirrors:
// the action proxy of the cue at a position of a cuelist. The cue-manager
// proxy implements it and attaches itself to the mirrors.
//
// User-interface thread only.
class CPrxCueActionSource
{
public:
    virtual ~CPrxCueActionSource() = default;

    // Null when the cuelist or the cue is not mirrored.
    virtual CPrxAction* GetCueAction(std::int32_t cuelist, std::int32_t cue) const = 0;
};
