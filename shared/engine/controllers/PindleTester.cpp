/*
 * Ties the worker thread to the object's lifetime, from constructor to destructor.
 */
#include "engine/controllers/PindleTester.h"

CPindleTester::CPindleTester(CVessaOwner* owner, const CIpAddress& address)
    : CVessaTester(owner, address, 10)
{
    StartWorker("Pindle2TesterThread");
}

CPindleTester::~CPindleTester()
{
    StopWorker();
}
