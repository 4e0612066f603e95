#pragma once
#include "proxy/Subject.h"

class CMacroBatch;

// What a small personality mirror needs of the mirror that holds it (the
// model mirror for a change-log entry, the slot mirror for a colour entry):
// the way to the engine for its requests, and the holder's invalidation,
// which the entry passes on when its own digest turns stale (CSubject's
// Invalidate). User-interface thread only.
class CPrxPersParent : public CSubject
{
public:
    // Sends a batch of requests to the engine, without undo.
    virtual void Send(const CMacroBatch& batch) = 0;
};
