#pragma once
#include "engine/MacroBatch.h"

#include <cstdint>

class CProxy;

// What the dashboard mirrors share: the requests they send in answer to the
// engine's macros, one macro of the dashboard's object type per request
// with the element as first value, and the way they send them (through the
// hub, never as an undo step).
namespace dashboardrequests {

// Appends a request for the element to the batch.
void Add(CMacroBatch& batch, int32_t objectType, int32_t command, int32_t element);
// Appends a request without values.
void AddPlain(CMacroBatch& batch, int32_t objectType, int32_t command);
// Sends the batch when it is not empty and there is a hub.
void Send(CProxy* hub, const CMacroBatch& batch);
// Sends one command with the element and a second value.
void SendPair(CProxy* hub, int32_t objectType, int32_t command, int32_t element, const CArgument& value2);

} // namespace dashboardrequests

namespace dashboardrequests {

// Requests of the element protocol for a notification n: 489 for n - 700
// (n >= 700), 488 for n - 600 (600 <= n < 700), and 488 and 489 of every
// element for 0. Elements outside 0..count-1 ask nothing; other numbers
// are ignored. True when the number was one of these.
bool AddFlagRequests(CMacroBatch& batch, int32_t objectType, uint32_t n, int32_t count);

} // namespace dashboardrequests
