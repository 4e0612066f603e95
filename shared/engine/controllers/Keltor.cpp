/*
 * Gives the base its model number 3, a worker and a production label chosen by variant.
 */
#include "engine/controllers/Keltor.h"

CKeltor::CKeltor(CVessaOwner* owner, const CIpAddress& address)
    : CVandro(owner, address, 3)
{
    StartWorker("Murlo6Thread");
}

CKeltor::~CKeltor()
{
    StopWorker();
}

std::string CKeltor::GetProductionLabel(std::int32_t variant) const
{
    return variant == 0 ? "MyKeltor" : "MyTambrel";
}
