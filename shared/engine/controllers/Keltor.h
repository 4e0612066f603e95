#pragma once
#include "engine/controllers/Vandro.h"

// The driver of the Keltor (model 3): a Vandro but for its model, its thread
// and the labels its production test gives.
class CKeltor : public CVandro
{
public:
    CKeltor(CVessaOwner* owner, const CIpAddress& address);
    // Stops the worker before any part of the driver is taken down.
    ~CKeltor() override;

protected:
    std::string GetProductionLabel(std::int32_t variant) const override;
};
