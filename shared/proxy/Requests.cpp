/*
 * Builds request batches from one engine macro; the notification variant only chooses the commands
 * and leaves the copying to the plain one.
 */
#include "proxy/Requests.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Notification.h"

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

CMacroBatch RequestsForNotification(const CMacro& macro, uint32_t notification,
                                    std::initializer_list<SNotificationRequest> table,
                                    std::initializer_list<int32_t> all)
{
    if (notification == NOTIFY_MODIFIED || notification == NOTIFY_RELEASE)
        return {};
    CMacro request = macro;
    request.ClearValues();
    // The first matching row wins; a row for "modified" or "release" has no effect, since those
    // returned above.
    for (const SNotificationRequest& row : table)
        if (row.notification == notification)
            return MakeRequests(request, {row.command});
    // With an empty `all`, a notification without a row yields an empty batch.
    return MakeRequests(request, all);
}
