/*
 * Gives the cuelist selection its object type; its behaviour is inherited from CSourcedSelection.
 */
#include "engine/selection/SelectionCuelist.h"

#include "engine/vocabulary/ObjectType.h"

CSelectionCuelist::CSelectionCuelist(CEnginePart* parent)
    : CSourcedSelection<CCuelist, CSelectionCuelist>(parent, EObjectType::SelectionCuelist)
{
}
