#pragma once
#include "engine/controllers/VessaTester.h"

// The factory's production tester of the Tessor (model 11).
class CTessorTester : public CVessaTester
{
public:
    CTessorTester(CVessaOwner* owner, const CIpAddress& address);
    // Stops the worker before any part of the driver is taken down.
    ~CTessorTester() override;
};
