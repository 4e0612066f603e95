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
    // Starts the worker under the thread name.
    CVessaTester(CVessaOwner* owner, const CIpAddress& address, std::int32_t model, const char* threadName);
};
