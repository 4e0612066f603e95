#pragma once
#include "engine/controllers/VessaTester.h"

// The factory's production tester of the Pindle2 (model 10).
class CPindleTester : public CVessaTester
{
public:
    CPindleTester(CVessaOwner* owner, const CIpAddress& address);
    // Stops the worker before any part of the driver is taken down.
    ~CPindleTester() override;
};
