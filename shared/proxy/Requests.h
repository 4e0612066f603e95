#pragma once
#include "engine/MacroBatch.h"

#include <cstdint>
#include <initializer_list>

class CMacro;

// The requests a proxy sends in answer to a macro of the engine: one copy of
// that macro per command, with the command replaced, in the order given, all
// in one batch. No commands make an empty batch.
CMacroBatch MakeRequests(const CMacro& macro, std::initializer_list<int32_t> commands);

// One row of a mirror's answer table: the command a notification asks for.
struct SNotificationRequest
{
    uint32_t notification;
    int32_t command;
};

// How a mirror answers an engine notification: the one request its row of
// the table names; none for "modified" and "release"; for any other
// notification every command of `all`, in order (a full refresh). Each
// request is the notification's macro with its values cleared.
CMacroBatch RequestsForNotification(const CMacro& macro, uint32_t notification,
                                    std::initializer_list<SNotificationRequest> table,
                                    std::initializer_list<int32_t> all);
