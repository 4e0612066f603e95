#pragma once

// The data the KiNet part shares with the user interface: none.
class CBaseKiNetManager
{
public:
    CBaseKiNetManager() = default;
    virtual ~CBaseKiNetManager() = default;
};
