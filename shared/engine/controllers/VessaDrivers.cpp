#include "engine/controllers/VessaDrivers.h"

#include "engine/controllers/Brendix2.h"
#include "engine/controllers/Horvane.h"
#include "engine/controllers/Tessor.h"
#include "engine/controllers/Vessa.h"

CVessa* MakeVessaDriver(CVessaOwner* owner, const CIpAddress& address, std::int32_t model,
                        const char* threadName)
{
    switch (model)
    {
    case 6:
        return new CTessor(owner, address, threadName);
    case 7:
        return new CBrendix2(owner, address, threadName);
    case 8:
        return new CHorvane(owner, address, threadName);
    default:
        return CVessa::MakeStandIn(owner, address, model, threadName);
    }
}
