/*
 * Runs a worker for the object's lifetime and answers two things itself: the defaults are one
 * factory-defaults message, and the production-test macro queues a template. Every other macro
 * goes on to CVessa.
 */
#include "engine/controllers/Ravlet.h"

#include "engine/Macro.h"
#include "engine/controllers/VessaProduction.h"
#include "engine/vocabulary/Command.h"

CRavlet::CRavlet(CVessaOwner* owner, const CIpAddress& address, std::int32_t model)
    : CVessa(owner, address, model)
{
    StartWorker("RavletThread");
}

CRavlet::~CRavlet()
{
    StopWorker();
}

void CRavlet::GetDefaultMessages(std::vector<CVessaMessage>& messages)
{
    messages.push_back(vessaproduction::FactoryDefaults());
}

void CRavlet::HandleMacro(const CMacro& macro)
{
    if (macro.GetCommand() == ECommand::ccPrepareProductionTest)
        QueueRequest(vessaproduction::Template());
    else
        CVessa::HandleMacro(macro);
}
