#pragma once
#include "proxy/PrxHold.h"
#include "proxy/cues/PrxCue.h"

// Keeps the stream and change mirrors of one cue while it is set to it: a
// window that shows a cue's streams or changes sets it to that cue.
class CPrxCueStreamHold : public TPrxHold<CPrxCue, &CPrxCue::HoldStreams, &CPrxCue::LetGoStreams>
{
};
