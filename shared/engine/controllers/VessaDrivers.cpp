#include "engine/controllers/VessaDrivers.h"

#include "engine/controllers/Vessa.h"

CVessa* MakeVessaDriver(CVessaOwner* owner, const CIpAddress& address, std::int32_t model,
                        const char* threadName)
{
    switch (model)
    {
    default:
        return CVessa::MakeStandIn(owner, address, model, threadName);
    }
}
