#pragma once
#include <cstdint>

class CMacroBatch;

// What the mirror of a cue's action needs of the cue proxy that owns it: the
// address of the cue (its cuelist's position in the cue manager, the cue's
// position in its cuelist; -1 while unknown) and the way its edits go out.
// The cue proxy implements it.
//
// User-interface thread only.
class CPrxActionCueOwner
{
public:
    virtual ~CPrxActionCueOwner() = default;

    virtual std::int32_t GetCuelistIndex() const = 0;
    virtual std::int32_t GetCueIndex() const = 0;
    // Hands the batch to the hub, as one undo step when it carries reversing macros.
    virtual void Send(const CMacroBatch& batch) = 0;
};
