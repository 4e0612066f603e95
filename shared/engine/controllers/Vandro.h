#pragma once
#include "engine/controllers/Vessa.h"

#include <cstdint>
#include <string>

// The driver of the Vandro (model 2), a controller with its own patch and
// cuelists, switched outputs and LEDs; its DMX input is not used. The Keltor
// is driven the same way under its own model, thread and labels.
class CVandro : public CVessa
{
public:
    CVandro(CVessaOwner* owner, const CIpAddress& address);
    // Stops the worker before any part of the driver is taken down.
    ~CVandro() override;

    void HandleMacro(const CMacro& macro) override;
    void HandleReply(const CVessaMessage& reply) override;
    // A single FactoryDefaults: the controller restores its own defaults.
    void GetDefaultMessages(std::vector<CVessaMessage>& messages) override;

    // The LED's level (LEDs count from 0), held to 0..1.
    void SetLedLevel(std::uint32_t led, float level);

protected:
    // For the models driven alike. Starts no worker: the model's driver
    // does at the end of its construction, so that the worker never calls
    // into a driver still being built.
    CVandro(CVessaOwner* owner, const CIpAddress& address, std::int32_t model);
    // The label a production test gives the controller for the OEM variant.
    virtual std::string GetProductionLabel(std::int32_t variant) const;

private:
    void PrepareProductionTest();
};
