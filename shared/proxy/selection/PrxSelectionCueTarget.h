#pragma once
#include "proxy/Selection.h"
#include "proxy/Subject.h"

// A cue target's proxy as the cue-target selection holds it: the cue-target
// proxies of the cue mirror derive from it, so that the selection hears them
// go.
class CPrxCueTargetItem : public CSubject
{
protected:
    CPrxCueTargetItem() = default;
};

// The targets the operator picked in a cue window; at most 512.
class CPrxSelectionCueTarget : public CSelection<CPrxCueTargetItem>
{
public:
    CPrxSelectionCueTarget() : CSelection<CPrxCueTargetItem>(512) {}
};
