/*
 * Steps the model selection through the manufacturer passed in, working out the wrapped position
 * first and selecting only if a model is found there.
 */
#include "proxy/personality/PrxSelectionPersModel.h"

#include "proxy/personality/PrxPersManufacturer.h"

void CPrxSelectionPersModel::SelectNext(const CPrxPersManufacturer* manufacturer)
{
    if (!manufacturer)
        return;
    const CPrxPersModel* current = GetItem(0);
    const int count = static_cast<int>(manufacturer->GetCountModel());
    const int position = current ? manufacturer->GetModelIndex(current) : -1;
    // With 3 models, position 2 gives 0, and so does -1 for no position.
    const int target = position + 1 >= count ? 0 : position + 1;
    if (CPrxPersModel* model = manufacturer->GetModel(target))
        Set(model);
}

void CPrxSelectionPersModel::SelectPrevious(const CPrxPersManufacturer* manufacturer)
{
    if (!manufacturer)
        return;
    const CPrxPersModel* current = GetItem(0);
    const int count = static_cast<int>(manufacturer->GetCountModel());
    const int position = current ? manufacturer->GetModelIndex(current) : -1;
    // Both 0 and -1 lead to the last model, 2 of 3; an empty list gives -1.
    const int target = position < 1 ? count - 1 : position - 1;
    if (CPrxPersModel* model = manufacturer->GetModel(target))
        Set(model);
}
