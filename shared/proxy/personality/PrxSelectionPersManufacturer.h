#pragma once
#include "proxy/Selection.h"
#include "proxy/personality/PrxPersManufacturer.h"

class CPrxPersManager;

// The manufacturers the operator picked in the personality windows, with
// the steps of the arrow keys. The current manufacturer is the first one
// selected. In the builder editions a step neither wraps nor crosses between
// the user and the factory manufacturers; in all others it wraps.
class CPrxSelectionPersManufacturer : public CSelection<CPrxPersManufacturer>
{
public:
    CPrxSelectionPersManufacturer() : CSelection<CPrxPersManufacturer>(512) {}

    // Nothing for a null manager.
    void SelectNext(const CPrxPersManager* manager);
    void SelectPrevious(const CPrxPersManager* manager);

private:
    void Step(const CPrxPersManager* manager, int direction);
};
