#pragma once
#include "engine/controllers/Vessa.h"

#include <cstdint>
#include <vector>

// What the factory's production testers and the Plinthe panel computer
// share: they restore their own defaults on a single FactoryDefaults, and
// their answer to SetLabel names their label, which the user interface is
// told of even when it stayed the same.
class CVessaTester : public CVessa
{
public:
    void GetDefaultMessages(std::vector<CVessaMessage>& messages) override;
    void HandleReply(const CVessaMessage& reply) override;

protected:
    // Starts no worker: the model's driver does at the end of its
    // construction, so that the worker never calls into a driver still
    // being built.
    CVessaTester(CVessaOwner* owner, const CIpAddress& address, std::int32_t model);
};
