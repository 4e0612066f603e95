#pragma once
#include "proxy/Selection.h"
#include "proxy/personality/PrxPersMode.h"

// The modes the operator picked in the personality windows; at most 512. A
// mode mirror that goes leaves the selection.
class CPrxSelectionPersMode : public CSelection<CPrxPersMode>
{
public:
    CPrxSelectionPersMode() : CSelection<CPrxPersMode>(512) {}
};
