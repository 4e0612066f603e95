/*
 * Declares the function that makes the audio input's slot for a hub.
 */
#pragma once
#include "proxy/ProxySlot.h"

CProxySlot MakeAudioInManagerProxySlot(CProxy& hub);
