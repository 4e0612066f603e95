#include "engine/controllers/VessaDrivers.h"

#include "engine/controllers/Brendix.h"
#include "engine/controllers/Brendix2.h"
#include "engine/controllers/BrendixTester.h"
#include "engine/controllers/Horvane.h"
#include "engine/controllers/Keltor.h"
#include "engine/controllers/Pindle.h"
#include "engine/controllers/PindleTester.h"
#include "engine/controllers/PlinthePi.h"
#include "engine/controllers/Ravlet.h"
#include "engine/controllers/Tessor.h"
#include "engine/controllers/TessorTester.h"
#include "engine/controllers/Vandro.h"
#include "engine/controllers/Vessa.h"

CVessa* MakeVessaDriver(CVessaOwner* owner, const CIpAddress& address, std::int32_t model,
                        const char* threadName)
{
    switch (model)
    {
    case 0:
        return new CBrendix(owner, address, threadName);
    // One class serves models 1 and 9, so the number goes along to tell it which one it drives; 4
    // and 5 share theirs in the same way.
    case 1:
    case 9:
        return new CPindle(owner, address, model);
    case 2:
        return new CVandro(owner, address);
    case 3:
        return new CKeltor(owner, address);
    case 4:
    case 5:
        return new CRavlet(owner, address, model);
    case 6:
        return new CTessor(owner, address, threadName);
    case 7:
        return new CBrendix2(owner, address, threadName);
    case 8:
        return new CHorvane(owner, address, threadName);
    case 10:
        return new CPindleTester(owner, address);
    case 11:
        return new CTessorTester(owner, address);
    case 12:
        return new CBrendixTester(owner, address);
    case 13:
        return new CPlinthePi(owner, address);
    default:
        return CVessa::MakeStandIn(owner, address, model, threadName);
    }
}
