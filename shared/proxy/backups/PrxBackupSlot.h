/*
 * Declares the function that makes the backup manager's slot for a hub.
 */
#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

CProxySlot MakeBackupManagerProxySlot(CProxy& hub);
