/*
 * Ties the worker thread to the object's lifetime, from constructor to destructor.
 */
#include "engine/controllers/TessorTester.h"

CTessorTester::CTessorTester(CVessaOwner* owner, const CIpAddress& address)
    : CVessaTester(owner, address, 11)
{
    StartWorker("TessorTesterThread");
}

CTessorTester::~CTessorTester()
{
    StopWorker();
}
