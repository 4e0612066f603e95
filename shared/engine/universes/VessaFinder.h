#pragma once
#include "utils/net/IpAddress.h"

class CVessaPorts;

// Finds a connected controller by its IPv4 address (the port takes no
// part); the controller manager implements it and attaches itself to the
// universe manager. It may look its list up under a lock of its own, so the
// universe manager calls it while holding none of its own.
class CVessaFinder
{
public:
    virtual ~CVessaFinder() = default;
    // Null when no controller at that address is connected.
    virtual CVessaPorts* FindByAddress(const CIpAddress& address) = 0;
};
