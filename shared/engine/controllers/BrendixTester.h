#pragma once
#include "engine/controllers/VessaTester.h"

// The factory's production tester of the Brendix2 (model 12).
class CBrendixTester : public CVessaTester
{
public:
    CBrendixTester(CVessaOwner* owner, const CIpAddress& address);
    // Stops the worker before any part of the driver is taken down.
    ~CBrendixTester() override;
};
