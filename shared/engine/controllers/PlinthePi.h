#pragma once
#include "engine/controllers/VessaTester.h"

// The Plinthe panel running on a small computer (model 13). It is asked
// for its identity at once and counts as serial number 1.
class CPlinthePi : public CVessaTester
{
public:
    CPlinthePi(CVessaOwner* owner, const CIpAddress& address);
    // Stops the worker before any part of the driver is taken down.
    ~CPlinthePi() override;
};
