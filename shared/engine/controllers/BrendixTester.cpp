/*
 * Runs the model 12 tester's worker from construction until destruction.
 */
#include "engine/controllers/BrendixTester.h"

CBrendixTester::CBrendixTester(CVessaOwner* owner, const CIpAddress& address)
    : CVessaTester(owner, address, 12)
{
    StartWorker("BrendixTesterThread");
}

CBrendixTester::~CBrendixTester()
{
    StopWorker();
}
