#include "engine/cues/CueActionLink.h"

#include "engine/cues/VerbatimCueAction.h"

std::unique_ptr<CCueActionLink> MakeCueAction(CEnginePart*, CEngine*)
{
    // Show control is not part of the program yet: the action element is
    // kept as it was read, so that a show loses none of its cue actions.
    return std::make_unique<CVerbatimCueAction>();
}
