/*
 * Maps three features to one call each on the programmer or on the playback release callback,
 * reading neither the event's value nor the function.
 */
#include "engine/actions/ActionTaskProgrammer.h"

#include "engine/actions/ActionLinks.h"
#include "engine/programmer/Programmer.h"

CActionTaskProgrammer::CActionTaskProgrammer(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, TaskKind::Programmer)
{
    ResetArguments();
}

void CActionTaskProgrammer::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    // Run uses no arguments, so whatever was stored is dropped.
    argument1 = CArgument();
    argument2 = CArgument();
}

void CActionTaskProgrammer::Run(const CArgument&, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links)
        return;
    switch (GetFeature()) {
    case TaskFeature::Clear:
        if (links->programmer)
            links->programmer->Clear();
        break;
    case TaskFeature::ClearSelection:
        if (links->programmer)
            links->programmer->RemoveSelectedStreams();
        break;
    case TaskFeature::ReleaseAll:
        // Needs only the callback, so it works without a programmer.
        if (links->releaseAllPlaybacks)
            links->releaseAllPlaybacks();
        break;
    default:
        break;
    }
}
