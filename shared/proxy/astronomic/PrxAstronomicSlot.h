/*
 * Declares the function that makes the astronomic clock's slot for a hub.
 */
#pragma once
#include "proxy/ProxySlot.h"

CProxySlot MakeAstronomicClockProxySlot(CProxy& hub);
