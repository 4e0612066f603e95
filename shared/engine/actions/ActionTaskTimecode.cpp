/*
 * Translates the task's feature into one call on the linked timecode manager. Run fetches the
 * manager from the action's links at each call and does nothing when it is absent. A feature
 * number outside the handled ones leaves the clock untouched.
 */
#include "engine/actions/ActionTaskTimecode.h"

#include "engine/actions/ActionLinks.h"
#include "engine/timecode/TimecodeManager.h"

CActionTaskTimecode::CActionTaskTimecode(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, CActionTaskTimecode::kKind)
{
    ResetArguments();
}

void CActionTaskTimecode::DefaultArguments(CArgument&, CArgument&) {}

void CActionTaskTimecode::Run(const CArgument&, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->timecode)
        return;
    CTimecodeManager& manager = *links->timecode;
    switch (GetFeature()) {
    case CActionTaskTimecode::kStart:
        manager.Start();
        break;
    case CActionTaskTimecode::kStartPause:
        manager.StartPause();
        break;
    case CActionTaskTimecode::kPause:
        manager.Pause();
        break;
    case CActionTaskTimecode::kStop:
        manager.Stop();
        break;
    case CActionTaskTimecode::kRestart:
        manager.Restart();
        break;
    default:
        break;
    }
}
