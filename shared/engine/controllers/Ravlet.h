#pragma once
#include "engine/controllers/Vessa.h"

#include <cstdint>
#include <vector>

// The driver of the playback units, the panel models and the Ravlet app
// (models 4 and 5).
class CRavlet : public CVessa
{
public:
    CRavlet(CVessaOwner* owner, const CIpAddress& address, std::int32_t model);
    // Stops the worker before any part of the driver is taken down.
    ~CRavlet() override;

    void HandleMacro(const CMacro& macro) override;
    // A single FactoryDefaults: the device restores its own defaults.
    void GetDefaultMessages(std::vector<CVessaMessage>& messages) override;
};
