/*
 * Declares the maker of the hub's timecode mirror slot.
 */
#pragma once
#include "proxy/ProxySlot.h"

CProxySlot MakeTimecodeManagerProxySlot(CProxy& hub);
