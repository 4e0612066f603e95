#pragma once

// The data the CITP part shares with the user interface: none.
class CBaseCITPManager
{
public:
    CBaseCITPManager() = default;
    virtual ~CBaseCITPManager() = default;
};
