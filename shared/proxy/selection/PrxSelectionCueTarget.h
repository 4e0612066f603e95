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

class CPrxCuelist;

// The targets the operator picked in a cue window; at most 512.
class CPrxSelectionCueTarget : public CSelection<CPrxCueTargetItem>
{
public:
    CPrxSelectionCueTarget() : CSelection<CPrxCueTargetItem>(512) {}

    // The target after the first selected one in the cuelist becomes the
    // only selected target: the first when nothing is selected, when the
    // first selected is the last or is not one of the cuelist's. Nothing
    // for a cuelist without targets. Observers hear NOTIFY_UNKNOWN.
    void SelectNext(const CPrxCuelist* cuelist);
    // The same backwards: the last when nothing is selected, when the first
    // selected is the first or is not one of the cuelist's.
    void SelectPrevious(const CPrxCuelist* cuelist);

private:
    // The first selected target's position among the cuelist's targets; -1
    // when nothing is selected or it is not there.
    int32_t FirstPosition(const CPrxCuelist& cuelist) const;
};
