#include "proxy/Requests.h"

#include "engine/Macro.h"

CMacroBatch MakeRequests(const CMacro& macro, std::initializer_list<int32_t> commands)
{
    CMacroBatch batch;
    for (int32_t command : commands) {
        CMacro request = macro;
        request.SetCommand(command);
        batch.Add(request);
    }
    return batch;
}
