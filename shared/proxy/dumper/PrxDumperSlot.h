/*
 * Offers the function that makes the hub's DMX recorder slot.
 */
#pragma once
#include "proxy/ProxySlot.h"

CProxySlot MakeDumperProxySlot(CProxy& hub);
