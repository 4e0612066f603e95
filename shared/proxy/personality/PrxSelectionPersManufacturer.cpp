/*
 * Moves the manufacturer selection one place forward or back; both public steps go through Step,
 * which finds the neighbour by its list position and hands it to Set.
 */
#include "proxy/personality/PrxSelectionPersManufacturer.h"

#include "proxy/ProxyPersonality.h"
#include "proxy/personality/PrxPersManager.h"

void CPrxSelectionPersManufacturer::SelectNext(const CPrxPersManager* manager)
{
    Step(manager, 1);
}

void CPrxSelectionPersManufacturer::SelectPrevious(const CPrxPersManager* manager)
{
    Step(manager, -1);
}

void CPrxSelectionPersManufacturer::Step(const CPrxPersManager* manager, int direction)
{
    if (!manager)
        return;
    const CPrxPersManufacturer* current = GetItem(0);
    const CProxyPersonality* hub = manager->GetHub();
    if (hub && CProxyPersonality::IsBuilderEdition(hub->GetEdition()))
    {
        if (!current)
            return;
        CPrxPersManufacturer* target = manager->GetManufacturer(manager->GetIndex(current) + direction);
        // A neighbour whose GetUser differs, or none at all, leaves the selection as it was.
        if (target && target->GetUser() == current->GetUser())
            Set(target);
        return;
    }
    const int count = static_cast<int>(manager->GetCountManufacturer());
    const int position = current ? manager->GetIndex(current) : -1;
    // With 4 manufacturers a forward step goes from 3 to 0 and a backward one from 0 to 3; with
    // nothing selected they give 0 and 3.
    int target = 0;
    if (direction > 0)
        target = (!current || position + 1 >= count) ? 0 : position + 1;
    else
        target = (!current || position < 1) ? count - 1 : position - 1;
    if (CPrxPersManufacturer* manufacturer = manager->GetManufacturer(target))
        Set(manufacturer);
}
