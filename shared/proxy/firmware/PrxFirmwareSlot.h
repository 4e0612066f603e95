/*
 * Offers the function that makes the hub's firmware library slot.
 */
#pragma once
#include "proxy/ProxySlot.h"

CProxySlot MakeFirmwareManagerProxySlot(CProxy& hub);
