#pragma once
#include "utils/net/IpAddress.h"

#include <string>

// The dotted text of an address, "a.b.c.d", without the port: the one form in
// which addresses are shown, logged and stored.
std::string FormatIpAddress(const CIpAddress& address);
