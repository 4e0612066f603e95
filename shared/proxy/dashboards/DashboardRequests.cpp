/*
 * Builds and sends the macros with which the dashboard mirrors query and steer the engine. A
 * mirror collects its requests in a batch through the adders and hands it over in one send, while
 * a press or a level change goes out as a batch of one. Nothing here keeps state between calls.
 */
#include "proxy/dashboards/DashboardRequests.h"

#include "engine/Macro.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"

namespace dashboardrequests {

void Add(CMacroBatch& batch, int32_t objectType, int32_t command, int32_t element)
{
    CMacro request(objectType, command);
    request.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(element)));
    batch.Add(request);
}

void AddPlain(CMacroBatch& batch, int32_t objectType, int32_t command)
{
    batch.Add(CMacro(objectType, command));
}

// An empty batch or a null hub is dropped silently, so callers can pass on whatever a notification
// yielded without checking first.
void Send(CProxy* hub, const CMacroBatch& batch)
{
    if (hub && batch.GetCount() > 0)
        hub->Send(batch);
}

void SendPair(CProxy* hub, int32_t objectType, int32_t command, int32_t element, const CArgument& value2)
{
    CMacro macro(objectType, command);
    macro.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(element)));
    macro.SetValue2(value2);
    CMacroBatch batch;
    batch.Add(macro);
    Send(hub, batch);
}

} // namespace dashboardrequests

namespace dashboardrequests {

bool AddFlagRequests(CMacroBatch& batch, int32_t objectType, uint32_t n, int32_t count)
{
    constexpr int32_t kLit = 488;
    constexpr int32_t kPressed = 489;
    auto inRange = [count](uint32_t element) { return element < static_cast<uint32_t>(count); };
    // The higher range is tested first because the 600 test below has no upper bound. With a count
    // of 4, 703 asks 489 for element 3, while 704 asks nothing but still counts as recognised.
    if (n >= 700) {
        if (inRange(n - 700))
            Add(batch, objectType, kPressed, static_cast<int32_t>(n - 700));
        return true;
    }
    if (n >= 600) {
        if (inRange(n - 600))
            Add(batch, objectType, kLit, static_cast<int32_t>(n - 600));
        return true;
    }
    if (n != 0)
        return false;
    for (int32_t element = 0; element < count; ++element) {
        Add(batch, objectType, kLit, element);
        Add(batch, objectType, kPressed, element);
    }
    return true;
}

} // namespace dashboardrequests
