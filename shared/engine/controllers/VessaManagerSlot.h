#pragma once
#include "engine/PartSlot.h"

class CEngine;
struct CVessaHost;

// The engine's slot of the controller manager: object types 93 and 94, its
// tick, and a clear step that ends discovery and every driver's worker.
CPartSlot MakeVessaManagerSlot(CEngine& engine);

// What the application hands the controller manager: set before it builds
// the engine, read by every manager built afterwards. Until it is set the
// host is empty and discovery stays off, as in the engines of tests that do
// not look for controllers. Any thread.
void SetVessaHost(const CVessaHost& host);
CVessaHost GetVessaHost();
