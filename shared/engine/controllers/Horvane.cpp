/*
 * Runs the model 8 storage driver on its own worker; the production test queues just the template,
 * and other macros go to the storage base.
 */
#include "engine/controllers/Horvane.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"

CHorvane::CHorvane(CVessaOwner* owner, const CIpAddress& address, const char* threadName)
    : CVessaStorage(owner, address, 8)
{
    StartWorker(threadName ? threadName : kThreadName);
}

CHorvane::~CHorvane()
{
    StopWorker();
}

void CHorvane::HandleMacro(const CMacro& macro)
{
    if (macro.GetCommand() == ECommand::ccPrepareProductionTest)
        QueueProductionTemplate();
    else
        CVessaStorage::HandleMacro(macro);
}
