/*
 * Declares the factory for a proxy slot built around a new manager.
 */
#pragma once
#include "proxy/ProxySlot.h"

CProxySlot MakeVessaManagerProxySlot(CProxy& hub);
