#pragma once
#include "proxy/Selection.h"
#include "proxy/personality/PrxPersModel.h"

class CPrxPersManufacturer;

// The models the operator picked in the personality windows, with the steps
// of the arrow keys through one manufacturer's models. The current model is
// the first one selected; a step leaves exactly one model selected and wraps
// at either end. A current model of another manufacturer counts as none
// for a forward step and as the first for a backward one.
class CPrxSelectionPersModel : public CSelection<CPrxPersModel>
{
public:
    CPrxSelectionPersModel() : CSelection<CPrxPersModel>(512) {}

    // Nothing for a null manufacturer.
    void SelectNext(const CPrxPersManufacturer* manufacturer);
    void SelectPrevious(const CPrxPersManufacturer* manufacturer);
};
