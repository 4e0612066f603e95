#pragma once
#include "engine/selection/SourcedSelection.h"

class CCuelist;

// The selected cuelists, object type 153. A cuelist is named by its
// position in the cue manager (index 0); the selection steps through the
// cue manager's list and selects all of it.
//
// Engine thread only.
class CSelectionCuelist : public CSourcedSelection<CCuelist, CSelectionCuelist>
{
public:
    explicit CSelectionCuelist(CEnginePart* parent);
};
