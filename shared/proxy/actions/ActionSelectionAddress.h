#pragma once
#include <cstdint>

class CMacro;
class CPrxAction;
class CPrxActionManager;
class CPrxCueActionSource;

// How the action and task selections name an action in their macros:
// kind 0 for an action of an actionlist (then the list's position and the
// action's), kind 1 for a cue's action (then the cuelist's position and the
// cue's), from the given index on.
namespace ActionSelectionAddress {

// Writes kind, owner position and position into indexes first to first + 2;
// false for an action whose address is not known.
bool Write(const CPrxAction& action, int first, CMacro& macro);
// The action proxy the three indexes from first on name; null when it is not mirrored.
CPrxAction* Resolve(const CMacro& macro, int first, const CPrxActionManager* manager,
                    const CPrxCueActionSource* cues);

} // namespace ActionSelectionAddress
