#pragma once
#include "proxy/PrxHold.h"
#include "proxy/personality/PrxPersModel.h"

// Keeps the mode mirrors of one model mirror while it is set to it: a
// window that lists a model's modes sets it to that model.
class CPrxPersModeHold : public TPrxHold<CPrxPersModel, &CPrxPersModel::HoldModes, &CPrxPersModel::LetGoModes>
{
};
