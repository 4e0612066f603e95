#include "engine/controllers/Keltor.h"

CKeltor::CKeltor(CVessaOwner* owner, const CIpAddress& address)
    : CVandro(owner, address, 3, "Murlo6Thread")
{
}

std::string CKeltor::GetProductionLabel(std::int32_t variant) const
{
    return variant == 0 ? "MyKeltor" : "MyTambrel";
}
